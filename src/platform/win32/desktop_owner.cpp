#include "platform/win32/desktop_owner.h"

#include "platform/win32/input_state.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#ifdef VYX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace win32 {

namespace {

// Qt names a window's transient parent to the X desktop only for dialog-like windows and only as it maps them:
// a plain window would lose its owner there, and a window on screen would not hear of a new one. The property the
// window manager reads is written here directly; it takes a change while the window stays mapped.
// An owned window is named transient for the program's windows as a group (the root window as its parent, as the
// desktop conventions have it), not for its owner alone: the window manager keeps it above them all the same, but
// minimises it on its own, where a window transient for its owner would take the owner (the whole IDE) along.
// A modal window shown over another modal window is named transient for that one (parent).
void tellX11(QWindow* window, bool group, QWindow* parent = nullptr) {
#ifdef VYX_HAVE_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const auto w = xcb_window_t(window->winId());
  if (parent || group) {
    const xcb_window_t o = parent ? xcb_window_t(parent->winId()) : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &o);
  } else {
    xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
  }
  xcb_flush(c);
#else
  Q_UNUSED(window);
  Q_UNUSED(group);
  Q_UNUSED(parent);
#endif
}

#ifdef VYX_HAVE_XCB
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(r);
  return a;
}

// The X connection of a window made on the X desktop; null for one not made yet, and on the other platforms.
xcb_connection_t* connectionOf(QWindow* window) {
  if (!window || !window->handle() || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The 32-bit values (atoms, windows, cardinals) of the property `cookie` asked for; empty when the window has none of
// that type.
std::vector<uint32_t> values32(xcb_connection_t* c, xcb_get_property_cookie_t cookie, xcb_atom_t type) {
  std::vector<uint32_t> out;
  if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr)) {
    if (r->format == 32 && r->type == type) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
      out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
  }
  return out;
}

// Set on a main window that stands apart from the program's other windows (standApart).
constexpr const char* kApart = "vyxStandsApart";
// Set on a window put in the group of such a main window, as it was owned by it.
constexpr const char* kInApartGroup = "vyxInApartGroup";

// The window manager keeps a window named transient for the group (as owned windows are) above the windows of its
// group (WM_HINTS' window group), and raises it with them; the toolkit puts every window of the program in one group.
void setWindowGroup(xcb_connection_t* c, xcb_window_t w, xcb_window_t group) {
  constexpr uint32_t kWindowGroupHint = 1u << 6;
  constexpr int kHintFields = 9;  // flags, input, state, icon pixmap, window, x, y, mask, window group
  std::vector<uint32_t> hints =
      values32(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields), XCB_ATOM_WM_HINTS);
  hints.resize(kHintFields, 0);
  if ((hints[0] & kWindowGroupHint) && hints[8] == group) return;
  hints[0] |= kWindowGroupHint;
  hints[8] = group;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kHintFields, hints.data());
  xcb_flush(c);
}

// The widget of the last of the window's owners (its transient parents); null when that is no widget's.
QWidget* rootOwnerWidget(QWindow* window) {
  QWindow* root = window;
  for (int depth = 0; root && root->transientParent() && depth < 64; ++depth) root = root->transientParent();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == root) return w;
  return nullptr;
}

// A window owned by a main window that stands apart is in that window's group; one owned otherwise, or by none, is
// in the program's group, where the toolkit put it. Only a window moved to such a group is ever moved back.
void placeInGroup(QWindow* window) {
  xcb_connection_t* c = connectionOf(window);
  if (!c) return;
  const auto w = xcb_window_t(window->winId());
  QWidget* root = window->transientParent() ? rootOwnerWidget(window) : nullptr;
  QWidget* self = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->windowHandle() == window) self = t;
  if (!self || self->property(kApart).toBool()) return;
  if (root && root->property(kApart).toBool() && root->windowHandle() && root->windowHandle()->handle()) {
    self->setProperty(kInApartGroup, true);
    setWindowGroup(c, w, xcb_window_t(root->winId()));
  } else if (self->property(kInApartGroup).toBool()) {
    self->setProperty(kInApartGroup, false);
    static const xcb_atom_t leaderAtom = atomNamed(c, "WM_CLIENT_LEADER");
    const std::vector<uint32_t> leader =
        values32(c, xcb_get_property(c, 0, w, leaderAtom, XCB_ATOM_WINDOW, 0, 1), XCB_ATOM_WINDOW);
    if (!leader.empty()) setWindowGroup(c, w, leader.front());
  }
}

// Gives a main window that stands apart its own group as it is about to be mapped: made anew with new flags, it
// has the toolkit's group.
class ApartOnShow : public QObject {
 public:
  static ApartOnShow* instance() {
    static ApartOnShow filter;
    return &filter;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
        if (xcb_connection_t* c = connectionOf(w->windowHandle()))
          setWindowGroup(c, xcb_window_t(w->winId()), xcb_window_t(w->winId()));
    return false;
  }
};

#endif

// The modal window on screen that a modal window shown over it belongs to: the nearest one up its owner chain (a
// common dialog asked for by a modal dialog, over that dialog); null for a window that is not modal, and for one with
// no modal window above it in that chain.
QWindow* modalBeneath(QWindow* window, QWindow* owner) {
  if (window->modality() == Qt::NonModal) return nullptr;
  for (QWindow* o = owner; o && o != window; o = o->transientParent())
    if (o->modality() != Qt::NonModal && o->isVisible()) return o;
  return nullptr;
}

}  // namespace

