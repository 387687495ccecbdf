// The control-information window and property dialog of the VB6 edition over the forms designer of the VB6
// sample: the list of a form's controls with its property column, filter, sorting and tab keys, the designer
// selection both ways, the copy, and the property dialog with its checks.
#include "support/button_ways.h"
#include "support/help_viewer.h"
#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "connect/connect.h"
#include "core/hooks/definitions.h"
#include "features/controlinfo/controlinfo_feature.h"
#include "features/controlinfo/ctl_state.h"
#include "features/search/src_views.h"
#include "features/search/frm_search.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/ref_registers.h"
#include "hosts/vb6/frm_ctlinfo_vb6.h"
#include "hosts/vb6/frm_inform_vb6.h"
#include "hosts/vb6/vb6_feature.h"
#include "hosts/vb6/vb6_values.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/change_notifier.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/designer.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/shell.h"
#include "platform/win32/window_registry.h"
#include "support/value_boxes.h"
#include "support/framed_form.h"
#include "support/failure_log.h"
#include "support/in_event_loop.h"
#include "support/project/keywords.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_shared.h"
#include "vb6_fixture.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

using vb::forms::Forms;
using vb::forms::ListItem;
using vb::forms::TextBox;
namespace SI = store::SI;

class Vb6CtlInfoTest : public vb6test::Vb6FrameworkTest {
 public:
  void install() override {
    installControlInfo();
    Mod_Main::MMn_ProNm = QStringLiteral("Vyx/VB6");
  }
  void uninstall() override { Features::reset(); }
  vbe::VBComponent* component(const QString& name) { return vbe_->ActiveVBProject()->VBComponents().Item(name); }
  static QStringList column(Frm_Inform& f, int sub) {
    QStringList out;
    for (int i = 1; i <= f.controlList().ListItems().Count(); ++i) {
      const ListItem& r = f.controlList().ListItems().Item(i);
      out << (sub == 0 ? r.Text() : r.SubItems(sub));
    }
    return out;
  }
  static ListItem* row(Frm_Inform& f, const QString& key) { return f.controlList().ListItems().find(key); }
  // Where a real click on the control's row lands in the list's viewport.
  static QPoint rowCentre(Frm_Inform& f, const char* key) {
    vb::forms::ListView& list = f.controlList();
    return list.view()->visualRect(list.model()->index(row(f, QLatin1String(key))->Index() - 1, 0)).center();
  }
  vb6designer::VBControl* control(const QString& form, const QString& name, int index = -1) {
    designers_.push_back(std::make_unique<vb6designer::VBForm>(component(form)));
    auto controls = designers_.back()->VBControls();
    return index < 0 ? controls.Item(name) : controls.Item(name, index);
  }
  QStringList texts() const {
    QStringList out;
    for (const ShownMessage& m : messages) out << m.text.trimmed();
    return out;
  }

  // The form's designer as the programmer left it: the designer block of the given form text.
  void redesign(const QString& form, const QString& text) {
    vbe::DesignerParseResult parsed = vbe::parseDesigner(text.split(QStringLiteral("\r\n")));
    ASSERT_TRUE(parsed.designer) << parsed.error.toStdString();
    component(form)->setDesigner(std::move(parsed.designer));
  }
  static QStringList entries(vb::forms::ComboBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << list.List(i) + u'/' + QString::number(list.ItemData(i));
    return out;
  }

  std::vector<std::unique_ptr<vb6designer::VBForm>> designers_;
};

TEST_F(Vb6CtlInfoTest, TheCommandsOfTheControlInformationAreAvailableInTheVb6Build) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_7", "CEP_CT_7", "CTS_CT_7"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  EXPECT_EQ(f.Tag(), QStringLiteral("1710"));
  EXPECT_TRUE(f.Visible());
}

TEST_F(Vb6CtlInfoTest, TheHelpButtonOpensTheWindowsOwnSectionOfTheHelp) {
  QStringList opened;
  win32::setProcessLauncher([&](const QString&, const QStringList& args, const QString&) -> std::optional<qint64> {
    opened << args.value(0);
    return 1;
  });
  const QString help = QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/Vyx-Help.html");
  Frm_Shared::MMn_HlpFl = help;
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  auto* bar = f.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"));
  ASSERT_TRUE(bar);
  vb::forms::ToolButton* guide = bar->Buttons().find(QStringLiteral("N_Guide"));
  ASSERT_TRUE(guide);
  bar->click(*guide);
  win32::setProcessLauncher({});
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(vyxtest::addressShown(opened[0]).endsWith(QStringLiteral("#topic-1710"))) << opened[0].toStdString();
  // The section is there, with the dialog's beside it.
  QFile file(help);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("id=\"topic-1710\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("id=\"topic-1711\"")));
}

TEST_F(Vb6CtlInfoTest, ListsTheDesignerControlsWithTabCellsKeysAndTheChosenProperty) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  // Sorted by name at first; array members by index, the menu without a tab index.
  EXPECT_EQ(column(f, 0), (QStringList{" cmdGo(0)", " cmdGo(1)", " fraInner", " mnuFile", " tabMain", " txtName"}));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo(1)"))->SubItems(4), QStringLiteral(" cmdGo001"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo(1)"))->SubItems(1), QStringLiteral("  4"));
  // A frame has no tab stop; the menu has no tab index.
  EXPECT_EQ(row(f, QStringLiteral("fraInner"))->SubItems(1), QStringLiteral("  1*"));
  EXPECT_EQ(row(f, QStringLiteral("mnuFile"))->SubItems(1), QString());
  EXPECT_EQ(row(f, QStringLiteral("mnuFile"))->SubItems(3), QStringLiteral("999"));
  // The tab key walks the containers out to the form.
  EXPECT_EQ(row(f, QStringLiteral("txtName"))->SubItems(3), QStringLiteral("000001002"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo(0)"))->SubItems(6), QStringLiteral("VB.CommandButton"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo(0)"))->SmallIcon(), QStringLiteral("C_Event"));
  EXPECT_TRUE(row(f, QStringLiteral("txtName"))->SmallIcon().isEmpty());
  EXPECT_EQ(f.controlList().ColumnHeaders().Item(3).Text(), QStringLiteral("Caption"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo(1)"))->SubItems(2), QStringLiteral("Stop"));

  // The tab header sorts by the control's own tab index, those without one last.
  f.controlList().ColumnClick(f.controlList().ColumnHeaders().Item(2));
  EXPECT_EQ(column(f, 0), (QStringList{" tabMain", " fraInner", " txtName", " cmdGo(0)", " cmdGo(1)", " mnuFile"}));
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlSeq), 1);
  // The property header steps through the columns and wraps after the last.
  auto* chooser = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  QStringList headers;
  for (int i = 0; i < chooser->ListCount(); ++i) {
    f.controlList().ColumnClick(f.controlList().ColumnHeaders().Item(3));
    headers << f.controlList().ColumnHeaders().Item(3).Text();
  }
  EXPECT_EQ(headers, (QStringList{"Type", "Enabled | Visible", "Font", "ToolTipText", "HelpContextID", "Tag",
                                  "Container", " Left   | Top    | Width  | Height", "Caption"}));
  EXPECT_EQ(chooser->ItemData(5), 7);
  EXPECT_EQ(chooser->ItemData(6), 6);
  // Opened again while the add-in stays loaded, the window shows the column chosen last.
  chooser->setListIndex(4);
  Forms::Unload(QStringLiteral("Frm_Inform"));
  Frm_InformVB6& again = open(QStringLiteral("frmTabs"));
  EXPECT_EQ(again.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"))->ListIndex(), 4);
  EXPECT_EQ(again.controlList().ColumnHeaders().Item(3).Text(), QStringLiteral("ToolTipText"));
}

