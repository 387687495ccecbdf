#include "platform/vbe/vbe_window.h"

#include "platform/vbe/vbe.h"

namespace vbe {

Window::Window(VBE* vbe, int type, QString caption) : vbe_(vbe), type_(type), caption_(std::move(caption)) {}

void Window::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (vbe_) emit vbe_->notifier().windowChanged(this);
}

void Window::setVisible(bool visible) {
  if (visible != visible_) {
    visible_ = visible;
    if (vbe_) emit vbe_->notifier().windowChanged(this);
  }
  // A code or designer window made visible comes to the front as the IDE's active window, also when it was open
  // already behind another one.
  if (visible && vbe_ && (type_ == vbext_wt_CodeWindow || type_ == vbext_wt_Designer)) vbe_->setActiveWindow(this);
}

void Window::setWindowState(int state) {
  if (state == state_) return;
  state_ = state;
  if (vbe_) emit vbe_->notifier().windowChanged(this);
}

void Window::SetFocus() {
  const bool active = vbe_ && vbe_->ActiveWindow() == this;
  setVisible(true);
  if (!vbe_) return;
  vbe_->setActiveWindow(this);
  // The model may hold the window active while another window of the program has the keyboard (an add-in's tool
  // window): asked again, the host is told again, and gives it the keyboard.
  if (active) emit vbe_->notifier().activeWindowChanged(this);
  if (type_ == vbext_wt_CodeWindow) {
    // A split window gives the keyboard back to the pane that had it last.
    for (CodePane* p : vbe_->CodePanes()) {
      if (p->Window() == this) {
        vbe_->setActiveCodePane(p->CodeModule()->CodePane());
        break;
      }
    }
  }
}

void Window::Close() {
  setVisible(false);
  if (!vbe_) return;
  if (type_ == vbext_wt_CodeWindow) {
    for (CodePane* p : std::vector<CodePane*>(vbe_->CodePanes().begin(), vbe_->CodePanes().end())) {
      if (p->Window() == this) vbe_->forgetPane(p);
    }
  }
  if (vbe_->ActiveWindow() == this) vbe_->setActiveWindow(nullptr);
}

}  // namespace vbe
