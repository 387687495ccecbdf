// Tells the desktop which window owns a top-level window of ours, so that the window manager keeps the owned
// window above its owner; the owned window minimises on its own, without taking its owner along, and with its
// owner (the window registry sees to that).
#pragma once

class QWidget;

namespace win32 {

// Makes owner's window (nullptr: none) the transient parent of the top-level widget window. A window not yet on
// screen takes it when it is mapped (the window registry calls this again then); one on screen is told at once,
// without being hidden or mapped again: hiding and showing it would race the window manager.
void setDesktopOwner(QWidget* window, QWidget* owner);

}  // namespace win32
