// Answers the launcher's windows as a user would: each window the launcher shows (its confirmation window, a
// message box) is handed, once shown, to the next scripted answer, which looks at it and clicks or types through
// real Qt events.
#pragma once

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

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      auto* d = qobject_cast<QDialog*>(o);
      if (d && d->isWindow() && d->isModal()) {
        ++shown_;
        if (!answers_.empty()) {
          Answer a = std::move(answers_.front());
          answers_.pop_front();
          QPointer<QDialog> window(d);
          // Answered once the window's modal loop runs, as a user answers it.
          QTimer::singleShot(0, d, [a = std::move(a), window] {
            if (window) a(window);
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
  std::deque<Answer> answers_;
  int shown_ = 0;
  int unexpected_ = 0;
};
