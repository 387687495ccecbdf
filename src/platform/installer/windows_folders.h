// The Windows folders the setup media expect, kept in a stand-in Windows root in the user's data folder
// ($XDG_DATA_HOME/vyx/windows): the system drive with "Program Files", and the Windows folder with its two system
// folders "System32" and "SysWOW64", which hold the stand-ins of the system programs REGSVR32 and MSIEXEC.exe.
#pragma once

#include <QString>

namespace installer {

// The number of the Windows folder among the shell's special folders.
inline constexpr int CSIDL_WINDOWS = 36;

// The stand-in system drive (read on every call: each test has its own data folder). Nothing is created.
QString SystemDrive();
// The path of a special folder; only the Windows folder has one here, every other number gives "".
QString SpecialFolderPath(int csidl);

// What the operating system reports as its architecture, "64-bit" or "32-bit", from the machine name of uname.
QString OSArchitecture();
// The architecture text for a uname machine name ("x86_64" -> "64-bit", "i686" -> "32-bit").
QString ArchitectureOfMachine(const QString& machine);

// Makes the stand-in Windows root what a machine with the host installed offers: the Windows folder with both
// system folders holding REGSVR32 and MSIEXEC.exe as links to vyx_regsvr and vyx_install in programFolder, and
// the add-in designer folders under "Program Files" and "Program Files (x86)". Links already there that lead to
// an existing program are kept. False with *error set when something cannot be made.
bool PrepareWindowsRoot(const QString& programFolder, QString* error);

// Finds a program started by bare name ("MSIEXEC.exe") as Windows does for the system's own programs: in the
// system folder, then in the Windows folder. "" when it is in neither.
QString FindSystemProgram(const QString& name);

}  // namespace installer
