// What the X desktop holds of our windows, read back from the server: a window's transient parent, its state and
// the window manager's stacking of the managed windows. Only where the tests are built with xcb (VYX_HAVE_XCB:
// vyx_reads_x_desktop in cmake/Vyx.cmake) and run under it (scripts/desktop-test).
#pragma once

#ifdef VYX_HAVE_XCB
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <tuple>
#include <vector>

namespace vyxtest::desktop {

// The longest a case waits for the window manager or the X server: long enough for a machine with every core busy.
// Each wait ends as soon as what it waits for is there.
constexpr int kDesktopWaitMs = 20000;

inline xcb_connection_t* x11() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_atom_t atom(const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(x11(), xcb_intern_atom(x11(), 0, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return a;
}

inline std::vector<quint32> windowProperty(xcb_window_t w, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_WINDOW) {
  xcb_flush(x11());
  const xcb_get_property_cookie_t cookie = xcb_get_property(x11(), 0, w, property, type, 0, 4096);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(x11(), cookie, nullptr);
  std::vector<quint32> out;
  if (reply) {
    const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
    out.assign(v, v + xcb_get_property_value_length(reply) / 4);
    free(reply);
  }
  return out;
}

inline xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(x11())).data->root; }

// What the X server holds as the window's transient parent (0: none).
inline quint32 transientFor(QWidget* w) {
  const auto v = windowProperty(xcb_window_t(w->winId()), XCB_ATOM_WM_TRANSIENT_FOR);
  return v.empty() ? 0 : v.front();
}

// What an owned window's transient parent is on the desktop: the program's windows as a group (the root window).
inline quint32 groupParent() { return root(); }

// The window manager's state of a window: 1 normal, 3 minimised (iconic), 0 none.
inline quint32 wmState(QWidget* w) {
  const xcb_atom_t a = atom("WM_STATE");
  const auto v = windowProperty(xcb_window_t(w->winId()), a, a);
  return v.empty() ? 0 : v.front();
}

// The window's frame on the screen as the window manager put it: the window's own rectangle on the root window with
// the frame's extents around it; empty if the server does not know the window.
inline QRect frameOnScreen(QWidget* w) {
  const auto id = xcb_window_t(w->winId());
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x11(), xcb_get_geometry(x11(), id), nullptr);
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(x11(), xcb_translate_coordinates(x11(), id, root(), 0, 0), nullptr);
  QRect r;
  if (g && t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
  free(g);
  free(t);
  const auto extents = windowProperty(id, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);  // left, right, top, bottom
  if (!r.isEmpty() && extents.size() == 4)
    r.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
  return r;
}

// Sends the window manager a request about a window, as a pager or the window's own frame does (a client message to
// the root window), over the given connection (the test's own by default).
inline void askWindowManager(xcb_window_t window, const char* request, std::initializer_list<uint32_t> data = {},
                             xcb_connection_t* c = nullptr, xcb_window_t to = 0) {
  if (!c) c = x11();
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = atom(request);
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 5), ev.data.data32);
  xcb_send_event(c, 0, to ? to : root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
}

// Asks the window manager to close a window, as a click on its close box does.
inline void askToClose(QWidget* w) {
  askWindowManager(xcb_window_t(w->winId()), "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2});  // 2: asked for by the user
}

// Asks the window manager to minimise a window, as the minimise box or the window menu does for the user.
inline void askToMinimise(QWidget* w) {
  askWindowManager(xcb_window_t(w->winId()), "WM_CHANGE_STATE", {3});  // 3: iconic
}

// Asks the window manager to maximise a window, as the maximise box on its frame does for the user.
inline void askToMaximise(QWidget* w) {
  // 1: add the states; 2: asked for by the user.
  askWindowManager(xcb_window_t(w->winId()), "_NET_WM_STATE",
                   {1, atom("_NET_WM_STATE_MAXIMIZED_HORZ"), atom("_NET_WM_STATE_MAXIMIZED_VERT"), 2});
}

// The screen, as the root window covers it.
inline QRect screenOfRoot() {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x11(), xcb_get_geometry(x11(), root()), nullptr);
  const QRect r = g ? QRect(0, 0, g->width, g->height) : QRect();
  free(g);
  return r;
}

