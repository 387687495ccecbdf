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

TEST_F(PositionTest, JumpToAMemberThatIsGoneDoesNothing) {
  pane->setTopLine(30);
  caretAt(30);
  MRf_MdlNm = QStringLiteral("Module1");
  MRf_MemNm = QStringLiteral("Deleted");
  Set_Prc_Pos(0, QStringLiteral("x"));
  EXPECT_EQ(pane->TopLine(), 30);
  EXPECT_EQ(pane->GetSelection().startLine, 30);
  EXPECT_TRUE(timerCalls.empty());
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
