// The main loop of a search: the view cleared, the modules of the store walked after a pre-test, the second pass
// of the usage kinds and the listing of their candidates, the limit prompt, the rendering and the view's stamp.
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/anl_collection.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/result_view.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/mod_form.h"

#include <algorithm>

namespace Src_Eng {

using namespace Mod_Ref;
using Mod_Search::View;


CndKeys& FVl_CndKy() {
  static CndKeys keys;
  return keys;
}

SrcUi& Ui() {
  static SrcUi ui;
  return ui;
}

void reset() {
  FCnd = SrcCond{};
  MMn_SWord.clear();
  MMn_HitFg.clear();
  MMn_RepWd.clear();
  MMn_HitWd.clear();
  MMn_CalWd = QStringLiteral(" ");
  MMn_WdDlm = QStringLiteral(" ()[]!.:,'\"");
  MMn_RegEx = vb::RegExp{};
  MMn_PatHt.clear();
  FVl_OneCh.clear();
  FVl_EntSk = FVl_FcsRq = FVl_ScpAu = FVl_ReSrc = false;
  FVl_LstMd = 1;
  FVl_MemIx = 0;
  FVl_CalRc.clear();
  FVl_ArgLs.clear();
  FVl_ArgMk.clear();
  FVl_ArgAs.clear();
  FVl_BlkFg = false;
  FVl_WthLs.fill(QString());
  FVl_WthPd.fill(QString());
  FVl_WthDp = 0;
  FVl_DirLv = 0;
  MRf_EmpWd.clear();
  FVl_HitMd.clear();
  FVl_HitMm.clear();
  FVl_GrpMd.clear();
  FVl_GrpMm.clear();
  FVl_CndKy().clear();
  FVl_CndLs.clear();
  FVl_CndMk.clear();
  FVl_CndPb = false;
  Ui() = SrcUi{};
}

namespace {

int ComponentCount() {
  vbe::VBProject* p = Srv_Act_Prj();
  return p ? qMax(1, p->VBComponents().Count()) : 1;
}

// Whether the module's text, folded for a text comparison, holds the word. A word holds no line break and folding
// keeps every line break where it is, so that is whether one of its lines does.
bool ModuleHolds(const vbe::CodeModule& cm, const QString& word) {
  const QString& folded = src_detail::FoldedWord(word);
  if (folded.isEmpty()) return true;
  if (folded.contains(u'\n')) return vb::FoldText(cm.lines().join(u"\n")).text.contains(folded);
  const vbe::CodeLines& lines = cm.lines();
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (src_detail::TextHolds(lines.at(i), folded)) return true;
  return false;
}

void ListCandidates(int kind) {
  MRf_MdlNm.clear();
  for (int j = 1; j <= FVl_CndLs.size(); ++j) {
    const quint8 mark = FVl_CndMk[size_t(j)];
    const bool report = ((kind == 7 || kind == 10 || kind == 22 || kind == 23) && mark == 0) ||
                        (kind == 19 && mark == 2);
    if (report) {
      QString mdl, mem, sl, wl, txt, nm;
      Srv_Sep_Txt(FVl_CndLs[j - 1], mdl, mem, sl, wl, txt, nm);
      if (mdl == MRf_MdlNm && mem == MRf_MemNm && wl.toInt() == MRf_WrkLn) {
        MRf_EmpWd += u'\t' + nm;
      } else {
        if (!MRf_MdlNm.isEmpty()) Set_Hit_Lst();
        MRf_MdlNm = mdl;
        MRf_MemNm = mem;
        MRf_MemSL = sl.toInt();
        MRf_WrkLn = wl.toInt();
        MRf_TxtBf = txt;
        MRf_EmpWd = nm;
      }
    }
    src_detail::DoEvents();
  }
  if (!MRf_MdlNm.isEmpty()) Set_Hit_Lst();
}

// Nothing found or the search stopped at the limit: a text or With search goes back to its word, a statement
// kind, which has no word, to the start button.
void FocusAfterEnd(int kind) {
  if (Ui().focusAfterEnd) Ui().focusAfterEnd(kind > 2);
}

}  // namespace

bool Tes_CMd_Fnd(const QString& module) {
  VB_PLACE("Frm_Search -> Tes_CMd_Fnd");
  vbPlace_.detail(QStringLiteral(" ModuleName=") + module);
  vbe::VBComponent* c = Srv_Cmp_Of(module);
  if (!c) return false;
  const vbe::CodeModule& cm = *c->CodeModule();
  const int kind = View().MMn_SVwKd;
  if (kind < 0) return true;
  // The pre-test folds as the matcher compares (letter case and character width), so it never rejects a module
  // the matcher would take.
  if (kind == 0 || kind == 1) {
    const bool any = View().MMn_SVwCd == 1;
    for (const QString& w : MMn_SWord) {
      if (w.isEmpty()) continue;
      const bool f = ModuleHolds(cm, w);
      if (any && f) return true;
      if (!any && !f) return false;
    }
    return !any;
  }
  if (kind == 2) return ModuleHolds(cm, QStringLiteral("With"));
  if (kind == 8) return ModuleHolds(cm, QStringLiteral("#If"));
  return true;
}

void Src_Main() {
  VB_PLACE("Frm_Search -> Src_Main");
  Mod_Search::SrcSlot& v = View();
  const int kind = v.MMn_SVwKd;

  // Clearing the view.
  v.FLs_Result.clear();
  v.FRt_Text.clear();
  v.FRt_MsgWd.clear();
  v.FRt_Truncated = false;
  // A scope the window chose by itself shows red for the search it is used in.
  const bool automatic = FVl_ScpAu;
  FVl_ScpAu = false;
  if (Ui().markScope) Ui().markScope(automatic ? v.MMn_SVwSc : -1);
  v.MMn_SVwRT.clear();
  v.MMn_SVwHt = 0;
  v.MMn_SVwCl.clear();
  FVl_CndKy().clear();
  FVl_CndLs.clear();
  FVl_ArgLs.clear();
  FVl_CndPb = false;
  FVl_DirLv = 0;  // each search counts its own #If depth
  for (int i = 1; i <= Mod_Search::MMn_SrcVC; ++i) {
    Mod_Search::MMn_SrcSl[size_t(i)].MMn_SVwRp = false;
    Mod_Search::MMn_SrcSl[size_t(i)].MMn_SVwUd = false;
  }
  Get_ACp_Inf();
  v.MMn_SVwCM = MRf_MdlNm;
  v.MMn_SVwCP = MRf_MemNm;
  v.MMn_SVwSM = v.MMn_SVwSc <= 1 ? MRf_MdlNm : QString();
  v.MMn_SVwSP = v.MMn_SVwSc == 0 ? MRf_MemNm : QString();
  FVl_HitMd.clear();
  FVl_HitMm.clear();

  const int components = ComponentCount();
  if (v.MMn_SVwSc != 0) src_detail::Progress(QStringLiteral("検索しています"), 0, src_detail::kCyanBar);

  // First pass.
  try {
    for (int i = 1; i <= MRf_MdlCl.count(); ++i) {
      Set_Mdl_Fld(i);
      const bool visit = v.MMn_SVwSc == 2 || kind == 14 || kind == 15 || MRf_MdlNm == v.MMn_SVwSM;
      if (visit && Tes_CMd_Fnd(MRf_MdlNm)) Src_Modul(1);
      if (v.MMn_SVwSc != 0) src_detail::Progress(QStringLiteral("検索しています"), double(i) / components, src_detail::kCyanBar);
      src_detail::DoEvents();
    }
  } catch (const src_detail::PatternGivenUp& at) {
    // The pattern cannot be judged on that statement: a result without it would be wrong, so there is none.
    vb::PlaceTrail::clear();
    src_detail::Progress(QString(), -1, 0);
    FVl_EntSk = true;
    src_detail::Message(QStringLiteral("パターン文字列に誤りがあります。    |") +
                            QStringLiteral("%1 の %2 行目の文で照合が処理の上限を超えました。    ").arg(at.module).arg(at.line),
                        4, 0, 0);
    v.FLs_Result.clear();
    v.MMn_SVwHt = 0;
    v.FRt_Text = QStringLiteral("●検索処理を中止しました。");
    if (Ui().resultShown) Ui().resultShown();
    return;
  }

  // Second pass of the usage kinds.
  if (src_detail::IsUsageKind(kind) && !FVl_CndKy().isEmpty()) {
    const bool wide = v.MMn_SVwSc == 2 || (v.MMn_SVwSc == 1 && (FVl_CndPb || kind == 14));
    if (wide) src_detail::Progress(QStringLiteral("使用状況を調査しています"), 0, src_detail::kGreenBar);
    FVl_CndMk.assign(size_t(FVl_CndLs.size()) + 1, 0);
    for (int i = 1; i <= MRf_MdlCl.count(); ++i) {
      Set_Mdl_Fld(i);
      if (v.MMn_SVwSc == 2 || MRf_MdlNm == v.MMn_SVwSM || ((kind == 7 || kind == 10) && FVl_CndPb)) Src_Modul(2);
      if (v.MMn_SVwSc == 2 || FVl_CndPb)
        src_detail::Progress(QStringLiteral("使用状況を調査しています"), double(i) / components, src_detail::kGreenBar);
      src_detail::DoEvents();
    }
    ListCandidates(kind);
  }

  // Ending.
  FVl_CndMk.assign(1, 0);
  FVl_CndKy().clear();
  FVl_CndLs.clear();
  FVl_ArgLs.clear();
  src_detail::Progress(QString(), -1, 0);

  if (v.FLs_Result.isEmpty()) {
    Set_Not_Msg();
    FocusAfterEnd(kind);
    return;
  }
  const qint32 limit = Mod_SysInf::SysInf.get(store::SI::SCMax);
  if (!FVl_ReSrc && v.MMn_SVwHt > limit) {
    FVl_EntSk = true;
    const QString text = QStringLiteral("条件に該当する文の行数が、オプションで指定された制限行数を    |超えています。    |") +
                         QStringLiteral("該当文の行数 = ") + QString::number(v.MMn_SVwHt) + QStringLiteral(" ＞ ") +
                         QStringLiteral("オプション設定行数 = ") + QString::number(limit) + QStringLiteral("    |") +
                         QStringLiteral("処理を続行しますか。");
    if (src_detail::Message(text, 2, 4, 2) != 6) {
      Mod_Form::Can_Sel_Chr(nullptr);
      v.FLs_Result.clear();
      v.FRt_Text = QStringLiteral("●検索処理を中止しました。");
      v.MMn_SVwHt = 0;
      if (Ui().resultShown) Ui().resultShown();
      FocusAfterEnd(kind);
      return;
    }
    src_detail::GoOnUnderTheHourglass();
  }
  // The hit list in the order of its items; put in order only now, as it is dropped when the user stops at the limit.
  std::stable_sort(v.FLs_Result.begin(), v.FLs_Result.end(), Hit_Less);
  FVl_LstMd = Mod_SysInf::SysInf.get(store::SI::SrcLMd);
  Ctl_RVw_Rsz(1);
  src_detail::DoEvents();
  Set_Res_Lin();  // No at its display limit leaves no hit and no list, and the search still ends here
  v.MMn_SVwTs = NowStamp();
  v.MMn_SVwRp = (kind == 0 || kind == 1) && v.MMn_SVwHt >= 1 && !v.MMn_SVwWd.contains(u'|') && !v.FRt_Truncated;
  if (!v.FLs_Result.isEmpty() && v.MMn_SVwSc != 0 && Ui().offerProcedureNames) Ui().offerProcedureNames();
}

}  // namespace Src_Eng
