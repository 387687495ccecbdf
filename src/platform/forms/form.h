// The form of the forms run time: a top-level window loaded and unloaded by name, with its controls, its events
// and a table of public procedures that the system calls by name.
//
// Decisions kept by every form:
// - Event arguments passed by reference are plain references: setting Cancel to a non-zero value in QueryUnload
//   or Unload keeps the form loaded; KeyCode = 0 in KeyDown/KeyUp and KeyAscii = 0 in KeyPress swallow the key
//   (with KeyPreview the form sees the key first, and a swallowed key reaches neither the control's events nor the
//   widget); another KeyAscii value replaces the typed character.
// - Referring to a form by name through Forms::Get loads it (as the run time's implicit instance does);
//   Forms::Find never loads. Show loads a form that is not loaded.
// - Unload keeps nothing: the window, its controls (those added at run time and loaded array elements included)
//   and the form object go; the next reference loads a fresh instance in its design state. The object itself is
//   deleted once control returns to the event loop, so an Unload inside the form's own event handler is safe.
// - Unloading an owner first unloads the forms it owns (UnloadMode 5); if one of them cancels, nothing unloads.
#pragma once

#include "platform/forms/control.h"
#include "platform/win32/input_state.h"

#include <QElapsedTimer>
#include <QVariant>

#include <memory>
#include <vector>

class QMenu;
class QMenuBar;
class QKeyEvent;

namespace vb::forms {

class Menu;

enum UnloadMode : int {
  vbFormControlMenu = 0,
  vbFormCode = 1,
  vbAppWindows = 2,
  vbAppTaskManager = 3,
  vbFormMDIForm = 4,
  vbFormOwner = 5,
};

// A modal Show runs the form through this runner and returns when it returns. Without one it runs through the
// window system's modal loop (win32::ModalLoop, request kind "Form", detail "form" = the form), whose own runner a
// test may set; with neither, a nested event loop runs until the form is hidden or unloaded.
using ModalRunner = std::function<void(Form&)>;
void setModalRunner(ModalRunner runner);  // empty restores the default
// PopupMenu shows a menu through this runner; without one it goes through win32::ModalLoop (kind "Popup", detail
// "menu" = the QMenu) and, with no runner there either, the menu's own loop. A runner picks an item by triggering
// its action.
using PopupRunner = std::function<void(QMenu& menu, const QPoint& globalPos)>;
void setPopupRunner(PopupRunner runner);
// Window handles come from the window system's registry (win32::WindowRegistry): a form registers as class
// "VyxForm" when it loads, a control's widget on first use (its "win32Class" property, else its Qt class). A test
// may put another source in its place.
using WindowHandleSource = std::function<qintptr(QWidget*)>;
void setWindowHandleSource(WindowHandleSource source);
qintptr windowHandleOf(QWidget* w);

class Form;

// The Controls collection of a form: every control in creation order, 0-based as the run time's.
class ControlCollection {
 public:
  explicit ControlCollection(Form& f) : f_(f) {}
  int Count() const;
  Control& Item(int i) const;  // raises error 9 outside 0..Count-1
  // The control of that name (the element of that index for a control array); nullptr when there is none.
  Control* find(const QString& name, std::optional<int> index = {}) const;
  // Run-time creation: "VB.PictureBox", "VB.Label", "VB.TextBox", "VB.Shape", ... in the container (the form when
  // null). A name in use raises error 727, an unknown type error 13.
  Control& Add(const QString& progId, const QString& name, Control* container = nullptr);
  template <class T>
  T& Add(const QString& name, Control* container = nullptr);
  void Remove(const QString& name);
  std::vector<Control*> all() const;

 private:
  Form& f_;
};

class Form : public QObject {
  Q_OBJECT
 public:
  explicit Form(const QString& name);
  ~Form() override;

  const QString& Name() const { return name_; }
  QWidget* window() const { return window_.get(); }
  QWidget* clientWidget() const { return client_; }

