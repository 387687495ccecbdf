#include "platform/win32/input_state.h"

#include <QCursor>
#include <QGuiApplication>

#ifdef VYX_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QtGui/qguiapplication_platform.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <cstring>
#endif

#include <array>
#include <optional>
#include <utility>

namespace win32 {

namespace {
struct State {
  std::array<bool, 256> down{};
  std::array<bool, 256> toggled{};
  POINT cursor;
  // Where the window system had the pointer when `cursor` was set; none without a window system to ask.
  std::optional<QPoint> pointerWhenSet;
  // The keys of an earlier moment that GetKeyState reads for now; realChanges counts the keys gone down or up since.
  bool recalled = false;
  InputState::Keys then;
  quint64 realChanges = 0;
};
State& state() {
  static State s;
  return s;
}

bool realPointer() { return qGuiApp && QGuiApplication::platformName() != QLatin1String("offscreen"); }

// The pointer where the window system has it, wherever it is on the screen; none on the headless platform, whose
// pointer is the one the tests set. Asking waits for the window system's answer, so a mouse message records its
// own point without asking (pointerAt).
std::optional<QPoint> windowSystemPointer() {
  if (!realPointer()) return std::nullopt;
  return QCursor::pos();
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
  s.recalled = false;
  ++s.realChanges;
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

void InputState::clearKeys() {
  State& s = state();
  s.down.fill(false);
  s.recalled = false;
  ++s.realChanges;
}

InputState::Keys InputState::keys() {
  const State& s = state();
  return s.recalled ? s.then : Keys{s.down, s.toggled};
}

InputState::KeysAsOf::KeysAsOf(const Keys& then) : had_(state().recalled), previous_(state().then), stamp_(0) {
  State& s = state();
  s.recalled = true;
  s.then = then;
  stamp_ = s.realChanges;
}

InputState::KeysAsOf::~KeysAsOf() {
  // A key that went down or up meanwhile made the real keys the ones to read again.
  State& s = state();
  if (s.realChanges != stamp_) return;
  s.recalled = had_;
  s.then = previous_;
}

void InputState::setCursor(POINT pt) {
  State& s = state();
  s.cursor = pt;
  s.pointerWhenSet = windowSystemPointer();
}

void InputState::pointerAt(POINT pt) {
  State& s = state();
  s.cursor = pt;
  s.pointerWhenSet = realPointer() ? std::optional<QPoint>(QPoint(pt.x, pt.y)) : std::nullopt;
}

POINT InputState::lastCursor() { return state().cursor; }

POINT InputState::cursor() {
  const State& s = state();
  // Once the pointer has moved from where it was when the position was set, the window system tells where it is
  // now: off the program's windows no message tells where it goes, and over them none need come either (a window
  // that grows, shrinks or moves under a resting pointer gets no move from the X server, and a move may still wait
  // in the queue).
  if (const auto now = windowSystemPointer(); now && now != s.pointerWhenSet) return POINT{now->x(), now->y()};
  return s.cursor;
}

#ifdef VYX_HAVE_XCB
namespace {
// The program's connection to the X server; none off the X desktop.
xcb_connection_t* xConnection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Sends a request of an X extension, its bytes written out by the caller (the library fills in the extension's
// opcode and the length), and flushes it; the reply of a request that has one is dropped.
void sendExtensionRequest(xcb_connection_t* c, xcb_extension_t* ext, uint8_t request, void* bytes, size_t size,
                          bool hasReply) {
  iovec parts[4] = {};
  parts[2].iov_base = bytes;
  parts[2].iov_len = size;
  const xcb_protocol_request_t header = {1, ext, request, !hasReply};
  const unsigned int sequence = xcb_send_request(c, 0, parts + 2, &header);
  if (hasReply) xcb_discard_reply(c, sequence);
  xcb_flush(c);
}
}  // namespace
#endif

void InputState::repeatKeysAsPresses() {
#ifdef VYX_HAVE_XCB
  static bool asked = false;
  if (asked) return;
  xcb_connection_t* c = xConnection();
  if (!c) return;
  asked = true;
  // The keyboard extension's per-client flag "detectable auto-repeat" (its request 21, PerClientFlags).
  static xcb_extension_t xkb = {"XKEYBOARD", 0};
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xkb);
  if (!ext || !ext->present) return;
  struct Request {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint16_t deviceSpec;
    uint8_t pad[2];
    uint32_t change, value, ctrlsToChange, autoCtrls, autoCtrlsValues;
  } out{};
  static_assert(sizeof(Request) == 28);
  constexpr uint16_t kCoreKeyboard = 0x100;
  constexpr uint32_t kDetectableAutoRepeat = 1;
  out.deviceSpec = kCoreKeyboard;
  out.change = out.value = kDetectableAutoRepeat;
  sendExtensionRequest(c, &xkb, 21, &out, sizeof out, true);
#endif
}

short GetKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  const State& s = state();
  const std::array<bool, 256>& down = s.recalled ? s.then.down : s.down;
  const std::array<bool, 256>& toggled = s.recalled ? s.then.toggled : s.toggled;
  short v = down[vk] ? short(0x8000) : short(0);
  if (toggled[vk]) v |= 1;
  return v;
}

namespace {
// Whether a mouse button is held down as the X server has it: while the window manager moves or sizes a window by its
// frame it holds the pointer, and the program hears of no button press meanwhile. False where there is no X server to
// ask (the headless platform) and for the keys.
bool buttonHeldAtTheServer(int vk) {
#ifdef VYX_HAVE_XCB
  if (vk != VK_LBUTTON && vk != VK_RBUTTON && vk != VK_MBUTTON) return false;
  xcb_connection_t* c = xConnection();
  if (!c) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return false;
  xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
  if (!pointer) return false;
  const uint16_t mask = vk == VK_LBUTTON ? XCB_BUTTON_MASK_1 : vk == VK_RBUTTON ? XCB_BUTTON_MASK_3 : XCB_BUTTON_MASK_2;
  const bool held = pointer->mask & mask;
  free(pointer);
  return held;
#else
  (void)vk;
  return false;
#endif
}
}  // namespace

short GetAsyncKeyState(int vk) {
  return InputState::isKeyDown(vk) || buttonHeldAtTheServer(vk) ? short(0x8000) : short(0);
}

bool pointerButtonDown() {
  return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 || GetAsyncKeyState(VK_MBUTTON) < 0;
}

#ifdef VYX_HAVE_XCB
namespace {
// The X input extension's raw button presses: the server sends them to a client that asks for them on the root
// window wherever the press is made and whoever holds the pointer (the window manager, taking a click on a frame),
// from the extension's version 2.1 on, which the toolkit announces for the program's connection.
class ButtonPressWatch : public QAbstractNativeEventFilter {
 public:
  static ButtonPressWatch& instance() {
    static ButtonPressWatch watch;
    return watch;
  }
  void start(xcb_connection_t* c, std::function<void(ulong)> pressed) {
    pressed_ = std::move(pressed);
    if (started_) return;
    static xcb_extension_t xinput = {"XInputExtension", 0};
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xinput);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!ext || !ext->present || !screen) return;
    started_ = true;
    opcode_ = ext->major_opcode;
    // XISelectEvents (request 46) on the root window: one mask, for the master devices (1), holding RawButtonPress.
    struct Request {
      uint8_t major;
      uint8_t minor;
      uint16_t length;
      uint32_t window;
      uint16_t masks;
      uint16_t pad;
      uint16_t device;
      uint16_t maskLength;  // in 4-byte units
      uint8_t mask[4];
    } out{};
    static_assert(sizeof(Request) == 20);
    out.window = screen->root;
    out.masks = 1;
    out.device = kAllMasterDevices;
    out.maskLength = 1;
    out.mask[kRawButtonPress / 8] = uint8_t(1u << (kRawButtonPress % 8));
    sendExtensionRequest(c, &xinput, 46, &out, sizeof out, false);
    qApp->installNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* e = static_cast<const xcb_ge_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_GE_GENERIC || e->extension != opcode_ || e->event_type != kRawButtonPress)
      return false;
    // The event's time follows its type and device (16 bits each).
    uint32_t time = 0;
    std::memcpy(&time, reinterpret_cast<const char*>(message) + 12, sizeof time);
    if (pressed_) pressed_(time);
    return true;  // asked for here alone: the toolkit has no use for it
  }

 private:
  static constexpr uint16_t kAllMasterDevices = 1;
  static constexpr uint16_t kRawButtonPress = 15;
  std::function<void(ulong)> pressed_;
  bool started_ = false;
  uint8_t opcode_ = 0;
};
}  // namespace
#endif

void watchButtonPresses(std::function<void(ulong time)> pressed) {
#ifdef VYX_HAVE_XCB
  if (xcb_connection_t* c = xConnection()) ButtonPressWatch::instance().start(c, std::move(pressed));
#else
  (void)pressed;
#endif
}

bool GetCursorPos(POINT& pt) {
  pt = InputState::cursor();
  return true;
}

bool SetCursorPos(int x, int y) {
  // Moves the real pointer too where there is one; the position set holds until the pointer moves again.
  if (realPointer()) QCursor::setPos(x, y);
  InputState::setCursor(POINT{x, y});
  return true;
}

}  // namespace win32
