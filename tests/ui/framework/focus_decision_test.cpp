// The per-tick focus decision, one case per row of its outcome table, on a model screen: the IDE main window at
// (100,100)-(1100,800), the host main window under everything, the current tool window at (1300,100) and a second
// add-in window at (1300,500).
#include "framework_fixture.h"
#include "platform/access/access_application.h"

using vb::forms::Form;
using vb::forms::Forms;

namespace {

struct RollCall {
  QString form;
  int mode;
  bool operator==(const RollCall&) const = default;
  friend void PrintTo(const RollCall& r, std::ostream* os) { *os << r.form.toStdString() << ':' << r.mode; }
};

struct Row;

class FocusTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    rolls.clear();
    host_ = win32::WindowRegistry::instance().registerWindow(
        {QStringLiteral("OMain"), QStringLiteral("Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 1920, 1040)});
    win32::WindowRegistry::instance().restack(host_, win32::HWND_BOTTOM);
    Mod_Main::MMn_HstWH = host_;
    frm_sys().set(store::SI::WinDs0, 1);
    editCode();
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
    other_ = loaded(QStringLiteral("Frm_List"));
    self_ = loaded(QStringLiteral("Frm_Value"));
    other_->Move(1300 * 15, 500 * 15, 400 * 15, 300 * 15);
    self_->Move(1300 * 15, 100 * 15, 400 * 15, 300 * 15);
    Frm_Links::Rev_Win_Siz = [this](Form* f, int mode) { rolls.push_back({f ? f->Name() : QString(), mode}); };
    Mod_Form::MMn_RszSk = false;
    Mod_Post::MMn_LstWH = self_->hWnd();
    tool(QStringLiteral("Frm_Value"))->refreshes = 0;
    tool(QStringLiteral("Frm_List"))->refreshes = 0;
  }
  void foreground(qintptr h) { win32::WindowRegistry::instance().activate(h); }
  // Each row from a fresh set-up: the tick's result, action, size steps, current window and refreshes.
  void runRows(const std::vector<Row>& rows);
  static constexpr QPoint kOverSelf{1500, 250};
  static constexpr QPoint kOverOther{1500, 650};
  static constexpr QPoint kOverIde{500, 400};
  static constexpr QPoint kOverNothing{1850, 1060};

  qintptr host_ = 0;
  Form* self_ = nullptr;
  Form* other_ = nullptr;
  std::vector<RollCall> rolls;
};

struct Row {
  const char* situation;
  std::function<void(FocusTest&)> arrange;
  bool result;
  int action;
  std::vector<RollCall> rolls;
  QString currentAfter;
  int selfRefreshes = 0;
  int otherRefreshes = 0;
};

void FocusTest::runRows(const std::vector<Row>& rows) {
  const QString self = QStringLiteral("Frm_Value"), other = QStringLiteral("Frm_List");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    TearDown();
    SetUp();
    row.arrange(*this);
    ASSERT_TRUE(Mod_Form::Get_For_Tol());
    ASSERT_EQ(Mod_Main::MMn_TolFm, self);
    tool(self)->refreshes = 0;
    tool(other)->refreshes = 0;
    int action = -1;
    qintptr pointer = -1;
    EXPECT_EQ(Mod_Form::Chk_Focus_Timer(action, pointer), row.result);
    EXPECT_EQ(action, row.action);
    EXPECT_EQ(rolls, row.rolls);
    EXPECT_EQ(Mod_Main::MMn_TolFm, row.currentAfter);
    if (!row.currentAfter.isEmpty()) {
      EXPECT_EQ(tool(self)->refreshes, row.selfRefreshes);
      EXPECT_EQ(tool(other)->refreshes, row.otherRefreshes);
    } else {
      EXPECT_EQ(Forms::Count(), 0);
    }
    if (row.result) {
      EXPECT_EQ(Mod_Post::MMn_LstWH, Mod_Form::MMn_TolWH);
    }
  }
}

TEST_F(FocusTest, EachSituationOfATickHasItsOutcome) {
  const QString self = QStringLiteral("Frm_Value"), other = QStringLiteral("Frm_List");
  auto at = [](QPoint p) { win32::InputState::setCursor({p.x(), p.y()}); };
  const std::vector<Row> rows = {
      {"the active project changed", [](FocusTest&) { Mod_Ref::MRf_PrjNm = QStringLiteral("Other"); }, false, 0, {},
       QString()},
      {"no active code pane", [](FocusTest& t) { t.vbe_->setActiveCodePane(nullptr); }, false, 0, {}, self},
      {"window minimised", [](FocusTest& t) { t.self_->setWindowState(1); }, false, 0, {}, self},
      {"own pop-up menu showing", [](FocusTest&) { Mod_Main::MMn_PMnFg = true; }, false, 0, {}, self},
      {"pointer to the IDE while the window is in front: focus handed back, rolled up",
       [at](FocusTest& t) { t.foreground(t.self_->hWnd()); at(kOverIde); }, false, 2, {{self, 2}}, self},
      {"pointer to the IDE while the IDE is in front: rolled up",
       [at](FocusTest& t) { t.foreground(t.ide_); at(kOverIde); }, false, 0, {{self, 2}}, self},
      {"pointer to the IDE just after a show: the roll-up is skipped once",
       [at](FocusTest& t) { t.foreground(t.ide_); at(kOverIde); Mod_Form::MMn_RszSk = true; }, false, 0, {}, self},
      {"the help window in front",
       [at](FocusTest& t) {
         Frm_Shared::MMn_HlpTl = QStringLiteral("Vyx ヘルプ");
         const qintptr help = win32::WindowRegistry::instance().registerWindow(
             {QStringLiteral("HH Parent"), Frm_Shared::MMn_HlpTl, 0, 0, win32::WS_VISIBLE, 0, QRect(1200, 900, 300, 100)});
         t.foreground(help);
         at(kOverNothing);
       }, false, 0, {}, self},
      {"pointer over no add-in window while the IDE is in front: rolled up",
       [at](FocusTest& t) { t.foreground(t.ide_); at(kOverNothing); }, false, 0, {{self, 2}}, self},
      {"adjustment on, IDE in front, pointer over the window: focused and restored",
       [at](FocusTest& t) { frm_sys().set(store::SI::WinRS, 0); t.foreground(t.ide_); at(kOverSelf); }, true, 1,
       {{self, 1}}, self},
      {"adjustment on, IDE in front, pointer over another add-in window: switch to it",
       [at](FocusTest& t) { frm_sys().set(store::SI::WinRS, 0); t.foreground(t.ide_); at(kOverOther); }, true, 0,
       {{other, 1}}, other, 0, 1},
      {"adjustment on, window in front, pointer over it at full height: nothing",
       [at](FocusTest& t) { frm_sys().set(store::SI::WinRS, 0); t.foreground(t.self_->hWnd()); at(kOverSelf); }, true, 0,
       {}, self},
      {"adjustment on, window in front, pointer over it, never followed yet: switch to it",
       [at](FocusTest& t) {
         frm_sys().set(store::SI::WinRS, 0);
         t.foreground(t.self_->hWnd());
         at(kOverSelf);
         Mod_Post::MMn_LstWH = 0;
       }, true, 0, {{self, 1}}, self, 1, 0},
      {"adjustment on, window in front, rolled up to its title bar, pointer over it: switch to it",
       [at](FocusTest& t) {
         frm_sys().set(store::SI::WinRS, 0);
         t.self_->Move(t.self_->Left(), t.self_->Top(), t.self_->Width(), int(Frm_Shared::MMn_MinHt));
         ASSERT_EQ(t.self_->Height(), int(Frm_Shared::MMn_MinHt));
         t.foreground(t.self_->hWnd());
         at({1500, 105});
       }, true, 0, {{self, 1}}, self, 1, 0},
      {"adjustment on, window in front, pointer over another window: switch to it",
       [at](FocusTest& t) { frm_sys().set(store::SI::WinRS, 0); t.foreground(t.self_->hWnd()); at(kOverOther); }, true, 0,
       {{other, 1}}, other, 0, 1},
      {"adjustment off, IDE in front, pointer over the window: focused, all at full height",
       [at](FocusTest& t) { frm_sys().set(store::SI::WinRS, 1); t.foreground(t.ide_); at(kOverSelf); }, true, 1,
       {{self, 1}}, self},
      {"adjustment off, IDE in front, pointer elsewhere: nothing",
       [at](FocusTest& t) { frm_sys().set(store::SI::WinRS, 1); t.foreground(t.ide_); at(kOverOther); }, true, 0, {},
       self},
      {"adjustment off, window in front: all at full height",
       [at](FocusTest& t) { frm_sys().set(store::SI::WinRS, 1); t.foreground(t.self_->hWnd()); at(kOverSelf); }, true, 0,
       {{self, 1}}, self},
  };
  runRows(rows);
}

// The VB6 edition has no host window: its handle stays 0. A front window whose parents reach no window (another
// program's) then counts as the IDE's, as the IDE itself does; no window under the pointer is the desktop, which is
// never the IDE's.
class Vb6FocusTest : public FocusTest {
 public:
  void SetUp() override {
    FocusTest::SetUp();
    Mod_Main::MMn_ProID = QStringLiteral("VyxVB6");
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    Mod_Main::MMn_HstWH = 0;
    win32::WindowRegistry::instance().setStyle(host_, 0);  // no host window on the screen
    program_ = win32::WindowRegistry::instance().registerWindow(
        {QStringLiteral("Notepad"), QStringLiteral("memo.txt - Notepad"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 900, 300, 100)});
  }
  qintptr program_ = 0;
};

TEST_F(Vb6FocusTest, AnotherProgramInFrontCountsAsTheIde) {
  const QString self = QStringLiteral("Frm_Value"), other = QStringLiteral("Frm_List");
  auto at = [](QPoint p) { win32::InputState::setCursor({p.x(), p.y()}); };
  const std::vector<Row> rows = {
      {"adjustment off, another program in front, pointer over the window: focused at full height",
       [at](FocusTest& t) {
         frm_sys().set(store::SI::WinRS, 1);
         t.foreground(static_cast<Vb6FocusTest&>(t).program_);
         at(kOverSelf);
       }, true, 1, {{self, 1}}, self},
      {"adjustment on, another program in front, pointer over the window: focused at full height",
       [at](FocusTest& t) {
         frm_sys().set(store::SI::WinRS, 0);
         t.foreground(static_cast<Vb6FocusTest&>(t).program_);
         at(kOverSelf);
       }, true, 1, {{self, 1}}, self},
      {"adjustment off, another program in front, pointer over another add-in window: nothing",
       [at](FocusTest& t) {
         frm_sys().set(store::SI::WinRS, 1);
         t.foreground(static_cast<Vb6FocusTest&>(t).program_);
         at(kOverOther);
       }, true, 0, {}, self},
      {"adjustment on, another program in front, pointer over another add-in window: switch to it",
       [at](FocusTest& t) {
         frm_sys().set(store::SI::WinRS, 0);
         t.foreground(static_cast<Vb6FocusTest&>(t).program_);
         at(kOverOther);
       }, true, 0, {{other, 1}}, other, 0, 1},
      {"adjustment off, the window in front, pointer over the desktop: the window stays in front at full height",
       [at](FocusTest& t) {
         frm_sys().set(store::SI::WinRS, 1);
         t.foreground(t.self_->hWnd());
         at(kOverNothing);
       }, true, 0, {{self, 1}}, self},
      {"the IDE in front, pointer over the desktop: rolled up",
       [at](FocusTest& t) { t.foreground(t.ide_); at(kOverNothing); }, false, 0, {{self, 2}}, self},
  };
  runRows(rows);
}

TEST_F(FocusTest, TheSubformWarningNamesTheKindOfTheActiveObject) {
  EXPECT_EQ(Mod_Form::subformMessage(QStringLiteral("F_Main"), QStringLiteral("F_Sub"), false),
            QStringLiteral("「F_Main」 に含まれるサブフォーム 「F_Sub」 内のコントロールは処理できません。    |"
                           "  上記コントロールを処理する場合は、「F_Sub」 を単独で開いてください。    "));
  EXPECT_TRUE(Mod_Form::subformMessage(QStringLiteral("R"), QStringLiteral("S"), true).contains(QStringLiteral("サブレポート 「S」")));
}

}  // namespace

