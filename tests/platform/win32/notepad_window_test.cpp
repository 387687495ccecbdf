// The stand-in's plain-text editor, where the system shows a report in Notepad: its menus, the file saved back in
// the encoding it was read in, and a close that asks before changes are lost.
#include "platform/win32/notepad/notepad_window.h"
#include "support/desktop_stacking.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using win32::NotepadWindow;

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Answers the message box the next close raises with the button of that caption; the question it asked is kept.
void answerNextQuestion(const QString& button, QString* asked) {
  QTimer::singleShot(0, [button, asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *asked = box->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == button) b->click();
  });
}

TEST(NotepadWindowTest, TheMenuBarHoldsTheMenusOfTheSystemsTextEditor) {
  NotepadWindow window;
  QStringList titles;
  for (QAction* menu : window.menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"ファイル(&F)", "編集(&E)", "書式(&O)", "表示(&V)", "ヘルプ(&H)"}));
}

// Ctrl+S writes the edited text back in the file's own encoding; the title marks unsaved changes with "*". A
// character code page 932 cannot hold sends the file out as UTF-8 with its mark, so nothing turns into "?"; lines
// end as the file's did, CR LF for a file that had no line end yet.
TEST(NotepadWindowTest, SavingWritesTheTextBackInTheEncodingItWasReadIn) {
  struct Case {
    const char* what;
    QByteArray before;
    QString typed;
    QByteArray after;
  };
  const QByteArray bom8("\xEF\xBB\xBF");
  const Case cases[] = {
      {"code page 932", QByteArray("\x83\x65\x83\x58\x83\x67\r\n"), "A", QByteArray("A\x83\x65\x83\x58\x83\x67\r\n")},
      {"UTF-8 with its mark", bom8 + "x\r\n", "A", bom8 + "Ax\r\n"},
      {"UTF-16 with its mark", QByteArray("\xFF\xFEx\0", 4), "A", QByteArray("\xFF\xFE" "A\0x\0", 6)},
      {"code page 932 given a character it cannot hold", QByteArray("x"), QString::fromUtf8("한"),
       bom8 + QByteArray("한x")},
      {"lines ended by LF alone", QByteArray("x\ny\n"), "A", QByteArray("Ax\ny\n")},
      {"one line without an end", QByteArray("x"), "\r", QByteArray("\r\nx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("Report.TXT");
    writeBytes(path, c.before);
    NotepadWindow window;
    ASSERT_TRUE(window.open(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), "Report.TXT - メモ帳");
    for (const QChar ch : c.typed) {  // typed as keys, Enter for a line break
      if (ch == u'\r') QTest::keyClick(window.editor(), Qt::Key_Return);
      else QTest::sendKeyEvent(QTest::Click, window.editor(), Qt::Key_unknown, QString(ch), {});
    }
    EXPECT_EQ(window.windowTitle(), "*Report.TXT - メモ帳");
    QTest::keyClick(window.editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytesOf(path), c.after);
    EXPECT_EQ(window.windowTitle(), "Report.TXT - メモ帳");
  }
}

// Closing with unsaved changes asks whether to save them: Cancel keeps the window open with its text, "don't save"
// closes and leaves the file as it was, "save" writes it and closes. Without changes it closes at once.
TEST(NotepadWindowTest, ClosingWithUnsavedChangesAsksFirst) {
  struct Case {
    const char* answer;
    bool closes;
    QByteArray file;
  };
  const Case cases[] = {{"キャンセル", false, "x"}, {"保存しない(&N)", true, "x"}, {"保存する(&S)", true, "Ax"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    QTemporaryDir dir;
    const QString path = dir.filePath("Report.TXT");
    writeBytes(path, "x");
    NotepadWindow window;
    ASSERT_TRUE(window.open(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(window.editor(), "A");
    QString asked;
    answerNextQuestion(QString::fromUtf8(c.answer), &asked);
    EXPECT_EQ(window.close(), c.closes);
    EXPECT_TRUE(asked.startsWith("変更内容を ") && asked.endsWith(" に保存しますか?")) << asked.toStdString();
    EXPECT_EQ(bytesOf(path), c.file);
    EXPECT_EQ(window.isVisible(), !c.closes);
  }
  QTemporaryDir dir;
  writeBytes(dir.filePath("Report.TXT"), "x");
  NotepadWindow window;
  ASSERT_TRUE(window.open(dir.filePath("Report.TXT")));
  window.show();
  EXPECT_TRUE(window.close());
}

// On the desktop the question asked at a close with unsaved changes is framed as the system's message box is: a
// dialog box of a fixed size whose frame offers its close box, and neither sizing nor a minimise or maximise box.
TEST(NotepadWindowTest, OnTheDesktopTheSaveQuestionOffersOnlyItsCloseBox) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  namespace x = vyxtest::desktop;
  if (x::windowProperty(x::root(), x::atom("_NET_SUPPORTING_WM_CHECK")).empty()) GTEST_SKIP() << "no window manager runs";
  QTemporaryDir dir;
  const QString path = dir.filePath("Report.TXT");
  writeBytes(path, "x");
  NotepadWindow window;
  ASSERT_TRUE(window.open(path));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClicks(window.editor(), "A");
  x::FrameOffer kMessageBox;
  kMessageBox.close = kMessageBox.fixedSize = true;
  std::string offered;
  x::readNextMessageBoxFrame(kMessageBox, offered, QStringLiteral("キャンセル"));
  EXPECT_FALSE(window.close());
  EXPECT_EQ(offered, kMessageBox.text());
#else
  GTEST_SKIP() << "built without xcb: no desktop";
#endif
}

TEST(NotepadWindowTest, AFileThatCannotBeReadIsRefusedAndNothingOpens) {
  QTemporaryDir dir;
  NotepadWindow window;
  EXPECT_FALSE(window.open(dir.filePath("missing.TXT")));
  EXPECT_FALSE(window.open(dir.path())) << "a folder";
  EXPECT_TRUE(window.filePath().isEmpty());
}

}  // namespace