  QString Caption() const;
  void setCaption(const QString& c);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void setLeft(int v) { Move(v, Top(), Width(), Height()); }
  void setTop(int v) { Move(Left(), v, Width(), Height()); }
  void setWidth(int v) { Move(Left(), Top(), v, Height()); }
  void setHeight(int v) { Move(Left(), Top(), Width(), v); }
  void Move(int left, int top, std::optional<int> width = {}, std::optional<int> height = {});
  int ScaleWidth() const;
  int ScaleHeight() const;
  // The lowest the client area is made (twips, 0: no floor). A dialog's outer height counts the frame of the
  // desktop it was designed on; a taller frame drawn here must not cut off its lowest row.
  void setClientFloor(int twips) { clientFloor_ = twips; }
  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window, 5 sizable tool window.
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int v);
  // 0 normal, 1 minimised, 2 maximised.
  int WindowState() const;
  void setWindowState(int v);
  bool MinButton() const { return minButton_; }
  void setMinButton(bool v);
  bool MaxButton() const { return maxButton_; }
  void setMaxButton(bool v);
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void setShowInTaskbar(bool v) { showInTaskbar_ = v; }
  bool Visible() const;
  void setVisible(bool v);
  bool Enabled() const;
  void setEnabled(bool v);
  bool KeyPreview() const { return keyPreview_; }
  void setKeyPreview(bool v) { keyPreview_ = v; }
  // Letters of the window's own key table, which it answers in its key events: with Alt such a letter is no caption's
  // access key, neither a button's nor a label's, and goes to the window as a key. The captions keep their text.
  void setOwnAltLetters(const QString& letters);
  bool ownsAltLetter(int key) const;  // key: a letter's key code
  bool ownsAltKey(const QKeyEvent& e) const;  // Alt alone with such a letter: neither a caption's nor a menu's key
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  qint64 BackColor() const { return backColor_; }
  void setBackColor(qint64 c);
  bool AutoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool v) { autoRedraw_ = v; }
  int HelpContextID() const { return helpContextId_; }
  void setHelpContextID(int v) { helpContextId_ = v; }
  Control* ActiveControl() const;
  qintptr hWnd() const;
  Form* Owner() const { return owner_; }
  bool IsLoaded() const { return loaded_; }
  bool IsModal() const { return modal_; }

  // modal 1 blocks (through the modal runner) until the form is hidden or unloaded.
  void Show(int modal = 0, Form* owner = nullptr);
  void Hide();
  void Refresh();
  void SetFocus();
  void ZOrder(int position = 0);
  // Shows a menu's items as a pop-up at the cursor, or at (x, y) twips in the form's client area.
  void PopupMenu(Menu& menu, std::optional<double> x = {}, std::optional<double> y = {});

  ControlCollection Controls{*this};
  // Design-time creation (in the form's constructor), of a control or of element `index` of a control array.
  template <class T>
  T& add(const QString& name, Control* container = nullptr);
  template <class T>
  T& addElement(const QString& name, int index, Control* container = nullptr);
  template <class T>
  T* find(const QString& name, std::optional<int> index = {}) const {
    return dynamic_cast<T*>(Controls.find(name, index));
  }
  // Load ctrl(i) / Unload ctrl(i): a new element copies the lowest element's properties and starts hidden.
  Control& LoadElement(const QString& name, int index);
  void UnloadElement(const QString& name, int index);
  std::vector<Control*> elements(const QString& name) const;  // ascending index

  // Public procedures callable by name with an optional argument (names compare case-insensitively).
  using Procedure = std::function<QVariant(const QVariantList& args)>;
  void addProcedure(const QString& name, Procedure p, int maxArgs = 1);
  bool hasProcedure(const QString& name) const;
  // Raises error 438 when the form has no such procedure, 450 for too many arguments.
  QVariant CallByName(const QString& name, const QVariantList& args = {});

  Event<> Load;
  Event<> Activate;
  Event<> Deactivate;
  Event<> Resize;
  Event<int&, int> QueryUnload;  // Cancel, UnloadMode
  Event<int&> Unload;            // Cancel
  Event<int&, int> KeyDown;
  Event<int&, int> KeyUp;
  Event<int&> KeyPress;
  Event<> GotFocus;
  Event<> LostFocus;
  Event<> Click;
  // A double-click on the form's own surface (not on one of its controls); as in the run time, the release that
  // ends it raises MouseUp without a second Click.
  Event<> DblClick;
  Event<int, int, double, double> MouseDown;
  Event<int, int, double, double> MouseUp;
  Event<int, int, double, double> MouseMove;

  // Internal to the run time: key preview and the Default/Cancel buttons.
  bool previewKey(int& keyCode, int shift, bool press);
  bool previewChar(int& keyAscii);
  bool defaultKey(int keyCode, const QKeyEvent& e);  // the key event of that key code, going down
  QMenuBar* menuBar();
  void setActiveControl(Control* c) { active_ = c; }
  // The control that raised GotFocus last and no LostFocus since: the window losing the activation and getting it
  // back with the same control moves no focus between controls.
  Control* focusHolder() const { return focusHolder_; }
  void setFocusHolder(Control* c) { focusHolder_ = c; }
  void noteControlKey(const QEvent* e) { controlKey_ = e; }
  // A key heard, and where.
  struct HeardKey {
    const QKeyEvent* event = nullptr;
    int type = 0, key = 0;
    quint64 stamp = 0;
    QPointer<QWidget> at;
  };
  // A key that the control with the focus left unhandled travels on to its containers' widgets: true when `at`
  // holds the widget that heard this key already, so the form and its controls hear each key once, as a key goes
  // to one window only. Notes the key as heard at `at` otherwise.
  bool keyHeardBelow(const QKeyEvent* e, QWidget* at);
  // Keeps the key just heard as heard until the handlers it runs are over: a key of the same keyboard key that
  // those handlers let through meanwhile (its next press, while they let pending events run) is heard in between,
  // and this key must still count as heard when it travels on to the containers afterwards.
  class KeepHeardKey {
   public:
    explicit KeepHeardKey(Form& f);
    ~KeepHeardKey();
    KeepHeardKey(const KeepHeardKey&) = delete;
    KeepHeardKey& operator=(const KeepHeardKey&) = delete;

   private:
    QPointer<Form> form_;
    HeardKey kept_;
  };

 signals:
  void hidden();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class ControlCollection;
  friend class FormsRegistry;
  Control& adopt(std::unique_ptr<Control> c, std::optional<int> index);
  Control& create(const QString& progId, const QString& name, Control* container);
  bool runUnload(int mode);  // events and teardown; false when cancelled
  void applyFlags();

  QString name_;
  std::unique_ptr<QWidget> window_;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::pair<QString, std::pair<Procedure, int>>> procedures_;
  QPointer<Control> active_;
  QPointer<Control> focusHolder_;
  QPointer<Form> owner_;
  QString tag_;
  qint64 backColor_ = kSystemColour | 15;
  int borderStyle_ = 2;
  int helpContextId_ = 0;
  bool minButton_ = true;
  bool maxButton_ = true;
  bool showInTaskbar_ = true;
  bool keyPreview_ = false;
  QString ownAltLetters_;
  bool autoRedraw_ = false;
  bool loaded_ = false;
  bool modal_ = false;
  bool unloading_ = false;
  bool afterDblClick_ = false;  // the next release ends a double-click
  const QEvent* controlKey_ = nullptr;
  // The keys heard lately, newest first, the last one of each keyboard key: a key heard while another is still on
  // its way up to the containers (the input a long step held, handed on once the step is over, between two of
  // them) leaves that other one heard.
  std::vector<HeardKey> heardKeys_;
  void noteHeardKey(const HeardKey& h);
  // What a move before the first show asked for: the frame's place and outer size, in pixels (-1: not given).
  std::optional<QPoint> pendingPos_;
  std::optional<QSize> pendingOuter_;
  // The outer size asked for while the desktop had not framed the window yet (on X the window manager frames it
  // only once it is mapped): the client area takes the frame off once the frame is known.
  std::optional<QSize> outerOnceFramed_;
  quint64 sizesSet_ = 0;  // the sizes the program has set on the window (Move with a width or height)
  // The keys as they stood when Show asked for the activation that the window system brings later: the Activate of
  // that activation reads them so, as if it had run inside Show.
  std::optional<win32::InputState::Keys> keysAtShow_;
  // The activation a modeless Show gives the window, as the window system gives it there at once, where the desktop
  // activates the window a while later: due from the Show until the desktop's activation; had early when the program
  // brought another window forward before that (the form then had its Activate and Deactivate); handed on when the
  // desktop's activation that followed went on to that window (no second Activate, nor its Deactivate).
  enum class ShowActivation { None, Due, HadEarly, HandedOn };
  ShowActivation showActivation_ = ShowActivation::None;
  // Another window is being activated while this form's show activation is due: the form has that activation now.
  void activateBefore(win32::HWND next);
  // The form's Activate, reading the keys as they stood at its Show when the activation is the one its Show asked for.
  void activateAsAtShow();
  // A window hidden while maximised keeps its window state and its place until it is shown again, as the window
  // system keeps them for a hidden window; the window manager, no longer showing it, takes both away (on X it drops
  // the maximised state of a window it unmaps and gives the window back its size from before). Kept: the states, the
  // outer rectangle it had maximised and the client rectangle it goes back to when restored (pixels).
  struct HiddenMaximised {
    Qt::WindowStates states;
    QRect outer;
    QRect normal;
  };
  std::optional<HiddenMaximised> hiddenMaximised_;
  QRect outerRect() const;  // the outer rectangle the form reads (the kept one while hidden maximised)
  // Shown again after a hide while maximised: maximised again, restoring to where it stood before it was maximised.
  void maximiseAgain();
  // Shown, and not yet seen exposed by a repaint: the first Refresh waits for the desktop's expose.
  bool awaitingExpose_ = false;
  QElapsedTimer sinceShow_;
  int clientFloor_ = 0;
  int clientHeightFor(int outerHeight, int frameHeight) const;
  // The outer size asked for before the window was framed, less the frame it has now (at once, or once the event
  // being handled is done).
  void takeOffTheFrame(bool afterThisEvent);
};

