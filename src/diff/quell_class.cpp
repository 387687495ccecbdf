/*
 * Offers the text diff and the character-set conversions with byte arrays passed as QByteArray.
 * Direct calls are forwarded to TextDiffModule, modJUDG and modADOS without a check or a catch, so
 * a vb::Error from a conversion reaches the caller unchanged. Calls by dispatch id enter at
 * InvokeMethod, which hands this object and the argument list to invokeQuellMember.
 */
#include "diff/quell_class.h"

#include "diff/mod_ados.h"
#include "diff/mod_judg.h"
#include "diff/quell_dispatch.h"
#include "diff/quell_vb6.h"
#include "diff/text_diff_module.h"

namespace QuellVb6 {

const com::TypeInfo& QuellClass::dispatchInterface() const { return InterfaceInfo(IID__QuellClass); }

void* QuellClass::QueryInterface(const QUuid& iid) {
  // The class has two bases, so the cast is needed: the result is a void* and must point at the
  // _QuellClass part, not at the start of the whole object. Any other id gives nullptr.
  if (iid == IID__QuellClass) return static_cast<_QuellClass*>(this);
  return nullptr;
}

com::StringArray2D QuellClass::Quell(const QString& strData0, const QString& strData1, bool blnNoSp, int p1, int p2,
                                     int p3, const QString& file0, const QString& file1) {
  return TextDiffModule::DiffTexts(strData0, strData1, blnNoSp, p1, p2, p3, file0, file1, HostMessagePump());
}

QString QuellClass::GetCodeName(const QByteArray& bytCode, bool blnBin) { return modJUDG::JudgeCode(bytCode, blnBin); }
QString QuellClass::UNICODE_To_VbUnicode(const QByteArray& b) { return modADOS::UNICODE_To_VbUnicode(b); }
QByteArray QuellClass::VbUnicode_To_UNICODE(const QString& s, bool bom) { return modADOS::VbUnicode_To_UNICODE(s, bom); }
QString QuellClass::SJIS_To_VbUnicode(const QByteArray& b) { return modADOS::SJIS_To_VbUnicode(b); }
QByteArray QuellClass::VbUnicode_To_SJIS(const QString& s) { return modADOS::VbUnicode_To_SJIS(s); }
QString QuellClass::JIS_To_VbUnicode(const QByteArray& b) { return modADOS::JIS_To_VbUnicode(b); }
QByteArray QuellClass::VbUnicode_To_JIS(const QString& s) { return modADOS::VbUnicode_To_JIS(s); }
QString QuellClass::EUC_To_VbUnicode(const QByteArray& b) { return modADOS::EUC_To_VbUnicode(b); }
QByteArray QuellClass::VbUnicode_To_EUC(const QString& s) { return modADOS::VbUnicode_To_EUC(s); }
QString QuellClass::UTF7_To_VbUnicode(const QByteArray& b) { return modADOS::UTF7_To_VbUnicode(b); }
QByteArray QuellClass::VbUnicode_To_UTF7(const QString& s) { return modADOS::VbUnicode_To_UTF7(s); }
QString QuellClass::UTF8_To_VbUnicode(const QByteArray& b) { return modADOS::UTF8_To_VbUnicode(b); }
QByteArray QuellClass::VbUnicode_To_UTF8(const QString& s, bool bom) { return modADOS::VbUnicode_To_UTF8(s, bom); }
QByteArray QuellClass::CutBOM(const QByteArray& b, const QByteArray& bom) { return modADOS::CutBOM(b, bom); }
QByteArray QuellClass::AddBOM(const QByteArray& b, const QByteArray& bom) { return modADOS::AddBOM(b, bom); }

QVariant QuellClass::InvokeMethod(int dispId, const QList<QVariant*>& a) {
  // The lambda fetches argument i as bytes by QVariant's own conversion, which does not throw: a
  // string becomes its UTF-8 bytes and a value with no conversion an empty array.
  // QuellClassV::BytesOf differs on both points.
  return invokeQuellMember(*this, dispId, a, [&](int i) { return a.at(i)->toByteArray(); });
}

}  // namespace QuellVb6
