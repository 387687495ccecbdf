// The one error protocol of the add-in: kind "S" passes an error up with its call chain, kind "E" (event
// handlers, timers, hooks) ends it in the failure report; error 9999 is a soft message; the fatal stop unloads
// the add-in. The call chain is recorded by VB_PLACE guards as the exception passes.
#pragma once

#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"

#include <QString>

#include <exception>
#include <functional>

// Called inside a catch block with the kind letter and the place "<object> -> <procedure>[detail]". Kind "S"
// adds the place (and the places the guards recorded below it) to the chain and raises the first error again;
// any other kind ends the failure in the report (or the soft message) and returns. A procedure that calls this
// with "S" has no VB_PLACE guard of its own (the place would be recorded twice).
void Error_Dis(const QString& kind, const QString& place, int step = 0);

// Raises the soft stop: the user sees the message ("|" = line break) instead of a failure report.
[[noreturn]] void Srv_Sft_Err(const QString& message);
// The soft stop of project information that cannot be read (a designer or component the IDE does not give):
// what the user can do about it, with the edition's menu named, and "(Code=" code ")" at the end.
[[noreturn]] void Srv_Prj_Err(const QString& code);

// The failure report; called by Error_Dis only. `code` is the ending handler's place and line suffix.
void Sys_Err_Rpt(const QString& code);

// The fatal stop: shows the text (when not empty) and unloads the add-in one second later.
void Sys_Err_Prc(const QString& text);

// The parts of an entry point's error handling, for Error_Dis_E: the start answers the places recorded before
// the entry began; the end reports the entry's own failure with kind "E" and gives the earlier places back;
// Srv_Ent_Fin closes an entry whose body ran to its end.
int Srv_Ent_Bgn() noexcept;
// Reports the entry's failure (kind "E") at its place and restores the outer places.
void Srv_Ent_End(const QString& place, int outer) noexcept;
void Srv_Ent_Fin() noexcept;  // closes an entry whose body ran to its end

// An entry point (event handler, timer, hook, menu click): runs the body and ends any error in the failure
// report with the entry's place. Answers whether the body ran to its end. Nothing ever leaves it.
template <class Body>
bool Error_Dis_E(const QString& place, Body&& body) noexcept {
  const int outer = Srv_Ent_Bgn();
  try {
    body();
    Srv_Ent_Fin();
    return true;
  } catch (...) {
    Srv_Ent_End(place, outer);
    return false;
  }
}

// Runs one step with errors ignored: answers the error number (0 when none) and leaves it in MMn_ErrNo.
// Places recorded by the step's own failure are dropped; a chain already under way is kept.
int Ign_Err(const std::function<void()>& step) noexcept;

// The stages of the failure report at which upper layers clean up (windows, timers, hook, store, Word).
enum class Srv_Cln_Stg {
  DisableTimers,     // disable every timer control of every loaded add-in form
  StopHook,          // remove the message hook; stop the hook-check, focus and gesture timers
  UnloadWindows,     // unload every add-in form; empty the open-window lists
  ReleaseWord,       // make Word visible again and release it
  ResetStore,        // empty the analysis store
  RestartHookCheck,  // start the hook-check timer again
};
// Registers a clean-up step; answers an id for Srv_Cln_Del. Steps of one stage run in registration order.
int Srv_Cln_Add(Srv_Cln_Stg stage, std::function<void()> step);
void Srv_Cln_Del(int id);  // removes the clean-up step registered under the id

// The text of the error being handled: its number and description (a non-VB exception counts as error 51).
struct Srv_Cur_Err {
  int number = 0;
  QString description;
};
// The number and description of a caught exception; a non-VB exception is error 51.
Srv_Cur_Err Srv_Err_Of(std::exception_ptr e);

namespace Mod_Main {
void srv_reset_errors();  // the protocol's state and the clean-up registry back to their start
}
