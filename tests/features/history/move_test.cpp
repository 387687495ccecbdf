// The change-history window: the filter words, the sort states of the header clicks, the rows of the history and
// of a search, the pruning of procedures that left the code, the pop-up commands that move and delete checked
// rows, the notice after a manual registration, the focus timer after a cancelled analysis, and the mouse on the
// list and on the drop-down of past filters.
#include "history_fixture.h"

#include "connect/connect.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/sub_history.h"
#include "features/history/frm_move.h"
#include "features/history/frm_seths.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"
#include "support/control_caption.h"
#include "support/failure_log.h"
#include "support/framed_form.h"
#include "support/image_button.h"
#include "support/in_event_loop.h"
#include "support/list_headers.h"
#include "support/sel_row_look.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#ifdef VYX_HAVE_XCB
#include "support/desktop_stacking.h"
#include "support/x_input.h"
#endif

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QThread>
#include <QTreeView>

#include <cmath>

namespace histtest {
namespace {

using vb::forms::Forms;
using vb::forms::ListItem;
using vb::forms::ListView;
namespace SI = store::SI;

TEST(MoveFilter, WordsMustAllPassEachAgainstItsTarget) {
  struct Case {
    const char* words;
    const char* module;
    const char* member;
    const char* comment;
    bool shown;
  } cases[] = {
      {"abc def", "M", "xxABCyyDefz", "", true},     // both words, any case
      {"abc def", "M", "xxABCyy", "", false},        // one word missing
      {"ab*", "M", "Abacus", "", true},              // a pattern anchored at the start
      {"ab*", "M", "cAb", "", false},
      {"a?c*", "M", "ABCD", "", true},               // one character
      {"a?c*", "M", "ABBC", "", false},
      {"a?c", "M", "xa?cx", "", true},               // no "*": the word is looked for as it stands
      {"a?c", "M", "ABC", "", false},
      {"#x*", "M", "1X", "", true},                  // one digit
      {"[a-c]x*", "M", "bx", "", true},              // a list
      {"/frm", "FrmMain", "Go", "", true},           // module name
      {"/frm", "Module1", "FrmGo", "", false},
      {".memo", "M", "Go", "a Memo here", true},     // comment and key
      {".memo", "M", "MemoGo", "", true},
      {"ab  cd", "M", "abcd", "", true},             // two blanks: an empty word passes
      {"/", "M", "x", "", true},
      {".", "M", "x", "", true},
      {"/*Module1", "OtherModule1", "x", "", true},  // the "//" expansion: modules ending in Module1
      {"/*Module1", "Module1X", "x", "", false},
      {"ａｂｃ", "M", "AbcDef", "", false},         // case alone is ignored: full width is another text
      {"ａｂｃ", "M", "ｘＡＢＣ", "", true},
      {"ab*", "M", "ａｂｃ", "", false},             // in a pattern too
      {".ﾒﾓ", "M", "Go", "顧客メモ", false},         // and so is the other kana
      {"めも", "M", "メモ", "", false},
  };
  for (const Case& c : cases) {
    const QStringList words = QString::fromUtf8(c.words).split(QLatin1Char(' '));
    EXPECT_EQ(Mod_Move::Chk_Mov_Flt(words, QString::fromUtf8(c.module), QString::fromUtf8(c.member),
                                    QString::fromUtf8(c.comment)),
              c.shown)
        << c.words << " / " << c.member;
  }
}

TEST(MoveSort, HeaderClicksStepThroughFourStates) {
  struct Case {
    int seq, column;
    bool history;
    int next;
  } cases[] = {
      {0, 1, true, 1}, {1, 1, true, 0},   // registration and name order toggle in the history
      {0, 1, false, 0},                   // a search keeps its order
      {0, 4, true, 7}, {7, 4, true, 0},   // grouping by module on and off
      {1, 4, true, 8}, {8, 4, true, 1},
      {7, 1, true, 0}, {8, 1, false, 1},  // column 1 leaves the grouping
      {1, 3, true, 1},                    // other columns keep the state
  };
  for (const Case& c : cases) EXPECT_EQ(Mod_Move::Nxt_Mov_Seq(c.seq, c.column, c.history), c.next) << c.seq << "/" << c.column;
}

TEST(MoveNotice, OpaqueForElevenTicksThenFadesAndCloses) {
  for (int t = 1; t <= 11; ++t) EXPECT_EQ(Frm_SetHs::alphaAt(t), 200) << t;
  EXPECT_EQ(Frm_SetHs::alphaAt(12), 183);
  EXPECT_EQ(Frm_SetHs::alphaAt(22), 13);
  EXPECT_EQ(Frm_SetHs::alphaAt(23), 0);
  EXPECT_EQ(Frm_SetHs::alphaAt(0), 0);
  EXPECT_FALSE(Frm_SetHs::kindOf(5, false).has_value());
  EXPECT_EQ(Frm_SetHs::kindOf(5, true)->text, QStringLiteral("ビューのコードをコピーしました"));  // the VB6 build's SQL assistant
  EXPECT_FALSE(Frm_SetHs::kindOf(-1, false).has_value());
  EXPECT_EQ(Frm_SetHs::kindOf(2, false)->text, QStringLiteral("参照プロシージャはありません"));
  EXPECT_EQ(Frm_SetHs::kindOf(2, true)->colour, vb::forms::vbRGB(0, 0, 255));  // every kind blue in the VB6 build
}

const char* kCode =
    "Option Explicit\r\n"
    "Public Sub P1()\r\n    x = 1\r\nEnd Sub\r\n"
    "Public Sub P2()\r\n    x = 2\r\nEnd Sub\r\n"
    "Public Sub P3()\r\n    x = 3\r\nEnd Sub\r\n"
    "Public Sub P4()\r\n    x = 4\r\nEnd Sub\r\n"
    "Public Sub P5()\r\n    x = 5\r\nEnd Sub\r\n"
    "Public Sub P6()\r\n    x = 6\r\nEnd Sub\r\n"
    "Public Sub P7()\r\n    x = 7\r\nEnd Sub\r\n"
    "Public Sub P8()\r\n    x = 8\r\nEnd Sub\r\n"
    "Public Sub P9()\r\n    x = 9\r\nEnd Sub\r\n"
    "' the last one\r\nPublic Function P10() As Long\r\n    P10 = 10\r\nEnd Function\r\n";

class MoveWindowTest : public HistoryTest {
 protected:
  void SetUp() override {
    HistoryTest::SetUp();
    // The filter and mode outlive a window for the session: each test starts from the plain history.
    Mod_Move::MMn_MovFt.clear();
    Mod_Move::MMn_MovMd = QStringLiteral("0");
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kCode)},
             {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, QStringLiteral("Sub Other()\r\n    y = 2\r\nEnd Sub")}});
  }
  // Registers P1 .. Pn in order, so that Pn is the newest entry.
  void registerProcedures(int n) {
    for (int i = 1; i <= n; ++i) {
      caret(QStringLiteral("Module1"), code()->ProcBodyLine(QStringLiteral("P%1").arg(i), 0) + 1);
      Set_Sif_Inf();
    }
  }
  Frm_Move& window() {
    auto& f = static_cast<Frm_Move&>(Forms::Get(QStringLiteral("Frm_Move")));
    f.Show();
    f.Get_Inform(QVariant());
    return f;
  }
  // The window shown and framed, then given an outer size of 711 pixels by `height` through the window system.
  Frm_Move& framedWindowOfHeight(int height) {
    Frm_Move& f = window();
    vyxtest::waitFramed(f);
    f.Move(3000, 1500, 711 * 15, height * 15);
    waitInModalLoop([&] { return f.window()->frameGeometry().height() == height; }, 3000);
    return f;
  }
  ListView& rows(Frm_Move& f) { return *f.find<ListView>(QStringLiteral("FLv_Move")); }
  QStringList texts(Frm_Move& f) {
    QStringList out;
    for (int i = 1; i <= rows(f).ListItems().Count(); ++i) out << rows(f).ListItems().Item(i).Text().trimmed();
    return out;
  }
  // Filters used earlier, the last one newest, as the project's analysis file brings them.
  void pastFilters(std::initializer_list<const char*> words) {
    Mod_Main::MMn_SrcWd[1] = std::make_unique<Mod_Main::History>();
    for (const char* w : words) Mod_Form::Set_Src_Wrd(QString::fromLatin1(w), 1, QString());
  }
  // The add-in's message hook sees the keys and clicks that the test sends to the windows.
  void watchInput() {
    win32::MessageHook::install();
    Hooks_Register_Links();
    Connect::Wire_Hook_Links();
    Start_MHk_Post();
    ASSERT_TRUE(Mod_Post::MPs_MHkFg);
  }
  // Whether the window shows the control at its middle, over the controls it overlaps.
  static bool inFront(const vb::forms::Control& c) {
    QWidget* w = c.widget();
    QWidget* top = w->parentWidget() ? w->parentWidget()->childAt(w->geometry().center()) : nullptr;
    return top && (top == w || w->isAncestorOf(top));
  }
  void check(Frm_Move& f, std::initializer_list<int> rowNumbers) {
    for (int r : rowNumbers) rows(f).ListItems().Item(r).setChecked(true);
  }
};

