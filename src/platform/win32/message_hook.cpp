#include "platform/win32/message_hook.h"

#include "platform/win32/clicking_key.h"
#include "platform/win32/cursors.h"
#include "platform/win32/error_sink.h"
#include "platform/win32/input_state.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#ifdef VYX_HAVE_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

// Qt's own: a key event given to a window as the window system gives it (shortcut override, shortcuts, the key
// event to the window's focus widget), synchronously.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace win32 {

namespace {

struct Hook {
  HHOOK id;
  int type;
  HOOKPROC proc;
  bool removed = false;  // unhooked while the chain runs: still there to pass on from
};

// What the filter last hooked, to know the same event again as Qt hands it on to the parents.
struct Seen {
  QEvent::Type type = QEvent::None;
  const QEvent* event = nullptr;
  int key = 0;
  quint64 timestamp = 0;
  QPointF globalPos;
  int buttons = 0;
  QPoint angle;
  QPointer<QObject> receiver;
};

// A key press hooked at its shortcut override: the key press that may follow is not hooked again.
struct PendingPress {
  bool active = false;
  int key = 0;
  bool autoRepeat = false;
  QString text;
  bool eaten = false;
  QString keptText;  // the characters the hook let through
};

// Input held while a long step runs with the hook taken off.
struct HeldEvent {
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};
struct Hold {
  int depth = 0;                            // steps running
  std::vector<QPointer<QWidget>> windows;  // the windows shown when the outermost one began
  QPointer<QWidget> keyboard;               // the widget that had the keyboard then
  std::vector<HeldEvent> events;            // in the order they came
  bool handingOn = false;
  bool handOnQueued = false;
  // The outermost step has ended, but the hook it took off is not back yet: the step is not over for the input.
  bool hookAwaited = false;
};

// A dead key's press as the X server reported it.
struct DeadPress {
  quint32 keycode;
  quint32 keysym;
  quint32 state;
  quint64 time;
  int qtKey;
};

struct State {
  std::vector<Hook> hooks;  // newest first
  int running = 0;          // chain calls in progress
  HHOOK nextId = 0x5000;
  std::vector<MSG> journal;
  bool journaling = true;
  bool installed = false;
  bool bypass = false;  // sending an event of our own that was hooked already
  int inputInHand = 0;  // input events whose hook chain is running
  Seen seen;
  std::optional<QPointF> lastMove;
  int lastMoveButtons = 0;
  // The widget under the pointer when a move last reached a window of ours, the pointer at lastMove.
  QPointer<QWidget> movedOver;
  PendingPress pending;
  QObject* filterObject = nullptr;
  Hold hold;
  // A move where the pointer rests is owed (windows changed under it), and its making is queued; one owed while a
  // long step had the hook off waits for a hook.
  bool moveOwed = false;
  bool moveQueued = false;
  bool moveAwaitsHook = false;
  // The last message hook was taken off and none is in place since.
  bool hookTakenOff = false;
  // Dead keys pressed that no widget heard of yet (the input method may take them first).
  std::vector<DeadPress> deadPresses;
};

State& st() {
  static State s;
  return s;
}

WindowRegistry& reg() { return WindowRegistry::instance(); }

void queueMoveInPlace();

LPARAM makeLParam(int lo, int hi) { return LPARAM(quint32(quint16(qint16(lo))) | (quint32(quint16(qint16(hi))) << 16)); }
int loWord(LPARAM l) { return qint16(quint16(l & 0xFFFF)); }
int hiWord(LPARAM l) { return qint16(quint16((l >> 16) & 0xFFFF)); }

LRESULT callHook(const HOOKPROC& proc, int code, WPARAM wParam, LPARAM lParam) {
  State& s = st();
  ++s.running;
  LRESULT result = 0;
  runGuarded(QStringLiteral("hook procedure"), [&] { result = proc(code, wParam, lParam); });
  if (--s.running == 0) {
    s.hooks.erase(std::remove_if(s.hooks.begin(), s.hooks.end(), [](const Hook& h) { return h.removed; }),
                  s.hooks.end());
    queueMoveInPlace();
  }
  return result;
}

LRESULT runChain(int type, int code, WPARAM wParam, LPARAM lParam) {
  const auto it = std::find_if(st().hooks.begin(), st().hooks.end(),
                               [&](const Hook& h) { return h.type == type && !h.removed; });
  if (it == st().hooks.end()) return 0;
  const HOOKPROC proc = it->proc;  // the procedure may unhook itself
  return callHook(proc, code, wParam, lParam);
}

bool isMouse(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MOUSEHWHEEL; }

// The scan-code and extended-key bits of a key message: they tell the right Shift, Ctrl and Alt keys from the
// left ones (the X keysyms of the right keys say which side was pressed).
LPARAM keyBits(int vk, const QKeyEvent* ke) {
  const quint32 sym = ke ? ke->nativeVirtualKey() : 0;
  switch (vk) {
    case VK_SHIFT: return LPARAM(sym == 0xffe2 ? 0x36 : 0x2A) << 16;
    case VK_CONTROL: return (LPARAM(0x1D) << 16) | (sym == 0xffe4 ? LPARAM(1) << 24 : 0);
    case VK_MENU: return (LPARAM(0x38) << 16) | (sym == 0xffea || sym == 0xfe03 ? LPARAM(1) << 24 : 0);
    default: return 0;
  }
}

// The key whose state a key message moves: the left or right one of a modifier.
int stateKey(const MSG& m) {
  const int vk = int(m.wParam);
  const bool extended = m.lParam & (LPARAM(1) << 24);
  switch (vk) {
    case VK_SHIFT: return ((m.lParam >> 16) & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return vk;
  }
}

void updateState(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      InputState::setKeyDown(stateKey(m), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      InputState::setKeyDown(stateKey(m), false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      InputState::setKeyDown(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      InputState::setKeyDown(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      InputState::setKeyDown(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      InputState::setKeyDown(VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      InputState::setKeyDown(VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      InputState::setKeyDown(VK_MBUTTON, false);
      break;
    default:
      break;
  }
  if (isMouse(m.message)) InputState::pointerAt(m.pt);
}

// Modifier keys pressed or let go outside our windows (or while another program had the focus) are caught up
// from the modifiers every Qt input event carries.
void syncModifiers(Qt::KeyboardModifiers mods) {
  const std::pair<int, Qt::KeyboardModifier> pairs[] = {
      {VK_SHIFT, Qt::ShiftModifier}, {VK_CONTROL, Qt::ControlModifier}, {VK_MENU, Qt::AltModifier}};
  for (const auto& [vk, mod] : pairs) {
    const bool held = mods & mod;
    if (held != InputState::isKeyDown(vk)) InputState::setKeyDown(vk, held);
  }
}

// Buttons pressed or let go where no hook saw it (a menu's own window took the release) are caught up from the
// buttons every Qt mouse event carries; the button of the event itself is the message's to change.
void syncButtons(Qt::MouseButtons held, Qt::MouseButton changing) {
  const std::pair<int, Qt::MouseButton> pairs[] = {
      {VK_LBUTTON, Qt::LeftButton}, {VK_RBUTTON, Qt::RightButton}, {VK_MBUTTON, Qt::MiddleButton}};
  for (const auto& [vk, button] : pairs) {
    if (button == changing) continue;
    const bool down = held & button;
    if (down != InputState::isKeyDown(vk)) InputState::setKeyDown(vk, down);
  }
}

HWND registeredFor(QObject* o) {
  for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
    if (const HWND h = reg().handleOf(w)) return h;
  return 0;
}

bool isAncestorOf(QObject* maybeParent, QObject* child) {
  for (QObject* o = child ? child->parent() : nullptr; o; o = o->parent())
    if (o == maybeParent) return true;
  return false;
}


// The same event again: handed on from a child to its parent, or passed by a widget to one of its parts (a scroll
// area hands the wheel to its scroll bar).
bool propagated(QObject* watched, const Seen& now) {
  const Seen& s = st().seen;
  if (s.type != now.type || s.key != now.key || s.timestamp != now.timestamp || s.globalPos != now.globalPos ||
      s.buttons != now.buttons || s.angle != now.angle)
    return false;
  if (isAncestorOf(watched, s.receiver)) return true;
  return s.event == now.event && s.receiver && registeredFor(watched) == registeredFor(s.receiver);
}

// A hook that runs a loop of its own (a modal dialog shown by a key or a click) sees other input meanwhile. Once it
// has returned, the event it was called for is the one seen again: that event going on to the parent widgets is
// not new input, and is not hooked a second time.
auto seenAgainOnReturn(const Seen& now) {
  return qScopeGuard([now] { st().seen = now; });
}

WPARAM mouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers mods) {
  WPARAM k = 0;
  if (b & Qt::LeftButton) k |= MK_LBUTTON;
  if (b & Qt::RightButton) k |= MK_RBUTTON;
  if (b & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

LPARAM clientLParam(HWND h, QPointF global) {
  POINT p{qRound(global.x()), qRound(global.y())};
  ScreenToClient(h, p);
  return makeLParam(p.x, p.y);
}

UINT buttonMessage(QEvent::Type t, Qt::MouseButton b) {
  int base = 0;
  if (b == Qt::LeftButton) base = WM_LBUTTONDOWN;
  else if (b == Qt::RightButton) base = WM_RBUTTONDOWN;
  else if (b == Qt::MiddleButton) base = WM_MBUTTONDOWN;
  else return WM_NULL;
  if (t == QEvent::MouseButtonRelease) return base + 1;
  if (t == QEvent::MouseButtonDblClick) return base + 2;
  return base;
}

// The virtual key of a key event: the code of its place where the place tells it, else the code of its symbol.
int keyOf(const QKeyEvent* ke) {
  if (const int placed = MessageHook::placeKey(*ke)) return placed;
  return MessageHook::virtualKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
}

bool sysKeys() { return InputState::isKeyDown(VK_MENU) && !InputState::isKeyDown(VK_CONTROL); }

bool modifierKey(int vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

// Runs the messages of one key press: the key-down, then its characters. Returns whether the key-down was eaten,
// and the characters that got through in kept.
bool hookKeyPress(HWND h, const QKeyEvent* ke, QString& kept) {
  const int vk = keyOf(ke);
  const bool wasDown = vk && InputState::isKeyDown(vk);
  if (!vk) {
    kept = ke->text();
    return false;
  }
  if (!modifierKey(vk)) syncModifiers(ke->modifiers());
  const bool sys = (vk == VK_MENU && !InputState::isKeyDown(VK_CONTROL)) || sysKeys() || vk == VK_F1 + 9;
  MSG m;
  m.hwnd = h;
  m.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  m.wParam = vk;
  m.lParam = 1 | keyBits(vk, ke) | (sys && vk != VK_F1 + 9 ? 1 << 29 : 0) |
             ((wasDown || ke->isAutoRepeat()) ? 1 << 30 : 0);
  if (!MessageHook::post(m)) return true;
  kept.clear();
  if (InputState::isKeyDown(VK_CONTROL) && !InputState::isKeyDown(VK_MENU)) {
    // With Ctrl held the window system makes control characters, and only of letters and brackets.
    int code = 0;
    if (vk >= 'A' && vk <= 'Z') code = vk - 64;
    else if (vk == VK_OEM_4) code = 27;
    else if (vk == VK_OEM_5 || vk == VK_OEM_102) code = 28;
    else if (vk == VK_OEM_6) code = 29;
    bool passed = true;
    if (code) {
      MSG cm;
      cm.hwnd = h;
      cm.message = WM_CHAR;
      cm.wParam = code;
      cm.lParam = m.lParam;
      passed = MessageHook::post(cm);
    }
    kept = passed ? ke->text() : QString();
    return false;
  }
  for (const QChar c : ke->text()) {
    if (c.unicode() == 0x7F) {  // the Delete key makes no character
      kept += c;
      continue;
    }
    MSG cm;
    cm.hwnd = h;
    cm.message = sys ? WM_SYSCHAR : WM_CHAR;
    cm.wParam = c.unicode();
    cm.lParam = m.lParam;
    if (MessageHook::post(cm)) kept += c;
  }
  return false;
}

bool hookKeyRelease(HWND h, const QKeyEvent* ke) {
  const int vk = keyOf(ke);
  if (!vk) return false;
  const bool sys = sysKeys() || vk == VK_MENU || vk == VK_F1 + 9;
  MSG m;
  m.hwnd = h;
  m.message = sys ? WM_SYSKEYUP : WM_KEYUP;
  m.wParam = vk;
  m.lParam = 1 | keyBits(vk, ke) | (sys && vk != VK_MENU ? 1 << 29 : 0) | (1 << 30) |
             (LPARAM(1) << 31);
  return !MessageHook::post(m);
}

void sendOwn(QObject* receiver, QEvent* e) {
  st().bypass = true;
  QCoreApplication::sendEvent(receiver, e);
  st().bypass = false;
}

Qt::KeyboardModifiers modifiersOfState(quint32 state) {
  Qt::KeyboardModifiers mods;
  if (state & 1) mods |= Qt::ShiftModifier;
  if (state & 4) mods |= Qt::ControlModifier;
  if (state & 8) mods |= Qt::AltModifier;
  return mods;
}

bool onKey(QObject* watched, QKeyEvent* ke);

// A dead key's press that the input method composing the accents took before any widget saw it: the hook hears it
// as the key comes up, before its release, as the window system's key-down of the dead key. A press Qt handed on
// itself is forgotten.
void catchUpDeadPress(QObject* watched, const QKeyEvent* ke) {
  auto& presses = st().deadPresses;
  if (presses.empty()) return;
  const quint32 keycode = ke->nativeScanCode();
  if (ke->type() != QEvent::KeyRelease) {
    std::erase_if(presses, [&](const DeadPress& p) { return p.keycode == keycode && p.time == ke->timestamp(); });
    return;
  }
  const auto it = std::find_if(presses.begin(), presses.end(),
                               [&](const DeadPress& p) { return p.keycode == keycode && p.time <= ke->timestamp(); });
  if (it == presses.end()) return;
  const DeadPress p = *it;
  presses.erase(it);
  QKeyEvent press(QEvent::ShortcutOverride, p.qtKey, modifiersOfState(p.state), p.keycode, p.keysym, p.state,
                  QString());
  press.setTimestamp(p.time);
  onKey(watched, &press);
}

bool onKey(QObject* watched, QKeyEvent* ke) {
  State& s = st();
  if (!ke->isAutoRepeat()) catchUpDeadPress(watched, ke);
  Seen now;
  now.type = ke->type();
  now.event = ke;
  now.key = ke->key();
  now.timestamp = ke->timestamp();
  now.receiver = watched;
  if (s.seen.event == ke && propagated(watched, now)) {
    s.seen.receiver = watched;
    return false;
  }
  s.seen = now;
  const auto seenAgain = seenAgainOnReturn(now);
  const HWND h = registeredFor(watched);
  const int vk = keyOf(ke);

  if (ke->type() == QEvent::ShortcutOverride) {
    // The window system's hook sees a key before any shortcut acts on it, so the press is hooked here already.
    PendingPress p;
    p.active = true;
    p.key = ke->key();
    p.autoRepeat = ke->isAutoRepeat();
    p.text = ke->text();
    if (h) {
      p.eaten = hookKeyPress(h, ke, p.keptText);
    } else {
      if (vk) InputState::setKeyDown(stateKey(MSG{0, WM_KEYDOWN, vk, keyBits(vk, ke), 0, {}}), true);
      p.keptText = ke->text();
    }
    s.pending = p;  // whatever keys a loop run by the hook saw, the press that follows is this key's
    if (s.pending.eaten) {
      ke->accept();  // no shortcut fires, and the key press that follows is eaten as well
      return true;
    }
    return false;
  }

  if (ke->type() == QEvent::KeyPress) {
    clickingKeyReleased(ke);  // a new press of a key that clicked a button ends its mark
    PendingPress p = s.pending;
    s.pending = PendingPress{};
    bool eaten = false;
    QString kept;
    if (p.active && p.key == ke->key() && p.autoRepeat == ke->isAutoRepeat() && p.text == ke->text()) {
      eaten = p.eaten;
      kept = p.keptText;
      // An override made up by Qt for a key press sent by the program carries no native key: the press itself
      // still tells the right modifier keys from the left ones.
      const int side = stateKey(MSG{0, WM_KEYDOWN, vk, keyBits(vk, ke), 0, {}});
      if (modifierKey(vk) && !eaten && !InputState::isKeyDown(side)) {
        for (int either : {side & ~1, side | 1}) InputState::setKeyDown(either, false);
        InputState::setKeyDown(side, true);
      }
    } else if (h) {
      eaten = hookKeyPress(h, ke, kept);
    } else {
      if (vk) InputState::setKeyDown(stateKey(MSG{0, WM_KEYDOWN, vk, keyBits(vk, ke), 0, {}}), true);
      return false;
    }
    if (eaten) return true;
    if (kept != ke->text()) {
      QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                     ke->nativeModifiers(), kept, ke->isAutoRepeat(), ke->count());
      sendOwn(watched, &copy);
      ke->setAccepted(copy.isAccepted());
      return true;
    }
    return false;
  }

  // Key release. An auto-repeated key is still held: the window system sends no key-up for it.
  s.pending = PendingPress{};
  if (ke->isAutoRepeat()) return false;
  // The release of a key whose press clicked a button is the button's, whichever window has the keyboard now: it is
  // no key-up message of that window, though the key is up.
  const bool buttonsKey = clickingKeyReleased(ke);
  if (!h || buttonsKey) {
    if (vk) InputState::setKeyDown(stateKey(MSG{0, WM_KEYUP, vk, keyBits(vk, ke), 0, {}}), false);
    return false;
  }
  if (!modifierKey(vk)) syncModifiers(ke->modifiers());
  return hookKeyRelease(h, ke);
}

bool onInputMethod(QObject* watched, QInputMethodEvent* ie) {
  const HWND h = registeredFor(watched);
  if (!h) return false;
  // While an input method composes, the window system reports its keys as VK_PROCESSKEY; the committed text
  // arrives as characters, and the key-up comes after the editor took the text.
  MSG down;
  down.hwnd = h;
  down.message = WM_KEYDOWN;
  down.wParam = VK_PROCESSKEY;
  down.lParam = 1;
  if (!MessageHook::post(down)) return true;
  QString kept;
  for (const QChar c : ie->commitString()) {
    MSG cm;
    cm.hwnd = h;
    cm.message = WM_CHAR;
    cm.wParam = c.unicode();
    cm.lParam = 1;
    if (MessageHook::post(cm)) kept += c;
  }
  QMetaObject::invokeMethod(
      qApp,
      [h] {
        if (!IsWindow(h)) return;
        MSG up;
        up.hwnd = h;
        up.message = WM_KEYUP;
        up.wParam = VK_PROCESSKEY;
        up.lParam = 1 | (1 << 30) | (LPARAM(1) << 31);
        MessageHook::post(up);
      },
      Qt::QueuedConnection);
  if (kept == ie->commitString()) return false;
  QInputMethodEvent copy(ie->preeditString(), ie->attributes());
  copy.setCommitString(kept, ie->replacementStart(), ie->replacementLength());
  sendOwn(watched, &copy);
  return true;
}

bool hookMouseMove(HWND h, QPointF global, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  State& s = st();
  // The window system reports a move only when the pointer really moved.
  if (s.lastMove && *s.lastMove == global && s.lastMoveButtons == int(buttons)) return false;
  s.lastMove = global;
  s.lastMoveButtons = int(buttons);
  syncModifiers(mods);
  if (!h) {
    InputState::pointerAt(POINT{qRound(global.x()), qRound(global.y())});
    return false;
  }
  MSG m;
  m.hwnd = h;
  m.message = WM_MOUSEMOVE;
  m.wParam = mouseKeys(buttons, mods);
  m.lParam = clientLParam(h, global);
  m.pt = POINT{qRound(global.x()), qRound(global.y())};
  const bool passed = MessageHook::post(m);
  s.moveOwed = false;  // the move made supersedes one owed where the pointer rested
  s.moveAwaitsHook = false;
  if (passed) Cursors::pointerMoved();
  return !passed;
}

bool onMouse(QObject* watched, QMouseEvent* me) {
  State& s = st();
  const QPointF global = me->globalPosition();
  if (me->type() == QEvent::MouseMove) {
    // Moves are hooked where they first arrive, at the window or at the widget; the rest is the same move.
    const HWND h = registeredFor(watched);
    return hookMouseMove(h, global, me->buttons(), me->modifiers());
  }
  Seen now;
  now.type = me->type();
  now.event = me;
  now.key = int(me->button());
  now.timestamp = me->timestamp();
  now.globalPos = global;
  now.buttons = int(me->buttons());
  now.receiver = watched;
  if (propagated(watched, now)) {
    s.seen.receiver = watched;
    return false;
  }
  s.seen = now;
  const auto seenAgain = seenAgainOnReturn(now);
  const UINT msg = buttonMessage(me->type(), me->button());
  if (msg == WM_NULL) return false;
  syncModifiers(me->modifiers());
  syncButtons(me->buttons(), me->button());
  MSG m;
  m.hwnd = registeredFor(watched);
  m.message = msg;
  m.wParam = mouseKeys(me->buttons(), me->modifiers());
  m.pt = POINT{qRound(global.x()), qRound(global.y())};
  s.lastMove = global;  // a press or release where the pointer is makes no move of its own
  s.lastMoveButtons = int(me->buttons());
  if (!m.hwnd) {
    updateState(m);
    return false;
  }
  m.lParam = clientLParam(m.hwnd, global);
  return !MessageHook::post(m);
}

bool onWheel(QObject* watched, QWheelEvent* we) {
  State& s = st();
  Seen now;
  now.type = we->type();
  now.event = we;
  now.timestamp = we->timestamp();
  now.globalPos = we->globalPosition();
  now.buttons = int(we->buttons());
  now.angle = we->angleDelta();
  now.receiver = watched;
  if (propagated(watched, now)) {
    s.seen.receiver = watched;
    return false;
  }
  s.seen = now;
  const auto seenAgain = seenAgainOnReturn(now);
  const HWND h = registeredFor(watched);
  syncModifiers(we->modifiers());
  if (!h) return false;
  const bool vertical = we->angleDelta().y() != 0;
  const int delta = vertical ? we->angleDelta().y() : we->angleDelta().x();
  if (delta == 0) return false;
  MSG m;
  m.hwnd = h;
  m.message = vertical ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
  m.wParam = WPARAM(mouseKeys(we->buttons(), we->modifiers()) | (WPARAM(quint16(qint16(delta))) << 16));
  m.pt = POINT{qRound(now.globalPos.x()), qRound(now.globalPos.y())};
  m.lParam = makeLParam(m.pt.x, m.pt.y);
  return !MessageHook::post(m);
}

// Moves over parts of a window whose widgets do not track the mouse reach only the window.
bool onWindowMouseMove(QWindow* window, QMouseEvent* me) {
  if (me->buttons() != Qt::NoButton) return false;  // the widget holding the mouse gets it
  QWidget* top = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) top = w;
  if (!top) return false;
  QWidget* under = top->childAt(top->mapFromGlobal(me->globalPosition().toPoint()));
  if (!under) under = top;
  st().movedOver = under;
  return hookMouseMove(registeredFor(under), me->globalPosition(), me->buttons(), me->modifiers());
}

bool hookInPlace() {
  return std::any_of(st().hooks.begin(), st().hooks.end(),
                     [](const Hook& h) { return h.type == WH_GETMESSAGE && !h.removed; });
}

// The window system makes a mouse move where the pointer rests, without its moving, whenever a window is shown,
// hidden, moved or sized, so that the window under the pointer learns it is there: the hook sees that move when the
// pointer rests over a window of ours, and the window under it gets it as any move (its widgets' mouse move, hover
// and enter), and sets the cursor again for itself, so a cursor set with SetCursor gives way. One move for however
// many windows change together, made once the program's pending events have run, where the pointer is then. A long
// step that has the hook off (holdInput) keeps the move, as it keeps the keys and clicks, until the hook is in place
// again after it; a move the hook eats reaches no window.
void moveInPlace() {
  State& s = st();
  s.moveQueued = false;
  if (!s.moveOwed || s.hold.depth > 0 || s.running > 0 || !s.hold.events.empty()) return;
  if (s.moveAwaitsHook && !hookInPlace()) return;
  s.moveOwed = false;
  s.moveAwaitsHook = false;
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;  // the window holding the mouse has its own moves
  QWidget* top = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->underMouse() && (!top || w->windowType() == Qt::Popup)) top = w;
  // Over another program's window or the bare desktop: nothing of ours hears of it.
  if (!top || !top->windowHandle()) return;
  const QPoint global = QCursor::pos();
  QWidget* under = top->childAt(top->mapFromGlobal(global));
  if (!under) under = top;
  // The pointer still over the widget that had the last move, where it had it, and the toolkit still has it there:
  // nothing changed under the pointer (a pop-up open or a widget holding the mouse takes the move the window's way,
  // and so does a widget the toolkit no longer has the pointer over, such as the one a press went down on once its
  // release let the pointer go to a cover that hid meanwhile: it hears its enter again and shows its own cursor).
  const bool resting = s.movedOver == under && under->underMouse() && s.lastMove && *s.lastMove == QPointF(global) &&
                       !QApplication::activePopupWidget() && !QWidget::mouseGrabber();
  const HWND h = registeredFor(under);
  s.lastMove = QPointF(global);  // the window's own move below is this one, not hooked again
  s.movedOver = under;
  s.lastMoveButtons = 0;
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  if (h && hookInPlace()) {
    MSG m;
    m.hwnd = h;
    m.message = WM_MOUSEMOVE;
    m.wParam = mouseKeys(Qt::NoButton, mods);
    m.lParam = clientLParam(h, QPointF(global));
    m.pt = POINT{global.x(), global.y()};
    if (!MessageHook::post(m)) return;
  }
  Cursors::pointerMoved();
  if (resting) {
    // The widget hears the move as any (its mouse move and hover), but for the toolkit the pointer did not move:
    // the pointer resting on a toolbar button or a control still shows its tip when its time is up, however often
    // the windows beside it change.
    QMouseEvent move(QEvent::MouseMove, QPointF(under->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::NoButton, mods);
    QCoreApplication::sendEvent(under, &move);
    return;
  }
  QWindow* window = top->windowHandle();
  QMouseEvent move(QEvent::MouseMove, QPointF(window->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                   Qt::NoButton, mods);
  QCoreApplication::sendEvent(window, &move);
}

void queueMoveInPlace() {
  State& s = st();
  if (!s.moveOwed || s.moveQueued || !qApp) return;
  s.moveQueued = true;
  QMetaObject::invokeMethod(
      qApp, [] { runGuarded(QStringLiteral("message hook"), moveInPlace); }, Qt::QueuedConnection);
}

// A widget shown, hidden, moved or sized: a move where the pointer rests is owed, where the window system knows a
// pointer (the headless platform's pointer is only the one the tests set). One owed while a long step has the hook
// off waits for the hook put back after it, also one owed once the step has ended but before its hook is back: the
// step is not over for the input until then, and a move made meanwhile would reach the window but never the hook.
void windowChanged(QObject* watched, QEvent::Type type) {
  State& s = st();
  if (!watched->isWidgetType()) return;
  if (!qGuiApp || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  if (type != QEvent::Hide && !static_cast<QWidget*>(watched)->isVisible()) return;
  s.moveOwed = true;
  if (s.hold.depth > 0 || s.hold.hookAwaited) s.moveAwaitsHook = true;
  queueMoveInPlace();
}

bool isKeyInput(QEvent::Type t) {
  return t == QEvent::ShortcutOverride || t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::InputMethod;
}

bool isHeldInput(QEvent::Type t) {
  switch (t) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Hands the held input on to its windows, in order, each as the window system would give it.
void handOnHeld() {
  Hold& h = st().hold;
  h.handOnQueued = false;
  if (h.depth > 0 || h.handingOn || h.events.empty()) return;
  h.handingOn = true;
  std::vector<HeldEvent> events = std::move(h.events);
  h.events.clear();
  for (HeldEvent& e : events) {
    if (!e.receiver) continue;  // its window went away meanwhile
    const QEvent::Type type = e.event->type();
    auto* w = qobject_cast<QWidget*>(e.receiver.data());
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && w && w->window()->windowHandle()) {
      // Keys go to the window again, so a shortcut acts on a held key as on any other. They go with the modifiers
      // the window system handed over (those before the key): QKeyEvent::modifiers() has already turned a modifier
      // key's own one over, and the key made again would turn it back, so Ctrl let go would read as Ctrl still down.
      const auto* ke = static_cast<const QKeyEvent*>(e.event.get());
      qt_handleKeyEvent(w->window()->windowHandle(), type, ke->key(), ke->QInputEvent::modifiers(), ke->text(),
                        ke->isAutoRepeat(), ushort(ke->count()));
      continue;
    }
    QCoreApplication::sendEvent(e.receiver, e.event.get());
  }
  h.handingOn = false;
  queueMoveInPlace();
}

void queueHandOn() {
  Hold& h = st().hold;
  if (h.handOnQueued || h.events.empty() || !qApp) return;
  h.handOnQueued = true;
  QMetaObject::invokeMethod(qApp, [] { handOnHeld(); }, Qt::QueuedConnection);
}

// True when the key is the one seen last, going on from the widget that had it to one of that widget's parents.
bool keyOnItsWayUp(QObject* watched, const QKeyEvent* ke) {
  if (st().seen.event != ke) return false;
  Seen now;
  now.type = ke->type();
  now.event = ke;
  now.key = ke->key();
  now.timestamp = ke->timestamp();
  return watched != st().seen.receiver && propagated(watched, now);
}

// True when the event is held (kept to be handed on later, or a shortcut override answered for it).
bool holdEvent(QObject* watched, QEvent* event) {
  Hold& h = st().hold;
  if (h.handingOn || (h.depth == 0 && h.events.empty()) || !isHeldInput(event->type())) return false;
  if (h.depth == 0) {
    // The step has ended but no hook came back yet: the held input goes before the next input. A key going on up to
    // the parents of the widget it reached first is no next input: the held input waits until it is over, as the
    // window system hands on its queue only once the message in hand is done.
    if (isKeyInput(event->type()) && keyOnItsWayUp(watched, static_cast<const QKeyEvent*>(event))) {
      queueHandOn();
      return false;
    }
    handOnHeld();
    return false;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  QWidget* top = w ? w->window() : nullptr;
  if (!top) return false;
  QObject* receiver = watched;
  if (std::none_of(h.windows.begin(), h.windows.end(), [&](const QPointer<QWidget>& p) { return p == top; })) {
    // A window the step shows itself. Its questions (modal) and its pop-ups get their input at once, and so does
    // every click. A modeless one (the progress window) takes the keyboard only because the window manager focuses
    // a window as it maps: the keys it gets were typed for the window that had the keyboard when the step began.
    if (!isKeyInput(event->type()) || !h.keyboard || top->isModal() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget() || top->windowType() == Qt::Popup)
      return false;
    receiver = h.keyboard;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // no shortcut fires now: the key press that follows is held, and its shortcut tried then
    return true;
  }
  h.events.push_back(HeldEvent{receiver, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

class FilterObject : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override { return MessageHook::filter(watched, event); }
};

struct VkMap {
  int qt;
  int vk;
};
// The codes of the symbols, the punctuation keys as they lie on the Japanese keyboard the add-in's shortcuts are
// written for: a key's code where its place tells nothing (placeKey).
constexpr VkMap kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},      {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},      {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},       {Qt::Key_Pause, VK_PAUSE},      {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},    {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},        {Qt::Key_Print, VK_SNAPSHOT},   {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Help, VK_HELP},        {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},     {Qt::Key_Super_R, VK_RWIN},     {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Asterisk, VK_OEM_1},   {Qt::Key_Semicolon, VK_OEM_PLUS}, {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},  {Qt::Key_Less, VK_OEM_COMMA},   {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Equal, VK_OEM_MINUS},  {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},      {Qt::Key_Question, VK_OEM_2},   {Qt::Key_At, VK_OEM_3},
    {Qt::Key_QuoteLeft, VK_OEM_3},  {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},  {Qt::Key_Bar, VK_OEM_5},        {Qt::Key_yen, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_AsciiCircum, VK_OEM_7},
    {Qt::Key_AsciiTilde, VK_OEM_7}, {Qt::Key_Underscore, VK_OEM_102}, {Qt::Key_Exclam, '1'},
    {Qt::Key_QuoteDbl, '2'},        {Qt::Key_NumberSign, '3'},      {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},         {Qt::Key_Ampersand, '6'},       {Qt::Key_Apostrophe, '7'},
    {Qt::Key_ParenLeft, '8'},       {Qt::Key_ParenRight, '9'},      {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Muhenkan, VK_NONCONVERT}, {Qt::Key_Zenkaku_Hankaku, VK_KANJI}, {Qt::Key_Kanji, VK_KANJI},
    {Qt::Key_Hiragana_Katakana, VK_KANA},
};

// The keyboard layouts whose keys' codes follow their place, not the symbol they type. The Japanese and the US one,
// which the add-in's users type on, come first: where no keyboard map is read, a symbol typed at a place of theirs
// tells their key before one of the others.
enum class Layout { Japanese, Us, German, French, Uk };
bool firstRank(Layout l) { return l == Layout::Japanese || l == Layout::Us; }

// A key whose code follows its place: the layout, the window system's code of the place (the X key code), the
// symbols the layout gives it on the X server (without Shift, with Shift, then with AltGr or those of the layout's
// variant without dead keys), and the virtual key the platform's layout gives it. The keys of the digit row are their
// digits on every layout (digitRowKey), the letters their letters; a key of a UK keyboard that lies as on the US one
// is the US row's.
struct PlacedKey {
  Layout layout;
  quint32 place;
  int symbols[4];
  int vk;
};
constexpr PlacedKey kPlacedKeys[] = {
    // The Japanese (106/109) keyboard.
    {Layout::Japanese, 20, {Qt::Key_Minus, Qt::Key_Equal}, VK_OEM_MINUS},
    {Layout::Japanese, 21, {Qt::Key_AsciiCircum, Qt::Key_AsciiTilde}, VK_OEM_7},
    {Layout::Japanese, 34, {Qt::Key_At, Qt::Key_QuoteLeft}, VK_OEM_3},
    {Layout::Japanese, 35, {Qt::Key_BracketLeft, Qt::Key_BraceLeft}, VK_OEM_4},
    {Layout::Japanese, 47, {Qt::Key_Semicolon, Qt::Key_Plus}, VK_OEM_PLUS},
    {Layout::Japanese, 48, {Qt::Key_Colon, Qt::Key_Asterisk}, VK_OEM_1},
    {Layout::Japanese, 51, {Qt::Key_BracketRight, Qt::Key_BraceRight}, VK_OEM_6},
    {Layout::Japanese, 59, {Qt::Key_Comma, Qt::Key_Less}, VK_OEM_COMMA},
    {Layout::Japanese, 60, {Qt::Key_Period, Qt::Key_Greater}, VK_OEM_PERIOD},
    {Layout::Japanese, 61, {Qt::Key_Slash, Qt::Key_Question}, VK_OEM_2},
    {Layout::Japanese, 97, {Qt::Key_Backslash, Qt::Key_Underscore}, VK_OEM_102},     // "ろ"
    {Layout::Japanese, 132, {Qt::Key_Backslash, Qt::Key_Bar, Qt::Key_yen}, VK_OEM_5},  // the yen key
    // The US (101/104, and the 102nd key of a 105-key board) keyboard.
    {Layout::Us, 20, {Qt::Key_Minus, Qt::Key_Underscore}, VK_OEM_MINUS},
    {Layout::Us, 21, {Qt::Key_Equal, Qt::Key_Plus}, VK_OEM_PLUS},
    {Layout::Us, 34, {Qt::Key_BracketLeft, Qt::Key_BraceLeft}, VK_OEM_4},
    {Layout::Us, 35, {Qt::Key_BracketRight, Qt::Key_BraceRight}, VK_OEM_6},
    {Layout::Us, 47, {Qt::Key_Semicolon, Qt::Key_Colon}, VK_OEM_1},
    {Layout::Us, 48, {Qt::Key_Apostrophe, Qt::Key_QuoteDbl}, VK_OEM_7},
    {Layout::Us, 49, {Qt::Key_QuoteLeft, Qt::Key_AsciiTilde}, VK_OEM_3},
    {Layout::Us, 51, {Qt::Key_Backslash, Qt::Key_Bar}, VK_OEM_5},
    {Layout::Us, 59, {Qt::Key_Comma, Qt::Key_Less}, VK_OEM_COMMA},
    {Layout::Us, 60, {Qt::Key_Period, Qt::Key_Greater}, VK_OEM_PERIOD},
    {Layout::Us, 61, {Qt::Key_Slash, Qt::Key_Question}, VK_OEM_2},
    {Layout::Us, 94, {Qt::Key_Less, Qt::Key_Greater, Qt::Key_Bar}, VK_OEM_102},
    // The German (QWERTZ) keyboard.
    {Layout::German, 20, {Qt::Key_ssharp, Qt::Key_Question, Qt::Key_Backslash}, VK_OEM_4},
    {Layout::German, 21, {Qt::Key_Dead_Acute, Qt::Key_Dead_Grave, Qt::Key_acute}, VK_OEM_6},
    {Layout::German, 34, {Qt::Key_Udiaeresis}, VK_OEM_1},
    {Layout::German, 35, {Qt::Key_Plus, Qt::Key_Asterisk, Qt::Key_AsciiTilde}, VK_OEM_PLUS},
    {Layout::German, 47, {Qt::Key_Odiaeresis}, VK_OEM_3},
    {Layout::German, 48, {Qt::Key_Adiaeresis}, VK_OEM_7},
    {Layout::German, 49, {Qt::Key_Dead_Circumflex, Qt::Key_degree, Qt::Key_AsciiCircum}, VK_OEM_5},
    {Layout::German, 51, {Qt::Key_NumberSign, Qt::Key_Apostrophe}, VK_OEM_2},
    {Layout::German, 59, {Qt::Key_Comma, Qt::Key_Semicolon}, VK_OEM_COMMA},
    {Layout::German, 60, {Qt::Key_Period, Qt::Key_Colon}, VK_OEM_PERIOD},
    {Layout::German, 61, {Qt::Key_Minus, Qt::Key_Underscore}, VK_OEM_MINUS},
    {Layout::German, 94, {Qt::Key_Less, Qt::Key_Greater, Qt::Key_Bar}, VK_OEM_102},
    // The French (AZERTY) keyboard.
    {Layout::French, 20, {Qt::Key_ParenRight, Qt::Key_degree, Qt::Key_BracketRight}, VK_OEM_4},
    {Layout::French, 21, {Qt::Key_Equal, Qt::Key_Plus, Qt::Key_BraceRight}, VK_OEM_PLUS},
    {Layout::French, 34, {Qt::Key_Dead_Circumflex, Qt::Key_Dead_Diaeresis}, VK_OEM_6},
    {Layout::French, 35, {Qt::Key_Dollar, Qt::Key_sterling, Qt::Key_currency}, VK_OEM_1},
    {Layout::French, 48, {Qt::Key_Ugrave, Qt::Key_Percent}, VK_OEM_3},
    {Layout::French, 49, {Qt::Key_twosuperior}, VK_OEM_7},
    {Layout::French, 51, {Qt::Key_Asterisk, Qt::Key_mu}, VK_OEM_5},
    {Layout::French, 58, {Qt::Key_Comma, Qt::Key_Question}, VK_OEM_COMMA},
    {Layout::French, 59, {Qt::Key_Semicolon, Qt::Key_Period}, VK_OEM_PERIOD},
    {Layout::French, 60, {Qt::Key_Colon, Qt::Key_Slash}, VK_OEM_2},
    {Layout::French, 61, {Qt::Key_Exclam, Qt::Key_section}, VK_OEM_8},
    {Layout::French, 94, {Qt::Key_Less, Qt::Key_Greater}, VK_OEM_102},
    // The UK keyboard, where it differs from the US one.
    {Layout::Uk, 48, {Qt::Key_Apostrophe, Qt::Key_At}, VK_OEM_3},
    {Layout::Uk, 49, {Qt::Key_QuoteLeft, Qt::Key_notsign, Qt::Key_Bar}, VK_OEM_8},
    {Layout::Uk, 51, {Qt::Key_NumberSign, Qt::Key_AsciiTilde}, VK_OEM_7},
    {Layout::Uk, 94, {Qt::Key_Backslash, Qt::Key_Bar}, VK_OEM_5},
};

bool lists(const PlacedKey& k, int symbol) {
  return symbol && std::find(std::begin(k.symbols), std::end(k.symbols), symbol) != std::end(k.symbols);
}

// The code of the place that the rows taking the test agree on: none where no row takes it, 0 where the rows that do
// give the place two codes (";" lies at one place on the Japanese and the US layout, VK_OEM_PLUS on one, VK_OEM_1 on
// the other).
template <typename Takes>
std::optional<int> codeOfPlace(quint32 place, Takes takes) {
  std::optional<int> vk;
  bool twoCodes = false;
  for (const PlacedKey& k : kPlacedKeys) {
    if (k.place != place || !takes(k)) continue;
    if (vk && *vk != k.vk) twoCodes = true;
    vk = k.vk;
  }
  if (twoCodes) return 0;
  return vk;
}

bool isLetter(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }

// Whether a Qt key types a character (a dead key included), as opposed to a key of its own (Shift, the Kanji key).
bool typesCharacter(int key) {
  return (key > Qt::Key_Space && key < Qt::Key_Escape) ||
         (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay);
}

struct PlaceSymbols {
  int plain = 0;    // the symbol without Shift
  int shifted = 0;  // with Shift
};

#ifdef VYX_HAVE_XCB
// A keysym as the Qt key of its symbol: letters upper case, as Qt names them; a dead key as Qt's dead key. Another
// character a table cannot list (a Cyrillic letter) is the replacement character; a key of its own (Shift) 0.
int keyOfSymbol(xcb_keysym_t sym) {
  if (sym >= 'a' && sym <= 'z') return int(sym - 0x20);
  if (sym > 0x20 && sym <= 0x7e) return int(sym);
  if (sym >= 0xe0 && sym <= 0xfe && sym != 0xf7) return int(sym - 0x20);  // à to þ: Qt's keys are À to Þ
  if (sym >= 0xa0 && sym <= 0xff) return int(sym);
  if (sym >= 0xfe50 && sym <= 0xfe93) return int(sym - 0xfe50 + Qt::Key_Dead_Grave);
  if (sym >= 0x100 && sym < 0xfe00) return 0xfffd;
  if (sym >= 0x1000100 && sym <= 0x110ffff) return 0xfffd;
  return 0;
}

// The keysyms the X server's keyboard map gives a place in a group of the keyboard extension (the one in an event's
// state), without Shift and with it; none where the program does not run on the X server. Asked each time, so a
// layout set while the program runs counts at once.
std::optional<std::pair<xcb_keysym_t, xcb_keysym_t>> keysymsOfPlace(quint32 place, int group) {
  if (place < 8 || place > 255) return std::nullopt;
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return std::nullopt;
  xcb_get_keyboard_mapping_reply_t* reply =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, xcb_keycode_t(place), 1), nullptr);
  if (!reply) return std::nullopt;
  const auto guard = qScopeGuard([&] { free(reply); });
  const int perKey = reply->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  const int first = group == 1 && perKey >= 4 ? 2 : 0;
  return std::pair{perKey > first ? syms[first] : 0u, perKey > first + 1 ? syms[first + 1] : 0u};
}
#endif

// The symbols the X server's keyboard map gives a place in the key event's group, as Qt keys; none where the
// program does not run on the X server or the place lies outside the table.
PlaceSymbols symbolsOfPlace(const QKeyEvent& ke) {
  PlaceSymbols out;
#ifdef VYX_HAVE_XCB
  const quint32 place = ke.nativeScanCode();
  if (std::none_of(std::begin(kPlacedKeys), std::end(kPlacedKeys), [&](const PlacedKey& k) { return k.place == place; }))
    return out;
  const int group = (ke.nativeModifiers() >> 13) & 3;  // the keyboard extension's group in the event's state
  if (const auto syms = keysymsOfPlace(place, group)) {
    out.plain = keyOfSymbol(syms->first);
    out.shifted = keyOfSymbol(syms->second);
  }
#else
  Q_UNUSED(ke);
#endif
  return out;
}

#ifdef VYX_HAVE_XCB
// Notes every dead key the X server reports pressed: the input method composing the accents takes its press before
// Qt hands it to a widget (onKey hooks it as the key comes up).
class DeadKeyWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != QByteArrayLiteral("xcb_generic_event_t")) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* k = static_cast<const xcb_key_press_event_t*>(message);
    const auto syms = keysymsOfPlace(k->detail, (k->state >> 13) & 3);
    if (!syms) return false;
    const xcb_keysym_t sym = (k->state & XCB_MOD_MASK_SHIFT) ? syms->second : syms->first;
    const int key = keyOfSymbol(sym);
    if (key < Qt::Key_Dead_Grave || key > Qt::Key_Dead_Longsolidusoverlay) return false;
    auto& presses = st().deadPresses;
    if (presses.size() >= 16) presses.erase(presses.begin());  // only the recent ones
    presses.push_back(DeadPress{k->detail, sym, k->state, k->time, key});
    return false;
  }
};
#endif

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, qintptr, DWORD) {
  if (!proc || (idHook != WH_GETMESSAGE && idHook != WH_CBT)) return 0;
  State& s = st();
  const HHOOK id = s.nextId++;
  s.hooks.insert(s.hooks.begin(), Hook{id, idHook, std::move(proc), false});
  if (idHook == WH_CBT) {
    static bool connected = false;
    if (!connected) {
      connected = true;
      QObject::connect(&reg(), &WindowRegistry::activating,
                       [](HWND h) { if (h) runChain(WH_CBT, HCBT_ACTIVATE, WPARAM(h), 0); });
    }
  }
  if (idHook == WH_GETMESSAGE) {
    s.hookTakenOff = false;
    s.hold.hookAwaited = false;
  }
  if (idHook == WH_GETMESSAGE && s.hold.depth == 0) {
    queueHandOn();
    queueMoveInPlace();
  }
  return id;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = st().hooks;
  const auto it =
      std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == hook && !h.removed; });
  if (it == hooks.end()) return false;
  // A procedure that unhooks itself may still pass the message on, so it leaves the chain once the chain is done.
  const bool messageHook = it->type == WH_GETMESSAGE;
  if (st().running > 0) it->removed = true;
  else hooks.erase(it);
  if (messageHook && !hookInPlace()) st().hookTakenOff = true;
  return true;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = st().hooks;
  const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == hook; });
  if (it == hooks.end()) return 0;
  const int type = it->type;
  const auto next = std::find_if(it + 1, hooks.end(), [&](const Hook& h) { return h.type == type && !h.removed; });
  if (next == hooks.end()) return 0;
  const HOOKPROC proc = next->proc;
  return callHook(proc, code, wParam, lParam);
}

void MessageHook::reset() {
  State& s = st();
  s.hooks.clear();
  s.running = 0;
  s.journal.clear();
  s.journaling = true;
  s.seen = Seen{};
  s.lastMove.reset();
  s.movedOver = nullptr;
  s.lastMoveButtons = 0;
  s.pending = PendingPress{};
  s.bypass = false;
  s.hold.depth = 0;
  s.hold.windows.clear();
  s.hold.keyboard = nullptr;
  s.hold.events.clear();
  s.hold.handingOn = false;
  s.hold.handOnQueued = false;
  s.hold.hookAwaited = false;
  s.hookTakenOff = false;
  s.moveOwed = false;
  s.moveAwaitsHook = false;
  s.deadPresses.clear();
}

void MessageHook::install() {
  State& s = st();
  if (s.installed || !qApp) return;
  s.installed = true;
  s.filterObject = new FilterObject(qApp);
  qApp->installEventFilter(s.filterObject);
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() == QLatin1String("xcb")) qApp->installNativeEventFilter(new DeadKeyWatch);
#endif
  reg().watchApplication();
}

