// The run time's Screen object: the fixed twips per pixel, the mouse pointer over the whole program, the active
// form.
#pragma once

#include "platform/forms/forms_base.h"

#include <qnamespace.h>

namespace vb::forms {

class Form;

namespace Screen {
constexpr int TwipsPerPixelX() { return kTwipsPerPixel; }
constexpr int TwipsPerPixelY() { return kTwipsPerPixel; }
// 0 default, 1 arrow, 11 hourglass, 7 north-south, 9 west-east ...; anything but 0 overrides every window's pointer.
int MousePointer();
void setMousePointer(int pointer);
// The cursor a pointer value shows (0 and 1 the arrow).
Qt::CursorShape CursorShapeOf(int pointer);
// The loaded form whose window is active; nullptr when another window (or none) is.
Form* ActiveForm();
}  // namespace Screen

}  // namespace vb::forms
