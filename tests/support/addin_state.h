// The add-in's shared state put back as a fresh process has it, for the fixtures of the tests that run its hooks,
// windows and commands.
#pragma once

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"

namespace vyxtest {

// The services' links, the analysis registers, the hook module's state and the settings, back to their start.
inline void resetAddinState() {
  Srv_Rst_All();
  Mod_Ref::reset();
  Hooks_Reset();
  Mod_SysInf::reset();
}

}  // namespace vyxtest
