#include "platform/scripting/reg_exp.h"

#include "platform/scripting/vb_error.h"
#include "support/error_of.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

vb::RegExp make(const QString& pattern, bool global = false, bool ignoreCase = false, bool multiLine = false) {
  vb::RegExp re;
  re.SetPattern(pattern);
  re.SetGlobal(global);
  re.SetIgnoreCase(ignoreCase);
  re.SetMultiLine(multiLine);
  return re;
}

}  // namespace

TEST(RegExp, TestHonoursIgnoreCaseAndMultiLine) {
  struct Case {
    QString pattern, text;
    bool ignoreCase, multiLine, expected;
  } cases[] = {
      {"abc", "xxABCxx", false, false, false},
      {"abc", "xxABCxx", true, false, true},
      {"^b", "a\r\nb", false, false, false},
      {"^b", "a\r\nb", false, true, true},
      {"a$", "a\r\nb", false, true, true},
      {"a$", "a\r\nb", false, false, false},
      {"b$", "a\nb\n", false, false, false},  // without MultiLine "$" is the very end only
      {"b$", "a\nb", false, false, true},
      {"a.b", "a\rb", false, false, false},
      {"[$]", "cost $5", false, false, true},
      {"\\$5", "cost $5", false, false, true},
      {"ａ", "Ａ", true, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(make(c.pattern, false, c.ignoreCase, c.multiLine).Test(c.text), c.expected) << c.pattern.toStdString();
}

TEST(RegExp, ExecuteGivesZeroBasedMatchesWithSubMatches) {
  const vb::RegExp first = make("(\\w+)=(\\d+)?");
  const QString text = "x=1, yy=, z=33";
  const QList<vb::RegExpMatch> one = first.Execute(text);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].FirstIndex, 0);
  EXPECT_EQ(one[0].Value, "x=1");
  EXPECT_EQ(one[0].SubMatches, (QStringList{"x", "1"}));

  const QList<vb::RegExpMatch> all = make("(\\w+)=(\\d+)?", true).Execute(text);
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[1].FirstIndex, 5);
  EXPECT_EQ(all[1].Length, 3);
  EXPECT_EQ(all[1].SubMatches, (QStringList{"yy", ""}));
  EXPECT_EQ(all[2].SubMatches, (QStringList{"z", "33"}));
  EXPECT_TRUE(make("q", true).Execute(text).isEmpty());
  // Positions count UTF-16 units, as the strings of the language do.
  EXPECT_EQ(make("x").Execute(QString::fromUtf16(u"あいx"))[0].FirstIndex, 2);
}

TEST(RegExp, ReplaceExpandsGroupsAndTheMatch) {
  struct Case {
    QString pattern;
    bool global;
    QString text, replacement, expected;
  } cases[] = {
      {"(\\w+)@(\\w+)", false, "a@b c@d", "$2@$1", "b@a c@d"},
      {"(\\w+)@(\\w+)", true, "a@b c@d", "$2@$1", "b@a d@c"},
      {"b", true, "abcb", "[$&]", "a[b]c[b]"},
      {"b", false, "abc", "$$", "a$c"},
      {"b", false, "abc", "<$`|$'>", "a<a|c>c"},
      {"(b)", false, "abc", "$2$1", "a$2bc"},
      {"x*", true, "ab", "-", "-a-b-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(make(c.pattern, c.global).Replace(c.text, c.replacement), c.expected) << c.pattern.toStdString();
}

TEST(RegExp, AnInvalidPatternRaisesACatchableError) {
  for (const char* bad : {"(", "[a-", "a{2,1}", "*a"}) {
    const vb::RegExp re = make(bad);
    for (int use = 0; use < 3; ++use) {
      try {
        if (use == 0) re.Test("a");
        if (use == 1) re.Execute("a");
        if (use == 2) re.Replace("a", "b");
        ADD_FAILURE() << bad;
      } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::ErrRegExpSyntax) << bad;
      }
    }
  }
  // A corrected pattern works again on the same object.
  vb::RegExp re = make("(");
  re.SetPattern("a");
  EXPECT_TRUE(re.Test("a"));
}

// Nested repeats over a long statement make the engine give up part way: that is an error, never "no match", for
// every use and whether the statement is searched once or for every match.
TEST(RegExp, APatternTheEngineGivesUpOnRaisesAnErrorInsteadOfNoMatch) {
  const QString statement = QString(20000, u'a') + u'"';
  ASSERT_TRUE(make("a+\"").Test(statement));
  struct Case {
    const char* use;
    bool global;
    std::function<void(const vb::RegExp&)> run;
  } cases[] = {
      {"Test", false, [&](const vb::RegExp& re) { re.Test(statement); }},
      {"Execute, first match", false, [&](const vb::RegExp& re) { re.Execute(statement); }},
      {"Execute, every match", true, [&](const vb::RegExp& re) { re.Execute(statement); }},
      {"Execute, every match after one found", true, [&](const vb::RegExp& re) { re.Execute("a\" " + statement); }},
      {"Replace, first match", false, [&](const vb::RegExp& re) { re.Replace(statement, "x"); }},
      {"Replace, every match", true, [&](const vb::RegExp& re) { re.Replace("a\" " + statement, "x"); }},
  };
  for (const Case& c : cases) {
    QString description;
    EXPECT_EQ(errorOf([&] { c.run(make("(a|aa)+\"", c.global)); }, &description), vb::ErrRegExpSyntax) << c.use;
    EXPECT_TRUE(description.contains(QStringLiteral("上限"))) << c.use << " " << description.toStdString();
  }
  // The same pattern on a short statement still finds its matches.
  EXPECT_EQ(make("(a|aa)+\"", true).Execute("aaa\" a\"").size(), 2);
}

// A search for every match that ends on an empty match at the very end of the text is complete, not given up.
TEST(RegExp, EveryMatchUpToAnEmptyOneAtTheEnd) {
  EXPECT_EQ(make("x*", true).Execute("ab").size(), 3);
  EXPECT_EQ(make("b*$", true).Execute("ab").size(), 2);
  EXPECT_EQ(make("", true).Execute("").size(), 1);
}
