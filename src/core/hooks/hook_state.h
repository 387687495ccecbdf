// The message hook's module state (Mod_Post): the hook and timer handles, the registers of the last message, the
// gesture and cycling state and the requests left for the tool windows. All of it lives on the one UI thread.
#pragma once

#include "core/services/mod_post.h"
#include "platform/win32/win32_types.h"

#include <QString>
#include <QStringList>

namespace Mod_Post {

// The message hook.
inline bool MPs_MHkFg = false;       // installed
inline qintptr MPs_MHkHd = 0;        // its handle
inline qintptr MPs_MBxHd = 0;        // the message-box centring hook
inline qintptr MPs_MBxOw = 0;        // the window the next message box is centred over

// Registers of the last message that passed the first gate.
inline qintptr MPs_MsgWH = 0;        // root owner of the message's window
inline qint32 MPs_WinTp = -1;        // 777 tool window, 888 pop-up, 0..15 IDE window type, -1 other
inline qint32 MPs_KeyCd = 0;         // wParam (the virtual key for key messages)
inline qint32 MPs_MsgCd = 0;         // 514 / 512 for the search and control-structure refresh, else 0
inline qint32 MPs_BtnKd = 0;         // last button down: 1 left, 2 right, 4 middle
inline bool MPs_PUpKd = false;       // a pop-up was open at the last key-down
inline bool MPs_PrjRf = false;       // the Project window was used: refresh the command states
inline bool MPs_FSBDn = false;       // the left button is held on the tool window's code scroll bar
inline bool MPs_PUpRc = false;       // the right press in the code window closed the pop-up
inline bool MPs_GstDn = false;       // the middle button took part in the last gesture

// Timers (ids; 0 when not running).
inline quintptr MPs_MHkTm = 0;       // hook check, 500 ms
inline quintptr MPs_FcsTm = 0;       // focus timer
inline quintptr MPs_PUpTm = 0;       // gesture timer

// Gestures and clicks.
inline win32::POINT MPs_PUpPt;       // pointer when the gesture timer started
inline bool MPs_PUpFg = false;       // the pop-up showing was opened by a gesture
inline bool MPs_DblCk = false;       // a double-click in the code window since the last left release
inline qint32 MPs_HisIx = 0;         // position of the Ctrl+B walk; 0 = none under way
inline QString MPs_EdtTx;            // caret line text at the last key release other than Enter
inline QString MPs_EdtLn;            // and its line number as text

// The word at the caret and its definition (the word finder fills them; the pop-up and search windows read them).
inline QString MPs_SelWd;            // the word
inline QString MPs_SelKd;            // its kind: "D" definition, "C" control/module, "P" procedure, "A" API, "M" own member
inline QString MPs_SelIx;            // its index part
inline QString MPs_SelQl;            // its qualifier
inline bool MPs_SelWt = false;       // the qualifier is the With block's target: the word is written ".word"
inline QString MPs_SelSf;            // the type-declaration character written right after it ("" when none)
inline QString MPs_SelMd, MPs_SelMm; // module and member of the caret
inline qint32 MPs_SelCl = 0;         // caret line
inline qint32 MPs_SelBc = 0;         // caret column in bytes
inline QString MPs_DefTx;            // definition text
inline QStringList MPs_DefCl;        // calls of the definition ("name TAB lines")
inline QString MPs_DefMd, MPs_DefMm; // where the definition is
inline qint32 MPs_DefLn = 0;  // its line
inline qint32 MPs_SrcKd = 0;         // the definition's search scope
inline bool MPs_SubFg = false;       // " Sub " stands before the caret: an event header
inline bool MPs_SrcFg = false;       // the search window is asking

// Shared with the tool windows and the focus timer.
inline bool MMn_PUpHl = false;       // the dispatch under way came from a held mouse button
inline qintptr MMn_LstWH = 0;        // the tool window brought forward last
inline QString MMn_SnpMd;  // the VB6 snippet assistant's view: "S" snippets, "H" history; "" before the first key
inline QStringList MMn_CycWn;        // window-cycling snapshot, most recent first
inline qint32 MMn_CycIx = 0;         // next index of the cycle (1-based); 0 none
inline bool MMn_CycFg = false;       // a cycling step happened during this left hold
inline bool MMn_ASrFg = false;       // search request: references of the caret's member
inline qint32 MMn_ASrKd = 0;         // scope of a pending search request
inline bool MMn_ACsFg = false;       // control-structure request
inline bool MMn_ACsCr = false;       // the control-structure window was already current
inline bool MMn_ACrFg = false;       // reference-chart request

// Cursors loaded at start-up: gesture/help, no-entry, wait, and the one restored after a gesture.
inline qintptr MMn_CurHl = 0;
inline qintptr MMn_CurNo = 0;  // no-entry cursor
inline qintptr MMn_CurWt = 0;  // wait cursor
inline qintptr MMn_CurEx = 0;  // the cursor restored after a gesture

// Every variable above back to its start (tests; a new connection). Kills no timer: see Hooks_Reset.
void hook_reset();

}  // namespace Mod_Post
