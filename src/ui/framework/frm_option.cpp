/*
 * Defines registerOptionForms with an empty body, so calling it changes nothing.
 */
#include "ui/framework/frm_option.h"

namespace Mod_Entry {
void registerOptionForms() {}
}  // namespace Mod_Entry
