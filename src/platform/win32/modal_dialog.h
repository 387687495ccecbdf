// Runs a system dialog as a modal loop: with a runner (tests) a model dialog window stands in for it while the
// runner answers, so the window queries, the CBT hook and the z-order see a dialog on top; without one the real
// Qt dialog runs. And the window a dialog belongs to.
#pragma once

#include "platform/win32/timers.h"

#include <QSize>

class QWidget;

namespace win32 {

// The window a dialog belongs to and stands above: its owner's, else the window that asked for it (the program's
// active window, or its modal one), as the system brings a dialog without an owner to the front of the window that
// asked. Null when the program has no window to name.
QWidget* dialogParent(HWND owner);

QVariant runSystemDialog(const ModalRequest& request, QSize size, const std::function<QVariant()>& realRun);

}  // namespace win32
