/*
 * Offers the same diff and conversions as QuellClass, but with arrays passed as Variants. Incoming
 * values go through BytesOf, which accepts a byte array or a string, before modADOS or modJUDG
 * sees them; results are wrapped in a QVariant on the way out, except for plain text. Calls by
 * dispatch id pass their Variants on unconverted, so the type check stays in one place.
 */
#include "diff/quell_class_v.h"

#include "diff/mod_ados.h"
#include "diff/mod_judg.h"
#include "diff/quell_dispatch.h"
#include "diff/quell_vb6.h"
#include "diff/text_diff_module.h"
#include "platform/scripting/vb_error.h"

namespace QuellVb6 {

namespace {

QVariant bytesVariant(const QByteArray& b) { return QVariant(b); }

}  // namespace

// A string stands for its UTF-16LE bytes without a mark, two per code unit, so "AB" gives 41 00 42
// 00. The stored type must match exactly: any other type, an empty QVariant included, throws a
// type mismatch that names the parameter.
QByteArray QuellClassV::BytesOf(const QVariant& v, const char* parameter) {
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  if (v.typeId() == QMetaType::QString) {
    return modADOS::StringToBytes(QStringLiteral("UNICODE"), v.toString()).value_or(QByteArray());
  }
  throw vb::Error(vb::ErrTypeMismatch,
                  vb::Error::standardDescription(vb::ErrTypeMismatch) +
                      QStringLiteral(" (QuellClassV: %1 はバイト配列でも文字列でもありません)")
                          .arg(QLatin1String(parameter)),
                  QStringLiteral("QuellVb6"));
}

const com::TypeInfo& QuellClassV::dispatchInterface() const { return InterfaceInfo(IID__QuellClassV); }

void* QuellClassV::QueryInterface(const QUuid& iid) {
  if (iid == IID__QuellClassV) return static_cast<_QuellClassV*>(this);
  return nullptr;
}

QVariant QuellClassV::Quell(const QString& strData0, const QString& strData1, bool blnNoSp, int p1, int p2, int p3,
                            const QString& file0, const QString& file1) {
  const com::StringArray2D table =
      TextDiffModule::DiffTexts(strData0, strData1, blnNoSp, p1, p2, p3, file0, file1, HostMessagePump());
  // Both dimensions and the index order are kept; only the element type changes, from string to
  // Variant. A table with a zero count skips the copy and gives an array without cells.
  com::VariantArray2D cells(table.count1(), table.count2());
  for (int j = 0; j < table.count2(); ++j)
    for (int i = 0; i < table.count1(); ++i) cells(i, j) = QVariant(table.at(i, j));
  return QVariant::fromValue(cells);
}

QString QuellClassV::GetCodeName(const QVariant& bytCode, bool blnBin) {
  return modJUDG::JudgeCode(BytesOf(bytCode, "bytCode"), blnBin);
}

QString QuellClassV::UNICODE_To_VbUnicode(const QVariant& b) {
  // A string argument is encoded and decoded again, so it comes back as it was, less one leading
  // U+FEFF, which CutBOM takes for the mark.
  return modADOS::UNICODE_To_VbUnicode(BytesOf(b, "bytCode"));
}

QVariant QuellClassV::VbUnicode_To_UNICODE(const QString& strUni, bool BOMflag) {
  // Without a mark the result is a string Variant, not a byte array; BytesOf turns it back into
  // the same UTF-16LE bytes. With the mark, "A" gives the byte array FF FE 41 00.
  if (!BOMflag) return QVariant(strUni);
  return bytesVariant(modADOS::VbUnicode_To_UNICODE(strUni, true));
}

// A string passed to these decoders is not read as one byte per character: "A" arrives as 41 00
// and decodes from Shift_JIS as "A" followed by a NUL.
QString QuellClassV::SJIS_To_VbUnicode(const QVariant& b) { return modADOS::SJIS_To_VbUnicode(BytesOf(b, "bytCode")); }
QVariant QuellClassV::VbUnicode_To_SJIS(const QString& s) { return bytesVariant(modADOS::VbUnicode_To_SJIS(s)); }
QString QuellClassV::JIS_To_VbUnicode(const QVariant& b) { return modADOS::JIS_To_VbUnicode(BytesOf(b, "bytCode")); }
QVariant QuellClassV::VbUnicode_To_JIS(const QString& s) { return bytesVariant(modADOS::VbUnicode_To_JIS(s)); }
QString QuellClassV::EUC_To_VbUnicode(const QVariant& b) { return modADOS::EUC_To_VbUnicode(BytesOf(b, "bytCode")); }
QVariant QuellClassV::VbUnicode_To_EUC(const QString& s) { return bytesVariant(modADOS::VbUnicode_To_EUC(s)); }
QString QuellClassV::UTF7_To_VbUnicode(const QVariant& b) { return modADOS::UTF7_To_VbUnicode(BytesOf(b, "bytCode")); }
QVariant QuellClassV::VbUnicode_To_UTF7(const QString& s) { return bytesVariant(modADOS::VbUnicode_To_UTF7(s)); }
QString QuellClassV::UTF8_To_VbUnicode(const QVariant& b) { return modADOS::UTF8_To_VbUnicode(BytesOf(b, "bytCode")); }

QVariant QuellClassV::VbUnicode_To_UTF8(const QString& s, bool BOMflag) {
  return bytesVariant(modADOS::VbUnicode_To_UTF8(s, BOMflag));
}

QVariant QuellClassV::CutBOM(const QVariant& b, const QVariant& bom) {
  // Either argument may be a string: U+FEFF as the mark becomes FF FE and so matches the UTF-16LE
  // one.
  return bytesVariant(modADOS::CutBOM(BytesOf(b, "bytCode"), BytesOf(bom, "BOM")));
}

QVariant QuellClassV::AddBOM(const QVariant& b, const QVariant& bom) {
  return bytesVariant(modADOS::AddBOM(BytesOf(b, "bytCode"), BytesOf(bom, "BOM")));
}

QVariant QuellClassV::InvokeMethod(int dispId, const QList<QVariant*>& a) {
  // The explicit return type keeps the lambda from copying the Variant, and the reference is valid
  // only as long as the caller's argument.
  return invokeQuellMember(*this, dispId, a, [&](int i) -> const QVariant& { return *a.at(i); });
}

}  // namespace QuellVb6