TEST_F(Vb6CtlInfoTest, TheNameIsBoldByItsSettingAndTheOtherCellsArePlainInTheListColour) {
  Mod_SysInf::SysInf.set(store::SI::BldCtl, 1);
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  f.Set_Cntrl(true);
  ListItem* r = row(f, QStringLiteral("txtName"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Bold());
  EXPECT_EQ(r->ForeColor(), qint64(Mod_SysInf::SysInf.get(store::SI::ClrCtl)));
  for (int cell = 1; cell < f.controlList().ColumnHeaders().Count(); ++cell) {
    // As drawn: the list's own font data for the cell.
    const QVariant font = f.controlList().model()->data(f.controlList().model()->index(r->Index() - 1, cell), Qt::FontRole);
    EXPECT_FALSE(font.isValid() && font.value<QFont>().bold()) << cell;
    EXPECT_EQ(r->SubItemStyleOf(cell).foreColor, qint64(Mod_SysInf::SysInf.get(store::SI::ClrLst))) << cell;
  }
}

TEST_F(Vb6CtlInfoTest, PropertyCellsByCode) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  auto cell = [&](const char* name, int code, int index = -1) {
    return Frm_InformVB6::Get_Pro_Fld(control(QStringLiteral("frmTabs"), QString::fromLatin1(name), index), code);
  };
  struct Case {
    const char* control;
    int index, code;
    const char* text;
  };
  const Case cases[] = {
      {"cmdGo", 1, 1, "Stop"},
      {"cmdGo", 1, 2, "CommandButton"},
      {"tabMain", -1, 2, "SSTab (TabDlg)"},
      {"txtName", -1, 3, "True    | True"},
      {"txtName", -1, 7, ""},
      {"txtName", -1, 8, "fraInner"},
      {"fraInner", -1, 8, "tabMain"},
      {"tabMain", -1, 8, ""},
      {"txtName", -1, 9, " 100    | 300    | 2000   | 300    "},
      {"mnuFile", -1, 9, ""},
      {"mnuFile", -1, 10, ""},
      {"txtName", -1, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cell(c.control, c.code, c.index), QString::fromUtf8(c.text)) << c.control << " code " << c.code;
  EXPECT_EQ(Frm_InformVB6::typeText(QStringLiteral("Widget")), QStringLiteral("Widget"));
  EXPECT_EQ(Frm_InformVB6::typeText(QStringLiteral("MSComctlLib.ListView.2")), QStringLiteral("ListView.2 (MSComctlLib)"));

  // Font sizes go to the even neighbour; a help context of 0 is empty, 1200 shows; a timer has no size.
  vb6designer::VBControl* name = control(QStringLiteral("frmTabs"), QStringLiteral("txtName"));
  for (const auto& [size, shown] : {std::pair{10.5, "10"}, {9.75, "10"}, {8.25, "8"}}) {
    name->Properties().Item(QStringLiteral("Font")).setValue(QVariantMap{{"Name", "IPAGothic"}, {"Size", size}});
    EXPECT_EQ(Frm_InformVB6::Get_Pro_Fld(name, 4), QStringLiteral("IPAGothic (%1pt)").arg(QLatin1String(shown)));
  }
  name->Properties().Item(QStringLiteral("HelpContextID")).setValue(1200);
  EXPECT_EQ(Frm_InformVB6::Get_Pro_Fld(name, 7), QStringLiteral("1200"));
  EXPECT_EQ(Frm_InformVB6::Get_Pro_Fld(nullptr, 1), QString());

  // A line has no Enabled, a check box on a frame of a control array names the frame plainly, values of seven
  // characters or more are not padded, a timer has a place but no size.
  redesign(QStringLiteral("frmTabs"), QStringLiteral(
      "VERSION 5.00\r\nBegin VB.Form frmTabs \r\n   Caption         =   \"Tabs\"\r\n"
      "   Begin VB.Frame fraBox \r\n      Caption         =   \"Box\"\r\n      Height          =   500\r\n"
      "      Index           =   2\r\n      Left            =   1234567\r\n      TabIndex        =   0\r\n"
      "      Top             =   100\r\n      Width           =   9999999\r\n"
      "      Begin VB.CheckBox chkOn \r\n         Caption         =   \"On\"\r\n"
      "         Enabled         =   0   'False\r\n         Tag             =   \"t1\"\r\n"
      "         TabIndex        =   1\r\n         ToolTipText     =   \"Turns it on\"\r\n      End\r\n   End\r\n"
      "   Begin VB.Line linTop \r\n      X1              =   0\r\n      X2              =   900\r\n"
      "      Y1              =   0\r\n      Y2              =   0\r\n   End\r\n"
      "   Begin VB.Timer tmrTick \r\n      Left            =   10\r\n      Top             =   20\r\n   End\r\n"
      "End\r\n"));
  const Case more[] = {
      {"chkOn", -1, 1, "On"},
      {"chkOn", -1, 3, "False   | True"},
      {"chkOn", -1, 5, "Turns it on"},
      {"chkOn", -1, 6, "t1"},
      {"chkOn", -1, 8, "fraBox"},
      {"linTop", -1, 3, "        | True"},
      {"fraBox", 2, 9, " 1234567| 100    | 9999999| 500    "},
      {"tmrTick", -1, 9, " 10     | 20     | "},
      {"tmrTick", -1, 1, ""},
  };
  for (const Case& c : more)
    EXPECT_EQ(cell(c.control, c.code, c.index), QString::fromUtf8(c.text)) << c.control << " code " << c.code;
  (void)f;
}

TEST_F(Vb6CtlInfoTest, TheFilterKeepsItsTypeWhileItExistsAndFallsBackToAll) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i) + u'/' + QString::number(filter->ItemData(i));
  EXPECT_EQ(entries, (QStringList{" すべてのコントロール/0", " イベントコントロール/1", " CommandButton/2", " Frame/2",
                                  " Menu/2", " SSTab/2", " TextBox/2"}));
  filter->setListIndex(2);  // the user picks the buttons
  EXPECT_EQ(column(f, 0), (QStringList{" cmdGo(0)", " cmdGo(1)"}));
  filter->setListIndex(1);
  EXPECT_EQ(column(f, 0), (QStringList{" cmdGo(0)", " cmdGo(1)"}));
  // A rebuild keeps the user's type.
  filter->setListIndex(4);
  f.Get_Inform(true);
  EXPECT_EQ(filter->Text(), QStringLiteral(" Menu"));
  EXPECT_EQ(column(f, 0), (QStringList{" mnuFile"}));
}

// The two lists above the control list: the property column's choices with their codes, and the filter, with
// their tips and the chooser's label. A freshly loaded add-in opens on the caption column.
TEST_F(Vb6CtlInfoTest, TheChooserAndTheFilterCarryTheirTextsCodesAndTips) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  auto* chooser = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  ASSERT_TRUE(chooser && filter);
  EXPECT_EQ(entries(*chooser), (QStringList{" Caption/1", " Type/2", " Enabled | Visible/3", " Font/4",
                                            " ToolTipText/5", " HelpContextID/7", " Tag/6", " Container/8",
                                            " Position/Size(Twip)/9"}));
  EXPECT_EQ(chooser->ListIndex(), 0);
  EXPECT_EQ(chooser->ToolTipText(), QStringLiteral("プロパティ欄の表示情報を変更します"));
  EXPECT_EQ(filter->ToolTipText(), QStringLiteral("表示するコントロールを選択します"));
  EXPECT_EQ(filter->ListIndex(), 0);
  bool labelled = false;
  for (vb::forms::Control* c : f.Controls.all())
    if (auto* l = dynamic_cast<vb::forms::Label*>(c)) labelled = labelled || l->Caption() == QStringLiteral("プロパティ");
  EXPECT_TRUE(labelled);
}

// The filter follows what the form still has at each rebuild: one entry per type whatever the case of its letters,
// the event entry only while a control has an event procedure, and a choice that no longer exists falls back to
// all controls.
TEST_F(Vb6CtlInfoTest, TheFilterFollowsTheTypesAndEventsTheFormStillHas) {
  const QString head = QStringLiteral(
      "VERSION 5.00\r\nBegin VB.Form frmTabs \r\n   Caption         =   \"Tabs\"\r\n"
      "   ClientHeight    =   3000\r\n   ClientWidth     =   4000\r\n");
  // cmdGo has a Click procedure in the form's code; the others have none.
  const QString button = QStringLiteral(
      "   Begin VB.CommandButton cmdGo \r\n      Caption         =   \"Go\"\r\n      Index           =   0\r\n"
      "      TabIndex        =   0\r\n   End\r\n");
  const QString lowerButton = QStringLiteral(
      "   Begin vb.commandbutton cmdAlso \r\n      Caption         =   \"Also\"\r\n      TabIndex        =   1\r\n"
      "   End\r\n");
  const QString text = QStringLiteral("   Begin VB.TextBox txtName \r\n      TabIndex        =   2\r\n   End\r\n");
  const QString label = QStringLiteral("   Begin VB.Label lblNote \r\n      Caption         =   \"Note\"\r\n   End\r\n");
  const QString end = QStringLiteral("End\r\n");
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  ASSERT_TRUE(filter);

  struct Case {
    const char* what;
    int picked;  // the filter entry the user had chosen before the rebuild
    QString designer;
    QStringList filter;  // entry/code after the rebuild
    const char* selected;
    QStringList rows;
  };
  const Case cases[] = {
      {"two buttons whose types differ in case", 0, head + button + lowerButton + text + end,
       {" すべてのコントロール/0", " イベントコントロール/1", " CommandButton/2", " TextBox/2"}, " すべてのコントロール",
       {" cmdAlso", " cmdGo(0)", " txtName"}},
      {"a type that still occurs stays chosen", 3, head + button + text + end,
       {" すべてのコントロール/0", " イベントコントロール/1", " CommandButton/2", " TextBox/2"}, " TextBox",
       {" txtName"}},
      {"a type that no longer occurs", 3, head + button + end,
       {" すべてのコントロール/0", " イベントコントロール/1", " CommandButton/2"}, " すべてのコントロール",
       {" cmdGo(0)"}},
      {"the event entry once no control has an event procedure", 1, head + label + text + end,
       {" すべてのコントロール/0", " Label/2", " TextBox/2"}, " すべてのコントロール", {" lblNote", " txtName"}},
      {"a form without controls", 0, head + end, {" すべてのコントロール/0"}, " すべてのコントロール", {}},
  };
  for (const Case& c : cases) {
    filter->setListIndex(c.picked);
    redesign(QStringLiteral("frmTabs"), c.designer);
    f.Get_Inform(false);
    EXPECT_TRUE(texts().isEmpty()) << c.what << ": " << texts().join(u'|').toStdString();
    EXPECT_EQ(entries(*filter), c.filter) << c.what;
    EXPECT_EQ(filter->Text(), QString::fromUtf8(c.selected)) << c.what;
    EXPECT_EQ(column(f, 0), c.rows) << c.what;
  }
}

TEST_F(Vb6CtlInfoTest, RowsAndTheDesignerSelectEachOther) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vbe::VBComponent* form = component(QStringLiteral("frmTabs"));
  // A click on a row inside the tabbed dialog selects it and the dialog.
  row(f, QStringLiteral("txtName"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->InSelection());
  EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("tabMain"))->InSelection());
  EXPECT_FALSE(control(QStringLiteral("frmTabs"), QStringLiteral("fraInner"))->InSelection());
  // The menu: nothing selected in the designer.
  row(f, QStringLiteral("mnuFile"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  EXPECT_EQ(vb6designer::VBForm(form).SelectedVBControls().Count(), 0);

  // The designer's selection picks the row; a control the filter hides resets the filter.
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  filter->setListIndex(2);
  control(QStringLiteral("frmTabs"), QStringLiteral("tabMain"))->setInSelection(true);
  control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->setInSelection(true);
  f.Set_Ctl_Lst();
  EXPECT_EQ(filter->ListIndex(), 0);
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Key(), QStringLiteral("txtName"));
  vb6designer::VBForm(form).SelectedVBControls().Clear();
  control(QStringLiteral("frmTabs"), QStringLiteral("cmdGo"), 1)->setInSelection(true);
  f.Set_Ctl_Lst();
  EXPECT_EQ(f.controlList().SelectedItem()->Key(), QStringLiteral("cmdGo(1)"));
  // Nothing selected: the row stays.
  vb6designer::VBForm(form).SelectedVBControls().Clear();
  f.Set_Ctl_Lst();
  EXPECT_EQ(f.controlList().SelectedItem()->Key(), QStringLiteral("cmdGo(1)"));
}

