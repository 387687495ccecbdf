// Disabled code: the numbering, the block list and its marker lines, export and import round trips through the
// window, delete-item, the code view, and the list's way into the project's analysis file.
#include "snippets_fixture.h"

#include "connect/connect.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/mod_post_hook.h"
#include "core/store/mod_sysinf.h"
#include "features/snippets/exp_items.h"
#include "features/snippets/frm_export.h"
#include "features/snippets/frm_insert.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/win32/input_state.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/in_event_loop.h"
#include "support/list_headers.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

namespace snptest {
namespace {

using Mod_Exp::ExpList;

const QString kPfx = QStringLiteral("'├─ここに定義されていたコードがエクスポートされています。(");
const QString kSfx = QStringLiteral("：この行は削除しないでください）");

class ExportTest : public SnippetsTest {
 public:
  Frm_Export& open() {
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Export"), false);
    return vb::forms::Forms::Get<Frm_Export>(QStringLiteral("Frm_Export"));
  }
  static QString button(Frm_Export& w, const char* name) {
    return w.find<vb::forms::CommandButton>(QLatin1String(name))->Caption();
  }
  // The window opened afresh and shown, with no failure report yet: the export fails on a highest number that is not
  // numeric, or (`deleting`) an item is shown and the question before its deletion fails.
  Frm_Export& failingWindow(bool deleting) {
    if (vb::forms::Forms::Find(QStringLiteral("Frm_Export"))) vb::forms::Forms::Unload(QStringLiteral("Frm_Export"));
    Mod_Main::MMn_ExpCd = std::make_unique<Mod_Main::History>();
    forgetFailureReport();
    editCode();
    if (!deleting) {
      for (const char* i : {"%%EH Cx12a|2026/05/01|10:00:00|Module1|Main|VBAProject", "kept"})
        Mod_Main::MMn_ExpCd->Add(QString::fromUtf8(i));
      select(5, 1, 8, 1);
    } else {
      caret(5);
    }
    Frm_Export& w = open();
    if (deleting) {
      select(5, 1, 8, 1);
      w.Get_Inform();
      w.FBt_Export_Click();
      caret(2);
      w.Get_Inform();
      w.list().ListItems().Item(1).setSelected(true);
      w.FLv_Title_ItemClick();
      EXPECT_EQ(w.mode(), QStringLiteral("I"));
      Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int style) -> int {
        messages.push_back({text, style});
        if (text.contains(QStringLiteral("削除しますか"))) throw vb::Error(5);
        return answer;
      };
    }
    w.Show();
    messages.clear();
    return w;
  }
};

TEST(ExpItems, NumbersFollowTheHighestAndAreReusedPastTheLast) {
  ExpList list;
  EXPECT_EQ(Mod_Exp::Nxt_Exp_No(QString(), list), QStringLiteral("C0001"));
  EXPECT_EQ(Mod_Exp::Nxt_Exp_No(QStringLiteral("C0003"), list), QStringLiteral("C0004"));
  EXPECT_EQ(Mod_Exp::Nxt_Exp_No(QStringLiteral("C0999"), list), QStringLiteral("C1000"));
  // Five characters hold the number in every marker: past C9999 the lowest free number is taken.
  list.Add(QStringLiteral("%%EH C0001|d|t|M|P|X"));
  list.Add(QStringLiteral("%%EH C9999|d|t|M|P|X"));
  EXPECT_EQ(Mod_Exp::Nxt_Exp_No(QStringLiteral("C9999"), list), QStringLiteral("C0002"));
}

TEST(ExpItems, BlocksAreReadAndRemovedByTheirHeaderAndMarkersRecognisedByPrefix) {
  ExpList list;
  for (const char* i : {"%%EH C0001|2014/05/20|13:45:07|Module1|Main|P", "a", "", "%%EH C0002|x|y|M|N|P", "b", "  c  ",
                        "%%EH C0001|dup|y|M|N|P", "z"})
    list.Add(QString::fromUtf8(i));
  EXPECT_EQ(Mod_Exp::Get_Code(list, QStringLiteral("C0001")), QStringLiteral("a\r\n\r\n"));  // the first of a number
  EXPECT_EQ(Mod_Exp::Get_Code(list, QStringLiteral("C0002")), QStringLiteral("b\r\n  c  \r\n"));
  EXPECT_EQ(Mod_Exp::Get_Code(list, QStringLiteral("C0009")), QString());
  Mod_Main::MSI_UpdFg = false;
  EXPECT_FALSE(Mod_Exp::Del_Code(list, QStringLiteral("C0009")));
  EXPECT_FALSE(Mod_Main::MSI_UpdFg);
  EXPECT_TRUE(Mod_Exp::Del_Code(list, QStringLiteral("C0002")));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);  // every change of the list is saved with the project
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(Mod_Exp::Get_Code(list, QStringLiteral("C0001")), QStringLiteral("a\r\n\r\n"));
  // The last block of a list reads to its end.
  ExpList tail;
  for (const char* i : {"%%EH C0005|d|t|M|P|X", "p", "q"}) tail.Add(QString::fromUtf8(i));
  EXPECT_EQ(Mod_Exp::Get_Code(tail, QStringLiteral("C0005")), QStringLiteral("p\r\nq\r\n"));
  const auto h = Mod_Exp::Spl_Exp_Hed(list.Item(1));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->time, QStringLiteral("13:45:07"));
  EXPECT_EQ(Mod_Exp::Edt_Exp_Hed(*h), list.Item(1));

  EXPECT_EQ(Mod_Exp::Edt_Exp_Mrk(4, QStringLiteral("C0003")), QStringLiteral("    ") + kPfx + QStringLiteral("C0003") + kSfx);
  EXPECT_EQ(kPfx.size(), 31);
  EXPECT_EQ(kSfx.size(), 16);
  EXPECT_EQ(Mod_Exp::Get_Mrk_No(QStringLiteral("x = 1 ") + kPfx + QStringLiteral("C0007 anything")), QStringLiteral("C0007"));
  EXPECT_EQ(Mod_Exp::Get_Mrk_No(QStringLiteral("' plain comment")), QString());
}

