// The usage kinds (two passes over candidates) and the argument kinds.
#include "search_fixture.h"

#include "platform/scripting/vb_error.h"
#include "support/error_of.h"

using namespace srctest;
using Mod_Search::View;

namespace {

const QString kU1 = Lines({
    "Option Explicit",                                  // 1
    "Public v As Long",                                 // 2
    "Private p As Long",                                // 3
    "Private unusedMod As Long",                        // 4
    "Public Const PC = 1",                              // 5
    "Private Const UNUSEDC = 2",                        // 6
    "Public Type T",                                    // 7
    "    a As Long",                                    // 8
    "End Type",                                         // 9
    "Public Type U",                                    // 10
    "    b As Long",                                    // 11
    "End Type",                                         // 12
    "Public Enum E",                                    // 13
    "    E1",                                           // 14
    "End Enum",                                         // 15
    "Sub S1(ByRef r As Long, ByVal w As Long, k As Long)",  // 16 (1)
    "    Dim loc As Long, never As Long",               // 17 (2)
    "    Dim t1 As T",                                  // 18 (3)
    "    p = 1",                                        // 19 (4)
    "    loc = 2",                                      // 20 (5)
    "    Debug.Print loc + v + PC + v$",                // 21 (6)
    "    r = 5",                                        // 22 (7)
    "    Call S2(z:=w)",                                // 23 (8)
    "End Sub",                                          // 24
    "Sub S2(z As Long)",                                // 25 (1)
    "End Sub",                                          // 26
    "Private Sub Form_Load()",                          // 27 (1)
    "End Sub",                                          // 28
});

const QString kU2 = Lines({
    "Option Explicit",
    "Public v As Long",  // a second public v: the first one met is the candidate
    "Sub Other()",
    "    With obj",
    "        .Value = 1",
    "    End With",
    "End Sub",
});

class UsageSearchTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Load({{QStringLiteral("U1"), vbe::vbext_ct_StdModule, kU1}, {QStringLiteral("U2"), vbe::vbext_ct_StdModule, kU2}});
    Caret(QStringLiteral("U1"), 20);
  }
};

TEST_F(UsageSearchTest, EachUsageKindReportsItsNames) {
  struct Case {
    const char* name;
    int kind, scope;
    QStringList names;
  };
  const Case cases[] = {
      {"unused variables: never named again; a Dim line never marks", 7, 1, {"unusedMod", "never", "t1"}},
      {"assigned but never read", 19, 1, {"p"}},
      {"unused constants", 10, 1, {"UNUSEDC"}},
      {"unused types: a Dim As T marks T", 22, 1, {"U"}},
      {"unused enums", 23, 1, {"E"}},
      {"global variable uses: two mentions, one hit", 14, 1, {"v", "v"}},
      {"module variable uses", 15, 1, {"p", "v", "v"}},
      {"local variable uses", 16, 0, {"loc", "loc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search(c.kind, {}, c.scope);
    EXPECT_EQ(HitNames(), c.names) << Hits().join(u'\n').toStdString();
  }
}

TEST_F(UsageSearchTest, TwoNamesOnOneStatementAreOneHit) {
  Search(14, {}, 1);
  EXPECT_EQ(HitLines(), (QList<int>{6}));
}

TEST_F(UsageSearchTest, UnusedNamesOfOneLineMergeIntoOneHit) {
  Load({{QStringLiteral("U3"), vbe::vbext_ct_StdModule, Lines({"Sub P()", "    Dim a As Long, b As Long", "End Sub"})}});
  Caret(QStringLiteral("U3"), 2);
  Search(7, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"U3:2:Dim a As Long, b As Long[a|b]"}));
}

