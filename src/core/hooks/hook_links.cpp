#include "core/hooks/hook_links.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/mod_post_hook.h"
#include "core/hooks/caret_name.h"
#include "core/hooks/definitions.h"
#include "core/hooks/designer_objects.h"
#include "core/hooks/mod_forms.h"
#include "core/hooks/result_view.h"
#include "core/hooks/window_moves.h"
#include "core/hooks/window_services.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/error_routine.h"
#include "core/services/srv_links.h"
#include "platform/win32/cursors.h"
#include "platform/win32/timers.h"

#include <vector>

namespace Hook_Links {

namespace {

// The hook module's own procedures behind its links. With onlyEmpty, a link that a feature or the edition filled
// keeps its answer.
void installOwn(bool onlyEmpty) {
  const auto set = [onlyEmpty](auto& link, auto procedure) {
    if (!onlyEmpty || !link) link = procedure;
  };
  set(Mov_Window, [] { ::Mov_Window(); });
  set(Chg_Focus, [] { ::Chg_Focus(); });
  set(Chg_Window, [] { ::Chg_Window(QString(), QString()); });
  set(Mov_Prc_Key, [](int step) { ::Mov_Prc_Key(step); });
  set(Dsp_Obj_Win, [] { ::Dsp_Obj_Win(); });
  set(Dsp_Inform, [](const QString& mode) { ::Dsp_Inform(mode); });
  set(Set_Scr_Bar, [] { ::Set_Scr_Bar(); });
  set(Ctl_RVw_Rsz, [](int mode) { ::Ctl_RVw_Rsz(mode); });
  set(Ctl_DDL_Viw, [] { ::Ctl_DDL_Viw(); });
  set(Chk_Acs_Obj, [](bool show) { return ::Chk_Acs_Obj(show); });
  set(Cal_Sel_Wrd, [] { return ::Cal_Sel_Wrd(); });
  set(Set_DCl_DSt, [](const QString& m, const QString& mm) { return ::Set_DCl_DSt(m, mm); });
  set(Set_Ctl_DSt, [](const QString& m, const QString& mm) { return ::Set_Ctl_DSt(m, mm); });
  set(Set_Prc_DSt, [](const QString& m, const QString& mm, const QString& h) { return ::Set_Prc_DSt(m, mm, h); });
  set(Set_ASR_Cnd, [](bool mouse) { ::Set_ASR_Cnd(mouse); });
  set(Get_Pgm_Inf, [](bool keepHook) { return ::Get_Pgm_Inf(keepHook); });
}

}  // namespace

void reset() {
  loadedForms = nullptr;
  Mov_Frm_Ctr = nullptr;
  toolWindow = nullptr;
  setToolWindow = nullptr;
  popupWindow = nullptr;
  openWindows = nullptr;
  unloadForm = nullptr;
  setFormWindowState = nullptr;
  Unl_Pop_Frm = nullptr;
  Set_Dva_Frm = nullptr;
  Ctl_Fnc_Frm = nullptr;
  Get_For_Tol = nullptr;
  Set_Acp_Inf = nullptr;
  Cal_Get_IFm = nullptr;
  callForm = nullptr;
  showModeless = nullptr;
  Exc_SFn_Frm = nullptr;
  Dsp_Obj_VB = nullptr;
  controlWindow = nullptr;
  selectListMember = nullptr;
  Set_Win_Mnu = nullptr;
  Set_Cmd_Img = nullptr;
  Chg_Opt_Win = nullptr;
  Can_Sel_Chr = nullptr;
  toolDataStale = nullptr;
  Exc_Cpy_App = nullptr;
  rolledUpHeight = nullptr;
  twipsPerPixelY = nullptr;
  twipsPerPixelX = nullptr;
  Mov_Window = nullptr;
  Chg_Focus = nullptr;
  Chg_Window = nullptr;
  Mov_Prc_Key = nullptr;
  Rev_Win_Siz = nullptr;
  Dsp_Obj_Win = nullptr;
  Dsp_Inform = nullptr;
  Set_Scr_Bar = nullptr;
  Ctl_RVw_Rsz = nullptr;
  Ctl_DDL_Viw = nullptr;
  listMode = nullptr;
  setListMode = nullptr;
  currentView = nullptr;
  Chk_Acs_Obj = nullptr;
  setEditMode = nullptr;
  Cal_Sel_Wrd = nullptr;
  Set_DCl_DSt = nullptr;
  Set_Ctl_DSt = nullptr;
  Set_Prc_DSt = nullptr;
  componentProperty = nullptr;
  Set_ASR_Cnd = nullptr;
  Ins_State = nullptr;
  Rev_Indent = nullptr;
  Alg_CmA_Pos = nullptr;
  Rev_Let_Sta = nullptr;
  Set_LNo_Key = nullptr;
  Add_End_Wrd = nullptr;
  Rev_Inc_Sta = nullptr;
  Gen_Pro_Prc = nullptr;
  Get_Pgm_Inf = nullptr;
  installOwn(false);
}

}  // namespace Hook_Links