TEST(ExpItems, TheCodeViewMovesDeepBlocksLeftToFourBlanks) {
  EXPECT_EQ(Frm_Export::Edt_Dsp_Txt(QStringLiteral("            a\r\n                b\r\n\r\n")),
            QStringLiteral("    a\r\n        b\r\n    \r\n    \r\n"));
  EXPECT_EQ(Frm_Export::Edt_Dsp_Txt(QStringLiteral("   a\r\n      b")), QStringLiteral("   a\r\n      b\r\n"));
}

const QString kGuideExport = QStringLiteral(
    "●コードをエクスポートするには、コードウィンドウで対象行を選択しこの欄に\\n"
    "　フォーカスを移動したあとに「エクスポート(E)」をクリックしてください。");
const QString kGuideList = QStringLiteral("●リストをクリックするとエクスポートしたコードの位置を確認できます。\\n\\n") + kGuideExport;

// The guidance as the view shows it: the message formatter turns "\n" into line breaks.
QString guide(const QString& text) { return QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")); }

// The window's fixed parts: caption, list columns, buttons with their captions and tool tips per mode.
TEST_F(ExportTest, CaptionColumnsAndButtonsOfTheWindow) {
  caret(2);
  Frm_Export& w = open();
  EXPECT_EQ(w.Caption(), QStringLiteral(" VBAProject - VyxAcs [無効コード管理]"));
  struct Column {
    const char* header;
    int width;
  };
  const Column columns[] = {{" 管理No ", 1000}, {"エクスポート日時", 1877}, {"プロシージャ名", 2200}, {"モジュール名", 10000}};
  ASSERT_EQ(w.list().ColumnHeaders().Count(), 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(w.list().ColumnHeaders().Item(i).Text(), QString::fromUtf8(columns[i - 1].header)) << i;
    EXPECT_EQ(w.list().ColumnHeaders().Item(i).Width(), columns[i - 1].width) << i;
  }
  auto* exp = w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Export"));
  auto* del = w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Delete"));
  ASSERT_TRUE(exp && del);
  EXPECT_EQ(QSize(exp->Width(), exp->Height()), QSize(1665, 360));
  EXPECT_EQ(QSize(del->Width(), del->Height()), QSize(1080, 360));
  EXPECT_GE(del->Left(), exp->Left() + exp->Width());
  EXPECT_EQ(del->Top(), exp->Top());

  struct Buttons {
    const char* mode;
    const char* exportCaption;
    const char* exportTip;
    const char* deleteCaption;
    const char* deleteTip;
  };
  const Buttons other{"N", "エクスポート(&E)", "表示中のコードをエクスポートします", "取消(&C)", "コードの選択を解除します"};
  const Buttons import{"I", "インポート(&I)", "表示中のコードをキャレット位置に挿入します", "削除(&D)", "表示中のコードを削除します"};
  const auto check = [&](const Buttons& b) {
    EXPECT_EQ(w.mode(), QLatin1String(b.mode));
    EXPECT_EQ(exp->Caption(), QString::fromUtf8(b.exportCaption)) << b.mode;
    EXPECT_EQ(exp->ToolTipText(), QString::fromUtf8(b.exportTip)) << b.mode;
    EXPECT_EQ(del->Caption(), QString::fromUtf8(b.deleteCaption)) << b.mode;
    EXPECT_EQ(del->ToolTipText(), QString::fromUtf8(b.deleteTip)) << b.mode;
  };
  check(other);
  select(5, 1, 8, 1);
  w.Get_Inform();
  w.FBt_Export_Click();
  check(import);
}

// The mode follows the code pane at each refresh: the view, the buttons and the list as the programmer sees them.
// The list of exports draws its headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the list' slot back.
TEST_F(ExportTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Export"), {"FLv_Title"},
                                            [this]() -> vb::forms::Form& { return open(); });
}

