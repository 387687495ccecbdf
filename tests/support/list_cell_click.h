// A click with a mouse button in one cell of a list's row, well inside the cell's text, and whether the pop-up menu
// that click opened offered the item named (which is then chosen).
#pragma once

#include "platform/forms/list_view.h"
#include "platform/forms/form.h"
#include "support/in_event_loop.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace vyxtest {

inline bool clickCellChoosingFromItsMenu(vb::forms::ListView& list, int row, int column, Qt::MouseButton button,
                                         const QString& item) {
  QTreeView* view = list.view();
  const QRect cell = view->visualRect(view->model()->index(row - 1, column));
  if (cell.isEmpty()) return false;
  const QPoint at(cell.left() + qMin(cell.width() / 2, 20), cell.center().y());
  bool offered = false;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    for (QAction* a : menu.actions())
      if (a->isVisible() && a->text() == item) {
        offered = true;
        a->trigger();
      }
  });
  inEventLoop([&] { QTest::mouseClick(view->viewport(), button, {}, at); });
  vb::forms::setPopupRunner({});
  QCoreApplication::processEvents();
  return offered;
}

}  // namespace vyxtest
