// The usage kinds of the search in the VB6 edition: a name is resolved by its member, its module, a module named
// in front of it, the target of an enclosing With block, and alone; the Access build's document modules
// ("Form_" and "Report_" before a module name) are never tried.
#include "features/search/search_fixture.h"

#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "features/search/search_feature.h"
#include "hosts/vb6/vb6_feature.h"
#include "platform/scripting/vb_error.h"
#include "ui/framework/feature_registry.h"

#include <algorithm>

using namespace srctest;

namespace {

const QString kM1 = Lines({
    "Option Explicit",                                 // 1
    "Public Const K1 = 1",                             // 2
    "Public Const K2 = K1",                            // 3  a Const line marks nothing
    "Public Type MyType",                              // 4
    "    a As Long",                                   // 5
    "End Type",                                        // 6
    "Sub S1()",                                        // 7
    "    Dim t As MyType",                             // 8  marks the type, not the variable
    "    Dim x As Integer",                            // 9
    "    Dim a1 As String, b1 As String, c As Long",   // 10
    "    x% = 1",                                      // 11 x assigned through its suffix
    "    If a1$ = b1$ Then c = 1",                     // 12 c assigned after two suffixed names
    "    ' K1",                                        // 13
    "    Call M2.Proc(v)",                             // 14
    "    Debug.Print M2.z",                            // 15
    "    Call Main(cnt)",                              // 16 not Form_Main's cnt
    "    Dim d As frmA.FT",                            // 17 a type of the module named in front of it
    "    With frmA",                                   // 18
    "        n = .Colour",                             // 19 an enum reached through the With target
    "    End With",                                    // 20
    "    y = [w]",                                     // 21 a bracketed name is no name
    "End Sub",                                         // 22
});

const QString kM2 = Lines({
    "Option Explicit",
    "Public v As Long",
    "Public w As Long",
    "Public z As Long",
    "Public q2 As Long",
    "Public Sub Proc(ByVal q As Long)",
    "End Sub",
});

const QString kFrmA = Lines({
    "Option Explicit",
    "Public Type FT",
    "    f As Long",
    "End Type",
    "Public Type FT2",
    "    g As Long",
    "End Type",
    "Public Enum Colour",
    "    Red",
    "End Enum",
    "Public Enum Shade",
    "    Dark",
    "End Enum",
    "Private Type PT",
    "    h As Long",
    "End Type",
    "Private Enum Hue",
    "    Light",
    "End Enum",
});

const QString kFormMain = Lines({"Option Explicit", "Private cnt As Long"});

// A local that hides a module-level variable of its name, and a member reached through a With target that has the
// name of another module's public variable.
const QString kM4 = Lines({
    "Option Explicit",
    "Private p As Long",         // hidden by S3's own p: never used
    "Private r As Long",
    "Sub S3()",
    "    Dim p As Long",
    "    Static s As Long",        // declared, never used
    "    p = r + 1",
    "    With frmA",
    "        r = p + .q2",         // .q2 is frmA's, not M2's q2
    "    End With",
    "End Sub",
});

// A private type reached through its module's name, a With target that is itself a variable, and a private enum
// reached through the With target after an End With that closed no block.
const QString kM5 = Lines({
    "Option Explicit",
    "Sub S5()",
    "    Dim e As frmA.PT",     // frmA's private type, named through its module
    "    Dim o As Object",
    "    With o",               // the target is a use of o
    "    End With",
    "    End With",             // no block open: changes nothing
    "    With frmA",
    "        Debug.Print .Hue", // frmA's private enum, through the With target
    "    End With",
    "End Sub",
});

class Vb6UsageSearchTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    Features::reset();
    features::search::install();
    hosts::vb6::install();
    Load({{QStringLiteral("M1"), vbe::vbext_ct_StdModule, kM1},
          {QStringLiteral("M2"), vbe::vbext_ct_StdModule, kM2},
          {QStringLiteral("frmA"), vbe::vbext_ct_VBForm, kFrmA},
          {QStringLiteral("Form_Main"), vbe::vbext_ct_VBForm, kFormMain},
          {QStringLiteral("M4"), vbe::vbext_ct_StdModule, kM4},
          {QStringLiteral("M5"), vbe::vbext_ct_StdModule, kM5}});
    Caret(QStringLiteral("M1"), 11);
  }
  void TearDown() override {
    Src_Eng::Edition = {};
    Features::reset();
    Connect::Clr_Cmds();
    Hooks_Reset();
    SearchTest::TearDown();
  }
  static QStringList Sorted(QStringList l) {
    l.sort();
    return l;
  }
};

