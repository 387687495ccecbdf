// The outline of a procedure: header lines, statement kinds, nesting depths and guides, comments held above a
// statement, callee comments, emphasised words, the scope from the selected line and the display level.
#include "control_fixture.h"

#include "core/store/mod_sysinf.h"

using namespace ctltest;

namespace {

// The comment switches a fresh view of each statement kind shows.
Ctl_Out::ViewOpt kindView(int st) {
  Ctl_Out::ViewOpt o;
  o.st = st;
  const quint8 dc0[] = {1, 0, 0, 1}, dc1[] = {0, 0, 1, 1};
  o.dc = {{dc0[st], dc1[st], 1, 1}};
  return o;
}

QStringList L(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out;
}

QString lines(std::initializer_list<const char*> ls) {
  QString out;
  for (const char* l : ls) out += QString::fromUtf8(l) + QStringLiteral("\r\n");
  return out;
}

TEST_F(ControlTest, EachStatementKindOutlinesTheSampleProcedure) {
  loadSample();
  const QString m = QStringLiteral("Module1"), p = QStringLiteral("Main");
  const QStringList header = L({"      |' Main entry ①", "      |Public Sub Main(ByVal n As Long, Optional s$ = \"x\")"});
  struct Case {
    int st;
    QStringList body;
  };
  const Case cases[] = {
      // Control statements: the comment above the For is held back and shown directly above it.
      {0, L({"     5|    '' above the loop", "     6|    For i = 1 To n", "     7|    |   If i > 2 Then Exit For",
             "     8|    |   Select Case i", "     9|    |   |   Case 1", "    10|    |   |   |   Call Foo(i)",
             "      |    |   |   |        '→does foo", "    11|    |   |   Case Else",
             "    12|    |   |   |   x = Bar(1) + Foo(2)", "      |    |   |   |       '→bars",
             "    13|    |   End Select", "    14|    Next i", "    17|End Sub"})},
      // Call statements only, with the comment of the procedure called.
      {1, L({"    10|    |   |   |   Call Foo(i)", "      |    |   |   |        '→does foo",
             "    12|    |   |   |   x = Bar(1) + Foo(2)", "      |    |   |   |       '→bars"})},
      // Comments: the other comments only (nothing is emphasised).
      {2, L({"     5|    '' above the loop"})},
      // Everything, the commented-out statement too, and the label taken off line 16.
      {3, L({"     4|    Dim i As Integer, x As Long", "     5|    '' above the loop", "     6|    For i = 1 To n",
             "     7|    |   If i > 2 Then Exit For", "     8|    |   Select Case i", "     9|    |   |   Case 1",
             "    10|    |   |   |   Call Foo(i)", "      |    |   |   |        '→does foo", "    11|    |   |   Case Else",
             "    12|    |   |   |   x = Bar(1) + Foo(2)", "      |    |   |   |       '→bars", "    13|    |   End Select",
             "    14|    Next i", "    15|'''    x = 1", "    16|cnt = cnt + 1", "    17|End Sub"})},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(m, p, kindView(c.st)), header + c.body) << "kind " << c.st;

  Ctl_Out::Proc proc;
  ASSERT_TRUE(Ctl_Out::Src_Proc(m, p, proc));
  const Ctl_Out::Outline out = Ctl_Out::Src_Scan(proc, kindView(0), {});
  EXPECT_EQ(out.maxLv, 3);
  EXPECT_EQ(out.mk, 255);
  EXPECT_EQ(out.cf, (std::array<bool, 4>{{true, false, false, false}}));
  // Items carry the relative line and the statement line; a callee comment the call's line and no statement line.
  EXPECT_EQ(out.hits.at(0).section(u'\t', 1), QStringLiteral("00002\t00000"));
  EXPECT_EQ(out.hits.at(7).section(u'\t', 1), QStringLiteral("00010\t00010"));
  EXPECT_EQ(out.hits.at(8).section(u'\t', 1), QStringLiteral("00010\t00000"));
  EXPECT_EQ(out.calls, L({"Foo\t00010 00012", "Bar\t00012"}));

  // Absolute numbers count from the module's first line (the procedure's lines start at line 7).
  Ctl_Out::Setting absolute;
  absolute.dspLN = 0;
  const QStringList numbered = outline(m, p, kindView(0), absolute);
  ASSERT_GE(numbered.size(), 4);
  EXPECT_EQ(numbered.mid(0, 4), L({"      |' Main entry ①", "      |Public Sub Main(ByVal n As Long, Optional s$ = \"x\")",
                                   "    11|    '' above the loop", "    12|    For i = 1 To n"}));
  EXPECT_TRUE(numbered.contains(QStringLiteral("      |    |   |   |        '→does foo")));
  EXPECT_EQ(numbered.last(), QStringLiteral("    23|End Sub"));
}

TEST_F(ControlTest, BlocksNestAndCloseAtTheirDepth) {
  const QString code = lines({"Sub P()", "If a Then", "x = 1", "ElseIf b Then", "Else: x = 2", "End If",
                              "Select Case y", "Case 1", "Select Case z", "Case 2", "w = 1", "End Select",
                              "Case Else", "End Select", "Do While a", "With t", "While b", "Wend", "End With", "Loop",
                              "If c Then d = 1", "On Error GoTo 0", "#If DEBUG Then", "#End If", "Exit Sub", "End Sub"});
  load({{QStringLiteral("M"), 1, code}});
  Ctl_Out::Proc p;
  ASSERT_TRUE(Ctl_Out::Src_Proc(QStringLiteral("M"), QStringLiteral("P"), p));
  Ctl_Out::Setting s;
  s.dspLN = 2;
  // Guides mark the depth only inside the indentation as written, so the code is written flush: the depth is
  // read from the blank lines the outline gives at each level instead.
  Ctl_Out::ViewOpt o = kindView(0);
  o.sl = 1;
  const Ctl_Out::Outline out = Ctl_Out::Src_Scan(p, o, s);
  EXPECT_EQ(texts(out.hits), L({" Sub P()", " If a Then", " ElseIf b Then", " Else: x = 2", " End If", " Select Case y",
                                " Case 1", " Select Case z", " Case 2", " End Select", " Case Else", " End Select",
                                " Do While a", " With t", " While b", " Wend", " End With", " Loop",
                                " If c Then d = 1", " On Error GoTo 0", " #If DEBUG Then", " #End If", " Exit Sub",
                                " End Sub"}));
  EXPECT_EQ(out.maxLv, 4);  // Select, Case, inner Select, inner Case

  // The depth of each line, read from the guides of a procedure indented one step per level.
  const QString indented = lines({"Sub Q()", "    If a Then", "        Select Case y", "            Case 1",
                                  "                x = 1", "            Case Else", "        End Select",
                                  "    End If", "    If c Then d = 1", "    For i = 1 To 2", "", "    Next", "End Sub"});
  load({{QStringLiteral("M"), 1, indented}});
  s.dspLN = 1;
  Ctl_Out::ViewOpt all = kindView(3);
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("Q"), all, s),
            L({"      |Sub Q()", "     2|    If a Then", "     3|    |   Select Case y", "     4|    |   |   Case 1",
               "     5|    |   |   |   x = 1", "     6|    |   |   Case Else", "     7|    |   End Select",
               "     8|    End If", "     9|    If c Then d = 1", "    10|    For i = 1 To 2", "    11|    |",
               "    12|    Next", "    13|End Sub"}));
}

