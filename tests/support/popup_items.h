// The items a pop-up menu offers the user: its visible entries that are no separators, by their texts; and a click
// that opens a window's pop-up menu and chooses one of them.
#pragma once

#include "platform/forms/form.h"
#include "support/in_event_loop.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTest>

namespace vyxtest {

inline QStringList offeredItems(const QMenu& menu) {
  QStringList out;
  for (QAction* a : menu.actions())
    if (a->isVisible() && !a->isSeparator()) out << a->text();
  return out;
}

// Clicks the widget at the point with the button and chooses the item with that caption from the pop-up menu the
// click opens; false when no menu offers it.
inline bool clickChoosingFromPopUp(QWidget* target, const QPoint& at, Qt::MouseButton button, const QString& item) {
  bool offered = false;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    for (QAction* a : menu.actions())
      if (a->isVisible() && a->text() == item) {
        offered = true;
        a->trigger();
      }
  });
  inEventLoop([&] { QTest::mouseClick(target, button, {}, at); });
  vb::forms::setPopupRunner({});
  return offered;
}

}  // namespace vyxtest
