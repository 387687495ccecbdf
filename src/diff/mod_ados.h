// modADOS: the library's character-set conversions between UTF-16 text and byte arrays, and the byte-order marks.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace modADOS {

// The marks the methods add and remove.
inline const QByteArray kBomUtf16le = QByteArray("\xFF\xFE", 2);
inline const QByteArray kBomUtf8 = QByteArray("\xEF\xBB\xBF", 3);

// Encoded bytes without a byte-order mark ("Shift_JIS", "ISO-2022-JP", "EUC-JP", "UTF-7", "UTF-8", and "UNICODE"
// or "UTF-16" for UTF-16LE); nullopt when there is no converter for the character set.
std::optional<QByteArray> StringToBytes(const QString& charset, const QString& text);
std::optional<QString> BytesToString(const QString& charset, const QByteArray& bytes);

// bytCode without a leading BOM (at most one is removed).
QByteArray CutBOM(const QByteArray& bytCode, const QByteArray& BOM);
// BOM followed by bytCode, even when bytCode already begins with one.
QByteArray AddBOM(const QByteArray& bytCode, const QByteArray& BOM);

// The conversion methods. A missing converter raises vb::Error rather than passing an empty result off as the
// converted text; characters a set cannot hold become "?" and invalid bytes U+FFFD, as converters do.
QString UNICODE_To_VbUnicode(const QByteArray& bytCode);  // decodes UTF-16 bytes into text
// Encodes the text as UTF-16 (BOMflag: with a byte-order mark).
QByteArray VbUnicode_To_UNICODE(const QString& strUni, bool BOMflag);
QString SJIS_To_VbUnicode(const QByteArray& bytCode);  // decodes Shift JIS bytes into text
QByteArray VbUnicode_To_SJIS(const QString& strUni);  // encodes the text as Shift JIS
QString JIS_To_VbUnicode(const QByteArray& bytCode);  // decodes JIS (ISO-2022-JP) bytes into text
QByteArray VbUnicode_To_JIS(const QString& strUni);  // encodes the text as JIS (ISO-2022-JP)
QString EUC_To_VbUnicode(const QByteArray& bytCode);  // decodes EUC-JP bytes into text
QByteArray VbUnicode_To_EUC(const QString& strUni);  // encodes the text as EUC-JP
QString UTF7_To_VbUnicode(const QByteArray& bytCode);  // decodes UTF-7 bytes into text
QByteArray VbUnicode_To_UTF7(const QString& strUni);  // encodes the text as UTF-7
QString UTF8_To_VbUnicode(const QByteArray& bytCode);  // decodes UTF-8 bytes into text
// Encodes the text as UTF-8 (BOMflag: with a byte-order mark).
QByteArray VbUnicode_To_UTF8(const QString& strUni, bool BOMflag);

}  // namespace modADOS
