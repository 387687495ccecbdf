#include "ctlinfo_fixture.h"

#include "connect/connect.h"
#include "core/hooks/definitions.h"
#include "core/services/sub_ide.h"
#include "features/search/search_feature.h"
#include "platform/scripting/vb_error.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "support/control_caption.h"
#include "support/failure_log.h"
#include "support/image_button.h"
#include "support/in_event_loop.h"
#include "support/list_headers.h"
#include "support/popup_items.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QMenu>
#include <QTest>
#include <QTreeView>

using namespace ctltest;
using vb::forms::ListItem;
using vb::forms::ListView;

namespace {

TEST(CtlInfoText, CentimetresRoundHalfToEvenBothWays) {
  QLocale::setDefault(QLocale::c());
  const std::pair<double, const char*> shown[] = {{850, "1.499"}, {2835, "5"}, {0, "0"}, {1440, "2.54"}, {283, "0.499"}, {567, "1"}};
  for (const auto& [twips, text] : shown) EXPECT_EQ(ctlinfo::cmText(twips), QString::fromLatin1(text)) << twips;
  const std::pair<const char*, int> typed[] = {{"1", 567}, {"2.54", 1440}, {"2.540", 1440}, {"0.001", 1}, {" 5 ", 2835}, {"0.5", 284}};
  for (const auto& [text, twips] : typed) EXPECT_EQ(ctlinfo::cmToTwips(QString::fromLatin1(text)), twips) << text;
  for (const char* bad : {"", "abc", "1,2,3", "--1"}) EXPECT_FALSE(ctlinfo::cmToTwips(QString::fromLatin1(bad))) << bad;
  EXPECT_EQ(ctlinfo::csvField(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
  EXPECT_EQ(ctlinfo::csvField(QStringLiteral("say \"x\"")), QStringLiteral("\"say \"\"x\"\"\""));
  EXPECT_EQ(ctlinfo::csvField(QStringLiteral("plain")), QStringLiteral("plain"));
  QLocale::setDefault(QLocale::system());
}

TEST_F(CtlInfoTest, PropertyCellsOfEachChoiceWithMissingPropertiesEmpty) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  const QString full = QString(2, QChar(0x3000));
  struct Case {
    const char* control;
    int code;
    QString cell;
  };
  const Case cases[] = {
      {"Text1", 1, QStringLiteral("顧客名,敬称")},  // no caption: the control source
      {"cmdGo", 1, QStringLiteral("実行(&G)")},
      {"Line1", 1, QString()},
      {"Text1", 2, QStringLiteral("TextBox")},
      {"cmdGo", 3, QStringLiteral("はい") + full + QStringLiteral(" | いいえ")},
      {"lblText1", 3, QString(4, QChar(0x3000)) + QStringLiteral(" | はい")},  // a label has no Enabled
      {"Text1", 4, QStringLiteral("IPAゴシック (9pt)")},                       // 9.4 points
      {"Line1", 4, QString()},
      {"Text1", 10, QStringLiteral("詳細")},
      {"Text1", 7, QString()},  // help context 0
      {"cmdGo", 6, QStringLiteral("a,b")},
      {"Text1", 8, QStringLiteral("pg2")},
      {"lblText1", 8, QStringLiteral("Text1")},
      {"pg2", 8, QStringLiteral("tabMain")},
      {"Line1", 8, QString()},
      {"Text1", 9, QStringLiteral(" 1.499  | 5      | 2      | 0.499  ")},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.control);
    ListItem* r = row(f, name);
    ASSERT_TRUE(r) << c.control;
    EXPECT_EQ(f.Get_Pro_Fld(control(name), r, c.code), c.cell) << c.control << " code " << c.code;
  }
  EXPECT_EQ(f.Get_Pro_Fld(nullptr, nullptr, 1), QString());
  // The name is bold by its setting; the other cells are plain and in the list colour.
  Mod_SysInf::SysInf.set(store::SI::BldCtl, 1);
  f.Set_Cntrl(true);
  ListItem* r = row(f, QStringLiteral("cmdGo"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Bold());
  for (int cell = 1; cell <= 2; ++cell) {
    // As drawn: the list's own font data for the cell.
    const QVariant font = f.controlList().model()->data(f.controlList().model()->index(r->Index() - 1, cell), Qt::FontRole);
    EXPECT_FALSE(font.isValid() && font.value<QFont>().bold()) << cell;
    EXPECT_EQ(r->SubItemStyleOf(cell).foreColor, qint64(Mod_SysInf::SysInf.get(store::SI::ClrLst))) << cell;
  }
}

TEST_F(CtlInfoTest, TabKeysFollowTheParentChainAndSortLabelsAfterTheirControls) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  const std::pair<const char*, const char*> keys[] = {{"Text1", "005001002"}, {"lblText1", "005001002999"},
                                                      {"Line1", "999"},       {"tabMain", "005"},
                                                      {"pg2", "005001"},      {"cmdGo", "012"}};
  for (const auto& [name, key] : keys) EXPECT_EQ(row(f, QString::fromUtf8(name))->SubItems(3), QString::fromLatin1(key)) << name;
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->SubItems(1), QStringLiteral(" 12*"));
  EXPECT_EQ(row(f, QStringLiteral("Line1"))->SubItems(1), QString());
  EXPECT_EQ(row(f, QStringLiteral("Text1"))->SubItems(4), QStringLiteral("00詳細"));
  EXPECT_EQ(f.tabKeyLength(), 12);

