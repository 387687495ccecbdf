// The cursor the X server shows at the pointer, read back from the server itself.
#pragma once

#include <QImage>

namespace vyxtest {

// The image of the cursor the X server shows now (its hot spot at the image's offset), or a null image where the
// server is not asked (no X display, or built without the X fixes extension).
QImage shownCursor();

}  // namespace vyxtest
