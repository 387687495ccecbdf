// The definitions window over a real analysis: the rows of the normal list at the caret, the caret word and the
// options it moves, the detail views, the selection string, the jumps, the refresh after an analysis in the same
// second, stale lines, and the commands it makes available.
#include "ui/framework/framework_fixture.h"

#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "connect/connect.h"
#include "core/hooks/definitions.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/window_services.h"
#include "core/hooks/word_at_caret.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "features/values/frm_value.h"
#include "features/values/val_state.h"
#include "features/values/values_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe_types.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "support/control_caption.h"
#include "support/generated_project.h"
#include "support/in_event_loop.h"
#include "support/list_headers.h"
#include "support/pointer.h"
#include "support/project/keywords.h"
#include "support/screenshot.h"
#include "support/sel_row_look.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_shared.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeView>

using vb::forms::ListItem;
using vb::forms::ListView;

namespace {

const QStringList kModule1 = {
    QStringLiteral("Option Explicit"),
    QStringLiteral("Public Type Person            ' person record"),
    QStringLiteral("    Name As String * 20"),
    QStringLiteral("    Age%"),
    QStringLiteral("    Tags() As String"),
    QStringLiteral("    Scores(1 To 3) As Long"),
    QStringLiteral("End Type"),
    QStringLiteral("Public Enum Color"),
    QStringLiteral("    Red"),
    QStringLiteral("    Green = &H10"),
    QStringLiteral("    Blue"),
    QStringLiteral("End Enum"),
    QStringLiteral("Public Const MAX = 10"),
    QStringLiteral("Private cnt As Long  ' the count"),
    QStringLiteral("Public g As Person"),
    QStringLiteral(""),
    QStringLiteral("' Main entry"),
    QStringLiteral("Public Sub Main(ByVal n As Long, Optional s$ = \"x\")"),
    QStringLiteral("    Dim i As Integer, p As Person"),
    QStringLiteral("    For i = 1 To n"),
    QStringLiteral("        cnt = cnt + p.Age + MAX"),
    QStringLiteral("    Next i"),
    QStringLiteral("End Sub"),
};
const QStringList kModule2 = {
    QStringLiteral("Option Explicit"),
    QStringLiteral("Private Counter As Long"),
    QStringLiteral("Public Total As Currency"),
    QStringLiteral("' does foo"),
    QStringLiteral("Public Sub Foo(ByVal x As Long)"),
    QStringLiteral("End Sub"),
};
const QStringList kModule3 = {
    QStringLiteral("Option Explicit"),
    QStringLiteral("Public Sub Bar()"),
    QStringLiteral("    Dim a As Long, q As Person, count$"),
    QStringLiteral("    With q"),
    QStringLiteral("        .Age = 1"),
    QStringLiteral("    End With"),
    QStringLiteral("    count$ = \"a\""),
    QStringLiteral("End Sub"),
};

int lineOf(const QStringList& lines, const QString& text) { return int(lines.indexOf(text)) + 1; }

class ValueTest : public FrameworkTest {
 public:
  // The caret in Module1's loop, the window shown over it, informed and the active window.
  void showActiveAtTheCaretsLoop() {
    caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
    win().Show();
    win().Get_Inform();
    QApplication::setActiveWindow(win().window());
  }
  void SetUp() override {
    start();
    vbe_ = testproject::make({{QStringLiteral("Module1"), 1, kModule1.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")},
                              {QStringLiteral("Module2"), 1, kModule2.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")},
                              {QStringLiteral("Module3"), 1, kModule3.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}});
    Mod_Main::MMn_VBEOb = vbe_.get();
    ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  }
  // The window's feature with a real analysis, the word finder and its definition lookups; the project follows.
  void start() {
    FrameworkTest::SetUp();
    Mod_Ref::reset();
    Mod_Value::reset();
    Frm_Links::Get_Pgm_Inf = {};
    Hook_Links::reset();
    features::values::install();
    vb::forms::setPopupRunner([this](QMenu&, const QPoint&) { ++popups; });
    Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  }
  void TearDown() override {
    vb::forms::Forms::reset();
    Mod_Ref::reset();
    Mod_Value::reset();
    Hook_Links::reset();
    FrameworkTest::TearDown();
  }
  vbe::CodePane* pane(const QString& module) {
    return vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule()->CodePane();
  }
  // The caret at a column of a line (a column on a word puts the caret into it).
  void caret(const QString& module, int line, int column = 1) {
    vbe::CodePane* p = pane(module);
    p->Show();
    vbe_->setActiveCodePane(p);
    p->SetSelection(line, column, line, column);
  }
  Frm_Value& win() { return vb::forms::Forms::Get<Frm_Value>(QStringLiteral("Frm_Value")); }
  static QStringList column(ListView& l, int c) {
    QStringList out;
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      out << (c == 1 ? l.ListItems().Item(i).Text() : l.ListItems().Item(i).SubItems(c - 1));
    return out;
  }
  // The window shown, refreshed and grabbed: it must be drawn; VYX_SHOTS keeps the picture.
  void shoot(const QString& name) {
    Frm_Shared::MMn_SysFN = QStringLiteral("IPAPGothic");
    Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {  // the panels laid out as the connection lays them out
      Mod_Form::Dsp_Scr_Bar_Std(form);
      ::Dsp_Scr_Bar(form);
    };
    Frm_Value& f = win();
    f.Show();
    f.Move(0, 0, 10710, 9000);
    f.Get_Inform();
    vyxtest::shoot(f.window(), name);
  }
  static QString selected(ListView& l) { return l.SelectedItem() ? l.SelectedItem()->Text() : QString(); }
  // A real click on the first column of the row whose text is given.
  static void clickRow(ListView& l, const QString& text) {
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      if (l.ListItems().Item(i).Text() == text) {
        const QPoint at = l.view()->visualRect(l.model()->index(i - 1, 0)).center();
        inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, at); });
        return;
      }
    ADD_FAILURE() << text.toStdString();
  }
  int popups = 0;
};

}  // namespace

TEST_F(ValueTest, DefinitionsCommandsAreAvailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_9", "CEP_CT_9", "CTS_CT_9"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

// The window as designed: its caption, the captions, tool tips and places of its controls, the columns of its
// lists, and the state it opens in.
TEST_F(ValueTest, WindowConstants) {
  Frm_Value& f = win();
  EXPECT_TRUE(f.Caption().startsWith(u' ')) << f.Caption().toStdString();
  EXPECT_TRUE(f.Caption().endsWith(QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [変数・定数定義]")))
      << f.Caption().toStdString();
  struct Case {
    const char* name;
    int index;
    QString caption, tip;
    QRect place;  // in the container; an empty rectangle: not checked
  };
  const Case cases[] = {
      {"FBt_Decla", -1, QStringLiteral("宣言行表示(&D)"), QStringLiteral("変数・定数の宣言行を表示します"), {0, 0, 1575, 360}},
      {"FBt_Code", -1, QStringLiteral("コード検索(&S)"), QStringLiteral("選択された変数（定数）の使用状況を検索し表示します"),
       {1605, 0, 1425, 360}},
      {"FBt_Update", -1, QStringLiteral("表示切替(&U)"), QStringLiteral("カレントプロシージャを基準に表示内容を更新します"),
       {3060, 0, 1425, 360}},
      {"FBt_Back", -1, QStringLiteral("元の位置(&E)"), QStringLiteral("元のコード位置に移動します"), {4515, 0, 1395, 360}},
      {"FBt_ClrCh", -1, QStringLiteral("変数・定数リストを表示(&R)"), QStringLiteral("選択を解除し通常の変数・定数表示に戻ります"),
       {0, 405, 2475, 363}},
      {"FCk_Item", -1, QStringLiteral("詳細ビュー表示(&I)"), QStringLiteral("詳細情報リストを非表示にします"), {}},
      {"FLb_SelCh", -1, QStringLiteral("選択文字列(&C)"), QStringLiteral("プロシージャ名を検索する文字列を指定します"), {}},
      {"FLb_DspOb", -1, QStringLiteral(" 表示対象 "), {}, {}},
      {"FLb_Scope", -1, QStringLiteral(" 対象範囲 "), {}, {}},
      {"FOp_DspOb", 0, QStringLiteral("&5 すべて"), {}, {990, 255, 0, 0}},
      {"FOp_DspOb", 1, QStringLiteral("&1 変数"), {}, {30, 0, 0, 0}},
      {"FOp_DspOb", 2, QStringLiteral("&2 定数"), {}, {30, 255, 0, 0}},
      {"FOp_DspOb", 3, QStringLiteral("&3 構造体"), {}, {30, 510, 0, 0}},
      {"FOp_DspOb", 4, QStringLiteral("&4 列挙型"), {}, {990, 0, 0, 0}},
      {"FOp_Scope", 0, QStringLiteral("&6 プロシージャ"), {}, {30, 0, 0, 0}},
      {"FOp_Scope", 1, QStringLiteral("&7 モジュール"), {}, {30, 255, 0, 0}},
      {"FOp_Scope", 2, QStringLiteral("&8 プロジェクト"), {}, {30, 510, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.index) + ")");
    vb::forms::Control* ctl = vyxtest::controlNamed(f, c.name, c.index);
    ASSERT_TRUE(ctl);
    EXPECT_EQ(vyxtest::controlCaption(ctl), c.caption);
    if (!c.tip.isEmpty()) {
      EXPECT_EQ(ctl->ToolTipText(), c.tip);
    }
    // Places in twips, held in whole pixels of 15 twips.
    if (c.place.left() != 0 || c.place.top() != 0 || c.place.width() > 0) {
      EXPECT_NEAR(ctl->Left(), c.place.left(), 14);
      EXPECT_NEAR(ctl->Top(), c.place.top(), 14);
    }
    if (c.place.width() > 0) {
      EXPECT_NEAR(ctl->Width(), c.place.width(), 14);
      EXPECT_NEAR(ctl->Height(), c.place.height(), 14);
    }
  }
  EXPECT_FALSE(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Back"))->Enabled());
  // The columns: the second and the last two hidden.
  ListView& l = f.values();
  const QStringList headers{QStringLiteral("変数・定数名"), QStringLiteral("種別"), QStringLiteral("Ｓ"), QStringLiteral("型・定数"),
                            QStringLiteral("モジュール名"), QStringLiteral("コメント"), QString(), QString()};
  ASSERT_EQ(l.ColumnHeaders().Count(), 8);
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    if (i > 1) {
      EXPECT_EQ(l.ColumnHeaders().Item(i).Text(), headers.at(i - 1));
    }
  }
  EXPECT_TRUE(l.ColumnHeaders().Item(1).Text().startsWith(headers.at(0)));
  EXPECT_EQ(l.ColumnHeaders().Item(2).Width(), 0);
  EXPECT_EQ(l.ColumnHeaders().Item(3).Width(), 400);
  EXPECT_EQ(l.ColumnHeaders().Item(6).Width(), 17777);
  EXPECT_EQ(l.ColumnHeaders().Item(7).Width(), 0);
  EXPECT_EQ(l.ColumnHeaders().Item(8).Width(), 0);
  EXPECT_EQ(l.ColumnHeaders().Item(1).Width(), int(Mod_SysInf::SysInf.get(store::SI::ValCol, 0)));
  EXPECT_EQ(l.ColumnHeaders().Item(4).Width(), int(Mod_SysInf::SysInf.get(store::SI::ValCol, 1)));
  EXPECT_EQ(l.ColumnHeaders().Item(5).Width(), int(Mod_SysInf::SysInf.get(store::SI::ValCol, 2)));
  // The options and the detail view open as the state left them.
  EXPECT_TRUE(f.find<vb::forms::OptionButton>(QStringLiteral("FOp_DspOb"), 0)->Value());
  EXPECT_TRUE(f.find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 0)->Value());
  EXPECT_EQ(f.find<vb::forms::CheckBox>(QStringLiteral("FCk_Item"))->Value(), 1);
}

// The item list, the value list and the history drop-down draw their headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the lists' slots back.
// The selection string's box is framed, its text box inside the frame, and the drop-down sign beside it shows
// whole, centred in its picture; the caption is centred in its own picture.
TEST_F(ValueTest, TheSelectionBoxHasItsFrameAndTheDropDownSignShowsWhole) {
  Frm_Value& f = win();
  f.Show();
  f.Move(0, 0, 10710, 9000);
  QCoreApplication::processEvents();
  const QStringList faults = vyxtest::selRowFaults(f, QStringLiteral("definitions-selection"));
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  auto* index = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelIx"));
  auto* caption = f.find<vb::forms::Label>(QStringLiteral("FLb_SelCh"));
  EXPECT_NEAR(caption->Left(), (index->ScaleWidth() - caption->Width()) / 2, 15);
  EXPECT_NEAR(caption->Top(), (index->ScaleHeight() - caption->Height()) / 2, 15);
  auto* frame = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelCh"));
  EXPECT_EQ(f.filter().Left(), 45);
  EXPECT_EQ(f.filter().Width(), frame->ScaleWidth() - 30);
}

// The selection string's field, the text box in it included, is painted in the window colour as every panel of the
// window is, the default one or the one chosen in the options.
TEST_F(ValueTest, TheSelectionFieldIsPaintedInTheWindowColour) {
  struct Case {
    const char* what;
    qint32 windowColour;  // 0: the setting left at its default
    QColor painted;
  };
  const Case cases[] = {{"the default window colour", 0, QColor(247, 244, 234)},
                        {"a window colour chosen in the options", qint32(vb::forms::vbRGB(200, 230, 255)), QColor(200, 230, 255)}};
  Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {  // the panels laid out as the connection lays them out
    Mod_Form::Dsp_Scr_Bar_Std(form);
    ::Dsp_Scr_Bar(form);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.windowColour) Mod_SysInf::SysInf.set(store::SI::WinBC, c.windowColour);
    vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
    Frm_Value& f = win();
    f.Move(0, 0, 10710, 9000);
    QCoreApplication::processEvents();
    QWidget* top = f.window();
    const QImage shot = top->grab().toImage();
    auto at = [&](const char* name, QPoint inside) {
      QWidget* w = f.find<vb::forms::Control>(QLatin1String(name))->widget();
      return QColor(shot.pixel(w->mapTo(top, inside))).name();
    };
    QWidget* field = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelCh"))->widget();
    QWidget* text = f.filter().widget();
    EXPECT_EQ(at("FPc_SelCh", QPoint(2, field->height() / 2)), c.painted.name()) << "the field by its left edge";
    EXPECT_EQ(at("FTx_SelCh", QPoint(text->width() - 3, text->height() / 2)), c.painted.name()) << "the text box's blank end";
    // The panel beside it, between the field and the drop-down sign.
    QWidget* mark = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->widget();
    const QPoint between = (field->geometry().topRight() + mark->geometry().topLeft()) / 2 + QPoint(0, field->height() / 2);
    EXPECT_EQ(QColor(shot.pixel(field->parentWidget()->mapTo(top, between))).name(), c.painted.name()) << "the panel beside it";
  }
}

TEST_F(ValueTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Value"), {"FLv_Item", "FLv_Value", "FLv_DDLst"},
                                            [this]() -> vb::forms::Form& {
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
    return win();
  });
}