  f.FLv_Cntrl_ColumnClick(2);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CtlSeq), 1);
  EXPECT_EQ(names(f), (QStringList{"Text10", "tabMain", "pg1", "pg2", "Text1", "lblText1", "cmdGo", "Line1"}));
  f.FLv_Cntrl_ColumnClick(1);
  EXPECT_EQ(names(f), (QStringList{"cmdGo", "lblText1", "Line1", "pg1", "pg2", "tabMain", "Text1", "Text10"}));
}

TEST_F(CtlInfoTest, PropertyColumnCyclesAndHeaderFollowsTheChoice) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  auto* choice = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  ASSERT_EQ(choice->ListCount(), 10);
  choice->setListIndex(9);
  EXPECT_EQ(f.controlList().ColumnHeaders().Item(3).Text(), QStringLiteral(" 左位置 | 上位置  | 幅　   | 高さ"));
  EXPECT_EQ(Mod_CtlInf::MMn_ProIx, 9);
  f.FLv_Cntrl_ColumnClick(3);  // the last choice wraps to the first
  EXPECT_EQ(choice->ListIndex(), 0);
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->SubItems(2), QStringLiteral("実行(&G)"));
  f.FLv_Cntrl_ColumnClick(3);
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->SubItems(2), QStringLiteral("CommandButton"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->ToolTipText(), QStringLiteral("cmdGo"));  // the type choice adds no type
}

TEST_F(CtlInfoTest, ReportsOfferEightChoicesAndHideTheTabColumn) {
  Mod_CtlInf::MMn_ProIx = 9;  // a form's last choice, beyond a report's list
  Frm_Inform& f = open(QStringLiteral("Report_受注一覧"));
  auto* choice = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  EXPECT_EQ(choice->ListCount(), 8);
  EXPECT_EQ(choice->ListIndex(), 0);
  EXPECT_EQ(f.controlList().ColumnHeaders().Item(2).Width(), 0);
  EXPECT_GT(f.controlList().ListItems().Count(), 0);
}

TEST_F(CtlInfoTest, FilterChoicesAndTheRebuildRules) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i);
  EXPECT_EQ(entries, (QStringList{" すべてのコントロール", " イベントコントロール", " CommandButton", " Label", " Line", " Page",
                                  " TabCtl", " TextBox"}));
  filter->setListIndex(7);
  EXPECT_EQ(names(f), (QStringList{"Text1", "Text10"}));
  EXPECT_EQ(filter->BackColor(), 0xFFFFE0);
  filter->setListIndex(1);
  EXPECT_EQ(names(f), QStringList{"Text10"});
  EXPECT_EQ(row(f, QStringLiteral("Text10"))->SmallIcon(), QStringLiteral("C_Event"));
  filter->setListIndex(7);
  // Nothing changed: an unforced refresh keeps the rows; a rename through the host rebuilds them, and the same
  // filter entry stays chosen.
  // A forced rebuild (the filter's) is followed by one more at the next unforced refresh, then none.
  EXPECT_TRUE(f.Set_Cntrl(false));
  EXPECT_FALSE(f.Set_Cntrl(false));
  control(QStringLiteral("Text1"))->setProperty(QStringLiteral("Name"), QStringLiteral("txtName"));
  EXPECT_TRUE(f.Set_Cntrl(false));
  EXPECT_EQ(filter->Text(), QStringLiteral(" TextBox"));
  EXPECT_EQ(names(f), (QStringList{"Text10", "txtName"}));
}

// The property choices in their order with their codes; a report's list lacks the tip text and the help context.
// The chosen position outlives the window while the add-in stays loaded.
TEST_F(CtlInfoTest, ThePropertyChoicesOfAFormAndOfAReportAndTheKeptChoice) {
  struct Choice {
    const char* text;
    int code;
    bool formsOnly;
  };
  const Choice choices[] = {{" 表題／コントロールソース", 1, false}, {" タイプ", 2, false},      {" 使用可能 | 可視", 3, false},
                            {" フォント", 4, false},                 {" セクション", 10, false}, {" ヒントテキスト", 5, true},
                            {" ヘルプコンテキストID", 7, true},      {" タグ", 6, false},        {" コンテナ", 8, false},
                            {" 位置/サイズ(Cm)", 9, false}};
  for (const char* module : {"Form_frmTabs", "Report_受注一覧"}) {
    SCOPED_TRACE(module);
    const bool report = QString::fromUtf8(module).startsWith(QLatin1String("Report_"));
    Frm_Inform& f = open(QString::fromUtf8(module));
    auto* choice = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
    QStringList texts, expected;
    QList<qint64> codes, expectedCodes;
    for (int i = 0; i < choice->ListCount(); ++i) {
      texts << choice->List(i);
      codes << choice->ItemData(i);
    }
    for (const Choice& c : choices)
      if (!(report && c.formsOnly)) {
        expected << QString::fromUtf8(c.text);
        expectedCodes << c.code;
      }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(codes, expectedCodes);
    EXPECT_EQ(f.controlList().ColumnHeaders().Item(2).Width(), report ? 0 : int(Mod_SysInf::SysInf.get(store::SI::CtlCol, 1)));
    vb::forms::Forms::Unload(QStringLiteral("Frm_Inform"));
  }
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"))->setListIndex(7);  // タグ
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->SubItems(2), QStringLiteral("a,b"));
  vb::forms::Forms::Unload(QStringLiteral("Frm_Inform"));
  Frm_Inform& again = open(QStringLiteral("Form_frmTabs"));
  EXPECT_EQ(again.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"))->ListIndex(), 7);
  EXPECT_EQ(row(again, QStringLiteral("cmdGo"))->SubItems(2), QStringLiteral("a,b"));
}

