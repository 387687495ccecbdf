// Late-bound calls of the two diff classes: one table from dispatch identifier to member, shared by the class
// that takes byte arrays and the one that takes Variants (each says how it reads a byte argument).
#pragma once

#include "diff/quell_interface.h"

#include <QList>
#include <QVariant>

#include <type_traits>

namespace QuellVb6 {

template <class T>
QVariant dispatchResult(const T& value) {
  if constexpr (std::is_same_v<T, QVariant>)
    return value;
  else
    return QVariant::fromValue(value);
}

// Calls the member of the diff class `q` named by dispId with the arguments `a`; `bytes(i)` gives argument i as
// the class's byte-array parameter. An unknown identifier answers an empty Variant.
template <class Class, class Bytes>
QVariant invokeQuellMember(Class& q, int dispId, const QList<QVariant*>& a, Bytes bytes) {
  auto str = [&](int i) { return a.at(i)->toString(); };
  auto flag = [&](int i) { return a.at(i)->toBool(); };
  switch (dispId) {
    case DISPID_Quell:
      return dispatchResult(
          q.Quell(str(0), str(1), flag(2), a.at(3)->toInt(), a.at(4)->toInt(), a.at(5)->toInt(), str(6), str(7)));
    case DISPID_GetCodeName: return q.GetCodeName(bytes(0), flag(1));
    case DISPID_UNICODE_To_VbUnicode: return q.UNICODE_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_UNICODE: return q.VbUnicode_To_UNICODE(str(0), flag(1));
    case DISPID_SJIS_To_VbUnicode: return q.SJIS_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_SJIS: return q.VbUnicode_To_SJIS(str(0));
    case DISPID_JIS_To_VbUnicode: return q.JIS_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_JIS: return q.VbUnicode_To_JIS(str(0));
    case DISPID_EUC_To_VbUnicode: return q.EUC_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_EUC: return q.VbUnicode_To_EUC(str(0));
    case DISPID_UTF7_To_VbUnicode: return q.UTF7_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_UTF7: return q.VbUnicode_To_UTF7(str(0));
    case DISPID_UTF8_To_VbUnicode: return q.UTF8_To_VbUnicode(bytes(0));
    case DISPID_VbUnicode_To_UTF8: return q.VbUnicode_To_UTF8(str(0), flag(1));
    case DISPID_CutBOM: return q.CutBOM(bytes(0), bytes(1));
    case DISPID_AddBOM: return q.AddBOM(bytes(0), bytes(1));
    default: return {};
  }
}

}  // namespace QuellVb6
