// The windows: line labels over a module or the project, the line jump with its clipboard guess, trace
// statements set, updated and removed, the statistics text, and every editing command available once installed.
#include "editing_fixture.h"

#include "connect/connect.h"
#include "features/editing/editing_feature.h"
#include "features/editing/editing_forms.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/win32/shell.h"
#include "platform/win32/window_registry.h"
#include "support/screenshot.h"
#include "support/help_viewer.h"
#include "ui/framework/frm_shared.h"

#include <QFile>
#include <QFontMetrics>
#include <QTest>

namespace edittest {
namespace {

using vb::forms::Forms;

const char* kMod1 =
    "Option Explicit\r\n"
    "\r\n"
    "Public Sub First(a As Long, _\r\n"
    "                 b As Long)\r\n"
    "    x = a\r\n"
    "    Const K = 1\r\n"
    "End Sub\r\n"
    "\r\n"
    "Private Function Second() As Long\r\n"
    "    Second = 1\r\n"
    "End Function\r\n";

class WindowTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    features::editing::install();
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kMod1)},
             {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, QStringLiteral("Sub Other()\r\n    y = 2\r\nEnd Sub")},
             {QStringLiteral("Empty1"), vbe::vbext_ct_StdModule, QString()}});
  }
  void TearDown() override {
    for (const char* f : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"})
      if (Forms::Find(QLatin1String(f))) Forms::Unload(QLatin1String(f));
    EditTest::TearDown();
  }
  // The store of an analysis run over the project.
  void analyse() { Mod_Ref::Get_Pgm_Inf(false); }
};

// The status bar lies along the bottom of the dialogs and covers none of their controls.
TEST_F(WindowTest, TheDialogsStatusBarIsAtTheBottomOverNoControl) {
  for (const char* name : {"Frm_LinNo", "Frm_Trace"}) {
    SCOPED_TRACE(name);
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    f.Show();
    QCoreApplication::processEvents();
    auto* bar = f.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
    ASSERT_TRUE(bar);
    const QRect at(bar->Left(), bar->Top(), bar->Width(), bar->Height());
    EXPECT_EQ(at.left(), 0);
    EXPECT_EQ(at.width(), f.ScaleWidth());
    EXPECT_EQ(at.top() + at.height(), f.ScaleHeight());
    for (vb::forms::Control* c : f.Controls.all()) {
      if (c == bar || c->Container() || !c->Visible() || c->Name() == QLatin1String("FPc_Status")) continue;
      EXPECT_FALSE(at.intersects(QRect(c->Left(), c->Top(), c->Width(), c->Height()))) << c->Name().toStdString();
    }
    Forms::Unload(f);
  }
}

// Every button of the three windows shows its whole caption.
TEST_F(WindowTest, NoButtonCaptionIsCut) {
  QStringList cut;
  for (const char* name : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"}) {
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    for (vb::forms::Control* c : f.Controls.all()) {
      auto* b = dynamic_cast<vb::forms::CommandButton*>(c);
      if (!b) continue;
      QString text = b->Caption();
      text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
      QWidget* w = b->widget();
      const int need = QFontMetrics(w->font()).horizontalAdvance(text) + 8;
      if (need > w->width()) cut << QStringLiteral("%1.%2 \"%3\" %4>%5").arg(QLatin1String(name), b->Name(), text).arg(need).arg(w->width());
    }
    Forms::Unload(f);
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// The IDE main window owns each dialog, so that the dialog stays in front of it.
TEST_F(WindowTest, TheIdeOwnsTheDialogs) {
  Mod_Main::MMn_VBIWH = win32::WindowRegistry::instance().registerWindow(
      win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"), QStringLiteral("Microsoft Visual Basic for Applications"), 0,
                        0, win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
  for (const char* name : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"}) {
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH) << name;
    Forms::Unload(f);
  }
  win32::WindowRegistry::instance().unregisterWindow(Mod_Main::MMn_VBIWH);
  Mod_Main::MMn_VBIWH = 0;
}

TEST_F(WindowTest, NoEditingCommandStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CEv_CE_1", "CEv_CE_2", "CEv_CE_3", "CEv_CE_7", "CTE_CE_1", "CTE_CE_2", "CTE_CE_3", "CTE_CE_4",
                        "CTE_CE_5", "CTE_CE_6", "CTE_CE_7", "CTE_CE_8"})
    EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

TEST_F(WindowTest, LineLabelDialogLabelsTheModuleAtTheCaretOrEveryModule) {
  caret(5);
  auto& dialog = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  dialog.find<vb::forms::OptionButton>(QStringLiteral("FOp_LMOpt"), 1)->setValue(true);
  dialog.FBt_Start_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_LinNo")));
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LNoSc), 1);
  const QStringList got = lines();
  // Numbered from each procedure's first line (the blank line above its header included).
  const int first = code()->ProcStartLine("First", 0), second = code()->ProcStartLine("Second", 0);
  EXPECT_EQ(got.at(4), QString::number(5 - first + 1) + ":     x = a");
  EXPECT_EQ(got.at(5), QString("    Const K = 1"));  // the dialog leaves Const alone
  EXPECT_EQ(got.at(9), QString::number(10 - second + 1) + ":     Second = 1");
  EXPECT_EQ(lines("Module2").at(1), QString("    y = 2"));
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains("Module1"));

  auto& again = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
  again.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 1)->setValue(true);
  again.FBt_Start_Click();  // scope: all modules (the dialog opens on it)
  EXPECT_EQ(lines().at(4), QString("    x = a"));
  EXPECT_EQ(lines().at(9), QString("    Second = 1"));
}

