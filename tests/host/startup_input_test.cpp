#include "host/ide/startup_input.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The IDE stand-in of these cases: it notes the text of the keys it is given, and F2 opens a window of the program
// that takes the keyboard, as an add-in's key opens one of its windows.
class KeyNotingIde : public QWidget {
 public:
  KeyNotingIde() { setFocusPolicy(Qt::StrongFocus); }
  QString typed;
  QPointer<QLineEdit> opened;
  // Each key that reached it, going down or coming up, with the modifiers down as the key leaves them (Shift 1,
  // Ctrl 2, Alt 4): "down Ctrl 2".
  QStringList keys;

 protected:
  void keyReleaseEvent(QKeyEvent* e) override { note(QStringLiteral("up"), e); }
  void keyPressEvent(QKeyEvent* e) override {
    note(QStringLiteral("down"), e);
    if (e->key() == Qt::Key_F2) {
      opened = new QLineEdit;
      opened->setAttribute(Qt::WA_DeleteOnClose);
      opened->setGeometry(400, 300, 200, 30);
      opened->show();
      opened->activateWindow();
      opened->setFocus();
      return;
    }
    typed += e->text();
  }

 private:
  void note(const QString& how, const QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    const int down = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    const QString name = e->key() == Qt::Key_Shift     ? QStringLiteral("Shift")
                         : e->key() == Qt::Key_Control ? QStringLiteral("Ctrl")
                         : e->key() == Qt::Key_Alt     ? QStringLiteral("Alt")
                                                       : QKeySequence(e->key()).toString();
    keys << QStringLiteral("%1 %2 %3").arg(how, name).arg(down);
  }
};

// Shows the IDE stand-in as the active window with the keyboard, as the IDE stands when it starts.
void showActive(KeyNotingIde& ide) {
  ide.setGeometry(0, 0, 800, 600);
  ide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
  ide.activateWindow();
  ide.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ide));
}

// Keys held while the IDE starts are handed on in order, each to the window holding the keyboard when it is handed
// on: those after a key that opened a window go to that window, not back to the IDE.
TEST(StartupInput, KeysAfterAHeldKeyThatOpenedAWindowGoToThatWindow) {
  KeyNotingIde ide;
  ASSERT_NO_FATAL_FAILURE(showActive(ide));

  auto* input = new host::StartupInput(&ide);  // the IDE owns it
  QWindow* at = ide.windowHandle();
  QTest::keyClick(at, Qt::Key_X);
  QTest::keyClick(at, Qt::Key_F2);
  QTest::keyClick(at, Qt::Key_A);
  QTest::keyClick(at, Qt::Key_B);
  QCoreApplication::processEvents();
  EXPECT_EQ(input->waiting(), 8) << "every press and release is held until the add-ins are ready";
  EXPECT_TRUE(ide.typed.isEmpty());

  input->release();
  QTRY_COMPARE_WITH_TIMEOUT(input->waiting(), 0, 5000);
  QCoreApplication::processEvents();
  ASSERT_TRUE(ide.opened) << "the held F2 opened no window";
  EXPECT_EQ(ide.opened->text().toStdString(), "ab");
  EXPECT_EQ(ide.typed.toStdString(), "x") << "only the key before the window opened is the IDE's";
  delete ide.opened.data();
}

