// One registry of the resets of module state and link tables. Each module registers its reset once, in the header
// that declares the state it resets (an inline variable, so the registration runs wherever that state is compiled
// in), and Srv_Reset::resetAll() puts the whole add-in back as a fresh process has it: the one call of the test
// fixtures, which a module added later cannot be left out of.
#pragma once

namespace Srv_Reset {

// When a reset runs among the others: what may still call into windows, timers, hooks and links first, then the
// module state, then the link tables.
enum class Stage { Activity, State, Links };

// Adds `reset` to the registry (a second registration of the same function changes nothing); returns true, for
// the registering inline variable.
bool add(void (*reset)(), Stage stage = Stage::State);
// Runs every registered reset, stage by stage, each stage in the order of registration.
void resetAll();

}  // namespace Srv_Reset