bool MessageHook::post(MSG& msg) {
  if (msg.time == 0) msg.time = timeGetTime();
  if (isMouse(msg.message) && msg.pt == POINT{}) {
    if (msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL) {
      msg.pt = POINT{loWord(msg.lParam), hiWord(msg.lParam)};
    } else {
      msg.pt = POINT{loWord(msg.lParam), hiWord(msg.lParam)};
      ClientToScreen(msg.hwnd, msg.pt);
    }
  } else if (!isMouse(msg.message) && msg.pt == POINT{}) {
    msg.pt = InputState::lastCursor();  // without waiting for the window system in the middle of the input
  }
  updateState(msg);  // a handler reads the state the message leaves
  if (st().journaling) {
    auto& journal = st().journal;
    if (journal.size() >= 4096) journal.erase(journal.begin(), journal.begin() + 2048);  // only the recent past
    journal.push_back(msg);
  }
  runChain(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
  return msg.message != WM_NULL;
}

bool MessageHook::dispatch(MSG& msg) {
  if (msg.time == 0) msg.time = timeGetTime();
  if (msg.pt == POINT{}) msg.pt = InputState::lastCursor();
  runChain(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
  return msg.message != WM_NULL;
}

namespace {
int qtKeyOf(int vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return Qt::Key_0 + (vk - VK_NUMPAD0);
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) return Qt::Key_Control;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) return Qt::Key_Shift;
  if (vk == VK_LMENU || vk == VK_RMENU) return Qt::Key_Alt;
  for (const VkMap& m : kKeys)
    if (m.vk == vk) return m.qt;
  return 0;
}

Qt::KeyboardModifiers heldModifiers() {
  Qt::KeyboardModifiers mods;
  if (InputState::isKeyDown(VK_SHIFT)) mods |= Qt::ShiftModifier;
  if (InputState::isKeyDown(VK_CONTROL)) mods |= Qt::ControlModifier;
  if (InputState::isKeyDown(VK_MENU)) mods |= Qt::AltModifier;
  return mods;
}
}  // namespace

