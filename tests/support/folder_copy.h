// A writable copy of a folder of sample or fixture files, so that a test's saves never reach the repository's files.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vyxtest {

// Copies the files of `from` and of its sub-folders into `to`, keeping their places below it; each copy may be
// written even where the original is read-only.
inline void copyFolder(const QString& from, const QString& to) {
  const QDir source(from);
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString target = QDir(to).filePath(source.relativeFilePath(f));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(f, target);
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
  }
}

}  // namespace vyxtest