TEST_F(ExportTest, EachRefreshSetsTheModeByTheCodePane) {
  caret(2);
  Frm_Export& w = open();
  auto* exp = w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Export"));
  auto* del = w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Delete"));
  const auto state = [&](const char* name, const char* mode, bool buttons, bool list) {
    EXPECT_EQ(w.mode(), QLatin1String(mode)) << name;
    EXPECT_EQ(exp->Enabled(), buttons) << name;
    EXPECT_EQ(del->Enabled(), buttons) << name;
    EXPECT_EQ(w.list().Enabled(), list) << name;
  };
  // No blocks and a bare caret: the guidance to export.
  state("no blocks", "N", false, false);
  EXPECT_EQ(w.view().Text(), guide(kGuideExport));

  // Three lines selected: shown under the star and the selection title, the list disabled without a selection.
  select(5, 1, 8, 1);
  w.Get_Inform();
  state("three lines selected", "E", true, false);
  // The keyword colouring writes an empty first line and each line without its trailing blanks.
  EXPECT_EQ(w.view().Text(),
            QStringLiteral("★次のコードが選択されています。\r\n\r\n\r\n    If m = 0 Then\r\n        m = 1\r\n    End If\r\n\r\n"));
  w.FBt_Export_Click();
  state("after the export, on the new marker", "I", true, true);

  // A caret on a line without a marker while blocks exist and the view is empty: the list's guidance.
  // A caret on a line without a marker while the view shows a block: the block stays, mode "I".
  caret(2);
  w.Get_Inform();
  state("blocks, a plain line, a block shown", "I", true, true);
  EXPECT_TRUE(w.view().Text().startsWith(QStringLiteral("★次のコードがエクスポートされています。")));
  select(2, 1, 4, 1);
  w.Get_Inform();
  caret(2);
  w.Get_Inform();  // out of export mode with one line: the view emptied, then the guidance
  state("blocks and a plain line after a selection", "S", false, true);
  EXPECT_EQ(w.view().Text(), guide(kGuideList));
  EXPECT_FALSE(w.list().SelectedItem());

  // A second refresh while the guidance shows: mode "I", the guidance stays; import with no row imports nothing.
  w.Get_Inform();
  state("the guidance kept", "I", true, true);
  EXPECT_EQ(w.view().Text(), guide(kGuideList));
  const QStringList before = lines();
  w.FBt_Export_Click();
  EXPECT_EQ(lines(), before);
  EXPECT_EQ(w.mode(), QStringLiteral("S"));

  // A marker prefix with a number no row has: the view emptied and the guidance shown.
  code()->InsertLines(2, kPfx + QStringLiteral("C0077") + kSfx);
  caret(2);
  w.Get_Inform();
  state("a marker of an unlisted number", "S", false, true);
  EXPECT_EQ(w.view().Text(), guide(kGuideList));

  // The caret on the marker of C0001: that row selected, its block shown, the caret at the marker's first
  // non-blank character.
  const int marker = lines().indexOf(QStringLiteral("    ") + kPfx + QStringLiteral("C0001") + kSfx) + 1;
  ASSERT_GT(marker, 0);
  caret(marker);
  w.Get_Inform();
  state("on the marker of C0001", "I", true, true);
  ASSERT_TRUE(w.list().SelectedItem());
  EXPECT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0001"));
  EXPECT_TRUE(w.view().Text().startsWith(QStringLiteral("★次のコードがエクスポートされています。\r\n\r\n")));
  int sl = 0, sc = 0, el = 0, ec = 0;
  code()->CodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(QList<int>({sl, sc, el, ec}), QList<int>({marker, 5, marker, 5}));
}

// Opened with blocks and the caret on a plain line, the window's first refresh shows the list's guidance with both
// buttons disabled. The focus timer's first tick finds the new window in front of the others and refreshes it once
// more: the view holds the guidance then, so the buttons take the import captions and act on no row.
TEST_F(ExportTest, OpenedWithBlocksTheListGuidanceShowsUntilTheFirstFocusTick) {
  Hooks_Register_Links();
  Connect::Wire_Hook_Links();
  for (const char* i : {"%%EH C0001|2026/05/01|10:00:00|Module1|Main|VBAProject", "    If m = 0 Then", "    End If"})
    Mod_Main::MMn_ExpCd->Add(QString::fromUtf8(i));
  caret(2);
  Frm_Export& w = open();
  auto* exp = w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Export"));
  auto* del = w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Delete"));
  struct State {
    const char* when;
    const char* mode;
    bool buttons;
    const char* exportCaption;
    const char* deleteCaption;
  };
  const auto check = [&](const State& s) {
    EXPECT_EQ(w.mode(), QLatin1String(s.mode)) << s.when;
    EXPECT_EQ(exp->Enabled(), s.buttons) << s.when;
    EXPECT_EQ(del->Enabled(), s.buttons) << s.when;
    EXPECT_EQ(exp->Caption(), QString::fromUtf8(s.exportCaption)) << s.when;
    EXPECT_EQ(del->Caption(), QString::fromUtf8(s.deleteCaption)) << s.when;
    EXPECT_TRUE(w.list().Enabled()) << s.when;
    EXPECT_FALSE(w.list().SelectedItem()) << s.when;
    EXPECT_EQ(w.view().Text(), guide(kGuideList)) << s.when;
  };
  check({"opened", "S", false, "エクスポート(&E)", "取消(&C)"});
  Srv_Links::call(Srv_Links::Set_Timer, true);
  win32::TimerEngine::advance(Focus_Interval());
  check({"after the first focus tick", "I", true, "インポート(&I)", "削除(&D)"});
}

// A stored splitter position outside 10 to 90 opens the bar at 37 percent and is stored so; the bounds stay.
TEST_F(ExportTest, ASplitterPositionOutsideItsRangeOpensAt37) {
  struct Case {
    float stored, opened;
  };
  for (const Case c : {Case{95.0f, 37.0f}, Case{0.0f, 37.0f}, Case{10.0f, 10.0f}, Case{90.0f, 90.0f}}) {
    Mod_SysInf::SysInf.set(store::SI::ExpSpl, c.stored);
    open();
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::ExpSpl), c.opened) << c.stored;
    vb::forms::Forms::Unload(QStringLiteral("Frm_Export"));
    flush();
  }
}