bool MessageHook::deliver(MSG msg) {
  QWidget* widget = reg().widgetOf(msg.hwnd);
  if (!widget) {
    if (!post(msg)) return false;
    SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    return true;
  }
  const int vk = int(msg.wParam);
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      const int qtKey = qtKeyOf(vk);
      Qt::KeyboardModifiers mods = heldModifiers();
      if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) mods |= Qt::KeypadModifier;
      QString text;
      if (down && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (vk >= 'A' && vk <= 'Z') text = QChar((mods & Qt::ShiftModifier) ? vk : vk + 32);
        else if (vk >= '0' && vk <= '9') text = QChar(vk);
        else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) text = QChar('0' + vk - VK_NUMPAD0);
        else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK) text = QChar(vk == VK_RETURN ? 13 : vk);
      }
      QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
      QKeyEvent ke(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, mods, text,
                   down && (msg.lParam & (1 << 30)));
      if (!qtKey) {
        // A key Qt has no name for still reaches the hook and the state.
        return post(msg);
      }
      QCoreApplication::sendEvent(target, &ke);
      return true;
    }
    case WM_CHAR: {
      if (!post(msg)) return false;
      QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
      QInputMethodEvent ie;
      ie.setCommitString(QString(QChar(char16_t(msg.wParam))));
      sendOwn(target, &ie);
      return true;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      const QPoint global(loWord(msg.lParam), hiWord(msg.lParam));
      const int delta = qint16(quint16((msg.wParam >> 16) & 0xFFFF));
      const QPoint angle = msg.message == WM_MOUSEWHEEL ? QPoint(0, delta) : QPoint(delta, 0);
      QWheelEvent we(widget->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), angle, Qt::NoButton,
                     heldModifiers(), Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(widget, &we);
      return true;
    }
    default:
      break;
  }
  if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) {
    const QPoint local(loWord(msg.lParam), hiWord(msg.lParam));
    const QPointF global = widget->mapToGlobal(QPointF(local));
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    const UINT m = msg.message;
    if (m != WM_MOUSEMOVE) {
      const int rel = (m - WM_LBUTTONDOWN) % 3;
      type = rel == 0 ? QEvent::MouseButtonPress : rel == 1 ? QEvent::MouseButtonRelease : QEvent::MouseButtonDblClick;
      button = m <= WM_LBUTTONDBLCLK ? Qt::LeftButton : m <= WM_RBUTTONDBLCLK ? Qt::RightButton : Qt::MiddleButton;
    }
    Qt::MouseButtons buttons;
    if (msg.wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (msg.wParam & MK_RBUTTON) buttons |= Qt::RightButton;
    if (msg.wParam & MK_MBUTTON) buttons |= Qt::MiddleButton;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
    if (type == QEvent::MouseButtonRelease) buttons &= ~button;
    QMouseEvent me(type, QPointF(local), global, button, buttons, heldModifiers());
    QCoreApplication::sendEvent(widget, &me);
    return true;
  }
  if (!post(msg)) return false;
  SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  return true;
}

