// Where the programmer has worked: the change history (newest first), the module and member update stamps, moving
// inside the current member, and the stored positions that lead a window's view back to where it started.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>

namespace Mod_Sub {
// The last position registered in the change history; a registration equal to it is skipped.
struct LstSf {
  QString mdl;
  QString mem;
  qint32 line = -1;
};
inline LstSf MSb_LstSf;  // the last position registered in the change history
void srv_reset();
inline const bool historyResetAdded = Srv_Reset::add(srv_reset);
}  // namespace Mod_Sub

// The change-history key of a member: the qualified key. The point keeps "AB"."c" and "A"."Bc" apart.
QString Srv_His_Key(const QString& module, const QString& member);

void Set_Sif_Inf();  // registers the caret position in the change history; the current-record registers stay
void Add_SIf_His();  // the command "変更履歴登録"
// Update stamps: mode 1 gets the item under the key, other modes put it; level 1 modules, others members.
bool Prc_Upd_Inf(qint32 mode, qint32 level, const QString& key, QString& item);
void Mov_Prc_His(qint16 mode);  // 1 definition line, 2 last changed line, 3 last line of the current member
bool Chk_SLine(const QString& record);  // the caret is away from the stored position
void Bak_SLine(const QString& record);  // back to the stored position, if its member still exists
