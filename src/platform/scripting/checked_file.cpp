#include "platform/scripting/checked_file.h"

#include "platform/scripting/code_page.h"
#include "platform/scripting/own_folder.h"
#include "platform/scripting/vb_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <tuple>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {
namespace {

// As many links as the system follows before it calls it a loop.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void refuse(int number, const QString& description, const QString& path) {
  throw Error(number, description, path);
}

[[noreturn]] void refuseNotAFile(const QString& path) {
  refuse(ErrPathAccess, QStringLiteral("「%1」は通常のファイルではないため、読み書きできません。").arg(ShownPath(path)), path);
}

[[noreturn]] void refuseLoop(const QString& path) {
  refuse(ErrPathAccess, QStringLiteral("「%1」はリンクが循環しているため、読み書きできません。").arg(ShownPath(path)), path);
}

[[noreturn]] void refuseTooLarge(const QString& path, qint64 maxBytes) {
  refuse(ErrOutOfMemory,
         QStringLiteral("「%1」は大きすぎるため、読み込めません。（上限 %2 バイト）").arg(ShownPath(path)).arg(maxBytes), path);
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Why open() failed, as the whole-file helpers report it.
[[noreturn]] void failOpen(const QString& path, int error) {
  switch (error) {
    case ELOOP: refuseLoop(path);
    case ENOENT:
      if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) throw Error(ErrPathNotFound, {}, path);
      throw Error(ErrFileNotFound, {}, path);
    case ENOTDIR: throw Error(ErrPathNotFound, {}, path);
    case EISDIR: refuseNotAFile(path);
    case EACCES:
    case EPERM: throw Error(ErrPermission, {}, path);
    default: throw Error(ErrDeviceIO, {}, path);
  }
}

// Reads up to `limit` bytes; fewer only at the end of the file.
QByteArray readUpTo(int fd, qint64 expected, qint64 limit, const QString& path) {
  QByteArray bytes;
  bytes.resize(qsizetype(std::min(expected, limit)));
  qint64 got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got >= limit) break;
      // The size it claimed is read: most files end here, which a read into a small buffer of its own shows
      // without growing (and so copying) the whole one.
      char probe[512];
      ssize_t r;
      do r = ::read(fd, probe, size_t(std::min<qint64>(limit - got, qint64(sizeof probe))));
      while (r < 0 && errno == EINTR);
      if (r < 0) throw Error(ErrDeviceIO, {}, path);
      if (r == 0) break;
      // A file that runs on past the size it claimed grows the buffer a step at a time, up to the limit.
      bytes.resize(qsizetype(std::min<qint64>(limit, got + std::max<qint64>(r, 1 << 16))));
      std::memcpy(bytes.data() + got, probe, size_t(r));
      got += r;
      continue;
    }
    const ssize_t r = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw Error(ErrDeviceIO, {}, path);
    if (r == 0) break;
    got += r;
  }
  bytes.truncate(qsizetype(got));
  return bytes;
}

// The folder part of a native path ("/" for a file at the root, "." for a bare name).
QByteArray folderOf(const QByteArray& native) {
  const qsizetype slash = native.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
}

QByteArray absoluteNative(const QByteArray& native) {
  return native.startsWith('/') ? native : NativePath(QDir::currentPath()) + '/' + native;
}

// The file system's canonical form of a path whose last part may not exist yet; "" when its folder does not.
QByteArray canonicalOf(const QByteArray& native) {
  char buf[PATH_MAX];
  if (::realpath(native.constData(), buf)) return QByteArray(buf);
  if (!::realpath(folderOf(native).constData(), buf)) return {};
  const QByteArray folder(buf);
  return (folder == "/" ? QByteArray() : folder) + '/' + native.mid(native.lastIndexOf('/') + 1);
}

// Where a link leads in the end, followed one step at a time so that a loop is seen; the path itself when it is no
// link. nullopt when the chain goes round.
std::optional<QByteArray> finalTarget(QByteArray at) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    QByteArray to(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(at.constData(), to.data(), size_t(to.size()));
    if (n < 0) return at;
    to.truncate(n);
    at = to.startsWith('/') ? to : folderOf(at) + '/' + to;
  }
  return std::nullopt;
}