TEST_F(ValueTest, NormalListOfTheCaretsProcedure) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  ListView& l = win().values();
  EXPECT_EQ(l.ColumnHeaders().Item(1).Text(), QStringLiteral("変数・定数名[定義順]"));
  // Arguments, locals, the module's definitions, then the public ones of Module2.
  EXPECT_EQ(column(l, 1), QStringList({QStringLiteral(" n"), QStringLiteral(" s"), QStringLiteral(" i"), QStringLiteral(" p"),
                                       QStringLiteral(" Person"), QStringLiteral(" Color"), QStringLiteral(" MAX"),
                                       QStringLiteral(" cnt"), QStringLiteral(" g"), QStringLiteral(" Total")}));
  EXPECT_EQ(column(l, 2), QStringList({QStringLiteral("Argument"), QStringLiteral("Argument"), QStringLiteral("Value"),
                                       QStringLiteral("UserType"), QStringLiteral("Type"), QStringLiteral("Enum"),
                                       QStringLiteral("Const"), QStringLiteral("Value"), QStringLiteral("UserType"),
                                       QStringLiteral("Value")}));
  EXPECT_EQ(column(l, 3), QStringList({QString(), QString(), QString(), QString(), QStringLiteral("◎"), QStringLiteral("◎"),
                                       QStringLiteral("◎"), QStringLiteral("○"), QStringLiteral("◎"), QStringLiteral("◎")}));
  EXPECT_EQ(column(l, 4).mid(0, 4), QStringList({QStringLiteral("Long"), QStringLiteral("String=\"x\""), QStringLiteral("Integer"),
                                                 QStringLiteral("Person")}));
  EXPECT_EQ(column(l, 4).at(6), QStringLiteral("10"));
  // The module shows once per run of rows.
  QStringList modules = column(l, 5);
  EXPECT_EQ(modules.count(QStringLiteral("Module1")), 1);
  EXPECT_EQ(modules.count(QStringLiteral("Module2")), 1);
  EXPECT_EQ(modules.count(QStringLiteral("|")), 8);
  EXPECT_EQ(l.ListItems().Item(1).SmallIcon(), QStringLiteral("V_ArgVl"));
  EXPECT_EQ(l.ListItems().Item(4).SmallIcon(), QStringLiteral("V_LocalU"));
  // Name order: arguments, locals, module-private, public.
  win().FLv_Value_ColumnClick(1);
  EXPECT_EQ(l.ColumnHeaders().Item(1).Text(), QStringLiteral("変数・定数名[名前順]"));
  EXPECT_EQ(column(l, 1).mid(0, 5), QStringList({QStringLiteral(" n"), QStringLiteral(" s"), QStringLiteral(" i"),
                                                 QStringLiteral(" p"), QStringLiteral(" cnt")}));
  win().FLv_Value_ColumnClick(1);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::ValSeq, 0), 0);
  EXPECT_TRUE(messages.empty());
}

// Each row takes the colour and bold of its scope, its tooltips (the scope mark's whatever the setting), and the
// module column names a module once per run of rows, at every order; an order setting out of range keeps the last.
TEST_F(ValueTest, RowsTakeTheirScopesStyleTheirTooltipsAndNameEachModuleOnce) {
  namespace SI = store::SI;
  Mod_SysInf::SysInf.set(SI::BldVGl, quint8(1));
  Mod_SysInf::SysInf.set(SI::BldMdl, quint8(1));
  Mod_SysInf::SysInf.set(SI::BldCmt, quint8(1));
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  ListView& l = win().values();
  ASSERT_EQ(l.ListItems().Count(), 10);
  struct Case {
    int row;
    const char* name;
    qint64 colour;
    bool bold;
    const char* scopeTip;
  };
  const Case cases[] = {
      {1, " n", Mod_SysInf::SysInf.get(SI::ClrVAr), false, ""},
      {3, " i", Mod_SysInf::SysInf.get(SI::ClrVPr), false, ""},
      {7, " MAX", Mod_SysInf::SysInf.get(SI::ClrVGl), true, "Scope=Global"},
      {8, " cnt", Mod_SysInf::SysInf.get(SI::ClrVMd), false, "Scope=Modul"},
  };
  for (const Case& c : cases) {
    const ListItem& r = l.ListItems().Item(c.row);
    ASSERT_EQ(r.Text(), QString::fromUtf8(c.name));
    EXPECT_EQ(r.ForeColor(), c.colour) << c.name;
    EXPECT_EQ(r.Bold(), c.bold) << c.name;
    EXPECT_EQ(r.SubItemToolTipText(2), QString::fromUtf8(c.scopeTip)) << c.name;
    // The row's tip: its text without the blank, then the legend of its icon; the type and comment cells tip
    // their own text, the module cell the module name and its legend.
    EXPECT_TRUE(r.ToolTipText().startsWith(r.Text().mid(1))) << c.name;
    EXPECT_GT(r.ToolTipText().size(), r.Text().size() - 1) << c.name;
    EXPECT_EQ(r.SubItemToolTipText(3), r.SubItems(3)) << c.name;
    EXPECT_EQ(r.SubItemToolTipText(5), r.SubItems(5)) << c.name;
    EXPECT_TRUE(r.SubItemToolTipText(4).startsWith(QStringLiteral("Module1"))) << c.name;
    EXPECT_EQ(r.SubItemForeColor(3), Mod_SysInf::SysInf.get(SI::ClrLst)) << c.name;
    EXPECT_EQ(r.SubItemForeColor(2), Mod_SysInf::SysInf.get(SI::ClrLst)) << c.name;
    // The comment cell in the comments' colour, bold as set.
    EXPECT_EQ(r.SubItemForeColor(5), Mod_SysInf::SysInf.get(SI::ClrCmt)) << c.name;
    EXPECT_TRUE(r.SubItemStyleOf(5).bold) << c.name;
  }
  EXPECT_EQ(l.ListItems().Item(8).SubItems(5), QStringLiteral("the count"));
  // The module column: the first row of each module's run names it, bold as set, with the module's icon; the
  // others show "|" with the blank icon, not bold. In definition order and again in name order.
  auto checkRuns = [&](const char* order) {
    for (int i = 1; i <= l.ListItems().Count(); ++i) {
      const ListItem::SubItemStyle cell = l.ListItems().Item(i).SubItemStyleOf(4);
      const bool first = i == 1 || cell.tag != l.ListItems().Item(i - 1).SubItemStyleOf(4).tag;
      EXPECT_EQ(l.ListItems().Item(i).SubItems(4), first ? cell.tag : QStringLiteral("|")) << order << i;
      EXPECT_EQ(cell.icon == QStringLiteral("C_NoDef"), !first) << order << i;
      EXPECT_FALSE(cell.icon.isEmpty()) << order << i;
      // Either way the cell keeps an icon's room, so "|" stands where the names stand; nothing of the blank shows.
      const QImage picture = l.model()->index(i - 1, 4).data(Qt::DecorationRole).value<QImage>();
      EXPECT_EQ(picture.size(), QSize(16, 16)) << order << i;
      if (!first) {
        EXPECT_FALSE(cell.bold) << order << i;
        int shown = 0;
        for (int y = 0; y < picture.height(); ++y)
          for (int x = 0; x < picture.width(); ++x) shown += qAlpha(picture.pixel(x, y)) != 0;
        EXPECT_EQ(shown, 0) << order << i;
      }
      EXPECT_EQ(cell.foreColor, Mod_SysInf::SysInf.get(SI::ClrMdl)) << order << i;
    }
  };
  checkRuns("definition order");
  EXPECT_TRUE(l.ListItems().Item(1).SubItemStyleOf(4).bold);
  win().FLv_Value_ColumnClick(1);
  ASSERT_EQ(l.ColumnHeaders().Item(1).Text(), QStringLiteral("変数・定数名[名前順]"));
  checkRuns("name order");
  // Tooltips off: the row, type, module and comment cells have none; the scope mark keeps its tip.
  Mod_SysInf::SysInf.set(SI::TlTip, quint8(0));
  win().FBt_Update_Click();
  bool seenMark = false;
  for (int i = 1; i <= l.ListItems().Count(); ++i) {
    const ListItem& r = l.ListItems().Item(i);
    EXPECT_TRUE(r.ToolTipText().isEmpty()) << i;
    for (const int cell : {3, 4, 5}) EXPECT_TRUE(r.SubItemToolTipText(cell).isEmpty()) << i << " " << cell;
    if (r.Text() == QStringLiteral(" MAX")) {
      seenMark = true;
      EXPECT_EQ(r.SubItemToolTipText(2), QStringLiteral("Scope=Global"));
    }
  }
  EXPECT_TRUE(seenMark);
  // An order setting other than 0 or 1: the rows keep the last order and the header its text.
  const QStringList nameOrder = column(l, 1);
  Mod_SysInf::SysInf.set(SI::ValSeq, quint8(7), 0);
  win().FBt_Update_Click();
  EXPECT_EQ(l.ColumnHeaders().Item(1).Text(), QStringLiteral("変数・定数名[名前順]"));
  EXPECT_EQ(column(l, 1), nameOrder);
}

// A list of more than 9 999 rows: a row past the 10 000th that names its module again, after the build and after
// a new order, shows the module's own icon, and so does the module row of its detail view.
TEST_F(ValueTest, ARowPastTheTenThousandthKeepsItsModuleIcon) {
  const QString crlf = QStringLiteral("\r\n");
  QString big = QStringLiteral("Option Explicit") + crlf;
  for (int i = 1; i <= 10000; ++i) big += QStringLiteral("Private v%1 As Long").arg(i, 5, 10, QLatin1Char('0')) + crlf;
  big += QStringLiteral("Sub Work()") + crlf + QStringLiteral("    shared = 1") + crlf + QStringLiteral("End Sub") + crlf;
  vbe_ = testproject::make({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, big},
                            {QStringLiteral("Other"), vbe::vbext_ct_ClassModule,
                             QStringLiteral("Option Explicit") + crlf + QStringLiteral("Public shared As Long") + crlf}});
  Mod_Main::MMn_VBEOb = vbe_.get();
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  Mod_Value::MMn_VlDtV = 1;
  Mod_SysInf::SysInf.set(store::SI::ValSeq, quint8(0), 0);
  caret(QStringLiteral("Big"), 10000 + 3, 7);  // on "shared"
  win().Show();
  win().Get_Inform();
  ListView& l = win().values();
  ASSERT_EQ(l.ListItems().Count(), 10001);
  auto sharedRow = [&]() -> ListItem& {
    for (int i = l.ListItems().Count(); i >= 1; --i)
      if (l.ListItems().Item(i).Text() == QStringLiteral(" shared")) return l.ListItems().Item(i);
    ADD_FAILURE() << "no row of shared";
    return l.ListItems().Item(1);
  };
  for (const char* order : {"definition order", "name order"}) {
    ListItem& r = sharedRow();
    EXPECT_EQ(r.Index(), 10001) << order;
    EXPECT_EQ(r.SubItems(4), QStringLiteral("Other")) << order;
    EXPECT_EQ(r.SubItemStyleOf(4).icon, QStringLiteral("C_Class")) << order;
    win().FLv_Value_ColumnClick(1);
  }
  ASSERT_EQ(selected(l), QStringLiteral(" shared"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  ListView& items = win().items();
  QString detailIcon = QStringLiteral("(no row)");
  for (int i = 1; i <= items.ListItems().Count(); ++i)
    if (items.ListItems().Item(i).Text() == QStringLiteral("定義モジュール")) detailIcon = items.ListItems().Item(i).SubItemStyleOf(1).icon;
  EXPECT_EQ(detailIcon, QStringLiteral("C_Class"));
}

TEST_F(ValueTest, CaretWordSelectsItsRowAndWidensTheOptions) {
  Mod_Value::MMn_VlKnd = 1;  // variables
  Mod_Value::MMn_VlScp = 0;  // procedure
  const int line = lineOf(kModule1, QStringLiteral("        cnt = cnt + p.Age + MAX"));
  caret(QStringLiteral("Module1"), line, 31);  // on MAX
  win().Get_Inform();
  EXPECT_EQ(selected(win().values()), QStringLiteral(" MAX"));
  EXPECT_EQ(Mod_Value::MMn_VlKnd, 2);  // a constant: the kind option follows
  EXPECT_EQ(Mod_Value::MMn_VlScp, 2);  // a module definition under the procedure scope: the project
  EXPECT_TRUE(win().find<vb::forms::OptionButton>(QStringLiteral("FOp_DspOb"), 2)->Value());
  // p.Age selects p and, in the type's detail, its member Age.
  caret(QStringLiteral("Module1"), line, 23);
  win().Get_Inform();
  EXPECT_EQ(selected(win().values()), QStringLiteral(" p"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  EXPECT_EQ(selected(win().items()), QStringLiteral(" Age"));
}

// A word is at the caret only while the caret stands before or on one of its characters. On the last letter of
// "p.Age" the record p is found; directly behind it, on the point behind p, or at the line's end there is no word:
// the caret's member is the word, which names no definition, so the first row is selected.
TEST_F(ValueTest, ACaretDirectlyBehindAWordTakesNoWord) {
  const int line = lineOf(kModule1, QStringLiteral("        cnt = cnt + p.Age + MAX"));
  struct Case {
    const char* what;
    int column;
    const char* row;  // "" for the first row
  };
  const Case cases[] = {
      {"on the first letter of Age", 23, " p"},
      {"on the last letter of Age", 25, " p"},
      {"directly behind Age", 26, ""},
      {"on the point, directly behind p", 22, ""},
      {"at the line's end, directly behind MAX", 32, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    caret(QStringLiteral("Module1"), line, 30);  // on MAX
    win().Get_Inform();
    ASSERT_EQ(selected(win().values()), QStringLiteral(" MAX"));
    caret(QStringLiteral("Module1"), line, c.column);
    win().Get_Inform();
    ASSERT_GT(win().values().ListItems().Count(), 1);
    const QString first = win().values().ListItems().Item(1).Text();
    ASSERT_NE(first, QStringLiteral(" p"));
    EXPECT_EQ(selected(win().values()), *c.row ? QString::fromUtf8(c.row) : first);
  }
}

// The word at the caret as the code writes it: a member after a With block's "." is the member's name alone, which
// names no definition (the first row and its properties are shown), and a name with its type-declaration character,
// which the list shows without it (and narrows the code's selection to).
TEST_F(ValueTest, CaretWordOfAWithMemberOrWithATypeCharacterSelectsItsRow) {
  const int withLine = lineOf(kModule3, QStringLiteral("        .Age = 1"));
  const int countLine = lineOf(kModule3, QStringLiteral("    count$ = \"a\""));
  struct Case {
    const char* name;
    int line, column, selWd;
    QString row, detail;
    int selStart, selEnd;  // the code pane's selection on the line afterwards
  };
  const Case cases[] = {
      {".Age inside With q: the first row, a, with its properties", withLine, 10, 1, QStringLiteral(" a"), {}, 10, 10},
      {"count$, selecting the word", countLine, 7, 1, QStringLiteral(" count"), {}, 5, 10},
      {"count$, selecting nothing", countLine, 7, 0, QStringLiteral(" count"), {}, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_SysInf::SysInf.set(store::SI::SelWd, c.selWd);
    caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
    win().Get_Inform();
    caret(QStringLiteral("Module3"), c.line, c.column);
    win().Get_Inform();
    EXPECT_EQ(selected(win().values()), c.row);
    EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, c.detail.isEmpty() ? QStringLiteral("V") : QStringLiteral("T"));
    if (!c.detail.isEmpty()) {
      EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
      EXPECT_EQ(selected(win().items()), c.detail);
    }
    int sl, sc, el, ec;
    pane(QStringLiteral("Module3"))->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(QList<int>({sl, sc, el, ec}), QList<int>({c.line, c.selStart, c.line, c.selEnd}));
  }
}

// A build started by an option button uses the caret word as the last refresh left it, already split from its
// record's name: "p.Age" then names the member alone, which no definition has, so the first row is shown and the
// options stay as clicked.
namespace {

// A record inside a record: a member named through two points.
class NestedRecordValueTest : public ValueTest {
 public:
  const QStringList lines = {
      QStringLiteral("Option Explicit"),
      QStringLiteral("Public Type Inner"),
      QStringLiteral("    Message As String"),
      QStringLiteral("End Type"),
      QStringLiteral("Public Type Outer"),
      QStringLiteral("    inner As Inner"),
      QStringLiteral("End Type"),
      QStringLiteral("Public Sub Main()"),
      QStringLiteral("    Dim a As Long, loc As Outer"),
      QStringLiteral("    Debug.Print a, loc.inner.Message"),
      QStringLiteral("End Sub"),
  };
  void SetUp() override {
    start();
    vbe_ = testproject::make({{QStringLiteral("Module1"), 1, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}});
    Mod_Main::MMn_VBEOb = vbe_.get();
    ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  }
};

}  // namespace

// The caret on the last name of "loc.inner.Message": the word's qualifier is everything before its first point, so
// the local record "loc" is the definition found and its row is selected.
TEST_F(NestedRecordValueTest, ACaretWordWithTwoPointsFindsTheVariableBeforeTheFirstPoint) {
  const QString line = QStringLiteral("    Debug.Print a, loc.inner.Message");
  const int column = int(line.indexOf(QStringLiteral("Message"))) + 3;
  caret(QStringLiteral("Module1"), lineOf(lines, line), column);
  win().Get_Inform();
  ASSERT_GT(win().values().ListItems().Count(), 1);
  EXPECT_NE(win().values().ListItems().Item(1).Text(), QStringLiteral(" loc"));
  EXPECT_EQ(selected(win().values()), QStringLiteral(" loc"));
}

TEST_F(ValueTest, AnOptionClickAfterARecordsMemberLooksUpTheMemberAlone) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("        cnt = cnt + p.Age + MAX")), 23);  // on Age
  win().Show();
  win().Get_Inform();
  ASSERT_EQ(selected(win().values()), QStringLiteral(" p"));
  auto click = [](vb::forms::Control& c) {
    QWidget* w = c.widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  };
  click(*win().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 1));  // module
  ASSERT_EQ(Mod_Value::MMn_VlScp, 1);
  ASSERT_GT(win().values().ListItems().Count(), 0);
  EXPECT_EQ(selected(win().values()), win().values().ListItems().Item(1).Text());
  EXPECT_NE(selected(win().values()), QStringLiteral(" p"));
  click(*win().find<vb::forms::OptionButton>(QStringLiteral("FOp_DspOb"), 2));  // constants
  EXPECT_EQ(Mod_Value::MMn_VlKnd, 2);
  EXPECT_TRUE(win().find<vb::forms::OptionButton>(QStringLiteral("FOp_DspOb"), 2)->Value());
}

