// The apply of the VB6 property dialog as the form file keeps it: every written value survives saving and
// reloading the project, the font goes to the control array element found again by its new name and index, and
// after a tab index change every row's tab cell and the list's order by tab follow the designer.
#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "connect/connect.h"
#include "features/controlinfo/controlinfo_feature.h"
#include "hosts/vb6/frm_ctlinfo_vb6.h"
#include "hosts/vb6/frm_inform_vb6.h"
#include "hosts/vb6/vb6_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/vb_string.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "support/framed_form.h"
#include "support/project/keywords.h"
#include "ui/framework/feature_registry.h"
#include "vb6_fixture.h"

#include <QFont>
#include <QTemporaryDir>

namespace {

using vb::forms::Forms;
using vb::forms::ListItem;
using vb::forms::TextBox;
namespace SI = store::SI;

class Vb6PropertyUpdateTest : public vb6test::Vb6FrameworkTest {
 public:
  void install() override { installControlInfo(); }
  void TearDown() override {
    win32::ModalLoop::setRunner({});
    Vb6FrameworkTest::TearDown();
  }
  void uninstall() override {
    Features::reset();
    Connect::Clr_Cmds();
  }
  Frm_CtlInfoVB6& dialogFor(Frm_Inform& f, const QString& key) {
    ListItem* row = f.controlList().ListItems().find(key);
    EXPECT_TRUE(row) << key.toStdString();
    row->setSelected(true);
    return Forms::Get<Frm_CtlInfoVB6>(QStringLiteral("Frm_CtlInfo"));
  }
  static TextBox& text(Frm_CtlInfoVB6& d, const char* name) { return *d.find<TextBox>(QString::fromLatin1(name)); }
  static QStringList column(Frm_Inform& f, int sub) {
    QStringList out;
    for (int i = 1; i <= f.controlList().ListItems().Count(); ++i) {
      const ListItem& r = f.controlList().ListItems().Item(i);
      out << (sub == 0 ? r.Text().trimmed() : r.SubItems(sub));
    }
    return out;
  }
  QStringList texts() const {
    QStringList out;
    for (const ShownMessage& m : messages) out << m.text.trimmed();
    return out;
  }
};

// The dialog shows its property field whole (the font frame and "適用" at its bottom), also under a window
// manager whose title bar is taller than the one the dialog's height counts.
TEST_F(Vb6PropertyUpdateTest, TheDialogShowsItsLowestRowWhole) {
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  vyxtest::waitFramed(f);  // on the X desktop the list is built once the window is active
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  d.Show();
  vyxtest::waitFramed(d);
  const QStringList cut = vyxtest::cutOffControls(d, {"FTx_CtlNm", "FPc_Field"});
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
  Forms::Unload(d);
}

TEST_F(Vb6PropertyUpdateTest, TheAppliedValuesGoIntoTheFormFileAndTheFontToTheElementFoundAgain) {
  // The font dialog answers with a bold 12-point font.
  win32::ModalLoop::setRunner([](const win32::ModalRequest& r) {
    if (r.kind != u"Font") return QVariant();
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSizeF(12);
    font.setBold(true);
    return QVariant(font);
  });
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  text(d, "FTx_CtlNm").setText(QStringLiteral("cmdRun"));
  text(d, "FTx_Left").setText(QStringLiteral("1440"));
  text(d, "FTx_CapTx").setText(QStringLiteral("&Run \"now\""));
  text(d, "FTx_TolTp").setText(QStringLiteral("実行します"));
  text(d, "FTx_Tag").setText(QStringLiteral("t1"));
  text(d, "FTx_HlpId").setText(QStringLiteral("42"));
  d.find<vb::forms::Label>(QStringLiteral("FLb_EnablB"))->Click();
  d.FBt_FontS_Click();
  d.FBt_Update_Click();
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  ASSERT_TRUE(vbe::saveProject(*vbe_->ActiveVBProject()).ok);
  Forms::reset();

  const vbe::LoadResult again = vbe::loadProject(dir.filePath(QStringLiteral("SalesMgr.vbp")));
  ASSERT_TRUE(again.project);
  vb6designer::VBForm form(again.project->VBComponents().Item(QStringLiteral("frmTabs")));
  vb6designer::VBControls controls = form.VBControls();
  // The designer renames an array as a whole; the element edited keeps its index.
  vb6designer::VBControl* run = controls.Item(QStringLiteral("cmdRun"), 1);
  auto value = [](vb6designer::VBControl* c, const char* p) {
    return c->Properties().Item(QString::fromLatin1(p)).Value();
  };
  EXPECT_EQ(value(run, "Left").toInt(), 1440);
  EXPECT_EQ(value(run, "Caption").toString(), QStringLiteral("&Run \"now\""));
  EXPECT_EQ(value(run, "ToolTipText").toString(), QStringLiteral("実行します"));
  EXPECT_EQ(value(run, "Tag").toString(), QStringLiteral("t1"));
  EXPECT_EQ(value(run, "HelpContextID").toInt(), 42);
  EXPECT_FALSE(value(run, "Enabled").toBool());
  EXPECT_EQ(value(run, "Top").toInt(), 2650);  // untouched
  const QVariantMap font = value(run, "Font").toMap();
  EXPECT_EQ(font.value(QStringLiteral("Name")).toString(), QStringLiteral("IPAGothic"));
  EXPECT_DOUBLE_EQ(font.value(QStringLiteral("Size")).toDouble(), 12);
  EXPECT_TRUE(font.value(QStringLiteral("Bold")).toBool());
  // The other element has its own values and no font of its own.
  vb6designer::VBControl* go = controls.Item(QStringLiteral("cmdRun"), 0);
  EXPECT_EQ(value(go, "Caption").toString(), QStringLiteral("Go"));
  EXPECT_TRUE(value(go, "Enabled").toBool());
  EXPECT_FALSE(go->data().hasProperty(QStringLiteral("Font.Name")));
}

TEST_F(Vb6PropertyUpdateTest, AfterATabIndexChangeEveryTabCellFollowsAndTheListSortsByTabAgain) {
  Mod_SysInf::SysInf.set(SI::CtlSeq, 1);  // the list is sorted by its tab column
  Frm_InformVB6& f = open(QStringLiteral("frmTabs"));
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdGo(1)"));
  text(d, "FTx_TabIx").setText(QStringLiteral("0"));
  d.find<vb::forms::Label>(QStringLiteral("FLb_TabStB"))->Click();  // no tab stop any more
  d.FBt_Update_Click();
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
  // The designer renumbered the others; a control without a tab stop (the frame has none) is marked.
  const QStringList names = column(f, 0);
  const QStringList tabs = column(f, 1);
  QMap<QString, QString> cell;
  for (int i = 0; i < names.size(); ++i) cell[names[i]] = tabs[i];
  EXPECT_EQ(cell.value(QStringLiteral("cmdGo(1)")), QStringLiteral("  0*"));
  EXPECT_EQ(cell.value(QStringLiteral("tabMain")), QStringLiteral("  1"));
  EXPECT_EQ(cell.value(QStringLiteral("fraInner")), QStringLiteral("  2*"));
  EXPECT_EQ(cell.value(QStringLiteral("txtName")), QStringLiteral("  3"));
  EXPECT_EQ(cell.value(QStringLiteral("cmdGo(0)")), QStringLiteral("  4"));
  // Sorted by the tab order again: the moved button comes first, the controls in the tabbed dialog after their
  // container.
  EXPECT_EQ(names.mid(0, 5), (QStringList{"cmdGo(1)", "tabMain", "fraInner", "txtName", "cmdGo(0)"}))
      << names.join(u',').toStdString();
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Text().trimmed(), QStringLiteral("cmdGo(1)"));
}

