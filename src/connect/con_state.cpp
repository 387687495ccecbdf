#include "connect/con_state.h"

namespace Mod_Main {

void con_reset() {
  MMn_KWdTx.reset();
  MMn_KWdBn.reset();
  MMn_ColSp = QStringLiteral("\t");
  MMn_ColS2 = QStringLiteral(" ");
  MMn_SnpEn = MMn_VerUp = false;
  MMn_StaEr.clear();
  MMn_IfmEv = 1;
  MMn_IfmPS = 0;
}

}  // namespace Mod_Main