void standApart(QWidget* window) {
  if (!window || !window->isWindow()) return;
  window->setProperty(kApart, true);
#ifdef VYX_HAVE_XCB
  window->removeEventFilter(ApartOnShow::instance());
  window->installEventFilter(ApartOnShow::instance());
  if (xcb_connection_t* c = connectionOf(window->windowHandle()))
    setWindowGroup(c, xcb_window_t(window->winId()), xcb_window_t(window->winId()));
#endif
}

void setDesktopOwner(QWidget* window, QWidget* owner) {
  if (!window || !window->isWindow()) return;
  QWindow* handle = window->windowHandle();
  if (!handle) return;  // no native window yet: it is named when the window is shown
  QWindow* ownerHandle = owner ? owner->window()->windowHandle() : nullptr;
  if (ownerHandle == handle) ownerHandle = nullptr;
  if (handle->transientParent() != ownerHandle) handle->setTransientParent(ownerHandle);
#ifdef VYX_HAVE_XCB
  placeInGroup(handle);
#endif
  // A modal window over a modal window of its owner chain is named as belonging to that one, as keepModalAbove names
  // it: the window manager brings the chain forward in its order, where two windows of the group would go each on
  // its own and the modal one beneath would stay below the window that opened it.
  if (handle->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb"))
    tellX11(handle, ownerHandle != nullptr, ownerHandle ? modalBeneath(handle, ownerHandle) : nullptr);
}

void keepModalAbove(QWidget* window, QWidget* above) {
  if (!window || !window->isWindow()) return;
  QWindow* handle = window->windowHandle();
  if (!handle || !handle->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QWindow* parent = above && above->window() != window ? above->window()->windowHandle() : nullptr;
#ifdef VYX_HAVE_XCB
  // Shown over a main window that stands apart (the keyboard in it), without another window to be shown over: the
  // window is kept above that one, which the program's group does not hold.
  if (!parent && !handle->transientParent())
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus != handle)
      if (QWidget* root = rootOwnerWidget(focus); root && root->property(kApart).toBool()) parent = root->windowHandle();
#endif
  tellX11(handle, true, parent && parent->isVisible() ? parent : nullptr);
}

void setOpacityNow(QWidget* window, double opacity) {
  if (!window || !window->isWindow()) return;
  window->setWindowOpacity(opacity);
#ifdef VYX_HAVE_XCB
  // The toolkit writes the window's property into its request buffer, which goes to the server only as the loop
  // next reads what the server sends: without other traffic, the steps of a fade would reach the screen in bursts.
  if (xcb_connection_t* c = connectionOf(window->windowHandle())) xcb_flush(c);
#endif
}

namespace {
// The task-bar state a window was last given as it was shown.
constexpr const char* kOffTaskbar = "vyxOffTaskbar";
}  // namespace

void keepOffTaskbar(QWidget* window, bool off) {
#ifdef VYX_HAVE_XCB
  if (!window || !window->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QWindow* handle = window->windowHandle();
  if (!handle) return;  // no native window yet: told before it is shown
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const auto w = xcb_window_t(window->winId());
  const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE"), skip = atomNamed(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  if (handle->isVisible()) {
    // A mapped window asks the window manager to change its state (remove 0, add 1), as the desktop conventions
    // have it.
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = state;
    e.data.data32[0] = off ? 1 : 0;
    e.data.data32[1] = skip;
    e.data.data32[3] = 1;  // a normal program
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return;
  }
  // An unmapped window carries the state the window manager takes at the map; the toolkit adds its own states to
  // those it finds there.
  // A window hidden a moment ago may still be in the window manager's hands, which forgets the window's state as it
  // lets the window go, maybe after the state is written here: once mapped, the window asks for the state it was
  // last given a few times more while the window manager takes it back.
  window->setProperty(kOffTaskbar, off);
  for (const int ms : {250, 750, 1500}) {
    QTimer::singleShot(ms, window, [window] {
      if (window->isVisible() && window->windowHandle() && window->windowHandle()->isVisible())
        keepOffTaskbar(window, window->property(kOffTaskbar).toBool());
    });
  }
  std::vector<xcb_atom_t> atoms = values32(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64), XCB_ATOM_ATOM);
  const bool has = std::find(atoms.begin(), atoms.end(), skip) != atoms.end();
  if (has == off) return;
  if (off) atoms.push_back(skip);
  else atoms.erase(std::remove(atoms.begin(), atoms.end(), skip), atoms.end());
  if (atoms.empty()) xcb_delete_property(c, w, state);
  else xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
  xcb_flush(c);
#else
  Q_UNUSED(window);
  Q_UNUSED(off);
#endif
}

