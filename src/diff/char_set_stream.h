// The character-set converter of the line-diff library: UTF-16 text to and from bytes of the character sets with
// the Windows mappings the library's files come from. "Shift_JIS" is code page 932 (0x5C a backslash, 0x8160 the
// full-width tilde U+FF5E, NEC and IBM extensions); "EUC-JP" and "ISO-2022-JP" are the Windows forms built on it
// (NEC special characters and NEC-selected IBM extensions, IBM extensions written at their NEC-selected places;
// ISO-2022-JP writes half-width katakana as full-width).
//
// Encoding writes "?" for a character the set cannot hold; decoding gives U+FFFD for bytes that are invalid or
// unassigned. Neither is a failure.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace CharSetStream {

// nullopt when there is no converter for the character set (names compare without case).
std::optional<QByteArray> Encode(const QString& charset, const QString& text);
std::optional<QString> Decode(const QString& charset, const QByteArray& bytes);

// Whether code page 932 has a form for the UTF-16 code unit (a lone surrogate has none).
bool HasCp932Form(char16_t unit);

}  // namespace CharSetStream
