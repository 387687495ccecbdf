// The VB6 IDE's own services: the module's window comes forward before a tool window opens (its designer for
// control information asked from the designer), and the edition's commands are there.
#include "vb6_fixture.h"

#include "connect/connect.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "hosts/vb6/vb6_feature.h"
#include "platform/forms/form.h"
#include "platform/vbe/vbe_window.h"
#include "ui/framework/mod_form.h"

namespace {

class IdeServicesTest : public vb6test::Vb6Test {
 protected:
  void SetUp() override {
    Vb6Test::SetUp();
    Connect::Clr_Cmds();
    hosts::vb6::install();
  }
  void TearDown() override {
    Connect::Clr_Cmds();
    vb::forms::Forms::reset();
    Vb6Test::TearDown();
  }
};

TEST_F(IdeServicesTest, TheCodeWindowOrTheDesignerComesForward) {
  vbe::VBComponent* form = component(QStringLiteral("frmTabs"));
  // From the code: any tool window brings the code window forward.
  showCode(QStringLiteral("frmTabs"), 3, 1);
  Dsp_AMd_Win(QStringLiteral("Frm_Inform"));
  EXPECT_FALSE(form->HasOpenDesigner());
  EXPECT_EQ(vbe_->ActiveWindow(), form->CodeModule()->CodePane()->Window());

  // From the designer, control information brings the designer forward and rolls the other windows down.
  vb::forms::Forms::Register(QStringLiteral("Frm_List"), [] { return std::make_unique<vb::forms::Form>(QStringLiteral("Frm_List")); });
  vb::forms::Form& list = vb::forms::Forms::Get(QStringLiteral("Frm_List"));
  list.Show();
  vbe::Window* designer = form->DesignerWindow();
  designer->setVisible(true);
  designer->SetFocus();
  win32::WindowRegistry::instance().setCaption(ide, QStringLiteral("SalesMgr - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [frmTabs (Form)]"));
  Mod_Form::MMn_EdtMd = false;
  Dsp_AMd_Win(QStringLiteral("Frm_Inform"));
  EXPECT_EQ(vbe_->ActiveWindow(), designer);
  EXPECT_EQ(list.WindowState(), 1);
  // Any other window from the designer: the code window.
  Dsp_AMd_Win(QStringLiteral("Frm_Search"));
  EXPECT_EQ(vbe_->ActiveWindow(), form->CodeModule()->CodePane()->Window());
}

// Control information asked for outside code editing over a module that has no designer: the module's code window
// comes forward, and the other add-in windows stay as they are.
TEST_F(IdeServicesTest, AModuleWithoutADesignerBringsItsCodeWindowAndMinimisesNothing) {
  vbe::CodePane* pane = showCode(QStringLiteral("modDB"), 1, 1);
  vb::forms::Forms::Register(QStringLiteral("Frm_List"), [] { return std::make_unique<vb::forms::Form>(QStringLiteral("Frm_List")); });
  vb::forms::Form& list = vb::forms::Forms::Get(QStringLiteral("Frm_List"));
  list.Show();
  vbe::Window* project = vbe_->toolWindow(vbe::vbext_wt_ProjectWindow);
  project->setVisible(true);
  project->SetFocus();  // the Project window is active: no code window is being edited
  win32::WindowRegistry::instance().setCaption(ide, QStringLiteral("SalesMgr - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ]"));
  ASSERT_EQ(vbe_->ActiveWindow(), project);
  ASSERT_FALSE(Chk_Edt_Mod());
  Mod_Form::MMn_EdtMd = false;
  Dsp_AMd_Win(QStringLiteral("Frm_Inform"));
  EXPECT_EQ(vbe_->ActiveWindow(), pane->Window());
  EXPECT_EQ(list.WindowState(), 0);
}

// The project's name comes from the object model as the project's properties set it: the active project of a
// group, a renamed project under its new name, and nothing without a project.
TEST_F(IdeServicesTest, TheProjectNameIsTheActiveProjectsOwnName) {
  vbe::VBProject* sales = vbe_->ActiveVBProject();
  EXPECT_EQ(Get_Prj_Nam(), QStringLiteral("SalesMgr"));
  auto second = std::make_unique<vbe::VBProject>();
  second->setName(QStringLiteral("Tools.v2"));
  vbe::VBProject* tools = vbe_->VBProjects().Add(std::move(second));
  vbe_->setActiveVBProject(tools);
  EXPECT_EQ(Get_Prj_Nam(), QStringLiteral("Tools.v2"));  // unchanged, its point kept
  vbe_->setActiveVBProject(sales);
  sales->setName(QStringLiteral("SalesMgr2"));
  EXPECT_EQ(Get_Prj_Nam(), QStringLiteral("SalesMgr2"));
  vbe_->VBProjects().Remove(tools);
  vbe_->VBProjects().Remove(sales);
  EXPECT_EQ(Get_Prj_Nam(), QString());
}

TEST_F(IdeServicesTest, TheEditionsCommandsAreThereTheSqlAssistantOnceItsWindowIs) {
  EXPECT_TRUE(Connect::available(QStringLiteral("CTE_CP_1")));
  EXPECT_FALSE(Connect::available(QStringLiteral("CEd_SQ_1")));  // its window belongs to the SQL assistant
}

}  // namespace
