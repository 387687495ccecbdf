// The tool-window manager, the modal dialogs and the window commands, against the window registry's model.
#include "framework_fixture.h"

#include "platform/forms/basic_controls.h"
#include "support/desktop_stacking.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <functional>

using vb::forms::Form;
using vb::forms::Forms;

namespace {

class ManagerTest : public FrameworkTest {};

// Forms keep their places in whole pixels, and the offscreen window system adds a thin frame.
constexpr double kPixelSlack = 45;

TEST_F(ManagerTest, ShowsPlacesRollsUpRestoresAndUnloadsAToolWindow) {
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  Form* f = loaded(QStringLiteral("Frm_List"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(Mod_Main::MMn_TolFm, QStringLiteral("Frm_List"));
  EXPECT_EQ(Mod_Form::MMn_OpnWn, QStringList{QStringLiteral("Frm_List")});
  EXPECT_EQ(Mod_Form::MMn_TolWH, f->hWnd());
  EXPECT_EQ(win32::GetWindowLong(f->hWnd(), win32::GWL_HWNDPARENT), ide_);
  // No saved place: the top right corner of the IDE main window, at the saved size (to the pixel and frame).
  EXPECT_NEAR(f->Left(), 1200 * 15 - 10695, kPixelSlack);
  EXPECT_NEAR(f->Top(), 100 * 15, kPixelSlack);
  EXPECT_NEAR(f->Width(), 10695, kPixelSlack);
  // The place chosen at loading is the saved one at once, not only after a resize or the closing.
  const Mod_Form::SavedRect placed = Mod_Form::savedRect(QStringLiteral("Frm_List"));
  EXPECT_NEAR(placed.left, 1200 * 15 - 10695, kPixelSlack);
  EXPECT_NEAR(placed.top, 100 * 15, kPixelSlack);
  EXPECT_NEAR(placed.width, 10695, kPixelSlack);
  EXPECT_EQ(analyses, 1);
  ASSERT_FALSE(timerCalls.empty());
  EXPECT_TRUE(timerCalls.back());

  frm_sys().set(store::SI::WinRS, 0);
  Mod_Form::MMn_RszSk = false;
  Mod_Form::Rev_Win_Siz(f, 2);
  EXPECT_EQ(f->Height(), 150);
  Mod_Form::Rev_Win_Siz(f, 1);
  EXPECT_NEAR(f->Height(), 11080, kPixelSlack);
  // Given back its height, the window lays its panels out again: the status bar lies along its bottom.
  auto* status = f->Controls.find(QStringLiteral("FSb_Info"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Top() + status->Height(), f->ScaleHeight());
  // The one-shot skip is used up by the next focus loss, also while the window is minimised.
  Mod_Form::MMn_RszSk = true;
  f->setWindowState(1);
  Mod_Form::Rev_Win_Siz(f, 2);
  EXPECT_FALSE(Mod_Form::MMn_RszSk);
  f->setWindowState(0);
  // Back from minimised, the window's resize step sets the one-shot skip again: the next focus loss keeps its
  // height and uses the skip up, the one after rolls it up.
  EXPECT_TRUE(Mod_Form::MMn_RszSk);
  Mod_Form::Rev_Win_Siz(f, 2);
  EXPECT_FALSE(Mod_Form::MMn_RszSk);
  EXPECT_NEAR(f->Height(), 11080, kPixelSlack);
  Mod_Form::Rev_Win_Siz(f, 2);
  EXPECT_EQ(f->Height(), 150);
  Mod_Form::Rev_Win_Siz(f, 1);

  f->Move(3000, 2000, 9000, 6000);
  Mod_Form::MMn_LstTp = Mod_Form::MMn_LstRt = 0;
  EXPECT_TRUE(Forms::Unload(*f));
  // The closed current window leaves its place for the next one.
  EXPECT_NEAR(Mod_Form::MMn_LstTp, 2000, kPixelSlack);
  EXPECT_NEAR(Mod_Form::MMn_LstRt, 12000, kPixelSlack);
  flush();
  EXPECT_EQ(loaded(QStringLiteral("Frm_List")), nullptr);
  EXPECT_TRUE(Mod_Form::MMn_OpnWn.isEmpty());
  EXPECT_TRUE(Mod_Main::MMn_TolFm.isEmpty());
  const Mod_Form::SavedRect r = Mod_Form::savedRect(QStringLiteral("Frm_List"));
  EXPECT_NEAR(r.left, 3000, kPixelSlack);
  EXPECT_NEAR(r.top, 2000, kPixelSlack);
  EXPECT_NEAR(r.width, 9000, kPixelSlack);
  EXPECT_NEAR(r.height, 6000, kPixelSlack);

  // Shown again, it opens where it was closed.
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  f = loaded(QStringLiteral("Frm_List"));
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(f->Left(), r.left, kPixelSlack);
  EXPECT_NEAR(f->Top(), r.top, kPixelSlack);

  // Unloading every window at once records no place.
  Mod_Form::MMn_LstTp = 7;
  Mod_Form::MMn_LstRt = 8;
  Mod_Form::All_Unl_Prc(false);
  EXPECT_EQ(loaded(QStringLiteral("Frm_List")), nullptr);
  EXPECT_EQ(Mod_Form::MMn_LstTp, 7);
  EXPECT_EQ(Mod_Form::MMn_LstRt, 8);
}

// With the size adjustment on, the window that gains the focus is at full height and every other add-in window is
// rolled up to a bar; switching the adjustment off gives every rolled-up window its saved height back.
TEST_F(ManagerTest, RollUpLeavesOneWindowAtFullHeightAndSwitchingItOffRestoresThemAll) {
  frm_sys().set(store::SI::WinDs0, 1);
  frm_sys().set(store::SI::WinRS, 1);
  editCode();
  const QStringList names = {QStringLiteral("Frm_List"), QStringLiteral("Frm_Move"), QStringLiteral("Frm_Value")};
  for (const QString& n : names) Mod_Form::Set_Dva_Frm(n, false);
  QList<Form*> forms;
  QList<int> full;
  for (const QString& n : names) {
    forms << loaded(n);
    ASSERT_NE(forms.back(), nullptr) << n.toStdString();
    full << forms.back()->Height();
    ASSERT_GT(full.back(), 150);
  }
  frm_sys().set(store::SI::WinRS, 0);
  Mod_Form::MMn_RszSk = false;
  Mod_Form::Rev_Win_Siz(forms[1], 1);
  EXPECT_EQ(forms[0]->Height(), 150);
  EXPECT_NEAR(forms[1]->Height(), full[1], kPixelSlack);
  EXPECT_EQ(forms[2]->Height(), 150);
  Mod_Form::Rev_Win_Siz(forms[1], 2);  // the focus goes back to the code: the last one rolls up too
  EXPECT_EQ(forms[1]->Height(), 150);

  frm_sys().set(store::SI::WinRS, 1);
  Mod_Form::Rev_Win_Siz(forms[1], 1);
  for (int i = 0; i < forms.size(); ++i) EXPECT_NEAR(forms[i]->Height(), full[i], kPixelSlack) << names[i].toStdString();
  Mod_Form::All_Unl_Prc(false);
}

// The arrangement takes in every add-in window on screen, not only the tool windows: a modeless window of its own
// (the line-jump window) is rolled up when a tool window gains the focus and gets its height back when the
// adjustment is switched off. A form kept loaded but hidden is left as it is.
TEST_F(ManagerTest, RollUpTakesInTheOtherAddinWindowsOnScreen) {
  for (const char* n : {"Frm_Jump", "Frm_Option"})
    Forms::Register(QString::fromLatin1(n), [n] { return std::make_unique<Form>(QString::fromLatin1(n)); });
  frm_sys().set(store::SI::WinDs0, 1);
  frm_sys().set(store::SI::WinRS, 0);
  Mod_Form::MMn_RszSk = false;
  editCode();
  Form& jump = Forms::Get(QStringLiteral("Frm_Jump"));
  jump.Move(2000, 2000, 4500, 3000);
  jump.Show();
  Form& hidden = Forms::Get(QStringLiteral("Frm_Option"));
  hidden.Move(2000, 6000, 4500, 3000);
  ASSERT_NEAR(jump.Height(), 3000, kPixelSlack);

  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);  // the tool window gains the focus
  Form* list = loaded(QStringLiteral("Frm_List"));
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->Height(), 150);
  EXPECT_EQ(jump.Height(), 150);
  EXPECT_NEAR(hidden.Height(), 3000, kPixelSlack);
  Mod_Form::MMn_RszSk = false;  // past the one-shot skip the showing leaves
  Mod_Form::Rev_Win_Siz(list, 2);  // the focus goes back to the code window
  EXPECT_EQ(list->Height(), 150);
  EXPECT_EQ(jump.Height(), 150);
  EXPECT_NEAR(hidden.Height(), 3000, kPixelSlack);

  frm_sys().set(store::SI::WinRS, 1);
  Mod_Form::Rev_Win_Siz(list, 1);
  EXPECT_NEAR(jump.Height(), 3000, kPixelSlack);
  EXPECT_GT(list->Height(), 150);
  Mod_Form::All_Unl_Prc(false);
}

TEST_F(ManagerTest, AToolWindowShowsOnceAboveTheIdeAndACommandBringsItToTheFront) {
  // The IDE main window as the host has it: a window on the desktop.
  QWidget ide;
  ide.setGeometry(100, 100, 1100, 800);
  ide.setWindowTitle(ideCaption() + QStringLiteral(" - [Module1 (コード)]"));
  const qintptr hIde = win32::WindowRegistry::instance().registerWidget(&ide, QStringLiteral("wndclass_desked_gsk"));
  ide.show();
  Mod_Main::MMn_VBIWH = hIde;
  win32::WindowRegistry::instance().activate(hIde);
  // A tool window goes on screen once, its owner known by then (taking the owner later meant mapping the window
  // again, which raced the window manager); the desktop then has the IDE as its transient parent.
  struct ShowProbe : QObject {
    QMap<QString, qintptr> ownerAtShow;
    int hides = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || !w->isWindow() || !w->objectName().startsWith(QLatin1String("Frm_"))) return false;
      if (e->type() == QEvent::Show)
        ownerAtShow[w->objectName()] = win32::GetWindowLong(
            win32::WindowRegistry::instance().handleOf(w), win32::GWL_HWNDPARENT);
      if (e->type() == QEvent::Hide) ++hides;
      return false;
    }
  } probe;
  qApp->installEventFilter(&probe);
  frm_sys().set(store::SI::WinDs0, 1);
  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form* move = loaded(QStringLiteral("Frm_Move"));
  Form* value = loaded(QStringLiteral("Frm_Value"));
  ASSERT_TRUE(move);
  ASSERT_TRUE(value);
  EXPECT_EQ(probe.ownerAtShow.value(QStringLiteral("Frm_Move")), hIde);
  EXPECT_EQ(probe.ownerAtShow.value(QStringLiteral("Frm_Value")), hIde);
  EXPECT_EQ(move->window()->windowHandle()->transientParent(), ide.windowHandle());
  EXPECT_EQ(value->window()->windowHandle()->transientParent(), ide.windowHandle());
  EXPECT_EQ(probe.hides, 0);
  const auto above = [](qintptr a, qintptr b) {
    const auto order = win32::WindowRegistry::instance().topLevelWindows();
    const auto ia = std::find(order.begin(), order.end(), win32::HWND(a));
    const auto ib = std::find(order.begin(), order.end(), win32::HWND(b));
    return ia != order.end() && ib != order.end() && ia < ib;
  };
  // A click into the code activates the IDE: its tool windows stay in front of it.
  ide.activateWindow();
  QApplication::processEvents();
  win32::WindowRegistry::instance().activate(hIde);
  EXPECT_TRUE(above(move->hWnd(), hIde));
  EXPECT_TRUE(above(value->hWnd(), move->hWnd()));
  // The command of the window further back brings it to the front, shown as it was.
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  EXPECT_TRUE(above(move->hWnd(), value->hWnd()));
  EXPECT_TRUE(above(value->hWnd(), hIde));
  EXPECT_EQ(probe.hides, 0);
  qApp->removeEventFilter(&probe);
  Forms::reset();
}

