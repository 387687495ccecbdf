/*
 * Keeps the current cursor as a system id and shows it through Qt's application-wide override
 * cursor. SetCursor records the id, then showShape turns it into at most one entry on Qt's
 * override stack; reset and pointerMoved go back to the arrow.
 */
#include "platform/win32/cursors.h"

#include <QCursor>
#include <QGuiApplication>

namespace win32 {

namespace {
HCURSOR& current() {
  static HCURSOR c = IDC_ARROW;
  return c;
}
bool& overriding() {
  static bool o = false;
  return o;
}

std::optional<Qt::CursorShape> shapeOf(int id) {
  switch (id) {
    case IDC_ARROW: return Qt::ArrowCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
    // The panning cursors of the system: shown as the arrow.
    case 32652:
    case 32653:
    case 32654: return Qt::ArrowCursor;
    default: return std::nullopt;
  }
}

void showShape(HCURSOR c) {
  if (!qGuiApp) return;
  const auto shape = shapeOf(int(c));
  // An id without a shape, such as 0, ends up like the arrow: the override is dropped and the
  // widgets' own cursors show again.
  if (!shape || c == IDC_ARROW) {
    if (overriding()) QGuiApplication::restoreOverrideCursor();
    overriding() = false;
    return;
  }
  // Qt stacks override cursors, so going from IDC_WAIT to IDC_CROSS replaces the entry; a second
  // set would outlive the single restore above.
  if (overriding()) QGuiApplication::changeOverrideCursor(QCursor(*shape));
  else QGuiApplication::setOverrideCursor(QCursor(*shape));
  overriding() = true;
}
}  // namespace

HCURSOR LoadCursor(qintptr, int id) { return shapeOf(id) ? HCURSOR(id) : 0; }

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR before = current();
  current() = cursor;
  showShape(cursor);
  return before;
}

HCURSOR GetCursor() { return current(); }

void Cursors::reset() {
  current() = IDC_ARROW;
  showShape(IDC_ARROW);
}

void Cursors::pointerMoved() {
  // A current cursor of 0 also gives way here.
  if (current() != IDC_ARROW) SetCursor(IDC_ARROW);
}

}  // namespace win32
