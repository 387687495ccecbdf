// The line commands: assignment reversal, alignment of comments and As clauses, numeric line labels, and the
// all-or-nothing rule of every change.
#include "editing_fixture.h"

#include "core/services/sub_host.h"
#include "features/editing/edit_guard.h"
#include "features/editing/mod_sub_edit.h"

#include "platform/scripting/vb_error.h"
#include "support/module_room.h"

#include <functional>

namespace edittest {
namespace {

struct Case {
  const char* before;
  const char* after;
};

TEST_F(EditTest, ReversalSwapsOnlySimpleAssignmentsAndKeepsTheCommentColumn) {
  const Case cases[] = {
      {"    total = subTotal", "    subTotal = total"},
      {"a = b ' note", "b = a ' note"},
      {"s = x.Name", "x.Name = s"},
      {"x(1) = y", "y = x(1)"},
      {"a = b = c", "a = b = c"},           // two signs
      {"a=b", "a=b"},                       // no blanks around the sign
      {"s = -1", "s = -1"},                 // numeric right side
      {"x = 5", "x = 5"},
      {"Set x = y", "Set x = y"},           // blank on the left
      {"x = y + 1", "x = y + 1"},           // blank on the right
      {"t = \"a\"", "t = \"a\""},           // literal
      {"' a = b", "' a = b"},               // whole comment
      {"合計 = 小計 ' 加算", "小計 = 合計 ' 加算"},
      // Right sides the run time converts to a number, as a program reading them as text would: a number in
      // parentheses (a negative), thousands separators, the yen sign, a trailing sign.
      {"x = (1)", "x = (1)"},
      {"x = (2.5) ' minus", "x = (2.5) ' minus"},
      {"x = 1,000", "x = 1,000"},
      {"x = ¥500", "x = ¥500"},
      {"x = \\500", "x = \\500"},
      {"x = 7-", "x = 7-"},
  };
  QStringList before, after;
  for (const Case& c : cases) {
    before << QString::fromUtf8(c.before);
    after << QString::fromUtf8(c.after);
  }
  module(before);
  select(1, 1, before.size(), vb::LenB932(before.last()) + 1);
  Mod_Sub::Rev_Let_Sta();
  EXPECT_EQ(lines(), after);
}

TEST_F(EditTest, ReversalOfTheCaretLineAndASelectionEndingAtColumnOne) {
  module({"a = b", "c = d", "e = f", "g = h"});
  caret(2, 3);
  Mod_Sub::Rev_Let_Sta();
  EXPECT_EQ(lines(), (QStringList{"a = b", "d = c", "e = f", "g = h"}));
  select(3, 1, 4, 1);
  Mod_Sub::Rev_Let_Sta();
  EXPECT_EQ(lines(), (QStringList{"a = b", "d = c", "f = e", "g = h"}));
}

TEST_F(EditTest, CommentAlignmentTakesTheFirstCommentColumnInBytes) {
  module({QString("x = 1") + QString(15, ' ') + "' one",     // comment at 21
          QString("y = 2") + QString(9, ' ') + "' two",      // at 15 -> 6 more blanks
          QString("zzzzzzzzzzz") + QString(18, ' ') + "' three",  // code to 11, comment at 30 -> cut to 21
          QString("longer code reaching col45 abcdefghijklmnop") + " ' late",  // code past 21: unchanged
          "合計 = 1 ' 漢字"});                                  // double-byte code counts two columns
  select(1, 1, 5, 20);
  Mod_Sub::Alg_CmA_Pos(1);
  const QStringList got = lines();
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(vb::LenB932(got.at(i).left(got.at(i).indexOf(u'\''))) + 1, 21) << i;
  EXPECT_EQ(got.at(3), QString("longer code reaching col45 abcdefghijklmnop ' late"));
}

TEST_F(EditTest, AsAlignmentMovesOnlyWhereTheCodeLeavesRoom) {
  module({"Dim a As Long", "Dim total As Double"});
  select(1, 1, 2, 20);
  Mod_Sub::Alg_CmA_Pos(2);
  EXPECT_EQ(lines(), (QStringList{"Dim a As Long", "Dim total As Double"}));  // D = 10 is not < 7

  module({"Dim total As Double", "Dim a As Long"});
  select(1, 1, 2, 14);
  Mod_Sub::Alg_CmA_Pos(2);
  EXPECT_EQ(lines(), (QStringList{"Dim total As Double", "Dim a     As Long"}));
}

// The column comes from the first selected line that has a trailing comment or an " As " clause: lines without one,
// and lines that are wholly a comment in comment mode, neither set it nor move. The comment's own apostrophe is the
// anchor, not one inside a string, and "as" in small letters is no clause.
TEST_F(EditTest, AlignmentSkipsLinesWithoutTheAnchorAndFindsTheRealOne) {
  struct AlignCase {
    const char* name;
    int mode;
    QStringList before;
    QStringList after;
  };
  const AlignCase cases[] = {
      {"comments", 1,
       {"x = 1", "' a whole line of comment", QString("y = 2") + QString(15, ' ') + "' at 21", "s = \"it's\" ' b",
        "    ' indented note", "z = 3 ' c"},
       {"x = 1", "' a whole line of comment", QString("y = 2") + QString(15, ' ') + "' at 21",
        QString("s = \"it's\"") + QString(10, ' ') + "' b", "    ' indented note", QString("z = 3") + QString(15, ' ') + "' c"}},
      {"As clauses", 2,
       {"Option Explicit", "Dim a As Long, bb As Integer", "Const k as Long = 1", "Dim 名前 As String",
        "Dim i    As Long", "Dim ab As Long"},
       {"Option Explicit", "Dim a As Long, bb As Integer", "Const k as Long = 1", "Dim 名前 As String",
        "Dim i As Long", "Dim ab As Long"}},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    module(c.before);
    select(1, 1, int(c.before.size()), vb::LenB932(c.before.last()) + 1);
    Mod_Sub::Alg_CmA_Pos(c.mode);
    EXPECT_EQ(lines(), c.after);
  }
}

// The commands change only the lines: the selection stays where it was and nothing is stamped or queued for
// analysis. Outside an editing code window they change nothing and say nothing.
TEST_F(EditTest, LineCommandsKeepTheSelectionAndTouchNothingElse) {
  struct Command {
    const char* name;
    void (*run)();
  };
  const Command commands[] = {{"reversal", [] { Mod_Sub::Rev_Let_Sta(); }},
                              {"comment alignment", [] { Mod_Sub::Alg_CmA_Pos(1); }},
                              {"As alignment", [] { Mod_Sub::Alg_CmA_Pos(2); }}};
  const QStringList before{"a = b ' one", "Dim x As Long", "c = d     ' two", "Dim y     As Long"};
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    module(before);
    Mod_Ref::MRf_AnlQu.clear();
    Mod_Ref::MRf_UpdTS.clear();
    Mod_Main::MSI_UpdFg = false;
    select(1, 2, 4, 5);
    const vbe::CodeSelection selection = pane()->GetSelection();
    c.run();
    EXPECT_NE(lines(), before);  // the command did its work
    EXPECT_EQ(pane()->GetSelection(), selection);
    EXPECT_FALSE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
    EXPECT_EQ(Mod_Ref::MRf_UpdTS, QString());
    EXPECT_FALSE(Mod_Main::MSI_UpdFg);

    module(before);
    select(1, 1, 4, 5);
    vbe_->setActiveWindow(vbe_->toolWindow(vbe::vbext_wt_PropertyWindow));
    c.run();
    EXPECT_EQ(lines(), before);
    EXPECT_TRUE(messages.isEmpty());
  }
}

TEST_F(EditTest, NumericLabelRemovalKeepsTheStatementWhole) {
  const Case cases[] = {{"10:x = 1", "x = 1"},
                        {"10: x = 1", "x = 1"},
                        {"    10: x", "    x"},
                        {"4:     x = 1", "    x = 1"},
                        {"x = 1", "x = 1"},
                        {"ErrH:", "ErrH:"},
                        {"Debug.Print 1: x", "Debug.Print 1: x"}};
  for (const Case& c : cases) EXPECT_EQ(Mod_Sub::Del_Num_Label(QString::fromUtf8(c.before)), QString::fromUtf8(c.after)) << c.before;
}

const QStringList kLabelled = {
    "' comment above",                  // 1
    "Private Sub Work(a As Long, _",    // 2 header
    "                b As Long)",       // 3 header continuation
    "    Dim n As Long",                // 4 Dim
    "    Const K = 1",                  // 5 Const
    "    On Error GoTo ErrH",           // 6
    "    x = 1",                        // 7
    "    If a Then",                    // 8
    "        y = a + _",                // 9
    "            b",                    // 10 continuation
    "    Else",                         // 11 Else alone
    "    Else ' note",                  // 12 Else with more text
    "    End If",                       // 13
    "    Select Case a",                // 14
    "    Case Else",                    // 15
    "    End Select",                   // 16
    "    #If DEBUG Then",               // 17
    "    MsgBox \"a: b\"",              // 18 colon in a literal
    "",                                 // 19
    "    Exit Sub",                     // 20
    "ErrH:",                            // 21 named label
    "    Resume Next",                  // 22
    "End Sub"};                         // 23

TEST_F(EditTest, LabelsGoOnExecutableLinesByTheirPositionInTheProcedure) {
  module(kLabelled);
  caret(7);
  Mod_Sub::Set_LNo_Key(1);
  const QStringList got = lines();
  const QStringList want = {
      "' comment above", "Private Sub Work(a As Long, _", "                b As Long)", "    Dim n As Long",
      "5:     Const K = 1", "    On Error GoTo ErrH", "7:     x = 1", "8:     If a Then", "9:         y = a + _",
      "            b", "11:     Else", "    Else ' note", "    End If", "14:     Select Case a", "    Case Else",
      "    End Select", "    #If DEBUG Then", "18:     MsgBox \"a: b\"", "", "    Exit Sub", "ErrH:",
      "22:     Resume Next", "End Sub"};
  EXPECT_EQ(got, want);
  // Twice is once; and removal gives the original back.
  Mod_Sub::Set_LNo_Key(1);
  EXPECT_EQ(lines(), want);
  Mod_Sub::Set_LNo_Key(2);
  EXPECT_EQ(lines(), kLabelled);
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
}

// A label written before the indentation (by hand or by another tool) leaves the indentation where it was:
// renumbering puts the new label in front of it, removal takes the label, its colon and its blank only.
TEST_F(EditTest, BlanksBeforeAnExistingLabelStayWithTheLine) {
  module({"Sub A()", "    9: x = 1", "  7:y = 2", "End Sub"});
  caret(2);
  Mod_Sub::Set_LNo_Key(1);
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "2:     x = 1", "3:   y = 2", "End Sub"}));
  module({"Sub A()", "    9: x = 1", "  7:y = 2", "End Sub"});
  caret(2);
  Mod_Sub::Set_LNo_Key(2);
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "    x = 1", "  y = 2", "End Sub"}));
}