namespace {

// The boxes a window's frame has (minimise 1, maximise 2), as it was last told; none told: as the toolkit has them.
constexpr const char* kBoxes = "vyxFrameBoxes";
// The window type the toolkit gave a window typed as one without boxes, to give back once it has a box again.
constexpr const char* kTypeBefore = "vyxWindowTypeBefore";
enum : int { kMinimiseBox = 1, kMaximiseBox = 2 };

bool boxless(const QWidget* window) {
  const QVariant boxes = window->property(kBoxes);
  return boxes.isValid() && boxes.toInt() == 0;
}

// The window manager (openbox) offers minimising and maximising by a window's type: a toolbar window keeps its
// caption, its close box and its sizing border, and is neither minimised nor maximised by the user; the Motif hints
// take neither away. A window without boxes is typed a toolbar window, the others keep the type the toolkit gave
// them (which it writes again whenever the window's flags change). A mapped window's type is read again by the
// window manager when its Motif hints change: they are written again as they are. The actions the window manager
// allows on a mapped window are cleared first, so that those it writes next tell the new type. True when the type
// changed.
bool typeForBoxes(QWidget* window, bool withoutBoxes) {
#ifdef VYX_HAVE_XCB
  QWindow* handle = window->windowHandle();
  xcb_connection_t* c = connectionOf(handle);
  if (!c) return false;
  static const xcb_atom_t typeAtom = atomNamed(c, "_NET_WM_WINDOW_TYPE");
  static const xcb_atom_t toolbar = atomNamed(c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
  static const xcb_atom_t motifAtom = atomNamed(c, "_MOTIF_WM_HINTS");
  static const xcb_atom_t actionsAtom = atomNamed(c, "_NET_WM_ALLOWED_ACTIONS");
  if (typeAtom == XCB_ATOM_NONE || toolbar == XCB_ATOM_NONE) return false;
  const auto w = xcb_window_t(handle->winId());
  const std::vector<uint32_t> type =
      values32(c, xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 64), XCB_ATOM_ATOM);
  const bool typedToolbar = type.size() == 1 && type.front() == toolbar;
  if (withoutBoxes == typedToolbar) return false;
  if (handle->isVisible()) xcb_delete_property(c, w, actionsAtom);
  if (withoutBoxes) {
    window->setProperty(kTypeBefore, QVariant::fromValue(QList<uint>(type.begin(), type.end())));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, typeAtom, XCB_ATOM_ATOM, 32, 1, &toolbar);
  } else {
    const QList<uint> before = window->property(kTypeBefore).value<QList<uint>>();
    if (before.isEmpty()) xcb_delete_property(c, w, typeAtom);
    else xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, typeAtom, XCB_ATOM_ATOM, 32, uint32_t(before.size()),
                             before.constData());
  }
  if (handle->isVisible() && motifAtom != XCB_ATOM_NONE) {
    const std::vector<uint32_t> motif =
        values32(c, xcb_get_property(c, 0, w, motifAtom, motifAtom, 0, 5), motifAtom);
    if (!motif.empty())
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motifAtom, motifAtom, 32, uint32_t(motif.size()),
                          motif.data());
  }
  xcb_flush(c);
  return true;
#else
  Q_UNUSED(window);
  Q_UNUSED(withoutBoxes);
  return false;
#endif
}

// Waits a short while for the window manager to answer a change of the mapped window: until the window's 32-bit
// property `name` of type `type`, read from the server, is as `done` wants it (given the values and a look-up of atoms
// by name). The window manager reads a window's hints from the server as it comes to their change, not as they were
// then: a request that relies on them waits for the answer. False when none came in time, or there is no window
// manager to answer.
using AtomOf = std::function<uint32_t(const char*)>;
bool awaitWindowManager(QWidget* window, const char* name, const char* type,
                        const std::function<bool(const std::vector<uint32_t>&, const AtomOf&)>& done) {
#ifdef VYX_HAVE_XCB
  QWindow* handle = window->windowHandle();
  xcb_connection_t* c = connectionOf(handle);
  if (!c) return false;
  const xcb_atom_t property = atomNamed(c, name), typeAtom = atomNamed(c, type);
  const auto w = xcb_window_t(handle->winId());
  constexpr int kAnswerWaitMs = 500;
  const QDeadlineTimer deadline(kAnswerWaitMs);
  const AtomOf atomOf = [c](const char* atomName) { return uint32_t(atomNamed(c, atomName)); };
  do {
    if (done(values32(c, xcb_get_property(c, 0, w, property, typeAtom, 0, 64), typeAtom), atomOf)) return true;
    QThread::msleep(2);
  } while (!deadline.hasExpired());
#else
  Q_UNUSED(window);
  Q_UNUSED(name);
  Q_UNUSED(type);
  Q_UNUSED(done);
#endif
  return false;
}

// Types a window told its boxes as it is about to be mapped: made anew with new flags, it has the toolkit's type.
class BoxesOnShow : public QObject {
 public:
  static BoxesOnShow* instance() {
    static BoxesOnShow filter;
    return &filter;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && !w->isMinimized())
        typeForBoxes(w, boxless(w));
    return false;
  }
};

}  // namespace

void offerBoxes(QWidget* window, bool minimise, bool maximise) {
  if (!window || !window->isWindow()) return;
  window->setProperty(kBoxes, (minimise ? kMinimiseBox : 0) | (maximise ? kMaximiseBox : 0));
  window->removeEventFilter(BoxesOnShow::instance());
  window->installEventFilter(BoxesOnShow::instance());
  typeForBoxes(window, boxless(window));
}

void setWindowStateByProgram(QWidget* window, Qt::WindowStates state) {
  if (!window) return;
  // The window manager minimises only a window it lets the user minimise: for the program's request, the window is
  // typed as the toolkit has it until the window manager has minimised it (a type taken away then leaves it so).
  const bool lift = (state & Qt::WindowMinimized) && !(window->windowState() & Qt::WindowMinimized) &&
                    window->isVisible() && boxless(window);
  if (lift && typeForBoxes(window, false)) {
    awaitWindowManager(window, "_NET_WM_ALLOWED_ACTIONS", "ATOM",
                       [](const std::vector<uint32_t>& actions, const AtomOf& atomOf) {
                         const uint32_t minimise = atomOf("_NET_WM_ACTION_MINIMIZE");
                         return std::find(actions.begin(), actions.end(), minimise) != actions.end();
                       });
  }
  window->setWindowState(state);
  if (lift) {
    constexpr uint32_t kIconicState = 3;
    awaitWindowManager(window, "WM_STATE", "WM_STATE", [](const std::vector<uint32_t>& wmState, const AtomOf&) {
      return !wmState.empty() && wmState.front() == kIconicState;
    });
    typeForBoxes(window, true);
  }
}

