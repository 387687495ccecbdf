#include <QApplication>
#include <QContextMenuEvent>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringEncoder>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

#include "host/ide/access_main_window.h"
#include "host/ide/code_editor.h"
#include "host/ide/designer_view.h"
#include "host_fixture.h"
#include "platform/forms/bars.h"
#include "platform/forms/form.h"
#include "platform/office/command_bars.h"
#include "platform/vbe/exported_source.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/win32_types.h"
#include "platform/win32/window_registry.h"
#include "support/desktop_stacking.h"
#include "support/hostile_folder.h"
#include "support/title_bar.h"
#include "support/wait_for.h"
#include "support/x_input.h"

namespace {

using hosttest::SampleHost;

// Puts the caret on a line (1-based) at a character index, as a click would.
void caretAt(host::CodeEditor* e, int line, int ch) {
  QTextCursor c(e->document()->findBlockByNumber(line - 1));
  c.setPosition(c.block().position() + ch);
  e->setTextCursor(c);
}

TEST(HostWindow, OpensTheSampleWithExplorerAndCaption) {
  SampleHost h;
  ASSERT_TRUE(h.opened) << h.window->loadError().toStdString();
  EXPECT_TRUE(h.window->loadError().isEmpty()) << h.window->loadError().toStdString();
  // The explorer lists every component under its folder.
  QStringList names;
  for (QTreeWidgetItemIterator it(h.window->projectExplorer()); *it; ++it) names << (*it)->text(0);
  EXPECT_TRUE(names.contains(QStringLiteral("modCommon")));
  EXPECT_TRUE(names.contains(QStringLiteral("Form_顧客検索")));
  h.window->showCode(h.component(QStringLiteral("modOrder")));
  EXPECT_EQ(h.window->vbe().MainWindow()->Caption(),
            QStringLiteral("Microsoft Visual Basic for Applications - 受注管理 - [modOrder (コード)]"));
  EXPECT_EQ(h.window->windowTitle(), h.window->vbe().MainWindow()->Caption());
  // The code window is a "VbaWindow" child of the main window.
  const auto hwnd = win32::HWND(h.window->vbe().ActiveCodePane()->Window()->HWnd());
  EXPECT_EQ(win32::GetClassName(hwnd), QStringLiteral("VbaWindow"));
  EXPECT_EQ(win32::GetAncestor(hwnd, 2 /* GA_ROOT */), win32::HWND(h.window->vbe().MainWindow()->HWnd()));
}

TEST(HostWindow, TheIdeAndTheDatabaseWindowOpenInsideTheScreen) {
  // On a small screen (1280 x 800) the windows, frames included, stay on it: on the X desktop the frame is known only
  // once the window manager has drawn it.
  host::HostWindow ide(host::Flavour::Access);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  ide.placeInWorkArea(work);
  ide.accessWindow()->show();
  ide.show();
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.accessWindow()));
    QTest::qWait(300);
  }
  for (QWidget* w : {static_cast<QWidget*>(&ide), static_cast<QWidget*>(ide.accessWindow())}) {
    const auto text = [](QRect r) {
      return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_TRUE(work.contains(w->frameGeometry()))
        << w->metaObject()->className() << " " << text(w->frameGeometry()) << " outside " << text(work);
    EXPECT_GE(w->width(), std::min(400, work.width() / 3)) << "shrunk to nothing";
  }
}

TEST(HostWindow, Vb6FlavourUsesItsOwnCaptions) {
  SampleHost h(host::Flavour::Vb6);
  ASSERT_TRUE(h.opened) << h.window->loadError().toStdString();
  h.window->showCode(h.component(QStringLiteral("modMain")));
  EXPECT_EQ(h.window->vbe().MainWindow()->Caption(),
            QStringLiteral("SalesMgr - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [modMain (ｺｰﾄﾞ)]"));
  EXPECT_TRUE(h.window->vbe().Version().startsWith(u'6'));
}

TEST(HostWindow, TypingChangesTheModuleTidiesTheLineAndPassesTheHook) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeWindow* w = h.window->showCode(comp);
  host::CodeEditor* e = w->editor();
  vbe::CodeModule* m = comp->CodeModule();
  const int before = m->CountOfLines();
  win32::MessageHook::setJournalEnabled(true);
  caretAt(e, 2, int(m->lineList().at(1).size()));  // end of "Option Explicit"
  e->setFocus();
  QTest::keyClick(e, Qt::Key_Return);
  QTest::keyClicks(e, QStringLiteral("dim  total as long,n as integer"));
  EXPECT_EQ(m->CountOfLines(), before + 1);
  EXPECT_EQ(m->lineList().at(2), QStringLiteral("dim  total as long,n as integer"));  // not tidied while on it
  // A line the add-in inserts above moves the edited line down; it is still the one tidied.
  m->InsertLines(1, QStringLiteral("' inserted by the add-in"));
  EXPECT_EQ(e->editedLine(), 4);
  QTest::keyClick(e, Qt::Key_Up);
  EXPECT_EQ(m->lineList().at(3), QStringLiteral("Dim total As Long, n As Integer"));
  m->DeleteLines(1, 1);
  EXPECT_EQ(e->document()->findBlockByNumber(2).text(), m->lineList().at(2));
  // The hook saw the keys as messages to the code window.
  const auto hwnd = win32::HWND(comp->CodeModule()->CodePane()->Window()->HWnd());
  int keyDowns = 0, chars = 0;
  for (const win32::MSG& msg : win32::MessageHook::journal()) {
    if (msg.hwnd != hwnd && win32::GetAncestor(msg.hwnd, 2) != win32::GetAncestor(hwnd, 2)) continue;
    keyDowns += msg.message == win32::WM_KEYDOWN;
    chars += msg.message == win32::WM_CHAR;
  }
  EXPECT_GE(keyDowns, 30);
  EXPECT_GE(chars, 25);
  win32::MessageHook::setJournalEnabled(false);
}

// A procedure header typed key by key makes its procedure only when the caret leaves the line (Enter, or an arrow
// key), as the IDE commits a line: while it is typed, every key finds the line in the procedure it stood in before,
// never in a procedure named by the part typed so far.
TEST(HostWindow, AHeaderTypedKeyByKeyMakesItsProcedureOnlyWhenTheCaretLeavesTheLine) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  vbe::CodeModule* m = comp->CodeModule();
  struct Case {
    const char* header;
    Qt::Key leave;
    int procLine;         // the line the caret is on afterwards, relative to the header's line
    const char* closing;  // put at the module's end afterwards, so that the next case starts below a whole procedure
  };
  const Case cases[] = {{"Sub Save_Current()", Qt::Key_Return, 1, "End Sub"},
                        {"Function Load_All() As Long", Qt::Key_Up, -1, "End Function"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // A new line below the module's last one, as Enter at the end of the module makes it.
    const int last = m->CountOfLines();
    caretAt(e, last, int(m->lineList().at(last - 1).size()));
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    const int line = last + 1;
    const QString before = m->ProcOfLine(line);
    ASSERT_FALSE(before.isEmpty());
    const QString header = QString::fromUtf8(c.header);
    for (const QChar ch : header) {
      QTest::keyClicks(e, QString(ch));
      ASSERT_EQ(m->ProcOfLine(line).toStdString(), before.toStdString()) << "typed: " << m->Lines(line, 1).toStdString();
    }
    EXPECT_EQ(m->Lines(line, 1), header);
    QTest::keyClick(e, c.leave);
    const QString name = header.section(u' ', 1).section(u'(', 0, 0);
    EXPECT_EQ(m->ProcOfLine(line).toStdString(), name.toStdString());
    EXPECT_EQ(m->ProcOfLine(line + c.procLine).toStdString(), (c.procLine > 0 ? name : before).toStdString());
    m->InsertLines(m->CountOfLines() + 1, QString::fromUtf8(c.closing));
  }
}

// Enter leaves the line typed on written as the editor writes code, keywords in their case, before the key is
// released: whatever reads the line above the caret at the release (the message hook) reads it so. Enter splitting
// the line leaves its first part so; the part carried down is the line edited now. Strings and comments stay as
// typed; the caret stays on the new line behind its indentation.
TEST(HostWindow, EnterLeavesTheLineTypedOnInTheEditorsCaseBeforeTheKeyIsReleased) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  vbe::CodeModule* m = comp->CodeModule();
  win32::MessageHook::install();
  QString atRelease;
  const win32::HHOOK hook = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
    const auto* msg = reinterpret_cast<const win32::MSG*>(l);
    if (msg->message == win32::WM_KEYUP && msg->wParam == 13) atRelease = m->Lines(1, 1);
    return win32::CallNextHookEx(0, code, w, l);
  });
  struct Case {
    const char* typed;  // behind four blanks on line 1
    int left;           // Left presses before Enter
    const char* first;  // line 1 afterwards (and at Enter's release)
    const char* second;
  };
  const Case cases[] = {
      {"do while x", 0, "    Do While x", "    "},
      {"if x > 0 then", 0, "    If x > 0 Then", "    "},
      {"s = \"do while x\" ' do it while x", 0, "    s = \"do while x\" ' do it while x", "    "},
      {"dim n as long", 8, "    Dim n", "     as long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    m->InsertLines(1, QStringLiteral("    "));
    caretAt(e, 1, 4);
    e->setFocus();
    atRelease.clear();
    QTest::keyClicks(e, QString::fromUtf8(c.typed));
    for (int i = 0; i < c.left; ++i) QTest::keyClick(e, Qt::Key_Left);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(atRelease.toStdString(), c.first);
    EXPECT_EQ(m->Lines(1, 1).toStdString(), c.first);
    EXPECT_EQ(m->Lines(2, 1).toStdString(), c.second);
    EXPECT_EQ(e->textCursor().blockNumber(), 1);
    EXPECT_EQ(e->textCursor().positionInBlock(), 4);
    EXPECT_EQ(e->editedLine(), 2);
    m->DeleteLines(1, 2);
  }
  win32::UnhookWindowsHookEx(hook);
}

TEST(HostWindow, CtrlZUndoesOneCommandOfTheAddInAtATimeAndKeepsTheViewAtTheChange) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  vbe::CodeModule* m = comp->CodeModule();
  const QStringList before = m->lineList();
  e->setFocus();
  e->setSelection({300, 0, 300, 0});
  const int top = e->topLine();
  ASSERT_GT(top, 200);
  // Two commands of the add-in, each inserting its lines one by one, with the user's key between them.
  m->InsertLines(300, QStringLiteral("' first a"));
  m->InsertLines(301, QStringLiteral("' first b"));
  m->ReplaceLine(302, before.at(299) + QStringLiteral(" ' first c"));
  QTest::keyClick(e, Qt::Key_Right);
  const QStringList afterFirst = m->lineList();
  m->InsertLines(250, QStringLiteral("' second a\r\n' second b"));
  m->InsertLines(252, QStringLiteral("' second c"));
  // One press takes back the second command whole, the next the first; the view stays by the change.
  QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(m->lineList(), afterFirst);
  EXPECT_GT(e->topLine(), 200) << "the view jumped away from the change";
  QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(m->lineList(), before);
  EXPECT_GT(e->topLine(), 200);
  EXPECT_NEAR(e->textCursor().blockNumber() + 1, 300, 3);
}

TEST(HostWindow, TabIndentsWithBlanksAndEnterKeepsTheIndentation) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  vbe::CodeModule* m = comp->CodeModule();
  m->InsertLines(1, QStringLiteral("x\r\ny"));
  caretAt(e, 1, 0);
  e->setFocus();
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_EQ(m->lineList().at(0), QStringLiteral("    x"));
  QTest::keyClick(e, Qt::Key_End);
  QTest::keyClick(e, Qt::Key_Return);
  QTest::keyClicks(e, QStringLiteral("z=1"));
  EXPECT_EQ(m->lineList().at(1), QStringLiteral("    z=1"));
  // A selection over lines moves them as a block.
  m->CodePane()->SetSelection(1, 1, 3, 2);
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_EQ(m->lineList().mid(0, 3), (QStringList{"        x", "        z = 1", "    y"}));
  QTest::keyClick(e, Qt::Key_Backtab);
  EXPECT_EQ(m->lineList().mid(0, 3), (QStringList{"    x", "    z = 1", "y"}));
}

TEST(HostWindow, ChangesMadeThroughTheModelShowInTheEditor) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  vbe::CodeModule* m = comp->CodeModule();
  m->InsertLines(1, QStringLiteral("' first\r\n' second"));
  m->ReplaceLine(3, QStringLiteral("' third"));
  m->DeleteLines(m->CountOfLines(), 1);
  QStringList shown;
  for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) shown << b.text();
  EXPECT_EQ(shown, m->lineList());
}

