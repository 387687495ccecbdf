#include "setup/mod_main.h"

#include "platform/installer/windows_folders.h"
#include "platform/scripting/path.h"
#include "setup/form1.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

namespace ModMain {

namespace {

const QString kTitle = QStringLiteral("Trevik セットアップ");
const QString kDesignerFile = QStringLiteral("MSADDNDR.dll");

// A failure of a step: its number and description go into the error box. The description is the run time's own
// text for the number; the box names the resource folder, and the step number tells which file or program it was.
struct Failure {
  int number;
  QString description;
};

// The package the installer runs when the media hold several: the first by name with letter case ignored, as the
// names compare on the media's own file system (in upper case). The folder's listing order is arbitrary here, so
// the names are sorted; names that differ only in case keep a fixed order among themselves.
QString firstPackage(const QString& folder) {
  QStringList found = QDir(folder).entryList({QStringLiteral("*Vyx*.msi")}, QDir::Files, QDir::NoSort);
  if (found.isEmpty()) return {};
  return *std::min_element(found.begin(), found.end(), [](const QString& a, const QString& b) {
    const int folded = a.toUpper().compare(b.toUpper());
    return folded != 0 ? folded < 0 : a < b;
  });
}

void copyDesigner(const QString& from, const QString& to) {
  if (!QFileInfo(from).isFile()) throw Failure{53, QStringLiteral("ファイルが見つかりません。")};
  if (!QFileInfo(vb::path::Folder(to)).isDir())
    throw Failure{76, QStringLiteral("パスが見つかりません。")};
  // Copied beside the target and renamed into place, so a failed copy leaves no half library to be found.
  const QString partial = to + QStringLiteral(".partial");
  QFile::remove(partial);
  if (!QFile::copy(from, partial) || !QFile::rename(partial, to)) {
    QFile::remove(partial);
    throw Failure{75, QStringLiteral("パス名が無効です。")};
  }
}

// A program that cannot be started is a missing file to the run time.
void startProgram(QProcess& process, const QString& program, const QStringList& arguments) {
  process.setProgram(program);
  process.setArguments(arguments);
  // What the program says of a failure goes into the error box; its other output passes through.
  process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  process.start();
  if (!process.waitForStarted(-1))
    throw Failure{53, QStringLiteral("ファイルが見つかりません。")};
}

// Runs a started program to its end; a program that did not end well is a failure of the setup.
void awaitSuccess(QProcess& process) {
  const int code = Wat_Prc_End(process);
  if (code != 0) {
    const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    throw Failure{code, QStringLiteral("%1 がエラーで終了しました (終了コード %2)。")
                                .arg(vb::path::FileName(process.program()))
                                .arg(code) +
                            (why.isEmpty() ? QString() : QLatin1Char('\n') + why)};
  }
}

}  // namespace

void reset() {
  MMn_PkgNm.clear();
  MMn_BtnIx = 0;
}

int Leading_Number(const QString& text, int previous) {
  qsizetype n = 0;
  while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128) ++n;
  if (n == 0) return previous;
  bool ok = false;
  const int v = text.left(n).toInt(&ok);
  return ok ? v : previous;
}

bool Chk_Win_X64() {
  // The operating system reports one instance of its architecture; a missing report leaves the number at 0.
  const int number = Leading_Number(installer::OSArchitecture(), 0);
  return number == 64;
}

QString Get_Sfd_Pth(int csidl) { return installer::SpecialFolderPath(csidl); }

int Wat_Prc_End(QProcess& process) {
  if (process.state() != QProcess::NotRunning) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process] {
      if (process.state() == QProcess::NotRunning) loop.quit();
    });
    if (process.state() != QProcess::NotRunning) loop.exec();
  }
  if (process.exitStatus() == QProcess::CrashExit)
    throw Failure{1, QStringLiteral("%1 が異常終了しました。").arg(vb::path::FileName(process.program()))};
  return process.exitCode();
}

Setup_Paths Build_Paths(const QString& appPath, const QString& systemDrive, const QString& windowsFolder, bool x64) {
  Setup_Paths p;
  p.packageFolder = vb::path::Join(appPath, QStringLiteral("Resource/DISK_1"));
  p.resourceFolder = vb::path::Join(appPath, QStringLiteral("Resource"));
  p.designerTarget = vb::path::Join(systemDrive, QStringLiteral("Program Files") + (x64 ? QStringLiteral(" (x86)") : QString()),
                                    QStringLiteral("Common Files/DESIGNER"), kDesignerFile);
  p.regsvrProgram = vb::path::Join(windowsFolder, x64 ? QStringLiteral("SysWOW64") : QStringLiteral("System32"),
                                   QStringLiteral("REGSVR32"));
  p.regsvrArguments = {QStringLiteral("/s"), p.designerTarget};
  return p;
}

int Main(const QString& appPath) {
  reset();
  int step = 12;
  QString resourceFolder;
  try {
    step = 12;
    const QString packageFolder = vb::path::Join(appPath, QStringLiteral("Resource/DISK_1"));
    step = 13;
    resourceFolder = vb::path::Join(appPath, QStringLiteral("Resource"));
    step = 14;
    MMn_PkgNm = firstPackage(packageFolder);
    step = 15;
    if (MMn_PkgNm.isEmpty()) {
      step = 16;
      QMessageBox box(QMessageBox::Information, kTitle, QStringLiteral("インストールパッケージファイルがありません。    "),
                      QMessageBox::Ok);
      box.exec();
      return 0;
    }

    step = 20;
    {
      Form1 form;
      form.exec();
    }
    step = 21;
    if (MMn_BtnIx == 1) {
      step = 22;
      return 0;
    }

    step = 25;
    const bool x64 = Chk_Win_X64();
    const QString drive = installer::SystemDrive();
    step = 29;
    const Setup_Paths paths = Build_Paths(appPath, drive, Get_Sfd_Pth(installer::CSIDL_WINDOWS), x64);

    step = 35;
    // A file of that name counts, as the run time's directory search finds files; a folder so named does not.
    if (!QFileInfo(paths.designerTarget).isFile()) {
      step = 37;
      copyDesigner(vb::path::Join(resourceFolder, kDesignerFile), paths.designerTarget);
      // A run time left unregistered would be taken as installed by the next run: it goes again on failure.
      try {
        QProcess regsvr;
        step = 38;
        startProgram(regsvr, paths.regsvrProgram, paths.regsvrArguments);
        step = 39;
        awaitSuccess(regsvr);
      } catch (const Failure&) {
        QFile::remove(paths.designerTarget);
        throw;
      }
    }

    QProcess msiexec;
    step = 43;
    startProgram(msiexec, installer::FindSystemProgram(QStringLiteral("MSIEXEC.exe")),
                 {QStringLiteral("-i"), vb::path::Join(packageFolder, MMn_PkgNm)});
    step = 44;
    awaitSuccess(msiexec);
    return 0;
  } catch (const Failure& f) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Steup"),
                    QStringLiteral("%1-%2 (%3) %4").arg(f.number).arg(f.description).arg(step).arg(resourceFolder),
                    QMessageBox::Ok);
    box.exec();
    return 1;
  }
}

}  // namespace ModMain
