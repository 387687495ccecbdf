#include "hook_fixture.h"

#include "core/services/sub_history.h"
#include "core/services/sub_ide.h"

#include <QRect>
#include <QTest>
#include <QWidget>

using namespace hooktest;
using namespace win32;

namespace {

struct Window {
  enum Kind { Code, Tool, Popup, Host, Other } kind;
};

struct Row {
  const char* name;
  Window::Kind where;
  int mods;
  int vk;
  QStringList expected;
};

}  // namespace

// Key releases, by window and modifiers, reach exactly the command of the shortcut tables.
TEST_F(HookTest, KeyReleasesDispatchTheShortcutOfTheirWindow) {
  const std::vector<Row> rows = {
      {"F11 in code", Window::Code, 0, VK_F11, {"Chg_Focus"}},
      {"F11 in tool window", Window::Tool, 0, VK_F11, {"Chg_Focus"}},
      {"Ctrl+Enter", Window::Code, 1, VK_RETURN, {"Chg_Focus"}},
      {"Ctrl+1 minimises all", Window::Code, 1, '1', {"Ctl_Fnc_Frm:0"}},
      {"Ctrl+Num2 closes all", Window::Tool, 1, VK_NUMPAD0 + 2, {"Ctl_Fnc_Frm:3"}},
      {"Ctrl+5 control information", Window::Code, 1, '5', {"Dsp_Inform:I"}},
      {"Ctrl+5 on the host", Window::Host, 1, '5', {"Dsp_Inform:H"}},
      {"Ctrl+Shift+5 on the host", Window::Host, 3, '5', {}},
      {"Ctrl+Q panes", Window::Code, 1, 'Q', {"Chg_Opt_Win"}},
      {"Ctrl+U history", Window::Code, 1, 'U', {"Set_Dva_Frm:Frm_Move"}},
      {"Ctrl+[ history", Window::Code, 1, 219, {"Set_Dva_Frm:Frm_Move"}},
      {"Ctrl+] definitions", Window::Code, 1, 221, {"Set_Dva_Frm:Frm_Value"}},
      {"Ctrl+Shift+Q code/object", Window::Code, 3, 'Q', {"Chg_Window"}},
      {"Ctrl+6 re-indent", Window::Code, 1, '6', {"Rev_Indent"}},
      {"Ctrl+6 in the tool window", Window::Tool, 1, '6', {}},
      {"Ctrl+7 As", Window::Code, 1, '7', {"Alg_CmA_Pos:2"}},
      {"Ctrl+Num8 comments", Window::Code, 1, VK_NUMPAD0 + 8, {"Alg_CmA_Pos:1"}},
      {"Ctrl+9 reverse", Window::Code, 1, '9', {"Rev_Let_Sta"}},
      {"Ctrl+B back", Window::Code, 1, 'B', {"Mov_Prc_Key:1"}},
      {"Ctrl+L labels", Window::Code, 1, 'L', {"Set_LNo_Key:1"}},
      {"Ctrl+K snippet", Window::Code, 1, 'K', {"show:Frm_Snippet"}},
      {"Ctrl+Shift+L remove labels", Window::Code, 3, 'L', {"Set_LNo_Key:2"}},
      {"Ctrl+Shift+P properties", Window::Code, 3, 'P', {"Gen_Pro_Prc"}},
      {"Ctrl+Shift+J jump", Window::Code, 3, 'J', {"show:Frm_Jump"}},
      {"Ctrl+Shift+F search", Window::Code, 3, 'F', {"Set_ASR_Cnd:0", "Set_Dva_Frm:Frm_Search"}},
      {"Ctrl+Shift+0 boilerplate", Window::Code, 3, '0', {"Set_Dva_Frm:Frm_Insert"}},
      {"Ctrl+F11", Window::Code, 1, VK_F11, {"Chg_Focus"}},
      {"Ctrl+Num1 minimises all", Window::Code, 1, VK_NUMPAD0 + 1, {"Ctl_Fnc_Frm:0"}},
      {"Ctrl+2 closes all", Window::Code, 1, '2', {"Ctl_Fnc_Frm:3"}},
      {"Ctrl+Num5 control information", Window::Code, 1, VK_NUMPAD0 + 5, {"Dsp_Inform:I"}},
      {"Ctrl+Insert snippet", Window::Code, 1, VK_INSERT, {"show:Frm_Snippet"}},
      {"Ctrl+Shift+K snippet", Window::Code, 3, 'K', {"show:Frm_Snippet"}},
      {"Ctrl+Num6 re-indent", Window::Code, 1, VK_NUMPAD0 + 6, {"Rev_Indent"}},
      {"Ctrl+Num7 As", Window::Code, 1, VK_NUMPAD0 + 7, {"Alg_CmA_Pos:2"}},
      {"Ctrl+8 comments", Window::Code, 1, '8', {"Alg_CmA_Pos:1"}},
      {"Ctrl+Num9 reverse", Window::Code, 1, VK_NUMPAD0 + 9, {"Rev_Let_Sta"}},
      {"Ctrl+; search gesture", Window::Code, 1, 186, {"Set_ASR_Cnd:0", "Set_Dva_Frm:Frm_Search"}},
      {"Ctrl+\\ window menu", Window::Code, 1, 220, {"Set_Win_Mnu"}},
      {"Ctrl+A ends quietly", Window::Code, 1, 'A', {}},
      {"key in another program", Window::Other, 1, '6', {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const HWND target = r.where == Window::Code   ? code
                        : r.where == Window::Tool ? toolWnd
                        : r.where == Window::Host ? host
                                                  : otherApp;
    take();
    popInfo = {};
    chord(target, r.mods, r.vk);
    EXPECT_EQ(commands(), r.expected);
  }
}

// The snippet window starts the focus timer; Ctrl+Shift+F without a word at the caret opens the search window
// without a request; Ctrl+= on its key-down opens the definition pop-up of the caret word, a pop-up the timer then
// keeps under the keyboard's focus.
TEST_F(HookTest, ShortcutsThatOpenWindowsByThemselves) {
  Set_Timer(false);
  take();
  chord(code, 1, 'K');
  EXPECT_NE(Mod_Post::MPs_FcsTm, 0u);
  Set_Timer(false);
  popInfo = {};  // the snippet window is gone
  wordFound = false;
  take();
  chord(code, 3, 'F');
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Set_Dva_Frm:Frm_Search")});
  wordFound = true;
  popInfo = {};
  take();
  keyDown(code, VK_CONTROL);
  keyDown(code, VK_OEM_PLUS);
  EXPECT_TRUE(take().contains(QStringLiteral("show:Frm_PopUp")));
  EXPECT_FALSE(Mod_Post::MMn_PUpHl);
  keyUp(code, VK_OEM_PLUS);
  keyUp(code, VK_CONTROL);
}

// Keys typed on the IDE's windows, through the event filter of the installed message hook: a key counts with the
// Ctrl, Shift or Alt still held when it is let go. A modifier let go before the key leaves a plain key, which runs
// no shortcut; the key let go first runs it. Each latch the hook kept before (the code window's and the host
// window's shortcuts) has its case.
TEST_F(HookTest, AKeyCountsWithTheModifiersStillHeldWhenItIsLetGo) {
  auto& reg = WindowRegistry::instance();
  QWidget ideWidget;
  auto* codeWidget = new QWidget(&ideWidget);
  QWidget hostWidget;
  const QString ideCaption = GetWindowText(ide);
  ide = reg.registerWidget(&ideWidget, QStringLiteral("wndclass_desked_gsk"));
  code = reg.registerWidget(codeWidget, QStringLiteral("VbaWindow"));
  host = reg.registerWidget(&hostWidget, QStringLiteral("OMain"));
  reg.setCaption(ide, ideCaption);
  reg.setCaption(code, pane->Window()->Caption());
  Mod_Main::MMn_VBIWH = ide;
  Mod_Main::MMn_HstWH = host;
  MessageHook::install();
  ideWidget.show();
  hostWidget.show();

  struct Step {
    bool press;
    Qt::Key key;
    Qt::KeyboardModifiers held;  // the modifiers held as the event comes, the key itself not counted
  };
  const Qt::KeyboardModifiers none, ctrl(Qt::ControlModifier), ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
  struct Case {
    const char* what;
    QWidget* at;
    std::vector<Step> steps;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"Ctrl down, 5 down, Ctrl up, 5 up: a plain 5", codeWidget,
       {{true, Qt::Key_Control, none}, {true, Qt::Key_5, ctrl}, {false, Qt::Key_Control, ctrl}, {false, Qt::Key_5, none}},
       {}},
      {"Ctrl down, 5 down, 5 up, Ctrl up: Ctrl+5", codeWidget,
       {{true, Qt::Key_Control, none}, {true, Qt::Key_5, ctrl}, {false, Qt::Key_5, ctrl}, {false, Qt::Key_Control, ctrl}},
       {"Dsp_Inform:I"}},
      {"Ctrl let go before 6 in the code window", codeWidget,
       {{true, Qt::Key_Control, none}, {true, Qt::Key_6, ctrl}, {false, Qt::Key_Control, ctrl}, {false, Qt::Key_6, none}},
       {}},
      {"6 let go before Ctrl in the code window", codeWidget,
       {{true, Qt::Key_Control, none}, {true, Qt::Key_6, ctrl}, {false, Qt::Key_6, ctrl}, {false, Qt::Key_Control, ctrl}},
       {"Rev_Indent"}},
      {"Shift and Ctrl let go before J", codeWidget,
       {{true, Qt::Key_Control, none},
        {true, Qt::Key_Shift, ctrl},
        {true, Qt::Key_J, ctrlShift},
        {false, Qt::Key_Shift, ctrlShift},
        {false, Qt::Key_Control, ctrl},
        {false, Qt::Key_J, none}},
       {}},
      {"Shift let go before J leaves Ctrl+J, no shortcut", codeWidget,
       {{true, Qt::Key_Control, none},
        {true, Qt::Key_Shift, ctrl},
        {true, Qt::Key_J, ctrlShift},
        {false, Qt::Key_Shift, ctrlShift},
        {false, Qt::Key_J, ctrl},
        {false, Qt::Key_Control, ctrl}},
       {}},
      {"J let go first: Ctrl+Shift+J", codeWidget,
       {{true, Qt::Key_Control, none},
        {true, Qt::Key_Shift, ctrl},
        {true, Qt::Key_J, ctrlShift},
        {false, Qt::Key_J, ctrlShift},
        {false, Qt::Key_Shift, ctrlShift},
        {false, Qt::Key_Control, ctrl}},
       {"show:Frm_Jump"}},
      {"Ctrl let go before 5 on the host", &hostWidget,
       {{true, Qt::Key_Control, none}, {true, Qt::Key_5, ctrl}, {false, Qt::Key_Control, ctrl}, {false, Qt::Key_5, none}},
       {}},
      {"5 let go before Ctrl on the host", &hostWidget,
       {{true, Qt::Key_Control, none}, {true, Qt::Key_5, ctrl}, {false, Qt::Key_5, ctrl}, {false, Qt::Key_Control, ctrl}},
       {"Dsp_Inform:H"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reg.activate(c.at == codeWidget ? ide : host);
    take();
    for (const Step& s : c.steps) QTest::simulateEvent(c.at, s.press, s.key, s.held, QString(), false);
    EXPECT_EQ(commands(), c.expected);
    EXPECT_EQ(Chk_CSA_Key(), 0);  // every key is up again
  }
}

// The gates: nothing is dispatched outside design mode, for a locked project, for the Properties window or
// while a menu is on top; the registers still follow where the Part says so.
TEST_F(HookTest, GatesStopDispatchButKeepTheRegisters) {
  auto& reg = WindowRegistry::instance();
  struct Gate {
    const char* name;
    std::function<void()> close;
    std::function<void()> open;
    bool registersFollow;
  };
  const QString designCaption = GetWindowText(ide);
  HWND menu = 0;
  const std::vector<Gate> gates = {
      {"run mode", [&] { reg.setCaption(ide, designCaption + QStringLiteral(" [実行中]")); },
       [&] { reg.setCaption(ide, designCaption); }, false},
      {"locked project", [&] { vbe_->ActiveVBProject()->setProtection(vbe::vbext_pp_locked); },
       [&] { vbe_->ActiveVBProject()->setProtection(vbe::vbext_pp_none); }, true},
      {"Properties window", [&] { vbe_->setActiveWindow(vbe_->toolWindow(vbe::vbext_wt_PropertyWindow)); },
       [&] { pane->Show(); }, true},
      {"menu on top",
       [&] {
         menu = reg.registerWindow(WindowSpec{QStringLiteral("#32768"), QString(), 0, ide,
                                              WS_POPUP | WS_VISIBLE, 0, QRect(10, 10, 100, 100)});
       },
       [&] { reg.unregisterWindow(menu); }, true},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    g.close();
    Mod_Post::MPs_KeyCd = 0;
    Mod_Post::MPs_MsgCd = 99;
    take();
    chord(code, 1, '6');
    EXPECT_EQ(commands(), QStringList());
    EXPECT_EQ(Mod_Post::MPs_KeyCd, g.registersFollow ? VK_CONTROL : 0);
    EXPECT_EQ(Mod_Post::MPs_MsgCd, g.registersFollow ? 0 : 99);
    g.open();
    take();
    chord(code, 1, '6');
    EXPECT_EQ(commands(), QStringList{QStringLiteral("Rev_Indent")});
  }
}

TEST_F(HookTest, MessagesNotBeingRemovedChangeNothing) {
  MSG m;
  m.hwnd = code;
  m.message = WM_KEYUP;
  m.wParam = VK_F11;
  Mod_Post::MPs_KeyCd = 7;
  Rciv_MHk_WMsg(HC_ACTION, 0, reinterpret_cast<LPARAM>(&m));  // PM_NOREMOVE
  Rciv_MHk_WMsg(1, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
  EXPECT_EQ(Mod_Post::MPs_KeyCd, 7);
  EXPECT_TRUE(log.isEmpty());
  Rciv_MHk_WMsg(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Chg_Focus")});
}

TEST_F(HookTest, WindowTypesFollowTheRootOwnerAndTheCodeCaption) {
  const HWND toolChild = WindowRegistry::instance().registerWindow(
      WindowSpec{QStringLiteral("ListView"), QString(), toolWnd, 0, WS_VISIBLE, 0, QRect(830, 70, 100, 100)});
  const HWND ideOther = WindowRegistry::instance().registerWindow(
      WindowSpec{QStringLiteral("PROJECT"), QStringLiteral("プロジェクト"), ide, 0, WS_VISIBLE, 0, QRect()});
  openPopup();
  struct Case {
    HWND hwnd;
    int activeType;
    int expected;
  };
  const std::vector<Case> cases = {
      {toolChild, 0, 777}, {popWnd, 0, 888}, {code, 0, 0}, {ideOther, 0, -1}, {ideOther, 6, 6}, {host, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.activeType == 6)
      vbe_->setActiveWindow(vbe_->toolWindow(vbe::vbext_wt_ProjectWindow));
    else
      pane->Show();
    post(c.hwnd, WM_MOUSEMOVE);
    EXPECT_EQ(Mod_Post::MPs_WinTp, c.expected);
  }
}

TEST_F(HookTest, PopupFlagsFollowKeysAndClicks) {
  openPopup();
  take();
  // A key pressed while the pop-up shows closes it, and its release reaches no key-up handler of the IDE.
  keyDown(code, VK_F11);
  EXPECT_TRUE(Mod_Post::MPs_PUpKd);
  keyUp(code, VK_F11);
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Unl_Pop_Frm")});
  // A message to the host window other than a key-down clears the flag.
  post(host, WM_MOUSEMOVE);
  EXPECT_FALSE(Mod_Post::MPs_PUpKd);
  chord(code, 0, VK_F11);
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Chg_Focus")});

  // A right press inside the pop-up leaves it open; one in the code window closes it.
  openPopup();
  post(popWnd, WM_RBUTTONDOWN);
  post(popWnd, WM_RBUTTONUP);
  EXPECT_FALSE(popInfo.name.isEmpty());
  take();
  post(code, WM_RBUTTONDOWN);
  EXPECT_TRUE(popInfo.name.isEmpty());
  EXPECT_TRUE(take().contains(QStringLiteral("Unl_Pop_Frm")));
  // The right-button-down handler consumed the mark and kept the host's context menu off.
  EXPECT_FALSE(Mod_Post::MPs_PUpRc);
  post(code, WM_RBUTTONUP);
}

// Ctrl+M registers the caret's procedure in the change history from the code window and from the tool window; in the
// tool window also when its keys were pressed while the pop-up was open, whose mark stops key releases in the IDE.
TEST_F(HookTest, CtrlMRegistersTheProcedureAlsoFromTheToolWindowWhileThePopupShows) {
  struct Case {
    const char* name;
    bool toolWindow;
    bool popup;
  };
  const std::vector<Case> cases = {
      {"code window", false, false}, {"tool window", true, false}, {"tool window with the pop-up", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND target = c.toolWindow ? toolWnd : code;
    Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();
    Mod_Sub::MSb_LstSf = {};
    popInfo = {};
    if (c.popup) openPopup();
    keyDown(target, VK_CONTROL);
    keyDown(target, 'M');
    EXPECT_EQ(Mod_Post::MPs_PUpKd, c.popup);
    keyUp(target, 'M');
    keyUp(target, VK_CONTROL);
    ASSERT_TRUE(Mod_Main::MMn_PrcHs);
    bool registered = false;
    for (int i = 1; i <= Mod_Main::MMn_PrcHs->Count(); ++i)
      registered = registered || Mod_Main::MMn_PrcHs->Item(i).endsWith(QStringLiteral("Module1.Calc"));
    EXPECT_TRUE(registered);
  }
}

TEST_F(HookTest, ProjectWindowUseRefreshesTheCommandStatesOnceAtTheNextMouseMessage) {
  vbe_->setActiveWindow(vbe_->toolWindow(vbe::vbext_wt_ProjectWindow));
  post(code, WM_LBUTTONDOWN);
  post(code, WM_LBUTTONUP);
  EXPECT_TRUE(Mod_Post::MPs_PrjRf);
  take();
  keyDown(code, 'A');
  keyUp(code, 'A');
  EXPECT_FALSE(take().contains(QStringLiteral("Set_Obj_Btn")));
  post(code, WM_MOUSEMOVE);
  post(code, WM_MOUSEMOVE);
  EXPECT_EQ(take().count(QStringLiteral("Set_Obj_Btn")), 1);
}

TEST_F(HookTest, ReplaceWindowAsksForAFullComparison) {
  Mod_Ref::MPs_FulCk = false;
  vbe_->setActiveWindow(vbe_->toolWindow(vbe::vbext_wt_FindReplace));
  post(code, WM_MOUSEMOVE);
  EXPECT_TRUE(Mod_Ref::MPs_FulCk);
}

TEST_F(HookTest, HostWindowClicksReachTheControlInformationWindow) {
  toolInfo = {QStringLiteral("Frm_Inform"), toolWnd, true, 0, QStringLiteral("Form_frmMain"), {}};
  post(host, WM_LBUTTONDOWN);
  post(host, WM_LBUTTONUP);
  post(host, WM_MBUTTONDOWN);
  post(host, WM_MBUTTONUP);
  EXPECT_EQ(commands(), (QStringList{QStringLiteral("Frm_Inform.Set_Ctl_Lst"), QStringLiteral("state:Frm_Inform=1")}));
}

// A handler that fails ends in the failure report, and the message still reaches the IDE.
TEST_F(HookTest, AFailingHandlerStillPassesTheMessageOn) {
  Hook_Links::Chg_Focus = [] { throw vb::Error(vb::ErrInvalidCall); };
  int seen = 0;
  const HHOOK inner = SetWindowsHookEx(WH_GETMESSAGE, [&](int, WPARAM, LPARAM) -> LRESULT {
    ++seen;
    return 0;
  });
  Stop_MHk_Post();
  Start_MHk_Post();  // newest first: ours runs before the counter
  keyDown(code, VK_F11);
  keyUp(code, VK_F11);
  EXPECT_EQ(seen, 2);
  UnhookWindowsHookEx(inner);
}

TEST_F(HookTest, MessageBoxIsCentredOverItsOwnerAndTheHookGoes) {
  auto& reg = WindowRegistry::instance();
  const HWND box = reg.registerWindow(WindowSpec{QStringLiteral("#32770"), QStringLiteral("Vyx"), 0, ide,
                                                 WS_POPUP | WS_VISIBLE, 0, QRect(0, 0, 200, 100)});
  // The window manager's centring routine places it; the hook only hands it the box and its owner.
  std::vector<std::pair<qintptr, qintptr>> centred;
  Hook_Links::Mov_Frm_Ctr = [&](qintptr hwnd, qintptr owner) { centred.emplace_back(hwnd, owner); };
  Start_MHk_MBox(ide);
  EXPECT_NE(Mod_Post::MPs_MBxHd, 0);
  reg.activate(box);
  EXPECT_EQ(centred, (std::vector<std::pair<qintptr, qintptr>>{{box, ide}}));
  EXPECT_EQ(Mod_Post::MPs_MBxHd, 0);
  reg.activate(ide);
  EXPECT_EQ(centred.size(), 1u);
}

namespace {

// The VB6 IDE as the hook sees it: in design mode, its code window's caption marked in half-width katakana, and no
// host application window.
void useVb6Ide(HWND ide, HWND code) {
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  Mod_Main::MMn_HstWH = 0;
  auto& reg = WindowRegistry::instance();
  reg.setCaption(ide, QStringLiteral("db1 - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]"));
  reg.setCaption(code, QStringLiteral("Module1 (ｺｰﾄﾞ)"));
}

}  // namespace

// VB6: a key pressed while the pop-up shows is left to the pop-up even when the key is held past a timer's tick (a
// message without a window) before it is let go; the next key pressed without a pop-up is handled again.
TEST_F(HookTest, Vb6AKeyPressedOverThePopupStaysThePopupsPastATimersTick) {
  useVb6Ide(ide, code);
  openPopup();
  take();
  keyDown(code, VK_DOWN);
  EXPECT_TRUE(Mod_Post::MPs_PUpKd);
  const UINT_PTR id = SetTimer(0, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {});
  TimerEngine::advance(150);
  KillTimer(0, id);
  EXPECT_TRUE(Mod_Post::MPs_PUpKd);
  take();
  keyUp(code, VK_DOWN);
  EXPECT_FALSE(take().contains(QStringLiteral("Rev_Inc_Sta")));

  keyDown(code, VK_DOWN);
  keyUp(code, VK_DOWN);
  EXPECT_TRUE(take().contains(QStringLiteral("Rev_Inc_Sta")));
}

// VB6: the command states are brought up to date once after every code key, and once more after Up, Down, PageUp
// and PageDown, which move the caret by a line or a page.
TEST_F(HookTest, Vb6CommandStatesFollowCodeKeysAndOnceMoreTheCaretMoves) {
  useVb6Ide(ide, code);
  struct Case {
    const char* name;
    int vk;
    int refreshes;
  };
  const Case cases[] = {{"a letter", 'A', 1}, {"Enter", VK_RETURN, 1}, {"Delete", VK_DELETE, 1}, {"Up", VK_UP, 2},
                        {"Down", VK_DOWN, 2},   {"PageUp", VK_PRIOR, 2}, {"PageDown", VK_NEXT, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    take();
    keyDown(code, c.vk);
    keyUp(code, c.vk);
    EXPECT_EQ(take().count(QStringLiteral("Set_Obj_Btn")), c.refreshes);
  }
}

// A code window opened or closed by the IDE's own means (F7, a menu, a close box) brings the command states up to
// date once, at the next message that is no key; while the number of code windows stays, mouse moves leave them.
TEST_F(HookTest, CodeWindowsOpenedByTheIdeRefreshTheCommandStatesOnce) {
  post(code, WM_MOUSEMOVE);
  take();
  post(code, WM_MOUSEMOVE);
  EXPECT_FALSE(take().contains(QStringLiteral("Set_Obj_Btn")));
  vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane()->Show();
  pane->Show();
  keyDown(code, 'A');
  EXPECT_FALSE(take().contains(QStringLiteral("Set_Obj_Btn")));
  post(code, WM_MOUSEMOVE);
  EXPECT_EQ(take().count(QStringLiteral("Set_Obj_Btn")), 1);
  post(code, WM_MOUSEMOVE);
  EXPECT_FALSE(take().contains(QStringLiteral("Set_Obj_Btn")));
}