// The filter is light cyan while it shows less than all controls; a designer selection it hides brings it back to
// all controls in its normal colour. A refresh during an analysis run does nothing at all, and the event list stays
// hidden while the event view is off.
TEST_F(Vb6CtlInfoTest, ARefreshFollowsTheDesignerAndWaitsForARunningAnalysis) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  ASSERT_TRUE(filter);
  filter->setListIndex(2);
  EXPECT_EQ(filter->BackColor(), 16777184);
  control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->setInSelection(true);
  f.Set_Ctl_Lst();
  EXPECT_EQ(filter->ListIndex(), 0);
  EXPECT_EQ(filter->BackColor(), qint64(Mod_SysInf::SysInf.get(SI::BkcCtI)));
  EXPECT_EQ(column(f, 0).size(), 6);
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Key(), QStringLiteral("txtName"));

  control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->Properties().Item(QStringLiteral("Name")).setValue(
      QStringLiteral("txtFull"));
  timerCalls.clear();
  Mod_Ref::MRf_AnlRn = true;
  f.Get_Inform(false);
  Mod_Ref::MRf_AnlRn = false;
  EXPECT_TRUE(timerCalls.empty());
  EXPECT_TRUE(row(f, QStringLiteral("txtName")));
  const bool timerBefore = focusTimer;
  f.Get_Inform(false);
  EXPECT_TRUE(row(f, QStringLiteral("txtFull")));
  ASSERT_FALSE(timerCalls.empty());
  EXPECT_FALSE(timerCalls.front());
  EXPECT_EQ(focusTimer, timerBefore);

  Mod_CtlInf::MMn_EvtVw = 0;
  f.Get_Inform(false);
  EXPECT_FALSE(f.eventList().Visible());
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
}

// An analysis the user cancelled during a refresh unloads the window and gives the mouse pointer its default shape
// back after the wait pointer of the run, and the focus timer runs again as the refresh found it: the add-in goes
// on following the caret.
TEST_F(Vb6CtlInfoTest, ACancelledAnalysisUnloadsTheWindowRestoresThePointerAndKeepsTheFocusTimer) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  QList<int> pointers;
  Srv_Links::setMousePointer = [&](int p) { pointers << p; };
  const auto restore = qScopeGuard([] { Srv_Links::setMousePointer = {}; });
  focusTimer = true;
  timerCalls.clear();
  Mod_Ref::MRf_CanFg = true;  // the run ends as cancelled
  inEventLoop([&] { f.Get_Inform(false); });
  Mod_Ref::MRf_CanFg = false;
  flush();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Inform")));
  EXPECT_TRUE(pointers.contains(11)) << "the wait pointer during the run";
  ASSERT_FALSE(pointers.isEmpty());
  EXPECT_EQ(pointers.last(), 0);
  ASSERT_FALSE(timerCalls.empty());
  EXPECT_FALSE(timerCalls.front());
  EXPECT_TRUE(focusTimer);
}

// A click in the form's designer: the IDE message hook sees the left button come up over the designer while the
// control information is the current tool window, and the list selects the row of the control selected there. A
// control the filter hides brings the filter back to all controls in its normal colour; a member of a control
// array has the row name(index); with nothing selected, with the window minimised or with a menu in front of
// everything the list keeps its row.
TEST_F(Vb6CtlInfoTest, TheListFollowsAControlClickedInTheDesigner) {
  Hooks_Register_Links();
  Connect::Wire_Hook_Links();
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  Start_MHk_Post();
  ASSERT_TRUE(Mod_Post::MPs_MHkFg);
  vbe::VBComponent* form = component(QStringLiteral("frmTabs"));
  auto& registry = win32::WindowRegistry::instance();
  // The designer is a window inside the IDE's and the IDE's active window.
  const win32::HWND designer = registry.registerWindow(
      {QStringLiteral("DesignerWindow"), QStringLiteral("frmTabs"), ide_, 0, win32::WS_VISIBLE, 0, QRect(300, 200, 400, 300)});
  ASSERT_NE(designer, 0);
  vbe_->setActiveWindow(form->DesignerWindow());
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Cntrl"));
  ASSERT_TRUE(filter);
  auto clickDesigner = [&] {
    for (const win32::UINT m : {win32::UINT(win32::WM_LBUTTONDOWN), win32::UINT(win32::WM_LBUTTONUP)}) {
      win32::MSG msg{};
      msg.hwnd = designer;
      msg.message = m;
      msg.wParam = m == win32::WM_LBUTTONDOWN ? win32::MK_LBUTTON : 0;
      msg.lParam = (40 << 16) | 60;
      win32::MessageHook::post(msg);
    }
  };
  auto select = [&](const char* name, int index) {
    vb6designer::VBForm(form).SelectedVBControls().Clear();
    if (name) control(QStringLiteral("frmTabs"), QLatin1String(name), index)->setInSelection(true);
  };

  struct Case {
    const char* what;
    const char* control;  // selected in the designer; none when null
    int index;
    const char* row;      // the row selected afterwards; null: the row selected before the click
  };
  const Case cases[] = {
      {"a control the filter hides", "txtName", -1, "txtName"},
      {"a member of a control array", "cmdGo", 1, "cmdGo(1)"},
      {"nothing selected", nullptr, -1, "cmdGo(1)"},
      {"the window minimised", "txtName", -1, "cmdGo(1)"},
      {"a menu in front", "txtName", -1, nullptr},
      {"the menu closed again", "txtName", -1, "txtName"},
  };
  win32::HWND menu = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString what = QLatin1String(c.what);
    if (what == u"a control the filter hides") {
      filter->setListIndex(2);
      ASSERT_EQ(filter->BackColor(), 16777184);
      ASSERT_FALSE(row(f, QStringLiteral("txtName")));
    }
    if (what == u"the window minimised") f.setWindowState(1);
    if (what == u"a menu in front") {
      f.setWindowState(0);
      menu = registry.registerWindow({QStringLiteral("#32768"), QString(), 0, 0, win32::WS_POPUP | win32::WS_VISIBLE, 0,
                                      QRect(320, 220, 120, 160)});
      ASSERT_EQ(win32::GetTopWindow(0), menu);
    }
    if (what == u"the menu closed again") registry.unregisterWindow(menu);
    const auto selectedKey = [&] {
      return f.controlList().SelectedItem() ? f.controlList().SelectedItem()->Key() : QString();
    };
    // Restored from minimised, the window refreshes itself and shows the code window first: whatever row that
    // leaves, a click with a menu in front does not change it.
    const QString before = selectedKey();
    select(c.control, c.index);
    clickDesigner();
    EXPECT_EQ(selectedKey(), c.row ? QLatin1String(c.row) : before);
    if (what == u"a control the filter hides") {
      EXPECT_EQ(filter->ListIndex(), 0);
      EXPECT_EQ(filter->BackColor(), qint64(Mod_SysInf::SysInf.get(SI::BkcCtI)));
    }
  }
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
}

// A form whose designer can no longer be reached: a forced rebuild says so in a plain message naming the way out,
// an ordinary refresh that cannot count its controls ends in the failure report's message.
TEST_F(Vb6CtlInfoTest, AFormWhoseDesignerCannotBeReachedIsReported) {
  struct Case {
    const char* form;
    bool force;
    const char* begins;
  };
  const Case cases[] = {
      {"frmTabs", true, "プロジェクト情報を正しく参照できません。"},
      {"frmStock", false, "要求された処理を実行することができませんでした。"},
  };
  for (const Case& c : cases) {
    messages.clear();
    Frm_InformVB6& f = open(QString::fromLatin1(c.form));
    component(QString::fromLatin1(c.form))->setDesigner(std::nullopt);
    f.Get_Inform(c.force);
    ASSERT_EQ(texts().size(), 1) << c.form << ": " << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().first().startsWith(QString::fromUtf8(c.begins))) << texts().first().toStdString();
    if (c.force) {
      EXPECT_TRUE(texts().first().contains(QStringLiteral("「Vyx/VB6 機能メニュー(F)」"))) << texts().first().toStdString();
      EXPECT_TRUE(texts().first().contains(QStringLiteral("(Code="))) << texts().first().toStdString();
    }
    if (vb::forms::Form* w = Forms::Find(QStringLiteral("Frm_Inform"))) Forms::Unload(*w);
  }
}

TEST_F(Vb6CtlInfoTest, ARenamedControlRebuildsTheListAndADesignerTheUserHadOpenStaysVisible) {
  vbe::VBComponent* form = component(QStringLiteral("frmTabs"));
  form->DesignerWindow()->setVisible(true);
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  EXPECT_TRUE(form->HasOpenDesigner());
  control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->Properties().Item(QStringLiteral("Name")).setValue(
      QStringLiteral("txtFull"));
  f.Get_Inform(false);
  EXPECT_TRUE(row(f, QStringLiteral("txtFull")));
  EXPECT_FALSE(row(f, QStringLiteral("txtName")));
  EXPECT_TRUE(form->HasOpenDesigner());
}

