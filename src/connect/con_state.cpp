#include "connect/con_state.h"

namespace Mod_Main {

void con_reset() {
  MMn_KWdTx.reset();
  MMn_KWdBn.reset();
  MMn_LinHT = MMn_RowHT = MMn_LinPC = 0;
  MMn_ColSp = QStringLiteral("\t");
  MMn_ColS2 = QStringLiteral(" ");
  MMn_SnpEn = MMn_VerUp = false;
  MMn_StaEr.clear();
  MMn_CrtCp = MMn_CrtDt = 1;
  MMn_CrtLv = 0;
  MMn_IfmEv = 1;
  MMn_IfmPS = 0;
}

}  // namespace Mod_Main

namespace Con_Links {

void reset() {
  Lod_Snp_Opt = nullptr;
  releaseWord = nullptr;
}

}  // namespace Con_Links
