#include "host/ide/ide_startup.h"

#include "host/ide/access_main_window.h"
#include "host/ide/addin_manager.h"
#include "host/ide/startup_input.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/message_hook.h"

#include <QElapsedTimer>
#include <QTimer>

namespace host {

namespace {
// How long the input made during the start waits for an add-in's hook at most.
constexpr int kHookWaitMs = 3000;
}  // namespace

QStringList startIde(HostWindow& ide, const HostOptions& options, const QRect& workArea) {
  new StartupInput(&ide);
  if (!workArea.isEmpty()) ide.placeInWorkArea(workArea);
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

  // An add-in's start-up (its splash window) shows over the IDE, which goes on answering whenever the start-up
  // lets pending messages through.
  QStringList errors;
  if (options.discoverAddIns) ide.addIns().discover();
  for (const QString& a : options.addIns) ide.addIns().add(a);
  for (const auto& a : ide.vbe().Addins()) {
    // Each add-in build serves one IDE: the VB6 build is not loaded into the VBA editor, nor the Access one into VB6.
    const QLatin1String other = options.flavour == Flavour::Vb6 ? QLatin1String("Acs") : QLatin1String("VB6");
    const bool otherIde = a->ProgId().contains(other, Qt::CaseInsensitive);
    if (otherIde && !options.addIns.contains(a->ProgId(), Qt::CaseInsensitive)) continue;
    if (!ide.addIns().connect(a.get(), vbe::ext_cm_Startup)) errors << ide.addIns().lastError();
  }
  return errors;
}

void finishStartup(HostWindow& ide) {
  ide.addIns().startupComplete();
  auto* input = ide.findChild<StartupInput*>(QString(), Qt::FindDirectChildrenOnly);
  if (!input || input->released()) return;
  bool connected = false;
  for (const auto& a : ide.vbe().Addins()) connected = connected || ide.addIns().isConnected(a.get());
  if (!connected || win32::MessageHook::hooked()) {
    input->release();
    return;
  }
  // An add-in may put its hook in place a moment after its connection (on its first hook check).
  auto* wait = new QTimer(input);
  wait->setInterval(50);
  QElapsedTimer since;
  since.start();
  QObject::connect(wait, &QTimer::timeout, input, [input, wait, since] {
    if (!win32::MessageHook::hooked() && since.elapsed() < kHookWaitMs) return;
    wait->stop();
    input->release();
  });
  wait->start();
}

}  // namespace host
