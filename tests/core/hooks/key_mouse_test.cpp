#include "hook_fixture.h"

#include "core/services/sub_position.h"
#include "core/services/sub_toolbar.h"
#include "platform/win32/clipboard.h"
#include "support/failure_log.h"

#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

using namespace hooktest;
using namespace win32;

namespace {
WPARAM wheel(int delta) { return WPARAM(quint32(qint32(delta) * 65536)); }
}  // namespace

// One wheel message moves one step of WMove lines, whatever its delta; the top line stops at 1, and the tool
// windows' scroll bars follow also when the add-in does not scroll.
TEST_F(HookTest, WheelScrollsOneStepPerMessage) {
  vbe::CodeModule* cm = pane->CodeModule();
  for (int i = 0; i < 60; ++i) cm->InsertLines(cm->CountOfLines() + 1, QStringLiteral("' filler"));
  struct Case {
    int scroll;
    int top;
    int delta;
    int expected;
  };
  const std::vector<Case> cases = {{1, 20, 120, 15}, {1, 20, 240, 15}, {1, 20, -120, 25}, {1, 3, 120, 1}, {0, 20, 120, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    Mod_SysInf::SysInf.set(store::SI::WScrl, quint8(c.scroll));
    pane->setTopLine(c.top);
    take();
    post(code, WM_MOUSEWHEEL, wheel(c.delta));
    EXPECT_EQ(pane->TopLine(), c.expected);
    EXPECT_EQ(take().count(QStringLiteral("Set_Scr_Bar")), 1);
  }
  // A window whose caption is not the active pane's is left alone.
  WindowRegistry::instance().setCaption(code, QStringLiteral("Class1 (コード)"));
  pane->setTopLine(20);
  post(code, WM_MOUSEWHEEL, wheel(120));
  EXPECT_EQ(pane->TopLine(), 20);
}

TEST_F(HookTest, CtrlKeyDownRestartsTheHistoryWalk) {
  Hook_Links::Mov_Prc_Key = [](int) { ++Mod_Post::MPs_HisIx; };
  keyDown(code, VK_CONTROL);
  for (int i = 0; i < 3; ++i) {
    keyDown(code, 'B');
    keyUp(code, 'B');
  }
  EXPECT_EQ(Mod_Post::MPs_HisIx, 3);
  keyUp(code, VK_CONTROL);
  keyDown(code, VK_CONTROL);
  EXPECT_EQ(Mod_Post::MPs_HisIx, 0);
  keyUp(code, VK_CONTROL);
}

TEST_F(HookTest, CtrlShiftCCollectsTheSelectedLines) {
  Clipboard::Clear();
  pane->SetSelection(5, 1, 5, 1);
  chord(code, 3, 'C');
  pane->SetSelection(6, 1, 7, 3);
  chord(code, 3, 'C');
  EXPECT_EQ(Clipboard::GetText(),
            QStringLiteral("    Dim total As Long\r\n") + QStringLiteral("    total = base + gValue\r\n    Calc = total\r\n"));
}

TEST_F(HookTest, CtrlShiftDigitInsertsOnlyAnExistingBoilerplate) {
  Mod_Main::MMn_StaLs = {QStringLiteral("a#||||#x"), QString(), QStringLiteral("c#||||#z")};
  const std::vector<std::pair<int, QStringList>> cases = {
      {'1', {QStringLiteral("Ins_State:1")}}, {'2', {}}, {VK_NUMPAD0 + 3, {QStringLiteral("Ins_State:3")}}, {'4', {}}};
  for (const auto& [vk, expected] : cases) {
    SCOPED_TRACE(vk);
    take();
    chord(code, 3, vk);
    QStringList got;
    for (const QString& s : commands())
      if (s.startsWith(QLatin1String("Ins_State"))) got << s;
    EXPECT_EQ(got, expected);
  }
}

// Enter runs the block-end completion first and the shorthand only when it did nothing; in the declarations
// section only the shorthand runs. Other keys record the line for the shorthand.
TEST_F(HookTest, EnterHandsOverToTheTypingAssistance) {
  chord(code, 0, VK_RETURN);
  QStringList got = commands();
  EXPECT_EQ(got, (QStringList{QStringLiteral("Add_End_Wrd"), QStringLiteral("Rev_Inc_Sta")}));
  Hook_Links::Add_End_Wrd = [] { return true; };
  chord(code, 0, VK_RETURN);
  EXPECT_EQ(commands(), QStringList());
  pane->SetSelection(2, 1, 2, 1);
  chord(code, 0, VK_RETURN);
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Rev_Inc_Sta")});
  pane->SetSelection(6, 5, 6, 5);
  chord(code, 0, 'X');
  EXPECT_EQ(Mod_Post::MPs_EdtTx, QStringLiteral("    total = base + gValue"));
  EXPECT_EQ(Mod_Post::MPs_EdtLn, QStringLiteral("6"));
  Mod_SysInf::SysInf.set(store::SI::EndWd, 0);
  chord(code, 0, VK_RETURN);
  EXPECT_EQ(commands(), QStringList());
}

TEST_F(HookTest, KeysDoNothingWhileAMessageOrDialogShows) {
  for (bool* gate : {&Mod_Main::MMn_MsgFg, &Mod_Main::MMn_DlgFg, &Mod_Main::MMn_PMnFg}) {
    *gate = true;
    take();
    chord(code, 1, '6');
    chord(code, 0, VK_F11);
    EXPECT_EQ(commands(), QStringList());
    *gate = false;
  }
}

TEST_F(HookTest, TypingRecordsTheEditOnce) {
  Mod_Ref::MRf_EdtMd.clear();
  Mod_Ref::MRf_AnlQu.clear();
  chord(code, 0, 'X');
  EXPECT_EQ(Mod_Ref::MRf_EdtMd, QStringLiteral("Module1"));
  EXPECT_EQ(Mod_Ref::MRf_EdtMm, QStringLiteral("Calc"));
  EXPECT_EQ(Mod_Ref::MRf_EdtLn, 6);
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  // Caret movement is no edit.
  Mod_Ref::MRf_EdtLn = 0;
  chord(code, 0, VK_LEFT);
  EXPECT_EQ(Mod_Ref::MRf_EdtLn, 0);
  chord(code, 1, 'V');  // paste counts as an edit
  EXPECT_EQ(Mod_Ref::MRf_EdtLn, 6);
}

// --- gestures -----------------------------------------------------------------------------------------------

// Left hold: pop-up for a word, control structure for the caret's own member; moving or releasing early opens
// nothing.
TEST_F(HookTest, LeftHoldOpensTheGuide) {
  struct Case {
    const char* name;
    QString kind;
    bool found;
    int moveBy;
    int releaseAfter;  // 0 = held
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"word", QStringLiteral("V"), true, 0, 0, {QStringLiteral("show:Frm_PopUp")}},
      {"own member", QStringLiteral("M"), true, 0, 0, {QStringLiteral("Set_Dva_Frm:Frm_Control")}},
      {"moved 3 px", QStringLiteral("V"), true, 3, 0, {}},
      {"moved 2 px", QStringLiteral("V"), true, 2, 0, {QStringLiteral("show:Frm_PopUp")}},
      {"released early", QStringLiteral("V"), true, 0, 300, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wordKind = c.kind;
    wordFound = c.found;
    popInfo = {};
    post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
    take();
    if (c.moveBy) post(code, WM_MOUSEMOVE, MK_LBUTTON, {400 + c.moveBy, 300});
    if (c.releaseAfter) {
      TimerEngine::advance(c.releaseAfter);
      post(code, WM_LBUTTONUP, 0, {400, 300});
    }
    TimerEngine::advance(600);
    QStringList got;
    for (const QString& s : take())
      if (s.startsWith(QLatin1String("show:")) || s.startsWith(QLatin1String("Set_Dva_Frm:"))) got << s;
    EXPECT_EQ(got, c.expected);
    if (!c.releaseAfter) post(code, WM_LBUTTONUP, 0, {400, 300});
    InputState::setCursor({400, 300});
  }
}

TEST_F(HookTest, FailedGestureShowsACursorByMouseAndANoticeByKey) {
  pane->SetSelection(2, 3, 2, 3);  // declarations section
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  TimerEngine::advance(600);
  EXPECT_EQ(Mod_Main::MMn_NtcKd, 4);
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_NO));
  post(code, WM_LBUTTONUP, 0, {400, 300});
  take();
  chord(code, 1, VK_OEM_PLUS);
  EXPECT_TRUE(take().contains(QStringLiteral("Frm_SetHs:4")));
  // In a procedure without a usable word: kind 1 with the help cursor.
  pane->SetSelection(6, 5, 6, 5);
  wordFound = false;
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  TimerEngine::advance(600);
  EXPECT_EQ(Mod_Main::MMn_NtcKd, 1);
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_HELP));
  post(code, WM_LBUTTONUP, 0, {400, 300});
}