TEST_F(EditTest, LabelsAreRenumberedAfterLinesMovedAndOnlyChangedLinesAreWritten) {
  module({"Sub A()", "3: x = 1", "2: y = 2", "End Sub"});
  caret(2);
  Mod_Sub::Set_LNo_Key(1);
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "2: x = 1", "3: y = 2", "End Sub"}));
  const quint64 revision = code()->revision();
  Mod_Sub::Set_LNo_Key(1);
  EXPECT_EQ(code()->revision(), revision);
}

// A named label with a statement after it gets no number. Setting labels neither stamps nor queues the module;
// removing them stamps, queues and flags it, and registers the procedure in the change history even when there
// was no label to remove.
TEST_F(EditTest, LabelRemovalStampsTheModuleAndSettingDoesNot) {
  module({"Sub A()", "Again: x = 1", "    y = 2", "End Sub"});
  Mod_Ref::Get_Pgm_Inf(false);
  Mod_Ref::MRf_PrjNm = Get_Prj_Nam();  // the store is the open project's, as after the switch to it
  Mod_Ref::MRf_AnlQu.clear();
  Mod_Ref::MRf_UpdTS.clear();
  Mod_Main::MSI_UpdFg = false;
  caret(3);
  Mod_Sub::Set_LNo_Key(1);
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "Again: x = 1", "3:     y = 2", "End Sub"}));
  EXPECT_FALSE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  EXPECT_EQ(Mod_Ref::MRf_UpdTS, QString());

  Mod_Sub::Set_LNo_Key(2);
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "Again: x = 1", "    y = 2", "End Sub"}));
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  EXPECT_EQ(Mod_Ref::MRf_UpdTS, QStringLiteral("260305090703"));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);

  Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();  // an empty history
  caret(2);  // another line than the last registration, which the history would skip as a repeat
  const quint64 revision = code()->revision();
  Mod_Sub::Set_LNo_Key(2);
  EXPECT_EQ(code()->revision(), revision);
  ASSERT_TRUE(Mod_Main::MMn_PrcHs);
  bool registered = false;
  for (int i = 1; i <= Mod_Main::MMn_PrcHs->Count(); ++i)
    registered = registered || Mod_Main::MMn_PrcHs->Item(i).endsWith(QStringLiteral("Module1.A"));
  EXPECT_TRUE(registered);
}