// Where a write to the path lands (the file a link within the folder leads to, or the path itself), after the
// refusals CheckWriteTarget names. Worked on the path's own bytes, so a name that is not UTF-8 is judged as the
// file system sees it.
QByteArray writeLanding(const QString& path, LinkRule links) {
  if (path.isEmpty()) throw Error(ErrBadFileName, {}, path);
  const QByteArray native = absoluteNative(NativePath(path));
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0) return native;  // no file yet: the write says what is missing
  QByteArray lands = native;
  if (S_ISLNK(st.st_mode)) {
    const std::optional<QByteArray> target = finalTarget(native);
    if (!target) refuseLoop(path);
    if (links == LinkRule::NoLink) {
      refuse(ErrPermission,
             QStringLiteral("「%1」は %2 を指すリンクのため、書き込みません。")
                 .arg(ShownPath(path), ShownPath(PathFromNative(*target))),
             path);
    }
    const QByteArray folder = canonicalOf(folderOf(native));
    const QByteArray canonical = canonicalOf(*target);
    if (folder.isEmpty() || canonical.isEmpty() || !canonical.startsWith(folder + '/')) {
      refuse(ErrPermission,
             QStringLiteral("「%1」はフォルダの外（%2）を指すリンクのため、書き込みません。")
                 .arg(ShownPath(path), ShownPath(PathFromNative(*target))),
             path);
    }
    lands = *target;
    if (::stat(native.constData(), &st) != 0) return lands;  // a link within the folder to a file not made yet
  }
  // A folder keeps the whole-file write's own error; a device or a pipe would be replaced by a file.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) refuseNotAFile(path);
  return lands;
}

// Writes every byte to the file; 0, or the error that stopped it.
int writeWhole(int fd, const QByteArray& bytes) {
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : EIO;
    done += w;
  }
  return 0;
}

// The whole-file write for a file whose name the run time's write cannot say (its names are QStrings, which hold
// only valid UTF-8 names): the same steps on the name's own bytes, a temporary file in the same folder renamed
// over the old one once every byte is written.
void writeNative(const QByteArray& native, const QString& path, const QByteArray& bytes) {
  struct stat st {};
  if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) throw Error(ErrPathAccess, {}, path);
  const bool existed = ::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
  QByteArray temp = folderOf(native) + "/.vyx-write-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int error = errno;
    struct stat folder {};
    if (::stat(folderOf(native).constData(), &folder) != 0) throw Error(ErrPathNotFound, {}, path);
    if (error == EACCES || error == EPERM || error == EROFS) throw Error(ErrPermission, {}, path);
    throw WriteError(path, error);
  }
  Fd f{fd};
  auto fail = [&](int error) {
    ::unlink(temp.constData());
    throw WriteError(path, error);
  };
  ::fchmod(fd, existed ? (st.st_mode & 07777) : 0644);
  if (const int error = writeWhole(fd, bytes)) fail(error);
  f.fd = -1;
  if (::close(fd) != 0) fail(errno);
  if (::rename(temp.constData(), native.constData()) != 0) {
    ::unlink(temp.constData());
    throw Error(ErrPermission, {}, path);
  }
}

// The checked write itself, after CheckWriteTarget. The run time's write follows a link at the name, so under
// NoLink the file is always renamed over the name itself.
void writeChecked(const QString& path, const QByteArray& bytes, LinkRule links) {
  const QByteArray lands = writeLanding(path, links);
  if (links == LinkRule::WithinFolder && NativePath(path) == QFile::encodeName(path)) WriteAllBytes(path, bytes);
  else writeNative(lands, path, bytes);
}

// The file opened for reading once it is known to be a regular file of at most maxBytes; its size in *size, and
// its modification time in *modified when asked for.
int openChecked(const QString& path, qint64 maxBytes, qint64* size, struct timespec* modified = nullptr) {
  if (path.isEmpty()) throw Error(ErrBadFileName, {}, path);
  // Not blocking, so a pipe is seen for what it is rather than waited on for a writer.
  const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) failOpen(path, errno);
  Fd guard{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Error(ErrDeviceIO, {}, path);
  if (!S_ISREG(st.st_mode)) refuseNotAFile(path);
  if (st.st_size > maxBytes) refuseTooLarge(path, maxBytes);
  *size = st.st_size;
  if (modified) *modified = st.st_mtim;
  guard.fd = -1;
  return fd;
}

QByteArray readChecked(const QString& path, qint64 maxBytes, struct timespec* modified) {
  qint64 size = 0;
  Fd f{openChecked(path, maxBytes, &size, modified)};
  QByteArray bytes = readUpTo(f.fd, size, maxBytes + 1, path);
  if (bytes.size() > maxBytes) refuseTooLarge(path, maxBytes);
  return bytes;
}

}  // namespace

QByteArray ReadCheckedFile(const QString& path, qint64 maxBytes) { return readChecked(path, maxBytes, nullptr); }

void CheckReadTarget(const QString& path, qint64 maxBytes) {
  qint64 size = 0;
  Fd f{openChecked(path, maxBytes, &size)};
}

TextFile ReadCheckedText(const QString& path, qint64 maxBytes, TextEncoding assume) {
  return DecodeText(ReadCheckedFile(path, maxBytes), assume);
}

void CheckWriteTarget(const QString& path, LinkRule links) { writeLanding(path, links); }

void WriteCheckedFile(const QString& path, const QByteArray& bytes, LinkRule links) {
  writeChecked(path, bytes, links);
}

void AppendCheckedFile(const QString& path, const QByteArray& bytes) {
  CheckWriteTarget(path);
  QFile file(path);
  if (QFileInfo(path).isDir()) throw Error(ErrPathAccess, {}, path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) throw Error(ErrPathNotFound, {}, path);
    throw Error(ErrPermission, {}, path);
  }
  if (file.write(bytes) != bytes.size() || !file.flush()) throw WriteError(path, file);
}

