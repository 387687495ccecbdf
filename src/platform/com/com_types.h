// Result codes, class identifiers and the two-dimensional array type that objects created through the class
// registry pass to their clients.
#pragma once

#include "platform/scripting/vb_error.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace com {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, the form the registry stores.
QString GuidText(const QUuid& id);
// Accepts the text with or without braces, in any case; nullopt for anything else (the null GUID included).
std::optional<QUuid> ParseGuid(const QString& text);

// A two-dimensional array with lower bounds 0, indexed (i, j) like a VB array; the first index varies fastest, so
// growing the last dimension keeps every element where it was. An index out of range raises vb::Error 9.
template <typename T>
class Array2D {
 public:
  Array2D() = default;
  Array2D(int count1, int count2) : n1_(count1), n2_(count2), cells_(qsizetype(count1) * count2) {}

  // Upper bound of dimension 1 or 2; -1 when that dimension is empty.
  int UBound(int dim) const { return (dim == 1 ? n1_ : n2_) - 1; }
  int count1() const { return n1_; }
  int count2() const { return n2_; }
  bool isEmpty() const { return cells_.isEmpty(); }

  T& operator()(int i, int j) { return cells_[index(i, j)]; }
  const T& operator()(int i, int j) const { return cells_[index(i, j)]; }
  const T& at(int i, int j) const { return cells_.at(index(i, j)); }

  // ReDim Preserve of the last dimension.
  void resize2(int count2) {
    cells_.resize(qsizetype(n1_) * count2);
    n2_ = count2;
  }

  // Whether no copy of this array shares its cells (a change then copies nothing).
  bool isDetached() const { return cells_.isDetached(); }

  friend bool operator==(const Array2D& a, const Array2D& b) {
    return a.n1_ == b.n1_ && a.n2_ == b.n2_ && a.cells_ == b.cells_;
  }

 private:
  qsizetype index(int i, int j) const {
    if (i < 0 || i >= n1_ || j < 0 || j >= n2_)
      throw vb::Error(vb::ErrSubscript, vb::Error::standardDescription(vb::ErrSubscript));
    return qsizetype(j) * n1_ + i;
  }

  int n1_ = 0;
  int n2_ = 0;
  QList<T> cells_;
};

using StringArray2D = Array2D<QString>;
using VariantArray2D = Array2D<QVariant>;

}  // namespace com

Q_DECLARE_METATYPE(com::StringArray2D)
Q_DECLARE_METATYPE(com::VariantArray2D)
