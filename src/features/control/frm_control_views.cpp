// The views of the control-structure window: resetting, choosing, showing and reordering them; building a view
// (scan, rendering, caret following) and the refresh from the code window.
#include "features/control/frm_control.h"

#include "features/control/ctl_outline.h"
#include "features/control/ctl_views.h"

#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "core/services/sub_history.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_form.h"

#include <QScopeGuard>

using namespace vb::forms;
using namespace Mod_Control;
namespace SI = store::SI;

namespace {

using Mod_Form::TimerOff;

}  // namespace

// ---- the view table --------------------------------------------------------------------------------------------

void Frm_Control::Clr_Res_Viw(int view, int mode) {
  VB_PLACE("Frm_Control -> Clr_Res_Viw");
  if (view < 0 || view >= kSlotCount) throw vb::Error(vb::ErrSubscript);
  Rst_Res_Viw(view);
  CtlView& s = MMn_CVw[size_t(view)];
  RichTextBox* box = resultBox(view);
  if (mode == 1 && !box && view > 0) {
    box = &Mod_Form::Lod_Res_Box(*this, view, Mod_SysInf::SysInf.get(SI::BkcCtl));
    box->setVisible(true);
    box->Click.connect([this] { guarded(QStringLiteral("FRt_Result_Click"), [this] { FRt_Result_Click(); }); });
    // A left press drops the selection first: the name a jump left selected would otherwise survive the press (the
    // box keeps a selection pressed on, in case it is dragged), and the click would take it for a drag and refuse.
    box->MouseDown.connect([this, box](int b, int, double, double) {
      FVl_MsBtn = b;
      if (b == 1 && box->SelLength() > 0) box->setSelLength(0);
    });
    box->MouseUp.connect([this](int, int, double, double) {
      guarded(QStringLiteral("FRt_Result_MouseUp"), [this] {
        if (FVl_MsBtn == 2) Dsp_PUp_Mnu();
      });
    });
    box->KeyDown.connect([this](int& k, int) {
      guarded(QStringLiteral("FRt_Result_KeyDown"), [&] {
        RichTextBox* b = resultBox(MMn_CVwNo);
        if (k == 93 && b && !b->Text().isEmpty()) Dsp_PUp_Mnu();
      });
    });
    box->KeyUp.connect([this](int& k, int) {
      guarded(QStringLiteral("FRt_Result_KeyUp"), [&] {
        if (k != 13) return;
        FRt_Result_Click();
        FVl_MsBtn = 1;
      });
    });
    s.MMn_CVwLd = true;
  } else if (mode == 2 && box && view > 0) {
    UnloadElement(QStringLiteral("FRt_Result"), view);
    box = nullptr;
    s.MMn_CVwLd = false;
  }
  if (box && view > 0) box->setText(QString());
  if (loaded_ && mode != 2) Edt_Dsp_Btn();
}

void Frm_Control::Set_Res_Viw(const QString& module, const QString& member) {
  VB_PLACE("Frm_Control -> Set_Res_Viw");
  int pos = -1;
  for (int i = 0; i < ViwOdr.size() && pos < 0; ++i) {
    const CtlView& s = MMn_CVw[size_t(ViwOdr[i])];
    if (s.MMn_CVwMm == member && s.MMn_CVwMd == module) pos = i;
  }
  for (int i = 0; i < ViwOdr.size() && pos < 0; ++i)
    if (MMn_CVw[size_t(ViwOdr[i])].MMn_CVwTS.isEmpty()) pos = i;
  if (pos < 0) pos = int(ViwOdr.size()) - 1;
  MMn_CVwNo = ViwOdr[pos];
  if (pos > 0) ViwOdr.move(pos, 0);
  Clr_Res_Viw(MMn_CVwNo, 1);
  View().MMn_CVwMd = module;
  View().MMn_CVwMm = member;
}

