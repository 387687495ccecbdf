// Command dispatch: every bound member runs a handler, commands of windows the build lacks are disabled and say
// so when run, and the handlers with logic of their own (built-in edits, update marks, window-size toggle, the
// code/object switch and the control-information guard) behave as the commands promise.
#include "connect_fixture.h"

#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/services/ref_registers.h"
#include "ui/framework/feature_registry.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "ui/framework/tool_form.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// A tool window with nothing but the standard controls. Commands can load it under a real window's
// name, so the tests exercise the dispatch and not the window's own logic.
class FakeTool : public ToolForm {
 public:
  explicit FakeTool(const QString& name) : ToolForm(name) { addStandardControls(); }
};

class DispatchTest : public ConnectTest {
 protected:
  // Every test starts from a connected add-in. The messages are cleared after connecting, so a
  // later `messages.size()` or `messages[0]` counts from the test's own commands and not from the
  // start-up.
  void SetUp() override {
    ConnectTest::SetUp();
    connect();
    ASSERT_TRUE(Mod_Main::MMn_ConFg);
    messages.clear();
  }
  // The IDE in code-editing mode on Module1.
  void editCode() {
    vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
    pane->Show();
    // Code editing is presented through several things together: the active pane, the IDE title
    // ending in the module's name, and the IDE as the active window. The test that needs a refusal
    // puts the host in front instead.
    vbe_->setActiveCodePane(pane);
    win32::SetWindowText(ide_, vbe_->MainWindow()->Caption() + QStringLiteral(" - [Module1 (コード)]"));
    win32::WindowRegistry::instance().activate(ide_);
  }
  // Connected again with stand-in tool windows of the given names, the analysis answering at once, in code-editing
  // mode.
  void connectWithWindows(std::initializer_list<const char*> forms) {
    // The windows are announced between the disconnect and the new connect, so that the bars
    // connect() sets up already find them.
    disconnect();
    for (const char* f : forms) {
      const QString n = QString::fromLatin1(f);
      Features::addForm(n);
      // The name is captured by copy because the factory can be called long after this pass of the
      // loop, when its local n is gone.
      vb::forms::Forms::Register(n, [n] { return std::make_unique<FakeTool>(n); });
    }
    connect();
    Frm_Links::Get_Pgm_Inf = [](bool) { return true; };
    editCode();
  }
  // Looks only at the bar's direct controls and needs the exact caption, dots and accelerator
  // included. It gives null when nothing matches, and it does not descend into pop-ups; their
  // items have to be looked up through the pop-up's own Controls().
  static office::ControlPtr control(const QString& barName, const QString& caption) {
    for (const auto& c : bar(barName)->Controls())
      if (c->Caption() == caption) return c;
    return nullptr;
  }
};

// Collects the member name bound to each control on the add-in's bars and checks every name
// against the dispatcher's table, so a control bound to a misspelt or dropped member is caught
// without being clicked.
TEST_F(DispatchTest, EveryBoundControlRunsAHandler) {
  QStringList bound;
  for (const QString& name : {QStringLiteral("Vyx/Access"), QStringLiteral("Vyx Select"), QStringLiteral("Vyx/Accessサポート")})
    for (const auto& c : bar(name)->Controls()) bound << Con_Bars::memberOf(c.get());
  // From this bar only the children of item 7 are collected, not the direct items, which include
  // built-in commands of the IDE such as cut and paste.
  for (const auto& c : bar(QStringLiteral("Code Window"))->Controls().Item(7)->Controls()) bound << Con_Bars::memberOf(c.get());
  // The total must be exactly 64. Adding or removing a control means changing this sum, and the
  // assertion also keeps the loop below from passing on an empty list.
  ASSERT_EQ(bound.size(), 29 + 16 + 5 + 14);
  for (const QString& m : bound) {
    EXPECT_FALSE(m.isEmpty());
    EXPECT_TRUE(Connect::members().contains(m)) << m.toStdString();
  }
  // A name that is not a member makes Run_Cmd return false.
  EXPECT_FALSE(Connect::Run_Cmd(QStringLiteral("CTE_XX_9")));
}