// The search button searches the code for the selected control: its name without the array index, as a part of
// words, over the module the search window takes as current, at once; the request is taken. The code window is not
// switched to the form's module first: a caret moved to another module before the window followed it has that
// module searched. Without a selected row the button says so and opens no search window.
TEST_F(Vb6CtlInfoTest, TheSearchButtonSearchesTheCurrentModuleForPartsOfTheControlsName) {
  Frm_InformVB6* f = &open(QStringLiteral("frmTabs"));
  const auto press = [&] {
    QTest::mouseClick(f->find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Search"))->widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
  };
  f->controlList().setSelectedItem(nullptr);
  press();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("検索対象のコントロールを選択してください。")});
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Search")));

  struct Case {
    const char* what;
    const char* row;
    const char* caretIn;  // the module of the code window active when the button is pressed
    const char* word;
    QStringList hits;  // the code lines found
  };
  const Case cases[] = {
      {"an array member: the name without its index, in words", "cmdGo(1)", "frmTabs", "cmdGo",
       {QStringLiteral("Private Sub cmdGo_Click(Index As Integer)")}},
      {"a name that frmMain's code holds too: the form's module only", "mnuFile", "frmTabs", "mnuFile",
       {QStringLiteral("mnuFile.Enabled = True")}},
      {"the caret moved to frmMain before the window followed it: frmMain", "mnuFile", "frmMain", "mnuFile",
       {QStringLiteral("Private Sub mnuFileExport_Click()"), QStringLiteral("Private Sub mnuFileRecent_Click(Index As Integer)"),
        QStringLiteral("Private Sub mnuFileExit_Click()"), QStringLiteral("With mnuFileRecent(i - 1)"),
        QStringLiteral("mnuFileRecent(0).Caption = \"(なし)\""), QStringLiteral("mnuFileRecent(0).Enabled = False")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f = &open(QStringLiteral("frmTabs"));
    const QString module = QString::fromLatin1(c.caretIn);
    vbe::CodePane* pane = component(module)->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(1, 1, 1, 1);
    win32::SetWindowText(ide_, QStringLiteral("SalesMgr - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [") + module +
                                   QStringLiteral(" (ｺｰﾄﾞ)]"));
    messages.clear();
    row(*f, QString::fromLatin1(c.row))->setSelected(true);
    QStringList activated;  // the code windows made active while the button does its work
    {
      QObject during;
      QObject::connect(&vbe_->notifier(), &vbe::ChangeNotifier::activeCodePaneChanged, &during,
                       [&](vbe::CodePane* p) { activated << (p ? p->CodeModule()->Parent()->Name() : QString()); });
      press();
    }
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(Mod_Post::MMn_ASrWd, QString());  // taken by the search window
    activated.removeAll(module);
    EXPECT_TRUE(activated.isEmpty()) << activated.join(u',').toStdString();
    EXPECT_EQ(vbe_->ActiveCodePane(), pane);
    auto* search = dynamic_cast<Frm_Search*>(Forms::Find(QStringLiteral("Frm_Search")));
    ASSERT_TRUE(search && search->Visible());
    EXPECT_EQ(search->find<vb::forms::ComboBox>(QStringLiteral("FCx_Object"))->ListIndex(), 0);  // " 文字列"
    EXPECT_EQ(search->find<TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QString::fromLatin1(c.word));
    EXPECT_TRUE(search->find<vb::forms::OptionButton>(QStringLiteral("FOp_SrcOp"), 0)->Value());  // "&0 部分"
    EXPECT_TRUE(search->find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 1)->Value());  // "&4 モジュール"
    const Mod_Search::SrcSlot& view = Mod_Search::View();
    EXPECT_EQ(view.MMn_SVwWd, QString::fromLatin1(c.word));
    EXPECT_EQ(view.MMn_SVwOp, 0);
    EXPECT_EQ(view.MMn_SVwSc, 1);
    EXPECT_EQ(view.MMn_SVwSM, module);
    QStringList hits;
    for (const QString& item : view.FLs_Result)
      if (item.endsWith(QStringLiteral(" R"))) hits << item.split(u'\t').value(5).trimmed();
    QStringList expected = c.hits;
    hits.sort();
    expected.sort();
    EXPECT_EQ(hits, expected) << hits.join(u'\n').toStdString();
  }
}

TEST_F(Vb6CtlInfoTest, TheCopyHoldsEveryPropertyColumnAndQuotesCommaSeparatedFields) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  control(QStringLiteral("frmTabs"), QStringLiteral("cmdGo"), 0)->Properties().Item(QStringLiteral("Caption")).setValue(
      QStringLiteral("Go, now"));
  f.Get_Inform(true);
  Mod_SysInf::SysInf.set(SI::CClMs, 0);
  f.FMn_PopMn_Click(3);
  const QStringList tsv = win32::Clipboard::GetText().split(QStringLiteral("\r\n"));
  ASSERT_GE(tsv.size(), 5);
  EXPECT_EQ(tsv[0], QStringLiteral("(frmTabs)のコントロール情報"));
  EXPECT_EQ(tsv[1], QStringLiteral("　★フォームイベント＝Load"));
  EXPECT_EQ(tsv[2], QString());
  EXPECT_EQ(tsv[3], QStringLiteral("コントロール名\tTab\tCaption\tType\tEnabled\tVisible\tFont\tToolTipText\tTag\t"
                                   "HelpContextID\tContainer\tLeft\tTop\tWidth\tHeight\tEvent"));
  EXPECT_EQ(tsv[4].split(u'\t').size(), 16);
  EXPECT_TRUE(tsv[4].startsWith(QStringLiteral("cmdGo(0)\t3\tGo, now\tCommandButton\tTrue\tTrue\t"))) << tsv[4].toStdString();
  EXPECT_TRUE(tsv[4].endsWith(QStringLiteral("\t100\t2650\t900\t300\tClick"))) << tsv[4].toStdString();
  // The menu: no position, so four empty cells.
  const QString menu = tsv.filter(QStringLiteral("mnuFile")).value(0);
  EXPECT_EQ(menu.split(u'\t').size(), 16);
  EXPECT_TRUE(menu.endsWith(QStringLiteral("\t\t\t\t\t"))) << menu.toStdString();

  Mod_SysInf::SysInf.set(SI::SepCh, 1);
  f.FMn_PopMn_Click(3);
  const QStringList csv = win32::Clipboard::GetText().split(QStringLiteral("\r\n"));
  EXPECT_TRUE(csv[4].startsWith(QStringLiteral("cmdGo(0),3,\"Go, now\",CommandButton,"))) << csv[4].toStdString();
}

// The rows as built from the designer: the tab cell right-aligned in three characters with "*" for no tab stop,
// the tab-sequence key through the containers, the name key with the array index in three digits, and the tips
// that name the type and an event procedure. An array member given another index (its row no longer found)
// rebuilds the list at the next refresh.
TEST_F(Vb6CtlInfoTest, RowsCarryTheirTabCellKeysAndTips) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  control(QStringLiteral("frmTabs"), QStringLiteral("cmdGo"), 1)->Properties().Item(QStringLiteral("Index")).setValue(10);
  f.Get_Inform(false);
  ASSERT_TRUE(row(f, QStringLiteral("cmdGo(10)"))) << column(f, 0).join(u'|').toStdString();
  struct Case {
    const char* key;
    const char* text;
    const char* tab;
    const char* tabKey;
    const char* nameKey;
    const char* tip;      // the chosen column is Caption
    const char* cellTip;  // the caption cell's own text
  };
  const Case cases[] = {
      {"cmdGo(0)", " cmdGo(0)", "  3", "003", " cmdGo000", "cmdGo(0)｜CommandButton（イベント定義あり）", "Go"},
      {"cmdGo(10)", " cmdGo(10)", "  4", "004", " cmdGo010", "cmdGo(10)｜CommandButton（イベント定義あり）", "Stop"},
      {"txtName", " txtName", "  2", "000001002", " txtName", "txtName｜TextBox", ""},
      {"fraInner", " fraInner", "  1*", "000001", " fraInner", "fraInner｜Frame", "Inner"},
      {"tabMain", " tabMain", "  0", "000", " tabMain", "tabMain｜SSTab (TabDlg)", ""},
      {"mnuFile", " mnuFile", "", "999", " mnuFile", "mnuFile｜Menu", "File"},
  };
  for (const Case& c : cases) {
    ListItem* r = row(f, QLatin1String(c.key));
    ASSERT_TRUE(r) << c.key;
    EXPECT_EQ(r->Text(), QString::fromUtf8(c.text)) << c.key;
    EXPECT_EQ(r->SubItems(1), QString::fromUtf8(c.tab)) << c.key;
    EXPECT_EQ(r->SubItems(3), QString::fromUtf8(c.tabKey)) << c.key;
    EXPECT_EQ(r->SubItems(4), QString::fromUtf8(c.nameKey)) << c.key;
    EXPECT_EQ(r->ToolTipText(), QString::fromUtf8(c.tip)) << c.key;
    EXPECT_EQ(r->SubItemToolTipText(2), QString::fromUtf8(c.cellTip)) << c.key;
  }
  // Sorted by name, the array members by their index; by tab order, the menu without a tab index last.
  EXPECT_EQ(column(f, 0), (QStringList{" cmdGo(0)", " cmdGo(10)", " fraInner", " mnuFile", " tabMain", " txtName"}));
  f.controlList().ColumnClick(f.controlList().ColumnHeaders().Item(2));
  EXPECT_EQ(column(f, 0), (QStringList{" tabMain", " fraInner", " txtName", " cmdGo(0)", " cmdGo(10)", " mnuFile"}));
  // The type column names the type in the list: the tip then leaves it out, and the cell has no tip.
  auto* chooser = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  chooser->setListIndex(1);
  EXPECT_EQ(f.controlList().ColumnHeaders().Item(3).Text(), QStringLiteral("Type"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo(0)"))->ToolTipText(), QStringLiteral("cmdGo(0)（イベント定義あり）"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo(0)"))->SubItemToolTipText(2), QString());
  EXPECT_EQ(row(f, QStringLiteral("txtName"))->ToolTipText(), QStringLiteral("txtName"));
  // A forced rebuild keeps the tab order the user chose last.
  f.Get_Inform(true);
  EXPECT_EQ(column(f, 0).first(), QStringLiteral(" tabMain"));
  EXPECT_EQ(column(f, 0).last(), QStringLiteral(" mnuFile"));
}

