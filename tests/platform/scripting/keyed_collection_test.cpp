#include "platform/scripting/keyed_collection.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

#include <functional>

namespace {


QStringList itemsOf(const vb::KeyedCollection<QString>& c) {
  QStringList out;
  for (const QString& s : c) out.append(s);
  return out;
}

}  // namespace

TEST(KeyedCollection, KeepsInsertionOrderAndPlacesBeforeAndAfter) {
  vb::KeyedCollection<QString> c;
  c.Add("a", "KA");
  c.Add("c", "KC");
  c.Add("b", "KB", QString("kc"));  // before the item of a key, found ignoring case
  c.Add("first", {}, 1);
  c.Add("last", "KL", {}, c.Count());
  c.Add("d", {}, {}, QString("KC"));
  EXPECT_EQ(itemsOf(c), (QStringList{"first", "a", "b", "c", "d", "last"}));
  EXPECT_EQ(c.Item(1), "first");
  EXPECT_EQ(c.Item(6), "last");
  EXPECT_EQ(c.KeyAt(3), "KB");
  EXPECT_EQ(c.KeyAt(1), "");
  EXPECT_EQ(c.IndexOf("kb"), 3);
  EXPECT_EQ(c.IndexOf("none"), 0);
}

TEST(KeyedCollection, KeysMatchIgnoringCaseOfAsciiAndFullWidthLetters) {
  vb::KeyedCollection<int> c;
  c.Add(1, "Mod_Ref");
  c.Add(2, QString::fromUtf16(u"ＡＢＣ"));
  EXPECT_EQ(c.Item("MOD_REF"), 1);
  EXPECT_EQ(c.Item(QString::fromUtf16(u"ａｂｃ")), 2);
  // Width is not folded: the half-width spelling is another key.
  EXPECT_EQ(c.Find("abc"), nullptr);
  ASSERT_NE(c.Find("mod_ref"), nullptr);
  *c.Find("mod_ref") = 10;
  EXPECT_EQ(c.Item(1), 10);
  EXPECT_TRUE(c.Contains("MoD_rEf"));
}

TEST(KeyedCollection, RaisesTheCollectionsErrors) {
  vb::KeyedCollection<int> c;
  c.Add(1, "a");
  c.Add(2);
  struct Case {
    const char* what;
    std::function<void()> f;
    int error;
  } cases[] = {
      {"duplicate key in other case", [&] { c.Add(3, "A"); }, vb::ErrKeyExists},
      {"index 0", [&] { c.Item(0); }, vb::ErrSubscript},
      {"index past the end", [&] { c.Item(3); }, vb::ErrSubscript},
      {"missing key", [&] { c.Item("b"); }, vb::ErrInvalidCall},
      {"remove missing key", [&] { c.Remove("b"); }, vb::ErrInvalidCall},
      {"remove bad index", [&] { c.Remove(5); }, vb::ErrSubscript},
      {"before and after", [&] { c.Add(3, "x", 1, 1); }, vb::ErrInvalidCall},
      {"before a bad index", [&] { c.Add(3, "x", 9); }, vb::ErrSubscript},
      {"after a missing key", [&] { c.Add(3, "x", {}, QString("zz")); }, vb::ErrInvalidCall},
  };
  for (const Case& k : cases) EXPECT_EQ(errorOf(k.f), k.error) << k.what;
  // A failed Add leaves the collection as it was.
  EXPECT_EQ(c.Count(), 2);
  EXPECT_FALSE(c.Contains("x"));
}

TEST(KeyedCollection, RemoveFreesTheKeyForReuse) {
  vb::KeyedCollection<QString> c;
  for (const char* k : {"a", "b", "c"}) c.Add(k, k);
  c.Remove("B");
  c.Remove(1);
  EXPECT_EQ(itemsOf(c), QStringList{"c"});
  EXPECT_FALSE(c.Contains("a"));
  c.Add("b again", "b");
  for (QString& s : c) s += "!";
  EXPECT_EQ(itemsOf(c), (QStringList{"c!", "b again!"}));
  EXPECT_EQ(c.Item("B"), "b again!");
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  c.Add("x", "c");
  EXPECT_EQ(c.Count(), 1);
}