// Each cell of a row has its own colour, bold flag and tip: the mark of a Sub that nothing calls is red, the
// comment is in the comment colour with the comment's bold flag (not the procedure name's), the change time in the
// list colour, and the marks explain themselves.
// A caller and the procedure it calls, each with a header comment.
class MoveCellsTest : public MoveWindowTest {
 protected:
  void SetUp() override {
    HistoryTest::SetUp();
    Mod_Move::MMn_MovFt.clear();
    Mod_Move::MMn_MovMd = QStringLiteral("0");
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
              QStringLiteral("Option Explicit\r\n' starts it\r\nPublic Sub Caller()\r\n    Helper\r\nEnd Sub\r\n"
                             "' does it\r\nPrivate Sub Helper()\r\n    x = 1\r\nEnd Sub\r\n")}});
  }
};

TEST_F(MoveCellsTest, CellsCarryTheirOwnColourBoldAndTips) {
  for (const char* name : {"Helper", "Caller"}) {
    caret(QStringLiteral("Module1"), code()->ProcBodyLine(QString::fromLatin1(name), 0) + 1);
    Set_Sif_Inf();
  }
  QString stamp = QStringLiteral("26030509070300002Module1.Caller");
  Prc_Upd_Inf(2, 2, QStringLiteral("Module1.Caller"), stamp);
  Mod_SysInf::MSI_SesTS = QStringLiteral("260305090703");
  Mod_SysInf::SysInf.set(SI::BldPrc, 1);
  Mod_SysInf::SysInf.set(SI::BldCmt, 0);
  Mod_SysInf::SysInf.set(SI::TlTip, 1);
  Frm_Move& f = window();
  ASSERT_EQ(texts(f), (QStringList{"Caller", "Helper"}));
  ListItem& caller = rows(f).ListItems().Item(1);
  ListItem& helper = rows(f).ListItems().Item(2);
  const qint64 red = vb::forms::vbRGB(255, 0, 0), prc = Mod_SysInf::SysInf.get(SI::ClrPrc);
  struct Case {
    ListItem* row;
    int cell;
    QString text;
    qint64 colour;
    bool bold;
    QString tip;
  } cases[] = {
      {&caller, 1, "★", prc, false, "今回の変更があります"},
      {&caller, 2, "↓", red, false, "呼出プロシージャがあります"},
      {&helper, 2, "　↑", prc, false, "参照プロシージャがあります"},
      {&caller, 4, "starts it", Mod_SysInf::SysInf.get(SI::ClrCmt), false, "starts it"},
      {&caller, 5, "2026/03/05 09:07:03", Mod_SysInf::SysInf.get(SI::ClrLst), false, ""},
      {&helper, 5, "", Mod_SysInf::SysInf.get(SI::ClrLst), false, ""},
  };
  for (const Case& c : cases) {
    const auto style = c.row->SubItemStyleOf(c.cell);
    EXPECT_EQ(c.row->SubItems(c.cell), c.text) << c.row->Text().toStdString() << " " << c.cell;
    EXPECT_EQ(style.foreColor, c.colour) << c.row->Text().toStdString() << " " << c.cell;
    EXPECT_EQ(style.bold, c.bold) << c.row->Text().toStdString() << " " << c.cell;
    EXPECT_EQ(style.toolTip, c.tip) << c.row->Text().toStdString() << " " << c.cell;
  }
  EXPECT_TRUE(caller.Bold());  // the name follows its own flag
}

// A change from an earlier session leaves the change cell empty and without a tip, whatever the reference mark
// beside it explains; a change of this session explains its own mark.
TEST_F(MoveCellsTest, AnEmptyChangeCellHasNoTipOfItsOwn) {
  for (const char* name : {"Helper", "Caller"}) {
    caret(QStringLiteral("Module1"), code()->ProcBodyLine(QString::fromLatin1(name), 0) + 1);
    Set_Sif_Inf();
  }
  Mod_SysInf::SysInf.set(SI::TlTip, 1);
  struct Case {
    const char* session;
    QString changeMark, changeTip;
  };
  const Case cases[] = {
      {"260305090704", "", ""},                        // changed before this session
      {"260305090703", "★", "今回の変更があります"},  // changed in it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    QString stamp = QStringLiteral("26030509070300002Module1.Caller");
    Prc_Upd_Inf(2, 2, QStringLiteral("Module1.Caller"), stamp);
    Mod_SysInf::MSI_SesTS = QString::fromLatin1(c.session);
    Frm_Move& f = window();
    ASSERT_EQ(texts(f), (QStringList{"Caller", "Helper"}));
    ListItem& caller = rows(f).ListItems().Item(1);
    EXPECT_EQ(caller.SubItems(2), QStringLiteral("↓"));
    EXPECT_EQ(caller.SubItemStyleOf(2).toolTip, QStringLiteral("呼出プロシージャがあります"));
    EXPECT_EQ(caller.SubItems(1), c.changeMark);
    EXPECT_EQ(caller.SubItemStyleOf(1).toolTip, c.changeTip);
    Forms::Unload(QStringLiteral("Frm_Move"));
  }
}

