// Text, whole-word, assignment, pattern and comment searches over one module.
#include "search_fixture.h"

#include "features/search/src_internal.h"
#include "platform/scripting/vb_string.h"

#include <QRandomGenerator>

using namespace srctest;
using Mod_Search::View;

namespace {

const QString kM1 = Lines({
    "Option Explicit",                                      // 1
    "Private mCount As Long  ' note",                       // 2
    "Sub Foo(ByVal a As Long, b As String, Optional c)",    // 3  (relative 1)
    "    Dim x As Long, y As Long",                         // 4
    "    x = 1 ' note",                                     // 5
    "    y = x + xx",                                       // 6
    "    If x = 1 Then x = 2",                              // 7
    "    Set x = Nothing: For x = 1 To 9: Next",            // 8
    "    Me.x = 1: a(x) = 1",                               // 9
    "10: x = 3",                                            // 10
    "    s = \"ab'cd\" & x : t = ab$ & ab(1) & q.ab & $ab",  // 11
    "    '''Dim z",                                         // 12
    "    ' ----**** ----",                                  // 13
    "    ' real comment ①",                                 // 14
    "    b = \"q\"",                                        // 15
    "    x = 1 '~~~~~~ deco",                               // 16
    "    u = xab + abc",                                    // 17
    "End Sub",                                              // 18
});

class TextSearchTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Load({{QStringLiteral("M1"), vbe::vbext_ct_StdModule, kM1}});
    Caret(QStringLiteral("M1"), 6);
  }
};

