#include "host/ide/addin_manager.h"

#include <QCoreApplication>

#include "host_fixture.h"
#include "platform/com/class_registry.h"

namespace {

QStringList takeLog() {
  const QStringList log = qApp->property("vyxTestAddinLog").toStringList();
  qApp->setProperty("vyxTestAddinLog", QStringList());
  return log;
}

TEST(AddInManager, ConnectsARegisteredAddInAndShutsItDownWithTheIde) {
  QString message;
  ASSERT_EQ(com::RegisterServerLibrary(QStringLiteral(VYX_TEST_ADDIN), false, &message), com::S_OK)
      << message.toStdString();
  takeLog();
  hosttest::SampleHost h;
  host::AddInManager& m = h.window->addIns();
  m.discover();
  vbe::AddIn* a = h.window->vbe().Addins().Item(QStringLiteral("VyxTestAddin.Connect"));
  EXPECT_EQ(a->Description(), QStringLiteral("VyxTestAddin")) << "the manager lists the add-in by its name";
  ASSERT_TRUE(m.connect(a, vbe::ext_cm_Startup)) << m.lastError().toStdString();
  EXPECT_TRUE(a->Connect());
  // Connecting a connected add-in again, by the manager or by setting Connect, loads no second instance.
  EXPECT_TRUE(m.connect(a, vbe::ext_cm_AfterStartup));
  EXPECT_TRUE(m.connect(QStringLiteral("VyxTestAddin.Connect"), vbe::ext_cm_AfterStartup));
  a->setConnect(true);
  EXPECT_TRUE(m.isConnected(a));
  m.startupComplete();
  EXPECT_EQ(takeLog(), (QStringList{"OnConnection 1 VyxTestAddin.Connect 7.01", "OnStartupComplete"}));
  // Closing the IDE: OnBeginShutdown, then OnDisconnection as the host shuts down.
  EXPECT_TRUE(h.window->close());
  EXPECT_EQ(takeLog(), (QStringList{"OnBeginShutdown", "OnDisconnection 0"}));
  EXPECT_FALSE(a->Connect());
}

TEST(AddInManager, TheAddInCanUnloadItselfAndBeLoadedByPath) {
  takeLog();
  hosttest::SampleHost h;
  host::AddInManager& m = h.window->addIns();
  ASSERT_TRUE(m.connect(QStringLiteral(VYX_TEST_ADDIN))) << m.lastError().toStdString();
  vbe::AddIn* a = h.window->vbe().Addins().Item(QStringLiteral("VyxTestAddin.Connect"));
  EXPECT_TRUE(m.isConnected(a));
  // Setting Connect = False (the add-in's unload timer) unloads it as the user would.
  a->setConnect(false);
  EXPECT_FALSE(m.isConnected(a));
  EXPECT_EQ(takeLog(), (QStringList{"OnConnection 0 VyxTestAddin.Connect 7.01", "OnDisconnection 1"}));
  // Nothing is left to tell at shutdown.
  h.window->close();
  EXPECT_TRUE(takeLog().isEmpty());
}

TEST(AddInManager, ReportsAddInsThatCannotBeLoaded) {
  hosttest::SampleHost h;
  host::AddInManager& m = h.window->addIns();
  struct Case {
    const char* what;
    QString addIn;
  };
  const Case cases[] = {{"an unregistered ProgID", QStringLiteral("Nobody.Connect")},
                        {"a missing library", QStringLiteral("/nowhere/libnothing.so")},
                        {"a library that serves no classes", QStringLiteral(VYX_BINARY_DIR "/bin/libvyx_scripting.so")}};
  for (const Case& c : cases) {
    EXPECT_FALSE(m.connect(c.addIn)) << c.what;
    EXPECT_FALSE(m.lastError().isEmpty()) << c.what;
  }
}

}  // namespace