void keybd_event(quint8 vk, quint8 scan, DWORD flags, qintptr) {
  const bool up = flags & KEYEVENTF_KEYUP;
  HWND target = reg().focus();
  if (QWidget* f = QApplication::focusWidget(); f && registeredFor(f)) target = registeredFor(f);
  if (!target) target = reg().foreground();
  MSG m;
  m.hwnd = target;
  const bool sys = (InputState::isKeyDown(VK_MENU) || vk == VK_MENU) && !InputState::isKeyDown(VK_CONTROL);
  m.message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
  m.wParam = vk;
  m.lParam = 1 | LPARAM(scan) << 16 | (up ? (1 << 30) | (LPARAM(1) << 31) : 0);
  if (!target) {
    MessageHook::post(m);  // no window of ours has the keyboard: only the state and the hook hear it
    return;
  }
  MessageHook::deliver(m);
}

const std::vector<MSG>& MessageHook::journal() { return st().journal; }

void MessageHook::setJournalEnabled(bool on) {
  st().journaling = on;
  if (!on) st().journal.clear();
}

int MessageHook::digitRowKey(const QKeyEvent& ke) {
  const quint32 code = ke.nativeScanCode();
  if ((ke.modifiers() & Qt::KeypadModifier) || code < 10 || code > 19) return 0;
  return code == 19 ? '0' : int('1' + (code - 10));
}

