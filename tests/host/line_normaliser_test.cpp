/*
 * Checks how a single line of Basic code is tidied as an editor shows it: a table pairs typed
 * lines with the exact text expected back, and two shorter tests cover the keyword lookup and a
 * second pass over tidied text. Each call takes its input and returns a string, so the tests share
 * no state and need no order. The table mixes lines that must change with lines that must come
 * back untouched, such as comments, labels and blank lines.
 */
#include "host/ide/line_normaliser.h"

#include <gtest/gtest.h>

namespace {

// The fault text names what has gone wrong when the row fails, not what the row expects, because
// it is printed only with a failed comparison.
struct Case {
  const char* fault;
  const char* typed;
  const char* shown;
};

TEST(LineNormaliser, TidiesTheLineByTheEditorsRulesOnly) {
  // Several rows hold two readings of one character against each other. A minus is spread in
  // y=f(a)-1 but stays joined as a sign in x=-1 and f(-a); an ampersand is an operator in a&"x"
  // but part of the token in &HFF& and n&. A change for one reading must keep its counterpart.
  const Case cases[] = {
      {"keywords keep the case the user typed", "dim x as long", "Dim x As Long"},
      {"runs of blanks between tokens are not closed up", "Dim   x    As  Long", "Dim x As Long"},
      {"leading indentation is lost", "        if a then", "        If a Then"},
      {"tab indentation is lost", "\t\tx=1", "\t\tx = 1"},
      {"assignment without blanks", "x=y+1", "x = y + 1"},
      {"comparison operators of two characters are split", "If a<>b Or c<=d Or e>=f Then", "If a <> b Or c <= d Or e >= f Then"},
      {"single-character comparisons", "If a<b And c>d Then", "If a < b And c > d Then"},
      {"arithmetic operators", "z=a*b/c\\d^2-e", "z = a * b / c \\ d ^ 2 - e"},
      {"concatenation", "s=a&\"x\"&b", "s = a & \"x\" & b"},
      {"a comma is not followed by a blank", "Call f(a,b,  c)", "Call f(a, b, c)"},
      {"a statement separator is not written \": \"", "a=1 :b=2", "a = 1: b = 2"},
      {"a unary minus is spread", "x=-1", "x = -1"},
      {"a unary minus after a keyword", "For i=10 To 1 Step -1", "For i = 10 To 1 Step -1"},
      {"a sign inside brackets", "y=f(-a)", "y = f(-a)"},
      {"a binary minus after a bracket", "y=f(a)-1", "y = f(a) - 1"},
      {"an exponent sign is spread", "d=1E+05", "d = 1E+05"},
      {"hexadecimal literals are split", "n=&HFF&", "n = &HFF&"},
      {"type suffixes are split from their names", "n&=Len(s$)", "n& = Len(s$)"},
      {"string contents change", "msg = \"a  =b,c  \"", "msg = \"a  =b,c  \""},
      {"doubled quotes end the string early", "s=\"say \"\"a=b\"\"\"", "s = \"say \"\"a=b\"\"\""},
      {"comment contents change", "x=1 ' if  a=b  then", "x = 1 ' if  a=b  then"},
      {"the blanks before a trailing comment are closed up", "x = 1        ' aligned", "x = 1        ' aligned"},
      {"Rem comments change", "rem  a=b,c", "Rem  a=b,c"},
      {"members named like keywords keep the typed case", "debug.print rs.close: obj.name = 1", "Debug.Print rs.Close: obj.Name = 1"},
      {"field names after a bang are re-cased", "x = rs!name", "x = rs!name"},
      {"named arguments get blanks", "Call f(a:=1,b:=2)", "Call f(a:=1, b:=2)"},
      {"labels gain a blank", "ErrHandler:", "ErrHandler:"},
      {"date literals are split", "d=#1/2/2020#", "d = #1/2/2020#"},
      {"file numbers", "print #1,x", "Print #1, x"},
      {"fixed-length strings", "dim s as string*10", "Dim s As String * 10"},
      {"Japanese names", "顧客名=\"山田\"&様", "顧客名 = \"山田\" & 様"},
      {"a line continuation", "x = a + _", "x = a + _"},
      {"blank lines", "    ", "    "},
      {"an unterminated string", "s=\"abc", "s = \"abc"},
      {"a comment-only line", "'  x=1", "'  x=1"},
  };
  for (const Case& c : cases) {
    // Both sides are decoded as UTF-8 for the row with Japanese names.
    EXPECT_EQ(host::normaliseCodeLine(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.fault;
  }
}

TEST(LineNormaliser, KnowsTheCanonicalSpellingOfKeywords) {
  EXPECT_EQ(host::canonicalKeyword(QStringLiteral("ELSEIF")), QStringLiteral("ElseIf"));
  EXPECT_EQ(host::canonicalKeyword(QStringLiteral("byval")), QStringLiteral("ByVal"));
  // A word that is no keyword gives an empty string; QString compares null and empty as equal, so
  // either passes.
  EXPECT_EQ(host::canonicalKeyword(QStringLiteral("customer")), QString());
}

TEST(LineNormaliser, IsStableOnItsOwnOutput) {
  for (const char* line : {"If a <> b Then x = -1: y = f(a, b) ' done", "    Dim s As String * 10"}) {
    const QString once = host::normaliseCodeLine(QString::fromUtf8(line));
    // A second pass must change nothing, or blanks would pile up each time a line is tidied again.
    EXPECT_EQ(host::normaliseCodeLine(once), once) << line;
  }
}

}  // namespace
