// The definition lookups of the word at the caret and the search request they lead to.
#pragma once

#include "core/hooks/hook_state.h"

#include <QString>

namespace Mod_Post {
// The search request for the search window (consumed when it next refreshes).
inline QString MMn_ASrWd;
inline QString MMn_ASrMd, MMn_ASrMm;  // module and member of the requested search
inline qint32 MMn_ASrSc = 0;  // 0 partial, 1 whole word
}  // namespace Mod_Post

// The definition text of a module-level name at the caret, for the status and tooltip.
QString Set_DCl_DSt(const QString& module, const QString& member);
// The definition text of a control or module name at the caret.
QString Set_Ctl_DSt(const QString& module, const QString& member);
// The definition text of a procedure at the caret; the hint narrows which one.
QString Set_Prc_DSt(const QString& module, const QString& member, const QString& hint);
// Leaves a search request for the caret's word (MMn_ASr*) for the search window.
void Set_ASR_Cnd(bool allowModifiers);
