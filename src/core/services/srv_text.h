// Text records (TAB-joined fields), the positional string builder, whole-file helpers, add-if-new helpers for
// keyed collections and dictionaries, and the three value tests Eq, Rn and Ix.
#pragma once

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "platform/scripting/vb_error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <charconv>
#include <concepts>
#include <limits>
#include <type_traits>

namespace srv_detail {

template <class T>
QString toText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
  } else if constexpr (std::is_integral_v<T>) {
    return QString::number(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return QString::number(double(v), 'g', 15);
  } else if constexpr (std::is_same_v<T, QDate>) {
    return v.toString(QStringLiteral("yyyy/MM/dd"));
  } else if constexpr (std::is_same_v<T, QVariant>) {
    return v.toString();
  } else {
    return QString(v);
  }
}

// A field converted to the receiving variable's type; a field that does not convert raises error 13.
void fromText(const QString& field, QString& out);
void fromText(const QString& field, bool& out);
void fromText(const QString& field, double& out);
void fromText(const QString& field, float& out);
void fromText(const QString& field, QDate& out);
void fromText(const QString& field, QVariant& out);
void fromText(const QString& field, qint64& out);
template <std::integral T>
  requires(!std::is_same_v<T, bool> && !std::is_same_v<T, qint64>)
void fromText(const QString& field, T& out) {
  qint64 v = 0;
  fromText(field, v);
  if (v < qint64(std::numeric_limits<T>::min()) || v > qint64(std::numeric_limits<T>::max()))
    throw vb::Error(vb::ErrOverflow);
  out = T(v);
}

// The value a variable of the type receives when its field is missing; a variant keeps its value.
template <class T>
void setDefault(T& out) {
  if constexpr (std::is_same_v<T, QVariant>) {
  } else if constexpr (std::is_same_v<T, QDate>) {
    out = QDate(2000, 1, 1);
  } else {
    out = T{};
  }
}

QStringList splitRecord(const QString& record, const QString& delimiter);

}  // namespace srv_detail

namespace srv_detail {
// Characters a value's text is likely to take (texts exactly, anything else a guess), to size a record once.
template <class T>
qsizetype sizeHint(const T& v) {
  if constexpr (std::is_same_v<T, QString>) {
    return v.size();
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    // The digits exactly, so that a record of texts and integers is sized once and holds no spare room.
    char digits[24];
    return qsizetype(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
  } else {
    return 12;
  }
}
// A value's text appended: texts as they are, integers written in place, the rest through toText.
template <class T>
void appendText(QString& out, const T& v) {
  if constexpr (std::is_same_v<T, QString>) {
    out += v;
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out += QLatin1String(digits, r.ptr - digits);
  } else {
    out += toText(v);
  }
}
}  // namespace srv_detail

// Joins the values' texts with TAB: n values give n - 1 TABs; no values give "".
template <class... T>
QString Srv_Str_Txt(const T&... values) {
  QString out;
  // The fields and the TABs between them.
  const qsizetype size = (qsizetype(sizeof...(T)) + ... + srv_detail::sizeHint(values)) - 1;
  if (size > 0) out.reserve(size);
  bool first = true;
  auto put = [&](const auto& v) {
    if (!first) out += QLatin1Char('\t');
    first = false;
    srv_detail::appendText(out, v);
  };
  (put(values), ...);
  (void)put;  // no values: nothing to put
  return out;
}

// Splits a record at TAB into the variables in field order; variables past the last field keep their values.
// The fields are read in place (the record may be one of the variables: it is held until the last field).
template <class... T>
void Srv_Sep_Txt(const QString& record, T&... vars) {
  VB_PLACE("Mod_Service -> Srv_Sep_Txt");
  {
    if (record.isEmpty()) return;
    const QString rec = record;
    qsizetype from = 0;  // start of the next field; -1 once the last field is read
    auto put = [&](auto& v) {
      if (from < 0) return;
      const qsizetype tab = rec.indexOf(QLatin1Char('\t'), from);
      const qsizetype end = tab < 0 ? rec.size() : tab;
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, QString>)
        v = rec.mid(from, end - from);
      else
        srv_detail::fromText(rec.mid(from, end - from), v);
      from = tab < 0 ? -1 : tab + 1;
    };
    (put(vars), ...);
  }
}

// Splits a record at the delimiter; every variable is set: a missing field gives its type's default.
template <class... T>
void Srv_Sep_TSp(const QString& record, const QString& delimiter, T&... vars) {
  VB_PLACE("Mod_Service -> Srv_Sep_TSp");
  {
    const QStringList fields = srv_detail::splitRecord(record, delimiter);
    qsizetype i = 0;
    auto put = [&](auto& v) {
      if (i < fields.size())
        srv_detail::fromText(fields.at(i), v);
      else
        srv_detail::setDefault(v);
      ++i;
    };
    (put(vars), ...);
  }
}

