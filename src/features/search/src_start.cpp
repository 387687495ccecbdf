// The start of every search: the view, the analysis, the kind, the checks of the search text and what each kind
// prepares, then the main loop and the closing steps.
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/mod_form.h"

namespace Src_Eng {

using namespace Mod_Ref;
using Mod_Search::View;

namespace {

const QString kCancelLine = QStringLiteral("●検索処理を中止しました。");

void Refresh() { src_detail::DoEvents(); }

// The option controls recorded into the current view (the window's view choice comes first when it has one).
void RecordConditions() {
  Mod_Search::SrcSlot& v = View();
  v.MMn_SVwWd = FCnd.FTx_SrcWd;
  v.MMn_SVwKd = FCnd.kindData;
  v.MMn_SVwOp = FCnd.op;
  v.MMn_SVwSc = FCnd.scope;
  v.MMn_SVwCd = FCnd.cond;
  v.MMn_SVwCm = FCnd.cmp;
  v.MMn_SVwCS = FCnd.comSc;
  v.MMn_SVwCO = FCnd.comOc;
  v.MMn_SVwMN = FCnd.memDs;
  v.MMn_SVwCN = FCnd.cnsDs;
}

void SetScope(int index) {
  FCnd.scope = quint8(index);
  View().MMn_SVwSc = quint8(index);
  if (Ui().setScope) Ui().setScope(index);
}

// Validation of the words of kinds 0, 1 and 2; false when the start ends here.
bool PrepareWords(int kind) {
  int maxBytes = 0;
  MMn_SWord = Spl_Src_Wrd(FCnd.FTx_SrcWd, &maxBytes);
  if (MMn_SWord.size() > 1 && kind == 2) {
    FVl_EntSk = true;
    src_detail::Message(QStringLiteral("修飾語検索で複数の文字列を指定することはできません。    "), 4, 0, 0);
    Refresh();
    return false;
  }
  if (kind == 0 && maxBytes == 1) {
    const QString one = MMn_SWord.value(0);
    if (one != FVl_OneCh) {
      bool whole = Mod_SysInf::SysInf.get(store::SI::ParHt) == 1;
      if (!whole) {
        FVl_EntSk = true;
        const int answer = src_detail::Message(
            QStringLiteral("検索文字列が半角１桁です。|完全一致オプションを設定して検索しますか。    "), 2, 3, 0);
        if (answer == 2) {
          Refresh();
          return false;
        }
        whole = answer == 6;
        src_detail::DoEvents();
      }
      if (whole) {
        View().MMn_SVwKd = 1;
        View().MMn_SVwOp = 1;
        FCnd.op = 1;
        if (Ui().setMatchOption) Ui().setMatchOption(1);
      }
      FVl_OneCh = one;
    }
  } else {
    FVl_OneCh.clear();
  }
  MMn_HitFg = QList<int>(MMn_SWord.size(), 0);
  MMn_RepWd = MMn_SWord;
  MMn_HitWd = MMn_SWord;
  return true;
}

// Kind 18: the caret's procedure (or Declare) as the target; false when the start ends here.
bool PrepareTarget() {
  Get_ACp_Inf();
  if (MRf_MemNm == u"%Declare") Chk_Api_Def();
  if (MRf_MemNm == u"%Declare" || MRf_MemNm.isEmpty()) {
    src_detail::Message(
        QStringLiteral("対象プロシージャかApi宣言文にキャレットを移動してから実行してください。    "), 4, 0, 0);
    return false;
  }
  if (!Set_Ref_Mrk(MRf_MdlNm, MRf_MemNm).contains(u"↑")) {
    src_detail::Message(QStringLiteral("このプロシージャは他から参照されていません。    |"), 4, 0, 0);
    return false;
  }
  const QString module = MRf_MdlNm, member = MRf_MemNm;
  Set_Mem_Fld(module, member);
  FCnd.FTx_SrcWd = member;
  if (Ui().setSearchText) Ui().setSearchText(member);
  Mod_Search::SrcSlot& v = View();
  v.MMn_SVwWd = member;
  v.MMn_SVwEM = module;
  v.MMn_SVwEP = member;
  SetScope(MRf_MemSc == u"2" ? 1 : 2);
  MMn_SWord = FCnd.FTx_SrcWd.split(u' ');
  MMn_HitWd = MMn_SWord;
  return true;
}

void PrepareFormNames() {
  if (Edition.formNames) {
    MMn_SWord = Edition.formNames();
    MMn_HitWd = MMn_SWord;
    return;
  }
  QStringList names;
  if (vbe::VBProject* p = Srv_Act_Prj()) {
    for (const auto& c : p->VBComponents()) {
      const qint32 type = Rev_Mdl_Typ(c->Name());
      if (type == 81) names << QString(c->Name()).remove(QStringLiteral("Form_"));
      else if (type == 82) names << QString(c->Name()).remove(QStringLiteral("Report_"));
    }
  }
  MMn_SWord = names;
  MMn_HitWd = names;
}

}  // namespace

QStringList Spl_Src_Wrd(const QString& text, int* maxBytes) {
  QString t = text;
  t.replace(QStringLiteral("%|"), QStringLiteral("\t"));
  QStringList words = text.contains(u'|') ? t.split(u'|') : t.split(u' ');
  for (QString& w : words) w.replace(u'\t', u'|');
  // Non-empty words move to the front; the list keeps its length.
  int free = 0, longest = 0;
  for (int i = 0; i < words.size(); ++i) {
    if (words[i].isEmpty()) continue;
    longest = qMax(longest, vb::LenB932(words[i]));
    if (i != free) {
      words[free] = words[i];
      words[i].clear();
    }
    ++free;
  }
  if (maxBytes) *maxBytes = longest;
  return words;
}

namespace {
// The steps of a start after the focus timer is off; the closing steps are its end.
void Src_Start_Run(int startMode, bool guard, bool timerWas);
}  // namespace

void FBt_Start_Click() {
  src_detail::EventBoundary("Frm_Search -> FBt_Start_Click", [] { Src_Start_Proc(1); });
}

void Src_Start_Proc(int startMode) {
  VB_PLACE("Frm_Search -> Src_Start_Proc");
  const bool timerWas = Srv_Links::call_or(Srv_Links::Set_Timer, false, false);
  const bool guard = Mod_Search::MMn_SrcGd;
  try {
    Src_Start_Run(startMode, guard, timerWas);
  } catch (const vb::Error& e) {
    // A soft stop (a message, not the failure report) resets nothing else: the guard and the focus timer go back
    // as the closing steps would give them, or the window never searches again and stops following the caret.
    // The message itself holds the timer off while it shows.
    if (e.number() == vb::ErrSoftMessage) {
      Mod_Search::MMn_SrcGd = guard;
      if (timerWas) Ign_Err([] { Srv_Links::call_or(Srv_Links::Set_Timer, false, true); });
    }
    throw;
  }
}

namespace {
void Src_Start_Run(int startMode, bool guard, bool timerWas) {
  Get_ACp_Inf();
  Mod_Search::MMn_SrcGd = true;
  if (Ui().chooseView) Ui().chooseView();
  else Mod_Search::Rst_Res_Viw(Mod_Search::MMn_SrcVw);
  RecordConditions();
  Get_Pgm_Inf(false);

  Mod_Search::SrcSlot& v = View();
  int kind = FCnd.kindData;
  if (kind == 0 && v.MMn_SVwOp != 0) kind = 1;
  v.MMn_SVwKd = kind;
  MMn_WdDlm = QStringLiteral(" ()[]!.:,'");
  if (!(kind == 1 && v.MMn_SVwCN == 0)) MMn_WdDlm += u'"';

  bool run = true;
  if (kind >= -1 && kind <= 2) {
    const QString bare = QString(FCnd.FTx_SrcWd).remove(u' ').remove(u'|');
    if (bare.isEmpty()) {
      if (startMode == 1) {
        FVl_EntSk = true;
        const QString noun = kind == -1  ? QStringLiteral("パターン文字列")
                             : kind == 2 ? QStringLiteral("With句の対象語")
                                         : QStringLiteral("検索文字列");
        src_detail::Message(noun + QStringLiteral("を指定してください。    "), 4, 0, 0);
        Refresh();
      }
      run = false;
    }
  } else {
    Mod_Form::Can_Sel_Chr(nullptr);
  }

  if (run) {
    if (kind == -1) {
      MMn_SWord = QStringList{FCnd.FTx_SrcWd};
      MMn_RegEx.SetPattern(FCnd.FTx_SrcWd);
      MMn_RegEx.SetGlobal(false);
      try {
        MMn_RegEx.Execute(FCnd.FTx_SrcWd);
        Mod_Main::MMn_ErrNo = 0;
      } catch (const vb::Error& e) {
        Mod_Main::MMn_ErrNo = e.number();
      }
      if (Mod_Main::MMn_ErrNo != 0) {
        FVl_EntSk = true;
        src_detail::Message(QStringLiteral("パターン文字列に誤りがあります。    "), 4, 0, 0);
        Refresh();
        run = false;
      } else {
        MMn_PatHt.clear();
      }
    } else if (kind >= 0 && kind <= 2) {
      run = PrepareWords(kind);
    } else if (kind == 6) {
      PrepareFormNames();
    } else if (kind == 18) {
      run = PrepareTarget();
    }
  }

  if (run) {
    MMn_CalWd = QStringLiteral(" ");
    // The hourglass for the whole run; the default pointer comes back however the run ends.
    Srv_Links::call(Srv_Links::setMousePointer, 11);
    struct Pointer {
      ~Pointer() { Srv_Links::call(Srv_Links::setMousePointer, 0); }
    } pointer;
    Get_ACp_Inf();
    if (MRf_MemNm == u"%Declare" && (View().MMn_SVwKd == 7 || View().MMn_SVwKd == 10) && View().MMn_SVwSc == 0)
      SetScope(1);
    View().MMn_SVwPs = MRf_MdlNm + u'\t' + MRf_MemNm + u'\t' + QString::number(MRf_LinNo - MRf_MemSL + 1);
    Src_Main();
    if (Srv_Links::Set_Acp_Inf) Srv_Links::Set_Acp_Inf(false);
  }

  // Closing steps.
  Mod_Search::MMn_SrcGd = guard;
  Mod_Search::SrcSlot& w = View();
  if (w.FRt_Text.isEmpty() && !vb::Trim(w.MMn_SVwWd).isEmpty()) {
    w.FRt_Text = kCancelLine;
    if (Ui().resultShown) Ui().resultShown();
  }
  if (Ui().closing) Ui().closing();
  if (timerWas) Srv_Links::call_or(Srv_Links::Set_Timer, false, true);
  if (Ui().recordCondition) Ui().recordCondition();
  FVl_FcsRq = true;
}
}  // namespace

}  // namespace Src_Eng