// Ctrl+click on the row already selected inserts its name at the caret of the code and copies it; the row stays
// selected and the detail list keeps showing it.
TEST_F(ValueTest, CtrlClickOnTheSelectedRowInsertsItsName) {
  const int line = lineOf(kModule1, QStringLiteral("    Next i"));
  caret(QStringLiteral("Module1"), line);
  win().Show();
  win().Get_Inform();
  ListView& l = win().values();
  ASSERT_EQ(l.ListItems().Item(7).Text(), QStringLiteral(" MAX"));
  const QPoint at = l.view()->visualRect(l.model()->index(6, 0)).center();
  QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(selected(l), QStringLiteral(" MAX"));
  caret(QStringLiteral("Module1"), line, 5);
  win32::Clipboard::SetText(QStringLiteral("x"));
  QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  EXPECT_EQ(selected(l), QStringLiteral(" MAX"));
  EXPECT_EQ(Mod_Value::MMn_VlSel[0], QStringLiteral("MAX"));
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("MAX"));
  EXPECT_EQ(pane(QStringLiteral("Module1"))->CodeModule()->Lines(line, 1), QStringLiteral("    MAXNext i"));
}

// A kind option clicked narrows the list at once and leaves its group out of the Tab order; the detail-view check
// box hides the detail pane, the definitions list taking the whole base, and brings it back.
TEST_F(ValueTest, OptionsNarrowTheListAndTheDetailCheckBoxHidesItsPane) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Get_Inform();
  ASSERT_EQ(Mod_Value::MMn_VlScp, 2);
  auto click = [](vb::forms::Control& c) {
    QWidget* w = c.widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  };
  click(*win().find<vb::forms::OptionButton>(QStringLiteral("FOp_DspOb"), 2));
  EXPECT_EQ(Mod_Value::MMn_VlKnd, 2);
  EXPECT_EQ(column(win().values(), 1), QStringList{QStringLiteral(" MAX")});
  for (int i = 0; i <= 4; ++i) EXPECT_FALSE(win().find<vb::forms::OptionButton>(QStringLiteral("FOp_DspOb"), i)->TabStop()) << i;
  click(*win().find<vb::forms::OptionButton>(QStringLiteral("FOp_DspOb"), 0));
  EXPECT_EQ(Mod_Value::MMn_VlKnd, 0);
  EXPECT_EQ(win().values().ListItems().Count(), 10);

  auto& detail = *win().find<vb::forms::CheckBox>(QStringLiteral("FCk_Item"));
  auto* base = win().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* upper = win().find<vb::forms::PictureBox>(QStringLiteral("FPc_Item1"));
  auto* lower = win().find<vb::forms::PictureBox>(QStringLiteral("FPc_Item2"));
  const int split = upper->Height();
  click(detail);
  EXPECT_EQ(Mod_Value::MMn_VlDtV, 0);
  EXPECT_EQ(detail.ToolTipText(), QStringLiteral("詳細情報リストを表示します"));
  EXPECT_FALSE(lower->Visible());
  EXPECT_EQ(upper->Height(), base->ScaleHeight());
  click(detail);
  EXPECT_EQ(Mod_Value::MMn_VlDtV, 1);
  EXPECT_EQ(detail.ToolTipText(), QStringLiteral("詳細情報リストを非表示にします"));
  EXPECT_TRUE(lower->Visible());
  EXPECT_EQ(upper->Height(), split);
}

TEST_F(ValueTest, DetailViewsOfAVariableATypeAndAnEnum) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  ListView& l = win().values();
  auto pick = [&](const QString& text) {
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      if (l.ListItems().Item(i).Text() == text) {
        l.ListItems().Item(i).setSelected(true);
        win().FLv_Value_ItemClick(l.ListItems().Item(i));
        return;
      }
    FAIL() << text.toStdString();
  };
  pick(QStringLiteral(" cnt"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  EXPECT_EQ(column(win().items(), 1), QStringList({QStringLiteral("名称"), QStringLiteral("型"), QStringLiteral("スコープ"),
                                                   QStringLiteral("コメント"), QStringLiteral("定義文"), QStringLiteral("定義モジュール")}));
  EXPECT_EQ(column(win().items(), 2), QStringList({QStringLiteral("cnt"), QStringLiteral("Long"), QStringLiteral("Module ○"),
                                                   QStringLiteral("the count"), QStringLiteral("Private cnt As Long"),
                                                   QStringLiteral("Module1")}));
  // The labels are in the system's window-text colour, as the list headers are.
  for (int i = 1; i <= win().items().ListItems().Count(); ++i)
    EXPECT_EQ(win().items().ListItems().Item(i).ForeColor(), vb::forms::kSystemColour | 8) << i;
  pick(QStringLiteral(" n"));
  // The argument's comment is its procedure's header comment.
  EXPECT_EQ(column(win().items(), 1), QStringList({QStringLiteral("名称"), QStringLiteral("型"), QStringLiteral("引数情報"),
                                                   QStringLiteral("コメント"), QStringLiteral("定義文"), QStringLiteral("定義モジュール")}));
  EXPECT_EQ(column(win().items(), 2).at(4), QStringLiteral("ByVal n As Long"));
  pick(QStringLiteral(" g"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  EXPECT_EQ(column(win().items(), 1), QStringList({QStringLiteral(" g"), QStringLiteral(" Name"), QStringLiteral(" Age"),
                                                   QStringLiteral(" Tags(?)"), QStringLiteral(" Scores(1To3)")}));
  pick(QStringLiteral(" Color"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("N"));
  EXPECT_EQ(column(win().items(), 2), QStringList({QString(), QStringLiteral("0"), QStringLiteral("16"), QStringLiteral("17")}));
}

// A click beside the name selects the row and shows its detail; a Shift+click changes neither; a click on another
// header than the name's keeps the order; an empty list has no menu.
TEST_F(ValueTest, ClicksBesideTheNameWithShiftAndOnOtherHeaders) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Get_Inform();
  ListView& l = win().values();
  ASSERT_EQ(l.ListItems().Item(7).Text(), QStringLiteral(" MAX"));
  ASSERT_EQ(l.ListItems().Item(8).Text(), QStringLiteral(" cnt"));
  const QPoint kindOfMax = l.view()->visualRect(l.model()->index(6, 1)).center();
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, kindOfMax); });
  EXPECT_EQ(selected(l), QStringLiteral(" MAX"));
  EXPECT_EQ(Mod_Value::MMn_VlSel[0], QStringLiteral("MAX"));
  EXPECT_EQ(column(win().items(), 2).value(0), QStringLiteral("MAX"));

  const QPoint cnt = l.view()->visualRect(l.model()->index(7, 0)).center();
  win32::InputState::setKeyDown(win32::VK_SHIFT, true);
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, cnt); });
  win32::InputState::setKeyDown(win32::VK_SHIFT, false);
  EXPECT_EQ(Mod_Value::MMn_VlSel[0], QStringLiteral("MAX"));
  EXPECT_EQ(column(win().items(), 2).value(0), QStringLiteral("MAX"));

  // A row selected in code, then a Shift+click beside another row's name (on its type, a column that shows: the
  // kind's column has no width): the list selects nothing there.
  l.ListItems().Item(7).setSelected(true);
  ASSERT_EQ(selected(l), QStringLiteral(" MAX"));
  ASSERT_GT(l.view()->header()->sectionSize(3), 8);
  const QPoint typeOfCnt = l.view()->visualRect(l.model()->index(7, 3)).center();
  ASSERT_EQ(l.view()->indexAt(typeOfCnt).column(), 3);
  win32::InputState::setKeyDown(win32::VK_SHIFT, true);
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, typeOfCnt); });
  win32::InputState::setKeyDown(win32::VK_SHIFT, false);
  EXPECT_EQ(selected(l), QStringLiteral(" MAX"));
  EXPECT_EQ(Mod_Value::MMn_VlSel[0], QStringLiteral("MAX"));
  EXPECT_EQ(column(win().items(), 2).value(0), QStringLiteral("MAX"));

  const QStringList order = column(l, 1);
  int comment = 0;
  for (int i = 1; i <= l.ColumnHeaders().Count(); ++i)
    if (l.ColumnHeaders().Item(i).Text() == QStringLiteral("コメント")) comment = i;
  ASSERT_GT(comment, 1);
  QHeaderView* header = l.view()->header();
  const QPoint at(header->sectionViewportPosition(comment - 1) + 10, header->height() / 2);
  inEventLoop([&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at); });
  EXPECT_EQ(column(l, 1), order);
  EXPECT_EQ(l.ColumnHeaders().Item(1).Text(), QStringLiteral("変数・定数名[定義順]"));

  l.ListItems().Clear();
  const int before = popups;
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::RightButton, {}, QPoint(20, 20)); });
  EXPECT_EQ(popups, before);
}

// A click on the name's header, made on the header as the user makes it, alternates definition order and name order:
// the rows are ordered again and the header says which order they are in; the selected row stays selected.
TEST_F(ValueTest, AClickOnTheNamesHeaderAlternatesDefinitionAndNameOrder) {
  showActiveAtTheCaretsLoop();
  ListView& l = win().values();
  const QStringList definitionOrder{QStringLiteral(" n"), QStringLiteral(" s"), QStringLiteral(" i"),
                                    QStringLiteral(" p"), QStringLiteral(" Person"), QStringLiteral(" Color"),
                                    QStringLiteral(" MAX"), QStringLiteral(" cnt"), QStringLiteral(" g"),
                                    QStringLiteral(" Total")};
  // Name order: the arguments, the locals, the module-private definitions, then the public ones, each by name.
  const QStringList nameOrder{QStringLiteral(" n"), QStringLiteral(" s"), QStringLiteral(" i"), QStringLiteral(" p"),
                              QStringLiteral(" cnt"), QStringLiteral(" Color"), QStringLiteral(" g"),
                              QStringLiteral(" MAX"), QStringLiteral(" Person"), QStringLiteral(" Total")};
  ASSERT_EQ(column(l, 1), definitionOrder);
  clickRow(l, QStringLiteral(" MAX"));
  QHeaderView* header = l.view()->header();
  const QPoint name(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
  struct Step {
    QString header;
    QStringList rows;
  };
  for (const Step& step : {Step{QStringLiteral("変数・定数名[名前順]"), nameOrder},
                           Step{QStringLiteral("変数・定数名[定義順]"), definitionOrder}}) {
    inEventLoop([&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name); });
    EXPECT_EQ(l.ColumnHeaders().Item(1).Text(), step.header);
    EXPECT_EQ(column(l, 1), step.rows);
    // The rows as the list draws them, top to bottom.
    QStringList drawn;
    for (int r = 0; r < l.model()->rowCount(); ++r) drawn << l.model()->index(r, 0).data().toString();
    EXPECT_EQ(drawn, step.rows);
    EXPECT_EQ(selected(l), QStringLiteral(" MAX"));
  }
  EXPECT_TRUE(messages.empty());
}

// A click on the header "変数・定数名" with the mouse switches between definition order and name order, shown in
// the header; a click on another header changes nothing.
TEST_F(ValueTest, AClickOnTheNameHeaderSwitchesTheOrderAndOtherHeadersDoNothing) {
  showActiveAtTheCaretsLoop();
  ListView& l = win().values();
  QHeaderView* header = l.view()->header();
  const auto clickHeader = [&](int section) {
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    inEventLoop([&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at); });
  };
  const QStringList definitionOrder = column(l, 1);
  clickHeader(1);
  EXPECT_EQ(column(l, 1), definitionOrder);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::ValSeq, 0), 0);
  clickHeader(0);
  EXPECT_EQ(l.ColumnHeaders().Item(1).Text(), QStringLiteral("変数・定数名[名前順]"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::ValSeq, 0), 1);
  EXPECT_NE(column(l, 1), definitionOrder);
  clickHeader(0);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::ValSeq, 0), 0);
  EXPECT_EQ(column(l, 1), definitionOrder);
  EXPECT_TRUE(messages.empty());
}

