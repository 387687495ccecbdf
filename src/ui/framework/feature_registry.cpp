/*
 * Keeps the marked windows in one shared record: a lower-case set for look-ups and a list that
 * preserves order and spelling. Both must change together.
 */
#include "ui/framework/feature_registry.h"

#include <QSet>

namespace Features {

namespace {
struct Held {
  QSet<QString> keys;  // lower-case names
  QStringList names;   // as marked
};
Held& held() {
  static Held h;
  return h;
}
}  // namespace

void addForm(const QString& name) {
  Held& h = held();
  // A repeat in another casing is dropped, so the first spelling stays.
  if (h.keys.contains(name.toLower())) return;
  h.keys.insert(name.toLower());
  h.names.append(name);
}

bool hasForm(const QString& name) { return held().keys.contains(name.toLower()); }

QStringList forms() { return held().names; }

void reset() {
  held().keys.clear();
  held().names.clear();
}

}  // namespace Features
