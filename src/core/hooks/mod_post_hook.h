// The code-window hooks: the message hook and its window classification, the hook-check, focus, gesture and
// unload timers, the project switch, edit recording, and the key, wheel and mouse handlers that turn input in
// the IDE into the add-in's commands. No message is ever changed or eaten.
#pragma once

#include "core/hooks/hook_state.h"
#include "platform/win32/win32_types.h"

#include <QString>

// --- message hook -------------------------------------------------------------------------------------------
void Start_MHk_Post();  // idempotent
void Stop_MHk_Post();   // idempotent
// The hook taken off for the analysis: the keys and clicks that come meanwhile are held.
void Pause_MHk_Post();
// The hook put back after the analysis (Ctl_MHk_Prc): the held keys and clicks reach it, in their order.
void Resume_MHk_Post();
// The message hook's procedure: reads each message of the IDE's thread and dispatches it.
win32::LRESULT Rciv_MHk_WMsg(int nCode, win32::WPARAM wParam, win32::LPARAM lParam);
// The kind of window the message is for: 777 tool window, 888 pop-up, IDE window type, -1 other.
qint32 Chk_Win_Typ(const win32::MSG& msg);
void Start_MHk_MBox(qintptr owner);  // centres the next message box over the owner window
// The message-box hook's procedure: centres the box once and removes itself.
win32::LRESULT Rciv_MHk_Mbox(int nCode, win32::WPARAM wParam, win32::LPARAM lParam);

// --- timers -------------------------------------------------------------------------------------------------
bool Set_Timer(bool on);       // switches the focus timer; answers whether it was running
int Focus_Interval();          // FTime x 100 + 50 ms
void Ctl_MHk_Prc();            // starts the 500 ms hook check unless it runs; VB6: installs the hook
// The hook check (500 ms): removes the hook while a dialog of the IDE is up, puts it back after.
void Rciv_MHk_Tmr(win32::HWND, win32::UINT uMsg, quintptr, win32::DWORD);
// The focus timer: gives the focus to the tool window under the pointer.
void Rciv_Fcs_Tmr(win32::HWND, win32::UINT uMsg, quintptr, win32::DWORD);
// The unload timer of the fatal stop: unloads the add-in.
void Rciv_Unl_Tmr(win32::HWND, win32::UINT uMsg, quintptr, win32::DWORD);
int Start_Unl_Tmr();           // the one-second unload timer of the fatal stop; answers its id
void Kill_Hook_Timers();       // hook check, focus and gesture timers off (failure report, disconnection)

// --- project switch and protection -----------------------------------------------------------------------------
bool Chk_Protect(bool message);  // true when there is no project or it is locked; message shows why
// A project switch: unloads the old project's data and tells the windows; false for the same project.
bool Chk_Prj_Chg(bool keepProgress);

// --- edit recording, context menu, code keys ---------------------------------------------------------------------
bool Upd_Edt_Inf();  // records the edit of the caret line in the change history once the caret has left it
void Set_Ctx_Mnu();  // enables the code window's context menu entries for the caret's word
bool Chk_Key_Cod();  // the last key (MPs_KeyCd) is one that edits or moves in the code
bool Chk_Key_Cod(qint32 vk);  // the key is one that edits or moves in the code

// --- keys and wheel ------------------------------------------------------------------------------------------
void WRec_Rcv_KeyDown(const win32::MSG& msg);  // key down in the code window
void WRec_Com_KeyUp(const win32::MSG& msg);  // key up in any window: the add-in's shortcut keys
void WRec_Rcv_KeyUp(const win32::MSG& msg);  // key up in the code window
void WRec_Rcv_MWheel(const win32::MSG& msg);  // wheel in the code window

// --- mouse buttons and gestures ----------------------------------------------------------------------------------
void WRec_Rcv_LBtDown(const win32::MSG& msg);  // left button down
void WRec_Rcv_LBtUp(const win32::MSG& msg);  // left button up
void WRec_Rcv_LBtDblClk(const win32::MSG& msg);  // left double-click
void WRec_Rcv_RBtDown(const win32::MSG& msg);  // right button down
void WRec_Rcv_RBtUp(const win32::MSG& msg);  // right button up
void WRec_Rcv_MBtDown(const win32::MSG& msg);  // middle button down
void WRec_Rcv_MBtUp(const win32::MSG& msg);  // middle button up
void WRec_Rcv_MMove(const win32::MSG& msg);  // pointer move: window cycling and gestures while a button is held
// The gesture timer: a held button over the code or tool window opens the pop-up.
void Rciv_PUp_Tmr(win32::HWND, win32::UINT, quintptr, win32::DWORD);
// pattern "" = the buttons held now; else three digits left, right, middle ("100", "110", "011", "001").
void Disp_MEv_Prc(const QString& pattern);
