// Statement kinds decided by structure: definitions, Type and Enum blocks, directives, With targets, procedure
// calls and references, API declarations.
#include "search_fixture.h"

#include "platform/scripting/vb_error.h"
#include "support/error_of.h"

#include <algorithm>

using namespace srctest;
using Mod_Search::View;

namespace {

const QString kMA = Lines({
    "Option Explicit",                                            // 1
    "Public gA As Long",                                          // 2
    "Private mB As Long, mC As Long",                             // 3
    "Public Const LIMIT As Long = 10",                            // 4
    "Private Const K1 = 1, K2 = 2",                               // 5
    "Public Type Pt",                                             // 6
    "    X As Long ' x",                                          // 7
    "End Type",                                                   // 8
    "Private Enum Col",                                           // 9
    "    Red",                                                    // 10
    "End Enum",                                                   // 11
    "#Const DEBUGGING = 1",                                       // 12
    "Public Declare Function GetTickCount Lib \"kernel32\" () As Long",  // 13
    "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)",     // 14
    "Sub Main()",                                                 // 15 (1)
    "    Dim i As Long, j As Long",                               // 16 (2)
    "    Const LOCALK = 1",                                       // 17 (3)
    "    Static s As String",                                     // 18 (4)
    "    Call Helper(1)",                                         // 19 (5)
    "    i = Twice(2) + Twice(3): Helper 4",                      // 20 (6)
    "    ' Helper 5",                                             // 21 (7)
    "    n = GetTickCount()",                                     // 22 (8)
    "#If DEBUGGING Then",                                         // 23 (9)
    "    Debug.Print i",                                          // 24 (10)
    "#Else",                                                      // 25 (11)
    "    i = 0",                                                  // 26 (12)
    "#End If",                                                    // 27 (13)
    "    With rs",                                                // 28 (14)
    "        .MoveNext",                                          // 29 (15)
    "        With .Fields",                                       // 30 (16)
    "            .Item(1) = 2",                                   // 31 (17)
    "        End With",                                           // 32 (18)
    "        .Close",                                             // 33 (19)
    "        x = .Name",                                          // 34 (20)
    "    End With",                                               // 35 (21)
    "End Sub",                                                    // 36 (22)
    "Sub Helper(ByVal v As Long)",                                // 37 (1)
    "    Dim unusedLocal As Long",                                // 38 (2)
    "End Sub",                                                    // 39
    "Function Twice(ByVal v As Long) As Long",                    // 40 (1)
    "    Twice = v * 2",                                          // 41 (2)
    "End Function",                                               // 42
});

class DefSearchTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Load({{QStringLiteral("MA"), vbe::vbext_ct_StdModule, kMA}});
    Caret(QStringLiteral("MA"), 16);
  }
};

TEST_F(DefSearchTest, DefinitionAndBlockKindsByScope) {
  struct Case {
    const char* name;
    int kind, scope;
    QList<int> lines;  // declarations section: absolute; members: relative
  };
  const Case cases[] = {
      {"variables, project scope: public ones only", 3, 2, {2}},
      {"variables, module scope: public and the module's own", 3, 1, {2, 3}},
      {"variables, procedure scope: the procedure's locals", 3, 0, {2, 4}},
      {"several variables: module ones and locals everywhere", 11, 1, {3, 2}},
      {"constants, module scope", 4, 1, {4, 5}},
      {"constants, procedure scope", 4, 0, {3}},
      {"several constants on one statement", 12, 1, {5}},
      {"Type block from header to End", 9, 1, {6, 7, 8}},
      {"Enum block from header to End", 17, 1, {9, 10, 11}},
      {"directives and the whole #If block", 8, 1, {12, 9, 10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search(c.kind, {}, c.scope);
    EXPECT_EQ(HitLines(), c.lines) << Hits().join(u'\n').toStdString();
  }
}

TEST_F(DefSearchTest, DefinitionHitsEmphasiseTheFirstName) {
  Search(11, {}, 1);
  EXPECT_EQ(HitNames(), (QStringList{"mB", "i"}));
  // A procedure's own variables: the Dim and the Static statement, each with its name.
  Search(3, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"MA:2:Dim i As Long, j As Long[i]", "MA:4:Static s As String[s]"}));
  // A block's header carries the block's name; its member lines and its End line carry none.
  Search(9, {}, 1);
  EXPECT_EQ(Hits(), (QStringList{"MA:6:Public Type Pt[Pt]", "MA:7:X As Long ' x", "MA:8:End Type"}));
  Search(17, {}, 1);
  EXPECT_EQ(Hits(), (QStringList{"MA:9:Private Enum Col[Col]", "MA:10:Red", "MA:11:End Enum"}));
}