TEST_F(DispatchTest, CommandsOfMissingWindowsAreDisabledAndSaySo) {
  auto search = control(QStringLiteral("Vyx/Access"), QStringLiteral("検索..."));
  ASSERT_TRUE(search);
  EXPECT_FALSE(search->Enabled());
  EXPECT_TRUE(Connect::unavailableMembers().contains(QStringLiteral("CTE_CT_3")));
  // The state updates cannot switch it on while the window is missing.
  Mod_Main::MMn_CBrTB->item(5)->setEnabled(true);
  EXPECT_FALSE(search->Enabled());
  editCode();
  // The refresh is a replaceable link, so it is checked to be set before it is called.
  ASSERT_TRUE(Srv_Links::Set_Obj_Btn);
  Srv_Links::Set_Obj_Btn(true);
  EXPECT_FALSE(search->Enabled());
  // This command sits on the same bar and is enabled after the same refresh, so the search command
  // is off because of its window and not because the whole bar is.
  EXPECT_TRUE(control(QStringLiteral("Vyx/Access"), QStringLiteral("プロジェクト情報取得"))->Enabled());
  // Run anyway (the same command from another bar), it explains itself; no failure report, nothing loaded.
  Connect::Run_Cmd(QStringLiteral("CEd_MN_1"));
  EXPECT_TRUE(messageShown(QStringLiteral("この機能は現在のバージョンでは利用できません。")));
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
  EXPECT_EQ(Mod_Main::MMn_TolFm, QString());
  // A command that needs nothing more is enabled.
  EXPECT_TRUE(control(QStringLiteral("Vyx/Access"), QStringLiteral("すべてのコード・デザイナウィンドウを閉じる"))->Enabled());
}

// Each window command, clicked on each bar that carries it, opens its own tool window.
TEST_F(DispatchTest, EachWindowCommandOpensItsOwnToolWindowFromEveryBar) {
  // the build that holds every window: connected again once they are known
  connectWithWindows({"Frm_List", "Frm_Chart", "Frm_Search", "Frm_Control", "Frm_Insert", "Frm_Export", "Frm_Report",
                      "Frm_Value", "Frm_Diff", "Frm_Move"});
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  struct Case {
    QString bar;  // "" for the pop-up "その他の機能" of the Code Window menu
    const char* caption;
    const char* form;
  };
  const QString toolbar = QStringLiteral("Vyx/Access"), select = QStringLiteral("Vyx Select"),
                code = QStringLiteral("Code Window");
  // The bar is part of the key because accelerators are reused: (&3) is the search on "Vyx Select"
  // but the control structure on "Code Window". Each row pairs one control with the window it must
  // open.
  const Case cases[] = {
      {toolbar, "プロシージャ変更履歴...", "Frm_Move"},   {toolbar, "プロジェクト構成情報...", "Frm_List"},
      {toolbar, "プロシージャ参照関係...", "Frm_Chart"},  {toolbar, "検索...", "Frm_Search"},
      {toolbar, "コード制御構造...", "Frm_Control"},      {toolbar, "変数・定数定義情報...", "Frm_Value"},
      {toolbar, "コード差分...", "Frm_Diff"},             {toolbar, "ドキュメント生成...", "Frm_Report"},
      {toolbar, "定型文挿入...", "Frm_Insert"},           {select, "プロシージャ変更履歴...(&0)", "Frm_Move"},
      {select, "プロジェクト構成情報...(&1)", "Frm_List"}, {select, "プロシージャ参照関係...(&2)", "Frm_Chart"},
      {select, "検索...(&3)", "Frm_Search"},              {select, "コード制御構造...(&4)", "Frm_Control"},
      {select, "変数・定数定義情報...(&6)", "Frm_Value"},  {select, "コード差分...(&7)", "Frm_Diff"},
      {select, "ドキュメント生成...(&8)", "Frm_Report"},   {select, "定型文挿入...(&9)", "Frm_Insert"},
      {select, "無効コード管理...(&A)", "Frm_Export"},     {code, "検索...(&1)", "Frm_Search"},
      {code, "コード制御構造...(&3)", "Frm_Control"},      {code, "変更履歴...(&5)", "Frm_Move"},
      {QString(), "プロジェクト構成情報...(&1)", "Frm_List"}, {QString(), "変数・定数定義情報...(&3)", "Frm_Value"},
      {QString(), "コード差分...(&4)", "Frm_Diff"},        {QString(), "ドキュメント生成...(&5)", "Frm_Report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    office::ControlPtr ctl;
    if (c.bar.isEmpty())
      ctl = bar(code)->Controls().find(QStringLiteral("その他の機能...(&7)"))->Controls().find(QString::fromUtf8(c.caption));
    else
      ctl = control(c.bar, QString::fromUtf8(c.caption));
    ASSERT_TRUE(ctl);
    // Emptied before each click, so the name compared below can only have been set by this row.
    Mod_Main::MMn_TolFm.clear();
    EXPECT_TRUE(ctl->Enabled());
    ctl->Execute();
    EXPECT_EQ(Mod_Main::MMn_TolFm, QString::fromLatin1(c.form));
    // Weaker than the check above once a form has come up in an earlier row, because it may still
    // be loaded from then. Both are needed: the form exists, and this click made it the current
    // one.
    EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QString::fromLatin1(c.form)));
  }
  // Checked once after the loop, since a failure logged by any of the clicks would leave the file
  // behind.
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