std::optional<QMargins> frameToCome(const QWidget* window) {
#ifdef VYX_HAVE_XCB
  if (!window || !window->isWindow() || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return {};
  static const xcb_atom_t supportedAtom = atomNamed(c, "_NET_SUPPORTED");
  static const xcb_atom_t requestAtom = atomNamed(c, "_NET_REQUEST_FRAME_EXTENTS");
  static const xcb_atom_t extentsAtom = atomNamed(c, "_NET_FRAME_EXTENTS");
  if (requestAtom == XCB_ATOM_NONE || extentsAtom == XCB_ATOM_NONE) return {};
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const auto values = [c](xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    return values32(c, xcb_get_property(c, 0, w, property, type, 0, 1024), type);
  };
  const std::vector<uint32_t> supported = values(root, supportedAtom, XCB_ATOM_ATOM);
  if (std::find(supported.begin(), supported.end(), requestAtom) == supported.end()) return {};
  // The window manager reads the hints of the window it is asked about: a stand-in of the same kind, buttons and
  // sizing is made and asked about, never shown, so the window itself is made by its own show as ever.
  QWidget probe(nullptr, window->windowFlags());
  if (window->minimumSize() == window->maximumSize()) probe.setFixedSize(window->size());
  else probe.resize(window->size());
  const auto w = xcb_window_t(probe.winId());
  xcb_delete_property(c, w, extentsAtom);
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = w;
  e.type = requestAtom;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c);
  // The answer is a property the window manager writes on the window; a window manager that never writes it leaves
  // the question unanswered after a short while.
  constexpr int kAnswerWaitMs = 500;
  const QDeadlineTimer deadline(kAnswerWaitMs);
  do {
    const std::vector<uint32_t> extents = values(w, extentsAtom, XCB_ATOM_CARDINAL);
    if (extents.size() == 4)  // left, right, top, bottom
      return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    QThread::msleep(2);
  } while (!deadline.hasExpired());
  return {};
#else
  Q_UNUSED(window);
  return {};
#endif
}

DesktopFront desktopFront() {
#ifdef VYX_HAVE_XCB
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return DesktopFront::Unknown;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return DesktopFront::Unknown;
  static const xcb_atom_t activeAtom = atomNamed(c, "_NET_ACTIVE_WINDOW");
  static const xcb_atom_t clientsAtom = atomNamed(c, "_NET_CLIENT_LIST");
  if (activeAtom == XCB_ATOM_NONE || clientsAtom == XCB_ATOM_NONE) return DesktopFront::Unknown;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_get_property_cookie_t activeCookie = xcb_get_property(c, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1);
  const xcb_get_property_cookie_t clientsCookie = xcb_get_property(c, 0, root, clientsAtom, XCB_ATOM_WINDOW, 0, 65536);
  const std::vector<xcb_window_t> active = values32(c, activeCookie, XCB_ATOM_WINDOW);
  const std::vector<xcb_window_t> clients = values32(c, clientsCookie, XCB_ATOM_WINDOW);
  if (active.empty() || active.front() == XCB_WINDOW_NONE) return DesktopFront::Unknown;
  const xcb_window_t front = active.front();
  for (QWindow* w : QGuiApplication::allWindows())
    if (w->handle() && xcb_window_t(w->winId()) == front) return DesktopFront::Ours;
  return std::find(clients.begin(), clients.end(), front) != clients.end() ? DesktopFront::Other
                                                                           : DesktopFront::Unknown;
#else
  return DesktopFront::Unknown;
#endif
}

