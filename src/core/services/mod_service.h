// The service module: the one message box routine, the developer trace log, the two report channels and the
// opening of a report file in its associated program.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>

#include <array>

namespace Mod_Service {

inline std::array<int, 8> MSv_LogSt{};  // report channels 0-7: 0 closed, 1 open, 9 failed or disabled

void reset();  // closes open report files and resets the channel table
inline const bool serviceResetAdded = Srv_Reset::add(reset);

}  // namespace Mod_Service

// Shows a message ("|" = line break) and answers the button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No.
// icon: 0 none, 1 stop, 2 question, 3 exclamation, 4 information; buttons: 0 OK, 1 OK/Cancel,
// 3 Yes/No/Cancel, 4 Yes/No; deflt: default button 0-4 (system box only); owner: a loaded form's name or "".
int Srv_Dsp_Msg(const QString& text, int icon, int buttons, int deflt, const QString& owner);

// Says a message ("|" = line break) inside a window without waiting for an answer or taking the keyboard: what
// went wrong after the command that asked for it returned. In the named loaded form's window when it is on screen,
// else in the IDE's window; in the message box where neither is.
void Srv_Dsp_Ntc(const QString& text, int icon, const QString& owner);

// The text the system message box shows for a message, laid out for the given Windows major version.
QString Srv_Msg_Lay(const QString& text, const QString& osMajor);
// The system message box style for the codes (icon value + default value + button set).
int Srv_Msg_Sty(int icon, int buttons, int deflt);

// Appends one line to the developer trace log; nothing is ever reported.
void Srv_Put_Trc(const QString& text);
// The trace log's path: "Log/Trcfile.TXT" under the root of the data folders.
QString Srv_Trc_Pth();

// Writes one line to report channel 0 (execution statistics) or 1 (analysis errors); "#End" closes them all.
void Srv_Put_Log(const QString& text, int channel);
// The report file of a channel ("" for a channel without a report).
QString Srv_Log_Pth(int channel);

// Opens a file with the program the desktop has for it, or says that none could open it: at once where the desktop
// has no program for it, and inside the window of the form named owner (or the IDE's) where the program it started
// failed later.
void Opn_Prg_Fil(const QString& path, const QString& owner = QString());
// Opens a report file with its associated program, or says that there is none.
void Opn_Rel_Fil(const QString& path);
