#include "platform/installer/package.h"

#include "platform/com/class_registry.h"
#include "platform/installer/windows_folders.h"
#include "platform/scripting/app_paths.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/own_folder.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QRandomGenerator>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#ifndef VYX_PRODUCT_VERSION
#define VYX_PRODUCT_VERSION "1.0"
#endif

namespace installer {

namespace {

const QString kProduct = QStringLiteral("Vyx");
const QString kEdition = QStringLiteral("Acs");
// The folder inside the program folder that a package is unpacked into before its files are put in place.
const QString kStagingPrefix = QStringLiteral(".install-");

// The files of the Access edition's package, by name pattern in the build's program folder: the add-in library
// first, then the line-diff library, the libraries the add-in is built on, and the help and seed files.
const QStringList kAddIns = {QStringLiteral("VyxAcs.so")};
const QString kDiffLibrary = QStringLiteral("libQuellVb6.so");
const QStringList kSupportPatterns = {QStringLiteral("libvyx_*.so")};
const QStringList kDataPatterns = {QStringLiteral("DA-*.txt"), QStringLiteral("DA-*.KJX"),
                                   QStringLiteral("Vyx-Help.*"), QStringLiteral("*.docx")};

struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};

QString zipError(zip_t* z) { return QString::fromLocal8Bit(zip_strerror(z)); }

ZipPtr openForReading(const QString& path, QString* error) {
  // A package is a regular file no larger than a build's files together; a pipe, a device or a folder is never
  // opened (opening a pipe would wait for a writer).
  try {
    vb::CheckReadTarget(path, qint64(2) << 30);
  } catch (const vb::Error& e) {
    *error = e.description();
    return nullptr;
  }
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    *error = QStringLiteral("%1 はインストール パッケージではありません (%2)。")
                 .arg(path, QString::fromLocal8Bit(zip_error_strerror(&e)));
    zip_error_fini(&e);
    return nullptr;
  }
  ZipPtr zip(z);
  // Each entry is looked up by its name, which finds one of several that share it: a package whose directory names
  // an entry twice could install a file that was never checked, so it installs nothing.
  QSet<QByteArray> names;
  const zip_int64_t count = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(z, zip_uint64_t(i), 0);
    if (!name) continue;
    if (names.contains(QByteArray(name))) {
      *error = QStringLiteral("インストール パッケージ %1 は壊れています。パッケージに %2 が二つあります。")
                   .arg(path, QString::fromUtf8(name));
      return nullptr;
    }
    names.insert(QByteArray(name));
  }
  return zip;
}

// Each file of a package is read whole into memory before it is put in place. A claimed size beyond this limit (far
// above the largest library of a build) is refused before anything is inflated.
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(512) << 20;
// The listed files of a package together, as its directory states them, are refused past this before anything is
// inflated: several times a build's files together, and room for one file of the largest size beside the rest.
constexpr zip_uint64_t kMaxPackageSize = zip_uint64_t(768) << 20;
constexpr zip_uint64_t kChunk = zip_uint64_t(1) << 20;

// The sizes the package's directory states for the listed files, added up: each file must be there and within
// kMaxEntrySize, and the sum within kMaxPackageSize. Read from the directory only, so nothing is inflated.
bool checkStatedSizes(zip_t* z, const QString& packagePath, const QStringList& files, QString* error) {
  zip_uint64_t total = 0;
  for (const QString& f : files) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, f.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
      *error = QStringLiteral("パッケージに %1 がありません。").arg(f);
      return false;
    }
    if (st.size > kMaxEntrySize) {
      *error = QStringLiteral("パッケージの %1 が大きすぎます (%2 バイト)。").arg(f).arg(st.size);
      return false;
    }
    total += st.size;
    if (total > kMaxPackageSize) {
      *error = QStringLiteral("インストール パッケージ %1 は大きすぎます (展開すると %2 バイトを超えます)。")
                   .arg(packagePath)
                   .arg(kMaxPackageSize);
      return false;
    }
  }
  return true;
}

