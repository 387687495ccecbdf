// The keyboard and mouse state the add-in reads while it handles a message: keys and buttons held, the cursor
// position. The message hook updates it before the hook procedures run; tests set it directly.
#pragma once

#include "platform/win32/win32_types.h"

namespace win32 {

class InputState {
 public:
  static void reset();
  static void setKeyDown(int vk, bool down);  // VK_LCONTROL etc. also move VK_CONTROL, and the other way round
  static bool isKeyDown(int vk);
  static void clearKeys();  // the application lost focus: nothing is held any more
  static void setCursor(POINT pt);
  static POINT cursor();
};

short GetKeyState(int vk);  // high bit (negative) = held; low bit = toggled
short GetAsyncKeyState(int vk);
bool GetCursorPos(POINT& pt);
bool SetCursorPos(int x, int y);
// Puts a key press or release through the message hook and to the focus window, as the keyboard would.
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
void keybd_event(quint8 vk, quint8 scan, DWORD flags, qintptr extraInfo);

}  // namespace win32
