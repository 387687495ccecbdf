// Procedure segmentation as the host's editor does it, checked through CodeModule's Proc* members.
#include <gtest/gtest.h>

#include "platform/scripting/vb_error.h"
#include "support/project/test_project.h"

namespace {

// Builds one-class projects from literal source lines and checks the line ranges their code module
// reports. A table of modules drives one parameterized test that asks for each expected procedure
// by name and kind, then walks the module by the ranges it answers. Separate tests cover refused
// look-ups, the empty module, Declare statements, and ranges after edits. Line numbers are 1-based
// throughout, and a Proc holds one expected answer.
struct Proc {
  const char* name;
  // As the rows use it: 0 for a Sub or Function, 1 for Property Let, 2 for Property Set, 3 for
  // Property Get. Name and kind together identify a procedure, since a Get and a Let may share a
  // name.
  int kind;
  // First line of the range, including the blanks and comments above the header, so it can be
  // smaller than body.
  int start;
  int body;
  int count;
};

struct SegCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* what;
  std::vector<const char*> lines;
  // Number of the last line of the declarations section. Blanks and comments after it count for
  // the first procedure, or for the declarations if the module has no procedure.
  int declarationLines;
  std::vector<Proc> procs;
};

// The caller must keep the returned project alive while it uses a CodeModule pointer taken from
// it.
std::unique_ptr<vbe::VBProject> projectOf(const std::vector<const char*>& lines) {
  QStringList l;
  // The literals are decoded as UTF-8 because one case declares a procedure with a non-ASCII name.
  for (const char* s : lines) l << QString::fromUtf8(s);
  auto p = testproject::makeProject({});
  p->VBComponents().Add(vbe::vbext_ct_ClassModule, QStringLiteral("Class1"), l);
  return p;
}

class Segmentation : public ::testing::TestWithParam<SegCase> {};

TEST_P(Segmentation, MatchesTheHostsRanges) {
  const SegCase& c = GetParam();
  auto project = projectOf(c.lines);
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  EXPECT_EQ(m->CountOfDeclarationLines(), c.declarationLines);
  for (const Proc& p : c.procs) {
    const QString name = QString::fromUtf8(p.name);
    SCOPED_TRACE(p.name);
    EXPECT_EQ(m->ProcStartLine(name, p.kind), p.start);
    EXPECT_EQ(m->ProcBodyLine(name, p.kind), p.body);
    EXPECT_EQ(m->ProcCountLines(name, p.kind), p.count);
    // Every line of the range must map back to the same name and kind, blanks and comments above
    // the header included.
    for (int line = p.start; line < p.start + p.count; ++line) {
      // Starts at a value that is no kind, so a call that leaves the out parameter untouched fails
      // the check below.
      int kind = -1;
      EXPECT_EQ(m->ProcOfLine(line, kind), name) << "line " << line;
      EXPECT_EQ(kind, p.kind) << "line " << line;
    }
  }
  for (int line = 1; line <= c.declarationLines; ++line) {
    int kind = -1;
    EXPECT_EQ(m->ProcOfLine(line, kind), QString()) << "line " << line;
    EXPECT_EQ(kind, 0);
  }
  // A reader that walks member by member from the end of the declarations always lands on the module's end.
  int line = m->CountOfDeclarationLines() + 1;
  int members = 0;
  while (line <= m->CountOfLines()) {
    int kind = 0;
    const QString name = m->ProcOfLine(line, kind);
    // Fatal, because the name feeds the two look-ups below and the loop could not advance sensibly
    // without it.
    ASSERT_FALSE(name.isEmpty()) << "line " << line << " belongs to no procedure";
    ASSERT_EQ(m->ProcStartLine(name, kind), line);
    line += m->ProcCountLines(name, kind);
    ++members;
  }
  // Exactly one past the last line: a larger value would mean the last range runs beyond the
  // module. An empty module passes with 1 == 0 + 1, the loop never having run.
  EXPECT_EQ(line, m->CountOfLines() + 1);
  // Catches procedures the module reports but the row does not list, which the loop over the
  // expected ones cannot see.
  EXPECT_EQ(members, int(c.procs.size()));
}

