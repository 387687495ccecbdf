// A folder of things a careless or hostile project, shared folder or cloned repository can hold where a file is
// expected: links to a device and to a file outside the folder, a pipe, a folder, a link loop; names that are not
// valid UTF-8 (kRawNames); and a package whose entry has one byte changed. Made at run time in a temporary folder; each reader's tests walk kHostileKinds.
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

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyxtest {

// LinkToSibling: a link into a folder beside the folder whose name begins with the folder's own ("project2" beside
// "project"), which a check of the name's beginning alone would take for inside; the writers' own tables walk it.
enum class Hostile { LinkToDevZero, LinkOutside, Fifo, Directory, LinkLoop, LinkToSibling };

inline constexpr Hostile kHostileKinds[] = {Hostile::LinkToDevZero, Hostile::LinkOutside, Hostile::Fifo,
                                            Hostile::Directory, Hostile::LinkLoop};

inline const char* hostileName(Hostile k) {
  switch (k) {
    case Hostile::LinkToDevZero: return "a link to /dev/zero";
    case Hostile::LinkOutside: return "a link to a file outside the folder";
    case Hostile::Fifo: return "a pipe";
    case Hostile::Directory: return "a folder";
    case Hostile::LinkLoop: return "a link loop";
    case Hostile::LinkToSibling: return "a link into a sibling folder whose name begins with the folder's";
  }
  return "";
}

// Reading a link to a regular file outside is allowed (only writing through it is refused).
inline bool hostileToRead(Hostile k) { return k != Hostile::LinkOutside && k != Hostile::LinkToSibling; }

// What can stand in the place of one of the program's own folders (or of a file in one): a link to a folder of the
// user's, holding what stood there, so that whatever the program does through the link lands on the user's files;
// a link to a file of the user's; a pipe.
enum class InPlace { LinkToFolder, LinkToFile, Fifo };

inline constexpr InPlace kInPlaceKinds[] = {InPlace::LinkToFolder, InPlace::LinkToFile, InPlace::Fifo};

inline const char* inPlaceName(InPlace k) {
  switch (k) {
    case InPlace::LinkToFolder: return "a link to a folder of the user's";
    case InPlace::LinkToFile: return "a link to a file of the user's";
    case InPlace::Fifo: return "a pipe";
  }
  return "";
}

// File names as the file system holds them that are no valid UTF-8, as an archive made on a Japanese-locale system
// unpacks them, and one that is valid UTF-8 but spells the characters that stand for single bytes.
struct RawName {
  const char* what;
  QByteArray bytes;  // the name without its extension
};
inline const RawName kRawNames[] = {
    {"code page 932 (モジュール1)", QByteArray("\x83\x82\x83W\x83\x85\x81[\x83\x8b" "1")},
    {"bytes of no encoding", QByteArray("\xff\xfe")},
    {"UTF-8 of a character standing for a byte", QByteArray("\xef\x9e\x80" "x")},
};

class HostileFolder {
 public:
  HostileFolder(const HostileFolder&) = delete;
  HostileFolder& operator=(const HostileFolder&) = delete;
  // The temporary folder's own removal lists names as Qt decodes them and passes over those that are no UTF-8.
  ~HostileFolder() { removeBelow(QFile::encodeName(temp_.path())); }
  HostileFolder() {
    QDir(temp_.path()).mkpath(QStringLiteral("project"));
    QDir(temp_.path()).mkpath(QStringLiteral("outside"));
    QDir(temp_.path()).mkpath(QStringLiteral("project2"));
    for (const QString& path : {outsideFile(), siblingFile()})
      if (QFile f(path); f.open(QIODevice::WriteOnly)) f.write(outsideBytes());
  }

  // The folder the files belong to.
  QString folder() const { return temp_.path() + QStringLiteral("/project"); }
  QString at(const QString& name) const { return folder() + QLatin1Char('/') + name; }
  // A folder beside the folder, not in it, and a file there: what a link that climbs out reaches.
  QString outsideFolder() const { return temp_.path() + QStringLiteral("/outside"); }
  QString outsideFile() const { return outsideFolder() + QStringLiteral("/notes.txt"); }
  // A folder beside it whose name begins with the folder's own ("project2"), and a file there that holds
  // outsideBytes() too.
  QString siblingFile() const { return temp_.path() + QStringLiteral("/project2/notes.txt"); }
  static QByteArray outsideBytes() { return QByteArrayLiteral("the user's own notes\r\n"); }
  // What the user's files beside the folder hold now: the sibling's file when it changed, else the outside file.
  QByteArray outsideNow() const {
    QFile sibling(siblingFile());
    const QByteArray there = sibling.open(QIODevice::ReadOnly) ? sibling.readAll() : QByteArray();
    if (there != outsideBytes()) return there;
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
      case Hostile::LinkOutside:  // "../outside/notes.txt", as a cloned repository holds it
      case Hostile::LinkToSibling: {  // "../project2/notes.txt"
        const QString to = kind == Hostile::LinkOutside ? outsideFile() : siblingFile();
        const QString up = QDir(QFileInfo(path).absolutePath()).relativeFilePath(to);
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

  // Puts one thing in the place of `path` (anywhere, such as inside the data folder). A link to a folder leads to
  // the user's folder "outside/<name of path>", which takes over what stood at path (or is made empty); a link to a
  // file leads to outsideFile(). What stood at path is gone from there either way.
  void putInPlace(InPlace kind, const QString& path) const {
    const QByteArray p = QFile::encodeName(path);
    const QString users = outsideFolder() + QLatin1Char('/') + QFileInfo(path).fileName();
    removeBelow(QFile::encodeName(users));
    ::rmdir(QFile::encodeName(users).constData());
    ::unlink(QFile::encodeName(users).constData());
    struct stat st {};
    if (::lstat(p.constData(), &st) == 0) {
      if (kind == InPlace::LinkToFolder && S_ISDIR(st.st_mode)) {
        ::rename(p.constData(), QFile::encodeName(users).constData());
      } else if (S_ISDIR(st.st_mode)) {
        removeBelow(p);
        ::rmdir(p.constData());
      } else {
        ::unlink(p.constData());
      }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (kind) {
      case InPlace::LinkToFolder:
        QDir().mkpath(users);
        // A file of the user's own beside what the program keeps there.
        if (QFile f(users + QStringLiteral("/mine.txt")); f.open(QIODevice::WriteOnly)) f.write(outsideBytes());
        ::symlink(QFile::encodeName(users).constData(), p.constData());
        break;
      case InPlace::LinkToFile: ::symlink(QFile::encodeName(outsideFile()).constData(), p.constData()); break;
      case InPlace::Fifo: ::mkfifo(p.constData(), 0600); break;
    }
  }
  // What stands at path now, not followed: a link with where it leads, a pipe, a folder, a file, or nothing.
  static QString standing(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("a link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("a pipe");
    return S_ISDIR(st.st_mode) ? QStringLiteral("a folder") : QStringLiteral("a file");
  }
  // Everything outside as it stands: each entry's name, kind, mode and bytes, so a test can tell that nothing there
  // was removed, added, written or re-permissioned.
  QStringList outsideState() const {
    QStringList out;
    describe(QFile::encodeName(outsideFolder()), QByteArray(), out);
    return out;
  }

  // The folder's path as bytes, and a name under it (a sub-folder's too) by its own bytes.
  QByteArray native() const { return QFile::encodeName(folder()); }
  QByteArray nativeAt(const QByteArray& name) const { return native() + '/' + name; }
  // Writes a file under a name given as bytes (its sub-folders made), and reads one back; "<missing>" when none.
  bool putRaw(const QByteArray& name, const QByteArray& bytes) const {
    const QByteArray path = nativeAt(name);
    for (qsizetype slash = path.indexOf('/', native().size() + 1); slash > 0; slash = path.indexOf('/', slash + 1))
      ::mkdir(path.left(slash).constData(), 0777);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
  }
  QByteArray readRaw(const QByteArray& name) const {
    const int fd = ::open(nativeAt(name).constData(), O_RDONLY);
    if (fd < 0) return QByteArrayLiteral("<missing>");
    QByteArray out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
    ::close(fd);
    return out;
  }
  // The names in a folder under it ("" the folder itself) as bytes, sorted.
  QList<QByteArray> rawNames(const QByteArray& under = {}) const {
    return namesIn(under.isEmpty() ? native() : nativeAt(under));
  }

 private:
  // The names in a folder by their own bytes, sorted; none when it cannot be listed.
  static QList<QByteArray> namesIn(const QByteArray& folder) {
    QList<QByteArray> out;
    DIR* d = ::opendir(folder.constData());
    if (!d) return out;
    while (const dirent* e = ::readdir(d)) {
      const QByteArray n(e->d_name);
      if (n != "." && n != "..") out << n;
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }

  // Removes everything in the folder by the names' own bytes; links are removed, never followed.
  static void removeBelow(const QByteArray& folder) {
    for (const QByteArray& n : namesIn(folder)) {
      const QByteArray path = folder + '/' + n;
      struct stat st {};
      if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        removeBelow(path);
        ::rmdir(path.constData());
      } else {
        ::unlink(path.constData());
      }
    }
  }

  static void describe(const QByteArray& path, const QByteArray& shown, QStringList& out) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return;
    QString line = QString::fromLocal8Bit(shown.isEmpty() ? QByteArray(".") : shown) +
                   QStringLiteral(" mode %1").arg(st.st_mode, 0, 8);
    if (S_ISREG(st.st_mode)) {
      QFile f(QFile::decodeName(path));
      line += QStringLiteral(" bytes ") + QString::fromLatin1((f.open(QIODevice::ReadOnly) ? f.readAll() : "?").toHex());
    }
    out << line;
    if (!S_ISDIR(st.st_mode)) return;
    for (const QByteArray& n : namesIn(path)) describe(path + '/' + n, shown.isEmpty() ? n : shown + '/' + n, out);
  }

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
