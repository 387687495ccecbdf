#include "platform/scripting/keyed_collection.h"
#include "platform/scripting/ordered_map.h"
#include "platform/scripting/vb_fold.h"

#include <gtest/gtest.h>

namespace {

using TextMap = vb::OrderedMap<int, vb::TextKey>;
using ExactMap = vb::OrderedMap<int, QString>;

// Every key's position as the index reports it, in slot order: the index and the slots must agree after each change.
QStringList positions(const ExactMap& m) {
  QStringList out;
  for (int i = 0; i < m.count(); ++i)
    out.append(m.keyAt(i).isEmpty() ? QStringLiteral("-") : QStringLiteral("%1@%2").arg(m.keyAt(i)).arg(m.indexOf(m.keyAt(i))));
  return out;
}

}  // namespace

TEST(OrderedMap, TextKeysMatchAsTheTextCompareDoesAndExactKeysOnlyThemselves) {
  struct Case {
    const char16_t* added;
    const char16_t* looked;
    bool text;  // found under text keys
  } cases[] = {
      {u"Mod_Ref", u"MOD_REF", true},
      {u"ＡＢＣ", u"abc", true},           // width
      {u"ｶﾞｯｺｳ", u"ガッコウ", true},        // half-width kana with its sound mark
      {u"がっこう", u"ガッコウ", true},      // kana kind
      {u"Prc_A", u"Prc_B", false},
      {u"ガ", u"カ", false},                // the sound mark is not ignored
      {u"Mod", u"Mod ", false},
  };
  for (const Case& c : cases) {
    const QString added = QString::fromUtf16(c.added), looked = QString::fromUtf16(c.looked);
    TextMap t;
    ASSERT_TRUE(t.add(added, 7));
    EXPECT_EQ(t.contains(looked), c.text) << added.toStdString() << " / " << looked.toStdString();
    EXPECT_EQ(t.add(looked, 8), !c.text) << "a matching key is refused";
    EXPECT_EQ(t.keyAt(0), added) << "the key is kept as given";
    ExactMap e;
    e.add(added, 7);
    EXPECT_EQ(e.contains(looked), added == looked);
  }
}

TEST(OrderedMap, InsertAndRemoveKeepEveryKeysPosition) {
  ExactMap m;
  m.add("a", 1);
  m.add("b", 2);
  m.add("c", 3);
  const QString x = "x";
  ASSERT_TRUE(m.insertAs(0, &x, "x", 0));
  ASSERT_TRUE(m.insertAs(2, nullptr, "ignored", 9));  // no key
  EXPECT_EQ(positions(m), (QStringList{"x@0", "a@1", "-", "b@3", "c@4"}));
  EXPECT_FALSE(m.insertAs(1, &x, "x", 5)) << "a key present already";
  EXPECT_EQ(m.count(), 5);

  m.removeAt(2);  // the item without a key
  EXPECT_EQ(positions(m), (QStringList{"x@0", "a@1", "b@2", "c@3"}));
  m.removeAt(1);  // a keyed item: its key goes too
  EXPECT_FALSE(m.contains("a"));
  EXPECT_EQ(positions(m), (QStringList{"x@0", "b@1", "c@2"}));
  EXPECT_TRUE(m.remove("x"));
  EXPECT_FALSE(m.remove("x"));
  EXPECT_EQ(positions(m), (QStringList{"b@0", "c@1"}));
  EXPECT_EQ(*m.find("c"), 3);
  ASSERT_TRUE(m.add("a", 4)) << "a removed key can be added again";
  EXPECT_EQ(positions(m), (QStringList{"b@0", "c@1", "a@2"}));
}

TEST(OrderedMap, TheCollectionFindsEachKeyAtItsIndexAfterInsertsAndRemovals) {
  vb::KeyedCollection<int> c;
  for (int i = 0; i < 6; ++i) c.Add(i, QStringLiteral("k%1").arg(i));
  c.Add(10, "front", 1);
  c.Add(11, {}, {}, QString("K2"));
  c.Remove("k0");
  c.Remove(4);  // the unkeyed item
  for (int i = 1; i <= c.Count(); ++i) {
    const QString key = c.KeyAt(i);
    EXPECT_EQ(c.IndexOf(key.toUpper()), i) << key.toStdString();
    EXPECT_EQ(c.Item(key), c.Item(i));
  }
  EXPECT_EQ(c.KeyAt(1), "front");
  EXPECT_EQ(c.Count(), 6);
}