// The window manager's stacking of the managed windows, bottom first.
inline std::vector<quint32> stacking() { return windowProperty(root(), atom("_NET_CLIENT_LIST_STACKING")); }

// Whether the window manager stacks a above b (both managed).
inline bool stackedAbove(QWidget* a, QWidget* b) {
  const auto list = stacking();
  const auto ia = std::find(list.begin(), list.end(), quint32(a->winId()));
  const auto ib = std::find(list.begin(), list.end(), quint32(b->winId()));
  return ia != list.end() && ib != list.end() && ia > ib;
}

// The window the window manager holds active (the client window, as `xdotool getactivewindow` reads it); 0: none.
inline quint32 activeWindow() {
  const auto v = windowProperty(root(), atom("_NET_ACTIVE_WINDOW"));
  return v.empty() ? 0 : v.front();
}

// The window that has the keyboard as the X server holds it (0: none, or the root).
inline quint32 inputFocus() {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(x11(), xcb_get_input_focus(x11()), nullptr);
  const quint32 w = reply && reply->focus != root() ? reply->focus : 0;
  free(reply);
  return w;
}

// A managed window of another process of ours on the desktop, found by the name of its program (as the process
// table gives it), with that process's id; none (0, 0) while no such window is managed.
struct ProgramWindow {
  quint32 window = 0;
  qint64 pid = 0;
};
inline ProgramWindow windowOfProgram(const QString& name) {
  for (const quint32 w : windowProperty(root(), atom("_NET_CLIENT_LIST"))) {
    const auto pid = windowProperty(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (pid.empty() || qint64(pid.front()) == QCoreApplication::applicationPid()) continue;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.front()));
    if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).trimmed() == name)
      return {w, qint64(pid.front())};
  }
  return {};
}

// Whether a window manager runs on the screen.
inline bool windowManagerRuns() { return !windowProperty(root(), atom("_NET_SUPPORTING_WM_CHECK")).empty(); }

// Waits until the window manager has handled everything the program asked of it so far (a raise, an activation, a
// move or a size), then lets the program handle what came back: the window manager answers a question asked after
// those, the frame it would give a window never shown, only once it has dealt with them. False if it does not answer
// in time; true at once where no window manager runs.
inline bool windowManagerCaughtUp(int ms = kDesktopWaitMs) {
  QCoreApplication::sendPostedEvents();
  if (!windowManagerRuns()) return true;
  xcb_connection_t* c = x11();
  const xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
  askWindowManager(probe, "_NET_REQUEST_FRAME_EXTENTS");
  const bool answered =
      QTest::qWaitFor([&] { return !windowProperty(probe, extents, XCB_ATOM_CARDINAL).empty(); }, ms);
  xcb_destroy_window(c, probe);
  xcb_flush(c);
  QCoreApplication::processEvents();
  return answered;
}

// Waits until the desktop has settled after what the program or the user did (a click, a show, a raise): the window
// manager has caught up, the program has answered what came back, and the stacking, the active window and the
// keyboard's window stand still through another round trip through the window manager. False if they do not settle
// in time.
inline bool desktopSettled(int ms = kDesktopWaitMs) {
  const auto state = [] { return std::make_tuple(stacking(), activeWindow(), inputFocus()); };
  std::optional<decltype(state())> before;
  return QTest::qWaitFor([&] {
    if (!windowManagerCaughtUp(ms)) return false;
    const auto now = state();
    const bool still = before && *before == now;
    before = now;
    return still;
  }, ms);
}

// A window as the desktop names it in a failure: its title and its X window.
inline std::string nameOnDesktop(QWidget* w) {
  return "\"" + w->windowTitle().toStdString() + "\" (" + std::to_string(w->winId()) + ")";
}

// Activates a window as a click on it would, and waits until the desktop has settled after it: the window manager has
// acted on the request and the program has answered what came of it (a modal window of the program's takes the
// activation back, say). What the window manager holds active then is for the case to check. A failure of the case
// where the desktop does not settle.
inline void bringToFront(QWidget* w) {
  w->raise();
  w->activateWindow();
  EXPECT_TRUE(desktopSettled()) << "the desktop did not settle after " << nameOnDesktop(w)
                                << " was brought to the front";
}

