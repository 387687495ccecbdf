// What a window's visible text boxes show as drawn: their number, and the names of those whose field is not white
// past their text (the platform's colour of a text box, the window colour).
#pragma once

#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

namespace vyxtest {

struct TextBoxColours {
  int boxes = 0;
  QStringList notWhite;
};

inline TextBoxColours textBoxColours(vb::forms::Form& form) {
  const QImage shot = form.window()->grab().toImage();
  TextBoxColours seen;
  for (vb::forms::Control* c : form.Controls.all()) {
    auto* box = dynamic_cast<vb::forms::TextBox*>(c);
    if (!box || !box->Visible()) continue;
    ++seen.boxes;
    const QRect r = box->widget()->rect();
    const QPoint past = box->widget()->mapTo(form.window(), QPoint(r.right() - 2, r.center().y()));
    if (shot.pixelColor(past) != QColor(Qt::white)) seen.notWhite << box->Name();
  }
  return seen;
}

}  // namespace vyxtest
