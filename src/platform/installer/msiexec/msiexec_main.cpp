// vyx_install: the installer the setup launcher starts as MSIEXEC.exe.
//   vyx_install -i PACKAGE [TARGETDIR=FOLDER]   installs a package (also /i) and registers its libraries
//   vyx_install --prepare-windows               readies this user's stand-in Windows folders and system programs
// Exits with 0 on success, 1 when the installation failed and 2 on a wrong command line.
#include "platform/installer/package.h"
#include "platform/installer/windows_folders.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage() {
  std::fprintf(stderr, "usage: vyx_install -i PACKAGE [TARGETDIR=FOLDER] | --prepare-windows\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QString error;
  if (args == QStringList{QStringLiteral("--prepare-windows")}) {
    if (installer::PrepareWindowsRoot(QCoreApplication::applicationDirPath(), &error)) return 0;
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 1;
  }
  QString package;
  QString target;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    if ((a.compare(QLatin1String("-i"), Qt::CaseInsensitive) == 0 ||
         a.compare(QLatin1String("/i"), Qt::CaseInsensitive) == 0) && i + 1 < args.size() && package.isEmpty()) {
      package = args[++i];
    } else if (a.startsWith(QLatin1String("TARGETDIR="), Qt::CaseInsensitive) && target.isEmpty()) {
      target = a.mid(10);
    } else {
      return usage();
    }
  }
  if (package.isEmpty()) return usage();
  QString folder;
  if (!installer::InstallPackage(package, target, &folder, &error)) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 1;
  }
  std::printf("%s\n", QStringLiteral("%1 を %2 にインストールしました。").arg(package, folder).toLocal8Bit().constData());
  return 0;
}
