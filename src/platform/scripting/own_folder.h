// The program's own folders (the data folder and everything in it, an installer's staging folder) are changed only
// through OwnFolder: below its base every folder of a path is entered without following a link, so a link, a file
// or a pipe put in the place of one of them is never created, removed, renamed or re-permissioned through. The base
// and the folders above it are followed as they are: a user's linked home is the user's own. So is the user's data
// folder (DataRoot) linked to a folder that the user owns and no one else may write in: it is entered as the data
// folder; linked to anyone else's folder, one others may write in, or nothing, it is no folder.
#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace vb {

class OwnFolder {
 public:
  explicit OwnFolder(const QString& base);
  // Over the user's data folder, so that the data folder "Morvane" itself is one of the folders checked.
  static OwnFolder Data();
  // Over the folder that holds the data root of an edition's data folder (…/Morvane/<edition>).
  static OwnFolder OfDataFolder(const QString& editionFolder);

  QString base() const { return base_; }

  enum class Kind { Missing, Folder, File, Link, Other, Unreachable };
  // What stands at path, the last part not followed; Unreachable when a folder above it is a link or no folder.
  Kind kindOf(const QString& path) const;
  bool isFolder(const QString& path) const { return kindOf(path) == Kind::Folder; }
  // The names in a real folder; none when it is no real folder.
  QStringList entries(const QString& path) const;

  // Makes path and the missing folders above it (the base too, as QDir::mkpath would); an existing real folder is
  // fine. False when one of them is a link or no folder: nothing is made inside it.
  bool makeFolder(const QString& path) const;
  // Removes a file, or a link as a link; never a folder. True when it was removed (false when nothing was there,
  // as QFile::remove).
  bool remove(const QString& path) const;
  // Removes what stands at path: a real folder with everything in it (a link inside removed as a link, never
  // entered), a file, a link as a link. True when nothing stands there afterwards.
  bool removeTree(const QString& path) const;
  // Sets the mode of a real file or folder; a link, a pipe or a device is left as it is.
  bool setPermissions(const QString& path, QFileDevice::Permissions permissions) const;
  // Renames within the folder; what stands at `to` is replaced, a link there as a link.
  bool rename(const QString& from, const QString& to) const;

 private:
  QString base_;
};

}  // namespace vb