TEST_F(HookTest, LeftAndRightHeldSearchTheWord) {
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  TimerEngine::advance(200);
  post(code, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, {400, 300});
  take();
  TimerEngine::advance(599);
  EXPECT_EQ(commands(), QStringList());
  TimerEngine::advance(1);
  EXPECT_EQ(commands(), (QStringList{QStringLiteral("Set_ASR_Cnd:1"), QStringLiteral("Set_Dva_Frm:Frm_Search")}));
  post(code, WM_RBUTTONUP, MK_LBUTTON, {400, 300});
  post(code, WM_LBUTTONUP, 0, {400, 300});
}

TEST_F(HookTest, MiddleButtonGestures) {
  // Right then middle: the chart of the caret's member; with no references the no-entry cursor.
  post(code, WM_RBUTTONDOWN, MK_RBUTTON, {400, 300});
  post(code, WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, {400, 300});
  TimerEngine::advance(600);
  EXPECT_EQ(Mod_Main::MMn_NtcKd, 3);
  post(code, WM_MBUTTONUP, MK_RBUTTON, {400, 300});
  post(code, WM_RBUTTONUP, 0, {400, 300});
  take();

  // Middle then right: the right press stops the timer; the middle release with the right held opens the history.
  post(code, WM_MBUTTONDOWN, MK_MBUTTON, {400, 300});
  post(code, WM_RBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, {400, 300});
  TimerEngine::advance(600);
  post(code, WM_MBUTTONUP, MK_RBUTTON, {400, 300});
  post(code, WM_RBUTTONUP, 0, {400, 300});
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Set_Dva_Frm:Frm_Move")});

  // Middle hold: the window menu, and its release does nothing more.
  post(code, WM_MBUTTONDOWN, MK_MBUTTON, {400, 300});
  TimerEngine::advance(600);
  post(code, WM_MBUTTONUP, 0, {400, 300});
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Set_Win_Mnu")});

  // Middle click: minimise or restore all; with Ctrl nothing.
  post(code, WM_MBUTTONDOWN, MK_MBUTTON, {400, 300});
  post(code, WM_MBUTTONUP, 0, {400, 300});
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Ctl_Fnc_Frm:0")});
  keyDown(code, VK_CONTROL);
  post(code, WM_MBUTTONDOWN, MK_MBUTTON, {400, 300});
  post(code, WM_MBUTTONUP, 0, {400, 300});
  keyUp(code, VK_CONTROL);
  EXPECT_EQ(commands(), QStringList());
}

