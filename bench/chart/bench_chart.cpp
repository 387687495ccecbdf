// The reference relations chart over the large benchmark project (about 500 000 lines, or VYX_BENCH_PROJECT):
// the caller tree of a procedure called from 1 000 places (the benchmark adds the procedure and its calls) shown
// to 2 levels (the callers), 3 levels and all levels (the generated call chains run into the level limit), the
// call tree of a procedure near the top of the project's call graph, and the unreferenced procedures of a module.
// Each prints its time against its target.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <QRegularExpression>

#include "core/services/srv_links.h"
#include "core/store/project_histories.h"
#include "features/chart/chart_feature.h"
#include "features/chart/chart_state.h"
#include "features/chart/frm_chart.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/code_pane.h"
#include "support/analysed_project.h"
#include "support/counted_zone.h"
#include "support/gui_main.h"
#include "support/shown_window.h"
#include "ui/framework/mod_form.h"

#include <cstdlib>

namespace {

const QString kHot = QStringLiteral("HotTarget");
constexpr int kCallers = 1000;

// Adds the procedure to the first standard module and a call to it as the first statement of kCallers
// procedures spread over the whole project (the ends of procedures hold their error handlers).
void addHotCalls(vbe::VBProject& project) {
  static const QRegularExpression head(QStringLiteral("^(Public |Private |Friend )?(Static )?(Sub|Function) \\w+\\("));
  std::vector<std::pair<vbe::CodeModule*, int>> bodies;  // the line after each procedure's declaration
  vbe::CodeModule* home = nullptr;
  for (const auto& c : project.VBComponents()) {
    vbe::CodeModule* cm = c->CodeModule();
    if (!home && c->Type() == vbe::vbext_ct_StdModule) home = cm;
    for (int i = 1; i <= cm->CountOfLines(); ++i) {
      if (!head.match(cm->Lines(i, 1)).hasMatch()) continue;
      while (i < cm->CountOfLines() && cm->Lines(i, 1).endsWith(QLatin1String(" _"))) ++i;
      bodies.emplace_back(cm, i + 1);
    }
  }
  if (!home) return;
  const size_t step = std::max<size_t>(1, bodies.size() / kCallers);
  std::vector<std::pair<vbe::CodeModule*, int>> chosen;
  for (size_t i = 0; i < bodies.size() && chosen.size() < size_t(kCallers); i += step) chosen.push_back(bodies[i]);
  // Bottom up, so the line numbers still to use stay right.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) it->first->InsertLines(it->second, QStringLiteral("    ") + kHot);
  home->InsertLines(home->CountOfLines() + 1, QStringLiteral("Public Sub ") + kHot + QStringLiteral("()\r\n    Beep\r\nEnd Sub"));
}

benchgen::AnalysedProject& project() {
  benchgen::installOnce([] {
    features::chart::install();
    Mod_Main::MMn_CrtHs = std::make_unique<Mod_Main::History>();
  });
  return benchgen::analysedProject(addHotCalls);
}

Frm_Chart& chart();

// Puts the caret on the first body line of a procedure; false when the module has no such procedure.
bool caretOn(const QString& module, const QString& member) {
  auto* c = Mod_Main::MMn_VBEOb->ActiveVBProject()->VBComponents().find(module);
  if (!c || member.startsWith(u'%')) return false;
  int line = 0;
  try {
    line = c->CodeModule()->ProcBodyLine(member, 0) + 1;
  } catch (const vb::Error&) {
    return false;
  }
  return benchgen::caretAt(module, line);
}

// The caret on the first Sub or Function of the module from the n-th on.
bool caretOnProcedure(const QString& module, int n) {
  const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(module);
  for (int i = n; entry && i < entry->Mem.count(); ++i)
    if (caretOn(module, entry->Mem.keyAt(i))) return true;
  return false;
}

Frm_Chart& chart() { return benchgen::shownWindow<Frm_Chart>(QStringLiteral("Frm_Chart"), 9000, 8000); }

// The module whose procedure is the hot one, and a procedure that calls much (the first of the project's first
// standard module).
QString homeModule() {
  for (const auto& m : Mod_Ref::MRf_MdlCl)
    if (m.item.Mem.find(kHot)) return m.key;
  return {};
}

void finish(benchmark::State& state, const benchgen::AnalysedProject& p, double target) {
  state.counters["nodes"] = chart().tree().Nodes().Count();
  state.counters["lines"] = double(p.lines);
  state.counters["target_ms"] = target;
}

void BM_CallerTreeOf1000Callers(benchmark::State& state) {
  auto& p = project();
  if (!benchgen::readyToRun(state, p, [] { return caretOn(homeModule(), kHot); }, "no hot procedure")) return;
  Mod_Main::MMn_CrtCm = 1;
  Mod_Main::MMn_CrtLv = int(state.range(0));  // display levels: 0 all (the walk stops at the level limit)
  chart();  // loaded and shown before the clock runs
  {
    const benchgen::CountedZone counted;
    for (auto _ : state) chart().Set_Rev_Tree(0);
  }
  finish(state, p, 50);
  state.counters["calls"] = double(Mod_Ref::MRf_PrjRf.count(QLatin1Char('#') + homeModule() + QLatin1Char('.') + kHot + QLatin1Char('|')));
}

// Times one tree of the n-th procedure of the home module, all levels, compact display.
void timeTree(benchmark::State& state, int procedure, void (Frm_Chart::*build)(int)) {
  auto& p = project();
  if (!benchgen::readyToRun(state, p, [procedure] { return caretOnProcedure(homeModule(), procedure); }, "no module"))
    return;
  Mod_Main::MMn_CrtCm = 1;
  Mod_Main::MMn_CrtLv = 0;
  chart();  // loaded and shown before the clock runs
  {
    const benchgen::CountedZone counted;
    for (auto _ : state) (chart().*build)(0);
  }
  finish(state, p, 50);
}

void BM_UnreferencedProceduresOfAModule(benchmark::State& state) { timeTree(state, 0, &Frm_Chart::Set_NRf_Tree); }
void BM_CallTreeOfAProcedure(benchmark::State& state) { timeTree(state, 1, &Frm_Chart::Set_Ref_Tree); }

}  // namespace

BENCHMARK(BM_CallerTreeOf1000Callers)->Arg(2)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnreferencedProceduresOfAModule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CallTreeOfAProcedure)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return benchgen::runWindowBenchmarks(argc, argv, QStringLiteral("Frm_Chart"), QStringLiteral("chart-bench.png"));
}
