#include "hook_fixture.h"

#include "core/services/srv_bars.h"
#include "core/services/sub_history.h"
#include "platform/forms/form.h"
#include "support/desktop_stacking.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QRect>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace hooktest;
using namespace win32;

TEST_F(HookTest, FocusIntervalIsTenthsOfASecondPlusFifty) {
  for (const auto& [step, ms] : std::vector<std::pair<int, int>>{{3, 350}, {0, 50}, {10, 1050}}) {
    Mod_SysInf::SysInf.set(store::SI::FTime, step);
    EXPECT_EQ(Focus_Interval(), ms);
  }
}

TEST_F(HookTest, SetTimerAnswersThePreviousStateAndIsIdempotent) {
  EXPECT_FALSE(Set_Timer(false));
  EXPECT_FALSE(Set_Timer(true));
  const quintptr id = Mod_Post::MPs_FcsTm;
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(Set_Timer(true));
  EXPECT_EQ(Mod_Post::MPs_FcsTm, id);
  EXPECT_TRUE(Set_Timer(false));
  EXPECT_EQ(Mod_Post::MPs_FcsTm, 0u);
  EXPECT_FALSE(TimerEngine::isActive(0, id));
}

// The hook check removes the hook for the Properties, Find and Replace windows and installs it for the others,
// and leaves it alone while a dialog of the add-in is open.
TEST_F(HookTest, HookCheckFollowsTheActiveIdeWindow) {
  struct Case {
    int type;
    bool dialog;
    bool hooked;
    bool fullCheck;
  };
  const std::vector<Case> cases = {{vbe::vbext_wt_FindReplace, false, false, true},
                                   {vbe::vbext_wt_Find, false, false, false},
                                   {vbe::vbext_wt_PropertyWindow, false, false, false},
                                   {vbe::vbext_wt_CodeWindow, false, true, false},
                                   {vbe::vbext_wt_FindReplace, true, true, false}};
  Ctl_MHk_Prc();
  const quintptr id = Mod_Post::MPs_MHkTm;
  Ctl_MHk_Prc();
  EXPECT_EQ(Mod_Post::MPs_MHkTm, id);  // one hook check at a time
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Mod_Ref::MPs_FulCk = false;
    Mod_Main::MMn_DlgFg = c.dialog;
    if (c.type == 0)
      pane->Show();
    else
      vbe_->setActiveWindow(vbe_->toolWindow(c.type));
    TimerEngine::advance(500);
    EXPECT_EQ(Mod_Post::MPs_MHkFg, c.hooked);
    EXPECT_EQ(Mod_Ref::MPs_FulCk, c.fullCheck);
  }
  Mod_Main::MMn_DlgFg = false;
}

namespace {
// The add-in's toolbar as the design-mode check sees it.
class Toolbar : public Srv_Bar {
 public:
  QString Name() const override { return QStringLiteral("Vyx/Access"); }
  bool Visible() const override { return visible; }
  void setVisible(bool v) override { visible = v; }
  bool Enabled() const override { return true; }
  void setEnabled(bool) override {}
  int count() const override { return 0; }
  Srv_BarCtl* item(int) const override { return nullptr; }
  Srv_BarCtl* control(const QString&) const override { return nullptr; }
  void ShowPopup() override {}
  bool visible = false;
};
}  // namespace

// The toolbar is created hidden; without any input reaching the IDE, the hook check's own timer message passes the
// hook its first tick installed, whose design-mode gate shows the toolbar in design mode and hides it in break mode,
// but not while the hook is off for the Properties window.
TEST_F(HookTest, HookCheckShowsTheToolbarInDesignModeWithoutInput) {
  struct Case {
    const char* caption;
    int activeWindow;  // -1: the code pane
    bool before;
    bool after;
  };
  const std::vector<Case> cases = {
      {"Microsoft Visual Basic for Applications - db1.accdb - [Module1 (コード)]", -1, false, true},
      {"Microsoft Visual Basic for Applications - db1.accdb [中断] - [Module1 (コード)]", -1, true, false},
      {"Microsoft Visual Basic for Applications - db1.accdb [実行中] - [Module1 (コード)]", -1, true, false},
      {"Microsoft Visual Basic for Applications - db1.accdb - [Module1 (コード)]", vbe::vbext_wt_PropertyWindow, false,
       false},
  };
  Toolbar bar;
  Mod_Main::MMn_CBrTB = &bar;
  Stop_MHk_Post();
  Ctl_MHk_Prc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    SetWindowText(ide, QString::fromUtf8(c.caption));
    if (c.activeWindow < 0)
      pane->Show();
    else
      vbe_->setActiveWindow(vbe_->toolWindow(c.activeWindow));
    // An earlier tick in the Properties window has taken the hook off already.
    if (c.activeWindow == vbe::vbext_wt_PropertyWindow) Stop_MHk_Post();
    bar.visible = c.before;
    TimerEngine::advance(1000);  // two ticks: the first may install the hook, the second's message passes it
    EXPECT_EQ(bar.visible, c.after);
  }
  Mod_Main::MMn_CBrTB = nullptr;
}

