// The text compare's folding one character at a time (case, width and kana kind, a half-width kana with its sound
// mark as one character), without building the folded text: for keys that compare as the text compare does.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

namespace vb {

// A hash of the folded form of s: texts that fold alike hash alike.
size_t FoldedHash(QStringView s, size_t seed = 0) noexcept;
// True when the two texts fold to the same text (StrComp with text compare gives 0).
bool FoldedEqual(QStringView a, QStringView b) noexcept;
// True when the folded s begins with the folded prefix (InStr with text compare finds prefix at 1); folds no more
// of s than the prefix takes.
bool FoldedStartsWith(QStringView s, QStringView prefix) noexcept;

// A key that hashes and compares as the text compare does, sharing the caller's text instead of holding a
// folded copy.
struct TextKey {
  TextKey() = default;
  explicit TextKey(const QString& s) : text(s) {}
  QString text;
  bool operator==(const TextKey& o) const noexcept { return FoldedEqual(text, o.text); }
};
inline size_t qHash(const TextKey& k, size_t seed = 0) noexcept { return FoldedHash(k.text, seed); }

}  // namespace vb
