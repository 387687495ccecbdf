// The host IDE as a new user first meets it: keys and their menus, Find past the end, the Properties window, the
// title, the block commands, going back to Access, the first placement of the windows and Qt's own texts.
#include <QApplication>
#include <QTextBlock>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>

#include "host/ide/access_main_window.h"
#include "host/ide/code_editor.h"
#include "host/ide/designer_view.h"
#include "host/ide/qt_translations.h"
#include "host_fixture.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/x_input.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {

using hosttest::SampleHost;

QAction* menuAction(host::HostWindow& w, const QString& text) {
  for (QAction* top : w.menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* a : top->menu()->actions()) {
      if (a->text() == text) return a;
    }
  }
  return nullptr;
}

// The Properties window's rows as "name=value".
QStringList propertyRows(host::HostWindow& w) {
  QStringList rows;
  QTableWidget* t = w.propertiesTable();
  for (int r = 0; r < t->rowCount(); ++r) rows << t->item(r, 0)->text() + u'=' + t->item(r, 1)->text();
  return rows;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HostFirstUse, CtrlSSavesInBothHostsAndTheMenusShowTheirKeys) {
  for (const host::Flavour flavour : {host::Flavour::Access, host::Flavour::Vb6}) {
    SampleHost h(flavour);
    vbe::VBComponent* comp =
        h.component(flavour == host::Flavour::Access ? QStringLiteral("modReport") : QStringLiteral("modMain"));
    host::CodeEditor* e = h.window->showCode(comp)->editor();
    QApplication::setActiveWindow(h.window.get());
    e->setFocus();
    const QString file = comp->FileNames(1);
    const QByteArray before = fileBytes(file);
    comp->CodeModule()->InsertLines(1, QStringLiteral("' Ctrl+S"));
    ASSERT_TRUE(h.window->isModified());
    QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(h.window->isModified()) << int(flavour);
    EXPECT_NE(fileBytes(file), before) << int(flavour);

    QAction* save = menuAction(*h.window, flavour == host::Flavour::Access ? QStringLiteral("上書き保存(&S)")
                                                                           : QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄの上書き保存(&V)"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QAction* cut = menuAction(*h.window, QStringLiteral("切り取り(&T)"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
  }
}

TEST(HostFirstUse, FindPastTheEndWrapsToTheTop) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  h.window->showCode(comp);
  vbe::CodeModule* m = comp->CodeModule();
  vbe::CodePane* pane = m->CodePane();
  const int last = m->CountOfLines();
  pane->SetSelection(last, 1, last, 1);
  h.window->executeCommand(QStringLiteral("検索(&F)..."));
  QWidget* dlg = h.window->toolWidget(vbe::vbext_wt_Find);
  dlg->findChild<QLineEdit*>(QStringLiteral("findWhat"))->setText(QStringLiteral("Option Explicit"));
  for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
    if (b->text().startsWith(QStringLiteral("次を検索"))) QTest::mouseClick(b, Qt::LeftButton);
  }
  const vbe::CodeSelection found = pane->GetSelection();
  EXPECT_LT(found.startLine, last);
  EXPECT_EQ(m->lineList().at(found.startLine - 1).mid(found.startColumn - 1, 15), QStringLiteral("Option Explicit"));
}

TEST(HostFirstUse, PropertiesShowBooleansTheFormsOwnNameAndFollowTheActiveWindow) {
  {
    SampleHost h;
    vbe::VBComponent* form = h.component(QStringLiteral("Form_顧客検索"));
    ASSERT_TRUE(h.window->accessWindow()->openInDesign(QStringLiteral("顧客検索"), false));
    ASSERT_TRUE(h.window->designerView(form));
    const QStringList rows = propertyRows(*h.window);
    EXPECT_EQ(rows.value(0), QStringLiteral("Name=顧客検索"));
    EXPECT_TRUE(rows.contains(QStringLiteral("PopUp=True"))) << rows.join(u' ').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("RecordSelectors=False"))) << rows.join(u' ').toStdString();
    EXPECT_FALSE(rows.join(u' ').contains(QStringLiteral("NotDefault")));
  }
  {
    // A text of a report's control as Access reads it: the quotes inside it whole.
    SampleHost h;
    vbe::VBComponent* report = h.component(QStringLiteral("Report_受注一覧"));
    ASSERT_TRUE(h.window->accessWindow()->openInDesign(QStringLiteral("受注一覧"), true));
    host::DesignerView* view = h.window->designerView(report);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->selectControl(QStringLiteral("txtページ")));
    QCoreApplication::processEvents();
    const QStringList rows = propertyRows(*h.window);
    EXPECT_TRUE(rows.contains(QStringLiteral("ControlSource==[Page] & \" / \" & [Pages]"))) << rows.join(u' ').toStdString();
  }
  {
    SampleHost h(host::Flavour::Vb6);
    vbe::VBComponent* form = h.component(QStringLiteral("frmMain"));
    h.window->showDesigner(form);
    EXPECT_EQ(propertyRows(*h.window).value(0), QStringLiteral("Name=frmMain"));
    // A code module made active: the window shows that module, not the form any more.
    host::CodeWindow* code = h.window->showCode(h.component(QStringLiteral("modMain")));
    QTest::mouseClick(code->editor()->viewport(), Qt::LeftButton);
    EXPECT_EQ(propertyRows(*h.window), QStringList{QStringLiteral("Name=modMain")});
  }
}

