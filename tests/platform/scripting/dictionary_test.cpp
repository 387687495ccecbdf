#include "platform/scripting/dictionary.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

#include <functional>

namespace {


}  // namespace

TEST(Dictionary, CompareModeDecidesWhetherCaseMatters) {
  struct Case {
    vb::Compare mode;
    bool otherCaseExists;
  } cases[] = {{vb::Compare::Binary, false}, {vb::Compare::Text, true}};
  for (const Case& c : cases) {
    vb::Dictionary<int> d(c.mode);
    d.Add("Dim", 1);
    EXPECT_TRUE(d.Exists("Dim"));
    EXPECT_EQ(d.Exists("DIM"), c.otherCaseExists);
    EXPECT_EQ(errorOf([&] { d.Add("DIM", 2); }), c.otherCaseExists ? vb::ErrKeyExists : 0);
  }
}

TEST(Dictionary, KeepsInsertionOrderAndTheKeysAsAdded) {
  vb::Dictionary<QString> d(vb::Compare::Text);
  d.Add("b", "1");
  d.Add("A", "2");
  d.Add("c", "3");
  d.Item("a") = "two";  // an existing key in other case: replaced, key kept as first added
  d.Set("d", "4");      // a missing key: added at the end
  EXPECT_EQ(d.Keys(), (QStringList{"b", "A", "c", "d"}));
  EXPECT_EQ(d.Items(), (QList<QString>{"1", "two", "3", "4"}));
  d.Remove("B");
  EXPECT_EQ(d.Keys(), (QStringList{"A", "c", "d"}));
  EXPECT_EQ(d.Count(), 3);
  QStringList walked;
  d.forEach([&](const QString& k, const QString& v) { walked.append(k + "=" + v); });
  EXPECT_EQ(walked, (QStringList{"A=two", "c=3", "d=4"}));
}

TEST(Dictionary, ReadingWithItemAddsButFindAndValueDoNot) {
  vb::Dictionary<int> d;
  EXPECT_EQ(d.Find("x"), nullptr);
  EXPECT_EQ(d.Value("x", -1), -1);
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.Item("x"), 0);
  EXPECT_EQ(d.Count(), 1);
}

TEST(Dictionary, RaisesTheRunTimesErrors) {
  vb::Dictionary<int> d;
  d.Add("a", 1);
  EXPECT_EQ(errorOf([&] { d.Add("a", 2); }), vb::ErrKeyExists);
  EXPECT_EQ(errorOf([&] { d.Remove("zz"); }), vb::ErrElementNotFound);
  EXPECT_EQ(errorOf([&] { d.SetCompareMode(vb::Compare::Text); }), vb::ErrInvalidCall);
  d.RemoveAll();
  EXPECT_EQ(errorOf([&] { d.SetCompareMode(vb::Compare::Text); }), 0);
  EXPECT_EQ(d.CompareMode(), vb::Compare::Text);
}
