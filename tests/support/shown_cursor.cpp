#include "support/shown_cursor.h"

#ifdef VYX_HAVE_XFIXES
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#endif

namespace vyxtest {

ShownCursor shownCursorOfTheServer() {
  ShownCursor shown;
#ifdef VYX_HAVE_XFIXES
  Display* display = XOpenDisplay(nullptr);
  if (!display) return shown;
  int event = 0, error = 0;
  if (XFixesQueryExtension(display, &event, &error)) {
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
      shown.image = QImage(cursor->width, cursor->height, QImage::Format_ARGB32);
      // The pixels come as one unsigned long each, whatever its width, holding 32-bit ARGB.
      for (int y = 0; y < cursor->height; ++y)
        for (int x = 0; x < cursor->width; ++x)
          shown.image.setPixel(x, y, uint(cursor->pixels[y * cursor->width + x]));
      shown.image.setOffset(QPoint(cursor->xhot, cursor->yhot));
      if (cursor->name) shown.name = QByteArray(cursor->name);
      XFree(cursor);
    }
  }
  XCloseDisplay(display);
#endif
  return shown;
}

}  // namespace vyxtest
