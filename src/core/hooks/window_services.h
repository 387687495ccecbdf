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
void Dsp_Scr_Bar(vb::forms::Form& form);
void Set_Scr_Bar();
void Set_Obj_Btn(bool moduleStates);
qint32 Cnt_Des_Win();
