/*
 * Finds the Qt parent for a dialog and wraps ModalLoop::run in the window changes a modal dialog
 * makes: the owner is disabled and the dialog activated before the run, and this is undone after
 * it.
 */
#include "platform/win32/modal_dialog.h"

#include "platform/win32/window_registry.h"

#include <QApplication>
#include <QWidget>

namespace win32 {

QWidget* dialogParent(HWND owner) {
  if (QWidget* w = WindowRegistry::instance().widgetOf(owner)) return w->window();
  if (QWidget* w = QApplication::activeWindow()) return w;
  return QApplication::activeModalWidget();
}

QVariant runSystemDialog(const ModalRequest& request, QSize size, const std::function<QVariant()>& realRun) {
  if (!ModalLoop::hasRunner()) return ModalLoop::run(request, realRun);
  WindowRegistry& reg = WindowRegistry::instance();
  WindowSpec spec;
  spec.className = QStringLiteral("#32770");
  spec.caption = request.caption;
  // A control's handle leads to its top-level window, the one to disable; a dead handle gives no
  // owner.
  spec.owner = IsWindow(request.owner) ? GetAncestor(request.owner, GA_ROOT) : 0;
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  spec.rect = QRect(QPoint(0, 0), size);
  const HWND dialog = reg.registerWindow(spec);
  const HWND previous = GetForegroundWindow();
  // Read before disabling, so an owner that was already disabled stays so afterwards.
  const bool ownerWasEnabled = spec.owner && IsWindowEnabled(spec.owner);
  if (ownerWasEnabled) EnableWindow(spec.owner, false);
  reg.activate(dialog);
  // A destructor undoes the changes, so they are undone when the run throws too.
  struct Restore {
    WindowRegistry& reg;
    HWND dialog, owner, previous;
    bool enable;
    ~Restore() {
      if (enable && IsWindow(owner)) EnableWindow(owner, true);
      reg.unregisterWindow(dialog);
      if (IsWindow(previous)) reg.activate(previous);
    }
  } restore{reg, dialog, spec.owner, previous, ownerWasEnabled};
  return ModalLoop::run(request, realRun);
}

}  // namespace win32