// A row shows a blank and the control's name in the name colour; the tip text and a help context other than 0
// are shown as they are.
TEST_F(CtlInfoTest, ARowsNameTipTextAndHelpContext) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  control(QStringLiteral("cmdGo"))->setProperty(QStringLiteral("ControlTipText"), QStringLiteral("実行します"));
  control(QStringLiteral("cmdGo"))->setProperty(QStringLiteral("HelpContextID"), 17);
  ListItem* r = row(f, QStringLiteral("cmdGo"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(), QStringLiteral(" cmdGo"));
  EXPECT_EQ(r->ForeColor(), qint64(Mod_SysInf::SysInf.get(store::SI::ClrCtl)));
  EXPECT_EQ(f.Get_Pro_Fld(control(QStringLiteral("cmdGo")), r, 5), QStringLiteral("実行します"));
  EXPECT_EQ(f.Get_Pro_Fld(control(QStringLiteral("cmdGo")), r, 7), QStringLiteral("17"));
}

// A report's section column holds the section's number in two digits and its name; the section choice shows the
// name, and the list sorted by name goes section by section.
TEST_F(CtlInfoTest, SectionsOfAReportNumberTheirRowsAndOrderTheList) {
  Frm_Inform& f = open(QStringLiteral("Report_受注一覧"));
  struct Case {
    const char* control;
    const char* section;  // the hidden section column
    const char* name;     // the section choice's cell
  };
  const Case cases[] = {{"受注番号", "00詳細", "詳細"},
                        {"lblタイトル", "01レポートヘッダー", "レポートヘッダー"},
                        {"lh受注番号", "03ページヘッダー", "ページヘッダー"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ListItem* r = row(f, QString::fromUtf8(c.control));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->SubItems(4), QString::fromUtf8(c.section));
    EXPECT_EQ(f.Get_Pro_Fld(control(QString::fromUtf8(c.control)), r, 10), QString::fromUtf8(c.name));
  }
  f.FLv_Cntrl_ColumnClick(1);
  QStringList sections;
  for (int i = 1; i <= f.controlList().ListItems().Count(); ++i)
    sections << f.controlList().ListItems().Item(i).SubItems(4).left(2);
  QStringList sorted = sections;
  sorted.sort();
  EXPECT_EQ(sections, sorted);
  EXPECT_GT(sections.count(QStringLiteral("00")), 0);
  EXPECT_GT(sections.count(QStringLiteral("03")), 0);
}

// The chosen type filter follows the window to another form while that form has the type, and returns to all
// controls where it has none.
TEST_F(CtlInfoTest, ATypeFilterStaysWhileTheTypeExistsAndElseReturnsToAllControls) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  filter->setListIndex(6);
  ASSERT_EQ(filter->Text(), QStringLiteral(" TabCtl"));
  EXPECT_EQ(names(f), QStringList{QStringLiteral("tabMain")});
  open(QStringLiteral("Form_顧客検索"));
  EXPECT_EQ(filter->Text(), QStringLiteral(" すべてのコントロール"));
  EXPECT_EQ(f.controlList().ListItems().Count(), Mod_FormS::MMn_AcsOb->Count());
  int textBoxes = 0;
  for (int i = 0; i < Mod_FormS::MMn_AcsOb->Count(); ++i) textBoxes += Mod_FormS::MMn_AcsOb->Item(i)->TypeName() == u"TextBox";
  ASSERT_GT(textBoxes, 0);
  int at = -1;
  for (int i = 0; i < filter->ListCount(); ++i)
    if (filter->List(i) == QLatin1String(" TextBox")) at = i;
  ASSERT_GE(at, 0);
  filter->setListIndex(at);
  EXPECT_EQ(f.controlList().ListItems().Count(), textBoxes);
  open(QStringLiteral("Form_frmTabs"));
  EXPECT_EQ(filter->Text(), QStringLiteral(" TextBox"));
  EXPECT_EQ(names(f), (QStringList{"Text1", "Text10"}));
}

