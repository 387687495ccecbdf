// The pointer moved over a window as the window system moves it: the move event reaches the widget under it from
// inside the application's event loop.
#pragma once

#include "support/in_event_loop.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeView>

namespace vyxtest {

// The pointer onto the middle of a widget.
inline void pointAt(QWidget* widget) {
  const QPoint at = widget->rect().center();
  inEventLoop([&] {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  });
}

// The pointer onto row `row` (counted from 1) of a list's view, resting there longer than the system's hover time
// (what a list that selects by pointing waits for); false, with nothing sent, when the row has no place on the
// screen.
inline bool pointAtRow(QTreeView* view, int row) {
  const QPoint at = view->visualRect(view->model()->index(row - 1, 0)).center();
  if (at.isNull()) return false;
  inEventLoop([&] {
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
  });
  waitInModalLoop([] { return false; }, 600);
  return true;
}

}  // namespace vyxtest
