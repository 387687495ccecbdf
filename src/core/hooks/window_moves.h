// Focus between the code window and the current tool window, the walk back through visited positions, moving an
// add-in window with Ctrl+arrow keys, the code/object window switch and the multi-window display.
#pragma once

#include <QString>

void Chg_Focus();  // gives the focus to the tool window under the pointer
void Mov_Prc_Key(int step);  // moves by step through the change history (Ctrl+B walk)
void Mov_Window();  // Ctrl+arrow moves the add-in window that has the message
// Re-parents the tool window for the IDE or the host, as the editing mode asks.
void Chg_Window(const QString& form, const QString& module);
void Set_Win_Dis();  // toggles the tool window's caption display and keeps its client area in place