// Code indented with TABs: only blanks are trimmed, so a TAB before a statement is part of its first word and the
// statement is no control statement; shown with every statement, each line keeps its TABs in its text and its line
// numbers in their own fields.
TEST_F(ControlTest, TabIndentedCodeKeepsItsTabsInTheTextOfItsLine) {
  load({{QStringLiteral("M"), 1, lines({"Sub T()", "\tIf a Then", "\t\tx = 1", "\tEnd If", "End Sub"})}});
  struct Case {
    int st;
    QStringList shown;
    QStringList lineFields;  // line, TAB, statement line of each item
  };
  const Case cases[] = {
      {0, L({"      |Sub T()", "     5|End Sub"}), L({"00001\t00000", "00005\t00005"})},
      {3, L({"      |Sub T()", "     2|\tIf a Then", "     3|\t\tx = 1", "     4|\tEnd If", "     5|End Sub"}),
       L({"00001\t00000", "00002\t00002", "00003\t00003", "00004\t00004", "00005\t00005"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.st);
    Ctl_Out::Proc p;
    ASSERT_TRUE(Ctl_Out::Src_Proc(QStringLiteral("M"), QStringLiteral("T"), p));
    const Ctl_Out::Outline out = Ctl_Out::Src_Scan(p, kindView(c.st), {});
    QStringList shown, lineFields;
    for (const QString& h : out.hits) {
      shown << Ctl_Out::Hit_Fld(h, 0);
      lineFields << Ctl_Out::Hit_Fld(h, 1) + u'\t' + Ctl_Out::Hit_Fld(h, 2);
      EXPECT_EQ(h, shown.last() + u'\t' + lineFields.last());  // text, line and statement line, nothing else
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(lineFields, c.lineFields);
    EXPECT_EQ(out.maxLv, 0);
  }
  // A line of a TAB alone is no blank line: with blank lines off it is shown with every statement.
  load({{QStringLiteral("M"), 1, lines({"Sub U()", "\t", "End Sub"})}});
  Ctl_Out::ViewOpt noBlanks = kindView(3);
  noBlanks.sl = 0;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("U"), noBlanks), L({"      |Sub U()", "     2|\t", "     3|End Sub"}));
}

TEST_F(ControlTest, OnGoToAndDirectivesFollowTheirSettings) {
  load({{QStringLiteral("M"), 1, lines({"Sub P()", "On Error GoTo E", "#If D Then", "#End If", "E:", "End Sub"})}});
  Ctl_Out::Setting s;
  s.dspLN = 2;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(0), s),
            L({" Sub P()", " On Error GoTo E", " #If D Then", " #End If", " E:", " End Sub"}));
  s.stOpt0 = 0;
  s.stOpt1 = 0;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(0), s), L({" Sub P()", " E:", " End Sub"}));
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(1), s), L({" Sub P()"}));
}

