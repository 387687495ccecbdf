// A column's header dragged by the mouse, the button held down while the pointer moves, and dropped at a point of the
// header: the way a user reorders a list's columns; and the divider at a column's right edge dragged sideways, the
// way a user makes a column wider or narrower.
#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace vyxtest {

inline void dragHeader(QHeaderView* header, int column, QPoint to) {
  QWidget* viewport = header->viewport();
  const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 6; ++step) {
    const QPoint at = from + (to - from) * step / 6;
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// The divider at the right edge of `column` (0-based) dragged `dx` pixels; gives the column's width before.
inline int dragColumnEdge(QHeaderView* header, int column, int dx) {
  QWidget* viewport = header->viewport();
  const int before = header->sectionSize(column);
  const QPoint from(header->sectionViewportPosition(column) + before - 1, header->height() / 2);
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 3; ++step) {
    const QPoint at = from + QPoint(dx * step / 3, 0);
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(dx, 0));
  return before;
}

}  // namespace vyxtest
