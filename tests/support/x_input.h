// Input made by the X server itself through its test extension, as a user's or xdotool's comes: the server sends
// each key to the window that has the keyboard focus at that moment (wherever the window manager put it) and each
// click to the window under the pointer. Only where the tests are built with xcb (VYX_HAVE_XCB) and run under it
// (scripts/desktop-test).
#pragma once

#ifdef VYX_HAVE_XCB
#include "support/desktop_stacking.h"

#include <QPoint>
#include <xcb/xcbext.h>
#include <sys/uio.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace vyxtest::desktop {

namespace detail {

inline xcb_extension_t& xtest() {
  static xcb_extension_t ext = {"XTEST", 0};
  return ext;
}

// One FakeInput request: an event of the core type given, made by the server as if the device had made it.
inline bool fakeInput(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x11(), &xtest());
  if (!ext || !ext->present) return false;
  struct Request {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint8_t pad0[2];
    uint32_t time;
    xcb_window_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceid;
  } out{};
  static_assert(sizeof(Request) == 36);
  out.type = type;
  out.detail = detail;
  out.root = type == XCB_MOTION_NOTIFY ? root() : xcb_window_t(XCB_NONE);
  out.rootX = x;
  out.rootY = y;
  iovec parts[4] = {};
  parts[2].iov_base = &out;
  parts[2].iov_len = sizeof out;
  const xcb_protocol_request_t request = {2, &xtest(), 2 /* FakeInput */, 1};
  xcb_send_request(x11(), 0, parts + 2, &request);
  return true;
}

// The server has made every event asked so far (and queued it to its window) once this returns.
inline void roundTrip() {
  free(xcb_get_input_focus_reply(x11(), xcb_get_input_focus(x11()), nullptr));
}

}  // namespace detail

// The key code of the keyboard that gives the key symbol without a modifier (0: none).
inline uint8_t keycodeOf(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(x11());
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      x11(), xcb_get_keyboard_mapping(x11(), setup->min_keycode, uint8_t(count)), nullptr);
  if (!map) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  uint8_t code = 0;
  for (int i = 0; i < count && !code; ++i)
    if (syms[i * map->keysyms_per_keycode] == keysym) code = uint8_t(setup->min_keycode + i);
  free(map);
  return code;
}

// Keys pressed in order and let go in reverse order, as a chord such as Ctrl+Shift+F is typed (X key symbols:
// 0xffe3 Control_L, 0xffe1 Shift_L, 'f'). False when the server has no test extension or a key is missing.
inline bool pressChord(std::initializer_list<uint32_t> keysyms) {
  std::vector<uint8_t> codes;
  for (const uint32_t s : keysyms) {
    codes.push_back(keycodeOf(s));
    if (!codes.back()) return false;
  }
  for (const uint8_t c : codes)
    if (!detail::fakeInput(XCB_KEY_PRESS, c)) return false;
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) detail::fakeInput(XCB_KEY_RELEASE, *c);
  detail::roundTrip();
  return true;
}

// Keys typed one after another, each pressed and let go before the next (X key symbols), as quickly as the server
// takes them. False when the server has no test extension or a key is missing.
inline bool typeKeys(std::initializer_list<uint32_t> keysyms) {
  for (const uint32_t s : keysyms) {
    const uint8_t c = keycodeOf(s);
    if (!c || !detail::fakeInput(XCB_KEY_PRESS, c)) return false;
    detail::fakeInput(XCB_KEY_RELEASE, c);
  }
  detail::roundTrip();
  return true;
}

// A click at a point of the screen: the pointer moved there, the button (1 left, 2 middle, 3 right) pressed and let
// go.
inline bool clickAt(QPoint global, uint8_t button = 1) {
  if (!detail::fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(global.x()), int16_t(global.y()))) return false;
  detail::fakeInput(XCB_BUTTON_PRESS, button);
  detail::fakeInput(XCB_BUTTON_RELEASE, button);
  detail::roundTrip();
  return true;
}

// A button (1 left, 2 middle, 3 right) pressed at a point of the screen and held: the pointer moved there first.
inline bool pressAt(QPoint global, uint8_t button = 1) {
  if (!detail::fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(global.x()), int16_t(global.y()))) return false;
  detail::fakeInput(XCB_BUTTON_PRESS, button);
  detail::roundTrip();
  return true;
}

// A button held by pressAt let go where the pointer is.
inline bool release(uint8_t button = 1) {
  if (!detail::fakeInput(XCB_BUTTON_RELEASE, button)) return false;
  detail::roundTrip();
  return true;
}

// The pointer moved to a point of the screen, no button held.
inline bool moveTo(QPoint global) {
  if (!detail::fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(global.x()), int16_t(global.y()))) return false;
  detail::roundTrip();
  return true;
}

// The wheel turned one notch toward the user at a point of the screen (the text under it moves up): the pointer
// moved there, button 5 pressed and let go, as the server sends a wheel.
inline bool wheelDownAt(QPoint global, uint8_t button = 5) {
  if (!detail::fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(global.x()), int16_t(global.y()))) return false;
  detail::fakeInput(XCB_BUTTON_PRESS, button);
  detail::fakeInput(XCB_BUTTON_RELEASE, button);
  detail::roundTrip();
  return true;
}

// The wheel turned one notch away from the user (button 4).
inline bool wheelUpAt(QPoint global) { return wheelDownAt(global, 4); }

}  // namespace vyxtest::desktop
#endif
