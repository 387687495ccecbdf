// The add-in put back as a fresh process has it, for the fixtures of the tests that run its services, hooks,
// windows and commands: one call.
#pragma once

#include "core/services/srv_reset.h"
#include "support/window_system.h"

namespace vyxtest {

// Every reset the linked modules registered (windows, hooks and timers first, then the module state, then the link
// tables), then the window system's stand-in.
inline void resetAddinState() {
  Srv_Reset::resetAll();
  resetWindowSystem();
}

}  // namespace vyxtest