TEST(HostFirstUse, TheTitleForgetsACodeWindowOnceItCloses) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  h.window->showCode(comp);
  ASSERT_TRUE(h.window->windowTitle().endsWith(QStringLiteral("[modCommon (コード)]")));
  h.window->mdiArea()->activeSubWindow()->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(h.window->windowTitle().contains(QStringLiteral("modCommon")))
      << h.window->windowTitle().toStdString() << " visible=" << h.window->codeWindow(comp)->isVisible()
      << " active=" << (h.window->mdiArea()->activeSubWindow() ? h.window->mdiArea()->activeSubWindow()->isVisible() : -1);
}

TEST(HostFirstUse, CommentBlockKeepsTheSelectionOverTheSameLines) {
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modOrder"));
  h.window->showCode(comp);
  vbe::CodePane* pane = comp->CodeModule()->CodePane();
  vbe::CodeModule* m = comp->CodeModule();
  int line = 1;  // three lines long enough to end the selection inside the last one
  while (line + 2 <= m->CountOfLines() &&
         !(m->Lines(line, 1).size() > 6 && m->Lines(line + 1, 1).size() > 6 && m->Lines(line + 2, 1).size() > 6))
    ++line;
  pane->SetSelection(line, 1, line + 2, 4);
  h.window->executeCommand(QStringLiteral("ｺﾒﾝﾄ ﾌﾞﾛｯｸ"));
  vbe::CodeSelection s = pane->GetSelection();
  EXPECT_EQ((QList<int>{s.startLine, s.startColumn, s.endLine, s.endColumn}), (QList<int>{line, 1, line + 2, 5}));
  h.window->executeCommand(QStringLiteral("非ｺﾒﾝﾄ ﾌﾞﾛｯｸ"));
  s = pane->GetSelection();
  EXPECT_EQ((QList<int>{s.startLine, s.startColumn, s.endLine, s.endColumn}), (QList<int>{line, 1, line + 2, 4}));
}

TEST(HostFirstUse, ExitGoesBackToAccessWhichStaysOpen) {
  SampleHost h;
  h.window->accessWindow()->show();
  h.window->executeCommand(QStringLiteral("終了して Microsoft Access へ戻る(&C)"));
  EXPECT_FALSE(h.window->isVisible());
  EXPECT_TRUE(h.window->accessWindow()->isVisible());
  EXPECT_FALSE(h.window->isClosing());
  // Closing Access ends the session, the IDE with it.
  EXPECT_TRUE(h.window->accessWindow()->close());
  EXPECT_TRUE(h.window->isClosing());
}

TEST(HostFirstUse, WindowsStartInsideTheWorkArea) {
  for (const QRect work : {QRect(0, 0, 1280, 800), QRect(0, 0, 1600, 1000), QRect(0, 24, 1024, 744)}) {
    SampleHost h;
    h.window->placeInWorkArea(work);
    EXPECT_TRUE(work.contains(h.window->geometry())) << work.width();
    EXPECT_TRUE(work.contains(h.window->accessWindow()->geometry())) << work.width();
  }
}

TEST(HostFirstUse, ToolWindowsAreNamedAsTheirWindowsSayEverywhere) {
  SampleHost h;
  for (const int type : {vbe::vbext_wt_Browser, vbe::vbext_wt_Immediate, vbe::vbext_wt_ProjectWindow,
                         vbe::vbext_wt_PropertyWindow}) {
    QWidget* widget = h.window->toolWidget(type);
    ASSERT_TRUE(widget) << type;
    EXPECT_EQ(h.window->vbe().toolWindow(type)->Caption(), widget->windowTitle()) << type;
  }
}

TEST(HostFirstUse, ToolsOffersNoOptionsItCannotOpen) {
  SampleHost h;
  for (QAction* top : h.window->menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* a : top->menu()->actions()) EXPECT_NE(a->text(), QStringLiteral("ｵﾌﾟｼｮﾝ(&O)..."));
  }
}

TEST(HostFirstUse, QtsOwnButtonsSpeakJapanese) {
  ASSERT_TRUE(host::installQtTranslations(*qApp));
  QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
  for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

}  // namespace