namespace {

class InformFocusTest : public FocusTest {};

TEST_F(InformFocusTest, TheControlInformationWindowChecksTheHostsFormsFirst) {
  struct Case {
    const char* what;
    std::optional<int> open;
    QString design;
    std::optional<Frm_Links::HostActive> active;
    bool result;
    bool loadedAfter;
    bool minimisedAfter;
    size_t messagesShown;
  };
  const QString listed = QStringLiteral("F_Main");
  for (const Case& c : {
           Case{"no form or report open: the window goes", 0, QStringLiteral("Form_F_Main"), std::nullopt, false, false, false, 0},
           Case{"nothing in design view", 1, QString(), std::nullopt, false, true, false, 0},
           Case{"a subform is active", 2, QStringLiteral("Form_F_Main"), Frm_Links::HostActive{QStringLiteral("F_Sub"), false}, false,
                true, true, 1},
           Case{"the listed form is active", 1, QStringLiteral("Form_F_Main"), Frm_Links::HostActive{listed, false}, true, true,
                false, 0},
       }) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // The hook module holds the listed form in design view, as the window manager's Ctrl+5 path does.
    vbe::VBComponent* module = vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_Document, QStringLiteral("Form_F_Main"));
    vbe::Designer design;
    design.type = QStringLiteral("Form");
    module->setDesigner(design);
    msaccess::Application access(vbe_.get());
    access.setProject(vbe_->ActiveVBProject());
    Frm_Links::Chk_AOb_Act = [](const QString& m, bool quiet) { return ::Chk_AOb_Act(m, quiet); };
    ASSERT_TRUE(Frm_Links::Chk_AOb_Act(QStringLiteral("Form_F_Main"), true));
    ASSERT_EQ(Mod_FormS::MMn_AcsNm, listed);
    Frm_Links::hostOpenObjects = [&] { return c.open; };
    Frm_Links::Chk_Acs_Obj = [&](bool) { return c.design; };
    Frm_Links::hostActiveObject = [&] { return c.active; };
    frm_sys().set(store::SI::WinRS, 1);
    Forms::Unload(*self_);
    Forms::Unload(*other_);
    flush();
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Inform"), false);
    Form* inform = loaded(QStringLiteral("Frm_Inform"));
    ASSERT_NE(inform, nullptr);
    inform->Move(1300 * 15, 100 * 15, 400 * 15, 300 * 15);
    foreground(ide_);
    win32::InputState::setCursor({1500, 250});
    messages.clear();
    ASSERT_TRUE(Mod_Form::Get_For_Tol());
    int action = 0;
    qintptr pointer = 0;
    EXPECT_EQ(Mod_Form::Chk_Focus_Timer(action, pointer), c.result);
    flush();
    Form* after = loaded(QStringLiteral("Frm_Inform"));
    EXPECT_EQ(after != nullptr, c.loadedAfter);
    if (after) {
      EXPECT_EQ(after->WindowState() == 1, c.minimisedAfter);
    }
    EXPECT_EQ(messages.size(), c.messagesShown);
    if (c.messagesShown) {
      EXPECT_EQ(win32::GetForegroundWindow(), host_);
    }
    // The next tick finds the window minimised: the warning is not shown again.
    if (loaded(QStringLiteral("Frm_Inform"))) {
      action = 0;
      Mod_Form::Get_For_Tol();
      Mod_Form::Chk_Focus_Timer(action, pointer);
      EXPECT_EQ(messages.size(), c.messagesShown) << "second tick";
    }
  }
}

}  // namespace