namespace {
std::vector<int> g_cleanups;
}

void Hooks_Register_Links() {
  // The connection runs without the tests' reset: the hook's own procedures are put behind their links here.
  Hook_Links::installOwn(true);
  Mod_Post::MMn_CurHl = win32::LoadCursor(0, win32::IDC_HELP);
  Mod_Post::MMn_CurNo = win32::LoadCursor(0, win32::IDC_NO);
  Mod_Post::MMn_CurWt = win32::LoadCursor(0, win32::IDC_WAIT);
  Mod_Post::MMn_CurEx = win32::LoadCursor(0, win32::IDC_ARROW);
  Srv_Links::Set_Obj_Btn = [](bool moduleStates) { Set_Obj_Btn(moduleStates); };
  Srv_Links::Set_Timer = [](bool on) { return Set_Timer(on); };
  Srv_Links::Chk_Protect = [](bool message) { return Chk_Protect(message); };
  Srv_Links::Start_MHk_MBox = [](qintptr owner) { Start_MHk_MBox(owner); };
  Srv_Links::startUnloadTimer = [] { return Start_Unl_Tmr(); };
  for (int id : g_cleanups) Srv_Cln_Del(id);
  g_cleanups.clear();
  g_cleanups.push_back(Srv_Cln_Add(Srv_Cln_Stg::StopHook, [] {
    Stop_MHk_Post();
    Kill_Hook_Timers();
  }));
  g_cleanups.push_back(Srv_Cln_Add(Srv_Cln_Stg::RestartHookCheck, [] { Ctl_MHk_Prc(); }));
}

void Hooks_Reset() {
  Stop_MHk_Post();
  Kill_Hook_Timers();
  if (Mod_Post::MPs_UnlTm != 0) {
    win32::KillTimer(0, quintptr(Mod_Post::MPs_UnlTm));
    Mod_Post::MPs_UnlTm = 0;
  }
  for (int id : g_cleanups) Srv_Cln_Del(id);
  g_cleanups.clear();
  Mod_Post::hook_reset();
  Mod_FormS::reset();
  Mod_FormS::MMn_ScrFg = false;
  Mod_FormS::MMn_MaxFg = false;
  Mod_FormS::scrollWriting = nullptr;
  Mod_FormS::MMn_AcsOb = nullptr;
  Mod_FormS::MMn_AcsNm.clear();
  Mod_FormS::MMn_AcsKd.clear();
  Mod_FormS::MFm_DsnNm.clear();
  Mod_FormS::MFm_DocWH = 0;
  Mod_FormS::MMn_CrtPt = {};
  Hook_Links::reset();
}

namespace Mod_Post {

void hook_reset() {
  MPs_MHkFg = false;
  MPs_MHkHd = 0;
  MPs_MBxHd = 0;
  MPs_MBxOw = 0;
  MPs_MsgWH = 0;
  MPs_WinTp = -1;
  MPs_KeyCd = 0;
  MPs_MsgCd = 0;
  MPs_BtnKd = 0;
  MPs_PUpKd = false;
  MPs_PrjRf = false;
  MPs_FSBDn = false;
  MPs_PUpRc = false;
  MPs_GstDn = false;
  MPs_MHkTm = 0;
  MPs_FcsTm = 0;
  MPs_PUpTm = 0;
  MPs_PUpPt = {};
  MPs_PUpFg = false;
  MPs_DblCk = false;
  MPs_HisIx = 0;
  MPs_EdtTx.clear();
  MPs_EdtLn.clear();
  MMn_PUpHl = false;
  MMn_LstWH = 0;
  MMn_SnpMd.clear();
  MMn_CycWn.clear();
  MMn_CycIx = 0;
  MMn_CycFg = false;
  MMn_ASrFg = false;
  MMn_ASrKd = 0;
  MMn_ASrWd.clear();
  MMn_ASrMd.clear();
  MMn_ASrMm.clear();
  MMn_ASrSc = 0;
  MMn_ACsFg = false;
  MMn_ACsCr = false;
  MMn_ACrFg = false;
  MPs_SelWd.clear();
  MPs_SelKd.clear();
  MPs_SelIx.clear();
  MPs_SelQl.clear();
  MPs_SelWt = false;
  MPs_SelSf.clear();
  MPs_SelMd.clear();
  MPs_SelMm.clear();
  MPs_SelCl = 0;
  MPs_SelBc = 0;
  MPs_DefTx.clear();
  MPs_DefCl.clear();
  MPs_DefMd.clear();
  MPs_DefMm.clear();
  MPs_DefLn = 0;
  MPs_SrcKd = 0;
  MPs_SubFg = false;
  MPs_SrcFg = false;
  MMn_CurHl = 0;
  MMn_CurNo = 0;
  MMn_CurWt = 0;
  MMn_CurEx = 0;
}

}  // namespace Mod_Post