TEST_F(UsageSearchTest, ArgumentsAssignedByReferenceAndUnused) {
  Search(20, {}, 1);
  // The assignment, and the header with the assigned names.
  EXPECT_EQ(Hits(), (QStringList{"U1:1:Sub S1(ByRef r As Long, ByVal w As Long, k As Long)[r]", "U1:7:r = 5[r]"}));
  Search(21, {}, 1);
  // w is used after ":=".
  EXPECT_EQ(Hits(), (QStringList{"U1:1:Sub S1(ByRef r As Long, ByVal w As Long, k As Long)[k]",
                                 "U1:1:Sub S2(z As Long)[z]"}));
  // An assignment to a ByVal argument is no hit; an argument named only in a trailing comment is unused.
  Load({{QStringLiteral("U4"), vbe::vbext_ct_StdModule,
         Lines({"Sub T(ByVal a As Long, b As Long, n As Long)", "    a = 1", "    b = a", "    x = 1 ' n", "End Sub"})}});
  Caret(QStringLiteral("U4"), 2);
  Search(20, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"U4:1:Sub T(ByVal a As Long, b As Long, n As Long)[b]", "U4:3:b = a[b]"}));
  Search(21, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"U4:1:Sub T(ByVal a As Long, b As Long, n As Long)[n]"}));
}

TEST_F(UsageSearchTest, PublicCandidateWidensThePassToEveryModule) {
  Load({{QStringLiteral("A1"), vbe::vbext_ct_StdModule, Lines({"Public g As Long", "Sub P()", "End Sub"})},
        {QStringLiteral("A2"), vbe::vbext_ct_StdModule, Lines({"Sub Q()", "    x = g", "End Sub"})}});
  Caret(QStringLiteral("A1"), 3);
  Search(7, {}, 1);  // module scope, but g is public and used in A2
  EXPECT_TRUE(HitNames().isEmpty());
}

TEST_F(UsageSearchTest, WithObjectAndFormQualifiersFindTheirCandidates) {
  Load({{QStringLiteral("Form_F1"), vbe::vbext_ct_Document, Lines({"Public fv As Long", "Public Sub Shw()", "End Sub"})},
        {QStringLiteral("Q"), vbe::vbext_ct_StdModule, Lines({"Sub R()", "    x = Forms!F1!fv", "End Sub"})}});
  Caret(QStringLiteral("Q"), 2);
  Search(14, {}, 2);
  EXPECT_EQ(Hits(), (QStringList{"Q:2:x = Forms!F1!fv[fv]"}));
  // Without the form's name the word is not the form's variable.
  Load({{QStringLiteral("Form_F1"), vbe::vbext_ct_Document, Lines({"Public fv As Long", "Public Sub Shw()", "End Sub"})},
        {QStringLiteral("Q"), vbe::vbext_ct_StdModule, Lines({"Sub R()", "    x = fv", "End Sub"})}});
  Caret(QStringLiteral("Q"), 2);
  Search(14, {}, 2);
  EXPECT_TRUE(Hits().isEmpty()) << Hits().join(u'\n').toStdString();

  // Inside a With block on the form's module, the member access .fv finds the form's public variable (the word is
  // emphasised as written).
  Load({{QStringLiteral("Form_F1"), vbe::vbext_ct_Document, Lines({"Public fv As Long", "Public Sub Shw()", "End Sub"})},
        {QStringLiteral("Q"), vbe::vbext_ct_StdModule,
         Lines({"Sub R()", "    With Form_F1", "        y = .fv", "    End With", "End Sub"})}});
  Caret(QStringLiteral("Q"), 2);
  Search(14, {}, 2);
  EXPECT_EQ(Hits(), (QStringList{"Q:3:y = .fv[.fv]"}));

  // A local of the member's name is not what .fv names: the form's variable is used, the local stays unused.
  Load({{QStringLiteral("Form_F1"), vbe::vbext_ct_Document, Lines({"Public fv As Long", "Public Sub Shw()", "End Sub"})},
        {QStringLiteral("Q"), vbe::vbext_ct_StdModule,
         Lines({"Sub R()", "    Dim fv As Long", "    With Form_F1", "        .fv = 1", "    End With", "End Sub"})}});
  Caret(QStringLiteral("Q"), 2);
  Search(7, {}, 2);
  EXPECT_EQ(Hits(), (QStringList{"Q:2:Dim fv As Long[fv]"}));
}