namespace {

TEST(HostFirstUse, TheCodeWindowReportsItsCaretWhereTheEditorDrawsIt) {
  // A caret far down the module, the editor scrolled to it: the window system's caret (client coordinates of the
  // focus window, the code window) is the editor's own caret rectangle, so pop-ups open beside it.
  SampleHost h;
  QApplication::setActiveWindow(h.window.get());
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeWindow* cw = h.window->showCode(comp);
  ASSERT_TRUE(cw);
  const int line = comp->CodeModule()->CountOfLines() - 3;
  comp->CodeModule()->CodePane()->SetSelection(line, 5, line, 5);
  cw->editor()->setFocus();
  QCoreApplication::processEvents();
  const win32::HWND code = win32::WindowRegistry::instance().handleOf(cw);
  ASSERT_EQ(win32::GetFocus(), code);
  win32::POINT caret;
  ASSERT_TRUE(win32::GetCaretPos(caret));
  const QPoint drawn = cw->editor()->viewport()->mapTo(cw, cw->editor()->cursorRect().topLeft());
  EXPECT_EQ(QPoint(caret.x, caret.y), drawn);
  EXPECT_GT(caret.y, cw->editor()->fontMetrics().height() * 3) << "the caret of a line far down";
}

TEST(HostFirstUse, AMiddleClickInTheCodeWindowPastesNothingAndReachesTheHook) {
  // Qt's editors paste the X selection on a middle click; the IDE's code window does not, and the click still
  // passes the message hook (an add-in opens its window menu on it). Only a window system with a selection can
  // show the paste.
  if (!QGuiApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "no X selection on this platform";
  SampleHost h;
  QApplication::setActiveWindow(h.window.get());
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeWindow* cw = h.window->showCode(comp);
  ASSERT_TRUE(cw);
  win32::MessageHook::install();
  std::vector<win32::UINT> seen;
  const win32::HHOOK hook = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
    const auto* msg = reinterpret_cast<const win32::MSG*>(l);
    if (msg->message == win32::WM_MBUTTONDOWN || msg->message == win32::WM_MBUTTONUP) seen.push_back(msg->message);
    return win32::CallNextHookEx(0, code, w, l);
  });
  QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"), QClipboard::Selection);
  const QStringList before = comp->CodeModule()->lineList();
  QTest::mouseClick(cw->editor()->viewport(), Qt::MiddleButton, {}, QPoint(40, 30));
  QCoreApplication::processEvents();
  win32::UnhookWindowsHookEx(hook);
  EXPECT_EQ(comp->CodeModule()->lineList(), before);
  EXPECT_FALSE(cw->editor()->toPlainText().contains(QStringLiteral("PASTED")));
  EXPECT_EQ(seen, (std::vector<win32::UINT>{win32::WM_MBUTTONDOWN, win32::WM_MBUTTONUP}));
}

TEST(HostFirstUse, TheDesktopLineEditorKeysEditNothingInTheCodeWindowAndReachTheHook) {
  // X desktops' line editors paste the X selection on Ctrl+Shift+Insert (with no selection at all, Qt's editor
  // crashed on it), delete the line, to its end or a character on Ctrl+U, Ctrl+K, Ctrl+D, and go to the end on Ctrl+E.
  // The IDE's code window does none of it; the add-in's hook still sees each key (Ctrl+Shift+Insert and Ctrl+K
  // open its snippet picker). Alt+Backspace undoes, as in the text boxes.
  SampleHost h;
  QApplication::setActiveWindow(h.window.get());
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeWindow* cw = h.window->showCode(comp);
  ASSERT_TRUE(cw);
  host::CodeEditor* e = cw->editor();
  e->setFocus();
  win32::MessageHook::install();
  std::vector<int> seen;
  const win32::HHOOK hook = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
    const auto* msg = reinterpret_cast<const win32::MSG*>(l);
    if (msg->message == win32::WM_KEYDOWN || msg->message == win32::WM_SYSKEYDOWN) seen.push_back(int(msg->wParam));
    return win32::CallNextHookEx(0, code, w, l);
  });
  // Nothing to paste from the X selection; the clipboard holds a text that a paste would show.
  if (QGuiApplication::clipboard()->supportsSelection()) QGuiApplication::clipboard()->clear(QClipboard::Selection);
  QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int vk;
  } keys[] = {{Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier, 0x2D},
              {Qt::Key_K, Qt::ControlModifier, 'K'},
              {Qt::Key_U, Qt::ControlModifier, 'U'},
              {Qt::Key_D, Qt::ControlModifier, 'D'},
              {Qt::Key_E, Qt::ControlModifier, 'E'},
              {Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier, 0x08}};
  for (const auto& k : keys) {
    SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString());
    QTextCursor c(e->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);  // inside "Option Explicit"
    e->setTextCursor(c);
    const QStringList before = comp->CodeModule()->lineList();
    seen.clear();
    QTest::keyClick(e, k.key, k.mods);
    QCoreApplication::processEvents();
    EXPECT_EQ(comp->CodeModule()->lineList(), before);
    EXPECT_EQ(e->textCursor().position(), c.position());
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), k.vk) != seen.end()) << "the hook saw the key";
  }
  // Alt+Backspace takes back the last typing.
  const QStringList before = comp->CodeModule()->lineList();
  QTest::keyClicks(e, QStringLiteral("xyz"));
  ASSERT_NE(comp->CodeModule()->lineList(), before);
  QTest::keyClick(e, Qt::Key_Backspace, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(e->toPlainText().contains(QStringLiteral("xyz")), false);
  win32::UnhookWindowsHookEx(hook);
  EXPECT_FALSE(e->toPlainText().contains(QStringLiteral("PASTED")));
}

