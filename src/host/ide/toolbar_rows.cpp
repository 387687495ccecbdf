#include "host/ide/toolbar_rows.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace host {

ToolBarRows::ToolBarRows(QMainWindow* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool ToolBarRows::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  // A bar added, shown, hidden or grown asks the window for a new layout; the rows are laid once that is done.
  if (watched == window_ && !pending_ &&
      (t == QEvent::Resize || t == QEvent::Show || t == QEvent::LayoutRequest)) {
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pending_ = false;
          lay();
        },
        Qt::QueuedConnection);
  }
  return false;
}

void ToolBarRows::lay() {
  if (QLayout* l = window_->layout()) l->activate();
  std::vector<QToolBar*> bars;
  for (QToolBar* bar : window_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    if (window_->toolBarArea(bar) != Qt::TopToolBarArea || bar->isFloating()) continue;
    // A hidden bar takes no room; a row starting at it would start at the shown bar after it instead.
    if (bar->isHidden()) {
      if (window_->toolBarBreak(bar)) window_->removeToolBarBreak(bar);
      continue;
    }
    bars.push_back(bar);
  }
  // In the order the window shows them: row by row, left to right.
  std::stable_sort(bars.begin(), bars.end(), [](const QToolBar* a, const QToolBar* b) {
    return std::pair(a->geometry().top(), a->geometry().left()) < std::pair(b->geometry().top(), b->geometry().left());
  });
  const int room = window_->width();
  int used = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const int need = bars[i]->sizeHint().width();
    const bool newRow = i > 0 && used + need > room;
    used = newRow ? need : used + need;
    if (i == 0 || newRow == window_->toolBarBreak(bars[i])) continue;
    if (newRow) window_->insertToolBarBreak(bars[i]);
    else window_->removeToolBarBreak(bars[i]);
  }
}

}  // namespace host
