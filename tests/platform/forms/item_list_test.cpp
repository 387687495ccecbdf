#include "forms_fixture.h"

#include "platform/forms/item_list.h"
#include "platform/forms/list_view.h"
#include "support/error_of.h"

#include <functional>

using namespace vb::forms;

namespace {

struct Thing {
  QString name;
  int index = 0;
};

template <class Keys>
using Things = ItemList<Thing, Keys>;

template <class Keys>
Thing& put(Things<Keys>& l, std::optional<int> index, const QString& key) {
  auto t = std::make_unique<Thing>();
  t->name = key;
  Thing& added = l.insert(l.insertPosition(index), std::move(t), key);
  l.number(&Thing::index);
  return added;
}

}  // namespace

TEST(ItemList, KeysMatchUnderEachCollectionsRuleAndADuplicateIsRefused) {
  // Items without a key are many, and no empty key finds one of them.
  Things<FoldedCaseKeys> keyless;
  put(keyless, {}, {});
  put(keyless, {}, {});
  EXPECT_EQ(keyless.count(), 2);
  EXPECT_EQ(keyless.find({}), nullptr);
  EXPECT_EQ(keyless.positionOf({}), -1);
  // A key matches another under the collection's rule, or is refused as a duplicate, in these cases.
  struct Case {
    const char16_t* added;
    const char16_t* looked;
    bool lower;   // the same key for list images, list items and tree nodes
    bool folded;  // the same key for panels, toolbar buttons and column headers
  } cases[] = {
      {u"C_Module", u"c_MODULE", true, true},
      {u"ＣＯＰＹ", u"ｃｏｐｙ", true, true},     // full-width letters have case too
      {u"ÄRGER", u"ärger", true, true},
      {u"ΣΟΦΙΑ", u"σοφια", true, true},
      {u"ς", u"Σ", false, true},                 // final sigma: lower-case already, folds to sigma
      {u"ſ", u"S", false, true},                 // long s
      {u"µ", u"Μ", false, true},                 // micro sign and capital mu
      {u"ＣＯＰＹ", u"copy", false, false},       // width is not ignored
      {u"Copy", u"Copy ", false, false},
      {u"ガ", u"カ", false, false},
  };
  for (const Case& c : cases) {
    const QString added = QString::fromUtf16(c.added), looked = QString::fromUtf16(c.looked);
    const std::string pair = (added + QStringLiteral(" / ") + looked).toStdString();
    Things<LowerCaseKeys> lower;
    Things<FoldedCaseKeys> folded;
    put(lower, {}, added);
    put(folded, {}, added);
    EXPECT_EQ(lower.find(looked) != nullptr, c.lower) << pair;
    EXPECT_EQ(folded.find(looked) != nullptr, c.folded) << pair;
    EXPECT_EQ(errorOf([&] { put(lower, {}, looked); }), c.lower ? ErrKeyNotUnique : 0) << pair;
    EXPECT_EQ(errorOf([&] { put(folded, {}, looked); }), c.folded ? ErrKeyNotUnique : 0) << pair;
    EXPECT_EQ(lower.count(), c.lower ? 1 : 2);  // a refused item is not added
  }
}

