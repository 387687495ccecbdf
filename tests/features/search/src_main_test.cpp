// The module loop, the pre-test, the limit prompts, the order of the hit list and the result text.
#include "search_fixture.h"

#include "ui/framework/frm_shared.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

using namespace srctest;
using Mod_Search::View;

namespace {

class MainLoopTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
           Lines({"Option Explicit", "Private s As String ' word", "Sub A()", "    x = word", "End Sub", "Sub B()",
                  "    y = word & _", "        word2 & _", "        word3", "End Sub"})},
          {QStringLiteral("Mod1"), vbe::vbext_ct_StdModule, Lines({"Sub C()", "    z = WORD", "End Sub"})},
          {QStringLiteral("Alpha"), vbe::vbext_ct_StdModule, Lines({"Sub D()", "    w = ｗｏｒｄ", "End Sub"})}});
    Caret(QStringLiteral("Mod"), 7);
  }
};

TEST_F(MainLoopTest, ScopeBoundsTheModulesAndMembers) {
  Search(0, QStringLiteral("word"), 0);
  EXPECT_EQ(Hits(), (QStringList{"Mod:2:y = word & _", "Mod:3:word2 & _", "Mod:4:word3"}));
  Search(0, QStringLiteral("word"), 1);
  EXPECT_EQ(HitLines(), (QList<int>{2, 2, 2, 3, 4}));
  Search(0, QStringLiteral("word"), 2);
  // Every module, by name; a full-width word matches by text comparison.
  QStringList modules;
  for (const QString& h : Hits()) modules << h.section(u':', 0, 0);
  modules.removeDuplicates();
  EXPECT_EQ(modules, (QStringList{"Alpha", "Mod", "Mod1"}));
}

// With the module scope the progress bar follows the members of the module, not only the modules.
TEST_F(MainLoopTest, ModuleScopeProgressFollowsTheMembers) {
  Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule,
         Lines({"Sub A()", "End Sub", "Sub B()", "End Sub", "Sub C()", "End Sub", "Sub D()", "    x = 1", "End Sub"})},
        {QStringLiteral("Other"), vbe::vbext_ct_StdModule, Lines({"Sub E()", "End Sub"})}});
  Caret(QStringLiteral("Big"), 8);
  QList<double> fractions;
  Src_Eng::Ui().progress = [&](const QString&, double fraction, unsigned) {
    if (fraction > 0) fractions << fraction;
  };
  Search(0, QStringLiteral("x"), 1);
  Src_Eng::Ui().progress = nullptr;
  // Five members (the declarations section and four procedures), then the two modules.
  for (const double step : {0.2, 0.4, 0.6, 0.8})
    EXPECT_TRUE(std::any_of(fractions.cbegin(), fractions.cend(), [step](double f) { return qAbs(f - step) < 1e-9; }))
        << step;
}

TEST_F(MainLoopTest, ContinuedStatementKeepsItsFirstLineInEveryItem) {
  Search(0, QStringLiteral("word3"), 0);
  QStringList keys;
  for (const QString& item : View().FLs_Result)
    if (item.endsWith(QStringLiteral(" R"))) keys << item.split(u'\t')[4];
  EXPECT_EQ(keys, (QStringList{"0000700", "0000701", "0000702"}));
  EXPECT_EQ(View().MMn_SVwHt, 1);
}

TEST_F(MainLoopTest, PreTestFoldsAsTheMatcherDoes) {
  View().MMn_SVwKd = 0;
  View().MMn_SVwCd = 0;
  Src_Eng::MMn_SWord = QStringList{"word", "absent", ""};
  EXPECT_FALSE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Mod")));
  View().MMn_SVwCd = 1;
  EXPECT_TRUE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Mod")));
  View().MMn_SVwCd = 0;
  Src_Eng::MMn_SWord = QStringList{"ＷＯＲＤ"};
  EXPECT_TRUE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Mod1")));
  EXPECT_TRUE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Alpha")));
  EXPECT_FALSE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("NoSuchModule")));
  View().MMn_SVwKd = 2;
  EXPECT_FALSE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Mod")));
  View().MMn_SVwKd = -1;
  EXPECT_TRUE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Mod")));
}

