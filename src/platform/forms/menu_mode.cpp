#include "platform/forms/menu_mode.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace vb::forms::menu_mode {

namespace {

// The widget the keys were taken from; there is one focus, so one such widget at most.
QPointer<QWidget>& lender() {
  static QPointer<QWidget> w;
  return w;
}

}  // namespace

bool holdsBackFocusOut(QWidget* w, const QFocusEvent& e) {
  if (!w) return false;
  if (e.reason() == Qt::MenuBarFocusReason) {
    auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
    if (!bar || bar->window() != w->window()) return false;
    lender() = w;
    return true;
  }
  if (e.reason() == Qt::PopupFocusReason) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    const QList<QMenuBar*> bars = w->window()->findChildren<QMenuBar*>();
    return std::any_of(bars.begin(), bars.end(), [menu](const QMenuBar* bar) {
      return bar->activeAction() && bar->activeAction()->menu() == menu;
    });
  }
  return false;
}

void focusIn(QWidget* w) {
  if (w && w == lender()) lender() = nullptr;
}

void barLostFocus(const QFocusEvent& e) {
  // A menu dropped down from the bar takes the keys from no one.
  if (!lender() || e.reason() == Qt::PopupFocusReason) return;
  QWidget* next = QApplication::focusWidget();
  if (next == lender()) return;  // back where they came from
  const QPointer<QWidget> lent = std::exchange(lender(), nullptr);
  QFocusEvent out(QEvent::FocusOut, e.reason());
  QCoreApplication::sendEvent(lent, &out);
  // The window losing the activation (to another program or another window of this one) ends menu mode with the
  // focus where it was: it comes back there with the activation, not to the bar.
  if (lent && e.reason() == Qt::ActiveWindowFocusReason && (!next || next->window() != lent->window()))
    lent->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace vb::forms::menu_mode