std::optional<bool> stackedAboveOnDesktop(const QWidget* a, const QWidget* b) {
#ifdef VYX_HAVE_XCB
  if (!a || !b || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  const QWindow* wa = a->windowHandle();
  const QWindow* wb = b->windowHandle();
  if (!wa || !wb || !wa->handle() || !wb->handle()) return {};
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return {};
  static const xcb_atom_t stackingAtom = atomNamed(c, "_NET_CLIENT_LIST_STACKING");
  if (stackingAtom == XCB_ATOM_NONE) return {};
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // Bottom first.
  const std::vector<uint32_t> stacking =
      values32(c, xcb_get_property(c, 0, root, stackingAtom, XCB_ATOM_WINDOW, 0, 65536), XCB_ATOM_WINDOW);
  const auto ia = std::find(stacking.begin(), stacking.end(), uint32_t(wa->winId()));
  const auto ib = std::find(stacking.begin(), stacking.end(), uint32_t(wb->winId()));
  if (ia == stacking.end() || ib == stacking.end()) return {};
  return ia > ib;
#else
  Q_UNUSED(a);
  Q_UNUSED(b);
  return {};
#endif
}

std::optional<QRect> frameOnDesktop(const QWidget* w) {
#ifdef VYX_HAVE_XCB
  if (!w || !w->isWindow() || !w->isVisible()) return {};
  QWindow* handle = w->windowHandle();
  xcb_connection_t* c = connectionOf(handle);
  if (!c || !handle->isVisible()) return {};
  static const xcb_atom_t extentsAtom = atomNamed(c, "_NET_FRAME_EXTENTS");
  if (extentsAtom == XCB_ATOM_NONE) return {};
  const auto id = xcb_window_t(handle->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // The three questions go out together and take one wait for their answers.
  const xcb_get_geometry_cookie_t sizeCookie = xcb_get_geometry(c, id);
  const xcb_translate_coordinates_cookie_t placeCookie = xcb_translate_coordinates(c, id, root, 0, 0);
  const xcb_get_property_cookie_t extentsCookie = xcb_get_property(c, 0, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
  xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, sizeCookie, nullptr);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(c, placeCookie, nullptr);
  const std::vector<uint32_t> extents = values32(c, extentsCookie, XCB_ATOM_CARDINAL);  // left, right, top, bottom
  std::optional<QRect> frame;
  if (size && place && extents.size() == 4) {
    const QRect device = QRect(place->dst_x, place->dst_y, size->width, size->height)
                             .adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    const qreal ratio = handle->devicePixelRatio();
    frame = ratio == 1.0 ? device
                         : QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio).toRect();
  }
  free(size);
  free(place);
  return frame;
#else
  Q_UNUSED(w);
  return {};
#endif
}

#ifdef VYX_HAVE_XCB
namespace {

// On a window whose size the program set: the corner of its frame where it stood as the program set the size (which
// a size set keeps), and how many times more the window is given its size and place again.
constexpr const char* kCornerKept = "vyxCornerKeptBySize";
constexpr const char* kResendsLeft = "vyxSizeResendsLeft";
constexpr int kSizeResends = 5;
// When the window system last spoke of the window's size or place (or the program set it): the window is given its
// size again only once the window system has been quiet for a while, so that every request still on its way (the
// program's sizes, the window manager's frame) has been answered.
constexpr const char* kLastWord = "vyxSizeLastWord";
constexpr qint64 kQuietMs = 200;

void endSizeWatch(QWidget* w) {
  w->setProperty(kCornerKept, QVariant());
  w->setProperty(kResendsLeft, QVariant());
  w->setProperty(kLastWord, QVariant());
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The window as the X server holds it against the size the program set (the toolkit's) and the place it stood at
// then, once no button is down any more and the window system has been quiet a while: the same, and the watch on it
// ends; another, and the window is configured as the program set it.
void checkSizeSet(const QPointer<QWidget>& w) {
  if (!w || !w->property(kResendsLeft).isValid()) return;
  QWindow* handle = w->windowHandle();
  xcb_connection_t* c = connectionOf(handle);
  const int left = w->property(kResendsLeft).toInt();
  if (!c || !w->isVisible() || left <= 0 ||
      (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    endSizeWatch(w);
    return;
  }
  static const xcb_atom_t extentsAtom = atomNamed(c, "_NET_FRAME_EXTENTS");
  const auto id = xcb_window_t(handle->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_get_geometry_cookie_t sizeCookie = xcb_get_geometry(c, id);
  const xcb_translate_coordinates_cookie_t placeCookie = xcb_translate_coordinates(c, id, root, 0, 0);
  const xcb_get_property_cookie_t extentsCookie = xcb_get_property(c, 0, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
  const xcb_get_property_cookie_t hintsCookie =
      xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18);
  xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, sizeCookie, nullptr);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(c, placeCookie, nullptr);
  const std::vector<uint32_t> extents = values32(c, extentsCookie, XCB_ATOM_CARDINAL);  // left, right, top, bottom
  const std::vector<uint32_t> hints = values32(c, hintsCookie, XCB_ATOM_WM_SIZE_HINTS);
  const QRect client = size && place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
  free(size);
  free(place);
  if (client.isNull() || extents.size() != 4) {
    endSizeWatch(w);
    return;
  }
  const QPoint inset{int(extents[0]), int(extents[2])};
  const qreal ratio = handle->devicePixelRatio();
  const QSize sizeSet = QSizeF(QSizeF(w->size()) * ratio).toSize();
  const QPoint cornerKept = QPointF(w->property(kCornerKept).toPoint() * ratio).toPoint();
  // The window manager's last word on a drag of the window's border (the user's size, as the button is let go) may
  // still be on its way while the X server holds the program's size: the watch ends only once no button is down and
  // the window system has been quiet a while.
  const qint64 quiet = nowMs() - w->property(kLastWord).toLongLong();
  if (pointerButtonDown() || quiet < kQuietMs) {
    QTimer::singleShot(int(std::clamp<qint64>(kQuietMs - quiet, 50, kQuietMs)), w, [w] { checkSizeSet(w); });
    return;
  }
  if (client.size() == sizeSet && client.topLeft() - inset == cornerKept) {
    endSizeWatch(w);
    return;
  }
  w->setProperty(kResendsLeft, left - 1);
  w->setProperty(kLastWord, nowMs());
  // The window manager places the window by the gravity the toolkit told it: the client area's place where the frame
  // goes around it (static gravity), else the frame's corner.
  constexpr uint32_t kGravityFlag = 1u << 9;
  constexpr uint32_t kStaticGravity = 10;
  const bool byClient = hints.size() == 18 && (hints[0] & kGravityFlag) && hints[17] == kStaticGravity;
  const QPoint at = byClient ? cornerKept + inset : cornerKept;
  const uint32_t values[] = {uint32_t(at.x()), uint32_t(at.y()), uint32_t(sizeSet.width()), uint32_t(sizeSet.height())};
  xcb_configure_window(c, id,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(c);
}

// The X server's word on a window's size and place, to a window whose size the program set: checked once the
// toolkit has taken it.
class SizeSetWatch : public QAbstractNativeEventFilter {
 public:
  static SizeSetWatch& instance() {
    static SizeSetWatch watch;
    return watch;
  }
  void start() {
    if (started_) return;
    started_ = true;
    qApp->installNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
    const auto* n = static_cast<const xcb_configure_notify_event_t*>(message);
    QWidget* w = QWidget::find(WId(n->window));
    if (w && w->isWindow() && w->property(kResendsLeft).isValid()) {
      w->setProperty(kLastWord, nowMs());
      QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] { checkSizeSet(w); });
    }
    return false;
  }

 private:
  bool started_ = false;
};

}  // namespace
#endif

void keepSizeSetByProgram(QWidget* window) {
#ifdef VYX_HAVE_XCB
  if (!window || !window->isWindow() || !window->isVisible() || !connectionOf(window->windowHandle())) return;
  SizeSetWatch::instance().start();
  // The place the program knows the window at, which the window system holds too unless a drag of the window's
  // border is under way; a size set again before the window system has come round to the first keeps the place the
  // window stood at then (the window manager may have moved it meanwhile, ending the drag).
  if (!window->property(kResendsLeft).isValid()) window->setProperty(kCornerKept, window->frameGeometry().topLeft());
  window->setProperty(kResendsLeft, kSizeResends);
  window->setProperty(kLastWord, nowMs());
#else
  Q_UNUSED(window);
#endif
}

void keepPlaceSetByProgram(QWidget* window, QPoint corner) {
#ifdef VYX_HAVE_XCB
  // A move to where the program knows the window already (a size set through a move in place) leaves the place kept.
  if (window && window->property(kResendsLeft).isValid() && corner != window->frameGeometry().topLeft())
    window->setProperty(kCornerKept, corner);
#else
  Q_UNUSED(window);
  Q_UNUSED(corner);
#endif
}

#ifdef VYX_HAVE_XCB
namespace {

// On a shown window the program sizes: the sizes (in the window system's pixels) it asked the X server for, oldest
// first, the last few, and whether the window system has told the last one yet.
constexpr const char* kSizesAsked = "vyxSizesAsked";
constexpr const char* kLastSizeTold = "vyxLastSizeTold";
constexpr const char* kSizesAskedCount = "vyxSizesAskedCount";
constexpr int kSizesKept = 8;
// How long the window system may take to tell the last size asked once it has told an earlier one late.
constexpr int kLateSizeSettleMs = 400;

QSize devicePixels(const QWidget* w, QSize size) {
  const qreal ratio = w->windowHandle() ? w->windowHandle()->devicePixelRatio() : 1.0;
  return QSizeF(QSizeF(size) * ratio).toSize();
}

// The window system tells a window of each size the window manager gave it, in the order it gave them, and so may
// tell of a size the program asked for after the program has asked for another: a word that is late, which the toolkit
// would take as the window system's own size for the window (a resize the user made) and the form with it, where the
// platform sets a window's size at once and tells of no size it had before. Such a word is not passed on; the window
// system's word on the last size asked follows it. Should none follow, the window takes the size the X server holds.
class LateSizeWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  static LateSizeWatch& instance() {
    static LateSizeWatch watch;
    return watch;
  }
  void watch(QWidget* w) {
    if (!started_) {
      started_ = true;
      qApp->installNativeEventFilter(this);
    }
    if (w->property(kSizesAsked).isValid()) return;
    w->setProperty(kSizesAsked, QVariantList());
    w->installEventFilter(this);
  }
  // A size the program sets on a shown window goes to the X server as it is set; the toolkit tells the window of it
  // at once (a resize event of its own, not the window system's).
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Resize && e->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isWindow()) return false;
    if (e->type() == QEvent::Hide) {
      forget(w);
    } else if (!e->spontaneous() && w->isVisible() && w->windowHandle() && w->windowHandle()->handle()) {
      QVariantList asked = w->property(kSizesAsked).toList();
      asked.append(devicePixels(w, static_cast<QResizeEvent*>(e)->size()));
      while (asked.size() > kSizesKept) asked.removeFirst();
      w->setProperty(kSizesAsked, asked);
      w->setProperty(kLastSizeTold, false);
      w->setProperty(kSizesAskedCount, w->property(kSizesAskedCount).toULongLong() + 1);
    }
    return false;
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
    const auto* n = static_cast<const xcb_configure_notify_event_t*>(message);
    if (n->event != n->window) return false;  // the parent's word on a child window
    QWidget* w = QWidget::find(WId(n->window));
    if (!w || !w->isWindow()) return false;
    const QVariantList asked = w->property(kSizesAsked).toList();
    if (asked.isEmpty()) return false;
    // The window system tells of the sizes in the order they were asked for: the first size asked that is this one.
    const qsizetype at = asked.indexOf(QVariant(QSize(n->width, n->height)));
    if (at == asked.size() - 1) {
      w->setProperty(kSizesAsked, asked.mid(at));
      w->setProperty(kLastSizeTold, true);
      return false;
    }
    // A size of the window manager's own (or the user's): the window's size from now on.
    if (at < 0) {
      forget(w);
      return false;
    }
    w->setProperty(kSizesAsked, asked.mid(at + 1));
    QTimer::singleShot(kLateSizeSettleMs, w, [w = QPointer<QWidget>(w), count = w->property(kSizesAskedCount)] {
      if (w && w->property(kSizesAskedCount) == count) settle(w);
    });
    return true;
  }

 private:
  static void forget(QWidget* w) {
    w->setProperty(kSizesAsked, QVariantList());
    w->setProperty(kLastSizeTold, QVariant());
  }
  // The last size asked still untold a while after a late word, with none asked since: the window system kept the
  // window at another size (one the program asked for before) or place, which the window hears of as its own.
  static void settle(const QPointer<QWidget>& w) {
    if (!w || !w->isVisible() || w->property(kLastSizeTold).toBool() || w->property(kSizesAsked).toList().isEmpty())
      return;
    forget(w);
    QWindow* handle = w->windowHandle();
    xcb_connection_t* c = connectionOf(handle);
    if (!c) return;
    const auto id = xcb_window_t(handle->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_get_geometry_cookie_t sizeCookie = xcb_get_geometry(c, id);
    const xcb_translate_coordinates_cookie_t placeCookie = xcb_translate_coordinates(c, id, root, 0, 0);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, sizeCookie, nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(c, placeCookie, nullptr);
    const QRect held = size && place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
    const qreal ratio = handle->devicePixelRatio();
    const QRect known(QPointF(QPointF(w->geometry().topLeft()) * ratio).toPoint(), devicePixels(w, w->size()));
    if (!held.isNull() && held != known) {
      // Told as the window manager tells a window of its size and place: a configure notification sent to it.
      xcb_configure_notify_event_t told{};
      told.response_type = XCB_CONFIGURE_NOTIFY;
      told.event = id;
      told.window = id;
      told.x = place->dst_x;
      told.y = place->dst_y;
      told.width = size->width;
      told.height = size->height;
      xcb_send_event(c, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&told));
      xcb_flush(c);
    }
    free(size);
    free(place);
  }
  bool started_ = false;
};

}  // namespace
#endif