// The pre-test admits a module exactly when its text holds the word by text comparison (letter case and the
// full-width and half-width forms of a character equal), wherever the word stands in a line, on lines of ASCII
// characters and on lines with others alike; a word never runs on from one line into the next.
TEST_F(MainLoopTest, PreTestHoldsByTextComparisonOnEveryKindOfLine) {
  struct Case {
    const char* line;
    const char* word;
    bool holds;
  };
  const Case cases[] = {
      {"    z = WORD", "word", true},
      {"    z = word", "WORD", true},
      {"    z = wor", "word", false},
      {"    Const GEN007_LIMIT = 1", "gen007_limit", true},
      {"    Const GEN007_LIMIT = 1", "GEN007_LIMITS", false},
      {"    Const GEN007_LIMIT = 1", "007_l", true},
      {"    wwwwwwwwwwwwwwwwwwwwWord = 1", "WORD", true},
      {"    abcdefghijklmnopqrstuvwxyz = 1", "XYZ =", true},
      {"    w = ｗｏｒｄ", "word", true},
      {"    z = WORD", "ｗｏｒｄ", true},
      {"    Ｘ　＝　１", "x = 1", true},
      {"    ' 得意先の Total", "TOTAL", true},
      {"    ' 得意先の Tota", "TOTAL", false},
      {"    s = \"得意先\"", "得意先", true},
      {"    x = 1", "得意先", false},
      {"    s = \"ｶﾞｲﾄﾞ\"", "ガイド", true},
      {"    s = \"ガイド\"", "ｶﾞｲﾄﾞ", true},
  };
  for (const Case& c : cases) {
    Load({{QStringLiteral("Case"), vbe::vbext_ct_StdModule, Lines({"Sub A()", c.line, "    y = 2", "End Sub"})}});
    View().MMn_SVwKd = 0;
    View().MMn_SVwCd = 0;
    Src_Eng::MMn_SWord = QStringList{QString::fromUtf8(c.word)};
    EXPECT_EQ(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Case")), c.holds) << c.line << " / " << c.word;
  }
  // "2" ends one line and "End" begins the next: the word "2End" is in no line.
  Src_Eng::MMn_SWord = QStringList{QStringLiteral("2End")};
  EXPECT_FALSE(Src_Eng::Tes_CMd_Fnd(QStringLiteral("Case")));
}

// The hit list's order compares whole items ignoring letter case: random items with long common beginnings,
// letters of both cases, tabs and digits, letters beyond ASCII and a character outside the basic plane, compared
// both ways.
TEST(HitOrderTest, ItemsCompareIgnoringLetterCase) {
  const QString alphabet = QStringLiteral("aAbBzZ\t0_ÄäKk") + QChar(0x212A) + QStringLiteral("𝐀");
  QRandomGenerator rng(46);
  const auto randomPart = [&](int maxLength) {
    QString t;
    const int n = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i) {
      const int at = int(rng.bounded(int(alphabet.size())));
      t += QChar::isSurrogate(alphabet[at].unicode()) ? QStringLiteral("𝐀") : QString(alphabet[at]);
    }
    return t;
  };
  for (int round = 0; round < 20000; ++round) {
    const QString common = QStringLiteral("A\tmodGen012\tB0003\tProc").left(int(rng.bounded(30)));
    const QString a = common + randomPart(12);
    const QString b = (round % 3 == 0 ? common.toLower() : common) + randomPart(12);
    ASSERT_EQ(Src_Eng::Hit_Less(a, b), QString::compare(a, b, Qt::CaseInsensitive) < 0) << qPrintable(a) << " / " << qPrintable(b);
    ASSERT_EQ(Src_Eng::Hit_Less(b, a), QString::compare(b, a, Qt::CaseInsensitive) < 0) << qPrintable(a) << " / " << qPrintable(b);
  }
}

TEST_F(MainLoopTest, CaretModuleAndMemberComeFirstWhenAsked) {
  Mod_SysInf::SysInf.set(store::SI::ScOpt5, 1);
  Search(0, QStringLiteral("word"), 2);
  QStringList order;
  for (const QString& h : Hits()) order << h.section(u':', 0, 1);
  EXPECT_EQ(order.value(0), QStringLiteral("Mod:2"));  // B holds the caret
  EXPECT_EQ(order.mid(3), (QStringList{"Mod:2", "Mod:2", "Alpha:2", "Mod1:2"}));
}

