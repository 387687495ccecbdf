// Trailing comments, comment clean-up, comment capture by keyword and literal masking.
#include "anl_fixture.h"

using namespace Mod_Ref;

namespace {

// Feeds single source lines to the engine's comment routines and checks what each leaves behind.
// Splitting and capturing work through globals: the line goes into MRf_Sentc, and the result comes
// back in the statement, comment, candidate and settled registers. Clean-up takes its text as an
// argument and returns it, while masking rewrites the string it is given. The two capture tests
// stand in for the caller's loop, so they clear the registers and supply the keyword list before a
// case, then stop feeding lines once the settled flag is up.
class CommentTest : public anltest::AnlTest {};

TEST_F(CommentTest, SplitsTheTrailingCommentOutsideLiterals) {
  struct Case {
    QString in;
    bool split;
    QString stmt;
    QString comment;
  };
  // A line that is nothing but a comment is not split and keeps its outer blanks, whereas a
  // statement without a comment is trimmed ("  y = 2  " becomes "y = 2"). Doubled quotes stay
  // inside the literal, and a literal left open runs to the end of the line, so the apostrophe in
  // "a ' b" starts no comment.
  const Case cases[] = {
      {QStringLiteral("x = \"it's\" ' note"), true, QStringLiteral("x = \"it's\""), QStringLiteral("' note")},
      {QStringLiteral("x = 1  ' c"), true, QStringLiteral("x = 1"), QStringLiteral("' c")},
      {QStringLiteral("   ' whole line  "), false, QStringLiteral("   ' whole line  "), QString()},
      {QStringLiteral("x = \"a ' b"), false, QStringLiteral("x = \"a ' b"), QString()},
      {QStringLiteral("  y = 2  "), false, QStringLiteral("y = 2"), QString()},
      {QStringLiteral("s = \"\"\"'\"\"\" 'q"), true, QStringLiteral("s = \"\"\"'\"\"\""), QStringLiteral("'q")},
      {QStringLiteral("Rem note ' x"), true, QStringLiteral("Rem note"), QStringLiteral("' x")},
      {QStringLiteral("x = \"a\" & \"b\" ' c 'd"), true, QStringLiteral("x = \"a\" & \"b\""), QStringLiteral("' c 'd")},
      {QStringLiteral("x = 1 '"), true, QStringLiteral("x = 1"), QStringLiteral("'")},
  };
  for (const Case& c : cases) {
    MRf_Sentc = c.in;
    // The order of the cases matters for the comment register: the second leaves "' c" in
    // MRf_SntCm and the third expects it empty, so Sep_Comment has to clear it even when it splits
    // nothing.
    EXPECT_EQ(Sep_Comment(), c.split) << c.in.toStdString();
    EXPECT_EQ(MRf_Sentc, c.stmt) << c.in.toStdString();
    EXPECT_EQ(MRf_SntCm, c.comment) << c.in.toStdString();
  }
}

TEST_F(CommentTest, CleansDecorationUpToTheTwelfthCharacter) {
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'== 概要：Import ==")), QStringLiteral("概要：Import"));
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'-----")), QString());
  // Apostrophes go wherever they stand, as the decoration characters do; the rest of the text stays.
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("' 文字列を SQL の文字列リテラルにする（' を '' に）")),
            QStringLiteral("文字列を SQL の文字列リテラルにする（ を  に）"));
  // A decoration character is removed in either letter case but never in its other width: the full-width slash,
  // dash and equals sign of the text stay.
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("' // 入力／出力")), QStringLiteral("入力／出力"));
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'-- Ａ－Ｂ")), QStringLiteral("Ａ－Ｂ"));
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'== Ａ＝Ｂ")), QStringLiteral("Ａ＝Ｂ"));
  // Thirteen letters put M just past the limit, so it survives in "xMx"; the shorter list set next
  // ends on L, the twelfth, which is still removed.
  MRf_Opt.DelCH = QStringLiteral("ABCDEFGHIJKLM");
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'xMx")), QStringLiteral("xMx"));  // 13th character is not looked at
  MRf_Opt.DelCH = QStringLiteral("ABCDEFGHIJKL");
  // A character goes only when the text holds it as written, and then in either letter case.
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'xLlx")), QStringLiteral("xx"));
  // The dash stays as well, because assigning DelCH replaces the whole list and the new one holds
  // letters alone.
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'-xlx")), QStringLiteral("-xlx"));  // only the other case in the text
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'A-xlx")), QStringLiteral("-xlx"));  // another one held does not take it
  // The case rule holds for full-width letters too: the small one alone is kept, but next to its
  // capital, which is in the list, both go.
  MRf_Opt.DelCH = QStringLiteral("*Ａ");
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'*ａ*")), QStringLiteral("ａ"));
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'*Ａａ*")), QString());
  // The equals sign comes after the blank and so is not in force; just the asterisks are stripped.
  MRf_Opt.DelCH = QStringLiteral("* =");
  EXPECT_EQ(Rev_CTx_Fmt(QStringLiteral("'*=x=*")), QStringLiteral("=x="));  // the first blank ends the list
}