std::optional<QByteArray> readEntry(zip_t* z, const QString& name, QString* error) {
  zip_stat_t st;
  zip_stat_init(&st);
  const QByteArray n = name.toUtf8();
  if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    *error = QStringLiteral("パッケージに %1 がありません。").arg(name);
    return std::nullopt;
  }
  if (st.size > kMaxEntrySize) {
    *error = QStringLiteral("パッケージの %1 が大きすぎます (%2 バイト)。").arg(name).arg(st.size);
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen(z, n.constData(), 0));
  if (!f) {
    *error = QStringLiteral("パッケージの %1 を読み込めません (%2)。").arg(name, zipError(z));
    return std::nullopt;
  }
  // Grown as the bytes arrive, so a size the entry claims but does not hold costs no memory.
  QByteArray data;
  for (zip_uint64_t got = 0; got < st.size;) {
    const zip_uint64_t want = std::min(st.size - got, kChunk);
    data.resize(qsizetype(got + want));
    const zip_int64_t read = zip_fread(f.get(), data.data() + got, want);
    if (read <= 0) {
      *error = QStringLiteral("パッケージの %1 が壊れています。").arg(name);
      return std::nullopt;
    }
    got += zip_uint64_t(read);
    data.resize(qsizetype(got));
  }
  // The zip library checks an entry's CRC only on a read that reaches its end: one more read, which must find
  // nothing, so that a changed byte is seen.
  char more = 0;
  if (zip_fread(f.get(), &more, 1) != 0) {
    *error = QStringLiteral("パッケージの %1 が壊れています。").arg(name);
    return std::nullopt;
  }
  return data;
}

QStringList matching(const QString& folder, const QStringList& patterns) {
  QStringList out;
  for (const QString& p : patterns)
    for (const QString& n : QDir(folder).entryList({p}, QDir::Files, QDir::Name))
      if (!out.contains(n)) out << n;
  return out;
}

bool copyReplacing(const QString& from, const QString& to, QString* error) {
  QFile::remove(to);
  if (QFile::copy(from, to)) return true;
  *error = QStringLiteral("%1 を %2 にコピーできません。").arg(from, to);
  return false;
}