TEST_F(MainLoopTest, ResultTextHasOneLinePerItem) {
  Mod_SysInf::SysInf.set(store::SI::DspLN, 0);  // absolute line numbers
  // Module and member lines take the row height of the connection's fonts, hit lines the line pitch.
  Frm_Shared::MMn_RowHT = 420;
  Frm_Shared::MMn_LinHT = 300;
  Search(0, QStringLiteral("word"), 1);
  EXPECT_TRUE(View().MMn_SVwRT.contains(QStringLiteral("\\sl-420\\slmult0"))) << View().MMn_SVwRT.toStdString();
  EXPECT_FALSE(View().MMn_SVwRT.contains(QStringLiteral("\\sl-375\\slmult0")));
  const QStringList items = View().FLs_Result;
  const QStringList text = View().FRt_Text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(text.size(), items.size() - 1);  // the first item (a separator) renders nothing
  for (int k = 0; k < text.size(); ++k) {
    const QString item = items[k + 1];
    if (item.endsWith(QStringLiteral(" R"))) {
      EXPECT_TRUE(text[k].endsWith(item.split(u'\t')[5].trimmed()));
    }
  }
  EXPECT_TRUE(text.contains(QStringLiteral("           4|    x = word")));
  EXPECT_TRUE(text.contains(QStringLiteral("           2|Private s As String ' word")));
  EXPECT_TRUE(View().MMn_SVwRT.startsWith(QStringLiteral("{\\rtf1")));
}

// Every module and member line carries its picture; the window draws each kind of picture once for the whole
// result, however many lines show it.
TEST_F(MainLoopTest, EachPictureIsAskedForOnceAndShownOnEveryHeading) {
  QMap<QString, int> asked;
  Src_Eng::Ui().picture = [&asked](const QString& key) {
    ++asked[key];
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(key == u"C_Sub" ? Qt::red : Qt::blue);
    return img;
  };
  Search(0, QStringLiteral("word"), 2);
  int headings = 0;
  for (const QString& item : View().FLs_Result)
    if (item.endsWith(QStringLiteral(" M")) || item.endsWith(QStringLiteral(" P"))) ++headings;
  ASSERT_GE(headings, 6);  // three modules and their members
  EXPECT_EQ(View().MMn_SVwRT.count(QStringLiteral("{\\pict")), headings);
  ASSERT_FALSE(asked.isEmpty());
  for (auto it = asked.cbegin(); it != asked.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

TEST_F(MainLoopTest, LimitPromptCancelsOrGoesOn) {
  QStringList l{"Sub Many()"};
  for (int i = 0; i < 60; ++i) l << QStringLiteral("    hit = %1").arg(i);
  l << "End Sub";
  Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, l.join(QStringLiteral("\r\n"))}});
  Caret(QStringLiteral("Big"), 2);
  Mod_SysInf::SysInf.set(store::SI::SCMax, 50);
  answer = 7;
  Code(QStringLiteral("Big"))->CodePane()->SetSelection(2, 5, 2, 8);  // "hit" selected in the code
  Search(0, QStringLiteral("hit"), 0);
  ASSERT_EQ(messages.size(), 1u);
  int sl, sc, el, ec;  // declining leaves the code's selection collapsed to its start
  Code(QStringLiteral("Big"))->CodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{2, 5, 2, 5}));
  // The question icon, Yes and No.
  EXPECT_EQ(messages[0].icon, 2);
  EXPECT_EQ(messages[0].buttons, 4);
  EXPECT_EQ(messages[0].text, QStringLiteral("条件に該当する文の行数が、オプションで指定された制限行数を    |超えています。    |"
                                             "該当文の行数 = 60 ＞ オプション設定行数 = 50    |処理を続行しますか。"));
  EXPECT_TRUE(View().MMn_SVwTs.isEmpty());
  EXPECT_EQ(View().FRt_Text, QStringLiteral("●検索処理を中止しました。"));
  EXPECT_EQ(View().MMn_SVwHt, 0);
  EXPECT_TRUE(View().FLs_Result.isEmpty());
  answer = 6;
  Search(0, QStringLiteral("hit"), 0);
  EXPECT_EQ(View().MMn_SVwHt, 60);
  Src_Eng::FVl_ReSrc = true;  // a search repeated by the replace command never asks
  Search(0, QStringLiteral("hit"), 0);
  EXPECT_EQ(messages.size(), 2u);
}