// The window list of the toolbar and the middle button: the pop-up shows at the pointer while the own-pop-up flag is
// set, and the window chosen in it becomes the current one.
TEST_F(DispatchTest, TheWindowListPopUpShowsAndOpensTheChosenWindow) {
  connectWithWindows({"Frm_Search", "Frm_Move"});
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  Mod_SysInf::SysInf.set(store::SI::WinDs0, 1);
  // Frm_Move is opened first and Frm_Search last, so Frm_Search is current and choosing Frm_Move
  // from the list is a real change.
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  ASSERT_EQ(Mod_Main::MMn_TolFm, QStringLiteral("Frm_Search"));
  QStringList kinds;
  bool flagWhileShown = false;
  // The runner plays the user: it gets the pop-up request and returns the caption of the chosen
  // item. The flag is sampled here because it is already clear again when Set_Win_Mnu returns.
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    kinds << r.kind;
    flagWhileShown = Mod_Main::MMn_PMnFg;
    return QStringLiteral("プロシージャ変更履歴...(&0)");
  });
  Mod_Form::Set_Win_Mnu(false);
  // The runner holds references to this test's locals, so it is removed before they go out of
  // scope.
  win32::ModalLoop::setRunner({});
  EXPECT_EQ(kinds, QStringList{QStringLiteral("Popup")});
  EXPECT_TRUE(flagWhileShown);
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_EQ(Mod_Main::MMn_TolFm, QStringLiteral("Frm_Move"));
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

