// The definition lookups of the word at the caret and the search request they lead to.
#pragma once

#include "core/hooks/hook_state.h"

#include <QString>

namespace Mod_Post {
// The search request for the search window (consumed when it next refreshes).
inline QString MMn_ASrWd;
inline QString MMn_ASrMd, MMn_ASrMm;
inline qint32 MMn_ASrSc = 0;  // 0 partial, 1 whole word
}  // namespace Mod_Post

QString Set_DCl_DSt(const QString& module, const QString& member);
QString Set_Ctl_DSt(const QString& module, const QString& member);
QString Set_Prc_DSt(const QString& module, const QString& member, const QString& hint);
void Set_ASR_Cnd(bool allowModifiers);
