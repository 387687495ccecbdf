// The project structure window over the large benchmark project (about 500 000 lines, or VYX_BENCH_PROJECT): a
// full refresh of the module list with the caret module's procedures, and of the list of all procedures. Each
// prints its time against its target.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "core/services/srv_links.h"
#include "features/structure/frm_list.h"
#include "features/structure/structure_feature.h"
#include "platform/forms/form.h"
#include "support/gui_main.h"
#include "platform/forms/list_view.h"
#include "platform/vbe/code_pane.h"
#include "support/analysed_project.h"
#include "support/counted_zone.h"
#include "support/shown_window.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/mod_form.h"

#include <cstdlib>

namespace {

benchgen::AnalysedProject& project() {
  benchgen::installOnce(features::structure::install);
  benchgen::AnalysedProject& p = benchgen::analysedProject();
  // The project is analysed already: a refresh only lists.
  Frm_Links::Get_Pgm_Inf = [](bool) { return true; };
  return p;
}

// The caret in the project's first module.
bool caretInFirstModule() {
  vbe::VBProject* vp = Mod_Main::MMn_VBEOb->ActiveVBProject();
  return vp && vp->VBComponents().Count() > 0 && benchgen::caretAt(vp->VBComponents().Item(1)->Name(), 1);
}

Frm_List& list() { return benchgen::shownWindow<Frm_List>(QStringLiteral("Frm_List"), 12000, 9000); }

void run(benchmark::State& state, int mode) {
  auto& p = project();
  if (!benchgen::readyToRun(state, p, caretInFirstModule, "no module")) return;
  Mod_SysInf::SysInf.set(store::SI::LstMod, quint8(mode));
  list();  // loaded and shown before the clock runs
  {
    const benchgen::CountedZone counted;
    for (auto _ : state) list().Get_Inform(true);
  }
  state.counters["modules"] = list().modules().ListItems().Count();
  state.counters["rows"] = list().members().ListItems().Count();
  state.counters["lines"] = double(p.lines);
  state.counters["target_ms"] = 200;
}

void BM_ModuleList(benchmark::State& state) { run(state, 1); }
void BM_AllProceduresList(benchmark::State& state) { run(state, 2); }

}  // namespace

BENCHMARK(BM_ModuleList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllProceduresList)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return benchgen::runWindowBenchmarks(argc, argv, QStringLiteral("Frm_List"), QStringLiteral("structure-bench.png"));
}
