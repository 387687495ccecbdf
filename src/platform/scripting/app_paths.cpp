#include "platform/scripting/app_paths.h"

#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <signal.h>

namespace vb {

QString DataRoot() {
  // Read on every call, not cached: each test sets its own XDG_DATA_HOME.
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = path::Join(QDir::homePath(), QStringLiteral(".local/share"));
  return path::Join(QDir::cleanPath(base), QStringLiteral("Morvane"));
}

QString DataFolder(const QString& editionId) {
  if (editionId.isEmpty() || editionId == u"." || editionId == u".." || path::HasSeparator(editionId) ||
      editionId.contains(u'\\'))
    throw Error(ErrBadFileName, {}, editionId);
  return path::Join(DataRoot(), editionId);
}

namespace {

QString tempRoot() { return path::Join(DataRoot(), QStringLiteral("Temp")); }

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser;

bool processRunning(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

}  // namespace

QString OwnTempFolder() {
  const QString root = tempRoot();
  const QString own = path::Join(root, QString::number(QCoreApplication::applicationPid()));
  if (!QDir().mkpath(own)) return {};
  QFile::setPermissions(root, kOwnerOnly);
  QFile::setPermissions(own, kOwnerOnly);
  // Only a folder of its own will do: a link or a file in its place is not written through.
  const QFileInfo info(own);
  return info.isDir() && !info.isSymLink() ? own : QString();
}

void RemoveTempFoldersOfEndedPrograms() {
  const QDir root(tempRoot());
  for (const QString& name : root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = name.toLongLong(&number);
    if (number && processRunning(pid)) continue;
    RemoveTree(root.filePath(name));
  }
}

void RemovePartialFiles(const QString& path) {
  const QString partial = path::FileName(path) + QStringLiteral(".partial");
  const QDir folder(path::Folder(path).isEmpty() ? QStringLiteral(".") : path::Folder(path));
  for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
    const bool ours = name == partial || (name.size() == partial.size() + 7 && name.startsWith(partial) &&
                                          name.at(partial.size()) == u'.');
    if (!ours) continue;
    const QString p = folder.filePath(name);
    const QFileInfo info(p);
    if (info.isSymLink() || !info.isDir()) QFile::remove(p);
  }
}

bool RemoveTree(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() || (info.exists() && !info.isDir())) return QFile::remove(path);
  if (!info.exists()) return true;
  // Inside the folder, a link to a folder is removed as a link too (the walk does not enter it).
  return QDir(path).removeRecursively();
}

}  // namespace vb