// A double click on a row other than the selected one, as the mouse makes it (a click, the second press, its
// release): the row is selected and its detail shown, and the caret goes to its declaration. A local declared in the
// member the list shows stays selected when the window follows the caret there (no other member, no name at the
// caret).
TEST_F(ValueTest, ADoubleClickOnAnotherRowSelectsItShowsItsDetailAndJumpsToIt) {
  showActiveAtTheCaretsLoop();
  ListView& l = win().values();
  ListView& items = win().items();
  const auto rowOf = [&](const QString& text) {
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      if (l.ListItems().Item(i).Text() == text) return i;
    return 0;
  };
  const auto detail = [&] { return column(items, 1).join(u'|') + u'/' + column(items, 2).join(u'|'); };
  struct Case {
    const char* first;
    const char* second;
    const char* declaration;
    bool followed;  // the refresh that follows the caret is looked at
  };
  const Case cases[] = {
      {" i", " p", "    Dim i As Integer, p As Person", true},
      {" p", " cnt", "Private cnt As Long  ' the count", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    showActiveAtTheCaretsLoop();
    clickRow(l, QString::fromUtf8(c.first));
    ASSERT_EQ(selected(l), QString::fromUtf8(c.first));
    const QString before = detail();
    // The detail the second row shows when it is clicked alone.
    clickRow(l, QString::fromUtf8(c.second));
    const QString expected = detail();
    ASSERT_NE(expected, before);
    clickRow(l, QString::fromUtf8(c.first));
    ASSERT_EQ(detail(), before);
    const int row = rowOf(QString::fromUtf8(c.second));
    ASSERT_GT(row, 0);
    const QPoint at = l.view()->visualRect(l.model()->index(row - 1, 0)).center();
    inEventLoop([&] {
      QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(l.view()->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(l.view()->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(selected(l), QString::fromUtf8(c.second));
    EXPECT_EQ(detail(), expected);
    int sl, sc, el, ec;
    vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, lineOf(kModule1, QString::fromUtf8(c.declaration)));
    if (!c.followed) continue;
    // The window follows the caret at its declaration.
    win().Get_Inform();
    EXPECT_EQ(selected(l), QString::fromUtf8(c.second));
    EXPECT_EQ(detail(), expected);
  }
  EXPECT_TRUE(messages.empty());
}

// The member rows of a type or an enum: Ctrl+I inserts a member's name but not the type's own first row; a double
// click on an enum member goes to its line, on a property row it does nothing.
TEST_F(ValueTest, MemberRowsInsertAndJumpButNotTheFirstRowOrAProperty) {
  const int line = lineOf(kModule1, QStringLiteral("    Next i"));
  caret(QStringLiteral("Module1"), line);
  win().Show();
  win().Get_Inform();
  ListView& l = win().values();
  ListView& items = win().items();
  auto pick = [&](const QString& text) { clickRow(l, text); };
  auto rowAt = [&](int row) { return items.view()->visualRect(items.model()->index(row - 1, 0)).center(); };
  pick(QStringLiteral(" g"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  const QString before = pane(QStringLiteral("Module1"))->CodeModule()->Lines(line, 1);
  for (const int row : {1, 3}) {
    SCOPED_TRACE(row);
    caret(QStringLiteral("Module1"), line, 5);
    inEventLoop([&] { QTest::mouseClick(items.view()->viewport(), Qt::LeftButton, {}, rowAt(row)); });
    items.view()->setFocus();
    inEventLoop([&] { QTest::keyClick(items.view(), Qt::Key_I, Qt::ControlModifier); });
  }
  EXPECT_EQ(pane(QStringLiteral("Module1"))->CodeModule()->Lines(line, 1), QStringLiteral("    Age") + before.mid(4));

  pick(QStringLiteral(" Color"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("N"));
  caret(QStringLiteral("Module1"), line);
  auto doubleClick = [&](int row) {  // a click, then the second press (the double click) and its release
    inEventLoop([&] {
      QTest::mouseClick(items.view()->viewport(), Qt::LeftButton, {}, rowAt(row));
      QTest::mouseDClick(items.view()->viewport(), Qt::LeftButton, {}, rowAt(row));
      QTest::mouseRelease(items.view()->viewport(), Qt::LeftButton, {}, rowAt(row));
    });
  };
  doubleClick(3);
  int sl, sc, el, ec;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, lineOf(kModule1, QStringLiteral("    Green = &H10")));

  pick(QStringLiteral(" cnt"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  caret(QStringLiteral("Module1"), line);
  doubleClick(2);
  EXPECT_EQ(items.SelectedItem(), nullptr);  // property rows never stay selected
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, line);

  // A member of a type declared in another module: its line in that module's declarations section.
  caret(QStringLiteral("Module3"), lineOf(kModule3, QStringLiteral("    End With")));
  win().Get_Inform();
  pick(QStringLiteral(" q"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  ASSERT_EQ(items.ListItems().Item(3).Text(), QStringLiteral(" Age"));
  doubleClick(3);
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, lineOf(kModule1, QStringLiteral("    Age%")));
}

// The window's letter keys count with Ctrl alone or Alt alone: Ctrl+D and Alt+D go to the declaration, Ctrl+Shift+D
// and Ctrl+Alt+D do nothing; a window reopened after the detail view was switched off opens without it.
TEST_F(ValueTest, LetterKeysNeedCtrlOrAltAloneAndTheDetailSwitchOutlivesTheWindow) {
  const int line = lineOf(kModule1, QStringLiteral("    Next i"));
  caret(QStringLiteral("Module1"), line);
  win().Show();
  win().Get_Inform();
  ListView& l = win().values();
  ASSERT_EQ(l.ListItems().Item(8).Text(), QStringLiteral(" cnt"));
  const QPoint at = l.view()->visualRect(l.model()->index(7, 0)).center();
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, at); });
  ASSERT_EQ(selected(l), QStringLiteral(" cnt"));
  for (const int shift : {3, 6, 2, 4}) {
    SCOPED_TRACE(shift);
    caret(QStringLiteral("Module1"), line);
    int key = 'D';
    win().KeyUp(key, shift);
    int sl, sc, el, ec;
    vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, shift == 2 || shift == 4 ? lineOf(kModule1, QStringLiteral("Private cnt As Long  ' the count")) : line);
  }

  auto& detail = *win().find<vb::forms::CheckBox>(QStringLiteral("FCk_Item"));
  QTest::mouseClick(detail.widget(), Qt::LeftButton, {}, QPoint(8, detail.widget()->height() / 2));
  ASSERT_EQ(Mod_Value::MMn_VlDtV, 0);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  caret(QStringLiteral("Module1"), line);
  win().Show();
  win().Get_Inform();
  EXPECT_EQ(win().find<vb::forms::CheckBox>(QStringLiteral("FCk_Item"))->Value(), 0);
  EXPECT_FALSE(win().find<vb::forms::PictureBox>(QStringLiteral("FPc_Item2"))->Visible());
  EXPECT_EQ(win().find<vb::forms::PictureBox>(QStringLiteral("FPc_Item1"))->Height(),
            win().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"))->ScaleHeight());
}

// Alt with the letter of a button's caption clicks the button, and the window's own key for that letter runs the
// same command: typed on the keyboard it runs once. "コード検索(&S)" searches the selected definition's uses, which
// this build cannot, so each run says so.
TEST_F(ValueTest, AButtonsAccessKeyRunsItsCommandOnce) {
  showActiveAtTheCaretsLoop();
  ListView& l = win().values();
  clickRow(l, QStringLiteral(" cnt"));
  ASSERT_EQ(selected(l), QStringLiteral(" cnt"));
  l.view()->setFocus();
  QTest::keyClick(l.view(), Qt::Key_S, Qt::AltModifier);
  QTest::qWait(300);  // time for a button's click that would follow the key
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.trimmed().startsWith(QStringLiteral("この機能は現在のバージョンでは利用できません")));
}

// The caret moved from a procedure into the declarations section of its module keeps the procedure's list; a
// selection string that matches nothing empties the list.
TEST_F(ValueTest, TheDeclarationsSectionKeepsTheListAndAStringOfNothingEmptiesIt) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Get_Inform();
  const QStringList before = column(win().values(), 1);
  ASSERT_EQ(before.mid(0, 2), QStringList({QStringLiteral(" n"), QStringLiteral(" s")}));
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("Public Const MAX = 10")), 1);
  win().Get_Inform();
  EXPECT_EQ(column(win().values(), 1), before);
  win().filter().setText(QStringLiteral("zzzqq"));
  int enter = 13;  // Enter lists whatever the length
  win().FTx_SelCh_KeyPress(enter);
  EXPECT_EQ(win().values().ListItems().Count(), 0);
}

// A new analysis store forgets what the window remembered of the old one: detail kind empty, the normal list, the
// detail view on, every kind and the procedure scope, no selection string and no remembered selections.
TEST_F(ValueTest, ANewStoreResetsTheRememberedViewState) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Get_Inform();
  win().filter().setText(QStringLiteral("Person"));
  int enter = 13;
  win().FTx_SelCh_KeyPress(enter);
  ASSERT_EQ(selected(win().values()), QStringLiteral(" Person"));
  win().find<vb::forms::CheckBox>(QStringLiteral("FCk_Item"))->setValue(0);
  ASSERT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  ASSERT_EQ(Mod_Value::MMn_VlScp, 2);
  ASSERT_EQ(Mod_Value::MMn_VlDtV, 0);
  ASSERT_EQ(Mod_Value::MMn_VlFlt, QStringLiteral("Person"));
  ASSERT_EQ(Mod_Value::MMn_VlSel[1], QStringLiteral("Person"));
  ASSERT_FALSE(Mod_Value::MMn_VlSel[0].isEmpty());
  Mod_Value::MMn_VlKnd = 3;
  Mod_Value::MMn_VlDSl = {QStringLiteral("Age"), QStringLiteral("Name")};

  Mod_Ref::Int_Anl_Res(true);
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QString());
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 0);
  EXPECT_EQ(Mod_Value::MMn_VlDtV, 1);
  EXPECT_EQ(Mod_Value::MMn_VlKnd, 0);
  EXPECT_EQ(Mod_Value::MMn_VlScp, 0);
  EXPECT_EQ(Mod_Value::MMn_VlFlt, QString());
  EXPECT_EQ(Mod_Value::MMn_VlSel, (std::array<QString, 2>{}));
  EXPECT_EQ(Mod_Value::MMn_VlDSl, (std::array<QString, 2>{}));
}

// From a blank line in another module's declarations the list stays with the procedure it shows, and the way back
// still leads to the caret's line in that procedure: the caret's line there is no line of that procedure.
TEST_F(ValueTest, ABlankLineInAnotherModulesDeclarationsKeepsTheListAndTheWayBack) {
  vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module2"))->CodeModule()->InsertLines(2, QString());
  const int next = lineOf(kModule1, QStringLiteral("    Next i"));
  caret(QStringLiteral("Module1"), next);
  win().Show();
  win().Get_Inform();
  const QStringList rows = column(win().values(), 1);
  const QString place = Mod_Value::MMn_VlOrg;
  ASSERT_TRUE(place.startsWith(QStringLiteral("Module1\tMain\t"))) << place.toStdString();
  caret(QStringLiteral("Module2"), 2);
  win().Get_Inform();
  EXPECT_EQ(column(win().values(), 1), rows);
  EXPECT_EQ(win().FVl_MdlNm, QStringLiteral("Module1"));
  EXPECT_EQ(win().FVl_MemNm, QStringLiteral("Main"));
  EXPECT_EQ(Mod_Value::MMn_VlOrg, place);
  win().FBt_Back_Click();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  EXPECT_EQ(sl, next);
}

// Moving from one declarations section into another's is no move for the list: it is not built again, so the row
// the user picked stays selected and the way back stays with the first section.
TEST_F(ValueTest, MovingBetweenDeclarationsSectionsBuildsNothing) {
  for (const QString& m : {QStringLiteral("Module1"), QStringLiteral("Module2")})
    vbe_->ActiveVBProject()->VBComponents().Item(m)->CodeModule()->InsertLines(2, QString());
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")) + 1);
  win().Show();
  win().Get_Inform();
  caret(QStringLiteral("Module1"), 2);
  win().Get_Inform();
  ListView& l = win().values();
  const QStringList rows = column(l, 1);
  ASSERT_GT(rows.size(), 2);
  const QString place = Mod_Value::MMn_VlOrg;
  clickRow(l, rows.last());
  ASSERT_EQ(selected(l), rows.last());
  caret(QStringLiteral("Module2"), 2);
  win().Get_Inform();
  EXPECT_EQ(column(l, 1), rows);
  EXPECT_EQ(selected(l), rows.last());
  EXPECT_EQ(Mod_Value::MMn_VlOrg, place);
}

