// vyx_package BIN_FOLDER MEDIA_FOLDER: builds the setup media (the launcher "Setup", "Resource/MSADDNDR.dll" and
// the installer package in "Resource/DISK_1") from a build's program folder.
#include "platform/installer/package.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: vyx_package BIN_FOLDER MEDIA_FOLDER\n");
    return 2;
  }
  QString error;
  if (!installer::BuildMedia(args[0], args[1], &error)) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
