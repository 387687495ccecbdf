// Re-indentation: block levels, Select's double level, comments with the next statement, continuations,
// declarations kept with RevDS 0, labels removed, and a second run changing nothing.
#include "editing_fixture.h"

#include "core/hooks/hook_links.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "features/editing/mod_sub_edit.h"
#include "platform/scripting/vb_error.h"

namespace edittest {
namespace {

QStringList strip(const QStringList& in) {
  QStringList out;
  for (const QString& l : in) out << vb::LTrim(l);
  return out;
}

const QStringList kIndented = {
    "    Dim n As Long",
    "    If a Then",
    "        ' above the select",
    "        Select Case a",
    "            Case 1",
    "                n = 1",
    "            ' above case 2",
    "            Case Else",
    "                n = _",
    "                    2",
    "        End Select",
    "    ElseIf b Then",
    "        If c Then n = 3",
    "        For i = 1 To 3",
    "            Do While n < 5",
    "                With Me",
    "                    .x = n",
    "                End With",
    "            Loop",
    "        Next i",
    "    ' above else",
    "    Else",
    "        While n",
    "        Wend",
    "    End If",
    "    #If DEBUG Then",
    "    Debug.Print n",
    "    #End If",
    "    ErrH:",
    "",
    "    ''' kept as written",
    "    ' trailing"};

TEST_F(EditTest, BlocksCasesCommentsAndContinuationsTakeTheirLevels) {
  QStringList flat = strip(kIndented);
  flat[9] = "    2";  // a continuation keeps its extra indentation relative to its first line
  flat[30] = "  ''' kept as written";
  QStringList want = kIndented;
  want[30] = "  ''' kept as written";
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt(flat, 0, 4, true), want);
  // Run twice gives the same as once.
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt(want, 0, 4, true), want);
}

// An If continued with " _" whose last line ends with Then opens a level, its continuation keeping its extra
// indentation; an Else directly followed by a colon and a statement is an ordinary statement of its level.
TEST_F(EditTest, ContinuedIfOpensALevelAndElseWithAColonIsAStatement) {
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt({"If a And _", "  b Then", "x = 1", "End If"}, 0, 4, true),
            (QStringList{"    If a And _", "      b Then", "        x = 1", "    End If"}));
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt({"If a Then", "x = 1", "Else: y = 2", "End If"}, 0, 4, true),
            (QStringList{"    If a Then", "        x = 1", "        Else: y = 2", "    End If"}));
}

TEST_F(EditTest, StepBaseAndLeadingDeclarations) {
  const QStringList body = {"Dim a As Long", "  Static b", "x = 1", "Dim c"};
  // RevDS 0: the leading declarations keep their place; everything from the first statement on is indented.
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt(body, 0, 2, false), (QStringList{"Dim a As Long", "  Static b", "  x = 1", "  Dim c"}));
  // A header indented by 4 adds 4 to every level; at most that many blanks are taken off kept lines.
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt({"      If a Then", "b", "End If"}, 4, 4, true),
            (QStringList{"        If a Then", "            b", "        End If"}));
  // A continuation's extra indentation is counted after those blanks are taken off: the first line loses its 2,
  // the continuation 4 of its 6, so it stands 2 further in.
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt({"  x = _", "      1"}, 4, 4, true), (QStringList{"        x = _", "          1"}));
}

// An empty line stays empty, except the body's first line, which is written as one TAB; a line of blanks only
// takes its level's indentation.
TEST_F(EditTest, EmptyLinesStayEmptyAndDeepNestingHasNoLimit) {
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt({"", "x = 1", ""}, 0, 4, true), (QStringList{"\t", "    x = 1", ""}));
  EXPECT_EQ(Mod_Sub::Rev_Idt_Txt({"x = 1", "", "If a Then", "  ", "End If"}, 0, 4, true),
            (QStringList{"    x = 1", "", "    If a Then", "        ", "    End If"}));
  QStringList deep, want;
  for (int i = 0; i < 50; ++i) deep << "If a Then";
  for (int i = 0; i < 50; ++i) deep << "End If";
  const QStringList got = Mod_Sub::Rev_Idt_Txt(deep, 0, 2, true);
  ASSERT_EQ(got.size(), 100);
  EXPECT_EQ(got.at(49), QString(100, ' ') + "If a Then");
  EXPECT_EQ(got.at(99), QString("  End If"));
}

TEST_F(EditTest, TheCommandRemovesNumericLabelsAndWritesTheBodyOnce) {
  module({"Option Explicit", "", "Public Sub Work(a As Long)", "10: If a Then", "20:x = 1", "End If", "", "End Sub",
          "", "Sub Other()", "  y = 1", "End Sub"});
  pane()->setTopLine(2);
  caret(5, 3);
  Mod_Sub::Rev_Indent();
  EXPECT_EQ(lines(), (QStringList{"Option Explicit", "", "Public Sub Work(a As Long)", "    If a Then", "        x = 1",
                                  "    End If", "", "End Sub", "", "Sub Other()", "  y = 1", "End Sub"}));
  int sl, sc, el, ec;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 5);
  EXPECT_EQ(sc, 1);
  EXPECT_EQ(pane()->TopLine(), 2);
  const quint64 revision = code()->revision();
  Mod_Sub::Rev_Indent();
  EXPECT_EQ(code()->revision(), revision);
}