// The window as designed: its caption, the captions and tool tips of its controls, the pop-up menus' items.
TEST_F(MoveWindowTest, WindowConstants) {
  Frm_Move& f = window();
  EXPECT_TRUE(f.Caption().startsWith(u' ')) << f.Caption().toStdString();
  EXPECT_TRUE(f.Caption().endsWith(QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [プロシージャ変更履歴]")))
      << f.Caption().toStdString();
  struct Case {
    const char* name;
    QString caption, tip;
  };
  const Case cases[] = {
      {"FBt_ClrCh", QStringLiteral("変更履歴を表示(&R)"), QStringLiteral("選択を解除し変更履歴を表示します")},
      {"FLb_SelCh", QStringLiteral("選択文字列(&C)"), QStringLiteral("プロシージャ名を検索する文字列を指定します")},
      {"FCk_ScApi", QStringLiteral("APIを含める(&A)"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* ctl = f.find<vb::forms::Control>(QLatin1String(c.name));
    ASSERT_TRUE(ctl);
    EXPECT_EQ(vyxtest::controlCaption(ctl), c.caption);
    if (!c.tip.isEmpty()) {
      EXPECT_EQ(ctl->ToolTipText(), c.tip);
    }
  }
  EXPECT_EQ(f.find<vb::forms::CheckBox>(QStringLiteral("FCk_ScApi"))->Value(), 1);
  // The columns of the history, at their default widths; the last two hidden, none to be dragged.
  struct Column {
    QString header;
    int width;
  };
  const Column columns[] = {{QStringLiteral("プロシージャ名"), 2880}, {QStringLiteral("Ｓ"), 400}, {QStringLiteral("参照"), 570},
                            {QStringLiteral("モジュール名"), 1880}, {QStringLiteral("コメント"), 7777},
                            {QStringLiteral("更新日時"), 2200}, {QString(), 0}, {QString(), 0}};
  ListView& l = rows(f);
  ASSERT_EQ(l.ColumnHeaders().Count(), 8);
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const Column& c = columns[i - 1];
    if (i == 1 || i == 4) {
      EXPECT_TRUE(l.ColumnHeaders().Item(i).Text().startsWith(c.header)) << l.ColumnHeaders().Item(i).Text().toStdString();
    } else {
      EXPECT_EQ(l.ColumnHeaders().Item(i).Text(), c.header);
    }
    EXPECT_EQ(l.ColumnHeaders().Item(i).Width(), c.width);
  }
  EXPECT_FALSE(l.AllowColumnReorder());
  EXPECT_TRUE(f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"))->Font().Bold());
  // The pop-up menus.
  QStringList items;
  for (const char* m : {"FMn_LstDl", "FMn_ClrCh", "FMn_MovHs", "FMn_CCopy"}) {
    auto* menu = f.find<vb::forms::Menu>(QLatin1String(m));
    if (!menu) menu = f.find<vb::forms::Menu>(QLatin1String(m), 0);
    ASSERT_TRUE(menu) << m;
    items << menu->Caption();
  }
  for (int i = 0; i < 5; ++i) items << f.find<vb::forms::Menu>(QStringLiteral("FMn_AlgHs"), i)->Caption();
  items << f.find<vb::forms::Menu>(QStringLiteral("FMn_CCopy"), 1)->Caption();
  EXPECT_EQ(items, (QStringList{"指定行以降のリストを削除", "変更履歴を表示", "選択中の履歴を先頭に移動", "クリップボードにコピー",
                                "チェック行の履歴を先頭に移動", "チェック行の履歴を削除", "チェック行から下の履歴を削除",
                                "チェック行から上の履歴を削除", "未チェック行の履歴を削除", "Excelにエクスポート"}));
}

// The filter box is framed like every text box of the tool windows, with its text inside the frame, and the
// drop-down sign beside it shows whole: an arrow in the middle of its picture, touching none of its edges.
TEST_F(MoveWindowTest, TheFilterBoxHasItsFrameAndTheDropDownSignShowsWhole) {
  Frm_Move& f = window();
  f.Move(0, 0, 9000, 4500);
  QCoreApplication::processEvents();
  const QStringList faults = vyxtest::selRowFaults(f, QStringLiteral("history-filter"));
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  // Beside the box, as the layout puts it.
  auto* frame = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelCh"));
  EXPECT_EQ(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->Left(), frame->Left() + frame->Width() + 30);
}

// The change history and its drop-down list draw their headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the lists' slots back.
TEST_F(MoveWindowTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Move"), {"FLv_Move", "FLv_DDLst"},
                                            [this]() -> vb::forms::Form& { return window(); });
}

TEST_F(MoveWindowTest, HistoryListsNewestFirstWithChangeMarksAndTimes) {
  registerProcedures(3);
  QString stamp = QStringLiteral("260305090703") + QStringLiteral("00002") + QStringLiteral("Module1.P2");
  Prc_Upd_Inf(2, 2, QStringLiteral("Module1.P2"), stamp);
  Mod_SysInf::MSI_SesTS = QStringLiteral("260305090703");  // equal counts as changed in this session
  Frm_Move& f = window();
  EXPECT_EQ(texts(f), (QStringList{"P3", "P2", "P1"}));
  auto& p2 = rows(f).ListItems().Item(2);
  EXPECT_EQ(p2.SubItems(1), QStringLiteral("★"));
  EXPECT_EQ(p2.SubItems(5), QStringLiteral("2026/03/05 09:07:03"));
  EXPECT_EQ(rows(f).ListItems().Item(1).SubItems(1), QString());
  EXPECT_EQ(rows(f).ListItems().Item(1).SubItems(3), QStringLiteral("Module1"));
  EXPECT_EQ(rows(f).ListItems().Item(2).SubItems(3), QStringLiteral("|"));  // same module as the row above
  // The module cell carries the module's icon where the module begins and a plain one under it, in the module
  // colour, with the module's name as its tag and tip.
  const auto first = rows(f).ListItems().Item(1).SubItemStyleOf(3), under = p2.SubItemStyleOf(3);
  EXPECT_FALSE(first.icon.isEmpty());
  EXPECT_NE(first.icon, QStringLiteral("C_NoDef"));
  EXPECT_EQ(under.icon, QStringLiteral("C_NoDef"));
  EXPECT_EQ(first.foreColor, qint64(Mod_SysInf::SysInf.get(SI::ClrMdl)));
  EXPECT_EQ(under.tag, QStringLiteral("Module1"));
  EXPECT_TRUE(first.toolTip.startsWith(QStringLiteral("Module1｜"))) << first.toolTip.toStdString();
  // The row's tip names the procedure by its own key, then the legend of its icon.
  EXPECT_TRUE(rows(f).ListItems().Item(1).ToolTipText().startsWith(QStringLiteral("P3｜")))
      << rows(f).ListItems().Item(1).ToolTipText().toStdString();
  EXPECT_TRUE(rows(f).Checkboxes());
  EXPECT_EQ(rows(f).ColumnHeaders().Item(1).Text(), QStringLiteral("プロシージャ名 (登録順)"));
}

TEST_F(MoveWindowTest, AProcedureDeletedFromTheCodeLeavesTheHistoryAtTheNextRefresh) {
  registerProcedures(3);
  Frm_Move& f = window();
  ASSERT_EQ(texts(f).size(), 3);
  const int start = code()->ProcStartLine(QStringLiteral("P2"), 0);
  code()->DeleteLines(start, code()->ProcCountLines(QStringLiteral("P2"), 0));
  Mod_Ref::MPs_FulCk = true;  // the analysis looks at every module, as it does after an edit
  f.Get_Inform(QVariant());
  Mod_Ref::MPs_FulCk = false;
  EXPECT_EQ(texts(f), (QStringList{"P3", "P1"}));
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Count(), 2);
}

TEST_F(MoveWindowTest, DeletingAboveTheCheckedRowAsksWithTheCountAndRemovesThoseRows) {
  registerProcedures(10);
  Frm_Move& f = window();
  ASSERT_EQ(texts(f).size(), 10);
  check(f, {4});
  f.FMn_AlgHs_Click(3);
  EXPECT_TRUE(shown(QStringLiteral("チェックした行から上の履歴 ４ 件を削除します。")));
  EXPECT_EQ(texts(f), (QStringList{"P6", "P5", "P4", "P3", "P2", "P1"}));
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Count(), 6);
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
}

TEST_F(MoveWindowTest, DeletingBelowTheCheckedRowAsksWithTheCountAndNoKeepsAll) {
  registerProcedures(10);
  Frm_Move& f = window();
  check(f, {4});
  answer = 7;
  f.FMn_AlgHs_Click(2);
  EXPECT_TRUE(shown(QStringLiteral("チェックした行から下の履歴 ７ 件を削除します。")));
  EXPECT_EQ(texts(f).size(), 10);
  answer = 6;
  f.FMn_AlgHs_Click(2);
  EXPECT_EQ(texts(f), (QStringList{"P10", "P9", "P8"}));
}

TEST_F(MoveWindowTest, UncheckedRowsGoAndTheCheckedOnesStayUnchecked) {
  registerProcedures(5);
  Frm_Move& f = window();
  check(f, {2, 4});
  f.FMn_AlgHs_Click(4);
  EXPECT_EQ(texts(f), (QStringList{"P4", "P2"}));
  EXPECT_FALSE(rows(f).ListItems().Item(1).Checked());
  EXPECT_FALSE(rows(f).ListItems().Item(2).Checked());
}

TEST_F(MoveWindowTest, CheckedRowsMoveToTheFrontInDisplayOrder) {
  registerProcedures(5);
  Frm_Move& f = window();
  check(f, {2, 4});
  f.FMn_AlgHs_Click(0);
  EXPECT_EQ(texts(f), (QStringList{"P4", "P2", "P5", "P3", "P1"}));
  EXPECT_TRUE(messages.isEmpty());
}

// Moving the selected row to the front reorders the history without marking the project data as changed.
TEST_F(MoveWindowTest, MovingTheSelectedRowToTheFrontLeavesTheProjectDataUnmarked) {
  registerProcedures(3);
  Frm_Move& f = window();
  Mod_Main::MSI_UpdFg = false;
  rows(f).setSelectedItem(&rows(f).ListItems().Item(3));
  f.FMn_MovHs_Click();
  EXPECT_EQ(texts(f), (QStringList{"P1", "P3", "P2"}));
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Item(1).mid(5), QStringLiteral("Module1.P1"));
  EXPECT_FALSE(Mod_Main::MSI_UpdFg);
}

TEST_F(MoveWindowTest, PopupOffersWhatTheCheckedRowsAllow) {
  registerProcedures(4);
  Frm_Move& f = window();
  check(f, {1, 3});
  EXPECT_EQ(f.popupItems(), (QStringList{"FMn_AlgHs(0)", "FMn_AlgHs(1)", "FMn_AlgHs(4)", "FMn_Sep02", "FMn_CCopy(0)",
                                         "FMn_CCopy(1)"}));
  rows(f).ListItems().Item(3).setChecked(false);
  EXPECT_EQ(f.popupItems(), (QStringList{"FMn_AlgHs(1)", "FMn_AlgHs(2)", "FMn_AlgHs(3)", "FMn_AlgHs(4)", "FMn_Sep02",
                                         "FMn_CCopy(0)", "FMn_CCopy(1)"}));
  rows(f).ListItems().Item(1).setChecked(false);
  Mod_SysInf::SysInf.set(SI::SepCh, 1);  // with the comma no spreadsheet export
  EXPECT_EQ(f.popupItems(), (QStringList{"FMn_MovHs", "FMn_Sep02", "FMn_CCopy(0)"}));
}

TEST_F(MoveWindowTest, TypingAFilterSearchesEveryProcedureOnceLongEnough) {
  registerProcedures(1);
  Frm_Move& f = window();
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  box.setText(QStringLiteral("p"));  // one letter: not yet
  EXPECT_EQ(texts(f), QStringList());
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("1"));
  box.setText(QStringLiteral("p1"));
  EXPECT_EQ(texts(f), (QStringList{"P1", "P10"}));
  EXPECT_FALSE(rows(f).Checkboxes());
  EXPECT_EQ(rows(f).ColumnHeaders().Item(1).Text(), QStringLiteral("プロシージャ名 ▲"));
  box.setText(QStringLiteral("/module2"));
  EXPECT_EQ(texts(f), (QStringList{"【宣言部】", "Other"}));
  f.FBt_ClrCh_Click();
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("0"));
  EXPECT_EQ(texts(f), (QStringList{"P1"}));
}

// The filter box's key-up table reads the forms' shift codes (1 Shift, 2 Ctrl): Ctrl+A selects the whole filter,
// the release of a capital A (Shift) leaves the caret where it is, so the next key adds to the filter.
// Letters typed on the list go on into the filter box; one letter is too short to search until Enter; a "//" in
// the filter names the caret's module.
TEST_F(MoveWindowTest, TypingOnTheListEnterAndTheModuleShortcut) {
  registerProcedures(2);
  Frm_Move& f = window();
  f.Show();
  QApplication::setActiveWindow(f.window());  // the window in front, as the user types into it
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  auto type = [&](QWidget* w, const QString& keys) {
    for (const QChar k : keys) inEventLoop([&] { QTest::keyClick(w, k.toLatin1()); });
  };
  type(rows(f).view(), QStringLiteral("p"));  // on the list: the box takes the letter, and the next ones
  EXPECT_EQ(box.Text(), QStringLiteral("p"));
  type(box.widget(), QStringLiteral("1"));
  EXPECT_EQ(box.Text(), QStringLiteral("p1"));
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("1"));
  EXPECT_EQ(texts(f), (QStringList{"P1", "P10"}));

  f.FBt_ClrCh_Click();
  type(box.widget(), QStringLiteral("p"));
  EXPECT_EQ(texts(f), QStringList());
  inEventLoop([&] { QTest::keyClick(box.widget(), Qt::Key_Return); });
  EXPECT_EQ(texts(f).size(), 10);

  f.FBt_ClrCh_Click();
  caret(QStringLiteral("Module1"), 3);
  box.widget()->setFocus();
  type(box.widget(), QStringLiteral("p1 //"));
  EXPECT_EQ(box.Text(), QStringLiteral("p1 /*Module1 "));
  EXPECT_EQ(box.SelStart(), int(box.Text().size()));
  EXPECT_EQ(texts(f), (QStringList{"P1", "P10"}));
}

