/*
 * Checks how the word at an editor caret is found, split into its parts and classified, first on
 * plain strings and then through a code pane. Scn_Sel_Wrd and Sel_Chr_Pos are called with a line
 * of text and a position alone. The fixture tests set a selection on the pane, call Cal_Sel_Wrd
 * and read the outcome from the shared Mod_Post fields, while stub lookups in Hook_Links decide
 * which words are known. Get_Dec_Sta reads its search word from the same shared state, so
 * MPs_SelWd has to be set before a call that looks for a member line.
 */
#include "core/hooks/word_at_caret.h"

#include "hook_fixture.h"

using namespace hooktest;

namespace {

// The caret position is the 1-based character the caret stands before.
TEST(WordScan, WordQualifierAndIndexAroundTheCaret) {
  struct Case {
    QString line;
    QString caretBefore;  // the text from the caret on; the caret stands at its first occurrence
    QString word, qualifier, index;
    // True when the word follows a leading dot and its object has to come from an enclosing With.
    // The last two rows differ only in indentation: the dot as the line's very first character
    // leaves this false, the dot behind blanks sets it.
    bool needsWith;
  };
  // A dotted chain yields just the nearest part as qualifier (A.b.c gives b), whereas a chain
  // joined by ! is kept whole (Forms!frmA). The index part runs from the opening parenthesis and
  // stops before a comma, so Foo(a, b) gives "(a" with no closing parenthesis.
  const std::vector<Case> cases = {
      {QStringLiteral("x = Me!txtName"), QStringLiteral("xtName"), QStringLiteral("txtName"), QStringLiteral("Me"), {}, false},
      {QStringLiteral("y = A.b.c"), QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("b"), {}, false},
      {QStringLiteral("Forms!frmA!txtB = 1"), QStringLiteral("txtB"), QStringLiteral("txtB"), QStringLiteral("Forms!frmA"), {}, false},
      {QStringLiteral("Text1(0).Caption"), QStringLiteral("ext1"), QStringLiteral("Text1"), {}, QStringLiteral("(0)"), false},
      {QStringLiteral("Call Foo(a, b)"), QStringLiteral("oo("), QStringLiteral("Foo"), {}, QStringLiteral("(a"), false},
      // A closing parenthesis with none opened behind the word ends it without an index part (a control named
      // Text1 is still found in Call Foo(Text1)).
      {QStringLiteral("Call Foo(Text1)"), QStringLiteral("ext1)"), QStringLiteral("Text1"), {}, {}, false},
      {QStringLiteral("total$ = 1"), QStringLiteral("otal$"), QStringLiteral("total"), {}, {}, false},
      {QStringLiteral("total = 1"), QStringLiteral(" = 1"), {}, {}, {}, false},
      {QStringLiteral(".Caption = 1"), QStringLiteral("Caption"), QStringLiteral("Caption"), {}, {}, false},
      {QStringLiteral("    .Caption = 1"), QStringLiteral("Caption"), QStringLiteral("Caption"), {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    // indexOf counts from 0 and the scan from 1, hence the + 1. In "x = Me!txtName" the text
    // "xtName" starts at index 8, so the caret position is 9, inside the word, and the scan has to
    // go back to find its start.
    const Sel_Wrd_Scan r = Scn_Sel_Wrd(c.line, int(c.line.indexOf(c.caretBefore)) + 1);
    EXPECT_EQ(r.word, c.word);
    EXPECT_EQ(r.qualifier, c.qualifier);
    EXPECT_EQ(r.index, c.index);
    EXPECT_EQ(r.needsWith, c.needsWith);
  }
}

// The type-declaration character written right after the word is kept beside it (the word ends before it).
TEST(WordScan, TheTypeCharacterBehindTheWordIsKept) {
  struct Case {
    QString line, caretBefore, word, suffix;
  };
  // In the n% row the caret stands on the word's first character, which still counts as being in
  // the word. In the total$ row with the caret before $, position 10 is already past the word, so
  // neither word nor suffix is reported.
  const Case cases[] = {
      {QStringLiteral("total$ = 1"), QStringLiteral("otal$"), QStringLiteral("total"), QStringLiteral("$")},
      {QStringLiteral("x = n% + 1"), QStringLiteral("n%"), QStringLiteral("n"), QStringLiteral("%")},
      {QStringLiteral("x = total + 1"), QStringLiteral("otal"), QStringLiteral("total"), {}},
      {QStringLiteral("x = total$"), QStringLiteral("$"), {}, {}},  // the caret behind the word: no word
      {QStringLiteral("Foo(a$)"), QStringLiteral("oo("), QStringLiteral("Foo"), {}},  // inside the index part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const Sel_Wrd_Scan r = Scn_Sel_Wrd(c.line, int(c.line.indexOf(c.caretBefore)) + 1);
    EXPECT_EQ(r.word, c.word);
    EXPECT_EQ(r.suffix, c.suffix);
  }
}

// A caret beyond the text (a cut-off comment, or blanks past the last character) finds no word; the scan reads
// only the line's own characters (the sanitizer build checks that).
TEST(WordScan, ACaretBeyondTheLineFindsNoWord) {
  const QString line = QStringLiteral("x = a.b");
  // The line has 7 characters, so position 8 is its end and the positions tried here are 9 and 47.
  for (int p : {int(line.size()) + 2, int(line.size()) + 40}) {
    const Sel_Wrd_Scan r = Scn_Sel_Wrd(line, p);
    EXPECT_TRUE(r.word.isEmpty()) << p;
    EXPECT_TRUE(r.index.isEmpty()) << p;
  }
}

TEST(WordScan, ByteColumnsBecomeCharacterPositions) {
  const QString line = QStringLiteral("    合計 = 合計 + 1");
  EXPECT_EQ(Sel_Chr_Pos(line, 1), 1);
  EXPECT_EQ(Sel_Chr_Pos(line, 5), 5);
  // The columns before the second 合 are 4 blanks, 4 for 合計 and 3 for " = ", so it starts at column
  // 12. Taking off the two extra columns gives character 10.
  EXPECT_EQ(Sel_Chr_Pos(line, 12), 10);  // the second 合: two double-byte characters before it count twice
}

class WordAtCaret : public HookTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: the lines below are appended to the pane's module, and
    // their numbers start at 13 only if it already holds 12 lines.
    HookTest::SetUp();
    vbe::CodeModule* cm = pane->CodeModule();
    const QStringList extra = {
        QStringLiteral("Sub Demo()"),                    // 13
        QStringLiteral("    With Me.Label1"),            // 14
        QStringLiteral("        With Other"),            // 15
        QStringLiteral("        End With"),              // 16
        QStringLiteral("        .Caption = 合計"),       // 17
        QStringLiteral("    End With"),                  // 18
        QStringLiteral("    10: x = 1"),                 // 19
        QStringLiteral("    合計 = 合計 + 1 ' 加算"),    // 20
        QStringLiteral("End Sub"),                       // 21
        QStringLiteral("Private Sub cmdOK_Click()"),     // 22
        QStringLiteral("End Sub"),                       // 23
        QStringLiteral("Sub Tail()"),                    // 24
        QStringLiteral("    ' a whole comment line"),    // 25
        QStringLiteral(""),                              // 26
        QStringLiteral("    x = 2"),                     // 27
        QStringLiteral("End Sub"),                       // 28
    };
    // Inserting at the count plus one appends, which keeps the lines in list order. The test cases
    // address them by number, so a line added in the middle shifts the cases after it.
    for (const QString& l : extra) cm->InsertLines(cm->CountOfLines() + 1, l);
    // The stubs ignore their arguments and read MPs_SelWd, so they answer correctly only if the
    // word is stored there before the lookup. A non-empty text means the word is known, an empty
    // one lets the search go on.
    Hook_Links::Set_DCl_DSt = [](const QString&, const QString&) {
      return Mod_Post::MPs_SelWd == QStringLiteral("合計") || Mod_Post::MPs_SelWd == QStringLiteral("x")
                 ? QStringLiteral("Dim ") + Mod_Post::MPs_SelWd
                 : QString();
    };
    Hook_Links::Set_Ctl_DSt = [](const QString&, const QString&) {
      return Mod_Post::MPs_SelWd == QStringLiteral("cmdOK") ? QStringLiteral("CommandButton cmdOK") : QString();
    };
    // The hint is recorded before the word is checked, so failed lookups show up in the list too.
    Hook_Links::Set_Prc_DSt = [this](const QString&, const QString&, const QString& hint) {
      hints << hint;
      return Mod_Post::MPs_SelWd == QStringLiteral("Calc") ? QStringLiteral("Function Calc") : QString();
    };
  }
  QStringList hints;
};

TEST_F(WordAtCaret, ClassifiesTheWordUnderTheCaret) {
  struct Case {
    const char* name;
    int line, col, endCol;  // endCol 0 = no selection
    QString word, kind, qualifier;
  };
  const std::vector<Case> cases = {
      {"With target, nested With skipped", 17, 10, 0, QStringLiteral("Caption"), QString(), QStringLiteral("Label1")},
      {"double-byte before the caret", 20, 12, 0, QStringLiteral("合計"), QStringLiteral("D"), {}},
      {"label in front", 19, 9, 0, QStringLiteral("x"), QStringLiteral("D"), {}},
      {"comment part", 20, 25, 0, QStringLiteral("Demo"), QStringLiteral("M"), {}},
      {"behind the last character", 20, 9, 0, QStringLiteral("Demo"), QStringLiteral("M"), {}},
      {"own name", 13, 5, 0, QStringLiteral("Demo"), QStringLiteral("M"), {}},
      {"event header retried as control", 22, 13, 0, QStringLiteral("cmdOK"), QStringLiteral("C"), {}},
      {"declarations section", 2, 8, 0, QStringLiteral("gValue"), QStringLiteral("C"), {}},
      {"selection is the word", 6, 5, 10, QStringLiteral("total"), QString(), {}},
      {"selection is other text", 6, 5, 8, QStringLiteral("total"), QString(), {}},
      {"a whole comment line", 25, 9, 0, QStringLiteral("Tail"), QStringLiteral("M"), {}},
      {"an empty line", 26, 1, 0, QStringLiteral("Tail"), QStringLiteral("M"), {}},
      {"the caret on the word's first character", 27, 5, 0, QStringLiteral("x"), QStringLiteral("D"), {}},
      {"a selection that is exactly a known word", 27, 5, 6, QStringLiteral("x"), QStringLiteral("D"), {}},
      {"a selection of other text over a known word", 27, 5, 8, QStringLiteral("x"), QString(), {}},
      {"the caret at the line's end", 27, 10, 0, QStringLiteral("Tail"), QStringLiteral("M"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane->SetSelection(c.line, c.col, c.line, c.endCol ? c.endCol : c.col);
    hints.clear();
    const bool found = Cal_Sel_Wrd();
    EXPECT_EQ(Mod_Post::MPs_SelWd, c.word);
    EXPECT_EQ(Mod_Post::MPs_SelKd, c.kind);
    EXPECT_EQ(found, !c.kind.isEmpty());
    EXPECT_EQ(Mod_Post::MPs_SelQl, c.qualifier);
    EXPECT_EQ(Mod_Post::MPs_SelCl, c.line);
    if (c.line == 2) {
      EXPECT_EQ(Mod_Post::MPs_DefTx, QStringLiteral("*"));  // no procedure lookup there
    }
  }
  EXPECT_EQ(Mod_Post::MPs_SelMm, QStringLiteral("Tail"));
}

TEST_F(WordAtCaret, QualifiedUnknownWordTriesThePropertyOnTheSideOfTheAssignment) {
  pane->SetSelection(17, 10, 17, 10);
  Cal_Sel_Wrd();
  EXPECT_EQ(hints, (QStringList{QString(), QStringLiteral("L")}));
  pane->SetSelection(14, 17, 14, 17);  // Me.Label1: on the right of nothing
  hints.clear();
  Cal_Sel_Wrd();
  // value(1) yields an empty string when there was no second lookup, so that case fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(hints.value(1), QStringLiteral("G"));
}

TEST_F(WordAtCaret, SelectionOverTwoLinesOnlyNotesTheMember) {
  // A marker that a lookup would overwrite; finding it again below shows that the word was left
  // alone.
  Mod_Post::MPs_SelWd = QStringLiteral("before");
  pane->SetSelection(14, 1, 15, 3);
  EXPECT_FALSE(Cal_Sel_Wrd());
  EXPECT_EQ(Mod_Post::MPs_SelMm, QStringLiteral("Demo"));
  EXPECT_EQ(Mod_Post::MPs_SelWd, QStringLiteral("before"));
}

TEST_F(WordAtCaret, DeclarationStatementWithContinuationMemberLineAndComments) {
  vbe::CodeModule* cm = pane->CodeModule();
  const int at = cm->CountOfLines() + 1;
  for (const char* l : {"' 色", "' の種類", "Private Enum Color", "    Red", "    Green ' 緑", "End Enum",
                        "''' skip", "' note", "Private Declare Function A Lib \"k\" _", "    (ByVal x As Long) _",
                        "    As Long"})
    cm->InsertLines(cm->CountOfLines() + 1, QString::fromUtf8(l));
  // A value that is no line number, so an untouched output argument can be told from a written
  // one.
  qint32 member = -7;
  Mod_Post::MPs_SelWd = QStringLiteral("Green");
  // The result joins the comment lines directly above, the declaration line and the one member
  // line matching MPs_SelWd, each ended by CR LF. Red is left out, and member receives the line
  // number of Green, two below the Enum line.
  EXPECT_EQ(Get_Dec_Sta(QStringLiteral("Module1"), at + 2, QStringLiteral("N"), member),
            QStringLiteral("' 色\r\n' の種類\r\nPrivate Enum Color\r\n    Green ' 緑\r\n"));
  EXPECT_EQ(member, at + 4);
  member = -7;
  Mod_Post::MPs_SelWd = QStringLiteral("Blue");
  EXPECT_EQ(Get_Dec_Sta(QStringLiteral("Module1"), at + 2, QStringLiteral("N"), member),
            QStringLiteral("' 色\r\n' の種類\r\nPrivate Enum Color\r\n"));
  // With no matching member the header is still returned, but the output argument keeps its old
  // value.
  EXPECT_EQ(member, -7);
  // Going up from the Declare line, the comment block takes in "' note" and ends at the ''' line.
  // Going down, lines are added as long as the previous one ends in a continuation mark.
  EXPECT_EQ(Get_Dec_Sta(QStringLiteral("Module1"), at + 8, QString(), member),
            QStringLiteral("' note\r\nPrivate Declare Function A Lib \"k\" _\r\n    (ByVal x As Long) _\r\n    As Long\r\n"));
  // A continuation on the module's last line stops at the module's end.
  cm->InsertLines(cm->CountOfLines() + 1, QStringLiteral("Private Const K = 1 _"));
  EXPECT_EQ(Get_Dec_Sta(QStringLiteral("Module1"), cm->CountOfLines(), QString(), member),
            QStringLiteral("Private Const K = 1 _\r\n"));
}

}  // namespace

namespace {

// A numeric label in front of the statement, with or without a colon or blank, leaves the statement whole.
TEST_F(WordAtCaret, LineLabelsLeaveTheStatementWhole) {
  const std::vector<std::pair<QString, int>> cases = {{QStringLiteral("    10:x = 1"), 8},
                                                      {QStringLiteral("    10: x = 1"), 9},
                                                      {QStringLiteral("10 x = 1"), 4}};
  for (const auto& [text, col] : cases) {
    SCOPED_TRACE(text.toStdString());
    pane->CodeModule()->ReplaceLine(19, text);
    pane->SetSelection(19, col, 19, col);
    Cal_Sel_Wrd();
    EXPECT_EQ(Mod_Post::MPs_SelWd, QStringLiteral("x"));
    EXPECT_EQ(Mod_Post::MPs_SelKd, QStringLiteral("D"));
  }
}

}  // namespace

namespace {

// Before any analysis has run the store knows no module: the word finder with its own definition lookups still
// reads the word at the caret and classifies it from the code alone, instead of failing.
TEST_F(HookTest, WordFinderBeforeAnyAnalysisWorksFromTheCode) {
  struct Case {
    int line, col;
    QString word, kind;  // kind "": nothing found
  };
  const std::vector<Case> cases = {{6, 5, QStringLiteral("total"), QString()},
                                   {11, 6, QStringLiteral("gValue"), QString()},
                                   {2, 8, QStringLiteral("gValue"), QStringLiteral("C")},  // declarations section
                                   {6, 17, QStringLiteral("Calc"), QStringLiteral("M")}};   // no word: the member
  // The state is put back once, ahead of the loop, so later rows also run on whatever the earlier
  // lookups left behind.
  Mod_Ref::reset();
  Mod_Ref::Int_Anl_Res(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    pane->SetSelection(c.line, c.col, c.line, c.col);
    // Should the call throw, the failure is recorded and the loop goes on, with found still
    // holding a defined value.
    bool found = false;
    EXPECT_NO_THROW(found = Cal_Sel_Wrd());
    EXPECT_EQ(found, !c.kind.isEmpty());
    EXPECT_EQ(Mod_Post::MPs_SelWd, c.word);
    EXPECT_EQ(Mod_Post::MPs_SelKd, c.kind);
  }
}

}  // namespace
