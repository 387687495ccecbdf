// The caret's place on the screen (for the windows that open beside it) and inserting a list's name at the caret.
#pragma once

#include "platform/win32/win32_types.h"

#include <QString>

namespace vb::forms {
class ListView;
}

namespace Mod_FormS {
inline win32::POINT MMn_CrtPt;  // the caret's screen position found last; (0, 0) when no code window matched
}

void Get_Crt_pos();  // finds the caret's screen position in the active code pane into MMn_CrtPt
// Inserts the selected row's name of the list at the caret; listName "FLv_Cntrl" keeps an element's index.
void Ins_Obj_Nam(const QString& rowText, const QString& listName, bool focus);
void Ins_Obj_Nam(vb::forms::ListView& list, bool focus);  // the same for the list view's selected row