// The support pop-up of the Tools menu, shown as the real menu and a command chosen in it by a click on its item:
// the command runs once the menu has closed, and after it the own-pop-up flag is clear and the IDE's "Code Window"
// bar is disabled until the hook finds no mouse button held.
TEST_F(DispatchTest, ACommandClickedInTheRealSupportPopUpRunsThenTheFlagClearsAndTheCodeWindowBarIsOff) {
  editCode();
  if (!Mod_Main::MMn_MdlUp) Mod_Main::MMn_MdlUp = std::make_unique<vb::KeyedCollection<QString>>();
  // One mark is enough: the count falling from 1 to 0 shows later that the clicked command really
  // ran.
  Mod_Main::MMn_MdlUp->Add(QStringLiteral("Module1"), QStringLiteral("Module1"));
  office::BarPtr codeWindow = bar(QStringLiteral("Code Window"));
  // Enabled beforehand, so that finding it disabled at the end is the effect of the pop-up.
  codeWindow->setEnabled(true);
  // 6 is the Yes button; without it the command would stop at its question and leave the mark.
  answer = 6;
  // Starts as true, so the test also fails if the question is never asked and the value is never
  // written.
  bool menuOpenAtQuestion = true;
  const auto recordMessage = Srv_Links::Frm_MsgBox;
  // Wraps the fixture's message link: it first notes whether a menu is still open and then passes
  // on to the recorder, so the answer and the message list work as usual. The link is put back
  // after the menu has closed.
  Srv_Links::Frm_MsgBox = [&] {
    menuOpenAtQuestion = QApplication::activePopupWidget() != nullptr;
    recordMessage();
  };
  QString offered;
  bool clicked = false;
  QTimer chooser;
  chooser.setInterval(10);
  // The real menu holds up Execute() until it closes, so the click has to come from a timer event.
  // The chooser looks every 10 ms, returns while no menu is open, and does nothing more once it
  // has clicked.
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || clicked) return;
    // Gathers the visible captions only for the failure text, so a missing item shows what the
    // menu did offer.
    for (QAction* a : menu->actions())
      if (a->isVisible() && !a->isSeparator()) offered += a->text() + u'|';
    for (QAction* a : menu->actions())
      if (a->text() == QStringLiteral("更新情報の初期化(&D)")) {
        clicked = true;
        // The click goes to the middle of the item's rectangle, not to the action's trigger(), so
        // the menu's own mouse handling and closing take part.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        // The click can close the menu, so the loop must not go on over its actions.
        return;
      }
    menu->close();  // not offered: the case fails below
  });
  chooser.start();
  auto entry = toolsMenu()->Controls().find(Mod_Main::MMn_ProNm + QStringLiteral(" サポートメニュー(&F)"));
  ASSERT_TRUE(entry);
  entry->Execute();
  chooser.stop();
  Srv_Links::Frm_MsgBox = recordMessage;
  ASSERT_TRUE(clicked) << offered.toStdString();
  ASSERT_EQ(messages.size(), 1u) << shown();
  EXPECT_TRUE(messageShown(QStringLiteral("現在までの更新履歴をクリアします。")));
  EXPECT_FALSE(menuOpenAtQuestion) << "the command ran while the menu was still open";
  EXPECT_EQ(Mod_Main::MMn_MdlUp->Count(), 0);  // the command did its work
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_FALSE(codeWindow->Enabled());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

TEST_F(DispatchTest, CutAndPasteQueueTheModuleOnlyWhileEditingCode) {
  // Cut is executed as a control here and run by member name further down; both ways must respect
  // the editing state.
  auto cut = bar(QStringLiteral("Code Window"))->Controls().find(QStringLiteral("切り取り(&T)"));
  ASSERT_TRUE(cut);
  cut->Execute();  // not editing code: nothing queued
  EXPECT_EQ(Mod_Ref::MRf_AnlQu.count(), 0);
  editCode();
  // Cleared first, so the true expected below comes from the two commands.
  Mod_Main::MSI_UpdFg = false;
  Connect::Run_Cmd(QStringLiteral("CED_Ps_2"));
  Connect::Run_Cmd(QStringLiteral("CED_Ct_1"));
  // Two commands on the same module leave one entry: a module already waiting is not queued twice.
  EXPECT_EQ(Mod_Ref::MRf_AnlQu.count(), 1);
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

TEST_F(DispatchTest, ClearingTheUpdateMarksAsksFirstAndIsSaved) {
  // Replaces the whole collection with one that holds a single mark, so the No and Yes runs have a
  // known count of 1 to start from.
  const auto stamped = [] {
    Mod_Main::MMn_MdlUp = std::make_unique<vb::KeyedCollection<QString>>();
    Mod_Main::MMn_MdlUp->Add(QStringLiteral("260101000000 00001Module1"), QStringLiteral("Module1"));
  };
  stamped();
  answer = 7;  // No
  Connect::Run_Cmd(QStringLiteral("CEv_CL_1"));
  EXPECT_EQ(Mod_Main::MMn_MdlUp->Count(), 1);
  answer = 6;  // Yes
  // Reset after the refused run, so only the confirmed one can set it.
  Mod_Main::MSI_UpdFg = false;
  Connect::Run_Cmd(QStringLiteral("CEv_CL_1"));
  EXPECT_EQ(Mod_Main::MMn_MdlUp->Count(), 0);
  EXPECT_EQ(Mod_Main::MMn_PrcUp->Count(), 0);
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);  // the cleared stamps must reach the analysis file
}

