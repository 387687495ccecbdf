// The setup launcher's start-up module: finds the installer package beside the launcher, asks the user to
// confirm, installs and registers the add-in designer run time where it is missing, and runs the installer.
#pragma once

#include <QProcess>
#include <QString>

namespace ModMain {

// The package's file name (without folder), for the whole run; the window chooses its texts by it.
inline QString MMn_PkgNm;
// The window button that closed the window: 0 "セットアップ", 1 "キャンセル".
inline int MMn_BtnIx = 0;

void reset();

// Runs the launcher for the setup media in appPath (the folder of the launcher's own program file). Returns the
// program's exit code: 0 when it installed, was cancelled or found no package; 1 after a failure was reported.
int Main(const QString& appPath);

// True when the operating system reports a 64-bit architecture.
bool Chk_Win_X64();
// The file-system path of a special folder, "" when it has none.
QString Get_Sfd_Pth(int csidl);
// Waits until the started program ends, handling window events meanwhile, and returns its exit code. A program
// that crashed raises a failure.
int Wat_Prc_End(QProcess& process);

// The leading number of an architecture text ("64-bit" -> 64); `previous` when the text has none.
int Leading_Number(const QString& text, int previous);

// The paths and command lines the launcher works with, from the application path and the machine.
struct Setup_Paths {
  QString packageFolder;   // <app>/Resource/DISK_1
  QString resourceFolder;  // <app>/Resource
  QString designerTarget;  // <drive>/Program Files[ (x86)]/Common Files/DESIGNER/MSADDNDR.dll
  QString regsvrProgram;   // <Windows>/SysWOW64|System32/REGSVR32
  QStringList regsvrArguments;
};
// The folders the installation reads from and writes to.
Setup_Paths Build_Paths(const QString& appPath, const QString& systemDrive, const QString& windowsFolder, bool x64);

}  // namespace ModMain