TEST_F(HookTest, FocusTickRefreshesTheVisibleToolWindow) {
  WindowRegistry::instance().activate(toolWnd);
  pane->Window()->setWindowState(vbe::vbext_ws_Normal);
  Set_Timer(true);
  TimerEngine::advance(350);
  const QStringList got = take();
  EXPECT_TRUE(got.contains(QStringLiteral("Frm_Search.Run_Focus_Timer")));
  EXPECT_TRUE(got.contains(QStringLiteral("Ctl_RVw_Rsz:2")));
  EXPECT_NE(Mod_Post::MPs_FcsTm, 0u);  // restarted at the end of the tick
}

TEST_F(HookTest, FocusTickWaitsWhileAButtonIsHeldAndResetsThePointerAfterwards) {
  InputState::setKeyDown(VK_LBUTTON, true);
  Set_Timer(true);
  TimerEngine::advance(350);
  QStringList got = take();
  EXPECT_FALSE(got.contains(QStringLiteral("Frm_Search.Run_Focus_Timer")));
  EXPECT_FALSE(got.contains(QStringLiteral("pointer:0")));
  InputState::setKeyDown(VK_LBUTTON, false);
  TimerEngine::advance(350);
  got = take();
  EXPECT_TRUE(got.contains(QStringLiteral("pointer:0")));
}

TEST_F(HookTest, FocusTimerStopsWhenNothingIsLoadedAndOutsideDesignMode) {
  forms.clear();
  Set_Timer(true);
  TimerEngine::advance(350);
  EXPECT_EQ(Mod_Post::MPs_FcsTm, 0u);

  forms = {toolInfo};
  Set_Timer(true);
  WindowRegistry::instance().setCaption(ide, GetWindowText(ide) + QStringLiteral(" [実行中]"));
  take();
  TimerEngine::advance(350);
  EXPECT_EQ(take(), QStringList{QStringLiteral("All_Unl_Prc:1")});
  EXPECT_EQ(Mod_Post::MPs_FcsTm, 0u);
}

// A tick refreshes no window while a dialog of the add-in is open, while any mouse button is held, while a menu,
// list or dialog of the IDE is open above it, or while the IDE is minimised; the timer runs on, and the next tick
// after the condition ends refreshes the window again. The pointer goes back to the default only with no button held.
TEST_F(HookTest, FocusTickRefreshesNothingWhileTheIdeIsBusyOrMinimised) {
  struct Case {
    const char* name;
    std::function<void()> begin;
    std::function<void()> end;
    bool pointerReset;
  };
  HWND menu = 0;
  const std::vector<Case> cases = {
      {"a dialog of the add-in", [] { Mod_Main::MMn_DlgFg = true; }, [] { Mod_Main::MMn_DlgFg = false; }, true},
      {"left button", [] { InputState::setKeyDown(VK_LBUTTON, true); },
       [] { InputState::setKeyDown(VK_LBUTTON, false); }, false},
      {"right button", [] { InputState::setKeyDown(VK_RBUTTON, true); },
       [] { InputState::setKeyDown(VK_RBUTTON, false); }, false},
      {"middle button", [] { InputState::setKeyDown(VK_MBUTTON, true); },
       [] { InputState::setKeyDown(VK_MBUTTON, false); }, false},
      {"a menu of the IDE",
       [&] {
         menu = WindowRegistry::instance().registerWindow(WindowSpec{QStringLiteral("#32768"), QString(), 0, ide,
                                                                     WS_POPUP | WS_VISIBLE, 0, QRect(50, 50, 120, 200)});
       },
       [&] { WindowRegistry::instance().unregisterWindow(menu); }, true},
      {"the IDE minimised", [this] { vbe_->MainWindow()->setWindowState(vbe::vbext_ws_Minimize); },
       [this] { vbe_->MainWindow()->setWindowState(vbe::vbext_ws_Normal); }, true},
  };
  const QString refresh = QStringLiteral("Frm_Search.Run_Focus_Timer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRegistry::instance().activate(toolWnd);
    pane->Window()->setWindowState(vbe::vbext_ws_Normal);
    c.begin();
    take();
    Set_Timer(true);
    TimerEngine::advance(350);
    QStringList got = take();
    EXPECT_FALSE(got.contains(refresh)) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(got.contains(QStringLiteral("pointer:0")), c.pointerReset);
    EXPECT_NE(Mod_Post::MPs_FcsTm, 0u);
    c.end();
    TimerEngine::advance(350);
    got = take();
    EXPECT_TRUE(got.contains(refresh)) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("pointer:0")));
    Set_Timer(false);
  }
}

