#include "ctlinfo_fixture.h"

#include "features/controlinfo/frm_ctlinfo.h"
#include "support/screenshot.h"

#include <QCoreApplication>

using namespace ctltest;
using vb::forms::Forms;
using vb::forms::TextBox;

namespace {

class PropertyDialog : public CtlInfoTest {
 protected:
  Frm_CtlInfo& dialogFor(Frm_Inform& f, const QString& name) {
    row(f, name)->setSelected(true);
    return static_cast<Frm_CtlInfo&>(Forms::Get(QStringLiteral("Frm_CtlInfo")));
  }
  TextBox& text(Frm_CtlInfo& d, const char* name) { return *d.find<TextBox>(QString::fromLatin1(name)); }
  int twips(const QString& control, const char* property) {
    return this->control(control)->property(QString::fromLatin1(property)).toInt();
  }
};

TEST_F(PropertyDialog, ShowsTheControlAndWritesNamesPositionsAndTabOrderThatTheFormFileKeeps) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  ASSERT_NE(Mod_Main::MMn_VBIWH, 0);
  EXPECT_EQ(win32::GetWindowLong(d.hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH);  // owned by the IDE
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_Title"))->Caption(), QStringLiteral(" txt備考 = TextBox"));
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_CapTx"))->Caption(), QStringLiteral(" コントロールソース"));
  EXPECT_EQ(text(d, "FTx_Left").Text(), ctlinfo::cmText(twips(QStringLiteral("txt備考"), "Left")));
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtMemo"));
  text(d, "FTx_TabIx").setText(QStringLiteral("0"));
  text(d, "FTx_Left").setText(QStringLiteral("2.54"));
  text(d, "FTx_Width").setText(QStringLiteral("0.001"));
  d.FBt_Update_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_EQ(twips(QStringLiteral("txtMemo"), "Left"), 1440);
  EXPECT_EQ(twips(QStringLiteral("txtMemo"), "Width"), 1);
  EXPECT_EQ(twips(QStringLiteral("txtMemo"), "TabIndex"), 0);
  // The renumbered neighbours show their new tab indexes; the row shows the new name.
  EXPECT_EQ(f.controlList().SelectedItem()->Text(), QStringLiteral(" txtMemo"));
  EXPECT_EQ(f.controlList().SelectedItem()->SubItems(1), QStringLiteral("  0"));
  EXPECT_EQ(row(f, QStringLiteral("txt納期"))->SubItems(1),
            QStringLiteral("%1").arg(twips(QStringLiteral("txt納期"), "TabIndex"), 3));
  EXPECT_EQ(twips(QStringLiteral("txt納期"), "TabIndex"), 2);

  ASSERT_TRUE(vbe::saveProject(*project).ok);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Inform"));
  load();
  msaccess::DesignObject* again = app->OpenForm(QStringLiteral("受注入力"));
  ASSERT_TRUE(again->find(QStringLiteral("txtMemo")));
  EXPECT_EQ(again->find(QStringLiteral("txtMemo"))->property(QStringLiteral("Left")).toInt(), 1440);
  EXPECT_EQ(again->find(QStringLiteral("txtMemo"))->property(QStringLiteral("TabIndex")).toInt(), 0);
}

// A renamed control's row is keyed by the new name: the designer's next selection of it finds the row and
// leaves the type filter and the list as they are.
TEST_F(PropertyDialog, ARenamedControlIsFoundByTheDesignersNextSelection) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtMemo"));
  d.FBt_Update_Click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Key(), QStringLiteral("txtMemo"));
  row(f, QStringLiteral("txt納期"))->setSelected(true);
  vb::forms::ListItem* before = row(f, QStringLiteral("txtMemo"));
  for (int i = 0; i < Mod_FormS::MMn_AcsOb->Count(); ++i)
    Mod_FormS::MMn_AcsOb->Item(i)->setInSelection(Mod_FormS::MMn_AcsOb->Item(i)->Name() == u"txtMemo");
  emit app->selectionChanged(Mod_FormS::MMn_AcsOb);
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Text(), QStringLiteral(" txtMemo"));
  EXPECT_EQ(row(f, QStringLiteral("txtMemo")), before);  // the same row: the list was not rebuilt
}

