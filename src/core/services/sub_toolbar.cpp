/*
 * Decides by a control's tag whether it is shown and enabled, and opens the two pop-up menus.
 * Dsp_Pop_Mnu first checks the project, then refreshes the caret registers, and for pop-up 1 runs
 * Set_Tol_Btn over the bar's controls before showing it. Set_Tol_Btn reads those shared registers,
 * so they must be current when it is called.
 */
#include "core/services/sub_toolbar.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_bars.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "platform/vbe/vbe.h"

#include <optional>

namespace {

// Every tool window's button is hidden while that window is in front.
const char* windowOfTag(const QString& tag) {
  static const std::pair<const char*, const char*> rows[] = {
      {"122", "Frm_List"},   {"123", "Frm_Chart"}, {"124", "Frm_Search"}, {"125", "Frm_Control"},
      {"128", "Frm_Inform"}, {"130", "Frm_Value"}, {"138", "Frm_Diff"},   {"126", "Frm_Insert"},
      {"127", "Frm_Export"}, {"129", "Frm_Report"}, {"151", "Frm_Move"}};
  for (const auto& [t, form] : rows)
    if (tag == QLatin1String(t)) return form;
  // Null sends Set_Tol_Btn on to its rules for tags without a window.
  return nullptr;
}

bool alwaysShown(const QString& tag) {
  static const char* rows[] = {"142", "144", "146", "777", "188", "377", "134", "135", "137", "283"};
  for (const char* t : rows)
    if (tag == QLatin1String(t)) return true;
  return false;
}

// Holds a flag true for the life of a block. The destructor clears it even when an exception
// leaves the block, but to false, not to its earlier value, so uses on one flag must not nest.
struct Scope {
  explicit Scope(bool& flag) : flag_(flag) { flag_ = true; }
  ~Scope() { flag_ = false; }
  bool& flag_;
};

}  // namespace

void Set_Tol_Btn(Srv_BarCtl& control, const QString& frontWindow) {
  VB_PLACE("Mod_Sub -> Set_Tol_Btn");
  int panes = 0;
  // A failure while counting leaves panes at 0, which the rules below treat as no open code pane.
  Ign_Err([&] { panes = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->CodePanes().Count() : 0; });
  const QString tag = control.Tag();
  // An unset value means the tag has no rule for that property, and the control keeps its current
  // state.
  std::optional<bool> visible, enabled;
  if (const char* form = windowOfTag(tag)) {
    visible = frontWindow != QLatin1String(form);
    if (tag == QLatin1String("123")) {
      visible = *visible && panes > 0;
      enabled = Mod_Ref::MRf_MemNm != QLatin1String("%Declare");
    } else if (tag == QLatin1String("125")) {
      enabled = Mod_Ref::MRf_MemNm != QLatin1String("%Declare");
    } else if (tag == QLatin1String("128")) {
      // Stays false without a code pane or a module name, so the button is disabled unless the
      // module's type is one of those listed.
      bool on = false;
      if (panes > 0) {
        Set_Mdl_Nam();
        if (!Mod_Ref::MRf_MdlNm.isEmpty()) {
          const int type = Rev_Mdl_Typ(Mod_Ref::MRf_MdlNm);
          on = type == 3 || type == 5 || type == 81 || type == 82 || type == 88;
        }
      }
      enabled = on;
    }
  } else if (alwaysShown(tag)) {
    visible = true;
  } else if (tag == QLatin1String("147")) {
    visible = Mod_Main::MMn_VBEOb && Mod_Main::MMn_VBEOb->VBProjects().Count() >= 1;
  } else if (tag == QLatin1String("156")) {
    visible = Mod_Main::MMn_DevMd;
  }
  // Only what changes is assigned, so an unchanged toolbar is not touched.
  if (visible && control.Visible() != *visible) control.setVisible(*visible);
  if (enabled && control.Enabled() != *enabled) control.setEnabled(*enabled);
}

void Dsp_Pop_Mnu(qint32 kind, bool) {
  VB_PLACE("Mod_Sub -> Dsp_Pop_Mnu");
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (kind == 2 && (!ide || ide->VBProjects().Count() == 0)) return;
  if (const vbe::VBProject* p = Srv_Act_Prj(); p && p->Protection() == vbe::vbext_pp_locked) {
    Srv_Dsp_Msg(QStringLiteral("保護されたプロジェクトでは実行できません。    "), 3, 0, 0, QString());
    return;
  }
  // Must come before the loop below, since the rules for tags 123 and 125 compare MRf_MemNm with
  // "%Declare".
  if (Srv_Act_Prj()) Get_ACp_Inf();
  // A kind other than 1 or 2 finds no bar and ends the call without a message.
  Srv_Bar* bar = kind == 1 ? Mod_Main::MMn_CBrSp : kind == 2 ? Mod_Main::MMn_CBrSl : nullptr;
  if (!bar) return;
  if (kind == 2 && !Chk_Des_Mod()) return;
  const QString front = Mod_Main::MMn_TolFm;
  if (kind == 1)
    for (int i = 1; i <= bar->count(); ++i)
      if (Srv_BarCtl* c = bar->item(i)) Set_Tol_Btn(*c, front);
  {
    Scope showing(Mod_Main::MMn_PMnFg);
    bar->ShowPopup();
  }
  if (Mod_Main::MMn_CBrCW) Mod_Main::MMn_CBrCW->setEnabled(false);
}