// A clipboard that nobody on the X server owns (its owner ended, or nothing was ever copied) holds nothing to paste:
// the toolbar's Paste button, Ctrl+V and Shift+Insert in the code window paste nothing and the IDE goes on (Qt's
// editor ended the program on it). Once the clipboard holds a text, the same button pastes it. Clicks and keys come
// from the X server.
TEST(HostFirstUse, PasteFromAClipboardNobodyOwnsPastesNothing) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the clipboard of the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  QToolBar* standard = h.window->findChild<QToolBar*>(QStringLiteral("標準"));
  ASSERT_TRUE(standard);
  QWidget* pasteButton = nullptr;
  for (QAction* a : standard->actions())
    if (a->text().remove(u'&') == QStringLiteral("貼り付け")) pasteButton = standard->widgetForAction(a);
  ASSERT_TRUE(pasteButton);
  const QPoint onButton = pasteButton->mapToGlobal(pasteButton->rect().center());
  m->CodePane()->SetSelection(2, 4, 2, 4);
  QCoreApplication::processEvents();
  ASSERT_TRUE(vyxtest::desktop::clickAt(e->viewport()->mapToGlobal(e->cursorRect().center())));
  QTest::qWait(200);
  QGuiApplication::clipboard()->clear();  // the clipboard of nobody
  QTest::qWait(200);
  struct Case {
    const char* name;
    std::function<bool()> paste;
  };
  const Case cases[] = {
      {"the toolbar's Paste", [&] { return vyxtest::desktop::clickAt(onButton); }},
      {"Ctrl+V", [] { return vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'v'}); }},
      {"Shift+Insert", [] { return vyxtest::desktop::pressChord({0xffe1 /* Shift_L */, 0xff63 /* Insert */}); }},
  };
  const QStringList before = m->lineList();
  for (const Case& c : cases) {
    ASSERT_TRUE(c.paste()) << c.name;
    QTest::qWait(300);
    EXPECT_EQ(m->lineList(), before) << c.name;
  }
  QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
  QTest::qWait(200);
  ASSERT_TRUE(vyxtest::desktop::clickAt(onButton));
  QTest::qWait(300);
  EXPECT_TRUE(m->Lines(2, 1).contains(QStringLiteral("PASTED"))) << m->Lines(2, 1).toStdString();
#endif
}

#ifdef VYX_HAVE_XCB
// A left click made by the X server at a point of the screen: the windows its presses reach the message hook
// addressed to, in order (false when the click could not be made).
bool pressesHookedAt(QPoint at, std::vector<win32::HWND>& pressed) {
  const win32::HHOOK hook =
      win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
        const auto* msg = reinterpret_cast<const win32::MSG*>(l);
        if (msg->message == win32::WM_LBUTTONDOWN) pressed.push_back(msg->hwnd);
        return win32::CallNextHookEx(0, code, w, l);
      });
  const bool clicked = vyxtest::desktop::clickAt(at);
  QTest::qWait(300);
  win32::UnhookWindowsHookEx(hook);
  return clicked;
}
#endif