// Type names that differ only in letter case make one filter entry.
TEST_F(CtlInfoTest, TypeNamesDifferingInCaseMakeOneFilterEntry) {
  QFile form(dir.filePath(QStringLiteral("Form_frmCase.form")));
  ASSERT_TRUE(form.open(QIODevice::WriteOnly));
  form.write(QByteArray(R"FORM(Version =20
VersionRequired =20
Begin Form
    Width =6000
    Begin
        Begin Section
            Height =3000
            Name ="詳細"
            Begin
                Begin TextBox
                    Left =100
                    Top =100
                    Width =1000
                    Height =300
                    TabIndex =0
                    Name ="txtA"
                End
                Begin Textbox
                    Left =100
                    Top =600
                    Width =1000
                    Height =300
                    TabIndex =1
                    Name ="txtB"
                End
            End
        End
    End
End
CodeBehindForm
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Compare Database
Option Explicit
)FORM"));
  form.close();
  load();
  Frm_Inform& f = open(QStringLiteral("Form_frmCase"));
  ASSERT_EQ(f.controlList().ListItems().Count(), 2);
  ASSERT_EQ(control(QStringLiteral("txtB"))->TypeName(), QStringLiteral("Textbox"));  // as the host reports it
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i).toLower();
  EXPECT_EQ(entries, (QStringList{" すべてのコントロール", " textbox"}));
}

