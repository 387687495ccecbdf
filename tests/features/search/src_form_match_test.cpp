// Form and report control statements by host, and the error-routine calls of developer mode.
#include "search_fixture.h"

using namespace srctest;
using Mod_Search::View;

namespace {

TEST_F(SearchTest, AccessFormAndReportStatements) {
  Load({{QStringLiteral("Form_F1"), vbe::vbext_ct_Document, QStringLiteral("Option Explicit")},
        {QStringLiteral("M"), vbe::vbext_ct_StdModule,
         Lines({"Sub Op()", "    DoCmd.OpenForm \"F1\"", "    DoCmd.OpenForm frmName", "    ' DoCmd.OpenForm \"F1\"",
                "    DoCmd.Close acForm, \"F1\" ' x", "    x = 1", "End Sub"})}});
  Caret(QStringLiteral("M"), 2);
  Search(6, {}, 0);
  // The search was started without words: the engine fills them itself, and the document module
  // Form_F1 counts as F1, without its prefix.
  EXPECT_EQ(Src_Eng::MMn_SWord, QStringList{"F1"});
  EXPECT_EQ(Hits(), (QStringList{"M:2:DoCmd.OpenForm \"F1\"[F1]", "M:3:DoCmd.OpenForm frmName",
                                 "M:5:DoCmd.Close acForm, \"F1\" ' x[F1]"}));
}

TEST_F(SearchTest, OtherHostFormStatements) {
  // Must follow SetUp, which sets the host to Access for each test.
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  Load({{QStringLiteral("M"), vbe::vbext_ct_StdModule,
         Lines({"Sub Op()", "    M.Show ", "    Nope.Show ", "    frm.Hide ", "    Load \"x\"", "    Unload Me",
                "    x = 1", "End Sub"})}});
  Caret(QStringLiteral("M"), 2);
  Search(6, {}, 0);
  // M is a module of the project and Nope is not, so only M.Show is listed; frm.Hide is a hit
  // although no module is called frm.
  EXPECT_EQ(Hits(), (QStringList{"M:2:M.Show[M]", "M:4:frm.Hide[frm]", "M:6:Unload Me[Me]"}));
}

TEST_F(SearchTest, ErrorRoutineCallsThatDoNotFitTheirProcedure) {
  Load({{QStringLiteral("M"), vbe::vbext_ct_StdModule,
         Lines({"Sub P()", "    Call Error_Dis(\"S\", ECs_MDlNm & \" -> P\")", "    Call Error_Dis(\"S\", ECs_MDlNm & \" -> Q\")",
                "    Call Error_Dis(ECs_MDlNm & \" -> P\")", "    x = 1 ' Call Error_Dis(", "End Sub"})}});
  Caret(QStringLiteral("M"), 2);
  Src_Eng::FCnd.comSc = 0;
  Search(71, {}, 0);
  EXPECT_EQ(HitLines(), (QList<int>{3, 4}));
  Src_Eng::FCnd.comSc = 1;
  Search(71, {}, 0);
  EXPECT_EQ(HitLines(), (QList<int>{3, 4, 5}));
}

}  // namespace