void Frm_Control::Chg_Res_Viw(bool focus) {
  VB_PLACE("Frm_Control -> Chg_Res_Viw");
  {
    Quiet quiet;
    for (int i = 1; i <= MMn_CVwCt; ++i)
      if (RichTextBox* box = resultBox(i)) {
        const bool current = i == MMn_CVwNo;
        box->ZOrder(current ? 0 : 1);
        box->setVisible(current);
        box->setTabStop(current);
      }
    const CtlView& v = View();
    find<OptionButton>(QStringLiteral("FOp_State"), v.MMn_CVwSt)->setValue(true);
    find<OptionButton>(QStringLiteral("FOp_Scope"), v.MMn_CVwSc)->setValue(true);
    for (int k = 0; k < 4; ++k) find<CheckBox>(QStringLiteral("FCk_DCom"), k)->setValue(v.MMn_CVwDC[size_t(k)]);
    const quint8 rs = v.MMn_CVwRS, rc = v.MMn_CVwRC, co = v.MMn_CVwCO, sl = v.MMn_CVwSL, so = v.MMn_CVwSO;
    FOp_State_Click(v.MMn_CVwSt);
    FOp_Scope_Click(v.MMn_CVwSc);
    FVl_MaxLv = v.MMn_CVwLv;
    FVl_DspLv = v.MMn_CVwMx;
    if (FVl_DspLv >= 77) {
      FLb_DLev->setCaption(QString());
    } else {
      FUd_DLev->setMin(1);
      FUd_DLev->setMax(qMax(1, FVl_MaxLv));
      FUd_DLev->setValue(FVl_DspLv);
    }
    setDisplayItem(QStringLiteral("FCk_RefSt"), rs);
    setDisplayItem(QStringLiteral("FCk_RefCm"), rc);
    setDisplayItem(QStringLiteral("FCk_ComOS"), co);
    setDisplayItem(QStringLiteral("FCk_SLnOS"), sl);
    setDisplayItem(QStringLiteral("FCk_SelOt"), so);
  }
  if (focus)
    Ign_Err([this] {
      if (RichTextBox* box = resultBox(MMn_CVwNo)) box->SetFocus();
    });
  Edt_Dsp_Btn();
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Control::Alg_Res_Viw() {
  VB_PLACE("Frm_Control -> Alg_Res_Viw");
  if (auto* list = find<ListView>(QStringLiteral("FLv_Hstry")))
    if (ListItem* item = list->CurrentItem()) {
      const int p = item->Tag().toInt();
      if (p > 1 && p <= ViwOdr.size()) {
        MMn_CVwNo = ViwOdr[p - 1];
        ViwOdr.move(p - 1, 0);
      }
    }
  Ign_Err([this] {
    if (RichTextBox* box = resultBox(MMn_CVwNo)) box->SetFocus();
  });
}

void Frm_Control::FMn_LstAl_Click(int index) {
  const auto stamps = [] {
    QStringList out;
    for (const CtlView& slot : MMn_CVw) out << slot.MMn_CVwTS;
    return out;
  };
  // The stamps are read once the views are cleared: a cleared view goes after every view that keeps a result.
  Mod_Form::Alg_Hst_Vew(index, *find<ListView>(QStringLiteral("FLv_Hstry")), ViwOdr, stamps);
  MMn_CVwNo = ViwOdr.first();
  Chg_Res_Viw(true);
}

// ---- building a view -------------------------------------------------------------------------------------------

int Frm_Control::selectedState() const {
  for (int i = 0; i < 3; ++i)
    if (find<OptionButton>(QStringLiteral("FOp_State"), i)->Value()) return i;
  return 3;
}

void Frm_Control::Dsp_Start_Proc(int index) {
  VB_PLACE("Frm_Control -> Dsp_Start_Proc");
  using namespace Mod_Ref;
  if (MMn_EvtSp || !loaded_) return;
  if (index == 0) {
    if (Mod_Post::MMn_ACsFg) {
      Set_Res_Viw(Mod_Post::MPs_DefMd, Mod_Post::MPs_DefMm);
    } else {
      Get_ACp_Inf();
      if (MRf_MemNm == u"%Declare" || MRf_MdlNm.isEmpty()) return;
      Set_Res_Viw(MRf_MdlNm, MRf_MemNm);
    }
    Chg_Res_Viw(true);
    const QString sel = Get_Sel_Chr(QStringLiteral("C"));
    View().MMn_CVwEm = sel.isEmpty() ? QStringLiteral("\t") : u'\t' + sel + u'\t';
    Get_ACp_Inf();
    View().MMn_CVwOP = MRf_MdlNm + u'\t' + MRf_MemNm + u'\t' + QString::number(MRf_LinNo - MRf_MemSL + 1);
  }
  TimerOff timer;
  CtlView& v = View();
  v.MMn_CVwSt = quint8(selectedState());
  v.MMn_CVwSc = find<OptionButton>(QStringLiteral("FOp_Scope"), 0)->Value() ? 0 : 1;
  for (int k = 0; k < 4; ++k) v.MMn_CVwDC[size_t(k)] = quint8(find<CheckBox>(QStringLiteral("FCk_DCom"), k)->Value() == 1);
  auto value = [this](const char* n) { return quint8(find<CheckBox>(QLatin1String(n))->Value() == 1); };
  v.MMn_CVwRS = value("FCk_RefSt");
  v.MMn_CVwRC = value("FCk_RefCm");
  v.MMn_CVwCO = value("FCk_ComOS");
  v.MMn_CVwSL = value("FCk_SLnOS");
  v.MMn_CVwSO = value("FCk_SelOt");
  v.MMn_CVwCF = {};
  v.MMn_CVwMk = 0;
  if (FVl_LvChg) {
    FVl_DspLv = FUd_DLev->Value();
    FVl_LvChg = false;
  }
  Get_ACp_Inf();
  v.MMn_CVwNl = MRf_LinNo;
  Src_Main();
  v.MMn_CVwTS = Srv_Links::Now().toString(QStringLiteral("yyMMddHHmmss"));
  v.MMn_CVwGn = Mod_Ref::MRf_GenNo;
  v.MMn_CVwPS.clear();
  Prc_Upd_Inf(1, 2, v.MMn_CVwMd + u'.' + v.MMn_CVwMm, v.MMn_CVwPS);
  Set_Ctl_His(v.MMn_CVwMd, v.MMn_CVwMm);
  find<CommandButton>(QStringLiteral("FBt_Start"), 0)->setToolTipText(QStringLiteral("カレントプロシージャの制御文を表示します"));
  MRf_AnlUp = false;
  Edt_Dsp_Btn();
  for (int k = 0; k < 4; ++k)
    find<CheckBox>(QStringLiteral("FCk_DCom"), k)->setEnabled((v.MMn_CVwSt == 0 || v.MMn_CVwSt == 3) && v.MMn_CVwCF[size_t(k)]);
  find<CheckBox>(QStringLiteral("FCk_ComOS"))->setEnabled(v.MMn_CVwMk != 0);
  Syn_Dsp_Pos(true);
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
}

void Frm_Control::Src_Main() {
  VB_PLACE("Frm_Control -> Src_Main");
  // The wait cursor while the procedure is scanned, the default one again at the end.
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  const auto pointer = qScopeGuard([] { Srv_Links::call(Srv_Links::setMousePointer, 0); });
  CtlView& v = View();
  Ctl_Out::ViewOpt o;
  o.st = v.MMn_CVwSt;
  o.sc = v.MMn_CVwSc;
  o.dc = v.MMn_CVwDC;
  o.rs = v.MMn_CVwRS;
  o.rc = v.MMn_CVwRC;
  o.co = v.MMn_CVwCO;
  o.sl = v.MMn_CVwSL;
  o.so = v.MMn_CVwSO;
  o.em = v.MMn_CVwEm;
  o.nl = v.MMn_CVwNl;
  o.dspLv = FVl_DspLv;
  Ctl_Out::Proc proc;
  Ctl_Out::Outline out;
  // A module removed or a procedure gone since the view was asked for: the view has no data.
  if (Ctl_Out::Src_Proc(v.MMn_CVwMd, v.MMn_CVwMm, proc)) out = Ctl_Out::Src_Scan(proc, o, Ctl_Out::Setting::fromSettings());
  v.FLs_Result = out.hits;
  v.MMn_CVwCF = out.cf;
  v.MMn_CVwMk = out.mk;
  FVl_MaxLv = out.maxLv;
  if (RichTextBox* box = resultBox(MMn_CVwNo)) box->setText(QString());
  find<PictureBox>(QStringLiteral("FPc_Status"))->setVisible(false);
  calls_ = out.calls;
  Set_Res_RTx();
  {
    Quiet quiet;
    const bool comments = find<OptionButton>(QStringLiteral("FOp_State"), 2)->Value();
    if (!v.FLs_Result.isEmpty()) {
      FUd_DLev->setEnabled(FVl_MaxLv > 0 && !comments);
      const int m = FVl_MaxLv > 0 ? FVl_MaxLv : 1;
      FUd_DLev->setMin(1);
      FUd_DLev->setMax(m);
      if (FVl_DspLv > FVl_MaxLv) FUd_DLev->setValue(m);
      FUd_DLev_Change();
    } else {
      FUd_DLev->setEnabled(false);
    }
  }
  if (FVl_MaxLv == 0) FVl_MaxLv = 1;
  v.MMn_CVwLv = FVl_MaxLv;
  v.MMn_CVwMx = qMin(FVl_DspLv, FVl_MaxLv);
  Ign_Err([this] {
    if (RichTextBox* box = resultBox(MMn_CVwNo)) box->SetFocus();
  });
  calls_.clear();
}

void Frm_Control::Set_Res_RTx() {
  VB_PLACE("Frm_Control -> Set_Res_RTx");
  CtlView& v = View();
  RichTextBox* box = resultBox(MMn_CVwNo);
  if (!box) return;
  box->setVisible(false);
  QString text;
  text.reserve(v.FLs_Result.size() * 48);
  for (const QString& item : v.FLs_Result) text += Ctl_Out::Hit_Fld(item, 0) + QStringLiteral("\r\n");
  text += QStringLiteral("\r\n");
  box->setText(text);
  Int_RTx_Inf();
  const QStringList& hits = v.FLs_Result;
  Set_KWd_Txt(*box, &calls_, v.MMn_CVwEm,
              [&hits](int i) { return i < hits.size() ? Ctl_Out::Hit_Fld(hits.at(i), 2) : QString(); });
  v.MMn_CVwRT = Mod_Ref::MRf_TxtBf;
  Mod_Ref::MRf_TxtBf.clear();
  Mod_Ref::MRf_TxtPs = 1;
  Syn_Dsp_Pos(false);
  box->setVisible(true);
  Ign_Err([box] { box->SetFocus(); });
  find<CommandButton>(QStringLiteral("FBt_CanBd"))->setEnabled(v.MMn_CVwEm != u"\t");
  find<PictureBox>(QStringLiteral("FPc_Status"))->setVisible(false);
  Mod_Entry::Set_Cmd_Img(this);
  Rls_RTx_Inf();
}

// ---- following the caret ---------------------------------------------------------------------------------------

void Frm_Control::Syn_Dsp_Pos(bool cdWin) {
  VB_PLACE("Frm_Control -> Syn_Dsp_Pos");
  using namespace Mod_Ref;
  Get_ACp_Inf();
  const CtlView& v = View();
  if (v.MMn_CVwMd != MRf_MdlNm || v.MMn_CVwMm != MRf_MemNm) return;
  RichTextBox* box = resultBox(MMn_CVwNo);
  if (!box) return;
  const QString text = box->Text();
  int k = 0, start = -1;
  qsizetype pos = text.indexOf(QStringLiteral("\r\n"));  // the spacer line ends here
  for (const QString& item : v.FLs_Result) {
    if (pos < 0) break;
    if (Ctl_Out::Hit_Fld(item, 1).toInt() + MRf_MemSL - 1 > MRf_LinNo) break;
    ++k;
    start = int(pos) + 2;
    pos = text.indexOf(QStringLiteral("\r\n"), pos + 2);
  }
  if (k == 0 || start < 0) return;
  const float twpY = Frm_Shared::MMn_TwpPY > 0 ? Frm_Shared::MMn_TwpPY : 15;
  const int lineHt = Mod_FormS::lineHeight ? Mod_FormS::lineHeight() : 240;
  const int h = qMax(1, qRound(lineHt / twpY));
  const int y0 = box->ScrollPos().y();
  box->setSelStart(start);
  box->setSelLength(1);
  if (cdWin) return;
  const int t = h * k;
  const int w = qRound((box->Height() - 4 * twpY) / twpY);
  int y = y0;
  if (t < y0) {
    y = t - h;
  } else if (t > y0 + w) {
    y = t + 2 * h - w;
    if (y % h != 0) y += h - y % h;
  }
  box->setScrollPos(QPoint(0, qMax(0, y)));
}

void Frm_Control::Run_Focus_Timer() {
  VB_PLACE("Frm_Control -> Run_Focus_Timer");
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) return;
  if (Mod_Form::MMn_IfmOK && action != 1) {
    Get_ACp_Inf();
    if (Mod_Ref::MRf_MdlNm != find<Label>(QStringLiteral("FLb_MdlNm"), 1)->Tag() ||
        Mod_Ref::MRf_MemNm != find<Label>(QStringLiteral("FLb_MemNm"), 1)->Tag())
      Edt_Dsp_Btn();
    return;
  }
  CallByName(QStringLiteral("Get_Inform"), {action});
}