// With list tool tips on, a row names its control, its type unless the type is the column shown, and its event
// procedures; the caption and tip choices also put the cell's text in its own tip.
TEST_F(CtlInfoTest, RowToolTipsNameTheTypeAndTheEventProcedures) {
  Mod_SysInf::SysInf.set(store::SI::TlTip, 1);
  Mod_CtlInf::MMn_ProIx = 0;  // 表題／コントロールソース
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  EXPECT_EQ(row(f, QStringLiteral("Text10"))->ToolTipText(), QStringLiteral("Text10｜TextBox（イベント定義あり）"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->ToolTipText(), QStringLiteral("cmdGo｜CommandButton"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->SubItemToolTipText(2), QStringLiteral("実行(&G)"));
  auto* choice = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  choice->setListIndex(2);  // 使用可能 | 可視: no tip of its own
  EXPECT_TRUE(row(f, QStringLiteral("cmdGo"))->SubItemToolTipText(2).isEmpty());
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->ToolTipText(), QStringLiteral("cmdGo｜CommandButton"));
}

TEST_F(CtlInfoTest, EventListOfAControlThenOfTheForm) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  row(f, QStringLiteral("Text1"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  // Text10_Click is no event of Text1.
  EXPECT_EQ(events(f), (QStringList{"Load/C_FrmEv", "Open/C_FrmEv"}));
  EXPECT_FALSE(f.Chk_Event(QStringLiteral("Text1")));
  row(f, QStringLiteral("Text10"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  EXPECT_EQ(events(f), (QStringList{"Click/C_Event", "Load/C_FrmEv", "Open/C_FrmEv"}));
  EXPECT_EQ(f.eventList().ListItems().Item(1).Key(), QStringLiteral("Form_frmTabs.Text10_Click"));
  // The row click selected the control in the designer too.
  EXPECT_TRUE(control(QStringLiteral("Text10"))->InSelection());

  // A jump from an event row puts the caret on the procedure.
  f.eventList().ListItems().Item(1).setSelected(true);
  f.FLv_Event_ItemClick();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe.ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(vbe.ActiveCodePane()->CodeModule()->Lines(sl, 1), QStringLiteral("Private Sub Text10_Click()"))
      << sl << " " << Mod_Ref::MRf_MdlNm.toStdString() << " " << Mod_Ref::MRf_MemNm.toStdString() << " " << Mod_Ref::MRf_MemSL;

  // With the event view off the list is hidden.
  f.find<vb::forms::CheckBox>(QStringLiteral("FCk_Event"))->setValue(0);
  EXPECT_EQ(Mod_CtlInf::MMn_EvtVw, 0);
  EXPECT_FALSE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Item2"))->Visible());
}

// The window as designed: its help topic, the captions and tool tips of its controls, the pop-up items and the
// columns of its two lists.
TEST_F(CtlInfoTest, WindowConstants) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  EXPECT_EQ(f.Tag(), QStringLiteral("1700"));
  struct Case {
    const char* name;
    QString caption, tip;
  };
  const Case cases[] = {
      {"FBt_Propr", QStringLiteral("プロパティ(&P)"), QStringLiteral("選択中のコントロールの標準的なプロパティ値を表示します")},
      {"FBt_Search", QStringLiteral("コード検索(&S)"), QStringLiteral("選択中のコントロールにアクセスしているコードを検索・表示します")},
      {"FBt_TabOdr", QStringLiteral("タブ設定"), QStringLiteral("タブオーダーを一括補正します")},
      {"FCk_Event", QStringLiteral("イベントビュー表示(&E)"), {}},
      {"FCx_Cntrl", {}, QStringLiteral("表示するコントロールを選択します")},
      {"FLb_ProSb", QStringLiteral("プロパティ"), {}},  // the tip is its box's, under the label
      {"FPc_ProSb", {}, QStringLiteral("プロパティ欄の表示情報を変更します")},
      {"FCx_ProSb", {}, QStringLiteral("プロパティ欄の表示情報を変更します")},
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
  // The tab-order button is the VB6 build's: hidden in the Access host.
  EXPECT_FALSE(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_TabOdr"))->Visible());
  QStringList items;
  for (int i = 0; i <= 4; ++i) items << f.find<vb::forms::Menu>(QStringLiteral("FMn_PopMn"), i)->Caption();
  EXPECT_EQ(items, (QStringList{"コードを表示", "オブジェクト（フォーム）を表示", "-", "クリップボードにコピー", "Excelにエクスポート"}));
  ListView& ctl = f.controlList();
  ASSERT_EQ(ctl.ColumnHeaders().Count(), 7);
  EXPECT_EQ(ctl.ColumnHeaders().Item(1).Text(), QStringLiteral("コントロール名"));
  EXPECT_EQ(ctl.ColumnHeaders().Item(2).Text(), QStringLiteral("Tab"));
  EXPECT_EQ(ctl.ColumnHeaders().Item(3).Width(), 17777);
  for (int i = 4; i <= 7; ++i) EXPECT_EQ(ctl.ColumnHeaders().Item(i).Width(), 0) << i;
  ListView& ev = f.eventList();
  ASSERT_EQ(ev.ColumnHeaders().Count(), 3);
  EXPECT_EQ(ev.ColumnHeaders().Item(1).Text(), QStringLiteral("イベント名"));
  EXPECT_EQ(ev.ColumnHeaders().Item(2).Text(), QStringLiteral("コメント"));
  EXPECT_EQ(ev.ColumnHeaders().Item(3).Width(), 0);
}

// An event row shows the procedure's comment in the comment colour, bold by the comments' setting; the event
// name is bold by the procedures' setting.
// The event list and the control list draw their headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the lists' slots back.
TEST_F(CtlInfoTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Inform"), {"FLv_Event", "FLv_Cntrl"},
                                            [this]() -> vb::forms::Form& { return open(QStringLiteral("Form_frmTabs")); });
}

TEST_F(CtlInfoTest, EventRowsTakeTheBoldOfNameAndCommentFromTheirOwnSettings) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  struct Case {
    int bldPrc, bldCmt;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "BldPrc " << c.bldPrc << " BldCmt " << c.bldCmt);
    Mod_SysInf::SysInf.set(store::SI::BldPrc, c.bldPrc);
    Mod_SysInf::SysInf.set(store::SI::BldCmt, c.bldCmt);
    row(f, QStringLiteral("Text1"))->setSelected(true);  // another control first: the list is built anew
    f.FLv_Cntrl_ItemClick();
    row(f, QStringLiteral("Text10"))->setSelected(true);
    f.FLv_Cntrl_ItemClick();
    ListView& l = f.eventList();
    ASSERT_GE(l.ListItems().Count(), 1);
    ListItem& e = l.ListItems().Item(1);
    ASSERT_EQ(e.Text(), QStringLiteral(" Click"));
    EXPECT_EQ(e.SubItems(1), QStringLiteral("ten clicked"));
    auto boldAsDrawn = [&](int cell) {
      const QVariant font = l.model()->data(l.model()->index(e.Index() - 1, cell), Qt::FontRole);
      return font.isValid() && font.value<QFont>().bold();
    };
    EXPECT_EQ(boldAsDrawn(0), c.bldPrc == 1);
    EXPECT_EQ(boldAsDrawn(1), c.bldCmt == 1);
    EXPECT_EQ(e.SubItemStyleOf(1).foreColor, qint64(Mod_SysInf::SysInf.get(store::SI::ClrCmt)));
  }
}

// The right button on the control list offers its copies, the Excel one only with the TAB separator; on the event
// list it offers no copy.
TEST_F(CtlInfoTest, ThePopupOffersTheCopiesOnTheControlListAlone) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  f.Show();
  row(f, QStringLiteral("Text10"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  QStringList offered;
  int shown = 0;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    ++shown;
    offered = vyxtest::offeredItems(menu);
  });
  auto rightClick = [&](vb::forms::ListView& l) {
    const QPoint at = l.view()->visualRect(l.model()->index(0, 0)).center();
    inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::RightButton, {}, at); });
  };
  const QString copy = QStringLiteral("クリップボードにコピー"), excel = QStringLiteral("Excelにエクスポート");
  for (const int sep : {0, 1}) {
    SCOPED_TRACE(sep);
    Mod_SysInf::SysInf.set(store::SI::SepCh, quint8(sep));
    rightClick(f.controlList());
    EXPECT_TRUE(offered.contains(copy));
    EXPECT_EQ(offered.contains(excel), sep == 0);
  }
  shown = 0;
  rightClick(f.eventList());
  if (shown > 0) {
    EXPECT_FALSE(offered.contains(copy));
    EXPECT_FALSE(offered.contains(excel));
  }
  vb::forms::setPopupRunner({});
}