const SegCase kCases[] = {
    {"comments_and_blanks_above_a_header_belong_to_it",
     {"Option Explicit", "", "' about A", "Sub A()", "End Sub", "", "' about B", "Private Function B() As Long",
      "End Function"},
     1,
     {{"A", 0, 2, 4, 4}, {"B", 0, 6, 8, 4}}},
    {"trailing_lines_after_the_last_end_belong_to_the_last_procedure",
     {"Sub A()", "End Sub", "", "' end of module", ""},
     0,
     {{"A", 0, 1, 1, 5}}},
    {"continued_header_body_line_is_its_first_line",
     {"Dim x As Long", "Public Sub A(ByVal a As Long, _", "    ByVal b As Long)", "End Sub"},
     1,
     {{"A", 0, 2, 2, 3}}},
    {"continued_declaration_ends_the_declarations_on_its_last_line",
     {"Private Declare Function GetTickCount _", "    Lib \"kernel32\" () As Long", "", "Sub A()", "End Sub"},
     2,
     {{"A", 0, 3, 4, 3}}},
    {"property_procedures_are_told_apart_by_kind",
     {"Private m As Object", "Public Property Get Value() As Long", "End Property",
      "Public Property Let Value(ByVal v As Long)", "End Property", "Public Property Set Target(ByVal o As Object)",
      "End Property", "Friend Property Get Target() As Object", "End Property"},
     1,
     {{"Value", 3, 2, 2, 2}, {"Value", 1, 4, 4, 2}, {"Target", 2, 6, 6, 2}, {"Target", 3, 8, 8, 2}}},
    {"end_after_a_separator_a_label_or_a_line_number_closes",
     {"Sub A(): End Sub", "Sub B()", "x = 1: End Sub", "Sub C()", "Done: End Sub", "Function D()",
      "100 End Function", "Sub E()", "  End Sub ' trailing"},
     0,
     {{"A", 0, 1, 1, 1}, {"B", 0, 2, 2, 2}, {"C", 0, 4, 4, 2}, {"D", 0, 6, 6, 2}, {"E", 0, 8, 8, 2}}},
    {"end_in_strings_comments_or_other_statements_does_not_close",
     {"Sub A()", "  MsgBox \"End Sub\"", "  x = 1 ' End Sub", "  If x Then Exit Sub", "  End If", "  End",
      "Rem End Sub", "End Sub"},
     0,
     {{"A", 0, 1, 1, 8}}},
    {"end_at_every_column_and_in_any_letter_case_closes",
     {"Sub A()", "End Sub", "Sub B()", " END SUB", "Sub C()", "  eNd Sub", "Sub D()", "rem End Sub", "REM x",
      "x: end sub"},
     0,
     {{"A", 0, 1, 1, 2}, {"B", 0, 3, 3, 2}, {"C", 0, 5, 5, 2}, {"D", 0, 7, 7, 4}}},
    {"declare_event_type_and_enum_stay_in_the_declarations",
     {"Option Explicit", "Public Event Changed(ByVal n As Long)", "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long)",
      "Private Type T", "  a As Long", "End Type", "Public Enum E", "  e1", "End Enum", "'", "Static Sub S()",
      "End Sub"},
     9,
     {{"S", 0, 10, 11, 3}}},
    {"modifiers_static_friend_and_lower_case_keywords",
     {"Public Static Function F() As Long", "End Function", "friend sub g()", "end sub",
      "Private Static Sub 全角名()", "End Sub"},
     0,
     {{"F", 0, 1, 1, 2}, {"g", 0, 3, 3, 2}, {"全角名", 0, 5, 5, 2}}},
    {"directives_in_the_declarations_count_as_declarations",
     {"#If VBA7 Then", "Private Declare PtrSafe Function F Lib \"x\" () As LongPtr", "#Else",
      "Private Declare Function F Lib \"x\" () As Long", "#End If", "", "Sub A()", "End Sub"},
     5,
     {{"A", 0, 6, 7, 3}}},
    {"two_headers_in_if_branches_make_one_procedure",
     {"Option Explicit", "#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)",
      "#End If", "End Sub"},
     2,
     {{"A", 0, 3, 3, 5}}},
    {"a_continued_comment_hides_the_next_line",
     {"' note _", "Sub Hidden()", "Sub A()", "End Sub"},
     0,
     {{"A", 0, 1, 3, 4}}},
    {"module_without_procedures_is_all_declarations",
     {"Option Explicit", "Dim x As Long", "", "' trailing comment"},
     4,
     {}},
    {"only_comments_above_the_first_procedure",
     {"' header comment", "", "Sub A()", "End Sub"},
     0,
     {{"A", 0, 1, 3, 4}}},
    {"empty_module", {}, 0, {}},
    {"procedure_without_end_runs_to_the_end",
     {"Sub A()", "  x = 1", "", "' more"},
     0,
     {{"A", 0, 1, 1, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Segmentation, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ProcLookup, UnknownNamesKindsAndLinesRaiseTheHostsErrors) {
  auto project = projectOf({"Option Explicit", "Property Get V() As Long", "End Property"});
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  struct Bad {
    std::function<void()> call;
    int number;
  };
  const Bad cases[] = {
      {[&] { m->ProcStartLine(QStringLiteral("Missing"), 0); }, 35},
      {[&] { m->ProcBodyLine(QStringLiteral("V"), 0); }, 35},  // a property is not a Sub
      {[&] { m->ProcCountLines(QStringLiteral("V"), 1); }, 35},
      {[&] { m->ProcStartLine(QStringLiteral("V"), 4); }, 5},
      {[&] { m->ProcOfLine(0); }, 5},
      {[&] { m->ProcOfLine(4); }, 5},
      {[&] { m->Lines(0, 1); }, 5},
  };
  for (const Bad& b : cases) {
    try {
      b.call();
      // Reached only when the call returns normally. It is not fatal, so the remaining calls are
      // still tried.
      ADD_FAILURE() << "no error, expected " << b.number;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), b.number);
    }
  }
  EXPECT_EQ(m->ProcStartLine(QStringLiteral("v"), 3), 2);  // names compare without regard to case
}

// An empty module's pane still shows one empty line, where its caret stands: that line lies in the declarations
// section. Any other line is outside the module.
TEST(ProcLookup, TheOneLineAnEmptyModulesPaneShowsIsInItsDeclarations) {
  auto project = projectOf({});
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  ASSERT_EQ(m->CountOfLines(), 0);
  // Starts at a nonzero kind so that the reset to 0 is visible.
  int kind = 3;
  EXPECT_EQ(m->ProcOfLine(1, kind), QString());
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(m->CountOfDeclarationLines(), 0);
  for (int line : {0, 2}) {
    try {
      m->ProcOfLine(line);
      ADD_FAILURE() << "no error for line " << line;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 5) << "line " << line;
    }
  }
}

