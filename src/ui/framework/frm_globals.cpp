/*
 * Puts the framework's shared state back to its starting values: the registers and flags, the
 * windows with their runners, and the links to other layers.
 */
#include "core/hooks/hook_state.h"
#include "core/hooks/window_services.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_base.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"

void Frm_Shared::reset() {
  MMn_SysFN = QStringLiteral("MS UI Gothic");
  MMn_SysFS = 9;
  MMn_FixFS = 10;
  MMn_SysCS = 128;
  MMn_TwpPX = MMn_TwpPY = 15;
  // Least sizes in twips at 15 to the pixel: 260 pixels give 3900, and 10 give 150.
  MMn_MinWd = 260 * 15;
  MMn_MinHt = 10 * 15;
  MMn_LinHT = MMn_RowHT = MMn_LinPC = 0;
  MMn_HlpFl.clear();
  MMn_HlpTl.clear();
  MMn_PUpFm.clear();
  MMn_NoSel = MPs_RBtFg = false;
  MPs_RBtIx = 0;
  // The hook module's registers the framework writes.
  Mod_FormS::MMn_ScrFg = false;
  Mod_Post::MPs_DblCk = false;
  Mod_Post::MPs_MsgCd = 0;
  MMn_WrdWH = 0;
  MMn_CtlNw = MMn_EvtSk = MMn_TreBz = false;
}

void Frm_Shared::resetWindows() {
  vb::forms::Forms::reset();
  vb::forms::setModalRunner({});
  vb::forms::setPopupRunner({});
  vb::forms::setUnhandledErrorSink({});
}

void Frm_Links::reset() {
  // An emptied link tests false, and callers such as Run_Anl_Inf then take their built-in default
  // until an owner fills it again.
  Get_Pgm_Inf = {};
  Rev_Win_Siz = {};
  Dsp_Scr_Bar = {};
  Set_Scr_Bar = {};
  Set_Win_Dis = {};
  Chg_Window = {};
  Dsp_Obj_Win = {};
  Chk_Acs_Obj = {};
  Chk_AOb_Act = {};
  Stop_MHk_Post = {};
  Start_MHk_Post = {};
  Add_SIf_His = {};
  Set_Drw_Inf = {};
  showWindowMenu = {};
  hostOpenObjects = {};
  hostActiveObject = {};
}

void Con_Links::reset() {
  Lod_Snp_Opt = nullptr;
  releaseWord = nullptr;
}
