#include "ide_fixture.h"

#include "core/services/mod_post.h"

using namespace Mod_Ref;
using PositionTest = IdeTest;

TEST_F(PositionTest, CaretGivesMemberKeyKindAndRange) {
  struct Case {
    int line;
    const char* key;
    int prcKd;
    const char* memKd;
    const char* memSk;  // "-" = left as it was
    int sl, bl, cl;
  };
  const Case cases[] = {
      {3, "%Declare", 0, "", "-", 1, 1, 4},
      {10, "Value(Get)", 3, "3", "1", 5, 9, 7},
      {14, "Value(Let)", 1, "3", "2", 12, 13, 4},
      {40, "Calc", 0, "1", "-", 16, 18, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MRf_MemSk = QStringLiteral("-");
    caretAt(c.line, 3);
    ASSERT_TRUE(Get_ACp_Inf());
    EXPECT_EQ(MRf_MdlNm, QStringLiteral("Module1"));
    EXPECT_EQ(MRf_MemNm, QString::fromUtf8(c.key));
    EXPECT_EQ(MRf_PrcKd, c.prcKd);
    EXPECT_EQ(MRf_MemKd, QString::fromUtf8(c.memKd));
    EXPECT_EQ(MRf_MemSk, QString::fromUtf8(c.memSk));
    EXPECT_EQ(MRf_MemSL, c.sl);
    EXPECT_EQ(MRf_MemBL, c.bl);
    EXPECT_EQ(MRf_MemCL, c.cl);
    EXPECT_EQ(MRf_LinNo, c.line);
    EXPECT_EQ(MRf_ColNo, 3);
    EXPECT_EQ(MRf_WrkLn, c.line);
  }
}

// A Property Set procedure: its key carries "(Set)", and the key's suffix reaches the host as kind 2.
TEST_F(PositionTest, APropertySetIsKeyedWithItsSuffixAndFoundByIt) {
  auto* cls = ide->ActiveVBProject()->VBComponents().Add(
      vbe::vbext_ct_ClassModule, QStringLiteral("Holder"),
      {QStringLiteral("Option Explicit"), QStringLiteral("Private mObj As Object"), QString(),
       QStringLiteral("Public Property Set Item(ByVal o As Object)"), QStringLiteral("    Set mObj = o"),
       QStringLiteral("End Property")});
  vbe::CodePane* holderPane = cls->CodeModule()->CodePane();
  holderPane->Show();
  setCaption(caption(QStringLiteral("[Holder (コード)]")));
  holderPane->SetSelection(5, 1, 5, 1);
  MRf_MemSk.clear();
  ASSERT_TRUE(Get_ACp_Inf());
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Holder"));
  EXPECT_EQ(MRf_MemNm, QStringLiteral("Item(Set)"));
  EXPECT_EQ(MRf_PrcKd, 2);
  EXPECT_EQ(MRf_MemKd, QStringLiteral("3"));
  EXPECT_EQ(MRf_MemSk, QStringLiteral("3"));
  EXPECT_EQ(MRf_MemSL, 3);
  EXPECT_EQ(MRf_MemBL, 4);
  EXPECT_EQ(MRf_MemCL, 4);

  struct Case {
    const char* key;
    bool exists;
  } const cases[] = {{"Item(Set)", true}, {"Item(Let)", false}, {"Item", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MRf_MdlNm = QStringLiteral("Holder");
    MRf_MemNm = QString::fromUtf8(c.key);
    EXPECT_EQ(Get_CMm_Inf(), c.exists);
    if (c.exists) {
      EXPECT_EQ(MRf_PrcKd, 2);
      EXPECT_EQ(MRf_MemBL, 4);
    }
  }
}

TEST_F(PositionTest, DeclareAtTheCaretNamesTheDeclaration) {
  struct Case {
    int line;
    const char* memNm;
    const char* apiNm;
  };
  const Case cases[] = {{2, "GetTickCount", "GetTickCount"}, {4, "%Declare", ""}, {1, "%Declare", ""}};
  for (const Case& c : cases) {
    caretAt(c.line);
    ASSERT_TRUE(Get_ACp_Inf());
    Chk_Api_Def();
    EXPECT_EQ(MRf_MemNm, QString::fromUtf8(c.memNm)) << c.line;
    EXPECT_EQ(MRf_ApiNm, QString::fromUtf8(c.apiNm)) << c.line;
  }
  caretAt(2);
  Get_ACp_Inf();
  Chk_Api_Def();
  EXPECT_EQ(MRf_Sentc, QStringLiteral("Private Declare Function GetTickCount     Lib \"kernel32\" () As Long"));
}

TEST_F(PositionTest, TheCaretReadKeepsTheSelectionAndTheTopLineOfTheModulesPane) {
  pane->setTopLine(7);
  pane->SetSelection(10, 5, 14, 3);
  ide->setActiveCodePane(nullptr);  // the module's own pane is read, not the IDE's active one
  ASSERT_TRUE(Get_ACp_Inf());
  EXPECT_EQ(MRf_TopLn, 7);
  EXPECT_EQ(MRf_SelSL, 10);
  EXPECT_EQ(MRf_SelSC, 5);
  EXPECT_EQ(MRf_SelEL, 14);
  EXPECT_EQ(MRf_SelEC, 3);
  EXPECT_EQ(MRf_LinNo, 10);
  EXPECT_EQ(MRf_ColNo, 5);
  EXPECT_EQ(MRf_MemNm, QStringLiteral("Value(Get)"));
}

TEST_F(PositionTest, WithTheControlInformationWindowCurrentTheCaretCountsOnlyWhileEditingCode) {
  win32::WindowSpec spec;
  spec.className = QStringLiteral("OMain");
  const win32::HWND host = win32::WindowRegistry::instance().registerWindow(spec);
  Mod_Main::MMn_HstWH = host;
  win32::WindowRegistry::instance().activate(host);  // the host lies over the IDE: no code is being edited
  caretAt(40);
  MRf_MemNm = QStringLiteral("kept");
  MRf_LinNo = 1;
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Inform");
  EXPECT_FALSE(Get_ACp_Inf());
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Module1"));
  EXPECT_EQ(MRf_MemNm, QStringLiteral("kept"));
  EXPECT_EQ(MRf_LinNo, 1);
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Search");  // any other window reads the caret all the same
  EXPECT_TRUE(Get_ACp_Inf());
  EXPECT_EQ(MRf_MemNm, QStringLiteral("Calc"));
  EXPECT_EQ(MRf_LinNo, 40);
}

TEST_F(PositionTest, AModuleTheAnalysisDoesNotHandleKeepsTheMemberRegisters) {
  auto* form = ide->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"));
  form->CodeModule()->InsertLines(1, QStringLiteral("Sub Click()\r\nEnd Sub"));
  vbe::MemoryPaneView formView{20};
  vbe::CodePane* formPane = form->CodeModule()->CodePane();
  formPane->setView(&formView);
  formPane->Show();
  formPane->SetSelection(2, 1, 2, 1);
  setCaption(caption(QStringLiteral("[Form1 (コード)]")));
  MRf_MemNm = QStringLiteral("kept");
  MRf_MemSL = 99;
  EXPECT_TRUE(Get_ACp_Inf());
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Form1"));
  EXPECT_EQ(MRf_LinNo, 2);
  EXPECT_EQ(MRf_MemNm, QStringLiteral("kept"));
  EXPECT_EQ(MRf_MemSL, 99);
  EXPECT_FALSE(Get_CMm_Inf());
  formPane->setView(nullptr);
}

// PtrSafe, the word 64-bit hosts want after Declare, changes nothing of that.
TEST_F(PositionTest, OnlyADeclareFunctionOrSubWithANameOfTwoOrMoreCharactersNamesTheDeclaration) {
  struct Case {
    const char* line;
    const char* apiNm;
  } const cases[] = {
      {"Public Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)", "Sleep"},
      {"Declare Function GetDC _", "GetDC"},
      {"Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long", "GetTickCount"},
      {"Public Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long)", "Sleep"},
      {"Declare PtrSafe Function GetDC _", "GetDC"},
      {"Declare PtrSafe Sub X Lib \"k\" ()", ""},
      {"Declare Sub X Lib \"k\" ()", ""},             // a one-character name is no name
      {"private declare function Foo Lib \"k\" ()", ""},  // the words are matched with their case
      {"Private Const Declare_Sub = 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    module->ReplaceLine(4, QString::fromUtf8(c.line));
    if (QString::fromUtf8(c.line).endsWith(QStringLiteral(" _"))) module->ReplaceLine(5, QStringLiteral("    Lib \"user32\" () As Long"));
    caretAt(4);
    ASSERT_TRUE(Get_ACp_Inf());
    ASSERT_EQ(MRf_MemNm, QStringLiteral("%Declare"));
    Chk_Api_Def();
    EXPECT_EQ(MRf_ApiNm, QString::fromUtf8(c.apiNm));
    EXPECT_EQ(MRf_MemNm, *c.apiNm ? QString::fromUtf8(c.apiNm) : QStringLiteral("%Declare"));
  }
  // The caret on the continued part of a Declare: the statement read from there is no Declare.
  caretAt(3);
  ASSERT_TRUE(Get_ACp_Inf());
  Chk_Api_Def();
  EXPECT_EQ(MRf_ApiNm, QString());
  EXPECT_EQ(MRf_MemNm, QStringLiteral("%Declare"));
}

TEST_F(PositionTest, NoModuleNoPaneOrLockedProjectReadsNothing) {
  MRf_MemNm = QStringLiteral("kept");
  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  EXPECT_FALSE(Get_ACp_Inf());
  EXPECT_TRUE(MRf_MdlNm.isEmpty());
  EXPECT_EQ(MRf_MemNm, QStringLiteral("kept"));
  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_none);
  pane->Window()->Close();  // no code pane open any more
  EXPECT_FALSE(Get_ACp_Inf());
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Module1"));
  EXPECT_EQ(MRf_MemNm, QStringLiteral("kept"));
  EXPECT_EQ(Get_Sel_Chr(QStringLiteral("L")), QString());
}

TEST_F(PositionTest, MemberRangeAndHeaderLine) {
  struct Case {
    const char* key;
    bool exists;
    int sl, hl;
  };
  const Case cases[] = {{"Value(Get)", true, 5, 6},   // the comment block above, blank lines inside it
                        {"Value(Let)", true, 12, 13}, // no comment: the declaration line
                        {"Calc", true, 16, 17},
                        {"Value", false, 1, 1},       // a Property has no plain procedure
                        {"Missing", false, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MRf_MdlNm = QStringLiteral("Module1");
    MRf_MemNm = QString::fromUtf8(c.key);
    EXPECT_EQ(Get_CMm_Inf(), c.exists);
    EXPECT_EQ(Mod_Main::MMn_ErrNo == 0, c.exists);
    Get_Prc_Pnt();
    EXPECT_EQ(MRf_MemSL, c.sl);
    EXPECT_EQ(MRf_MemHL, c.hl);
  }
  MRf_MemNm = QStringLiteral("%Declare");
  EXPECT_TRUE(Get_CMm_Inf());
  EXPECT_EQ(MRf_MemCL, 4);
  MRf_MdlNm = QStringLiteral("NoSuchModule");
  EXPECT_FALSE(Get_CMm_Inf());
  EXPECT_FALSE(Get_CML_Inf());
}

TEST_F(PositionTest, ALineOfApostrophesAloneStartsNoHeader) {
  struct Case {
    const char* name;
    const char* line16;
    int hl;
  } const cases[] = {
      {"apostrophes alone above the comment", "'''''", 17},
      {"a comment with text above the comment", "' 区切り", 16},
      // Only blanks are trimmed away: a tab or a full-width blank after the apostrophe is text.
      {"an apostrophe and a tab above the comment", "'\t", 16},
      {"an apostrophe and a full-width blank above the comment", "'\u3000", 16},
      {"an apostrophe and blanks above the comment", "'   ", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module->ReplaceLine(16, QString::fromUtf8(c.line16));
    MRf_MdlNm = QStringLiteral("Module1");
    MRf_MemNm = QStringLiteral("Calc");
    Get_Prc_Pnt();
    EXPECT_EQ(MRf_MemSL, 16);
    EXPECT_EQ(MRf_MemHL, c.hl);
    Set_Prc_Pos(0, QString());
    EXPECT_EQ(pane->TopLine(), c.hl);  // the jump shows the member from its header on
    EXPECT_EQ(pane->GetSelection().startLine, 18);
  }
}

// An API declaration's header: the whole module is scanned for its Declare statement (continued or not), and the
// comment block directly above it starts the header; a jump to its definition line lands on the Declare.
TEST_F(PositionTest, AnApiDeclarationsHeaderIsItsDeclareLineOrTheCommentAboveIt) {
  struct Case {
    const char* name;
    const char* line1;
    int hl;
    int top;
  } const cases[] = {
      {"a continued Declare with code above it", "Option Explicit", 2, 2},
      {"a comment directly above the Declare", "' 経過時間", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module->ReplaceLine(1, QString::fromUtf8(c.line1));
    MRf_MdlNm = QStringLiteral("Module1");
    MRf_MemNm = QStringLiteral("GetTickCount");
    Get_Prc_Pnt();
    EXPECT_EQ(MRf_MemSL, 1);
    EXPECT_EQ(MRf_MemHL, c.hl);
    pane->setTopLine(40);
    caretAt(40);
    MRf_MemNm = QStringLiteral("GetTickCount");
    Set_Prc_Pos(0, QString());
    EXPECT_EQ(pane->TopLine(), c.top);
    EXPECT_EQ(pane->GetSelection().startLine, 2);
  }
  // A declaration written on one line.
  module->ReplaceLine(2, QStringLiteral("Private Declare Function GetTickCount Lib \"kernel32\" () As Long"));
  module->DeleteLines(3);
  MRf_MdlNm = QStringLiteral("Module1");
  MRf_MemNm = QStringLiteral("GetTickCount");
  Get_Prc_Pnt();
  EXPECT_EQ(MRf_MemHL, 1);  // the comment above it
}

TEST_F(PositionTest, SelectedTextByLinesOrCharacters) {
  struct Case {
    int sl, sc, el, ec;
    const char* mode;
    QString text;
    int lineCount;
  };
  const Case cases[] = {
      {5, 3, 8, 1, "L", "\r\n' 概要：値を返す\r\n", 3},  // ends in column 1: that line is left out
      {5, 3, 8, 1, "C", "", 3},
      {20, 9, 20, 13, "C", "全角", 1},  // two double-byte characters are four columns
      {20, 9, 20, 9, "C", "", 1},
  };
  for (const Case& c : cases) {
    pane->SetSelection(c.sl, c.sc, c.el, c.ec);
    EXPECT_EQ(Get_Sel_Chr(QString::fromLatin1(c.mode)), c.text) << c.sl << c.mode;
    EXPECT_EQ(MRf_SelLC, c.lineCount);
  }
}

TEST_F(PositionTest, JumpPlacesTopLineAndCaretByMode) {
  struct Case {
    const char* name;
    const char* member;
    int line;
    int topBefore;
    int caretBefore;
    int expectedTop;
    int expectedCaretLine;
  };
  const Case cases[] = {
      {"definition line: top at the header, caret on the declaration", "Value(Get)", 0, 40, 40, 6, 9},
      {"below -1 acts as the definition line", "Calc", -7, 1, 1, 17, 18},
      {"last line of a long member", "Calc", -1, 1, 1, 52, 71},
      {"last line of a short member shows it from its header", "Value(Let)", -1, 40, 40, 13, 15},
      {"beyond the member's lines acts as -1", "Value(Let)", 999, 40, 40, 13, 15},
      {"below the view in the same member scrolls just enough", "Calc", 40, 17, 17, 36, 55},
      {"below the view from another member centres", "Calc", 40, 1, 1, 45, 55},
      {"above the view in the same member", "Calc", 5, 60, 60, 20, 20},
      {"inside the view does not scroll", "Calc", 10, 17, 17, 17, 25},
      {"above the view from another member centres", "Value(Let)", 3, 60, 60, 4, 14},
      {"centred near the module's start: from the first line", "Value(Get)", 2, 60, 60, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane->setTopLine(c.topBefore);
    caretAt(c.caretBefore);
    MRf_MdlNm = QStringLiteral("Module1");
    MRf_MemNm = QString::fromUtf8(c.member);
    focusTimer = true;
    Set_Prc_Pos(c.line, QString());
    EXPECT_EQ(pane->TopLine(), c.expectedTop);
    const vbe::CodeSelection s = pane->GetSelection();
    EXPECT_EQ(s.startLine, c.expectedCaretLine);
    EXPECT_EQ(s.startColumn, s.endColumn);
    EXPECT_TRUE(focusTimer);  // the focus timer runs again after the jump
    EXPECT_EQ(MRf_MemNm, QString::fromUtf8(c.member));
    EXPECT_EQ(ide->ActiveCodePane(), pane);
  }
}

TEST_F(PositionTest, AJumpLeavesTheFocusTimerAsItFoundItAndOffUnderADialog) {
  struct Case {
    const char* name;
    bool timerBefore;
    bool dialog;
    std::vector<bool> calls;
  } const cases[] = {
      {"running timer: off, then on again", true, false, {false, true}},
      {"stopped timer: stays stopped", false, false, {false, false}},
      {"a dialog open: not stopped for the jump, and left off after it", true, true, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    timerCalls.clear();
    focusTimer = c.timerBefore;
    Mod_Main::MMn_DlgFg = c.dialog;
    MRf_MdlNm = QStringLiteral("Module1");
    MRf_MemNm = QStringLiteral("Calc");
    Set_Prc_Pos(3, QString());
    EXPECT_EQ(timerCalls, c.calls);
    EXPECT_EQ(focusTimer, c.timerBefore && !c.dialog);
    EXPECT_EQ(pane->GetSelection().startLine, 18);  // the jump is made all the same
  }
  Mod_Main::MMn_DlgFg = false;
}

TEST_F(PositionTest, AJumpSelectsTheWordOnItsLineAndBringsTheStatusBarsUpToDate) {
  Srv_Links::sysInf = [] {
    Srv_SysInf s;
    s.SelWd = 1;
    return s;
  };
  std::vector<bool> refreshes;
  Srv_Links::Set_Acp_Inf = [&](bool force) { refreshes.push_back(force); };
  Mod_Main::MMn_TolFm.clear();
  MRf_MdlNm = QStringLiteral("Module1");
  MRf_MemNm = QStringLiteral("Value(Get)");
  Set_Prc_Pos(0, QStringLiteral("Value(Get)"));
  vbe::CodeSelection sel = pane->GetSelection();
  EXPECT_EQ(sel.startLine, 9);
  EXPECT_EQ(sel.startColumn, 21);
  EXPECT_EQ(sel.endColumn, 26);
  EXPECT_TRUE(Mod_Post::MPs_SamSl);
  EXPECT_EQ(Mod_Post::MPs_SamWd, QStringLiteral("Value"));
  EXPECT_TRUE(refreshes.empty());  // no tool window: no status bar to refresh

  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Value");
  MRf_MemNm = QStringLiteral("Calc");
  Set_Prc_Pos(4, QStringLiteral("全角"));  // line 4 of Calc is line 19: the word is not there
  sel = pane->GetSelection();
  EXPECT_EQ(sel.startLine, 19);
  EXPECT_EQ(sel.startColumn, 17);  // the first non-blank character
  EXPECT_EQ(sel.endColumn, 17);
  EXPECT_FALSE(Mod_Post::MPs_SamSl);
  EXPECT_EQ(refreshes, std::vector<bool>{false});
}

TEST_F(PositionTest, JumpToAMemberThatIsGoneDoesNothing) {
  pane->setTopLine(30);
  caretAt(30);
  MRf_MdlNm = QStringLiteral("Module1");
  MRf_MemNm = QStringLiteral("Deleted");
  Set_Prc_Pos(0, QStringLiteral("x"));
  EXPECT_EQ(pane->TopLine(), 30);
  EXPECT_EQ(pane->GetSelection().startLine, 30);
  EXPECT_TRUE(timerCalls.empty());

  // In a module whose code window is not open: no window is shown for it.
  MRf_MdlNm = QStringLiteral("Class1");
  MRf_MemNm = QStringLiteral("Deleted");
  Set_Prc_Pos(0, QStringLiteral("x"));
  vbe::CodePane* classPane =
      ide->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->existingCodePane();
  EXPECT_TRUE(classPane == nullptr || !classPane->Window()->Visible());
  EXPECT_EQ(ide->ActiveCodePane(), pane);
}

// A jump into another module opens that module's code window, makes its pane the active one and places the
// selection there; the pane that was active keeps its caret.
TEST_F(PositionTest, AJumpIntoAnotherModuleShowsItsCodeWindow) {
  auto* cls = ide->ActiveVBProject()->VBComponents().Add(
      vbe::vbext_ct_ClassModule, QStringLiteral("Holder"),
      {QStringLiteral("Option Explicit"), QStringLiteral("Private mObj As Object"), QString(),
       QStringLiteral("Public Property Set Item(ByVal o As Object)"), QStringLiteral("    Set mObj = o"),
       QStringLiteral("End Property")});
  Srv_Links::sysInf = [] {
    Srv_SysInf s;
    s.SelWd = 1;
    s.BokMk = 0;
    return s;
  };
  caretAt(40);
  MRf_MdlNm = QStringLiteral("Holder");
  MRf_MemNm = QStringLiteral("Item(Set)");
  Set_Prc_Pos(2, QStringLiteral("o"));  // line 2 of the member is its declaration
  vbe::CodePane* holderPane = cls->CodeModule()->existingCodePane();
  ASSERT_NE(holderPane, nullptr);
  EXPECT_TRUE(holderPane->Window()->Visible());
  EXPECT_EQ(ide->ActiveCodePane(), holderPane);
  const vbe::CodeSelection s = holderPane->GetSelection();
  EXPECT_EQ(s.startLine, 4);
  EXPECT_EQ(s.startColumn, 32);  // "o" after "ByVal ", not the "o" inside "Property"
  EXPECT_EQ(s.endColumn, 33);
  EXPECT_EQ(MRf_MemNm, QStringLiteral("Item(Set)"));
  EXPECT_EQ(pane->GetSelection().startLine, 40);
}

TEST_F(PositionTest, WordAndHitSelectionRules) {
  struct Case {
    const char* name;
    int line;
    const char* word;
    QStringList hits;
    bool partial;
    int selWd;
    int sc, ec;  // expected selection on the line
    bool sameSelected;
  };
  const Case cases[] = {
      {"word before a type suffix is selected", 21, "Foo", {}, false, 1, 19, 22, true},
      {"double-byte word by byte columns", 20, "全角", {}, false, 1, 9, 13, true},
      {"property suffix is dropped from the word", 9, "Value(Get)", {}, false, 1, 21, 26, true},
      {"hit before a type suffix is not selected", 21, "", {"Foo"}, false, 1, 5, 5, false},
      {"partial-match view selects it", 21, "", {"Foo"}, true, 1, 19, 22, true},
      {"a hit on the continued next line", 22, "", {"Foo"}, false, 1, 11, 14, true},
      {"selection off only places the caret", 21, "Foo", {}, false, 0, 5, 5, false},
      {"a word inside another is not a match", 10, "Valu", {}, false, 1, 5, 5, false},
  };
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Search");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Srv_Links::searchHits = [&] { return Srv_Links::SearchHits{c.hits, c.partial}; };
    Srv_Links::sysInf = [&] {
      Srv_SysInf s;
      s.SelWd = c.selWd;
      return s;
    };
    Sel_Acp_AcL(c.line, QString::fromUtf8(c.word));
    const vbe::CodeSelection s = pane->GetSelection();
    const int expectedLine = QString::fromUtf8(c.name).contains(QStringLiteral("continued")) ? c.line + 1 : c.line;
    EXPECT_EQ(s.startLine, expectedLine);
    EXPECT_EQ(s.startColumn, c.sc);
    EXPECT_EQ(s.endColumn, c.ec);
    EXPECT_EQ(Mod_Post::MPs_SamSl, c.sameSelected);
  }
}

TEST_F(PositionTest, AWordIsSelectedOnlyBetweenSeparatorsAndHitsInTheirListsOrder) {
  struct Case {
    const char* name;
    const char* line;
    const char* word;
    QStringList hits;
    const char* toolWindow;
    int sc, ec;  // the selection on the line; sc == ec: the caret only
  } const cases[] = {
      {"after a bang", "    x = Me!Foo", "Foo", {}, "", 12, 15},
      {"between points", "    x = a.Foo.b", "Foo", {}, "", 11, 14},
      {"inside double quotes", "    s = \"Foo\"", "Foo", {}, "", 10, 13},
      {"in brackets and after a colon", "    y = 1:[Foo]", "Foo", {}, "", 12, 15},
      {"before a type suffix", "    x = Foo#", "Foo", {}, "", 9, 12},
      {"the first occurrence that stands alone", "    x = Foo_1 + Foo", "Foo", {}, "", 17, 20},
      {"inside a longer name", "    x = xFoo", "Foo", {}, "", 5, 5},
      {"in other letter case", "    x = foo", "Foo", {}, "", 5, 5},
      {"an equals sign is no separator", "    Foo=1", "Foo", {}, "", 5, 5},
      {"hits in the list's order, not the line's", "    a1 = b1", "", {"b1", "a1"}, "Frm_Search", 10, 12},
      {"a word not on the line falls back to the hits", "    a1 = b1", "zz", {"a1"}, "Frm_Search", 5, 7},
      {"hits only from the search window", "    a1 = b1", "", {"a1"}, "Frm_Value", 5, 5},
      {"at the very start of the line", "Foo: x = 1", "Foo", {}, "", 1, 4},
      {"the word search keeps to its line", "    x = 1 + _", "n", {}, "", 5, 5},  // line 31 holds "n"
  };
  Srv_Links::sysInf = [] {
    Srv_SysInf s;
    s.SelWd = 1;
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module->ReplaceLine(30, QString::fromUtf8(c.line));
    Mod_Main::MMn_TolFm = QString::fromLatin1(c.toolWindow);
    Srv_Links::searchHits = [&] { return Srv_Links::SearchHits{c.hits, false}; };
    Sel_Acp_AcL(30, QString::fromUtf8(c.word));
    const vbe::CodeSelection sel = pane->GetSelection();
    EXPECT_EQ(sel.startLine, 30);
    EXPECT_EQ(sel.endLine, 30);
    EXPECT_EQ(sel.startColumn, c.sc);
    EXPECT_EQ(sel.endColumn, c.ec);
    EXPECT_EQ(Mod_Post::MPs_SamSl, c.sc != c.ec);
  }
}

TEST_F(PositionTest, MemberExistenceAndItsMessage) {
  struct Case {
    const char* key;
    int mode;
    bool exists;
    const char* module;
    const char* member;
    QString message;  // "" = no message
  };
  const QString head = QStringLiteral("  指定されたモジュール(Module1）内の\r\n  プロシージャ(Gone）を参照できません。\r\n");
  const QString tail = QStringLiteral("  「プロジェクト情報取得処理」を実行してください。");
  const Case cases[] = {
      {"Module1.Value(Let)", 2, true, "Module1", "Value(Let)", ""},
      {"Module1.Gone", 0, false, "Module1", "Gone", ""},
      {"Module1.Gone", 2, false, "Module1", "Gone",
       head + QStringLiteral("  「表示更新（&U)」を実行してください。\r\n  現象が解消されないときは、\r\n") + tail},
      {"Module1.Gone", 4, false, "Module1", "Gone", head + tail},
      {"Module1.Gone", 1, false, "Module1", "Gone",
       head + QStringLiteral("  一旦フォームを閉じてこの参照関係を再表示してください。\r\n  現象が解消されないときは、\r\n") +
           tail},
      {"Module1.Gone", 3, false, "Module1", "Gone",
       head + QStringLiteral("  一旦フォームを閉じて再表示してください。\r\n  現象が解消されないときは、\r\n") + tail},
      {"Module1", 0, false, "Module1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    boxes.clear();
    EXPECT_EQ(Chk_Prc_Exs(QString::fromUtf8(c.key), c.mode), c.exists);
    EXPECT_EQ(MRf_MdlNm, QString::fromUtf8(c.module));
    EXPECT_EQ(MRf_MemNm, QString::fromUtf8(c.member));
    if (c.message.isEmpty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].style, 48);  // exclamation, OK
      EXPECT_EQ(boxes[0].owner, Mod_Main::MMn_VBIWH);
    }
  }
}

TEST_F(PositionTest, NumericLineLabelsAreRemoved) {
  const std::pair<const char*, const char*> cases[] = {
      {"10: x = 1", "x = 1"},
      {"10:x = 1", "x = 1"},
      {"  20 : Call Foo", "Call Foo"},
      {"30 Call Foo", "Call Foo"},
      {"ErrH: Resume Next", "ErrH: Resume Next"},
      {"x = a: y = 1", "x = a: y = 1"},
      {"10 x = 1: y = 2", "10 x = 1: y = 2"},  // the first colon belongs to a later statement
      {"Call Foo", "Call Foo"},
      {"1", "1"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    QString s = QString::fromUtf8(in);
    Del_Label(s);
    EXPECT_EQ(s, QString::fromUtf8(out)) << in;
  }
}

// The selected text is the active pane's, whichever module the caret registers name.
TEST_F(PositionTest, TheSelectedTextIsReadFromTheActivePane) {
  auto* classPane = ide->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
  vbe::MemoryPaneView classView{20};
  classPane->setView(&classView);
  classPane->Show();
  classPane->SetSelection(1, 1, 1, 7);
  pane->SetSelection(20, 9, 20, 13);
  ide->setActiveCodePane(classPane);
  MRf_MdlNm = QStringLiteral("Module1");
  EXPECT_EQ(Get_Sel_Chr(QStringLiteral("C")), QStringLiteral("Option"));
  EXPECT_EQ(MRf_SelSL, 1);
  classPane->setView(nullptr);
}
