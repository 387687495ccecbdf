// What the start-up establishes that only the connection reads: keyword dictionaries, the version-change flag and
// the data-folder check's report. What the layers below read lives with them (the line pitches in the framework's
// Frm_Shared, the column separator of copies in Mod_Main, the chart's and the control information's remembered
// window states in their features); the links the features fill for the connection are Con_Links in
// ui/framework/frm_links.h.
#pragma once

#include "core/services/mod_main.h"
#include "core/services/srv_reset.h"
#include "platform/scripting/dictionary.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Mod_Main {

// Keywords of the language, compared ignoring case (the first spelling wins).
inline std::unique_ptr<vb::Dictionary<QString>> MMn_KWdTx;
// The same keywords, compared exactly.
inline std::unique_ptr<vb::Dictionary<QString>> MMn_KWdBn;

inline bool MMn_VerUp = false;  // the settings were re-initialised for a new program version
inline QString MMn_StaEr;       // what the data-folder check reported; empty when all went well

void con_reset();
inline const bool conResetAdded = Srv_Reset::add(con_reset);

}  // namespace Mod_Main
