// The one main of every test binary: a QApplication on the offscreen platform, and a fresh temporary data folder
// and class registry for every test, so tests never touch the user's files or each other's. A modal window nobody
// answers fails its case instead of holding the run up for ever.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class FreshDataFolder : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    dir_ = std::make_unique<QTemporaryDir>();
    const QByteArray root = dir_->path().toLocal8Bit();
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("VYX_REGISTRY", (root + "/registry").constData(), 1);
    setenv("HOME", (root + "/home").constData(), 1);
  }
  void OnTestEnd(const testing::TestInfo&) override { dir_.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

// A modal window waiting in its own loop for an answer that nobody gives: a case answers the boxes it expects
// through the modal runner (no window opens then, or the runner drives it) or from the event loop as soon as the box
// is up. One still open a moment after it showed opened unexpectedly; it would wait for ever, since no hand clicks
// under a test. Its case fails at once with what the window says, and the window is closed as its Cancel would
// close it, so that the case runs on to its end. A case that holds a box up on purpose while it looks at the screen
// (and closes it itself) says so on the box: kHeldByTheCase.
class UnansweredModals : public QObject {
 public:
  static constexpr int kAnswerMs = 2000;  // far longer than a case takes to answer a box it expects
  static constexpr const char* kHeldByTheCase = "vyxHeldByTheCase";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow() && window->isModal()) watch(window);
    }
    return false;
  }

 private:
  void watch(QWidget* window) {
    QTimer::singleShot(kAnswerMs, this, [window = QPointer<QWidget>(window)] {
      if (!window || !window->isVisible() || window->property(kHeldByTheCase).toBool()) return;
      // A modal dialog runs its own loop; a form does while it says so (a runner that drives a form answers it).
      auto* dialog = qobject_cast<QDialog*>(window.data());
      if (!(dialog && window->isModal()) && !window->property("modalLoopRunning").toBool()) return;
      ADD_FAILURE() << "a modal window opened under the case and nobody answered it: " << said(window).toStdString();
      if (dialog) dialog->reject();
      else window->hide();
    });
  }
  // The window's title and its texts, as a user would read them.
  static QString said(const QWidget* window) {
    QStringList texts;
    if (!window->windowTitle().isEmpty()) texts << QStringLiteral("[") + window->windowTitle() + QStringLiteral("]");
    if (const auto* box = qobject_cast<const QMessageBox*>(window)) {
      texts << box->text() << box->informativeText();
    } else {
      for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    }
    texts.removeAll(QString());
    return texts.join(u' ');
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  QApplication app(argc, argv);
  UnansweredModals unanswered;
  app.installEventFilter(&unanswered);
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshDataFolder);
  return RUN_ALL_TESTS();
}
