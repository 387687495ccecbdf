#include "diff/quell_class.h"

#include "diff/mod_ados.h"
#include "diff/mod_judg.h"
#include "diff/quell_vb6.h"
#include "diff/text_diff_module.h"

namespace QuellVb6 {

const com::TypeInfo& QuellClass::dispatchInterface() const { return InterfaceInfo(IID__QuellClass); }

void* QuellClass::QueryInterface(const QUuid& iid) {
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
  auto str = [&](int i) { return a.at(i)->toString(); };
  auto bytes = [&](int i) { return a.at(i)->toByteArray(); };
  auto flag = [&](int i) { return a.at(i)->toBool(); };
  switch (dispId) {
    case DISPID_Quell:
      return QVariant::fromValue(Quell(str(0), str(1), flag(2), a.at(3)->toInt(), a.at(4)->toInt(),
                                       a.at(5)->toInt(), str(6), str(7)));
    case DISPID_GetCodeName: return GetCodeName(bytes(0), flag(1));
    case DISPID_UNICODE_To_VbUnicode: return UNICODE_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_UNICODE: return VbUnicode_To_UNICODE(str(0), flag(1));
    case DISPID_SJIS_To_VbUnicode: return SJIS_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_SJIS: return VbUnicode_To_SJIS(str(0));
    case DISPID_JIS_To_VbUnicode: return JIS_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_JIS: return VbUnicode_To_JIS(str(0));
    case DISPID_EUC_To_VbUnicode: return EUC_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_EUC: return VbUnicode_To_EUC(str(0));
    case DISPID_UTF7_To_VbUnicode: return UTF7_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_UTF7: return VbUnicode_To_UTF7(str(0));
    case DISPID_UTF8_To_VbUnicode: return UTF8_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_UTF8: return VbUnicode_To_UTF8(str(0), flag(1));
    case DISPID_CutBOM: return CutBOM(bytes(0), bytes(1));
    case DISPID_AddBOM: return AddBOM(bytes(0), bytes(1));
    default: return {};
  }
}

}  // namespace QuellVb6