// A press on the IDE's status bar, with a code window active and the main window's caption naming it, reaches the
// message hook addressed to the status bar's own window, whose caption names no code window: a hook that tells a
// code window by its caption takes the press for none. The press comes from the X server.
TEST(HostFirstUse, APressOnTheStatusBarIsAddressedToTheStatusBarsOwnWindow) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the press comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  for (const host::Flavour flavour : {host::Flavour::Access, host::Flavour::Vb6}) {
    SCOPED_TRACE(int(flavour));
    SampleHost h(flavour);
    vbe::VBComponent* comp =
        h.component(flavour == host::Flavour::Access ? QStringLiteral("modCommon") : QStringLiteral("modMain"));
    host::CodeEditor* e = h.window->showCode(comp)->editor();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
    ASSERT_TRUE(vyxtest::desktop::clickAt(e->viewport()->mapToGlobal(QPoint(40, 30))));
    QTest::qWait(200);
    const QString marker = flavour == host::Flavour::Access ? QStringLiteral("(コード)") : QStringLiteral("(ｺｰﾄﾞ)");
    const win32::HWND main = win32::WindowRegistry::instance().handleOf(h.window.get());
    ASSERT_TRUE(win32::GetWindowText(main).contains(marker)) << win32::GetWindowText(main).toStdString();
    win32::MessageHook::install();
    QStatusBar* status = h.window->statusBar();
    std::vector<win32::HWND> pressed;
    ASSERT_TRUE(pressesHookedAt(status->mapToGlobal(QPoint(status->width() / 3, status->height() / 2)), pressed));
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_NE(pressed[0], main);
    EXPECT_EQ(win32::GetAncestor(pressed[0], win32::GA_ROOTOWNER), main);
    EXPECT_EQ(win32::GetClassName(pressed[0]).toStdString(), "msctls_statusbar32");
    EXPECT_FALSE(win32::GetWindowText(pressed[0]).contains(marker)) << win32::GetWindowText(pressed[0]).toStdString();
  }
#endif
}

// A press on a docked tool window's title or inside it, or on the area around the code windows, with a code window
// active and the main window's caption naming it, reaches the message hook addressed to a window of the IDE's own,
// whose caption names no code window: a hook that tells a code window by its caption takes the press for none.
// The presses come from the X server.
TEST(HostFirstUse, APressOnAToolWindowOrAroundTheCodeWindowsIsAddressedToAWindowOfItsOwn) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the press comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  for (const host::Flavour flavour : {host::Flavour::Access, host::Flavour::Vb6}) {
    SCOPED_TRACE(int(flavour));
    SampleHost h(flavour);
    vbe::VBComponent* comp =
        h.component(flavour == host::Flavour::Access ? QStringLiteral("modCommon") : QStringLiteral("modMain"));
    host::CodeWindow* code = h.window->showCode(comp);
    host::CodeEditor* e = code->editor();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
    QWidget* project = h.window->toolWidget(vbe::vbext_wt_ProjectWindow);
    QWidget* immediate = h.window->toolWidget(vbe::vbext_wt_Immediate);
    ASSERT_TRUE(project && immediate && project->isVisible() && immediate->isVisible());
    const auto onTitle = [](QWidget* dock) {
      auto* d = qobject_cast<QDockWidget*>(dock);
      return dock->mapToGlobal(QPoint(40, d && d->widget() ? d->widget()->y() / 2 : 8));
    };
    // A place of the area that no window covers: right of the code window or below it.
    QMdiArea* area = h.window->mdiArea();
    const QRect sub = code->parentWidget()->geometry();
    const QPoint bare = sub.right() + 20 < area->viewport()->width()
                            ? QPoint(sub.right() + 10, sub.top() + 10)
                            : QPoint(sub.left() + 10, sub.bottom() + 10);
    ASSERT_TRUE(area->viewport()->rect().contains(bare)) << "the code window fills the area";
    struct Case {
      const char* name;
      QPoint at;
    };
    const Case cases[] = {
        {"the Project window's title", onTitle(project)},
        {"inside the Project window", project->mapToGlobal(QPoint(project->width() / 2, project->height() - 20))},
        {"the Immediate window's title", onTitle(immediate)},
        {"the area around the code windows", area->viewport()->mapToGlobal(bare)},
    };
    const QString marker = flavour == host::Flavour::Access ? QStringLiteral("(コード)") : QStringLiteral("(ｺｰﾄﾞ)");
    const win32::HWND main = win32::WindowRegistry::instance().handleOf(h.window.get());
    win32::MessageHook::install();
    for (const Case& c : cases) {
      ASSERT_TRUE(vyxtest::desktop::clickAt(e->viewport()->mapToGlobal(QPoint(40, 30))));
      QTest::qWait(200);
      ASSERT_TRUE(win32::GetWindowText(main).contains(marker)) << c.name << win32::GetWindowText(main).toStdString();
      std::vector<win32::HWND> pressed;
      ASSERT_TRUE(pressesHookedAt(c.at, pressed)) << c.name;
      ASSERT_EQ(pressed.size(), 1u) << c.name;
      EXPECT_NE(pressed[0], main) << c.name;
      EXPECT_EQ(win32::GetAncestor(pressed[0], win32::GA_ROOTOWNER), main) << c.name;
      EXPECT_FALSE(win32::GetWindowText(pressed[0]).contains(marker))
          << c.name << ": " << win32::GetWindowText(pressed[0]).toStdString();
    }
  }
#endif
}

