// The hook module's state that the shared services write: the selection the add-in made in the code pane and the
// pending unload timer. The hook subsystem adds its own variables to this namespace.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>

namespace Mod_Post {

inline QString MPs_SamWd;      // the word or hit that the last jump selected and read back
inline bool MPs_SamSl = false; // the pane's selection still shows MPs_SamWd
inline int MPs_UnlTm = 0;      // the one-second unload timer of the fatal stop; 0 when none is pending

void srv_reset();
inline const bool postResetAdded = Srv_Reset::add(srv_reset);

}  // namespace Mod_Post
