#include "platform/win32/input_state.h"

#include <QCursor>
#include <QGuiApplication>

#include <array>

namespace win32 {

namespace {
struct State {
  std::array<bool, 256> down{};
  std::array<bool, 256> toggled{};
  POINT cursor;
};
State& state() {
  static State s;
  return s;
}

// The generic modifier key and its left and right keys move together.
struct Pair {
  int generic, left, right;
};
constexpr Pair kPairs[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                           {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                           {VK_MENU, VK_LMENU, VK_RMENU}};
}  // namespace

void InputState::reset() { state() = State{}; }

void InputState::setKeyDown(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  State& s = state();
  if (down && !s.down[vk]) s.toggled[vk] = !s.toggled[vk];
  s.down[vk] = down;
  for (const Pair& p : kPairs) {
    if (vk == p.generic) {
      // The keyboard said only "Control": it is the left one, and letting go lets go of both.
      if (down) {
        if (!s.down[p.left] && !s.down[p.right]) s.down[p.left] = true;
      } else {
        s.down[p.left] = s.down[p.right] = false;
      }
    } else if (vk == p.left || vk == p.right) {
      s.down[p.generic] = s.down[p.left] || s.down[p.right];
    }
  }
}

bool InputState::isKeyDown(int vk) { return vk > 0 && vk <= 255 && state().down[vk]; }

void InputState::clearKeys() { state().down.fill(false); }

void InputState::setCursor(POINT pt) { state().cursor = pt; }

POINT InputState::cursor() { return state().cursor; }

short GetKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  short v = state().down[vk] ? short(0x8000) : short(0);
  if (state().toggled[vk]) v |= 1;
  return v;
}

short GetAsyncKeyState(int vk) { return InputState::isKeyDown(vk) ? short(0x8000) : short(0); }

bool GetCursorPos(POINT& pt) {
  pt = state().cursor;
  return true;
}

bool SetCursorPos(int x, int y) {
  state().cursor = POINT{x, y};
  // Moves the real pointer too where there is one; the model stays the truth for the add-in.
  if (qGuiApp && QGuiApplication::platformName() != QLatin1String("offscreen")) QCursor::setPos(x, y);
  return true;
}

}  // namespace win32
