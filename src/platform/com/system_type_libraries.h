// The type libraries the system has registered, kept beside the class registry: those that Windows and Office
// carry and that VB6 and VBA projects commonly reference. A project's reference to one of them is found by its
// identifier wherever the project's line says its file lies, as Windows finds a registered library; so is a
// library the line places in the Windows folder, which holds only what the system itself installed.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace com {

struct SystemTypeLibrary {
  QUuid libid;
  QString name;  // as the library describes itself, "OLE Automation"
};

// Every library the system has registered, in no particular order.
const QList<SystemTypeLibrary>& SystemTypeLibraries();
// The registered library of that identifier; nullopt for any other (and for a null identifier).
std::optional<SystemTypeLibrary> FindSystemTypeLibrary(const QUuid& libid);

// Whether a library's path as a project file writes it ("C:\Windows\System32\msxml6.dll",
// "..\..\Windows\SysWOW64\shell32.dll") lies in the Windows folder: with its drive dropped and its "." and ".."
// parts resolved (a ".." at the top of the drive stays there, so leading ones drop away), its first folder is named
// "Windows" in any letter case. "C:\Windows\..\Other\x.dll" lies in "Other".
bool InWindowsFolder(const QString& windowsPath);

}  // namespace com
