/*
 * Keeps one pointer value for the whole program, mirrors it in Qt's override cursor, and finds the
 * loaded form whose window is active.
 */
#include "platform/forms/screen.h"

#include "platform/forms/form.h"

#include <QApplication>
#include <QCursor>

namespace vb::forms::Screen {

namespace {
int& pointer() {
  static int p = 0;
  return p;
}
}  // namespace

Qt::CursorShape CursorShapeOf(int p) {
  switch (p) {
    case 3: return Qt::IBeamCursor;
    case 5: return Qt::SizeAllCursor;
    case 7: return Qt::SizeVerCursor;
    case 9: return Qt::SizeHorCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 99: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

int MousePointer() { return pointer(); }

void setMousePointer(int p) {
  // Qt stacks override cursors, so the earlier one is popped before the next is pushed: setting
  // 11, 13, then 0 leaves neither behind.
  if (pointer() != 0) QApplication::restoreOverrideCursor();
  pointer() = p;
  if (p != 0) QApplication::setOverrideCursor(QCursor(CursorShapeOf(p)));
}

Form* ActiveForm() {
  QWidget* active = QApplication::activeWindow();
  for (Form* f : Forms::All())
    if (f->window() == active) return f;
  return nullptr;
}

}  // namespace vb::forms::Screen