TEST_F(Vb6UsageSearchTest, EachUsageKindResolvesNamesWithoutDocumentModules) {
  struct Case {
    const char* name;
    int kind;
    QStringList names;
  };
  const Case cases[] = {
      {"unused variables: Dim and Static lines, a bracketed name, another module's Form_ neighbour, a name after a "
       "point and a local of the same name mark nothing", 7,
       {"cnt", "d", "e", "p", "q2", "s", "t", "w"}},
      {"unused constants: a Const line and a comment give no marks", 10, {"K1", "K2"}},
      {"assigned only: a suffixed name, and a name after two suffixed ones judged at its own place", 19, {"c", "x"}},
      {"unused types: a Dim marks its type, a module named in front resolves another module's type, a private one "
       "too", 22, {"FT2"}},
      {"unused enums: a name after a point is tried with the With target, also after a stray End With", 23,
       {"Shade"}},
      {"global uses: a qualified name is found by its last part and emphasized whole, a name after a point is "
       "none", 14, {"M2.z", "v"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search(c.kind, {}, 2);
    EXPECT_EQ(Sorted(HitNames()), c.names) << Hits().join(u'\n').toStdString();
  }
}

// The statements that use module-level and local variables: each line that uses one is listed once, a With target
// that is a local counts, a member after a point does not, and another module's private variable named through a
// document module's short name is none.
TEST_F(Vb6UsageSearchTest, StatementsUsingModuleLevelOrLocalVariablesAreListed) {
  struct Case {
    const char* name;
    int kind;
    QStringList lines;  // "module:statement"
  };
  const Case cases[] = {
      {"module-level uses", 15, {"M4:p = r + 1", "M4:r = p + .q2"}},
      {"local uses", 16,
       {"M1:If a1$ = b1$ Then c = 1", "M1:x% = 1", "M4:p = r + 1", "M4:r = p + .q2", "M5:With o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search(c.kind, {}, 2);
    QStringList got;
    for (const QString& h : Hits()) {
      const QString text = h.section(u':', 2);
      got << h.section(u':', 0, 0) + u':' + text.left(text.indexOf(u'[')).trimmed();
    }
    EXPECT_EQ(Sorted(got), c.lines) << Hits().join(u'\n').toStdString();
  }
}

TEST_F(Vb6UsageSearchTest, TheSharedMatcherWouldTakeAFormModulesVariableForTheNameAfterIt) {
  // The Access build reads "Main cnt" as the document module Form_Main's cnt; the VB6 edition has no such modules.
  Search(7, {}, 2);
  EXPECT_TRUE(HitNames().contains(QStringLiteral("cnt")));
  Src_Eng::Edition.Chk_Refer = nullptr;
  Search(7, {}, 2);
  EXPECT_FALSE(HitNames().contains(QStringLiteral("cnt")));
}

TEST_F(Vb6UsageSearchTest, TenNestedWithBlocksAreAcceptedAndAnEleventhStopsTheSearch) {
  auto nested = [](int depth) {
    QStringList lines{QStringLiteral("Sub Deep()"), QStringLiteral("    Dim u As Long")};
    for (int i = 0; i < depth; ++i) lines << QStringLiteral("    With o%1").arg(i);
    lines << QStringLiteral("    u = 1");
    for (int i = 0; i < depth; ++i) lines << QStringLiteral("    End With");
    lines << QStringLiteral("End Sub");
    return lines.join(QStringLiteral("\r\n"));
  };
  Load({{QStringLiteral("M3"), vbe::vbext_ct_StdModule, nested(10)}});
  Caret(QStringLiteral("M3"), 2);
  Search(19, {}, 1);
  EXPECT_EQ(HitNames(), QStringList{QStringLiteral("u")});

  Load({{QStringLiteral("M3"), vbe::vbext_ct_StdModule, nested(11)}});
  Caret(QStringLiteral("M3"), 2);
  try {
    Search(19, {}, 1);
    ADD_FAILURE() << "the eleventh With did not stop the search";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 9999);
    EXPECT_EQ(e.description(), QStringLiteral("修飾の制限数(10)を超過しました。"));
  }
}

}  // namespace
