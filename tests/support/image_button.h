// A click on the picture drawn over a button of a window (the image button, "IB_" and the button's name), as the
// user makes it, from inside the event loop; false when the window has no such picture or it is not enabled.
#pragma once

#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "support/in_event_loop.h"

#include <QPoint>
#include <QString>
#include <QTest>

namespace vyxtest {

inline bool clickImageButton(vb::forms::Form& form, const QString& button) {
  auto* picture = form.find<vb::forms::PictureBox>(QStringLiteral("IB_") + button);
  if (!picture || !picture->Enabled() || !picture->widget()) return false;
  inEventLoop([&] { QTest::mouseClick(picture->widget(), Qt::LeftButton, {}, QPoint(5, 5)); });
  return true;
}

}  // namespace vyxtest
