/*
 * Empties the start-up results so that no connection inherits earlier ones.
 */
#include "connect/con_state.h"

namespace Mod_Main {

void con_reset() {
  MMn_KWdTx.reset();
  MMn_KWdBn.reset();
  MMn_SnpEn = MMn_VerUp = false;
  MMn_StaEr.clear();
}

}  // namespace Mod_Main