// Writes text into the buffer at the position, growing the buffer by `growth` blanks while it is not longer
// than the text's end; the built text is the buffer's first position - 1 characters.
void Srv_Set_Txt(QString& buffer, QStringView text, qint32& position, qint32 growth);

// True when the path is not empty and names an existing folder.
bool Srv_Chk_Fdr(const QString& path);
// A file of the data folder: mode 1 reads it (less its final two bytes), 2 writes text + CR LF, 3 deletes it.
// False on any failure (mode 1 then leaves the text empty); never raises.
bool Srv_Fil_Ctl(int mode, const QString& fileName, QString& text);
// The size in bytes of a file of the data folder; -1 when it does not exist.
qint64 Srv_Fil_Sz(const QString& fileName);
// Reads a whole code page 932 text file; an empty file is success; a missing or unreadable file raises.
bool Srv_RAl_TFl(const QString& path, QString& text);
// Writes a whole code page 932 text file exactly (no line end added); a failure raises.
bool Srv_WAl_TFl(const QString& path, const QString& text);

namespace srv_detail {
// The keyed containers of the run time (Contains/Exists, Add, Find) and the analysis store's (contains, add, find).
template <class C>
bool hasKey(const C& c, const QString& key) {
  if constexpr (requires { c.Exists(key); })
    return c.Exists(key);
  else if constexpr (requires { c.Contains(key); })
    return c.Contains(key);
  else
    return c.contains(key);
}
template <class C, class Item>
void addKeyed(C& c, const QString& key, const Item& item) {
  if constexpr (requires { c.Exists(key); })
    c.Add(key, item);  // a dictionary: key first
  else if constexpr (requires { c.Contains(key); })
    c.Add(item, key);  // a collection: item first
  else
    c.add(key, item);
}
template <class C>
auto findKeyed(const C& c, const QString& key) {
  if constexpr (requires { c.Find(key); })
    return c.Find(key);
  else
    return c.find(key);
}
}  // namespace srv_detail

// Adds the item under the key when the key is not empty and not present.
template <class Dic, class Item>
bool Add_Dic_Itm(Dic& dic, const QString& key, const Item& item) {
  if (key.isEmpty() || srv_detail::hasKey(dic, key)) return false;
  srv_detail::addKeyed(dic, key, item);
  return true;
}

// Adds the item (the key itself when the item is empty) under a key the collection does not hold yet; keys
// compare as the collection does. MMn_ErrNo: 0 when the key was present, 5 when it was missing.
template <class Col>
bool Add_Col_Itm(Col& col, const QString& key, const QString& item = QString()) {
  if (key.isEmpty()) return false;
  if (srv_detail::hasKey(col, key)) {
    Mod_Main::MMn_ErrNo = 0;
    return false;
  }
  Mod_Main::MMn_ErrNo = vb::ErrInvalidCall;
  srv_detail::addKeyed(col, key, item.isEmpty() ? key : item);
  return true;
}

// Reads the element under the key into `item` (when given). False when there is no collection or no such key.
template <class Col, class Item>
bool Chk_Col_Key(const Col* col, const QString& key, Item* item = nullptr) {
  if (!col) return false;
  const auto* found = srv_detail::findKeyed(*col, key);
  Mod_Main::MMn_ErrNo = found ? 0 : vb::ErrInvalidCall;
  if (!found) return false;
  if (item) *item = *found;
  return true;
}

namespace srv_detail {
template <class A, class B>
bool same(const A& a, const B& b) {
  if constexpr (std::is_arithmetic_v<A> && std::is_arithmetic_v<B>)
    return double(a) == double(b);
  else if constexpr (std::is_arithmetic_v<A> || std::is_arithmetic_v<B>)
    return false;
  else
    return QString(a) == QString(b);
}
}  // namespace srv_detail

// True when the value equals one of the candidates (numbers numerically, texts exactly).
template <class V, class... C>
bool Eq(const V& value, const C&... candidates) {
  return (srv_detail::same(value, candidates) || ...);
}

// True when low <= value <= high.
template <class V, class L, class H>
bool Rn(const V& value, const L& low, const H& high) {
  return low <= value && value <= high;
}

// The 1-based position of the first candidate equal to the value; 0 when none.
template <class V, class... C>
qint32 Ix(const V& value, const C&... candidates) {
  qint32 pos = 0, found = 0;
  ((++pos, found == 0 && srv_detail::same(value, candidates) ? (found = pos) : 0), ...);
  return found;
}
