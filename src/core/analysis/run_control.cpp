// The analysis entry: the change check that queues changed, new and vanished modules, the broken-reference
// question, the two passes, the run's statistics and the progress display.
#include "core/analysis/anl_internal.h"
#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"

#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vbe.h"

#include <QHash>

#include <exception>

namespace Mod_Ref {

using namespace detail;

namespace {

// What the last snapshot of a module was taken from; an unchanged revision means unchanged code.
struct SnapMark {
  // The pointer serves as an identity: the change check compares it with the component's present
  // code module, so a replaced module fails the match.
  const vbe::CodeModule* module = nullptr;
  quint64 revision = 0;
  quint64 serial = 0;  // the entry that holds that code (0: none)
};
// Keyed by the folded component name; an insert or lookup has to go through anl::FoldKey or it
// misses the mark.
QHash<QString, SnapMark>& Marks() {
  static QHash<QString, SnapMark> m;
  return m;
}

QString NoBlanks(QString s) {
  s.remove(u' ');
  return s;
}

// Gives back the running flag, the gate flag, the progress window, the hook and the focus timer however the run
// ends, so that an error in a run never leaves the analysis blocked.
class RunGuard {
 public:
  RunGuard(bool keepHook, bool timerWas) : keepHook_(keepHook), timerWas_(timerWas) {}
  // The flags are cleared outside the try block, so they are given back even when a later call
  // throws. The catch keeps an exception from leaving the destructor, which would end the process.
  ~RunGuard() {
    // A count above the one taken at construction means the guard is being unwound by an error of
    // this run. Comparing counts, not testing for zero, keeps this right when the run itself
    // starts during another unwinding.
    const bool failing = std::uncaught_exceptions() > pending_;
    MRf_AnlRn = false;
    Mod_Main::MMn_AnlFg = 0;
    try {
      // A run that fails part-way leaves no half-built store behind: the next run reads every module again.
      if (failing) Int_Anl_Res(true);
      Unl_Prg_Frm();
      Srv_Links::call(Srv_Links::setMousePointer, 0);
      // Mirrors Stop_MHk_Post in Get_Pgm_Inf, which is likewise called only when the caller did
      // not ask to keep the hook.
      if (!keepHook_ && Svc().Ctl_MHk_Prc) Svc().Ctl_MHk_Prc();
      Srv_Links::call(Srv_Links::Set_Timer, timerWas_);
    } catch (...) {
    }
  }

