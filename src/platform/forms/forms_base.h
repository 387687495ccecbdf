// Units, colours, run-time errors and multicast events shared by every form and control of the forms run time.
#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace vb::forms {

// Geometry is kept in twips at a fixed 15 twips per device-independent pixel, whatever the screen.
constexpr int kTwipsPerPixel = 15;
inline int toPixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
inline int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Colours are the run time's Long values: &H00BBGGRR, or &H800000nn for system colour nn.
QColor toQColor(qint64 vbColor);
qint64 fromQColor(const QColor& c);
constexpr qint64 vbRGB(int r, int g, int b) { return qint64(r) | (qint64(g) << 8) | (qint64(b) << 16); }
constexpr qint64 kSystemColour = 0x80000000LL;

// Whether a focus-out moves the focus away from a form or control: the whole window losing the activation (to a
// message box, to another program), a pop-up opening or the window's menu bar taking the keys (its access key, Esc
// out of its menu) does not, and the window comes back with the same focus.
bool movesFocusAway(const QFocusEvent& e);

// Run-time error numbers raised by forms and controls (beside the general ones of vb::ErrNo).
enum FormsErr : int {
  ErrNotArray = 343,           // Index of a control that is not an element of a control array
  ErrAlreadyLoaded = 360,      // Load of an array element that exists
  ErrInvalidValue = 380,       // a property value out of its range (a negative width or height)
  ErrNoSuchMember = 438,       // a public procedure called by name that the form does not have
  ErrCannotUnloadHere = 362,   // an array element created at design time
  ErrObjectUnloaded = 364,     // Show of a form object that was unloaded
  ErrWrongArgCount = 450,      // a procedure called by name with too many arguments
  ErrNameInUse = 727,          // Controls.Add with a name the form already uses
  ErrNoSuchControl = 730,      // a control name the form does not know
  ErrIndexOutOfBounds = 35600, // 1-based collections of the common controls
  ErrElementNotFound = 35601,
  ErrKeyNotUnique = 35602,
  ErrInvalidKey = 35603,
};
[[noreturn]] void raise(int number);  // throws vb::Error with the run time's own description

// Key state of the run time's key events: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers m);
// Virtual-key code of a Qt key (0 when there is none).
int virtualKey(int qtKey, Qt::KeyboardModifiers m = {});
// Virtual-key code of a key event. The keys of the digit row are their digits whatever Shift and the layout make of
// them (Shift+1 is "!" on a US keyboard, Shift+2 is '"' on a Japanese one), as the window system's virtual keys are;
// the keypad's digits stay keypad keys; the punctuation keys have the codes of their places on the layout in use
// (the "ろ" key VK_OEM_102, though it types a backslash as the yen key does; '"' on a US layout VK_OEM_7; "ö" on a
// German one VK_OEM_3), as win32::MessageHook::placeKey tells them.
int virtualKey(const QKeyEvent& ke);
// KeyAscii of a typed text: its code for a one-byte character, the negative 16-bit code page 932 value of a
// double-byte one, 0 when nothing was typed.
int keyAscii(const QString& text);
QString textOfKeyAscii(int ascii);

// A multicast event: the form's own handler and any wrapper object subscribe; arguments passed by reference
// (Cancel, KeyCode, KeyAscii) are shared, so one subscriber's change is seen by the next and by the caller.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  Event() = default;
  Event(const Event& o) : state_(std::make_shared<State>(*o.state_)) {}
  Event& operator=(const Event& o) {
    if (this != &o) state_ = std::make_shared<State>(*o.state_);
    return *this;
  }
  ~Event() {
    if (state_) state_->handlers.clear();
  }
  int connect(Handler h) {
    state_->handlers.push_back({++state_->lastId, std::make_shared<Handler>(std::move(h))});
    return state_->lastId;
  }
  // A subscriber that records what the others read (which button a press was) hears the event before every
  // subscriber already there.
  int connectFirst(Handler h) {
    state_->handlers.insert(state_->handlers.begin(), {++state_->lastId, std::make_shared<Handler>(std::move(h))});
    return state_->lastId;
  }
  void disconnect(int id) { std::erase_if(state_->handlers, [id](const auto& e) { return e.first == id; }); }
  bool connected() const { return !state_->handlers.empty(); }
  // Subscribers added while an event runs take effect from the next one. A subscriber removed while it runs (an
  // earlier handler unloaded the object that subscribed) is not called any more, and none is once the event's owner
  // is gone.
  void operator()(Args... args) const {
    const std::shared_ptr<State> state = state_;
    const auto copy = state->handlers;
    for (const auto& e : copy) {
      const bool still = std::any_of(state->handlers.begin(), state->handlers.end(),
                                     [&e](const auto& h) { return h.first == e.first; });
      if (still) (*e.second)(args...);
    }
  }

 private:
  struct State {
    std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers;
    int lastId = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Runs a handler at the boundary to Qt: no exception may pass into Qt's event dispatch. An escaped error goes to
// the unhandled-error sink (by default a warning on the log).
void guarded(const std::function<void()>& f);
using UnhandledErrorSink = std::function<void(const QString& description, int number)>;
void setUnhandledErrorSink(UnhandledErrorSink sink);  // empty restores the default

}  // namespace vb::forms
