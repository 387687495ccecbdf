// A picture of the control-structure window: the header rows, the options and the coloured outline must be drawn
// (more than a blank surface).
#include "control_fixture.h"
#include "support/generated_project.h"
#include "support/screenshot.h"

#include "core/hooks/mod_forms.h"
#include "core/hooks/window_services.h"
#include "platform/forms/basic_controls.h"

#include <QTemporaryDir>

using namespace ctltest;

namespace {

TEST_F(ControlTest, ScreenshotOfTheOutline) {
  loadSample();
  caret(QStringLiteral("Module1"), 18);
  Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {
    Mod_Form::Dsp_Scr_Bar_Std(form);
    ::Dsp_Scr_Bar(form);
  };
  Mod_FormS::lineHeight = [] { return 270; };  // the code font's pitch, as the connection measures it
  Frm_Shared::MMn_CtlNw = true;
  auto& f = window();
  f.Move(0, 0, 11130, 8385);
  f.window()->show();
  f.Get_Inform(0);
  QCoreApplication::processEvents();
  ASSERT_FALSE(Mod_Control::View().FLs_Result.isEmpty());
  vyxtest::shoot(f.window(), QStringLiteral("control"), 5);
}

// Pictures of the window on a large generated project, for a look as a user has it (run with VYX_SHOTS set):
// the longest procedure outlined in a window of the usual size, with all its statements and the view list open,
// and in a narrow window.
TEST_F(ControlTest, ScreenshotsOnALargeGeneratedProject) {
  if (qEnvironmentVariable("VYX_SHOTS").isEmpty()) GTEST_SKIP() << "VYX_SHOTS names no folder";
  QTemporaryDir dir;
  std::pair<QString, int> longest;
  ASSERT_NO_FATAL_FAILURE(vyxtest::openLargeProject(dir.path(), vbe_, longest));
  const auto [module, line] = longest;
  caret(module, line);
  Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {
    Mod_Form::Dsp_Scr_Bar_Std(form);
    ::Dsp_Scr_Bar(form);
  };
  Mod_FormS::lineHeight = [] { return 270; };
  // Opened as the menu command opens it.
  Frm_Shared::MMn_CtlNw = true;
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Control"), false);
  QCoreApplication::processEvents();
  auto& f = window();
  f.Move(0, 0, 11130, 8385);
  QCoreApplication::processEvents();
  ASSERT_GT(Mod_Control::View().FLs_Result.size(), 20);
  vyxtest::shoot(f.window(), QStringLiteral("large-control"), 5);
  f.find<vb::forms::OptionButton>(QStringLiteral("FOp_State"), 3)->setValue(true);
  caret(module, line + 40);
  f.Get_Inform(0);
  f.Dsp_Hst_Viw();
  QCoreApplication::processEvents();
  vyxtest::shoot(f.window(), QStringLiteral("large-control-all"), 5);
  f.Move(0, 0, 6000, 5000);  // a narrow window
  QCoreApplication::processEvents();
  vyxtest::shoot(f.window(), QStringLiteral("large-control-narrow"), 5);
}

}  // namespace
