// The system's message box: icons, button sets, default button and the answer, shown on a Qt message box or
// answered by the modal runner in tests. While it is up it is the foreground pop-up window and its owner is
// disabled, as the window system has it. And its form that holds nobody up: a message said inside a window.
#pragma once

#include "platform/win32/win32_types.h"

namespace win32 {

constexpr UINT MB_OK = 0;
constexpr UINT MB_OKCANCEL = 1;
constexpr UINT MB_ABORTRETRYIGNORE = 2;
constexpr UINT MB_YESNOCANCEL = 3;
constexpr UINT MB_YESNO = 4;
constexpr UINT MB_RETRYCANCEL = 5;
constexpr UINT MB_ICONHAND = 16;
constexpr UINT MB_ICONQUESTION = 32;
constexpr UINT MB_ICONEXCLAMATION = 48;
constexpr UINT MB_ICONASTERISK = 64;
constexpr UINT MB_DEFBUTTON1 = 0;
constexpr UINT MB_DEFBUTTON2 = 256;
constexpr UINT MB_DEFBUTTON3 = 512;
constexpr UINT MB_DEFBUTTON4 = 768;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Returns the answer. A runner answers with an int; no answer (the box closed) is Cancel where the box has
// Cancel, else its default button; an answer the box cannot give is reported and taken as the default button.
// The request's detail holds "type", "buttons" (the answers it offers) and "default".
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type);

// Says a message inside a top-level window of ours without waiting for an answer (what went wrong after the command
// that asked for it returned): a band across the window's foot with the icon of `type` (its MB_ICON bits), the
// text and an OK button that takes the band away; a later message replaces it. The band takes neither the keyboard
// nor the activation, and it lies within the window, so no click or key meant for another window reaches it.
// False, and nothing said, where the window is not one of ours on screen (hidden or minimised).
bool MessageNotice(HWND window, const QString& text, UINT type);

}  // namespace win32