TEST_F(ControlTest, ADeclarationEndingInALoneParenthesisEndsTheHeader) {
  load({{QStringLiteral("M"), 1,
         lines({"' caller", "'", "Sub P( _", "    a As Long _", ")", "    If a Then", "        b = 1", "    End If",
                "End Sub"})}});
  Ctl_Out::Setting s;
  const QStringList out = outline(QStringLiteral("M"), QStringLiteral("P"), kindView(0), s);
  // The one-character comment and the ")" are not shown, but the declaration ends at ")": the If is the body's
  // first statement, opens a level, and End Sub is back at depth 0.
  EXPECT_EQ(out, L({"      |' caller", "      |Sub P( _", "      |    a As Long _", "     6|    If a Then",
                    "     8|    End If", "     9|End Sub"}));
  Ctl_Out::Proc p;
  ASSERT_TRUE(Ctl_Out::Src_Proc(QStringLiteral("M"), QStringLiteral("P"), p));
  EXPECT_EQ(Ctl_Out::Src_Scan(p, kindView(0), s).maxLv, 1);
}

// The header shows the comments above the procedure and its declaration with every continuation line; a comment
// of at most one character besides its apostrophes, and a commented directive, stay out of it.
TEST_F(ControlTest, TheHeaderLeavesOutShortCommentsAndDirectives) {
  load({{QStringLiteral("M"), 1,
         lines({"Sub A()", "End Sub", "'", "'x", "' ab", "'#note here", "Sub P(a As Long, _", "    b As Long, _",
                "    c As Long)", "    If a Then", "    End If", "End Sub"})}});
  Ctl_Out::Setting s;
  s.dspLN = 2;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(0), s),
            L({" ' ab", " Sub P(a As Long, _", "     b As Long, _", "     c As Long)", "     If a Then", "     End If",
               " End Sub"}));
  s.dspLN = 1;  // header lines carry no line number, body lines their own
  const QStringList numbered = outline(QStringLiteral("M"), QStringLiteral("P"), kindView(0), s);
  ASSERT_EQ(numbered.size(), 7);
  EXPECT_EQ(numbered.at(3), QStringLiteral("      |    c As Long)"));
  EXPECT_EQ(numbered.at(4), QStringLiteral("     8|    If a Then"));
}

