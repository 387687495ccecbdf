// The tool windows over the large benchmark project (about 500 000 lines, or VYX_BENCH_PROJECT), each opened by
// the call its command makes: the project structure, the reference chart, the search window, the control
// structure, the definitions and the change history. The project is loaded and analysed before the clock runs; a
// window's first opening of the process (its load, its controls' first painting, its first fill) is timed apart
// from its later ones, each after the window was closed the way its close box closes it. Each prints its time
// against the 500 ms a user waits at most after a command.
#include <benchmark/benchmark.h>

#include "core/hooks/hook_links.h"
#include "core/services/mod_main.h"
#include "features/chart/chart_feature.h"
#include "features/control/control_feature.h"
#include "features/history/history_feature.h"
#include "features/search/search_feature.h"
#include "features/structure/structure_feature.h"
#include "features/values/values_feature.h"
#include "platform/forms/form.h"
#include "support/analysed_project.h"
#include "support/counted_zone.h"
#include "support/gui_main.h"
#include "support/shown_window.h"
#include "ui/framework/mod_form.h"

#include <QCoreApplication>
#include <QString>



namespace {

benchgen::AnalysedProject& project() {
  benchgen::installOnce([] {
    Hook_Links::reset();
    features::structure::install();
    features::chart::install();
    features::search::install();
    features::control::install();
    features::values::install();
    features::history::install();
  });
  return benchgen::analysedProject();
}

// The caret at the start of the body of the project's longest procedure, so that the windows that follow the
// caret (control structure, definitions) show the most they can.
bool caretInLongestProcedure() {
  vbe::VBProject* vp = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr;
  if (!vp) return false;
  const auto [module, line] = benchgen::longestProcedure(*vp);
  return !module.isEmpty() && benchgen::caretAt(module, line);
}

// What the window's command does, and the events it leaves behind (activation, first painting).
void open(const QString& form) {
  Mod_Form::Set_Dva_Frm(form, false);
  QCoreApplication::processEvents();
}

// Closes the window as its close box does (kept windows hide, the others unload).
void close(const QString& form) {
  if (vb::forms::Form* f = vb::forms::Forms::Find(form)) vb::forms::Forms::Unload(*f, vb::forms::vbFormControlMenu);
  QCoreApplication::processEvents();
}

void BM_OpenWindow(benchmark::State& state, const QString& form, bool first) {
  auto& p = project();
  if (!benchgen::readyToRun(state, p, caretInLongestProcedure, "no procedure")) return;
  if (first && vb::forms::Forms::Find(form)) {
    state.SkipWithError("the window was opened already");
    return;
  }
  {
    const benchgen::CountedZone counted;
    for (auto _ : state) {
      if (!first) {
        state.PauseTiming();
        close(form);
        state.ResumeTiming();
      }
      open(form);
    }
  }
  vb::forms::Form* f = vb::forms::Forms::Find(form);
  state.counters["shown"] = f && f->Visible() ? 1 : 0;
  state.counters["lines"] = double(p.lines);
  state.counters["target_ms"] = 500;
}

}  // namespace

int main(int argc, char** argv) {
  // The order of the commands a new user tries; each window's first opening before its later ones.
  static const char* const kForms[] = {"Frm_List", "Frm_Chart", "Frm_Search", "Frm_Control", "Frm_Value", "Frm_Move"};
  for (const char* name : kForms) {
    const QString form = QString::fromLatin1(name);
    benchmark::RegisterBenchmark((std::string("BM_OpenWindow/") + name + "/first").c_str(), BM_OpenWindow, form, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("BM_OpenWindow/") + name + "/later").c_str(), BM_OpenWindow, form, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return benchgen::runWindowBenchmarks(argc, argv, QStringLiteral("Frm_List"), QStringLiteral("windows-bench.png"));
}
