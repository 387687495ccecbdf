// The chart's state that outlives its window while the add-in stays connected: the root of the chart shown,
// whether the last build listed procedures, and the expansion memory carried across a rebuild.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>

#include <optional>
#include <vector>

namespace Mod_Main {

inline QString MMn_CrtMd;  // module of the chart's root; empty while no chart is shown
inline QString MMn_CrtMm;  // member key of the root ("%Declare" for a declarations section)
inline bool MMn_CrtFl = false;  // the last build listed procedures below its root nodes
inline int MMn_CrtSx = 0;       // index of the node selected when the expansion memory was taken
inline std::optional<std::vector<int>> MMn_CrtEx;  // indexes of the expanded nodes; none = nothing remembered
inline bool MMn_EvtGd = false;  // the window is setting its own controls: their click handlers do nothing
inline bool MMn_NdcFg = false;  // a node click raised by the program (passes the mouse-state gates)

// The remembered states of the window's check boxes and level list, applied when it loads; each connection starts
// them afresh.
inline int MMn_CrtCm = 1;  // compact display ("FCk_CmpDs") on
inline int MMn_CrtDt = 1;  // detail view ("FCk_Info") on
inline int MMn_CrtLv = 0;  // list index of the display level ("FCx_DspLv"): all levels

inline void chart_window_defaults() {
  MMn_CrtCm = MMn_CrtDt = 1;
  MMn_CrtLv = 0;
}

// Everything above back to its start (tests).
inline void chart_reset() {
  chart_window_defaults();
  MMn_CrtMd.clear();
  MMn_CrtMm.clear();
  MMn_CrtFl = false;
  MMn_CrtSx = 0;
  MMn_CrtEx.reset();
  MMn_EvtGd = false;
  MMn_NdcFg = false;
}

inline const bool chartResetAdded = Srv_Reset::add(chart_reset);

}  // namespace Mod_Main