bool IsRefusal(const Error& e) { return e.description() != Error::standardDescription(e.number()); }

void CopyCheckedFile(const QString& source, const QString& target, qint64 maxBytes, LinkRule links) {
  CheckWriteTarget(target, links);
  struct timespec modified {};
  const QByteArray bytes = readChecked(source, maxBytes, &modified);
  const QString from = QFileInfo(source).canonicalFilePath();
  if (!from.isEmpty() && from == QFileInfo(target).canonicalFilePath()) throw Error(ErrPermission, {}, target);
  writeChecked(target, bytes, links);
  // A copy keeps its source's modification time, as the file system's copy does: copies are told apart by it, and
  // one stamped with the time of copying would count as newer than the file it came from. The copy itself is whole
  // either way, so a time that cannot be set is passed over.
  const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
  ::utimensat(AT_FDCWD, absoluteNative(NativePath(target)).constData(), times,
              links == LinkRule::NoLink ? AT_SYMLINK_NOFOLLOW : 0);
}

QString PathFromNative(const QByteArray& native) {
  QString path = DecodeUtf8Lossless(native);
  if (EncodeUtf8Lossless(path) == native) return path;
  // A name whose valid UTF-8 spells reserved characters themselves: every byte beyond ASCII kept as it is.
  path.clear();
  for (const char c : native) path += uchar(c) < 0x80 ? QChar(uchar(c)) : RawByteChar(uchar(c));
  return path;
}

QByteArray NativePath(const QString& path) { return EncodeUtf8Lossless(path); }

QString ShownPath(const QString& path) {
  QString shown;
  for (const QChar c : path) {
    if (IsRawByteChar(c))
      shown += QStringLiteral("\\x") + QString::number(c.unicode() - kRawByteFirst, 16).toUpper().rightJustified(2, u'0');
    else
      shown += c;
  }
  return shown;
}

namespace {

// Removes the oldest copies kept aside of path under the mark (".damaged", ".unsaved") beyond the newest few, each
// as a file or a link, never followed; kept (the copy just made) counts as the newest. A copy's age is the time it
// was kept aside (its entry's change time).
void dropOldestKept(const QString& path, const QString& mark, const QString& kept) {
  const QString folder = QFileInfo(path).absolutePath();
  const QString prefix = QFileInfo(path).fileName() + mark;
  struct Copy {
    QString path;
    bool newest;
    qint64 keptAt;
    int number;
  };
  std::vector<Copy> copies;
  const QStringList names =
      QDir(folder).entryList({prefix + u'*'}, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const QString rest = name.mid(prefix.size());
    bool numbered = rest.isEmpty();
    const int number = rest.isEmpty() ? 1 : rest.toInt(&numbered);
    if (!numbered || rest.startsWith(u'0') || rest.startsWith(u'+')) continue;
    const QString p = folder + u'/' + name;
    struct stat st {};
    if (::lstat(NativePath(p).constData(), &st) != 0) continue;
    copies.push_back({p, p == kept, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, number});
  }
  std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
    return std::tie(a.newest, a.keptAt, a.number) < std::tie(b.newest, b.keptAt, b.number);
  });
  const OwnFolder own(folder);
  for (size_t i = 0; i + kKeptCopies < copies.size(); ++i) own.remove(copies[i].path);
}

// The name of the n-th copy of path kept under the mark: the mark itself for the first, then the mark and n.
QString keptName(const QString& path, const QString& mark, int n) {
  return path + mark + (n == 1 ? QString() : QString::number(n));
}

constexpr int kMaxKeptNumber = 999;

}  // namespace

QString KeepDamaged(const QString& path) {
  const QString mark = QStringLiteral(".damaged");
  struct stat st {};
  if (::lstat(NativePath(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  for (int n = 1; n <= kMaxKeptNumber; ++n) {
    const QString kept = keptName(path, mark, n);
    struct stat there {};
    if (::lstat(NativePath(kept).constData(), &there) == 0) continue;
    if (::rename(NativePath(path).constData(), NativePath(kept).constData()) != 0) return {};
    dropOldestKept(path, mark, kept);
    return kept;
  }
  return {};
}

QString KeepUnsaved(const QString& path, const QByteArray& bytes) {
  const QString mark = QStringLiteral(".unsaved");
  for (int n = 1; n <= kMaxKeptNumber; ++n) {
    const QString kept = keptName(path, mark, n);
    // Made new: whatever stands at the name (another program's copy kept at this very moment, a link) is left as
    // it is, and the next number tried.
    const int fd = ::open(NativePath(kept).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {};
    const bool written = writeWhole(fd, bytes) == 0;
    if (::close(fd) != 0 || !written) {
      ::unlink(NativePath(kept).constData());
      return {};
    }
    dropOldestKept(path, mark, kept);
    return kept;
  }
  return {};
}

}  // namespace vb
