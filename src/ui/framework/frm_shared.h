// Module variables of the main module that the window framework is the lowest library to use: the interface font,
// screen units and line pitches the connection measures, the help file, and the pointer and list flags of the
// wrapped controls. The hook module reads the code font's pitch through Mod_FormS::lineHeight.
// Each variable has exactly this one home. Those the hook module uses as well live below, in the hook module:
// the window last let follow (Mod_Post::MMn_LstWH), the Access object of the control information
// (Mod_FormS::MMn_AcsNm, MFm_DsnNm), the scroll-bar writing flag, the flag of the left button held on the code
// scroll bar (Mod_Post::MPs_FSBDn, set by the hook, read by the image buttons) and the double-click and message registers
// (Mod_FormS::MMn_ScrFg, Mod_Post::MPs_DblCk, MPs_MsgCd); the drop-down word histories live with the project's
// analysis file (Mod_Main::MMn_SrcWd in core/store/project_histories.h).
#pragma once

#include "core/services/srv_reset.h"

#include <QList>
#include <QString>
#include <QStringList>


namespace Frm_Shared {

// The interface font chosen at connection.
inline QString MMn_SysFN = QStringLiteral("MS UI Gothic");
inline float MMn_SysFS = 9;  // its size in points
inline float MMn_FixFS = 10;  // size of the fixed-pitch font
inline int MMn_SysCS = 128;  // its character set

// Screen units: twips per pixel, the narrowest tool window and the rolled-up height (twips).
inline float MMn_TwpPX = 15;
inline float MMn_TwpPY = 15;  // down
inline float MMn_MinWd = 260 * 15;  // the narrowest tool window
inline float MMn_MinHt = 10 * 15;  // the rolled-up height

// Line pitches the connection measures for the code and tree fonts (0 until measured).
inline int MMn_LinHT = 0;  // code font line pitch, twips
inline int MMn_RowHT = 0;  // row height, twips: the line pitch but at least 25 pixels
inline int MMn_LinPC = 0;  // tree font line pitch, pixels

// The help file and the caption of its window.
inline QString MMn_HlpFl;
inline QString MMn_HlpTl;  // its window caption

// The open pop-up window ("Frm_PopUp" or "Frm_Snippet"); empty when none.
inline QString MMn_PUpFm;
// One shot: the next GotFocus of a wrapped text box does not select.
inline bool MMn_NoSel = false;
// The last mouse-down on a wrapped label or list was the right button; the list's selected row then.
inline bool MPs_RBtFg = false;
inline int MPs_RBtIx = 0;  // the list's selected row at that press
// Word's main window while the document generator drives it.
inline qintptr MMn_WrdWH = 0;
// Window flags cleared when a tool window is shown.
inline bool MMn_CtlNw = false;
inline bool MMn_EvtSk = false;  // one shot: the next event of the tool window is skipped
inline bool MMn_TreBz = false;  // the chart's tree is being expanded or collapsed by code

void reset();
inline const bool sharedResetAdded = Srv_Reset::add(reset);
// Every window unloaded and forgotten with its factory, and the forms run time's modal, pop-up and error runners
// back to their defaults.
void resetWindows();
inline const bool windowsResetAdded = Srv_Reset::add(resetWindows, Srv_Reset::Stage::Activity);

}  // namespace Frm_Shared