void placeByClientAreaFromNowOn(QWidget* window) {
#ifdef VYX_HAVE_XCB
  if (!window || !window->isWindow() || !window->isVisible()) return;
  QWindow* handle = window->windowHandle();
  xcb_connection_t* c = connectionOf(handle);
  if (!c) return;
  constexpr uint32_t kGravityFlag = 1u << 9;
  constexpr uint32_t kStaticGravity = 10;
  const auto id = xcb_window_t(handle->winId());
  const std::vector<uint32_t> hints =
      values32(c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
               XCB_ATOM_WM_SIZE_HINTS);
  if (hints.size() == 18 && (hints[0] & kGravityFlag) && hints[17] == kStaticGravity) return;
  // The toolkit takes the client area's place for the window's from a size asked for, the one it has, and tells the
  // window manager so (its hints, and the place and size where the window stands). A window manager may keep its own
  // idea of the place then, the frame's corner it had, as for a program that asks for its client area's place without
  // knowing of the static gravity: it is told where the client area stands, by the desktop conventions' request,
  // which names the gravity.
  // The place is the one the program last asked for, which a request still on its way to the window manager may not
  // have given the window yet.
  handle->resize(handle->size());
  const qreal ratio = handle->devicePixelRatio();
  const QRect client(QPointF(QPointF(handle->position()) * ratio).toPoint(),
                     QSizeF(QSizeF(handle->size()) * ratio).toSize());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  static const xcb_atom_t moveResize = atomNamed(c, "_NET_MOVERESIZE_WINDOW");
  if (moveResize != XCB_ATOM_NONE) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = moveResize;
    // The gravity, the place and size given (x, y, width, height), from a program.
    e.data.data32[0] = kStaticGravity | (0xfu << 8) | (1u << 12);
    e.data.data32[1] = uint32_t(client.x());
    e.data.data32[2] = uint32_t(client.y());
    e.data.data32[3] = uint32_t(client.width());
    e.data.data32[4] = uint32_t(client.height());
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
  }