// The folder a package is unpacked into inside the program folder, made under a fresh name and from then on used
// only through its own handle: its files are made, filled and moved into the program folder relative to it, and
// it is emptied through it. A link put in its place while an install runs is so never written, read or removed
// through. Its name is used once more, to remove it when empty, which can remove nothing else.
class Staging {
 public:
  static std::optional<Staging> make(const QString& target) {
    Staging s;
    s.target_.reset(::open(vb::NativePath(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!s.target_.valid()) return std::nullopt;
    for (int attempt = 0; attempt < 100; ++attempt) {
      QByteArray name = vb::NativePath(kStagingPrefix);
      for (int i = 0; i < 6; ++i) name += kNameChars[QRandomGenerator::global()->bounded(int(sizeof kNameChars) - 1)];
      if (::mkdirat(s.target_.get(), name.constData(), 0700) != 0) {
        if (errno == EEXIST) continue;
        return std::nullopt;
      }
      s.folder_.reset(::openat(s.target_.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      s.name_ = name;
      struct stat st {};
      if (!s.folder_.valid() || ::fstat(s.folder_.get(), &st) != 0) return std::nullopt;
      s.made_ = {st.st_dev, st.st_ino};
      return s;
    }
    return std::nullopt;
  }
  Staging(Staging&&) = default;
  Staging& operator=(Staging&&) = default;
  ~Staging() { remove(); }

  // A new file in the folder with the bytes; executable for a library.
  bool put(const QString& name, const QByteArray& data, bool executable) {
    Fd out(::openat(folder_.get(), vb::NativePath(name).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid()) return false;
    for (qsizetype done = 0; done < data.size();) {
      const ssize_t w = ::write(out.get(), data.constData() + done, size_t(data.size() - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    struct stat st {};
    if (executable && (::fstat(out.get(), &st) != 0 || ::fchmod(out.get(), (st.st_mode & 07777) | 0111) != 0))
      return false;
    return out.close();
  }
  // Moves the file into the program folder, over what stands there under its name (a link there as a link).
  bool moveIn(const QString& name) {
    const QByteArray n = vb::NativePath(name);
    return ::renameat(folder_.get(), n.constData(), target_.get(), n.constData()) == 0;
  }

 private:
  Staging() = default;

  // Owns one open file or folder.
  class Fd {
   public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
      std::swap(fd_, o.fd_);
      return *this;
    }
    ~Fd() { close(); }
    void reset(int fd) {
      close();
      fd_ = fd;
    }
    bool close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

   private:
    int fd_;
  };

  // Empties the folder through its handle, then removes it by name when what stands there is still this folder.
  void remove() {
    if (!folder_.valid()) return;
    if (DIR* d = ::fdopendir(::dup(folder_.get()))) {
      QList<QByteArray> names;
      while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..") names << n;
      }
      ::closedir(d);
      for (const QByteArray& n : std::as_const(names)) ::unlinkat(folder_.get(), n.constData(), 0);
    }
    struct stat st {};
    if (::fstatat(target_.get(), name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == made_.first &&
        st.st_ino == made_.second)
      ::unlinkat(target_.get(), name_.constData(), AT_REMOVEDIR);
    folder_.close();
  }

  static constexpr char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  Fd target_;
  Fd folder_;
  QByteArray name_;
  std::pair<dev_t, ino_t> made_{};
};

}  // namespace

QByteArray Manifest::toJson() const {
  return QJsonDocument(QJsonObject{{"product", product},
                                   {"edition", edition},
                                   {"version", version},
                                   {"folder", folder},
                                   {"files", QJsonArray::fromStringList(files)},
                                   {"registered", QJsonArray::fromStringList(registered)}})
      .toJson(QJsonDocument::Indented);
}

std::optional<Manifest> Manifest::fromJson(const QByteArray& json, QString* error) {
  QJsonParseError pe{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    *error = QStringLiteral("パッケージの %1 が壊れています。").arg(QString::fromLatin1(kManifestName));
    return std::nullopt;
  }
  const QJsonObject o = doc.object();
  auto strings = [&](const char* key) {
    QStringList out;
    for (const QJsonValue& v : o.value(QLatin1String(key)).toArray()) out << v.toString();
    return out;
  };
  Manifest m{o.value("product").toString(), o.value("edition").toString(), o.value("version").toString(),
             o.value("folder").toString(),  strings("files"),              strings("registered")};
  QStringList names = m.files;
  names << m.folder;
  for (const QString& n : std::as_const(names)) {
    // A package entry must be a plain file name: nothing that could climb out of the program folder.
    if (!vb::path::IsPlainName(n)) {
      *error = QStringLiteral("パッケージの %1 に使えない名前 \"%2\" があります。")
                   .arg(QString::fromLatin1(kManifestName), n);
      return std::nullopt;
    }
  }
  // Each file is put in place once: a name listed again would be inflated again for nothing.
  QSet<QString> seen;
  for (const QString& f : std::as_const(m.files)) {
    if (seen.contains(f)) {
      *error = QStringLiteral("パッケージの %1 に同じ名前 \"%2\" が二度あります。")
                   .arg(QString::fromLatin1(kManifestName), f);
      return std::nullopt;
    }
    seen.insert(f);
  }
  if (m.files.isEmpty()) {
    *error = QStringLiteral("パッケージの %1 にインストールするファイルがありません。").arg(QString::fromLatin1(kManifestName));
    return std::nullopt;
  }
  for (const QString& r : std::as_const(m.registered)) {
    if (!m.files.contains(r)) {
      *error = QStringLiteral("パッケージに登録するライブラリ %1 がありません。").arg(r);
      return std::nullopt;
    }
  }
  return m;
}

QString PackageFileName(const QString& edition, const QString& version) {
  return QStringLiteral("%1_%2_%3.msi").arg(kProduct, edition, version);
}

Manifest AccessManifest(const QString& binFolder) {
  Manifest m{kProduct, kEdition, QStringLiteral(VYX_PRODUCT_VERSION), kProduct, {}, {}};
  QStringList support = matching(binFolder, kSupportPatterns);
  support.removeIf([](const QString& n) { return n.startsWith(QLatin1String("libvyx_test")); });
  m.files << kAddIns << kDiffLibrary << support << matching(binFolder, kDataPatterns);
  m.registered << kAddIns << kDiffLibrary;
  return m;
}

bool BuildPackage(const QString& binFolder, const QString& packagePath, const Manifest& m, QString* error) {
  for (const QString& f : std::as_const(m.files)) {
    if (!QFileInfo(vb::path::Join(binFolder, f)).isFile()) {
      *error = QStringLiteral("%1 が見つかりません。").arg(vb::path::Join(binFolder, f));
      return false;
    }
  }
  QDir().mkpath(vb::path::Folder(QFileInfo(packagePath).absoluteFilePath()));
  // The archive is written beside its place and renamed over it, so a failed run leaves no half package.
  vb::RemovePartialFiles(packagePath);
  const QString partial = packagePath + QStringLiteral(".partial");
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) {
    *error = QStringLiteral("%1 を作成できません。").arg(partial);
    return false;
  }
  ZipPtr zip(z);
  const QByteArray manifest = m.toJson();
  auto fail = [&](const QString& what) {
    *error = QStringLiteral("%1 をパッケージに入れられません (%2)。").arg(what, zipError(z));
    return false;
  };
  zip_source_t* ms = zip_source_buffer(z, manifest.constData(), zip_uint64_t(manifest.size()), 0);
  if (!ms || zip_file_add(z, kManifestName, ms, ZIP_FL_ENC_UTF_8) < 0) {
    if (ms) zip_source_free(ms);
    return fail(QString::fromLatin1(kManifestName));
  }
  for (const QString& f : std::as_const(m.files)) {
    // Links are followed: the package holds each library's content under the name the add-in is found by.
    const QString source = QFileInfo(vb::path::Join(binFolder, f)).canonicalFilePath();
    zip_source_t* s = zip_source_file(z, QFile::encodeName(source).constData(), 0, -1);
    if (!s || zip_file_add(z, f.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
      if (s) zip_source_free(s);
      return fail(f);
    }
  }
  if (zip_close(z) != 0) return fail(QFileInfo(packagePath).fileName());
  zip.release();
  QFile::remove(packagePath);
  if (!QFile::rename(partial, packagePath)) {
    *error = QStringLiteral("%1 を作成できません。").arg(packagePath);
    return false;
  }
  return true;
}

bool BuildMedia(const QString& binFolder, const QString& mediaFolder, QString* error) {
  const QString resource = vb::path::Join(mediaFolder, QStringLiteral("Resource"));
  const QString disk = vb::path::Join(resource, QStringLiteral("DISK_1"));
  if (!QDir().mkpath(disk)) {
    *error = QStringLiteral("フォルダ %1 を作成できません。").arg(disk);
    return false;
  }
  for (const QString& old : QDir(disk).entryList({QStringLiteral("*.msi")}, QDir::Files))
    QFile::remove(vb::path::Join(disk, old));
  // The launcher and the libraries it runs on, found beside it.
  for (const char* lib : {"libvyx_installer.so", "libvyx_com.so", "libvyx_scripting.so"}) {
    const QString name = QString::fromLatin1(lib);
    if (!copyReplacing(QFileInfo(vb::path::Join(binFolder, name)).canonicalFilePath(),
                       vb::path::Join(mediaFolder, name), error))
      return false;
  }
  return copyReplacing(vb::path::Join(binFolder, QStringLiteral("vyx_setup")),
                       vb::path::Join(mediaFolder, QStringLiteral("Setup")), error) &&
         copyReplacing(vb::path::Join(binFolder, QStringLiteral("MSADDNDR.dll")),
                       vb::path::Join(resource, QStringLiteral("MSADDNDR.dll")), error) &&
         BuildPackage(binFolder, vb::path::Join(disk, PackageFileName(kEdition, QStringLiteral(VYX_PRODUCT_VERSION))),
                      AccessManifest(binFolder), error);
}

QString DefaultProgramFolder(const Manifest& manifest) {
  return vb::path::Join(SystemDrive(), QStringLiteral("Program Files"), manifest.folder);
}

std::optional<Manifest> ReadManifest(const QString& packagePath, QString* error) {
  ZipPtr z = openForReading(packagePath, error);
  if (!z) return std::nullopt;
  const auto json = readEntry(z.get(), QString::fromLatin1(kManifestName), error);
  if (!json) return std::nullopt;
  return Manifest::fromJson(*json, error);
}

bool InstallPackage(const QString& packagePath, const QString& targetFolder, QString* installedFolder,
                    QString* error) {
  if (!QFileInfo(packagePath).isFile()) {
    *error = QStringLiteral("インストール パッケージ %1 が見つかりません。").arg(packagePath);
    return false;
  }
  ZipPtr z = openForReading(packagePath, error);
  if (!z) return false;
  const auto json = readEntry(z.get(), QString::fromLatin1(kManifestName), error);
  if (!json) return false;
  const auto manifest = Manifest::fromJson(*json, error);
  if (!manifest) return false;
  const QString target =
      QDir::cleanPath(QFileInfo(targetFolder.isEmpty() ? DefaultProgramFolder(*manifest) : targetFolder)
                          .absoluteFilePath());
  if (installedFolder) *installedFolder = target;
  if (!checkStatedSizes(z.get(), packagePath, manifest->files, error)) return false;

  // Every file is read out whole before anything is put in place, so a damaged package installs nothing.
  const bool created = !QFileInfo::exists(target);
  if (!QDir().mkpath(target)) {
    *error = QStringLiteral("フォルダ %1 を作成できません。").arg(target);
    return false;
  }
  auto removeCreated = [&] {
    if (created) vb::RemoveTree(target);
  };
  // An install that was killed midway left its staging folder behind; nothing else may be using it by now. A link
  // of that name is removed as a link: what it leads to is no part of this folder.
  // The staging folders are the installer's own: nothing in them is removed, re-permissioned or renamed through a
  // link.
  const vb::OwnFolder own(target);
  for (const QString& stale : QDir(target).entryList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
    own.removeTree(vb::path::Join(target, stale));
  std::optional<Staging> staging = Staging::make(target);
  if (!staging) {
    *error = QStringLiteral("フォルダ %1 に書き込めません。").arg(target);
    removeCreated();
    return false;
  }
  for (const QString& f : manifest->files) {
    const auto data = readEntry(z.get(), f, error);
    if (!data) {
      staging.reset();
      removeCreated();
      return false;
    }
    if (!staging->put(f, *data, f.endsWith(QLatin1String(".so")))) {
      *error = QStringLiteral("%1 に書き込めません。").arg(vb::path::Join(target, f));
      staging.reset();
      removeCreated();
      return false;
    }
  }
  // Renaming over an installed file keeps a copy that a running program has loaded intact.
  for (const QString& f : manifest->files) {
    if (!staging->moveIn(f)) {
      *error = QStringLiteral("%1 に書き込めません。").arg(vb::path::Join(target, f));
      staging.reset();
      removeCreated();
      return false;
    }
  }
  staging.reset();

  QStringList done;
  for (const QString& r : manifest->registered) {
    QString message;
    const QString library = vb::path::Join(target, r);
    if (com::Failed(com::RegisterServerLibrary(library, false, &message))) {
      *error = message.isEmpty() ? QStringLiteral("%1 を登録できません。").arg(library) : message;
      if (created) {
        for (const QString& back : std::as_const(done)) {
          QString ignored;
          com::RegisterServerLibrary(back, true, &ignored);
        }
      }
      removeCreated();
      return false;
    }
    done << library;
  }
  return true;
}

}  // namespace installer
