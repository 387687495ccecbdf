// Tells the desktop which window owns a top-level window of ours, so that the window manager keeps the owned
// window above its owner; the owned window minimises on its own, without taking its owner along, and with its
// owner (the window registry sees to that).
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <Qt>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace win32 {

// Makes owner's window (nullptr: none) the transient parent of the top-level widget window. A window not yet on
// screen takes it when it is mapped (the window registry calls this again then); one on screen is told at once,
// without being hidden or mapped again: hiding and showing it would race the window manager. A modal window owned,
// directly or further up, by a modal window on screen (a common dialog over a modal dialog) belongs to that one there
// as keepModalAbove has it, so that a click on a window the two wait for brings them forward in their order.
void setDesktopOwner(QWidget* window, QWidget* owner);

// The top-level window stands on the desktop as a main window apart from the program's other windows (the Access
// window beside the IDE): a window owned by another window of the program is kept above its owner, not above this
// one, which comes above it when brought to the front; a window owned by this one is kept above it. Told once, before
// or after the window is first shown.
void standApart(QWidget* window);

// Keeps a shown modal window above every window of the program while it is shown, owned windows included, whether
// or not it has an owner of its own. A window the desktop knew as a member of the program's windows (one without
// owner) would stay below the owned ones there, which the window manager keeps above all the other members.
// A modal window shown over another one that is up (`above`; null: none) is named as belonging to that one: the
// window manager brings that window forward with it whenever it brings the modal window forward, so no other window
// of the program, raised meanwhile by a click, stays over the modal window beneath.
void keepModalAbove(QWidget* window, QWidget* above);

// Whether the desktop's task bar leaves the top-level window out (a window not shown in the task bar, a tool
// window). A window not on screen yet takes it when it is mapped, provided this is called again before every show:
// the window manager forgets it whenever the window is hidden. One on screen is told at once.
void keepOffTaskbar(QWidget* window, bool off);

// Which of the minimise and maximise boxes the top-level window's frame has, so that the window manager lets the
// user minimise or maximise it (from its frame, its menu, its keys or a double-click on the caption) only through a
// box it has. A window not on screen yet takes it as it is mapped; one on screen is told at once.
void offerBoxes(QWidget* window, bool minimise, bool maximise);

// Changes the window state as the program asks, as the platform does whatever boxes the frame has: a window without
// a minimise box is minimised by the program all the same.
void setWindowStateByProgram(QWidget* window, Qt::WindowStates state);

// The frame the window manager is going to give the top-level window, as it tells when asked before the window is
// mapped (for the window's kind, size hints and buttons as they stand). None without a window manager that answers
// such a question within a short while, and none on the headless platforms.
std::optional<QMargins> frameToCome(const QWidget* window);

// Sets the top-level window's opacity (0 transparent to 1 opaque) and hands it to the desktop at once: the X server
// holds the new value when this returns, whatever the program's loop does next. A window not made for the screen
// yet takes it as it is made.
void setOpacityNow(QWidget* window, double opacity);

// Whose window the window manager holds active on the X desktop, read from the server as asked. Unknown without a
// window manager (offscreen, or none running), and while it names no window or a window that is not a managed one
// (a frame, for a moment, as it goes from one window to another).
enum class DesktopFront { Unknown, Ours, Other };
DesktopFront desktopFront();

// Whether the window manager stacks the top-level widget window `a` above `b` on the X desktop, read from the server
// as asked. Unknown without a window manager (offscreen, or none running), for a window not made for the screen yet,
// and while the window manager stacks either of the two not (not mapped, or not taken up yet).
std::optional<bool> stackedAboveOnDesktop(const QWidget* a, const QWidget* b);

// Where the window manager has the frame of the shown top-level widget window on the X desktop now (its outer
// rectangle), read from the server as asked: also while the user drags the window by its caption, when the window
// manager tells the program of the new place only once the drag is over. Unknown without a window manager
// (offscreen, or none running) and for a window it does not frame (not mapped, not taken up yet, or frameless).
std::optional<QRect> frameOnDesktop(const QWidget* w);

// The size (and place) the program has just set on the shown top-level widget window stands on the X desktop as the
// program set it, as the platform keeps the last size a program gives a window: where the window manager, ending the
// user's drag of the window's border, gives the window the size the drag left after the program's (a Resize handler
// that raises a window dragged too low), the window is given the program's again once the user has let go. The
// toolkit, which takes no word of that last size, goes on with the program's, and so does the form. Nothing off the X
// desktop.
void keepSizeSetByProgram(QWidget* window);
// A move the program makes (to the outer corner given) while the window system has yet to come round to a size the
// program set: the window is kept there. Told before the move.
void keepPlaceSetByProgram(QWidget* window, QPoint corner);

// The shown, framed top-level widget window is placed by its client area from now on (static gravity), told to the
// window manager where it stands. The toolkit places a window moved before it was first shown by its frame's corner
// (north-west gravity) and tells the window manager otherwise only with the program's next size or move of it: at
// the moment of a user's drag of the window's border, which the window manager goes on with from the corner it started
// from, taken for the client area's, a caption's height up and a border's width left. Nothing off the X desktop.
void placeByClientAreaFromNowOn(QWidget* window);
// Sizes the shown top-level widget window (`size` sets the new size on the widget) while the window manager places it
// by its frame's corner still, keeping it placed so, its frame's corner where given: the window manager hears of the
// new size at that corner alone, never of a place by the client area between (which the toolkit tells with every
// size it asks for), and so goes on with a drag of the window's border the user began meanwhile from the corner the
// drag started from. Off the X desktop, the size is set as it is.
void sizeByFrameCorner(QWidget* window, QPoint corner, const std::function<void()>& size);

// The shown top-level widget window hears of no size the X desktop tells it late: one the program asked for before
// the last size it asked for, told after the program asked for that one. Sizes the window manager or the user give
// the window come through. Nothing off the X desktop.
void takeNoLateSize(QWidget* window);

// Calls `framed` once, from the event loop, with the extents of the frame around the shown top-level widget window
// as the X server holds them, when the window manager next frames the window with extents other than `before` (as it
// does when the window is given or loses its sizing border). A window hidden meanwhile is not called for. Nothing off
// the X desktop.
void whenFramedAnew(QWidget* window, QMargins before, std::function<void(QMargins frame)> framed);

// Whether the X desktop holds the shown top-level widget window as one of a helping kind (a toolbar, a utility
// window or a menu, as its window type says: the Find and Replace windows and every window without minimise and
// maximise boxes, see offerBoxes), which the window manager stacks apart from the others as it raises their owner.
// False off the X desktop.
bool helpingKindOnDesktop(const QWidget* w);

// Watches the window manager's stacking of the managed windows (bottom first, X windows) as the X server reports its
// changes: `changed` is called from the event loop with the stacking before and after each change, and the X window of
// the program's that the server last gave the keyboard focus (0: none yet), as it stood when the change came, in the
// order the server reported them. One watcher for the program's life, the last one set; nothing off the X desktop.
using StackingChanged =
    std::function<void(const std::vector<quint32>& before, const std::vector<quint32>& now, quint32 focus)>;
void watchDesktopStacking(StackingChanged changed);

}  // namespace win32
