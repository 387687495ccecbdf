// The result area of the search and control-structure windows and the drop-down views, following the mouse.
#pragma once

namespace vb::forms {
class Form;
}

// Mode 1 lays the result area out by the window's list-size mode; 0 follows the mouse; 2 returns to the
// window's own setting once the mouse is away.
void Ctl_RVw_Rsz(int mode);
void Ctl_DDL_Viw();  // shows or hides the current tool window's drop-down history list
// The result area below the command strip (list-size mode 1) or over it (0).
void Rvw_Apply_Layout(vb::forms::Form& form);
