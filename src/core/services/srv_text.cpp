/*
 * Converts text fields into typed values, builds long texts in a growing buffer, and reads and
 * writes whole code page 932 files. The record templates of the header pass each field to the
 * fromText overload of the receiving type, and a field that does not convert raises a type
 * mismatch. The file helpers come in two kinds: those for the data folder report failure by their
 * result, while those that take a full path raise errors.
 */
#include "core/services/srv_text.h"

#include "platform/scripting/checked_file.h"
#include "platform/scripting/own_folder.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/scripting/vb_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace srv_detail {

// An empty record gives no fields, so Srv_Sep_TSp sets its variables to their defaults; a plain
// split would give one empty field, which a number refuses. An empty delimiter keeps the record
// whole, where a plain split would cut between the characters.
QStringList splitRecord(const QString& record, const QString& delimiter) {
  if (record.isEmpty()) return {};
  if (delimiter.isEmpty()) return {record};
  return record.split(delimiter);
}

void fromText(const QString& field, QString& out) { out = field; }

void fromText(const QString& field, QVariant& out) { out = field; }

// An empty field is a mismatch too, not zero. The variable is written only after the conversion
// succeeds.
void fromText(const QString& field, double& out) {
  bool ok = false;
  const double v = field.trimmed().toDouble(&ok);
  if (!ok) throw vb::Error(vb::ErrTypeMismatch);
  out = v;
}

void fromText(const QString& field, float& out) {
  double v = 0;
  fromText(field, v);
  out = float(v);
}

void fromText(const QString& field, qint64& out) {
  const QString t = field.trimmed();
  bool ok = false;
  // Plain digits are read as an integer first, because a double would lose the last digit of a
  // value such as 9007199254740993.
  const qint64 v = t.toLongLong(&ok);
  if (ok) {
    out = v;
    return;
  }
  // Texts such as "&H1F" fail both the decimal and the floating-point reading, so they need this
  // branch before the last attempt.
  if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
    out = qint64(vb::Val(t));
    return;
  }
  // Fractions and exponents such as "12.6" or "1E3" arrive here, and text that is no number raises
  // the mismatch.
  double d = 0;
  fromText(t, d);
  out = vb::CLng(d);
}

void fromText(const QString& field, bool& out) {
  const QString t = field.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    out = true;
  } else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    out = false;
  } else {
    // Any number other than zero counts as true, so "-1" and "1" both do; an empty field raises
    // the mismatch.
    double d = 0;
    fromText(t, d);
    out = d != 0;
  }
}

void fromText(const QString& field, QDate& out) {
  const QString t = field.trimmed();
  // "2024/3/5" fails the first two patterns and passes the third, while "2024-3-5" matches none
  // and raises.
  for (const char* f : {"yyyy/MM/dd", "yyyy-MM-dd", "yyyy/M/d"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) {
      out = d;
      return;
    }
  }
  throw vb::Error(vb::ErrTypeMismatch);
}

}  // namespace srv_detail

void Srv_Set_Txt(QString& buffer, QStringView text, qint32& position, qint32 growth) {
  VB_PLACE("Mod_Service -> Srv_Set_Txt");
  {
    if (text.isEmpty()) return;
    // A growth that is not positive would never make room.
    if (growth <= 0 || position < 1) throw vb::Error(vb::ErrInvalidCall);
    // Text that lies in the buffer itself is copied out before the buffer moves.
    if (text.data() >= buffer.constData() && text.data() < buffer.constData() + buffer.size())
      return Srv_Set_Txt(buffer, QStringView(text.toString()), position, growth);
    // The position counts from 1, so this is the zero-based index just behind the text. With 10
    // characters in the buffer, position 9, "abc" and a growth of 10, the end is 11, one step
    // makes the buffer 20 long, and the position becomes 12.
    const qsizetype end = qsizetype(position) + text.size() - 1;
    if (buffer.size() <= end) {
      const qsizetype steps = (end - buffer.size()) / growth + 1;
      buffer.resize(buffer.size() + steps * growth, QLatin1Char(' '));
    }
    // Overwrites as many characters as the text has, so what follows in the buffer does not shift.
    buffer.replace(position - 1, text.size(), text.data(), text.size());
    position += qint32(text.size());
  }
}

bool Srv_Chk_Fdr(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

namespace {
QString dataFile(const QString& fileName) { return vb::path::Join(Mod_Main::MMn_DatFd, fileName); }
// The reports and logs of the data folder, and the text files compared or kept as code snapshots: far beyond any
// module's code or any report.
constexpr qint64 kMaxTextBytes = qint64(64) << 20;
}  // namespace

qint64 Srv_Fil_Sz(const QString& fileName) {
  const QFileInfo fi(dataFile(fileName));
  // An empty file gives 0 and a folder gives -1.
  return fi.isFile() ? fi.size() : -1;
}

bool Srv_Fil_Ctl(int mode, const QString& fileName, QString& text) {
  try {
    const QString path = dataFile(fileName);
    switch (mode) {
      case 1: {
        text.clear();
        if (Mod_Main::MMn_DatFd.isEmpty()) return false;
        const QByteArray bytes = vb::ReadCheckedFile(path, kMaxTextBytes);
        // The two bytes cut off match the CR LF that mode 2 appends, though their value is not
        // checked. A file of exactly two bytes is a success with empty text; a shorter one is a
        // failure.
        if (bytes.size() < 2) return false;
        text = vb::FromCp932(bytes.left(bytes.size() - 2));
        return true;
      }
      case 2: {
        if (Mod_Main::MMn_DatFd.isEmpty()) return false;
        vb::WriteCheckedFile(path, vb::ToCp932(text + QStringLiteral("\r\n")));
        return true;
      }
      case 3:
        return !Mod_Main::MMn_DatFd.isEmpty() && vb::OwnFolder::OfDataFolder(Mod_Main::MMn_DatFd).remove(path);
      default:
        return true;
    }
  } catch (...) {
    if (mode == 1) text.clear();
    return false;
  }
}

bool Srv_RAl_TFl(const QString& path, QString& text) {
  VB_PLACE("Mod_Service -> Srv_RAl_TFl");
  // Cleared before the read, so that an error leaves no earlier text behind.
  text.clear();
  QByteArray bytes;
  try {
    bytes = vb::ReadCheckedFile(path, kMaxTextBytes);
  } catch (const vb::Error& e) {
    if (vb::IsRefusal(e)) throw;
    // A file in a missing folder is a missing file here, as it always was.
    throw vb::Error(e.number() == vb::ErrPathNotFound ? int(vb::ErrFileNotFound) : e.number());
  }
  text = vb::FromCp932(bytes);
  return true;
}

bool Srv_WAl_TFl(const QString& path, const QString& text) {
  VB_PLACE("Mod_Service -> Srv_WAl_TFl");
  if (path.isEmpty()) throw vb::Error(vb::ErrBadFileName);
  const QString folder = vb::path::Folder(path);
  // A bare file name has no folder part and skips this test.
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) throw vb::Error(vb::ErrPathNotFound);
  vb::WriteCheckedFile(path, vb::ToCp932(text));
  return true;
}