// The lists take the list font's name without the blanks around it; a tab or a full-width space is part of the
// name as stored.
TEST_F(ValueTest, TheListFontNameLosesItsSurroundingBlanksOnly) {
  struct Case {
    QString stored, used;
  };
  const Case cases[] = {
      {QStringLiteral("  IPAGothic "), QStringLiteral("IPAGothic")},
      {QStringLiteral("\tIPAGothic\t"), QStringLiteral("\tIPAGothic\t")},
      {QStringLiteral(" \u3000IPAGothic\u3000 "), QStringLiteral("\u3000IPAGothic\u3000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    Mod_SysInf::SysInf.set(store::SI::LstFnt, store::FontVal{c.stored, 11});
    Frm_Value& f = win();
    for (const char* name : {"FLv_Value", "FLv_Item", "FLv_DDLst"}) {
      auto* list = f.find<ListView>(QLatin1String(name));
      ASSERT_TRUE(list && list->widget());
      EXPECT_EQ(list->widget()->font().family(), c.used) << name;
    }
    vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
  }
}

// The type and enum views: their columns, and a variable's first row taking the comment of the Type statement
// when the variable has none; the property view's scope of a local and of a public definition.
TEST_F(ValueTest, TypeAndEnumViewsHaveTheirColumnsAndTheHeaderComment) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Get_Inform();
  ListView& l = win().values();
  ListView& items = win().items();
  auto pick = [&](const QString& text) { clickRow(l, text); };
  auto columns = [&] {
    QStringList out;
    for (int i = 1; i <= items.ColumnHeaders().Count(); ++i)
      out << items.ColumnHeaders().Item(i).Text() + u'/' + QString::number(items.ColumnHeaders().Item(i).Width());
    return out;
  };
  const QString first = QStringLiteral("名称/") + QString::number(int(Mod_SysInf::SysInf.get(store::SI::ValDCl)));
  pick(QStringLiteral(" g"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  EXPECT_EQ(columns(), (QStringList{first, QStringLiteral("型/1700"), QStringLiteral("コメント/17777"), QStringLiteral("/0")}));
  EXPECT_EQ(items.ListItems().Item(1).Text(), QStringLiteral(" g"));
  EXPECT_EQ(items.ListItems().Item(1).SubItems(2), QStringLiteral("person record"));
  pick(QStringLiteral(" Color"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("N"));
  EXPECT_EQ(columns(), (QStringList{first, QStringLiteral("定数/888"), QStringLiteral("コメント/17777"), QStringLiteral("/0")}));
  EXPECT_EQ(items.ListItems().Item(1).SubItems(1), QString());
  // The property view names a local's scope "Local" and a public one's "Global ◎".
  pick(QStringLiteral(" i"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  EXPECT_EQ(column(items, 2).value(2), QStringLiteral("Local"));
  pick(QStringLiteral(" Total"));
  EXPECT_EQ(column(items, 2).value(2), QStringLiteral("Global ◎"));
}

namespace {

// A module of declarations as the code editor keeps them (single blanks between words; indentation, blanks before a
// comment and within a string as typed), a class that declares an event, and a module with a public variable of the
// first module's type and a public array.
const QStringList kDetailModule = {
    QStringLiteral("Option Explicit"),                                                                // 1
    QStringLiteral("Public Enum Shade"),                                                              // 2
    QStringLiteral("    Dark"),                                                                       // 3
    QStringLiteral("End Enum"),                                                                       // 4
    QStringLiteral("Public Type Pt"),                                                                 // 5
    QStringLiteral("    X As Long"),                                                                  // 6
    QStringLiteral("    Y As Long"),                                                                  // 7
    QStringLiteral("End Type"),                                                                       // 8
    QStringLiteral("Const SP = \"a  b\"   ' two blanks"),                                            // 9
    QStringLiteral("Public Const LIMIT As Integer = 5   '  the limit  "),                           // 10
    QStringLiteral("Private Const Q = \"it's\"   ' quoted"),                                         // 11
    QStringLiteral(""),                                                                               // 12
    QStringLiteral("Public Sub Work(ByVal n As Long, Optional ByRef s As String = \"x\", q As Pt)"),  // 13
    QStringLiteral("        Dim wide As Shade      ' wide one"),                                  // 14
    QStringLiteral("    Dim a As Long, _"),                                                           // 15
    QStringLiteral("        b As Long"),                                                              // 16
    QStringLiteral("    q.Z = q.Y + n"),                                                              // 17
    QStringLiteral("End Sub"),                                                                        // 18
};
const QStringList kDetailClass = {
    QStringLiteral("Option Explicit"),
    QStringLiteral("Public Event Changed(ByVal v As Long, s As String)"),
    QStringLiteral("Public Sub Touch()"),
    QStringLiteral("    RaiseEvent Changed(1, \"\")"),
    QStringLiteral("End Sub"),
};
const QStringList kDetailOther = {
    QStringLiteral("Option Explicit"),
    QStringLiteral("Public gp As Pt"),
    QStringLiteral("Public arr(1 To 3) As Long"),
    QStringLiteral("Private grid(1 To 3, 2) As Long"),
    QStringLiteral("Public names() As String"),
};

class DetailValueTest : public ValueTest {
 public:
  void SetUp() override {
    start();
    const QString crlf = QStringLiteral("\r\n");
    vbe_ = testproject::make({{QStringLiteral("M"), vbe::vbext_ct_StdModule, kDetailModule.join(crlf) + crlf},
                              {QStringLiteral("C1"), vbe::vbext_ct_ClassModule, kDetailClass.join(crlf) + crlf},
                              {QStringLiteral("M2"), vbe::vbext_ct_StdModule, kDetailOther.join(crlf) + crlf}});
    Mod_Main::MMn_VBEOb = vbe_.get();
    ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  }
  // The detail's rows as "label=value".
  QStringList detail() {
    QStringList out;
    ListView& items = win().items();
    for (int i = 1; i <= items.ListItems().Count(); ++i)
      out << items.ListItems().Item(i).Text() + u'=' + items.ListItems().Item(i).SubItems(1);
    return out;
  }
  ListItem* detailRow(const QString& label) { return rowIn(win().items(), label); }
  ListItem* row(const QString& text) { return rowIn(win().values(), text); }
  static ListItem* rowIn(ListView& l, const QString& text) {
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      if (l.ListItems().Item(i).Text() == text) return &l.ListItems().Item(i);
    return nullptr;
  }
  // The window shown and refreshed with the caret on line 17 of Work (in its indentation: the member itself).
  void showAtWork(int column = 1) {
    caret(QStringLiteral("M"), 17, column);
    win().Show();
    win().Get_Inform();
  }
};

}  // namespace

// The property view lists, in order and each only when it applies, the name with its dimensions, the type, the
// constant's value, the default of an argument or the parameters of an event, the scope or the argument's passing,
// the comment, the declaration as one line of single blanks without indentation and comment (an argument's own text),
// and the module; its two columns are fixed, no row stays selected and the list is out of the Tab order.
TEST_F(DetailValueTest, ThePropertyViewShowsTheRowsThatApply) {
  struct Case {
    const char* row;
    QStringList detail;
  };
  const QString place = QStringLiteral("定義モジュール=M");
  const Case cases[] = {
      {" LIMIT",
       {QStringLiteral("名称=LIMIT"), QStringLiteral("型=Integer"), QStringLiteral("定数=5"), QStringLiteral("スコープ=Global ◎"),
        QStringLiteral("コメント=the limit"), QStringLiteral("定義文=Public Const LIMIT As Integer = 5"), place}},
      {" n",
       {QStringLiteral("名称=n"), QStringLiteral("型=Long"), QStringLiteral("引数情報=値渡し"), QStringLiteral("定義文=ByVal n As Long"),
        place}},
      {" s",
       {QStringLiteral("名称=s"), QStringLiteral("型=String"), QStringLiteral("規定値=\"x\""), QStringLiteral("引数情報=参照渡し（省略可）"),
        QStringLiteral("定義文=Optional ByRef s As String = \"x\""), place}},
      {" wide",
       {QStringLiteral("名称=wide"), QStringLiteral("型=Shade"), QStringLiteral("スコープ=Local"), QStringLiteral("コメント=wide one"),
        QStringLiteral("定義文=Dim wide As Shade"), place}},
      {" a",
       {QStringLiteral("名称=a"), QStringLiteral("型=Long"), QStringLiteral("スコープ=Local"), QStringLiteral("定義文=Dim a As Long, _"),
        place}},
      {" arr(1To3)",
       {QStringLiteral("名称=arr(1To3)"), QStringLiteral("型=Long"), QStringLiteral("スコープ=Global ◎"),
        QStringLiteral("定義文=Public arr(1 To 3) As Long"), QStringLiteral("定義モジュール=M2")}},
  };
  Mod_SysInf::SysInf.set(store::SI::ValDCl, 1530.0f);  // a width of the user's own
  showAtWork();
  ListView& items = win().items();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(row(QString::fromUtf8(c.row)));
    clickRow(win().values(), QString::fromUtf8(c.row));
    EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
    EXPECT_EQ(detail(), c.detail);
    EXPECT_FALSE(items.SelectedItem());
    EXPECT_FALSE(items.TabStop());
    ASSERT_EQ(items.ColumnHeaders().Count(), 2);
    EXPECT_EQ(items.ColumnHeaders().Item(1).Text(), QStringLiteral("種別"));
    EXPECT_EQ(items.ColumnHeaders().Item(1).Width(), int(Mod_SysInf::SysInf.get(store::SI::ValDCl)));
    EXPECT_EQ(items.ColumnHeaders().Item(2).Text(), QStringLiteral("定義内容"));
    EXPECT_EQ(items.ColumnHeaders().Item(2).Width(), 17777);
    EXPECT_FALSE(items.AllowColumnReorder());
  }
  // The declarations: runs of blanks within a string become one too; an apostrophe inside a string is no comment.
  clickRow(win().values(), QStringLiteral(" SP"));
  ASSERT_TRUE(detailRow(QStringLiteral("定義文")));
  EXPECT_EQ(detailRow(QStringLiteral("定義文"))->SubItems(1), QStringLiteral("Const SP = \"a b\""));
  ASSERT_TRUE(detailRow(QStringLiteral("スコープ")));
  EXPECT_EQ(detailRow(QStringLiteral("スコープ"))->SubItems(1), QStringLiteral("Module ○"));
  clickRow(win().values(), QStringLiteral(" Q"));
  ASSERT_TRUE(detailRow(QStringLiteral("定義文")));
  EXPECT_EQ(detailRow(QStringLiteral("定義文"))->SubItems(1), QStringLiteral("Private Const Q = \"it's\""));
  EXPECT_EQ(detailRow(QStringLiteral("コメント"))->SubItems(1), QStringLiteral("quoted"));
  // An argument of a user type shows the type's members, and the member list takes part in the Tab order.
  clickRow(win().values(), QStringLiteral(" q"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  EXPECT_EQ(column(items, 1), QStringList({QStringLiteral(" q"), QStringLiteral(" X"), QStringLiteral(" Y")}));
  EXPECT_TRUE(items.TabStop());
  clickRow(win().values(), QStringLiteral(" Shade"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("N"));
  EXPECT_TRUE(items.TabStop());
  // An event lists its parameters under " 引数", not under "定数".
  caret(QStringLiteral("C1"), 4);
  win().Get_Inform();
  ASSERT_TRUE(row(QStringLiteral(" Changed")));
  clickRow(win().values(), QStringLiteral(" Changed"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  ASSERT_TRUE(detailRow(QStringLiteral(" 引数"))) << detail().join(u'|').toStdString();
  EXPECT_TRUE(detailRow(QStringLiteral(" 引数"))->SubItems(1).contains(QStringLiteral("ByVal v As Long, s As String")))
      << detail().join(u'|').toStdString();
  EXPECT_FALSE(detailRow(QStringLiteral("定数")));
  EXPECT_FALSE(detailRow(QStringLiteral("規定値")));
  // Back from the member views: the two fixed columns again, and out of the Tab order again.
  EXPECT_FALSE(items.TabStop());
  ASSERT_EQ(items.ColumnHeaders().Count(), 2);
  EXPECT_EQ(items.ColumnHeaders().Item(1).Width(), 1530);
  // An array's name carries its dimensions without blanks.
  struct Array {
    const char *string, *row;
    QStringList detail;
  };
  const Array arrays[] = {
      {"grid", " grid(1To3,2)",
       {QStringLiteral("名称=grid(1To3,2)"), QStringLiteral("型=Long"), QStringLiteral("スコープ=Module ○"),
        QStringLiteral("定義文=Private grid(1 To 3, 2) As Long"), QStringLiteral("定義モジュール=M2")}},
      {"names", " names()",
       {QStringLiteral("名称=names()"), QStringLiteral("型=String"), QStringLiteral("スコープ=Global ◎"),
        QStringLiteral("定義文=Public names() As String"), QStringLiteral("定義モジュール=M2")}},
  };
  for (const Array& a : arrays) {
    SCOPED_TRACE(a.row);
    int enter = 13;
    win().filter().setText(QString::fromUtf8(a.string));
    win().FTx_SelCh_KeyPress(enter);
    ASSERT_TRUE(row(QString::fromUtf8(a.row))) << column(win().values(), 1).join(u'|').toStdString();
    clickRow(win().values(), QString::fromUtf8(a.row));
    EXPECT_EQ(detail(), a.detail);
    win().FBt_ClrCh_Click();
  }
  EXPECT_TRUE(messages.empty());
}

// From the definitions list the Tab key enters the detail list when it shows a type's or an enum's members, and
// passes it by when it shows the properties of a definition.
TEST_F(DetailValueTest, TabEntersTheMemberViewButPassesThePropertyView) {
  showAtWork();
  QApplication::setActiveWindow(win().window());
  ListView& values = win().values();
  struct Case {
    const char* row;
    bool entered;
  };
  const Case cases[] = {{" q", true}, {" n", false}, {" Shade", true}, {" LIMIT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    clickRow(values, QString::fromUtf8(c.row));
    values.view()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(values.view()->hasFocus());
    QTest::keyClick(values.view(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(win().items().view()->hasFocus(), c.entered);
  }
}

// The detail follows the selected definition while its pane is hidden, so showing the pane shows that definition;
// a refresh after the declaration was edited shows it as it now stands.
TEST_F(DetailValueTest, TheDetailFollowsWhileHiddenAndAfterAnEdit) {
  Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
  showAtWork(17);  // on n
  ASSERT_EQ(selected(win().values()), QStringLiteral(" n"));
  auto click = [](vb::forms::Control& c) {
    QWidget* w = c.widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  };
  QApplication::setActiveWindow(win().window());
  QCoreApplication::processEvents();
  auto& pane = *win().find<vb::forms::CheckBox>(QStringLiteral("FCk_Item"));
  click(pane);
  ASSERT_EQ(Mod_Value::MMn_VlDtV, 0);
  clickRow(win().values(), QStringLiteral(" wide"));
  click(pane);
  ASSERT_EQ(Mod_Value::MMn_VlDtV, 1);
  EXPECT_TRUE(win().items().Visible());
  EXPECT_EQ(detail().value(0), QStringLiteral("名称=wide"));
  EXPECT_EQ(detail().value(1), QStringLiteral("型=Shade"));
  // The argument's declaration edited and analysed again: the caret still on n, the detail shows the new text.
  showAtWork(17);
  ASSERT_EQ(selected(win().values()), QStringLiteral(" n"));
  auto& code = *vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("M"))->CodeModule();
  code.ReplaceLine(13, QStringLiteral("Public Sub Work(ByRef n As Integer, Optional ByRef s As String = \"x\", q As Pt)"));
  Mod_Ref::MPs_FulCk = true;
  win().Get_Inform();
  ASSERT_EQ(selected(win().values()), QStringLiteral(" n"));
  EXPECT_EQ(detail(), QStringList({QStringLiteral("名称=n"), QStringLiteral("型=Integer"), QStringLiteral("引数情報=参照渡し"),
                                   QStringLiteral("定義文=ByRef n As Integer"), QStringLiteral("定義モジュール=M")}));
  EXPECT_TRUE(messages.empty());
}

// The property rows' colours, bold, icons and tooltips: the name as its row in the list, the values in the list
// colour, the comment in the comment colour and bold by its setting, the module in the module colour, bold as the
// row, with its module's icon; the comment (trimmed) and the declaration carry tooltips when tooltips are on, an
// argument's own text never.
TEST_F(DetailValueTest, ThePropertyRowsTakeTheirColoursIconsAndTooltips) {
  namespace SI = store::SI;
  Mod_SysInf::SysInf.set(SI::ClrLst, qint32(0x112233));
  Mod_SysInf::SysInf.set(SI::ClrCmt, qint32(0x445566));
  Mod_SysInf::SysInf.set(SI::ClrMdl, qint32(0x778899));
  Mod_SysInf::SysInf.set(SI::BldVGl, quint8(1));
  for (const int bold : {1, 0}) {
    for (const int tips : {1, 0}) {
      SCOPED_TRACE(bold * 10 + tips);
      Mod_SysInf::SysInf.set(SI::BldCmt, quint8(bold));
      Mod_SysInf::SysInf.set(SI::TlTip, quint8(tips));
      showAtWork();
      for (const char* name : {" LIMIT", " wide"}) {
        SCOPED_TRACE(name);
        ListItem* r = row(QString::fromUtf8(name));
        ASSERT_TRUE(r);
        clickRow(win().values(), QString::fromUtf8(name));
        ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
        // The module's icon as the first row of the module's run in the list shows it.
        QString moduleIcon;
        for (int i = 1; i <= win().values().ListItems().Count() && moduleIcon.isEmpty(); ++i)
          if (win().values().ListItems().Item(i).SubItems(4) == QStringLiteral("M"))
            moduleIcon = win().values().ListItems().Item(i).SubItemStyleOf(4).icon;
        ASSERT_FALSE(moduleIcon.isEmpty());
        ListItem* nameRow = detailRow(QStringLiteral("名称"));
        ListItem* type = detailRow(QStringLiteral("型"));
        ListItem* comment = detailRow(QStringLiteral("コメント"));
        ListItem* scope = detailRow(QStringLiteral("スコープ"));
        ListItem* decl = detailRow(QStringLiteral("定義文"));
        ListItem* module = detailRow(QStringLiteral("定義モジュール"));
        ASSERT_TRUE(nameRow && type && comment && scope && decl && module);
        for (ListItem* label : {nameRow, comment, module}) EXPECT_FALSE(label->Bold()) << label->Text().toStdString();
        const ListItem::SubItemStyle n = nameRow->SubItemStyleOf(1);
        EXPECT_EQ(n.foreColor, r->ForeColor());
        EXPECT_EQ(n.bold, r->Bold());
        EXPECT_FALSE(r->SmallIcon().isEmpty());
        EXPECT_EQ(n.icon, r->SmallIcon());
        for (ListItem* plain : {type, scope, decl}) {
          const ListItem::SubItemStyle t = plain->SubItemStyleOf(1);
          EXPECT_EQ(t.foreColor, 0x112233) << plain->Text().toStdString();
          EXPECT_FALSE(t.bold) << plain->Text().toStdString();
          EXPECT_EQ(t.icon, QStringLiteral("C_NoDef")) << plain->Text().toStdString();
        }
        const ListItem::SubItemStyle c = comment->SubItemStyleOf(1);
        EXPECT_EQ(c.foreColor, 0x445566);
        EXPECT_EQ(c.bold, bold == 1);
        EXPECT_EQ(c.icon, QStringLiteral("C_NoDef"));
        EXPECT_EQ(c.toolTip, tips ? comment->SubItems(1).trimmed() : QString());
        EXPECT_EQ(decl->SubItemStyleOf(1).toolTip, tips ? decl->SubItems(1) : QString());
        EXPECT_EQ(scope->SubItemStyleOf(1).toolTip, QString());
        const ListItem::SubItemStyle m = module->SubItemStyleOf(1);
        EXPECT_EQ(m.foreColor, 0x778899);
        EXPECT_EQ(m.bold, r->Bold());
        EXPECT_EQ(m.icon, moduleIcon);
      }
      EXPECT_TRUE(row(QStringLiteral(" LIMIT"))->Bold());
      EXPECT_FALSE(row(QStringLiteral(" wide"))->Bold());
      // An argument's own text carries no tooltip.
      clickRow(win().values(), QStringLiteral(" n"));
      ASSERT_TRUE(detailRow(QStringLiteral("定義文")));
      EXPECT_EQ(detailRow(QStringLiteral("定義文"))->SubItemStyleOf(1).toolTip, QString());
      vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// The member row chosen in a type's view: the member named by the caret word after its record's name, else the one
// remembered for the list; a member that no row has selects the first row, whose tag is remembered instead. The
// normal list and the selection list each keep their own member; the caret back on the word of the last build keeps
// the member picked; a refresh keeps the property view without a selected row; a selection string that leaves no row
// empties the detail.
TEST_F(DetailValueTest, TheMemberRowFollowsTheCaretWordOrTheRememberedOne) {
  ListView& items = win().items();
  auto selectedTag = [&] { return items.SelectedItem() ? items.SelectedItem()->Tag() : QStringLiteral("(none)"); };
  // Line 17, "    q.Z = q.Y + n": Y is a member of Pt, Z is none.
  struct Case {
    int column;
    const char* selected;
  };
  const Case cases[] = {{13, " Y"}, {7, " q"}, {13, " Y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    showAtWork(c.column);
    ASSERT_EQ(selected(win().values()), QStringLiteral(" q"));
    ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
    EXPECT_EQ(selected(items), QString::fromUtf8(c.selected));
    EXPECT_EQ(Mod_Value::MMn_VlDSl[0], selectedTag());
  }
  // Without a caret word (a selection over several lines) the member picked last in the list is chosen again.
  caret(QStringLiteral("M"), 17, 13);
  pane(QStringLiteral("M"))->SetSelection(15, 5, 17, 5);
  win().Get_Inform();
  win().FBt_Update_Click();
  ASSERT_TRUE(win().values().SelectedItem());
  clickRow(win().values(), QStringLiteral(" q"));
  clickRow(items, QStringLiteral(" X"));
  EXPECT_EQ(Mod_Value::MMn_VlDSl[0], QStringLiteral("X"));
  clickRow(win().values(), QStringLiteral(" n"));
  clickRow(win().values(), QStringLiteral(" q"));
  EXPECT_EQ(selected(items), QStringLiteral(" X"));
  // The selection list keeps a member of its own, and the normal list's stays.
  int enter = 13;
  auto selectionList = [&] {
    win().filter().setText(QStringLiteral("gp"));
    win().FTx_SelCh_KeyPress(enter);
    ASSERT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
    ASSERT_EQ(selected(win().values()), QStringLiteral(" gp"));
    ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  };
  selectionList();
  EXPECT_EQ(selected(items), QStringLiteral(" gp"));  // nothing remembered for it yet: the first row
  clickRow(items, QStringLiteral(" Y"));
  win().FBt_ClrCh_Click();
  ASSERT_EQ(Mod_Value::MMn_VlDtl.SelOn, 0);
  clickRow(win().values(), QStringLiteral(" q"));
  EXPECT_EQ(selected(items), QStringLiteral(" X"));
  selectionList();
  EXPECT_EQ(selected(items), QStringLiteral(" Y"));
  win().FBt_ClrCh_Click();
  clickRow(win().values(), QStringLiteral(" q"));
  ASSERT_EQ(selected(items), QStringLiteral(" X"));
  // The caret back on the word of the last build rebuilds nothing: the member picked stays. A new word chooses again.
  showAtWork(13);
  EXPECT_EQ(selected(items), QStringLiteral(" X"));
  showAtWork(7);
  showAtWork(13);
  EXPECT_EQ(selected(items), QStringLiteral(" Y"));
  // A refresh over a property view leaves it without a selected row.
  clickRow(win().values(), QStringLiteral(" n"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  const QStringList shown = detail();
  win().Get_Inform();
  EXPECT_EQ(detail(), shown);
  EXPECT_FALSE(items.SelectedItem());
  // A selection string that leaves the list empty empties the detail, which keeps its kind.
  win().filter().setText(QStringLiteral("zzzzzz"));
  win().FTx_SelCh_KeyPress(enter);
  ASSERT_EQ(win().values().ListItems().Count(), 0);
  EXPECT_EQ(detail(), QStringList());
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  EXPECT_TRUE(messages.empty());
}

// A comment's tooltip drops only the blanks around it: full-width spaces that the comment itself begins or ends with
// stay, in the property view as in a member row of a type.
TEST_F(ValueTest, CommentTooltipsKeepTheFullWidthSpacesOfTheComment) {
  const QString crlf = QStringLiteral("\r\n");
  const QStringList code = {
      QStringLiteral("Option Explicit"),
      QStringLiteral("Public Type Rec"),
      QStringLiteral("    Age As Long   ' \u3000note\u3000"),
      QStringLiteral("End Type"),
      QStringLiteral("Public Const K = 1   ' \u3000note\u3000"),
      QStringLiteral("Public r As Rec"),
      QStringLiteral("Public Sub Main()"),
      QStringLiteral("    r.Age = K"),
      QStringLiteral("End Sub"),
  };
  vbe_ = testproject::make({{QStringLiteral("N"), 1, code.join(crlf) + crlf}});
  Mod_Main::MMn_VBEOb = vbe_.get();
  Mod_Ref::reset();
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  Mod_SysInf::SysInf.set(store::SI::TlTip, quint8(1));
  const QString note = QStringLiteral("\u3000note\u3000");
  caret(QStringLiteral("N"), 8, 13);  // on K
  win().Show();
  win().Get_Inform();
  ASSERT_EQ(selected(win().values()), QStringLiteral(" K"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("V"));
  ListView& items = win().items();
  ListItem* comment = nullptr;
  for (int i = 1; i <= items.ListItems().Count(); ++i)
    if (items.ListItems().Item(i).Text() == QStringLiteral("コメント")) comment = &items.ListItems().Item(i);
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->SubItemStyleOf(1).toolTip, note);
  caret(QStringLiteral("N"), 8, 8);  // on Age of r.Age
  win().Get_Inform();
  ASSERT_EQ(selected(win().values()), QStringLiteral(" r"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  ASSERT_TRUE(items.SelectedItem());
  ASSERT_EQ(items.SelectedItem()->Text(), QStringLiteral(" Age"));
  EXPECT_EQ(items.SelectedItem()->SubItemStyleOf(2).toolTip, note);
}

TEST_F(ValueTest, JumpToALocalCountsFromTheListedProcedure) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  // The caret goes to the declarations section: the list keeps showing Main.
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("Private cnt As Long  ' the count")));
  win().Get_Inform();
  ListView& l = win().values();
  EXPECT_EQ(column(l, 1).first(), QStringLiteral(" n"));
  l.ListItems().Item(3).setSelected(true);  // i
  win().FBt_Decla_Click();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, lineOf(kModule1, QStringLiteral("    Dim i As Integer, p As Person")));
  EXPECT_EQ(QList<int>({sc, el, ec}), QList<int>({5, sl, 5}));  // before the first non-blank character, no selection
  // An argument goes to the procedure's header line.
  l.ListItems().Item(1).setSelected(true);
  win().FBt_Decla_Click();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, lineOf(kModule1, QStringLiteral("Public Sub Main(ByVal n As Long, Optional s$ = \"x\")")));
  // A public definition of another module: its line in that module's declarations section; back returns.
  l.ListItems().Item(l.ListItems().Count()).setSelected(true);  // Total
  win().FBt_Decla_Click();
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2"));
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 3);
  EXPECT_TRUE(win().find<vb::forms::CommandButton>(QStringLiteral("FBt_Back"))->Enabled());
  win().FBt_Back_Click();
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
}

// A row that cannot be added names its entry in the failure report: the index, the icon key formed for it, the
// name and the kind. Adding a listed entry again is such a failure (its row key is in use).
TEST_F(ValueTest, AFailedRowNamesItsEntryAndIconInTheReport) {
  struct Case {
    const char* text;
    const char* icon;
    const char* kind;
  } cases[] = {{" n", "V_ArgVl", "A"}, {" i", "V_Local", "5"}, {" p", "V_LocalU", "5"}, {" MAX", "V_PublicC", "6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The report closes the window: each case opens it again.
    caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
    win().Get_Inform();
    ListView& l = win().values();
    const ListItem* row = nullptr;
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      if (l.ListItems().Item(i).Text() == QString::fromUtf8(c.text)) row = &l.ListItems().Item(i);
    ASSERT_NE(row, nullptr);
    const int index = row->Key().mid(1).toInt();
    messages.clear();
    Mod_Main::MMn_FstEP.clear();
    Error_Dis_E(QStringLiteral("Frm_Value -> FBt_Update_Click"), [&] { win().Set_Val_Lin(index); });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(Mod_Main::MMn_FstEP, QStringLiteral("Frm_Value -> Set_Val_Lin ") + QString::number(index) + u' ' +
                                       QLatin1String(c.icon) + u' ' + row->Tag() + u' ' + QLatin1String(c.kind));
  }
}

TEST_F(ValueTest, ChangeWithinTheSecondOfTheLastBuildStillRefreshes) {
  Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  const int before = win().values().ListItems().Count();
  vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module2"))->CodeModule()->InsertLines(2, QStringLiteral("Public Extra As Long"));
  Mod_Ref::MPs_FulCk = true;
  win().Get_Inform();
  EXPECT_EQ(win().values().ListItems().Count(), before + 1);
  EXPECT_TRUE(column(win().values(), 1).contains(QStringLiteral(" Extra")));
}

TEST_F(ValueTest, StaleLineOrRemovedModuleShowsNoData) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  ListView& l = win().values();
  ListItem& total = l.ListItems().Item(l.ListItems().Count());
  ASSERT_EQ(total.Text(), QStringLiteral(" Total"));
  total.setSelected(true);
  // The declaration has gone since the analysis: the detail shows an empty statement, with no failure report.
  auto& code = *vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module2"))->CodeModule();
  code.DeleteLines(1, code.CountOfLines());
  win().Set_Item(true);
  const QStringList labels = column(win().items(), 1);
  ASSERT_TRUE(labels.contains(QStringLiteral("定義文")));
  EXPECT_EQ(column(win().items(), 2).at(labels.indexOf(QStringLiteral("定義文"))), QString());
  vbe_->ActiveVBProject()->VBComponents().Remove(vbe_->ActiveVBProject()->VBComponents().find(QStringLiteral("Module2")));
  win().Set_Item(true);
  win().FBt_Decla_Click();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Value")));
}

// The refresh is safe at any time: with no active code pane (the code window closed, the window focused from the
// menu), with no code window, during an analysis and with no project it refreshes what it can and never ends in
// the failure report, which would close every window and empty the analysis.
TEST_F(ValueTest, RefreshWithoutAPaneACodeWindowOrAProjectIsQuiet) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  const QStringList rows = column(win().values(), 1);
  ASSERT_FALSE(rows.isEmpty());
  vbe_->setActiveCodePane(nullptr);  // the code window is still shown: the list follows it
  win().Get_Inform();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(column(win().values(), 1), rows);
  pane(QStringLiteral("Module1"))->Window()->Close();  // no code window at all: the rows stay, and so does typing
  win().Get_Inform();
  win().filter().setText(QStringLiteral("cnt"));
  win().FBt_ClrCh_Click();
  EXPECT_TRUE(messages.empty()) << Mod_Main::MMn_FstEP.toStdString() << " " << Mod_Main::MMn_FstED.toStdString();
  EXPECT_EQ(column(win().values(), 1), rows);
  Mod_Ref::MRf_AnlRn = true;
  win().Get_Inform();
  Mod_Ref::MRf_AnlRn = false;
  vbe_->VBProjects().Remove(vbe_->ActiveVBProject());
  win().Get_Inform();
  EXPECT_TRUE(messages.empty()) << Mod_Main::MMn_FstEP.toStdString() << " " << Mod_Main::MMn_FstED.toStdString();
  EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Value")));
}

// The code search hands the search window the selected definition's name (with the member row of its type or
// enum view), whole words, and a scope by where the definition lives, then opens it.
TEST_F(ValueTest, TheCodeSearchHandsItsWordsAndScopeToTheSearchWindow) {
  Features::addForm(QStringLiteral("Frm_Search"));  // the build holds a search window (the framework's stand-in)
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  ListView& l = win().values();
  auto rowOf = [&](const QString& name) -> ListItem* {
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      if (l.ListItems().Item(i).Text() == name) return &l.ListItems().Item(i);
    return nullptr;
  };
  struct Case {
    const char* row;
    int detailRow;  // the member row of the type or enum view, 0 none
    const char* words;
    int scope;  // 0 procedure, 1 module, 2 project
    const char* module;
  };
  const Case cases[] = {
      {" n", 0, "n", 0, "Module1"},         {" i", 0, "i", 0, "Module1"},
      {" cnt", 0, "cnt", 1, "Module1"},     {" MAX", 0, "MAX", 2, "Module1"},
      {" Total", 0, "Total", 2, "Module2"}, {" Color", 2, "Color Red", 2, "Module1"},
      {" Person", 2, "Name", 2, "Module1"}, {" g", 2, "g Name", 2, "Module1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    vb::forms::Forms::Unload(QStringLiteral("Frm_Search"));
    ListItem* r = rowOf(QString::fromUtf8(c.row));
    ASSERT_TRUE(r);
    r->setSelected(true);
    win().Set_Item(true);
    if (c.detailRow > 0) win().items().ListItems().Item(c.detailRow).setSelected(true);
    Mod_Post::MMn_ASrWd.clear();
    Mod_Post::MMn_ASrSc = 0;
    win().FBt_Code_Click();
    EXPECT_EQ(Mod_Post::MMn_ASrWd, QString::fromUtf8(c.words));
    EXPECT_EQ(Mod_Post::MMn_ASrSc, 1);
    EXPECT_EQ(Mod_Post::MMn_ASrKd, c.scope);
    EXPECT_EQ(Mod_Post::MMn_ASrMd, QString::fromUtf8(c.module));
    EXPECT_EQ(Mod_Post::MMn_ASrMm, QStringLiteral("%Declare"));
    EXPECT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Search")));
  }
  // A private variable of another module, found through the selection string: the whole project.
  win().filter().setText(QStringLiteral("counter"));
  ASSERT_TRUE(rowOf(QStringLiteral(" Counter")));
  rowOf(QStringLiteral(" Counter"))->setSelected(true);
  win().FBt_Code_Click();
  EXPECT_EQ(Mod_Post::MMn_ASrWd, QStringLiteral("Counter"));
  EXPECT_EQ(Mod_Post::MMn_ASrKd, 2);
  EXPECT_EQ(Mod_Post::MMn_ASrMd, QStringLiteral("Module2"));
  // A string that lists nothing empties the detail and leaves the buttons as they were.
  auto* decla = win().find<vb::forms::CommandButton>(QStringLiteral("FBt_Decla"));
  const bool declaEnabled = decla->Enabled();
  win().filter().setText(QStringLiteral("zzzz"));
  ASSERT_EQ(l.ListItems().Count(), 0);
  EXPECT_EQ(win().items().ListItems().Count(), 0);
  EXPECT_EQ(decla->Enabled(), declaEnabled);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Search"));
}

// With one tool window shown at a time, the search window that a code search opened is hidden when the definitions
// window comes back; hidden, it keeps its place in the window order and is the tool window in front, so the
// definitions window, moved, closed from its title bar and opened again, takes the hidden search window's place: the
// same top and right edge.
TEST_F(ValueTest, AfterACodeSearchTheWindowOpensAgainInTheHiddenSearchWindowsPlace) {
  Features::addForm(QStringLiteral("Frm_Search"));
  frm_sys().set(store::SI::WinDs0, 0);
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  ASSERT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Value")));
  win().values().ListItems().Item(1).setSelected(true);
  win().Set_Item(true);
  win().FBt_Code_Click();
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search);
  search->Move(3000, 4500, 6000, 5000);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  ASSERT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Search")));
  ASSERT_FALSE(search->Visible());
  win().Move(651 * 15, 120 * 15, 7000, 6000);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Value"), vb::forms::vbFormControlMenu);
  ASSERT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Value")));
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  ASSERT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Value")));
  EXPECT_EQ(win().Top(), 4500);
  EXPECT_EQ(win().Left() + win().Width(), 3000 + 6000);
  EXPECT_FALSE(search->Visible());
  vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
  vb::forms::Forms::Unload(QStringLiteral("Frm_Search"));
}

// After a jump into another module, "update" and "back" are offered; back at the list's position neither is.
TEST_F(ValueTest, UpdateAndBackAreOfferedOnceTheCaretLeavesTheListsPlace) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  auto* update = win().find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"));
  auto* back = win().find<vb::forms::CommandButton>(QStringLiteral("FBt_Back"));
  ListView& l = win().values();
  l.ListItems().Item(1).setSelected(true);
  win().Ctl_Cmd_Btn();
  EXPECT_FALSE(update->Enabled());
  EXPECT_FALSE(back->Enabled());
  l.ListItems().Item(l.ListItems().Count()).setSelected(true);  // Total, in Module2
  win().FBt_Decla_Click();
  ASSERT_EQ(vbe_->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Module2"));
  EXPECT_TRUE(update->Enabled());
  EXPECT_TRUE(back->Enabled());
  win().FBt_Back_Click();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  EXPECT_EQ(sl, lineOf(kModule1, QStringLiteral("    Next i")));
  EXPECT_FALSE(update->Enabled());
  EXPECT_FALSE(back->Enabled());
}

// With grid lines on (as set up), both lists are painted in their own back colours: the normal list and the detail
// white, the selection list pale yellow. The colour is read below the last row in a picture of the window.
TEST_F(ValueTest, ListsWithGridLinesArePaintedInTheirBackColours) {
  ASSERT_EQ(Mod_SysInf::SysInf.get(store::SI::VGLin), 1);
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Move(0, 0, 10710, 12000);
  win().Get_Inform();
  ASSERT_TRUE(win().values().GridLines());
  ASSERT_TRUE(win().items().GridLines());
  // The colour of the list's empty space below its last row, as the window shows it.
  auto emptySpace = [&](ListView& l) {
    QWidget* viewport = l.view()->viewport();
    int below = 0;
    if (const int rows = l.model()->rowCount(); rows > 0)
      below = l.view()->visualRect(l.model()->index(rows - 1, 0)).bottom() + 1;
    const QPoint at(viewport->width() / 2, (below + viewport->height()) / 2);
    EXPECT_LT(below + 4, viewport->height()) << l.Name().toStdString();
    const QImage shot = win().window()->grab().toImage();
    return QColor(shot.pixel(viewport->mapTo(win().window(), at))).name();
  };
  const auto rgb = [](qint64 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)).name(); };
  EXPECT_EQ(emptySpace(win().values()), rgb(Mod_SysInf::SysInf.get(store::SI::BkcVal)));
  EXPECT_EQ(emptySpace(win().items()), rgb(Mod_SysInf::SysInf.get(store::SI::BkcVDt)));
  EXPECT_EQ(rgb(Mod_SysInf::SysInf.get(store::SI::BkcVal)), QColor(255, 255, 255).name());
  win().filter().setText(QStringLiteral("co"));
  ASSERT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
  EXPECT_EQ(emptySpace(win().values()), QColor(255, 255, 208).name());
}

TEST_F(ValueTest, SelectionStringListsTheWholeProject) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  auto& box = win().filter();
  box.setText(QStringLiteral("c"));  // one byte: below the threshold, the list waits
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
  EXPECT_EQ(win().values().ListItems().Count(), 0);
  box.setText(QStringLiteral("co"));
  // The selection list comes in name order: module-private before public.
  EXPECT_EQ(column(win().values(), 1), QStringList({QStringLiteral(" Counter"), QStringLiteral(" Color")}));
  EXPECT_EQ(win().values().BackColor(), Mod_SysInf::SysInf.get(store::SI::BkcVSl));
  box.setText(QStringLiteral("/module2 *er"));
  EXPECT_EQ(column(win().values(), 1), QStringList({QStringLiteral(" Counter")}));
  win().FBt_Update_Click();  // in the selection list "update" builds the selection list again
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
  EXPECT_EQ(column(win().values(), 1), QStringList({QStringLiteral(" Counter")}));
  box.setText(QStringLiteral("a[*"));  // a malformed pattern: no match, no failure
  EXPECT_EQ(win().values().ListItems().Count(), 0);
  EXPECT_TRUE(messages.empty());
  win().FBt_ClrCh_Click();
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 0);
  EXPECT_EQ(column(win().values(), 1).first(), QStringLiteral(" n"));
}

// A selection list built again selects the row picked last but stays at its top: the list does not scroll to the
// selected row.
TEST_F(ValueTest, ASelectionListBuiltAgainStaysAtItsTop) {
  showActiveAtTheCaretsLoop();
  ListView& l = win().values();
  l.setHeight(1200);  // a few rows in view
  QCoreApplication::processEvents();
  auto& box = win().filter();
  box.SetFocus();
  QCoreApplication::processEvents();
  QWidget* typed = QApplication::focusWidget();
  ASSERT_TRUE(typed);
  QTest::keyClicks(typed, QStringLiteral("/Module"));
  QTest::keyClick(typed, Qt::Key_Return);
  QCoreApplication::processEvents();
  const int rows = l.ListItems().Count();
  ASSERT_GT(rows, l.GetCountPerPage());
  const QString last = l.ListItems().Item(rows).Text();
  l.view()->setFocus();
  QCoreApplication::processEvents();
  l.ListItems().Item(rows).EnsureVisible();  // scrolled down to it
  QCoreApplication::processEvents();
  ASSERT_GT(l.GetTopIndex(), 0);
  clickRow(l, last);
  ASSERT_EQ(selected(l), last);
  box.SetFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);  // the box took the focus with its text selected
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  QCoreApplication::processEvents();
  ASSERT_EQ(box.Text(), QStringLiteral("/Modul"));
  ASSERT_EQ(l.ListItems().Count(), rows);
  EXPECT_EQ(selected(l), last);
  EXPECT_EQ(l.GetTopIndex(), 0);
}

// A right click on a row is a click on it: the detail and the remembered name follow before the menu opens, so
// the detail's copy names the row clicked.
TEST_F(ValueTest, RightClickOnARowShowsItsDetailBeforeTheMenu) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Get_Inform();
  ListView& l = win().values();
  ASSERT_EQ(l.ListItems().Item(5).Text(), QStringLiteral(" Person"));
  QString titleAtMenu;
  vb::forms::setPopupRunner([&](QMenu&, const QPoint&) {
    ++popups;
    win().FMn_VCopy_Click(2);
    titleAtMenu = win32::Clipboard::GetText().section(QStringLiteral("\r\n"), 0, 0);
  });
  const QPoint at = l.view()->visualRect(l.model()->index(4, 0)).center();
  inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::RightButton, {}, at); });
  EXPECT_EQ(selected(l), QStringLiteral(" Person"));
  EXPECT_EQ(Mod_Value::MMn_VlSel[0], QStringLiteral("Person"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(titleAtMenu, QStringLiteral("構造体：Personの詳細定義情報"));
}

TEST_F(ValueTest, CopyTitleAndPopupItems) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  win().Dsp_PUp_Mnu(win().values());
  EXPECT_EQ(popups, 1);
  EXPECT_FALSE(win().find<vb::forms::Menu>(QStringLiteral("FMn_ClrCh"))->Visible());
  EXPECT_TRUE(win().find<vb::forms::Menu>(QStringLiteral("FMn_VCopy"), 1)->Visible());
  EXPECT_FALSE(win().find<vb::forms::Menu>(QStringLiteral("FMn_VCopy"), 2)->Visible());
  win().values().ListItems().Item(8).setSelected(true);  // cnt: a property view has no menu
  win().Set_Item(true);
  win().Dsp_PUp_Mnu(win().items());
  EXPECT_EQ(popups, 1);
  // The copies carry their titles: the list's place and kinds, the detail's kind and name.
  auto titleOfCopy = [&](int index) {
    win().FMn_VCopy_Click(index);
    return win32::Clipboard::GetText().section(QStringLiteral("\r\n"), 0, 0);
  };
  EXPECT_EQ(titleOfCopy(0), QStringLiteral("（Mainおよびすべのモジュール）のすべての定義情報"));
  win().values().ListItems().Item(5).setSelected(true);  // Person, the Type statement
  win().Set_Item(true);
  EXPECT_EQ(titleOfCopy(2), QStringLiteral("構造体：Personの詳細定義情報"));
  win().values().ListItems().Item(9).setSelected(true);  // g, a variable of the type
  win().Set_Item(true);
  EXPECT_EQ(titleOfCopy(2), QStringLiteral("ユーザ定義変数：gの詳細定義情報"));
}

// The list's copy holds every column that has a width or a title, so the hidden kind column "種別" too; the module
// column, whose cells show the module's icon, is followed by a kind column of the icon's legend; the first column
// has none in this window, and the untitled hidden order keys are left out.
TEST_F(ValueTest, TheListsCopyHoldsTheTitledColumnsAndTheModulesKind) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  Mod_SysInf::SysInf.set(store::SI::SepCh, 0);
  Mod_SysInf::SysInf.set(store::SI::CClMs, 0);
  win().FMn_VCopy_Click(0);
  const QStringList copy = win32::Clipboard::GetText().split(QStringLiteral("\r\n"));
  ASSERT_GE(copy.size(), 4);
  EXPECT_EQ(copy.at(1), QString());
  const QString first = win().values().ColumnHeaders().Item(1).Text();
  EXPECT_EQ(copy.at(2).split(u'\t'), (QStringList{first, QStringLiteral("種別"), QStringLiteral("Ｓ"),
                                                  QStringLiteral("型・定数"), QStringLiteral("モジュール名"),
                                                  QStringLiteral("種別"), QStringLiteral("コメント")}));
  const auto row = [&](const QString& name) {
    for (const QString& l : copy)
      if (l.startsWith(name + u'\t')) return l.split(u'\t');
    return QStringList();
  };
  EXPECT_EQ(row(QStringLiteral("MAX")), (QStringList{QStringLiteral("MAX"), QStringLiteral("Const"), QStringLiteral("◎"),
                                                      QStringLiteral("10"), QStringLiteral("Module1"),
                                                      QStringLiteral("Module"), QString()}));
  EXPECT_EQ(row(QStringLiteral("cnt")), (QStringList{QStringLiteral("cnt"), QStringLiteral("Value"), QStringLiteral("○"),
                                                      QStringLiteral("Long"), QStringLiteral("Module1"),
                                                      QStringLiteral("Module"), QStringLiteral("the count")}));
}

// The detail list's copy, like the definitions list's, has no kind field after the first column: each line's fields
// stand under the header's titles ("名称", the type column, "コメント"; the untitled zero-width column left out).
TEST_F(ValueTest, TheDetailsCopyHasNoKindFieldAfterTheFirstColumn) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  Mod_SysInf::SysInf.set(store::SI::SepCh, 0);
  Mod_SysInf::SysInf.set(store::SI::CClMs, 0);
  win().values().ListItems().Item(5).setSelected(true);  // Person, the Type statement
  win().Set_Item(true);
  ASSERT_EQ(Mod_Value::MMn_VlDtl.DtlKd, QStringLiteral("T"));
  win().FMn_VCopy_Click(2);
  QStringList copy = win32::Clipboard::GetText().split(QStringLiteral("\r\n"));
  ASSERT_EQ(copy.size(), 3 + win().items().ListItems().Count() + 1);
  EXPECT_EQ(copy.takeLast(), QString());
  const QString second = win().items().ColumnHeaders().Item(2).Text();
  EXPECT_EQ(copy.at(2).split(u'\t'), (QStringList{QStringLiteral("名称"), second, QStringLiteral("コメント")}));
  // The type's own row: its name, its kind from the definitions list and the comment on the Type statement.
  EXPECT_EQ(copy.at(3).split(u'\t'),
            (QStringList{QStringLiteral("Person"), QStringLiteral("Type"), QStringLiteral("person record")}));
  for (qsizetype i = 4; i < copy.size(); ++i) EXPECT_EQ(copy.at(i).split(u'\t').size(), 3) << copy.at(i).toStdString();
}

// The window drawn with its lists filled; with VYX_SHOTS naming a folder the picture is kept there:
//   VYX_SHOTS=/tmp/vyx-shots test_features_values --gtest_filter=*Drawn*
TEST_F(ValueTest, WindowIsDrawn) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("        cnt = cnt + p.Age + MAX")), 23);
  shoot(QStringLiteral("definitions"));
}