// Shown again, the chart, control-structure and search windows refresh at once; the other windows wait for the
// focus timer.
TEST_F(ManagerTest, TheChartControlAndSearchWindowsRefreshAtOnceWhenShownAgain) {
  frm_sys().set(store::SI::WinDs0, 1);
  struct Case {
    const char* name;
    bool atOnce;
  };
  for (const Case& c : {Case{"Frm_Chart", true}, Case{"Frm_Control", true}, Case{"Frm_Search", true},
                        Case{"Frm_Value", false}, Case{"Frm_List", false}}) {
    const QString name = QString::fromLatin1(c.name);
    Mod_Form::Set_Dva_Frm(name, false);
    FakeTool* t = tool(name);
    ASSERT_NE(t, nullptr) << c.name;
    t->Hide();
    t->refreshes = 0;
    Mod_Form::Set_Dva_Frm(name, false);
    EXPECT_TRUE(t->Visible()) << c.name;
    EXPECT_EQ(t->refreshes > 0, c.atOnce) << c.name << " refreshed " << t->refreshes;
  }
}

TEST_F(ManagerTest, OpenListKeepsTheMostRecentFirst) {
  frm_sys().set(store::SI::WinDs0, 1);
  for (const char* n : {"Frm_Move", "Frm_Value", "Frm_Move"}) Mod_Form::Set_Dva_Frm(QString::fromLatin1(n), false);
  EXPECT_EQ(Mod_Form::MMn_OpnWn, (QStringList{QStringLiteral("Frm_Move"), QStringLiteral("Frm_Value")}));
  EXPECT_TRUE(loaded(QStringLiteral("Frm_Value"))->Visible());
  EXPECT_TRUE(loaded(QStringLiteral("Frm_Move"))->Visible());
}

