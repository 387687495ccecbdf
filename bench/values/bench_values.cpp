// The definitions window over a large project (500 000 lines, or VYX_BENCH_PROJECT): the refresh at a caret move
// into another procedure (a new table and new rows) and within one procedure onto another word (the selection
// follows), and a selection-list build over the whole project. Each prints its time against its target.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/mod_main.h"
#include "support/gui_main.h"
#include "core/store/mod_sysinf.h"
#include "features/values/frm_value.h"
#include "features/values/val_state.h"
#include "features/values/values_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "support/project_generator.h"

namespace {

struct Project {
  std::unique_ptr<vbe::VBE> vbe;
  qint64 lines = 0;
  QString error;
  // Procedure start lines of one module, to move the caret between them.
  QString module;
  std::vector<int> bodies;
};

Project& project() {
  static Project p = [] {
    Project r;
    vbe::LoadResult lr = vbe::loadProject(benchgen::benchProjectPath(), benchgen::benchCodePage());
    if (!lr.project) {
      r.error = QStringLiteral("the project did not load");
      return r;
    }
    r.vbe = std::make_unique<vbe::VBE>();
    vbe::VBProject* vp = r.vbe->VBProjects().Add(std::move(lr.project));
    r.vbe->setActiveVBProject(vp);
    for (const auto& c : vp->VBComponents()) r.lines += c->CodeModule()->CountOfLines();
    Mod_Main::MMn_VBEOb = r.vbe.get();
    Mod_Ref::MRf_Opt.LinSec = 1 << 30;  // no progress window
    Mod_SysInf::Int_SysInf(0);
    Mod_Ref::Get_Pgm_Inf(false);
    for (const auto& c : vp->VBComponents()) {
      vbe::CodeModule* cm = c->CodeModule();
      std::vector<int> bodies;
      QString last;
      for (int line = 1; line <= cm->CountOfLines(); ++line) {
        const QString proc = cm->ProcOfLine(line);
        if (!proc.isEmpty() && proc != last) bodies.push_back(line + 1);
        last = proc;
      }
      if (bodies.size() >= 4) {
        r.module = c->Name();
        r.bodies = bodies;
        break;
      }
    }
    Hook_Links::reset();  // the word finder and its definition lookups
    features::values::install();
    return r;
  }();
  return p;
}

void caret(Project& p, int line, int column) {
  vbe::CodePane* pane = p.vbe->ActiveVBProject()->VBComponents().Item(p.module)->CodeModule()->CodePane();
  p.vbe->setActiveCodePane(pane);
  pane->SetSelection(line, column, line, column);
}

Frm_Value* window(benchmark::State& state) {
  Project& p = project();
  if (!p.vbe || p.bodies.empty()) {
    state.SkipWithError(p.vbe ? "no module with procedures" : p.error.toUtf8().constData());
    return nullptr;
  }
  auto& f = vb::forms::Forms::Get<Frm_Value>(QStringLiteral("Frm_Value"));
  f.Show();
  return &f;
}

// A caret move into the next procedure: the table and the rows are built anew.
void BM_RefreshAtCaretMoveToAnotherProcedure(benchmark::State& state) {
  Frm_Value* f = window(state);
  if (!f) return;
  Project& p = project();
  size_t i = 0;
  for (auto _ : state) {
    caret(p, p.bodies[i++ % p.bodies.size()], 1);
    f->Get_Inform();
  }
  state.counters["rows"] = f->values().ListItems().Count();
  state.counters["table"] = double(f->table().size());
  state.counters["lines"] = double(p.lines);
  state.counters["target_ms"] = 10;
}

// A caret move within one procedure between two words: the list stays, the selection follows.
void BM_RefreshAtCaretMoveWithinAProcedure(benchmark::State& state) {
  Frm_Value* f = window(state);
  if (!f) return;
  Project& p = project();
  caret(p, p.bodies[0], 1);
  f->Get_Inform();
  int column = 5;
  for (auto _ : state) {
    caret(p, p.bodies[0], column);
    column = column == 5 ? 9 : 5;
    f->Get_Inform();
  }
  state.counters["rows"] = f->values().ListItems().Count();
  state.counters["target_ms"] = 10;
}

// A selection string over the whole project.
void BM_SelectionListBuild(benchmark::State& state) {
  Frm_Value* f = window(state);
  if (!f) return;
  Project& p = project();
  caret(p, p.bodies[0], 1);
  f->Get_Inform();
  for (auto _ : state) {
    f->filter().setText(QStringLiteral("cnt*"));
    f->filter().setText(QString());
  }
  state.counters["table"] = double(f->table().size());
}

}  // namespace

BENCHMARK(BM_RefreshAtCaretMoveToAnotherProcedure)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshAtCaretMoveWithinAProcedure)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectionListBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return benchgen::runInApplication(argc, argv, [] { vb::forms::Forms::reset(); });
}