TEST_F(MoveWindowTest, CtrlASelectsTheWholeFilterAndACapitalAIsTyped) {
  registerProcedures(1);
  Frm_Move& f = window();
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  box.setText(QStringLiteral("p1"));
  box.setSelStart(2);
  inEventLoop([&] { QTest::keyRelease(box.widget(), Qt::Key_A, Qt::ShiftModifier); });
  EXPECT_EQ(box.SelStart(), 2);
  EXPECT_EQ(box.SelLength(), 0);
  inEventLoop([&] { QTest::keyRelease(box.widget(), Qt::Key_A, Qt::ControlModifier); });
  EXPECT_EQ(box.Text(), QStringLiteral("p1"));
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 2);
}

// Enter is the last key the filter box accepted until another is typed: an edit without a typed character after
// it (Home, then Delete) searches at once, however short the text has become.
TEST_F(MoveWindowTest, AfterEnterADeleteSearchesAShortFilterAtOnce) {
  registerProcedures(1);
  Frm_Move& f = window();
  f.Show();
  QApplication::setActiveWindow(f.window());
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  box.widget()->setFocus();
  for (const char k : {'p', '1'}) inEventLoop([&] { QTest::keyClick(box.widget(), k); });
  inEventLoop([&] { QTest::keyClick(box.widget(), Qt::Key_Return); });
  ASSERT_EQ(texts(f), (QStringList{"P1", "P10"}));
  inEventLoop([&] { QTest::keyClick(box.widget(), Qt::Key_Home); });
  inEventLoop([&] { QTest::keyClick(box.widget(), Qt::Key_Delete); });
  EXPECT_EQ(box.Text(), QStringLiteral("1"));
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("1"));
  EXPECT_EQ(texts(f), (QStringList{"P1", "P10"}));
  // A character typed afterwards is the last key again: one character alone empties the list.
  inEventLoop([&] { QTest::keyClick(box.widget(), Qt::Key_End); });
  inEventLoop([&] { QTest::keyClick(box.widget(), Qt::Key_Backspace); });
  inEventLoop([&] { QTest::keyClick(box.widget(), 'x'); });
  EXPECT_EQ(box.Text(), QStringLiteral("x"));
  EXPECT_EQ(texts(f), QStringList());
}

// Every character typed on the list goes on to the filter box, a blank too: the box takes the focus and the typed
// text, trimmed of half-width blanks, replaces the filter; an ideographic blank is kept as typed.
TEST_F(MoveWindowTest, ABlankTypedOnTheListGoesToTheFilterBox) {
  registerProcedures(2);
  Frm_Move& f = window();
  f.Show();
  QApplication::setActiveWindow(f.window());
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  box.setText(QStringLiteral("p1"));
  ASSERT_EQ(texts(f), (QStringList{"P1", "P10"}));
  Frm_Shared::MMn_NoSel = false;
  rows(f).view()->setFocus();
  inEventLoop([&] { QTest::keyClick(rows(f).view(), ' '); });
  EXPECT_EQ(QApplication::focusWidget(), box.widget());
  EXPECT_EQ(box.Text(), QString());
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("0"));
  EXPECT_EQ(texts(f), (QStringList{"P2", "P1"}));
  // The no-select request was for that focus arrival only: the box's next focus selects its whole text again.
  EXPECT_FALSE(Frm_Shared::MMn_NoSel);
  inEventLoop([&] { QTest::keyClick(rows(f).view(), 'p'); });
  ASSERT_EQ(box.Text(), QStringLiteral("p"));
  rows(f).view()->setFocus();
  QCoreApplication::processEvents();
  box.SetFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 1);

  rows(f).view()->setFocus();
  inEventLoop([&] {  // as an input method types it: a character without a key of its own
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u3000"));
    QApplication::sendEvent(rows(f).view(), &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QStringLiteral("\u3000"));
    QApplication::sendEvent(rows(f).view(), &release);
  });
  EXPECT_EQ(QApplication::focusWidget(), box.widget());
  EXPECT_EQ(box.Text(), QStringLiteral("\u3000"));
}

// A refresh drops from the history the procedures that left the code, but pruning alone does not rebuild a
// search: its rows and the chosen one stay.
TEST_F(MoveWindowTest, PruningTheHistoryKeepsASearchAndItsSelection) {
  registerProcedures(10);
  Frm_Move& f = window();
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  box.setText(QStringLiteral("p1"));
  ASSERT_EQ(texts(f), (QStringList{"P1", "P10"}));
  rows(f).setSelectedItem(&rows(f).ListItems().Item(2));
  const int start = code()->ProcStartLine(QStringLiteral("P10"), 0);
  code()->DeleteLines(start, code()->ProcCountLines(QStringLiteral("P10"), 0));
  f.Get_Inform(QVariant());
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Count(), 9);  // P10 left the history
  EXPECT_EQ(texts(f), (QStringList{"P1", "P10"}));
  ASSERT_TRUE(rows(f).SelectedItem());
  EXPECT_EQ(rows(f).SelectedItem()->Text().trimmed(), QStringLiteral("P10"));
}

// A click beside a row's first column selects the row and jumps as a click on the row does; with Shift held it
// selects nothing and jumps nowhere.
TEST_F(MoveWindowTest, AClickBesideTheFirstColumnJumpsAndAShiftClickThereNothing) {
  registerProcedures(2);
  Frm_Move& f = window();
  watchInput();
  caret(QStringLiteral("Module2"), 1);
  ListView& l = rows(f);
  ASSERT_GT(l.ColumnHeaders().Count(), 1);
  const auto beside = [&](int row) {
    for (int c = l.ColumnHeaders().Count() - 1; c > 0; --c) {
      const QRect r = l.view()->visualRect(l.model()->index(row, c));
      if (r.width() > 0 && l.view()->viewport()->rect().contains(r.center())) return r.center();
    }
    ADD_FAILURE() << row;
    return QPoint();
  };
  l.setSelectedItem(nullptr);
  win32::InputState::setKeyDown(win32::VK_SHIFT, true);
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, beside(1)); });
  win32::InputState::setKeyDown(win32::VK_SHIFT, false);
  EXPECT_EQ(l.SelectedItem(), nullptr);
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2"));
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, beside(1)); });  // P1
  EXPECT_EQ(l.SelectedItem(), &l.ListItems().Item(2));
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, code()->ProcBodyLine(QStringLiteral("P1"), 0) + 1);
}

TEST_F(MoveWindowTest, ARowClickJumpsToTheRecordedLineOfItsProcedure) {
  registerProcedures(2);
  Frm_Move& f = window();
  watchInput();
  caret(QStringLiteral("Module2"), 1);
  inEventLoop([&] {  // P1, registered on its second line
    QTest::mouseClick(rows(f).view()->viewport(), Qt::LeftButton, {},
                      rows(f).view()->visualRect(rows(f).model()->index(1, 0)).center());
  });
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, code()->ProcBodyLine(QStringLiteral("P1"), 0) + 1);
}

// Enter on the list jumps to the selected row's procedure only when the last mouse button that went down was the
// left one: not before any button went down, nor after the right or the middle one.
TEST_F(MoveWindowTest, EnterJumpsOnlyAfterALeftButtonWentDownLast) {
  struct Case {
    const char* name;
    Qt::MouseButton last;  // Qt::NoButton: none went down yet
    bool jumps;
  } cases[] = {
      {"no button yet", Qt::NoButton, false},
      {"left", Qt::LeftButton, true},
      {"right", Qt::RightButton, false},
      {"middle", Qt::MiddleButton, false},
  };
  registerProcedures(2);
  vb::forms::setPopupRunner([](QMenu&, const QPoint&) {});
  Frm_Move& f = window();
  watchInput();
  for (const Case& c : cases) {  // the first case comes before any click
    SCOPED_TRACE(c.name);
    caret(QStringLiteral("Module2"), 1);
    if (c.last != Qt::NoButton) {
      QWidget* label = f.find<vb::forms::Label>(QStringLiteral("FLb_SelCh"))->widget();
      inEventLoop([&] { QTest::mouseClick(label, c.last, {}, QPoint(2, 2)); });
    }
    rows(f).setSelectedItem(&rows(f).ListItems().Item(2));  // P1
    rows(f).view()->setFocus();
    inEventLoop([&] { QTest::keyClick(rows(f).view(), Qt::Key_Return); });
    EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QLatin1String(c.jumps ? "Module1" : "Module2"));
  }
}