// End alone, Exit Do, Exit For and Resume Next open or close nothing and are no control statements: the control
// kind leaves them out, the kind of every statement shows them at their depth.
TEST_F(ControlTest, ExitEndAndResumeAreShownOnlyWithEveryStatement) {
  load({{QStringLiteral("M"), 1,
         lines({"Sub P()", "    End", "    Do", "        Exit Do", "    Loop", "    For i = 1 To 2", "        Exit For",
                "    Next", "    Resume Next", "End Sub"})}});
  Ctl_Out::Setting s;
  s.dspLN = 2;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(0), s),
            L({" Sub P()", "     Do", "     Loop", "     For i = 1 To 2", "     Next", " End Sub"}));
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(3), s),
            L({" Sub P()", "     End", "     Do", "     |   Exit Do", "     Loop", "     For i = 1 To 2",
               "     |   Exit For", "     Next", "     Resume Next", " End Sub"}));
}

// A commented-out statement that is not shown drops the comment held above it, without marking any comment kind;
// shown (every statement, commented-out ones on) it is a comment itself and is held above the next statement.
TEST_F(ControlTest, AHiddenCommentedOutStatementDropsTheHeldComment) {
  load({{QStringLiteral("M"), 1, lines({"Sub P()", "    ' note", "'''    x = 1", "    y = 2", "End Sub"})}});
  Ctl_Out::Setting s;
  s.dspLN = 2;
  Ctl_Out::Proc p;
  ASSERT_TRUE(Ctl_Out::Src_Proc(QStringLiteral("M"), QStringLiteral("P"), p));
  Ctl_Out::ViewOpt o = kindView(3);
  o.dc = {{1, 0, 1, 1}};  // comments directly above on, other comments off
  o.co = 0;
  Ctl_Out::Outline out = Ctl_Out::Src_Scan(p, o, s);
  EXPECT_EQ(texts(out.hits), L({" Sub P()", "     y = 2", " End Sub"}));
  EXPECT_EQ(out.cf, (std::array<bool, 4>{{false, false, false, false}}));
  EXPECT_EQ(out.mk, 255);
  o.co = 1;
  out = Ctl_Out::Src_Scan(p, o, s);
  EXPECT_EQ(texts(out.hits), L({" Sub P()", " '''    x = 1", "     y = 2", " End Sub"}));
  EXPECT_TRUE(out.cf[0]);
}

// A procedure without calls has no call statement: the call kind shows its header alone.
TEST_F(ControlTest, AProcedureWithoutCallsHasNoCallStatement) {
  load({{QStringLiteral("M"), 1, lines({"Sub P()", "    x = 1", "    If x Then y = 2", "End Sub"})}});
  Ctl_Out::Setting s;
  s.dspLN = 2;
  Ctl_Out::Proc p;
  ASSERT_TRUE(Ctl_Out::Src_Proc(QStringLiteral("M"), QStringLiteral("P"), p));
  const Ctl_Out::Outline out = Ctl_Out::Src_Scan(p, kindView(1), s);
  EXPECT_EQ(texts(out.hits), L({" Sub P()"}));
  EXPECT_TRUE(out.calls.isEmpty());
}

TEST_F(ControlTest, HeldCommentsAndCommentMarks) {
  load({{QStringLiteral("M"), 1,
         lines({"Sub P()", "    ' first", "    ' second", "    For i = 1 To 9", "    Next", "    ' dropped", "",
                "    If a Then", "    End If", "    ' marked ①", "    ' marked ②", "'''  old = 1", "End Sub"})}});
  Ctl_Out::Setting s;
  s.dspLN = 2;
  Ctl_Out::Proc p;
  ASSERT_TRUE(Ctl_Out::Src_Proc(QStringLiteral("M"), QStringLiteral("P"), p));
  Ctl_Out::ViewOpt o = kindView(0);  // directly above on, other off
  o.sl = 0;
  Ctl_Out::Outline out = Ctl_Out::Src_Scan(p, o, s);
  EXPECT_EQ(texts(out.hits), L({" Sub P()", "     ' second", "     For i = 1 To 9", "     Next", "     If a Then",
                                "     End If", "     ' marked ①", "     ' marked ②", " End Sub"}));
  EXPECT_EQ(out.cf, (std::array<bool, 4>{{true, false, true, true}}));
  EXPECT_EQ(out.mk, 255);
  o.dc = {{0, 0, 0, 1}};  // a mark switched off still records that the procedure has such comments
  out = Ctl_Out::Src_Scan(p, o, s);
  EXPECT_EQ(texts(out.hits), L({" Sub P()", "     For i = 1 To 9", "     Next", "     If a Then", "     End If",
                                "     ' marked ②", " End Sub"}));
  EXPECT_EQ(out.cf, (std::array<bool, 4>{{true, false, true, true}}));
  // In the call kind a blank line does not drop the held comment.
  o = kindView(1);
  out = Ctl_Out::Src_Scan(p, o, s);
  EXPECT_TRUE(out.cf[1]);
}