TEST(HostWindow, LinesReplacedByAnAddInKeepTheCaretAndSelectionColumns) {
  // Pane columns are 1-based; the lines are single-byte, so a column is a character index plus one.
  struct Case {
    const char* name;
    std::array<int, 4> selection;  // start line, column, end line, column, set on the code pane
    std::vector<std::pair<int, QString>> replacements;
    std::array<int, 4> expected;
  };
  const std::vector<Case> cases = {
      {"caret on the replaced line, the line longer", {2, 8, 2, 8}, {{2, QStringLiteral("    subTotal = total")}},
       {2, 8, 2, 8}},
      {"caret on the replaced line, the line shorter than its column", {2, 15, 2, 15}, {{2, QStringLiteral("  x")}},
       {2, 4, 2, 4}},
      {"selection starting at the first column of the replaced line", {2, 1, 3, 4},
       {{2, QStringLiteral("    subTotal = total")}}, {2, 1, 3, 4}},
      {"selection over three lines each replaced", {1, 3, 3, 6},
       {{1, QStringLiteral("    a    = 1")}, {2, QStringLiteral("    bb   = 2")}, {3, QStringLiteral("    ccc  = 3")}},
       {1, 3, 3, 6}},
      {"selection away from the replaced line", {4, 2, 4, 5}, {{2, QStringLiteral("    subTotal = total")}},
       {4, 2, 4, 5}},
  };
  for (const Case& k : cases) {
    SampleHost h;
    vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
    host::CodeEditor* e = h.window->showCode(comp)->editor();
    vbe::CodeModule* m = comp->CodeModule();
    m->InsertLines(1, QStringLiteral("    a = 1\r\n    total = subTotal\r\n    ccc = 3\r\n    dddd = 4"));
    e->setFocus();
    m->CodePane()->SetSelection(k.selection[0], k.selection[1], k.selection[2], k.selection[3]);
    for (const auto& [line, text] : k.replacements) m->ReplaceLine(line, text);
    int sl, sc, el, ec;
    m->CodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ((std::array{sl, sc, el, ec}), k.expected) << k.name;
  }
}

TEST(HostWindow, TypingAfterAnAddInReplacedTheCaretsLineTypesAtTheCaretsColumn) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
  host::CodeWindow* w = h.window->showCode(comp);
  host::CodeEditor* e = w->editor();
  vbe::CodeModule* m = comp->CodeModule();
  m->InsertLines(1, QStringLiteral("    total = subTotal"));
  e->setFocus();
  m->CodePane()->SetSelection(1, 8, 1, 8);
  // The other pane of a split window keeps its own caret on the line too.
  w->setSplit(true);
  m->existingSecondPane()->SetSelection(1, 3, 1, 3);
  m->ReplaceLine(1, QStringLiteral("    subTotal = total"));
  int sl, sc, el, ec;
  m->existingSecondPane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((std::array{sl, sc, el, ec}), (std::array{1, 3, 1, 3}));
  e->setFocus();
  QTest::keyClicks(e, QStringLiteral("Q"));
  EXPECT_EQ(m->lineList().at(0), QStringLiteral("    subQTotal = total"));
}

// A line the user typed on and the add-in then wrote through the model (ReplaceLine) or removed (DeleteLines) is no
// longer the user's edit: the caret leaving it tidies nothing, neither the line as the add-in wrote it nor the line
// that took the removed line's place.
TEST(HostWindow, ALineTypedOnAndThenWrittenByAnAddInIsLeftAsWritten) {
  struct Case {
    const char* name;
    std::function<void(vbe::CodeModule*)> write;  // what the add-in does to line 1, the line typed on
    QStringList expected;                         // the first two lines once the caret left line 1
  };
  const std::vector<Case> cases = {
      {"the line replaced", [](vbe::CodeModule* m) { m->ReplaceLine(1, QStringLiteral("1:     a  =  1")); },
       {QStringLiteral("1:     a  =  1"), QStringLiteral("    b  =  2")}},
      {"the line replaced by two lines",
       [](vbe::CodeModule* m) { m->ReplaceLine(1, QStringLiteral("    a  =  1\r\n    a2  =  1")); },
       {QStringLiteral("    a  =  1"), QStringLiteral("    a2  =  1")}},
      {"the line removed", [](vbe::CodeModule* m) { m->DeleteLines(1, 1); },
       {QStringLiteral("    b  =  2"), QStringLiteral("    c  =  3")}},
  };
  for (const Case& k : cases) {
    SampleHost h;
    vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
    host::CodeEditor* e = h.window->showCode(comp)->editor();
    vbe::CodeModule* m = comp->CodeModule();
    m->InsertLines(1, QStringLiteral("    a  =  1\r\n    b  =  2\r\n    c  =  3\r\n    d  =  4"));
    e->setFocus();
    caretAt(e, 1, int(m->lineList().at(0).size()));
    QTest::keyClick(e, Qt::Key_Q);
    QTest::keyClick(e, Qt::Key_Backspace);
    ASSERT_EQ(e->editedLine(), 1) << k.name;
    k.write(m);
    caretAt(e, 4, 0);
    EXPECT_EQ(m->lineList().mid(0, 2).join(u'|').toStdString(), k.expected.join(u'|').toStdString()) << k.name;
  }
}

TEST(HostWindow, CaretAndSelectionReadBackInByteColumns) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  vbe::CodeModule* m = comp->CodeModule();
  int line = 0;
  for (int i = 1; i <= m->CountOfLines() && !line; ++i) {
    if (m->lineList().at(i - 1).startsWith(QStringLiteral("' 共通"))) line = i;
  }
  ASSERT_GT(line, 0);
  // Caret after "' 共通": two single-byte and two double-byte characters.
  caretAt(e, line, 4);
  int sl, sc, el, ec;
  m->CodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((std::array{sl, sc, el, ec}), (std::array{line, 7, line, 7}));
  // And back: the pane's selection moves the editor's caret in characters.
  m->CodePane()->SetSelection(line, 3, line, 7);
  EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("共通"));
  m->CodePane()->setTopLine(5);
  EXPECT_EQ(e->topLine(), 5);
  EXPECT_EQ(m->CodePane()->TopLine(), 5);
  EXPECT_GT(m->CodePane()->CountOfVisibleLines(), 1);
}

// A caret, selection or top line set on the code pane of a module whose code window was never opened (as an add-in
// jumps to a line before it shows the module) is where the editor's caret and view stand once the window opens:
// the pane keeps them whatever window shows it.
TEST(HostWindow, ACodeWindowOpeningShowsThePanesSelectionAndTopLine) {
  SampleHost h;
  struct Case {
    const char* module;
    const char* lineStart;  // the line selected begins so
    int startColumn, endColumn;
    const char* selected;
    int linesAbove;  // the top line is set this many lines above it; -1: the top line is not set
  } const cases[] = {
      {"IPrintable", "End Function", 1, 1, "", -1},  // the caret alone on the module's last line
      {"clsOrder", "    m_DueDate = value", 5, 14, "m_DueDate", 10},
      {"modOrder", "End Function", 1, 13, "End Function", -1},  // far down the module: scrolled into view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    vbe::VBComponent* comp = h.component(QLatin1String(c.module));
    ASSERT_TRUE(comp);
    ASSERT_EQ(h.window->codeWindow(comp), nullptr) << "the window was open already";
    vbe::CodeModule* m = comp->CodeModule();
    const QStringList lines = m->lineList();
    int line = 0;
    for (int i = int(lines.size()); i >= 1 && !line; --i)
      if (lines.at(i - 1).startsWith(QLatin1String(c.lineStart))) line = i;
    ASSERT_GT(line, 0) << c.lineStart;
    if (c.linesAbove >= 0) m->CodePane()->setTopLine(line - c.linesAbove);
    m->CodePane()->SetSelection(line, c.startColumn, line, c.endColumn);
    host::CodeEditor* e = h.window->showCode(comp)->editor();
    QCoreApplication::processEvents();
    EXPECT_EQ(e->textCursor().blockNumber() + 1, line);
    EXPECT_EQ(e->textCursor().selectedText().toStdString(), c.selected);
    const vbe::CodeSelection read = m->CodePane()->GetSelection();
    EXPECT_EQ((std::array{read.startLine, read.startColumn, read.endLine, read.endColumn}),
              (std::array{line, c.startColumn, line, c.endColumn}));
    EXPECT_LE(e->topLine(), line);
    EXPECT_LT(line, e->topLine() + e->visibleLineCount()) << "the caret is out of view";
    if (c.linesAbove >= 0) {
      EXPECT_EQ(e->topLine(), line - c.linesAbove);
    }
  }
}

// The code pane scrolls any line of the module to the top, the last one included, and keeps it there as the window
// is resized, as the IDE's code window does: not only as far as the last full page.
TEST(HostWindow, TheCodePaneScrollsAnyLineToTheTopTheLastOneIncluded) {
  SampleHost h;
  h.window->resize(1000, 700);
  struct Case {
    const char* module;
    int fromEnd;  // the top line asked for, counted back from the module's last line (0: the last line)
  } const cases[] = {
      {"modOrder", 0},
      {"modOrder", 1},
      {"modOrder", 5},
      {"IPrintable", 0},  // a module shorter than the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + " less " + std::to_string(c.fromEnd));
    vbe::VBComponent* comp = h.component(QLatin1String(c.module));
    ASSERT_TRUE(comp);
    host::CodeEditor* e = h.window->showCode(comp)->editor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get()));
    QCoreApplication::processEvents();
    vbe::CodePane* pane = comp->CodeModule()->CodePane();
    const int last = comp->CodeModule()->CountOfLines();
    ASSERT_GT(last, 1);
    pane->setTopLine(1);
    QCoreApplication::processEvents();
    const int target = last - c.fromEnd;
    pane->setTopLine(target);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->TopLine(), target);
    EXPECT_EQ(e->cursorForPosition(QPoint(1, 1)).blockNumber() + 1, target) << "the line drawn at the top";
    h.window->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->TopLine(), target) << "after a resize";
    h.window->resize(1000, 700);
    QCoreApplication::processEvents();
  }
}

TEST(HostWindow, FullWidthCharactersTakeTwoCells) {
  const QFontMetricsF fm(host::CodeEditor::codeFont());
  EXPECT_DOUBLE_EQ(fm.horizontalAdvance(QStringLiteral("共")), 2 * fm.horizontalAdvance(QStringLiteral("a")));
  EXPECT_DOUBLE_EQ(fm.horizontalAdvance(QStringLiteral("ｶ")), fm.horizontalAdvance(QStringLiteral("a")));
}