// A press in the code right after the Immediate window had the keyboard reaches the message hook with the code
// window already the IDE's active window, as every later press does: a hook that reads the active window to tell a
// press in the code (the hold gesture) takes the first one for the code's too. The presses come from the X server.
TEST(HostFirstUse, APressInTheCodeRightAfterTheImmediateWindowIsHookedWithTheCodeWindowActive) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the press comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  SampleHost h;
  host::CodeEditor* e = h.window->showCode(h.component(QStringLiteral("modCommon")))->editor();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  auto* immediate = qobject_cast<QDockWidget*>(h.window->toolWidget(vbe::vbext_wt_Immediate));
  ASSERT_TRUE(immediate && immediate->isVisible() && immediate->widget());
  win32::MessageHook::install();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(vyxtest::desktop::clickAt(immediate->widget()->mapToGlobal(QPoint(40, 20))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.window->vbe().ActiveWindow()->Type() == vbe::vbext_wt_Immediate; }, 3000));
    std::vector<int> activeAtPress;
    const win32::HHOOK hook =
        win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
          const auto* msg = reinterpret_cast<const win32::MSG*>(l);
          if (msg->message == win32::WM_LBUTTONDOWN) activeAtPress.push_back(h.window->vbe().ActiveWindow()->Type());
          return win32::CallNextHookEx(0, code, w, l);
        });
    ASSERT_TRUE(vyxtest::desktop::clickAt(e->viewport()->mapToGlobal(QPoint(40, 30))));
    QTest::qWait(300);
    win32::UnhookWindowsHookEx(hook);
    EXPECT_EQ(activeAtPress, std::vector<int>{vbe::vbext_wt_CodeWindow});
  }
#endif
}

// A press held in the code, made by the X server, as the hold gesture reads it when the timer that the press started
// fires: the IDE's main window in front, the left button still down, the pointer where it was pressed and the caret
// on the word pressed. So with nothing done before and right after the Immediate window had the keyboard, the press
// back into the code being the first one after it.
TEST(HostFirstUse, APressHeldInTheCodeIsStillHeldWhenTheTimerItStartedFires) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the press comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  SampleHost h;
  vbe::VBComponent* comp = h.component(QStringLiteral("modCommon"));
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  vbe::CodePane* pane = comp->CodeModule()->CodePane();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  auto* immediate = qobject_cast<QDockWidget*>(h.window->toolWidget(vbe::vbext_wt_Immediate));
  ASSERT_TRUE(immediate && immediate->isVisible() && immediate->widget());
  const win32::HWND main = win32::WindowRegistry::instance().handleOf(h.window.get());
  win32::MessageHook::install();
  enum class Before { Nothing, Immediate, Find };
  struct Case {
    const char* name;
    Before before;  // the window that had the keyboard last
    QPoint at;      // in the code's viewport
  };
  const Case cases[] = {
      {"nothing done before", Before::Nothing, QPoint(40, 30)},
      {"right after the Immediate window", Before::Immediate, QPoint(60, 50)},
      {"right after the Immediate window again", Before::Immediate, QPoint(40, 30)},
      // Left of a line's first wide character: the pane counts a wide character two columns, the editor one.
      {"right after the Find window", Before::Find, QPoint(24, 50)},
      {"right after the Find window again", Before::Find, QPoint(24, 30)},
  };
  QWidget* find = h.window->toolWidget(vbe::vbext_wt_Find);
  ASSERT_TRUE(find);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before == Before::Immediate) {
      ASSERT_TRUE(vyxtest::desktop::clickAt(immediate->widget()->mapToGlobal(QPoint(40, 20))));
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return h.window->vbe().ActiveWindow()->Type() == vbe::vbext_wt_Immediate; }, 3000));
    }
    if (c.before == Before::Find) {
      // The Find window used: opened by its command, a word typed into it through the X server and found.
      ASSERT_TRUE(h.window->executeCommand(QStringLiteral("検索(&F)...")));
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == find; }, 3000));
      ASSERT_TRUE(vyxtest::desktop::typeKeys({'d', 'i', 'm'}));
      pane->SetSelection(1, 1, 1, 1);
      ASSERT_TRUE(vyxtest::desktop::pressChord({0xff0d /* Return */}));
      ASSERT_TRUE(QTest::qWaitFor([&] { return pane->GetSelection().startLine > 1; }, 3000)) << "nothing found";
      ASSERT_EQ(QApplication::activeWindow(), find);
    }
    const QTextCursor under = e->cursorForPosition(c.at);
    const int line = under.blockNumber() + 1, column = under.positionInBlock() + 1;
    const QPoint global = e->viewport()->mapToGlobal(c.at);
    struct Fired {
      bool fired = false;
      int activeType = -1;
      win32::HWND foreground = 0;
      bool leftDown = false;
      win32::POINT pointer{};
      vbe::CodeSelection caret{};
    } at;
    win32::UINT_PTR timer = 0;
    const win32::HHOOK hook =
        win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
          const auto* msg = reinterpret_cast<const win32::MSG*>(l);
          if (msg->message == win32::WM_LBUTTONDOWN && timer == 0) {
            timer = win32::SetTimer(0, 0, 300, [&](win32::HWND, win32::UINT, win32::UINT_PTR, win32::DWORD) {
              win32::KillTimer(0, timer);
              at.fired = true;
              at.activeType = h.window->vbe().ActiveWindow()->Type();
              at.foreground = win32::GetForegroundWindow();
              at.leftDown = win32::GetKeyState(win32::VK_LBUTTON) < 0;
              win32::GetCursorPos(at.pointer);
              at.caret = pane->GetSelection();
            });
          }
          return win32::CallNextHookEx(0, code, w, l);
        });
    ASSERT_TRUE(vyxtest::desktop::pressAt(global));
    const bool fired = QTest::qWaitFor([&] { return at.fired; }, 5000);
    vyxtest::desktop::release();
    QTest::qWait(200);
    win32::UnhookWindowsHookEx(hook);
    ASSERT_TRUE(fired) << "the press started no timer, or it never fired";
    EXPECT_EQ(at.activeType, int(vbe::vbext_wt_CodeWindow));
    EXPECT_EQ(at.foreground, main);
    EXPECT_TRUE(at.leftDown);
    EXPECT_LT(std::abs(at.pointer.x - global.x()), 3) << at.pointer.x << " " << global.x();
    EXPECT_LT(std::abs(at.pointer.y - global.y()), 3) << at.pointer.y << " " << global.y();
    EXPECT_EQ(at.caret.startLine, line);
    EXPECT_EQ(at.caret.startColumn, column) << "caret " << at.caret.startLine << ":" << at.caret.startColumn << "-"
                                            << at.caret.endLine << ":" << at.caret.endColumn;
  }
