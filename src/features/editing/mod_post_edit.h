// The typing assistance of the code window and the property procedures: block-end completion after Enter,
// shorthand expansion of the line just left, and property procedures for selected declarations.
#pragma once

#include <QString>

namespace Mod_Post {

// After Enter: writes the closing statement of the block opened above the caret; True when the statement above
// opens a block (whether or not a closing statement was written).
bool Add_End_Wrd();
// After Enter or Down: rewrites the shorthand forms of the line just left; True when it rewrote the line.
bool Rev_Inc_Sta();
// Puts property procedures for the selected module-level variables on the clipboard.
void Gen_Pro_Prc();

// The property procedure text of the declarations in `lines` (continuations joined); empty when none qualifies.
QString Gen_Pro_Txt(const QStringList& lines);

}  // namespace Mod_Post