TEST(HostWindow, BuiltInCommandsRunByCaptionWithTheirEffects) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
  host::CodeWindow* w = h.window->showCode(comp);
  host::CodeEditor* e = w->editor();
  vbe::CodeModule* m = comp->CodeModule();
  vbe::CodePane* pane = m->CodePane();

  // Bookmarks: set on two lines, toggle one off, clear all.
  pane->SetSelection(3, 1, 3, 1);
  EXPECT_TRUE(h.window->executeCommand(QStringLiteral("ﾌﾞｯｸﾏｰｸの設定/解除(&T)")));
  pane->SetSelection(5, 1, 5, 1);
  h.window->executeCommand(QStringLiteral("ﾌﾞｯｸﾏｰｸの設定/解除(&T)"));
  EXPECT_EQ(e->bookmarks(), (QList<int>{3, 5}));
  h.window->executeCommand(QStringLiteral("ﾌﾞｯｸﾏｰｸの設定/解除(&T)"));
  EXPECT_EQ(e->bookmarks(), (QList<int>{3}));
  h.window->executeCommand(QStringLiteral("すべてのﾌﾞｯｸﾏｰｸの解除(&C)"));
  EXPECT_TRUE(e->bookmarks().isEmpty());

  // Split and unsplit: the split window holds a second pane of the module, listed after the first, in the same
  // window (listed once among the windows), with its own top line and caret.
  const auto panesOfTheModule = [&] {
    std::vector<vbe::CodePane*> out;
    for (vbe::CodePane* p : h.window->vbe().CodePanes())
      if (p->CodeModule() == m) out.push_back(p);
    return out;
  };
  const auto listings = [&] {
    const std::vector<vbe::Window*> all = h.window->vbe().Windows().list();
    return std::count(all.begin(), all.end(), pane->Window());
  };
  pane->SetSelection(6, 1, 6, 1);
  h.window->executeCommand(QStringLiteral("分割(&P)"));
  EXPECT_TRUE(w->isSplit());
  std::vector<vbe::CodePane*> panes = panesOfTheModule();
  ASSERT_EQ(panes.size(), 2u);
  EXPECT_EQ(panes[0], pane);
  EXPECT_EQ(panes[1]->Window(), pane->Window());
  EXPECT_EQ(listings(), 1);
  EXPECT_EQ(panes[1]->GetSelection().startLine, 6);  // the new pane starts where the caret was
  panes[1]->Show();
  panes[1]->SetSelection(2, 1, 2, 1);
  EXPECT_EQ(h.window->vbe().ActiveCodePane(), panes[1]);
  EXPECT_EQ(m->CodePane(), panes[1]);  // the module's pane is the one active last
  EXPECT_EQ(pane->GetSelection().startLine, 6);
  pane->Window()->SetFocus();
  EXPECT_EQ(h.window->vbe().ActiveCodePane(), panes[1]);
  h.window->executeCommand(QStringLiteral("分割(&P)"));
  EXPECT_FALSE(w->isSplit());
  EXPECT_EQ(panesOfTheModule(), std::vector<vbe::CodePane*>{pane});
  EXPECT_EQ(h.window->vbe().ActiveCodePane(), pane);
  EXPECT_EQ(m->CodePane(), pane);

  // Comment and uncomment the selected lines.
  const QStringList original = m->lineList();
  pane->SetSelection(3, 1, 4, 3);
  h.window->executeCommand(QStringLiteral("ｺﾒﾝﾄ ﾌﾞﾛｯｸ"));
  EXPECT_EQ(m->lineList().at(2), u'\'' + original.at(2));
  EXPECT_EQ(m->lineList().at(3), u'\'' + original.at(3));
  h.window->executeCommand(QStringLiteral("非ｺﾒﾝﾄ ﾌﾞﾛｯｸ"));
  EXPECT_EQ(m->lineList(), original);

  // Cut then paste puts the text back.
  pane->SetSelection(1, 1, 1, 7);
  const QString cut = e->textCursor().selectedText();
  h.window->executeCommand(QStringLiteral("切り取り(&T)"));
  EXPECT_EQ(QApplication::clipboard()->text(), cut);
  EXPECT_EQ(m->lineList().at(0), original.at(0).mid(cut.size()));
  h.window->executeCommand(QStringLiteral("貼り付け(&P)"));
  EXPECT_EQ(m->lineList().at(0), original.at(0));

  // Tool windows show and become the active window.
  const std::pair<const char*, int> tools[] = {{"ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)", vbe::vbext_wt_Immediate},
                                               {"ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)", vbe::vbext_wt_PropertyWindow},
                                               {"ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)", vbe::vbext_wt_ProjectWindow},
                                               {"オブジェクト ブラウザー(&O)", vbe::vbext_wt_Browser},
                                               {"検索(&F)...", vbe::vbext_wt_Find}};
  for (const auto& [caption, type] : tools) {
    h.window->toolWidget(type)->hide();
    EXPECT_TRUE(h.window->executeCommand(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(h.window->toolWidget(type)->isVisible()) << caption;
    EXPECT_TRUE(h.window->vbe().toolWindow(type)->Visible()) << caption;
    EXPECT_EQ(h.window->vbe().ActiveWindow()->Type(), type) << caption;
  }
  EXPECT_FALSE(h.window->executeCommand(QStringLiteral("ありえない")));
}

TEST(HostWindow, Vb6ToolWindowsAndCascade) {
  SampleHost h(host::Flavour::Vb6);
  h.window->showCode(h.component(QStringLiteral("modMain")));
  h.window->showCode(h.component(QStringLiteral("modDB")));
  h.window->mdiArea()->activeSubWindow()->showMaximized();
  EXPECT_EQ(h.component(QStringLiteral("modDB"))->CodeModule()->CodePane()->Window()->WindowState(),
            vbe::vbext_ws_Maximize);
  EXPECT_TRUE(h.window->executeCommand(QStringLiteral("重ねて表示(&C)")));
  for (QMdiSubWindow* s : h.window->mdiArea()->subWindowList()) EXPECT_FALSE(s->isMaximized());
  EXPECT_EQ(h.component(QStringLiteral("modDB"))->CodeModule()->CodePane()->Window()->WindowState(),
            vbe::vbext_ws_Normal);
  const std::pair<const char*, int> tools[] = {{"ﾂｰﾙﾎﾞｯｸｽ(&X)", vbe::vbext_wt_Toolbox},
                                               {"ﾌｫｰﾑ ﾚｲｱｳﾄ ｳｨﾝﾄﾞｳ(&F)", vbe::vbext_wt_Preview},
                                               {"ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗｰ(&P)", vbe::vbext_wt_ProjectWindow}};
  for (const auto& [caption, type] : tools) {
    EXPECT_TRUE(h.window->executeCommand(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(h.window->vbe().toolWindow(type)->Visible()) << caption;
    EXPECT_EQ(h.window->vbe().ActiveWindow()->Type(), type) << caption;
  }
}

// VB6's Toolbox, hidden as the IDE opens, stands in a column of its own when it is shown (by the View menu, or by the
// add-in's Ctrl+Q, which shows it with the other windows): the Project and Properties windows keep their height and
// their width, and the Toolbox takes its room from the code.
TEST(HostWindow, TheToolboxShownTakesItsRoomFromTheCodeNotFromTheProjectAndPropertiesWindows) {
  SampleHost h(host::Flavour::Vb6);
  h.window->showCode(h.component(QStringLiteral("modMain")));
  h.window->show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QWidget* toolbox = h.window->toolWidget(vbe::vbext_wt_Toolbox);
  ASSERT_TRUE(toolbox->isHidden());
  const QRect project = h.window->toolWidget(vbe::vbext_wt_ProjectWindow)->geometry();
  const QRect properties = h.window->toolWidget(vbe::vbext_wt_PropertyWindow)->geometry();
  QWidget* codeArea = h.window->mdiArea();
  const auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(h.window.get(), QPoint(0, 0)), w->size()); };
  const QRect code = inWindow(codeArea);
  ASSERT_TRUE(h.window->executeCommand(QStringLiteral("ﾂｰﾙﾎﾞｯｸｽ(&X)")));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  ASSERT_FALSE(toolbox->isHidden());
  EXPECT_EQ(h.window->toolWidget(vbe::vbext_wt_ProjectWindow)->geometry(), project);
  EXPECT_EQ(h.window->toolWidget(vbe::vbext_wt_PropertyWindow)->geometry(), properties);
  EXPECT_GT(toolbox->geometry().height(), project.height()) << "a column of its own";
  EXPECT_GE(toolbox->width(), toolbox->minimumSizeHint().width());
  // Beside the column, between it and the code, which is narrower by what the Toolbox and its separator take.
  const QRect codeNow = inWindow(codeArea);
  EXPECT_GT(toolbox->x(), project.right());
  EXPECT_LT(toolbox->geometry().right(), codeNow.left());
  EXPECT_EQ(codeNow.right(), code.right());
  EXPECT_EQ(code.left() - project.right(), codeNow.left() - toolbox->geometry().right()) << "the separator";
  EXPECT_EQ(code.width() - codeNow.width(), toolbox->width() + (code.left() - project.right()) - 1)
      << "code " << code.width() << " -> " << codeNow.width() << ", Toolbox " << toolbox->width();
}

// The add-in's Ctrl+Q hides the IDE's own windows and shows them again: each docked window comes back where it was
// and at its size, and the code with them, round after round. The add-in hides them in the order the IDE lists its
// windows and shows them by the View menu's entries: the Properties window, the Project window, the Immediate window
// (and the Toolbox in VB6). The user closing them one after another by their frames and opening them again by the
// menu, with the layout drawn after each, gets them back as well. VB6's Toolbox, closed before the first round, is
// shown by it in a column of its own: the others come back as they were, and the code gives the Toolbox its room.
TEST(HostWindow, DockedWindowsHiddenAndShownAgainComeBackAtTheirSizeAndPlace) {
  struct Case {
    host::Flavour flavour;
    bool oneByOne;     // the layout is drawn after each window goes and comes
    bool toolboxOpen;  // VB6: the user has the Toolbox open before the first round
  };
  const Case cases[] = {{host::Flavour::Access, false, false}, {host::Flavour::Vb6, false, true},
                        {host::Flavour::Access, true, false},  {host::Flavour::Vb6, true, true},
                        {host::Flavour::Vb6, false, false},    {host::Flavour::Vb6, true, false}};
  for (const Case& c : cases) {
    const bool vb6 = c.flavour == host::Flavour::Vb6;
    SCOPED_TRACE(std::string(vb6 ? "VB6" : "Access") + (c.oneByOne ? ", one by one" : ", at once") +
                 (vb6 && !c.toolboxOpen ? ", the Toolbox closed" : ""));
    SampleHost h(c.flavour);
    h.window->showCode(h.component(vb6 ? QStringLiteral("modMain") : QStringLiteral("modOrder")));
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
    const auto showByMenu = [&](const QStringList& entries) {
      for (const QString& entry : entries) {
        if (h.window->executeCommand(entry)) return;
      }
      ADD_FAILURE() << entries.join(u'|').toStdString();
    };
    QList<QStringList> shownBack = {
        {QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)")},
        {QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗｰ(&P)"), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)")},
        {QStringLiteral("ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)")}};
    std::vector<int> docked = {vbe::vbext_wt_ProjectWindow, vbe::vbext_wt_PropertyWindow, vbe::vbext_wt_Immediate};
    const int kCode = -1;  // the code area, in the list of what comes back
    if (vb6) {
      // The Toolbox is one of the windows shown again.
      shownBack.push_back({QStringLiteral("ﾂｰﾙﾎﾞｯｸｽ(&X)")});
      if (c.toolboxOpen) showByMenu(shownBack.back());
      docked.push_back(vbe::vbext_wt_Toolbox);
    }
    docked.push_back(kCode);
    settle();
    const auto geometries = [&] {
      std::vector<QRect> out;
      for (int type : docked) {
        QWidget* w = type == kCode ? h.window->mdiArea() : h.window->toolWidget(type);
        out.push_back(w->isHidden() ? QRect() : QRect(w->mapTo(h.window.get(), QPoint(0, 0)), w->size()));
      }
      return out;
    };
    std::vector<QRect> before = geometries();
    for (size_t i = 0; i < docked.size(); ++i) {
      if (docked[i] != vbe::vbext_wt_Toolbox || c.toolboxOpen) {
        ASSERT_FALSE(before[i].isEmpty()) << docked[i];
      }
    }
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      for (vbe::Window* w : h.window->vbe().Windows().list()) {
        const int t = w->Type();
        if (t != 5 && t != 6 && t != 7 && !(vb6 && (t == 10 || t == 13 || t == 15))) continue;
        if (!c.oneByOne) {
          w->setVisible(false);
        } else if (QWidget* dock = h.window->toolWidget(t); dock && !dock->isHidden()) {
          dock->close();
          settle();
        }
      }
      settle();
      for (int type : docked) {
        if (type != kCode) {
          EXPECT_TRUE(h.window->toolWidget(type)->isHidden()) << type;
        }
      }
      for (const QStringList& entries : shownBack) {
        showByMenu(entries);
        if (c.oneByOne) settle();
      }
      settle();
      const std::vector<QRect> after = geometries();
      const bool toolboxNew = vb6 && !c.toolboxOpen && round == 1;
      for (size_t i = 0; i < docked.size(); ++i) {
        // The Toolbox shown for the first time, and the code giving it room, are seen below.
        if (before[i].isEmpty() || (toolboxNew && docked[i] == kCode)) continue;
        EXPECT_EQ(after[i], before[i]) << "window type " << docked[i] << ": " << before[i].width() << "x"
                                       << before[i].height() << " -> " << after[i].width() << "x" << after[i].height();
      }
      if (toolboxNew) {
        // The Toolbox's room is the code's: the code is narrower by the Toolbox and a separator, at the same right edge.
        const QRect toolbox = after[docked.size() - 2], code = after.back(), codeBefore = before.back();
        const QRect project = after.front();
        EXPECT_FALSE(toolbox.isEmpty());
        EXPECT_EQ(code.right(), codeBefore.right());
        EXPECT_EQ(codeBefore.width() - code.width(), toolbox.width() + (codeBefore.left() - project.right() - 1))
            << "code " << codeBefore.width() << " -> " << code.width() << ", Toolbox " << toolbox.width();
        before = after;  // from now on every window comes back as the first round left it
      }
    }
  }
}

// Find and Replace show every row whole from their first showing: the window is as high as its rows need.
TEST(HostWindow, FindAndReplaceShowTheirRowsWholeAtTheirFirstShow) {
  SampleHost h;
  h.window->showCode(h.component(QStringLiteral("modCommon")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get()));
  const std::pair<const char*, int> windows[] = {{"検索(&F)...", vbe::vbext_wt_Find},
                                                 {"置換(&E)...", vbe::vbext_wt_FindReplace}};
  for (const auto& [caption, type] : windows) {
    SCOPED_TRACE(caption);
    QWidget* dlg = h.window->toolWidget(type);
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(h.window->executeCommand(QString::fromUtf8(caption)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    QCoreApplication::processEvents();
    EXPECT_GE(dlg->height(), dlg->sizeHint().height());
    EXPECT_GE(dlg->width(), dlg->sizeHint().width());
    const QRect inside = dlg->rect();
    for (QWidget* row : dlg->findChildren<QWidget*>()) {
      if (row->isWindow() || !row->isVisible()) continue;
      EXPECT_TRUE(inside.contains(QRect(row->mapTo(dlg, QPoint(0, 0)), row->size())))
          << row->metaObject()->className() << " " << row->objectName().toStdString() << " at "
          << row->mapTo(dlg, QPoint(0, 0)).y() << " in a window " << dlg->height() << " high";
    }
  }
}

TEST(HostWindow, FindAndReplaceWindowsWorkOnTheActiveModule) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  h.window->showCode(comp);
  vbe::CodePane* pane = comp->CodeModule()->CodePane();
  pane->SetSelection(1, 1, 1, 1);
  h.window->executeCommand(QStringLiteral("置換(&E)..."));
  QWidget* dlg = h.window->toolWidget(vbe::vbext_wt_FindReplace);
  ASSERT_TRUE(dlg->isVisible());
  dlg->findChild<QLineEdit*>(QStringLiteral("findWhat"))->setText(QStringLiteral("共通モジュール"));
  dlg->findChild<QLineEdit*>(QStringLiteral("replaceWith"))->setText(QStringLiteral("共通処理"));
  QPushButton* next = nullptr;
  QPushButton* replace = nullptr;
  for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
    if (b->text().startsWith(QStringLiteral("次を検索"))) next = b;
    if (b->text().startsWith(QStringLiteral("置換"))) replace = b;
  }
  ASSERT_TRUE(next && replace);
  next->click();
  const vbe::CodeSelection found = pane->GetSelection();
  ASSERT_GT(found.startLine, 1);
  EXPECT_EQ(comp->CodeModule()->lineList().at(found.startLine - 1).mid(2, 7), QStringLiteral("共通モジュール"));
  EXPECT_EQ(found.endColumn - found.startColumn, 14);  // seven double-byte characters
  replace->click();
  EXPECT_TRUE(comp->CodeModule()->lineList().at(found.startLine - 1).contains(QStringLiteral("共通処理")));
}

