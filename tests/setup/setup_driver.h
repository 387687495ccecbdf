// Answers the launcher's windows as a user would: each window the launcher shows (its confirmation window, a
// message box) is handed, once shown, to the next scripted answer, which looks at it and clicks or types through
// real Qt events. A step that fails (not the window it expected, a control missing) would leave its window open and
// the launcher's modal loop waiting for ever: the driver then closes every window, and each one shown later, so the
// test ends at once with its failure.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

class SetupDriver : public QObject {
 public:
  using Answer = std::function<void(QDialog*)>;

  SetupDriver() { qApp->installEventFilter(this); }
  ~SetupDriver() override { qApp->removeEventFilter(this); }

  void then(Answer a) { answers_.push_back(std::move(a)); }
  bool done() const { return answers_.empty(); }
  int windowsShown() const { return shown_; }
  int unexpectedWindows() const { return unexpected_; }
  bool stoppedAfterFailure() const { return stopped_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      auto* d = qobject_cast<QDialog*>(o);
      if (d && d->isWindow() && d->isModal()) {
        ++shown_;
        if (stopped_) {
          QPointer<QDialog> window(d);
          QTimer::singleShot(0, d, [window] {
            if (window) window->reject();
          });
        } else if (!answers_.empty()) {
          Answer a = std::move(answers_.front());
          answers_.pop_front();
          QPointer<QDialog> window(d);
          // Answered once the window's modal loop runs, as a user answers it.
          QTimer::singleShot(0, d, [this, a = std::move(a), window] {
            if (window) a(window);
            if (::testing::Test::HasFailure()) closeAll();
          });
        } else {
          // A window nobody expected is closed, so a faulty run ends instead of waiting for ever.
          ++unexpected_;
          QPointer<QDialog> window(d);
          QTimer::singleShot(0, d, [window] {
            if (window) window->reject();
          });
        }
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  void closeAll() {
    stopped_ = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else
        w->close();
    }
  }

  std::deque<Answer> answers_;
  bool stopped_ = false;
  int shown_ = 0;
  int unexpected_ = 0;
};
