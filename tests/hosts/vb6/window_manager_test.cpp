// The window manager as the VB6 edition runs it: a locked project is no refusal, the SQL assistant is one of the
// pop-ups, the window command closes one pop-up, and a dialog that hid itself stays loaded.
#include "ui/framework/framework_fixture.h"

#include <QGuiApplication>
#include <QTest>

namespace {

using vb::forms::Form;
using vb::forms::Forms;

class Popup : public Form {
 public:
  explicit Popup(const QString& name) : Form(name) {}
};

class Vb6WindowManagerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Main::MMn_ProID = QStringLiteral("VyxVB6");
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    for (const QString& n : Mod_Form::popUpNames()) Forms::Register(n, [n] { return std::make_unique<Popup>(n); });
    for (const QString& n : Mod_Form::dialogNames()) Forms::Register(n, [n] { return std::make_unique<Popup>(n); });
    vb::forms::setModalRunner([this](Form& f) {
      shown << f.Name();
      f.Hide();
    });
  }
  static QStringList loadedNames() {
    QStringList out;
    for (Form* f : Forms::All()) out << f->Name();
    return out;
  }
  QStringList shown;
};

TEST_F(Vb6WindowManagerTest, ALockedProjectOpensToolWindowsInTheVb6Edition) {
  project()->setProtection(vbe::vbext_pp_locked);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  EXPECT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
  EXPECT_TRUE(messages.empty());
  // The Access edition refuses it.
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  EXPECT_EQ(loaded(QStringLiteral("Frm_Search")), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("保護されたプロジェクト")));
}

// Without any project, or with a project that has no module, a tool window's command says so (exclamation icon, OK
// button) and opens nothing; the focus timer runs on only while another add-in window is open. Asked for the
// current window while none is visible, it opens nothing and leaves the timer off.
TEST_F(Vb6WindowManagerTest, NoProjectOrNoModuleIsSaidAndNothingOpens) {
  struct Case {
    const char* what;
    bool noProject, noModule;
    const char* openFirst;  // a tool window open before
    const char* request;
    const char* message;
    bool timerOn;
  };
  const Case cases[] = {
      {"a project without modules", false, true, "", "Frm_List", "有効なモジュールがありません。", false},
      {"no project", true, false, "", "Frm_List", "有効なプロジェクトがありません。", false},
      {"no project, another window open", true, false, "Frm_Value", "Frm_List", "有効なプロジェクトがありません。", true},
      {"the current window asked for, none visible", false, false, "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (*c.openFirst) {
      Mod_Form::Set_Dva_Frm(QString::fromLatin1(c.openFirst), false);
    }
    if (c.noProject) {
      vbe::VBProject* p = project();
      vbe_->setActiveVBProject(nullptr);
      vbe_->VBProjects().Remove(p);
    }
    if (c.noModule) {
      vbe::VBComponents& all = project()->VBComponents();
      while (all.Count() > 0) all.Remove(all.Item(1));
    }
    messages.clear();
    timerCalls.clear();
    Mod_Form::Set_Dva_Frm(QString::fromLatin1(c.request), false);
    if (*c.request) {
      EXPECT_EQ(loaded(QString::fromLatin1(c.request)), nullptr);
    }
    EXPECT_EQ(Forms::Count(), *c.openFirst ? 1 : 0);
    ASSERT_EQ(messages.size(), *c.message ? 1u : 0u);
    if (*c.message) {
      EXPECT_EQ(messages[0].text.trimmed(), QString::fromUtf8(c.message));
      EXPECT_EQ(messages[0].style, 48) << "exclamation icon, OK button only";
    }
    ASSERT_FALSE(timerCalls.empty());
    EXPECT_EQ(focusTimer, c.timerOn);
  }
}

// The window command minimises every visible tool window while one of them stands normal, and restores them when
// all are minimised.
TEST_F(Vb6WindowManagerTest, TheWindowCommandMinimisesAllOrRestoresAll) {
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  ASSERT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
  ASSERT_EQ(loaded(QStringLiteral("Frm_List"))->WindowState(), 0);
  Mod_Form::Ctl_Fnc_Frm(0);
  EXPECT_EQ(loaded(QStringLiteral("Frm_List"))->WindowState(), 1);
  Mod_Form::Ctl_Fnc_Frm(0);
  EXPECT_EQ(loaded(QStringLiteral("Frm_List"))->WindowState(), 0);
}