// Find and Replace open with the keyboard in the text to find, that text selected, also when a button of theirs had
// the keyboard as they were put away.
TEST(HostWindow, FindAndReplaceOpenWithTheTextToFindSelected) {
  SampleHost h;
  h.window->showCode(h.component(QStringLiteral("modCommon")));
  const std::pair<const char*, int> windows[] = {{"検索(&F)...", vbe::vbext_wt_Find},
                                                 {"置換(&E)...", vbe::vbext_wt_FindReplace}};
  for (const auto& [command, type] : windows) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(h.window->executeCommand(QString::fromUtf8(command)));
    QWidget* dlg = h.window->toolWidget(type);
    auto* what = dlg->findChild<QLineEdit*>(QStringLiteral("findWhat"));
    ASSERT_TRUE(what);
    EXPECT_EQ(dlg->focusWidget(), what);
    what->setText(QStringLiteral("Dim"));
    QPushButton* button = dlg->findChildren<QPushButton*>().value(0);
    ASSERT_TRUE(button);
    button->setFocus();  // as a click on it gives it
    dlg->hide();
    ASSERT_TRUE(h.window->executeCommand(QString::fromUtf8(command)));
    EXPECT_EQ(dlg->focusWidget(), what);
    EXPECT_EQ(what->selectedText(), QStringLiteral("Dim"));
  }
}

TEST(HostWindow, DefinitionJumpsAndReturns) {
  SampleHost h;
  // Find a call of a procedure of another module.
  vbe::VBProject* p = h.window->project();
  vbe::VBComponent* target = nullptr;
  vbe::VBComponent* caller = nullptr;
  int callLine = 0, callChar = 0;
  QString procName;
  for (const auto& c : p->VBComponents()) {
    for (int i = 1; i <= c->CodeModule()->CountOfLines() && !caller; ++i) {
      int kind = 0;
      const QString name = c->CodeModule()->ProcOfLine(i, kind);
      if (name.isEmpty() || c->CodeModule()->ProcBodyLine(name, kind) != i || c->Type() != vbe::vbext_ct_StdModule) continue;
      for (const auto& other : p->VBComponents()) {
        if (other == c) continue;
        const QStringList& lines = other->CodeModule()->lineList();
        for (int j = 0; j < lines.size(); ++j) {
          const int at = int(lines.at(j).indexOf(name + u'('));
          if (at > 0 && !lines.at(j).trimmed().startsWith(u'\'') && !lines.at(j).at(at - 1).isLetterOrNumber()) {
            target = c.get(), caller = other.get(), callLine = j + 1, callChar = at + 1, procName = name;
            break;
          }
        }
        if (caller) break;
      }
    }
    if (caller) break;
  }
  ASSERT_TRUE(caller) << "the sample calls a procedure of another module";
  host::CodeEditor* e = h.window->showCode(caller)->editor();
  caretAt(e, callLine, callChar);
  EXPECT_TRUE(h.window->executeCommand(QStringLiteral("定義(&D)")));
  ASSERT_EQ(h.window->vbe().ActiveCodePane(), target->CodeModule()->CodePane());
  EXPECT_EQ(target->CodeModule()->CodePane()->GetSelection().startLine,
            target->CodeModule()->ProcBodyLine(procName, 0));
  EXPECT_TRUE(h.window->executeCommand(QStringLiteral("元の位置へ移動(&N)")));
  EXPECT_EQ(h.window->vbe().ActiveCodePane(), caller->CodeModule()->CodePane());
  EXPECT_EQ(caller->CodeModule()->CodePane()->GetSelection().startLine, callLine);
}

TEST(HostWindow, MenusFollowTheCommandBars) {
  SampleHost h;
  office::BarPtr menu = office::CommandBars::instance().Item(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"));
  office::ControlPtr tools = menu->Controls().Item(QStringLiteral("ﾂｰﾙ(&T)"));
  office::ControlPtr mine = tools->Controls().Add(office::msoControlButton, 0, true);
  mine->setCaption(QStringLiteral("解析(&K)"));
  bool clicked = false;
  mine->connectClick([&](office::CommandBarControl&, bool&, bool&) { clicked = true; });
  QCoreApplication::processEvents();  // the bars tell of changes once the current event is done
  QAction* shown = nullptr;
  for (QAction* top : h.window->menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* a : top->menu()->actions()) {
      if (a->text() == QStringLiteral("解析(&K)")) shown = a;
    }
  }
  ASSERT_TRUE(shown);
  shown->trigger();
  EXPECT_TRUE(clicked);
}

TEST(HostWindow, MenusDrawnAnewLeaveNoHiddenMenusBehindAndAnOpenOneStaysUntilItCloses) {
  SampleHost h;
  QCoreApplication::processEvents();
  const auto menusAlive = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return h.window->menuBar()->findChildren<QMenu*>().size();
  };
  const qsizetype drawn = menusAlive();
  ASSERT_GT(drawn, 0);
  office::BarPtr bar = office::CommandBars::instance().Item(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"));
  office::ControlPtr tools = bar->Controls().Item(QStringLiteral("ﾂｰﾙ(&T)"));
  office::ControlPtr mine = tools->Controls().Add(office::msoControlButton, 0, true);
  mine->setCaption(QStringLiteral("解析(&K)"));
  QCoreApplication::processEvents();
  const qsizetype withMine = menusAlive();
  for (int i = 0; i < 10; ++i) {
    mine->setEnabled(i % 2 == 0);  // a command's state changes: the bar is drawn anew
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(menusAlive(), withMine) << "ten rebuilds left the menus drawn before alive";

  // A menu open while the bars change stays open and alive, and goes once it closes.
  QMenu* open = h.window->menuBar()->actions().constFirst()->menu();
  ASSERT_TRUE(open);
  open->popup(QPoint(0, 0));
  QPointer<QMenu> guard(open);
  mine->setEnabled(true);
  QCoreApplication::processEvents();
  menusAlive();
  ASSERT_TRUE(guard) << "the open menu was deleted while the user had it open";
  EXPECT_TRUE(guard->isVisible());
  guard->hide();
  mine->setEnabled(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(menusAlive(), withMine);
  EXPECT_FALSE(guard) << "the menu drawn before stayed alive after it closed";
}

TEST(HostWindow, TheCodeWindowsContextMenuIsItsCommandBar) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  comp->CodeModule()->CodePane()->SetSelection(1, 1, 1, 7);
  const QString selected = e->textCursor().selectedText();
  QStringList offered;
  QString bar;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    bar = r.caption;
    offered = r.detail.value(QStringLiteral("captions")).toStringList();
    return QStringLiteral("ｺﾋﾟｰ(&C)");
  });
  QApplication::clipboard()->clear();
  // A right click inside the selection keeps it; the menu opens as the button comes up.
  const QPoint inside = e->cursorRect().center();
  QTest::mousePress(e->viewport(), Qt::RightButton, {}, inside);
  EXPECT_TRUE(bar.isEmpty()) << "the menu opened at the press";
  QTest::mouseRelease(e->viewport(), Qt::RightButton, {}, inside);
  win32::ModalLoop::setRunner({});
  EXPECT_EQ(bar, QStringLiteral("Code Window"));
  EXPECT_TRUE(offered.contains(QStringLiteral("定義(&D)")));
  EXPECT_EQ(QApplication::clipboard()->text(), selected);
}

// A double-click in the Project window opens the module when its button is released, as the IDE's tree does: every
// button message of the double-click, the release included, passes the message hooks while the Project window is
// still the IDE's active window, and the window opened is the active one after it.
TEST(HostWindow, TheProjectWindowOpensADoubleClickedModuleAtTheButtonsRelease) {
  struct Case {
    host::Flavour flavour;
    const char* module;
    int opened;  // the IDE's active window after the double-click
  };
  const Case cases[] = {
      {host::Flavour::Access, "Form_受注入力", vbe::vbext_wt_CodeWindow},
      {host::Flavour::Access, "modCommon", vbe::vbext_wt_CodeWindow},
      {host::Flavour::Vb6, "frmMain", vbe::vbext_wt_Designer},
      {host::Flavour::Vb6, "modMain", vbe::vbext_wt_CodeWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    SampleHost h(c.flavour);
    ASSERT_TRUE(h.opened);
    QApplication::setActiveWindow(h.window.get());
    QTreeWidget* explorer = h.window->projectExplorer();
    const QList<QTreeWidgetItem*> found =
        explorer->findItems(QString::fromUtf8(c.module), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    explorer->scrollToItem(found.first());
    const QPoint at = explorer->viewport()->mapTo(h.window.get(), explorer->visualItemRect(found.first()).center());
    // A click on the row first: the Project window is the IDE's active window.
    QTest::mouseClick(h.window->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(h.window->vbe().ActiveWindow());
    ASSERT_EQ(h.window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_ProjectWindow);
    win32::MessageHook::install();
    // The IDE's active window as each button message of the double-click reaches the hook.
    std::vector<std::pair<win32::UINT, int>> seen;
    const win32::HHOOK hook =
        win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
          const auto* msg = reinterpret_cast<const win32::MSG*>(l);
          if (msg->message >= win32::WM_LBUTTONDOWN && msg->message <= win32::WM_LBUTTONDBLCLK) {
            const vbe::Window* active = h.window->vbe().ActiveWindow();
            seen.emplace_back(msg->message, active ? int(active->Type()) : -1);
          }
          return win32::CallNextHookEx(0, code, w, l);
        });
    QTest::mouseMove(h.window->windowHandle(), at);
    QTest::mouseDClick(h.window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    win32::UnhookWindowsHookEx(hook);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, win32::WM_LBUTTONUP);
    for (const auto& [message, active] : seen)
      EXPECT_EQ(active, vbe::vbext_wt_ProjectWindow) << "message " << message;
    ASSERT_TRUE(h.window->vbe().ActiveWindow());
    EXPECT_EQ(h.window->vbe().ActiveWindow()->Type(), c.opened);
  }
}

// A double-click in the Project window whose button is let go off the item (the hand dragged it away: onto another
// row, below the rows) opens nothing; the Project window stays the IDE's active window.
TEST(HostWindow, ADoubleClickInTheProjectWindowLetGoOffTheItemOpensNothing) {
  SampleHost h(host::Flavour::Vb6);
  ASSERT_TRUE(h.opened);
  QApplication::setActiveWindow(h.window.get());
  QTreeWidget* explorer = h.window->projectExplorer();
  QWindow* window = h.window->windowHandle();
  const auto rowCentre = [&](const char* name) {
    const QList<QTreeWidgetItem*> found =
        explorer->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? explorer->viewport()->mapTo(h.window.get(), explorer->visualItemRect(found.first()).center())
                             : QPoint();
  };
  const QPoint on = rowCentre("frmMain");
  ASSERT_FALSE(on.isNull());
  const QPoint belowInTree(explorer->viewport()->mapFrom(h.window.get(), on).x(), explorer->viewport()->height() - 2);
  ASSERT_EQ(explorer->itemAt(belowInTree), nullptr) << "no room below the rows";
  const QPoint below = explorer->viewport()->mapTo(h.window.get(), belowInTree);
  struct Case {
    const char* name;
    QPoint letGo;
  };
  const Case cases[] = {{"onto another row", rowCentre("modMain")}, {"below the rows", below}};
  vbe::VBComponent* form = h.component(QStringLiteral("frmMain"));
  vbe::VBComponent* module = h.component(QStringLiteral("modMain"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.letGo.isNull());
    // A click on the row first: the Project window is the IDE's active window.
    QTest::mouseClick(window, Qt::LeftButton, {}, on);
    ASSERT_TRUE(h.window->vbe().ActiveWindow());
    ASSERT_EQ(h.window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_ProjectWindow);
    // Pressed twice on the row as quickly as a double-click is, dragged off with the button held and let go there.
    int t = QTest::lastMouseTimestamp += 10000;
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      qt_handleMouseEvent(window, at, window->mapToGlobal(at), held, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type, {}, t += 10);
      QCoreApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, on, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, on, Qt::NoButton);
    send(QEvent::MouseButtonPress, on, Qt::LeftButton);
    send(QEvent::MouseMove, (on + c.letGo) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, c.letGo, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, c.letGo, Qt::NoButton);
    QTest::lastMouseTimestamp = t + 10000;
    EXPECT_EQ(h.window->designerView(form), nullptr) << "the double-clicked form opened";
    EXPECT_EQ(h.window->codeWindow(form), nullptr);
    EXPECT_EQ(h.window->codeWindow(module), nullptr) << "the row let go on opened";
    EXPECT_EQ(h.window->designerView(module), nullptr);
    ASSERT_TRUE(h.window->vbe().ActiveWindow());
    EXPECT_EQ(h.window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_ProjectWindow);
  }
}

