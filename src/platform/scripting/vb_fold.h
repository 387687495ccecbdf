// The text compare's folding one character at a time (case, width and kana kind, a half-width kana with its sound
// mark as one character), without building the folded text: for keys that compare as the text compare does.
#pragma once

#include <QStringView>

#include <cstddef>

namespace vb {

// A hash of the folded form of s: texts that fold alike hash alike.
size_t FoldedHash(QStringView s, size_t seed = 0) noexcept;
// True when the two texts fold to the same text (StrComp with text compare gives 0).
bool FoldedEqual(QStringView a, QStringView b) noexcept;

}  // namespace vb
