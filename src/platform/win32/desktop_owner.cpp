#include "platform/win32/desktop_owner.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef VYX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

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

}  // namespace

void setDesktopOwner(QWidget* window, QWidget* owner) {
  if (!window || !window->isWindow()) return;
  QWindow* handle = window->windowHandle();
  if (!handle) return;  // no native window yet: it is named when the window is shown
  QWindow* ownerHandle = owner ? owner->window()->windowHandle() : nullptr;
  if (ownerHandle == handle) ownerHandle = nullptr;
  if (handle->transientParent() != ownerHandle) handle->setTransientParent(ownerHandle);
  if (handle->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb"))
    tellX11(handle, ownerHandle != nullptr);
}

void keepModalAbove(QWidget* window, QWidget* above) {
  if (!window || !window->isWindow()) return;
  QWindow* handle = window->windowHandle();
  if (!handle || !handle->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QWindow* parent = above && above->window() != window ? above->window()->windowHandle() : nullptr;
  tellX11(handle, true, parent && parent->isVisible() ? parent : nullptr);
}

}  // namespace win32
