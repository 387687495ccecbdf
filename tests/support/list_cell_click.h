// A click with a mouse button in one cell of a list's row, well inside the cell's text, and whether the pop-up menu
// that click opened offered the item named (which is then chosen).
#pragma once

#include "platform/forms/list_view.h"
#include "support/popup_items.h"

#include <QCoreApplication>
#include <QTreeView>

namespace vyxtest {

inline bool clickCellChoosingFromItsMenu(vb::forms::ListView& list, int row, int column, Qt::MouseButton button,
                                         const QString& item) {
  QTreeView* view = list.view();
  const QRect cell = view->visualRect(view->model()->index(row - 1, column));
  if (cell.isEmpty()) return false;
  const QPoint at(cell.left() + qMin(cell.width() / 2, 20), cell.center().y());
  const bool offered = clickChoosingFromPopUp(view->viewport(), at, button, item);
  QCoreApplication::processEvents();
  return offered;
}

}  // namespace vyxtest