TEST(ItemList, IndexesAreOneBasedAndOutOfRangeRaisesTheControlsErrors) {
  Things<LowerCaseKeys> l;
  struct Case {
    const char* what;
    std::function<void()> act;
    int err;
  } empty[] = {
      {"item 1 of none", [&] { l.item(1); }, ErrIndexOutOfBounds},
      {"insert before 2 of none", [&] { l.insertPosition(2); }, ErrIndexOutOfBounds},
      {"insert before 1 of none", [&] { EXPECT_EQ(l.insertPosition(1), 0); }, 0},
  };
  for (const Case& c : empty) EXPECT_EQ(errorOf(c.act), c.err) << c.what;
  put(l, {}, QStringLiteral("a"));
  put(l, {}, QStringLiteral("b"));
  put(l, {}, QStringLiteral("c"));
  const Case three[] = {
      {"index 0", [&] { l.item(0); }, ErrIndexOutOfBounds},
      {"index -1", [&] { l.item(-1); }, ErrIndexOutOfBounds},
      {"index past the end", [&] { l.item(4); }, ErrIndexOutOfBounds},
      {"remove past the end", [&] { l.removeAt(l.position(4)); }, ErrIndexOutOfBounds},
      {"the last index", [&] { EXPECT_EQ(l.item(3).name, QStringLiteral("c")); }, 0},
      {"insert before 0", [&] { l.insertPosition(0); }, ErrIndexOutOfBounds},
      {"insert two past the end", [&] { l.insertPosition(5); }, ErrIndexOutOfBounds},
      {"insert just past the end", [&] { EXPECT_EQ(l.insertPosition(4), 3); }, 0},
      {"no index: at the end", [&] { EXPECT_EQ(l.insertPosition({}), 3); }, 0},
      {"missing key", [&] { l.item(QStringLiteral("d")); }, ErrElementNotFound},
      {"empty key", [&] { l.item(QString()); }, ErrElementNotFound},
  };
  for (const Case& c : three) EXPECT_EQ(errorOf(c.act), c.err) << c.what;
  EXPECT_EQ(l.count(), 3);  // nothing failed half-way
}

TEST(ItemList, EveryKeyFindsItsItemAtItsNewPositionAfterEachChange) {
  // Every item's key, as "key@position" when its key finds it at that position (and its number is right), "key?"
  // when it does not; "-" for an item without a key. The key index and the order must agree after every change.
  const auto layout = [](const Things<LowerCaseKeys>& l) {
    QStringList out;
    for (int i = 0; i < l.count(); ++i) {
      const Thing& t = l.at(i);
      if (t.name.isEmpty()) out << QStringLiteral("-");
      else if (l.find(t.name) == &t && l.positionOf(t.name) == i && t.index == i + 1)
        out << QStringLiteral("%1@%2").arg(t.name).arg(i);
      else out << t.name + u'?';
    }
    return out;
  };
  Things<LowerCaseKeys> l;
  for (const char* k : {"K0", "K1", "", "K3", "K4", "", "K6"}) put(l, {}, QString::fromLatin1(k));
  const QStringList start = {"K0@0", "K1@1", "-", "K3@3", "K4@4", "-", "K6@6"};
  ASSERT_EQ(layout(l), start);

  struct Case {
    const char* what;
    std::function<void()> change;
    QStringList after;
  } cases[] = {
      {"remove in the middle", [&] { l.removeAt(l.position(3)); },
       {"K0@0", "K1@1", "K3@2", "K4@3", "-", "K6@5"}},
      {"remove a keyed item in the middle", [&] { l.removeAt(l.position(4)); },
       {"K0@0", "K1@1", "-", "K4@3", "-", "K6@5"}},
      {"remove the first", [&] { l.removeAt(l.position(1)); }, {"K1@0", "-", "K3@2", "K4@3", "-", "K6@5"}},
      {"insert before index 2", [&] { put(l, 2, QStringLiteral("New")); },
       {"K0@0", "New@1", "K1@2", "-", "K3@4", "K4@5", "-", "K6@7"}},
      {"insert before index 1", [&] { put(l, 1, QString()); },
       {"-", "K0@1", "K1@2", "-", "K3@4", "K4@5", "-", "K6@7"}},
      {"a refused insert changes nothing", [&] { EXPECT_EQ(errorOf([&] { put(l, 2, QStringLiteral("k4")); }), 35602); },
       start},
      {"drop some", [&] { l.removeIf([](const Thing& t) { return t.name.isEmpty() || t.name == u"K3"; }); },
       {"K0@0", "K1@1", "K4@2", "K6@3"}},
      {"reorder", [&] { l.reorder({6, 5, 4, 3, 2, 1, 0}); }, {"K6@0", "-", "K4@2", "K3@3", "-", "K1@5", "K0@6"}},
      {"new key",
       [&] {
         l.rekey(1, QStringLiteral("Renamed"));
         l.at(1).name = QStringLiteral("Renamed");
       },
       {"K0@0", "Renamed@1", "-", "K3@3", "K4@4", "-", "K6@6"}},
      {"key for a keyless item",
       [&] {
         l.rekey(2, QStringLiteral("K2"));
         l.at(2).name = QStringLiteral("K2");
       },
       {"K0@0", "K1@1", "K2@2", "K3@3", "K4@4", "-", "K6@6"}},
      {"a key another item holds", [&] { EXPECT_EQ(errorOf([&] { l.rekey(1, QStringLiteral("k3")); }), 35602); },
       start},
  };
  for (const Case& c : cases) {
    Things<LowerCaseKeys> fresh;
    for (const char* k : {"K0", "K1", "", "K3", "K4", "", "K6"}) put(fresh, {}, QString::fromLatin1(k));
    std::swap(l, fresh);
    c.change();
    l.number(&Thing::index);
    EXPECT_EQ(layout(l), c.after) << c.what;
  }
  // After a new key the old one finds nothing and the new one the item; an item may drop its key.
  l.rekey(1, QStringLiteral("Renamed"));
  EXPECT_EQ(l.find(QStringLiteral("renamed")), &l.at(1));
  EXPECT_EQ(l.find(QStringLiteral("K1")), nullptr);
  l.rekey(1, QString());
  EXPECT_EQ(l.find(QStringLiteral("Renamed")), nullptr);
  EXPECT_EQ(l.count(), 7);
}

