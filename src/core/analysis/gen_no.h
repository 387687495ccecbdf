// The generation of the analysis stamps: one more each time the update stamp MRf_UpdTS or the change stamp
// MRf_ChgTS is set or cleared, so that a window that remembers it sees every change, also two within the second
// the stamp texts count in. It never goes back, not even when the store is reset. Whoever sets a stamp sets it
// through Set_UpdTS or Set_ChgTS, which count it.
#pragma once

#include "core/analysis/mod_ref.h"

namespace Mod_Ref {

inline quint64 MRf_GenNo = 0;  // the generation; never goes back
inline quint64 Get_GenNo() { return MRf_GenNo; }  // the current generation

inline void Set_UpdTS(const QString& stamp) {  // sets the update stamp and counts a generation
  MRf_UpdTS = stamp;
  ++MRf_GenNo;
}

inline void Set_ChgTS(const QString& stamp) {  // sets the change stamp and counts a generation
  MRf_ChgTS = stamp;
  ++MRf_GenNo;
}

}  // namespace Mod_Ref
