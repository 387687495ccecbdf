// Small helpers the windows of disabled code, boilerplate and snippets share: a control by name, the focus timer
// off for a scope, a settings font on a control, and a guidance message rendered into a rich-text box.
#pragma once

#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/scripting/vb_error.h"
#include "ui/framework/form_access.h"

#include <functional>
#include <memory>
#include <optional>

class Cls_Split;

namespace vb::forms {
class ListView;
class PictureBox;
}  // namespace vb::forms

namespace snp {

template <class T>
T& at(vb::forms::Form& f, const QString& name, std::optional<int> index = {}) {
  T* c = f.find<T>(name, index);
  if (!c) throw vb::Error(vb::forms::ErrNoSuchControl, name);
  return *c;
}

using Mod_Form::TimerOff;

inline store::SysInfRecord& si() { return Mod_SysInf::SysInf; }

// A font of the settings (name trimmed of blanks, size, the interface character set) on a control.
void Set_Snp_Fnt(vb::forms::Control& control, const store::FontVal& font);


// The split work area of a tool window: "FPc_Base" holding the upper pane (Tag "1"), the bar (Tag "S") and the
// lower pane (Tag "2"); the base's Resize runs `onResize`.
struct SplitPanes {
  vb::forms::PictureBox& top;
  vb::forms::PictureBox& bottom;
};
// Adds the two panes and the splitter bar between them to the form.
SplitPanes Add_Spl_Are(vb::forms::Form& form, const QString& top, const QString& bar, const QString& bottom,
                       std::function<void()> onResize);
// Lays the two panes out at the splitter's position (the bar is put there first: the splitter measures from it).
void Lay_Spl_Are(vb::forms::Form& form, Cls_Split& split, const QString& bar);
// A list whose row click runs `click`: its own item click, and a left click anywhere on a row (full-row hit).
void Con_Lst_Clk(vb::forms::Form& form, vb::forms::ListView& list, std::function<void()> click);
// A row click while the pop-up of a right click is open (Frm_Shared::MPs_RBtFg) only selects again the row the
// pop-up was opened on (Frm_Shared::MPs_RBtIx, when there is one); true when the click was taken so.
bool Sel_RBt_Row(vb::forms::ListView& list);
// The analysis run at the start of a refresh; false when the programmer cancelled it (the window is unloaded).
bool Run_Pgm_Chk(vb::forms::Form& form);
// Runs `f` with the flag set, unless the flag is set already (a step inside itself).
bool Run_Once(bool& flag, const std::function<void()>& f);
// The same for a refresh, which also waits while an analysis runs.
bool Run_Guarded(bool& flag, const std::function<void()>& f);

// The text lines with their line breaks: CR LF separates, as in the code.
QStringList Spl_Lines(const QString& text);

}  // namespace snp
