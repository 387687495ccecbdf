#include "platform/win32/timers.h"

#include "platform/win32/error_sink.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <climits>
#include <map>
#include <memory>

namespace win32 {

namespace {

struct Timer {
  HWND hwnd = 0;
  UINT_PTR id = 0;
  qint64 interval = 10;
  TIMERPROC proc;
  qint64 due = 0;
  quint64 seq = 0;  // breaks ties between timers due at the same moment: the older one fires first
  bool busy = false;
  QTimer* qt = nullptr;  // real clock only; deleted later, as it may be the one firing
};

using Key = std::pair<HWND, UINT_PTR>;

struct Engine {
  bool virtualClock = false;
  qint64 virtualNow = 0;
  qint64 doEventsStep = 10;
  qint64 readStep = 0;
  std::map<Key, Timer> timers;
  UINT_PTR nextId = 1;
  quint64 nextSeq = 1;
  ModalLoop::Runner runner;
  int depth = 0;
  bool watchingWindows = false;
};

Engine& engine() {
  static Engine e;
  return e;
}

// The Qt timers of the real clock belong to this object.
QObject& timerOwner() {
  static QObject owner;
  return owner;
}

qint64 realNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void dropQtTimer(Timer& t) {
  if (t.qt) {
    t.qt->stop();
    t.qt->deleteLater();
    t.qt = nullptr;
  }
}

void fire(const Key& key) {
  Engine& e = engine();
  auto it = e.timers.find(key);
  if (it == e.timers.end() || it->second.busy) return;  // a callback still running is not entered again
  Timer& t = it->second;
  t.busy = true;
  const quint64 seq = t.seq;
  const TIMERPROC proc = t.proc;  // the callback may kill or replace its own timer
  runGuarded(QStringLiteral("timer %1").arg(key.second), [&] {
    // The timer's message comes out of the queue like any other: the message hook sees it before the callback.
    MSG msg;
    msg.hwnd = key.first;
    msg.message = WM_TIMER;
    msg.wParam = WPARAM(key.second);
    if (MessageHook::dispatch(msg)) proc(key.first, WM_TIMER, key.second, timeGetTime());
  });
  auto after = e.timers.find(key);
  if (after != e.timers.end() && after->second.seq == seq) after->second.busy = false;
}

void killWindowTimers(HWND hwnd) {
  Engine& e = engine();
  for (auto it = e.timers.begin(); it != e.timers.end();) {
    if (it->first.first == hwnd) {
      dropQtTimer(it->second);
      it = e.timers.erase(it);
    } else {
      ++it;
    }
  }
}

void killAll() {
  Engine& e = engine();
  for (auto& [k, t] : e.timers) dropQtTimer(t);
  e.timers.clear();
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Engine& e = engine();
  if (!proc) return 0;
  if (hwnd && !IsWindow(hwnd)) return 0;
  if (!e.watchingWindows) {
    e.watchingWindows = true;
    QObject::connect(&WindowRegistry::instance(), &WindowRegistry::destroyed, [](HWND h) { killWindowTimers(h); });
  }
  if (!hwnd && (id == 0 || !e.timers.count({0, id}))) {
    while (e.timers.count({0, e.nextId}) || e.nextId == 0) ++e.nextId;
    id = e.nextId++;
  }
  const Key key{hwnd, id};
  if (auto old = e.timers.find(key); old != e.timers.end()) {
    dropQtTimer(old->second);
    e.timers.erase(old);
  }
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.interval = std::max<qint64>(10, elapse);
  t.proc = std::move(proc);
  t.seq = e.nextSeq++;
  t.due = TimerEngine::now() + t.interval;
  if (!e.virtualClock) {
    t.qt = new QTimer(&timerOwner());
    t.qt->setInterval(int(std::min<qint64>(t.interval, INT_MAX)));
    QObject::connect(t.qt, &QTimer::timeout, [key] { fire(key); });
    t.qt->start();
  }
  e.timers.emplace(key, std::move(t));
  return id;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
  Engine& e = engine();
  auto it = e.timers.find({hwnd, id});
  if (it == e.timers.end()) return false;
  dropQtTimer(it->second);
  e.timers.erase(it);
  return true;
}

DWORD timeGetTime() { return static_cast<DWORD>(TimerEngine::now()); }

void Sleep(DWORD ms) {
  Engine& e = engine();
  if (e.virtualClock) e.virtualNow += ms;
  else QThread::msleep(ms);
}

void DoEvents() {
  Engine& e = engine();
  if (QCoreApplication::instance()) {
    QCoreApplication::sendPostedEvents();
    // Inside the hook of an input event, later input waits until that event has reached its window.
    const bool inputWaits = MessageHook::inputInHand();
    QCoreApplication::processEvents(inputWaits ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    // The input that came meanwhile is kept aside by the window system's queue, which hands it on only when the
    // event loop is next woken: wake it, or a click made during the hook would wait for whatever the screen does
    // next (a move of the pointer, a repaint), seconds later when nothing moves.
    if (inputWaits)
      if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) loop->wakeUp();
  }
  if (e.virtualClock) TimerEngine::advance(e.doEventsStep);
}

void TimerEngine::useVirtualClock(qint64 startMs) {
  killAll();
  engine().virtualClock = true;
  engine().virtualNow = startMs;
  engine().readStep = 0;
}

void TimerEngine::useRealClock() {
  killAll();
  engine().virtualClock = false;
}

bool TimerEngine::isVirtual() { return engine().virtualClock; }

void TimerEngine::reset() {
  killAll();
  Engine& e = engine();
  e.runner = nullptr;
  e.doEventsStep = 10;
  e.readStep = 0;
  e.nextId = 1;
}

void TimerEngine::advance(qint64 ms) {
  Engine& e = engine();
  if (!e.virtualClock) {
    QEventLoop loop;
    QTimer::singleShot(int(std::clamp<qint64>(ms, 0, INT_MAX)), &loop, &QEventLoop::quit);
    loop.exec();
    return;
  }
  const qint64 target = e.virtualNow + std::max<qint64>(0, ms);
  for (;;) {
    const Timer* next = nullptr;
    for (const auto& [k, t] : e.timers) {
      if (t.busy || t.due > target) continue;
      if (!next || t.due < next->due || (t.due == next->due && t.seq < next->seq)) next = &t;
    }
    if (!next) break;
    const Key key{next->hwnd, next->id};
    Timer& t = e.timers.at(key);
    e.virtualNow = std::max(e.virtualNow, t.due);
    // A late timer fires once and goes on from now, as the window system's timers do.
    t.due = e.virtualNow + t.interval;
    fire(key);
  }
  e.virtualNow = std::max(e.virtualNow, target);
}

qint64 TimerEngine::now() {
  Engine& e = engine();
  if (!e.virtualClock) return realNow();
  const qint64 t = e.virtualNow;
  e.virtualNow += e.readStep;
  return t;
}

void TimerEngine::setDoEventsStep(qint64 ms) { engine().doEventsStep = std::max<qint64>(0, ms); }

void TimerEngine::setReadStep(qint64 ms) { engine().readStep = std::max<qint64>(0, ms); }

int TimerEngine::activeTimers() { return int(engine().timers.size()); }

bool TimerEngine::isActive(HWND hwnd, UINT_PTR id) { return engine().timers.count({hwnd, id}) > 0; }

void ModalLoop::setRunner(Runner runner) { engine().runner = std::move(runner); }

bool ModalLoop::hasRunner() { return bool(engine().runner); }

QVariant ModalLoop::run(const ModalRequest& request, const std::function<QVariant()>& realRun) {
  Engine& e = engine();
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(e.depth);
  if (e.runner) {
    const Runner runner = e.runner;
    return runner(request);
  }
  return realRun ? realRun() : QVariant();
}

int ModalLoop::depth() { return engine().depth; }

}  // namespace win32