// The limit question comes only for more hits than the limit of the options: a count just at the limit is shown
// without a question.
TEST_F(MainLoopTest, TheLimitQuestionComesOnlyAboveTheLimit) {
  struct Case {
    int hits;
    bool asked;
  };
  Mod_SysInf::SysInf.set(store::SI::SCMax, 50);
  for (const Case c : {Case{49, false}, Case{50, false}, Case{51, true}}) {
    SCOPED_TRACE(c.hits);
    QStringList l{"Sub Many()"};
    for (int i = 0; i < c.hits; ++i) l << QStringLiteral("    hit = %1").arg(i);
    l << "End Sub";
    Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, l.join(QStringLiteral("\r\n"))}});
    Caret(QStringLiteral("Big"), 2);
    messages.clear();
    answer = 6;
    Search(0, QStringLiteral("hit"), 0);
    EXPECT_EQ(messages.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(View().MMn_SVwHt, c.hits);
    EXPECT_FALSE(View().MMn_SVwTs.isEmpty());
  }
}

// Above 20000 items in the hit list the user is asked whether to go on; going on shows the first 20000 lines (the
// items up to index 20000), and a result the box does not show whole is not offered for replacement, since the
// replacement would rewrite lines the user never saw.
TEST_F(MainLoopTest, ResultAboveTheDisplayLimitIsMarkedAndNotReplaceable) {
  QStringList l{"Sub Many()"};
  for (int i = 0; i < 20001; ++i) l << QStringLiteral("    hit = 1");
  l << "End Sub";
  Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, l.join(QStringLiteral("\r\n"))}});
  Caret(QStringLiteral("Big"), 2);
  Search(0, QStringLiteral("hit"), 0);
  ASSERT_EQ(messages.size(), 2u);  // the hit limit, then the display limit
  EXPECT_EQ(messages[1].text, QStringLiteral("検索結果の表示可能行数は最大２００００行です。    |処理を続行しますか。"));
  EXPECT_EQ(messages[1].icon, 2);
  EXPECT_EQ(messages[1].buttons, 4);
  EXPECT_TRUE(View().FRt_Truncated);
  EXPECT_FALSE(View().MMn_SVwRp);
  EXPECT_EQ(View().FRt_Text.count(QStringLiteral("\r\n")) + 1, 20000);
}

// One statement continued over many lines is one hit (no hit-limit question) but one item per line: the display
// question comes exactly when the list holds more than 20000 items, and No leaves the stopped result.
TEST_F(MainLoopTest, TheDisplayQuestionComesAboveTwentyThousandItems) {
  struct Case {
    int lines;  // physical lines of the one hit statement; the list adds a separator, a module and a member line
    bool asked;
  };
  for (const Case c : {Case{19997, false}, Case{19998, true}}) {
    SCOPED_TRACE(c.lines);
    QStringList l{"Sub Many()"};
    for (int i = 1; i < c.lines; ++i) l << QStringLiteral("    hit = 1 + _");
    l << "    1" << "End Sub";
    Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, l.join(QStringLiteral("\r\n"))}});
    Caret(QStringLiteral("Big"), 2);
    messages.clear();
    answer = 7;
    Search(0, QStringLiteral("hit"), 0);
    if (!c.asked) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(View().FLs_Result.size(), 20000);
      EXPECT_EQ(View().MMn_SVwHt, 1);
      EXPECT_TRUE(View().MMn_SVwRp);
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("検索結果の表示可能行数は最大２００００行です。    |処理を続行しますか。"));
    EXPECT_EQ(View().FRt_Text, QStringLiteral("●検索処理を中止しました。"));
    EXPECT_EQ(View().MMn_SVwHt, 0);
    EXPECT_TRUE(View().FLs_Result.isEmpty());
    // The search still ends: its view is stamped, and with no hit it is not replaceable.
    EXPECT_FALSE(View().MMn_SVwTs.isEmpty());
    EXPECT_FALSE(View().MMn_SVwRp);
  }
}

// The pre-test of the statement kinds with a key word: a module without "#If" is not read for directives (its
// #Const line is not found), a module without "With" is not read for With targets.
TEST_F(MainLoopTest, ModulesWithoutTheKindsKeyWordAreNotRead) {
  Load({{QStringLiteral("NoIf"), vbe::vbext_ct_StdModule, Lines({"#Const A = 1", "Sub P()", "    x = 1", "End Sub"})},
        {QStringLiteral("WithIf"), vbe::vbext_ct_StdModule,
         Lines({"#Const B = 1", "Sub Q()", "#If B Then", "    y = 1", "#End If", "End Sub"})}});
  Caret(QStringLiteral("WithIf"), 4);
  Search(8, {}, 2);
  QStringList modules;
  for (const QString& h : Hits()) modules << h.section(u':', 0, 0);
  modules.removeDuplicates();
  EXPECT_EQ(modules, (QStringList{"WithIf"}));
  EXPECT_TRUE(Hits().contains(QStringLiteral("WithIf:1:#Const B = 1")));
}