// With a tool window in front and no code window being edited, a tick shows the code window of the module the
// IDE names, also when no code pane is open, and gives the focus back to the tool window; a caption that names no
// module shows nothing and reports no failure.
TEST_F(HookTest, FocusTickShowsTheCodeWindowOfTheNamedModuleBehindTheToolWindow) {
  struct Case {
    const char* what;
    QString ideCaption;
    bool shown;
  };
  const Case cases[] = {
      {"the IDE names Module1", QStringLiteral("Microsoft Visual Basic for Applications - db1.accdb - [Module1 (コード)]"), true},
      {"the IDE names no module", QStringLiteral("Microsoft Visual Basic for Applications - db1.accdb"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pane->Window()->Close();
    ASSERT_EQ(vbe_->CodePanes().Count(), 0);
    WindowRegistry::instance().setCaption(ide, c.ideCaption);
    WindowRegistry::instance().activate(toolWnd);
    take();
    Set_Timer(true);
    TimerEngine::advance(350);
    const QStringList said = take();
    for (const QString& s : said) EXPECT_FALSE(s.startsWith(QLatin1String("msg"))) << s.toStdString();
    EXPECT_EQ(pane->Window()->Visible(), c.shown);
    EXPECT_EQ(GetForegroundWindow(), toolWnd);
    EXPECT_TRUE(said.contains(QStringLiteral("Frm_Search.Run_Focus_Timer"))) << said.join(u'|').toStdString();
    Set_Timer(false);
  }
}

TEST_F(HookTest, FocusTickSkipsWhileAnotherProgramIsInFront) {
  Mod_Post::MMn_LstWH = toolWnd;
  WindowRegistry::instance().activate(otherApp);
  Set_Timer(true);
  TimerEngine::advance(350);
  EXPECT_FALSE(take().contains(QStringLiteral("Frm_Search.Run_Focus_Timer")));
  EXPECT_EQ(Mod_Post::MMn_LstWH, 0);
}

// A tool window, shown in the task bar and owned by the IDE as every tool window is, stays in the desktop's task bar
// through the focus tick while the option to show tool windows there is on, and leaves it at the next tick when the
// option is off; the window stays shown either way. The state is read from the X server.
TEST_F(HookTest, ToolWindowLeavesTheTaskbarOnlyWhenTheOptionIsOff) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the task bar needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no window state to read";
#else
  struct Frm_Search : vb::forms::Form {
    Frm_Search() : Form(QStringLiteral("Frm_Search")) {}
  };
  vb::forms::Forms::Register<Frm_Search>(QStringLiteral("Frm_Search"));
  const auto leftOut = [](vb::forms::Form& f) {
    using namespace vyxtest::desktop;
    const auto states = windowProperty(xcb_window_t(f.window()->winId()), atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_SKIP_TASKBAR")) != states.end();
  };
  for (const int option : {1, 0}) {
    SCOPED_TRACE(option == 1 ? "option on" : "option off");
    Mod_SysInf::SysInf.set(store::SI::DTask, quint8(option));
    auto& f = vb::forms::Forms::Get<Frm_Search>(QStringLiteral("Frm_Search"));
    f.setBorderStyle(2);
    f.Move(3000, 1500, 4500, 3000);
    SetWindowLong(f.hWnd(), GWL_HWNDPARENT, ide);
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    QTest::qWait(300);
    ASSERT_FALSE(leftOut(f)) << "a tool window shown in the task bar is there as it opens";
    toolInfo.hwnd = f.hWnd();
    forms = {toolInfo};
    WindowRegistry::instance().activate(ide);
    Set_Timer(true);
    TimerEngine::advance(350);
    Set_Timer(false);
    if (option == 0) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return leftOut(f); }, 3000)) << "left in the task bar";
    } else {
      QTest::qWait(500);
      EXPECT_FALSE(leftOut(f)) << "taken out of the task bar";
    }
    QTest::qWait(2000);
    EXPECT_EQ(leftOut(f), option == 0) << "a while later";
    EXPECT_TRUE(f.window()->isVisible());
    EXPECT_TRUE(IsWindowVisible(f.hWnd()));
    vb::forms::Forms::Unload(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
#endif
}

