// A shown window as the desktop frames it: on the X desktop the window manager frames a window only after it is
// mapped, so the test waits for that before it reads what the client area holds.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/form.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTest>

#include <initializer_list>
#include <utility>

namespace vyxtest {

// Waits until the shown form is on screen and framed (nothing to wait for on the headless platform).
inline void waitFramed(vb::forms::Form& f) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  if (!QTest::qWaitForWindowExposed(f.window())) return;
  QTest::qWait(300);
}

// The named controls of the form (with their index in a control array, -1 for none) whose bottom edge lies below
// its client area (none: every one shows whole).
inline QStringList cutOffControls(vb::forms::Form& f, std::initializer_list<std::pair<const char*, int>> controls) {
  QStringList cut;
  for (const auto& [name, index] : controls) {
    const QString what = index < 0 ? QString::fromLatin1(name) : QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
    const vb::forms::Control* c = index < 0 ? f.find<vb::forms::Control>(QString::fromLatin1(name))
                                            : f.find<vb::forms::Control>(QString::fromLatin1(name), index);
    if (!c) cut << QStringLiteral("%1 (missing)").arg(what);
    else if (c->Top() + c->Height() > f.ScaleHeight())
      cut << QStringLiteral("%1 ends at %2 of %3").arg(what).arg(c->Top() + c->Height()).arg(f.ScaleHeight());
  }
  return cut;
}

inline QStringList cutOffControls(vb::forms::Form& f, std::initializer_list<const char*> names) {
  QStringList cut;
  for (const char* name : names) cut << cutOffControls(f, {{name, -1}});
  return cut;
}

}  // namespace vyxtest