TEST_F(CommentTest, CapturesTheCommentByKeyword) {
  struct Case {
    const char* what;
    QString keys;
    int wordCut;
    QStringList lines;
    QString comment;
    bool settled;
  };
  const QString dflt = QStringLiteral("概要：|説明：|処理内容：");
  // A keyword line with no text after it does not settle the capture. With cutting on, the next
  // line becomes the whole comment; with cutting off, the keyword stays and the next line is
  // appended directly to it.
  const Case cases[] = {
      {"keyword line then text", dflt, 1, {QStringLiteral("' 概要："), QStringLiteral("' Import of the price list")},
       QStringLiteral("Import of the price list"), true},
      {"keyword kept when not cut", dflt, 0, {QStringLiteral("' 概要："), QStringLiteral("' Import of the price list")},
       QStringLiteral("概要：Import of the price list"), true},
      {"keyword and text on one line", dflt, 1, {QStringLiteral("' 説明：Adds")}, QStringLiteral("Adds"), true},
      {"keyword in the middle does not match", dflt, 1, {QStringLiteral("' Import 概要：x")}, QString(), false},
      {"no keywords: first line", QString(), 1, {QStringLiteral("' first"), QStringLiteral("' second")},
       QStringLiteral("first"), true},
      {"empty entry matches and cuts nothing", QStringLiteral("概要：||x"), 1, {QStringLiteral("' anything")},
       QStringLiteral("anything"), true},
      {"decoration line changes nothing", dflt, 1, {QStringLiteral("'-----")}, QString(), false},
      // The keywords compare ignoring letter case only: another width of a character is another character.
      {"half-width colon does not match the keyword's full-width one", dflt, 1, {QStringLiteral("' 概要:Import")},
       QString(), false},
      {"full-width letters in the other case match", QStringLiteral("ＮＯＴＥ："), 1,
       {QStringLiteral("' ｎｏｔｅ："), QStringLiteral("' Import")}, QStringLiteral("Import"), true},
      {"half-width letters do not match a full-width keyword", QStringLiteral("ＮＯＴＥ："), 1,
       {QStringLiteral("' note:Import")}, QString(), false},
      {"half-width kana spelling is not the keyword", QStringLiteral("ガイド："), 1,
       {QStringLiteral("' ｶﾞｲﾄﾞ：Import")}, QString(), false},
      {"keyword in another case is cut whole", QStringLiteral("Note:"), 1, {QStringLiteral("' NOTE: Import")},
       QStringLiteral("Import"), true},
  };
  for (const Case& c : cases) {
    MRf_Opt.WrdCD = c.wordCut;
    MRf_PCmKT = c.keys;
    // Splitting an empty QString yields one empty entry, and an empty entry matches any text, so
    // "no keywords" has to be an empty list. An empty entry between two bars is kept by the split
    // on purpose.
    MRf_PCmKL = c.keys.isEmpty() ? QStringList() : c.keys.split(u'|');
    MRf_MemCm.clear();
    MRf_PCmCd.clear();
    MRf_PCmFx = false;
    for (const QString& l : c.lines) {
      // The flag is tested before a line is fed, so in the case without keywords "second" never
      // reaches Get_Mem_CTx and cannot disturb the settled "first".
      if (MRf_PCmFx) break;
      MRf_Sentc = l;
      Get_Mem_CTx();
    }
    EXPECT_EQ(MRf_MemCm, c.comment) << c.what;
    EXPECT_EQ(MRf_PCmFx, c.settled) << c.what;
  }
}