// A click with Shift, Ctrl or Alt held only selects the row: the designer keeps its selection. The search button
// without a row says so over the window with the exclamation icon.
TEST_F(Vb6CtlInfoTest, AClickWithAModifierLeavesTheDesignerAlone) {
  win32::MessageHook::install();
  Hooks_Register_Links();
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vb::forms::ListView& list = f.controlList();
  auto rowAt = [&](const char* key) { return rowCentre(f, key); };
  inEventLoop([&] { QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, rowAt("cmdGo(0)")); });
  ASSERT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("cmdGo"), 0)->InSelection());
  struct Case {
    const char* name;
    int vk;
    Qt::KeyboardModifier held;
  };
  for (const Case c : {Case{"Shift", win32::VK_SHIFT, Qt::ShiftModifier}, Case{"Ctrl", win32::VK_CONTROL, Qt::ControlModifier},
                       Case{"Alt", win32::VK_MENU, Qt::AltModifier}}) {
    win32::InputState::setKeyDown(c.vk, true);
    inEventLoop([&] { QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, c.held, rowAt("txtName")); });
    win32::InputState::setKeyDown(c.vk, false);
    EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("cmdGo"), 0)->InSelection()) << c.name;
    EXPECT_FALSE(control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->InSelection()) << c.name;
  }
  win32::MessageHook::reset();
  list.setSelectedItem(nullptr);
  messages.clear();
  f.FBt_Search_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("検索対象のコントロールを選択してください。"));
  EXPECT_EQ(messages[0].style & 0xF0, 0x30);
}

// The copy of a form with a comment, form events, a timer (a place but no size), a label (no tab stop) and an
// array whose members share their event procedures: every row as many cells as the header; the copy is announced
// over the window only when the setting asks for it, and a clipboard another program holds is reported.
TEST_F(Vb6CtlInfoTest, TheCopyOfAFormWithEventsATimerAndALabel) {
  Frm_InformVB6& f = open(QStringLiteral("frmMain"));
  Mod_SysInf::SysInf.set(SI::SepCh, 0);
  Mod_SysInf::SysInf.set(SI::CClMs, 1);
  messages.clear();
  f.FMn_PopMn_Click(3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("コピーしました。"));
  EXPECT_EQ(messages[0].style & 0xF0, 0x40);
  const QStringList text = win32::Clipboard::GetText().split(QStringLiteral("\r\n"));
  ASSERT_GE(text.size(), 5);
  ASSERT_TRUE(Mod_Sub::Set_Mdl_Fld(QStringLiteral("frmMain")));
  const QString comment = Mod_Ref::MRf_MdlCm;
  EXPECT_EQ(text[0], QStringLiteral("(frmMain") + (comment.isEmpty() ? QString() : QStringLiteral("：") + comment) +
                         QStringLiteral(")のコントロール情報"));
  EXPECT_EQ(text[1], QStringLiteral("　★フォームイベント＝Load,Resize,QueryUnload,Unload"));
  EXPECT_EQ(text[2], QString());
  const auto rowOf = [&](const QString& name) {
    for (const QString& l : text)
      if (l.startsWith(name + u'\t')) return l;
    return QString();
  };
  struct Case {
    const char* control;
    const char* start;  // the name and tab cells
    const char* end;    // the position cells and the event cell
  };
  const Case cases[] = {
      {"tmrClock", "tmrClock\t\t", "\t8880\t120\t\t\tTimer"},
      {"lblInfo", "lblInfo\t6\t", "\t4800\t360\t4455\t3975\t"},
      {"cmdMenu(2)", "cmdMenu(2)\t3\t", "\tClick"},
      {"fraMenu", "fraMenu\t0\t", "\t"},
  };
  for (const Case& c : cases) {
    const QString r = rowOf(QLatin1String(c.control));
    EXPECT_EQ(r.split(u'\t').size(), 16) << c.control << ": " << r.toStdString();
    EXPECT_TRUE(r.startsWith(QString::fromUtf8(c.start))) << c.control << ": " << r.toStdString();
    EXPECT_TRUE(r.endsWith(QString::fromUtf8(c.end))) << c.control << ": " << r.toStdString();
  }
  // The settings say nothing after a copy: no message.
  Mod_SysInf::SysInf.set(SI::CClMs, 0);
  messages.clear();
  f.FMn_PopMn_Click(3);
  EXPECT_TRUE(messages.empty());
  // Another program holds the clipboard: the failure, never the success.
  Mod_SysInf::SysInf.set(SI::CClMs, 1);
  win32::Clipboard::setHeldElsewhere(true);
  f.FMn_PopMn_Click(3);
  win32::Clipboard::setHeldElsewhere(false);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("コピーに失敗しました。"));
  EXPECT_EQ(messages[0].style & 0xF0, 0x40);
}

// What a user sees: the window and the dialog taken as pictures when VYX_SCREENSHOT_DIR names a folder.
void picture(vb::forms::Form& f, const char* name) {
  const QString folder = qEnvironmentVariable("VYX_SCREENSHOT_DIR");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(f.window()->grab().save(folder + u'/' + QLatin1String(name)));
  }
}

TEST_F(Vb6CtlInfoTest, DrivenByMouseAndKeysThroughTheWindowAndItsDialog) {
  win32::MessageHook::install();
  Hooks_Register_Links();
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vb::forms::ListView& list = f.controlList();
  auto rowAt = [&](const char* key) { return rowCentre(f, key); };
  // A click on a row selects its control in the designer, with the tabbed dialog that holds it.
  inEventLoop([&] { QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, rowAt("txtName")); });
  EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->InSelection());
  EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("tabMain"))->InSelection());
  // A click on the Tab header sorts by tab order.
  QHeaderView* header = list.view()->header();
  inEventLoop([&] {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
  });
  EXPECT_EQ(column(f, 0).first(), QStringLiteral(" tabMain"));
  picture(f, "vb6-control-information.png");

  // A double-click opens the property dialog; a letter in the tab index is refused, digits are typed, and the
  // apply button writes them.
  bool shown = false;
  vb::forms::setModalRunner([&](vb::forms::Form& d) {
    shown = true;
    auto& dialog = dynamic_cast<Frm_CtlInfoVB6&>(d);
    QWidget* tab = dialog.find<TextBox>(QStringLiteral("FTx_TabIx"))->widget();
    dialog.find<TextBox>(QStringLiteral("FTx_TabIx"))->setText(QString());
    QTest::keyClicks(tab, QStringLiteral("x5"));
    EXPECT_EQ(dialog.find<TextBox>(QStringLiteral("FTx_TabIx"))->Text(), QStringLiteral("5"));
    picture(dialog, "vb6-property-dialog.png");
    // The image button over "適用" runs the apply.
    QTest::mouseClick(dialog.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Update"))->widget(), Qt::LeftButton);
  });
  inEventLoop([&] { QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, rowAt("fraInner")); });
  ASSERT_TRUE(list.SelectedItem());
  EXPECT_EQ(list.SelectedItem()->Key(), QStringLiteral("fraInner"));
  inEventLoop([&] { QTest::mouseDClick(list.view()->viewport(), Qt::LeftButton, {}, rowAt("fraInner")); });
  vb::forms::setModalRunner({});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_EQ(control(QStringLiteral("frmTabs"), QStringLiteral("fraInner"))->Properties().Item(QStringLiteral("TabIndex")).Value().toInt(), 4);
  EXPECT_EQ(row(f, QStringLiteral("fraInner"))->SubItems(1), QStringLiteral("  4*"));
  EXPECT_EQ(column(f, 0), (QStringList{" tabMain", " txtName", " cmdGo(0)", " cmdGo(1)", " fraInner", " mnuFile"}));
  win32::MessageHook::reset();
}

// --- the property dialog -------------------------------------------------------------------------------------------

class Vb6PropertyDialog : public Vb6CtlInfoTest {
 protected:
  Frm_CtlInfoVB6& dialogFor(Frm_Inform& f, const QString& key) {
    row(f, key)->setSelected(true);
    return Forms::Get<Frm_CtlInfoVB6>(QStringLiteral("Frm_CtlInfo"));
  }
  static TextBox& text(Frm_CtlInfoVB6& d, const char* name) { return *d.find<TextBox>(QString::fromLatin1(name)); }
  // Shows the dialog active and empties its name box by the keyboard, the box keeping the focus; no message yet.
  void showWithTheNameEmptied(Frm_CtlInfoVB6& d) {
    d.Show();
    vyxtest::waitFramed(d);
    d.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
    QWidget* name = text(d, "FTx_CtlNm").widget();
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), name);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Delete);
    ASSERT_EQ(text(d, "FTx_CtlNm").Text(), QString());
    messages.clear();
  }
  static vb::forms::Label& label(Frm_CtlInfoVB6& d, const char* name) {
    return *d.find<vb::forms::Label>(QString::fromLatin1(name));
  }
};

