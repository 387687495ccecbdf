/*
 * Splits, joins and rewrites paths purely as text: the disk is never touched, and "." or ".."
 * parts are not resolved. The extension functions share one search for the point, so they agree on
 * what counts as an extension.
 */
#include "platform/scripting/path.h"

namespace vb::path {
namespace {

// The index at which the extension's point stands in path, -1 when the file name has none.
qsizetype extensionPoint(const QString& path) {
  // Without a separator lastIndexOf gives -1, so the name starts at 0. The point must stand after
  // that start: in "a/.b" both are 2, giving -1.
  const qsizetype nameStart = path.lastIndexOf(kSeparator) + 1;
  const qsizetype point = path.lastIndexOf(u'.');
  return point > nameStart ? point : -1;
}

}  // namespace

QString Join(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (name.isEmpty()) return folder;
  const bool folderEnds = folder.endsWith(kSeparator);
  const bool nameStarts = name.startsWith(kSeparator);
  // Only one separator is dropped: "a/" and "/b" give "a/b", but "a//" and "b" keep both.
  if (folderEnds && nameStarts) return folder + name.mid(1);
  if (folderEnds || nameStarts) return folder + name;
  return folder + kSeparator + name;
}

bool HasSeparator(const QString& path) { return path.contains(kSeparator); }

bool IsPlainName(const QString& name) {
  return !name.isEmpty() && name != u"." && name != u".." && !HasSeparator(name) && !name.contains(u'\\') &&
         !name.contains(QChar(0));
}

QString Folder(const QString& path) {
  const qsizetype at = path.lastIndexOf(kSeparator);
  if (at < 0) return {};
  // left(0) would be empty, the answer for a path without a separator.
  return at == 0 ? QString(kSeparator) : path.left(at);
}

QString FileName(const QString& path) { return path.mid(path.lastIndexOf(kSeparator) + 1); }

QString Extension(const QString& path) {
  const qsizetype point = extensionPoint(path);
  return point < 0 ? QString() : path.mid(point + 1);
}

QString BaseName(const QString& path) {
  const QString name = FileName(path);
  const qsizetype point = extensionPoint(name);
  return point < 0 ? name : name.left(point);
}

QString WithExtension(const QString& path, const QString& ext) {
  const qsizetype point = extensionPoint(path);
  // Only the last extension goes: "a.tar.gz" with "zip" gives "a.tar.zip".
  const QString stem = point < 0 ? path : path.left(point);
  return ext.isEmpty() ? stem : stem + u'.' + ext;
}

QString FromBackslashes(const QString& path) {
  QString p = path;
  return p.replace(u'\\', kSeparator);
}

}  // namespace vb::path