// A normal window keeps its rectangle when it closes; a maximised one leaves the kept rectangle as it was.
TEST_F(CtlInfoTest, AMaximisedWindowLeavesTheKeptRectangle) {
  namespace SI = store::SI;
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  f.Move(1500, 1200, 9000, 7000);
  QCoreApplication::processEvents();
  vb::forms::Forms::Unload(QStringLiteral("Frm_Inform"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::InfRct, 1), 1500.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::InfRct, 2), 9000.0f);
  Frm_Inform& again = open(QStringLiteral("Form_frmTabs"));
  QCoreApplication::processEvents();
  std::vector<float> kept;
  for (int i = 0; i < 4; ++i) kept.push_back(Mod_SysInf::SysInf.get(SI::InfRct, i));
  again.setWindowState(2);
  QCoreApplication::processEvents();
  ASSERT_EQ(again.WindowState(), 2);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Inform"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Mod_SysInf::SysInf.get(SI::InfRct, i), kept[size_t(i)]) << i;
}

// The list follows the designer when the left button comes up there: neither a selection made without the mouse
// (the host's object list, the arrow keys) nor the button going down moves the row.
TEST_F(CtlInfoTest, TheListFollowsTheDesignerWhenTheButtonComesUpThere) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  row(f, QStringLiteral("Text10"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  showDesigner(f);
  const auto selected = [&] { return f.controlList().SelectedItem() ? f.controlList().SelectedItem()->Text().trimmed() : QString(); };
  ASSERT_EQ(selected(), QStringLiteral("Text10"));
  ASSERT_TRUE(Mod_FormS::MMn_AcsOb->SelectControl(QStringLiteral("cmdGo")));
  EXPECT_EQ(selected(), QStringLiteral("Text10"));
  postToDesigner(win32::WM_LBUTTONDOWN);
  EXPECT_EQ(selected(), QStringLiteral("Text10"));
  postToDesigner(win32::WM_LBUTTONUP);
  EXPECT_EQ(selected(), QStringLiteral("cmdGo"));
  EXPECT_EQ(events(f), (QStringList{"Load/C_FrmEv", "Open/C_FrmEv"}));
  // While the window is minimised a release there leaves the list.
  f.setWindowState(1);
  clickInDesigner(f, QStringLiteral("Text10"));
  f.setWindowState(0);
  EXPECT_EQ(selected(), QStringLiteral("cmdGo"));
}

// The event row of the caret's procedure is selected when the caret is read: with the code window in front. With
// the design view in front the caret is not read, and a click there selects no event row, whichever event the list
// was built with last.
TEST_F(CtlInfoTest, TheCaretsEventIsSelectedOnlyWithTheCodeWindowInFront) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  vbe::CodePane* pane = vbe.ActiveCodePane();
  const int load = pane->CodeModule()->ProcBodyLine(QStringLiteral("Form_Load"), 0);
  pane->SetSelection(load, 1, load, 1);
  const auto selectedEvent = [&] {
    const ListItem* r = f.eventList().SelectedItem();
    return r ? r->Text().trimmed() : QStringLiteral("(none)");
  };
  row(f, QStringLiteral("Text10"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  EXPECT_EQ(events(f), (QStringList{"Click/C_Event", "Load/C_FrmEv", "Open/C_FrmEv"}));
  EXPECT_EQ(selectedEvent(), QStringLiteral("Load"));

  showDesigner(f);
  win32::WindowRegistry::instance().activate(host);
  ASSERT_FALSE(Chk_Edt_Mod());
  for (const char* name : {"cmdGo", "Text10"}) {
    SCOPED_TRACE(name);
    clickInDesigner(f, QString::fromLatin1(name));
    ASSERT_TRUE(f.controlList().SelectedItem());
    EXPECT_EQ(f.controlList().SelectedItem()->Text().trimmed(), QString::fromLatin1(name));
    EXPECT_EQ(f.eventList().ListItems().Item(f.eventList().ListItems().Count()).Text().trimmed(), QStringLiteral("Open"));
    EXPECT_EQ(selectedEvent(), QStringLiteral("(none)"));
  }
}

TEST_F(CtlInfoTest, DesignerSelectionHiddenByTheFilterResetsIt) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  filter->setListIndex(7);  // text boxes only
  ASSERT_FALSE(row(f, QStringLiteral("cmdGo")));
  ASSERT_EQ(filter->BackColor(), 0xFFFFE0);
  clickInDesigner(f, QStringLiteral("cmdGo"));
  EXPECT_EQ(filter->ListIndex(), 0);
  EXPECT_EQ(filter->BackColor(), qint64(Mod_SysInf::SysInf.get(store::SI::BkcCtI)));
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Text().trimmed(), QStringLiteral("cmdGo"));
}