TEST_F(MoveWindowTest, CtrlIPutsTheRowsNameAtTheCaret) {
  registerProcedures(2);
  Frm_Move& f = window();
  caret(QStringLiteral("Module2"), 2);
  pane()->SetSelection(2, 5, 2, 5);
  rows(f).setSelectedItem(&rows(f).ListItems().Item(2));  // P1
  int key = 'I';
  rows(f).KeyUp(key, 2);
  EXPECT_EQ(code(QStringLiteral("Module2"))->Lines(2, 1), QStringLiteral("    P1y = 2"));
}

TEST_F(MoveWindowTest, ACancelledAnalysisClosesTheWindowWithTheFocusTimerBackOn) {
  registerProcedures(1);
  Frm_Move& f = window();
  Frm_Links::Get_Pgm_Inf = [](bool) {
    Mod_Ref::MRf_CanFg = true;
    return false;
  };
  timerCalls.clear();
  f.Get_Inform(QVariant());
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Move")));
  EXPECT_EQ(timerCalls, (QList<bool>{false, true}));
  EXPECT_TRUE(timerOn);
}

TEST_F(MoveWindowTest, AManualRegistrationShowsTheNoticeWhichFadesAway) {
  int seen = -1;
  QString text;
  vb::forms::setModalRunner([&](vb::forms::Form& form) {
    auto& notice = static_cast<Frm_SetHs&>(form);
    text = notice.find<vb::forms::Label>(QStringLiteral("FLb_SteHs"))->Caption();
    seen = notice.alpha();
    EXPECT_TRUE(Mod_Main::MMn_DlgFg);  // the hook and the focus timer leave the IDE alone meanwhile
    win32::TimerEngine::advance(40 * 11);
    EXPECT_EQ(notice.alpha(), 200);
    win32::TimerEngine::advance(40);
    EXPECT_EQ(notice.alpha(), 183);  // the fading starts at the twelfth tick
    win32::TimerEngine::advance(40 * 11 + 5);
  });
  caret(QStringLiteral("Module1"), 3);
  Add_SIf_His();
  EXPECT_EQ(text, QStringLiteral("変更履歴を登録しました"));
  EXPECT_EQ(seen, 0);  // nothing shows before the first tick
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SetHs")));
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);

  text.clear();
  Mod_SysInf::SysInf.set(SI::DspHs, 0);
  Srv_Links::sysInf = [] {
    Srv_SysInf s;
    s.DspHs = 0;
    return s;
  };
  caret(QStringLiteral("Module1"), 6);
  Add_SIf_His();
  EXPECT_EQ(text, QString());
}

// Every kind of notice is sized to its text (360 twips wider, 120 taller), its text centred in it, on the kind's
// colour, and the notice centred over the IDE's main window.
TEST_F(MoveWindowTest, EveryNoticeIsSizedToItsTextAndCentredOverTheIde) {
  struct Case {
    int kind;
    QString text;
    qint64 colour;
  };
  const Case cases[] = {
      {0, QStringLiteral("変更履歴を登録しました"), vb::forms::vbRGB(0, 0, 255)},
      {1, QStringLiteral("表示対象外の要素です"), vb::forms::vbRGB(64, 64, 64)},
      {2, QStringLiteral("参照プロシージャはありません"), vb::forms::vbRGB(192, 0, 0)},
      {3, QStringLiteral("呼出・参照プロシージャはありません"), vb::forms::vbRGB(192, 0, 192)},
      {4, QStringLiteral("識別できません"), vb::forms::vbRGB(64, 64, 64)},
  };
  const QRect ideRect = win32::WindowRegistry::instance().rect(ide);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    bool shown = false;
    vb::forms::setModalRunner([&](vb::forms::Form& form) {
      shown = true;
      auto& label = *form.find<vb::forms::Label>(QStringLiteral("FLb_SteHs"));
      EXPECT_EQ(label.Caption(), c.text);
      EXPECT_EQ(form.BackColor(), c.colour);
      EXPECT_EQ(label.ForeColor(), vb::forms::vbRGB(255, 255, 255));
      EXPECT_EQ(label.Font().Size(), 10.0);
      EXPECT_EQ(form.Width(), label.Width() + 360);
      EXPECT_EQ(form.Height(), label.Height() + 120);
      EXPECT_NEAR(label.Left(), (form.ScaleWidth() - label.Width()) / 2, 15);
      EXPECT_NEAR(label.Top(), (form.ScaleHeight() - label.Height()) / 2, 15);
      EXPECT_NEAR(form.Left(), ideRect.left() * 15 + (ideRect.width() * 15 - form.Width()) / 2, 15);
      EXPECT_NEAR(form.Top(), ideRect.top() * 15 + (ideRect.height() * 15 - form.Height()) / 2, 15);
      win32::TimerEngine::advance(40 * 23 + 5);
    });
    Mod_Main::MMn_NtcKd = c.kind;
    Show_SetHs();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SetHs")));
  }
}

// A new analysis store forgets what the change-history window remembered of the old one: the change history as the
// list, no pending rebuild, no filter and no remembered rows.
TEST_F(MoveWindowTest, ANewStoreResetsTheRememberedViewState) {
  Mod_Move::MMn_MovMd = QStringLiteral("1");
  Mod_Move::MMn_MovFt = QStringLiteral("P1");
  for (int i = 0; i < 2; ++i) {
    Mod_Move::MMn_MovSM[i] = QStringLiteral("Module1");
    Mod_Move::MMn_MovSN[i] = QStringLiteral("P%1").arg(i + 1);
  }
  Mod_Main::MMn_HisFg = true;
  Mod_Ref::Int_Anl_Res(true);
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("0"));
  EXPECT_FALSE(Mod_Main::MMn_HisFg);
  EXPECT_EQ(Mod_Move::MMn_MovFt, QString());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Mod_Move::MMn_MovSM[i], QString()) << i;
    EXPECT_EQ(Mod_Move::MMn_MovSN[i], QString()) << i;
  }
}

// The notice's window shows nothing before the first tick of its timer, stands at opacity 200 of 255 for ticks 1 to
// 11, fades by 17 a tick from the 12th (183 ... 13) and is unloaded at the 23rd.
TEST_F(MoveWindowTest, TheNoticeWindowsOpacityFollowsItsTicks) {
  QList<double> seen;  // the window's opacity before the first tick, then after each tick while it is loaded
  vb::forms::setModalRunner([&](vb::forms::Form& form) {
    QPointer<QWidget> window = form.window();
    seen << window->windowOpacity();
    for (int tick = 1; tick <= 30 && Forms::Find(QStringLiteral("Frm_SetHs")); ++tick) {
      win32::TimerEngine::advance(40);
      if (Forms::Find(QStringLiteral("Frm_SetHs")) && window) seen << window->windowOpacity();
    }
  });
  Mod_Main::MMn_NtcKd = 0;
  Show_SetHs();
  QList<double> expected{0.0};
  for (int tick = 1; tick <= 11; ++tick) expected << 200 / 255.0;
  for (int alpha = 183; alpha > 0; alpha -= 17) expected << alpha / 255.0;
  ASSERT_EQ(seen.size(), expected.size());
  for (qsizetype i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen.at(i), expected.at(i), 0.5 / 255) << "tick " << i;
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SetHs")));
}

// The notice fades on the screen step by step, each step as its tick applies it: another program watching the
// notice's window on the X server reads it transparent before the first tick, then at 200 of 255, then 183, 166 and
// so on down to 13, every step in its turn, until the window goes. The notice's timer ticks on the real clock while
// the program waits in the notice's loop; a hook procedure that takes its time lets each tick's message pass only
// once the watch has read back the step before (or a while has gone by), so that the steps come no faster than the
// watch reads them, however loaded the machine is.
TEST_F(MoveWindowTest, TheNoticeFadesOnTheScreenStepByStepUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: nothing to read the window's property with";
#else
  win32::TimerEngine::useRealClock();
  vb::forms::setModalRunner({});
  win32::ModalLoop::setRunner({});
  Mod_Main::MMn_NtcKd = 0;
  // Loaded and made for the screen before it is shown, so that the watch is on the window from the start; its timer
  // ticks only once the program is back in a loop.
  vb::forms::Form& notice = Forms::Get(QStringLiteral("Frm_SetHs"));
  vyxtest::desktop::PropertyWatch watch(xcb_window_t(notice.window()->winId()), "_NET_WM_WINDOW_OPACITY");
  ASSERT_TRUE(watch.ready());
  const auto alphaOf = [](const vyxtest::desktop::PropertyWatch::Change& c) {
    return c.present ? int(std::lround(c.value * 255.0 / 0xFFFFFFFFu)) : 255;  // no property: opaque
  };
  win32::HHOOK hook = 0;
  hook = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM wParam, win32::LPARAM lParam) {
    const auto* msg = reinterpret_cast<const win32::MSG*>(lParam);
    if (msg->message == win32::WM_TIMER)
      if (auto* shown = qobject_cast<Frm_SetHs*>(Forms::Find(QStringLiteral("Frm_SetHs")))) {
        // The program's loop does not turn meanwhile: only what the program handed the server already shows.
        const QDeadlineTimer deadline(2000);
        while (alphaOf(watch.latest()) != shown->alpha() && !deadline.hasExpired()) QThread::msleep(2);
      }
    return win32::CallNextHookEx(hook, code, wParam, lParam);
  });
  Show_SetHs();
  win32::UnhookWindowsHookEx(hook);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SetHs")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.windowGone(); }, 10000)) << "the notice's window stayed";

  EXPECT_EQ(alphaOf(watch.initial()), 0) << "the notice showed before its first tick";
  // The steps as the server held them, one entry per change of value; the transparent start and the end (the last
  // step, 0, may find the window gone) aside.
  QList<int> steps;
  QStringList told;  // every change read back, with the server's time, for the failure message
  for (const auto& c : watch.changes()) {
    told << QStringLiteral("%1@%2").arg(c.present ? QString::number(alphaOf(c)) : QStringLiteral("-")).arg(c.time);
    if (steps.isEmpty() ? alphaOf(c) != 0 : alphaOf(c) != steps.last()) steps << alphaOf(c);
  }
  while (!steps.isEmpty() && (steps.last() == 0 || steps.last() == 255)) steps.removeLast();
  QList<int> expected{200};
  for (int alpha = 183; alpha > 0; alpha -= 17) expected << alpha;
  EXPECT_EQ(steps, expected) << told.join(u' ').toStdString();