TEST_F(TextSearchTest, EachOptionFindsExactlyItsStatements) {
  struct Case {
    const char* name;
    int kind;
    const char* words;
    quint8 op, cond, cmp, comSc, comOc, cnsDs;
    QList<int> lines;  // relative lines in Foo (declarations: absolute)
  };
  const Case cases[] = {
      {"partial text with comments", 0, "note", 0, 0, 1, 1, 1, 1, {2, 3}},
      {"comments off hide trailing comments", 0, "note", 0, 0, 1, 0, 1, 1, {}},
      {"apostrophe in a literal starts no comment", 0, "cd", 0, 0, 1, 0, 1, 1, {9}},
      {"text comparison folds case and width", 0, "ＮＯＴＥ", 0, 0, 1, 1, 1, 1, {2, 3}},
      {"binary comparison is exact", 0, "NOTE", 0, 0, 0, 1, 1, 1, {}},
      {"all words in any order", 0, "t ab", 0, 0, 1, 1, 1, 1, {9}},
      {"any word", 0, "deco|Nothing", 0, 1, 1, 1, 1, 1, {6, 14}},
      {"commented-out only with both options", 0, "Dim z", 0, 0, 1, 1, 0, 1, {}},
      {"commented-out lines searched", 0, "Dim z", 0, 0, 1, 1, 1, 1, {10}},
      {"whole word", 1, "ab", 1, 0, 1, 1, 1, 1, {9}},
      {"whole word not inside longer words", 1, "xab", 1, 0, 1, 1, 1, 1, {15}},
      {"assignment targets", 1, "x", 2, 0, 1, 1, 1, 1, {3, 5, 6, 7, 8, 14}},
      {"whole word next to a quote needs the constants option", 1, "cd", 1, 0, 1, 1, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Src_Eng::FCnd = Src_Eng::SrcCond{};
    Src_Eng::FCnd.op = c.op;
    Src_Eng::FCnd.cond = c.cond;
    Src_Eng::FCnd.cmp = c.cmp;
    Src_Eng::FCnd.comSc = c.comSc;
    Src_Eng::FCnd.comOc = c.comOc;
    Src_Eng::FCnd.cnsDs = c.cnsDs;
    Search(c.kind == 1 ? 0 : c.kind, QString::fromUtf8(c.words), 1);
    EXPECT_EQ(HitLines(), c.lines) << Hits().join(u'\n').toStdString();
  }
}

TEST_F(TextSearchTest, WholeWordBoundariesTable) {
  struct Case {
    const char* stmt;
    bool hit;
  };
  const Case cases[] = {{"z = abc", false}, {"z = xab", false}, {"z = ab(1)", true}, {"z = x.ab", true},
                        {"z = ab$", true},  {"z = ab:", true},  {"z = $ab", false}, {"z = \"ab\"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stmt);
    Load({{QStringLiteral("W"), vbe::vbext_ct_StdModule,
           QStringLiteral("Sub P()\r\n    ") + QString::fromUtf8(c.stmt) + QStringLiteral("\r\nEnd Sub")}});
    Caret(QStringLiteral("W"), 2);
    Src_Eng::FCnd = Src_Eng::SrcCond{};
    Src_Eng::FCnd.op = 1;
    Search(0, QStringLiteral("ab"), 0);
    EXPECT_EQ(HitLines().size(), c.hit ? 1 : 0);
  }
}

TEST_F(TextSearchTest, AssignmentTargetTable) {
  struct Case {
    const char* stmt;
    bool target;
    bool targetForKind19;
  };
  const Case cases[] = {
      {"x = 1", true, true},          {"Set x = Nothing", true, false}, {"For x = 1 To 9", true, false},
      {"If c Then x = 1", true, true}, {"Me.x = 1", true, true},         {"y = x", false, false},
      {"If x = 1 Then", false, false}, {"a(x) = 1", false, false},      {"Dim x", false, false},
      {"Else: x = 1", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stmt);
    const QString t = QStringLiteral(" ") + QString::fromUtf8(c.stmt) + QStringLiteral(" ");
    const int p = int(t.indexOf(QStringLiteral("x"), t.startsWith(QStringLiteral(" Dim")) ? 0 : 0)) + 1;
    View().MMn_SVwKd = 1;
    EXPECT_EQ(Src_Eng::Chk_Let_Sta(t, p), c.target);
    View().MMn_SVwKd = 19;
    EXPECT_EQ(Src_Eng::Chk_Let_Sta(t, p), c.targetForKind19);
  }
}

TEST_F(TextSearchTest, PatternFollowsTheComparisonAndComments) {
  Src_Eng::FCnd.cmp = 1;
  Search(-1, QStringLiteral("^me\\.X ="), 1);
  EXPECT_EQ(HitLines(), (QList<int>{7}));
  Src_Eng::FCnd.cmp = 0;
  Search(-1, QStringLiteral("^me\\.X ="), 1);
  EXPECT_EQ(HitLines(), QList<int>{});
  Src_Eng::FCnd.cmp = 1;
  Src_Eng::FCnd.comSc = 0;
  Search(-1, QStringLiteral("deco$"), 1);
  EXPECT_EQ(HitLines(), QList<int>{});
}

TEST_F(TextSearchTest, InvalidPatternIsRefusedWithTheCancelLine) {
  Search(-1, QStringLiteral("(ab"), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("パターン文字列に誤りがあります。    "));
  EXPECT_EQ(View().FRt_Text, QStringLiteral("●検索処理を中止しました。"));
  EXPECT_TRUE(View().FLs_Result.isEmpty());
}

// A pattern with nested repeats over a long statement makes the expression engine give up: the search says the
// pattern is at fault and on which statement, and lists no result, rather than pass the statement by as no hit.
TEST_F(TextSearchTest, APatternTheEngineGivesUpOnIsRefusedNamingTheStatement) {
  const QString text = QStringLiteral("Sub Foo()\r\n    s = 1\r\n    s = \"") + QString(20000, u'a') +
                       QStringLiteral("\"\r\nEnd Sub\r\n");
  Load({{QStringLiteral("M2"), vbe::vbext_ct_StdModule, text}});
  Caret(QStringLiteral("M2"), 2);
  Search(-1, QStringLiteral("a+\""), 1);
  EXPECT_EQ(HitLines(), QList<int>{3});
  messages.clear();

  Search(-1, QStringLiteral("(a|aa)+\""), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("パターン文字列に誤りがあります。    |")))
      << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("M2 の 3 行目"))) << messages[0].text.toStdString();
  EXPECT_EQ(View().FRt_Text, QStringLiteral("●検索処理を中止しました。"));
  EXPECT_TRUE(View().FLs_Result.isEmpty());
}

// The statement is a hit by its first match; the engine gives up only looking for the marks of further matches in
// the result: the hit is listed all the same, its line written whole.
TEST_F(TextSearchTest, AHitWhoseFurtherMatchesTheEngineGivesUpOnIsListedWhole) {
  const QString stmt = QStringLiteral("t = \"a\" & \"") + QString(20000, u'a') + u'"';
  Load({{QStringLiteral("M2"), vbe::vbext_ct_StdModule,
         QStringLiteral("Sub Foo()\r\n    ") + stmt + QStringLiteral("\r\nEnd Sub\r\n")}});
  Caret(QStringLiteral("M2"), 2);
  Search(-1, QStringLiteral("(a|aa)+\""), 1);
  EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
  EXPECT_EQ(HitLines(), QList<int>{2});
  EXPECT_TRUE(View().FRt_Text.contains(stmt));
}

TEST_F(TextSearchTest, CommentStatementsSkipSeparatorLines) {
  Search(5, {}, 1);
  // '''Dim z (commented out, option on), the ① comment; the separator line of dashes and asterisks is none.
  EXPECT_EQ(HitLines(), (QList<int>{10, 12}));
  Src_Eng::FCnd.comOc = 0;
  Search(5, {}, 1);
  EXPECT_EQ(HitLines(), (QList<int>{12}));
}

