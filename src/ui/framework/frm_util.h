// Small helpers the framework's modules share: the focus timer, letting events run, messages, settings access
// and running a step with its errors ignored.
#pragma once

#include "core/store/mod_sysinf.h"

#include <QString>

#include <functional>

namespace vb::forms {
class Control;
class Form;
class PictureBox;
}

namespace frm {

bool setTimer(bool on);         // the focus timer; answers whether it ran before
// Stops the focus timer for a scope and gives it its state back however the scope ends.
class TimerOff {
 public:
  TimerOff() : was_(setTimer(false)) {}
  ~TimerOff() { setTimer(was_); }
  TimerOff(const TimerOff&) = delete;
  TimerOff& operator=(const TimerOff&) = delete;

 private:
  bool was_;
};
void doEvents();
bool anyFormLoaded();
// Exclamation message with OK and no owner.
void warn(const QString& text);
int message(const QString& text, int icon, int buttons, int deflt = 0, const QString& owner = {});
// Runs a step with its errors ignored; true when it ran through.
bool tryStep(const std::function<void()>& step);
bool analyse(bool keepHook);    // the analysis entry
inline store::SysInfRecord& sys() { return Mod_SysInf::SysInf; }
bool isAccessHost();
// Places a control in the middle of a picture box's inner area (the box that holds it).
void centreIn(vb::forms::Control& inner, const vb::forms::PictureBox& outer);
// Gives a banner's picture box its mark: the message boxes' exclamation icon at list size, on the box's colour.
void setBannerMark(vb::forms::PictureBox& mark);
// Reads the caret and shows the code window of its module; a project that names no module (a locked one) shows none.
void showCaretModuleCode();

}  // namespace frm
