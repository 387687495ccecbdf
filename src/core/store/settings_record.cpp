/*
 * Gives the settings and paths records typed access to a flat byte image. A field id indexes a
 * table built from the same macro list as the ids, and the table entry together with the record's
 * build gives the byte position. The getters and setters convert at that position between native
 * values and little-endian numbers or UTF-16 units. Default values take another path: textual
 * specs from the tables are parsed and written over a record that the caller has zeroed.
 */
#include "core/store/settings_record.h"

#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace store {

namespace {
const FieldDef kSysInf[] = {
#define VYX_X(n, t, o, c, d, v) {#n, FieldType::t, o, c, d, v},
    VYX_SYSINF_FIELDS(VYX_X)
#undef VYX_X
};
const FieldDef kSysPth[] = {
#define VYX_X(n, t, o, c, d, v) {#n, FieldType::t, o, c, d, v},
    VYX_SYSPTH_FIELDS(VYX_X)
#undef VYX_X
};

// The VB6 build's record has 24 more bytes from this position on.
constexpr int kVb6InsertAt = 1420;
// Equals the difference between the two builds' record sizes, 1768 - 1744.
constexpr int kVb6Inserted = 24;

// A font takes 28 bytes: a name of 12 UTF-16 units (24 bytes), then a 4-byte single. Long and
// Single share the default.
int unitSize(FieldType t) {
  switch (t) {
    case FieldType::Byte: return 1;
    case FieldType::Text: return 2;
    case FieldType::Font: return 28;
    default: return 4;
  }
}

// "RGB(r,g,b)" → r + 256·g + 65536·b; "&Hnn" → hexadecimal; else a decimal number.
double parseNumber(const QString& s) {
  if (s.startsWith(QLatin1String("RGB("))) {
    // Cuts off "RGB(" and the closing parenthesis: "RGB(255,128,0)" gives 255 + 32768 + 0 = 33023.
    const QStringList p = s.mid(4, s.size() - 5).split(QLatin1Char(','));
    return p.value(0).toInt() + 256 * p.value(1).toInt() + 65536 * p.value(2).toInt();
  }
  // Going through qint32 turns values with the top bit set negative, as a Long holds them:
  // "&H80000005" gives -2147483643.
  if (s.startsWith(QLatin1String("&H"))) return double(qint32(s.mid(2).toUInt(nullptr, 16)));
  return s.toDouble();
}
}  // namespace

const FieldDef* RecordLayout<SysInfTag>::fields() { return kSysInf; }
const FieldDef* RecordLayout<SysPthTag>::fields() { return kSysPth; }

int RecordLayout<SysInfTag>::offset(const FieldDef& f, Build b) {
  // A negative offset is already the final VB6 position, so it is not shifted: -1420 means byte
  // 1420 there.
  if (f.offset < 0) return b == Build::Vb6 ? -f.offset : -1;
  if (b == Build::Vb6 && f.offset >= kVb6InsertAt) return f.offset + kVb6Inserted;
  return f.offset;
}

template <class Rec>
void Record<Rec>::setBytes(const QByteArray& b) {
  // The expected size follows the build, so setBuild, which also zeroes the record, has to come
  // first.
  if (b.size() != bytes_.size()) throw vb::Error(vb::ErrInvalidCall);
  bytes_ = b;
}

template <class Rec>
int Record<Rec>::at(int id, int index, int unit) const {
  const FieldDef& f = def(id);
  const int base = Layout::offset(f, build_);
  // A field absent from this build fails like a bad index. A text's count is its length, not a
  // number of elements, so it is no limit for the index.
  if (base < 0 || index < 0 || (f.type != FieldType::Text && index >= f.count)) throw vb::Error(vb::ErrSubscript);
  return base + index * unit;
}

template <class Rec>
qint32 Record<Rec>::get(Field<Rec, FieldType::Long> f, int i) const {
  return qFromLittleEndian<qint32>(bytes_.constData() + at(f.id, i, 4));
}