// Waits until a shown window is on the screen as the window manager framed it, and the toolkit knows its frame and
// size as the X server holds them (the native window's; a widget's own copy of its frame may lag), also after the program's answer to them (a form fitting its size into the frame):
// they stand still through a round trip through the window manager. Where the program has the window's place is for
// the case to check. False if it does not come to that in time.
inline bool waitSettledOnScreen(QWidget* w, int ms = kDesktopWaitMs) {
  if (!QTest::qWaitForWindowExposed(w, ms)) return false;
  const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
  std::optional<std::pair<QSize, QMargins>> before;
  return QTest::qWaitFor([&] {
    if (!windowManagerRuns()) return true;
    const auto id = xcb_window_t(w->winId());
    if (windowProperty(id, extents, XCB_ATOM_CARDINAL).size() != 4) return false;
    if (!windowManagerCaughtUp(ms)) return false;
    const std::vector<quint32> e = windowProperty(id, extents, XCB_ATOM_CARDINAL);  // left, right, top, bottom
    if (e.size() != 4) return false;
    const QMargins onServer{int(e[0]), int(e[2]), int(e[1]), int(e[3])};
    const QWindow* h = w->windowHandle();
    if (!h) return false;
    const std::pair<QSize, QMargins> now{frameOnScreen(w).size(), onServer};
    const bool still = now.first == h->frameGeometry().size() && h->frameMargins() == onServer && before == now;
    before = now;
    return still;
  }, ms);
}

// A shown window's frame as the X server and as the program hold it, for a failure's message.
inline std::string frameSeen(QWidget* w) {
  const auto e = windowProperty(xcb_window_t(w->winId()), atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  const auto text = [](const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
  };
  const auto margins = [](const QMargins& m) {
    return std::to_string(m.left()) + "," + std::to_string(m.top()) + "," + std::to_string(m.right()) + "," +
           std::to_string(m.bottom());
  };
  std::string out = "the server holds the frame " + text(frameOnScreen(w)) + " with extents ";
  out += e.size() == 4 ? margins(QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]))) : std::string("none");
  out += "; the program " + text(w->frameGeometry()) + " around " + text(w->geometry());
  if (const QWindow* h = w->windowHandle()) out += ", its window's frame " + margins(h->frameMargins());
  return out;
}

// What the window manager lets the user do to a managed window from its frame (its allowed actions), and whether
// the window's size hints fix its size (the smallest size given equal to the largest).
struct FrameOffer {
  bool resize = false, minimise = false, maximise = false, close = false, fixedSize = false;
  bool operator==(const FrameOffer&) const = default;
  std::string text() const {
    const auto yesNo = [](bool v) { return v ? std::string("yes") : std::string("no"); };
    return "resize " + yesNo(resize) + ", minimise " + yesNo(minimise) + ", maximise " + yesNo(maximise) +
           ", close " + yesNo(close) + ", fixed size " + yesNo(fixedSize);
  }
};

