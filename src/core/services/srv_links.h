// What the shared services need of the layers above them (window framework, hooks and timers, analysis store,
// host application, window system). The upper layers fill these in at connection; until then each has a quiet
// default, and tests put doubles in their place.
#pragma once

#include "core/services/srv_reset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class Srv_Bar;

// The settings fields the services read, with the settings' own defaults; the settings store hands them over.
struct Srv_SysInf {
  int BokMk = 1;   // every jump ends with a bookmark on the caret's line
  int SelWd = 1;   // a jump selects the target word
  int DspHs = 1;   // a manual change-history registration shows its notice
  int WinDs0 = 0;  // several tool windows may show at once
  quint32 ClrOth = 0x000000;    // ordinary text in result views (BGR, as the settings store colours)
  quint32 ClrSrc = 0xA00000;    // a search target: RGB(0, 0, 160)
  int SrcBd[3] = {1, 1, 1};     // underline, bold, italic of a search target
};

namespace Srv_Links {

// Calls a link when it is set, else answers the given default.
template <class R, class F, class... A>
R call_or(const F& f, R dflt, A&&... a) {
  if (!f) return dflt;
  return f(std::forward<A>(a)...);
}
template <class F, class... A>
void call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// Clock (the failure log and the update stamps).
inline std::function<QDateTime()> now;
QDateTime Now();

// --- Messages -------------------------------------------------------------------------------------------------
// The system message box: owner window, text with CR LF line breaks, title, style (icon + default + buttons);
// answers 1 OK, 2 Cancel, 6 Yes, 7 No.
inline std::function<int(qintptr owner, const QString& text, const QString& title, int style)> systemMessageBox;
// Centres the next activated window over the owner and removes itself.
inline std::function<void(qintptr owner)> Start_MHk_MBox;
// Shows the program's own message window modally; it reads Mod_Main::MMn_MsgTx/Ic/Bt/Df/Ow and sets MMn_MsgRs.
inline std::function<void()> Frm_MsgBox;
// The window handle of a loaded add-in form by name (0 when none).
inline std::function<qintptr(const QString& form)> windowOfForm;
// The screen's mouse pointer: 0 default, 1 arrow, 11 hourglass.
inline std::function<void(int pointer)> setMousePointer;

// --- Timers and hook ------------------------------------------------------------------------------------------
// Switches the focus timer; answers whether it was running before.
inline std::function<bool(bool on)> Set_Timer;
// Starts the one-second unload timer; answers its id (0 when it could not start). The timer's tick sets the
// add-in's Connect to False, stops itself and sets Mod_Post::MPs_UnlTm to 0. Unset: a timer of the services runs
// unloadAddin.
inline std::function<int()> startUnloadTimer;
inline std::function<void()> unloadAddin;

// --- Settings and host application ----------------------------------------------------------------------------
inline std::function<Srv_SysInf()> sysInf;
Srv_SysInf SysInf();
// The host application's Version and Build (failure report); an error means the host no longer answers.
inline std::function<QString()> hostAppVersion;
inline std::function<QString()> hostAppBuild;

// --- Host application -----------------------------------------------------------------------------------------
// Binds the host application: by the project file when given, else the running host of the kind. True when bound.
inline std::function<bool(const QString& projectFile, const QString& hostKind)> bindHostApp;
// The host's open forms and reports (Access build): name, window handle, report or form.
struct HostObject {
  QString name;
  qintptr hwnd = 0;
  bool report = false;
};
inline std::function<std::vector<HostObject>()> hostForms;

// --- Window framework, hooks and tool windows -----------------------------------------------------------------
// Finds the IDE main window again (sets Mod_Main::MMn_VBIWH).
inline std::function<void()> Get_VBI_WHd;
// True when the IDE has no active project or it is locked; shows why when asked; unloads the add-in's windows.
inline std::function<bool(bool message)> Chk_Protect;
// Unloads the add-in's windows (keep: hide the three keepable ones instead).
inline std::function<void(bool keep)> All_Unl_Prc;
// Refreshes the command states.
inline std::function<void(bool byModule)> Set_Obj_Btn;
// The VB6 edition's own: brings the active module's code or designer window forward before a tool window opens.
inline std::function<void(const QString& formName)> Dsp_AMd_Win;
// Brings the caret information in the tool windows' status bars up to date.
inline std::function<void(bool force)> Set_Acp_Inf;
// Lets pending events run.
inline std::function<void()> doEvents;
// The hit texts of the search window's current result view, and whether it is a partial-match text search.
struct SearchHits {
  QStringList hits;
  bool partial = false;
};
inline std::function<SearchHits()> searchHits;
// Unpack the current module's (and member's) store record into the registers.
inline std::function<void()> Set_Mdl_Fld;
inline std::function<void()> Set_Mem_Fld;
// The change-history window rebuilds its list; the notice window shows Mod_Main::MMn_NtcKd's text, modally over
// the form named (over no form when the name is empty).
inline std::function<void()> Frm_Move_Set_MovLs;
inline std::function<void(const QString& owner)> Frm_SetHs;
// The IDE's own command bar of a name ("ﾒﾆｭｰ ﾊﾞｰ", "Code Window", "編集"); nullptr when missing.
inline std::function<Srv_Bar*(const QString& name)> ideCommandBar;

// --- Shell ----------------------------------------------------------------------------------------------------
// Opens a file with the program associated with it, without waiting.
inline std::function<void(const QString& path)> openWithAssociated;

void srv_reset();
inline const bool linksResetAdded = Srv_Reset::add(srv_reset, Srv_Reset::Stage::Links);

}  // namespace Srv_Links