int MessageHook::placeKey(const QKeyEvent& ke) {
  if (const int digit = digitRowKey(ke)) return digit;
  const quint32 place = ke.nativeScanCode();
  if (!place || (ke.modifiers() & Qt::KeypadModifier)) return 0;
  // The layout in use tells which key lies at the place: its symbol without Shift, and where two layouts' keys there
  // type that symbol with two codes, its symbol with Shift too. A letter is its letter, whatever AltGr makes of it.
  const PlaceSymbols layout = symbolsOfPlace(ke);
  if (isLetter(layout.plain)) return layout.plain;
  if (layout.plain) {
    if (const auto vk = codeOfPlace(place, [&](const PlacedKey& k) { return lists(k, layout.plain); }); vk && *vk)
      return *vk;
    const auto both = codeOfPlace(
        place, [&](const PlacedKey& k) { return lists(k, layout.plain) && lists(k, layout.shifted); });
    if (both && *both) return *both;
  }
  // Else the symbol typed tells it, where it lies at the place on one layout only or has one code on those it lies
  // there on: the Japanese and the US layout first.
  const int typed = ke.key();
  if (isLetter(typed)) return typed;
  for (const bool first : {true, false})
    if (const auto vk = codeOfPlace(
            place, [&](const PlacedKey& k) { return firstRank(k.layout) == first && lists(k, typed); }))
      return *vk;
  // A character key of a layout no table knows is the key the platform's default layout, the US one, has there.
  const int symbol = layout.plain ? layout.plain : typed;
  if (!typesCharacter(symbol)) return 0;
  return codeOfPlace(place, [](const PlacedKey& k) { return k.layout == Layout::Us; }).value_or(0);
}