TEST_F(WindowTest, LineJumpGuessesTheModuleAndSelectsTheWholeLine) {
  win32::Clipboard::SetText(QStringLiteral("C:\\src\\Module2.bas"));
  auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  auto* combo = jump.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"));
  ASSERT_EQ(combo->ListCount(), 2);  // the empty module is not listed
  EXPECT_EQ(combo->Text(), QString("Module2"));
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Name(), QString("Module2"));
  for (int i = 0; i < 4; ++i)  // the list wears its flat frame
    EXPECT_TRUE(jump.find<vb::forms::PictureBox>(QStringLiteral("FCx_MdlNm%1").arg(i))) << i;
  jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("2"));
  jump.FBt_Jump_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Jump")));
  int sl, sc, el, ec;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{2, 1, 2, 10}));

  // A qualified name picks its module; a number past the end closes without moving the caret.
  win32::Clipboard::SetText(QStringLiteral("Module1.First"));
  auto& second = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  EXPECT_EQ(second.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"))->Text(), QString("Module1"));
  caret(3, 2);
  second.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("99"));
  second.FBt_Jump_Click();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc}), (QList<int>{3, 2}));
}

// The line-jump window as the user sees it, and the ways to jump: Enter, Ctrl+J, Alt+J and Esc (the button is the
// cancel button) all jump; a clipboard text beginning with its only point is compared whole; without a match the
// caret's module is chosen; another window in front closes it within its 300 ms check, without a jump.
TEST_F(WindowTest, LineJumpWindowLayoutKeysAndClosing) {
  {
    auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
    EXPECT_EQ(jump.Caption(), QStringLiteral(" 行ジャンプ"));
    EXPECT_TRUE(Mod_Main::MMn_DlgFg);
    struct Text {
      const char* control;
      const char* caption;
    };
    for (const Text& t : {Text{"FLb_MdlNm", "対象モジュール"}, Text{"FLb_LinNo", "行番号"}})
      EXPECT_EQ(jump.find<vb::forms::Label>(QLatin1String(t.control))->Caption(), QString::fromUtf8(t.caption));
    auto* button = jump.find<vb::forms::CommandButton>(QStringLiteral("FBt_Jump"));
    EXPECT_EQ(button->Caption(), QStringLiteral("ジャンプ(&J)"));
    EXPECT_TRUE(button->Cancel());
    auto* box = jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"));
    EXPECT_EQ(box->MaxLength(), 6);
    EXPECT_EQ(box->Alignment(), 2);
    EXPECT_TRUE(box->Font().Bold());
    EXPECT_EQ(box->Text(), QString());
    EXPECT_EQ(jump.find<vb::forms::Timer>(QStringLiteral("FTm_Check"))->Interval(), 300);
    Forms::Unload(QStringLiteral("Frm_Jump"));
    EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  }
  struct Case {
    const char* name;
    int key;
    int shift;  // 1 Shift, 2 Ctrl, 4 Alt
    bool jumps;
  };
  const std::vector<Case> cases = {{"Enter", 13, 0, true},     {"Shift+Enter", 13, 1, true}, {"Ctrl+J", 'J', 2, true},
                                   {"Alt+J", 'J', 4, true},    {"Ctrl+Shift+J", 'J', 3, false},
                                   {"J alone", 'J', 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::Clipboard::SetText(QStringLiteral(".Module2"));  // compared whole: no module of that name
    caret(3, 2);
    auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
    EXPECT_EQ(jump.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"))->Text(), QString("Module1"));
    jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("5"));
    int key = c.key;
    jump.KeyUp(key, c.shift);
    int sl, sc, el, ec;
    vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, c.jumps ? 5 : 3);
    EXPECT_EQ(!Forms::Find(QStringLiteral("Frm_Jump")), c.jumps);
    if (Forms::Find(QStringLiteral("Frm_Jump"))) Forms::Unload(QStringLiteral("Frm_Jump"));
  }
  // Another window in front: the next check closes the window and the caret stays.
  caret(3, 2);
  auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("5"));
  const qintptr other = win32::WindowRegistry::instance().registerWindow(
      win32::WindowSpec{QStringLiteral("Other"), QStringLiteral("Other"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 10, 10)});
  win32::WindowRegistry::instance().activate(other);
  jump.find<vb::forms::Timer>(QStringLiteral("FTm_Check"))->Tick();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Jump")));
  int sl, sc, el, ec;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 3);
}

