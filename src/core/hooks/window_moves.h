// Focus between the code window and the current tool window, the walk back through visited positions, moving an
// add-in window with Ctrl+arrow keys, the code/object window switch and the multi-window display.
#pragma once

#include <QString>

void Chg_Focus();
void Mov_Prc_Key(int step);
void Mov_Window();
void Chg_Window(const QString& form, const QString& module);
void Set_Win_Dis();