TEST_F(CtlInfoTest, CodePaneSelectionPicksTheRowByNameOrItsBase) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  vbe::CodePane* pane = vbe.ActiveCodePane();
  vbe::CodeModule* code = pane->CodeModule();
  code->InsertLines(code->CountOfLines() + 1, QStringLiteral("' Text10(0)"));
  const int line = code->CountOfLines();
  pane->SetSelection(line, 3, line, 12);
  f.Set_Sel_Lst();
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Text().trimmed(), QStringLiteral("Text10"));
}

// A control without a font of its own answers the form's default font, as every control has one.
TEST_F(CtlInfoTest, CopyKeepsTheHeadersFieldCountAndQuotesCommaFields) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  const QStringList tabbed = f.Cpy_Ctl_Txt().split(QStringLiteral("\r\n"));
  EXPECT_EQ(tabbed.at(0), QStringLiteral("(Form_frmTabs)のコントロール情報"));
  EXPECT_EQ(tabbed.at(1), QStringLiteral("　★フォームイベント＝Load,Open"));
  EXPECT_EQ(tabbed.at(2), QString());
  const QStringList header = tabbed.at(3).split(u'\t');
  EXPECT_EQ(header, (QStringList{"コントロール名", "Tab", "表題／コントロールソース", "タイプ", "使用可能", "可視", "フォント",
                                 "ヒントテキスト", "タグ", "ヘルプコンテキストID", "コンテナ", "左位置", "上位置", "幅", "高さ",
                                 "セクション", "イベント"}));
  for (int i = 4; i < tabbed.size() - 1; ++i) EXPECT_EQ(tabbed.at(i).split(u'\t').size(), header.size()) << tabbed.at(i).toStdString();
  EXPECT_TRUE(tabbed.contains(QStringLiteral("Text10\t3\t\tTextBox\tはい\u3000\u3000\tはい\tＭＳ Ｐゴシック (9pt)\t\t\t\t\t5.291\t7.937\t1.764\t0.529\t詳細\tClick")))
      << tabbed.join(u'\n').toStdString();

  // The title joins the form's events by the separator the session started with, not by the setting changed since.
  Mod_SysInf::SysInf.set(store::SI::SepCh, 1);
  const QStringList comma = f.Cpy_Ctl_Txt().split(QStringLiteral("\r\n"));
  EXPECT_EQ(comma.at(1), QStringLiteral("　★フォームイベント＝Load,Open"));
  Mod_Main::MMn_ColSp = QStringLiteral(",");  // a session started with the comma separator
  EXPECT_EQ(f.Cpy_Ctl_Txt().split(QStringLiteral("\r\n")).at(1), QStringLiteral("　★フォームイベント＝Load Open"));
  Mod_SysInf::SysInf.set(store::SI::SepCh, 0);
  EXPECT_EQ(f.Cpy_Ctl_Txt().split(QStringLiteral("\r\n")).at(1), QStringLiteral("　★フォームイベント＝Load Open"));
  Mod_SysInf::SysInf.set(store::SI::SepCh, 1);
  bool found = false;
  for (const QString& l : comma)
    if (l.startsWith(QStringLiteral("Text1,"))) {
      found = true;
      EXPECT_TRUE(l.startsWith(QStringLiteral("Text1,2,\"顧客名,敬称\",TextBox,"))) << l.toStdString();
    }
  EXPECT_TRUE(found);

  Mod_SysInf::SysInf.set(store::SI::CClMs, 1);
  f.FMn_PopMn_Click(3);
  EXPECT_TRUE(win32::Clipboard::GetText().startsWith(QStringLiteral("(Form_frmTabs)のコントロール情報")));
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().trimmed().startsWith(QStringLiteral("コピーしました。")));
}

TEST_F(CtlInfoTest, SearchButtonLeavesTheRequestOrAsksForARow) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  f.controlList().setSelectedItem(nullptr);
  f.FBt_Search_Click();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().trimmed().startsWith(QStringLiteral("検索対象のコントロールを選択してください。")));
  EXPECT_TRUE(Mod_CtlInf::MMn_SrcCt.isEmpty());
}

TEST_F(CtlInfoTest, SearchButtonHandsTheControlNameToTheSearchWindow) {
  features::search::install();
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  row(f, QStringLiteral("Text10"))->setSelected(true);
  Mod_Post::MMn_ASrKd = 0;
  f.FBt_Search_Click();
  EXPECT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Search")));
  // Back in the list the searched control stays chosen.
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Text().trimmed(), QStringLiteral("Text10"));
  // The search window took the request: a partial match of the name within the form's module.
  EXPECT_TRUE(Mod_Post::MMn_ASrWd.isEmpty());
  EXPECT_EQ(vbe.ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Form_frmTabs"));
  vb::forms::Forms::Unload(QStringLiteral("Frm_Search"));
}

// Alt+S typed on the keyboard clicks "コード検索(&S)" by its access key, and the window's own key for S runs the
// same search: it runs once, so without a row the request for one comes once. Ctrl+S, no access key, likewise.
TEST_F(CtlInfoTest, TheSearchButtonsAccessKeyAsksForARowOnce) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  QApplication::setActiveWindow(f.window());
  f.controlList().setSelectedItem(nullptr);
  for (const Qt::KeyboardModifier mods : {Qt::AltModifier, Qt::ControlModifier}) {
    SCOPED_TRACE(mods);
    messages.clear();
    f.controlList().view()->setFocus();
    QTest::keyClick(f.controlList().view(), Qt::Key_S, mods);
    QTest::qWait(300);  // time for a button's click that would follow the key
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].trimmed().startsWith(QStringLiteral("検索対象のコントロールを選択してください。"))) << messages[0].toStdString();
  }
}