TEST_F(DispatchTest, WindowSizeAdjustmentToggles) {
  auto& si = Mod_SysInf::SysInf;
  // Pairs of the setting before and after. The 7 shows that this is not a bit flip: zero becomes
  // 1, while a value other than zero, 1 or 7 alike, becomes 0. MMn_RszSk must be true exactly when
  // the result is 0.
  const std::pair<int, int> cases[] = {{1, 0}, {0, 1}, {7, 0}};
  for (const auto& [before, after] : cases) {
    si.set(store::SI::WinRS, quint8(before));
    Connect::Run_Cmd(QStringLiteral("CTS_CT_E"));
    EXPECT_EQ(si.get(store::SI::WinRS), after);
    EXPECT_EQ(Mod_Form::MMn_RszSk, after == 0);
  }
}

// The setting reads 1 as the adjustment off, its default, and 0 as on: opening a second window rolls nothing up
// until the "Vyx Select" item turns the adjustment on, which rolls every other window up to its title bar.
TEST_F(DispatchTest, WindowSizeAdjustmentIsOffByDefaultAndTheItemTurnsItOn) {
  connectWithWindows({"Frm_Search", "Frm_Move"});
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  ASSERT_EQ(Mod_SysInf::SysInf.get(store::SI::WinRS), 1);
  Mod_SysInf::SysInf.set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  ASSERT_EQ(Mod_Main::MMn_TolFm, QStringLiteral("Frm_Search"));
  vb::forms::Form* other = vb::forms::Forms::Find(QStringLiteral("Frm_Move"));
  vb::forms::Form* current = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  // Both pointers are checked here because the heights are read through them below.
  ASSERT_TRUE(other && current);
  // The height of a window rolled up to its title bar. An open window must be above it, a
  // rolled-up one at or below it.
  const float rolledUp = Frm_Shared::MMn_MinHt;
  EXPECT_GT(other->Height(), rolledUp) << "adjustment off";
  Connect::Run_Cmd(QStringLiteral("CTS_CT_E"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::WinRS), 0);
  EXPECT_LE(other->Height(), rolledUp) << "adjustment on";
  EXPECT_GT(current->Height(), rolledUp) << "the current window stays open";
}

TEST_F(DispatchTest, ControlInformationOnAStandardModuleNamesFormsAndReports) {
  // Says yes for any module, so this check cannot be the reason for the refusal and only the kind
  // of module decides.
  Frm_Links::Chk_AOb_Act = [](const QString&, bool) { return true; };
  // The window is made known so that the command gets past the "not available" answer. No factory
  // is registered, because the command must stop before opening anything.
  Features::addForm(QStringLiteral("Frm_Inform"));
  vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  vbe_->setActiveCodePane(pane);
  win32::SetWindowText(ide_, vbe_->MainWindow()->Caption() + QStringLiteral(" - [Module1 (コード)]"));
  Connect::Run_Cmd(QStringLiteral("CTS_CT_7"));
  EXPECT_TRUE(messageShown(QStringLiteral("この機能はフォーム・レポートモジュール以外では利用できません。    ")));
}