namespace {
class ListItemKeysTest : public vyxtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    Forms::Register<vyxtest::PlainForm>(QStringLiteral("PlainForm"));
    lv = &Forms::Get(QStringLiteral("PlainForm")).add<ListView>(QStringLiteral("FLv_Keys"));
    lv->ColumnHeaders().Add(std::nullopt, QStringLiteral("Name"), QStringLiteral("Name"));
  }
  ListView* lv = nullptr;
};
}  // namespace

// The list view's rows keep their keys through a sort, and a new key is taken under the list's own rule.
TEST_F(ListItemKeysTest, KeysFollowTheirRowsThroughASortAndNewKeysFollowTheListsRule) {
  for (const char* k : {"d", "b", "e", "a", "c"})
    lv->ListItems().Add(std::nullopt, QString::fromLatin1(k).toUpper(), QString::fromLatin1(k));
  lv->setSorted(true);
  for (int i = 1; i <= 5; ++i) {
    const ListItem& row = lv->ListItems().Item(i);
    EXPECT_EQ(row.Text(), QString(QChar(u'a' + i - 1)));
    EXPECT_EQ(lv->ListItems().find(row.Key()), &row);
    EXPECT_EQ(row.Index(), i);
  }
  lv->ListItems().Remove(QStringLiteral("b"));
  EXPECT_EQ(lv->ListItems().Item(QStringLiteral("C")).Index(), 2);
  // Final sigma is a key of its own under the list's rule: the row is found under it, and no more under sigma.
  ListItem& a = lv->ListItems().Item(QStringLiteral("A"));
  a.setKey(QStringLiteral("σ"));
  a.setKey(QStringLiteral("ς"));
  EXPECT_EQ(a.Key(), QStringLiteral("ς"));
  EXPECT_EQ(lv->ListItems().find(QStringLiteral("ς")), &a);
  EXPECT_EQ(lv->ListItems().find(QStringLiteral("σ")), nullptr);
  a.setKey(QStringLiteral("Σ"));  // the key of another case of sigma
  EXPECT_EQ(lv->ListItems().find(QStringLiteral("σ")), &a);
  EXPECT_EQ(lv->ListItems().find(QStringLiteral("ς")), nullptr);
  EXPECT_EQ(a.Index(), 1);
}