 private:
  bool keepHook_;
  bool timerWas_;
  int pending_ = std::uncaught_exceptions();
};

}  // namespace

namespace detail {
void ClearSnapshotMarks() { Marks().clear(); }

// Replaces any earlier mark of the same component. A mark stored with serial 0 never matches in
// Chk_Pgm_Inf, so such a module is compared by its text.
void RememberSnapshot(const vbe::VBComponent* comp, quint64 serial) {
  if (!comp) return;
  Marks().insert(anl::FoldKey(comp->Name()), SnapMark{comp->CodeModule(), comp->CodeModule()->revision(), serial});
}
}  // namespace detail

QString Get_Mdl_Cod(const QString& module) {
  VB_PLACE("Mod_Ref -> Get_Mdl_Cod");
  return SnapshotOf(FindComponent(module));
}

// The result tells whether the check found modules to queue, not whether the passes finished: a
// cancelled run can still return true. It is false when only deletions were found, and when a run
// is already going on.
bool Get_Pgm_Inf(bool keepHook) {
  VB_PLACE("Mod_Ref -> Get_Pgm_Inf");
  // The passes run the message loop, so a second call can arrive in the middle of a run; it must
  // leave before touching the run's shared state.
  if (MRf_AnlRn) return false;
  MRf_AnlRn = true;
  MRf_RunT0 = Clock();
  MRf_AnlMs = 0;
  bool timerWas = false;
  // The guard does not exist yet, because it needs timerWas; an error here must therefore clear
  // the running flag by hand.
  try {
    if (!keepHook && Svc().Stop_MHk_Post) Svc().Stop_MHk_Post();
    timerWas = Srv_Links::call_or(Srv_Links::Set_Timer, false, false);
  } catch (...) {
    MRf_AnlRn = false;
    throw;
  }
  RunGuard guard(keepHook, timerWas);
  Srv_Links::call(Srv_Links::setMousePointer, 11);

  const bool result = Chk_Pgm_Inf();
  auto log = [](const QString& rec) {
    if (Mod_Main::MMn_MsrMd) Srv_Put_Log(rec, 0);
  };
  log(QStringLiteral("初期処理・実行判定\t") + QString::number(Clock() - MRf_RunT0) + u'\t' + MRf_PrjNm);
  MRf_LnAll = MRf_LnCdC = 0;
  int queued = 0;
  qint64 codeRate = 0;

  // A vanished module sets MRf_DelFg but queues nothing, so a run with an empty queue still goes
  // on to stamp the update and set the flags, while the passes are skipped.
  if (!result && !MRf_DelFg) {
    MRf_AnlUp = false;
  } else {
    Set_UpdTS(NowStamp());
    Mod_Main::MSI_UpdFg = true;
    MRf_CanFg = false;
    if (!Chk_Ref_Err()) {
      MRf_CanFg = true;
    } else {
      Mod_Main::MMn_HisFg = true;
      MRf_AnlUp = true;
      queued = MRf_AnlQu.count();
      // Blanks go before the split, so an option text of "x | y" gives the entries "x" and "y".
      MRf_MCmKT = NoBlanks(MRf_Opt.ModCC);
      if (!MRf_MCmKT.isEmpty()) MRf_MCmKL = MRf_MCmKT.split(u'|');
      MRf_PCmKT = NoBlanks(MRf_Opt.MemCC);
      if (!MRf_PCmKT.isEmpty()) MRf_PCmKL = MRf_PCmKT.split(u'|');
      Mod_Main::MMn_AnlFg = 1;

      if (!MRf_AnlQu.isEmpty()) {
        // Definitions come first: Get_Ref_Man passes over a queued module that has no entry in
        // MRf_MdlCl. The cancel flag is tested again between the passes because the cancel button
        // can set it during the first.
        if (!MRf_CanFg) Get_Mdl_Man();
        if (!MRf_CanFg) Get_Ref_Man();
        MRf_AnlQu.clear();
        MRf_EdtMd.clear();
        MRf_EdtMm.clear();
        MRf_EdtLn = 0;
      }
      // Avoids a division by zero and leaves the former LinSec standing when no time was measured.
      // For example, 3000 lines in 1500 ms give 2000 lines per second.
      if (MRf_AnlMs > 0) {
        MRf_Opt.LinSec = qint32(vb::CLng(double(MRf_LnAll) / double(MRf_AnlMs) * 1000.0));
        codeRate = vb::CLng(double(MRf_LnCdC) / double(MRf_AnlMs) * 1000.0);
      }
      MRf_RCdTx.clear();
      MRf_Sentc.clear();
      if (MRf_CanFg) {
        Srv_Links::call(Srv_Links::All_Unl_Prc, false);
        Int_Anl_Res(true);
      }
      Srv_Links::call(Srv_Links::setMousePointer, 0);
      Mod_Main::MMn_AnlFg = 0;
      log(QStringLiteral("総合実行時間\t\t") + QString::number(Clock() - MRf_RunT0));
    }
  }

  // A run abandoned at the broken-reference question reports too, with no modules counted.
  if (Mod_Main::MMn_DevMd && (MRf_PrjCg || result)) {
    const auto trc = [](const QString& t) { Srv_Put_Trc(t); };
    trc(QString(78, u'-'));
    trc(QStringLiteral("Analyze Report (") + MRf_PrjNm + u')');
    trc(QStringLiteral("        ModuleCount = ") + QString::number(queued));
    trc(QStringLiteral("        TotalTime   = ") + QString::number(Clock() - MRf_RunT0) + QStringLiteral("Ms"));
    trc(QStringLiteral("        AnalizeTime = ") + QString::number(MRf_AnlMs) + QStringLiteral("Ms"));
    trc(QStringLiteral("        TotalLine   = ") + QString::number(MRf_LnAll) + QStringLiteral(" (") +
        QString::number(MRf_LnCdC) + u')');
    trc(QStringLiteral("        Line／Sec   = ") + QString::number(MRf_Opt.LinSec) + QStringLiteral(" (") +
        QString::number(codeRate) + u')');
    trc(QString(78, u'-'));
  }
  Srv_Put_Log(QStringLiteral("#End"), 0);  // closes the report channels the run opened
  // Also covers a refusal at the broken-reference question, which skips the discard inside the
  // run. After a cancel during the passes the discard is simply repeated.
  if (MRf_CanFg) {
    Srv_Links::call(Srv_Links::All_Unl_Prc, false);
    Int_Anl_Res(true);
  }
  return result;
}

bool Chk_Pgm_Inf() {
  VB_PLACE("Mod_Ref -> Chk_Pgm_Inf");
  // A destructor drops the request on each way out, errors included, so one request for a full
  // analysis does not carry over to the next check.
  struct ClearReAnl {
    ~ClearReAnl() { MRf_ReAnl = false; }
  } clearReAnl;
  MRf_PrjCg = Svc().Chk_Prj_Chg ? Svc().Chk_Prj_Chg(true) : false;
  if (MRf_ReAnl) Int_Anl_Res(true);

  // Only the names matter here, the "*" being a filler. The list must be complete before the queue
  // clean-up and Alg_Del_Mdl, which treat a name not in it as gone.
  MRf_PrjCl.clear();
  vbe::VBProject* prj = ActiveProject();
  if (prj) {
    for (const auto& c : prj->VBComponents()) {
      if (!IsAnalysedType(c->Type())) continue;
      MRf_MdlNm = c->Name();
      MRf_PrjCl.add(MRf_MdlNm, QStringLiteral("*"));
      if (!MRf_MdlCl.contains(MRf_MdlNm)) {
        Set_UpdTS(NowStamp());
        Add_Col_Itm(MRf_AnlQu, MRf_MdlNm);
      }
    }
  }
  // A module queued by an edit and gone before it was ever analysed has nothing left to read.
  for (int i = MRf_AnlQu.count() - 1; i >= 0; --i) {
    // Walking from the back, a removal does not shift the positions still to be visited.
    const QString name = MRf_AnlQu.keyAt(i);
    if (!MRf_PrjCl.contains(name)) MRf_AnlQu.remove(name);
  }
  Alg_Del_Mdl();

  // New and vanished modules are found above in every check; existing code is compared only when
  // the project reports a change or a full check is asked for. Without a project the full-check
  // flag stays set for a later call.
  if ((MPs_FulCk || MRf_PrjCg) && prj) {
    // The total counts components of every type, so the loop below advances the display for the
    // ones it does not analyse too.
    Dsp_Anl_Res(QStringLiteral("Chk"), QString(), prj->VBComponents().Count());
    for (const auto& c : prj->VBComponents()) {
      MRf_MdlNm = c->Name();
      if (IsAnalysedType(c->Type()) && !MRf_AnlQu.contains(MRf_MdlNm)) {
        const MdlEnt* e = MRf_MdlCl.find(MRf_MdlNm);
        bool same = false;
        if (e) {
          const auto m = Marks().constFind(anl::FoldKey(MRf_MdlNm));
          // The code has not been touched since the entry's snapshot was taken from it: no need to read it.
          if (m != Marks().cend() && m->module == c->CodeModule() && m->revision == c->CodeModule()->revision() &&
              m->serial != 0 && m->serial == e->Serial) {
            same = true;
          } else {
            const QString snap = SnapshotOf(c.get());
            same = snap == e->CCd();
            // The text is equal although the mark did not match, so the mark is renewed and the
            // next check can skip reading this module.
            if (same) RememberSnapshot(c.get(), e->Serial);
          }
        }
        if (!same) {
          Set_UpdTS(NowStamp());
          Add_Col_Itm(MRf_AnlQu, MRf_MdlNm);
        }
      }
      Dsp_Anl_Res(QString(), c->Name(), 0);
    }
    MPs_FulCk = false;
  }
  const bool result = !MRf_AnlQu.isEmpty();
  if (result) Set_ChgTS(NowStamp());
  return result;
}

void Alg_Del_Mdl() {
  VB_PLACE("Mod_Ref -> Alg_Del_Mdl");
  MRf_DelFg = false;
  QStringList gone;
  for (const auto& slot : MRf_MdlCl) {
    // Loads MRf_MdlNm from the entry's record; the test below reads that register.
    Set_Mdl_Inf(slot.item.Mdl);
    if (!MRf_PrjCl.contains(MRf_MdlNm)) {
      MRf_DelFg = true;
      gone.append(MRf_MdlNm);
    }
  }
  // Removal waits until the walk is over, since taking entries out of MRf_MdlCl while iterating
  // over it would upset the loop.
  for (const QString& n : gone) {
    MRf_MdlCl.remove(n);
    MRf_RefCl.remove(n);
    MRf_AnlQu.remove(n);
    Marks().remove(anl::FoldKey(n));
  }
}

bool Chk_Ref_Err() {
  VB_PLACE("Mod_Ref -> Chk_Ref_Err");
  vbe::VBProject* prj = ActiveProject();
  if (!prj) return true;
  bool broken = false;
  for (const auto& r : prj->References()) {
    if (r.IsBroken) {
      broken = true;
      break;
    }
  }
  if (!broken) return true;
  Srv_Put_Log(QStringLiteral("参照不可のコンポーネントがあります。\r\n"), 1);
  const int answer = Srv_Dsp_Msg(
      QStringLiteral("参照不可のコンポーネントがあるため機能が正常に動作しないことがあります。    |処理を続行しますか。"),
      2, 4, 1, MMn_PrgFm ? QStringLiteral("Frm_GetIf") : QString());
  // Any answer but 6 counts as a refusal, and the caller then sets MRf_CanFg.
  return answer == 6;
}

// Minutes are not carried into hours: 45 gives "( 45s )", 75 gives "( 1m 15s )" and 3700 gives "(
// 61m 40s )". Zero or less gives an empty text.
QString Fmt_Elapsed(qint64 seconds) {
  if (seconds <= 0) return QString();
  const qint64 m = seconds / 60;
  QString t = QStringLiteral("( ");
  if (m > 0) t += QString::number(m) + QStringLiteral("m ");
  t += QString::number(m > 0 ? seconds % 60 : seconds) + QStringLiteral("s )");
  return t;
}

// A non-empty phase starts that phase with the count at zero; an empty one advances the count by
// one. After "Chk" with a total of 5, the second empty call shows " ( 2 / 5 )" behind the caption
// and a bar of 0.4.
void Dsp_Anl_Res(const QString& phase, const QString& caption, int total) {
  VB_PLACE("Mod_Ref -> Dsp_Anl_Res");
  PrgSt& st = MRf_PrgSt;
  // The time shown belongs to the window: a window made anew starts without the last run's time.
  if (!PrgWindow(false)) st.timeText.clear();
  // Three phases switch the display on at once. Otherwise it waits until more lines are counted
  // than LinSec, the measured lines per second, so roughly a second's work.
  if (!MRf_PrgSw && (phase == u"Lod" || phase == u"Sav" || phase == u"Chk" || MRf_Opt.LinSec < MRf_LnAll)) {
    MRf_PrgSw = true;
    if (ProgressView* w = PrgWindow(true)) {
      w->setPhaseText(st.actText);
      w->setCaption(st.mdlText);
      w->show();
      MMn_PrgFm = w;
      w->repaint();
    }
    st.shownSeconds = 0;
  }
  if (phase.isEmpty()) {
    ++st.count;
  } else {
    st.phase = phase;
    st.count = 0;
  }
  // Calls that only advance the count pass 0, which must not wipe the phase's total.
  if (total > 0) st.total = total;

  unsigned colour = 0;
  if (st.phase == u"Sav") {
    st.actText = QStringLiteral("解析情報を保存しています。");
    colour = 0xD0A0FF;
  } else if (st.phase == u"Lod") {
    st.actText = QStringLiteral("解析情報を取得しています。");
    colour = 0xD0A0FF;
  } else if (st.phase == u"Chk") {
    st.actText = QStringLiteral("変更内容を調査しています。(1／3)");
    colour = 0xD0A0FF;
  } else if (st.phase == u"Mdl") {
    st.actText = QStringLiteral("定義情報を解析しています。(2／3)");
    colour = 0x00FFFF;
  } else if (st.phase == u"Ref") {
    st.actText = QStringLiteral("参照関係を解析しています。(3／3)");
    colour = 0x00FF00;
  } else {
    st.actText.clear();
  }
  const qint64 elapsed = vb::CLng(double(Clock() - MRf_RunT0) / 1000.0);
  st.mdlText = caption;
  if (st.count <= 0 || st.total <= 0) {
    // Taken at the start of a phase, when the count is still 0, and when no total is known, which
    // also avoids dividing by zero.
    st.bar = -1;
  } else {
    st.bar = double(st.count) / double(st.total);
    st.barColour = colour;
    st.mdlText += QStringLiteral(" ( ") + QString::number(st.count) + QStringLiteral(" / ") +
                  QString::number(st.total) + QStringLiteral(" )");
  }
  // The time text changes only when the whole seconds grow, so quick successive calls do not
  // format it again.
  if (elapsed > 0 && elapsed > st.shownSeconds) {
    st.timeText = Fmt_Elapsed(elapsed);
    st.shownSeconds = int(elapsed);
  }
  if (ProgressView* w = PrgWindow(true)) {
    w->setPhaseText(st.actText);
    w->setCaption(st.mdlText);
    w->setBar(st.bar, st.barColour);
    if (!st.timeText.isEmpty()) w->setTime(st.timeText);
    w->repaint();
  }
}

void FBt_CanAn_Click() {
  VB_PLACE("Frm_GetIf -> FBt_CanAn_Click");
  const int answer = Srv_Dsp_Msg(
      QStringLiteral("解析処理を中止するとこれまでの取得情報はすべて破棄します。    |中止しますか。"), 2, 4, 2,
      QStringLiteral("Frm_GetIf"));
  // Only the answer 7 lets the run go on; any other one cancels it.
  if (answer == 7) return;
  // Nothing is discarded here. The passes notice the flag at their next test and stop, and
  // Get_Pgm_Inf then drops the results.
  MRf_CanFg = true;
  Unl_Prg_Frm();
}

// Reached twice in a cancelled run, from the cancel button and again from the run guard.
void Unl_Prg_Frm() {
  PrgRelease();
}

}  // namespace Mod_Ref
