// The window system's stand-in in the tests of windows: put back as a fresh process has it, and the fixed desktop
// those tests place their windows on.
#pragma once

#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRect>

namespace vyxtest {

// Counts the times a widget is hidden (a window whose flags change is hidden and shown again): installed as the
// widget's event filter.
struct HideCounter : QObject {
  int* n;
  explicit HideCounter(int* c) : n(c) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++*n;
    return false;
  }
};

// Deletes the objects waiting for deletion and puts back the timers, the modal loop, the window registry, the
// keyboard and mouse state and the screen.
inline void resetWindowSystem() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  win32::TimerEngine::reset();
  win32::ModalLoop::setRunner({});
  win32::WindowRegistry::instance().reset();
  win32::InputState::reset();
  win32::SystemInfo::reset();
}

// The virtual clock (starting at 1000 ms) and a 1920 x 1080 screen whose work area leaves 40 pixels to the task bar.
inline void useTestDesktop() {
  win32::TimerEngine::useVirtualClock(1000);
  win32::SystemInfo::setScreen(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040));
}

}  // namespace vyxtest