TEST_F(DispatchTest, ControlInformationOpensForFormAndReportModulesOnly) {
  QStringList held;
  // Records each module the guard lets through. Class1 must never get this far, so an empty list
  // proves that it was turned away earlier.
  Frm_Links::Chk_AOb_Act = [&](const QString& module, bool) {
    held << module;
    return true;
  };
  const QString name = QStringLiteral("Frm_Inform");
  Features::addForm(name);
  vb::forms::Forms::Register(name, [name] { return std::make_unique<FakeTool>(name); });
  // The analysis answers false here, so the outcome is judged by the recorded modules and the
  // message, not by a loaded window.
  Frm_Links::Get_Pgm_Inf = [](bool) { return false; };
  auto& components = vbe_->ActiveVBProject()->VBComponents();
  components.Add(vbe::vbext_ct_Document, QStringLiteral("Form_F_Main"));
  components.Add(vbe::vbext_ct_Document, QStringLiteral("Report_R_Sales"));
  struct Case {
    QString module;
    bool opens;
  };
  for (const Case& c : {Case{QStringLiteral("Report_R_Sales"), true}, Case{QStringLiteral("Form_F_Main"), true},
                        Case{QStringLiteral("Class1"), false}}) {
    SCOPED_TRACE(c.module.toStdString());
    held.clear();
    messages.clear();
    vbe::CodePane* pane = components.Item(c.module)->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    win32::SetWindowText(ide_, vbe_->MainWindow()->Caption() + QStringLiteral(" - [") + c.module + QStringLiteral(" (コード)]"));
    Connect::Run_Cmd(QStringLiteral("CTE_CT_7"));
    // An exact comparison: a form or report module is asked about once and under its own name, a
    // class module not at all.
    EXPECT_EQ(held, c.opens ? QStringList{c.module} : QStringList());
    EXPECT_EQ(messageShown(QStringLiteral("この機能はフォーム・レポートモジュール以外では利用できません。")), !c.opens) << shown();
    // Unloads whatever the case left open, so the next one starts without the window. Find gives
    // null if there is none.
    if (vb::forms::Form* f = vb::forms::Forms::Find(name)) vb::forms::Forms::Unload(*f);
  }
}

TEST_F(DispatchTest, ReanalysisAsksFirstThenAnalysesEverythingAfresh) {
  int runs = 0;
  bool fresh = false;
  // The flag is read inside the call, since what matters is its value while the analysis runs, not
  // afterwards.
  Frm_Links::Get_Pgm_Inf = [&](bool) {
    ++runs;
    fresh = Mod_Ref::MRf_ReAnl;
    return true;
  };
  // A value other than zero makes the reset visible: it must still be 500 after No and be 0 after
  // Yes.
  Mod_SysInf::SysInf.set(store::SI::LinSec, 500);
  answer = 7;
  Connect::Run_Cmd(QStringLiteral("CYH_An_T"));
  EXPECT_TRUE(messageShown(QStringLiteral("プロジェクトの全情報を再取得します。")));
  EXPECT_EQ(runs, 0) << "answered No";
  EXPECT_FALSE(Mod_Ref::MRf_ReAnl);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LinSec), 500);

  answer = 6;
  Connect::Run_Cmd(QStringLiteral("CYH_An_T"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(fresh) << "the run is told to analyse every module again";
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LinSec), 0) << "the speed is measured again";
}

TEST_F(DispatchTest, CodeAndObjectSwitchNeedsAnOpenUnlockedProject) {
  int switched = 0;
  // Counts the calls instead of switching windows, so the test sees only whether the guards let
  // the command through.
  Frm_Links::Chg_Window = [&](vb::forms::Form*, const QString&) { ++switched; };
  vbe_->ActiveVBProject()->setProtection(1);
  Connect::Run_Cmd(QStringLiteral("CTE_CW_1"));
  EXPECT_TRUE(messageShown(QStringLiteral("保護されたプロジェクトでは実行できません。    ")));
  EXPECT_EQ(switched, 0);
  vbe_->ActiveVBProject()->setProtection(0);
  Connect::Run_Cmd(QStringLiteral("CEv_CW_1"));
  EXPECT_EQ(switched, 1);
}

