// vyx: the IDE a user starts, in the Access or the VB6 flavour, with a project or a copy of the bundled sample.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "host/ide/addin_manager.h"
#include "host/ide/host_options.h"
#include "host/ide/host_window.h"
#include "host/ide/ide_startup.h"
#include "host/ide/qt_translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vyx"));
  QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 10));
  if (!host::installQtTranslations(app)) std::fprintf(stderr, "vyx: Qt's Japanese translations are not installed\n");

  const host::HostOptions options = host::parseHostOptions(host::commandLineArguments(argc, argv));
  if (!options.error.isEmpty()) {
    std::fprintf(stderr, "vyx: %s\n%s\n", qPrintable(options.error), qPrintable(host::hostUsage()));
    return 2;
  }

  host::HostWindow ide(options.flavour);
  ide.setCodePage(options.codePage);
  QString project = options.project;
  if (project.isEmpty()) {
    const QString samples = host::findSamplesFolder(QApplication::applicationDirPath(), QStringLiteral(VYX_SOURCE_DIR));
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty() || !QDir().mkpath(base)) base = QDir::tempPath();
    QString error;
    if (samples.isEmpty()) error = QStringLiteral("the bundled samples folder was not found");
    const std::optional<QString> copy =
        samples.isEmpty() ? std::nullopt : host::copySample(samples, options.flavour, base, &error);
    if (copy) project = *copy;
    else std::fprintf(stderr, "vyx: %s\n", qPrintable(error));
  }
  if (!project.isEmpty()) ide.openProject(project);

  // For the start-up benchmark, which times the program up to an IDE that answers: the first pass over the IDE's
  // pending events, whether by its own event loop or by a starting add-in's wait (its splash window's display).
  const bool report = qEnvironmentVariableIsSet("VYX_REPORT_READY");
  if (report) {
    QTimer::singleShot(0, &ide, [] {
      std::fputs("vyx: ready\n", stdout);
      std::fflush(stdout);
    });
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  for (const QString& error : host::startIde(ide, options, screen ? screen->availableGeometry() : QRect()))
    std::fprintf(stderr, "vyx: %s\n", qPrintable(error));
  QTimer::singleShot(0, &ide, [&ide, report] {
    host::finishStartup(ide);
    if (report) {
      std::fputs("vyx: add-ins connected\n", stdout);
      std::fflush(stdout);
    }
  });
  return app.exec();
}