// A left click made in the tool window while the middle button is held takes the middle button out of any gesture:
// its release minimises or restores the add-in's windows like a plain middle click, and a plain middle click over the
// tool window afterwards does so again, as one over the code window does.
TEST_F(HookTest, AMiddleReleaseAfterALeftClickInTheToolWindowTogglesAndTheNextMiddleClickToo) {
  post(toolWnd, WM_MBUTTONDOWN, MK_MBUTTON, {900, 300});
  post(toolWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, {900, 300});
  post(toolWnd, WM_LBUTTONUP, MK_MBUTTON, {900, 300});
  post(toolWnd, WM_MBUTTONUP, 0, {900, 300});
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Ctl_Fnc_Frm:0")});
  for (HWND over : {toolWnd, code}) {
    const win32::POINT at = over == code ? win32::POINT{400, 300} : win32::POINT{900, 300};
    post(over, WM_MBUTTONDOWN, MK_MBUTTON, at);
    post(over, WM_MBUTTONUP, 0, at);
    EXPECT_EQ(commands(), QStringList{QStringLiteral("Ctl_Fnc_Frm:0")}) << (over == code ? "code" : "tool");
  }
}

// A failure at a right-button-down, a right-button-up or a middle-button-down passes up to the message hook, which
// reports it under its own place with the button's handler in the chain.
TEST_F(HookTest, ButtonHandlerFailuresAreReportedByTheHook) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  struct RefusingBar : FakeBar {
    using FakeBar::FakeBar;
    void setEnabled(bool) override { throw vb::Error(vb::ErrInvalidCall); }
  };
  struct Case {
    const char* name;
    bool refuses;      // the menu cannot be switched; otherwise it lacks the add-in's items
    bool enabled;      // the menu's state before the click
    std::vector<std::pair<UINT, WPARAM>> messages;
    QStringList chain;  // outermost first
  };
  const Case cases[] = {
      {"right-button-down", true, false, {{WM_RBUTTONDOWN, MK_RBUTTON}},
       {QStringLiteral("Mod_Post -> WRec_Rcv_RBtDown")}},
      {"right-button-up without the add-in's items", false, true, {{WM_RBUTTONDOWN, MK_RBUTTON}, {WM_RBUTTONUP, 0}},
       {QStringLiteral("Mod_Post -> WRec_Rcv_RBtUp"), QStringLiteral("Mod_Post -> Set_Ctx_Mnu")}},
      {"middle-button-down", true, true, {{WM_MBUTTONDOWN, MK_MBUTTON}},
       {QStringLiteral("Mod_Post -> WRec_Rcv_MBtDown")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    if (Mod_Post::MPs_MHkHd == 0) Start_MHk_Post();
    RefusingBar refusing(codeWindowCaptions());
    FakeBar bare{QStringList{}};
    FakeBar& bar = c.refuses ? static_cast<FakeBar&>(refusing) : bare;
    bar.enabled = c.enabled;
    Mod_Main::MMn_CBrCW = &bar;
    for (const auto& [message, buttons] : c.messages) post(code, message, buttons, {400, 300});
    Mod_Main::MMn_CBrCW = nullptr;
    for (int button : {VK_RBUTTON, VK_MBUTTON}) InputState::setKeyDown(button, false);
    const vyxtest::FailureReport report = vyxtest::newestFailureReport(data.path());
    EXPECT_EQ(report.code, QStringLiteral("Mod_Post -> Rciv_MHk_WMsg"));
    EXPECT_EQ(report.chain, c.chain);
  }
}

// The middle button keeps the host's context menu off only while a button is held: after a click, after the window
// menu of a middle hold (whether its release reaches the code window or the menu takes it), the menu is there
// again for the next right click and the menu key; a chord with the right button still opens no host menu.
TEST_F(HookTest, MiddleButtonGivesTheContextMenuBackOnceNoButtonIsHeld) {
  FakeBar codeWindow(codeWindowCaptions());
  struct WindowMenu : FakeBar {
    using FakeBar::FakeBar;
    void ShowPopup() override {
      ++shown;
      if (menuTakesTheRelease) win32::InputState::setKeyDown(VK_MBUTTON, false);
    }
    int shown = 0;
    bool menuTakesTheRelease = false;
  } windowMenu(QStringList{QStringLiteral("検索")});
  Mod_Main::MMn_CBrCW = &codeWindow;
  Mod_Main::MMn_CBrSl = &windowMenu;
  Hook_Links::Set_Win_Mnu = [](bool) { Dsp_Pop_Mnu(2, false); };

  struct Case {
    const char* what;
    bool hold;                 // held until the gesture timer fires: the window menu opens
    bool menuTakesTheRelease;  // the release goes to the open menu, not to the code window
  };
  const Case cases[] = {
      {"middle click", false, false},
      {"middle hold, released in the code window", true, false},
      {"middle hold, released in the menu", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windowMenu.shown = 0;
    windowMenu.menuTakesTheRelease = c.menuTakesTheRelease;
    post(code, WM_MBUTTONDOWN, MK_MBUTTON, {400, 300});
    EXPECT_FALSE(codeWindow.enabled);
    if (c.hold) {
      TimerEngine::advance(600);
      EXPECT_EQ(windowMenu.shown, 1);
      EXPECT_FALSE(codeWindow.enabled);
    }
    if (!c.menuTakesTheRelease) post(code, WM_MBUTTONUP, 0, {400, 300});
    post(code, WM_MOUSEMOVE, 0, {410, 300});
    EXPECT_TRUE(codeWindow.enabled);
    // The next right click finds the host's menu on and sets its items.
    post(code, WM_RBUTTONDOWN, MK_RBUTTON, {410, 300});
    EXPECT_TRUE(codeWindow.enabled);
    post(code, WM_RBUTTONUP, 0, {410, 300});
    EXPECT_TRUE(codeWindow.enabled);
    Mod_Post::MPs_GstDn = false;  // the release the menu took never came to clear it
  }

  // Right and middle held together: the menu stays off until the right release has passed.
  post(code, WM_RBUTTONDOWN, MK_RBUTTON, {400, 300});
  post(code, WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, {400, 300});
  post(code, WM_MBUTTONUP, MK_RBUTTON, {400, 300});
  post(code, WM_MOUSEMOVE, MK_RBUTTON, {405, 300});
  EXPECT_FALSE(codeWindow.enabled);
  post(code, WM_RBUTTONUP, 0, {405, 300});
  EXPECT_FALSE(codeWindow.enabled);
  post(code, WM_MOUSEMOVE, 0, {410, 300});
  EXPECT_TRUE(codeWindow.enabled);

  Mod_Main::MMn_CBrCW = nullptr;
  Mod_Main::MMn_CBrSl = nullptr;
}

TEST_F(HookTest, DeveloperModeRightClicksCycleThroughTheSnapshot) {
  Mod_Main::MMn_DevMd = true;
  open = {QStringLiteral("Frm_Search"), QStringLiteral("Frm_List"), QStringLiteral("Frm_Chart")};
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  take();
  for (int i = 0; i < 4; ++i) {
    post(code, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, {400, 300});
    post(code, WM_RBUTTONUP, MK_LBUTTON, {400, 300});
  }
  post(code, WM_LBUTTONUP, 0, {400, 300});
  QStringList shown;
  for (const QString& s : take())
    if (s.startsWith(QLatin1String("Set_Dva_Frm:"))) shown << s.mid(12);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Frm_List"), QStringLiteral("Frm_Chart"), QStringLiteral("Frm_Search"),
                                QStringLiteral("Frm_List")}));
  EXPECT_EQ(Mod_Post::MMn_CycIx, 0);
}

