// A window of the host IDE as the extensibility model shows it: the main window, code and designer windows and
// the tool windows. The host program mirrors these onto its real widgets through the change notifier.
#pragma once

#include <QString>

#include "platform/vbe/vbe_types.h"

namespace vbe {

class VBE;

class Window {
 public:
  Window(VBE* vbe, int type, QString caption);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  QString Caption() const { return caption_; }
  void setCaption(const QString& caption);
  int Type() const { return type_; }
  bool Visible() const { return visible_; }
  // Shows or hides the window; a code or designer window made visible becomes the VBE's active window, which the
  // host brings to the front.
  void setVisible(bool visible);
  int WindowState() const { return state_; }
  void setWindowState(int state);
  // Makes the window the VBE's active window (a code window's pane becomes the active code pane); the host gives it
  // the keyboard (for the main window: the IDE becomes the active window of the desktop).
  void SetFocus();
  // Hides the window; a closed code window leaves the VBE's list of code panes.
  void Close();

  // The native handle the host program gave its widget (0 while it has none).
  quintptr HWnd() const { return hwnd_; }
  void setHWnd(quintptr h) { hwnd_ = h; }
  VBE* vbe() const { return vbe_; }
  void setVbe(VBE* vbe) { vbe_ = vbe; }

 private:
  VBE* vbe_;
  int type_;
  QString caption_;
  bool visible_ = false;
  int state_ = vbext_ws_Normal;
  quintptr hwnd_ = 0;
};

}  // namespace vbe