TEST_F(ControlTest, BlankLinesCollapseAndCarryTheGuidesOfTheirDepth) {
  load({{QStringLiteral("M"), 1,
         lines({"Sub P()", "", "    If a Then", "        If b Then", "", "", "", "            x = 1", "        End If",
                "    End If", "End Sub"})}});
  Ctl_Out::ViewOpt o = kindView(3);
  Ctl_Out::Setting s;
  s.dspLN = 1;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s),
            L({"      |Sub P()", "     2| ", "     3|    If a Then", "     4|    |   If b Then", "     5|    |   |",
               "     8|    |   |   x = 1", "     9|    |   End If", "    10|    End If", "    11|End Sub"}));
  o.sl = 0;
  s.dspLN = 0;  // absolute numbers: the procedure starts at line 1
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s).at(1), QStringLiteral("     3|    If a Then"));
  s.idtCn = 2;  // guides every two columns, up to the depth reached
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s).at(3), QStringLiteral("     8|  | |       x = 1"));
}

TEST_F(ControlTest, SelectedWordsMatchOnlyWholeWords) {
  const std::pair<const char*, bool> cases[] = {{"x = Cnt + 1", true},    {"Debug.Print Cnt%", true},
                                                {"CntMax = 1", false},    {"xCnt = 1", false},
                                                {"f(Cnt)", true},         {"s = \"Cnt\"", true},
                                                {"a.Cnt.b", true},        {"cnt = 1", false},
                                                {"CntMax = Cnt", true},   {"", false}};
  for (const auto& [statement, hit] : cases)
    EXPECT_EQ(Ctl_Out::Chk_Sel_Wrd(QString::fromUtf8(statement), QStringLiteral("\tCnt\t")), hit) << statement;
  EXPECT_FALSE(Ctl_Out::Chk_Sel_Wrd(QStringLiteral("x = Cnt"), QStringLiteral("\t")));
  EXPECT_TRUE(Ctl_Out::Chk_Sel_Wrd(QStringLiteral("y = 2"), QStringLiteral("\tCnt\ty\t")));
}

TEST_F(ControlTest, EmphasisedWordsDecideWhatTheKindsShow) {
  loadSample();
  Ctl_Out::Setting s;
  s.dspLN = 2;
  Ctl_Out::ViewOpt o = kindView(0);
  o.em = QStringLiteral("\tx\t");
  o.rc = 0;
  // Without "statements without a selected element", only the statements that hold x are shown.
  EXPECT_EQ(outline(QStringLiteral("Module1"), QStringLiteral("Main"), o, s),
            L({" ' Main entry ①", " Public Sub Main(ByVal n As Long, Optional s$ = \"x\")",
               "     Dim i As Integer, x As Long", "     |   |   |   x = Bar(1) + Foo(2)"}));
  o.so = 1;
  EXPECT_EQ(outline(QStringLiteral("Module1"), QStringLiteral("Main"), o, s).size(), 14);
  o = kindView(2);  // comments, and the statements that hold the word
  o.em = QStringLiteral("\tn\t");
  EXPECT_EQ(outline(QStringLiteral("Module1"), QStringLiteral("Main"), o, s).mid(2),
            L({"     '' above the loop", "     For i = 1 To n"}));
}