// The help cursor of a failed gesture gives way to the normal one when the left button comes up.
TEST_F(HookTest, FeedbackCursorIsRestoredOnRelease) {
  Hooks_Register_Links();
  wordFound = false;
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  TimerEngine::advance(600);
  EXPECT_EQ(GetCursor(), Mod_Post::MMn_CurHl);
  post(code, WM_LBUTTONUP, 0, {400, 300});
  EXPECT_EQ(GetCursor(), Mod_Post::MMn_CurEx);
}

// Ctrl+U opens the change history from the code window and from a tool window with no Ctrl+U of its own; typed in a
// window whose own keys refresh it by Ctrl+U, it opens nothing else.
TEST_F(HookTest, CtrlUOpensTheChangeHistoryUnlessTheToolWindowRefreshesByIt) {
  struct Case {
    const char* window;  // the tool window typed in ("" for the code window)
    bool opensHistory;
  };
  const Case cases[] = {
      {"", true},           {"Frm_Chart", true},    {"Frm_List", true},  {"Frm_Search", false},
      {"Frm_Value", false}, {"Frm_Control", false}, {"Frm_Diff", false},
  };
  for (const Case& c : cases) {
    const bool inCode = !*c.window;
    if (!inCode) toolInfo = {QString::fromLatin1(c.window), toolWnd, true, 0, {}, {}};
    take();
    chord(inCode ? code : toolWnd, 1, 'U');
    EXPECT_EQ(commands().contains(QStringLiteral("Set_Dva_Frm:Frm_Move")), c.opensHistory)
        << (inCode ? "code window" : c.window);
  }
}

