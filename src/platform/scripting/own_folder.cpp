#include "platform/scripting/own_folder.h"

#include "platform/scripting/app_paths.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/path.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vb {
namespace {

// Deeper than any folder of the program's own; a deeper tree is left rather than walked without end.
constexpr int kMaxDepth = 64;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A folder entered by name from the folder fd, never through a link (nor waited on, were it a pipe).
Fd enter(int fd, const QByteArray& name) {
  return Fd(::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

// The user's data folder itself may be a link to a folder of the user's own, as a user who keeps the data elsewhere
// makes it: a folder that the user owns and no one else may write. A link to anyone else's folder, one others may
// write in, or one that leads nowhere is no data folder. Checked on the handle the folder is then used through.
Fd enterDataFolderLink(int fd, const QByteArray& name) {
  struct stat st {};
  if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) return Fd();
  Fd target(::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!target.valid() || ::fstat(target.get(), &st) != 0) return Fd();
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Fd();
  return target;
}

// The folder `name` of the folder fd, whose whole path is `path`: entered without following a link, but for the
// user's data folder linked to a folder of the user's own.
Fd enterOwn(int fd, const QByteArray& name, const QString& path) {
  Fd in = enter(fd, name);
  if (in.valid() || (errno != ELOOP && errno != ENOTDIR) || QDir::cleanPath(path) != QDir::cleanPath(DataRoot()))
    return in;
  return enterDataFolderLink(fd, name);
}

mode_t modeOf(QFileDevice::Permissions p) {
  mode_t m = 0;
  if (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser)) m |= S_IRUSR;
  if (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser)) m |= S_IWUSR;
  if (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser)) m |= S_IXUSR;
  if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
  if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
  if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
  if (p & QFileDevice::ReadOther) m |= S_IROTH;
  if (p & QFileDevice::WriteOther) m |= S_IWOTH;
  if (p & QFileDevice::ExeOther) m |= S_IXOTH;
  return m;
}