// Closing the window stores its rectangle and column widths; closed while maximised, only the column widths.
TEST_F(ExportTest, AMaximisedWindowStoresItsColumnsButNotItsRectangle) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    Frm_Export& w = open();
    w.Move(600, 500, 9000, 7000);
    Mod_SysInf::SysInf.set(store::SI::ExpRct, 1.0f, 2);  // a width the close must overwrite, or keep
    w.list().ColumnHeaders().Item(2).setWidth(2500);
    if (maximised) w.setWindowState(2);
    vb::forms::Forms::Unload(QStringLiteral("Frm_Export"));
    flush();
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::ExpCol, 1), 2500.0f);
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::ExpRct, 2), maximised ? 1.0f : 9000.0f);
  }
}

TEST_F(ExportTest, ExportedLinesAreListedAndImportedBackExactly) {
  const QStringList before = lines();
  select(5, 3, 8, 1);  // from inside line 5 to the start of line 8: lines 5 to 7
  Frm_Export& w = open();
  EXPECT_EQ(w.mode(), QStringLiteral("E"));
  EXPECT_TRUE(w.view().Text().contains(QStringLiteral("次のコードが選択されています。")));
  EXPECT_FALSE(w.list().Enabled());
  EXPECT_EQ(button(w, "FBt_Export"), QStringLiteral("エクスポート(&E)"));

  Mod_Main::MSI_UpdFg = false;
  w.FBt_Export_Click();
  QStringList expected = before;
  expected.replace(4, QStringLiteral("    ") + kPfx + QStringLiteral("C0001") + kSfx);
  expected.remove(5, 2);
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(items(), (QStringList{QStringLiteral("%%EH C0001|2026/05/20|13:45:07|Module1|Main|VBAProject"),
                                  QStringLiteral("    If m = 0 Then"), QStringLiteral("        m = 1   "),
                                  QStringLiteral("    End If")}));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  // The refresh after the export finds the caret on the new marker: the block is shown for import.
  EXPECT_EQ(w.mode(), QStringLiteral("I"));
  ASSERT_TRUE(w.list().SelectedItem());
  EXPECT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0001"));
  EXPECT_EQ(w.list().SelectedItem()->SubItems(1), QStringLiteral("2026/05/20 13:45"));
  EXPECT_TRUE(w.view().Text().contains(QStringLiteral("次のコードがエクスポートされています。")));
  EXPECT_EQ(button(w, "FBt_Export"), QStringLiteral("インポート(&I)"));
  EXPECT_EQ(button(w, "FBt_Delete"), QStringLiteral("削除(&D)"));

  answer = 6;  // remove the block from the list
  w.FBt_Export_Click();
  EXPECT_EQ(lines(), before);
  EXPECT_TRUE(items().isEmpty());
  EXPECT_EQ(w.mode(), QStringLiteral("N"));
  EXPECT_FALSE(w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Export"))->Enabled());
}

TEST_F(ExportTest, NumbersMarkersAndMembersOfSeveralExports) {
  select(12, 1, 13, 1);  // one line: no export
  Frm_Export& w = open();
  EXPECT_EQ(w.mode(), QStringLiteral("N"));
  select(1, 1, 3, 1);  // declarations
  w.Get_Inform();
  w.FBt_Export_Click();
  select(7, 5, 8, 3);  // from the tab-indented line (7 now) into the next
  w.Get_Inform();
  w.FBt_Export_Click();
  const QStringList got = lines();
  EXPECT_EQ(got.at(0), kPfx + QStringLiteral("C0001") + kSfx);
  EXPECT_EQ(got.at(6), kPfx + QStringLiteral("C0002") + kSfx);  // a tab before the first line: no indentation
  EXPECT_EQ(w.list().ListItems().Count(), 2);
  EXPECT_EQ(w.list().ListItems().Item(1).Key(), QStringLiteral("C0002"));  // highest first
  EXPECT_EQ(w.list().ListItems().Item(2).SubItems(2), QStringLiteral("【宣言部】"));
  EXPECT_TRUE(items().first().contains(QStringLiteral("|Module1|%Declare|")));

  // Deleting the highest block gives its number to the next export.
  caret(6);
  w.Get_Inform();
  w.list().ListItems().Item(1).setSelected(true);
  w.FLv_Title_ItemClick();
  EXPECT_EQ(w.mode(), QStringLiteral("I"));
  answer = 6;
  w.FBt_Delete_Click();
  EXPECT_EQ(w.list().ListItems().Count(), 1);
  EXPECT_FALSE(lines().join(QLatin1Char('\n')).contains(QStringLiteral("C0002")));  // block and marker gone
  select(8, 1, 10, 1);
  w.Get_Inform();
  w.FBt_Export_Click();
  EXPECT_TRUE(lines().at(7).contains(QStringLiteral("(C0002：")));
}

// A right click on a row selects it and leaves the shown block; a left click in the module column shows the
// row's block (the whole row answers the click).
TEST_F(ExportTest, ARightClickSelectsARowAndALeftClickAnywhereInItShowsItsBlock) {
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  w.FBt_Export_Click();  // C0001: lines 5 to 7
  select(9, 1, 11, 1);
  w.Get_Inform();
  w.FBt_Export_Click();  // C0002: the property's first two lines, now shown
  ASSERT_EQ(w.list().ListItems().Count(), 2);
  const QString shownBlock = w.view().Text();
  ASSERT_TRUE(shownBlock.contains(QStringLiteral("Property Get Value")));
  QTreeView* view = w.list().view();
  const auto cell = [&](int row, int column) {
    return view->visualRect(w.list().model()->index(row, column)).center();
  };
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cell(1, 0)); });
  ASSERT_TRUE(w.list().SelectedItem());
  EXPECT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0001"));
  EXPECT_EQ(w.view().Text(), shownBlock);
  // With Shift held a click beside the first column selects nothing and shows nothing.
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(0, 3)); });
  EXPECT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0001"));
  EXPECT_EQ(w.view().Text(), shownBlock);
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(1, 3)); });
  EXPECT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0001"));
  EXPECT_TRUE(w.view().Text().contains(QStringLiteral("If m = 0 Then"))) << w.view().Text().toStdString();
  EXPECT_EQ(w.mode(), QStringLiteral("I"));
  // Right after a right click on the other row, a left click beside its first column shows that row's block.
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cell(0, 0)); });
  EXPECT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0002"));
  EXPECT_TRUE(w.view().Text().contains(QStringLiteral("If m = 0 Then")));
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(0, 3)); });
  EXPECT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0002"));
  EXPECT_EQ(w.view().Text(), shownBlock);
}

