#include "features/control/ctl_views.h"

#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "platform/scripting/place_guard.h"

namespace Mod_Control {

void Rst_Res_Viw(int view) {
  namespace SI = store::SI;
  const auto& si = Mod_SysInf::SysInf;
  CtlView& v = MMn_CVw.at(size_t(view));
  CtlView fresh;
  fresh.MMn_CVwSt = quint8(qBound(0, int(si.get(SI::DspSt)), 3));
  fresh.MMn_CVwSL = si.get(SI::StOpt2) == 1 ? 1 : 0;
  fresh.MMn_CVwSO = si.get(SI::SelOt) == 1 ? 1 : 0;
  fresh.MMn_CVwLd = v.MMn_CVwLd;
  fresh.MMn_CVwMk = v.MMn_CVwMk;
  fresh.MMn_CVwNl = v.MMn_CVwNl;
  fresh.MMn_CVwOP = v.MMn_CVwOP;
  v = std::move(fresh);
}

int Viw_Count() { return qBound(3, int(Mod_SysInf::SysInf.get(store::SI::ViwCn1)), 30); }

void Set_Ctl_His(const QString& module, const QString& member) {
  VB_PLACE("Frm_Control -> Set_Ctl_His");
  if (module.isEmpty()) return;
  auto& his = Mod_Main::MMn_CtlHs;
  if (!his) his = std::make_unique<Mod_Main::History>();
  const QString key = module + u'.' + member;
  if (his->Contains(key)) his->Remove(key);
  if (his->Count() == 0) his->Add(key, key);
  else his->Add(key, key, 1);
}

void reset() {
  for (CtlView& v : MMn_CVw) v = CtlView{};
  MMn_CVwNo = 1;
  MMn_CVwCt = 10;
  MMn_EvtSp = false;
}

}  // namespace Mod_Control
