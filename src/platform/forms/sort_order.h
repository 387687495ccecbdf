// The order in which the sorted controls (tree views, list views) keep their items, as the platform's sorted common
// controls do: a locale-aware compare that ignores letter case.
#pragma once

#include <QCollatorSortKey>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace vb::forms {

// Texts are ordered as the Japanese locale's collation orders them, after letter case is folded (full-width letters
// too): punctuation before digits before letters, hiragana and katakana interleaved in syllable order, a control
// character ignored, a tab before a blank. Width and kana kind still count: texts that differ only in them stand
// side by side in the order of their characters' codes ("a" before "ａ", "あ" before "ア"). Texts equal under this
// rule compare equal, and the controls sort stably, so such items keep the order they came in. The locale is fixed
// rather than the machine's, so a list orders the same on every machine.
int compareSortText(const QString& a, const QString& b);
// The key of a text under the same rule, for sorting many items with one collation each.
struct SortKey {
  QCollatorSortKey collated;
  QString folded;  // the text with its letter case folded
  int compare(const SortKey& other) const;  // <0, 0, >0 as compareSortText
};
SortKey sortKeyOf(const QString& text);
// Sorts items stably in the order of their texts (`textOf(item)`), each text collated once; `descending` turns the
// order round (items with equal texts still keep the order they came in).
template <class Items, class TextOf>
void sortByText(Items& items, TextOf textOf, bool descending = false) {
  std::vector<std::pair<SortKey, typename Items::value_type>> keyed;
  keyed.reserve(size_t(items.size()));
  for (auto& item : items) keyed.emplace_back(sortKeyOf(textOf(item)), std::move(item));
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    const int c = a.first.compare(b.first);
    return descending ? c > 0 : c < 0;
  });
  auto to = items.begin();
  for (auto& k : keyed) *to++ = std::move(k.second);
}

}  // namespace vb::forms