// A line whose text before its first colon holds no blank and is not a number carries a named label and gets no
// number, also when that text is empty; a colon after a blank, or after a number, does not make a named label.
TEST_F(EditTest, LinesWithANamedLabelGetNoNumber) {
  const Case cases[] = {{":y = 2", ":y = 2"},
                        {"    :y = 2", "    :y = 2"},
                        {"Again: x = 1", "Again: x = 1"},
                        {"    x = 1", "2:     x = 1"},
                        {"MsgBox \"a: b\"", "2: MsgBox \"a: b\""},
                        {"9: x = 1", "2: x = 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    module({"Sub A()", QString::fromUtf8(c.before), "End Sub"});
    caret(2);
    Mod_Sub::Set_LNo_Key(1);
    EXPECT_EQ(lines().at(1), QString::fromUtf8(c.after));
  }
}

// A Static declaration takes no label; a line that takes none keeps an old label as it stands, while a line that
// takes one has its old label replaced by its position; "End" alone is a statement, not a block end.
TEST_F(EditTest, OldLabelsStayOnLinesThatTakeNone) {
  module({"Sub A()", "    Static s As Long", "7:     Dim n As Long", "9: x = 1", "    End", "End Sub"});
  caret(2);
  Mod_Sub::Set_LNo_Key(1);
  EXPECT_EQ(lines(),
            (QStringList{"Sub A()", "    Static s As Long", "7:     Dim n As Long", "4: x = 1", "5:     End", "End Sub"}));
}

TEST_F(EditTest, LabelsInTheDeclarationsSectionAreLeftAlone) {
  module({"Option Explicit", "Dim x As Long", "", "Sub A()", "x = 1", "End Sub"});
  caret(2);
  Mod_Sub::Set_LNo_Key(1);
  EXPECT_EQ(lines().at(1), QString("Dim x As Long"));
  EXPECT_EQ(lines().at(4), QString("x = 1"));
}

TEST_F(EditTest, AFailedChangeGivesEveryLineBack) {
  module({"a", "b", "c", "d"});
  {
    Edit_Guard guard(code());
    code()->ReplaceLine(2, "B");
    code()->InsertLines(4, "x\r\ny");
    code()->DeleteLines(1, 1);
    guard.restore();
  }
  EXPECT_EQ(lines(), (QStringList{"a", "b", "c", "d"}));
  try {
    Edit_Guard guard(code());
    code()->ReplaceLine(1, "changed");
    throw vb::Error(5);
  } catch (const vb::Error&) {
  }
  EXPECT_EQ(lines(), (QStringList{"a", "b", "c", "d"}));
  {
    Edit_Guard guard(code());
    code()->ReplaceLine(1, "kept");
  }
  EXPECT_EQ(lines().first(), QString("kept"));
}

// A change taken back puts the module back whole: the attribute lines of a member whose lines the change deleted or
// rewrote come back with those lines, in the module and in its file after the next save. So they do when the change
// is taken back because it left the module's file larger than a save writes, and when the command is refused before
// it changes the member's header.
TEST_F(EditTest, AChangeTakenBackGivesBackTheAttributeLinesOfTheMembersItTook) {
  struct Case {
    const char* name;
    qint64 room;  // left between the module's file and the largest a save writes; 0: the module stays small
    std::function<void(vbe::CodeModule&)> change;
    int messages;
  };
  const Case cases[] = {
      {"the member deleted, then an error", 0,
       [](vbe::CodeModule& m) {
         Edit_Guard guard(&m);
         m.DeleteLines(4, 3);
         m.InsertLines(4, QStringLiteral("' gone"));
         throw vb::Error(5);
       },
       0},
      {"the header rewritten as two lines, then taken back", 0,
       [](vbe::CodeModule& m) {
         Edit_Guard guard(&m);
         m.ReplaceLine(4, QStringLiteral("' Calc\r\nPublic Function Calc() As Long"));
         m.DeleteLines(5, 1);
         guard.restore();
       },
       0},
      {"the member replaced by more than a save writes", 100,
       [](vbe::CodeModule& m) {
         Edit_Guard guard(&m);
         m.DeleteLines(4, 3);
         m.InsertLines(4, QString(400, u'x'));
       },
       1},
      {"As clauses aligned over the header where the file has no room for the blanks", 10,
       [this](vbe::CodeModule&) {
         select(2, 1, 4, 10);
         Mod_Sub::Alg_CmA_Pos(2);
       },
       1},
  };
  for (const Case& c : cases) {
    loadModule(kCalcFile);
    ASSERT_EQ(whole(*code()), kCalcWhole) << c.name;
    if (c.room > 0) vyxtest::leaveRoom(*code()->Parent(), c.room);
    messages.clear();
    try {
      c.change(*code());
    } catch (const vb::Error&) {
    }
    EXPECT_EQ(whole(*code()), kCalcWhole) << c.name;
    EXPECT_EQ(messages.size(), c.messages) << c.name;
    EXPECT_EQ(savedAndReadBack(), kCalcWhole) << c.name;
  }
}

}  // namespace
}  // namespace edittest