// Nested #If blocks are hits down to the "#End If" that closes the outermost one; what follows it is not.
TEST_F(DefSearchTest, NestedDirectiveBlocksReachTheOutermostEnd) {
  Load({{QStringLiteral("MD"), vbe::vbext_ct_StdModule,
         Lines({"Sub P()", "#If A Then", "#If B Then", "    x = 1", "#End If", "    y = 2", "#Else", "    y = 3",
                "#End If", "    z = 4", "End Sub"})}});
  Caret(QStringLiteral("MD"), 4);
  Search(8, {}, 0);
  EXPECT_EQ(HitLines(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(DefSearchTest, DirectiveDepthDoesNotCarryIntoTheNextSearch) {
  Load({{QStringLiteral("MX"), vbe::vbext_ct_StdModule,
         Lines({"Sub A()", "#If X Then", "    a = 1", "End Sub", "Sub B()", "    b = 2", "#If Y Then", "    c = 3",
                "#End If", "    d = 4", "End Sub"})}});
  Caret(QStringLiteral("MX"), 6);
  Search(8, {}, 0);  // B alone: its own #If block only
  EXPECT_EQ(HitLines(), (QList<int>{3, 4, 5}));
  Search(8, {}, 1);
  const QList<int> whole = HitLines();
  Search(8, {}, 0);
  EXPECT_EQ(HitLines(), (QList<int>{3, 4, 5}));
  Search(8, {}, 1);
  EXPECT_EQ(HitLines(), whole);
}

// A search that ends inside an #If block (the declarations section alone, whose #If closes after the first
// procedure) leaves no depth behind: the next search lists the directive lines and the lines inside blocks, never
// the lines after the last "#End If", whatever ran before it.
TEST_F(DefSearchTest, ADirectiveSearchListsTheSameLinesWhateverSearchRanBefore) {
  Load({{QStringLiteral("MY"), vbe::vbext_ct_StdModule,
         Lines({"#If A Then", "Sub P()", "    p = 1", "End Sub", "#End If", "Sub Q()", "#If B Then", "    y = 1",
                "#End If", "    z = 2", "End Sub"})}});
  const auto texts = [] {
    QStringList out;
    for (const QString& h : Hits()) out << h.section(u':', 2);
    return out;
  };
  const QStringList expected{"#If A Then", "#End If", "#If B Then", "y = 1", "#End If"};
  struct Case {
    const char* before;
    int caretLine;  // 0: no search before
    int scope;
  };
  const Case cases[] = {{"nothing", 0, 0}, {"the declarations section", 1, 0}, {"the whole module", 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    if (c.caretLine > 0) {
      Caret(QStringLiteral("MY"), c.caretLine);
      Search(8, {}, c.scope);
    }
    Caret(QStringLiteral("MY"), 8);
    Search(8, {}, 1);
    EXPECT_EQ(texts(), expected);
  }
}

TEST_F(DefSearchTest, WithTargetReportsHeadersOncePerBlock) {
  Search(2, QStringLiteral("rs"), 0);
  EXPECT_EQ(HitLines(), (QList<int>{14, 15, 16, 17, 19, 20}));
  Search(2, QStringLiteral("RS"), 0);  // always compared as text
  EXPECT_EQ(HitLines().size(), 6);
  Search(2, QStringLiteral("Fields"), 0);
  EXPECT_EQ(HitLines(), (QList<int>{14, 16, 17}));  // the block's pending headers come first
}

// Only member accesses that begin with "." count: a statement naming the object in full is no hit, an access in a
// statement's trailing comment is one, a whole-line comment is none; a search word holding "." never matches.
TEST_F(DefSearchTest, WithTargetsAreMemberAccessesOnly) {
  Load({{QStringLiteral("MW"), vbe::vbext_ct_StdModule,
         Lines({"Sub W()", "    With rs", "        rs.MoveFirst", "        x = 1 ' .MoveNext here", "        ' .Close",
                "    End With", "End Sub"})}});
  Caret(QStringLiteral("MW"), 2);
  Search(2, QStringLiteral("rs"), 0);
  EXPECT_EQ(HitLines(), (QList<int>{2, 4}));
  Search(2, QStringLiteral("rs.MoveNext"), 0);
  EXPECT_TRUE(HitLines().isEmpty());
}

// A Type without its End line keeps reporting to the end of the declarations section, and no further.
TEST_F(DefSearchTest, TypeWithoutItsEndReportsToTheEndOfTheRange) {
  Load({{QStringLiteral("MT"), vbe::vbext_ct_StdModule,
         Lines({"Private Type T", "    a As Long", "    b As Long", "Sub X()", "    y = 1", "End Sub"})}});
  Caret(QStringLiteral("MT"), 5);
  Search(9, {}, 1);
  EXPECT_EQ(HitLines(), (QList<int>{1, 2, 3}));
}

// The word counts only as a whole name that the access goes through: a part of a name, a name written in full
// before a "." and a number in parentheses are none; an argument "(.Name" and a member access before a comma are
// read as accesses. Two words are refused with their message, and nothing is searched.
TEST_F(DefSearchTest, WithTargetsTakeTheFirstWordAsAWholeName) {
  Load({{QStringLiteral("MW"), vbe::vbext_ct_StdModule,
         Lines({"Sub W()", "    With rs", "        Debug.Print .Name, .Value", "        Call Show(.Caption)",
                "        y = Round(.5)", "    End With", "End Sub"})}});
  Caret(QStringLiteral("MW"), 2);
  struct Case {
    const char* words;
    QList<int> lines;
  };
  const Case cases[] = {
      {"rs", {2, 3, 4}},   {"r", {}},      {"Name", {2, 3}}, {"Nam", {}}, {"Value", {2, 3}},
      {"Caption", {2, 4}}, {"Print", {}},  {"Debug", {}},    {"5", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    Search(2, QString::fromUtf8(c.words), 0);
    EXPECT_EQ(HitLines(), c.lines) << Hits().join(u'\n').toStdString();
  }
  EXPECT_TRUE(messages.empty());
  Search(2, QStringLiteral("rs zz"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("修飾語検索で複数の文字列を指定することはできません。    "));
  EXPECT_EQ(messages[0].icon, 4);
  EXPECT_TRUE(HitLines().isEmpty());
}

TEST_F(DefSearchTest, ClosedNestedWithHeaderIsNotReportedLater) {
  Load({{QStringLiteral("MW"), vbe::vbext_ct_StdModule,
         Lines({"Sub W()", "    With rs", "        With .Fields", "        End With", "        .Close", "    End With",
                "    ' .Close", "End Sub"})}});
  Caret(QStringLiteral("MW"), 2);
  Search(2, QStringLiteral("rs"), 0);
  EXPECT_EQ(HitLines(), (QList<int>{2, 5}));
}

TEST_F(DefSearchTest, ElevenNestedWithBlocksStopWithTheLimitMessage) {
  QStringList l{"Sub W()"};
  for (int i = 0; i < 11; ++i) l << QStringLiteral("With o%1").arg(i);
  l << "End Sub";
  Load({{QStringLiteral("MW"), vbe::vbext_ct_StdModule, l.join(QStringLiteral("\r\n"))}});
  Caret(QStringLiteral("MW"), 2);
  Src_Eng::FCnd.kindData = 2;
  Src_Eng::FCnd.FTx_SrcWd = QStringLiteral("o1");
  QString said;
  EXPECT_EQ(errorOf([] { Src_Eng::Src_Start_Proc(1); }, &said), 9999);
  EXPECT_EQ(said, QStringLiteral("修飾の制限数(10)を超過しました。"));
}

TEST_F(DefSearchTest, CallStatementsOfTheProcedure) {
  Search(13, {}, 0);
  // Call lines 5, 6 and 8; the comment line, the header and statements without calls are none.
  EXPECT_EQ(HitLines(), (QList<int>{5, 6, 8}));
  // A statement that calls two procedures is one hit that names both, each once.
  QStringList both;
  for (const QString& h : Hits())
    if (h.startsWith(QStringLiteral("MA:6:"))) both = h.section(u'[', 1).chopped(1).split(u'|');
  std::sort(both.begin(), both.end());
  EXPECT_EQ(both, (QStringList{"Helper", "Twice"}));
  const QStringList names = HitNames();
  EXPECT_TRUE(names.contains(QStringLiteral("Helper")));
  EXPECT_TRUE(names.contains(QStringLiteral("Twice")));
  EXPECT_TRUE(names.contains(QStringLiteral("GetTickCount")));
}

TEST_F(DefSearchTest, ReferencesOfTheCaretProcedure) {
  int scope = -1;
  Src_Eng::Ui().setScope = [&](int i) { scope = i; };
  Caret(QStringLiteral("MA"), 38);
  Search(18, {}, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(scope, 2);  // a public procedure: the project
  EXPECT_EQ(View().MMn_SVwWd, QStringLiteral("Helper"));
  // The procedure's own header, then its callers' call lines.
  EXPECT_EQ(Hits(), (QStringList{"MA:1:Sub Helper(ByVal v As Long)", "MA:5:Call Helper(1)",
                                 "MA:6:i = Twice(2) + Twice(3): Helper 4"}));
}

TEST_F(DefSearchTest, ReferenceSearchNeedsACalledProcedure) {
  Caret(QStringLiteral("MA"), 2);
  Search(18, {}, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("対象プロシージャかApi宣言文にキャレットを移動してから実行してください。    "));
  Caret(QStringLiteral("MA"), 16);
  Search(18, {}, 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, QStringLiteral("このプロシージャは他から参照されていません。    |"));
  EXPECT_TRUE(View().FLs_Result.isEmpty());
}

// The scope a start sets by itself: a reference search takes the module for a private procedure and the project for
// a public one; an unused-definition search started in the declarations section with the procedure scope takes
// the module. The messages that refuse a reference search carry the information icon and an OK button.
TEST_F(SearchTest, StartSetsTheScopeThatTheKindNeeds) {
  Load({{QStringLiteral("S"), vbe::vbext_ct_StdModule,
         Lines({"Option Explicit", "Private mUnused As Long", "Private Sub Inner()", "End Sub", "Public Sub Outer()",
                "    Inner", "End Sub", "Sub Caller()", "    Outer", "End Sub"})}});
  struct Case {
    const char* name;
    int kind;
    int caretLine;
    int scopeBefore;
    int scopeAfter;
  };
  const std::vector<Case> cases = {{"private procedure", 18, 3, 2, 1},
                                   {"public procedure", 18, 5, 0, 2},
                                   {"unused variables from the declarations", 7, 2, 0, 1},
                                   {"unused constants from the declarations", 10, 2, 0, 1},
                                   {"unused variables from a procedure", 7, 6, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int shown = -1;
    Src_Eng::Ui().setScope = [&](int i) { shown = i; };
    Caret(QStringLiteral("S"), c.caretLine);
    Search(c.kind, {}, c.scopeBefore);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(View().MMn_SVwSc, c.scopeAfter);
    EXPECT_EQ(shown, c.scopeAfter == c.scopeBefore ? -1 : c.scopeAfter);
  }
  Src_Eng::Ui().setScope = nullptr;
  Caret(QStringLiteral("S"), 9);  // in Caller, which nobody calls
  Search(18, {}, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, 4);
  EXPECT_EQ(messages[0].buttons, 0);
}

TEST_F(DefSearchTest, ApiDeclarationsAndUnusedOnes) {
  Search(24, {}, 1);
  EXPECT_EQ(HitNames(), (QStringList{"GetTickCount", "Sleep"}));
  // A declaration is a member of one line that starts at its own line: line 1 of the member, and its own line of
  // the module in absolute numbering.
  EXPECT_EQ(HitLines(), (QList<int>{1, 1}));
  Mod_SysInf::SysInf.set(store::SI::DspLN, 0);
  Search(24, {}, 1);
  const QStringList text = View().FRt_Text.split(QStringLiteral("\r\n"));
  EXPECT_TRUE(text.contains(QStringLiteral("          13|Public Declare Function GetTickCount Lib \"kernel32\" () As Long")))
      << View().FRt_Text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("          14|Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)")));
  Search(25, {}, 1);
  EXPECT_EQ(HitNames(), (QStringList{"Sleep"}));
  EXPECT_TRUE(Hits().value(0).contains(QStringLiteral("Private Declare Sub Sleep")));
}

}  // namespace