// After the procedure is written again: when the current tool window is the control structure showing this
// procedure, it draws the procedure anew (Dsp_Start_Proc); with any tool window current the focus timer goes back to
// the state it had before, and with none it stays off.
TEST_F(EditTest, TheCommandRedrawsTheControlStructureOfItsProcedureAndGivesTheFocusTimerBack) {
  struct Case {
    const char* what;
    const char* tool;  // the current tool window, "" for none
    const char* member;  // what it shows
    bool redrawn;
    std::vector<bool> timer;  // the focus timer's switches, in order
  };
  const Case cases[] = {
      {"the control structure of this procedure", "Frm_Control", "Work", true, {false, true}},
      {"the control structure of another procedure", "Frm_Control", "Other", false, {false, true}},
      {"the definitions window", "Frm_Value", "Work", false, {false, true}},
      {"no tool window", "", "", false, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    module({"Option Explicit", "", "Public Sub Work(a As Long)", "If a Then", "x = 1", "End If", "End Sub", "",
            "Sub Other()", "  y = 1", "End Sub"});
    caret(5, 3);
    std::vector<bool> timer;
    bool on = true;  // the focus timer runs
    Srv_Links::Set_Timer = [&](bool to) {
      timer.push_back(to);
      const bool was = on;
      on = to;
      return was;
    };
    QStringList calls;
    Hook_Links::callForm = [&](const QString& form, const QString& procedure) { calls << form + u'.' + procedure; };
    Hook_Links::toolWindow = [&] {
      return Hook_Links::FormInfo{QString::fromLatin1(c.tool), 1, true, 0, QStringLiteral("Module1"),
                                  QString::fromLatin1(c.member)};
    };
    Mod_Main::MMn_TolFm = QString::fromLatin1(c.tool);
    Mod_Sub::Rev_Indent();
    EXPECT_EQ(lines().at(4), QStringLiteral("        x = 1"));
    EXPECT_EQ(calls.contains(QStringLiteral("Frm_Control.Dsp_Start_Proc")), c.redrawn) << calls.join(u'|').toStdString();
    EXPECT_EQ(timer, c.timer);
    Srv_Links::Set_Timer = nullptr;
    Hook_Links::callForm = nullptr;
    Hook_Links::toolWindow = nullptr;
    Mod_Main::MMn_TolFm.clear();
  }
}

// A run that fails after the labels were taken off puts the procedure back as it was, labels included.
TEST_F(EditTest, TheCommandFailingHalfWayLeavesTheLabelsInPlace) {
  const QStringList code = {"Sub Work()", "10: If a Then", "20:x = 1", "End If", "End Sub"};
  module(code);
  caret(3);
  Srv_Links::setMousePointer = [](int p) {
    if (p == 11) throw vb::Error(5);
  };
  EXPECT_THROW(Mod_Sub::Rev_Indent(), vb::Error);
  Srv_Links::setMousePointer = nullptr;
  EXPECT_EQ(lines(), code);
}

TEST_F(EditTest, TheCommandWritesAnEmptyFirstBodyLineAsATab) {
  module({"Sub A()", "", "x = 1", "End Sub"});
  caret(3);
  Mod_Sub::Rev_Indent();
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "\t", "    x = 1", "End Sub"}));
}

// A statement still continued with " _" when the End line comes is indented with its level and kept: no line of
// the body is lost.
TEST_F(EditTest, TheCommandKeepsAStatementLeftContinuedAtTheBodysEnd) {
  struct Case {
    const char* name;
    QStringList before;
    QStringList after;
  };
  const Case cases[] = {
      {"one continued line", {"Sub A()", "x = 1 + _", "End Sub"}, {"Sub A()", "    x = 1 + _", "End Sub"}},
      {"after a block", {"Sub A()", "If a Then", "y = 2", "End If", "x = a + _", "  b + _", "End Sub"},
       {"Sub A()", "    If a Then", "        y = 2", "    End If", "    x = a + _", "      b + _", "End Sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module(c.before);
    caret(2);
    Mod_Sub::Rev_Indent();
    EXPECT_EQ(lines(), c.after);
  }
}

TEST_F(EditTest, AnEmptyBodyAndTheDeclarationsSectionStayUnchanged) {
  module({"Dim x", "Sub A()", "End Sub"});
  caret(1);
  Mod_Sub::Rev_Indent();
  caret(2, 5);
  Mod_Sub::Rev_Indent();
  EXPECT_EQ(lines(), (QStringList{"Dim x", "Sub A()", "End Sub"}));
  int sl, sc, el, ec;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sc, 1);
}

}  // namespace
}  // namespace edittest
