// What the window framework needs of the layers beside and above it (hooks and timers, the connection's
// command bars, the host application), and what the connection needs of the features (Con_Links). The owners fill
// these in at connection or install; each has a quiet default, and tests put doubles in their place.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vb::forms {
class Form;
}

namespace Frm_Links {

// The analysis entry (default: the analysis engine's Get_Pgm_Inf).
inline std::function<bool(bool keepHook)> Get_Pgm_Inf;
// The window-size adjustment: mode 1 restores, mode 2 rolls up (default: Mod_Form::Rev_Win_Siz_Std).
inline std::function<void(vb::forms::Form* form, int mode)> Rev_Win_Siz;
// Lays out the standard panels of a tool window after a resize.
inline std::function<void(vb::forms::Form& form)> Dsp_Scr_Bar;
// Brings the code scroll bars in step with the code pane.
inline std::function<void()> Set_Scr_Bar;
// Switches the multiple-window display.
inline std::function<void()> Set_Win_Dis;
// Switches between the code and designer windows of the current module.
inline std::function<void(vb::forms::Form* form, const QString& text)> Chg_Window;
// Shows the designer window of the current module.
inline std::function<void()> Dsp_Obj_Win;
// The Access object open in design view and active ("" when none); with True it may explain why.
inline std::function<QString(bool message)> Chk_Acs_Obj;
// Opens the module's Access object in design view; False when it cannot.
inline std::function<bool(const QString& module, bool flag)> Chk_AOb_Act;
// Removes and installs the message hook.
inline std::function<void()> Stop_MHk_Post;
inline std::function<void()> Start_MHk_Post;
// Registers the procedure at the caret in the change history by hand.
inline std::function<void()> Add_SIf_His;
// The line-pitch set-up of the code and tree fonts.
inline std::function<void()> Set_Drw_Inf;

// The window pop-up "Vyx Select": its sixteen items, rewritten (caption empty = keep) and shown at the cursor.
struct WinMnuItem {
  QString caption;
  bool visible = false;
};
inline std::function<void(const std::vector<WinMnuItem>& items)> showWindowMenu;

// The host application's open forms plus reports (Access build); nothing when no host application is bound.
inline std::function<std::optional<int>()> hostOpenObjects;
// The name of the host's active form (report = false) or, failing that, active report; nothing when none.
struct HostActive {
  QString name;
  bool report = false;
};
inline std::function<std::optional<HostActive>()> hostActiveObject;

void reset();
inline const bool linksResetAdded = Srv_Reset::add(reset, Srv_Reset::Stage::Links);

}  // namespace Frm_Links

// What the connection's start-up and shut-down need of features that not every build holds. Each one left empty
// makes the commands that need it unavailable (present but disabled, with a clear message if run anyway); a
// feature's install() fills in what it holds.
namespace Con_Links {

// Loads the snippet options (the snippet features).
inline std::function<void()> Lod_Snp_Opt;
// Releases the Word objects of the document generator at disconnection.
inline std::function<void()> releaseWord;

void reset();
inline const bool linksResetAdded = Srv_Reset::add(reset, Srv_Reset::Stage::Links);

}  // namespace Con_Links