TEST_F(Vb6PropertyDialog, ShowsTheDesignerValuesInTwipsWithTheClassInTheTitle) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  EXPECT_EQ(d.Caption(), QStringLiteral(" プロパティ設定"));
  EXPECT_EQ(label(d, "FLb_Title").Caption(), QStringLiteral(" cmdGo(1) - CommandButton"));
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QStringLiteral("cmdGo"));
  EXPECT_EQ(text(d, "FTx_Index").Text(), QStringLiteral("1"));
  EXPECT_TRUE(text(d, "FTx_Index").Enabled());
  EXPECT_EQ(text(d, "FTx_TabIx").Text(), QStringLiteral("4"));
  EXPECT_EQ(text(d, "FTx_CapTx").Text(), QStringLiteral("Stop"));
  EXPECT_EQ(text(d, "FTx_Left").Text(), QStringLiteral("1100"));
  EXPECT_EQ(label(d, "FLb_PUnit").Caption(), QStringLiteral("(Twip)"));
  EXPECT_EQ(label(d, "FLb_EnablB").Caption(), QStringLiteral("True"));
  d.FBt_Cancel_Click();
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);

  // Not in an array: no index. A menu: no tab index, position or font; its yes/no labels read what it has.
  Frm_CtlInfoVB6& tab = dialogFor(f, QStringLiteral("tabMain"));
  EXPECT_EQ(label(tab, "FLb_Title").Caption(), QStringLiteral(" tabMain - SSTab(TabDlg)"));
  EXPECT_FALSE(text(tab, "FTx_Index").Enabled());
  EXPECT_LT(tab.FVl_OrgIx, 0);
  tab.FBt_Cancel_Click();
  Frm_CtlInfoVB6& menu = dialogFor(f, QStringLiteral("mnuFile"));
  EXPECT_EQ(label(menu, "FLb_Title").Caption(), QStringLiteral(" mnuFile - Menu"));
  EXPECT_FALSE(text(menu, "FTx_TabIx").Enabled());
  EXPECT_FALSE(text(menu, "FTx_Left").Enabled());
  EXPECT_FALSE(label(menu, "FLb_TabStB").Enabled());
  EXPECT_FALSE(menu.find<vb::forms::Frame>(QStringLiteral("FFr_Font"))->Visible());
  // An emptied name comes back when the box is left.
  text(menu, "FTx_CtlNm").setText(QString());
  text(menu, "FTx_CtlNm").LostFocus();
  EXPECT_EQ(text(menu, "FTx_CtlNm").Text(), QStringLiteral("mnuFile"));
  menu.FBt_Cancel_Click();
}

// The value boxes keep the platform's colour of a text box, the window colour (white), past their text, on the panel
// of the window's colour.
TEST_F(Vb6PropertyDialog, TheValueBoxesAreWhite) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
  const vyxtest::TextBoxColours seen = vyxtest::textBoxColours(d);
  EXPECT_EQ(seen.notWhite, QStringList());
  EXPECT_GE(seen.boxes, 4) << "the name, index, caption and position boxes at least";
  d.FBt_Cancel_Click();
}

TEST_F(Vb6PropertyDialog, AppliesToTheDesignerAndRebuildsTheRow) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
  EXPECT_EQ(text(d, "FTx_Index").Text(), QString());  // a control outside an array has no index
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtFull"));
  text(d, "FTx_Left").setText(QStringLiteral("1440"));
  text(d, "FTx_TabIx").setText(QStringLiteral("0"));
  text(d, "FTx_TolTp").setText(QStringLiteral("氏名"));
  label(d, "FLb_VsiblB").Click();
  d.FBt_Update_Click();
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  vb6designer::VBControl* c = control(QStringLiteral("frmTabs"), QStringLiteral("txtFull"));
  EXPECT_EQ(c->Properties().Item(QStringLiteral("Left")).Value().toInt(), 1440);
  EXPECT_EQ(c->Properties().Item(QStringLiteral("TabIndex")).Value().toInt(), 0);
  EXPECT_FALSE(c->Properties().Item(QStringLiteral("Visible")).Value().toBool());
  EXPECT_EQ(c->Properties().Item(QStringLiteral("ToolTipText")).Value().toString(), QStringLiteral("氏名"));
  // The row and the renumbered neighbours follow; the list keeps its order by name.
  ASSERT_TRUE(row(f, QStringLiteral("txtFull")));
  EXPECT_FALSE(row(f, QStringLiteral("txtFull(0)")));  // no index was written: it did not become an array member
  EXPECT_EQ(row(f, QStringLiteral("txtFull"))->SubItems(1), QStringLiteral("  0"));
  EXPECT_EQ(row(f, QStringLiteral("tabMain"))->SubItems(1), QStringLiteral("  1"));
  EXPECT_EQ(column(f, 0).last(), QStringLiteral(" txtFull"));
}

// The apply writes in its order and stops at the first refusal: the name is written before the index, the
// positions are handed to the designer as typed, and what the designer refuses in the plain writes after them
// ends in the failure report, not in a message.
TEST_F(Vb6PropertyDialog, RefusalsStopTheApplyInOrderAndLaterFaultsEndInTheFailureReport) {
  struct Case {
    const char* fault;
    const char* row;
    const char* name;  // typed as the new name; written before the fault
    const char* field;
    const char* value;
    const char* message;  // nullptr: the failure report
    const char* shown;    // the field's text afterwards (nullptr: as typed)
  };
  const Case cases[] = {
      {"an emptied index of an array member", "cmdGo(1)", "cmdRun", "FTx_Index", "", "Indexを無効にすることはできません。    ", nullptr},
      {"an index that is no number", "cmdGo(1)", "cmdRun", "FTx_Index", "x1", "Indexの値が不正です。    ", nullptr},
      {"a left that is no number", "txtName", "txtFull", "FTx_Left", "12a", "Leftの値が不正です。    ", ""},
      {"an emptied height", "txtName", "txtFull", "FTx_Height", "", "Heightの値が不正です。    ", ""},
      {"an emptied tab index", "txtName", "txtFull", "FTx_TabIx", "", nullptr, nullptr},
      {"a help context past 32 bits", "txtName", "txtFull", "FTx_HlpId", "99999999999", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    messages.clear();
    Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
    Frm_CtlInfoVB6& d = dialogFor(f, QString::fromLatin1(c.row));
    const QString atLoad = text(d, c.field).Text();
    text(d, "FTx_CtlNm").setText(QString::fromLatin1(c.name));
    text(d, c.field).setText(QString::fromUtf8(c.value));
    d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"))->Click();
    ASSERT_EQ(texts().size(), 1) << c.fault << ": " << texts().join(u'\n').toStdString();
    if (c.message) {
      EXPECT_EQ(texts().first(), QString::fromUtf8(c.message).trimmed()) << c.fault;
      EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_CtlInfo"))) << c.fault;
      EXPECT_EQ(text(d, c.field).Text(), c.shown ? atLoad : QString::fromUtf8(c.value)) << c.fault;
    } else {
      EXPECT_TRUE(texts().first().startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
          << c.fault << ": " << texts().first().toStdString();
    }
    // The name was written before the fault stopped the apply.
    const QString row = QString::fromLatin1(c.row);
    const int index = row.endsWith(u')') ? 1 : -1;
    vb6designer::VBControl* now = control(QStringLiteral("frmTabs"), QString::fromLatin1(c.name), index);
    ASSERT_TRUE(now) << c.fault;
    if (c.shown) {  // a refused position keeps its value of load time
      EXPECT_EQ(hosts::vb6::vbText(now->Properties().Item(QString::fromLatin1(c.field + 4)).Value()), atLoad) << c.fault;
    }
    // Back to the name of the sample for the next case.
    now->Properties().Item(QStringLiteral("Name")).setValue(row.left(row.indexOf(u'(') < 0 ? row.size() : row.indexOf(u'(')));
    for (const char* window : {"Frm_CtlInfo", "Frm_Inform"})
      if (vb::forms::Form* w = Forms::Find(QString::fromLatin1(window))) Forms::Unload(*w);
  }
}

// A refused position or size is said while its box still shows the value as typed; only once the message is
// answered does the value of load time go back into the designer and into the box.
TEST_F(Vb6PropertyDialog, ARefusedPositionIsSaidOverTheValueAsTypedAndPutBackAfterwards) {
  struct Case {
    const char* field;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"FTx_Left", "99999999999", "Leftの値が不正です。"},
      {"FTx_Top", "12a", "Topの値が不正です。"},
      {"FTx_Width", "-1", "Widthの値が不正です。"},
      {"FTx_Height", "", "Heightの値が不正です。"},
  };
  const auto fixtureMessages = Srv_Links::systemMessageBox;
  for (const Case& c : cases) {
    Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
    Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
    const QString property = QString::fromLatin1(c.field + 4);
    vb6designer::VBControl* edited = control(QStringLiteral("frmTabs"), QStringLiteral("txtName"));
    const QString atLoad = text(d, c.field).Text();
    struct Seen {
      QString message, box, designer;
    };
    std::vector<Seen> seen;
    Srv_Links::systemMessageBox = [&](qintptr, const QString& message, const QString&, int) {
      seen.push_back({message.trimmed(), text(d, c.field).Text(),
                      hosts::vb6::vbText(edited->Properties().Item(property).Value())});
      return 1;
    };
    text(d, c.field).setText(QString::fromUtf8(c.typed));
    d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"))->Click();
    Srv_Links::systemMessageBox = fixtureMessages;
    ASSERT_EQ(seen.size(), 1u) << c.field;
    EXPECT_EQ(seen[0].message, QString::fromUtf8(c.message)) << c.field;
    EXPECT_EQ(seen[0].box, QString::fromUtf8(c.typed)) << c.field << ": the box while the message shows";
    EXPECT_EQ(seen[0].designer, atLoad) << c.field << ": the designer while the message shows";
    EXPECT_EQ(text(d, c.field).Text(), atLoad) << c.field << ": the box once the message is answered";
    EXPECT_EQ(hosts::vb6::vbText(edited->Properties().Item(property).Value()), atLoad) << c.field;
    EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_CtlInfo"))) << c.field;
    for (const char* window : {"Frm_CtlInfo", "Frm_Inform"})
      if (vb::forms::Form* w = Forms::Find(QString::fromLatin1(window))) Forms::Unload(*w);
  }
}

// A refused position puts the focus on its box; when the dialog is active again (the message that said so has
// closed), the focus is still there, so what the user types next corrects the value instead of the name.
TEST_F(Vb6PropertyDialog, TheFocusStaysOnARefusedBoxWhenTheDialogIsActiveAgain) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vyxtest::waitFramed(f);  // on the X desktop the list is built once the window is active
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
  d.Show();
  vyxtest::waitFramed(d);
  d.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
  QWidget* width = text(d, "FTx_Width").widget();
  QTest::mouseClick(width, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), width);
  QTest::keyClick(width, Qt::Key_End);
  for (int i = 0; i < 6; ++i) QTest::keyClick(width, Qt::Key_Backspace);
  QTest::keyClicks(width, QStringLiteral("-"));
  messages.clear();
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Widthの値が不正です。")});
  EXPECT_EQ(QApplication::focusWidget(), width);
  // Another window takes the activation, as the message box does, and gives it back.
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  other.close();
  d.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
  EXPECT_EQ(QApplication::focusWidget(), width);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1500"));
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QStringLiteral("txtName"));
  Forms::Unload(d);
}

