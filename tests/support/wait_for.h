// Waits, letting events run, until a condition holds or the time is up.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace vyxtest {

// The condition is asked once per round and the wait answers with the answer that ended it: a condition that moves
// the program on (a timer advanced, a window read from the desktop) is not asked again after it held.
inline bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (done()) return true;
    if (waited.elapsed() >= ms) return false;
    QTest::qWait(20);
  }
}

}  // namespace vyxtest
