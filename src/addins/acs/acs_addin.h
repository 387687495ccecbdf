// The Access build of the add-in: the class the host's add-in manager creates through the class registry
// ("VyxAcs.Connect"), and the entry points the registry calls.
#pragma once

#include "platform/com/type_library.h"

namespace acs {

com::TypeLibrary typeLibrary();
// Fills the add-in's links to the subsystems this build holds.
void installFeatures();

}  // namespace acs