// Removes the entry `name` of the folder fd: a folder with everything in it, anything else (a link too) as it is.
bool removeAt(int fd, const QByteArray& name, int depth) {
  struct stat st {};
  if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(fd, name.constData(), 0) == 0 || errno == ENOENT;
  if (depth > kMaxDepth) return false;
  Fd inner = enter(fd, name);
  if (!inner.valid()) return false;
  DIR* d = ::fdopendir(::dup(inner.get()));
  if (!d) return false;
  QList<QByteArray> names;
  while (const dirent* e = ::readdir(d)) {
    const QByteArray n(e->d_name);
    if (n != "." && n != "..") names << n;
  }
  ::closedir(d);
  bool all = true;
  for (const QByteArray& n : names) all = removeAt(inner.get(), n, depth + 1) && all;
  return all && (::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// The folder a path's last part lies in, opened by walking down from the base, and that part's name.
struct OwnFolderStep {
  Fd folder;
  QByteArray name;
};

// The parts of path below base; nullopt when path does not lie below it (or is the base itself).
std::optional<QStringList> partsBelow(const QString& base, const QString& path) {
  const QString clean = QDir::cleanPath(QFileInfo(path).isAbsolute() ? path : QDir::current().absoluteFilePath(path));
  const QString prefix = base.endsWith(u'/') ? base : base + u'/';
  if (!clean.startsWith(prefix) || clean.size() == prefix.size()) return std::nullopt;
  const QStringList parts = clean.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return std::nullopt;
  return parts;
}

// Walks from the base to the folder of path's last part, each folder entered without following a link; with
// `make`, missing folders are made on the way. Nothing when path is no path below base or a folder on the way is
// a link, no folder, or missing.
std::optional<OwnFolderStep> walk(const QString& base, const QString& path, bool make) {
  const std::optional<QStringList> parts = partsBelow(base, path);
  if (!parts) return std::nullopt;
  if (make && !QFileInfo(base).isDir() && !QDir().mkpath(base)) return std::nullopt;
  Fd at(::open(NativePath(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.valid()) return std::nullopt;
  QString here = base;
  for (qsizetype i = 0; i + 1 < parts->size(); ++i) {
    const QByteArray name = NativePath(parts->at(i));
    here = path::Join(here, parts->at(i));
    if (make) ::mkdirat(at.get(), name.constData(), 0777);  // an existing one is fine; entering it says the rest
    Fd next = enterOwn(at.get(), name, here);
    if (!next.valid()) return std::nullopt;
    at = std::move(next);
  }
  return OwnFolderStep{std::move(at), NativePath(parts->last())};
}

}  // namespace

OwnFolder::OwnFolder(const QString& base) : base_(QDir::cleanPath(QDir::current().absoluteFilePath(base))) {}

OwnFolder OwnFolder::Data() { return OwnFolder(path::Folder(DataRoot())); }

OwnFolder OwnFolder::OfDataFolder(const QString& editionFolder) {
  return OwnFolder(path::Folder(path::Folder(QDir::cleanPath(editionFolder))));
}

OwnFolder::Kind OwnFolder::kindOf(const QString& path) const {
  const std::optional<OwnFolderStep> step = walk(base_, path, false);
  if (!step) return Kind::Unreachable;
  struct stat st {};
  if (::fstatat(step->folder.get(), step->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Kind::Missing : Kind::Unreachable;
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

QStringList OwnFolder::entries(const QString& path) const {
  const std::optional<OwnFolderStep> step = walk(base_, path, false);
  if (!step) return {};
  Fd folder = enterOwn(step->folder.get(), step->name, path);
  if (!folder.valid()) return {};
  DIR* d = ::fdopendir(::dup(folder.get()));
  if (!d) return {};
  QStringList names;
  while (const dirent* e = ::readdir(d)) {
    const QByteArray n(e->d_name);
    if (n != "." && n != "..") names << PathFromNative(n);
  }
  ::closedir(d);
  names.sort();
  return names;
}

bool OwnFolder::makeFolder(const QString& path) const {
  if (QDir::cleanPath(path) == base_) return QFileInfo(base_).isDir() || QDir().mkpath(base_);
  const std::optional<OwnFolderStep> step = walk(base_, path, true);
  if (!step) return false;
  ::mkdirat(step->folder.get(), step->name.constData(), 0777);
  return enterOwn(step->folder.get(), step->name, path).valid();
}

bool OwnFolder::remove(const QString& path) const {
  const std::optional<OwnFolderStep> step = walk(base_, path, false);
  if (!step) return false;
  struct stat st {};
  if (::fstatat(step->folder.get(), step->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(st.st_mode)) return false;
  return ::unlinkat(step->folder.get(), step->name.constData(), 0) == 0;
}

bool OwnFolder::removeTree(const QString& path) const {
  const std::optional<OwnFolderStep> step = walk(base_, path, false);
  if (!step) return false;
  return removeAt(step->folder.get(), step->name, 0);
}

bool OwnFolder::setPermissions(const QString& path, QFileDevice::Permissions permissions) const {
  const std::optional<OwnFolderStep> step = walk(base_, path, false);
  if (!step) return false;
  const int at = step->folder.get();
  const char* name = step->name.constData();
  struct stat seen {};
  if (::fstatat(at, name, &seen, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(seen.st_mode) && !S_ISDIR(seen.st_mode)) return false;
  // The mode is changed through a handle of the very file or folder the check saw, never by name again: a link put
  // in its place after the check is not followed.
  const int kind = S_ISDIR(seen.st_mode) ? O_DIRECTORY : 0;
  Fd it(::openat(at, name, O_RDONLY | kind | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!it.valid() && errno == EACCES)  // one its owner may not read: a handle to its place only
    it = Fd(::openat(at, name, O_PATH | kind | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!it.valid() || ::fstat(it.get(), &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) return false;
  if (::fchmod(it.get(), modeOf(permissions)) == 0) return true;
  // A handle to a place only takes a change of mode through its entry in /proc, which leads to it and no other.
  return errno == EBADF &&
         ::chmod(("/proc/self/fd/" + QByteArray::number(it.get())).constData(), modeOf(permissions)) == 0;
}

bool OwnFolder::rename(const QString& from, const QString& to) const {
  const std::optional<OwnFolderStep> a = walk(base_, from, false);
  const std::optional<OwnFolderStep> b = walk(base_, to, false);
  if (!a || !b) return false;
  return ::renameat(a->folder.get(), a->name.constData(), b->folder.get(), b->name.constData()) == 0;
}

}  // namespace vb