template <class T>
T& Form::add(const QString& name, Control* container) {
  return static_cast<T&>(adopt(std::make_unique<T>(*this, name, container), std::nullopt));
}

template <class T>
T& Form::addElement(const QString& name, int index, Control* container) {
  return static_cast<T&>(adopt(std::make_unique<T>(*this, name, container), index));
}

template <class T>
T& ControlCollection::Add(const QString& name, Control* container) {
  return f_.add<T>(name, container);
}

// The loaded forms and the form factories, by name (a class of static members, so `using vb::forms::Forms;`
// brings it in whole).
struct Forms {
  using Factory = std::function<std::unique_ptr<Form>()>;
  static void Register(const QString& name, Factory factory);
  template <class F>
  static void Register(const QString& name) {
    Register(name, [] { return std::make_unique<F>(); });
  }
  // Loads the form (fires Load) unless it is loaded; raises error 13 for a name without a factory.
  static Form& Load(const QString& name);
  static Form* Find(const QString& name);  // nullptr when not loaded
  static Form& Get(const QString& name) { return Load(name); }
  template <class F>
  static F& Get(const QString& name) {
    return dynamic_cast<F&>(Load(name));
  }
  // QueryUnload and Unload; false when an event cancelled.
  static bool Unload(Form& form, int unloadMode = vbFormCode);
  static bool Unload(const QString& name, int unloadMode = vbFormCode);
  static int Count();
  static Form& Item(int i);         // 0-based, load order
  static std::vector<Form*> All();  // load order (walk it from the back for last-to-first)
  // Drops every form without events and forgets the factories (tests).
  static void reset();
};

}  // namespace vb::forms
