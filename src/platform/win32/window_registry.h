// The window system as the add-in sees it: every window of the process (ours, backed by a QWidget, or a pure model
// window in tests) with its handle, class, caption, owner, parent, z-order, style bits, rectangle and thread, the
// foreground and focus windows, and the Win32 calls that answer from it.
#pragma once

#include "platform/win32/win32_types.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMdiSubWindow;
class QWidget;

namespace win32 {

// How a model window is created. A window with a parent is a child window (WS_CHILD is added); a top-level window
// may have an owner, which it stays above in the z-order.
struct WindowSpec {
  QString className;
  QString caption;
  HWND parent = 0;
  HWND owner = 0;
  DWORD style = WS_VISIBLE;
  DWORD exStyle = 0;
  QRect rect;            // screen pixels
  DWORD threadId = 0;    // 0 = the user-interface thread of this process
  DWORD processId = 0;   // 0 = this process
};

// The window's own handling of SendMessage (list views answer LVM_GETTOPINDEX and so on).
using MessageHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Sizes a top-level widget's window. One the user cannot size (its minimum and maximum sizes are one) stays so, at
// the new size: the program can size it, the user never.
void sizeWindow(QWidget* w, QSize size);

// While the program answers a size the window system gave a top-level window (the user's drag of its border, which
// the window manager may still be ending): a size the program sets on the window meanwhile is the one the screen
// shows once the window manager is done (keepSizeSetByProgram).
class AnsweringSystemSize {
 public:
  explicit AnsweringSystemSize(QWidget* w);
  ~AnsweringSystemSize();
  AnsweringSystemSize(const AnsweringSystemSize&) = delete;
  AnsweringSystemSize& operator=(const AnsweringSystemSize&) = delete;

 private:
  QWidget* w_;
  bool was_;
};

// Whether the window manager has framed the top-level window: the window system reports a whole frame around it
// (not the frame of a moment when it is still being built, narrower than the window).
bool isFramed(const QWidget* w);
// The frame the desktop gives a top-level window, as the system counts it in the window's outer size from its
// creation on: once framed, the frame it has; until then (not shown yet, or shown and not framed yet) the frame last
// seen on a framed window of the same kind (a normal or a tool window, sizable or not), or for the first of its kind
// the frame the window manager says it is going to give it. None for a frameless or full-screen window, and none
// while no window of its kind is known (no window manager, or none that tells).
QMargins frameOf(const QWidget* w);
// What that frame adds to the window's client size.
QSize frameSizeOf(const QWidget* w);
// The outer rectangle of a top-level window with that frame: where its frame stands on the screen and its size.
QRect outerRectOf(const QWidget* w);
// Puts a top-level window's frame corner (a child window's top left) at a place: also a window that the desktop
// framed before and holds unframed now (hidden, or shown again and not framed yet), whose client area then goes
// inside the frame it is getting.
void moveWindow(QWidget* w, QPoint corner);
// The property in which moveWindow leaves the corner a top-level window was last put at by the program.
inline constexpr const char* kPlacedAt = "vyxPlacedAt";

// The one window registry of the process.
class WindowRegistry : public QObject {
  Q_OBJECT
 public:
  static WindowRegistry& instance();

  // Forgets every window, the foreground, focus, caret and the input state; tests call it between cases.
  void reset();

  // --- registration -----------------------------------------------------------------------------------------
  // A model window; shown windows go to the top of the z-order of their band. 0 when the parent does not exist.
  HWND registerWindow(const WindowSpec& spec);
  // One of our QWidgets: a top-level widget becomes a top-level window (its transient or parent widget's window
  // is its owner), another widget a child of the nearest registered ancestor. Caption, rectangle, visibility and
  // activation follow the widget from then on; the window goes when the widget is destroyed. Registering a widget
  // again only changes its class name.
  HWND registerWidget(QWidget* widget, const QString& className);
  // Destroys a window and its children (and forgets windows it owned as their owner).
  void unregisterWindow(HWND hwnd);
  // Watches the whole application: every top-level QWidget that is shown, hidden or activated registers itself
  // (class name from the "win32Class" property, "#32770" for dialogs, "#32768" for menus, else the Qt class name),
  // the active window is the foreground window, the focus window follows the keyboard focus, and key and button
  // state clears when the application loses focus.
  void watchApplication();

