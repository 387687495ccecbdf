// The VB6 IDE's own services: the module's window comes forward before a tool window opens (its designer for
// control information asked from the designer), and the edition's commands are there.
#include "vb6_fixture.h"

#include "connect/connect.h"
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

TEST_F(IdeServicesTest, TheEditionsCommandsAreThereTheSqlAssistantOnceItsWindowIs) {
  EXPECT_TRUE(Connect::available(QStringLiteral("CTE_CP_1")));
  EXPECT_FALSE(Connect::available(QStringLiteral("CEd_SQ_1")));  // its window belongs to the SQL assistant
}

}  // namespace