TEST_F(TextSearchTest, CommentMarkerCarriesTheNumberedCommentColour) {
  Search(5, {}, 1);
  const QStringList items = View().FLs_Result.filter(QStringLiteral("real comment"));
  ASSERT_EQ(items.size(), 1);
  EXPECT_TRUE(items[0].contains(QStringLiteral("①'~~~1\t")));
}

TEST_F(TextSearchTest, SplittingTheSearchText) {
  struct Case {
    const char* text;
    QStringList words;
    int maxBytes;
  };
  const Case cases[] = {
      {"a%|b c", {"a|b c"}, 5},
      {"a  b", {"a", "b", ""}, 1},
      {"x y", {"x", "y"}, 1},
      {"ｶ", {"ｶ"}, 1},
      {"Ａ", {"Ａ"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int bytes = 0;
    EXPECT_EQ(Src_Eng::Spl_Src_Wrd(QString::fromUtf8(c.text), &bytes), c.words);
    EXPECT_EQ(bytes, c.maxBytes);
  }
}

TEST_F(TextSearchTest, OneCharacterRule) {
  // ParHt 1: a one-byte word is matched as a whole word without asking.
  int matchOption = -1;
  Src_Eng::Ui().setMatchOption = [&](int i) { matchOption = i; };
  Search(0, QStringLiteral("b"), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(View().MMn_SVwKd, 1);
  EXPECT_EQ(matchOption, 1);
  EXPECT_EQ(HitLines(), (QList<int>{1, 13}));

  // ParHt 0: asked once; No keeps the partial search, and the same word is not asked about again.
  Mod_SysInf::SysInf.set(store::SI::ParHt, 0);
  Src_Eng::FCnd.op = 0;
  answer = 7;
  Search(0, QStringLiteral("c"), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].buttons, 3);
  EXPECT_EQ(View().MMn_SVwKd, 0);
  Search(0, QStringLiteral("c"), 1);
  EXPECT_EQ(messages.size(), 1u);
  // Cancel: no search.
  answer = 2;
  Search(0, QStringLiteral("q"), 1);
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_TRUE(View().FLs_Result.isEmpty());
}

TEST_F(TextSearchTest, EmptyTextSpeaksOnlyFromTheStartButton) {
  Search(0, QStringLiteral(" | "), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("検索文字列を指定してください。    "));
  Src_Eng::FCnd.FTx_SrcWd = QStringLiteral("  ");
  Src_Eng::Src_Start_Proc(0);
  EXPECT_EQ(messages.size(), 1u);
  Search(2, QStringLiteral("rs "), 1);
  EXPECT_EQ(messages.back().text, QStringLiteral("修飾語検索で複数の文字列を指定することはできません。    "));
}

TEST_F(TextSearchTest, NoHitMessageNamesTheConditions) {
  Search(0, QStringLiteral("nothing-here other"), 2);
  const QStringList lines = View().FRt_Text.split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.value(0), QStringLiteral("●検索条件に該当する文はありません。指定した条件が正しいか確認してください。"));
  EXPECT_EQ(lines.value(1), QStringLiteral("　　［検索対象］ 文字列"));
  EXPECT_EQ(lines.value(2), QStringLiteral("　　［検索文字］ nothing-here other"));
  EXPECT_EQ(lines.value(3), QStringLiteral("　　［検索範囲］ プロジェクト"));
  EXPECT_EQ(lines.value(4), QStringLiteral("　　［合致条件］ すべてを含む"));
  EXPECT_EQ(lines.value(5), QStringLiteral("　　［文字比較］ 大文字・小文字、全角・半角を区別しない"));
  Src_Eng::FCnd.cond = 1;  // any of the words: the condition's text as the window has always written it
  Search(0, QStringLiteral("nothing-here other"), 2);
  EXPECT_EQ(View().FRt_Text.split(QStringLiteral("\r\n")).value(4), QStringLiteral("　　［合致条件］ いずれかをを含む"));
  Src_Eng::FCnd.cond = 0;
  Search(0, QStringLiteral("nothing-here"), 2);
  EXPECT_FALSE(View().FRt_Text.contains(QStringLiteral("合致条件")));
}

// The no-hit note names the kind that found nothing, in the words of the kinds list; a form-control search names
// reports only where the host has them.
TEST_F(SearchTest, NoHitMessageNamesEveryKind) {
  struct Case {
    int kind;
    quint8 op;
    const char* words;
    const char* host;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {0, 0, "zzz", "Access", "文字列"},
      {-1, 0, "zz+q", "Access", "パターン文字列"},
      {0, 1, "zzz", "Access", "完全一致文字列"},
      {0, 2, "zzz", "Access", "代入文"},
      {2, 0, "zzz", "Access", "修飾対象文"},
      {3, 0, "", "Access", "変数定義文"},
      {4, 0, "", "Access", "定数定義文"},
      {5, 0, "", "Access", "コメント文"},
      {6, 0, "", "Access", "フォーム・レポート制御文"},
      {6, 0, "", "VB6", "フォーム制御文"},
      {7, 0, "", "Access", "未使用変数定義文"},
      {8, 0, "", "Access", "ディレクティブ"},
      {9, 0, "", "Access", "構造体定義文"},
      {10, 0, "", "Access", "未使用定数定義文"},
      {11, 0, "", "Access", "複数変数定義文"},
      {12, 0, "", "Access", "複数定数定義文"},
      {13, 0, "", "Access", "プロシージャ呼出文"},
      {14, 0, "", "Access", "グローバル変数使用文"},
      {15, 0, "", "Access", "モジュール変数使用文"},
      {16, 0, "", "Access", "ローカル変数使用文"},
      {17, 0, "", "Access", "列挙型定義文"},
      {19, 0, "", "Access", "代入のみの変数定義文"},
      {20, 0, "", "Access", "参照渡し引数への代入文"},
      {21, 0, "", "Access", "未使用引数"},
      {22, 0, "", "Access", "未使用構造体定義文"},
      {23, 0, "", "Access", "未使用列挙型定義文"},
      {24, 0, "", "Access", "API定義文"},
      {25, 0, "", "Access", "未使用API定義文"},
      {71, 0, "", "Access", "不整合の例外処理呼出文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Mod_Main::MMn_HstKd = QLatin1String(c.host);
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule, Lines({"Option Explicit", "Sub A()", "End Sub"})}});
    Caret(QStringLiteral("Mod"), 2);
    Src_Eng::FCnd.op = c.op;
    Search(c.kind, QString::fromUtf8(c.words), 2);
    EXPECT_EQ(View().MMn_SVwHt, 0);
    EXPECT_EQ(View().FRt_Text.split(QStringLiteral("\r\n")).value(1),
              QStringLiteral("　　［検索対象］ ") + QString::fromUtf8(c.caption));
  }
  // A procedure reference search always finds its callers, so its note is shown from the view alone.
  View().MMn_SVwKd = 18;
  Src_Eng::Set_Not_Msg();
  EXPECT_EQ(View().FRt_Text.split(QStringLiteral("\r\n")).value(1), QStringLiteral("　　［検索対象］ プロシージャ参照文"));
}