// Up and Down refresh the definitions window only while it shows another member than the caret's.
TEST_F(HookTest, NavigationKeysKeepTheDefinitionsWindowWithTheCaret) {
  for (const auto& [member, refreshed] : {std::pair{QStringLiteral("Calc"), false}, std::pair{QStringLiteral("Helper"), true}}) {
    toolInfo = {QStringLiteral("Frm_Value"), toolWnd, true, 0, QStringLiteral("Module1"), member};
    take();
    chord(code, 0, VK_DOWN);
    EXPECT_EQ(take().contains(QStringLiteral("Cal_Get_IFm:Frm_Value")), refreshed) << member.toStdString();
  }
}

// Up, Down, Page Up and Page Down bring the chart (its command states) and the control structure (its position in
// the structure, then its editing buttons) in step with the moved caret while the window stands normal; a minimised
// or maximised one, and any other key, leave them alone.
TEST_F(HookTest, NavigationKeysKeepTheChartAndTheControlStructureWithTheCaret) {
  const QStringList chart{QStringLiteral("Frm_Chart.Ctl_Cmd_Btn")};
  const QStringList control{QStringLiteral("Frm_Control.Syn_Dsp_Pos"), QStringLiteral("Frm_Control.Edt_Dsp_Btn")};
  struct Case {
    const char* window;
    int state;  // 0 normal, 1 minimised, 2 maximised
    int vk;
    QStringList steps;
  };
  const Case cases[] = {
      {"Frm_Chart", 0, VK_UP, chart},        {"Frm_Chart", 0, VK_DOWN, chart},
      {"Frm_Chart", 0, VK_PRIOR, chart},     {"Frm_Chart", 0, VK_NEXT, chart},
      {"Frm_Control", 0, VK_UP, control},    {"Frm_Control", 0, VK_DOWN, control},
      {"Frm_Control", 0, VK_PRIOR, control}, {"Frm_Control", 0, VK_NEXT, control},
      {"Frm_Chart", 1, VK_DOWN, {}},         {"Frm_Control", 2, VK_DOWN, {}},
      {"Frm_Chart", 0, VK_LEFT, {}},         {"Frm_Control", 0, VK_HOME, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " state " + std::to_string(c.state) + " key " + std::to_string(c.vk));
    toolInfo = {QString::fromLatin1(c.window), toolWnd, true, c.state, {}, {}};
    take();
    chord(code, 0, c.vk);
    QStringList steps;
    for (const QString& s : take())
      if (s.startsWith(QLatin1String("Frm_"))) steps << s;
    EXPECT_EQ(steps, c.steps);
  }
}