  HWND handleOf(const QWidget* widget) const;  // 0 if not registered
  QWidget* widgetOf(HWND hwnd) const;          // nullptr for model windows

  // --- model changes (the calls below also use these) --------------------------------------------------------
  void setCaption(HWND hwnd, const QString& caption);
  void setClassName(HWND hwnd, const QString& className);
  // sized false moves the window and leaves its size as it stands.
  void setRect(HWND hwnd, const QRect& screenRect, bool sized = true);
  void setVisible(HWND hwnd, bool visible);   // showing also brings it to the top
  void setEnabled(HWND hwnd, bool enabled);
  // The owner of a top-level window, which it stays above; on the desktop the owner's window becomes its transient
  // parent. Give it before the window's first show; a shown window takes a new owner in place, never re-mapped.
  void setOwner(HWND hwnd, HWND owner);
  // On one of our top-level windows WS_THICKFRAME, WS_MINIMIZEBOX and WS_MAXIMIZEBOX give or take the user's sizing
  // border and the boxes of the shown window, which stays shown and in place; the program can still size it.
  void setStyle(HWND hwnd, DWORD style);
  void setExStyle(HWND hwnd, DWORD exStyle);
  // Activation: the window's top-level window and the windows it owns come to the top, and it becomes the
  // foreground window (0 = another application is in front).
  void activate(HWND hwnd);
  // An activation the desktop is not asked for: the window system activated the window as the program showed it,
  // and the program brought another window forward before the desktop got round to the shown one. The foreground
  // and the z-order follow as with activate, and the keyboard stays where the desktop has it, for the window
  // brought forward.
  void activateShown(HWND hwnd);
  // Asks the desktop to activate the widget's window once the program is back in its event loop: of the requests
  // made until then the last is sent, and only if its window is still shown and not active yet. A window activated
  // as it closes (released from the top band on its way out) is so never asked for: asked for at once, Qt took it as
  // active as the answer came back after it was hidden, while the window manager left the keyboard where it was,
  // and once it went the program had no active window though the keyboard was in the IDE: typed text still
  // arrived, the IDE's own keys (Ctrl+S) did nothing.
  void requestActivation(QWidget* widget);
  // The program hands the foreground on to a program it has just started, as the process in front may: the
  // activations it asked for until now are not asked for again, so the started program's window, mapped a moment
  // later, keeps the keyboard the desktop gives it. Those asked for after this are asked for as ever.
  void handForegroundOn();
  // Raises the owner's shown owned windows on the desktop again in their order here, the lowest first; the owner's
  // windows of its own that the desktop shows as windows (the IDE's Find and Replace windows) among them at the place
  // the desktop has them.
  void keepOwnedAboveOnDesktop(QWidget* owner);
  // Moves a window in the z-order: after HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST (which also set or
  // clear WS_EX_TOPMOST; topmost windows always stay above the others) or below a sibling.
  void restack(HWND hwnd, HWND insertAfter);
  void setFocusWindow(HWND hwnd);
  void setCaret(HWND hwnd, QPoint clientPos);
  void setMessageHandler(HWND hwnd, MessageHandler handler);

  // --- reading -------------------------------------------------------------------------------------------------
  bool exists(HWND hwnd) const;
  QString className(HWND hwnd) const;
  QString caption(HWND hwnd) const;
  HWND parent(HWND hwnd) const;
  HWND owner(HWND hwnd) const;
  DWORD style(HWND hwnd) const;
  DWORD exStyle(HWND hwnd) const;
  QRect rect(HWND hwnd) const;
  DWORD threadId(HWND hwnd) const;
  DWORD processId(HWND hwnd) const;
  std::optional<QPoint> caret(HWND hwnd) const;
  // The text widget of ours that last had the keyboard focus (it keeps the caret while a pop-up has the focus)
  // and the widget of its registered window; nullptrs when it or its window has gone.
  std::pair<QWidget*, QWidget*> caretWidget() const;
  std::vector<HWND> topLevelWindows() const;      // z-order, top first
  std::vector<HWND> children(HWND parent) const;  // z-order, top first
  HWND foreground() const { return foreground_; }
  HWND focus() const { return focus_; }
  LRESULT dispatchMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const;  // the window's handler

