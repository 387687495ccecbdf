// vyx: the IDE a user starts, in the Access or the VB6 flavour, with a project or a copy of the bundled sample.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "host/ide/access_main_window.h"
#include "host/ide/addin_manager.h"
#include "host/ide/host_options.h"
#include "host/ide/host_window.h"
#include "host/ide/qt_translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vyx"));
  QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 10));
  if (!host::installQtTranslations(app)) std::fprintf(stderr, "vyx: Qt's Japanese translations are not installed\n");

  const host::HostOptions options = host::parseHostOptions(QApplication::arguments());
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

  if (options.discoverAddIns) ide.addIns().discover();
  for (const QString& a : options.addIns) ide.addIns().add(a);
  for (const auto& a : ide.vbe().Addins()) {
    // Each add-in build serves one IDE: the VB6 build is not loaded into the VBA editor, nor the Access one into VB6.
    const bool otherIde = options.flavour == host::Flavour::Vb6
                              ? a->ProgId().contains(QLatin1String("Acs"), Qt::CaseInsensitive)
                              : a->ProgId().contains(QLatin1String("VB6"), Qt::CaseInsensitive);
    if (otherIde && !options.addIns.contains(a->ProgId(), Qt::CaseInsensitive)) continue;
    if (!ide.addIns().connect(a.get(), vbe::ext_cm_Startup)) {
      std::fprintf(stderr, "vyx: %s\n", qPrintable(ide.addIns().lastError()));
    }
  }

  if (QScreen* screen = QGuiApplication::primaryScreen()) ide.placeInWorkArea(screen->availableGeometry());
  if (ide.accessWindow()) ide.accessWindow()->show();
  ide.show();
  // Open the first module so the IDE shows code straight away.
  if (vbe::VBProject* p = ide.project()) {
    for (const auto& c : p->VBComponents()) {
      if (c->Type() == vbe::vbext_ct_StdModule) {
        ide.showCode(c.get());
        // Maximised, as the editor keeps its code windows.
        c->CodeModule()->CodePane()->Window()->setWindowState(vbe::vbext_ws_Maximize);
        break;
      }
    }
  }
  ide.raise();
  ide.activateWindow();
  QTimer::singleShot(0, &ide, [&ide] {
    ide.addIns().startupComplete();
    // For the start-up benchmark, which times the program up to an IDE that answers: its event loop runs, the
    // project is open and the add-ins are connected.
    if (qEnvironmentVariableIsSet("VYX_REPORT_READY")) {
      std::fputs("vyx: ready\n", stdout);
      std::fflush(stdout);
    }
  });
  return app.exec();
}