TEST_F(HookTest, ClicksRefreshTheToolWindowsForTheCaret) {
  // A click in the code window without a selection lets the chart follow the caret.
  toolInfo = {QStringLiteral("Frm_Chart"), toolWnd, true, 0, {}, {}};
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  take();
  post(code, WM_LBUTTONUP, 0, {400, 300});
  EXPECT_TRUE(take().contains(QStringLiteral("Frm_Chart.Ctl_Cmd_Btn")));
  // A release in the designer updates the control list of the control information.
  toolInfo = {QStringLiteral("Frm_Inform"), toolWnd, true, 0, {}, {}};
  vbe_->setActiveWindow(vbe_->toolWindow(vbe::vbext_wt_Designer));
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  post(code, WM_LBUTTONUP, 0, {400, 300});
  EXPECT_TRUE(take().contains(QStringLiteral("Frm_Inform.Set_Ctl_Lst")));
  // Double-click, then a left release with the right button held registers the procedure in the history.
  pane->Show();
  Mod_Main::MMn_PrcHs.reset();
  post(code, WM_LBUTTONDBLCLK, MK_LBUTTON, {400, 300});
  EXPECT_TRUE(Mod_Post::MPs_DblCk);
  post(code, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, {400, 300});
  post(code, WM_LBUTTONUP, MK_RBUTTON, {400, 300});
  EXPECT_FALSE(Mod_Post::MPs_DblCk);
  ASSERT_TRUE(Mod_Main::MMn_PrcHs);
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Count(), 1);
  post(code, WM_RBUTTONUP, 0, {400, 300});
}

// A word the add-in selected stays marked as its own while the selection still shows it: a key or a click that leaves
// the selection as it was keeps the mark, one that changes it drops it.
TEST_F(HookTest, TheAddinsOwnSelectionStaysMarkedUntilTheSelectionChanges) {
  Srv_Links::sysInf = [] {
    Srv_SysInf s;
    s.SelWd = 1;
    return s;
  };
  pane->Show();
  Sel_Acp_AcL(6, QStringLiteral("gValue"));
  ASSERT_TRUE(Mod_Post::MPs_SamSl);
  ASSERT_EQ(Mod_Post::MPs_SamWd, QStringLiteral("gValue"));
  keyDown(code, VK_SHIFT);
  keyUp(code, VK_SHIFT);
  EXPECT_TRUE(Mod_Post::MPs_SamSl) << "a key that changes nothing";
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  post(code, WM_LBUTTONUP, 0, {400, 300});
  EXPECT_TRUE(Mod_Post::MPs_SamSl) << "a click that leaves the selection";
  pane->SetSelection(6, 5, 6, 10);
  keyDown(code, VK_SHIFT);
  keyUp(code, VK_SHIFT);
  EXPECT_FALSE(Mod_Post::MPs_SamSl) << "the selection changed";
  Sel_Acp_AcL(6, QStringLiteral("gValue"));
  ASSERT_TRUE(Mod_Post::MPs_SamSl);
  pane->SetSelection(6, 5, 6, 5);
  post(code, WM_LBUTTONDOWN, MK_LBUTTON, {400, 300});
  post(code, WM_LBUTTONUP, 0, {400, 300});
  EXPECT_FALSE(Mod_Post::MPs_SamSl) << "a click that collapsed the selection";
}
