/*
 * Converts text to and from bytes through CharSetStream, with two ways of reporting a missing
 * converter. StringToBytes and BytesToString pass its nullopt on to the caller, while the named
 * conversions go through toBytes and toText, which turn it into a vb::Error. Byte-order marks are
 * handled here, outside the converter, and only for UTF-16 and UTF-8.
 */
#include "diff/mod_ados.h"

#include "diff/char_set_stream.h"
#include "platform/scripting/vb_error.h"

namespace modADOS {

namespace {

// Never returns, so toBytes and toText can dereference their optional right after the check.
[[noreturn]] void noConverter(const QString& charset) {
  throw vb::Error(vb::ErrInvalidCall,
                  QStringLiteral("文字セット %1 の変換器がありません。").arg(charset), QStringLiteral("QuellVb6"));
}

QByteArray toBytes(const QString& charset, const QString& text) {
  std::optional<QByteArray> bytes = StringToBytes(charset, text);
  if (!bytes) noConverter(charset);
  return *bytes;
}

QString toText(const QString& charset, const QByteArray& bytes) {
  std::optional<QString> text = BytesToString(charset, bytes);
  if (!text) noConverter(charset);
  return *text;
}

}  // namespace

std::optional<QByteArray> StringToBytes(const QString& charset, const QString& text) {
  return CharSetStream::Encode(charset, text);
}

std::optional<QString> BytesToString(const QString& charset, const QByteArray& bytes) {
  return CharSetStream::Decode(charset, bytes);
}

QByteArray CutBOM(const QByteArray& bytCode, const QByteArray& BOM) {
  // A mark that is only partly there is left alone: with kBomUtf8, EF BB BF 41 gives 41, but EF BB
  // 41 stays whole.
  if (!BOM.isEmpty() && bytCode.startsWith(BOM)) return bytCode.mid(BOM.size());
  return bytCode;
}

QByteArray AddBOM(const QByteArray& bytCode, const QByteArray& BOM) { return BOM + bytCode; }

QString UNICODE_To_VbUnicode(const QByteArray& bytCode) {
  // The mark is cut before decoding because the decoder would keep it as U+FEFF; FF FE 41 00 gives
  // "A".
  return toText(QStringLiteral("UNICODE"), CutBOM(bytCode, kBomUtf16le));
}

QByteArray VbUnicode_To_UNICODE(const QString& strUni, bool BOMflag) {
  const QByteArray bytes = toBytes(QStringLiteral("UNICODE"), strUni);
  return BOMflag ? AddBOM(bytes, kBomUtf16le) : bytes;
}

// Shift_JIS, ISO-2022-JP and EUC-JP share tables read from the platform's windows-31j converter,
// so without it all six of these conversions throw.
QString SJIS_To_VbUnicode(const QByteArray& bytCode) { return toText(QStringLiteral("Shift_JIS"), bytCode); }
QByteArray VbUnicode_To_SJIS(const QString& strUni) { return toBytes(QStringLiteral("Shift_JIS"), strUni); }
QString JIS_To_VbUnicode(const QByteArray& bytCode) { return toText(QStringLiteral("ISO-2022-JP"), bytCode); }
QByteArray VbUnicode_To_JIS(const QString& strUni) { return toBytes(QStringLiteral("ISO-2022-JP"), strUni); }
QString EUC_To_VbUnicode(const QByteArray& bytCode) { return toText(QStringLiteral("EUC-JP"), bytCode); }
QByteArray VbUnicode_To_EUC(const QString& strUni) { return toBytes(QStringLiteral("EUC-JP"), strUni); }
// Decoding needs a UTF-7 converter from Qt and throws without one; CharSetStream encodes UTF-7
// itself.
QString UTF7_To_VbUnicode(const QByteArray& bytCode) { return toText(QStringLiteral("UTF-7"), bytCode); }
QByteArray VbUnicode_To_UTF7(const QString& strUni) { return toBytes(QStringLiteral("UTF-7"), strUni); }

QString UTF8_To_VbUnicode(const QByteArray& bytCode) {
  return toText(QStringLiteral("UTF-8"), CutBOM(bytCode, kBomUtf8));
}

QByteArray VbUnicode_To_UTF8(const QString& strUni, bool BOMflag) {
  const QByteArray bytes = toBytes(QStringLiteral("UTF-8"), strUni);
  return BOMflag ? AddBOM(bytes, kBomUtf8) : bytes;
}

}  // namespace modADOS