TEST_F(ControlTest, CalleeCommentsStandUnderTheCalleeName) {
  const QString code = lines({"Sub P()", "    Foo 1", "    Foo 2", "    x = 1", "    Foo 3", "Foo 4",
                              "    y = \"全角\" & Bar(1)", "End Sub"});
  load({{QStringLiteral("M"), 1, code}, {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  Ctl_Out::Setting s;
  s.dspLN = 2;
  const QStringList shown = outline(QStringLiteral("M"), QStringLiteral("P"), kindView(1), s);
  // Foo on the next line gets no second comment; two lines further down it does; a call in column 1 gets none;
  // the full-width characters before Bar count two columns each.
  EXPECT_EQ(shown, L({" Sub P()", "     Foo 1", "     '→does foo", "     Foo 2", "     Foo 3", "     '→does foo",
                      " Foo 4", "     y = \"全角\" & Bar(1)", "                  '→bars"}));
  s.rcmDs = 1;  // only at the first call of each callee
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(1), s),
            L({" Sub P()", "     Foo 1", "     '→does foo", "     Foo 2", "     Foo 3", " Foo 4",
               "     y = \"全角\" & Bar(1)", "                  '→bars"}));
  // The first call of a callee takes its comment even when the display level hides that call: a later call
  // shown gets none.
  load({{QStringLiteral("M"), 1,
         lines({"Sub P()", "    If a Then", "        If b Then", "            Foo 1", "        End If", "    End If",
                "    Foo 2", "End Sub"})},
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  Ctl_Out::ViewOpt cut = kindView(1);
  cut.dspLv = 1;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), cut, s), L({" Sub P()", "     Foo 2"}));
  s.rcmDs = 0;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), cut, s), L({" Sub P()", "     Foo 2", "     '→does foo"}));
  load({{QStringLiteral("M"), 1, code}, {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  s.rcmDs = 1;
  Ctl_Out::ViewOpt o = kindView(1);
  o.rc = 0;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s).size(), 6);
  o.rs = 0;  // calls no longer count: nothing but the header is left
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s), L({" Sub P()"}));
}

TEST_F(ControlTest, ScopeFromTheSelectedLineAndTheDisplayLevel) {
  const QString code = lines({"Sub P()", "    x = 0", "    If a Then", "        For i = 1 To 2", "            y = i",
                              "        Next", "        z = 1", "    End If", "    If b Then", "    End If", "End Sub"});
  load({{QStringLiteral("M"), 1, code}});
  Ctl_Out::Setting s;
  s.dspLN = 1;
  Ctl_Out::ViewOpt o = kindView(3);
  o.sc = 1;
  o.nl = 5;  // inside the For: to the end of the For block
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s), L({"     5|    |   |   y = i", "     6|    |   Next"}));
  o.nl = 2;  // at depth 0: to the end of the next block
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s),
            L({"     2|    x = 0", "     3|    If a Then", "     4|    |   For i = 1 To 2", "     5|    |   |   y = i",
               "     6|    |   Next", "     7|    |   z = 1", "     8|    End If"}));
  // From a blank line: nothing was shown before it, so the blank line itself is left out.
  load({{QStringLiteral("M"), 1, lines({"Sub P()", "    x = 0", "", "    If a Then", "    End If", "End Sub"})}});
  o.nl = 3;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s), L({"     4|    If a Then", "     5|    End If"}));
  // At depth 0 with no block after it: to the end of the procedure.
  load({{QStringLiteral("M"), 1, lines({"Sub P()", "    If a Then", "    End If", "    x = 1", "    y = 2", "End Sub"})}});
  o.nl = 4;
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s),
            L({"     4|    x = 1", "     5|    y = 2", "     6|End Sub"}));
  // From a comment above the procedure: neither that comment nor the declaration is shown, the body is.
  load({{QStringLiteral("M"), 1,
         lines({"Sub A()", "End Sub", "' note above", "Sub P()", "    x = 0", "    If a Then", "    End If", "End Sub"})}});
  ASSERT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), kindView(3), s).first(), QStringLiteral("      |' note above"));
  for (const int from : {3, 4}) {
    o.nl = from;
    EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s),
              L({"     3|    x = 0", "     4|    If a Then", "     5|    End If"}))
        << from;
  }
  load({{QStringLiteral("M"), 1, code}});
  o = kindView(0);
  o.dspLv = 1;  // the For inside the If, its lines and its Next are cut
  EXPECT_EQ(outline(QStringLiteral("M"), QStringLiteral("P"), o, s),
            L({"      |Sub P()", "     3|    If a Then", "     8|    End If", "     9|    If b Then", "    10|    End If",
               "    11|End Sub"}));
}

