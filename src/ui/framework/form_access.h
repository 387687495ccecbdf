// Small helpers of the windows: a control of a form by name that must be there, a control added with its caption
// at its place, the focus timer held off for a scope and given back its state on every way out, a flag raised for a
// scope, and the analysis run of a refresh.
#pragma once

#include "core/analysis/mod_ref.h"
#include "core/services/srv_links.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_base.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/mod_form.h"

#include <optional>

namespace Mod_Form {

// The control of that name (and index), or vb::Error 730 when the form has none.
template <class T>
T& at(vb::forms::Form& f, const char* name, std::optional<int> index = {}) {
  T* c = f.find<T>(QLatin1String(name), index);
  if (!c) throw vb::Error(vb::forms::ErrNoSuchControl, QLatin1String(name));
  return *c;
}

// A control added to the form (in `container`, or on the form itself) with its caption, at its place (twips).
template <class T>
T& captioned(vb::forms::Form& f, const QString& name, vb::forms::Control* container, const QString& caption, int left,
             int top, int width, int height) {
  T& c = f.add<T>(name, container);
  c.setCaption(caption);
  c.Move(left, top, width, height);
  return c;
}

class TimerOff {
 public:
  TimerOff() : was_(Srv_Links::Set_Timer ? Srv_Links::Set_Timer(false) : false) {}
  ~TimerOff() {
    if (Srv_Links::Set_Timer) Srv_Links::Set_Timer(was_);
  }
  TimerOff(const TimerOff&) = delete;
  TimerOff& operator=(const TimerOff&) = delete;

 private:
  bool was_;
};

// Raises a flag for a scope and lowers it again however the scope ends: a step's guard against running into itself
// (`if (busy) return; FlagOn on(busy);`) or a state that holds while the step runs.
class FlagOn {
 public:
  explicit FlagOn(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagOn() { flag_ = false; }
  FlagOn(const FlagOn&) = delete;
  FlagOn& operator=(const FlagOn&) = delete;

 private:
  bool& flag_;
};

// The refresh's analysis run: marks the window's data current and analyses the project; when the user cancelled
// the analysis the window unloads and the answer is false.
inline bool Run_Anl_Inf(vb::forms::Form& form) {
  MMn_IfmOK = true;
  if (Frm_Links::Get_Pgm_Inf)
    Frm_Links::Get_Pgm_Inf(false);
  else
    Mod_Ref::Get_Pgm_Inf(false);
  if (!Mod_Ref::MRf_CanFg) return true;
  vb::forms::Forms::Unload(form.Name());
  return false;
}

}  // namespace Mod_Form