#else
  Q_UNUSED(window);
#endif
}

void sizeByFrameCorner(QWidget* window, QPoint corner, const std::function<void()>& size) {
#ifdef VYX_HAVE_XCB
  QWindow* handle = window && window->isWindow() && window->isVisible() ? window->windowHandle() : nullptr;
  xcb_connection_t* c = connectionOf(handle);
  if (!c) {
    size();
    return;
  }
  // The toolkit asks for the size with the client area's place and the hint that the window is placed by it, and
  // for the frame's corner with the hint that it is placed by that: the window manager reads the hint as it comes
  // round to each request, and would take one of them by the other's hint. With the server held for all of them, the
  // window manager reads the last hint for every request, and every request asks for the frame's corner (the toolkit
  // asks for the size where it was last asked to put the window).
  xcb_grab_server(c);
  handle->setFramePosition(corner);
  size();
  handle->setFramePosition(corner);
  xcb_ungrab_server(c);
  xcb_flush(c);
#else
  Q_UNUSED(window);
  Q_UNUSED(corner);
  size();
#endif
}

void takeNoLateSize(QWidget* window) {
#ifdef VYX_HAVE_XCB
  if (window && window->isWindow() && window->isVisible() && connectionOf(window->windowHandle()))
    LateSizeWatch::instance().watch(window);
#else
  Q_UNUSED(window);
#endif
}

#ifdef VYX_HAVE_XCB
namespace {

// The frame's extents (left, top, right, bottom) around the window as the X server holds them; none while the window
// manager gives it none.
std::optional<QMargins> frameExtentsOf(xcb_connection_t* c, xcb_window_t window) {
  static const xcb_atom_t extentsAtom = atomNamed(c, "_NET_FRAME_EXTENTS");
  const std::vector<uint32_t> extents =  // left, right, top, bottom
      values32(c, xcb_get_property(c, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), XCB_ATOM_CARDINAL);
  if (extents.size() != 4) return {};
  return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

// The window manager's word on the frames of the windows waiting to be framed anew: the X server tells of every
// write of a window's frame extents, also of the same ones again.
class NewFrameWatch : public QAbstractNativeEventFilter {
 public:
  static NewFrameWatch& instance() {
    static NewFrameWatch watch;
    return watch;
  }
  void add(QWidget* window, xcb_connection_t* c, QMargins before, std::function<void(QMargins)> framed) {
    if (!started_) {
      started_ = true;
      extentsAtom_ = atomNamed(c, "_NET_FRAME_EXTENTS");
      qApp->installNativeEventFilter(this);
    }
    waiting_[xcb_window_t(window->windowHandle()->winId())] = Waiting{window, c, before, std::move(framed)};
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message || waiting_.empty()) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
    if (p->atom != extentsAtom_ || p->state != XCB_PROPERTY_NEW_VALUE || !waiting_.count(p->window)) return false;
    // Looked at once the toolkit has taken the event (and with it the window's new frame).
    QTimer::singleShot(0, qApp, [this, id = p->window] { look(id); });
    return false;
  }

 private:
  struct Waiting {
    QPointer<QWidget> window;
    xcb_connection_t* c;
    QMargins before;
    std::function<void(QMargins)> framed;
  };
  void look(xcb_window_t id) {
    const auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    if (!it->second.window || !it->second.window->isVisible()) {
      waiting_.erase(it);
      return;
    }
    const std::optional<QMargins> now = frameExtentsOf(it->second.c, id);
    if (!now || *now == it->second.before) return;  // the same frame written again: still waiting
    const std::function<void(QMargins)> framed = std::move(it->second.framed);
    waiting_.erase(it);
    framed(*now);
  }
  bool started_ = false;
  xcb_atom_t extentsAtom_ = XCB_ATOM_NONE;
  std::map<xcb_window_t, Waiting> waiting_;
};

}  // namespace
#endif

