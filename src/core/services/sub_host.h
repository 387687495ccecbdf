// What the add-in knows of its host: the bound host application and its main window, the host file and project
// names from the IDE caption, module type codes, the module of the window in front, and the product title.
#pragma once

#include <QString>
#include <QStringList>

namespace vbe {
class CodeModule;
class VBProject;
class VBComponent;
}  // namespace vbe

// The edition's product title (" Trevik for Access VBA " ...), the title of every message and report.
QString Set_Pro_Nam();

// Binds the host application and finds its main window (Mod_Main::MMn_HstFg tells the outcome); a failure is
// announced only for connection mode 0.
void Ref_Hst_App(int connectMode);
// The host file name shown in the IDE main window's caption ("" when none).
QString Get_HFl_Nam();
// The active project's name ("" when the IDE has no project).
QString Get_Prj_Nam();
// The module type code of a component (0 when missing; the VB6 edition gives an MDI form as a form, 5); sets
// MRf_HstOb and MMn_ErrNo.
qint32 Rev_Mdl_Typ(const QString& name);
// True when the component exists in the active project and the analysis handles its type.
bool Chk_Mdl_Typ(const QString& name);
// The same test for a component's host type code.
bool Chk_Mdl_Typ(int hostType);
// The analysable module a window caption shows ("" when none).
QString Chk_Win_Cap(const QString& caption);
// Leaves the module of the window the programmer is looking at in MRf_MdlNm ("" when none).
void Set_Mdl_Nam();

// Small helpers over the host model shared by the services.
vbe::VBProject* Srv_Act_Prj();                  // the active project, nullptr when none
vbe::VBComponent* Srv_Cmp_Of(const QString& name);  // a component of the active project, nullptr when none
QString Get_Win_Cap(qintptr hwnd);  // a window's caption up to its first NUL
QString Get_Win_Cls(qintptr hwnd);  // a window's class name up to its first NUL
bool Srv_Is_VB6();                  // the Visual Basic 6 build's rules apply (host kind "VB6")

// Whether the module may take a change: false, once the message naming the module and the size its file would have
// is shown (owner: the window it belongs to), when the save would refuse the module's file as larger than a module
// can be, with the change made (code: the module's code lines as the change would leave them; nullptr: as they
// stand, the change made already).
bool Chk_Cod_Siz(const vbe::VBComponent& component, const QStringList* code, const QString& owner);
// The module's code lines once `count` lines from `line` on gave way to the lines of `text` (split as the host's
// InsertLines splits them; no lines when `text` is null): what Chk_Cod_Siz measures before the change is made.
QStringList Get_Cod_Aft(const vbe::CodeModule& module, int line, int count, const QString& text);
// Chk_Cod_Siz of the module's code once `count` lines from `line` on gave way to `text` (Get_Cod_Aft), before the
// change is made; true for a module that belongs to no component.
bool Chk_Cod_Chg(const vbe::CodeModule& module, int line, int count, const QString& text, const QString& owner);
