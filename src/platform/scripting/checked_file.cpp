#include "platform/scripting/checked_file.h"

#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
  refuse(ErrPathAccess, QStringLiteral("「%1」は通常のファイルではないため、読み書きできません。").arg(path), path);
}

[[noreturn]] void refuseLoop(const QString& path) {
  refuse(ErrPathAccess, QStringLiteral("「%1」はリンクが循環しているため、読み書きできません。").arg(path), path);
}

[[noreturn]] void refuseTooLarge(const QString& path, qint64 maxBytes) {
  refuse(ErrOutOfMemory,
         QStringLiteral("「%1」は大きすぎるため、読み込めません。（上限 %2 バイト）").arg(path).arg(maxBytes), path);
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

// Where a link leads in the end, followed one step at a time so that a loop is seen; the path itself when it is no
// link. Empty when the chain goes round.
QString finalTarget(const QString& path) {
  QString at = QFileInfo(path).absoluteFilePath();
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const QFileInfo info(at);
    if (!info.isSymLink()) return at;
    at = QDir::cleanPath(info.symLinkTarget());
  }
  return {};
}

// The canonical form of a path whose last part may not exist yet.
QString canonicalOf(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.canonicalFilePath();
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QString() : path::Join(folder, info.fileName());
}

// The file opened for reading once it is known to be a regular file of at most maxBytes; its size in *size.
int openChecked(const QString& path, qint64 maxBytes, qint64* size) {
  if (path.isEmpty()) throw Error(ErrBadFileName, {}, path);
  // Not blocking, so a pipe is seen for what it is rather than waited on for a writer.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) failOpen(path, errno);
  Fd guard{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Error(ErrDeviceIO, {}, path);
  if (!S_ISREG(st.st_mode)) refuseNotAFile(path);
  if (st.st_size > maxBytes) refuseTooLarge(path, maxBytes);
  *size = st.st_size;
  guard.fd = -1;
  return fd;
}

}  // namespace

QByteArray ReadCheckedFile(const QString& path, qint64 maxBytes) {
  qint64 size = 0;
  Fd f{openChecked(path, maxBytes, &size)};
  QByteArray bytes = readUpTo(f.fd, size, maxBytes + 1, path);
  if (bytes.size() > maxBytes) refuseTooLarge(path, maxBytes);
  return bytes;
}

void CheckReadTarget(const QString& path, qint64 maxBytes) {
  qint64 size = 0;
  Fd f{openChecked(path, maxBytes, &size)};
}

TextFile ReadCheckedText(const QString& path, qint64 maxBytes, TextEncoding assume) {
  return DecodeText(ReadCheckedFile(path, maxBytes), assume);
}

void CheckWriteTarget(const QString& path) {
  if (path.isEmpty()) throw Error(ErrBadFileName, {}, path);
  const QFileInfo info(path);
  if (info.isSymLink()) {
    const QString target = finalTarget(path);
    if (target.isEmpty()) refuseLoop(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString lands = canonicalOf(target);
    if (folder.isEmpty() || lands.isEmpty() || !lands.startsWith(folder + QLatin1Char('/'))) {
      refuse(ErrPermission,
             QStringLiteral("「%1」はフォルダの外（%2）を指すリンクのため、書き込みません。").arg(path, target), path);
    }
  }
  // A folder keeps the whole-file write's own error; a device or a pipe would be replaced by a file.
  if (info.exists() && !info.isFile() && !info.isDir()) refuseNotAFile(path);
}

void WriteCheckedFile(const QString& path, const QByteArray& bytes) {
  CheckWriteTarget(path);
  WriteAllBytes(path, bytes);
}

void AppendCheckedFile(const QString& path, const QByteArray& bytes) {
  CheckWriteTarget(path);
  QFile file(path);
  if (QFileInfo(path).isDir()) throw Error(ErrPathAccess, {}, path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) throw Error(ErrPathNotFound, {}, path);
    throw Error(ErrPermission, {}, path);
  }
  if (file.write(bytes) != bytes.size() || !file.flush()) throw Error(ErrDeviceIO, {}, path);
}

bool IsRefusal(const Error& e) { return e.description() != Error::standardDescription(e.number()); }

void CopyCheckedFile(const QString& source, const QString& target, qint64 maxBytes) {
  CheckWriteTarget(target);
  const QByteArray bytes = ReadCheckedFile(source, maxBytes);
  const QString from = QFileInfo(source).canonicalFilePath();
  if (!from.isEmpty() && from == QFileInfo(target).canonicalFilePath()) throw Error(ErrPermission, {}, target);
  WriteAllBytes(target, bytes);
}

}  // namespace vb