TEST_F(HookTest, ControlInformationOfAnotherModuleIsUnloadedAndOfTheSameModuleStays) {
  Mod_Main::MMn_HstKd = QStringLiteral("VB6-like");
  for (const auto& [module, unloaded] : {std::pair{QStringLiteral("Class1"), true}, std::pair{QStringLiteral("Module1"), false}}) {
    SCOPED_TRACE(module.toStdString());
    forms = {toolInfo, {QStringLiteral("Frm_Inform"), 0, true, 0, module, {}}};
    take();
    Set_Timer(true);
    TimerEngine::advance(350);
    const QStringList got = take();
    EXPECT_EQ(got.contains(QStringLiteral("unload:Frm_Inform")), unloaded) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(got.contains(QStringLiteral("Set_Obj_Btn")), unloaded);
    Set_Timer(false);
  }
}

TEST_F(HookTest, PopupOpenedByTheMouseTakesTheFocusUnderThePointer) {
  openPopup();
  Mod_Post::MMn_PUpHl = true;
  InputState::setCursor({350, 350});  // inside the pop-up
  Set_Timer(true);
  TimerEngine::advance(350);
  EXPECT_EQ(GetForegroundWindow(), popWnd);
  InputState::setCursor({900, 800});
  TimerEngine::advance(350);
  EXPECT_EQ(GetForegroundWindow(), ide);
  // Opened by a key, it keeps the focus; another program in front unloads it.
  Mod_Post::MMn_PUpHl = false;
  WindowRegistry::instance().activate(popWnd);
  TimerEngine::advance(350);
  EXPECT_EQ(GetForegroundWindow(), popWnd);
  WindowRegistry::instance().activate(otherApp);
  TimerEngine::advance(350);
  EXPECT_TRUE(popInfo.name.isEmpty());
}

TEST_F(HookTest, UnloadTimerDisconnectsOnce) {
  int unloads = 0;
  Srv_Links::unloadAddin = [&] { ++unloads; };
  Mod_Post::MPs_UnlTm = Start_Unl_Tmr();
  EXPECT_NE(Mod_Post::MPs_UnlTm, 0);
  TimerEngine::advance(999);
  EXPECT_EQ(unloads, 0);
  TimerEngine::advance(3000);
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(Mod_Post::MPs_UnlTm, 0);
}

TEST_F(HookTest, ProjectSwitchUnloadsTheWindowsAndLoadsTheNewProject) {
  forms.push_back({QStringLiteral("Frm_GetIf"), 0, true, 0, {}, {}});
  // The same project: only the progress window goes.
  EXPECT_FALSE(Chk_Prj_Chg(false));
  EXPECT_EQ(take(), QStringList{QStringLiteral("unload:Frm_GetIf")});
  // Another project: every window goes and the new project is the analysed one.
  Mod_Ref::MRf_PrjNm = QStringLiteral("older");
  EXPECT_TRUE(Chk_Prj_Chg(false));
  EXPECT_TRUE(take().contains(QStringLiteral("All_Unl_Prc:0")));
  EXPECT_EQ(Mod_Ref::MRf_PrjNm, Get_Prj_Nam());
  EXPECT_FALSE(Chk_Prj_Chg(false));
}