// In single-window mode the visible current window is hidden (it stays loaded and listed) and a window already loaded
// comes back in the normal state with its top and right edge where the hidden one had them, its width its own.
TEST_F(Vb6WindowManagerTest, SingleWindowModeHidesTheCurrentWindowAndPutsTheLoadedOneInItsPlace) {
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  Form* list = loaded(QStringLiteral("Frm_List"));
  Form* search = loaded(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(list && search);
  list->Move(1500, 1200, 4000, 3000);
  search->Move(6000, 2400, 5000, 4000);
  search->setWindowState(1);
  frm_sys().set(store::SI::WinDs0, 0);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);  // the current window asked again: nothing hidden
  EXPECT_TRUE(list->Visible());
  ASSERT_EQ(loaded(QStringLiteral("Frm_Search")), search);
  EXPECT_EQ(search->WindowState(), 0);
  search->Move(6000, 2400, 5000, 4000);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  EXPECT_FALSE(search->Visible());
  EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Search")));
  EXPECT_EQ(Mod_Form::MMn_OpnWn, (QStringList{"Frm_List", "Frm_Search"}));
  ASSERT_EQ(loaded(QStringLiteral("Frm_List")), list);
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->WindowState(), 0);
  EXPECT_NEAR(list->Top(), 2400, 15);
  EXPECT_NEAR(list->Left() + list->Width(), 11000, 15);
  EXPECT_NEAR(list->Width(), 4000, 15);
}

// The resize step after the window was minimised brings the IDE back from minimised, shows the code window of the
// current module and refreshes the window; the report window never gets a sizing frame.
TEST_F(Vb6WindowManagerTest, TheFirstResizeAfterMinimisingShowsTheCodeAndRefreshesTheWindow) {
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form& f = *loaded(QStringLiteral("Frm_Value"));
  FakeTool* t = tool(QStringLiteral("Frm_Value"));
  vbe::CodePane* pane = project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  vbe_->setActiveCodePane(pane);
  pane->SetSelection(2, 1, 2, 1);
  vbe::CodePane* other = project()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
  bool activated = true;
  f.setWindowState(1);
  QCoreApplication::processEvents();  // the window system reports the minimise before anything else happens
  Mod_Form::Std_Rsz_Prc(f, activated);
  EXPECT_EQ(Mod_Form::MMn_LstWS, 1);
  other->Show();
  other->Window()->SetFocus();
  vbe_->setActiveCodePane(pane);
  vbe_->MainWindow()->setWindowState(vbe::vbext_ws_Minimize);
  Mod_Post::MPs_DblCk = true;
  const int before = t->refreshes;
  f.setWindowState(0);
  Mod_Form::Std_Rsz_Prc(f, activated);
  EXPECT_EQ(Mod_Form::MMn_LstWS, 0);
  EXPECT_EQ(vbe_->MainWindow()->WindowState(), vbe::vbext_ws_Normal);
  EXPECT_EQ(vbe_->ActiveWindow(), pane->Window());
  EXPECT_EQ(t->refreshes, before + 1);
  EXPECT_TRUE(Mod_Form::MMn_RszSk);
  EXPECT_FALSE(Mod_Post::MPs_DblCk);
  constexpr qintptr kFrame = win32::WS_THICKFRAME | win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
  EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE) & kFrame, kFrame);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Report"), false);
  Form& report = *loaded(QStringLiteral("Frm_Report"));
  Mod_Form::Std_Rsz_Prc(report, activated);
  EXPECT_EQ(win32::GetWindowLong(report.hWnd(), win32::GWL_STYLE) & kFrame, 0);
  // A rolled-up window in the normal state loses its frame and boxes; unrolled, it has them again.
  f.setHeight(int(Frm_Shared::MMn_MinHt));
  Mod_Form::Std_Rsz_Prc(f, activated);
  EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE) & kFrame, 0);
  f.setHeight(int(Frm_Shared::MMn_MinHt) + 3000);
  Mod_Form::Std_Rsz_Prc(f, activated);
  EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE) & kFrame, kFrame);
}