template <class Rec>
float Record<Rec>::get(Field<Rec, FieldType::Single> f, int i) const {
  // The bits are read as an integer first, so the byte order is right on any host, then copied
  // unchanged into the float.
  const quint32 u = qFromLittleEndian<quint32>(bytes_.constData() + at(f.id, i, 4));
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

template <class Rec>
void Record<Rec>::set(Field<Rec, FieldType::Long> f, qint32 v, int i) {
  qToLittleEndian<qint32>(v, bytes_.data() + at(f.id, i, 4));
}

template <class Rec>
void Record<Rec>::set(Field<Rec, FieldType::Single> f, float v, int i) {
  quint32 u;
  std::memcpy(&u, &v, 4);
  qToLittleEndian<quint32>(u, bytes_.data() + at(f.id, i, 4));
}

template <class Rec>
QString Record<Rec>::rawText(int pos, int units) const {
  QString s(units, Qt::Uninitialized);
  for (int i = 0; i < units; ++i)
    s[i] = QChar(qFromLittleEndian<quint16>(bytes_.constData() + pos + 2 * i));
  return s;
}

template <class Rec>
void Record<Rec>::storeText(int pos, int units, const QString& v) {
  for (int i = 0; i < units; ++i) {
    const quint16 u = i < v.size() ? v[i].unicode() : quint16(' ');
    qToLittleEndian<quint16>(u, bytes_.data() + pos + 2 * i);
  }
}

template <class Rec>
QString Record<Rec>::get(Field<Rec, FieldType::Text> f) const {
  QString s = raw(f);
  // Zeros inside the text become blanks too, but only those at the ends are removed.
  s.replace(QChar(0), QLatin1Char(' '));
  int b = 0, e = s.size();
  while (b < e && s[b] == QLatin1Char(' ')) ++b;
  while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

template <class Rec>
FontVal Record<Rec>::get(Field<Rec, FieldType::Font> f) const {
  const int pos = at(f.id, 0, 28);
  QString name = rawText(pos, 12);
  name.replace(QChar(0), QLatin1Char(' '));
  const quint32 u = qFromLittleEndian<quint32>(bytes_.constData() + pos + 24);
  float size;
  std::memcpy(&size, &u, 4);
  return {vb::Trim(name), size};
}

template <class Rec>
void Record<Rec>::set(Field<Rec, FieldType::Font> f, const FontVal& v) {
  const int pos = at(f.id, 0, 28);
  storeText(pos, 12, v.name);
  quint32 u;
  std::memcpy(&u, &v.size, 4);
  qToLittleEndian<quint32>(u, bytes_.data() + pos + 24);
}

template <class Rec>
void Record<Rec>::storeResetValue(int id, const QString& spec) {
  const FieldDef& f = def(id);
  if (spec.isEmpty()) return;  // the bytes stay zero
  const int base = Layout::offset(f, build_);
  if (f.type == FieldType::Text) {
    storeText(base, f.count, spec.mid(2));  // "T:text"
    return;
  }
  // "RGB(" is tested first because its commas would otherwise split it. With three elements, "5*"
  // gives 5, 5, 5, while "1,2" leaves the third as it was.
  QStringList values;
  if (spec.startsWith(QLatin1String("RGB(")))
    values << spec;
  else if (spec.endsWith(QLatin1Char('*')))
    for (int i = 0; i < f.count; ++i) values << spec.chopped(1);
  else
    values = spec.split(QLatin1Char(','));
  const int unit = unitSize(f.type);
  for (int i = 0; i < f.count && i < values.size(); ++i) {
    char* p = bytes_.data() + base + i * unit;
    const double v = parseNumber(values[i].trimmed());
    switch (f.type) {
      case FieldType::Byte: *p = char(quint8(v)); break;
      // The step through qint64 lets unsigned 32-bit values wrap: 4294967295 is stored as -1.
      case FieldType::Long: qToLittleEndian<qint32>(qint32(qint64(v)), p); break;
      case FieldType::Single: {
        const float fv = float(v);
        quint32 u;
        std::memcpy(&u, &fv, 4);
        qToLittleEndian<quint32>(u, p);
        break;
      }
      default: break;
    }
  }
}

// The member templates are defined here, so a further record type needs its own instantiation.
template class Record<SysInfTag>;
template class Record<SysPthTag>;

// mergedImage compares and copies this many bytes, so an array or a text is taken over whole.
int FieldBytes(const FieldDef& f) { return unitSize(f.type) * f.count; }

}  // namespace store