TEST_F(WindowTest, TraceLinesAreSetAfterTheHeaderReplacedAndRemoved) {
  analyse();
  caret(5);
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Debug.Print \"%mn.%PN\""));
  trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1)->setValue(1);
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 1)->setValue(true);
  trace.FBt_Start_Click();
  EXPECT_EQ(lines().at(4), QString("Debug.Print \"Module1.First\"    ' %%TraceLine"));
  EXPECT_EQ(lines().at(10), QString("Debug.Print \"Module1.Second\"    ' %%TraceLine"));
  EXPECT_EQ(lines("Module2").at(1), QString("    y = 2"));
  EXPECT_EQ(vb::RTrim(Mod_SysInf::SysInf.get(store::SI::TraStm)), QString("Debug.Print \"%mn.%PN\""));

  analyse();
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Log \"%PN\""));
  trace.FBt_Start_Click();
  EXPECT_EQ(lines().at(4), QString("Log \"First\"    ' %%TraceLine"));
  EXPECT_EQ(lines().size(), 13);

  analyse();
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 1)->setValue(true);
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 2)->setValue(true);
  trace.FBt_Start_Click();
  EXPECT_EQ(lines(), testproject::codeLines(QString::fromUtf8(kMod1)));
}

TEST_F(WindowTest, TraceRunNeedsATemplateAndAKind) {
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QString());
  trace.FBt_Start_Click();
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("x"));
  for (int i = 0; i < 3; ++i) trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), i)->setValue(0);
  trace.FBt_Start_Click();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages.at(0).contains("設定文が指定されていません。"));
  EXPECT_TRUE(messages.at(1).contains("対象プロシージャが指定されていません。"));
  EXPECT_EQ(lines(), testproject::codeLines(QString::fromUtf8(kMod1)));
}

TEST_F(WindowTest, F1OpensTheHelpFileAtTheWindowsOwnSection) {
  vyxtest::HelpViewer viewer;
  ASSERT_FALSE(viewer.help.isEmpty());
  const QString& help = viewer.help;
  QStringList& opened = viewer.opened;
  const struct {
    const char* form;
    const char* control;  // where the focus is when F1 goes down
    int topic;
  } cases[] = {{"Frm_LinNo", "FBt_Start", 2100}, {"Frm_Jump", "FTx_LinNo", 2200}, {"Frm_Trace", "FTx_State", 2300}};
  for (const auto& c : cases) {
    opened.clear();
    auto& form = Forms::Get(QLatin1String(c.form));
    form.Show();
    QTest::keyClick(form.find<vb::forms::Control>(QLatin1String(c.control))->widget(), Qt::Key_F1);
    // The viewer opens the file at the window's section, and the help file has that section.
    const QString anchor = QStringLiteral("topic-%1").arg(c.topic);
    ASSERT_EQ(opened.size(), 1) << c.form;
    EXPECT_TRUE(opened.first().endsWith(u'#' + anchor)) << c.form << " " << opened.first().toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("<h2 id=\"%1\">").arg(anchor))) << c.form;
    if (Forms::Find(QLatin1String(c.form))) Forms::Unload(QLatin1String(c.form));
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WindowTest, StatisticsTextJoinsTheFileToEveryMember) {
  analyse();
  const auto text = Frm_Trace::Stat_Text({"モジュール名,プロシージャ名,回数,時間", "Module1,First,3,10", "",
                                          "Module1,First,9,9", "M,odule1First,7,7"});
  ASSERT_TRUE(text);
  const QStringList rows = text->split("\r\n");
  EXPECT_EQ(rows.at(0), QString("モジュール名\tプロシージャ名\tコメント\t回数\t時間"));
  EXPECT_TRUE(rows.contains("Module1\tFirst\t\t3\t10"));
  EXPECT_TRUE(rows.contains("Module1\tSecond\t\t"));
  EXPECT_TRUE(rows.contains("Module1\t%Declare\t\t"));
  EXPECT_FALSE(Frm_Trace::Stat_Text({"wrong,header"}));
  const auto empty = Frm_Trace::Stat_Text({});
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->contains("モジュール名"));
}

// The three windows as a user sees them: each drawn, with its controls painted.
TEST_F(WindowTest, ScreenshotsOfTheWindows) {
  Frm_Shared::MMn_SysFN = QStringLiteral("IPAPGothic");
  Mod_SysInf::Int_SysInf(0);  // the window colours of a first start
  analyse();
  caret(5);
  for (const char* name : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"}) {
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    f.Show();
    vyxtest::shoot(f.window(), QLatin1String(name), 5);
    Forms::Unload(f);
  }
}

}  // namespace
}  // namespace edittest
