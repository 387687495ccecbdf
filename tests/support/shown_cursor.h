// The cursor the X server shows at the pointer, read back from the server itself through its X fixes extension;
// only where the test binary is built with it (vyx_reads_x_cursor in cmake/Vyx.cmake; elsewhere nothing is read).
#pragma once

#include <QByteArray>
#include <QImage>

namespace vyxtest {

// The cursor the X server shows now: its image (the hot spot at the image's offset) and its name (the theme's name
// the toolkit loaded it by, empty for a cursor made without one). Null and empty where the server is not asked (no X
// display, or built without the X fixes extension).
struct ShownCursor {
  QImage image;
  QByteArray name;
};
ShownCursor shownCursorOfTheServer();

// The image of the cursor the X server shows now, or a null image where the server is not asked.
inline QImage shownCursor() { return shownCursorOfTheServer().image; }

// The name of the cursor the X server shows now ("left_ptr", "size_ver", ...), or empty where the server is not asked
// or the cursor has no name.
inline QByteArray shownCursorName() { return shownCursorOfTheServer().name; }

}  // namespace vyxtest
