// A host window of one edition with a copy of its sample project open, for the tests that load a built add-in into
// it: the add-in's timers (the hook check, the unload timer) run on the virtual clock and the test moves time on;
// every message box is answered OK, as a user would, and kept in `shown`.
#pragma once

#include "host/ide/addin_manager.h"
#include "host/ide/host_options.h"
#include "host/ide/host_window.h"
#include "platform/com/class_registry.h"
#include "platform/office/command_bars.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/timers.h"

#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <dlfcn.h>

namespace addintest {

inline QStringList captions(const office::CommandBarControls& controls) {
  QStringList out;
  for (const auto& c : controls) out << c->Caption();
  return out;
}

class HostTest : public ::testing::Test {
 protected:
  explicit HostTest(host::Flavour flavour) : flavour_(flavour) {}
  void SetUp() override {
    win32::TimerEngine::reset();
    win32::TimerEngine::useVirtualClock(1000);
    win32::ModalLoop::setRunner([this](const win32::ModalRequest& r) {
      shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
      return QVariant(1);
    });
    QString error;
    const auto copy = host::copySample(QStringLiteral(VYX_SOURCE_DIR "/samples"), flavour_, dir.path(), &error);
    ASSERT_TRUE(copy) << error.toStdString();
    window = std::make_unique<host::HostWindow>(flavour_);
    window->setCloseQuestion([] { return QMessageBox::No; });
    window->show();
    ASSERT_TRUE(window->openProject(*copy));
  }
  void TearDown() override {
    if (connected_ && window) window->addIns().disconnect(connected_);
    window.reset();
    win32::ModalLoop::setRunner({});
    win32::TimerEngine::reset();
    win32::TimerEngine::useRealClock();
  }
  static office::BarPtr bar(const QString& name) { return office::CommandBars::instance().find(name); }

  // The built add-in `library` registered as scripts/run registers it and connected by the host's add-in manager
  // at start-up under `progId`; the failed step's reason when it does not connect.
  QString registerAndConnect(const QString& library, const QString& progId) {
    QString message;
    if (com::RegisterServerLibrary(library, false, &message) != com::S_OK) return QStringLiteral("register: ") + message;
    window->addIns().discover();
    vbe::AddIn* addin = window->vbe().Addins().Item(progId);
    if (!addin) return QStringLiteral("not listed: ") + progId;
    if (!window->addIns().connect(addin, vbe::ext_cm_Startup)) return window->addIns().lastError();
    connected_ = addin;
    return {};
  }
  // The commands the loaded add-in `library` leaves unavailable for want of a window or link its build holds:
  // the connection's own list (Connect::unavailableMembers), read from the library the host loaded.
  static QStringList unavailableMembers(const QString& library) {
    void* loaded = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!loaded) return {QStringLiteral("(library not loaded)")};
    using List = QStringList (*)();
    auto list = reinterpret_cast<List>(dlsym(loaded, "_ZN7Connect18unavailableMembersEv"));
    const QStringList out = list ? list() : QStringList{QStringLiteral("(no Connect::unavailableMembers)")};
    dlclose(loaded);
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<host::HostWindow> window;
  QStringList shown;

 private:
  host::Flavour flavour_;
  vbe::AddIn* connected_ = nullptr;
};

}  // namespace addintest