// The usage kinds of global and module variables collect candidates from every module even in the procedure scope,
// but look for their uses in the caret's module only.
TEST_F(MainLoopTest, GlobalVariableUsesInTheProcedureScope) {
  Load({{QStringLiteral("G1"), vbe::vbext_ct_StdModule, Lines({"Public g As Long", "Sub P()", "    g = 1", "End Sub"})},
        {QStringLiteral("G2"), vbe::vbext_ct_StdModule, Lines({"Sub Q()", "    x = g", "End Sub"})}});
  Caret(QStringLiteral("G2"), 2);
  Search(14, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"G2:2:x = g[g]"}));
}

// The walk: a numeric line label is not part of the statement a matcher sees, a named label is; a procedure-scope
// search started in the declarations section walks only that section.
TEST_F(MainLoopTest, LabelsAndTheDeclarationsSectionInTheWalk) {
  Load({{QStringLiteral("L"), vbe::vbext_ct_StdModule,
         Lines({"Private d As String ' word", "Sub P()", "10: y = 1", "Again: z = 2", "    x = word", "End Sub"})}});
  Caret(QStringLiteral("L"), 3);
  Search(0, QStringLiteral("10"), 0);
  EXPECT_TRUE(Hits().isEmpty()) << Hits().join(u'\n').toStdString();
  Search(0, QStringLiteral("Again"), 0);
  EXPECT_EQ(HitLines(), (QList<int>{3}));
  Caret(QStringLiteral("L"), 1);
  Search(0, QStringLiteral("word"), 0);
  EXPECT_EQ(Hits(), (QStringList{"L:1:Private d As String ' word"}));
}

// Lines that are empty or hold only blanks are no statements: inside a Type block or an #If block, where every
// statement is a hit, they are none. A numeric label is taken off only from a line with a colon near its start:
// a label written without a colon stays in the statement and is found.
TEST_F(MainLoopTest, BlankLinesAreNoStatementsAndLabelsNeedAColonNearTheStart) {
  Load({{QStringLiteral("B"), vbe::vbext_ct_StdModule,
         Lines({"Private Type T", "    a As Long", "", "    b As Long", "    ", "End Type", "Sub P()", "#If X Then",
                "", "    x = 1", "#End If", "40 y = 1", "End Sub"})}});
  Caret(QStringLiteral("B"), 10);
  Search(9, {}, 1);
  EXPECT_EQ(HitLines(), (QList<int>{1, 2, 4, 6}));
  Search(8, {}, 0);
  EXPECT_EQ(HitLines(), (QList<int>{2, 4, 5}));
  Search(0, QStringLiteral("40"), 0);
  EXPECT_EQ(Hits(), (QStringList{"B:6:40 y = 1"}));
}

// A statement read for a hit loses its leading line number and keeps its continuation lines apart.
TEST_F(MainLoopTest, StatementsReadForHitsLoseTheirLineNumber) {
  Load({{QStringLiteral("M"), vbe::vbext_ct_StdModule,
         Lines({"Sub A()", "10 Call B(1, _", "    2, _", "    3)", "20: B 4, 5, 6", "    B 7, 8, 9", "End Sub",
                "Sub B(x, y, z)", "End Sub"})}});
  struct Case {
    const char* name;
    int line;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"label and blank, three lines", 2, "Call B(1, _\r\n    2, _\r\n    3)"},
      {"label and colon", 5, "B 4, 5, 6"},
      {"no label", 6, "    B 7, 8, 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Src_Eng::Get_Def_Lin(QStringLiteral("M"), c.line), QString::fromUtf8(c.text));
  }
  Caret(QStringLiteral("M"), 8);
  Search(18, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"M:2:Call B(1, _", "M:3:2, _", "M:4:3)", "M:5:B 4, 5, 6", "M:6:B 7, 8, 9",
                                 "M:1:Sub B(x, y, z)"}));
}

