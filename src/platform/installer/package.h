// The product's installer package and the setup media that carry it. A package is a zip archive named
// "Vyx_<edition>_<version>.msi" holding the add-in libraries, the libraries they are built on, the line-diff
// library, the help and seed files, and "manifest.json", which names the product, its folder and the libraries
// whose classes go into the class registry.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace installer {

struct Manifest {
  QString product;           // "Vyx"
  QString edition;           // "Acs"
  QString version;           // "1.0"
  QString folder;            // the program folder's name under "Program Files"
  QStringList files;         // every file of the package but the manifest, plain names
  QStringList registered;    // the libraries whose classes are registered, in order

  QByteArray toJson() const;
  static std::optional<Manifest> fromJson(const QByteArray& json, QString* error);
};

inline constexpr char kManifestName[] = "manifest.json";

// "Vyx_Acs_1.0.msi".
QString PackageFileName(const QString& edition, const QString& version);

// The manifest of the Access edition's package over a build's program folder.
Manifest AccessManifest(const QString& binFolder);
// Writes a package of the manifest's files, taken from binFolder. The files must all be there.
bool BuildPackage(const QString& binFolder, const QString& packagePath, const Manifest& manifest, QString* error);

// The setup media in mediaFolder: the launcher as "Setup" with the libraries it runs on, "Resource/MSADDNDR.dll"
// and the package in "Resource/DISK_1". Files of an earlier media folder are replaced.
bool BuildMedia(const QString& binFolder, const QString& mediaFolder, QString* error);

// The program folder a package installs into when none is given: "Program Files/<folder>" on the system drive.
QString DefaultProgramFolder(const Manifest& manifest);

// Reads the manifest of a package; nothing when the file is no package of ours (the reason in *error).
std::optional<Manifest> ReadManifest(const QString& packagePath, QString* error);

// Unpacks the package into targetFolder (empty: the default program folder) and registers its libraries in the
// class registry. A package whose entries would land outside the target, or that lacks a file its manifest
// names, installs nothing. When a registration fails, the libraries registered by this run are unregistered again
// and a program folder this run created is removed. False with *error set on failure.
bool InstallPackage(const QString& packagePath, const QString& targetFolder, QString* installedFolder,
                    QString* error);

}  // namespace installer