#endif
}

// A click on a row's check box checks the row and does nothing more: the code window stays where it was. A click
// on the row's name jumps to that procedure.
TEST_F(MoveWindowTest, ACheckBoxClickOnlyChecksTheRow) {
  watchInput();
  registerProcedures(3);
  Frm_Move& f = window();
  QApplication::setActiveWindow(f.window());
  ASSERT_TRUE(rows(f).Checkboxes());
  ASSERT_EQ(texts(f), (QStringList{"P3", "P2", "P1"}));
  caret(QStringLiteral("Module2"), 2);
  QTreeView* view = rows(f).view();
  const QModelIndex p2 = rows(f).model()->index(1, 0);
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = view->visualRect(p2);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center()); });
  EXPECT_TRUE(rows(f).ListItems().Item(2).Checked()) << "the click was on the check box";
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2")) << "a jump";
  int line = 0, column = 0, endLine = 0, endColumn = 0;
  pane()->GetSelection(line, column, endLine, endColumn);
  EXPECT_EQ(line, 2);

  const QRect name = view->visualRect(p2);
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(box.right() + 60, name.center().y())); });
  EXPECT_TRUE(rows(f).ListItems().Item(2).Checked());
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  pane()->GetSelection(line, column, endLine, endColumn);
  EXPECT_EQ(code()->ProcOfLine(line), QStringLiteral("P2"));
}

// A left click while the right button is held is the gesture: in a search it empties the filter and shows the
// history; in the history it brings back the last filter. It neither jumps to the row nor opens the pop-up that
// the right button's release would open alone.
TEST_F(MoveWindowTest, LeftClickWhileTheRightButtonIsHeldSwitchesTheFilterWithoutJumpOrMenu) {
  win32::MessageHook::install();
  registerProcedures(2);
  Frm_Move& f = window();
  int popups = 0;
  vb::forms::setPopupRunner([&](QMenu&, const QPoint&) { ++popups; });
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  box.setText(QStringLiteral("p1"));
  ASSERT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("1"));
  pastFilters({"p1"});  // the filter a jump left in the history of filters
  caret(QStringLiteral("Module2"), 1);
  auto* viewport = rows(f).view()->viewport();
  auto gesture = [&] {
    const QPoint at = rows(f).view()->visualRect(rows(f).model()->index(0, 0)).center();
    inEventLoop([&] {
      QTest::mousePress(viewport, Qt::RightButton, {}, at);
      QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
      QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    });
  };
  gesture();
  EXPECT_EQ(box.Text(), QString());
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("0"));
  EXPECT_EQ(texts(f), (QStringList{"P2", "P1"}));
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2"));  // no jump

  gesture();
  EXPECT_EQ(box.Text(), QStringLiteral("p1"));
  EXPECT_EQ(Mod_Move::MMn_MovMd, QStringLiteral("1"));
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2"));

  // The right button alone opens the pop-up; the row it picks is no jump.
  inEventLoop([&] {
    QTest::mouseClick(viewport, Qt::RightButton, {}, rows(f).view()->visualRect(rows(f).model()->index(0, 0)).center());
  });
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(rows(f).SelectedItem(), &rows(f).ListItems().Item(1));
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2"));
}

// Pointing at the arrow drops down the past filters; a click on one puts it in the filter and sends the list behind
// the other controls, unselected: pointing at the arrow then does nothing until the list has lost the focus (a click
// into the filter box), which hides it. The right button on an entry offers to delete it and every older one.
TEST_F(MoveWindowTest, DropDownOfPastFiltersByTheMouse) {
  win32::MessageHook::install();
  registerProcedures(2);
  pastFilters({"p1", "/module2", "other"});
  Frm_Move& f = window();
  QApplication::setActiveWindow(f.window());
  auto& drop = *f.find<ListView>(QStringLiteral("FLv_DDLst"));
  auto& arrow = *f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"));
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  auto entries = [&] {
    QStringList out;
    for (int i = 1; i <= drop.ListItems().Count(); ++i) out << drop.ListItems().Item(i).Text().trimmed();
    return out;
  };
  auto pointAt = [&] {
    inEventLoop([&] {
      // The pointer over the middle of the arrow: the move goes to the widget there, as the window system sends it.
      QWidget* box = arrow.widget();
      QWidget* w = box->childAt(box->rect().center());
      if (!w) w = box;
      const QPoint at = w->mapFrom(box, box->rect().center());
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    });
  };
  auto entryAt = [&](int i) { return drop.view()->visualRect(drop.model()->index(i - 1, 0)).center(); };

  pointAt();
  ASSERT_TRUE(drop.Visible());
  EXPECT_TRUE(inFront(drop));
  EXPECT_EQ(entries(), (QStringList{"other", "/module2", "p1"}));
  EXPECT_EQ(vyxtest::lastRowCutOff(drop), 0) << "every entry shows whole under the header";
  inEventLoop([&] { QTest::mouseClick(drop.view()->viewport(), Qt::LeftButton, {}, entryAt(2)); });
  EXPECT_EQ(box.Text(), QStringLiteral("/module2"));
  EXPECT_TRUE(drop.Visible()) << "sent behind, not hidden";
  EXPECT_FALSE(inFront(drop));
  EXPECT_EQ(drop.SelectedItem(), nullptr);
  EXPECT_EQ(texts(f), (QStringList{"【宣言部】", "Other"}));
  pointAt();
  EXPECT_FALSE(inFront(drop)) << "the arrow drops down no list while one lies behind";

  inEventLoop([&] { QTest::mouseClick(box.widget(), Qt::LeftButton); });
  EXPECT_FALSE(drop.Visible());
  box.setText(QString());
  pointAt();
  ASSERT_TRUE(drop.Visible());
  EXPECT_TRUE(inFront(drop));
  QStringList offered;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    for (QAction* a : menu.actions()) {
      if (!a->isVisible()) continue;
      offered << a->text();
      if (a->text() == QStringLiteral("指定行以降のリストを削除")) a->trigger();
    }
  });
  const int before = Mod_Main::MMn_SrcWd[1]->Count();
  inEventLoop([&] { QTest::mouseClick(drop.view()->viewport(), Qt::RightButton, {}, entryAt(2)); });
  EXPECT_EQ(offered, QStringList{QStringLiteral("指定行以降のリストを削除")});
  EXPECT_EQ(box.Text(), QString());  // the right button chose no filter
  EXPECT_FALSE(drop.Visible());
  // The chosen entry and the older ones are gone; the newer stay.
  EXPECT_EQ(Mod_Main::MMn_SrcWd[1]->Count(), before - 2);
  EXPECT_EQ(Mod_Main::MMn_SrcWd[1]->Item(1), QStringLiteral("other"));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
}

