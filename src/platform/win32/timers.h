// One timer engine for the whole program: SetTimer/KillTimer with callbacks, timeGetTime, Sleep and DoEvents. It
// runs on Qt timers in the program and on a virtual clock in tests, where only Sleep, DoEvents and advance() move
// time. Nested modal loops run through an injectable runner, so a test can script a dialog's answer while timers
// and the hook go on inside it.
#pragma once

#include "platform/win32/win32_types.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace win32 {

using UINT_PTR = quintptr;
constexpr UINT WM_TIMER = 0x0113;
// Called with (hwnd, WM_TIMER, timer id, timeGetTime()).
using TIMERPROC = std::function<void(HWND, UINT, UINT_PTR, DWORD)>;

// With hwnd 0 and id 0 a new id is made; with a window, (hwnd, id) names the timer and setting it again replaces
// it. Returns the id, or 0 when no callback is given. Intervals below 10 ms run at 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
bool KillTimer(HWND hwnd, UINT_PTR id);
DWORD timeGetTime();  // milliseconds, wrapping at 2^32
void Sleep(DWORD ms);  // blocks: no timer fires during it
void DoEvents();       // lets pending events and due timers run

class TimerEngine {
 public:
  // The virtual clock starts at startMs; time moves only through advance(), Sleep and DoEvents.
  static void useVirtualClock(qint64 startMs = 0);
  static void useRealClock();
  static bool isVirtual();
  // Kills every timer and leaves the modal runner and the DoEvents step at their defaults.
  static void reset();
  // Virtual clock: moves time on, firing the timers that fall due, in time order (a callback may set or kill
  // timers, or run DoEvents). Real clock: runs the event loop for that long.
  static void advance(qint64 ms);
  static qint64 now();
  // How far one DoEvents moves the virtual clock (10 ms unless set), so a wait loop around DoEvents ends.
  static void setDoEventsStep(qint64 ms);
  // Virtual clock: how far every reading of the clock (now(), timeGetTime) moves it on afterwards, as time goes on
  // while code runs between two readings (0 unless set: the clock stands still between its readings).
  static void setReadStep(qint64 ms);
  static int activeTimers();
  static bool isActive(HWND hwnd, UINT_PTR id);
};

// A modal loop: a dialog or a modal form shown, waiting for its answer.
struct ModalRequest {
  QString kind;     // "MessageBox", "OpenFile", "SaveFile", "Color", "Font", "Folder", "Popup", "Form"
  QString caption;  // the dialog's title or the form's name
  QString text;     // the message
  HWND owner = 0;
  QVariantMap detail;  // the kind's own parameters
};

class ModalLoop {
 public:
  // The runner answers every modal request instead of the real dialog; a test installs one to script answers
  // (calling DoEvents or TimerEngine::advance inside it lets timers and the hook run during the "dialog").
  using Runner = std::function<QVariant(const ModalRequest&)>;
  static void setRunner(Runner runner);  // empty = the real dialogs
  static bool hasRunner();
  // Runs a modal loop: the runner if one is set, else realRun (which shows the dialog and returns its answer).
  static QVariant run(const ModalRequest& request, const std::function<QVariant()>& realRun);
  static int depth();  // how many modal loops are open now
};

}  // namespace win32
