// State of the definitions window that outlives the window: the list mode and detail kind, the kind and scope
// options, the detail switch, the selection string, the remembered selections and the position to go back to.
// A new analysis store resets it (values_feature.cpp chains the reset to the store's).
#pragma once

#include "core/services/srv_reset.h"

#include <QString>

#include <array>

namespace Mod_Value {

struct VlDtl {
  QString DtlKd;  // "V" properties, "T" members of a type, "N" members of an enum, "" before the first detail
  int SelOn = 0;  // 0 normal list, 1 selection list
};

inline VlDtl MMn_VlDtl;  // the detail pane: what it shows and whether the list is a selection list
inline int MMn_VlKnd = 0;  // 0 all, 1 variables, 2 constants, 3 types, 4 enums
inline int MMn_VlScp = 0;  // 0 procedure, 1 module, 2 project
inline int MMn_VlDtV = 1;  // the detail pane is shown
inline QString MMn_VlFlt;  // the selection string of the last build, trimmed
inline std::array<QString, 2> MMn_VlSel;  // selected row's name per list mode
inline std::array<QString, 2> MMn_VlDSl;  // selected detail member per list mode
inline QString MMn_VlOrg;  // module TAB member TAB relative line of the last normal build
inline bool MMn_EvtSp = false;  // code is setting the window's controls: their handlers only store values

// The list mode as an index (0 or 1), whatever was stored.
inline int selOn() { return MMn_VlDtl.SelOn == 1 ? 1 : 0; }

// Back to the state of a new store.
inline void reset() {
  MMn_VlDtl = VlDtl{};
  MMn_VlKnd = 0;
  MMn_VlScp = 0;
  MMn_VlDtV = 1;
  MMn_VlFlt.clear();
  MMn_VlSel = {};
  MMn_VlDSl = {};
}

inline const bool valueResetAdded = Srv_Reset::add(reset);

}  // namespace Mod_Value