// An API declaration is a member the host looks up by its declared name: its range is the Declare statement
// itself (continuation lines included), which lies in the declarations section, so that ProcOfLine of its start is
// empty. The declarations section itself, a Declare in a comment or a string, and a property kind are no members.
TEST(ProcLookup, ADeclareStatementIsFoundByItsDeclaredName) {
  auto project = projectOf({"Option Explicit",                                            // 1
                            "' The tick count",                                           // 2
                            "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",  // 3
                            "Public Declare PtrSafe Sub Sleep Lib \"kernel32\" _",        // 4
                            "    (ByVal ms As Long)",                                     // 5
                            "Declare Sub Beep2 Lib \"user32\" Alias \"MessageBeep\" ()",    // 6
                            "' Declare Sub Hidden Lib \"user32\" ()",                     // 7
                            "Const Note = \"Declare Function Fake Lib\"",                 // 8
                            "",                                                           // 9
                            "Sub A()",                                                    // 10
                            "    Sleep GetTickCount",                                     // 11
                            "End Sub"});                                                  // 12
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  EXPECT_EQ(m->CountOfDeclarationLines(), 8);
  struct Case {
    const char* name;
    int start;
    int body;
    int count;
  };
  const Case found[] = {
      {"GetTickCount", 3, 3, 1},
      {"gettickcount", 3, 3, 1},  // names compare without regard to case
      {"Sleep", 4, 4, 2},
      {"Beep2", 6, 6, 1},  // the declared name, not the alias
  };
  for (const Case& c : found) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(m->ProcStartLine(name, 0), c.start);
    EXPECT_EQ(m->ProcBodyLine(name, 0), c.body);
    EXPECT_EQ(m->ProcCountLines(name, 0), c.count);
    // Unlike a procedure, a Declare does not map back from its start line to its name.
    EXPECT_EQ(m->ProcOfLine(m->ProcStartLine(name, 0)), QString());
  }
  EXPECT_EQ(m->ProcStartLine(QStringLiteral("A"), 0), 9);  // the procedures keep their ranges
  // The host's error number of a look-up, 0 when it answers.
  auto errorOf = [&](const char* name, int kind) {
    try {
      m->ProcBodyLine(QString::fromUtf8(name), kind);
      return 0;
    } catch (const vb::Error& e) {
      return e.number();
    }
  };
  const char* refused[] = {"%Declare", "Hidden", "Fake", "MessageBeep", "Lib", "Declare"};
  for (const char* name : refused) {
    // Every kind is tried, so a name cannot slip through as a property either.
    for (int kind = 0; kind <= 3; ++kind) EXPECT_EQ(errorOf(name, kind), 35) << name << " " << kind;
  }
  for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(errorOf("GetTickCount", kind), 35) << kind;  // a Declare is no property
}

