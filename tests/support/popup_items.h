// The items a pop-up menu offers the user: its visible entries that are no separators, by their texts.
#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace vyxtest {

inline QStringList offeredItems(const QMenu& menu) {
  QStringList out;
  for (QAction* a : menu.actions())
    if (a->isVisible() && !a->isSeparator()) out << a->text();
  return out;
}

}  // namespace vyxtest
