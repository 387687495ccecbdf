// The structure window in the VB6 edition: the module list shows where each source file lies, and the
// procedure filter names each control's caption beside it, read through the form's designer, which it leaves
// hidden.
#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "features/structure/frm_list.h"
#include "features/structure/structure_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "support/project/keywords.h"
#include "vb6_fixture.h"

#include <QTemporaryDir>

namespace {

class Vb6ListTest : public vb6test::Vb6FrameworkTest {
 public:
  void install() override { features::structure::install(); }
  void caret(const QString& module, int line) {
    vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(line, 1, line, 1);
  }
  Frm_List& list() { return vb::forms::Forms::Get<Frm_List>(QStringLiteral("Frm_List")); }
  QString place(const char* module) {
    return list().modules().ListItems().Item(QString::fromLatin1(module)).SubItems(12);
  }
};

TEST_F(Vb6ListTest, TheModuleListShowsWhereEachSourceFileLies) {
  caret(QStringLiteral("frmTabs"), 4);
  list().Get_Inform(true);
  vb::forms::ListView& m = list().modules();
  EXPECT_EQ(m.ColumnHeaders().Item(13).Text(), QStringLiteral("管理ディレクトリ"));
  EXPECT_EQ(m.ColumnHeaders().Item(12).Width(), 2000);
  EXPECT_EQ(place("frmTabs"), QStringLiteral("　") + dir.filePath(QStringLiteral("frmTabs.frm")));
  EXPECT_EQ(place("modUtil"), QStringLiteral("▲") + dir.filePath(QStringLiteral("Common/modUtil.bas")));
  // The project's folder written in other letter case is another folder.
  const QString folder = dir.path();
  const qsizetype cut = folder.lastIndexOf(u'/') + 1;
  vbe_->ActiveVBProject()->setFileName(folder.left(cut) + folder.mid(cut).toUpper() + QStringLiteral("/Project1.vbp"));
  list().Get_Inform(true);
  EXPECT_EQ(place("frmTabs"), QStringLiteral("▲") + dir.filePath(QStringLiteral("frmTabs.frm")));
  // A module added and never saved, in a saved project, is unsaved; with no code at all it is marked "－".
  vbe_->ActiveVBProject()->setFileName(dir.filePath(QStringLiteral("Project1.vbp")));
  vbe_->ActiveVBProject()->VBComponents().Add(1, QStringLiteral("modNew"), QStringList());
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  list().Get_Inform(true);
  EXPECT_EQ(place("modNew"), QStringLiteral("▲未保存"));
  EXPECT_EQ(list().modules().ListItems().Item(QStringLiteral("modNew")).SubItems(1), QStringLiteral("－"));
  EXPECT_EQ(place("frmTabs"), QStringLiteral("　") + dir.filePath(QStringLiteral("frmTabs.frm")));
  // A project never saved: every module is unsaved.
  vbe_->ActiveVBProject()->setFileName(QStringLiteral("Project1"));
  list().Get_Inform(true);
  EXPECT_EQ(place("frmTabs"), QStringLiteral("▲未保存"));
  EXPECT_EQ(place("modMain"), QStringLiteral("▲未保存"));
}

TEST_F(Vb6ListTest, TheProcedureFilterNamesTheCaptionAndLeavesTheDesignerHidden) {
  vbe::VBComponent* form = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("frmTabs"));
  form->DesignerWindow()->setVisible(true);  // the programmer has the designer open
  // A second event procedure of the button, and one of a text box.
  vbe::CodeModule* code = form->CodeModule();
  code->InsertLines(code->CountOfLines() + 1, QStringLiteral("\r\nPrivate Sub cmdGo_GotFocus(Index As Integer)\r\nEnd Sub\r\n"
                                                             "\r\nPrivate Sub txtName_Change()\r\nEnd Sub"));
  Mod_Ref::reset();  // the project analysed afresh with them
  Mod_Ref::MRf_PrjNm = vbe_->ActiveVBProject()->Name();
  Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  caret(QStringLiteral("frmTabs"), 4);
  list().Get_Inform(true);
  auto* filter = list().find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i);
  EXPECT_EQ(entries.count(QStringLiteral(" cmdGo  (Go) ")), 1) << entries.join(u'|').toStdString();
  EXPECT_TRUE(entries.contains(QStringLiteral(" txtName"))) << entries.join(u'|').toStdString();
  // The form's own entry comes before the controls'.
  ASSERT_TRUE(entries.contains(QStringLiteral(" Form"))) << entries.join(u'|').toStdString();
  EXPECT_LT(entries.indexOf(QStringLiteral(" Form")), entries.indexOf(QStringLiteral(" cmdGo  (Go) ")));
  EXPECT_LT(entries.indexOf(QStringLiteral(" Form")), entries.indexOf(QStringLiteral(" txtName")));
  EXPECT_FALSE(form->HasOpenDesigner());
  // Choosing the entry lists the control's event procedures.
  filter->setListIndex(int(entries.indexOf(QStringLiteral(" cmdGo  (Go) "))));
  QStringList shown;
  for (int i = 1; i <= list().members().ListItems().Count(); ++i) shown << list().members().ListItems().Item(i).Text();
  shown.sort();
  EXPECT_EQ(shown, (QStringList{QStringLiteral(" cmdGo_Click"), QStringLiteral(" cmdGo_GotFocus")}));
  // A designer that was closed is hidden again after its captions are read.
  list().Get_Inform(true);
  EXPECT_FALSE(form->HasOpenDesigner());
}

}  // namespace
