// The progress window: shown by the progress display, its texts and bar, the cancel button, closed at run end.
#include "anl_fixture.h"

#include "core/analysis/frm_getif.h"

#include <QCoreApplication>

using namespace Mod_Ref;

namespace {

class FrmGetIfTest : public anltest::AnlTest {
 protected:
  void SetUp() override {
    AnlTest::SetUp();
    Use_Frm_GetIf();
  }
  Frm_GetIf* Window() { return dynamic_cast<Frm_GetIf*>(vb::forms::Forms::Find(QStringLiteral("Frm_GetIf"))); }
};

TEST_F(FrmGetIfTest, ShowsPhaseStepsAndBar) {
  MRf_Opt.LinSec = 0;
  MRf_LnAll = 1;
  Dsp_Anl_Res(QStringLiteral("Mdl"), QString(), 10);
  Frm_GetIf* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(MRf_PrgSw);
  EXPECT_EQ(w->FLb_ActMs.Caption(), QStringLiteral("定義情報を解析しています。(2／3)"));
  EXPECT_FALSE(w->FLb_Prog.Visible());
  for (int i = 0; i < 3; ++i) Dsp_Anl_Res(QString(), QStringLiteral("Module2"), 0);
  EXPECT_EQ(w->FLb_MdlNm.Caption(), QStringLiteral("Module2 ( 3 / 10 )"));
  EXPECT_TRUE(w->FLb_Prog.Visible());
  EXPECT_NEAR(w->FLb_Prog.Width(), 0.3 * w->FPc_Prog.ScaleWidth(), vb::forms::kTwipsPerPixel);
  EXPECT_EQ(w->FLb_Prog.BackColor(), 0xFFFF00);  // green and blue of 0,255,255 as &HBBGGRR

  int answer = 7;
  Srv_Links::systemMessageBox = [&](qintptr, const QString&, const QString&, int) { return answer; };
  w->FBt_CanAn.Click();
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_NE(Window(), nullptr);
  answer = 6;
  w->FBt_CanAn.Click();
  EXPECT_TRUE(MRf_CanFg);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(MRf_PrgSw);
}

TEST_F(FrmGetIfTest, AFastRunNeverShowsItAndAnyRunClosesIt) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QStringLiteral("Sub A()\nx = 1\nEnd Sub\n")}}));
  MRf_Opt.LinSec = 1000000;
  bool seen = false;
  Srv_Links::doEvents = [&] { seen = seen || MRf_PrgSw; };
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(seen);
  MRf_Opt.LinSec = 0;
  MRf_ReAnl = true;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(MRf_PrgSw);
  EXPECT_EQ(Window(), nullptr);
}

}  // namespace