inline FrameOffer frameOffer(QWidget* w) {
  const auto id = xcb_window_t(w->winId());
  const std::vector<quint32> a = windowProperty(id, atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM);
  const auto has = [&a](const char* name) { return std::find(a.begin(), a.end(), atom(name)) != a.end(); };
  // The size hints: flags, x, y, width, height, then the smallest and the largest size.
  const std::vector<quint32> hints = windowProperty(id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
  constexpr quint32 kMinSize = 16, kMaxSize = 32;
  const bool fixed = hints.size() >= 9 && (hints[0] & kMinSize) && (hints[0] & kMaxSize) && hints[5] == hints[7] &&
                     hints[6] == hints[8];
  return {has("_NET_WM_ACTION_RESIZE"), has("_NET_WM_ACTION_MINIMIZE"),
          has("_NET_WM_ACTION_MAXIMIZE_HORZ") || has("_NET_WM_ACTION_MAXIMIZE_VERT"), has("_NET_WM_ACTION_CLOSE"),
          fixed};
}

// The frame offer of a window shown, once the window manager has taken it up and offers what is expected, or as
// it stands after a few seconds when it never does.
inline FrameOffer frameOfferOnceManaged(QWidget* w, const FrameOffer& expected) {
  FrameOffer seen;
  const bool met = QTest::qWaitFor([&] {
    seen = frameOffer(w);
    return seen == expected;
  }, 5000);
  return met ? expected : seen;
}

// Reads what the frame of the next modal message box offers, once the window manager has taken it up and offers what
// is expected (as frameOfferOnceManaged reads it), into `offered`, then answers the box with the button captioned
// `answer` (rejects it when none is named). Called before the call that asks; `offered` says so when no box came.
inline void readNextMessageBoxFrame(const FrameOffer& expected, std::string& offered, const QString& answer = {}) {
  offered = "<no question>";
  QTimer::singleShot(0, [&offered, expected, answer] {
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    box->setProperty("vyxHeldByTheCase", true);  // answered below, once its frame is read
    if (QTest::qWaitForWindowExposed(box)) offered = frameOfferOnceManaged(box, expected).text();
    if (!box) return;
    for (QAbstractButton* b : box->buttons())
      if (!answer.isEmpty() && b->text() == answer) return b->click();
    box->reject();
  });
}

// A window of another program: a client of the X server of its own, shown and activated by the window manager as
// a pager (or `xdotool windowactivate`) asks it to.
class OtherProgramWindow {
 public:
  OtherProgramWindow() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    root_ = screen->root;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, 700, 500, 240, 120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const char title[] = "another program";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    xcb_map_window(c_, window_);
    xcb_flush(c_);
  }
  ~OtherProgramWindow() {
    if (window_) xcb_destroy_window(c_, window_);
    xcb_disconnect(c_);
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

  xcb_window_t id() const { return window_; }
  void activate() {
    askWindowManager(window_, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME}, c_, root_);  // 2: a pager, as a user's choice
  }
  // Asks until the window manager holds the window active; false if it never does.
  bool activateAndWait(int ms = 5000) {
    return QTest::qWaitFor([&] {
      activate();
      return QTest::qWaitFor([&] { return activeWindow() == window_; }, 300);
    }, ms);
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_window_t window_ = 0;
};

// The values one property of a window takes on the X server, as another program sees them: a client of the server
// of its own that reads the property back each time the server tells of a change, on a thread of its own, so that
// what the program under test does meanwhile delays no reading. It watches from its making until the window is
// destroyed (or the watch goes).
class PropertyWatch {
 public:
  struct Change {
    bool present = false;  // false: the property was deleted, or the window was gone when it was read
    quint32 value = 0;     // the first 32-bit value
    quint32 time = 0;      // the server's time of the change, in milliseconds
  };

  PropertyWatch(xcb_window_t window, const char* property) : c_(xcb_connect(nullptr, nullptr)), window_(window) {
    if (xcb_connection_has_error(c_)) return;
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(property)), property), nullptr);
    property_ = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(a);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, window_, XCB_CW_EVENT_MASK, &mask);
    initial_ = read(0);  // a round trip: the server watches for changes from here on
    ready_ = true;
    thread_ = std::thread([this] { run(); });
  }
  ~PropertyWatch() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    xcb_disconnect(c_);
  }
  PropertyWatch(const PropertyWatch&) = delete;
  PropertyWatch& operator=(const PropertyWatch&) = delete;

  bool ready() const { return ready_; }
  Change initial() const { return initial_; }  // what the server held as the watch began
  // What was read last: at the latest change, else as the watch began.
  Change latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return changes_.empty() ? initial_ : changes_.back();
  }
  std::vector<Change> changes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return changes_;
  }
  bool windowGone() const { return gone_; }

 private:
  Change read(quint32 time) {
    Change c;
    c.time = time;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4) {
      c.present = true;
      c.value = *static_cast<const quint32*>(xcb_get_property_value(r));
    }
    free(r);
    return c;
  }
  void run() {
    while (!stop_ && !gone_) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        if (xcb_connection_has_error(c_)) return;
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, 20);
        continue;
      }
      const uint8_t type = e->response_type & 0x7F;
      if (type == XCB_PROPERTY_NOTIFY) {
        const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (n->window == window_ && n->atom == property_) {
          const Change c = read(n->time);
          std::lock_guard<std::mutex> lock(mutex_);
          changes_.push_back(c);
        }
      } else if (type == XCB_DESTROY_NOTIFY) {
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == window_) gone_ = true;
      }
      free(e);
    }
  }

  xcb_connection_t* c_;
  xcb_window_t window_;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  Change initial_;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> gone_{false};
  mutable std::mutex mutex_;
  std::vector<Change> changes_;
  std::thread thread_;
};

}  // namespace vyxtest::desktop
#endif