TEST_F(Vb6PropertyUpdateTest, ApplyingKeepsTheFormFileAsItWasButForTheValuesChanged) {
  Frm_InformVB6& f = open(QStringLiteral("frmMain"));
  // Applied as the dialog loads it: the button's tab stop, flags, tip, tag, help ID and the form's font it shows
  // are what the control has already.
  dialogFor(f, QStringLiteral("cmdMenu(1)")).FBt_Update_Click();
  // One character more in another button's caption.
  Frm_CtlInfoVB6& d = dialogFor(f, QStringLiteral("cmdMenu(0)"));
  text(d, "FTx_CapTx").setText(text(d, "FTx_CapTx").Text() + u'X');
  d.FBt_Update_Click();
  EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
  ASSERT_TRUE(vbe::saveProject(*vbe_->ActiveVBProject()).ok);
  auto bytes = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  QByteArray want = bytes(QStringLiteral(VYX_SOURCE_DIR "/samples/vb6/frmMain.frm"));
  ASSERT_FALSE(want.isEmpty());
  want.replace(vb::ToCp932(QStringLiteral("\"得意先マスタ(&C)\"")), vb::ToCp932(QStringLiteral("\"得意先マスタ(&C)X\"")));
  EXPECT_EQ(vb::FromCp932(bytes(dir.filePath(QStringLiteral("frmMain.frm")))).toStdString(), vb::FromCp932(want).toStdString());
}

}  // namespace