TEST_F(CtlInfoTest, KeysOfTheWindowAndTheSplitterStart) {
  Mod_SysInf::SysInf.set(store::SI::InfSpl, 90.5f);
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::InfSpl), 37.0f);
  // Ctrl+Alt+P does nothing; Ctrl+S without a row asks for one.
  f.controlList().setSelectedItem(nullptr);
  int key = 80;
  f.KeyUp(key, 6);
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_CtlInfo")));
  key = 83;
  f.KeyUp(key, 2);
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().trimmed().startsWith(QStringLiteral("検索対象")));
  // In the Access build the tab-order button is hidden.
  EXPECT_FALSE(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_TabOdr"))->Visible());
}

// The two combo boxes and the caption box between them make one strip over the top of the upper pane: the filter
// takes half the pane's width, the caption box keeps its design width, the property choice the rest. The layout
// runs again at every resize, with the caption box's width as the previous layout left it.
TEST_F(CtlInfoTest, TheComboStripSpansTheTopOfTheUpperPaneAtEveryLayout) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  auto* caption = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_ProSb"));
  auto* choice = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  // Sizes land on whole pixels: to the pixel means within half a pixel.
  const auto toThePixel = [](int actual, int twips) { return std::abs(actual - twips) <= 7.5; };
  for (const int width : {9135, 10575, 12000}) {
    SCOPED_TRACE(width);
    f.Move(0, 0, width, 9045);
    EXPECT_EQ(filter->Left(), base->Left() - 30);
    EXPECT_EQ(filter->Top(), base->Top());
    EXPECT_PRED2(toThePixel, filter->Width(), base->Width() / 2 + 30);
    EXPECT_PRED2(toThePixel, caption->Left(), filter->Left() + filter->Width() - 15);
    EXPECT_EQ(caption->Width(), 1080 + 15);
    EXPECT_EQ(caption->Height(), filter->Height());
    EXPECT_EQ(choice->Left(), caption->Left() + caption->Width());
    EXPECT_PRED2(toThePixel, choice->Width(), base->Width() - base->Width() / 2 - (1080 + 15) + 45);
  }
}

// A refresh that the window manager starts (its call ignores errors) still ends a failure in the failure report.
TEST_F(CtlInfoTest, ARefreshByTheWindowManagerReportsItsFailure) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  Srv_Links::Set_Timer = [](bool) -> bool { throw vb::Error(5); };
  Mod_Form::Cal_Get_IFm(&f);
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.first().startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
      << messages.join(u'\n').toStdString();
}

TEST_F(CtlInfoTest, NoCommandOfTheControlInformationStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_7", "CEP_CT_7", "CTS_CT_7"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
  EXPECT_TRUE(Features::hasForm(QStringLiteral("Frm_CtlInfo")));
  EXPECT_TRUE(Features::hasForm(QStringLiteral("Frm_TabOdr")));
}

}  // namespace

namespace {

// A click on the picture drawn over a button runs the button's procedure by name. The property and code-search
// buttons each end their own failure, so the report names that button's place, as a click on the button itself
// does, and not the picture's click. The failure: what the button opens for the selected control fails to open.
TEST_F(CtlInfoTest, AnImageButtonReportsAFailureUnderTheButtonsPlace) {
  for (const char* button : {"FBt_Propr", "FBt_Search"}) {
    SCOPED_TRACE(button);
    QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/Logfile.txt"));
    if (vb::forms::Forms::Find(QStringLiteral("Frm_Inform"))) vb::forms::Forms::Unload(QStringLiteral("Frm_Inform"));
    Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
    ASSERT_GT(f.controlList().ListItems().Count(), 0);
    f.controlList().ListItems().Item(1).setSelected(true);
    win32::WindowRegistry::instance().activate(f.hWnd());
    Mod_Entry::Set_Cmd_Img(&f);  // the pictures take their buttons' state while the window is in front
    inEventLoop([&] { f.SetFocus(); });
    Srv_Links::Set_Timer = [](bool) -> bool { throw vb::Error(5); };
    Srv_Links::systemMessageBox = [this](qintptr, const QString& t, const QString&, int) -> int {
      messages << t;
      if (!t.startsWith(QStringLiteral("要求された処理を実行することができませんでした。"))) throw vb::Error(5);
      return answer;
    };
    ASSERT_TRUE(vyxtest::clickImageButton(f, QLatin1String(button)));
    EXPECT_EQ(vyxtest::newestFailureReport(Mod_Main::MMn_DatFd).code.toStdString(),
              "Frm_Inform -> " + std::string(button) + "_Click");
    Srv_Links::Set_Timer = {};
  }
}

}  // namespace