TEST_F(PropertyDialog, RefusalsSayWhyKeepTheDialogOpenAndCancelGivesBackWhatTheApplyWrote) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  struct Case {
    const char* fault;
    const char* field;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"a duplicate name", "FTx_CtlNm", "txt受注日", "名前が不正です。    "},
      {"a tab index past the section", "FTx_TabIx", "99", "タブ移動順に指定した値が 0 から 8 の範囲にありません    "},
      {"an emptied tab index", "FTx_TabIx", "", "タブ移動順の値が不正です。    "},
      {"a negative width", "FTx_Width", "-1", "幅の値が不正です。    "},
      {"a top that is no number", "FTx_Top", "x", "上位置の値が不正です。    "},
  };
  for (const Case& c : cases) {
    messages.clear();
    Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
    const QString kept = text(d, c.field).Text();
    text(d, c.field).setText(QString::fromUtf8(c.value));
    d.FBt_Update_Click();
    ASSERT_EQ(messages.size(), 1) << c.fault;
    EXPECT_EQ(messages.first().trimmed(), QString::fromUtf8(c.message).trimmed()) << c.fault;
    ASSERT_TRUE(Forms::Find(QStringLiteral("Frm_CtlInfo"))) << c.fault;
    if (QByteArray(c.field) == "FTx_Width" || QByteArray(c.field) == "FTx_Top") {
      EXPECT_EQ(text(d, c.field).Text(), kept) << c.fault;
    }
    d.FBt_Cancel_Click();
  }

  // A refused width after an accepted name: the name is written while the dialog stays open, and Cancel takes
  // it back.
  messages.clear();
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  const int width = twips(QStringLiteral("txt備考"), "Width");
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtNote"));
  text(d, "FTx_Width").setText(QStringLiteral("-1"));
  d.FBt_Update_Click();
  EXPECT_TRUE(control(QStringLiteral("txtNote")));
  EXPECT_EQ(twips(QStringLiteral("txtNote"), "Width"), width);
  d.FBt_Cancel_Click();
  EXPECT_FALSE(control(QStringLiteral("txtNote")));
  EXPECT_TRUE(control(QStringLiteral("txt備考")));
}

TEST_F(PropertyDialog, FlagsCaptionFontAndAnEmptiedName) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("cmdGo"));
  auto* stop = d.find<vb::forms::Label>(QStringLiteral("FLb_TabStB"));
  auto* visible = d.find<vb::forms::Label>(QStringLiteral("FLb_VsiblB"));
  EXPECT_EQ(stop->Caption(), QStringLiteral("いいえ"));
  EXPECT_EQ(visible->Caption(), QStringLiteral("いいえ"));
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_CapTx"))->Caption(), QStringLiteral(" 表題"));
  stop->Click();
  EXPECT_EQ(stop->Caption(), QStringLiteral("はい"));
  text(d, "FTx_CtlNm").setText(QString());
  text(d, "FTx_CtlNm").LostFocus();
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QStringLiteral("cmdGo"));
  text(d, "FTx_CapTx").setText(QStringLiteral("開始(&S)"));
  d.FBt_Update_Click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(control(QStringLiteral("cmdGo"))->property(QStringLiteral("TabStop")).toBool());
  EXPECT_EQ(control(QStringLiteral("cmdGo"))->property(QStringLiteral("Caption")).toString(), QStringLiteral("開始(&S)"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->SubItems(1), QStringLiteral(" 12"));

  // A line has no font, caption or tab index: those fields are off and never written.
  Frm_CtlInfo& line = dialogFor(f, QStringLiteral("Line1"));
  EXPECT_FALSE(text(line, "FTx_TabIx").Enabled());
  EXPECT_FALSE(text(line, "FTx_CapTx").Enabled());
  EXPECT_FALSE(line.find<vb::forms::Frame>(QStringLiteral("FFr_Font"))->Visible());
  line.FBt_Update_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
}

TEST_F(PropertyDialog, TabOrderDialogAsksAndNoChangesNothing) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  Q_UNUSED(f);
  const QStringList before = Mod_FormS::MMn_AcsOb->blockLines();
  for (int key : {0, 2, 4}) {
    auto& d = static_cast<Frm_TabOdr&>(Forms::Get(QStringLiteral("Frm_TabOdr")));
    EXPECT_EQ(d.Caption(), QStringLiteral(" タブオーダーの一括設定"));
    EXPECT_EQ(win32::GetWindowLong(d.hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH);  // owned by the IDE
    messages.clear();
    answer = 7;  // No
    if (key == 0) {
      d.FBt_Start_Click();
    } else {
      int code = 83;
      d.KeyUp(code, key);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().trimmed().startsWith(QStringLiteral("タブオーダーを一括補正します。"))) << messages.first().toStdString();
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_TabOdr")));
    EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  }
  EXPECT_EQ(Mod_FormS::MMn_AcsOb->blockLines(), before);
}

TEST_F(PropertyDialog, WindowsAreDrawn) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  f.Move(0, 0, 9135, 9045);
  row(f, QStringLiteral("Text10"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  vyxtest::shoot(f.window(), QStringLiteral("Frm_Inform"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("Text1"));
  vyxtest::shoot(d.window(), QStringLiteral("Frm_CtlInfo"));
  Forms::Unload(QStringLiteral("Frm_CtlInfo"));
  vyxtest::shoot(Forms::Get(QStringLiteral("Frm_TabOdr")).window(), QStringLiteral("Frm_TabOdr"));
}

}  // namespace
