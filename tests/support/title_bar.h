// Where the buttons of a sub-window's title bar stand, as the sub-window lays the bar out itself.
#pragma once

#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace vyxtest {

// Where a window's × stands in its title bar (inside the window's frame), in the window's own coordinates.
inline QPoint closeButtonCentre(QMdiSubWindow* sub) {
  QStyleOptionTitleBar opt;
  opt.initFrom(sub);
  opt.subControls = QStyle::SC_All;
  opt.titleBarFlags = sub->windowFlags();
  opt.titleBarState = int(sub->windowState());
  const int border = 4;
  const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
  opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
  return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub).center();
}

}  // namespace vyxtest