// The end of a procedure is looked for many characters at a time: it must be found wherever it stands in a long
// line, in any letter case, and a line that only nearly says it must not close the procedure.
TEST(ProcLookup, AnEndStatementClosesItsProcedureAtAnyColumn) {
  // The closing statement starts after 20 fixed characters plus the padding, so the loop places it
  // at offsets 20 to 43. Odd paddings use the mixed-case spelling.
  for (int pad = 0; pad < 24; ++pad) {
    SCOPED_TRACE(pad);
    const QString padding(pad, u' ');
    const QString close = pad % 2 ? QStringLiteral("eNd SuB") : QStringLiteral("End Sub");
    auto project = projectOf({"Option Explicit", "Sub A()", "x = 1", "Sub B()"});
    vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
    // "En d" and "Ed" say nothing; the statement after the colon closes A.
    m->ReplaceLine(3, QStringLiteral("x = \"En d\"") + padding + QStringLiteral(": Ed = 1: ") + close);
    m->InsertLines(5, QStringLiteral("End Sub"));
    EXPECT_EQ(m->ProcCountLines(QStringLiteral("A"), 0), 2);
    EXPECT_EQ(m->ProcStartLine(QStringLiteral("B"), 0), 4);
  }
}

TEST(ProcLookup, SegmentationFollowsEdits) {
  auto project = projectOf({"Option Explicit", "Sub A()", "End Sub"});
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  // Asks before the first edit, so that an answer kept from the old text would show up in the
  // checks after it.
  EXPECT_EQ(m->ProcCountLines(QStringLiteral("A"), 0), 2);
  // The text starts with a line break, so it adds three lines: a blank 4, the header on 5 and the
  // end on 6. The blank counts for B, which therefore starts at 4 with count 3.
  m->InsertLines(4, QStringLiteral("\r\nFunction B()\r\nEnd Function"));
  EXPECT_EQ(m->ProcCountLines(QStringLiteral("B"), 0), 3);
  EXPECT_EQ(m->ProcStartLine(QStringLiteral("B"), 0), 4);
  m->ReplaceLine(2, QStringLiteral("Sub Renamed()"));
  EXPECT_EQ(m->ProcOfLine(2), QStringLiteral("Renamed"));
  m->DeleteLines(2, 2);
  EXPECT_EQ(m->ProcStartLine(QStringLiteral("B"), 0), 2);
  EXPECT_EQ(m->CountOfDeclarationLines(), 1);
}

}  // namespace
