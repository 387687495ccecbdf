// System cursors by id, the current cursor, and its return to the default when the pointer moves, as the window
// system does when it asks the window for its cursor.
#pragma once

#include "platform/win32/win32_types.h"

namespace win32 {

using HCURSOR = qintptr;  // the system cursor's id; 0 = no cursor
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;
constexpr int IDC_HELP = 32651;

HCURSOR LoadCursor(qintptr instance, int id);  // 0 for an id that is not a system cursor
HCURSOR SetCursor(HCURSOR cursor);             // returns the previous one
HCURSOR GetCursor();

class Cursors {
 public:
  static void reset();
  // The pointer moved over one of our windows: a cursor set with SetCursor gives way to the default.
  static void pointerMoved();
};

}  // namespace win32
