/*
 * Checks the win32 timer calls, the clock and the modal loop against a virtual clock that starts
 * at 1000 ms, so that firing times can be compared exactly. Callbacks append name@time to a shared
 * log; a test sets timers, moves time with advance, Sleep or DoEvents, then compares the log. Only
 * the last test uses the real clock, and it checks no exact times. The engine, error sink and
 * window registry outlive a test, so the fixture resets them.
 */
#include "platform/win32/error_sink.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace win32;

namespace {

class TimersTest : public testing::Test {
 protected:
  void SetUp() override {
    TimerEngine::reset();
    TimerEngine::useVirtualClock(1000);
  }
  void TearDown() override {
    TimerEngine::reset();
    // A test's sink may capture its locals by reference, so it must not stay set for the next
    // test.
    setErrorSink(nullptr);
    WindowRegistry::instance().reset();
  }
  QStringList log_;
  TIMERPROC logger(const QString& name) {
    // The callback writes to this fixture's log, so the engine must drop it before the fixture
    // dies; TearDown's reset does that.
    return [this, name](HWND, UINT msg, UINT_PTR, DWORD time) {
      EXPECT_EQ(msg, WM_TIMER);
      log_ << QStringLiteral("%1@%2").arg(name).arg(time);
    };
  }
};

TEST_F(TimersTest, TimersFireInTimeOrderOnTheVirtualClock) {
  const UINT_PTR hookCheck = SetTimer(0, 0, 500, logger("check"));
  UINT_PTR gesture = 0;
  gesture = SetTimer(0, 0, 600, [&](HWND, UINT, UINT_PTR id, DWORD t) {
    log_ << QStringLiteral("gesture@%1").arg(t);
    KillTimer(0, id);  // a one-shot timer kills itself
  });
  EXPECT_NE(hookCheck, gesture);
  // Runs from 1000 to 2600: the check's next turn, at 3000, is not reached.
  TimerEngine::advance(1600);
  EXPECT_EQ(log_.join(' '), "check@1500 gesture@1600 check@2000 check@2500");
  EXPECT_FALSE(TimerEngine::isActive(0, gesture));
  EXPECT_EQ(timeGetTime(), 2600u);

  // Setting the same id again replaces the timer and starts its interval anew.
  log_.clear();
  // At 2600 the new interval gives 2700 and 2800; 2900 lies past the end at 2850, and the old turn
  // at 3000 is gone.
  SetTimer(0, hookCheck, 100, logger("check"));
  TimerEngine::advance(250);
  EXPECT_EQ(log_.join(' '), "check@2700 check@2800");
  EXPECT_EQ(TimerEngine::activeTimers(), 1);
}

TEST_F(TimersTest, SleepBlocksAndDoEventsLetsDueTimersRun) {
  SetTimer(0, 0, 300, logger("focus"));
  // Due at 1300, the timer is passed over until DoEvents runs it at 2000, the time it then
  // reports.
  Sleep(1000);
  EXPECT_TRUE(log_.isEmpty()) << "nothing runs while the thread sleeps";
  EXPECT_EQ(timeGetTime(), 2000u);
  DoEvents();
  EXPECT_EQ(log_.join(' '), "focus@2000") << "a late timer fires once";

  // A wait loop around DoEvents ends, because DoEvents moves the clock.
  const DWORD start = timeGetTime();
  int rounds = 0;
  while (timeGetTime() - start < 100) {
    DoEvents();
    ++rounds;
  }
  // Ten rounds for 100 ms: each DoEvents moves the clock by 10 ms.
  EXPECT_EQ(rounds, 10);

  // With a read step every reading moves the clock on, as time passes while code runs; a timer falling due
  // meanwhile waits for the message loop. A new virtual clock stands still between its readings again.
  log_.clear();
  TimerEngine::setReadStep(150);
  const DWORD first = timeGetTime();
  EXPECT_EQ(timeGetTime() - first, 150u);
  // Three readings have added 450 ms, more than the timer's 300 ms interval, so it is due but has
  // not run.
  EXPECT_EQ(timeGetTime() - first, 300u);
  EXPECT_TRUE(log_.isEmpty());
  DoEvents();
  EXPECT_EQ(log_.size(), 1);
  TimerEngine::useVirtualClock(1000);
  EXPECT_EQ(timeGetTime(), 1000u);
  EXPECT_EQ(timeGetTime(), 1000u);
}

TEST_F(TimersTest, CallbacksMaySetKillAndReenter) {
  UINT_PTR second = 0;
  SetTimer(0, 0, 100, [&](HWND, UINT, UINT_PTR id, DWORD t) {
    log_ << QStringLiteral("first@%1").arg(t);
    KillTimer(0, id);
    second = SetTimer(0, 0, 10, logger("second"));
    DoEvents();  // runs other timers, never this one again inside itself
  });
  TimerEngine::advance(100);
  // The nested DoEvents carries the clock 10 ms past the advance's own end at 1100, just far
  // enough for the second timer.
  EXPECT_EQ(log_.join(' '), "first@1100 second@1110");
  EXPECT_TRUE(TimerEngine::isActive(0, second));
}

TEST_F(TimersTest, TimeWrapsAndAThrowingCallbackIsReported) {
  // This start is 256 ms short of the 32-bit wrap, so advancing 400 ms ends at 144; unsigned
  // subtraction still gives 400.
  TimerEngine::useVirtualClock(0xFFFFFF00LL);
  const DWORD before = timeGetTime();
  QStringList reports;
  setErrorSink([&](const QString& where, const QString& what) { reports << where + ": " + what; });
  int runs = 0;
  const UINT_PTR id = SetTimer(0, 7, 200, [&](HWND, UINT, UINT_PTR, DWORD) {
    ++runs;
    throw std::runtime_error("callback failed");
  });
  TimerEngine::advance(400);
  EXPECT_EQ(runs, 2) << "the engine keeps running after a failure";
  EXPECT_EQ(reports.size(), 2);
  EXPECT_EQ(reports.value(0), QStringLiteral("timer %1: callback failed").arg(id));
  EXPECT_EQ(DWORD(timeGetTime() - before), 400u) << "differences survive the wrap";
  EXPECT_LT(timeGetTime(), before);
}

TEST_F(TimersTest, WindowTimersGoWithTheirWindow) {
  WindowSpec spec;
  spec.className = "ThunderFormDC";
  const HWND form = WindowRegistry::instance().registerWindow(spec);
  EXPECT_EQ(SetTimer(form, 1, 300, logger("form")), 1u);
  EXPECT_EQ(SetTimer(12345, 1, 300, logger("nowhere")), 0u) << "no timer for a window that does not exist";
  EXPECT_EQ(SetTimer(0, 0, 300, nullptr), 0u);
  // Without this the form's timer would log at 1300, 1600 and 1900.
  WindowRegistry::instance().unregisterWindow(form);
  TimerEngine::advance(1000);
  EXPECT_TRUE(log_.isEmpty());
}

TEST_F(TimersTest, ModalLoopsRunThroughTheRunnerWithTimersInside) {
  SetTimer(0, 0, 500, logger("check"));
  int depthInside = 0;
  ModalLoop::setRunner([&](const ModalRequest& r) -> QVariant {
    depthInside = ModalLoop::depth();
    TimerEngine::advance(1000);  // the user takes a second to answer
    return r.kind == "MessageBox" ? QVariant(6) : QVariant();
  });
  // The fallback returns 1, so an answer of 6 shows that the runner was used instead.
  const QVariant answer = ModalLoop::run({"MessageBox", "Trevik", "続けますか?", 0, {}}, [] { return QVariant(1); });
  EXPECT_EQ(answer.toInt(), 6);
  EXPECT_EQ(depthInside, 1);
  EXPECT_EQ(ModalLoop::depth(), 0);
  EXPECT_EQ(log_.join(' '), "check@1500 check@2000");
  // The runner holds a reference to a local and TearDown does not clear it, so it is removed here.
  ModalLoop::setRunner(nullptr);
  EXPECT_EQ(ModalLoop::run({"Form", "", "", 0, {}}, [] { return QVariant(1); }).toInt(), 1);
}

TEST_F(TimersTest, RealClockRunsOnQtTimers) {
  TimerEngine::useRealClock();
  int runs = 0;
  const UINT_PTR id = SetTimer(0, 0, 10, [&](HWND, UINT, UINT_PTR, DWORD) { ++runs; });
  TimerEngine::advance(200);
  // How often a 10 ms timer runs in real time depends on the machine's load, so no count is
  // expected.
  EXPECT_GT(runs, 0);
  EXPECT_TRUE(KillTimer(0, id));
  const int after = runs;
  TimerEngine::advance(50);
  EXPECT_EQ(runs, after);
}

}  // namespace