  DWORD uiThreadId() const;

 signals:
  // The program brings a window forward (activate, SetForegroundWindow, SetActiveWindow; not the desktop's own
  // activation of a window): the root window to come, before its activation begins.
  void bringingForward(win32::HWND hwnd);
  // A window is about to be activated (the CBT-style hook listens here).
  void activating(win32::HWND hwnd);
  void destroyed(win32::HWND hwnd);

 private:
  WindowRegistry();
  ~WindowRegistry() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Names the window's owner to the desktop as its transient parent (a model owner or none: no parent there).
  void showOwnerOnDesktop(HWND hwnd);
  // Places a document window of a window area through its frame there (parent: its parent here).
  void placeDocument(QMdiSubWindow& frame, HWND parent, const QRect& r, bool sized);
  struct Impl;
  std::unique_ptr<Impl> d;
  HWND foreground_ = 0;
  HWND focus_ = 0;

  friend LONG_PTR GetWindowLong(HWND, int);
  friend LONG_PTR SetWindowLong(HWND, int, LONG_PTR);
};

// --- the Win32 calls ---------------------------------------------------------------------------------------------
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetActiveWindow();  // the foreground window when it is ours; none while another program is in front
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetTopWindow(HWND parent);  // 0 = the top-level windows
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetParent(HWND hwnd);       // the parent of a child window, the owner of a pop-up window
HWND GetAncestor(HWND hwnd, UINT flags);
bool IsWindow(HWND hwnd);
bool IsWindowVisible(HWND hwnd);  // the window and all its parents have WS_VISIBLE
bool IsWindowEnabled(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);  // returns whether it was disabled before
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool ShowWindow(HWND hwnd, int cmd);  // returns whether it was visible before
// The caption and class as the buffer of maxCount characters would hold them (at most maxCount - 1).
QString GetWindowText(HWND hwnd, int maxCount = 1024);
QString GetClassName(HWND hwnd, int maxCount = 1024);
bool SetWindowText(HWND hwnd, const QString& text);
HWND FindWindow(const QString& className, const QString& caption);  // an empty argument matches any
HWND FindWindowEx(HWND parent, HWND childAfter, const QString& className, const QString& caption);
bool GetWindowRect(HWND hwnd, RECT& rect);
bool GetClientRect(HWND hwnd, RECT& rect);
bool ScreenToClient(HWND hwnd, POINT& pt);
bool ClientToScreen(HWND hwnd, POINT& pt);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);  // returns the previous value
// The opacity of a layered top-level window (WS_EX_LAYERED), 0 transparent to 255 opaque, with LWA_ALPHA; it shows
// on the screen at once. False for a window that is not layered, a child window, or LWA_COLORKEY (no colour key
// here).
bool SetLayeredWindowAttributes(HWND hwnd, COLORREF key, quint8 alpha, DWORD flags);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // the window's own handler
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // through GWL_WNDPROC
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId = nullptr);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
HWND WindowFromPoint(POINT pt);  // the deepest visible window under a screen point
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);
// The caret in client coordinates: the one set on the focus window, else that of the text widget of ours that last
// had the focus (see WindowRegistry::caretWidget).
bool GetCaretPos(POINT& pt);
// The caret of one window in its client coordinates, whether or not it has the focus now: the one set on it, else
// that of its text widget that last had the focus within it (the caret it shows again when it gets the focus back).
// False when it has none.
bool GetCaretPosIn(HWND hwnd, POINT& pt);
// Calls the callback for every descendant of a window, parents before their children, topmost first, until it
// returns false.
bool EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback);
HWND SetActiveWindow(HWND hwnd);  // activates a window of ours; returns the one active before  // the caret of the focus window, client coordinates
bool DrawMenuBar(HWND hwnd);
bool AttachThreadInput(DWORD idAttach, DWORD idAttachTo, bool attach);

}  // namespace win32
