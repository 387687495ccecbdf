// The analysis in the VB6 edition: a form module's control words are its designer's controls, each with its
// type, Text, Caption and Tag, and a Sub is an event procedure only for a control, the designer word or a
// WithEvents variable of its module.
#include "vb6_fixture.h"

#include "core/analysis/mod_sub_store.h"

namespace {

class ModuleRecordsTest : public vb6test::Vb6Test {
 protected:
  void SetUp() override {
    Vb6Test::SetUp();
    for (const char* k : {"Public", "Private", "Sub", "Function", "End", "Dim", "As", "Long", "Option", "Explicit",
                          "Integer", "WithEvents", "Set", "New"})
      Mod_Ref::MRf_KWdBn.insert(QLatin1String(k));
  }
  void TearDown() override {
    Mod_Ref::MRf_KWdBn.clear();
    Vb6Test::TearDown();
  }
  QString kindOf(const QString& module, const QString& member) {
    if (!Mod_Sub::Set_Mem_Fld(module, member)) return QStringLiteral("none");
    return Mod_Ref::MRf_MemKd;
  }
};

TEST_F(ModuleRecordsTest, AFormsControlWordsAreItsDesignersControls) {
  vbe::CodeModule* code = component(QStringLiteral("frmTabs"))->CodeModule();
  code->InsertLines(code->CountOfLines() + 1,
                    QStringLiteral("Private Sub cmdgo_GotFocus(Index As Integer)\r\nEnd Sub\r\n"
                                   "Private Sub Foo_Click()\r\nEnd Sub\r\n"
                                   "Private Sub MDIForm_Unload(Cancel As Integer)\r\nEnd Sub"));
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(QStringLiteral("frmTabs"));
  ASSERT_TRUE(e);
  QStringList keys;
  for (const QString& item : e->Ctl) keys << item.section(u'\t', 0, 0);
  EXPECT_EQ(keys, (QStringList{"Form", "MDIForm", "tabMain", "fraInner", "txtName", "cmdGo(0)", "cmdGo(1)", "mnuFile", "|"}));
  EXPECT_TRUE(e->Ctl.contains(QStringLiteral("cmdGo(1)\tVB.CommandButton\t\tStop\t")));
  EXPECT_TRUE(e->Ctl.contains(QStringLiteral("txtName\tVB.TextBox\t\t\t")));
  EXPECT_TRUE(e->Ctl.contains(QStringLiteral("tabMain\tTabDlg.SSTab\t\t\t")));

  struct Case {
    const char* member;
    const char* kind;
  };
  for (const Case& c : {Case{"cmdGo_Click", "0"}, Case{"cmdgo_GotFocus", "0"}, Case{"Form_Load", "0"},
                        Case{"MDIForm_Unload", "0"}, Case{"Foo_Click", "1"}})
    EXPECT_EQ(kindOf(QStringLiteral("frmTabs"), QString::fromLatin1(c.member)), QString::fromLatin1(c.kind)) << c.member;
}

// The analysis opens a form's designer to read its controls; the form is not changed by that, and a designer
// that was closed stays closed. A module without code lines has no members and no code.
TEST_F(ModuleRecordsTest, ReadingTheControlsLeavesTheFormUnchangedAndAnEmptyModuleEmpty) {
  vbe::VBComponent* form = component(QStringLiteral("frmTabs"));
  ASSERT_FALSE(form->HasOpenDesigner());
  ASSERT_FALSE(form->IsDirty());
  vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("modEmpty"), QStringList());
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  EXPECT_FALSE(form->IsDirty());
  EXPECT_FALSE(form->HasOpenDesigner());
  const Mod_Ref::MdlEnt* f = Mod_Ref::MRf_MdlCl.find(QStringLiteral("frmTabs"));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->Ctl.isEmpty());
  const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(QStringLiteral("modEmpty"));
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->Mem.isEmpty()) << e->Mem.count();
  EXPECT_TRUE(e->Ctl.isEmpty());
  EXPECT_TRUE(e->RCd.isEmpty());
}

// A designer module's event sources are the add-in and data-report words: no control closes its list.
TEST_F(ModuleRecordsTest, ADesignerModuleKnowsItsDesignerWordsAsEventSources) {
  vbe_->ActiveVBProject()->VBComponents().Add(
      vbe::vbext_ct_ActiveXDesigner, QStringLiteral("dsrConnect"),
      {QStringLiteral("Option Explicit"), QString(), QStringLiteral("Private Sub AddinInstance_OnConnection()"),
       QStringLiteral("End Sub"), QStringLiteral("Private Sub Other_Click()"), QStringLiteral("End Sub")});
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(QStringLiteral("dsrConnect"));
  ASSERT_TRUE(e);
  QStringList keys;
  for (const QString& item : e->Ctl) keys << item.section(u'\t', 0, 0);
  EXPECT_EQ(keys, (QStringList{"AddinInstance", "DataReport"}));
  EXPECT_EQ(kindOf(QStringLiteral("dsrConnect"), QStringLiteral("AddinInstance_OnConnection")), QStringLiteral("0"));
  EXPECT_EQ(kindOf(QStringLiteral("dsrConnect"), QStringLiteral("Other_Click")), QStringLiteral("1"));
}

TEST_F(ModuleRecordsTest, AClassKnowsOnlyItsWithEventsVariablesAsEventSources) {
  vbe::CodeModule* code = component(QStringLiteral("clsCustomer"))->CodeModule();
  code->InsertLines(code->CountOfLines() + 1,
                    QStringLiteral("Private Sub Class_Click()\r\nEnd Sub\r\nPrivate Sub ws_Click()\r\nEnd Sub"));
  code->InsertLines(code->CountOfDeclarationLines() + 1, QStringLiteral("Private WithEvents ws As frmTabs"));
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(QStringLiteral("clsCustomer"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Ctl, QStringList{QStringLiteral("ws")});
  EXPECT_EQ(kindOf(QStringLiteral("clsCustomer"), QStringLiteral("Class_Click")), QStringLiteral("1"));
  EXPECT_EQ(kindOf(QStringLiteral("clsCustomer"), QStringLiteral("ws_Click")), QStringLiteral("0"));
}

// An MDI form is read as a form: its module record has the form's type code 5, its words are the form's and the
// MDI form's with its controls, and its Subs for the MDI form and for its controls are event procedures.
TEST_F(ModuleRecordsTest, AnMdiFormIsReadAsAForm) {
  addMdiForm("0", "Private Sub MDIForm_Load()\r\n"
                  "End Sub\r\n"
                  "Private Sub picBar_Click()\r\n"
                  "End Sub\r\n");
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(QStringLiteral("mdiShell"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Mdl.section(u'\t', 1, 1), QStringLiteral("5"));
  QStringList keys;
  for (const QString& item : e->Ctl) keys << item.section(u'\t', 0, 0);
  EXPECT_EQ(keys, (QStringList{"Form", "MDIForm", "picBar", "|"}));
  EXPECT_TRUE(e->Ctl.contains(QStringLiteral("picBar\tVB.PictureBox\t\t\t")));
  EXPECT_EQ(kindOf(QStringLiteral("mdiShell"), QStringLiteral("MDIForm_Load")), QStringLiteral("0"));
  EXPECT_EQ(kindOf(QStringLiteral("mdiShell"), QStringLiteral("picBar_Click")), QStringLiteral("0"));
}

}  // namespace