TEST_F(ManagerTest, OneWindowModeHidesTheFrontWindowAndTakesItsPlace) {
  frm_sys().set(store::SI::WinDs0, 0);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  Form* a = loaded(QStringLiteral("Frm_Move"));
  a->Move(9000, 3000, 6000, 5000);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form* b = loaded(QStringLiteral("Frm_Value"));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(a->Visible());
  EXPECT_TRUE(Chk_loaded(QStringLiteral("Frm_Move")));
  EXPECT_NEAR(b->Left() + b->Width(), a->Left() + a->Width(), kPixelSlack);
  EXPECT_NEAR(b->Top(), a->Top(), kPixelSlack);

  // Showing the visible window again neither hides nor moves it.
  const int left = b->Left();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->Left(), left);

  // The hidden window shown again comes back in the place of the visible one, restored when it was minimised.
  b->Move(15000, 4500, 7000, 5000);
  a->setWindowState(1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(a->WindowState(), 0);
  EXPECT_NEAR(a->Left() + a->Width(), 22000, kPixelSlack);
  EXPECT_NEAR(a->Top(), 4500, kPixelSlack);
}

// The control-information window asked for outside code editing belongs to the host's main window; every other
// tool window belongs to the IDE's, which then comes to the front.
TEST_F(ManagerTest, EachToolWindowHasTheOwnerItsRequestCalledFor) {
  frm_sys().set(store::SI::WinDs0, 1);
  const qintptr host = win32::WindowRegistry::instance().registerWindow(
      {QStringLiteral("OMain"), QStringLiteral("Microsoft Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 800, 600)});
  Mod_Main::MMn_HstWH = host;
  win32::WindowRegistry::instance().activate(host);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Inform"), false);
  Form* inform = loaded(QStringLiteral("Frm_Inform"));
  ASSERT_NE(inform, nullptr);
  EXPECT_EQ(win32::GetWindowLong(inform->hWnd(), win32::GWL_HWNDPARENT), host);

  win32::WindowRegistry::instance().activate(host);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form* value = loaded(QStringLiteral("Frm_Value"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(win32::GetWindowLong(value->hWnd(), win32::GWL_HWNDPARENT), ide_);
  EXPECT_EQ(win32::GetForegroundWindow(), ide_);
}

// A tool window maximised by the user from its frame, closed by its close box (the window only hides itself, as the
// control-structure and search windows do) and unloaded as the IDE closes keeps the rectangle it was left at before
// it was maximised: a maximised window records no place.
TEST_F(ManagerTest, AToolWindowMaximisedAndClosedByItsCloseBoxLeavesItsSavedRectangleAlone) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "maximising needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no maximise box to click";
#else
  namespace desktop = vyxtest::desktop;
  struct HidingTool : FakeTool {
    explicit HidingTool(const QString& name) : FakeTool(name) { hideOnClose(); }
  };
  const QString name = QStringLiteral("Frm_Control");
  Forms::Register(name, [name] { return std::make_unique<HidingTool>(name); });
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::storeRect(name, {1200, 8985, 10380, 9975});
  Mod_Form::Set_Dva_Frm(name, false);
  Form* f = loaded(name);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(desktop::waitSettledOnScreen(f->window()));
  const Mod_Form::SavedRect left = Mod_Form::savedRect(name);
  EXPECT_NEAR(left.top, 1200, kPixelSlack);
  EXPECT_NEAR(left.left, 8985, kPixelSlack);
  desktop::askToMaximise(f->window());
  ASSERT_TRUE(QTest::qWaitFor([f] { return f->WindowState() == 2; }, desktop::kDesktopWaitMs)) << "not maximised";
  ASSERT_TRUE(desktop::waitSettledOnScreen(f->window()));
  desktop::askToClose(f->window());
  ASSERT_TRUE(QTest::qWaitFor([f] { return !f->Visible(); }, desktop::kDesktopWaitMs)) << "not put away";
  ASSERT_TRUE(desktop::windowManagerCaughtUp());
  ASSERT_EQ(loaded(name), f) << "unloaded by its close box";
  EXPECT_TRUE(Forms::Unload(*f));
  flush();
  const Mod_Form::SavedRect kept = Mod_Form::savedRect(name);
  EXPECT_EQ(kept.top, left.top);
  EXPECT_EQ(kept.left, left.left);
  EXPECT_EQ(kept.width, left.width);
  EXPECT_EQ(kept.height, left.height);
#endif
}

// A tool window restored from minimised brings a minimised IDE back, shows fresh content and is not rolled up by the
// next loss of the pointer.
TEST_F(ManagerTest, RestoringAMinimisedWindowRestoresTheIdeAndRefreshesIt) {
  Form& f = Forms::Get(QStringLiteral("Frm_Value"));
  f.Show();
  FakeTool* t = tool(QStringLiteral("Frm_Value"));
  bool activated = true;
  f.setWindowState(1);
  Mod_Form::Std_Rsz_Prc(f, activated);
  vbe_->MainWindow()->setWindowState(1);
  Mod_Form::MMn_RszSk = false;
  t->refreshes = 0;
  f.setWindowState(0);
  Mod_Form::Std_Rsz_Prc(f, activated);
  EXPECT_EQ(vbe_->MainWindow()->WindowState(), 0);
  EXPECT_GE(t->refreshes, 1);
  EXPECT_TRUE(Mod_Form::MMn_RszSk);
  // A resize of a window that was not minimised before refreshes nothing.
  t->refreshes = 0;
  f.setHeight(5000);
  Mod_Form::Std_Rsz_Prc(f, activated);
  EXPECT_EQ(t->refreshes, 0);
}

struct Refusal {
  const char* name;
  std::function<void(FrameworkTest&)> arrange;
  QString request;
  QString message;
};

TEST_F(ManagerTest, RefusedRequestsShowNothingAndLeaveTheTimerByTheLoadedForms) {
  const std::vector<Refusal> cases = {
      {"no project", [](FrameworkTest&) { Mod_Main::MMn_VBEOb = nullptr; }, QStringLiteral("Frm_List"),
       QStringLiteral("有効なプロジェクトがありません。")},
      {"locked project", [](FrameworkTest& t) { t.project()->setProtection(1); }, QStringLiteral("Frm_List"),
       QStringLiteral("保護されたプロジェクトでは実行できません。")},
      {"no components", [](FrameworkTest& t) {
         auto& comps = t.project()->VBComponents();
         while (comps.Count() > 0) comps.Remove(comps.Item(1));
       }, QStringLiteral("Frm_List"), QStringLiteral("有効なモジュールがありません。")},
      {"analysis cancelled", [](FrameworkTest&) {
         Frm_Links::Get_Pgm_Inf = [](bool) {
           Mod_Ref::MRf_CanFg = true;
           return false;
         };
       }, QStringLiteral("Frm_List"), QString()},
      {"current window asked for, none visible", [](FrameworkTest&) {}, QString(), QString()},
      {"not a tool window", [](FrameworkTest&) {}, QStringLiteral("Frm_Option"), QString()},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange(*this);
    messages.clear();
    Mod_Form::Set_Dva_Frm(c.request, false);
    EXPECT_EQ(Forms::Count(), 0);
    ASSERT_EQ(messages.size(), c.message.isEmpty() ? 0u : 1u);
    if (!c.message.isEmpty()) {
      EXPECT_TRUE(messages[0].text.contains(c.message));
      EXPECT_EQ(messages[0].style, 48) << "exclamation icon, OK button only";
    }
    ASSERT_FALSE(timerCalls.empty());
    EXPECT_FALSE(focusTimer);
  }
}

// A cancelled analysis ends the show before its last step: the timer stays off, also while windows are open, until
// the next operation switches it on; a refusal by message ends with the last step.
// Another project has become the active one since the last analysis: the windows of the old one are unloaded, not
// merely hidden, before the requested window shows for the new one.
TEST_F(ManagerTest, AnotherActiveProjectUnloadsTheOldProjectsWindowsFirst) {
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  ASSERT_NE(loaded(QStringLiteral("Frm_Move")), nullptr);
  Mod_Ref::MRf_PrjNm = QStringLiteral("OtherProject");
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  flush();
  EXPECT_EQ(loaded(QStringLiteral("Frm_Move")), nullptr);
  ASSERT_NE(loaded(QStringLiteral("Frm_Value")), nullptr);
  EXPECT_TRUE(loaded(QStringLiteral("Frm_Value"))->Visible());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(focusTimer);
}

TEST_F(ManagerTest, ACancelledAnalysisLeavesTheTimerOffWhileARefusalRunsTheLastStep) {
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  EXPECT_TRUE(focusTimer);
  Frm_Links::Get_Pgm_Inf = [](bool) {
    Mod_Ref::MRf_CanFg = true;
    return false;
  };
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  EXPECT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
  EXPECT_FALSE(focusTimer);
  Frm_Links::Get_Pgm_Inf = [](bool) {
    Mod_Ref::MRf_CanFg = false;
    return false;
  };
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Nothing"), false);  // not a tool window: the last step runs
  EXPECT_TRUE(focusTimer);
}

// A window that closes itself while it is being loaded or shown ends the showing: nothing is left marked as being
// shown, so the splitter layouts of the other windows run again.
TEST_F(ManagerTest, AWindowThatClosesItselfWhileShownLeavesNoShowingUnderWay) {
  struct Case {
    const char* what;
    bool atLoad;  // else at its first activation
  };
  for (const Case& c : {Case{"closed while loading", true}, Case{"closed as it shows", false}}) {
    Forms::Register(QStringLiteral("Frm_Value"), [atLoad = c.atLoad] {
      auto f = std::make_unique<FakeTool>(QStringLiteral("Frm_Value"));
      Form* p = f.get();
      (atLoad ? p->Load : p->Activate).connect([p] { Forms::Unload(*p); });
      return f;
    });
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(loaded(QStringLiteral("Frm_Value")), nullptr) << c.what;
    EXPECT_FALSE(Mod_Form::MMn_RszRn) << c.what;
  }
}

TEST_F(ManagerTest, ToolbarTagsMapToWindowsAndControlInformationNeedsAFormModule) {
  frm_sys().set(store::SI::WinDs0, 1);
  for (int tag : {0, 10, -1}) Mod_Form::Dsp_Sel_Frm(tag);
  EXPECT_EQ(Forms::Count(), 0);

  editCode();
  Mod_Form::Dsp_Sel_Frm(5);
  EXPECT_EQ(Forms::Count(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("この機能はフォームまたはレポートモジュールでのみ利用可能です。"));

  Mod_Form::Dsp_Sel_Frm(4);
  EXPECT_TRUE(Frm_Shared::MMn_CtlNw);
  EXPECT_NE(loaded(QStringLiteral("Frm_Control")), nullptr);
  Mod_Form::Dsp_Sel_Frm(4);
  EXPECT_FALSE(Frm_Shared::MMn_CtlNw);
  Mod_Form::Dsp_Sel_Frm(9);
  EXPECT_NE(loaded(QStringLiteral("Frm_Diff")), nullptr);
}

TEST_F(ManagerTest, RefreshByNameSkipsHiddenMinimisedAndRolledUpWindowsAndPassesEachItsArgument) {
  frm_sys().set(store::SI::WinDs0, 1);
  struct Case {
    const char* name;
    QVariant arg;
  };
  for (const Case& c : {Case{"Frm_Control", 0}, Case{"Frm_List", false}, Case{"Frm_Inform", false},
                        Case{"Frm_Value", false}}) {
    const QString name = QString::fromLatin1(c.name);
    Form& f = Forms::Get(name);
    f.Show();
    FakeTool* t = tool(name);
    t->refreshes = 0;
    Mod_Form::Cal_Get_IFm(&f);
    EXPECT_EQ(t->refreshes, 1) << c.name;
    EXPECT_EQ(t->lastArg, c.arg) << c.name;
    f.setHeight(150);
    Mod_Form::Cal_Get_IFm(&f);
    f.setHeight(3000);
    f.setWindowState(1);
    Mod_Form::Cal_Get_IFm(&f);
    f.setWindowState(0);
    f.Hide();
    Mod_Form::Cal_Get_IFm(&f);
    EXPECT_EQ(t->refreshes, 1) << c.name;
  }
}

TEST_F(ManagerTest, ActivationRefreshesOnceAndResizeWaitsForIt) {
  Form& f = Forms::Get(QStringLiteral("Frm_Value"));
  f.Show();
  FakeTool* t = tool(QStringLiteral("Frm_Value"));
  bool activated = false;
  t->refreshes = 0;
  Mod_Form::Std_Rsz_Prc(f, activated);
  EXPECT_EQ(t->refreshes, 0);
  Mod_Form::Std_Act_Prc(f, activated);
  Mod_Form::Std_Act_Prc(f, activated);
  EXPECT_TRUE(activated);
  EXPECT_EQ(t->refreshes, 1);
}

// A rolled-up window can be neither sized by the user nor minimised or maximised from its frame, and the report
// window never can: the window on the screen loses its sizing border and its boxes, stays shown where it was, and
// can still be moved and unrolled, which gives them back.
TEST_F(ManagerTest, ResizeStepTakesTheSizingFrameFromRolledUpWindowsAndTheReportWindow) {
  constexpr qintptr kFrame = win32::WS_THICKFRAME | win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
  frm_sys().set(store::SI::WinRS, 0);
  const auto expectFrame = [](Form& f, bool framed, const std::string& what) {
    const QWidget* w = f.window();
    EXPECT_EQ(w->minimumSize() != w->maximumSize(), framed) << what << ": sizing border";
    EXPECT_EQ(bool(w->windowFlags() & Qt::WindowMinimizeButtonHint), framed) << what << ": minimise box";
    EXPECT_EQ(bool(w->windowFlags() & Qt::WindowMaximizeButtonHint), framed) << what << ": maximise box";
    EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE) & kFrame, framed ? kFrame : 0) << what << ": style";
    EXPECT_TRUE(f.Visible()) << what;
  };
  struct Case {
    const char* name;
    bool rollUp;  // rolled up as the pointer leaves it, else made taller
    bool framed;
  };
  // On a desktop the window manager frames, places and activates the window in its own time.
  const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  const auto settle = [onX11](const std::function<bool()>& done) {
    return onX11 ? QTest::qWaitFor(done, 3000) : done();
  };
  const auto near = [](int a, double b) { return std::abs(a - b) <= kPixelSlack; };
  for (const Case& c : {Case{"Frm_Value", false, true}, Case{"Frm_Value", true, false}, Case{"Frm_Report", false, false}}) {
    const QString name = QString::fromLatin1(c.name);
    const std::string what = std::string(c.name) + (c.rollUp ? " rolled up" : " made taller");
    Mod_Form::Set_Dva_Frm(name, false);
    Form& f = *loaded(name);
    if (onX11 && QTest::qWaitForWindowExposed(f.window())) f.window()->activateWindow();
    ASSERT_TRUE(settle([&] { return tool(name)->activated(); })) << what;
    if (onX11 && settle([&] { return f.window()->frameGeometry() != f.window()->geometry(); })) {
      // Rolled up, a window is its frame and one pixel high, as the program measures it at start-up.
      Frm_Shared::MMn_MinHt = float((f.window()->frameGeometry().height() - f.window()->height() + 1) * 15);
    }
    const int left = f.Left(), top = f.Top(), height = f.Height();
    float full = 0;  // the height that unrolling gives back
    if (c.rollUp) {
      Mod_Form::MMn_RszSk = false;
      full = Mod_Form::savedRect(name).height;
      Mod_Form::Rev_Win_Siz(&f, 2);
      EXPECT_TRUE(settle([&] { return f.Height() <= Frm_Shared::MMn_MinHt; })) << what << ": " << f.Height();
    } else {
      f.setHeight(height + 600);
      EXPECT_TRUE(settle([&] { return near(f.Height(), height + 600); })) << what << ": " << f.Height();
    }
    EXPECT_NEAR(f.Left(), left, kPixelSlack) << what;
    EXPECT_NEAR(f.Top(), top, kPixelSlack) << what;
    expectFrame(f, c.framed, what);
    if (c.rollUp) {
      f.Move(left - 600, top + 300);
      EXPECT_TRUE(settle([&] { return near(f.Left(), left - 600); })) << what << " and moved: " << f.Left();
      EXPECT_LE(f.Height(), Frm_Shared::MMn_MinHt) << what << " and moved";
      expectFrame(f, false, what + " and moved");
      Mod_Form::Rev_Win_Siz(&f, 1);
      EXPECT_TRUE(settle([&] { return near(f.Height(), full); })) << what << " and unrolled: " << f.Height();
      expectFrame(f, true, what + " and unrolled");
    }
    EXPECT_TRUE(Forms::Unload(f)) << what;
    flush();
  }
}

TEST_F(ManagerTest, LoadedFormTestComparesNamesExactly) {
  Forms::Get(QStringLiteral("Frm_List"));
  EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_List")));
  EXPECT_FALSE(Mod_Form::Chk_Lod_Frm(QStringLiteral("frm_list")));
  EXPECT_FALSE(Mod_Form::Chk_Frm_Lod(QStringLiteral("Frm_Chart")));
}

// --- modal dialogs ----------------------------------------------------------------------------------------------

class Dialog : public Form {
 public:
  explicit Dialog(const QString& name) : Form(name) { setBorderStyle(3); }
};

class DialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    for (const QString& n : Mod_Form::dialogNames())
      Forms::Register(n, [n] { return std::make_unique<Dialog>(n); });
    vb::forms::setModalRunner([this](Form& f) {
      shown.push_back(f.Name());
      timerDuringDialog = focusTimer;
      f.Hide();
    });
  }
  QStringList shown;
  bool timerDuringDialog = true;
};

TEST_F(DialogTest, OutsideCodeEditingOnlyTheSettingAndInformationDialogsOpen) {
  struct Case {
    const char* name;
    bool opens;
  };
  for (const Case& c : {Case{"Frm_LinNo", false}, Case{"Frm_Trace", false}, Case{"Frm_Replace", false},
                        Case{"Frm_TabOdr", true}, Case{"Frm_CtlInfo", true}, Case{"Frm_ExpSrc", true},
                        Case{"Frm_Version", true}, Case{"Frm_Option", true}}) {
    shown.clear();
    timerCalls.clear();
    focusTimer = true;
    Mod_Form::Exc_SFn_Frm(QString::fromLatin1(c.name), nullptr);
    EXPECT_EQ(shown.size(), c.opens ? 1 : 0) << c.name;
    EXPECT_FALSE(Mod_Form::Chk_Lod_Frm(QString::fromLatin1(c.name))) << c.name;
    if (!c.opens) {
      EXPECT_TRUE(timerCalls.empty()) << c.name << ": a refused dialog leaves the focus timer as it was";
      EXPECT_TRUE(focusTimer) << c.name;
    }
  }
}

// A dialog opened for a window stands over that window; one opened for nobody has no owner.
TEST_F(DialogTest, ADialogBelongsToTheWindowThatOpenedIt) {
  editCode();
  Form& insert = Forms::Get(QStringLiteral("Frm_Insert"));
  insert.Show();
  QList<Form*> owners;
  vb::forms::setModalRunner([&](Form& f) {
    owners << f.Owner();
    f.Hide();
  });
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_State"), &insert);
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_EQ(owners, (QList<Form*>{&insert, nullptr}));
}

TEST_F(DialogTest, TheOptionsUnloadEveryWindowAndLineLabelsAnalyseAgain) {
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Option"), nullptr);
  EXPECT_EQ(shown, QStringList{QStringLiteral("Frm_Option")});
  EXPECT_FALSE(timerDuringDialog);
  EXPECT_EQ(Forms::Count(), 0);
  EXPECT_FALSE(focusTimer);

  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  for (const char* changesCode : {"Frm_LinNo", "Frm_Trace"}) {
    const int before = analyses;
    Mod_Form::Exc_SFn_Frm(QString::fromLatin1(changesCode), nullptr);
    EXPECT_EQ(analyses, before + 1) << changesCode;
    EXPECT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
    EXPECT_TRUE(focusTimer);
  }
  const int before = analyses;
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_EQ(analyses, before) << "a dialog that changes no code analyses nothing";

  // A name no dialog bears opens nothing and leaves the timer off.
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Nothing"), nullptr);
  EXPECT_FALSE(focusTimer);
}

TEST_F(DialogTest, WindowCommandsMinimiseRestoreToggleAndClose) {
  frm_sys().set(store::SI::WinDs0, 1);
  for (const char* n : {"Frm_List", "Frm_Search", "Frm_Value"}) Mod_Form::Set_Dva_Frm(QString::fromLatin1(n), false);
  Form* front = loaded(QStringLiteral("Frm_Value"));

  Mod_Form::Ctl_Fnc_Frm(0);  // something shows normally: toggle minimises
  for (Form* f : Forms::All()) EXPECT_EQ(f->WindowState(), 1) << f->Name().toStdString();
  EXPECT_EQ(Mod_Form::MFm_MinNm, QStringLiteral("Frm_Value"));
  EXPECT_EQ(Mod_Form::MFm_MinWH, front->hWnd());

  Mod_Form::Ctl_Fnc_Frm(0);  // all minimised: toggle restores
  for (Form* f : Forms::All()) EXPECT_EQ(f->WindowState(), 0) << f->Name().toStdString();
  EXPECT_EQ(win32::GetForegroundWindow(), front->hWnd());

  Mod_Form::Ctl_Fnc_Frm(3);
  flush();
  EXPECT_EQ(loaded(QStringLiteral("Frm_List")), nullptr);
  EXPECT_EQ(loaded(QStringLiteral("Frm_Value")), nullptr);
  ASSERT_NE(loaded(QStringLiteral("Frm_Search")), nullptr);
  EXPECT_FALSE(loaded(QStringLiteral("Frm_Search"))->Visible());
}

TEST_F(DialogTest, PopUpsCloseFirst) {
  Forms::Register(QStringLiteral("Frm_PopUp"), [] { return std::make_unique<Dialog>(QStringLiteral("Frm_PopUp")); });
  Forms::Get(QStringLiteral("Frm_PopUp"));
  Mod_Form::Unl_Pop_Frm();
  EXPECT_FALSE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_PopUp")));

  // A dialog opened while the pop-up window stands closes it before the dialog shows.
  Forms::Get(QStringLiteral("Frm_PopUp"));
  Frm_Shared::MMn_PUpFm = QStringLiteral("Frm_PopUp");
  bool popUpDuringDialog = true;
  vb::forms::setModalRunner([&](Form& f) {
    popUpDuringDialog = Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_PopUp"));
    f.Hide();
  });
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  flush();
  EXPECT_FALSE(popUpDuringDialog);
  EXPECT_FALSE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_PopUp")));
}

// Minimise all, then the front window is closed: restore all brings the others back and leaves the foreground alone.
TEST_F(DialogTest, RestoringAfterTheFrontWindowWasClosedLeavesTheForegroundAlone) {
  frm_sys().set(store::SI::WinDs0, 1);
  for (const char* n : {"Frm_List", "Frm_Value"}) Mod_Form::Set_Dva_Frm(QString::fromLatin1(n), false);
  Mod_Form::Ctl_Fnc_Frm(1);
  ASSERT_EQ(Mod_Form::MFm_MinNm, QStringLiteral("Frm_Value"));
  Forms::Unload(QStringLiteral("Frm_Value"));
  flush();
  win32::WindowRegistry::instance().activate(ide_);
  Mod_Form::Ctl_Fnc_Frm(2);
  ASSERT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
  EXPECT_EQ(loaded(QStringLiteral("Frm_List"))->WindowState(), 0);
  EXPECT_EQ(win32::GetForegroundWindow(), ide_);
}

}  // namespace
