// Window services of the tool windows: the standard panel layout and the code scroll bar that mirrors the code
// pane, the command states of the add-in and the IDE, the result-view area and the drop-down views.
#pragma once

#include <QString>

#include <functional>

namespace vb::forms {
class Form;
}

namespace Mod_FormS {
inline bool MMn_ScrFg = false;  // the code scroll bars are being written: their change events are ignored
inline bool MMn_MaxFg = false;  // the first code window has been maximised for the option
// Told when MMn_ScrFg changes (the scroll-bar wrapper of the window layer listens).
inline std::function<void(bool writing)> scrollWriting;
}  // namespace Mod_FormS

bool Is_Tool_Window(const QString& name);  // the ten tool windows with the standard panels
// Shows or hides the tool window's menus, toolbar and code scroll bar as its height and settings ask.
void Dsp_Scr_Bar(vb::forms::Form& form);
void Set_Scr_Bar();  // places every visible code scroll bar at the code pane's top line
void Set_Obj_Btn(bool moduleStates);  // enables the object buttons of the IDE's bars for the active project
qint32 Cnt_Des_Win();  // number of open code windows (and designers in VB6)