void whenFramedAnew(QWidget* window, QMargins before, std::function<void(QMargins frame)> framed) {
#ifdef VYX_HAVE_XCB
  if (!window || !window->isWindow() || !window->isVisible()) return;
  if (xcb_connection_t* c = connectionOf(window->windowHandle()))
    NewFrameWatch::instance().add(window, c, before, std::move(framed));
#else
  Q_UNUSED(window);
  Q_UNUSED(before);
  Q_UNUSED(framed);
#endif
}

bool helpingKindOnDesktop(const QWidget* w) {
#ifdef VYX_HAVE_XCB
  QWindow* handle = w && w->isWindow() ? w->windowHandle() : nullptr;
  xcb_connection_t* c = connectionOf(handle);
  if (!c) return false;
  static const xcb_atom_t typeAtom = atomNamed(c, "_NET_WM_WINDOW_TYPE");
  // The window manager goes by the first type in the list that it knows.
  static const xcb_atom_t helping[] = {atomNamed(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                       atomNamed(c, "_NET_WM_WINDOW_TYPE_UTILITY"),
                                       atomNamed(c, "_NET_WM_WINDOW_TYPE_MENU")};
  static const xcb_atom_t others[] = {atomNamed(c, "_NET_WM_WINDOW_TYPE_NORMAL"),
                                      atomNamed(c, "_NET_WM_WINDOW_TYPE_DIALOG"),
                                      atomNamed(c, "_NET_WM_WINDOW_TYPE_SPLASH"),
                                      atomNamed(c, "_NET_WM_WINDOW_TYPE_DOCK"),
                                      atomNamed(c, "_NET_WM_WINDOW_TYPE_DESKTOP")};
  const std::vector<uint32_t> types =
      values32(c, xcb_get_property(c, 0, xcb_window_t(handle->winId()), typeAtom, XCB_ATOM_ATOM, 0, 64), XCB_ATOM_ATOM);
  for (const uint32_t t : types) {
    if (std::find(std::begin(helping), std::end(helping), t) != std::end(helping)) return true;
    if (std::find(std::begin(others), std::end(others), t) != std::end(others)) return false;
  }
  return false;
#else
  Q_UNUSED(w);
  return false;
#endif
}

#ifdef VYX_HAVE_XCB
namespace {

// The X events of the program's connection as the toolkit reads them, before it handles them: the root window's
// stacking property and the keyboard focus coming to a window of the program's.
class StackingWatch : public QAbstractNativeEventFilter {
 public:
  static StackingWatch& instance() {
    static StackingWatch watch;
    return watch;
  }
  void start(xcb_connection_t* c, StackingChanged changed) {
    changed_ = std::move(changed);
    if (started_) return;
    started_ = true;
    c_ = c;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    stackingAtom_ = atomNamed(c, "_NET_CLIENT_LIST_STACKING");
    // The root window's property changes come to the program (the toolkit asks for them too).
    if (xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr)) {
      const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
      free(a);
      xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
      xcb_flush(c);
    }
    stacking_ = read();
    qApp->installNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
      case XCB_FOCUS_IN: {
        const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
        const bool grab = f->mode == XCB_NOTIFY_MODE_GRAB || f->mode == XCB_NOTIFY_MODE_UNGRAB;
        if (!grab && f->detail != XCB_NOTIFY_DETAIL_POINTER) focus_ = f->event;
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->window != root_ || p->atom != stackingAtom_ || stackingAtom_ == XCB_ATOM_NONE) break;
        std::vector<quint32> now = read();
        if (now == stacking_) break;
        const std::vector<quint32> before = std::exchange(stacking_, now);
        if (changed_) changed_(before, now, focus_);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  std::vector<quint32> read() const {
    const std::vector<uint32_t> v = values32(
        c_, xcb_get_property(c_, 0, root_, stackingAtom_, XCB_ATOM_WINDOW, 0, 65536), XCB_ATOM_WINDOW);
    return {v.begin(), v.end()};
  }
  StackingChanged changed_;
  bool started_ = false;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t stackingAtom_ = XCB_ATOM_NONE;
  std::vector<quint32> stacking_;
  quint32 focus_ = 0;
};

}  // namespace
#endif

void watchDesktopStacking(StackingChanged changed) {
#ifdef VYX_HAVE_XCB
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) StackingWatch::instance().start(c, std::move(changed));
#else
  Q_UNUSED(changed);
#endif
}

}  // namespace win32
