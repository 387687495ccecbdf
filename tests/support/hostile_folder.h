// A folder of things a careless or hostile project, shared folder or cloned repository can hold where a file is
// expected: links to a device and to a file outside the folder, a pipe, a folder, a link loop; and a package whose
// entry has one byte changed. Made at run time in a temporary folder; each reader's tests walk kHostileKinds.
// Only for writers that refuse links out of their folder: one that follows them would, run as root, put a plain
// file in place of /dev/zero.
#pragma once

#include "support/forged_zip.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace vyxtest {

enum class Hostile { LinkToDevZero, LinkOutside, Fifo, Directory, LinkLoop };

inline constexpr Hostile kHostileKinds[] = {Hostile::LinkToDevZero, Hostile::LinkOutside, Hostile::Fifo,
                                            Hostile::Directory, Hostile::LinkLoop};

inline const char* hostileName(Hostile k) {
  switch (k) {
    case Hostile::LinkToDevZero: return "a link to /dev/zero";
    case Hostile::LinkOutside: return "a link to a file outside the folder";
    case Hostile::Fifo: return "a pipe";
    case Hostile::Directory: return "a folder";
    case Hostile::LinkLoop: return "a link loop";
  }
  return "";
}

// Reading a link to a regular file outside is allowed (only writing through it is refused).
inline bool hostileToRead(Hostile k) { return k != Hostile::LinkOutside; }

class HostileFolder {
 public:
  HostileFolder() {
    QDir(temp_.path()).mkpath(QStringLiteral("project"));
    QDir(temp_.path()).mkpath(QStringLiteral("outside"));
    QFile f(outsideFile());
    if (f.open(QIODevice::WriteOnly)) f.write(outsideBytes());
  }

  // The folder the files belong to.
  QString folder() const { return temp_.path() + QStringLiteral("/project"); }
  QString at(const QString& name) const { return folder() + QLatin1Char('/') + name; }
  // A folder beside the folder, not in it, and a file there: what a link that climbs out reaches.
  QString outsideFolder() const { return temp_.path() + QStringLiteral("/outside"); }
  QString outsideFile() const { return outsideFolder() + QStringLiteral("/notes.txt"); }
  static QByteArray outsideBytes() { return QByteArrayLiteral("the user's own notes\r\n"); }
  QByteArray outsideNow() const {
    QFile f(outsideFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Puts one hostile thing at `name` inside the folder (replacing what stood there) and returns its path.
  QString put(Hostile kind, const QString& name) const {
    const QString path = at(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QDir(path).removeRecursively();
    const QByteArray p = QFile::encodeName(path);
    switch (kind) {
      case Hostile::LinkToDevZero: ::symlink("/dev/zero", p.constData()); break;
      case Hostile::LinkOutside: {  // "../outside/notes.txt", as a cloned repository holds it
        const QString up = QDir(QFileInfo(path).absolutePath()).relativeFilePath(outsideFile());
        ::symlink(QFile::encodeName(up).constData(), p.constData());
        break;
      }
      case Hostile::Fifo: ::mkfifo(p.constData(), 0600); break;
      case Hostile::Directory: QDir().mkpath(path); break;
      case Hostile::LinkLoop: {
        const QString other = path + QStringLiteral(".loop");
        QFile::remove(other);
        QFile::link(path, other);
        QFile::link(other, path);
        break;
      }
    }
    return path;
  }

 private:
  QTemporaryDir temp_;
};

// A package (zip) whose entry `name` is stored uncompressed with one byte changed after its CRC was taken: only the
// CRC check can tell it is damaged.
inline QByteArray zipWithFlippedByte(QList<ZipEntry> entries, const QByteArray& name) {
  QByteArray zip;
  QByteArray data;
  for (ZipEntry& e : entries) {
    e.stored = true;
    if (e.name == name) data = e.data;
  }
  zip = forgedZip(entries);
  const qsizetype at = zip.indexOf(data);
  if (!data.isEmpty() && at >= 0) zip[at + data.size() / 2] = char(zip[at + data.size() / 2] ^ 0x20);
  return zip;
}

}  // namespace vyxtest