// A chord typed while the IDE starts is handed on as the window system gave it: each key with the modifiers down as
// it leaves them, so a modifier key's own release reads as that key let go, for Alt, Ctrl and Shift alike.
TEST(StartupInput, AHeldModifierKeysReleaseIsHandedOnWithThatKeyLetGo) {
  KeyNotingIde ide;
  ASSERT_NO_FATAL_FAILURE(showActive(ide));

  auto* input = new host::StartupInput(&ide);
  // Shift, Ctrl and Alt go down, then A; A comes up, then Alt, Ctrl and Shift.
  QTest::keyClick(ide.windowHandle(), Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(input->waiting(), 8);
  EXPECT_TRUE(ide.keys.isEmpty());

  input->release();
  QTRY_COMPARE_WITH_TIMEOUT(input->waiting(), 0, 5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(ide.keys, (QStringList{"down Shift 1", "down Ctrl 3", "down Alt 7", "down A 7", "up A 7", "up Alt 3",
                                   "up Ctrl 1", "up Shift 0"}));
}

// A start-up window that took the keyboard as it showed and is gone by the time the add-ins are ready leaves the
// keyboard with nobody: the IDE, the window that was active before, has it again and gets the keys held meanwhile.
// One still showing keeps it, and the keys held go to it.
TEST(StartupInput, TheIdeHasTheKeyboardAgainAfterAStartUpWindowThatTookItIsGone) {
  for (const bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "the start-up window is gone" : "the start-up window still shows");
    KeyNotingIde ide;
    ASSERT_NO_FATAL_FAILURE(showActive(ide));

    auto* input = new host::StartupInput(&ide);
    auto* startUp = new QLineEdit;
    startUp->setGeometry(300, 250, 200, 30);
    startUp->show();
    startUp->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(startUp));
    QTest::keyClick(startUp->windowHandle(), Qt::Key_Q);
    if (gone) {
      delete startUp;
      startUp = nullptr;
      QCoreApplication::processEvents();
    }

    input->release();
    QTRY_COMPARE_WITH_TIMEOUT(input->waiting(), 0, 5000);
    QCoreApplication::processEvents();
    if (gone) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == ide.windowHandle(); }, 2000))
          << "the IDE is the active window again";
      EXPECT_EQ(ide.typed.toStdString(), "q") << "the key held goes to the IDE";
    } else {
      EXPECT_EQ(QGuiApplication::focusWindow(), startUp->windowHandle()) << "the start-up window keeps the keyboard";
      EXPECT_EQ(startUp->text().toStdString(), "q");
      EXPECT_TRUE(ide.typed.isEmpty());
      delete startUp;
    }
  }
}

// A click and keys made while the IDE starts, handed on once it is ready: a single click puts the caret where it was
// made and the keys go in there, the rest of the text as it was; a double click selects the word, which the keys
// then replace, as they would have had the IDE been ready.
TEST(StartupInput, AClickHeldWhileTheIdeStartsPutsTheCaretWhereItWasMadeAndTheKeysGoInThere) {
  struct Case {
    const char* what;
    int line;    // 0-based
    int column;  // the character boundary clicked
    bool doubleClick;
    const char* expected;
  };
  const QString text = QStringLiteral("Option Explicit\n'=====================\n    Dim total As Long\n");
  const Case cases[] = {
      {"a click on a line of '=' signs", 1, 10, false, "Option Explicit\n'=========xyz============\n    Dim total As Long\n"},
      {"a click inside a word", 2, 10, false, "Option Explicit\n'=====================\n    Dim toxyztal As Long\n"},
      {"a double click on a word", 2, 10, true, "Option Explicit\n'=====================\n    Dim xyz As Long\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPlainTextEdit code;
    code.setPlainText(text);
    code.setGeometry(0, 0, 600, 300);
    code.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&code));
    code.activateWindow();
    code.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&code));

    auto* input = new host::StartupInput(&code);
    QTextCursor place(code.document()->findBlockByNumber(c.line));
    place.setPosition(place.position() + c.column);
    const QPoint at = code.viewport()->mapTo(&code, code.cursorRect(place).center());
    QWindow* window = code.windowHandle();
    if (c.doubleClick) QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    else QTest::mouseClick(window, Qt::LeftButton, {}, at);
    for (const char key : {'x', 'y', 'z'}) QTest::keyClick(window, key);
    QCoreApplication::processEvents();
    EXPECT_EQ(code.toPlainText(), text) << "nothing is handled before the IDE is ready";

    input->release();
    QTRY_COMPARE_WITH_TIMEOUT(input->waiting(), 0, 5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(code.toPlainText().toStdString(), c.expected);
  }
}

}  // namespace