void Frm_Control::Get_Inform(const QVariant& arg) {
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [&] { refresh(arg); });
}

void Frm_Control::refresh(const QVariant& arg) {
  using namespace Mod_Post;
  using namespace Mod_Ref;
  const int chgFg = arg.toInt();
  if (FVl_RunFg || MRf_AnlRn || !loaded_) return;
  FVl_RunFg = true;
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{FVl_RunFg};
  Get_ACp_Inf();
  if (Height() <= Frm_Shared::MMn_MinHt ||
      (Mod_SysInf::SysInf.get(SI::ScOpt3) == 0 && MPs_MsgCd == 514))
    return;
  TimerOff timer;
  Mod_Form::MMn_IfmOK = true;
  Get_Pgm_Inf(false);
  if (MRf_CanFg) {
    FVl_RunFg = false;
    vb::forms::Forms::Unload(*this);
    return;
  }
  const QString p = vb::Trim(Get_Sel_Chr(QStringLiteral("C")));
  Get_ACp_Inf();
  const auto addWord = [&] {
    CtlView& v = View();
    if (Chk_CSA_Key() == 1) v.MMn_CVwEm += p + u'\t';
    else v.MMn_CVwEm = u'\t' + p + u'\t';
    Dsp_Start_Proc(1);
  };
  if (MMn_ACsFg) {
    int found = 0;
    for (int i = 1; i <= MMn_CVwCt && found == 0; ++i)
      if (MMn_CVw[size_t(i)].MMn_CVwMm == MPs_DefMm && MMn_CVw[size_t(i)].MMn_CVwMd == MPs_DefMd &&
          !MMn_CVw[size_t(i)].MMn_CVwTS.isEmpty())
        found = i;
    if (found == 0) {
      Dsp_Start_Proc(0);
    } else {
      MMn_CVwNo = found;
      Chg_Res_Viw(true);  // shown only: the order of the views stays
      if (MMn_ACsCr) {
        CtlView& v = View();
        if (codeChanged(MMn_CVwNo)) {
          Dsp_Start_Proc(1);
        } else if (v.MMn_CVwEm != u"\t") {
          v.MMn_CVwEm = QStringLiteral("\t");
          Dsp_Start_Proc(1);
        } else {
          const int dspSt = qBound(0, int(Mod_SysInf::SysInf.get(SI::DspSt)), 3);
          if (v.MMn_CVwSt != dspSt) {
            {
              Quiet quiet;
              find<OptionButton>(QStringLiteral("FOp_State"), dspSt)->setValue(true);
            }
            Dsp_Start_Proc(1);
          }
        }
      }
    }
    MMn_ACsFg = false;
    MMn_ACsCr = false;
  } else if (Frm_Shared::MMn_CtlNw) {
    Frm_Shared::MMn_CtlNw = false;
    Dsp_Start_Proc(0);
  } else if (MPs_DblCk) {
    MPs_DblCk = false;
    if (!p.isEmpty()) {
      if (View().MMn_CVwMd != MRf_MdlNm || View().MMn_CVwMm != MRf_MemNm) Dsp_Start_Proc(0);
      else addWord();
    }
  } else if (!p.isEmpty() && !View().MMn_CVwEm.contains(u'\t' + p + u'\t') && chgFg == 1 && !MPs_SamSl) {
    if (View().MMn_CVwMd == MRf_MdlNm && View().MMn_CVwMm == MRf_MemNm) addWord();
  } else {
    if (MRf_SelSL != FVl_SelSL) Syn_Dsp_Pos(false);
    FVl_SelSL = MRf_SelSL;
  }
  Edt_Dsp_Btn();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}