namespace {

// The bundled Access sample, analysed, with the caret in a procedure of modOrder.
class SampleValueTest : public ValueTest {
 public:
  void SetUp() override {
    start();
    vbe::LoadResult lr = vbe::loadProject(QStringLiteral(VYX_SOURCE_DIR "/samples/access"));
    ASSERT_TRUE(lr.project);
    vbe_ = std::make_unique<vbe::VBE>();
    vbe::VBProject* vp = vbe_->VBProjects().Add(std::move(lr.project));
    vbe_->setActiveVBProject(vp);
    Mod_Main::MMn_VBEOb = vbe_.get();
    ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  }
  int lineStarting(const QString& module, const QString& text) {
    vbe::CodeModule* cm = vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule();
    for (int i = 1; i <= cm->CountOfLines(); ++i)
      if (cm->Lines(i, 1).startsWith(text)) return i;
    return 0;
  }
};

}  // namespace

TEST_F(SampleValueTest, RowsOfAProcedureOfTheOrderModule) {
  Mod_Value::MMn_VlScp = 1;  // the procedure and its module
  const int header = lineStarting(QStringLiteral("modOrder"), QStringLiteral("Public Function AllocateStock("));
  ASSERT_GT(header, 0);
  caret(QStringLiteral("modOrder"), header + 1);
  win().Get_Inform();
  ListView& l = win().values();
  struct Row {
    const char16_t *text, *kind, *mark, *type, *icon;
  } rows[] = {
      {u" orderNo", u"Argument", u"", u"Long", u"V_ArgVl"},
      {u" lines()", u"Argument", u"", u"AllocLine", u"V_ArgVl"},
      {u" db", u"Value", u"", u"DAO.Database", u"V_Local"},
      {u" rsLine", u"Value", u"", u"DAO.Recordset", u"V_Local"},
      {u" rsStock", u"Value", u"", u"DAO.Recordset", u"V_Local"},
      {u" need", u"Value", u"", u"Long", u"V_Local"},
      {u" take", u"Value", u"", u"Long", u"V_Local"},
      {u" n", u"Value", u"", u"Long", u"V_Local"},
      {u" totalOrdered", u"Value", u"", u"Long", u"V_Local"},
      {u" totalAllocated", u"Value", u"", u"Long", u"V_Local"},
  };
  ASSERT_GE(l.ListItems().Count(), int(std::size(rows)));
  for (int i = 0; i < int(std::size(rows)); ++i) {
    ListItem& it = l.ListItems().Item(i + 1);
    SCOPED_TRACE(it.Text().toStdString());
    EXPECT_EQ(it.Text(), QString::fromUtf16(rows[i].text));
    EXPECT_EQ(it.SubItems(1), QString::fromUtf16(rows[i].kind));
    EXPECT_EQ(it.SubItems(2), QString::fromUtf16(rows[i].mark));
    EXPECT_EQ(it.SubItems(3), QString::fromUtf16(rows[i].type));
    EXPECT_EQ(it.SmallIcon(), QString::fromUtf16(rows[i].icon));
  }
  // The module's own definitions follow, among them its enum and type; no other module's.
  const QStringList names = column(l, 1);
  EXPECT_TRUE(names.contains(QStringLiteral(" ORDER_STATUS_NEW")));
  EXPECT_TRUE(names.contains(QStringLiteral(" AllocResult")));
  EXPECT_TRUE(names.contains(QStringLiteral(" m_LastError")));
  EXPECT_EQ(column(l, 5).count(QStringLiteral("modOrder")), 1);
  const int status = int(names.indexOf(QStringLiteral(" ORDER_STATUS_NEW"))) + 1;
  EXPECT_EQ(l.ListItems().Item(status).SubItems(3), QStringLiteral("Integer=0"));
  EXPECT_EQ(l.ListItems().Item(status).SubItems(5), QStringLiteral("新規"));
  // The argument of the user type shows that type's members, read from the code.
  l.ListItems().Item(2).setSelected(true);
  win().Set_Item(true);
  EXPECT_EQ(column(win().items(), 1),
            QStringList({QStringLiteral(" lines()"), QStringLiteral(" 品番"), QStringLiteral(" 受注数"), QStringLiteral(" 引当数"),
                         QStringLiteral(" 倉庫コード")}));
  const int enumRow = int(names.indexOf(QStringLiteral(" AllocResult"))) + 1;
  l.ListItems().Item(enumRow).setSelected(true);
  win().Set_Item(true);
  EXPECT_EQ(column(win().items(), 2), QStringList({QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_EQ(column(win().items(), 3).at(2), QStringLiteral("一部引当て"));
}

TEST_F(SampleValueTest, WindowIsDrawnOnTheSample) {
  Mod_Value::MMn_VlScp = 2;
  caret(QStringLiteral("modOrder"), lineStarting(QStringLiteral("modOrder"), QStringLiteral("Public Function AllocateStock(")) + 1);
  shoot(QStringLiteral("definitions-sample"));
}

TEST_F(ValueTest, SelectionStringKeysShortcutAndHistory) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Get_Inform();
  auto& box = win().filter();
  // Typed characters: a colon never reaches the box, full-width separators arrive as their ASCII forms, a "."
  // directly after a letter is refused.
  struct Key {
    const char* before;
    int typed;  // the typed character's code-page code
    int reaches;
  } keys[] = {{"", ':', 0},
              {"", 0x815E /* ／ */, '/'},
              {"ab", '.', 0},
              {"ab ", '.', '.'},
              {"", ' ', 0},
              {"a*", '*', 0},
              {"", 0x8146 /* ： */, 0},
              {"", 0x8145 /* ・ */, '/'},
              {"ab ", 0x8142 /* 。 */, '.'},
              {"ab ", 0x8144 /* ． */, '.'},
              {"ab", 0x8144 /* ． */, 0},
              {"ab", 0x8141 /* 、 */, ','},
              {"ab", 0x8143 /* ， */, ','},
              {"a", 0x8196 /* ＊ */, '*'},
              {"a", 0x8140 /* the ideographic space */, ' '},
              {"", 0x8140, 0},
              {"a ", ' ', 0},
              {"a", '/', 0},
              {"a ", '/', '/'},
              {"/", '/', '/'},
              {"/", '.', 0},
              {"", '.', '.'},
              {"a", '*', '*'}};
  for (const Key& k : keys) {
    box.setText(QString::fromUtf8(k.before));
    box.setSelStart(int(box.Text().size()));
    int code = k.typed;
    win().FTx_SelCh_KeyPress(code);
    EXPECT_EQ(code, k.reaches) << k.before;
  }
  // "//" becomes the caret's module as a pattern on module names, and the list is built at once.
  box.setText(QStringLiteral("//"));
  EXPECT_EQ(box.Text(), QStringLiteral("/*Module1 "));
  EXPECT_EQ(box.SelStart(), 10);
  EXPECT_EQ(column(win().values(), 5).count(QStringLiteral("Module2")), 0);
  EXPECT_GT(win().values().ListItems().Count(), 0);
  box.setText(QStringLiteral("// //"));  // every "//" expands; the caret stands behind the first
  EXPECT_EQ(box.Text(), QStringLiteral("/*Module1  /*Module1 "));
  EXPECT_EQ(box.SelStart(), 10);
  // The history: opening the drop-down records the string; deleting from a row drops it and those below.
  Mod_Main::MMn_SrcWd[2] = std::make_unique<Mod_Main::History>();
  for (const char* w : {"abc", "xyz", "cnt"}) {
    box.setText(QString::fromUtf8(w));
    auto& dd = *win().find<ListView>(QStringLiteral("FLv_DDLst"));
    dd.setVisible(false);
    win().Dsp_DDL_Viw();
  }
  auto& dd = *win().find<ListView>(QStringLiteral("FLv_DDLst"));
  EXPECT_EQ(column(dd, 1), QStringList({QStringLiteral(" cnt"), QStringLiteral(" xyz"), QStringLiteral(" abc")}));
  // Three rows and one more for the header, in the list's own rows at the least, and every row whole under the
  // header.
  EXPECT_GE(dd.Height(), 4 * dd.ListItems().Item(1).Height());
  EXPECT_EQ(vyxtest::lastRowCutOff(dd), 0);
  dd.ListItems().Item(2).setSelected(true);
  win().FMn_LstDl_Click();
  EXPECT_EQ(Mod_Main::MMn_SrcWd[2]->Count(), 1);
  EXPECT_EQ(Mod_Main::MMn_SrcWd[2]->Item(1), QStringLiteral("cnt"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 0);  // and the normal list is back
  EXPECT_TRUE(box.Text().isEmpty());
  Mod_Main::MMn_SrcWd[2].reset();
}

// Pointing at a row of the drop-down of past selection strings takes that string when the setting asks for it,
// and only then.
TEST_F(ValueTest, PastSelectionStringsAreTakenByPointingWhenSetSo) {
  for (const int autoSelect : {1, 0}) {
    SCOPED_TRACE(autoSelect);
    Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(autoSelect));
    caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
    win().Show();
    win().Get_Inform();
    Mod_Main::MMn_SrcWd[2] = std::make_unique<Mod_Main::History>();
    auto& box = win().filter();
    auto& dd = *win().find<ListView>(QStringLiteral("FLv_DDLst"));
    for (const char* w : {"abc", "cnt"}) {
      box.setText(QString::fromUtf8(w));
      dd.setVisible(false);
      win().Dsp_DDL_Viw();
    }
    ASSERT_TRUE(dd.Visible());
    ASSERT_EQ(column(dd, 1), QStringList({QStringLiteral(" cnt"), QStringLiteral(" abc")}));
    ASSERT_TRUE(vyxtest::pointAtRow(dd.view(), 2));
    // The row's click takes the string (and leaves the row unselected again).
    EXPECT_EQ(box.Text(), autoSelect == 1 ? QStringLiteral("abc") : QStringLiteral("cnt"));
    vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
    Mod_Main::MMn_SrcWd[2].reset();
  }
}

// Pictures of the window on a large generated project, for a look as a user has it (run with VYX_SHOTS set): the
// definitions seen from the longest procedure, and a selection string over the whole project.
TEST_F(ValueTest, ScreenshotsOnALargeGeneratedProject) {
  if (qEnvironmentVariable("VYX_SHOTS").isEmpty()) GTEST_SKIP() << "VYX_SHOTS names no folder";
  QTemporaryDir dir;
  std::pair<QString, int> longest;
  ASSERT_NO_FATAL_FAILURE(vyxtest::openLargeProject(dir.path(), vbe_, longest));
  const auto [module, line] = longest;
  caret(module, line);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  QCoreApplication::processEvents();
  ASSERT_GT(win().values().ListItems().Count(), 3);
  shoot(QStringLiteral("large-definitions"));
  win().filter().setText(QStringLiteral("m_"));
  win().filter().setText(QStringLiteral("m_c"));
  QCoreApplication::processEvents();
  ASSERT_GT(win().values().ListItems().Count(), 10);
  shoot(QStringLiteral("large-definitions-selection"));
}

// The Down arrow in the selection-string box is a Tab: the focus goes on to the next control, the definitions list,
// also while the list is empty because the string is still too short.
// Typed into the selection string: the first character turns to the selection list over every kind and the whole
// project; a prefix or a word shorter than the set length waits with the list empty, the next letter or Enter
// builds it; a full-width letter counts two bytes; erasing everything brings the normal list back, the options left
// as the selection list set them.
TEST_F(ValueTest, TypingTheSelectionStringWaitsForAWordAndEnterBuildsAtOnce) {
  showActiveAtTheCaretsLoop();
  auto& box = win().filter();
  box.SetFocus();
  QCoreApplication::processEvents();
  QWidget* typed = QApplication::focusWidget();
  ASSERT_TRUE(typed);
  ListView& l = win().values();
  auto option = [&](const char* group, int i) { return win().find<vb::forms::OptionButton>(QLatin1String(group), i); };
  auto type = [&](const QString& text) {
    QTest::keyClicks(typed, text);
    QCoreApplication::processEvents();
  };
  type(QStringLiteral("/"));
  EXPECT_EQ(box.Text(), QStringLiteral("/"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
  EXPECT_EQ(l.ListItems().Count(), 0);
  EXPECT_EQ(l.BackColor(), Mod_SysInf::SysInf.get(store::SI::BkcVSl));
  EXPECT_TRUE(option("FOp_DspOb", 0)->Value());
  EXPECT_TRUE(option("FOp_Scope", 2)->Value());
  EXPECT_FALSE(option("FOp_DspOb", 0)->Enabled());
  EXPECT_FALSE(option("FOp_Scope", 0)->Enabled());
  EXPECT_TRUE(win().find<vb::forms::CommandButton>(QStringLiteral("FBt_ClrCh"))->Enabled());
  type(QStringLiteral("M"));  // one byte
  EXPECT_EQ(l.ListItems().Count(), 0);
  type(QStringLiteral("odule2"));
  EXPECT_EQ(column(l, 1), QStringList({QStringLiteral(" Counter"), QStringLiteral(" Total")}));
  // The selection list with its rows: every kind and scope option is disabled, "&5 すべて" and "&8 プロジェクト"
  // chosen among them.
  auto enabledOptions = [&] {
    QStringList out;
    for (int i = 0; i < 5; ++i)
      if (option("FOp_DspOb", i)->Enabled()) out << option("FOp_DspOb", i)->Caption();
    for (int i = 0; i < 3; ++i)
      if (option("FOp_Scope", i)->Enabled()) out << option("FOp_Scope", i)->Caption();
    return out;
  };
  EXPECT_EQ(enabledOptions(), QStringList());
  EXPECT_TRUE(option("FOp_DspOb", 0)->Value());
  EXPECT_TRUE(option("FOp_Scope", 2)->Value());
  for (int i = 0; i < 8; ++i) QTest::keyClick(typed, Qt::Key_Backspace);
  QCoreApplication::processEvents();
  EXPECT_TRUE(box.Text().isEmpty());
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 0);
  EXPECT_EQ(column(l, 1).first(), QStringLiteral(" n"));
  EXPECT_TRUE(option("FOp_DspOb", 0)->Value());
  EXPECT_TRUE(option("FOp_Scope", 2)->Value());
  EXPECT_TRUE(option("FOp_Scope", 0)->Enabled());
  EXPECT_EQ(enabledOptions().size(), 8) << enabledOptions().join(u' ').toStdString();
  // One letter waits; Enter builds with it.
  type(QStringLiteral("t"));
  EXPECT_EQ(l.ListItems().Count(), 0);
  QTest::keyClick(typed, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(box.Text(), QStringLiteral("t"));
  EXPECT_TRUE(column(l, 1).contains(QStringLiteral(" Total")));
  // A full-width letter is two bytes: the list is built at once with it, and it finds no half-width name.
  QTest::keyClick(typed, Qt::Key_Backspace);
  QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ｔ"));
  QCoreApplication::sendEvent(typed, &wide);
  QCoreApplication::processEvents();
  EXPECT_EQ(box.Text(), QStringLiteral("ｔ"));
  EXPECT_EQ(Mod_Value::MMn_VlFlt, QStringLiteral("ｔ"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
  EXPECT_EQ(l.ListItems().Count(), 0);
  // A pasted full-width "／" is a character of the word, not the module prefix: "／a" is three bytes long and is
  // built with at once.
  QApplication::clipboard()->setText(QStringLiteral("／a"));
  box.setSelStart(0);
  box.setSelLength(int(box.Text().size()));
  QTest::keyClick(typed, Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(box.Text(), QStringLiteral("／a"));
  EXPECT_EQ(Mod_Value::MMn_VlFlt, QStringLiteral("／a"));
}

// Letters typed on the definitions list go to the selection string, which takes the focus; with Ctrl they stay
// with the list, and a blank empties the string back to the normal list.
TEST_F(ValueTest, LettersTypedOnTheListGoToTheSelectionString) {
  showActiveAtTheCaretsLoop();
  ListView& l = win().values();
  auto& box = win().filter();
  // The key state the window reads is the one the add-in's hook keeps (set here as the hook would).
  auto onList = [&](char key, int vk = 0, Qt::KeyboardModifiers mods = {}) {
    l.view()->setFocus();
    QCoreApplication::processEvents();
    if (vk) win32::InputState::setKeyDown(vk, true);
    inEventLoop([&] { QTest::keyClick(l.view(), key, mods); });
    if (vk) win32::InputState::setKeyDown(vk, false);
    QCoreApplication::processEvents();
  };
  onList('t');
  EXPECT_EQ(box.Text(), QStringLiteral("t"));
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 1);
  EXPECT_EQ(box.SelStart(), 1);
  EXPECT_TRUE(box.widget()->hasFocus() || box.widget()->isAncestorOf(QApplication::focusWidget()));
  onList('O', win32::VK_SHIFT, Qt::ShiftModifier);
  EXPECT_EQ(box.Text(), QStringLiteral("O"));
  onList('c', win32::VK_CONTROL, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), QStringLiteral("O"));
  // Backspace, Escape and Enter on the list leave the string alone.
  for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Return}) {
    l.view()->setFocus();
    inEventLoop([&] { QTest::keyClick(l.view(), key); });
    QCoreApplication::processEvents();
    EXPECT_EQ(box.Text(), QStringLiteral("O")) << key;
  }
  onList(' ');
  EXPECT_TRUE(box.Text().isEmpty());
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 0);
  EXPECT_EQ(column(l, 1).first(), QStringLiteral(" n"));
}

// A letter typed on the list moves the focus to the selection string with the caret behind the letter; that focus
// leaves nothing pending, so coming back to the box later (Alt+C) selects its whole text as any box does.
TEST_F(ValueTest, ALetterTypedOnTheListLeavesTheBoxsNextFocusSelectingItsText) {
  showActiveAtTheCaretsLoop();
  ListView& l = win().values();
  auto& box = win().filter();
  l.view()->setFocus();
  QCoreApplication::processEvents();
  inEventLoop([&] { QTest::keyClick(l.view(), 't'); });
  QCoreApplication::processEvents();
  ASSERT_EQ(box.Text(), QStringLiteral("t"));
  EXPECT_EQ(box.SelStart(), 1);
  EXPECT_EQ(box.SelLength(), 0);
  EXPECT_FALSE(Frm_Shared::MMn_NoSel);
  l.view()->setFocus();
  QCoreApplication::processEvents();
  win32::InputState::setKeyDown(win32::VK_MENU, true);
  inEventLoop([&] { QTest::keyClick(l.view(), Qt::Key_C, Qt::AltModifier); });
  win32::InputState::setKeyDown(win32::VK_MENU, false);
  QCoreApplication::processEvents();
  ASSERT_TRUE(box.widget()->hasFocus() || box.widget()->isAncestorOf(QApplication::focusWidget()));
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 1);
}

// The history of selection strings: a string recorded drops the older ones it begins; a blank string records
// nothing; deleting from the first row empties it and brings the normal list back. The drop-down is at least
// 2000 twips wide and ends at the window's right edge when the window is narrower.
TEST_F(ValueTest, TheSelectionStringHistoryKeepsTheNewestAndItsDropDownFitsTheWindow) {
  caret(QStringLiteral("Module1"), lineOf(kModule1, QStringLiteral("    Next i")));
  win().Show();
  win().Get_Inform();
  auto& box = win().filter();
  auto& dd = *win().find<ListView>(QStringLiteral("FLv_DDLst"));
  Mod_Main::MMn_SrcWd[2] = std::make_unique<Mod_Main::History>();
  auto record = [&](const QString& text) {
    box.setText(text);
    dd.setVisible(false);
    win().Dsp_DDL_Viw();
  };
  record(QStringLiteral("abc"));
  record(QStringLiteral("xyz"));
  record(QStringLiteral("ab"));
  EXPECT_EQ(column(dd, 1), QStringList({QStringLiteral(" ab"), QStringLiteral(" xyz")}));
  record(QString());
  EXPECT_EQ(column(dd, 1), QStringList({QStringLiteral(" ab"), QStringLiteral(" xyz")}));
  dd.ListItems().Item(1).setSelected(true);
  win().FMn_LstDl_Click();
  EXPECT_EQ(Mod_Main::MMn_SrcWd[2]->Count(), 0);
  EXPECT_EQ(Mod_Value::MMn_VlDtl.SelOn, 0);
  EXPECT_EQ(column(win().values(), 1).first(), QStringLiteral(" n"));
  // An entry ending in a blank, as "//" leaves it, is deleted like any other.
  record(QStringLiteral("//"));
  record(QStringLiteral("abc"));
  ASSERT_EQ(column(dd, 1), QStringList({QStringLiteral(" abc"), QStringLiteral(" /*Module1 ")}));
  dd.ListItems().Item(2).setSelected(true);
  win().FMn_LstDl_Click();
  ASSERT_EQ(Mod_Main::MMn_SrcWd[2]->Count(), 1);
  EXPECT_EQ(Mod_Main::MMn_SrcWd[2]->Item(1), QStringLiteral("abc"));
  // Enter on the drop-down closes it and gives the focus to the definitions list when it has rows, else to the box.
  QApplication::setActiveWindow(win().window());
  for (const bool rows : {true, false}) {
    SCOPED_TRACE(rows);
    record(rows ? QStringLiteral("cnt") : QStringLiteral("zzzz"));
    ASSERT_TRUE(dd.Visible());
    ASSERT_EQ(win().values().ListItems().Count() > 0, rows);
    dd.view()->setFocus();
    inEventLoop([&] { QTest::keyClick(dd.view(), Qt::Key_Return); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(dd.Visible());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus == win().values().view() || win().values().view()->isAncestorOf(focus), rows);
    EXPECT_EQ(focus == box.widget() || box.widget()->isAncestorOf(focus), !rows);
  }
  // A wide window: the drop-down is 3777 twips wide, just below its icon and starting at it.
  win().setWidth(9000);
  record(QStringLiteral("cnt"));
  ASSERT_TRUE(dd.Visible());
  auto* commands = win().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* icon = win().find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"));
  EXPECT_NEAR(dd.Width(), 3777, 15);
  int left = commands->Left() + icon->Left();
  if (left + 3777 >= win().ScaleWidth()) left = win().ScaleWidth() - 3777;  // it would reach the right edge
  EXPECT_NEAR(dd.Left(), left, 15);
  EXPECT_NEAR(dd.Top(), commands->Top() + icon->Top() + icon->Height(), 15);

  record(QStringLiteral("cnt"));
  ASSERT_TRUE(dd.Visible());
  win().setWidth(1500);
  ASSERT_LT(win().ScaleWidth(), 2000);
  dd.setVisible(false);
  win().Dsp_DDL_Viw();
  ASSERT_TRUE(dd.Visible());
  EXPECT_NEAR(dd.Width(), 2000, 15);  // places are whole pixels
  EXPECT_NEAR(dd.Left(), win().ScaleWidth() - 2000, 15);
  Mod_Main::MMn_SrcWd[2].reset();
}

TEST_F(ValueTest, DownArrowInTheSelectionStringTabsOnToTheList) {
  showActiveAtTheCaretsLoop();
  auto& box = win().filter();
  box.SetFocus();
  box.setText(QStringLiteral("c"));  // one byte: below the length that rebuilds the list
  ASSERT_EQ(win().values().ListItems().Count(), 0);
  QCoreApplication::processEvents();
  QWidget* typed = QApplication::focusWidget();
  ASSERT_TRUE(typed);
  QTest::keyClick(typed, Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_TRUE(win().values().view()->hasFocus());
  EXPECT_FALSE(win().items().view()->hasFocus());
}
