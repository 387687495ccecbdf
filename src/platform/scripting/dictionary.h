// The scripting Dictionary: unique keys in insertion order, compared exactly or ignoring case by CompareMode.
#pragma once

#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vb {

template <typename T>
class Dictionary {
  struct Entry {
    QString key;
    T value;
  };

 public:
  explicit Dictionary(Compare mode = Compare::Binary) : mode_(mode) {}

  Compare CompareMode() const { return mode_; }
  // As in the scripting run time, the mode can change only while the dictionary is empty (else error 5).
  void SetCompareMode(Compare mode) {
    if (mode == mode_) return;
    if (!items_.empty()) throw Error(ErrInvalidCall);
    mode_ = mode;
  }

  int Count() const { return int(items_.size()); }
  bool Exists(const QString& key) const { return index_.contains(hashKey(key)); }

  // A key already present raises error 457.
  void Add(const QString& key, T item) {
    const QString k = hashKey(key);
    if (index_.contains(k)) throw Error(ErrKeyExists);
    append(k, key, std::move(item));
  }

  // Read or write the item under key. As in the scripting run time, a key not yet present is added with a
  // default item, so `d.Item(k) = v` adds or replaces. Use Find or Value to read without adding.
  T& Item(const QString& key) {
    const QString k = hashKey(key);
    if (Entry* e = index_.value(k, nullptr)) return e->value;
    return append(k, key, T{})->value;
  }
  void Set(const QString& key, T item) { Item(key) = std::move(item); }

  T* Find(const QString& key) {
    Entry* e = index_.value(hashKey(key), nullptr);
    return e ? &e->value : nullptr;
  }
  const T* Find(const QString& key) const { return const_cast<Dictionary*>(this)->Find(key); }
  T Value(const QString& key, const T& fallback = T{}) const {
    const T* v = Find(key);
    return v ? *v : fallback;
  }

  // A missing key raises the run time's error 32811.
  void Remove(const QString& key) {
    Entry* e = index_.take(hashKey(key));
    if (!e) throw Error(ErrElementNotFound);
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->get() == e) {
        items_.erase(it);
        break;
      }
  }
  void RemoveAll() {
    index_.clear();
    items_.clear();
  }

  // Keys as they were added, in insertion order; Items in the same order.
  QStringList Keys() const {
    QStringList keys;
    keys.reserve(qsizetype(items_.size()));
    for (const auto& e : items_) keys.append(e->key);
    return keys;
  }
  QList<T> Items() const {
    QList<T> values;
    values.reserve(qsizetype(items_.size()));
    for (const auto& e : items_) values.append(e->value);
    return values;
  }

  // f(key, item) for every entry in insertion order.
  template <typename F>
  void forEach(F&& f) const {
    for (const auto& e : items_) f(e->key, e->value);
  }

 private:
  QString hashKey(const QString& key) const { return mode_ == Compare::Text ? key.toCaseFolded() : key; }
  Entry* append(const QString& hashed, const QString& key, T item) {
    items_.push_back(std::make_unique<Entry>(Entry{key, std::move(item)}));
    index_.insert(hashed, items_.back().get());
    return items_.back().get();
  }

  Compare mode_;
  std::vector<std::unique_ptr<Entry>> items_;
  QHash<QString, Entry*> index_;
};

}  // namespace vb
