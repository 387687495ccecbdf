// The subsystems this build holds, joined to the add-in's links. A subsystem that joins the build adds its
// registration here; the commands that need one that is missing stay present but disabled.
#include "addins/acs/acs_addin.h"

#include "core/connect/con_state.h"

namespace acs {

void installFeatures() {
  Con_Links::reset();
}

}  // namespace acs