// The references of a procedure list each caller's call lines from the analysis, without reading the callers: a
// caller that calls it in its body and again after its error label shows the body's call.
TEST_F(MainLoopTest, ReferencesShowTheCallersBodyCalls) {
  Load({{QStringLiteral("R"), vbe::vbext_ct_StdModule,
         Lines({"Public Sub Helper()", "End Sub", "Sub Work()", "    On Error GoTo ErrHandler", "    Helper", "    Exit Sub", "ErrHandler:",
                "    Helper", "End Sub"})}});
  Caret(QStringLiteral("R"), 1);
  Search(18, {}, 0);
  EXPECT_EQ(Hits(), (QStringList{"R:1:Public Sub Helper()", "R:3:Helper"}));
}

// A search with hits stamps its view with the time it ended, as "YYMMDDHHMMSS"; a search without hits leaves no
// stamp.
TEST_F(MainLoopTest, TheViewIsStampedWithTheEndOfASearchWithHits) {
  const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
  Search(0, QStringLiteral("word"), 1);
  const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
  ASSERT_GT(View().MMn_SVwHt, 0);
  EXPECT_EQ(View().MMn_SVwTs.size(), 12);
  EXPECT_GE(View().MMn_SVwTs, before);
  EXPECT_LE(View().MMn_SVwTs, after);
  Search(0, QStringLiteral("nowhere"), 1);
  EXPECT_EQ(View().MMn_SVwHt, 0);
  EXPECT_TRUE(View().MMn_SVwTs.isEmpty());
}

// Unused arguments are never reported for an event procedure or a procedure named after AddressOf; a procedure
// whose arguments are all used reports nothing.
TEST_F(MainLoopTest, UnusedArgumentsSkipEventAndCallbackProcedures) {
  Load({{QStringLiteral("Form_F"), vbe::vbext_ct_Document,
         Lines({"Private Sub Form_Open(Cancel As Integer)", "End Sub"})},
        {QStringLiteral("CB"), vbe::vbext_ct_StdModule,
         Lines({"Sub Back(ByVal h As Long)", "End Sub", "Sub Hook()", "    x = SetTimer(0, 0, 9, AddressOf Back)", "End Sub",
                "Sub Used(ByVal u As Long)", "    Debug.Print u", "End Sub", "Sub Idle(ByVal n As Long)", "End Sub"})}});
  Caret(QStringLiteral("CB"), 4);
  Search(21, {}, 2);
  EXPECT_EQ(Hits(), (QStringList{"CB:1:Sub Idle(ByVal n As Long)[n]"}));
}

TEST_F(MainLoopTest, NewSearchEndsReplacementOfEveryView) {
  Search(0, QStringLiteral("word"), 1);
  EXPECT_TRUE(View().MMn_SVwRp);
  Mod_Search::MMn_SrcVw = 2;
  Search(5, {}, 1);
  EXPECT_FALSE(Mod_Search::MMn_SrcSl[1].MMn_SVwRp);
}

}  // namespace

namespace {

// A view that was never searched shows no result a change could outdate: no banner, whatever changed.
TEST_F(MainLoopTest, AViewNeverSearchedIsNeverMarkedChanged) {
  for (int scope : {0, 1, 2}) {
    SCOPED_TRACE(scope);
    Mod_Search::Rst_Res_Viw(Mod_Search::MMn_SrcVw);
    View().MMn_SVwSc = quint8(scope);
    View().MMn_SVwCM = QStringLiteral("Mod");
    View().MMn_SVwCP = QStringLiteral("B");
    Mod_Ref::MRf_ChgTS = QStringLiteral("991231235959");
    Src_Eng::Set_Edt_Inf();
    EXPECT_FALSE(View().MMn_SVwCh);
  }
}

TEST_F(MainLoopTest, ChangedCodeEndsReplacementOfTheView) {
  Search(0, QStringLiteral("word"), 2);
  ASSERT_TRUE(View().MMn_SVwRp);
  Mod_Ref::MRf_ChgTS = View().MMn_SVwTs;  // a change check in the same second as the search: not newer
  Src_Eng::Set_Edt_Inf();
  EXPECT_FALSE(View().MMn_SVwCh);
  Mod_Ref::MRf_ChgTS = QStringLiteral("991231235959");
  Src_Eng::Set_Edt_Inf();
  EXPECT_TRUE(View().MMn_SVwCh);
  EXPECT_FALSE(View().MMn_SVwRp);
}

}  // namespace
