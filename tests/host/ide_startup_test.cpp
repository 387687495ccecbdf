#include "host/ide/ide_startup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "host/ide/addin_manager.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"

#include <gtest/gtest.h>

namespace {

// A start-up add-in connects over an IDE that is already on the screen with the project's first module: its
// splash window has the IDE to show over, and the IDE answers while the add-in starts.
TEST(IdeStartup, ShowsTheIdeWithItsCodeBeforeTheStartupAddInsConnect) {
  QTemporaryDir dir;
  QString error;
  const std::optional<QString> copy =
      host::copySample(QStringLiteral(VYX_SOURCE_DIR "/samples"), host::Flavour::Access, dir.path(), &error);
  ASSERT_TRUE(copy) << error.toStdString();
  host::HostWindow ide(host::Flavour::Access);
  ide.setCloseQuestion([] { return QMessageBox::No; });
  ASSERT_TRUE(ide.openProject(*copy));

  host::HostOptions options;
  options.discoverAddIns = false;
  options.addIns = {QStringLiteral(VYX_TEST_ADDIN)};
  bool connected = false, shownThen = false, codeThen = false;
  QObject::connect(&ide.addIns(), &host::AddInManager::connectionChanged, [&](vbe::AddIn*, bool on) {
    if (!on) return;
    connected = true;
    shownThen = ide.isVisible();
    codeThen = ide.vbe().ActiveCodePane() != nullptr;
  });
  EXPECT_TRUE(host::startIde(ide, options, QRect(0, 0, 1280, 1000)).isEmpty());
  EXPECT_TRUE(connected);
  EXPECT_TRUE(shownThen);
  EXPECT_TRUE(codeThen);
  qApp->setProperty("vyxTestAddinLog", QStringList());
  ide.close();
}

}  // namespace