// Only a text search (partial or whole word) with hits and no "|" may be replaced; a search without hits stamps
// nothing.
TEST_F(TextSearchTest, ReplaceableOnlyForTextKindsWithoutBars) {
  struct Case {
    const char* name;
    int kind;
    const char* words;
    bool replaceable;
  };
  const Case cases[] = {{"partial text", 0, "note", true},
                        {"whole word", 1, "note", true},
                        {"two words with \"|\"", 0, "x|note", false},
                        {"a pattern", -1, "no.e", false},
                        {"comment statements", 5, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search(c.kind, QString::fromUtf8(c.words), 1);
    ASSERT_GT(View().MMn_SVwHt, 0);
    EXPECT_EQ(View().MMn_SVwRp, c.replaceable);
    EXPECT_EQ(View().MMn_SVwTs.size(), 12);  // "YYMMDDHHMMSS" of the search
  }
  View().MMn_SVwTs.clear();
  Search(0, QStringLiteral("absent"), 1);
  EXPECT_EQ(View().MMn_SVwHt, 0);
  EXPECT_FALSE(View().MMn_SVwRp);
  EXPECT_TRUE(View().MMn_SVwTs.isEmpty());
}

// The text comparison of a statement or a line gives what folding the whole text gives, over random texts of
// ASCII letters and blanks, full-width letters and blank, half-width kana with and without sound marks and kanji,
// long enough that words lie on either side of every eight-character step.
TEST(TextHoldsTest, HoldsWhatTheFoldedTextHolds) {
  const QString alphabet = QStringLiteral("aAbB _1xXｘＸａＡ　ｶｷﾞﾟガカか得意先\"");
  QRandomGenerator rng(46);
  const auto randomText = [&](int maxLength) {
    QString t;
    const int n = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i) t += alphabet[int(rng.bounded(int(alphabet.size())))];
    return t;
  };
  for (int round = 0; round < 20000; ++round) {
    // Half the texts of ASCII characters only, as most code is.
    QString text = randomText(40);
    if (round % 2 == 0)
      for (QChar& c : text)
        if (c.unicode() >= 0x80) c = u'a';
    const QString word = vb::FoldText(randomText(3) + alphabet[int(rng.bounded(int(alphabet.size())))]).text;
    ASSERT_EQ(Src_Eng::src_detail::TextHolds(text, word), vb::FoldText(text).text.contains(word))
        << qPrintable(text) << " / " << qPrintable(word);
  }
}

}  // namespace
