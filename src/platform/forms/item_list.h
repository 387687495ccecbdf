// The items of a common control's collection (panels, toolbar buttons, list images, list items, column headers,
// tree nodes): owned in order, read by a 1-based index or by key, keys unique under the collection's compare rule.
// The collection keeps what is its own (numbering, layout, the view's model); errors are the controls' numbers.
#pragma once

#include "platform/forms/forms_base.h"
#include "platform/scripting/ordered_map.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vb::forms {

namespace detail {
// A key with A-Z folded to a-z in place (the usual key needs no tables); false when it holds a non-ASCII character.
inline bool foldAscii(const QString& key, QString& out) {
  bool upper = false;
  for (const QChar ch : key) {
    if (ch.unicode() >= 0x80) return false;
    upper = upper || (ch >= u'A' && ch <= u'Z');
  }
  out = key;
  if (upper)
    for (QChar& ch : out)
      if (ch >= u'A' && ch <= u'Z') ch = QChar(ch.unicode() + 32);
  return true;
}
}  // namespace detail

// Key compare rules: the form a key is indexed under. Both ignore letter case; they part on a few letters only,
// where the lower-case form of two letters differs but their case folding does not (final sigma and sigma, the
// long s and s, the micro sign and mu).
struct LowerCaseKeys {  // list images, list items, tree nodes
  static QString fold(const QString& key) {
    QString out;
    return detail::foldAscii(key, out) ? out : key.toLower();
  }
};
struct FoldedCaseKeys {  // panels, toolbar buttons, column headers: as a compare ignoring case
  static QString fold(const QString& key) {
    QString out;
    return detail::foldAscii(key, out) ? out : key.toCaseFolded();
  }
};

// Appending, reading by position and finding by key take constant time; putting an item in or taking one out
// before the end, and giving one a new key, take a pass over the key index.
template <class X, class Keys>
class ItemList {
  using Map = OrderedMap<std::unique_ptr<X>, QString>;  // indexed by the folded key

 public:
  class iterator {
   public:
    explicit iterator(typename Map::Slot* s) : s_(s) {}
    X& operator*() const { return *s_->item; }
    X* operator->() const { return s_->item.get(); }
    iterator& operator++() {
      ++s_;
      return *this;
    }
    bool operator==(const iterator& o) const { return s_ == o.s_; }

   private:
    typename Map::Slot* s_;
  };

  int count() const { return map_.count(); }
  bool isEmpty() const { return map_.isEmpty(); }

  // 0-based, unchecked.
  X& at(int pos) const { return *map_.at(pos); }
  // 1-based: ErrIndexOutOfBounds outside 1..count().
  int position(int index) const {
    if (index < 1 || index > count()) raise(ErrIndexOutOfBounds);
    return index - 1;
  }
  X& item(int index) const { return at(position(index)); }
  // Where an item added at `index` goes, 0-based: the end without an index, else before the 1-based index, which
  // may be count() + 1 (ErrIndexOutOfBounds otherwise).
  int insertPosition(std::optional<int> index) const {
    if (!index) return count();
    if (*index < 1 || *index > count() + 1) raise(ErrIndexOutOfBounds);
    return *index - 1;
  }

  // The item under key; nullptr for none (an empty key names no item).
  X* find(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    const std::unique_ptr<X>* x = map_.find(Keys::fold(key));
    return x ? x->get() : nullptr;
  }
  // ErrElementNotFound for a missing key.
  X& item(const QString& key) const {
    X* x = find(key);
    if (!x) raise(ErrElementNotFound);
    return *x;
  }
  // 0-based position of the item under key, -1 for none.
  int positionOf(const QString& key) const { return key.isEmpty() ? -1 : map_.indexOf(Keys::fold(key)); }
  // ErrKeyNotUnique when another item holds key already; else the form the key is indexed under ("" for no key),
  // to hand to insert so the key is folded once.
  QString checkKey(const QString& key) const {
    if (key.isEmpty()) return {};
    QString folded = Keys::fold(key);
    if (map_.contains(folded)) raise(ErrKeyNotUnique);
    return folded;
  }

  // Puts the item at 0-based pos (0..count()) under key (empty: none); ErrKeyNotUnique, the item dropped, when
  // the key is in use.
  X& insert(int pos, std::unique_ptr<X> x, const QString& key) {
    return insertFolded(pos, std::move(x), key, key.isEmpty() ? QString() : Keys::fold(key));
  }
  // The same, with the key's indexed form the caller has from checkKey.
  X& insertFolded(int pos, std::unique_ptr<X> x, const QString& key, const QString& folded) {
    X& added = *x;
    if (key.isEmpty()) {
      map_.insertAs(pos, nullptr, QString(), std::move(x));
    } else if (!map_.insertAs(pos, &folded, key, std::move(x))) {
      raise(ErrKeyNotUnique);
    }
    return added;
  }

  // Gives the item at pos another key (empty: none); ErrKeyNotUnique when another item holds it.
  void rekey(int pos, const QString& key) {
    if (map_.keyAt(pos) == key) return;
    if (const X* holder = find(key); holder && holder != &at(pos)) raise(ErrKeyNotUnique);
    std::unique_ptr<X> x = std::move(map_.at(pos));
    map_.removeAt(pos);
    insert(pos, std::move(x), key);
  }

  void removeAt(int pos) { map_.removeAt(pos); }
  // Removes (and destroys) every item drop is true for, keeping the others' order.
  template <class Pred>
  void removeIf(Pred drop) {
    std::vector<int> kept;
    for (int i = 0; i < count(); ++i)
      if (!drop(at(i))) kept.push_back(i);
    if (int(kept.size()) != count()) rebuild(kept);
  }
  // Puts the items in a new order: order[i] is the present position of the item to stand at i.
  void reorder(const std::vector<int>& order) { rebuild(order); }
  void clear() { map_.clear(); }

  // Numbers the items from pos on by their position: the item at i gets first + i.
  void number(int X::*field, int first = 1, int pos = 0) const {
    for (int i = pos; i < count(); ++i) at(i).*field = first + i;
  }

  iterator begin() const { return iterator(slotArray()); }
  iterator end() const { return iterator(slotArray() + count()); }

 private:
  typename Map::Slot* slotArray() const { return count() ? &*const_cast<Map&>(map_).begin() : nullptr; }
  // Keeps the items at the positions given, in that order, and drops the rest.
  void rebuild(const std::vector<int>& positions) {
    std::vector<typename Map::Slot> kept;
    kept.reserve(positions.size());
    for (const int p : positions) kept.push_back({map_.keyAt(p), std::move(map_.at(p))});
    map_.clear();
    for (auto& s : kept) insert(count(), std::move(s.item), s.key);
  }

  Map map_;
};

// The face a control's collection shows over the items it owns: Count, Item by 1-based index or by key, find.
template <class X, class Keys>
class ControlItems {
 public:
  int Count() const { return items_.count(); }
  X& Item(int index) const { return items_.item(index); }         // 35600 outside 1..Count
  X& Item(const QString& key) const { return items_.item(key); }  // 35601 for a missing key
  X* find(const QString& key) const { return items_.find(key); }  // the expected miss: nullptr

 protected:
  ItemList<X, Keys> items_;
};

}  // namespace vb::forms