TEST_F(ExportTest, ImportAnswersDecideWhatStays) {
  const QStringList before = lines();
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  w.FBt_Export_Click();

  // Elsewhere than at a marker: No to the position question changes nothing.
  caret(2);
  w.Get_Inform();
  w.list().ListItems().Item(1).setSelected(true);
  w.FLv_Title_ItemClick();  // shows the block and moves the caret to its marker
  caret(2);
  answer = 7;
  const QStringList exported = lines();
  w.FBt_Export_Click();
  EXPECT_EQ(lines(), exported);
  EXPECT_EQ(items().size(), 4);
  EXPECT_TRUE(shown().last().startsWith(QStringLiteral("現在のキャレット(カーソル)位置はエクスポート前の位置と異なっています。")));

  // At its own marker with No to the list question: the code is back, the marker gone, the block kept.
  caret(5);
  w.Get_Inform();
  EXPECT_EQ(w.mode(), QStringLiteral("I"));
  w.FBt_Export_Click();
  EXPECT_EQ(lines(), before);
  EXPECT_EQ(items().size(), 4);

  // The block whose marker is gone: shown with the message, imported elsewhere as a copy when asked.
  w.list().ListItems().Item(1).setSelected(true);
  w.FLv_Title_ItemClick();
  EXPECT_TRUE(shown().last().startsWith(QStringLiteral("エクスポートされたコードの位置を検出できません。")));
  caret(10);
  answer = 6;
  w.FBt_Export_Click();  // Yes to both questions
  EXPECT_EQ(lines().mid(9, 3), before.mid(4, 3));
  EXPECT_TRUE(items().isEmpty());
}

// Export, import and delete-item change the code of a module: the analysis run of the refresh that follows each
// of them reads that module again, so the store holds the code as it now stands. A procedure exported whole is no
// member of the store any more (its row shows the plain definition icon); imported into another module, it is a
// member of that one.
TEST_F(ExportTest, TheRefreshAfterEachOperationAnalysesTheChangedModules) {
  Frm_Links::Get_Pgm_Inf = nullptr;  // the analysis entry itself
  caret(2);
  Frm_Export& w = open();
  win32::WindowRegistry::instance().activate(w.hWnd());
  // The buttons as the programmer clicks them: the image drawn over each button.
  const auto press = [&](const char* button) {
    auto* pic = w.find<vb::forms::PictureBox>(QStringLiteral("IB_") + QLatin1String(button));
    ASSERT_TRUE(pic && pic->Enabled()) << button;
    inEventLoop([&] { QTest::mouseClick(pic->widget(), Qt::LeftButton, {}, QPoint(5, 5)); });
  };
  const auto storeHoldsTheCode = [&](const char* module, const char* after) {
    const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(QLatin1String(module));
    ASSERT_TRUE(entry) << module << " after " << after;
    EXPECT_EQ(entry->CCd(), Mod_Ref::Get_Mdl_Cod(QLatin1String(module))) << module << " after " << after;
  };
  const auto member = [](const char* module, const char* name) {
    return Mod_Sub::Set_Mem_Fld(QLatin1String(module), QLatin1String(name));
  };
  ASSERT_TRUE(member("Module1", "Main"));
  ASSERT_FALSE(member("Module2", "Main"));

  select(4, 1, 10, 1);  // the procedure Main whole, from its first line to its End Sub
  w.Get_Inform();
  ASSERT_EQ(w.mode(), QStringLiteral("E"));
  press("FBt_Export");
  ASSERT_EQ(items().size(), 7);
  storeHoldsTheCode("Module1", "the export");
  EXPECT_FALSE(member("Module1", "Main"));
  ASSERT_TRUE(w.list().SelectedItem());
  EXPECT_EQ(w.list().SelectedItem()->SubItemStyleOf(2).icon, QStringLiteral("C_Def"));

  // The block shown, the caret on the first line of Module2: imported there and removed with its marker.
  vbe::CodePane* other = code(QStringLiteral("Module2"))->CodePane();
  other->Show();
  win32::SetWindowText(ide_, ideCaption() + QStringLiteral(" - [Module2 (コード)]"));
  vbe_->setActiveCodePane(other);
  other->SetSelection(1, 1, 1, 1);
  w.Get_Inform();
  ASSERT_EQ(w.mode(), QStringLiteral("I"));
  answer = 6;  // here, and out of the list
  press("FBt_Export");
  ASSERT_TRUE(items().isEmpty());
  ASSERT_EQ(lines(QStringLiteral("Module2")).first(), QStringLiteral("Public Sub Main(a As Long, ByVal b As String, Optional c)"));
  storeHoldsTheCode("Module1", "the import");
  storeHoldsTheCode("Module2", "the import");
  EXPECT_TRUE(member("Module2", "Main"));

  // Back in Module1, a block taken out of the property, then deleted: its marker line leaves the code.
  editCode();
  win32::WindowRegistry::instance().activate(w.hWnd());
  const int property = lines().indexOf(QStringLiteral("Property Get Value() As Long")) + 1;
  ASSERT_GT(property, 0);
  select(property, 1, property + 1, 5);  // its first two lines
  w.Get_Inform();
  press("FBt_Export");
  storeHoldsTheCode("Module1", "the second export");
  ASSERT_TRUE(w.list().SelectedItem());
  ASSERT_EQ(w.list().SelectedItem()->Key(), QStringLiteral("C0001"));
  press("FBt_Delete");
  ASSERT_FALSE(lines().join(QString()).contains(kPfx));
  storeHoldsTheCode("Module1", "the deletion");
}

