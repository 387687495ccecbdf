// The histories a project's analysis file carries besides the change history and update stamps: they exist
// while a project's data is loaded (the analysis file's load creates them, its save releases them).
#pragma once

#include "core/services/mod_main.h"

#include <array>

namespace Mod_Main {

using History = vb::KeyedCollection<QString>;

inline std::unique_ptr<History> MMn_ExpCd;                 // disabled-code list
inline std::array<std::unique_ptr<History>, 3> MMn_SrcWd;  // drop-down word lists 0 to 2, newest first
inline std::unique_ptr<History> MMn_CrtHs;                 // chart history, newest first
inline std::unique_ptr<History> MMn_CtlHs;                 // control-structure procedure history, newest first
inline QString MMn_ExsPm;  // folder comparison: folder 1 TAB folder 2 TAB command
inline QString MMn_DifFd;  // code-snapshot folder of the code-diff window

}  // namespace Mod_Main