TEST_F(DispatchTest, RequestsAreLeftForTheWindowOpenedNext) {
  // These windows are added after connect() and without connecting again. Run_Cmd must still open
  // them, so it has to go by what is known when the command runs.
  for (const char* f : {"Frm_Search", "Frm_Chart", "Frm_Control"}) {
    const QString n = QString::fromLatin1(f);
    Features::addForm(n);
    vb::forms::Forms::Register(n, [n] { return std::make_unique<FakeTool>(n); });
  }
  Frm_Links::Get_Pgm_Inf = [](bool) { return true; };
  // The word finder is the hook module's; here it finds nothing, so the caret's registers are the target.
  Hook_Links::Cal_Sel_Wrd = [] { return false; };
  // With the word finder returning false, these two registers name the target, and the commands
  // must carry them over to MPs_DefMd and MPs_DefMm.
  Mod_Post::MPs_SelMd = QStringLiteral("Module1");
  Mod_Post::MPs_SelMm = QStringLiteral("A");
  editCode();
  // Each command is paired with the one flag it must raise as its request to the window it opens.
  struct Case {
    const char* member;
    bool* flag;
  } cases[] = {{"CEd_MN_2", &Mod_Post::MMn_ASrFg}, {"CEd_MN_5", &Mod_Post::MMn_ACrFg}, {"CEd_MN_3", &Mod_Post::MMn_ACsFg}};
  for (const Case& c : cases) {
    *c.flag = false;
    Connect::Run_Cmd(QString::fromLatin1(c.member));
    EXPECT_TRUE(*c.flag) << c.member;
  }
  EXPECT_EQ(Mod_Post::MPs_DefMd, QStringLiteral("Module1"));
  EXPECT_EQ(Mod_Post::MPs_DefMm, QStringLiteral("A"));
  EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Search")));
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

TEST_F(DispatchTest, ControlInformationOutsideAccessNamesFormsOnly) {
  Frm_Links::Chk_AOb_Act = [](const QString&, bool) { return true; };
  Features::addForm(QStringLiteral("Frm_Inform"));
  editCode();
  // Changed only after connecting, as the message depends on the host kind at the time of the
  // command. Under Access the same refusal names reports as well.
  Mod_Main::MMn_HstKd = QStringLiteral("Excel");
  Connect::Run_Cmd(QStringLiteral("CTE_CT_7"));
  ASSERT_EQ(messages.size(), 1u) << shown();
  EXPECT_EQ(messages[0].text, QStringLiteral("この機能はフォームモジュール以外では利用できません。    "));
  EXPECT_EQ(Mod_Main::MMn_MsgIc, 4);  // information
  EXPECT_EQ(Mod_Main::MMn_MsgBt, 0);
}

TEST_F(DispatchTest, TheLastChangedLineCommandRefreshesTheCommandsEvenWhenRefused) {
  // Kept so that it can be put back at the end: the replacement refers to the local list and must
  // not outlive the test.
  const auto realRefresh = Srv_Links::Set_Obj_Btn;
  bar(QStringLiteral("Vyx/Access"))->setVisible(true);  // the toolbar shown already: design mode refreshes nothing
  std::vector<bool> refreshes;
  Srv_Links::Set_Obj_Btn = [&](bool byModule) { refreshes.push_back(byModule); };
  // Not editing code (the host in front): both moves are refused with the guard's message.
  win32::WindowRegistry::instance().activate(host_);
  // Both commands are refused with the same text, but they differ in the refresh: CTE_CM_3 leaves
  // the list empty, CTE_CM_4 adds exactly one call, with true.
  Connect::Run_Cmd(QStringLiteral("CTE_CM_3"));
  EXPECT_TRUE(refreshes.empty());
  Connect::Run_Cmd(QStringLiteral("CTE_CM_4"));
  EXPECT_EQ(refreshes, std::vector<bool>{true});
  ASSERT_EQ(messages.size(), 2u) << shown();
  for (const auto& m : messages) EXPECT_EQ(m.text, QStringLiteral("この機能はコード編集時のみ利用可能です。   "));
  Srv_Links::Set_Obj_Btn = realRefresh;
}

TEST_F(DispatchTest, ClearingTheUpdateMarksAsksAYesOrNoQuestion) {
  answer = 7;
  Connect::Run_Cmd(QStringLiteral("CEv_CL_1"));
  ASSERT_EQ(messages.size(), 1u) << shown();
  // Compared whole, including the padding spaces and the | between the two parts of the question,
  // whereas other tests look only for its first sentence.
  EXPECT_EQ(messages[0].text, QStringLiteral("現在までの更新履歴をクリアします。    |実行しますか。"));
  EXPECT_EQ(Mod_Main::MMn_MsgIc, 2);  // question
  EXPECT_EQ(Mod_Main::MMn_MsgBt, 4);  // Yes and No
}

TEST_F(DispatchTest, TheFailureLogCommandSaysWhenThereIsNoLog) {
  // Removes a log that may already be there, so the command has to take its "no report" path.
  QFile::remove(dataFolder() + QStringLiteral("/Logfile.txt"));
  Connect::Run_Cmd(QStringLiteral("CEv_EL_1"));
  ASSERT_EQ(messages.size(), 1u) << shown();
  EXPECT_EQ(messages[0].text, QStringLiteral("障害レポートは作成されていません。    "));
  EXPECT_EQ(Mod_Main::MMn_MsgIc, 4);
}

TEST_F(DispatchTest, TheCodeAndObjectSwitchSaysWhatIsMissing) {
  int switched = 0;
  Frm_Links::Chg_Window = [&](vb::forms::Form*, const QString&) { ++switched; };
  // The loop below removes Item(1) until the count is 0, as the remaining components move up after
  // each removal. A project without modules is a different refusal from a locked one and has its
  // own message.
  auto& components = vbe_->ActiveVBProject()->VBComponents();
  while (components.Count() > 0) components.Remove(components.Item(1));
  Connect::Run_Cmd(QStringLiteral("CEv_CW_1"));
  ASSERT_EQ(messages.size(), 1u) << shown();
  EXPECT_EQ(messages[0].text, QStringLiteral("有効なモジュールがありません。    "));
  EXPECT_EQ(Mod_Main::MMn_MsgIc, 3);
  EXPECT_EQ(switched, 0);
}

// The hooked built-ins of the IDE still run their own command, whether or not the add-in records anything.
TEST_F(DispatchTest, TheHookedBuiltInCommandsOfTheIdeStillRun) {
  QStringList ran;
  // Takes the place of the IDE's own commands and notes the caption of each built-in that is
  // passed on to it.
  office::CommandBars::instance().setBuiltInHandler([&](office::CommandBarControl& c) { ran << c.Caption(); });
  const auto builtIn = [](const QString& barName, const QString& caption) {
    return bar(barName)->Controls().find(caption);
  };
  auto cut = builtIn(QStringLiteral("Code Window"), QStringLiteral("切り取り(&T)"));
  auto paste = builtIn(QStringLiteral("Code Window"), QStringLiteral("貼り付け(&P)"));
  ASSERT_TRUE(cut && paste);
  cut->Execute();  // not editing code: nothing recorded, the IDE cuts all the same
  EXPECT_EQ(Mod_Ref::MRf_AnlQu.count(), 0);
  editCode();
  paste->Execute();
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  // Both built-ins must arrive once and in the order clicked, the cut outside code editing
  // included.
  EXPECT_EQ(ran, (QStringList{"切り取り(&T)", "貼り付け(&P)"}));
  // Removed because the handler refers to the local list.
  office::CommandBars::instance().setBuiltInHandler({});
}

}  // namespace
