#include "platform/forms/sort_order.h"

#include <QCollator>
#include <QLocale>

namespace vb::forms {
namespace {

const QCollator& collator() {
  static const QCollator c = [] {
    QCollator made(QLocale(QLocale::Japanese, QLocale::Japan));
    made.setCaseSensitivity(Qt::CaseSensitive);  // the case is folded out of the texts beforehand
    made.compare(QString(), QString());          // sets the collator up now, once, not on a first compare
    return made;
  }();
  return c;
}

}  // namespace

int compareSortText(const QString& a, const QString& b) {
  const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
  const int c = collator().compare(fa, fb);
  return c != 0 ? c : QStringView(fa).compare(QStringView(fb));
}

SortKey sortKeyOf(const QString& text) {
  QString folded = text.toCaseFolded();
  return {collator().sortKey(folded), std::move(folded)};
}

// The collation leaves width and kana kind aside; the folded texts' own order decides between texts it finds equal.
int SortKey::compare(const SortKey& other) const {
  const int c = collated.compare(other.collated);
  return c != 0 ? c : QStringView(folded).compare(QStringView(other.folded));
}

}  // namespace vb::forms
