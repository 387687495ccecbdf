// Searches over a large project (300 modules, about 150 000 lines, or VYX_BENCH_PROJECT): a text search whose
// word few modules hold, a full walk of a pattern and of a statement kind, a two-pass kind, and the ordering and
// rendering of 20 000 hit items. Each prints its time against its target.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <random>

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "features/search/src_engine.h"
#include "features/search/src_views.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "support/analysed_project.h"
#include "support/project_generator.h"

namespace {

struct Project {
  std::unique_ptr<vbe::VBE> vbe;
  qint64 lines = 0;
  int modules = 0;
  QString error;
};

// The project, analysed once, with a rare word written into a few modules.
Project& project() {
  static Project p = [] {
    Project r;
    QString path = qEnvironmentVariable("VYX_BENCH_PROJECT");
    static QString folder;
    if (path.isEmpty()) {
      const bool smoke = qEnvironmentVariableIntValue("VYX_BENCH_SMOKE") == 1;
      benchgen::GeneratorSpec spec;
      spec.modules = smoke ? 12 : 300;
      spec.proceduresPerModule = smoke ? 5 : 20;
      spec.statementsPerProcedure = smoke ? 10 : 18;
      spec.codePage = benchgen::benchCodePage();
      folder = QDir::tempPath() + QStringLiteral("/vyx_bench_search_%1").arg(QCoreApplication::applicationPid());
      path = benchgen::generateProject(folder, spec).vbpPath;
    }
    vbe::LoadResult lr = vbe::loadProject(path, benchgen::benchCodePage());
    if (!lr.project) {
      r.error = QStringLiteral("the project did not load");
      return r;
    }
    r.vbe = std::make_unique<vbe::VBE>();
    vbe::VBProject* vp = r.vbe->VBProjects().Add(std::move(lr.project));
    r.vbe->setActiveVBProject(vp);
    int i = 0;
    for (const auto& c : vp->VBComponents()) {
      vbe::CodeModule* cm = c->CodeModule();
      if (i++ % 30 == 0) cm->InsertLines(cm->CountOfLines() + 1, QStringLiteral("Private Sub RareNeedle()\r\nEnd Sub"));
      r.lines += cm->CountOfLines();
    }
    r.modules = vp->VBComponents().Count();
    const bool vb6 = QFileInfo(path).suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0;
    Mod_Main::MMn_HstKd = vb6 ? QStringLiteral("VB6") : QStringLiteral("Access");
    Mod_Main::MMn_VBEOb = r.vbe.get();
    Mod_Ref::MRf_KWdBn = benchgen::languageKeywords();
    Mod_Ref::MRf_Opt.LinSec = 1 << 30;  // no progress window
    Mod_SysInf::Int_SysInf(0);
    Mod_SysInf::SysInf.set(store::SI::SCMax, 2000);
    Mod_Ref::Get_Pgm_Inf(false);
    return r;
  }();
  return p;
}

void searchOnce(int kind, const QString& words, quint8 op = 0) {
  Src_Eng::FCnd = Src_Eng::SrcCond{};
  Src_Eng::FCnd.kindData = kind;
  Src_Eng::FCnd.FTx_SrcWd = words;
  Src_Eng::FCnd.scope = 2;
  Src_Eng::FCnd.op = op;
  Src_Eng::Src_Start_Proc(1);
}

void run(benchmark::State& state, int kind, const QString& words, double targetSeconds) {
  Project& p = project();
  if (!p.vbe) {
    state.SkipWithError(p.error.toUtf8().constData());
    return;
  }
  Mod_Search::Int_Res_Viw(10);
  Src_Eng::Ui().message = [](const QString&, int, int, int) { return 6; };
  for (auto _ : state) searchOnce(kind, words);
  state.counters["hits"] = Mod_Search::View().MMn_SVwHt;
  state.counters["items"] = double(Mod_Search::View().FLs_Result.size());
  state.counters["lines"] = double(p.lines);
  state.counters["modules"] = p.modules;
  state.counters["target_s"] = targetSeconds;
}

void BM_TextSearchRareWord(benchmark::State& s) { run(s, 0, QStringLiteral("RareNeedle"), 0.1); }
void BM_PatternFullWalk(benchmark::State& s) { run(s, -1, QStringLiteral("If .+ Then"), 0.5); }
void BM_StatementKindFullWalk(benchmark::State& s) { run(s, 3, QString(), 0.5); }
void BM_TwoPassKind(benchmark::State& s) { run(s, 7, QString(), 1.0); }

// Ordering and rendering of 20 000 hit items given in a shuffled order.
void BM_OrderAndRender20000(benchmark::State& state) {
  Project& p = project();
  if (!p.vbe) {
    state.SkipWithError(p.error.toUtf8().constData());
    return;
  }
  Mod_Search::Int_Res_Viw(10);
  Src_Eng::Ui().message = [](const QString&, int, int, int) { return 6; };
  searchOnce(0, QStringLiteral("RareNeedle"));  // word lists and conditions of a text search
  QStringList items;
  const int perModule = 20000 / 50;
  int n = 0;
  for (const auto& slot : Mod_Ref::MRf_MdlCl) {
    if (items.size() >= 20000) break;
    const QString grp = QStringLiteral("Z\t") + slot.key;
    items << grp + QStringLiteral("\t L") << grp + QStringLiteral("\t M");
    const QString mem = grp + QStringLiteral("\tZ0000\t%Declare");
    items << mem + QStringLiteral("\t P");
    for (int i = 0; i < perModule && items.size() < 20000; ++i, ++n)
      items << mem + QStringLiteral("\t%1\t    x = RareNeedle + %2\t%3\t\t R").arg(qint64(i + 1) * 100, 7, 10, QChar(u'0')).arg(n).arg(i + 1);
  }
  std::mt19937 rng(7);
  std::shuffle(items.begin(), items.end(), rng);
  for (auto _ : state) {
    Mod_Search::SrcSlot& v = Mod_Search::View();
    v.FLs_Result = items;
    std::stable_sort(v.FLs_Result.begin(), v.FLs_Result.end(), Src_Eng::Hit_Less);
    Src_Eng::Set_Res_Lin();
  }
  state.counters["items"] = double(items.size());
  state.counters["rtf_chars"] = double(Mod_Search::View().MMn_SVwRT.size());
  state.counters["target_s"] = 0.5;
}

}  // namespace

BENCHMARK(BM_TextSearchRareWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PatternFullWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatementKindFullWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoPassKind)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderAndRender20000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
