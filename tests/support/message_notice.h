// What a window says in the band of a message that holds nobody up (win32::MessageNotice), as a user reads it.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace vyxtest {

// The text of the message band shown in the window, "" when it shows none.
inline QString noticeIn(const QWidget* window) {
  if (!window) return {};
  for (const QFrame* band : window->window()->findChildren<QFrame*>(QStringLiteral("vyxMessageNotice"))) {
    if (!band->isVisible()) continue;
    if (const auto* text = band->findChild<QLabel*>(QStringLiteral("vyxMessageNoticeText"))) return text->text();
  }
  return {};
}

}  // namespace vyxtest