// Coming back to a saved project with the jump option on puts the caret on the newest visited position whose
// procedure still exists and maximises its code window; with the option off the caret stays.
TEST_F(HookTest, ProjectSwitchWithTheJumpOptionGoesToTheLastVisitedProcedure) {
  for (const int jump : {1, 0}) {
    SCOPED_TRACE(jump);
    QTemporaryDir dir;
    Mod_Main::MMn_DatFd = dir.path() + QStringLiteral("/data");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    vbe_->ActiveVBProject()->setFileName(dir.path() + QStringLiteral("/db1.accdb"));
    // The project's data is loaded; the programmer visits Calc, then Helper.
    Mod_Ref::MRf_PrjNm = Get_Prj_Nam();
    Mod_Ref::MRf_HFlNm = Get_HFl_Nam();
    Mod_Ref::Int_Anl_Res(true);
    Mod_SysInf::Lod_UpdInf();
    vbe::CodeModule* module = pane->CodeModule();
    pane->SetSelection(6, 5, 6, 5);
    Set_Sif_Inf();
    pane->SetSelection(11, 5, 11, 5);
    Set_Sif_Inf();
    Mod_Main::MSI_UpdFg = true;
    ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(false));
    // Helper goes; another project was the analysed one meanwhile.
    module->DeleteLines(10, 3);
    pane->SetSelection(1, 1, 1, 1);
    pane->Window()->setWindowState(vbe::vbext_ws_Normal);
    Mod_SysInf::SysInf.set(store::SI::JmpHs, quint8(jump));
    Mod_Ref::MRf_PrjNm = QStringLiteral("older");
    EXPECT_TRUE(Chk_Prj_Chg(false));
    int sl = 0, sc = 0, el = 0, ec = 0;
    pane->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, jump == 1 ? 6 : 1);
    EXPECT_EQ(pane->Window()->WindowState(), jump == 1 ? vbe::vbext_ws_Maximize : vbe::vbext_ws_Normal);
    module->InsertLines(10, QStringLiteral("Private Sub Helper()\r\n    gValue = 1\r\nEnd Sub"));
  }
}

TEST_F(HookTest, ProtectionCheckUnloadsQuietlyOrWithTheReason) {
  EXPECT_FALSE(Chk_Protect(true));
  vbe_->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  take();
  EXPECT_TRUE(Chk_Protect(false));
  EXPECT_EQ(take(), QStringList{QStringLiteral("All_Unl_Prc:0")});
  EXPECT_TRUE(Chk_Protect(true));
  const QStringList got = take();
  EXPECT_TRUE(got.contains(QStringLiteral("All_Unl_Prc:0")));
  EXPECT_TRUE(got.join(QString()).contains(QStringLiteral("保護されたプロジェクトでは実行できません。")));
}

// Without a project the check says so when asked, and unloads the windows either way.
TEST_F(HookTest, ProtectionCheckWithoutAProject) {
  vbe_->setActiveVBProject(nullptr);
  take();
  EXPECT_TRUE(Chk_Protect(false));
  EXPECT_EQ(take(), QStringList{QStringLiteral("All_Unl_Prc:0")});
  EXPECT_TRUE(Chk_Protect(true));
  EXPECT_TRUE(take().join(QString()).contains(QStringLiteral("有効なプロジェクトがありません。")));
}

// The VB6 edition makes no protection test: a locked project passes quietly with its windows left open. Without a
// project it says so with the exclamation icon and an OK button, owned by no window, only when asked.
TEST_F(HookTest, TheVb6EditionChecksOnlyThatThereIsAProject) {
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  Mod_Main::MMn_ConFg = true;
  struct Shown {
    QString text, owner;
    int icon, buttons;
  };
  std::vector<Shown> shown;
  Srv_Links::Frm_MsgBox = [&] {
    shown.push_back({Mod_Main::MMn_MsgTx, Mod_Main::MMn_MsgOw, Mod_Main::MMn_MsgIc, Mod_Main::MMn_MsgBt});
    Mod_Main::MMn_MsgRs = 1;
  };
  vbe_->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  take();
  EXPECT_FALSE(Chk_Protect(true));
  EXPECT_EQ(take(), QStringList());
  EXPECT_TRUE(shown.empty());

  vbe_->setActiveVBProject(nullptr);
  EXPECT_TRUE(Chk_Protect(false));
  EXPECT_EQ(take(), QStringList{QStringLiteral("All_Unl_Prc:0")});
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(Chk_Protect(true));
  EXPECT_TRUE(take().contains(QStringLiteral("All_Unl_Prc:0")));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, QStringLiteral("有効なプロジェクトがありません。    "));
  EXPECT_EQ(shown[0].icon, 3);
  EXPECT_EQ(shown[0].buttons, 0);
  EXPECT_EQ(shown[0].owner, QString());
}

TEST_F(HookTest, RegisteredLinksServeTheServicesAndTheFailureReport) {
  Hooks_Register_Links();
  EXPECT_FALSE(Srv_Links::Set_Timer(true));
  EXPECT_NE(Mod_Post::MPs_FcsTm, 0u);
  Ctl_MHk_Prc();
  EXPECT_NE(Mod_Post::MPs_MHkTm, 0u);
  // A failing hook handler: the failure report stops the hook and the timers and starts the hook check again.
  Hook_Links::Chg_Focus = [] { throw vb::Error(vb::ErrInvalidCall); };
  chord(code, 0, VK_F11);
  EXPECT_EQ(Mod_Post::MPs_FcsTm, 0u);
  EXPECT_FALSE(Mod_Post::MPs_MHkFg);
  EXPECT_NE(Mod_Post::MPs_MHkTm, 0u);
  TimerEngine::advance(500);
  EXPECT_TRUE(Mod_Post::MPs_MHkFg);  // the hook check put the hook back
}