TEST_F(ControlTest, SettingsOutsideTheirRangesAreClamped) {
  namespace SI = store::SI;
  Mod_SysInf::SysInf.set(SI::IdtCn, quint8(99));
  Mod_SysInf::SysInf.set(SI::DspLN, qint32(7));
  Mod_SysInf::SysInf.set(SI::ViwCn1, quint8(200));
  Mod_SysInf::SysInf.set(SI::DspSt, quint8(9));
  const Ctl_Out::Setting s = Ctl_Out::Setting::fromSettings();
  EXPECT_EQ(s.idtCn, 8);
  EXPECT_EQ(s.dspLN, 2);
  EXPECT_EQ(Mod_Control::Viw_Count(), 30);
  Mod_Control::Rst_Res_Viw(1);
  EXPECT_EQ(Mod_Control::MMn_CVw[1].MMn_CVwSt, 3);
  Mod_SysInf::SysInf.set(SI::ViwCn1, quint8(0));
  Mod_SysInf::SysInf.set(SI::IdtCn, quint8(0));
  EXPECT_EQ(Mod_Control::Viw_Count(), 3);
  EXPECT_EQ(Ctl_Out::Setting::fromSettings().idtCn, 2);
}

TEST_F(ControlTest, AMissingModuleOrProcedureGivesNoData) {
  loadSample();
  Ctl_Out::Proc p;
  EXPECT_FALSE(Ctl_Out::Src_Proc(QStringLiteral("Gone"), QStringLiteral("Main"), p));
  EXPECT_FALSE(Ctl_Out::Src_Proc(QStringLiteral("Module1"), QStringLiteral("Gone"), p));
  EXPECT_FALSE(Ctl_Out::Src_Proc(QStringLiteral("Module1"), QStringLiteral("%Declare"), p));
  // Lines past the end of a shortened module read as empty.
  ASSERT_TRUE(Ctl_Out::Src_Proc(QStringLiteral("Module1"), QStringLiteral("Main"), p));
  p.memCL += 5;
  EXPECT_NO_THROW(Ctl_Out::Src_Scan(p, kindView(0), {}));
}

TEST_F(ControlTest, TheBundledSampleOutlinesItsCancelProcedure) {
  loadBundled();
  Ctl_Out::Setting s;
  s.dspLN = 2;
  Ctl_Out::ViewOpt o = kindView(0);
  o.sl = 0;
  // The comment above "CancelOrder = True" goes with that statement, which is not shown; the calls keep their
  // callee's comment under the callee's name, on the physical line that holds it.
  EXPECT_EQ(outline(QStringLiteral("modOrder"), QStringLiteral("CancelOrder"), o, s),
            L({" '------------------------------------------------------------------------------",
               " ' 受注を取り消す。引当済みの在庫は戻す",
               " '------------------------------------------------------------------------------",
               " Public Function CancelOrder(ByVal orderNo As Long, Optional ByVal reason As String) As Boolean",
               "     On Error GoTo ErrHandler", "     Select Case NullTo(status, -1)",
               "     |           '→Null を既定値に置き換える（Nz が使えない式の中から呼ぶ）", "     |   Case -1",
               "     |   |   Exit Function", "     |   Case ORDER_STATUS_SHIPPED", "     |   |   Exit Function",
               "     |   Case ORDER_STATUS_CANCELED", "     |   |   Exit Function", "     |   Case ORDER_STATUS_ALLOCATED",
               "     |   |   ReleaseAllocation orderNo", "     |   |   '→引当てを解除する", "     End Select",
               "     db.Execute \"UPDATE T_受注 SET 状態 = \" & ORDER_STATUS_CANCELED & _",
               "                \", 取消理由 = \" & SqlText(IIf(Len(reason) = 0, Null, reason)) & _",
               "                \", 更新日時 = Now() WHERE 受注番号 = \" & orderNo, dbFailOnError",
               "                                  '→文字列を SQL の文字列リテラルにする（ を  に）",
               "     WriteLog mkInfo, \"受注取消\", orderNo, reason", "     '→操作ログを書く。引数はいくつでも並べられる",
               "     Exit Function", " ErrHandler:", " End Function"}));
}

}  // namespace