// Restored by itself while the IDE is minimised (from the desktop, after the IDE took it along when minimised), a tool
// window brings the IDE back, shows the code window of the current module and refreshes itself, every time.
TEST_F(Vb6WindowManagerTest, AToolWindowRestoredWhileTheIdeIsMinimisedBringsTheIdeBack) {
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form& f = *loaded(QStringLiteral("Frm_Value"));
  FakeTool* t = tool(QStringLiteral("Frm_Value"));
  const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  if (onX11) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    f.window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([t] { return t->activated(); }, 3000));
  }
  ASSERT_TRUE(t->activated());
  vbe::CodePane* pane = project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  vbe_->setActiveCodePane(pane);
  const auto settle = [&](int state) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.WindowState() == state; }, 3000)) << "state " << state;
    QTest::qWait(onX11 ? 300 : 0);
  };
  for (int round = 0; round < 3; ++round) {
    vbe_->MainWindow()->setWindowState(vbe::vbext_ws_Minimize);
    f.setWindowState(1);
    settle(1);
    Mod_Form::MMn_RszSk = false;
    const int before = t->refreshes;
    f.window()->showNormal();
    settle(0);
    EXPECT_EQ(vbe_->MainWindow()->WindowState(), vbe::vbext_ws_Normal) << "round " << round;
    EXPECT_EQ(vbe_->ActiveWindow(), pane->Window()) << "round " << round;
    EXPECT_GE(t->refreshes, before + 1) << "round " << round;
    EXPECT_TRUE(Mod_Form::MMn_RszSk) << "round " << round;
    EXPECT_EQ(Mod_Form::MMn_LstWS, 0) << "round " << round;
  }
}

// A tool window of a locked project is minimised and restored like any other: the restore refreshes it, and with
// no module to show (the locked project names none) it shows no code window and raises no failure report.
TEST_F(Vb6WindowManagerTest, ALockedProjectsWindowIsRestoredWithoutAFailureReport) {
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form& f = *loaded(QStringLiteral("Frm_Value"));
  FakeTool* t = tool(QStringLiteral("Frm_Value"));
  ASSERT_TRUE(t->activated());
  vbe::CodePane* pane = project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  vbe_->setActiveCodePane(pane);
  project()->setProtection(vbe::vbext_pp_locked);
  f.setWindowState(1);
  f.Resize();
  EXPECT_EQ(Mod_Form::MMn_LstWS, 1);
  const int before = t->refreshes;
  Mod_Form::MMn_RszSk = false;
  f.setWindowState(0);
  f.Resize();
  EXPECT_EQ(Mod_Form::MMn_LstWS, 0);
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? std::string() : messages[0].text.toStdString());
  ASSERT_EQ(loaded(QStringLiteral("Frm_Value")), &f);
  EXPECT_EQ(t->refreshes, before + 1);
  EXPECT_TRUE(Mod_Form::MMn_RszSk);
  constexpr qintptr kFrame = win32::WS_THICKFRAME | win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
  EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE) & kFrame, kFrame);
}

// Restoring all after the control information was the front window goes to the designer; after another window it
// shows the code window of the current module when no code window is being edited. A locked project names no
// module: the windows come back without a code window and without a failure report.
TEST_F(Vb6WindowManagerTest, RestoringAllAfterTheControlInformationWasInFrontGoesToTheDesigner) {
  frm_sys().set(store::SI::WinDs0, 1);
  int designerShown = 0;
  Frm_Links::Dsp_Obj_Win = [&] { ++designerShown; };
  vbe::CodePane* pane = project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  vbe_->setActiveCodePane(pane);
  pane->SetSelection(1, 1, 1, 1);
  struct Case {
    const char* front;
    int designer;
    bool locked;
  };
  for (const Case c : {Case{"Frm_Inform", 1, false}, Case{"Frm_List", 0, false}, Case{"Frm_List", 0, true}}) {
    SCOPED_TRACE(std::string(c.front) + (c.locked ? ", locked project" : ""));
    designerShown = 0;
    messages.clear();
    Mod_Form::Set_Dva_Frm(c.designer ? QStringLiteral("Frm_List") : QStringLiteral("Frm_Inform"), false);
    Mod_Form::Set_Dva_Frm(QString::fromLatin1(c.front), false);
    Form* front = loaded(QString::fromLatin1(c.front));
    ASSERT_NE(front, nullptr);
    Mod_Form::Ctl_Fnc_Frm(1);
    ASSERT_EQ(front->WindowState(), 1);
    vbe::CodePane* other = project()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
    other->Show();
    other->Window()->SetFocus();
    vbe_->setActiveCodePane(pane);
    if (c.locked) project()->setProtection(vbe::vbext_pp_locked);
    win32::SetWindowText(ide_, ideCaption());  // no code window being edited
    win32::WindowRegistry::instance().activate(ide_);
    Mod_Form::Ctl_Fnc_Frm(2);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? std::string() : messages[0].text.toStdString());
    ASSERT_EQ(loaded(QString::fromLatin1(c.front)), front);
    EXPECT_EQ(front->WindowState(), 0);
    EXPECT_EQ(win32::GetForegroundWindow(), front->hWnd());
    EXPECT_EQ(designerShown, c.designer);
    if (!c.designer) {
      EXPECT_EQ(vbe_->ActiveWindow(), c.locked ? other->Window() : pane->Window());
    }
  }
}

