// IDE state and commands: modifier keys, design and code-editing mode, showing code windows and the IDE's own tool
// windows, running IDE menu commands by caption, closing and splitting code windows.
#pragma once

#include <QString>

namespace vbe {
class VBComponent;
}

qint32 Chk_CSA_Key();   // 1 Ctrl + 2 Shift + 4 Alt for the keys held down
bool Chk_Des_Mod();     // the IDE has a project and is in design mode; shows or hides the edition toolbar
bool Chk_Edt_Mod();     // the programmer is editing code in the IDE
bool Chk_Run_Fnc();     // Chk_Edt_Mod, telling the programmer when it is not
void Set_Window(vbe::VBComponent* component, bool bookmark);  // shows and focuses the component's code window
void Set_Opt_Win(qint16 mode);  // 1 hides the Immediate, Project and Properties windows; others show them
void Dsp_AMd_Win(const QString& formName);  // shows the Access object of the form in design view (Access edition)
void Exc_IDE_Cmd(const QString& key);  // "Define", "Resume", "Code", "Obj", "Proj", "Prop", "Book", "WSpl" ...
void Cls_All_Win();  // closes every code and designer window and unloads the add-in's tool windows
qint32 Chk_Window(qint32 mode);  // index of another pane that shows the active pane's module, or 0
void Spl_Cod_Win();  // splits the active code window in two (the IDE's Split command)