int MessageHook::virtualKey(int qtKey, bool keypad) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: return VK_DECIMAL;
      case Qt::Key_Comma: return VK_SEPARATOR;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
  for (const VkMap& m : kKeys)
    if (m.qt == qtKey) return m.vk;
  return 0;
}

void MessageHook::holdInput(bool on) {
  Hold& h = st().hold;
  if (on) {
    if (h.depth++ > 0) return;
    h.windows.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) h.windows.emplace_back(w);
    h.keyboard = QApplication::focusWidget();
    return;
  }
  if (h.depth == 0 || --h.depth > 0) return;
  h.windows.clear();
  h.keyboard = nullptr;
  h.hookAwaited = st().hookTakenOff;
  if (hookInPlace()) queueHandOn();
  queueMoveInPlace();
}

bool MessageHook::filter(QObject* watched, QEvent* event) {
  State& s = st();
  if (s.bypass) return false;
  bool eaten = false;
  const bool input = isHeldInput(event->type()) || event->type() == QEvent::MouseMove;
  if (input) ++s.inputInHand;
  runGuarded(QStringLiteral("message hook"), [&] {
    // Before anyone hears the input: whether the key a menu took last made the menus give up the keyboard.
    if (input) settleMenuKey(event);
    if (holdEvent(watched, event)) {
      eaten = true;
      return;
    }
    switch (event->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (!watched->isWidgetType()) break;
        eaten = onKey(watched, static_cast<QKeyEvent*>(event));
        if (!eaten) noteMenuKeyPress(watched, static_cast<QKeyEvent*>(event));
        break;
      case QEvent::InputMethod:
        if (watched->isWidgetType()) eaten = onInputMethod(watched, static_cast<QInputMethodEvent*>(event));
        break;
      case QEvent::MouseMove:
        if (watched->isWidgetType()) eaten = onMouse(watched, static_cast<QMouseEvent*>(event));
        else if (watched->isWindowType())
          eaten = onWindowMouseMove(static_cast<QWindow*>(watched), static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType()) eaten = onMouse(watched, static_cast<QMouseEvent*>(event));
        break;
      case QEvent::Wheel:
        if (watched->isWidgetType()) eaten = onWheel(watched, static_cast<QWheelEvent*>(event));
        break;
      case QEvent::ApplicationDeactivate:
        InputState::clearKeys();
        break;
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        windowChanged(watched, event->type());
        break;
      default:
        break;
    }
  });
  if (input) --s.inputInHand;
  return eaten;
}

bool MessageHook::hooked() { return hookInPlace(); }

bool MessageHook::inputInHand() {
  const State& s = st();
  return s.inputInHand > 0 && s.hold.depth == 0;
}

}  // namespace win32
