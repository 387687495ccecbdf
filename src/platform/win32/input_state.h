// The keyboard and mouse state the add-in reads while it handles a message: keys and buttons held, the cursor
// position. The message hook updates it before the hook procedures run; tests set it directly. Off the program's
// windows, where no message tells where the pointer goes, the window system tells where it is once it has moved.
#pragma once

#include "platform/win32/win32_types.h"

#include <QtGlobal>

#include <array>
#include <functional>

namespace win32 {

class InputState {
 public:
  static void reset();
  static void setKeyDown(int vk, bool down);  // VK_LCONTROL etc. also move VK_CONTROL, and the other way round
  static bool isKeyDown(int vk);
  static void clearKeys();  // the application lost focus: nothing is held any more
  // A key held down repeats its key-down and is let go once, as on the platform: the window system is asked to send
  // no release between the repeated presses (the X server sends one by default). Once per program; nothing where
  // the window system repeats keys so already.
  static void repeatKeysAsPresses();
  // The position set by the program (or a test): it holds while the pointer stays where it is.
  static void setCursor(POINT pt);
  // The pointer seen by the window system at a point (a mouse message of the program's windows).
  static void pointerAt(POINT pt);
  // Where the pointer is (GetCursorPos).
  static POINT cursor();
  // The position last set or seen, without asking the window system.
  static POINT lastCursor();

  // The keys as they stand at one moment, held and toggled.
  struct Keys {
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
  };
  static Keys keys();
  // While one lives, GetKeyState reads the keys as they stood at an earlier moment: a message that a window handles
  // late (its activation, which the window system brings after the call that asked for it) sees the keys as they
  // were at that call. The next key that goes down or up for real ends it.
  class KeysAsOf {
   public:
    explicit KeysAsOf(const Keys& then);
    ~KeysAsOf();
    KeysAsOf(const KeysAsOf&) = delete;
    KeysAsOf& operator=(const KeysAsOf&) = delete;

   private:
    bool had_;
    Keys previous_;
    quint64 stamp_;
  };
};

short GetKeyState(int vk);  // high bit (negative) = held; low bit = toggled
short GetAsyncKeyState(int vk);
// A mouse button held down as the window system has it, also one held on a window's border while the window manager
// sizes the window (the program hears of no press then).
bool pointerButtonDown();
// Calls `pressed` from the event loop with the window system's time of every mouse button press made on the desktop
// from now on, wherever it is made: also one the window manager takes for itself (a click on a window's caption or
// frame), which no window of the program hears of. A later call replaces the function. Nothing off the X desktop.
void watchButtonPresses(std::function<void(ulong time)> pressed);
bool GetCursorPos(POINT& pt);
bool SetCursorPos(int x, int y);
// Puts a key press or release through the message hook and to the focus window, as the keyboard would.
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
void keybd_event(quint8 vk, quint8 scan, DWORD flags, qintptr extraInfo);

}  // namespace win32
