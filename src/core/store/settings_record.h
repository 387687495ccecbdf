// A fixed-layout settings record held as its exact byte image, with typed access to its fields by name.
#pragma once

#include "core/store/sysinf_fields.h"

#include <QByteArray>
#include <QString>

namespace store {

enum class Build { Acs, Vb6 };
enum class FieldType : quint8 { Byte, Long, Single, Text, Font };

struct FieldDef {
  const char* name;
  FieldType type;
  int offset;  // in the Access build's record; negative: the VB6 build's only, at -offset
  int count;   // array elements, or UTF-16 units of a text field
  const char* reset;
  const char* resetVb6;  // "" = as reset
};

// The bytes a field takes in its record: every element of an array, every unit of a text.
int FieldBytes(const FieldDef& f);

struct FontVal {
  QString name;
  float size = 0;
  bool operator==(const FontVal&) const = default;
};

struct SysInfTag;
struct SysPthTag;

template <class Rec, FieldType T>
struct Field {
  int id;
};

namespace detail {
enum SysInfId : int {
#define VYX_X(n, t, o, c, d, v) SysInfId_##n,
  VYX_SYSINF_FIELDS(VYX_X)
#undef VYX_X
  SysInfId_Count
};
enum SysPthId : int {
#define VYX_X(n, t, o, c, d, v) SysPthId_##n,
  VYX_SYSPTH_FIELDS(VYX_X)
#undef VYX_X
  SysPthId_Count
};
}  // namespace detail

// SI::DTime, SI::ModCC …: the fields of the settings record; SP::StaFdr …: those of the paths record.
namespace SI {
#define VYX_X(n, t, o, c, d, v) inline constexpr Field<SysInfTag, FieldType::t> n{detail::SysInfId_##n};
VYX_SYSINF_FIELDS(VYX_X)
#undef VYX_X
}  // namespace SI
namespace SP {
#define VYX_X(n, t, o, c, d, v) inline constexpr Field<SysPthTag, FieldType::t> n{detail::SysPthId_##n};
VYX_SYSPTH_FIELDS(VYX_X)
#undef VYX_X
}  // namespace SP

template <class Rec>
struct RecordLayout;
template <>
struct RecordLayout<SysInfTag> {
  static const FieldDef* fields();
  static int count() { return detail::SysInfId_Count; }
  static int size(Build b) { return b == Build::Vb6 ? 1768 : 1744; }
  // Where a field lies in the given build's record, or -1 when that build's record has no such field.
  static int offset(const FieldDef& f, Build b);
};
template <>
struct RecordLayout<SysPthTag> {
  static const FieldDef* fields();
  static int count() { return detail::SysPthId_Count; }
  static int size(Build) { return 2832; }
  static int offset(const FieldDef& f, Build) { return f.offset; }
};


template <class Rec>
class Record {
 public:
  using Layout = RecordLayout<Rec>;
  explicit Record(Build b = Build::Acs) { setBuild(b); }

  void setBuild(Build b) {
    build_ = b;
    bytes_ = QByteArray(Layout::size(b), '\0');
  }
  Build build() const { return build_; }
  void zero() { bytes_.fill('\0'); }
  const QByteArray& bytes() const { return bytes_; }
  // Replaces the image; the size must be the record's.
  void setBytes(const QByteArray& b);

  quint8 get(Field<Rec, FieldType::Byte> f, int i = 0) const { return quint8(bytes_[at(f.id, i, 1)]); }
  qint32 get(Field<Rec, FieldType::Long> f, int i = 0) const;
  float get(Field<Rec, FieldType::Single> f, int i = 0) const;
  // The value as readers see it: blanks (and never-written zero characters) removed at both ends.
  QString get(Field<Rec, FieldType::Text> f) const;
  FontVal get(Field<Rec, FieldType::Font> f) const;
  // The stored units as they are, padding included.
  QString raw(Field<Rec, FieldType::Text> f) const { return rawText(at(f.id, 0, 2), def(f.id).count); }

  void set(Field<Rec, FieldType::Byte> f, quint8 v, int i = 0) { bytes_[at(f.id, i, 1)] = char(v); }
  void set(Field<Rec, FieldType::Long> f, qint32 v, int i = 0);
  void set(Field<Rec, FieldType::Single> f, float v, int i = 0);
  // Pads with blanks to the field's length, or cuts after it.
  void set(Field<Rec, FieldType::Text> f, const QString& v) { storeText(at(f.id, 0, 2), def(f.id).count, v); }
  void set(Field<Rec, FieldType::Font> f, const FontVal& v);

  bool has(int id) const { return Layout::offset(def(id), build_) >= 0; }
  static const FieldDef& def(int id) { return Layout::fields()[id]; }

  // Stores the reset value of every field whose value does not depend on the machine; machine-dependent
  // fields ("@name") are handed to `machine`.
  template <class F>
  void storeResetValues(F&& machine);

 private:
  int at(int id, int index, int unit) const;
  QString rawText(int pos, int units) const;
  void storeText(int pos, int units, const QString& v);
  void storeResetValue(int id, const QString& spec);

  Build build_ = Build::Acs;
  QByteArray bytes_;
};

template <class Rec>
template <class F>
void Record<Rec>::storeResetValues(F&& machine) {
  for (int id = 0; id < Layout::count(); ++id) {
    if (!has(id)) continue;
    const FieldDef& f = def(id);
    const char* spec = (build_ == Build::Vb6 && *f.resetVb6) ? f.resetVb6 : f.reset;
    if (spec[0] == '@')
      machine(id, QString::fromUtf8(spec + 1));
    else
      storeResetValue(id, QString::fromUtf8(spec));
  }
}

using SysInfRecord = Record<SysInfTag>;
using SysPthRecord = Record<SysPthTag>;

}  // namespace store