TEST_F(ExportTest, DeleteItemAsksWithNoFirstAndDiscardsCodeAndMarker) {
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  w.FBt_Export_Click();
  const QStringList exported = lines();
  answer = 7;
  w.FBt_Delete_Click();
  EXPECT_EQ(shown().last(), QStringLiteral("選択されたエクスポートコードを管理情報から削除しますか。"));
  EXPECT_EQ(lines(), exported);
  answer = 6;
  w.FBt_Delete_Click();
  EXPECT_TRUE(items().isEmpty());
  EXPECT_EQ(lines().size(), exported.size() - 1);
  EXPECT_FALSE(lines().join(QString()).contains(kPfx));
}

// Once connected the program's own message window asks before a block is deleted. Its default button is No: Enter,
// typed where the keyboard is as the window opens, answers No and the block and its marker line stay; a click on
// "はい(&Y)" deletes them.
TEST_F(ExportTest, EnterOnTheDeleteQuestionOfTheMessageWindowKeepsTheBlock) {
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  w.FBt_Export_Click();
  const QStringList exported = lines(), kept = items();
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_TRUE(w.list().SelectedItem());
  Mod_Main::MMn_ConFg = true;
  struct Case {
    const char* what;
    bool enter;  // else a click on "はい(&Y)"
    bool deleted;
  };
  for (const Case& c : {Case{"Enter", true, false}, Case{"a click on Yes", false, true}}) {
    SCOPED_TRACE(c.what);
    QStringList asked;
    bool closed = false;
    vb::forms::setModalRunner([&](vb::forms::Form& box) {
      if (box.Name() != u"Frm_MsgBox") return;
      asked << box.find<vb::forms::Label>(QStringLiteral("FLb_Msg"), 0)->Caption();
      QApplication::setActiveWindow(box.window());
      if (c.enter) {
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : box.window();
        QTest::keyClick(keys, Qt::Key_Return);
      } else {
        Mod_Entry::Set_Cmd_Img(&box);
        auto* yes = box.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Buttun_0"));
        if (yes) QTest::mouseClick(yes->widget(), Qt::LeftButton, {}, QPoint(5, 5));
      }
      closed = !vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
      if (!closed) vb::forms::Forms::Unload(box);
    });
    win32::WindowRegistry::instance().activate(w.hWnd());
    Mod_Entry::Set_Cmd_Img(&w);
    auto* pic = w.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Delete"));
    ASSERT_TRUE(pic && pic->Enabled());
    inEventLoop([&] { QTest::mouseClick(pic->widget(), Qt::LeftButton, {}, QPoint(5, 5)); });
    vb::forms::setModalRunner({});
    EXPECT_EQ(asked, QStringList{QStringLiteral("選択されたエクスポートコードを管理情報から削除しますか。")});
    EXPECT_TRUE(closed) << "the window stayed open";
    if (c.deleted) {
      EXPECT_TRUE(items().isEmpty());
      EXPECT_FALSE(lines().join(QString()).contains(kPfx));
    } else {
      EXPECT_EQ(items(), kept);
      EXPECT_EQ(lines(), exported);
    }
  }
}

TEST_F(ExportTest, KeysActWithCtrlOrAltAlone) {
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  int e = 69;
  w.KeyUp(e, 2 | 4);  // Ctrl+Alt: nothing
  w.KeyUp(e, 1);      // Shift: nothing
  EXPECT_TRUE(items().isEmpty());
  w.KeyUp(e, 2);
  EXPECT_EQ(items().size(), 4);
}

