// The analysis store's life: creation, release and the reset of everything the module holds.
#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/anl_internal.h"

#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/srv_links.h"
#include "platform/scripting/vb_fold.h"
#include "platform/scripting/vb_string.h"

#include <QDateTime>

namespace anl {

QString FoldKey(const QString& key) {
  for (const QChar c : key) {
    if (c.unicode() >= 0x80) return vb::FoldText(key).text;
  }
  return key.toLower();
}

}  // namespace anl

namespace Mod_Ref {

const QString& MdlEnt::CCd() const {
  if (ccdPending_) {
    ccd_ = detail::JoinSnapshot(ccdLines_);
    ccdLines_ = vbe::CodeLines();
    ccdPending_ = false;
  }
  return ccd_;
}

void MdlEnt::setCCd(QString text) {
  ccd_ = std::move(text);
  ccdLines_ = vbe::CodeLines();
  ccdPending_ = false;
}

void MdlEnt::setCCdLines(vbe::CodeLines lines) {
  ccd_ = QString();
  ccdLines_ = std::move(lines);
  ccdPending_ = true;
}

namespace {
Services g_svc;
QStringList g_viewResetOwners;  // whose resets Services::ResetViewStates runs
std::function<std::unique_ptr<ProgressView>()> g_prgMake;
std::unique_ptr<ProgressView> g_prgWin;
}  // namespace

Services& Svc() { return g_svc; }

void Add_View_Reset(const QString& owner, std::function<void()> reset) {
  if (g_viewResetOwners.contains(owner)) return;
  g_viewResetOwners.append(owner);
  auto before = std::move(g_svc.ResetViewStates);
  g_svc.ResetViewStates = [before = std::move(before), reset = std::move(reset)] {
    if (before) before();
    reset();
  };
}

void SetProgressFactory(std::function<std::unique_ptr<ProgressView>()> make) { g_prgMake = std::move(make); }

ProgressView* PrgWindow(bool create) {
  // A window unloaded by its name (the project switch, the disconnection) leaves a view that can no longer show
  // anything: it is dropped, so that the next showing makes the window anew.
  if (g_prgWin && !g_prgWin->alive()) {
    if (MMn_PrgFm == g_prgWin.get()) MMn_PrgFm = nullptr;
    g_prgWin.reset();
  }
  if (!g_prgWin && create && g_prgMake) g_prgWin = g_prgMake();
  return g_prgWin.get();
}

void PrgRelease() {
  g_prgWin.reset();
  MMn_PrgFm = nullptr;
  MRf_PrgSw = false;
}

QString NowStamp() {
  return vb::Format(Srv_Links::Now(), QStringLiteral("yymmddhhnnss"));
}

void Install_Links() {
  Srv_Links::Set_Mdl_Fld = [] { Mod_Sub::Set_Mdl_Fld(MRf_MdlNm); };
  Srv_Links::Set_Mem_Fld = [] { Mod_Sub::Set_Mem_Fld(MRf_MdlNm, MRf_MemNm); };
  static int cleanUp = 0;
  if (cleanUp == 0) cleanUp = Srv_Cln_Add(Srv_Cln_Stg::ResetStore, [] { Int_Anl_Res(true); });
}

void Int_Anl_Res(bool create) {
  MRf_MdlCl.clear();
  MRf_PrjCl.clear();
  if (MRf_EntCl) {
    // The parser's targets must not outlive the entry they point into.
    if (MRf_DefCl == &MRf_EntCl->Def) MRf_DefCl = nullptr;
    if (MRf_InVCl == &MRf_EntCl->InV) MRf_InVCl = nullptr;
  }
  MRf_EntCl.reset();
  MRf_CtlCl.clear();
  MRf_RefCl.clear();
  MRf_AdrCl.clear();
  MRf_AnlQu.clear();
  MRf_ArgCl.clear();
  MRf_RIfDc.clear();
  detail::ClearSnapshotMarks();
  detail::InvalidateMemberIndex();
  MRf_Live = create;
  if (!create) return;
  MPs_FulCk = false;
  MRf_MLLen = 9999;
  MRf_MHLen = 0;
  MRf_EdtMd.clear();
  MRf_EdtMm.clear();
  MRf_EdtLn = 0;
  if (Svc().ResetViewStates) {
    try {
      Svc().ResetViewStates();
    } catch (...) {
    }
  }
  Set_UpdTS(NowStamp());
}

void reset() {
  PrgRelease();
  Int_Anl_Res(true);
  MRf_PrjRf.clear();
  Set_UpdTS(QString());
  MRf_AnlRn = MRf_CanFg = MRf_ReAnl = MPs_FulCk = MRf_PrjCg = MRf_DelFg = MRf_AnlUp = false;
  Set_ChgTS(QString());
  MRf_RunT0 = MRf_AnlMs = MRf_LnAll = MRf_LnCdC = 0;
  MRf_MCmKT.clear();
  MRf_PCmKT.clear();
  MRf_MCmKL.clear();
  MRf_PCmKL.clear();
  MRf_SntCm.clear();
  MRf_NstLv = 0;
  MRf_MulDf = false;
  MRf_TMbNm.clear();
  MRf_TMbTp.clear();
  MRf_TMbDm.clear();
  MRf_TMbCm.clear();
  MRf_EMbNm.clear();
  MRf_EMbCm.clear();
  MRf_EMbVl = 0;
  MRf_EnmCt = -1;
  MRf_RCdTx.clear();
  MRf_RCdPs = 1;
  MRf_MCmCd.clear();
  MRf_MCmKw.clear();
  MRf_PCmCd.clear();
  MRf_PCmKw.clear();
  MRf_MCmFx = MRf_PCmFx = false;
  MRf_MdlT0 = 0;
  MRf_DefCl = nullptr;
  MRf_InVCl = nullptr;
  MRf_RefCh = false;
  MRf_WrkMd.clear();
  MRf_WrkMm.clear();
  MRf_CsITb.clear();
  MRf_CsIBs = MRf_CsICt = 0;
  MRf_ObjCl.clear();
  MRf_ErrLb.clear();
  MRf_ErrFg = QStringLiteral("N");
  MRf_WthTx.clear();
  MRf_WthSt.clear();
  MRf_WthDp = 0;
  MRf_RCaTN.clear();
  MRf_RCaTY.clear();
  MRf_RCaCN = MRf_RCaCY = 0;
  MRf_RCaYP = false;
  MRf_CalCl.clear();
  MRf_ValDT.clear();
  MRf_PopDT.clear();
  MRf_TypCl.clear();
  MRf_PrgSt = PrgSt{};
  MRf_Opt = AnlOpt{};
  MRf_KWdBn.clear();
  g_svc = Services{};
  g_viewResetOwners.clear();
  g_prgMake = nullptr;
  detail::ResetInternals();
  detail::ClearSnapshotMarks();
  detail::CurComp = nullptr;
}

}  // namespace Mod_Ref
