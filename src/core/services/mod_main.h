// The shared module variables of the add-in's main module (Mod_Main) that every layer reads: edition and host
// binding, paths, mode flags, the input gates, the error protocol, the boilerplate list. Start-up fills them.
#pragma once

#include "core/services/srv_reset.h"
#include "platform/scripting/keyed_collection.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vbe {
class VBE;
}
class Srv_Bar;

namespace Mod_Main {

// Edition and host.
inline QString MMn_ProID;   // edition identifier: "VyxAcs", "VyxVB6", ...
inline QString MMn_ProNm;   // edition display name (the add-in library's file name)
inline QString MMn_HstKd;   // host kind: "Access", "VB6", "Excel", "Word"
inline QString MMn_PrgID;   // the add-in's entry in the IDE's add-in list
inline vbe::VBE* MMn_VBEOb = nullptr;  // the host's VBE root object
inline qintptr MMn_VBIWH = 0;  // IDE main window
inline qintptr MMn_HstWH = 0;  // host main window, 0 when not found
inline qint32 MMn_HstTI = 0;   // thread id of the host main window
inline bool MMn_HstFg = false; // the host application is bound

// The program's own version, shown in the failure log.
inline int App_Major = 0;
inline int App_Minor = 1;  // minor version
inline int App_Revision = 0;  // revision

// Windows version as read at connection.
inline QString MMn_OSMaj = QStringLiteral("6");
inline QString MMn_OSMin = QStringLiteral("1");  // minor version of Windows
inline QString MMn_OSCSD;  // service pack of Windows

// Paths: the add-in folder and the data folder (no final separator).
inline QString MMn_AppPt;
inline QString MMn_DatFd;  // the data folder

inline QStringList MMn_StaLs;  // the boilerplate list, entry 1 first

// Modes, fixed at connection.
inline bool MMn_MsrMd = false;  // statistics mode
inline bool MMn_DbgMd = false;  // debug mode
inline bool MMn_DevMd = false;  // developer mode
inline bool MMn_SnpEn = false;  // the snippet entries are offered (the folder "Velmora2" was there)
inline bool MMn_TrcOK = false;  // tracing may start (the Windows version has been read)
inline bool MMn_ConFg = false;  // the connection has completed; never cleared
inline bool MMn_StpFg = false;  // the fatal stop has started

// Input gates.
inline bool MMn_DlgFg = false;  // a modal dialog is open
inline bool MMn_MsgFg = false;  // a message is showing
inline bool MMn_PMnFg = false;  // an own pop-up menu is showing

// Hand-over to the program's own message window.
inline QString MMn_MsgTx;
inline int MMn_MsgIc = 0;  // icon of the message: 1 to 4, 0 none
inline int MMn_MsgBt = 0;  // button set of the message
inline int MMn_MsgDf = 0;  // its default button: 0 or 1 the first, 2 the second, 3 the third
inline QString MMn_MsgOw;  // owner form name; empty = the IDE main window
inline int MMn_MsgRs = 0;  // the button the user chose

// The current tool window, by form name; empty when none.
inline QString MMn_TolFm;

// The command bars the add-in built (and the IDE's "Code Window" bar); none until the menus exist.
inline Srv_Bar* MMn_CBrCW = nullptr;
inline Srv_Bar* MMn_CBrTB = nullptr;  // the add-in's toolbar
inline Srv_Bar* MMn_CBrSp = nullptr;  // the support menu
inline Srv_Bar* MMn_CBrSl = nullptr;  // the selection pop-up

// The change history (newest first) and the module and member update stamps (most recent last) of the project
// whose store is loaded; none between a save and the next load.
inline std::unique_ptr<vb::KeyedCollection<QString>> MMn_PrcHs;
inline std::unique_ptr<vb::KeyedCollection<QString>> MMn_MdlUp;  // module update stamps
inline std::unique_ptr<vb::KeyedCollection<QString>> MMn_PrcUp;  // member update stamps

// Error protocol.
inline int MMn_FstEN = 0;     // number of the first error of the failure under way; 0 = none
inline QString MMn_FstED;     // its description
inline QString MMn_FstEP;     // the place of its first handler, without line suffix
inline QStringList MMn_ErrCh; // the call chain, innermost first
inline bool MMn_ErrRp = false;  // a failure report is being made
inline int MMn_AnlFg = 0;     // 1 while the analysis passes run
inline int MMn_ErrNo = 0;     // error number of the last step run with errors caught (0 = none)

// Change-history notice kind handed to the notice window.
inline int MMn_NtcKd = 0;
inline bool MMn_HisFg = false;  // the change history changed since the history window rebuilt its list

// The column separator of copied lists, Tab or ",": the separator setting as the start-up found it, kept for the
// whole session.
inline QString MMn_ColSp = QStringLiteral("\t");

// The analysis data of the active project changed and must be saved (owned by the store, set here too).
inline bool MSI_UpdFg = false;

// Every variable back to its start value (tests; a new connection).
void reset();
inline const bool mainResetAdded = Srv_Reset::add(reset);

}  // namespace Mod_Main
