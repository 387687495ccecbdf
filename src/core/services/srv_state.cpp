/*
 * Puts module variables and the table of links back to their starting values, with one reset
 * function for each group. The resets assign field by field and so restore just the variables they
 * name: a new variable in these groups needs a line of its own. The two small accessors among the
 * links show how a reader copes with a cleared link, by falling back to a default.
 */
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "core/services/mod_post.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"

namespace Mod_Main {
void reset() {
  MMn_ProID.clear();
  MMn_ProNm.clear();
  MMn_HstKd.clear();
  MMn_PrgID.clear();
  MMn_VBIWH = 0;
  MMn_HstWH = 0;
  MMn_HstTI = 0;
  MMn_HstFg = false;
  MMn_OSMaj = QStringLiteral("6");
  MMn_OSMin = QStringLiteral("1");
  MMn_OSCSD.clear();
  MMn_AppPt.clear();
  MMn_DatFd.clear();
  MMn_StaLs.clear();
  MMn_SnpUs.clear();
  MMn_SnpCo.clear();
  MMn_SnpFd.clear();
  MMn_SnpId.clear();
  MMn_MsrMd = MMn_DbgMd = MMn_DevMd = MMn_TrcOK = MMn_ConFg = MMn_StpFg = false;
  MMn_DlgFg = MMn_MsgFg = MMn_PMnFg = false;
  MMn_MsgTx.clear();
  MMn_MsgIc = MMn_MsgBt = MMn_MsgDf = MMn_MsgRs = 0;
  MMn_MsgOw.clear();
  MMn_TolFm.clear();
  MMn_VBEOb = nullptr;
  MMn_CBrCW = MMn_CBrTB = MMn_CBrSp = MMn_CBrSl = nullptr;
  // The collections are destroyed, not emptied, so their readers test the pointer first and their
  // writers create them again on demand.
  MMn_PrcHs.reset();
  MMn_MdlUp.reset();
  MMn_PrcUp.reset();
  MMn_NtcKd = 0;
  MMn_ColSp = QStringLiteral("\t");
  MMn_HisFg = false;
  MSI_UpdFg = false;
  srv_reset_errors();
}
}  // namespace Mod_Main

namespace Mod_Post {
void srv_reset() {
  MPs_SamWd.clear();
  MPs_SamSl = false;
  MPs_UnlTm = 0;
}
}  // namespace Mod_Post

namespace Mod_Ref {
void srv_reset() {
  MRf_MdlNm.clear();
  MRf_MemNm.clear();
  MRf_LinNo = MRf_ColNo = MRf_TopLn = 0;
  MRf_SelSL = MRf_SelSC = MRf_SelEL = MRf_SelEC = MRf_SelLC = 0;
  MRf_WrkLn = MRf_MemSL = MRf_MemHL = MRf_MemBL = MRf_MemCL = MRf_PrcKd = 0;
  MRf_ApiNm.clear();
  MRf_Sentc.clear();
  MRf_MdlTp.clear();
  MRf_MdlCm.clear();
  MRf_HstOb.clear();
  MRf_MemKd.clear();
  MRf_MemSc.clear();
  MRf_MemSk.clear();
  MRf_MemCm.clear();
  MRf_StaLn = MRf_CodLn = MRf_CmtLn = MRf_BlkLn = MRf_DecCt = MRf_NstMx = 0;
  clearDefinitionFields();
  MRf_CmpOb.clear();
  MRf_PrjNm.clear();
  MRf_HFlNm.clear();
  MRf_TxtBf.clear();
  // Starts at 1, since Srv_Set_Txt counts positions from 1 and raises an error for 0.
  MRf_TxtPs = 1;
}

// The loop runs over addresses, so the variables themselves are cleared and not copies of them.
void clearDefinitionFields() {
  for (QString* f : {&MRf_DefNm, &MRf_DefSc, &MRf_DefKd, &MRf_DefTp, &MRf_DefDm, &MRf_DefVl, &MRf_DefCm}) f->clear();
}
}  // namespace Mod_Ref

namespace Srv_Links {
// A linked clock replaces the system's local time for as long as the link is set.
QDateTime Now() { return now ? now() : QDateTime::currentDateTime(); }
Srv_SysInf SysInf() { return sysInf ? sysInf() : Srv_SysInf{}; }
// A null link is a valid state: Get_HFl_Nam then asks the main window for its handle, and
// protectedOrNoProject looks at the project itself.
void srv_reset() {
  now = nullptr;
  systemMessageBox = nullptr;
  Start_MHk_MBox = nullptr;
  Frm_MsgBox = nullptr;
  windowOfForm = nullptr;
  setMousePointer = nullptr;
  Set_Timer = nullptr;
  startUnloadTimer = nullptr;
  unloadAddin = nullptr;
  sysInf = nullptr;
  hostAppVersion = nullptr;
  hostAppBuild = nullptr;
  openWithAssociated = nullptr;
  bindHostApp = nullptr;
  hostForms = nullptr;
  Get_VBI_WHd = nullptr;
  Chk_Protect = nullptr;
  All_Unl_Prc = nullptr;
  Set_Obj_Btn = nullptr;
  Dsp_AMd_Win = nullptr;
  Set_Acp_Inf = nullptr;
  doEvents = nullptr;
  searchHits = nullptr;
  Set_Mdl_Fld = nullptr;
  Set_Mem_Fld = nullptr;
  Frm_Move_Set_MovLs = nullptr;
  Frm_SetHs = nullptr;
  ideCommandBar = nullptr;
}
}  // namespace Srv_Links