// A member access inside a With block on a record names the record's member, never the procedure's local of the
// same name: the local Stamp that only the member assignment ".Stamp = Now" seems to use is unused, and that
// statement is no use of a local variable.
TEST_F(UsageSearchTest, AMemberOfAWithRecordIsNotTheLocalOfItsName) {
  struct Case {
    const char* name;
    int kind, scope;
    QStringList hits;
  };
  const Case cases[] = {
      {"unused variables: the local is listed", 7, 1, {"L:2:Dim Stamp As Date[Stamp]"}},
      {"local variable uses: the member assignment is none", 16, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{QStringLiteral("L"), vbe::vbext_ct_StdModule,
           Lines({"Option Explicit",                       // 1
                  "Private Type LogEntry",                 // 2
                  "    Stamp As Date",                     // 3
                  "End Type",                              // 4
                  "Private m_LogBuffer() As LogEntry",     // 5
                  "Sub AddLog()",                          // 6 (1)
                  "    Dim Stamp As Date",                 // 7 (2)
                  "    ReDim m_LogBuffer(0)",              // 8 (3)
                  "    With m_LogBuffer(0)",               // 9 (4)
                  "        .Stamp = Now",                  // 10 (5)
                  "    End With",                          // 11 (6)
                  "End Sub"})}});
    Caret(QStringLiteral("L"), 10);
    Search(c.kind, {}, c.scope);
    EXPECT_EQ(Hits(), c.hits);
  }
}

// A name after two separators in a row (", v" in an argument list) is tried alone before the With object: inside a
// With block on the form's module it is the standard module's public variable that is used, so the form's own is
// the one listed as unused.
TEST_F(UsageSearchTest, ANameAfterAGapFindsTheStandardModulesVariableFirst) {
  Load({{QStringLiteral("M1"), vbe::vbext_ct_StdModule, Lines({"Public v As Long", "Sub Foo(a As Long, b As Long)", "End Sub"})},
        {QStringLiteral("Form_F1"), vbe::vbext_ct_Document, Lines({"Public v As Long", "Public Sub Shw()", "End Sub"})},
        {QStringLiteral("Q"), vbe::vbext_ct_StdModule,
         Lines({"Sub R()", "    With Form_F1", "        Call Foo(1, v)", "    End With", "End Sub"})}});
  Caret(QStringLiteral("Q"), 3);
  Search(7, {}, 2);
  EXPECT_EQ(Hits(), (QStringList{"Form_F1:1:Public v As Long[v]"}));
}

