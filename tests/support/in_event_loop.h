// Runs a step as the host runs a click: from inside the application's event loop. Windows that the step unloads
// are then deleted once that loop has control again, as in the running program, and not in the middle of a later
// window-system event (which is what happens to a step run before any event loop was started).
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

inline void inEventLoop(const std::function<void()>& step) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    step();
    loop.quit();
  });
  loop.exec();
}

// Waits as a modal dialog's own loop does, in an event loop of its own, until `done` or `ms` have passed. QTest's
// waits would delete at once the windows unloaded in the window-system event a dialog was opened from (the picker,
// unloaded in its own activation) while that event is still being delivered to them.
inline bool waitInModalLoop(const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (done()) return true;
    if (waited.elapsed() >= ms) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}