// Ctrl or Alt + E and C run the buttons' procedures, and a failure in one of them is reported under that button's
// place, as a click on it would be, not under the key handler's.
TEST_F(ExportTest, AButtonKeyReportsAFailureUnderTheButtonsPlace) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    const char* place;
  };
  const Case cases[] = {
      {"Ctrl+E, a highest number that is not numeric", Qt::Key_E, Qt::ControlModifier, "FBt_Export_Click"},
      {"Alt+C, the delete question failing", Qt::Key_C, Qt::AltModifier, "FBt_Delete_Click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_Export& w = failingWindow(c.key == Qt::Key_C);
    inEventLoop([&] { QTest::keyClick(w.list().widget(), c.key, c.modifier); });
    expectFailureReportedAt(QStringLiteral("Frm_Export -> ") + QLatin1String(c.place));
  }
}

// A click on the picture drawn over the export or delete button runs the button's procedure by name, and a failure
// in it is reported under that button's place, as a click on the button itself is, not under the picture's click.
TEST_F(ExportTest, AnImageButtonReportsAFailureUnderTheButtonsPlace) {
  struct Case {
    const char* what;
    const char* button;
    bool deleting;
  };
  const Case cases[] = {
      {"export, a highest number that is not numeric", "FBt_Export", false},
      {"delete, the delete question failing", "FBt_Delete", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_Export& w = failingWindow(c.deleting);
    win32::WindowRegistry::instance().activate(w.hWnd());
    w.Get_Inform();  // the pictures over the buttons take the buttons' state while the window is in front
    auto* pic = w.find<vb::forms::PictureBox>(QStringLiteral("IB_") + QLatin1String(c.button));
    ASSERT_TRUE(pic && pic->Enabled());
    inEventLoop([&] { QTest::mouseClick(pic->widget(), Qt::LeftButton, {}, QPoint(5, 5)); });
    expectFailureReportedAt(QStringLiteral("Frm_Export -> ") + QLatin1String(c.button) + QStringLiteral("_Click"));
    EXPECT_FALSE(failureReport().contains(QStringLiteral("Cls_PicBx"))) << failureReport().toStdString();
  }
}

TEST_F(ExportTest, TheListGoesThroughTheAnalysisFileAndADeletionIsKept) {
  project()->setFileName(dir.path() + QStringLiteral("/VBAProject.accdb"));
  Mod_Ref::MRf_PrjNm = QStringLiteral("VBAProject");
  Mod_Ref::MRf_HFlNm = QStringLiteral("VBAProject.accdb");
  Mod_Ref::Int_Anl_Res(true);
  Mod_SysInf::Lod_UpdInf();
  ASSERT_TRUE(Mod_Main::MMn_ExpCd);
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  w.FBt_Export_Click();
  const QStringList exported = items();
  vb::forms::Forms::Unload(QStringLiteral("Frm_Export"));
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(false));
  Mod_SysInf::Lod_UpdInf();
  ASSERT_TRUE(Mod_Main::MMn_ExpCd);
  EXPECT_EQ(items(), exported);

  // The marker was removed by hand: deleting the block changes only the list, and that change is kept.
  code()->DeleteLines(5, 1);
  Frm_Export& again = open();
  again.list().ListItems().Item(1).setSelected(true);
  again.FLv_Title_ItemClick();
  answer = 6;
  again.FBt_Delete_Click();
  vb::forms::Forms::Unload(QStringLiteral("Frm_Export"));
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(false));
  Mod_SysInf::Lod_UpdInf();
  EXPECT_TRUE(items().isEmpty());
}

// A refresh that the window manager starts (its call ignores errors) still ends a failure in the failure report,
// in the disabled-code window and in the boilerplate window alike.
TEST_F(ExportTest, ARefreshByTheWindowManagerReportsItsFailure) {
  caret(5);
  for (const char* name : {"Frm_Export", "Frm_Insert"}) {
    Mod_Form::Set_Dva_Frm(QLatin1String(name), false);
    vb::forms::Form* f = vb::forms::Forms::Find(QLatin1String(name));
    ASSERT_TRUE(f) << name;
    f->Show();
    messages.clear();
    Frm_Links::Get_Pgm_Inf = [](bool) -> bool { throw vb::Error(5); };
    inEventLoop([&] { Mod_Form::Cal_Get_IFm(f); });
    Frm_Links::Get_Pgm_Inf = nullptr;
    ASSERT_EQ(messages.size(), 1u) << name;
    EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
        << messages.front().text.toStdString();
  }
}

