// The ordered, keyed containers the analysis store is made of: a collection whose keys ignore letter case and a
// dictionary whose keys are exact, both keeping insertion order. Lookups are hashed, so the passes stay linear.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace anl {

// The key under which a collection files an item: the same for names that differ only in letter case.
QString FoldKey(const QString& key);

// A key that hashes and compares without regard to letter case (and, beyond ASCII, as the run time's text
// compare does) while sharing the caller's text instead of holding a folded copy.
struct CaseKey {
  QString text;
  bool operator==(const CaseKey& o) const;
};
size_t qHash(const CaseKey& k, size_t seed = 0) noexcept;

// Insertion-ordered items with optional keys. `Exact` false: keys compare without regard to case.
template <class T, bool Exact = false>
class OrderedMap {
 public:
  struct Slot {
    QString key;  // as given
    T item;
  };

  int count() const { return int(slots_.size()); }
  bool isEmpty() const { return slots_.empty(); }
  void clear() {
    slots_.clear();
    index_.clear();
  }

  // False when the key is present already (the caller decides whether that is an error).
  bool add(const QString& key, T item) {
    const Key k = norm(key);
    if (index_.contains(k)) return false;
    index_.insert(k, int(slots_.size()));
    slots_.push_back(Slot{key, std::move(item)});
    return true;
  }
  bool contains(const QString& key) const { return index_.contains(norm(key)); }
  T* find(const QString& key) {
    const auto it = index_.constFind(norm(key));
    return it == index_.cend() ? nullptr : &slots_[size_t(*it)].item;
  }
  const T* find(const QString& key) const {
    const auto it = index_.constFind(norm(key));
    return it == index_.cend() ? nullptr : &slots_[size_t(*it)].item;
  }
  // 0-based position of a key, -1 when absent.
  int indexOf(const QString& key) const { return index_.value(norm(key), -1); }
  bool remove(const QString& key) {
    const auto it = index_.find(norm(key));
    if (it == index_.end()) return false;
    const int pos = *it;
    index_.erase(it);
    slots_.erase(slots_.begin() + pos);
    for (auto j = index_.begin(); j != index_.end(); ++j)
      if (*j > pos) --*j;
    return true;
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
  using Key = std::conditional_t<Exact, QString, CaseKey>;
  static Key norm(const QString& key) {
    if constexpr (Exact) return key;
    else return CaseKey{key};
  }
  std::vector<Slot> slots_;
  QHash<Key, int> index_;
};

template <class T>
using KeyedCol = OrderedMap<T, false>;  // VB Collection: keys ignore case
template <class T>
using ExactDic = OrderedMap<T, true>;   // Dictionary: keys are exact

}  // namespace anl
