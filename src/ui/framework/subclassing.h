// The list-view headers and function toolbars of the tool windows drawn in the add-in's own look: a near-white
// header with a soft raised edge and the caption 5 pixels in; toolbar buttons on the window colour.
#pragma once

#include "core/services/srv_reset.h"
#include "platform/forms/forms_base.h"
#include "platform/win32/system_info.h"

#include <QString>

namespace vb::forms {
class ListView;
class Toolbar;
}  // namespace vb::forms

namespace Mod_LvWndProc {
// The text colour of the owned list headers, the system's window text; the definitions window's detail labels too.
inline constexpr qint64 MLv_TxClr = vb::forms::kSystemColour | win32::COLOR_WINDOWTEXT;
// The slot of a (form, list view) pair, 1-16; 0 when the pair is not in the table.
int slotOf(const QString& form, const QString& list);
bool isSubclassed(int slot);
void LVw_SubClass(vb::forms::ListView& list);  // takes the list view's messages through the list window procedure
void LVw_UnSubClass(vb::forms::ListView& list);  // gives the list view its own window procedure back
void reset();
inline const bool resetAdded = Srv_Reset::add(reset);
}  // namespace Mod_LvWndProc

namespace Mod_TBWndProc {
int slotOf(const QString& form);  // 1-11, 0 when not in the table
bool isSubclassed(int slot);
void TBW_SubClass(vb::forms::Toolbar& bar);  // takes the toolbar's messages through the toolbar window procedure
void TBW_UnSubClass(vb::forms::Toolbar& bar);  // gives the toolbar its own window procedure back
void reset();
inline const bool resetAdded = Srv_Reset::add(reset);
}  // namespace Mod_TBWndProc