// The focus tick treats the control information like any other tool window: no code pane is needed, a minimised
// window ends the tick, and while an own pop-up menu shows the tick ends without touching the focus. Only the
// control information leaves the designer in front; another tool window needs a code pane and brings the current
// module's code window back when no code window is being edited.
TEST_F(Vb6WindowManagerTest, TheFocusTickTreatsTheControlInformationLikeAnyToolWindow) {
  struct Case {
    const char* what;
    const char* form;
    int state;
    bool menu;
    bool codePane;  // the IDE has an active code pane
    bool result;
    int action;
    bool codeShown;
    bool locked = false;
  };
  const Case cases[] = {
      {"control information, normal, pointer over it", "Frm_Inform", 0, false, false, true, 1, false},
      {"control information over the designer, a code pane open", "Frm_Inform", 0, false, true, true, 1, false},
      {"control information minimised", "Frm_Inform", 1, false, false, false, 0, false},
      {"control information while a pop-up menu shows", "Frm_Inform", 0, true, false, false, 0, false},
      {"module list over the designer, a code pane open", "Frm_List", 0, false, true, true, 1, true},
      {"module list without a code pane", "Frm_List", 0, false, false, false, 0, false},
      {"module list of a locked project, which names no module", "Frm_List", 0, false, true, true, 1, false, true},
  };
  vbe::CodePane* pane = project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  vbe::CodePane* other = project()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QString::fromLatin1(c.form);
    frm_sys().set(store::SI::WinDs0, 1);
    frm_sys().set(store::SI::WinRS, 1);
    Frm_Links::Rev_Win_Siz = [](Form*, int) {};
    Mod_Form::Set_Dva_Frm(name, false);
    Form* f = loaded(name);
    ASSERT_NE(f, nullptr);
    f->Move(1300 * 15, 100 * 15, 400 * 15, 300 * 15);
    f->setWindowState(c.state);
    pane->Show();
    other->Show();
    other->Window()->SetFocus();  // another window stands in front of the module's code window
    vbe_->setActiveCodePane(c.codePane ? pane : nullptr);
    project()->setProtection(c.locked ? vbe::vbext_pp_locked : vbe::vbext_pp_none);
    win32::SetWindowText(ide_, ideCaption());  // no code window being edited
    Mod_Main::MMn_PMnFg = c.menu;
    win32::WindowRegistry::instance().activate(ide_);
    setPointer(1500, 250);
    ASSERT_TRUE(Mod_Form::Get_For_Tol());
    int action = -1;
    qintptr pointer = 0;
    EXPECT_EQ(Mod_Form::Chk_Focus_Timer(action, pointer), c.result);
    EXPECT_EQ(action, c.action);
    if (c.result) {
      EXPECT_EQ(win32::GetForegroundWindow(), f->hWnd());
    } else {
      EXPECT_EQ(win32::GetForegroundWindow(), ide_);
    }
    EXPECT_EQ(vbe_->ActiveWindow(), c.codeShown ? pane->Window() : other->Window());
    Mod_Main::MMn_PMnFg = false;
    Forms::Unload(name);
    flush();
  }
}

TEST_F(Vb6WindowManagerTest, PopUpsCloseInTheirOrderWithTheSqlAssistant) {
  for (const QString& n : {QStringLiteral("Frm_Snippet"), QStringLiteral("Frm_SQLCp"), QStringLiteral("Frm_PopUp")})
    Forms::Get(n);
  Mod_Form::Unl_Pop_Frm();
  flush();
  EXPECT_EQ(loadedNames(), QStringList());
}

