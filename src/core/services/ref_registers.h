// The current-record and caret registers of Mod_Ref: one set shared by the code-pane readers and the record
// unpackers, so the current module is the caret's or that of the last record read, whichever came last. The
// analysis engine's part of Mod_Ref (the store and the run) is core/analysis/mod_ref.h.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>

namespace Mod_Ref {

inline QString MRf_MdlNm;  // current module
inline QString MRf_MemNm;  // current member key
inline qint32 MRf_LinNo = 0;  // caret line (absolute)
inline qint32 MRf_ColNo = 0;  // caret column (bytes)
inline qint32 MRf_TopLn = 0;  // first visible line of the pane
// Selection start line and column, end line and column.
inline qint32 MRf_SelSL = 0, MRf_SelSC = 0, MRf_SelEL = 0, MRf_SelEC = 0;
inline qint32 MRf_SelLC = 0;  // number of selected lines
inline qint32 MRf_WrkLn = 0;  // work line
inline qint32 MRf_MemSL = 0;  // start line of the current member
inline qint32 MRf_MemHL = 0;  // header line (first line of the comment block above the declaration)
inline qint32 MRf_MemBL = 0;  // body line (the declaration)
inline qint32 MRf_MemCL = 0;  // line count of the member
inline qint32 MRf_PrcKd = 0;  // host procedure kind: 0 Sub/Function, 1 Let, 2 Set, 3 Get
inline QString MRf_ApiNm;     // name of the Declare statement at the caret
inline QString MRf_Sentc;     // statement being processed

// Fields of the module and member records unpacked last.
inline QString MRf_MdlTp, MRf_MdlCm, MRf_HstOb;
inline QString MRf_MemKd, MRf_MemSc, MRf_MemSk, MRf_MemCm;  // member kind, scope, sub-kind and header comment
// Member line counts: boilerplate, code, comment, blank, declarations, deepest nesting.
inline qint32 MRf_StaLn = 0, MRf_CodLn = 0, MRf_CmtLn = 0, MRf_BlkLn = 0, MRf_DecCt = 0, MRf_NstMx = 0;
// Definition name, scope, kind, type, dimensions, value and comment.
inline QString MRf_DefNm, MRf_DefSc, MRf_DefKd, MRf_DefTp, MRf_DefDm, MRf_DefVl, MRf_DefCm;
// Empties the seven fields of the definition record above.
void clearDefinitionFields();

// The current component: its name (the host object is looked up by name when needed).
inline QString MRf_CmpOb;

// The project whose store is loaded, and its host file name.
inline QString MRf_PrjNm;
inline QString MRf_HFlNm;  // host file name of the loaded project

// The shared text buffer of long texts and its write position.
inline QString MRf_TxtBf;
inline qint32 MRf_TxtPs = 1;  // next write position in the buffer (1-based)

void srv_reset();
inline const bool registersResetAdded = Srv_Reset::add(srv_reset);

}  // namespace Mod_Ref
