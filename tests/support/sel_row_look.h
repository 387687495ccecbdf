// The selection-string row of a list window as it is drawn: the box framed by a flat dark line around one plain field
// that holds the borderless text box, and the drop-down sign "▼" whole in the middle of its picture, beside the box
// at its top. With VYX_SHOTS naming a folder the box and the sign are kept there as NAME-box.png and NAME-sign.png.
#pragma once

#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "support/screenshot.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <cstdlib>

namespace vyxtest {

// What differs from that look (nothing: the row is drawn as it should be).
inline QStringList selRowFaults(vb::forms::Form& f, const QString& name) {
  QStringList faults;
  auto* frame = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelCh"));
  auto* text = f.find<vb::forms::TextBox>(QStringLiteral("FTx_SelCh"));
  auto* mark = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"));
  if (!frame || !text || !mark) return {QStringLiteral("the row's controls are missing")};
  if (frame->BorderStyle() != 1) faults << QStringLiteral("the box has border style %1").arg(frame->BorderStyle());
  if (text->BorderStyle() != 0) faults << QStringLiteral("the text box has a border of its own");
  if (text->BackColor() != frame->BackColor()) faults << QStringLiteral("the text box is not on the box's colour");
  const auto dark = [](QRgb c) { return qGray(c) < 200; };
  const QImage box = frame->widget()->grab().toImage();
  keep(box, name + QStringLiteral("-box"));
  if (box.width() <= 8 || box.height() <= 8) return faults << QStringLiteral("the box is not drawn");
  if (!dark(box.pixel(0, box.height() / 2))) faults << QStringLiteral("no frame at the left edge");
  if (!dark(box.pixel(box.width() / 2, 0))) faults << QStringLiteral("no frame at the top edge");
  if (!dark(box.pixel(box.width() - 1, box.height() / 2))) faults << QStringLiteral("no frame at the right edge");
  if (!dark(box.pixel(box.width() / 2, box.height() - 1))) faults << QStringLiteral("no frame at the bottom edge");
  const QRgb field = box.pixel(box.width() / 2, box.height() / 2);
  if (dark(field)) faults << QStringLiteral("the field inside is dark");
  if (box.pixel(1, box.height() / 2) != field) faults << QStringLiteral("the field by the left edge differs");
  if (box.pixel(box.width() / 2, box.height() - 2) != field) faults << QStringLiteral("the field by the bottom edge differs");
  // The text box lies wholly inside the frame's line.
  if (text->Top() < 0 || text->Top() + text->Height() > frame->ScaleHeight())
    faults << QStringLiteral("the text box (%1 to %2) passes the field's height %3")
                  .arg(text->Top()).arg(text->Top() + text->Height()).arg(frame->ScaleHeight());
  // The sign: its dark pixels away from every edge of its picture and centred in it.
  const QImage sign = mark->widget()->grab().toImage();
  keep(sign, name + QStringLiteral("-sign"));
  QRect drawn;
  for (int y = 0; y < sign.height(); ++y)
    for (int x = 0; x < sign.width(); ++x)
      if (qGray(sign.pixel(x, y)) < 160) drawn |= QRect(x, y, 1, 1);
  if (drawn.isEmpty()) return faults << QStringLiteral("no sign is drawn");
  if (drawn.left() <= 0 || drawn.top() <= 0 || drawn.right() >= sign.width() - 1 || drawn.bottom() >= sign.height() - 1)
    faults << QStringLiteral("the sign is cut: drawn %1,%2 to %3,%4 in %5 x %6")
                  .arg(drawn.left()).arg(drawn.top()).arg(drawn.right()).arg(drawn.bottom()).arg(sign.width()).arg(sign.height());
  if (std::abs((drawn.left() + drawn.right() + 1) - sign.width()) > 2) faults << QStringLiteral("the sign is not centred across");
  if (std::abs((drawn.top() + drawn.bottom() + 1) - sign.height()) > 2) faults << QStringLiteral("the sign is not centred down");
  if (mark->Top() != frame->Top()) faults << QStringLiteral("the sign's picture is not at the box's top");
  return faults;
}

}  // namespace vyxtest