// The drop-down of past filters always follows the pointer (hot tracking and hover selection), whatever the
// option for the other lists says.
TEST_F(MoveWindowTest, TheDropDownOfPastFiltersFollowsThePointerWhateverTheOption) {
  Mod_SysInf::SysInf.set(SI::AutVS, 0);
  pastFilters({"p1", "other"});
  Frm_Move& f = window();
  auto& drop = *f.find<ListView>(QStringLiteral("FLv_DDLst"));
  int key = 'L';
  f.KeyUp(key, 2);
  ASSERT_TRUE(drop.Visible());
  EXPECT_EQ(drop.Tag(), QStringLiteral("Key"));
  EXPECT_TRUE(drop.HotTracking());
  EXPECT_TRUE(drop.HoverSelection());
  EXPECT_EQ(drop.SelectedItem(), nullptr);  // opening highlights no entry
  EXPECT_EQ(f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"))->Text(), QString());
}

// The drop-down adds the filter as it stands, blanks and all, before the older entries it does not begin; it is a
// header's and its entries' rows high, and in a narrow window it moves left to end on the window's inner edge.
TEST_F(MoveWindowTest, TheDropDownAddsTheFilterAsTypedAndFitsItsRows) {
  pastFilters({"abcdef"});
  Frm_Move& f = window();
  f.Move(f.Left(), f.Top(), 5000, 6000);
  QCoreApplication::processEvents();
  auto& drop = *f.find<ListView>(QStringLiteral("FLv_DDLst"));
  f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"))->setText(QStringLiteral("abc "));
  int key = 'L';
  f.KeyUp(key, 2);
  ASSERT_TRUE(drop.Visible());
  ASSERT_TRUE(Mod_Main::MMn_SrcWd[1]);
  EXPECT_EQ(Mod_Main::MMn_SrcWd[1]->Count(), 2);
  EXPECT_EQ(Mod_Main::MMn_SrcWd[1]->Item(1), QStringLiteral("abc "));
  EXPECT_EQ(Mod_Main::MMn_SrcWd[1]->Item(2), QStringLiteral("abcdef"));
  ASSERT_EQ(drop.ListItems().Count(), 2);
  EXPECT_EQ(drop.ListItems().Item(1).Text(), QStringLiteral(" abc "));
  const int row = drop.ListItems().Item(1).Height();
  EXPECT_GE(drop.Height(), row * 3);  // the header and two entries
  EXPECT_LT(drop.Height(), row * 4);  // and no more than the frame beyond them
  EXPECT_EQ(vyxtest::lastRowCutOff(drop), 0);
  EXPECT_NEAR(drop.Width(), 3777, 15);  // to the pixel
  EXPECT_LE(drop.Left() + drop.Width(), f.ScaleWidth());
  EXPECT_GE(drop.Left() + drop.Width(), f.ScaleWidth() - 15);
}

// A row of the drop-down is selected by resting the pointer on it, and a selected row is a chosen one: the filter box
// takes the entry the pointer rests on, without a click; an entry the pointer only crosses on its way is not taken.
// The list then lies behind the other controls, unselected, and the history is filtered by the entry.
TEST_F(MoveWindowTest, RestingThePointerOnAPastFilterTakesItIntoTheFilterBox) {
  registerProcedures(2);
  pastFilters({"p1", "/module2", "other"});
  Frm_Move& f = window();
  auto& drop = *f.find<ListView>(QStringLiteral("FLv_DDLst"));
  auto& box = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  int key = 'L';
  f.KeyUp(key, 2);
  ASSERT_TRUE(drop.Visible());
  ASSERT_EQ(box.Text(), QString());
  QWidget* viewport = drop.view()->viewport();
  const auto moveTo = [&](int row) {
    const QPoint at = drop.view()->visualRect(drop.model()->index(row - 1, 0)).center();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };
  inEventLoop([&] { moveTo(1); });
  EXPECT_EQ(box.Text(), QString()) << "the entry the pointer has just reached is not yet taken";
  inEventLoop([&] { moveTo(2); });
  EXPECT_TRUE(waitInModalLoop([&] { return !box.Text().isEmpty(); }, 3000));
  EXPECT_EQ(box.Text(), QStringLiteral("/module2"));
  EXPECT_TRUE(drop.Visible());
  EXPECT_FALSE(inFront(drop));
  EXPECT_EQ(drop.SelectedItem(), nullptr);
  EXPECT_EQ(texts(f), (QStringList{"【宣言部】", "Other"}));
}

// Under a window manager, with the input made by the X server: a click on a row's check box checks the row and
// leaves the code where it was; the pointer on the arrow drops down the past filters; an entry crossed on the way to
// another is not taken, the one the pointer rests on is, and the list goes behind the other controls.
TEST_F(MoveWindowTest, TheMouseOnTheCheckBoxesAndThePastFiltersUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desk = vyxtest::desktop;
  watchInput();
  registerProcedures(3);
  pastFilters({"p1", "/module2", "other"});
  Frm_Move& f = window();
  f.Move(3000, 1500, 10000, 6000);
  vyxtest::waitFramed(f);
  desk::bringToFront(f.window());
  ASSERT_EQ(texts(f), (QStringList{"P3", "P2", "P1"}));
  caret(QStringLiteral("Module2"), 2);

  QTreeView* view = rows(f).view();
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = view->visualRect(rows(f).model()->index(1, 0));
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  ASSERT_TRUE(desk::clickAt(view->viewport()->mapToGlobal(box.center())));
  waitInModalLoop([&] { return rows(f).ListItems().Item(2).Checked(); }, 2000);
  QTest::qWait(300);
  EXPECT_TRUE(rows(f).ListItems().Item(2).Checked());
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2")) << "the check box jumped to the code";

  auto& drop = *f.find<ListView>(QStringLiteral("FLv_DDLst"));
  auto& filter = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  QWidget* arrow = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->widget();
  ASSERT_TRUE(desk::moveTo(arrow->mapToGlobal(arrow->rect().center())));
  ASSERT_TRUE(waitInModalLoop([&] { return drop.Visible(); }, 3000)) << "the arrow dropped down nothing";
  EXPECT_TRUE(inFront(drop));
  const auto entry = [&](int i) {
    return drop.view()->viewport()->mapToGlobal(drop.view()->visualRect(drop.model()->index(i - 1, 0)).center());
  };
  ASSERT_EQ(drop.ListItems().Item(1).Text().trimmed(), QStringLiteral("other"));
  QStringList taken;
  filter.Change.connect([&] { taken << filter.Text(); });
  // A tenth of a second on the first entry, the pointer moving on it, then on to the second, where it rests.
  for (int dx = 0; dx <= 40; dx += 8) {
    desk::moveTo(entry(1) + QPoint(dx, 0));
    QTest::qWait(20);
  }
  desk::moveTo(entry(2));
  waitInModalLoop([&] { return !taken.isEmpty(); }, 3000);
  QTest::qWait(300);
  EXPECT_EQ(taken, QStringList{QStringLiteral("/module2")});
  EXPECT_EQ(texts(f), (QStringList{"【宣言部】", "Other"}));
  EXPECT_TRUE(drop.Visible());
  EXPECT_FALSE(inFront(drop)) << "the list stays in front of the history";
  EXPECT_EQ(drop.SelectedItem(), nullptr);
#endif
}

#ifdef VYX_HAVE_XCB
// A new client size asked of the window manager for the window, as another program asks it (xdotool windowsize).
void askWindowManagerForSize(QWidget* w, int width, int height) {
  const uint32_t values[] = {uint32_t(width), uint32_t(height)};
  xcb_configure_window(vyxtest::desktop::x11(), xcb_window_t(w->winId()),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(vyxtest::desktop::x11());
}

// The height of the window's client area as the X server holds it.
int heightOnTheServer(QWidget* w) {
  xcb_get_geometry_reply_t* g =
      xcb_get_geometry_reply(vyxtest::desktop::x11(), xcb_get_geometry(vyxtest::desktop::x11(), xcb_window_t(w->winId())), nullptr);
  const int height = g ? g->height : -1;
  free(g);
  return height;
}

// What of the window's strips is out of place: the menu bar shown or hidden with its menus and as high as its menus
// need, the status bar at the foot of the client area, and the status bar's pictures showing only on it.
QStringList stripsOutOfPlace(vb::forms::Form& f, bool strips) {
  QStringList wrong;
  const auto* menu = f.find<vb::forms::Menu>(QStringLiteral("FMn_Func"));
  if (!menu || menu->Visible() != strips) wrong << QStringLiteral("menu FMn_Func shown: %1").arg(menu && menu->Visible());
  const QMenuBar* bar = f.window()->findChild<QMenuBar*>();
  const int barHeight = bar && bar->isVisible() ? bar->height() : 0;
  if (strips && (barHeight <= 0 || barHeight != bar->sizeHint().height()))
    wrong << QStringLiteral("menu bar %1 high for %2").arg(barHeight).arg(bar ? bar->sizeHint().height() : -1);
  if (!strips && barHeight > 0) wrong << QStringLiteral("menu bar %1 high with no menu").arg(barHeight);
  const auto* status = f.find<vb::forms::Control>(QStringLiteral("FSb_Info"));
  if (status->Visible() != strips) wrong << QStringLiteral("status bar shown: %1").arg(status->Visible());
  const auto* toolbar = f.find<vb::forms::Control>(QStringLiteral("FTb_FncBt"));
  if (toolbar->Visible() != strips) wrong << QStringLiteral("toolbar shown: %1").arg(toolbar->Visible());
  if (strips && status->Top() + status->Height() != f.ScaleHeight())
    wrong << QStringLiteral("status bar ends at %1 of %2").arg(status->Top() + status->Height()).arg(f.ScaleHeight());
  for (const char* name : {"FPc_SbMdl", "FPc_SbMem"}) {
    const auto* icon = f.find<vb::forms::Control>(QLatin1String(name));
    if (!strips) {
      if (icon->Visible()) wrong << QStringLiteral("%1 shown at %2 with the status bar hidden").arg(name).arg(icon->Top());
    } else if (!icon->Visible() || icon->Top() < status->Top() ||
               icon->Top() + icon->Height() > status->Top() + status->Height()) {
      wrong << QStringLiteral("%1 (shown: %6) at %2..%3 for the status bar at %4..%5")
                   .arg(name)
                   .arg(icon->Top())
                   .arg(icon->Top() + icon->Height())
                   .arg(status->Top())
                   .arg(status->Top() + status->Height())
                   .arg(icon->Visible());
    }
  }
  return wrong;
}
#endif

// A tool window the window manager makes lower than 260 pixels is raised to 260 pixels with its menu bar, toolbar
// and status bar hidden, the status bar's pictures with them; the next size the window manager gives brings every
// strip back in its place.
TEST_F(MoveWindowTest, ALowWindowIsRaisedAndItsStripsComeBackAtTheNextResizeUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  watchInput();
  Mod_Form::installLinks();  // the status bars show the caret's member and module with their pictures
  registerProcedures(3);
  caret(QStringLiteral("Module1"), code()->ProcBodyLine(QStringLiteral("P1"), 0) + 1);
  Frm_Move& f = framedWindowOfHeight(400);
  QTest::qWait(300);
  ASSERT_EQ(stripsOutOfPlace(f, true), QStringList()) << "as shown";

  askWindowManagerForSize(f.window(), 711, 60);
  EXPECT_TRUE(waitInModalLoop([&] { return f.window()->frameGeometry().height() == 260; }, 3000))
      << f.window()->frameGeometry().height();
  QTest::qWait(300);
  EXPECT_EQ(f.Height(), 260 * 15);
  EXPECT_EQ(stripsOutOfPlace(f, false), QStringList()) << "raised";

  for (const int height : {400, 500}) {
    askWindowManagerForSize(f.window(), 711, height);
    EXPECT_TRUE(waitInModalLoop([&] { return f.window()->height() == height; }, 3000)) << f.window()->height();
    QTest::qWait(300);
    EXPECT_EQ(stripsOutOfPlace(f, true), QStringList()) << "resized to " << height;
  }
#endif
}

// A tool window dragged by its bottom edge, in steps, lower than 260 pixels (but higher than 100) is raised to 260
// pixels once the drag ends, its strips in their places.
TEST_F(MoveWindowTest, ALowWindowDraggedByItsBottomEdgeIsRaisedUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  namespace desk = vyxtest::desktop;
  watchInput();
  Mod_Form::installLinks();  // the status bars show the caret's member and module with their pictures
  registerProcedures(3);
  caret(QStringLiteral("Module1"), code()->ProcBodyLine(QStringLiteral("P1"), 0) + 1);
  Frm_Move& f = framedWindowOfHeight(572);
  desk::bringToFront(f.window());
  const QRect frame = f.window()->frameGeometry();
  ASSERT_EQ(frame.height(), 572);
  const int caption = frame.height() - f.window()->height();  // the frame's caption and borders
  // The pointer on the frame's bottom edge, the button held while it goes up in steps, let go low.
  const QPoint edge(frame.center().x(), frame.bottom());
  ASSERT_TRUE(desk::moveTo(edge));
  QTest::qWait(100);
  desk::detail::fakeInput(XCB_BUTTON_PRESS, 1);
  desk::detail::roundTrip();
  for (const int height : {400, 200, 150, 103}) {
    QTest::qWait(400);
    desk::moveTo(QPoint(edge.x(), frame.top() + height - 1));
  }
  QTest::qWait(150);
  desk::detail::fakeInput(XCB_BUTTON_RELEASE, 1);
  desk::detail::roundTrip();
  const int client = 260 - caption;
  // The drag's end reaches the window through the window manager some time after the release, and may take back a
  // size the window had taken during the drag: the window counts as raised once it has kept its least height for a
  // second.
  QElapsedTimer kept;
  const auto raisedAndKept = [&] {
    if (heightOnTheServer(f.window()) != client || f.window()->height() != client) {
      kept.invalidate();
      return false;
    }
    if (!kept.isValid()) kept.start();
    return kept.elapsed() >= 1000;
  };
  EXPECT_TRUE(waitInModalLoop(raisedAndKept, 10000)) << heightOnTheServer(f.window()) << " " << f.window()->height();
  EXPECT_EQ(heightOnTheServer(f.window()), client) << "left after the drag";
  EXPECT_EQ(f.window()->height(), client);
  EXPECT_EQ(f.Height(), 260 * 15);
  EXPECT_EQ(stripsOutOfPlace(f, true), QStringList()) << "raised";
#endif
}

// The patch at the right end of the status bar shows its two lines on the screen: the grey line along its top and
// the white line along its bottom, at the window's foot, each 15 twips high and as wide as the patch.
TEST_F(MoveWindowTest, TheStatusBarCornerShowsItsGreyAndWhiteLinesOnTheScreenUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  Mod_SysInf::SysInf.set(SI::WinBC, vb::forms::vbRGB(0xE0, 0xD8, 0xF0));  // a window colour that neither line has
  watchInput();  // the add-in wired as it runs: the hook module lays out the tool windows
  Frm_Move& f = framedWindowOfHeight(480);
  vyxtest::desktop::bringToFront(f.window());
  QTest::qWait(500);
  const auto* status = f.find<vb::forms::Control>(QStringLiteral("FSb_Info"));
  ASSERT_TRUE(status && status->Visible());
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(f.window()->winId()).toImage();
  ASSERT_EQ(shot.size(), f.window()->size());
  // The client area below the menu bar, in pixels (15 twips each).
  const int clientTop = f.window()->height() - f.ScaleHeight() / 15;
  const int right = shot.width() - 1, patchLeft = shot.width() - 20;
  const int statusTop = clientTop + status->Top() / 15, foot = clientTop + f.ScaleHeight() / 15 - 1;
  struct Case {
    const char* line;
    int y;
    QRgb colour;
  };
  const Case cases[] = {
      {"grey line along the top", statusTop + 2, qRgb(160, 160, 160)},
      {"white line along the bottom", foot, qRgb(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (const int x : {patchLeft, patchLeft + 10, right}) {
      EXPECT_EQ(QColor(shot.pixel(x, c.y)).name(), QColor(c.colour).name()) << "at " << x << "," << c.y;
    }
  }
  // Between the lines the patch has the window colour.
  EXPECT_EQ(QColor(shot.pixel(patchLeft + 10, (statusTop + 2 + foot) / 2)).name(), QColor(0xE0, 0xD8, 0xF0).name());
  Forms::Unload(f);
#endif
}

// The widths of the history's columns are kept in the settings at every resize, not only when the window closes.
TEST_F(MoveWindowTest, ColumnWidthsAreKeptAtEveryResize) {
  Frm_Move& f = window();
  rows(f).ColumnHeaders().Item(2).setWidth(2345);
  f.Move(f.Left(), f.Top(), f.Width() + 600, f.Height());
  QCoreApplication::processEvents();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::MovCol, 1), 2345.0f);
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Move")));
}

TEST_F(MoveWindowTest, NoCommandOfTheFeatureStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CM_2", "CTS_CM_2", "CEd_MN_4"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

// The focus tick refreshes stale content only while the window is in front: a tick that comes while another
// window is active leaves the list alone (it is refreshed when the window is activated).
TEST_F(MoveWindowTest, TheFocusTickRefreshesOnlyWhileTheWindowIsInFront) {
  registerProcedures(2);
  Frm_Move& f = window();
  f.Move(1300 * 15, 100 * 15, 400 * 15, 300 * 15);
  Mod_SysInf::SysInf.set(SI::WinRS, 1);  // windows keep their size
  auto& reg = win32::WindowRegistry::instance();
  const qintptr memo = reg.registerWindow(
      {QStringLiteral("Notepad"), QStringLiteral("memo"), 0, 0, win32::WS_VISIBLE, 0, QRect(1300, 600, 300, 200)});
  win32::InputState::setCursor({1500, 250});  // over the change-history window
  for (const bool inFront : {false, true}) {
    SCOPED_TRACE(inFront ? "window in front" : "another window in front");
    reg.activate(inFront ? f.hWnd() : memo);
    ASSERT_TRUE(Mod_Form::Get_For_Tol());
    Mod_Form::MMn_IfmOK = false;  // the code changed since the last refresh
    timerCalls.clear();
    f.CallByName(QStringLiteral("Run_Focus_Timer"));
    EXPECT_EQ(!timerCalls.isEmpty(), inFront);
    EXPECT_EQ(Mod_Form::MMn_IfmOK, inFront);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// The refresh is safe at any time: with no active code pane, with no code window and with no project it ends
// in no failure report.
TEST_F(MoveWindowTest, RefreshWithoutAPaneACodeWindowOrAProjectIsQuiet) {
  registerProcedures(2);
  Frm_Move& f = window();
  vbe_->setActiveCodePane(nullptr);
  f.Get_Inform(QVariant());
  code()->CodePane()->Window()->Close();
  f.Get_Inform(QVariant());
  f.Set_MovLs();
  vbe_->VBProjects().Remove(vbe_->ActiveVBProject());
  f.Get_Inform(QVariant());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString() << Mod_Main::MMn_FstEP.toStdString();
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Move")));
}


// A click on the picture drawn over the button that clears the filter runs the button's procedure by name; it ends
// its own failure, so the report names the button's place, as a click on the button itself does, and not the
// picture's click. The failure: the busy pointer of the list's refill.
TEST_F(MoveWindowTest, AnImageButtonReportsAFailureUnderTheButtonsPlace) {
  QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/Logfile.txt"));
  registerProcedures(1);
  Frm_Move& f = window();
  f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"))->setText(QStringLiteral("p1"));
  win32::WindowRegistry::instance().activate(f.hWnd());
  Mod_Entry::Set_Cmd_Img(&f);  // the pictures take their buttons' state while the window is in front
  inEventLoop([&] { f.SetFocus(); });
  Srv_Links::setMousePointer = [](int) { throw vb::Error(5); };
  const bool clicked = vyxtest::clickImageButton(f, QStringLiteral("FBt_ClrCh"));
  Srv_Links::setMousePointer = {};
  ASSERT_TRUE(clicked);
  EXPECT_EQ(vyxtest::newestFailureReport(Mod_Main::MMn_DatFd).code.toStdString(), "Frm_Move -> FBt_ClrCh_Click");
}

}  // namespace
}  // namespace histtest
