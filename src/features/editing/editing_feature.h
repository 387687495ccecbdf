// The code-editing commands: boilerplate insertion, assignment reversal and alignment, re-indentation, numeric
// line labels, block-end completion, shorthand expansion, property procedures, and the line-label, line-jump and
// trace-statement windows.
#pragma once

namespace features::editing {

// Fills the hook's links of the editing commands and registers the three windows by name.
void install();

}  // namespace features::editing