TEST(HostWindow, CodeAndDesignerWindowsFollowTheModel) {
  SampleHost h(host::Flavour::Vb6);
  vbe::VBComponent* module = h.component(QStringLiteral("modMain"));
  vbe::VBComponent* form = h.component(QStringLiteral("frmCustomer"));
  h.window->showCode(module);
  vbe::Window* codeWindow = module->CodeModule()->CodePane()->Window();
  codeWindow->setWindowState(vbe::vbext_ws_Maximize);
  EXPECT_TRUE(h.window->mdiArea()->activeSubWindow()->isMaximized());
  codeWindow->setWindowState(vbe::vbext_ws_Normal);
  EXPECT_FALSE(h.window->mdiArea()->activeSubWindow()->isMaximized());
  // "ｵﾌﾞｼﾞｪｸﾄ" on the explorer's form opens its designer; SetFocus on the code window brings it back.
  h.window->showToolWindow(vbe::vbext_wt_ProjectWindow);
  for (QTreeWidgetItemIterator it(h.window->projectExplorer()); *it; ++it) {
    if ((*it)->text(0) == u"frmCustomer") h.window->projectExplorer()->setCurrentItem(*it);
  }
  EXPECT_TRUE(h.window->executeCommand(QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ(&B)")));
  ASSERT_TRUE(h.window->designerView(form));
  EXPECT_TRUE(form->HasOpenDesigner());
  EXPECT_EQ(h.window->vbe().ActiveWindow(), form->DesignerWindow());
  EXPECT_EQ(h.window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_Designer);
  codeWindow->SetFocus();
  EXPECT_EQ(h.window->mdiArea()->activeSubWindow()->widget(), h.window->codeWindow(module));
  codeWindow->Close();
  EXPECT_FALSE(h.window->codeWindow(module)->isVisible());
  // Windows the model opens on its own are opened by the IDE too.
  vbe::VBComponent* other = h.component(QStringLiteral("modDB"));
  other->CodeModule()->CodePane()->Show();
  ASSERT_TRUE(h.window->codeWindow(other));
  EXPECT_EQ(h.window->vbe().ActiveCodePane(), other->CodeModule()->CodePane());
  vbe::VBComponent* stock = h.component(QStringLiteral("frmStock"));
  stock->DesignerWindow()->setVisible(true);
  EXPECT_TRUE(h.window->designerView(stock));
}

// A window made visible through the model comes to the front, also when it was open already behind another one: the
// form's designer behind its code window, the code window behind the designer.
TEST(HostWindow, AWindowMadeVisibleComesToTheFrontOverTheOneInFront) {
  SampleHost h(host::Flavour::Vb6);
  vbe::VBComponent* form = h.component(QStringLiteral("frmCustomer"));
  h.window->showDesigner(form);
  h.window->showCode(form);
  QMdiArea* area = h.window->mdiArea();
  ASSERT_EQ(area->activeSubWindow()->widget(), h.window->codeWindow(form));
  ASSERT_TRUE(form->DesignerWindow()->Visible());
  form->DesignerWindow()->setVisible(true);
  EXPECT_EQ(area->activeSubWindow()->widget(), static_cast<QWidget*>(h.window->designerView(form)));
  EXPECT_EQ(h.window->vbe().ActiveWindow(), form->DesignerWindow());
  EXPECT_TRUE(h.window->windowTitle().endsWith(QStringLiteral("[frmCustomer (ﾌｫｰﾑ)]"))) << h.window->windowTitle().toStdString();
  form->CodeModule()->CodePane()->Window()->setVisible(true);
  EXPECT_EQ(area->activeSubWindow()->widget(), h.window->codeWindow(form));
  EXPECT_TRUE(h.window->windowTitle().endsWith(QStringLiteral("[frmCustomer (ｺｰﾄﾞ)]"))) << h.window->windowTitle().toStdString();
}

// Ctrl+W in a code window is the add-in's key (its key map splits the window on the key's release): the window's own
// Close, whose platform keys include Ctrl+W on X11, leaves it to the hook and keeps Ctrl+F4.
TEST(HostWindow, CtrlWInACodeWindowReachesTheAddInsKeyMapAndCtrlF4ClosesTheWindow) {
  struct Case {
    const char* name;
    host::Flavour flavour;
    const char* module;
  };
  for (const Case c : {Case{"Access", host::Flavour::Access, "modCommon"}, Case{"VB6", host::Flavour::Vb6, "modMain"}}) {
    SCOPED_TRACE(c.name);
    SampleHost h(c.flavour);
    vbe::VBComponent* module = h.component(QString::fromUtf8(c.module));
    host::CodeWindow* cw = h.window->showCode(module);
    ASSERT_TRUE(cw);
    QApplication::setActiveWindow(h.window.get());
    cw->editor()->setFocus();
    QCoreApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(cw->parentWidget());
    ASSERT_TRUE(sub);
    win32::MessageHook::install();
    // The add-in's key map, as the hook hands it the key: Ctrl+W released splits the window.
    int heard = 0;
    const win32::HHOOK hook = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
      const auto* msg = reinterpret_cast<const win32::MSG*>(l);
      if (msg->message == win32::WM_KEYUP && msg->wParam == 'W' && win32::GetKeyState(win32::VK_CONTROL) < 0) {
        ++heard;
        h.window->executeCommand(QStringLiteral("分割(&P)"));
      }
      return win32::CallNextHookEx(0, code, w, l);
    });
    QTest::keyClick(cw->editor(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    win32::UnhookWindowsHookEx(hook);
    EXPECT_EQ(heard, 1) << "the key map never heard Ctrl+W";
    EXPECT_TRUE(sub->isVisible()) << "Ctrl+W closed the code window";
    EXPECT_TRUE(module->CodeModule()->CodePane()->Window()->Visible());
    EXPECT_TRUE(cw->isSplit());
    // The window's own Close stays on Ctrl+F4; the split window's other pane, handed the focus as it goes, does not
    // make it the active window again.
    cw->editor()->setFocus();
    QTest::keyClick(cw->editor(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sub->isVisible()) << "Ctrl+F4 left the code window open";
    const vbe::CodePane* pane = module->CodeModule()->existingCodePane();
    ASSERT_TRUE(pane);
    EXPECT_FALSE(pane->Window()->Visible()) << "the model still has the closed window open";
    EXPECT_NE(h.window->vbe().ActiveCodePane(), pane);
  }
}

// Cascading the windows arranges the open ones; a code window closed before stays closed, in the IDE and the model.
TEST(HostWindow, CascadingLeavesAClosedCodeWindowClosed) {
  SampleHost h(host::Flavour::Access);
  host::CodeWindow* open = h.window->showCode(h.component(QStringLiteral("modCommon")));
  vbe::VBComponent* closedModule = h.component(QStringLiteral("modOrder"));
  host::CodeWindow* closed = h.window->showCode(closedModule);
  ASSERT_TRUE(open && closed);
  QApplication::setActiveWindow(h.window.get());
  closed->editor()->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(closed->editor(), Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::processEvents();
  auto* closedSub = qobject_cast<QMdiSubWindow*>(closed->parentWidget());
  auto* openSub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
  ASSERT_TRUE(closedSub && openSub);
  ASSERT_FALSE(closedSub->isVisible());
  ASSERT_TRUE(h.window->executeCommand(QStringLiteral("重ねて表示(&C)")));
  QCoreApplication::processEvents();
  EXPECT_TRUE(openSub->isVisible());
  EXPECT_FALSE(closedSub->isVisible()) << "cascading opened a closed code window again";
  const vbe::CodePane* pane = closedModule->CodeModule()->existingCodePane();
  ASSERT_TRUE(pane);
  EXPECT_FALSE(pane->Window()->Visible()) << "the model has the closed window open again";
}

// The IDE's designer closes on Ctrl+F4 and its menu's Close, as a code window does; Ctrl+W, a close key of the toolkit
// on X11, leaves it open and in front.
TEST(HostWindow, CtrlWLeavesTheIdesDesignerOpenAndCtrlF4ClosesIt) {
  SampleHost h(host::Flavour::Vb6);
  vbe::VBComponent* form = h.component(QStringLiteral("frmMain"));
  h.window->showCode(h.component(QStringLiteral("modMain")));
  host::DesignerView* dv = h.window->showDesigner(form);
  ASSERT_TRUE(dv);
  // A closed designer's window is deleted.
  QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(dv->parentWidget());
  ASSERT_TRUE(sub);
  QApplication::setActiveWindow(h.window.get());
  dv->setFocus();
  QCoreApplication::processEvents();
  QWidget* keys = QApplication::focusWidget();
  ASSERT_TRUE(keys && (keys == dv || dv->isAncestorOf(keys)));
  QTest::keyClick(keys, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_TRUE(sub && sub->isVisible()) << "Ctrl+W closed the designer";
  EXPECT_TRUE(form->DesignerWindow()->Visible());
  EXPECT_EQ(h.window->mdiArea()->activeSubWindow(), sub);
  EXPECT_EQ(h.window->vbe().ActiveWindow(), form->DesignerWindow());
  keys = QApplication::focusWidget();
  ASSERT_TRUE(keys && (keys == dv || dv->isAncestorOf(keys))) << "the designer lost the keyboard";
  QTest::keyClick(keys, Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_FALSE(sub && sub->isVisible()) << "Ctrl+F4 left the designer open";
  EXPECT_FALSE(form->DesignerWindow()->Visible());
}

// The user closes the maximised code window in front by the × at the right end of the menu bar, clicks on the
// desktop outside the IDE, comes back and closes the other code window by the × of its title bar: no code window
// shows any more, no buttons of a maximised window are left on the menu bar, and the model has no code pane open.
// The clicks come from the X server: the IDE becoming the desktop's active program again is what brought the closed
// window back.
TEST(HostWindow, ACodeWindowClosedStaysClosedWhenTheIdeIsActiveAgainAfterAClickOutsideIt) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the clicks come from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desk = vyxtest::desktop;
  SampleHost h;
  ASSERT_TRUE(h.opened);
  h.window->accessWindow()->show();
  vbe::VBComponent* common = h.component(QStringLiteral("modCommon"));
  vbe::VBComponent* form = h.component(QStringLiteral("Form_受注入力"));
  ASSERT_TRUE(common && form);
  // The IDE as it starts: the first module's code window open, maximised.
  host::CodeWindow* commonWindow = h.window->showCode(common);
  common->CodeModule()->CodePane()->Window()->setWindowState(vbe::vbext_ws_Maximize);
  ASSERT_TRUE(desk::waitSettledOnScreen(h.window.get()));
  desk::bringToFront(h.window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  const auto clickInCode = [](host::CodeWindow* w) {
    return desk::clickAt(w->editor()->viewport()->mapToGlobal(QPoint(160, 40)));
  };
  ASSERT_TRUE(clickInCode(commonWindow));
  // The form's module opened by a double-click in the Project window, then a click in its code.
  QTreeWidget* tree = h.window->projectExplorer();
  const QList<QTreeWidgetItem*> found = tree->findItems(form->Name(), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  tree->scrollToItem(found.first());
  QCoreApplication::processEvents();
  const QPoint item = tree->viewport()->mapToGlobal(tree->visualItemRect(found.first()).center());
  ASSERT_TRUE(desk::clickAt(item) && desk::clickAt(item));
  ASSERT_TRUE(vyxtest::waitFor([&] { return h.window->codeWindow(form) && h.window->codeWindow(form)->isVisible(); },
                               desk::kDesktopWaitMs))
      << "the double-click opened no code window";
  host::CodeWindow* formWindow = h.window->codeWindow(form);
  auto* formSub = qobject_cast<QMdiSubWindow*>(formWindow->parentWidget());
  auto* commonSub = qobject_cast<QMdiSubWindow*>(commonWindow->parentWidget());
  ASSERT_TRUE(formSub && commonSub);
  ASSERT_TRUE(formSub->isMaximized()) << "the window opened over a maximised one is not maximised";
  ASSERT_TRUE(clickInCode(formWindow));
  // Closed by the × at the right end of the menu bar, among the buttons of the maximised window.
  QMenuBar* menus = h.window->menuBar();
  QWidget* buttons = menus->cornerWidget(Qt::TopRightCorner);
  ASSERT_TRUE(buttons && buttons->isVisible()) << "no buttons of the maximised window on the menu bar";
  ASSERT_TRUE(desk::clickAt(buttons->mapToGlobal(QPoint(buttons->width() - 8, buttons->height() / 2))));
  ASSERT_TRUE(vyxtest::waitFor([&] { return formSub->isHidden(); }, desk::kDesktopWaitMs))
      << "the × on the menu bar did not close the window";
  // A click on the desktop where none of the program's windows is: another program's turn.
  std::vector<QRect> frames;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) frames.push_back(desk::frameOnScreen(w));
  }
  const QRect screen = desk::screenOfRoot();
  std::optional<QPoint> outside;
  for (const QPoint p : {screen.bottomRight() - QPoint(5, 5), screen.bottomLeft() + QPoint(5, -5),
                         screen.topRight() + QPoint(-5, 5)}) {
    if (!outside && std::none_of(frames.begin(), frames.end(), [&](const QRect& f) { return f.contains(p); }))
      outside = p;
  }
  ASSERT_TRUE(outside) << "the program's windows cover the screen's corners";
  ASSERT_TRUE(desk::clickAt(*outside));
  ASSERT_TRUE(vyxtest::waitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; },
                               desk::kDesktopWaitMs))
      << "the click outside left the program active";
  // The other code window closed by the × of its own title bar, the click making the IDE active again.
  ASSERT_FALSE(commonSub->isHidden() || commonSub->isMaximized());
  ASSERT_TRUE(desk::clickAt(commonSub->mapToGlobal(vyxtest::closeButtonCentre(commonSub))));
  ASSERT_TRUE(vyxtest::waitFor([&] { return commonSub->isHidden(); }, desk::kDesktopWaitMs))
      << "the × of its title bar did not close the window";
  EXPECT_TRUE(desk::desktopSettled());
  EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
  // Nothing of a code window is left: no frame, no buttons on the menu bar, no pane open in the model.
  QWidget* left = menus->cornerWidget(Qt::TopRightCorner);
  EXPECT_FALSE(left && left->isVisible()) << "the buttons of a maximised window stay on the menu bar";
  for (QMdiSubWindow* s : h.window->mdiArea()->subWindowList())
    EXPECT_TRUE(s->isHidden()) << s->windowTitle().toStdString() << " shows";
  EXPECT_EQ(h.window->mdiArea()->activeSubWindow(), nullptr);
  EXPECT_EQ(h.window->vbe().CodePanes().Count(), 0) << "the model has a closed window's pane open";
  const vbe::CodePane* formPane = form->CodeModule()->existingCodePane();
  EXPECT_FALSE(formPane && formPane->Window()->Visible()) << "the model shows the closed window";
  // Opened again from the Project window, the closed window is the active one, the keyboard in its code.
  ASSERT_TRUE(desk::clickAt(item) && desk::clickAt(item));
  ASSERT_TRUE(vyxtest::waitFor([&] { return formSub->isVisible(); }, desk::kDesktopWaitMs))
      << "the double-click did not open the window again";
  ASSERT_TRUE(clickInCode(formWindow));
  EXPECT_TRUE(vyxtest::waitFor([&] { return formWindow->editor()->hasFocus(); }, desk::kDesktopWaitMs))
      << "the code opened again does not take the keyboard";
  EXPECT_EQ(h.window->mdiArea()->activeSubWindow(), formSub);
  EXPECT_EQ(h.window->vbe().ActiveCodePane(), form->CodeModule()->existingCodePane());
  EXPECT_EQ(h.window->vbe().CodePanes().Count(), 1);
#endif
}

// An add-in's window beside the IDE, with a status bar at its foot.
class Frm_PaintTest : public vb::forms::Form {
 public:
  Frm_PaintTest() : Form(QStringLiteral("Frm_PaintTest")) {
    FSb_Status = &add<vb::forms::StatusBar>(QStringLiteral("FSb_Status"));
  }
  vb::forms::StatusBar* FSb_Status;
};

// Qt's warnings of a paint re-entered, kept while the test runs.
QStringList g_repaintWarnings;
void keepRepaintWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg && text.contains(QLatin1String("Recursive repaint"))) g_repaintWarnings << text;
}

// Refresh paints a window or control at once, the form's controls and all (a progress window shows during a long run
// that lets no messages through), but never inside a paint of its own window: painted there again, the window
// re-enters its paint, which Qt warns of ("Recursive repaint detected") and which can end the IDE. Such a refresh
// comes from a handler run while the window paints (under a window manager, the first paint of a framed window sets
// its outer size, and the add-in's Resize handler refreshes its status bar). What is refreshed there is painted once
// that paint is over.
TEST(HostWindow, AnAddInsWindowRefreshedWhileItPaintsIsPaintedAfterThatPaint) {
  struct Case {
    const char* name;
    bool refreshForm;  // the form's Refresh, else the status bar's: at once, and again inside the paint it starts
  };
  SampleHost h;
  vb::forms::Forms::Register<Frm_PaintTest>(QStringLiteral("Frm_PaintTest"));
  const QtMessageHandler previous = qInstallMessageHandler(keepRepaintWarnings);
  for (const Case c : {Case{"the status bar", false}, Case{"the form", true}}) {
    SCOPED_TRACE(c.name);
    g_repaintWarnings.clear();
    auto& f = vb::forms::Forms::Get<Frm_PaintTest>(QStringLiteral("Frm_PaintTest"));
    f.Show();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
      QTest::qWait(300);
    }
    QCoreApplication::processEvents();
    // The status bar's paints from here; the first one runs the same Refresh again while the window paints.
    struct BarPaints : QObject {
      std::function<void()> action;
      int paints = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        ++paints;
        if (action) std::exchange(action, nullptr)();
        return false;
      }
    } barPaints;
    QWidget* bar = f.FSb_Status->widget();
    bar->installEventFilter(&barPaints);
    const auto refresh = [&] {
      if (c.refreshForm) f.Refresh();
      else f.FSb_Status->Refresh();
    };
    barPaints.action = refresh;
    refresh();
    EXPECT_EQ(barPaints.paints, 1) << "Refresh did not paint at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(barPaints.paints, 2) << "what was refreshed inside the paint was not painted after it";
    EXPECT_TRUE(g_repaintWarnings.isEmpty()) << g_repaintWarnings.join(u'\n').toStdString();
    bar->removeEventFilter(&barPaints);
    vb::forms::Forms::Unload(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  qInstallMessageHandler(previous);
}

// An add-in's window owned by the IDE (as its tool windows are) is open beside the code: Find and Replace, opened
// from the IDE's menu, come in front of it with the keyboard, as the IDE's own windows opened last do.
TEST(HostWindow, FindAndReplaceOpenInFrontOfAnAddInsWindow) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "stacking needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: the stacking is read from the X server";
#else
  namespace desk = vyxtest::desktop;
  SampleHost h;
  h.window->setGeometry(0, 0, 1200, 800);
  h.window->showCode(h.component(QStringLiteral("modCommon")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get()));
  vb::forms::Forms::Register<Frm_PaintTest>(QStringLiteral("Frm_PaintTest"));
  auto& addin = vb::forms::Forms::Get<Frm_PaintTest>(QStringLiteral("Frm_PaintTest"));
  win32::SetWindowLong(addin.hWnd(), win32::GWL_HWNDPARENT,
                       win32::LONG_PTR(win32::WindowRegistry::instance().handleOf(h.window.get())));
  addin.Show();
  addin.Move(200 * 15, 50 * 15, 900 * 15, 700 * 15);  // over the middle of the IDE, where the dialogs open
  ASSERT_TRUE(QTest::qWaitForWindowExposed(addin.window()));
  desk::bringToFront(addin.window());
  const std::pair<const char*, int> windows[] = {{"置換(&E)...", vbe::vbext_wt_FindReplace},
                                                 {"検索(&F)...", vbe::vbext_wt_Find}};
  for (const auto& [caption, type] : windows) {
    SCOPED_TRACE(caption);
    QWidget* dlg = h.window->toolWidget(type);
    ASSERT_TRUE(h.window->executeCommand(QString::fromUtf8(caption)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_TRUE(QTest::qWaitFor([&] { return desk::stackedAbove(dlg, addin.window()); }, 3000))
        << "the window opened beneath the add-in's";
    EXPECT_TRUE(QTest::qWaitFor([&] { return desk::activeWindow() == quint32(dlg->winId()); }, 3000));
    QTest::qWait(500);  // and stays there
    EXPECT_TRUE(desk::stackedAbove(dlg, addin.window()));
    dlg->hide();
    desk::bringToFront(addin.window());
  }
  vb::forms::Forms::Unload(addin);
#endif
}

// Find and Replace are dialog boxes of a fixed size, as large as their rows need, with a caption and a close box
// only: the window manager lets the user neither size them nor minimise or maximise them, read back from the X server.
TEST(HostWindow, FindAndReplaceAreFixedDialogBoxesWithACloseBoxOnly) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the frame needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: the window manager's properties are read from the X server";
#else
  namespace desk = vyxtest::desktop;
  SampleHost h;
  h.window->showCode(h.component(QStringLiteral("modCommon")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get()));
  const std::pair<const char*, int> windows[] = {{"検索(&F)...", vbe::vbext_wt_Find},
                                                 {"置換(&E)...", vbe::vbext_wt_FindReplace}};
  for (int round = 0; round < 2; ++round) {  // at the first show and when shown again
    for (const auto& [caption, type] : windows) {
      SCOPED_TRACE(std::string(caption) + (round == 0 ? " first shown" : " shown again"));
      QWidget* dlg = h.window->toolWidget(type);
      ASSERT_TRUE(h.window->executeCommand(QString::fromUtf8(caption)));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
      const auto w = xcb_window_t(dlg->winId());
      const auto actions = [w] { return desk::windowProperty(w, desk::atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM); };
      // The window manager writes the actions as it manages the window, and again as the window's type is set.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !actions().empty(); }, 5000)) << "no actions set";
      QTest::qWait(200);
      const std::vector<quint32> a = actions();
      const auto has = [&a](const char* name) { return std::find(a.begin(), a.end(), desk::atom(name)) != a.end(); };
      EXPECT_FALSE(has("_NET_WM_ACTION_RESIZE")) << "the user may size it";
      EXPECT_FALSE(has("_NET_WM_ACTION_MINIMIZE")) << "the user may minimise it";
      EXPECT_FALSE(has("_NET_WM_ACTION_MAXIMIZE_HORZ") || has("_NET_WM_ACTION_MAXIMIZE_VERT")) << "the user may maximise it";
      EXPECT_TRUE(has("_NET_WM_ACTION_CLOSE")) << "no close box";
      // The size hints: flags, x, y, width, height, then the smallest and the largest size.
      const std::vector<quint32> hints =
          desk::windowProperty(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
      ASSERT_GE(hints.size(), 9u);
      constexpr quint32 kMinSize = 16, kMaxSize = 32;
      ASSERT_TRUE((hints[0] & kMinSize) && (hints[0] & kMaxSize)) << "no smallest and largest size given";
      const QSize smallest{int(hints[5]), int(hints[6])}, largest{int(hints[7]), int(hints[8])};
      EXPECT_EQ(smallest, largest) << "its size is not fixed";
      const qreal dpr = dlg->devicePixelRatioF();
      EXPECT_EQ(smallest, dlg->sizeHint() * dpr) << "not the size its rows need";
      EXPECT_EQ(dlg->size() * dpr, smallest);
      dlg->hide();
    }
  }
#endif
}

// The IDE's own window and the model's main window follow each other: the user minimising the IDE shows in the
// model's WindowState, and an add-in restoring the main window there brings the IDE back.
TEST(HostWindow, TheMainWindowAndTheModelFollowEachOthersState) {
  SampleHost h(host::Flavour::Vb6);
  h.window->show();
  vbe::Window* main = h.window->vbe().MainWindow();
  h.window->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_EQ(main->WindowState(), vbe::vbext_ws_Minimize);
  main->setWindowState(vbe::vbext_ws_Normal);
  QCoreApplication::processEvents();
  EXPECT_FALSE(h.window->isMinimized());
  EXPECT_EQ(main->WindowState(), vbe::vbext_ws_Normal);
  h.window->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_EQ(main->WindowState(), vbe::vbext_ws_Maximize);
  main->setWindowState(vbe::vbext_ws_Minimize);
  QCoreApplication::processEvents();
  EXPECT_TRUE(h.window->isMinimized());
}

// The user minimising the IDE while a code window is active: the code window loses its activation on the way, which
// renames the main window before the model hears of the new state; the IDE stays minimised, each time.
TEST(HostWindow, TheUserMinimisingTheIdeWithACodeWindowActiveKeepsItMinimised) {
  SampleHost h(host::Flavour::Vb6);
  h.window->show();
  vbe::Window* main = h.window->vbe().MainWindow();
  for (int round = 0; round < 3; ++round) {
    h.window->showCode(h.component(QStringLiteral("modMain")));
    h.window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(h.window->mdiArea()->activeSubWindow()) << "round " << round;
    h.window->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.window->isMinimized()) << "round " << round;
    EXPECT_EQ(main->WindowState(), vbe::vbext_ws_Minimize) << "round " << round;
    main->setWindowState(vbe::vbext_ws_Normal);
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.window->isMinimized()) << "round " << round;
  }
}

