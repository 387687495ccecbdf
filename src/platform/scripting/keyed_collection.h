// The VB Collection: items in insertion order, read by 1-based index or by key, keys compared ignoring case.
#pragma once

#include "platform/scripting/vb_error.h"

#include <QHash>
#include <QString>

#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vb {

// Keys of a Collection match ignoring case, for ASCII and full-width letters alike ("Ａ" matches "ａ").
inline QString CollectionKey(const QString& key) { return key.toCaseFolded(); }

// Where Add puts an item: nowhere given, before/after a 1-based index, or before/after the item of a key.
using CollectionAnchor = std::variant<std::monostate, int, QString>;

template <typename T>
class KeyedCollection {
  struct Entry {
    QString key;  // as given; empty when the item has no key
    T value;
  };
  using Store = std::vector<std::unique_ptr<Entry>>;

 public:
  template <bool Const>
  class Iterator {
    using Base = std::conditional_t<Const, typename Store::const_iterator, typename Store::iterator>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;
    Iterator() = default;
    explicit Iterator(Base it) : it_(it) {}
    reference operator*() const { return (*it_)->value; }
    pointer operator->() const { return &(*it_)->value; }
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

  int Count() const { return int(items_.size()); }
  bool isEmpty() const { return items_.empty(); }

  // Appends, or inserts before/after an anchor (not both: error 5). A key already present raises error 457;
  // an empty key means "no key". An anchor index out of range raises error 9, an unknown anchor key error 5.
  void Add(T item, const QString& key = {}, const CollectionAnchor& before = {}, const CollectionAnchor& after = {}) {
    const bool hasBefore = !std::holds_alternative<std::monostate>(before);
    const bool hasAfter = !std::holds_alternative<std::monostate>(after);
    if (hasBefore && hasAfter) throw Error(ErrInvalidCall);
    size_t at = items_.size();
    if (hasBefore) at = anchorIndex(before);
    if (hasAfter) at = anchorIndex(after) + 1;
    QString folded;
    if (!key.isEmpty()) {
      folded = CollectionKey(key);
      if (byKey_.contains(folded)) throw Error(ErrKeyExists);
    }
    auto entry = std::make_unique<Entry>(Entry{key, std::move(item)});
    if (!key.isEmpty()) byKey_.insert(folded, entry.get());
    items_.insert(items_.begin() + std::ptrdiff_t(at), std::move(entry));
  }

  // Item(index) raises error 9 out of range, Item(key) error 5 for a missing key, as the Collection does.
  T& Item(int index) { return items_[checkedIndex(index)]->value; }
  const T& Item(int index) const { return items_[checkedIndex(index)]->value; }
  T& Item(const QString& key) { return entryOf(key)->value; }
  const T& Item(const QString& key) const { return entryOf(key)->value; }

  // The key an item was added under ("" for none); error 9 out of range.
  const QString& KeyAt(int index) const { return items_[checkedIndex(index)]->key; }

  // The expected miss: no exception, a null pointer.
  T* Find(const QString& key) {
    Entry* e = key.isEmpty() ? nullptr : byKey_.value(CollectionKey(key), nullptr);
    return e ? &e->value : nullptr;
  }
  const T* Find(const QString& key) const { return const_cast<KeyedCollection*>(this)->Find(key); }
  bool Contains(const QString& key) const { return Find(key) != nullptr; }
  // The 1-based index of the item under key, 0 when there is none.
  int IndexOf(const QString& key) const {
    const T* v = Find(key);
    if (!v) return 0;
    for (size_t i = 0; i < items_.size(); ++i)
      if (&items_[i]->value == v) return int(i) + 1;
    return 0;
  }

  void Remove(int index) { eraseAt(checkedIndex(index)); }
  void Remove(const QString& key) {
    const int index = IndexOf(key);
    if (index == 0) throw Error(ErrInvalidCall);
    eraseAt(size_t(index - 1));
  }
  void Clear() {
    byKey_.clear();
    items_.clear();
  }

  // For Each over the items in order.
  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.cbegin()); }
  const_iterator end() const { return const_iterator(items_.cend()); }

 private:
  size_t checkedIndex(int index) const {
    if (index < 1 || index > Count()) throw Error(ErrSubscript);
    return size_t(index - 1);
  }
  Entry* entryOf(const QString& key) const {
    Entry* e = key.isEmpty() ? nullptr : byKey_.value(CollectionKey(key), nullptr);
    if (!e) throw Error(ErrInvalidCall);
    return e;
  }
  size_t anchorIndex(const CollectionAnchor& anchor) const {
    if (const int* index = std::get_if<int>(&anchor)) return checkedIndex(*index);
    const int index = IndexOf(std::get<QString>(anchor));
    if (index == 0) throw Error(ErrInvalidCall);
    return size_t(index - 1);
  }
  void eraseAt(size_t i) {
    if (!items_[i]->key.isEmpty()) byKey_.remove(CollectionKey(items_[i]->key));
    items_.erase(items_.begin() + std::ptrdiff_t(i));
  }

  Store items_;
  QHash<QString, Entry*> byKey_;  // folded key -> entry
};

}  // namespace vb