// A highest number whose digits are not numeric (a hand-edited analysis file) is a failure, never "C0001" again:
// the export stops before it appends anything or changes the code, and the window's handler reports it.
TEST_F(ExportTest, AHighestNumberThatIsNotNumericStopsTheExportWithTheFailureReport) {
  for (const char* i : {"%%EH Cx12a|2026/05/01|10:00:00|Module1|Main|VBAProject", "kept"})
    Mod_Main::MMn_ExpCd->Add(QString::fromUtf8(i));
  EXPECT_THROW(Mod_Exp::Nxt_Exp_No(QStringLiteral("Cx12a"), *Mod_Main::MMn_ExpCd), vb::Error);
  EXPECT_THROW(Mod_Exp::Nxt_Exp_No(QStringLiteral("C"), *Mod_Main::MMn_ExpCd), vb::Error);

  const QStringList before = lines();
  const QStringList kept = items();
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  ASSERT_EQ(w.list().ListItems().Count(), 1);
  EXPECT_EQ(w.mode(), QStringLiteral("E"));
  messages.clear();
  inEventLoop([&] { w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Export"))->Click(); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
      << messages.front().text.toStdString();
  EXPECT_EQ(lines(), before);
  EXPECT_EQ(items(), kept);
  const QString report = failureReport();
  EXPECT_TRUE(report.contains(QStringLiteral("Frm_Export -> Nxt_Exp_No"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("ErrorCode = 13"))) << report.toStdString();
}

// The focus timer's tick gives the focus to the list (while it is enabled) or to the code view when the mouse
// rests on it, and to nothing else: with the mouse over the button strip, the status bar, the splitter bar or the
// list disabled by a selection, the code view keeps the focus and its keys.
TEST_F(ExportTest, TheFocusTickFocusesOnlyTheListOrTheCodeViewUnderTheMouse) {
  Hooks_Register_Links();
  Connect::Wire_Hook_Links();
  Mod_SysInf::SysInf.set(store::SI::WinRS, 1);  // the window keeps its size when it becomes the current one
  select(5, 1, 8, 1);
  Frm_Export& w = open();
  w.FBt_Export_Click();  // one block, so the list has a row
  w.Move(1300 * 15, 100 * 15, 600 * 15, 500 * 15);
  w.Show();
  win32::WindowRegistry::instance().activate(w.hWnd());
  ASSERT_TRUE(Mod_Form::Get_For_Tol());
  const auto focused = [&]() -> QString {
    // The innermost control that holds the focus widget.
    const QWidget* f = w.window()->focusWidget();
    vb::forms::Control* inner = nullptr;
    for (vb::forms::Control* c : w.Controls.all())
      if (c->widget() && f && (c->widget() == f || c->widget()->isAncestorOf(f)) &&
          (!inner || inner->widget()->isAncestorOf(c->widget())))
        inner = c;
    return inner ? inner->Name() : QString();
  };
  const auto pointAt = [&](const char* name) {
    vb::forms::Control* c = w.Controls.find(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    win32::RECT r{};
    if (c) win32::GetWindowRect(c->hWnd(), r);
    win32::InputState::setCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  const auto tick = [&] {
    Srv_Links::call(Srv_Links::Set_Timer, true);
    win32::TimerEngine::advance(Focus_Interval());
  };
  struct Case {
    const char* what;
    bool selection;     // lines selected in the code pane: mode "E", the list disabled
    const char* start;  // the control under the mouse at the first tick
    const char* over;   // the control under the mouse at the second tick
    const char* focus;  // the control with the focus afterwards
  };
  const Case cases[] = {
      {"over the list", false, "FRt_Code", "FLv_Title", "FLv_Title"},
      {"over the code view", false, "FLv_Title", "FRt_Code", "FRt_Code"},
      {"over the export button", false, "FRt_Code", "IB_FBt_Export", "FRt_Code"},
      {"over the status bar", false, "FRt_Code", "FSb_Info", "FRt_Code"},
      {"over the splitter bar", false, "FRt_Code", "FPc_SplitL", "FRt_Code"},
      {"over the disabled list", true, "FRt_Code", "FLv_Title", "FRt_Code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.selection) select(9, 1, 11, 1);
    else caret(2);
    w.Get_Inform();
    ASSERT_EQ(w.list().Enabled(), !c.selection);
    pointAt(c.start);
    tick();
    ASSERT_EQ(focused(), QLatin1String(c.start));
    pointAt(c.over);
    tick();
    EXPECT_EQ(focused(), QLatin1String(c.focus));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ExportTest, NoCommandOfThisFeatureStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_5", "CTS_CT_5", "CTE_CT_6", "CTS_CT_6", "CEd_SN_1"})
    EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

}  // namespace
}  // namespace snptest

namespace snptest {
namespace {

// The code lines of Module1, then each attribute line after the number of the code line it follows.
QStringList wholeModule(const vbe::CodeModule& m) {
  QStringList out = m.lineList();
  for (const vbe::AttributeGroup& g : m.attributeGroups())
    for (const QString& l : g.lines) out << QString::number(g.afterLine) + QStringLiteral(": ") + l;
  return out;
}

// Exporting a whole procedure takes its member attribute lines out with its lines, into the block after the line
// they followed; importing the block at its marker puts the module back whole, attribute lines included.
TEST_F(ExportTest, AnExportedProcedureKeepsItsAttributeLinesAndTheImportGivesThemBack) {
  code()->attributeGroups() = {{11, {QStringLiteral("Attribute Value.VB_Description = \"The count\""),
                                     QStringLiteral("Attribute Value.VB_UserMemId = 0")}}};
  const QStringList whole = wholeModule(*code());
  select(10, 1, 13, 13);  // the empty line above Value, and Value
  Frm_Export& w = open();
  w.Get_Inform();
  w.FBt_Export_Click();
  EXPECT_TRUE(code()->attributeGroups().empty()) << wholeModule(*code()).join(u'\n').toStdString();
  EXPECT_EQ(Mod_Exp::Get_Code(*Mod_Main::MMn_ExpCd, QStringLiteral("C0001")),
            QStringLiteral("\r\nProperty Get Value() As Long\r\nAttribute Value.VB_Description = \"The count\"\r\n"
                           "Attribute Value.VB_UserMemId = 0\r\n    Value = m\r\nEnd Property\r\n"));
  caret(10);
  w.Get_Inform();
  ASSERT_EQ(w.mode(), QStringLiteral("I"));
  answer = 6;  // Yes: the block leaves the list
  w.FBt_Export_Click();
  EXPECT_EQ(wholeModule(*code()), whole);
}

}  // namespace
}  // namespace snptest