// An emptied name applied by Enter is refused, and the box stays empty with the focus in it: the dialog losing the
// activation (to the message, to another window) and getting it back moves no focus, so the name is not put back.
// Moving on to another box does put it back.
TEST_F(Vb6PropertyDialog, AnEmptiedNameRefusedByEnterStaysEmptyWithTheFocus) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vyxtest::waitFramed(f);
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
  ASSERT_NO_FATAL_FAILURE(showWithTheNameEmptied(d));
  QWidget* name = text(d, "FTx_CtlNm").widget();
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("オブジェクト名が不正です。")});
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QString());
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QString());
  other.close();
  d.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
  EXPECT_EQ(QApplication::focusWidget(), name);
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QString());
  QTest::mouseClick(text(d, "FTx_Left").widget(), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), text(d, "FTx_Left").widget());
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QStringLiteral("txtName"));
  Forms::Unload(d);
}

// Leaving an emptied name box reads the control's name again. For a row whose control the designer no longer holds
// (renamed after the list was built) that read fails, and the failure ends in the report of the name check instead
// of leaving the box quietly empty; a control the designer holds gets its name back without a word.
TEST_F(Vb6PropertyDialog, LeavingAnEmptiedNameOfAControlThatIsGoneEndsInTheFailureReport) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "renamed after the list was built" : "held by the designer");
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
    vyxtest::waitFramed(f);
    if (gone)
      control(QStringLiteral("frmTabs"), QStringLiteral("txtName"))->Properties().Item(QStringLiteral("Name")).setValue(QStringLiteral("txtGone"));
    Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
    ASSERT_NO_FATAL_FAILURE(showWithTheNameEmptied(d));
    // Of a control that is gone only the index box is enabled besides the name; it takes the focus.
    QWidget* next = text(d, gone ? "FTx_Index" : "FTx_Left").widget();
    QTest::mouseClick(next, Qt::LeftButton);
    const vyxtest::FailureReport report = vyxtest::newestFailureReport(data.path());
    if (gone) {
      EXPECT_EQ(report.code, QStringLiteral("Frm_CtlInfo -> FTx_CtlNm_Validate"));
      ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
      EXPECT_TRUE(texts().first().startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
          << texts().first().toStdString();
      control(QStringLiteral("frmTabs"), QStringLiteral("txtGone"))->Properties().Item(QStringLiteral("Name")).setValue(QStringLiteral("txtName"));
    } else {
      EXPECT_EQ(QApplication::focusWidget(), next);
      EXPECT_EQ(report.code, QString());
      EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
      EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QStringLiteral("txtName"));
    }
    for (const char* window : {"Frm_CtlInfo", "Frm_Inform"})
      if (vb::forms::Form* w = Forms::Find(QString::fromLatin1(window))) Forms::Unload(*w);
  }
}

// Ctrl+U applies the dialog with its fields as they stand: the text box under the focus keeps its text, and the
// clipboard is left alone. Run on a desktop as well, where line editors bind Ctrl+U themselves.
TEST_F(Vb6PropertyDialog, CtrlUAppliesTheFieldsAsTheyStand) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vyxtest::waitFramed(f);
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  d.Show();
  vyxtest::waitFramed(d);
  d.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
  win32::Clipboard::SetText(QStringLiteral("keep"));
  QWidget* caption = text(d, "FTx_CapTx").widget();
  QTest::mouseClick(caption, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), caption);
  QTest::keyClick(caption, Qt::Key_End);
  for (int i = 0; i < 4; ++i) QTest::keyClick(caption, Qt::Key_Backspace);
  QTest::keyClicks(caption, QStringLiteral("Halt"));
  messages.clear();
  // Ctrl+U down and up; the dialog closes on the key's release, so nothing is sent to its box after that.
  QTest::keyPress(caption, Qt::Key_U, Qt::ControlModifier);
  QTest::keyRelease(caption, Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_EQ(hosts::vb6::vbText(control(QStringLiteral("frmTabs"), QStringLiteral("cmdGo"), 1)
                                   ->Properties().Item(QStringLiteral("Caption")).Value()),
            QStringLiteral("Halt"));
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("keep"));

  // At once after opening, with the focus where the dialog put it (the name box).
  f.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  Frm_CtlInfoVB6& e = dialogFor(f, QStringLiteral("txtName"));
  e.Show();
  vyxtest::waitFramed(e);
  e.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(e.window()));
  ASSERT_EQ(QApplication::focusWidget(), text(e, "FTx_CtlNm").widget());
  messages.clear();
  QWidget* name = QApplication::focusWidget();
  QTest::keyPress(name, Qt::Key_U, Qt::ControlModifier);
  QTest::keyRelease(name, Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("txtName")));
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("keep"));
}

// Every value box selects its whole text when it gets the focus, by a click as by Tab: a click into a box the focus is
// not in (on the right of its text, where the press alone would leave the caret at the end) and what is typed next
// replaces the value.
TEST_F(Vb6PropertyDialog, AClickIntoAValueBoxSelectsItsWholeTextAndTypingReplacesIt) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vyxtest::waitFramed(f);
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  d.Show();
  vyxtest::waitFramed(d);
  d.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
  struct Case {
    const char* box;
    const char* typed;
  };
  const Case cases[] = {{"FTx_Index", "12"}, {"FTx_Left", "720"}, {"FTx_CapTx", "Go"}, {"FTx_TabIx", "3"}};
  for (const Case& c : cases) vyxtest::expectAClickSelectsTheWholeValueAndTypingReplacesIt(text(d, c.box), c.typed);
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
  d.FBt_Cancel_Click();
}

// With the name box emptied, Alt+U (the access key of "適用(&U)") acts as a click on the button: the focus moves to
// it first, so the name box gets the control's name back on leaving, and the apply writes that name. Ctrl+U moves no
// focus: the apply refuses the empty name, and the box stays empty.
TEST_F(Vb6PropertyDialog, AltUPutsAnEmptiedNameBackBeforeTheApplyAndCtrlURefusesIt) {
  for (const Qt::KeyboardModifier mod : {Qt::AltModifier, Qt::ControlModifier}) {
    const bool alt = mod == Qt::AltModifier;
    SCOPED_TRACE(alt ? "Alt+U" : "Ctrl+U");
    Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
    vyxtest::waitFramed(f);
    Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
    ASSERT_NO_FATAL_FAILURE(showWithTheNameEmptied(d));
    QPointer<QWidget> name = text(d, "FTx_CtlNm").widget();
    if (alt) QTest::keyPress(name, Qt::Key_Alt);
    QTest::keyPress(name, Qt::Key_U, mod);
    if (QWidget* now = QApplication::focusWidget()) QTest::keyRelease(now, Qt::Key_U, mod);
    if (alt) {
      EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
      EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
      EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("txtName")));
    } else {
      EXPECT_EQ(texts(), QStringList{QStringLiteral("オブジェクト名が不正です。")});
      ASSERT_TRUE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
      EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QString());
      EXPECT_EQ(QApplication::focusWidget(), name);
      EXPECT_TRUE(control(QStringLiteral("frmTabs"), QStringLiteral("txtName")));
    }
    for (const char* window : {"Frm_CtlInfo", "Frm_Inform"})
      if (vb::forms::Form* w = Forms::Find(QString::fromLatin1(window))) Forms::Unload(*w);
  }
}

// A fault after the checked writes (an emptied tab index) ends in the failure report of the apply itself, whichever
// way the apply is run: the log names "Frm_CtlInfo -> FBt_Update_Click" as the place and lists no call chain.
TEST_F(Vb6PropertyDialog, AFaultOfTheApplyIsReportedUnderTheApplyHoweverItIsRun) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  for (const auto& [way, what] : vyxtest::buttonWays('U')) {
    SCOPED_TRACE(what);
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
    vyxtest::waitFramed(f);
    Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
    d.Show();
    vyxtest::waitFramed(d);
    d.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
    text(d, "FTx_TabIx").setText(QString());
    QWidget* tag = text(d, "FTx_Tag").widget();
    QTest::mouseClick(tag, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), tag);
    messages.clear();
    ASSERT_TRUE(vyxtest::runButton(d, QStringLiteral("FBt_Update"), tag, Qt::Key_U, way));
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().first().startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
        << texts().first().toStdString();
    const vyxtest::FailureReport report = vyxtest::newestFailureReport(data.path());
    EXPECT_EQ(report.code, QStringLiteral("Frm_CtlInfo -> FBt_Update_Click"));
    EXPECT_EQ(report.chain, QStringList()) << report.chain.join(u'|').toStdString();
    for (const char* window : {"Frm_CtlInfo", "Frm_Inform"})
      if (vb::forms::Form* w = Forms::Find(QString::fromLatin1(window))) Forms::Unload(*w);
  }
}

