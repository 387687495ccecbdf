// A shown window as the desktop frames it: on the X desktop the window manager frames a window only after it is
// mapped, so the test waits for that before it reads what the client area holds.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "support/desktop_stacking.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace vyxtest {

// Waits until the shown form is on screen and framed by the window manager, with the program knowing the frame and
// size as the X server holds them (nothing to wait for on the headless platform). A failure of the case
// where that does not come.
inline void waitFramed(vb::forms::Form& f) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
#ifdef VYX_HAVE_XCB
  EXPECT_TRUE(desktop::waitSettledOnScreen(f.window()))
      << f.Name().toStdString() << " is not framed on the screen as the program has it: "
      << desktop::frameSeen(f.window());
#else
  EXPECT_TRUE(QTest::qWaitForWindowExposed(f.window())) << f.Name().toStdString() << " is not on the screen";
#endif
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
