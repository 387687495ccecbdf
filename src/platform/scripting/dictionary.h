// The scripting Dictionary: unique keys in insertion order, compared exactly or ignoring case by CompareMode.
#pragma once

#include "platform/scripting/ordered_map.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vb {

template <typename T>
class Dictionary {
 public:
  explicit Dictionary(Compare mode = Compare::Binary) : mode_(mode) {}

  Compare CompareMode() const { return mode_; }
  // As in the scripting run time, the mode can change only while the dictionary is empty (else error 5).
  void SetCompareMode(Compare mode) {
    if (mode == mode_) return;
    if (!map_.isEmpty()) throw Error(ErrInvalidCall);
    mode_ = mode;
  }

  int Count() const { return map_.count(); }
  bool Exists(const QString& key) const { return map_.contains(hashKey(key)); }

  // A key already present raises error 457.
  void Add(const QString& key, T item) {
    if (!map_.addAs(hashKey(key), key, std::move(item))) throw Error(ErrKeyExists);
  }

  // Read or write the item under key. As in the scripting run time, a key not yet present is added with a
  // default item, so `d.Item(k) = v` adds or replaces. Use Find or Value to read without adding.
  T& Item(const QString& key) {
    const QString k = hashKey(key);
    if (T* v = map_.find(k)) return *v;
    map_.addAs(k, key, T{});
    return map_.at(map_.count() - 1);
  }
  void Set(const QString& key, T item) { Item(key) = std::move(item); }

  T* Find(const QString& key) { return map_.find(hashKey(key)); }
  const T* Find(const QString& key) const { return map_.find(hashKey(key)); }
  T Value(const QString& key, const T& fallback = T{}) const {
    const T* v = Find(key);
    return v ? *v : fallback;
  }

  // A missing key raises the run time's error 32811.
  void Remove(const QString& key) {
    if (!map_.remove(hashKey(key))) throw Error(ErrElementNotFound);
  }
  void RemoveAll() { map_.clear(); }

  // Keys as they were added, in insertion order; Items in the same order.
  QStringList Keys() const {
    QStringList keys;
    keys.reserve(map_.count());
    for (const auto& s : map_) keys.append(s.key);
    return keys;
  }
  QList<T> Items() const {
    QList<T> values;
    values.reserve(map_.count());
    for (const auto& s : map_) values.append(s.item);
    return values;
  }

  // f(key, item) for every entry in insertion order.
  template <typename F>
  void forEach(F&& f) const {
    for (const auto& s : map_) f(s.key, s.item);
  }

 private:
  // The form of a key the index holds: folded for a text compare.
  QString hashKey(const QString& key) const { return mode_ == Compare::Text ? key.toCaseFolded() : key; }

  Compare mode_;
  OrderedMap<T, QString> map_;
};

}  // namespace vb