TEST_F(Vb6PropertyDialog, TheDesignersRefusalsKeepTheirOrder) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  // The designer refuses: a name in use, then (after the name is written) an index in use, then a negative
  // width, whose value at load is written back and shown again.
  messages.clear();
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtName"));
  d.FBt_Update_Click();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("オブジェクト名が不正です。")});
  messages.clear();
  text(d, "FTx_CtlNm").setText(QStringLiteral("cmdRun"));
  text(d, "FTx_Index").setText(QStringLiteral("0"));
  d.FBt_Update_Click();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Indexの値が不正です。")});
  EXPECT_EQ(control(QStringLiteral("frmTabs"), QStringLiteral("cmdRun"), 1)->name(), QStringLiteral("cmdRun"));
  messages.clear();
  text(d, "FTx_Index").setText(QStringLiteral("1"));
  text(d, "FTx_Width").setText(QStringLiteral("-5"));
  text(d, "FTx_Top").setText(QStringLiteral("2000"));
  d.FBt_Update_Click();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Widthの値が不正です。")});
  EXPECT_EQ(text(d, "FTx_Width").Text(), QStringLiteral("900"));
  EXPECT_EQ(control(QStringLiteral("frmTabs"), QStringLiteral("cmdRun"), 1)->Properties().Item(QStringLiteral("Top")).Value().toInt(),
            2000);
  // A help context that is no number is written as 0, and no failure report is made.
  messages.clear();
  text(d, "FTx_HlpId").setText(QString());
  d.FBt_Update_Click();
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_EQ(control(QStringLiteral("frmTabs"), QStringLiteral("cmdRun"), 1)->Properties().Item(QStringLiteral("HelpContextID")).Value().toInt(),
            0);
  // A refused left stops the apply before the top, width and height typed after it.
  messages.clear();
  Frm_CtlInfoVB6& e = dialogFor(f, QStringLiteral("txtName"));
  text(e, "FTx_Left").setText(QStringLiteral("12a"));
  text(e, "FTx_Top").setText(QStringLiteral("777"));
  text(e, "FTx_Width").setText(QStringLiteral("1500"));
  text(e, "FTx_Height").setText(QStringLiteral("555"));
  e.FBt_Update_Click();
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Leftの値が不正です。")});
  vb6designer::VBControl* name = control(QStringLiteral("frmTabs"), QStringLiteral("txtName"));
  EXPECT_EQ(name->Properties().Item(QStringLiteral("Left")).Value().toInt(), 100);
  EXPECT_EQ(name->Properties().Item(QStringLiteral("Top")).Value().toInt(), 300);
  EXPECT_EQ(name->Properties().Item(QStringLiteral("Width")).Value().toInt(), 2000);
  EXPECT_EQ(name->Properties().Item(QStringLiteral("Height")).Value().toInt(), 300);
}

// The dialog as designed: a fixed tool window owned by the IDE main window, its cells, boxes and buttons at their
// places in twips, the captions of its fields, and what each box lets through.
TEST_F(Vb6PropertyDialog, TheDialogsFieldsStandWhereTheyWereDesigned) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  EXPECT_EQ(d.Width(), 9270);
  EXPECT_EQ(d.Height(), 3585);
  EXPECT_EQ(d.BorderStyle(), 4);
  EXPECT_FALSE(d.MinButton());
  EXPECT_FALSE(d.MaxButton());
  EXPECT_FALSE(d.ShowInTaskbar());
  EXPECT_EQ(win32::GetWindowLong(d.hWnd(), win32::GWL_HWNDPARENT), ide_);
  struct Place {
    const char* control;
    int left, top, width, height;
  };
  const Place places[] = {
      {"FLb_Title", 195, 180, 8880, 330},   {"FPc_ObjNm", 195, 540, 1830, 330}, {"FTx_CtlNm", 2055, 540, 4980, 330},
      {"FPc_Index", 7065, 540, 1200, 330},  {"FTx_Index", 8295, 540, 780, 330}, {"FPc_Field", 120, 890, 9030, 2550},
      {"Picture3", 75, 15, 1830, 330},      {"FTx_TabIx", 1935, 15, 810, 330},  {"Picture4", 2760, 15, 1275, 330},
      {"FPc_TabStB", 4065, 15, 750, 330},   {"Picture2", 4845, 15, 1290, 330},  {"FPc_EnablB", 6165, 15, 750, 330},
      {"Picture5", 6945, 15, 1200, 330},    {"FPc_VsiblB", 8175, 15, 780, 330}, {"FPc_CapTx", 75, 375, 1830, 330},
      {"FTx_CapTx", 1935, 375, 7020, 330},  {"Picture7", 75, 735, 1830, 330},   {"FTx_TolTp", 1935, 735, 7020, 330},
      {"Picture8", 75, 1095, 1830, 330},    {"FTx_Tag", 1935, 1095, 4215, 330}, {"Picture9", 6180, 1095, 1950, 330},
      {"FTx_HlpId", 8160, 1095, 795, 330},  {"FPc_Left", 75, 1455, 915, 330},   {"FTx_Left", 1020, 1455, 885, 330},
      {"FPc_Top", 1935, 1455, 915, 330},    {"FTx_Top", 2880, 1455, 885, 330},  {"FPc_Width", 3795, 1455, 915, 330},
      {"FTx_Width", 4740, 1455, 885, 330},  {"FPc_Height", 5655, 1455, 915, 330}, {"FTx_Height", 6600, 1455, 885, 330},
      {"FFr_Font", 90, 1860, 5265, 675},    {"FBt_FontS", 180, 225, 705, 345},  {"FBt_Cancel", 6750, 1995, 1080, 360},
      {"FBt_Update", 7860, 1995, 1080, 450},
  };
  for (const Place& p : places) {
    vb::forms::Control* c = d.Controls.find(QString::fromLatin1(p.control));
    ASSERT_TRUE(c) << p.control;
    // To the whole pixel the screen shows (890 twips are 59 pixels and a third).
    const QList<int> got{c->Left(), c->Top(), c->Width(), c->Height()};
    const QList<int> want{p.left, p.top, p.width, p.height};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 14) << p.control << " " << i;
  }
  struct Caption {
    const char* control;
    const char* text;
  };
  const Caption captions[] = {
      {"FLb_ObjNm", " (オブジェクト名)"}, {"LLLLL1", "  Index"},       {"FLb_TabIx", "  TabIndex"},
      {"FLb_TabSt", "  TabStop"},        {"FLb_Enabl", "  Enabled"},   {"FLb_Vsibl", " Visible"},
      {"FLb_CapTx", "  Caption"},        {"FLb_TolTp", "  ToolTipText"}, {"FLb_Tag", "  Tag"},
      {"FLb_HlpId", "  HelpContextID"},  {"FLb_Left", "  Left"},       {"FLb_Top", "  Top"},
      {"FLb_Width", "  Width"},          {"FLb_Height", "  Height"},   {"FLb_PUnit", "(Twip)"},
  };
  for (const Caption& c : captions) EXPECT_EQ(label(d, c.control).Caption(), QString::fromUtf8(c.text)) << c.control;
  EXPECT_EQ(d.find<vb::forms::CommandButton>(QStringLiteral("FBt_FontS"))->Caption(), QStringLiteral("変更"));
  EXPECT_EQ(d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))->Caption(), QStringLiteral("キャンセル"));
  EXPECT_EQ(d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"))->Caption(), QStringLiteral("適用(&U)"));
  EXPECT_EQ(d.find<vb::forms::Frame>(QStringLiteral("FFr_Font"))->Caption(), QStringLiteral(" Font "));
  // The caption labels sit in the middle of their cells.
  for (const char* name : {"FLb_TabIx", "FLb_CapTx", "FLb_Left", "FLb_EnablB"}) {
    vb::forms::Label& l = label(d, name);
    auto* cell = dynamic_cast<vb::forms::PictureBox*>(l.Container());
    ASSERT_TRUE(cell) << name;
    EXPECT_NEAR(l.Top(), (cell->ScaleHeight() - l.Height()) / 2, 15) << name;
  }

  // What each box lets through, typed key by key.
  struct Typed {
    const char* box;
    const char* keys;
    const char* shown;
  };
  const Typed typed[] = {
      {"FTx_TabIx", "a12b34", "123"},  // letters refused, at most three characters
      {"FTx_Index", "x7y890", "789"},
      {"FTx_HlpId", "h10.5", "105"},
      {"FTx_Left", "-12.5cm", "-12.5"},
      {"FTx_CapTx", "Go 1!", "Go 1!"},
  };
  for (const Typed& t : typed) {
    TextBox& box = text(d, t.box);
    box.setText(QString());
    box.SetFocus();
    QTest::keyClicks(box.widget(), QString::fromLatin1(t.keys));
    EXPECT_EQ(box.Text(), QString::fromLatin1(t.shown)) << t.box;
  }
  d.FBt_Cancel_Click();
}

// The font sample names the font and its size as a whole number; blanks typed over the name stay; a yes/no label
// the control lacks ignores clicks.
TEST_F(Vb6PropertyDialog, TheFontSampleTheNameBoxAndAMissingYesNo) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vb6designer::VBControl* name = control(QStringLiteral("frmTabs"), QStringLiteral("txtName"));
  for (const auto& [size, shown] : {std::pair{9.75, "10"}, {8.25, "8"}, {10.5, "10"}}) {
    name->Properties().Item(QStringLiteral("Font")).setValue(QVariantMap{{"Name", "IPAGothic"}, {"Size", size}});
    Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
    EXPECT_TRUE(d.find<vb::forms::Frame>(QStringLiteral("FFr_Font"))->Visible()) << size;
    EXPECT_EQ(label(d, "FLb_Font").Caption(), QStringLiteral("IPAGothic  (%1pt)").arg(QLatin1String(shown))) << size;
    d.FBt_Cancel_Click();
  }
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("txtName"));
  text(d, "FTx_CtlNm").setText(QStringLiteral("   "));
  text(d, "FTx_CtlNm").LostFocus();
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QStringLiteral("   "));
  d.FBt_Cancel_Click();
  // A menu has no tab stop: its label shows nothing and a click leaves it so.
  Frm_CtlInfoVB6& menu = dialogFor(f, QStringLiteral("mnuFile"));
  vb::forms::Label& stop = label(menu, "FLb_TabStB");
  EXPECT_EQ(stop.Caption(), QString());
  QTest::mouseClick(stop.widget(), Qt::LeftButton);
  EXPECT_EQ(stop.Caption(), QString());
  // Its Enabled toggles between True and False.
  vb::forms::Label& enabled = label(menu, "FLb_EnablB");
  const QString was = enabled.Caption();
  QTest::mouseClick(enabled.widget(), Qt::LeftButton);
  EXPECT_EQ(enabled.Caption(), was == QStringLiteral("True") ? QStringLiteral("False") : QStringLiteral("True"));
  menu.FBt_Cancel_Click();
}

}  // namespace