// A tick that fails leaves the focus timer off: a soft message (such as a search over too deep a With block) is
// shown once, not again on every later tick, and a hard error ends in one failure report.
TEST_F(HookTest, FailedFocusTickShowsItsMessageOnceAndLeavesTheTimerOff) {
  struct Case {
    const char* name;
    int number;
  };
  const std::vector<Case> cases = {{"soft message", vb::ErrSoftMessage}, {"hard error", vb::ErrInvalidCall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hooks_Register_Links();
    wireLinks();
    int calls = 0;
    Hook_Links::callForm = [&](const QString& f, const QString& p) {
      note(f + QLatin1Char('.') + p);
      if (p == QLatin1String("Run_Focus_Timer")) {
        ++calls;
        throw vb::Error(c.number, QStringLiteral("With のネストが深すぎます。"));
      }
    };
    WindowRegistry::instance().activate(toolWnd);
    pane->Window()->setWindowState(vbe::vbext_ws_Normal);
    take();
    Set_Timer(true);
    TimerEngine::advance(350 * 5);
    const QStringList got = take();
    EXPECT_EQ(calls, 1) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(got.filter(QStringLiteral("msgbox:")).size(), 1)
        << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Mod_Post::MPs_FcsTm, 0u);
    EXPECT_FALSE(TimerEngine::isActive(0, Mod_Post::MPs_FcsTm));
  }
}


// With the IDE and the definition pop-up as real windows on the desktop, the window manager going from one to the
// other leaves the pop-up open, tick after tick; another program's window that it activates is a window in front
// other than the IDE and the pop-up: the pop-up is unloaded at the next tick, and at the tick after, with no pop-up,
// the tool window brought forward last is forgotten and the tool window is not refreshed.
TEST_F(HookTest, AnotherProgramsWindowActivatedOnTheDesktopUnloadsThePopupAtTheNextTick) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no other program's window to show";
#else
  using vyxtest::desktop::activeWindow;
  using vyxtest::desktop::bringToFront;
  if (vyxtest::desktop::windowProperty(vyxtest::desktop::root(), vyxtest::desktop::atom("_NET_SUPPORTING_WM_CHECK")).empty())
    GTEST_SKIP() << "no window manager runs";
  auto& reg = WindowRegistry::instance();
  QWidget ideWidget;
  ideWidget.setWindowTitle(QStringLiteral("IDE"));
  ideWidget.setGeometry(60, 60, 600, 400);
  QWidget popWidget;
  popWidget.setWindowTitle(QStringLiteral(" total の定義情報"));
  popWidget.setGeometry(300, 300, 260, 140);
  const HWND ideReal = reg.registerWidget(&ideWidget, QStringLiteral("wndclass_desked_gsk"));
  popWnd = reg.registerWidget(&popWidget, QStringLiteral("ThunderDFrame"));
  Mod_Main::MMn_VBIWH = ideReal;
  ideWidget.show();
  popWidget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ideWidget));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popWidget));
  popInfo = {QStringLiteral("Frm_PopUp"), popWnd, true, 0, {}, {}};
  Set_Timer(true);
  for (QWidget* w : {&popWidget, &ideWidget}) {
    bringToFront(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == quint32(w->winId()); }, 3000));
    TimerEngine::advance(350);
    ASSERT_EQ(popInfo.name, QStringLiteral("Frm_PopUp")) << "unloaded while one of ours was in front";
  }

  vyxtest::desktop::OtherProgramWindow other;
  ASSERT_NE(other.id(), 0u);
  ASSERT_TRUE(other.activateAndWait()) << "the window manager did not activate the other program's window";
  take();
  TimerEngine::advance(350);
  EXPECT_TRUE(popInfo.name.isEmpty()) << "the pop-up stays open under another program's window";

  Mod_Post::MMn_LstWH = toolWnd;
  TimerEngine::advance(350);
  EXPECT_EQ(Mod_Post::MMn_LstWH, 0);
  EXPECT_FALSE(take().contains(QStringLiteral("Frm_Search.Run_Focus_Timer")));
  Set_Timer(false);
#endif
}