// What counts as a use of a public variable: its name as a word of the code, in any letter case, with a type
// character, inside parentheses or an argument list; not in a trailing comment, not in a string of one word, not
// as a part of a longer name.
TEST_F(UsageSearchTest, WordsThatCountAsAUseOfAGlobalVariable) {
  struct Case {
    const char* statement;
    QStringList names;
  };
  const Case cases[] = {
      {"    x = g + 1", {"g"}},
      {"    x = G + 1", {"G"}},
      {"    x = g& * 2", {"g"}},
      {"    Call Show(1, g)", {"g"}},
      {"    x = 1 ' g", {}},
      {"    x = \"g\"", {}},
      {"    x = gg", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    Load({{QStringLiteral("G1"), vbe::vbext_ct_StdModule,
           Lines({"Public g As Long", "Sub P()", c.statement, "End Sub"})}});
    Caret(QStringLiteral("G1"), 3);
    Search(14, {}, 2);
    EXPECT_EQ(HitNames(), c.names) << Hits().join(u'\n').toStdString();
  }
}

// A name is looked up as the narrowest definition first: a local of the same name takes the uses in its
// procedure, so the public variable stays unused; a local of one procedure is not used by another's same name;
// an Enum written before a "." member is used.
TEST_F(UsageSearchTest, UsesFindTheNarrowestDefinitionFirst) {
  Load({{QStringLiteral("A1"), vbe::vbext_ct_StdModule,
         Lines({"Public g As Long",                                    // 1
                "Private Enum Col", "    Red", "End Enum",              // 2-4
                "Private Enum Size", "    Big", "End Enum",             // 5-7
                "Sub P()", "    Dim g As Long", "    g = 1", "    Debug.Print g", "    Dim n As Long",
                "End Sub",                                              // P: 1-6
                "Sub Q()", "    Dim n As Long", "    n = Col.Red", "    Debug.Print n", "End Sub"})}});  // Q: 1-5
  Caret(QStringLiteral("A1"), 9);
  Search(7, {}, 1);
  EXPECT_EQ(Hits(), (QStringList{"A1:1:Public g As Long[g]", "A1:5:Dim n As Long[n]"}));
  Search(23, {}, 1);
  EXPECT_EQ(HitNames(), (QStringList{"Size"}));
}

// Module variable uses: the module-level variables of every module and the public ones of the scope's module are
// looked for; with the module scope only in that module, with the project scope everywhere (where no module bounds
// the scope, so no public variable counts).
TEST_F(UsageSearchTest, ModuleVariableUsesByTheScopesModule) {
  Load({{QStringLiteral("A"), vbe::vbext_ct_StdModule,
         Lines({"Public a1 As Long", "Private p1 As Long", "Sub P()", "    x = a1 + p1 + b1", "End Sub"})},
        {QStringLiteral("B"), vbe::vbext_ct_StdModule,
         Lines({"Public b1 As Long", "Private q1 As Long", "Sub Q()", "    y = b1 + q1 + a1", "End Sub"})}});
  Caret(QStringLiteral("A"), 4);
  Search(15, {}, 1);
  EXPECT_EQ(Hits(), (QStringList{"A:2:x = a1 + p1 + b1[a1|p1]"}));
  Search(15, {}, 2);
  EXPECT_EQ(Hits(), (QStringList{"A:2:x = a1 + p1 + b1[p1]", "B:2:y = b1 + q1 + a1[q1]"}));
}

// A type character on a word moves no later word: the assignment after "a$" is still judged as one, so the
// variable only assigned is listed and the one also read is not.
TEST_F(UsageSearchTest, ATypeCharacterKeepsTheLaterWordsInPlace) {
  Load({{QStringLiteral("T1"), vbe::vbext_ct_StdModule,
         Lines({"Sub P()", "    Dim a As String, b As Long", "    a = \"x\"", "    Debug.Print a$ & a$ & a$: b = 1",
                "End Sub"})}});
  Caret(QStringLiteral("T1"), 3);
  Search(19, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"T1:2:Dim a As String, b As Long[b]"}));
}

// The usage passes keep their own With levels: an eleventh nested With stops the search with the limit message.
TEST_F(UsageSearchTest, ElevenNestedWithBlocksStopTheUsageSearch) {
  QStringList l{"Public g As Long", "Sub W()"};
  for (int i = 0; i < 11; ++i) l << QStringLiteral("With o%1").arg(i);
  l << "x = g" << "End Sub";
  Load({{QStringLiteral("MW"), vbe::vbext_ct_StdModule, l.join(QStringLiteral("\r\n"))}});
  Caret(QStringLiteral("MW"), 3);
  Src_Eng::FCnd.kindData = 14;
  Src_Eng::FCnd.FTx_SrcWd.clear();
  Src_Eng::FCnd.scope = 1;
  QString said;
  EXPECT_EQ(errorOf([] { Src_Eng::Src_Start_Proc(1); }, &said), 9999);
  EXPECT_EQ(said, QStringLiteral("修飾の制限数(10)を超過しました。"));
}

}  // namespace