TEST_F(Vb6WindowManagerTest, TheWindowCommandClosesThePopUpLoadedLastOnly) {
  frm_sys().set(store::SI::WinDs0, 1);
  const QStringList kept{QStringLiteral("Frm_Chart"), QStringLiteral("Frm_Control"), QStringLiteral("Frm_Search")};
  for (const QString& n : kept + QStringList{QStringLiteral("Frm_List")}) Mod_Form::Set_Dva_Frm(n, false);
  Forms::Get(QStringLiteral("Frm_SQLCp")).Show();
  Forms::Get(QStringLiteral("Frm_PopUp")).Show();
  Mod_Form::Ctl_Fnc_Frm(1);
  flush();
  // The definition pop-up went; the SQL assistant, loaded before it, was minimised with the tool windows.
  QStringList names = loadedNames();
  names.sort();
  EXPECT_EQ(names, (QStringList{"Frm_Chart", "Frm_Control", "Frm_List", "Frm_SQLCp", "Frm_Search"}));
  EXPECT_EQ(loaded(QStringLiteral("Frm_SQLCp"))->WindowState(), 1);
  // Closing all closes the SQL assistant and the others too; the chart, control-structure and search windows are
  // only hidden.
  Mod_Form::Ctl_Fnc_Frm(3);
  flush();
  names = loadedNames();
  names.sort();
  EXPECT_EQ(names, kept);
  for (const QString& n : kept) EXPECT_FALSE(loaded(n)->Visible()) << n.toStdString();
}

// Outside code editing a dialog that needs the code opens nothing, though the open pop-up still closes; the options
// dialog first unloads every add-in window, the hidden search window too.
TEST_F(Vb6WindowManagerTest, DialogsOutsideCodeEditingAndTheOptionsDialogClearTheWindows) {
  Forms::Get(QStringLiteral("Frm_PopUp")).Show();
  Frm_Shared::MMn_PUpFm = QStringLiteral("Frm_PopUp");
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Replace"), nullptr);
  flush();
  EXPECT_EQ(shown, QStringList());
  EXPECT_FALSE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_PopUp")));

  frm_sys().set(store::SI::WinDs0, 1);
  for (const char* n : {"Frm_Search", "Frm_List"}) Mod_Form::Set_Dva_Frm(QString::fromLatin1(n), false);
  Mod_Form::Ctl_Fnc_Frm(3);  // the search window is hidden, the list unloaded
  flush();
  ASSERT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Search")));
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  QStringList loadedWhenShown;
  vb::forms::setModalRunner([&](Form& f) {
    shown << f.Name();
    for (Form* o : Forms::All())
      if (o != &f) loadedWhenShown << o->Name();
    f.Hide();
  });
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Option"), nullptr);
  EXPECT_EQ(shown, QStringList{QStringLiteral("Frm_Option")});
  EXPECT_EQ(loadedWhenShown, QStringList());
}

// Outside code editing (the designer or another IDE window in front) only the options, version, tab-order, control
// property and export dialogs open; while a code window is edited every dialog opens.
TEST_F(Vb6WindowManagerTest, OnlyTheDialogsThatNeedNoCodeOpenOutsideCodeEditing) {
  const QStringList outside{QStringLiteral("Frm_Option"), QStringLiteral("Frm_Version"), QStringLiteral("Frm_TabOdr"),
                            QStringLiteral("Frm_CtlInfo"), QStringLiteral("Frm_ExpSrc")};
  const QStringList all{QStringLiteral("Frm_LinNo"),  QStringLiteral("Frm_Trace"),  QStringLiteral("Frm_Mouse"),
                        QStringLiteral("Frm_TabOdr"), QStringLiteral("Frm_CtlInfo"), QStringLiteral("Frm_Replace"),
                        QStringLiteral("Frm_Option"), QStringLiteral("Frm_Version"), QStringLiteral("Frm_State"),
                        QStringLiteral("Frm_ExpSrc"), QStringLiteral("Frm_SniOpt"), QStringLiteral("Frm_Jump")};
  vbe::CodePane* pane = project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  vbe_->setActiveCodePane(pane);
  for (const bool editing : {false, true}) {
    win32::SetWindowText(ide_, editing ? QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]")
                                       : QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Form1 (Form)]"));
    for (const QString& name : all) {
      SCOPED_TRACE(name.toStdString() + (editing ? " while editing" : " outside code editing"));
      shown.clear();
      Mod_Form::Exc_SFn_Frm(name, nullptr);
      EXPECT_EQ(shown, editing || outside.contains(name) ? QStringList{name} : QStringList());
      if (Mod_Form::Chk_Lod_Frm(name)) Forms::Unload(name);
      flush();
    }
  }
}

TEST_F(Vb6WindowManagerTest, ADialogThatHidItselfStaysLoaded) {
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_EQ(shown, QStringList{QStringLiteral("Frm_Version")});
  EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Version")));
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  Forms::Unload(QStringLiteral("Frm_Version"));
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_FALSE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Version")));
}

}  // namespace
