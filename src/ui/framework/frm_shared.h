// Module variables that the window framework reads and writes but that belong to the connection (interface font,
// screen units, help file) and to the hook module (pointer and list flags). They live here until their owners
// take them over; every layer reaches them under these names. The scroll-bar writing flag and the double-click
// and message registers are the hook module's own (Mod_FormS::MMn_ScrFg, Mod_Post::MPs_DblCk, MPs_MsgCd).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Frm_Shared {

// The interface font chosen at connection.
inline QString MMn_SysFN = QStringLiteral("MS UI Gothic");
inline float MMn_SysFS = 9;
inline float MMn_FixFS = 10;
inline int MMn_SysCS = 128;

// Screen units: twips per pixel, the narrowest tool window and the rolled-up height (twips).
inline float MMn_TwpPX = 15;
inline float MMn_TwpPY = 15;
inline float MMn_MinWd = 260 * 15;
inline float MMn_MinHt = 10 * 15;

// The help file and the caption of its window.
inline QString MMn_HlpFl;
inline QString MMn_HlpTl;

// The open pop-up window ("Frm_PopUp" or "Frm_Snippet"); empty when none.
inline QString MMn_PUpFm;
// One shot: the next GotFocus of a wrapped text box does not select.
inline bool MMn_NoSel = false;
// The last mouse-down on a wrapped label or list was the right button; the list's selected row then.
inline bool MPs_RBtFg = false;
inline int MPs_RBtIx = 0;
// The left button went down on the current tool window's code scroll bar and is still down.
inline bool MPs_FSBDn = false;
// The tool window the focus decision last let follow.
inline qintptr MMn_LstWH = 0;
// Word's main window while the document generator drives it.
inline qintptr MMn_WrdWH = 0;
// The Access object whose controls the control-information window lists.
inline QString MMn_AcsNm;
// Window flags cleared when a tool window is shown.
inline bool MMn_CtlNw = false;
inline bool MMn_EvtSk = false;
inline bool MMn_TreBz = false;
// The three drop-down histories: search conditions, history filter words, definition filter words.
inline std::array<QStringList, 3> MMn_SrcWd;

void reset();

}  // namespace Frm_Shared