// An add-in's button face, whose background the add-in turns into the system's button face colour, shows on the
// IDE's command bar with no box around it: the bar and its buttons at rest are drawn in that colour.
TEST(HostWindow, AnAddInsButtonFaceShowsNoBoxOnTheCommandBar) {
  SampleHost h;
  const win32::COLORREF c = win32::GetSysColor(win32::COLOR_BTNFACE);
  const QColor face(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  ASSERT_EQ(face, QColor(240, 240, 240));
  QImage drawing(16, 16, QImage::Format_RGB32);
  drawing.fill(face);
  QPainter(&drawing).fillRect(QRect(5, 5, 6, 6), Qt::black);
  office::BarPtr standard = office::CommandBars::instance().Item(QStringLiteral("標準"));
  ASSERT_TRUE(standard);
  office::ControlPtr button = standard->Controls().Add(office::msoControlButton, 0, true);
  button->setCaption(QStringLiteral("AddInFace"));
  button->setPicture(drawing);
  QTest::qWait(100);
  QToolBar* bar = nullptr;
  QWidget* shown = nullptr;
  for (QToolBar* tb : h.window->findChildren<QToolBar*>()) {
    if (h.window->toolBarArea(tb) == Qt::NoToolBarArea) continue;  // a bar drawn anew since
    for (QAction* a : tb->actions())
      if (a->text() == QStringLiteral("AddInFace")) bar = tb, shown = tb->widgetForAction(a);
  }
  ASSERT_TRUE(bar && shown);
  const QImage shot = bar->grab().toImage();
  // The face's own drawing: the pixels far from the background colour.
  const QRect column(shown->geometry().left(), 0, shown->width(), bar->height());
  QRect dark;
  for (int y = column.top(); y <= column.bottom(); ++y)
    for (int x = column.left(); x <= column.right(); ++x)
      if (qGray(shot.pixel(x, y)) < 128) dark |= QRect(x, y, 1, 1);
  ASSERT_FALSE(dark.isEmpty()) << "the face is drawn";
  int others = 0;
  QString first;
  for (int y = column.top(); y <= column.bottom(); ++y)
    for (int x = column.left(); x <= column.right(); ++x) {
      if (dark.adjusted(-2, -2, 2, 2).contains(x, y)) continue;
      if (QColor(shot.pixel(x, y)) != face) {
        if (!others++) first = QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(QColor(shot.pixel(x, y)).name());
      }
    }
  EXPECT_EQ(others, 0) << first.toStdString();
}

// The pixels of `area` of a capture that are neither the face colour nor the face's own drawing (the pixels far from
// that colour, with a margin of two pixels around them): "" when there are none, else how many and the first.
std::string boxAroundTheFace(const QImage& shot, const QRect& area, const QColor& face) {
  QRect drawing;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (std::abs(qGray(shot.pixel(x, y)) - qGray(face.rgb())) > 48) drawing |= QRect(x, y, 1, 1);
  if (drawing.isEmpty()) return "the face is not drawn";
  int others = 0;
  QString first;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (drawing.adjusted(-2, -2, 2, 2).contains(x, y) || QColor(shot.pixel(x, y)) == face) continue;
      if (!others++) first = QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(QColor(shot.pixel(x, y)).name());
    }
  return others ? QStringLiteral("%1 pixels, the first %2").arg(others).arg(first).toStdString() : std::string();
}

