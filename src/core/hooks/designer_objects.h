// The designer of the module being edited: its object window, the control that belongs to the code, the controls
// selected in the design view, a control by its reference text, the Access form or report in design view, and
// the Ctrl+5 entry of the control information.
#pragma once

#include <QString>

#include <vector>

namespace msaccess {
class Control;
class DesignObject;
}  // namespace msaccess

namespace Mod_FormS {
inline msaccess::DesignObject* MMn_AcsOb = nullptr;  // the form or report held for control information
inline QString MMn_AcsNm;                           // its name ("Form_"/"Report_" removed)
inline QString MMn_AcsKd;                           // "F" form, "R" report
inline QString MFm_DsnNm;                           // module of the form or report in design view
inline qintptr MFm_DocWH = 0;                       // the Access document window found last
}  // namespace Mod_FormS

void Dsp_Obj_Win();  // shows the object (designer) of the caret's module and selects its control
void DSp_Obj_Acs();  // Access: shows the object of the code and selects the control at the caret
// Selects the control of that name in the Access design view; false when not found.
bool Sel_Ctl_Acs(const QString& name);
void Dsp_Obj_VB();  // VB6: shows the designer of the caret's module
// The controls selected in the design view of the module's form or report.
void Ref_Sel_Ctl(std::vector<msaccess::Control*>& selected, const QString& module);
// The control a text names ("Name" or "Name(Index)") in the design view.
msaccess::Control* Ref_Control(const QString& text, const QString& module);
void Dsp_Inform(const QString& mode);  // opens the control-information window; mode "I" for the caret's module

QString Chk_Acs_Obj(bool show);  // the module of the Access object in front (or the code pane's); show brings it up
// Brings the module's Access object into design view; false when it cannot.
bool Chk_AOb_Act(const QString& module, bool quiet);