#endif
}

// Alt with a letter that no menu and no command takes types nothing into the code: the window system makes it a
// system key, whose character no editor of the IDE's takes. The characters of AltGr (the "@" of AltGr+Q on a German
// keyboard) and of Ctrl+Alt, which stands for AltGr on some keyboards, still type. The keys come from the X server
// as a hand types them, the modifier down first and up last; the Ctrl+Alt character comes as the window system
// would give it, since the X server makes no character of Ctrl+Alt.
TEST(HostFirstUse, AltWithALetterNoMenuTakesTypesNothingWhileAltGrAndCtrlAltCharactersType) {
  SampleHost h(host::Flavour::Vb6);
  vbe::VBComponent* comp = h.component(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* e = h.window->showCode(comp)->editor();
  int line = 0;
  for (int i = 1; i <= m->CountOfLines() && !line; ++i)
    if (m->Lines(i, 1) == QLatin1String("Option Explicit")) line = i;
  ASSERT_GT(line, 0);
  const auto caretAtEnd = [&] {
    m->CodePane()->SetSelection(line, 16, line, 16);
    QCoreApplication::processEvents();
  };
  const auto typed = [&] { return m->Lines(line, 1).mid(15); };

  // As the window system gives it: Ctrl+Alt with a character.
  h.window->activateWindow();
  e->setFocus();
  caretAtEnd();
  QTest::sendKeyEvent(QTest::Click, e, Qt::Key_Q, QStringLiteral("@"), Qt::ControlModifier | Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(typed().toStdString(), "@") << "Ctrl+Alt+Q making @";
  m->ReplaceLine(line, QStringLiteral("Option Explicit"));

  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the keys come from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  const QPoint onLine = e->viewport()->mapToGlobal(e->cursorRect().center());
  ASSERT_TRUE(vyxtest::desktop::clickAt(onLine));
  QTest::qWait(200);
  struct Case {
    const char* name;
    std::initializer_list<uint32_t> chord;  // X key symbols, pressed in order, let go in reverse
    const char* typed;
  };
  const Case cases[] = {
      {"Alt+Y", {0xffe9 /* Alt_L */, 'y'}, ""},
      {"Alt+Shift+Y", {0xffe9, 0xffe1 /* Shift_L */, 'y'}, ""},
      {"Alt+2", {0xffe9, '2'}, ""},
      {"Y alone", {'y'}, "y"},
  };
  for (const Case& c : cases) {
    caretAtEnd();
    ASSERT_TRUE(vyxtest::desktop::pressChord(c.chord)) << c.name;
    QTest::qWait(200);
    EXPECT_EQ(typed().toStdString(), c.typed) << c.name;
    m->ReplaceLine(line, QStringLiteral("Option Explicit"));
  }

  // AltGr on a German keyboard.
  if (QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")}) != 0) {
    GTEST_SKIP() << "setxkbmap cannot change the X server's keyboard";
  }
  QTest::qWait(300);  // the program reads the new keyboard map
  caretAtEnd();
  const bool pressed = vyxtest::desktop::pressChord({0xfe03 /* ISO_Level3_Shift */, 'q'});
  QTest::qWait(200);
  const QString altGr = typed();
  QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
  QTest::qWait(300);
  ASSERT_TRUE(pressed) << "the German keyboard has no AltGr";
  EXPECT_EQ(altGr.toStdString(), "@") << "AltGr+Q";
#endif
}

}  // namespace

namespace {

// A module whose function carries member attribute lines, in a project of its own.
const char kCalcModule[] =
    "Attribute VB_Name = \"A\"\r\n"
    "Option Explicit\r\n"
    "Dim total As Long\r\n"
    "\r\n"
    "Public Function Calc(base As Long) As Long\r\n"
    "Attribute Calc.VB_Description = \"The price with its tax\"\r\n"
    "Attribute Calc.VB_UserMemId = 0\r\n"
    "    Calc = base\r\n"
    "End Function\r\n"
    "\r\n"
    "Private Sub Helper()\r\n"
    "    x = 1\r\n"
    "End Sub\r\n";

// The module's code lines, then each attribute line after the number of the code line it follows, a line each.
std::string wholeModule(const vbe::CodeModule& m) {
  QStringList out = m.lineList();
  for (const vbe::AttributeGroup& g : m.attributeGroups())
    for (const QString& l : g.lines) out << QString::number(g.afterLine) + QStringLiteral(": ") + l;
  return out.join(u'\n').toStdString();
}

}  // namespace

// A procedure selected and deleted by hand (Delete, or cut by Ctrl+X) took its attribute lines along; the IDE's undo
// (Ctrl+Z, the Edit menu's command) puts the module back as it was, attribute lines included, in one step, and the
// next save writes the file as it was. Redo takes them away again with the lines, and undo gives them back again.
TEST(HostFirstUse, UndoingADeletedProcedureGivesBackItsAttributeLines) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> remove;
    std::function<void(host::HostWindow&, QWidget*)> undo;
    bool redo;  // redo, then undo again
  };
  const auto deleteKey = [](QWidget* e) { QTest::keyClick(e, Qt::Key_Delete); };
  const auto ctrlZ = [](host::HostWindow&, QWidget* e) { QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier); };
  const Case cases[] = {
      {"Delete, then Ctrl+Z", deleteKey, ctrlZ, false},
      {"Ctrl+X, then Ctrl+Z", [](QWidget* e) { QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier); }, ctrlZ, false},
      {"Delete, then the Edit menu's undo", deleteKey,
       [](host::HostWindow& w, QWidget*) { ASSERT_TRUE(w.executeCommand(QStringLiteral("元に戻す(&U)"))); }, false},
      {"Delete, Ctrl+Z, redo, Ctrl+Z", deleteKey, ctrlZ, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const auto put = [&dir](const char* name, const QByteArray& bytes) {
      QFile f(dir.filePath(QString::fromLatin1(name)));
      return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(put("P.vbp", "Type=Exe\r\nModule=A; A.bas\r\nName=\"P\"\r\n"));
    ASSERT_TRUE(put("A.bas", kCalcModule));
    host::HostWindow w(host::Flavour::Vb6);
    w.setCloseQuestion([] { return QMessageBox::No; });
    w.show();
    ASSERT_TRUE(w.openProject(dir.filePath(QStringLiteral("P.vbp")))) << w.loadError().toStdString();
    vbe::VBComponent* comp = w.project()->VBComponents().Item(QStringLiteral("A"));
    vbe::CodeModule* m = comp->CodeModule();
    const std::string whole = wholeModule(*m);
    ASSERT_EQ(m->CountOfLines(), 10);
    ASSERT_EQ(whole.substr(whole.find("\n4: ")), "\n4: Attribute Calc.VB_Description = \"The price with its tax\"\n"
                                                  "4: Attribute Calc.VB_UserMemId = 0");
    host::CodeEditor* e = w.showCode(comp)->editor();
    QApplication::setActiveWindow(&w);
    e->setFocus();
    m->CodePane()->SetSelection(4, 1, 8, 1);  // Calc and the empty line below it
    c.remove(e);
    const std::string without = "Option Explicit\nDim total As Long\n\nPrivate Sub Helper()\n    x = 1\nEnd Sub";
    ASSERT_EQ(wholeModule(*m), without);
    c.undo(w, e);
    EXPECT_EQ(wholeModule(*m), whole);
    if (c.redo) {
      QTest::keySequence(e, QKeySequence(QKeySequence::Redo));
      EXPECT_EQ(wholeModule(*m), without);
      c.undo(w, e);
      EXPECT_EQ(wholeModule(*m), whole);
    }
    ASSERT_TRUE(w.save()) << w.lastSaveProblems().join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("A.bas"))).toStdString(), std::string(kCalcModule));
    const auto reloaded = vbe::loadProject(dir.path()).project;
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(wholeModule(*reloaded->VBComponents().Item(QStringLiteral("A"))->CodeModule()), whole);
  }
}
