// The one keyed container of the run time: items in insertion order, each with an optional key, found by key
// through a hash index. `Key` is how keys compare: QString compares them exactly, vb::TextKey as the text compare
// does (case, width and kana kind). The Collection and the Dictionary give it the run time's faces (1-based
// indexes, errors, compare modes); the analysis store uses it as it is, 0-based and without exceptions.
#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace vb {

template <class T, class Key = QString>
class OrderedMap {
 public:
  struct Slot {
    QString key;  // as given; empty for an item added without a key
    T item;
  };

  int count() const { return int(slots_.size()); }
  bool isEmpty() const { return slots_.empty(); }
  void clear() {
    slots_.clear();
    index_.clear();
  }

  // Appends under key; false when the key is present already (the caller decides whether that is an error).
  bool add(const QString& key, T item) { return addAs(Key(key), key, std::move(item)); }
  // Appends under key, indexed as `as` (a form of the key the caller folded itself).
  bool addAs(const Key& as, const QString& key, T item) {
    if (index_.contains(as)) return false;
    index_.insert(as, int(slots_.size()));
    slots_.push_back(Slot{key, std::move(item)});
    return true;
  }
  // Puts an item at 0-based position pos (0..count()), under key indexed as `as`, or under no key when `as` is
  // null; false, and nothing changed, when the key is present already.
  bool insertAs(int pos, const Key* as, const QString& key, T item) {
    if (as && index_.contains(*as)) return false;
    if (pos < count()) shift(pos, +1);
    if (as) index_.insert(*as, pos);
    slots_.insert(slots_.begin() + pos, Slot{as ? key : QString(), std::move(item)});
    return true;
  }

  bool contains(const QString& key) const { return index_.contains(Key(key)); }
  T* find(const QString& key) {
    const auto it = index_.constFind(Key(key));
    return it == index_.cend() ? nullptr : &slots_[size_t(*it)].item;
  }
  const T* find(const QString& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  // 0-based position of a key, -1 when absent.
  int indexOf(const QString& key) const { return index_.value(Key(key), -1); }

  bool remove(const QString& key) {
    const auto it = index_.find(Key(key));
    if (it == index_.end()) return false;
    const int pos = *it;
    index_.erase(it);
    eraseSlot(pos);
    return true;
  }
  // Removes the item at 0-based position pos, with its key if it has one.
  void removeAt(int pos) {
    for (auto j = index_.begin(); j != index_.end(); ++j)
      if (*j == pos) {
        index_.erase(j);
        break;
      }
    eraseSlot(pos);
  }

  // 0-based access in insertion order.
  T& at(int i) { return slots_[size_t(i)].item; }
  const T& at(int i) const { return slots_[size_t(i)].item; }
  const QString& keyAt(int i) const { return slots_[size_t(i)].key; }

  auto begin() { return slots_.begin(); }
  auto end() { return slots_.end(); }
  auto begin() const { return slots_.begin(); }
  auto end() const { return slots_.end(); }

 private:
  // Moves every indexed position at or after pos by delta.
  void shift(int pos, int delta) {
    for (auto j = index_.begin(); j != index_.end(); ++j)
      if (*j >= pos) *j += delta;
  }
  void eraseSlot(int pos) {
    slots_.erase(slots_.begin() + pos);
    shift(pos + 1, -1);
  }

  std::vector<Slot> slots_;
  QHash<Key, int> index_;
};

}  // namespace vb
