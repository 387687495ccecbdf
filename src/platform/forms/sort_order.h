// The order in which the sorted controls (tree views, list views) keep their items, as the platform's sorted common
// controls do: a locale-aware compare that ignores letter case.
#pragma once

#include <QCollatorSortKey>
#include <QString>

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

}  // namespace vb::forms