TEST_F(CommentTest, CapturesTheModuleCommentByKeyword) {
  struct Case {
    const char* what;
    QString keys;
    QStringList lines;
    QString comment, candidate;
    bool settled;
  };
  const QString dflt = QStringLiteral("概要：|説明：|処理内容：");
  // The candidate is the cleaned line with its keyword still on it, while the comment has the
  // keyword cut. A plain line fills the candidate and a later keyword line does not replace it:
  // "plain text" stays although "Loads" becomes the comment. A keyword alone is held in both
  // registers, unsettled.
  const Case cases[] = {
      {"decorated keyword line", dflt, {QStringLiteral("'== 概要：Import ==")}, QStringLiteral("Import"),
       QStringLiteral("概要：Import"), true},
      {"a line without keyword stays the candidate", dflt,
       {QStringLiteral("' plain text"), QStringLiteral("' 処理内容：Loads")}, QStringLiteral("Loads"),
       QStringLiteral("plain text"), true},
      {"keyword alone waits for the next line", dflt, {QStringLiteral("' 説明：")}, QStringLiteral("説明："),
       QStringLiteral("説明："), false},
      {"keyword case ignored, only its first occurrence cut", QStringLiteral("Summary:"),
       {QStringLiteral("' SUMMARY: sums summary: up")}, QStringLiteral("sums summary: up"),
       QStringLiteral("SUMMARY: sums summary: up"), true},
      {"decoration only is ignored", dflt, {QStringLiteral("'*****"), QStringLiteral("' 概要：A")}, QStringLiteral("A"),
       QStringLiteral("概要：A"), true},
  };
  for (const Case& c : cases) {
    // Cutting is on for all the module cases, which is why "Import" and its candidate "概要：Import"
    // differ.
    MRf_Opt.WrdCD = 1;
    MRf_MCmKT = c.keys;
    MRf_MCmKL = c.keys.isEmpty() ? QStringList() : c.keys.split(u'|');
    MRf_MdlCm.clear();
    MRf_MCmCd.clear();
    MRf_MCmFx = false;
    for (const QString& l : c.lines) {
      if (MRf_MCmFx) break;
      MRf_Sentc = l;
      Get_Mdl_CTx();
    }
    EXPECT_EQ(MRf_MdlCm, c.comment) << c.what;
    EXPECT_EQ(MRf_MCmCd, c.candidate) << c.what;
    EXPECT_EQ(MRf_MCmFx, c.settled) << c.what;
  }
}

TEST_F(CommentTest, MasksLiteralsKeepingLength) {
  struct Case {
    QString in, out;
  };
  // A masked full-width character becomes a full-width question mark, so its width is kept as well
  // as the character count. The quotes stay, doubled ones included, and an open literal is masked
  // to the end of the line.
  const Case cases[] = {
      {QStringLiteral("x = \"a: 'b\": y = 1"), QStringLiteral("x = \"?????\": y = 1")},
      {QStringLiteral("s = \": Ａ\""), QStringLiteral("s = \"??？\"")},
      {QStringLiteral("x = \"a\"\"b\" & c"), QStringLiteral("x = \"?\"\"?\" & c")},
      {QStringLiteral("x = \"open"), QStringLiteral("x = \"????")},
      {QStringLiteral("no literal"), QStringLiteral("no literal")},
      {QStringLiteral("a = \"x\" & b & \"y z\""), QStringLiteral("a = \"?\" & b & \"???\"")},
  };
  for (const Case& c : cases) {
    // Rev_Cst_Val changes its argument in place, so it works on a copy and c.in stays readable for
    // the failure message.
    QString t = c.in;
    Rev_Cst_Val(t);
    EXPECT_EQ(t, c.out) << c.in.toStdString();
  }
}

}  // namespace