// An add-in's button face, whose background the add-in turns into the system's button face colour, shows with no
// box around it in the IDE's menus, enabled or disabled, and disabled on its command bar: the menus are drawn in
// that colour, as the system draws its menus, and a disabled face is greyed on that background.
TEST(HostWindow, AnAddInsButtonFaceShowsNoBoxInTheMenusNorDisabledOnTheCommandBar) {
  SampleHost h;
  const win32::COLORREF c = win32::GetSysColor(win32::COLOR_BTNFACE);
  const QColor face(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  QImage drawing(16, 16, QImage::Format_RGB32);
  drawing.fill(face);
  QPainter(&drawing).fillRect(QRect(5, 5, 6, 6), Qt::black);
  // The faces' entries have no caption: their rows show the face alone.
  const auto addFace = [&](office::CommandBarControls& controls, bool enabled) {
    office::ControlPtr button = controls.Add(office::msoControlButton, 0, true);
    button->setPicture(drawing);
    button->setEnabled(enabled);
  };
  // The rows of the faces in an open menu, captured: (enabled, what the row shows around its face).
  using Rows = std::vector<std::pair<bool, std::string>>;
  const auto faceRows = [&](QMenu* menu) {
    Rows rows;
    const QImage shot = menu->grab().toImage();
    const QRect inside = menu->rect().adjusted(2, 2, -2, -2);  // within the menu's frame
    for (QAction* a : menu->actions())
      if (a->text().isEmpty() && !a->icon().isNull())
        rows.emplace_back(a->isEnabled(), boxAroundTheFace(shot, menu->actionGeometry(a) & inside, face));
    return rows;
  };
  // A pop-up bar shown as the add-in shows it, at a point away from the pointer; its rows as it opens.
  const auto popupRows = [&](const office::BarPtr& bar) {
    Rows rows;
    QTimer::singleShot(300, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        rows = faceRows(menu);
        menu->close();
      }
    });
    bar->ShowPopup(400, 300);
    return rows;
  };
  const Rows both = {{true, ""}, {false, ""}};

  office::BarPtr codeWindow = office::CommandBars::instance().find(QStringLiteral("Code Window"));
  ASSERT_TRUE(codeWindow);
  addFace(codeWindow->Controls(), true);
  addFace(codeWindow->Controls(), false);
  EXPECT_EQ(popupRows(codeWindow), both) << "the code window's menu";

  office::BarPtr own =
      office::CommandBars::instance().Add(QStringLiteral("AddInWindows"), office::msoBarPopup, false, true);
  addFace(own->Controls(), true);
  addFace(own->Controls(), false);
  EXPECT_EQ(popupRows(own), both) << "an add-in's pop-up menu";

  office::BarPtr menuBar;
  for (const office::BarPtr& b : office::CommandBars::instance())
    if (b->Type() == office::msoBarTypeMenuBar) menuBar = b;
  ASSERT_TRUE(menuBar);
  office::ControlPtr top;
  for (const office::ControlPtr& t : menuBar->Controls())
    if (!top && t->Visible() && t->Type() == office::msoControlPopup) top = t;
  ASSERT_TRUE(top);
  addFace(top->Controls(), true);
  addFace(top->Controls(), false);
  QTest::qWait(100);
  QMenu* shown = nullptr;
  for (QAction* a : h.window->menuBar()->actions())
    if (a->menu() && a->text() == top->Caption()) shown = a->menu();
  ASSERT_TRUE(shown);
  shown->popup(QPoint(400, 300));
  QTest::qWait(300);
  EXPECT_EQ(faceRows(shown), both) << "a menu of the menu bar";
  shown->close();

  office::BarPtr standard = office::CommandBars::instance().Item(QStringLiteral("標準"));
  office::ControlPtr disabled = standard->Controls().Add(office::msoControlButton, 0, true);
  disabled->setCaption(QStringLiteral("DisabledFace"));
  disabled->setPicture(drawing);
  disabled->setEnabled(false);
  QTest::qWait(100);
  QToolBar* bar = nullptr;
  QWidget* button = nullptr;
  for (QToolBar* tb : h.window->findChildren<QToolBar*>()) {
    if (h.window->toolBarArea(tb) == Qt::NoToolBarArea) continue;  // a bar drawn anew since
    for (QAction* a : tb->actions())
      if (a->text() == QStringLiteral("DisabledFace")) bar = tb, button = tb->widgetForAction(a);
  }
  ASSERT_TRUE(bar && button);
  const QRect column(button->geometry().left(), 0, button->width(), bar->height());
  EXPECT_EQ(boxAroundTheFace(bar->grab().toImage(), column, face), "") << "a disabled face on the command bar";
}

// The IDE's menus keep the system's edge around them: the code window's menu and a menu of the menu bar, drawn in
// the button face colour, have a frame of the shadow colour all round, so a menu opened over a toolbar of the same
// colour stands apart from it.
TEST(HostWindow, TheIdesMenusHaveTheSystemsEdgeAroundThem) {
  SampleHost h;
  const auto colour = [](int index) {
    const win32::COLORREF c = win32::GetSysColor(index);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  };
  const QColor face = colour(win32::COLOR_BTNFACE), edge = colour(win32::COLOR_BTNSHADOW);
  ASSERT_NE(face, edge);
  // What the menu's outermost ring of pixels shows that is not the edge: empty when the whole ring is the edge.
  const auto ringOf = [&](QMenu* menu) {
    const QImage shot = menu->grab().toImage();
    std::string off;
    for (int x = 0; x < shot.width(); ++x)
      for (int y : {0, shot.height() - 1})
        if (QColor(shot.pixel(x, y)) != edge && off.empty()) off = QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(QColor(shot.pixel(x, y)).name()).toStdString();
    for (int y = 0; y < shot.height(); ++y)
      for (int x : {0, shot.width() - 1})
        if (QColor(shot.pixel(x, y)) != edge && off.empty()) off = QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(QColor(shot.pixel(x, y)).name()).toStdString();
    return off;
  };
  std::string codeMenu = "not shown";
  QTimer::singleShot(300, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      codeMenu = ringOf(menu);
      menu->close();
    }
  });
  office::BarPtr codeWindow = office::CommandBars::instance().find(QStringLiteral("Code Window"));
  ASSERT_TRUE(codeWindow);
  codeWindow->ShowPopup(400, 300);
  EXPECT_EQ(codeMenu, "") << "the code window's menu";

  QMenu* shown = nullptr;
  for (QAction* a : h.window->menuBar()->actions())
    if (a->menu() && !a->menu()->actions().isEmpty() && !shown) shown = a->menu();
  ASSERT_TRUE(shown);
  shown->popup(QPoint(400, 300));
  QTest::qWait(300);
  EXPECT_EQ(ringOf(shown), "") << "a menu of the menu bar";
  shown->close();
}

// A menu of the IDE's menu bar with its first item highlighted, as opened from the keys: the separator just below
// that item stays drawn, its line in a band of the menu's face colour clear of the highlight and of the next item.
TEST(HostWindow, TheIdesMenusSeparatorBelowTheHighlightedItemStaysDrawn) {
  SampleHost h;
  QMenu* shown = nullptr;
  for (QAction* a : h.window->menuBar()->actions())
    if (QMenu* m = a->menu(); m && !shown && m->actions().size() > 2 && m->actions()[1]->isSeparator()) shown = m;
  ASSERT_TRUE(shown) << "no menu of the menu bar with a separator below its first item";
  shown->popup(QPoint(400, 300));
  shown->setActiveAction(shown->actions()[0]);
  QTest::qWait(300);
  const QImage shot = shown->grab().toImage();
  const QRect band = shown->actionGeometry(shown->actions()[1]);
  const int x = band.right() - 6;
  const win32::COLORREF c = win32::GetSysColor(win32::COLOR_BTNFACE);
  const QRgb face = QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)).rgb();
  QStringList rows;
  int lines = 0;
  for (int y = band.top(); y <= band.bottom(); ++y) {
    rows << QColor(shot.pixel(x, y)).name();
    if (shot.pixel(x, y) != face) ++lines;
  }
  EXPECT_GT(lines, 0) << "no line: " << rows.join(u' ').toStdString();
  EXPECT_EQ(shot.pixel(x, band.top()), face) << "the line touches the highlight: " << rows.join(u' ').toStdString();
  EXPECT_EQ(shot.pixel(x, band.bottom()), face) << "the line touches the next item: " << rows.join(u' ').toStdString();
  shown->close();
}

// A key that chooses an item of a menu (its access key, Enter on the highlighted item) or closes the menu (Esc) is
// the menu's: it comes up over the code window, which has the keyboard again, and the hook hands on no key-up of it
// there. So for the code window's menu opened by a right click and for a menu of the menu bar opened by Alt and its
// title's letter. A letter typed in the code afterwards is the code window's key as ever.
TEST(HostWindow, TheKeyThatChoosesOrClosesAMenuIsNoKeyUpOfTheCodeWindow) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  win32::MessageHook::install();
  const auto codeWindow = win32::HWND(comp->CodeModule()->CodePane()->Window()->HWnd());
  QStringList keyUps;        // the key-ups the hook hands on for the code window
  QStringList menuKeyUps;     // and for the menus and the menu bar: class and key
  win32::HHOOK hook = 0;
  hook = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
    const auto* msg = reinterpret_cast<const win32::MSG*>(l);
    if (msg->message == win32::WM_KEYUP || msg->message == win32::WM_SYSKEYUP) {
      if (msg->hwnd == codeWindow) keyUps << QString::number(msg->wParam);
      else menuKeyUps << win32::GetClassName(msg->hwnd) + QLatin1Char(':') + QString::number(msg->wParam);
    }
    return win32::CallNextHookEx(hook, code, w, l);
  });
  // An item of our own at the end of the code window's menu and of the Tools menu: choosing it runs nothing.
  QStringList chosen;
  const auto addItem = [&](office::CommandBarControls& to, const QString& name) {
    office::ControlPtr c = to.Add(office::msoControlButton, 0, true);
    c->setCaption(QStringLiteral("項目(&Q)"));
    c->connectClick([&chosen, name](office::CommandBarControl&, bool& handled, bool&) {
      chosen << name;
      handled = true;
    });
  };
  office::BarPtr codeMenu = office::CommandBars::instance().find(QStringLiteral("Code Window"));
  ASSERT_TRUE(codeMenu);
  addItem(codeMenu->Controls(), QStringLiteral("code"));
  office::ControlPtr tools;
  for (const office::BarPtr& b : office::CommandBars::instance())
    if (b->Type() == office::msoBarTypeMenuBar)
      for (const office::ControlPtr& c : b->Controls())
        if (c->Caption() == QStringLiteral("ﾂｰﾙ(&T)")) tools = c;
  ASSERT_TRUE(tools);
  addItem(tools->Controls(), QStringLiteral("tools"));
  QCoreApplication::processEvents();  // the menus drawn anew with the items

  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = {};
  };
  struct Case {
    const char* what;
    bool rightClick;           // the code window's menu opened by a right click first
    std::vector<Key> before;   // keys typed (down and up) while the menus have the keyboard
    Key last;                  // the key that goes down in the menu and comes up in the code
    int code;                  // its virtual key
    const char* chosen;
    const char* menusHeard;    // the key-ups the menus' windows hear meanwhile: of the keys they kept
  };
  const Case cases[] = {
      {"the code window's menu: an item's access key", true, {}, {Qt::Key_Q}, 'Q', "code", ""},
      {"the code window's menu: Enter on the highlighted item", true, {{Qt::Key_Up}}, {Qt::Key_Return}, 13, "code",
       "#32768:38"},
      {"the code window's menu: Esc", true, {}, {Qt::Key_Escape}, 27, "", ""},
      {"the Tools menu opened by Alt+T: an item's access key", false, {{Qt::Key_T, Qt::AltModifier}}, {Qt::Key_Q}, 'Q',
       "tools", "#32768:84 #32768:18"},
      {"the Tools menu opened by Alt+T: Enter on the highlighted item", false,
       {{Qt::Key_T, Qt::AltModifier}, {Qt::Key_Up}}, {Qt::Key_Return}, 13, "tools", "#32768:84 #32768:18 #32768:38"},
      {"the Tools menu opened by Alt+T: Esc, and Esc again out of the menu bar", false,
       {{Qt::Key_T, Qt::AltModifier}, {Qt::Key_Escape}}, {Qt::Key_Escape}, 27, "", "#32768:84 #32768:18 MsoCommandBar:27"},
  };
  QWindow* keyboard = h.window->windowHandle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QApplication::setActiveWindow(h.window.get());
    e->setFocus();
    caretAt(e, 2, 0);
    QCoreApplication::processEvents();
    chosen.clear();
    keyUps.clear();
    menuKeyUps.clear();
    // The keys go to the window as the window system gives them: to the open menu while there is one.
    const auto typeInTheMenus = [&] {
      for (const Key& k : c.before) QTest::keyClick(keyboard, k.key, k.modifiers);
      QTest::keyPress(keyboard, c.last.key, c.last.modifiers);
    };
    if (c.rightClick) {
      QTimer::singleShot(0, typeInTheMenus);  // once the menu is up
      QTest::mouseClick(e->viewport(), Qt::RightButton, {}, e->cursorRect().center() + QPoint(20, 0));
    } else {
      typeInTheMenus();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.join(u','), QString::fromLatin1(c.chosen));
    EXPECT_FALSE(QApplication::activePopupWidget());
    // The code window has the keyboard again as the key comes up.
    QApplication::setActiveWindow(h.window.get());
    e->setFocus();
    QCoreApplication::processEvents();
    QTest::keyRelease(keyboard, c.last.key, c.last.modifiers);
    QCoreApplication::processEvents();
    EXPECT_FALSE(keyUps.contains(QString::number(c.code))) << keyUps.join(u' ').toStdString();
    EXPECT_EQ(menuKeyUps.join(u' '), QString::fromLatin1(c.menusHeard));
    // A letter typed in the code now is the code window's.
    keyUps.clear();
    QTest::keyClick(keyboard, Qt::Key_X);
    QCoreApplication::processEvents();
    EXPECT_EQ(keyUps, QStringList{QStringLiteral("88")});
  }
  win32::UnhookWindowsHookEx(hook);
}

