// The settings dialogs: the options window, the scroll-mouse dialog and the version window.
#pragma once

namespace Mod_Entry {
// Registers Frm_Option, Frm_Mouse and Frm_Version by name.
void registerOptionForms();
}  // namespace Mod_Entry
