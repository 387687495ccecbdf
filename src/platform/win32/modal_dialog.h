// Runs a system dialog as a modal loop: with a runner (tests) a model dialog window stands in for it while the
// runner answers, so the window queries, the CBT hook and the z-order see a dialog on top; without one the real
// Qt dialog runs.
#pragma once

#include "platform/win32/timers.h"

#include <QSize>

namespace win32 {

QVariant runSystemDialog(const ModalRequest& request, QSize size, const std::function<QVariant()>& realRun);

}  // namespace win32
