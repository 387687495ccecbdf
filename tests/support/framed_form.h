// A shown window as the desktop frames it: on the X desktop the window manager frames a window only after it is
// mapped, so the test waits for that before it reads what the client area holds.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/form.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTest>

#include <initializer_list>

namespace vyxtest {

// Waits until the shown form is on screen and framed (nothing to wait for on the headless platform).
inline void waitFramed(vb::forms::Form& f) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  if (!QTest::qWaitForWindowExposed(f.window())) return;
  QTest::qWait(300);
}

// The named controls of the form whose bottom edge lies below its client area (none: every one shows whole).
inline QStringList cutOffControls(vb::forms::Form& f, std::initializer_list<const char*> names) {
  QStringList cut;
  for (const char* name : names) {
    const vb::forms::Control* c = f.find<vb::forms::Control>(QString::fromLatin1(name));
    if (!c) cut << QStringLiteral("%1 (missing)").arg(QLatin1String(name));
    else if (c->Top() + c->Height() > f.ScaleHeight())
      cut << QStringLiteral("%1 ends at %2 of %3").arg(QLatin1String(name)).arg(c->Top() + c->Height()).arg(f.ScaleHeight());
  }
  return cut;
}

}  // namespace vyxtest
