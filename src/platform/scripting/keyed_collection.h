// The VB Collection: items in insertion order, read by 1-based index or by key, keys compared ignoring case.
#pragma once

#include "platform/scripting/ordered_map.h"
#include "platform/scripting/vb_error.h"

#include <QString>

#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

namespace vb {

// Keys of a Collection match ignoring case, for ASCII and full-width letters alike ("Ａ" matches "ａ").
inline QString CollectionKey(const QString& key) { return key.toCaseFolded(); }

// Where Add puts an item: nowhere given, before/after a 1-based index, or before/after the item of a key.
using CollectionAnchor = std::variant<std::monostate, int, QString>;

template <typename T>
class KeyedCollection {
  using Map = OrderedMap<T, QString>;  // indexed by the folded key

 public:
  template <bool Const>
  class Iterator {
    using Base = std::conditional_t<Const, decltype(std::declval<const Map&>().begin()),
                                    decltype(std::declval<Map&>().begin())>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;
    Iterator() = default;
    explicit Iterator(Base it) : it_(it) {}
    reference operator*() const { return it_->item; }
    pointer operator->() const { return &it_->item; }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++it_;
      return old;
    }
    bool operator==(const Iterator& o) const { return it_ == o.it_; }

   private:
    Base it_;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  int Count() const { return map_.count(); }
  bool isEmpty() const { return map_.isEmpty(); }

  // Appends, or inserts before/after an anchor (not both: error 5). A key already present raises error 457;
  // an empty key means "no key". An anchor index out of range raises error 9, an unknown anchor key error 5.
  void Add(T item, const QString& key = {}, const CollectionAnchor& before = {}, const CollectionAnchor& after = {}) {
    const bool hasBefore = !std::holds_alternative<std::monostate>(before);
    const bool hasAfter = !std::holds_alternative<std::monostate>(after);
    if (hasBefore && hasAfter) throw Error(ErrInvalidCall);
    int at = Count();
    if (hasBefore) at = anchorIndex(before);
    if (hasAfter) at = anchorIndex(after) + 1;
    const QString folded = key.isEmpty() ? QString() : CollectionKey(key);
    if (!map_.insertAs(at, key.isEmpty() ? nullptr : &folded, key, std::move(item))) throw Error(ErrKeyExists);
  }

  // Item(index) raises error 9 out of range, Item(key) error 5 for a missing key, as the Collection does.
  T& Item(int index) { return map_.at(checkedIndex(index)); }
  const T& Item(int index) const { return map_.at(checkedIndex(index)); }
  T& Item(const QString& key) { return map_.at(positionOf(key)); }
  const T& Item(const QString& key) const { return map_.at(positionOf(key)); }

  // The key an item was added under ("" for none); error 9 out of range.
  const QString& KeyAt(int index) const { return map_.keyAt(checkedIndex(index)); }

  // The expected miss: no exception, a null pointer.
  T* Find(const QString& key) { return key.isEmpty() ? nullptr : map_.find(CollectionKey(key)); }
  const T* Find(const QString& key) const { return key.isEmpty() ? nullptr : map_.find(CollectionKey(key)); }
  bool Contains(const QString& key) const { return Find(key) != nullptr; }
  // The 1-based index of the item under key, 0 when there is none.
  int IndexOf(const QString& key) const { return key.isEmpty() ? 0 : map_.indexOf(CollectionKey(key)) + 1; }

  void Remove(int index) { map_.removeAt(checkedIndex(index)); }
  void Remove(const QString& key) { map_.removeAt(positionOf(key)); }
  void Clear() { map_.clear(); }

  // For Each over the items in order.
  iterator begin() { return iterator(map_.begin()); }
  iterator end() { return iterator(map_.end()); }
  const_iterator begin() const { return const_iterator(map_.begin()); }
  const_iterator end() const { return const_iterator(map_.end()); }

 private:
  int checkedIndex(int index) const {
    if (index < 1 || index > Count()) throw Error(ErrSubscript);
    return index - 1;
  }
  int positionOf(const QString& key) const {
    const int index = IndexOf(key);
    if (index == 0) throw Error(ErrInvalidCall);
    return index - 1;
  }
  int anchorIndex(const CollectionAnchor& anchor) const {
    if (const int* index = std::get_if<int>(&anchor)) return checkedIndex(*index);
    return positionOf(std::get<QString>(anchor));
  }

  Map map_;
};

}  // namespace vb