TEST(HostWindow, SavesChangedModulesAndAsksBeforeClosing) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modReport"));
  const QString file = comp->FileNames(1);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray original = f.readAll();
  f.close();
  comp->CodeModule()->InsertLines(1, QStringLiteral("' 追加した行"));
  ASSERT_TRUE(h.window->isModified());

  // Cancel keeps the window and the file as they are.
  h.window->setCloseQuestion([] { return QMessageBox::Cancel; });
  EXPECT_FALSE(h.window->close());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), original);
  f.close();

  // Yes saves, in the file's own encoding.
  h.window->setCloseQuestion([] { return QMessageBox::Yes; });
  EXPECT_TRUE(h.window->close());
  EXPECT_FALSE(h.window->isModified());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray saved = f.readAll();
  QStringEncoder cp932("windows-31j");
  const QByteArray added = cp932.encode(QStringLiteral("' 追加した行\r\n"));
  EXPECT_TRUE(saved.contains(added));
  EXPECT_EQ(saved.size(), original.size() + added.size());
}

// Clicks the button of the message box the host shows next; text gets what the box said ("" when none came).
void answerNextBox(const QString& button, QString* text) {
  text->clear();
  QTimer::singleShot(0, [button, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *text = box->text();
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == button) return b->click();
    }
    ADD_FAILURE() << "no button " << button.toStdString();
    box->reject();
  });
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(HostWindow, AModuleAnotherProgramChangedIsWrittenOnlyAsTheUserAnswers) {
  struct Case {
    const char* button;
    bool ours;   // the file holds the IDE's text after the save
    bool saved;  // what the save reports
  };
  const Case cases[] = {
      {"ほかのプログラムの変更を残す(&K)", false, false},
      {"上書きする(&O)", true, true},
      {"キャンセル", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    SampleHost h;
    vbe::VBComponent* comp = h.component(QStringLiteral("modReport"));
    const QString file = comp->FileNames(1);
    comp->CodeModule()->InsertLines(1, QStringLiteral("' ours"));
    const QByteArray theirs = bytesOf(file) + "' theirs\r\n";
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(theirs);
    }
    QString asked;
    answerNextBox(QString::fromUtf8(c.button), &asked);
    EXPECT_EQ(h.window->save(), c.saved);
    // The question names the file and says what becomes of the edits in the IDE.
    EXPECT_TRUE(asked.contains(QFileInfo(file).fileName())) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("IDE に残り"))) << asked.toStdString();
    if (c.ours) {
      EXPECT_TRUE(bytesOf(file).contains("' ours\r\n"));
      EXPECT_FALSE(bytesOf(file).contains("' theirs"));
    } else {
      EXPECT_EQ(bytesOf(file), theirs);
    }
    // Edits not written stay in the IDE, and the window does not close over them unasked.
    EXPECT_EQ(h.window->isModified(), !c.ours);
    EXPECT_EQ(comp->CodeModule()->Lines(1, 1), QStringLiteral("' ours"));
    if (QByteArrayView(c.button).startsWith("ほか")) {
      EXPECT_TRUE(h.window->lastSaveProblems().contains(file)) << h.window->lastSaveProblems().join(u'\n').toStdString();
    }
  }
}

TEST(HostWindow, TwoIdesSavingOneProjectNeverBothReportSuccessOverEachOthersFiles) {
  SampleHost one;
  host::HostWindow two(host::Flavour::Access);
  two.setCloseQuestion([] { return QMessageBox::No; });
  ASSERT_TRUE(two.openProject(one.path));
  vbe::VBComponent* first = one.component(QStringLiteral("modReport"));
  vbe::VBComponent* second = two.project()->VBComponents().Item(QStringLiteral("modReport"));
  first->CodeModule()->InsertLines(1, QStringLiteral("' one"));
  second->CodeModule()->InsertLines(1, QStringLiteral("' two"));
  QString asked;
  answerNextBox(QStringLiteral("キャンセル"), &asked);
  EXPECT_TRUE(one.window->save());
  EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
  answerNextBox(QStringLiteral("キャンセル"), &asked);
  EXPECT_FALSE(two.save());
  EXPECT_TRUE(asked.contains(QFileInfo(first->FileNames(1)).fileName())) << asked.toStdString();
  EXPECT_TRUE(bytesOf(first->FileNames(1)).contains("' one\r\n"));
  EXPECT_FALSE(bytesOf(first->FileNames(1)).contains("' two"));
}

TEST(HostWindow, AProjectThatCannotLoadShowsTheErrorAndLeavesFilesAlone) {
  QTemporaryDir dir;
  const QString broken = dir.filePath(QStringLiteral("Broken.vbp"));
  {
    QFile vbp(broken);
    ASSERT_TRUE(vbp.open(QIODevice::WriteOnly));
    vbp.write("Type=Exe\r\nForm=Form1.frm\r\nName=\"Broken\"\r\n");
    QFile frm(dir.filePath(QStringLiteral("Form1.frm")));
    ASSERT_TRUE(frm.open(QIODevice::WriteOnly));
    frm.write("VERSION 5.00\r\nBegin VB.Form Form1\r\n   Caption = \"x\"\r\n");  // never closed
  }
  const QByteArray before = [&] { QFile f(dir.filePath(QStringLiteral("Form1.frm"))); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  host::HostWindow w(host::Flavour::Vb6);
  w.openProject(broken);
  EXPECT_FALSE(w.loadError().isEmpty());
  EXPECT_TRUE(w.loadError().contains(QStringLiteral("Form1.frm"))) << w.loadError().toStdString();
  w.save();
  QFile f(dir.filePath(QStringLiteral("Form1.frm")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);

  host::HostWindow missing(host::Flavour::Access);
  EXPECT_FALSE(missing.openProject(dir.filePath(QStringLiteral("nowhere"))));
  EXPECT_FALSE(missing.loadError().isEmpty());
}

TEST(HostWindow, AFolderWithoutVbSourceSaysSoInsteadOfShowingAnEmptyProject) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("tables")));
  QFile f(dir.filePath(QStringLiteral("tables/t.xml")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<root/>\n");
  f.close();
  host::HostWindow w(host::Flavour::Access);
  EXPECT_FALSE(w.openProject(dir.path()));
  EXPECT_FALSE(w.project());
  EXPECT_TRUE(w.loadError().contains(QStringLiteral("holds no VB source"))) << w.loadError().toStdString();
}

TEST(HostWindow, BytesTheCodePageCannotReadLoadWithANoticeAndTheCodePageIsASetting) {
  const QString vbp = QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/vbe/bytes/Bytes.vbp");
  host::HostWindow japanese(host::Flavour::Vb6);
  ASSERT_TRUE(japanese.openProject(vbp));
  EXPECT_TRUE(japanese.loadError().isEmpty()) << japanese.loadError().toStdString();
  ASSERT_EQ(japanese.loadNotices().size(), 1);
  EXPECT_TRUE(japanese.loadNotices().first().contains(QStringLiteral("modWestern.bas:4:")));
  host::HostWindow western(host::Flavour::Vb6);
  western.setCodePage(1252);
  ASSERT_TRUE(western.openProject(vbp));
  EXPECT_TRUE(western.loadNotices().isEmpty());
  EXPECT_EQ(western.project()->VBComponents().Item(QStringLiteral("modWestern"))->CodeModule()->Lines(3, 1),
            QStringLiteral("' Numéro de commande passé"));
}

TEST(HostOptions, ReadsTheCommandLine) {
  struct Case {
    QStringList args;
    host::Flavour flavour;
    QString project;
    bool ok;
    int codePage = 932;
  };
  const Case cases[] = {
      {{"vyx", "--codepage", "1252", "/p/x"}, host::Flavour::Access, "/p/x", true, 1252},
      {{"vyx", "--codepage=936"}, host::Flavour::Access, "", true, 936},
      {{"vyx", "--codepage", "western"}, host::Flavour::Access, "", false},
      {{"vyx", "--codepage", "99999"}, host::Flavour::Access, "", false},
      {{"vyx"}, host::Flavour::Access, "", true},
      {{"vyx", "--host", "vb6"}, host::Flavour::Vb6, "", true},
      {{"vyx", "--host=access", "/p/x"}, host::Flavour::Access, "/p/x", true},
      {{"vyx", "/p/Sales.vbp"}, host::Flavour::Vb6, "/p/Sales.vbp", true},
      {{"vyx", "--host", "excel"}, host::Flavour::Access, "", false},
      {{"vyx", "--bogus"}, host::Flavour::Access, "", false},
      {{"vyx", "a", "b"}, host::Flavour::Access, "a", false},
  };
  for (const Case& c : cases) {
    const host::HostOptions o = host::parseHostOptions(c.args);
    EXPECT_EQ(o.error.isEmpty(), c.ok) << c.args.join(u' ').toStdString();
    if (!c.ok) continue;
    EXPECT_EQ(o.flavour, c.flavour) << c.args.join(u' ').toStdString();
    EXPECT_EQ(o.project, c.project) << c.args.join(u' ').toStdString();
    EXPECT_EQ(o.codePage, c.codePage) << c.args.join(u' ').toStdString();
  }
}

// A project under a folder whose name is no UTF-8 (unpacked from an archive in code page 932 bytes, or copied from a
// Latin-1 system), given on the command line as the shell passes it, opens and saves under the folder's own bytes,
// named by its absolute path or from the folder it is started in.
TEST(HostOptions, AProjectUnderAFolderNamedInOtherBytesThanUtf8OpensFromTheCommandLineAndSaves) {
  struct Case {
    const char* what;
    QByteArray folder;
    bool relative;
  };
  const Case cases[] = {
      {"code page 932 folder by its absolute path", QByteArray("\x83t\x83H\x81[\x83\x80"), false},
      {"Latin-1 folder by its absolute path", QByteArray("Donn\xe9" "es"), false},
      {"code page 932 folder from the folder above it", QByteArray("\x83t\x83H\x81[\x83\x80"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vyxtest::HostileFolder h;
    ASSERT_TRUE(h.putRaw(c.folder + "/P.vbp", "Type=Exe\r\nModule=A; A.bas\r\nName=\"P\"\r\n"));
    ASSERT_TRUE(h.putRaw(c.folder + "/A.bas", "Attribute VB_Name = \"A\"\r\nSub S()\r\nEnd Sub\r\n"));
    const QByteArray project = c.relative ? c.folder + "/P.vbp" : h.nativeAt(c.folder + "/P.vbp");
    const char* argv[] = {"vyx", "--no-addins", project.constData()};
    const host::HostOptions o = host::parseHostOptions(host::commandLineArguments(3, argv));
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    host::HostWindow w(o.flavour);
    w.setCodePage(o.codePage);
    char here[PATH_MAX];
    ASSERT_TRUE(::getcwd(here, sizeof here));
    const bool moved = c.relative && ::chdir(h.native().constData()) == 0;
    const bool opened = w.openProject(o.project);
    if (moved) {
      ASSERT_EQ(::chdir(here), 0);
    }
    EXPECT_EQ(moved, c.relative);
    EXPECT_TRUE(opened) << w.loadError().toStdString();
    if (!opened) continue;
    EXPECT_EQ(o.flavour, host::Flavour::Vb6);
    EXPECT_TRUE(w.loadError().isEmpty()) << w.loadError().toStdString();
    w.project()->VBComponents().Item(QStringLiteral("A"))->CodeModule()->InsertLines(2, QStringLiteral("' edited"));
    EXPECT_TRUE(w.save()) << w.lastSaveProblems().join(u'\n').toStdString();
    EXPECT_EQ(h.readRaw(c.folder + "/A.bas").toStdString(), "Attribute VB_Name = \"A\"\r\nSub S()\r\n' edited\r\nEnd Sub\r\n");
    EXPECT_EQ(h.rawNames(c.folder), (QList<QByteArray>{"A.bas", "P.vbp"}));
  }
}

TEST(HostOptions, OpensACopyOfTheSampleNeverTheOriginal) {
  const QString samples = host::findSamplesFolder(QStringLiteral(VYX_BINARY_DIR "/bin"), QStringLiteral(VYX_SOURCE_DIR));
  ASSERT_FALSE(samples.isEmpty());
  QTemporaryDir dir;
  QString error;
  const std::optional<QString> copy = host::copySample(samples, host::Flavour::Vb6, dir.path(), &error);
  ASSERT_TRUE(copy) << error.toStdString();
  EXPECT_TRUE(copy->startsWith(dir.path()));
  EXPECT_TRUE(copy->endsWith(QStringLiteral("SalesMgr.vbp")));
  EXPECT_TRUE(QFile::exists(QFileInfo(*copy).dir().filePath(QStringLiteral("modMain.bas"))));

  // The next run opens the same copy, keeping what the user changed in it.
  const QString edited = QFileInfo(*copy).dir().filePath(QStringLiteral("modMain.bas"));
  {
    QFile f(edited);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("' user's line\r\n");
  }
  const QByteArray kept = [&] {
    QFile f(edited);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const std::optional<QString> again = host::copySample(samples, host::Flavour::Vb6, dir.path(), &error);
  ASSERT_TRUE(again) << error.toStdString();
  EXPECT_EQ(*again, *copy);
  QFile f(edited);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), kept);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

}  // namespace
