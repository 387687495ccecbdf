// Full analysis of a large project (the first run over a freshly loaded project on its own, then repeated runs:
// lines per second, the store's memory against the source size), re-analysis
// after one module changed, and the full snapshot comparison over an unchanged project. Point VYX_BENCH_PROJECT
// at a .vbp or an Access export folder to measure a real project; a question its analysis asks (a broken reference)
// is answered as a user who goes on answers it, said on the error output and counted in "questions_asked".
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <QByteArray>
#include <QFileInfo>
#include <QSet>

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "support/analysed_project.h"
#include "support/answered_questions.h"
#include "support/project_generator.h"

namespace {

// CPU seconds of this thread: the machine is shared, so the figures that count are per CPU-second, not per
// second of the wall clock.
double threadCpuSeconds() {
  struct timespec ts {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double SecondsOf(const struct timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

size_t heapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

struct Loaded {
  std::unique_ptr<vbe::VBE> vbe;
  qint64 lines = 0;   // code lines of all modules
  qint64 bytes = 0;   // source bytes
  QString error;
};

Loaded load() {
  Loaded l;
  const QString path = benchgen::benchProjectPath();
  if (path.isEmpty()) {
    l.error = QStringLiteral("the benchmark project could not be generated");
    return l;
  }
  vbe::LoadResult r = vbe::loadProject(path, benchgen::benchCodePage());
  if (!r.project) {
    l.error = QStringLiteral("the project did not load");
    return l;
  }
  l.bytes = benchgen::projectSourceBytes(path);
  const bool vb6 = QFileInfo(path).suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0;
  l.vbe = std::make_unique<vbe::VBE>();
  vbe::VBProject* p = l.vbe->VBProjects().Add(std::move(r.project));
  l.vbe->setActiveVBProject(p);
  for (const auto& c : p->VBComponents()) l.lines += c->CodeModule()->CountOfLines();
  Mod_Main::MMn_HstKd = vb6 ? QStringLiteral("VB6") : QStringLiteral("Access");
  return l;
}

void fresh(vbe::VBE* v) {
  benchgen::answerQuestionsAsAUserGoingOn();
  Mod_Ref::reset();
  Mod_Main::MMn_VBEOb = v;
  Mod_Ref::MRf_KWdBn = benchgen::languageKeywords();
  Mod_Ref::MRf_Opt.LinSec = 1 << 30;  // no progress window
}

// The project loaded for a benchmark; without one the benchmark is skipped with the reason (and `vbe` stays empty).
Loaded loadOrSkip(benchmark::State& state) {
  Loaded l = load();
  if (!l.vbe) state.SkipWithError(l.error.toUtf8().constData());
  return l;
}

// The project loaded and analysed once, for the benchmarks that measure the runs after the first.
Loaded loadAnalysed(benchmark::State& state) {
  Loaded l = loadOrSkip(state);
  if (!l.vbe) return l;
  fresh(l.vbe.get());
  Mod_Ref::Get_Pgm_Inf(false);
  return l;
}

// Questions the runs asked, per run: a project with a broken reference asks at every run that has work.
benchmark::Counter askedPerRun(int asked) { return benchmark::Counter(double(asked), benchmark::Counter::kAvgIterations); }

// Bytes the store's texts take, the two code texts apart.
void storeTextBytes(qint64& code, qint64& other) {
  code = other = 0;
  for (const auto& s : Mod_Ref::MRf_MdlCl) {
    code += 2 * (s.item.RCd.capacity() + s.item.CCdCapacity());
  }
  (void)other;
}

// A module whose one statement chains n "x(1)." segments: once took time growing with the square of n.
void BM_AnalyseLongMemberChain(benchmark::State& state) {
  QString statement = QStringLiteral("    y = ");
  for (int64_t i = 0; i < state.range(0); ++i) statement += QStringLiteral("x(1).");
  statement += u'z';
  vbe::VBE v;
  auto project = std::make_unique<vbe::VBProject>();
  project->setName(QStringLiteral("Chain"));
  vbe::VBProject* p = v.VBProjects().Add(std::move(project));
  v.setActiveVBProject(p);
  p->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("modChain"),
                        {QStringLiteral("Option Explicit"), QStringLiteral("Dim x As Object"), QStringLiteral("Sub A()"),
                         statement, QStringLiteral("End Sub")});
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  for (auto _ : state) {
    state.PauseTiming();
    fresh(&v);
    state.ResumeTiming();
    Mod_Ref::Get_Pgm_Inf(false);
  }
  state.SetComplexityN(state.range(0));
  Mod_Ref::reset();
}
BENCHMARK(BM_AnalyseLongMemberChain)->Unit(benchmark::kMillisecond)->RangeMultiplier(4)->Range(2500, 40000)->Complexity();

void BM_FullAnalysis(benchmark::State& state) {
  Loaded l = loadOrSkip(state);
  if (!l.vbe) return;
  const int asked = benchgen::askedQuestionCount();
  size_t held = 0;
  qint64 code = 0, other = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fresh(l.vbe.get());
    const size_t before = heapInUse();
    state.ResumeTiming();
    const double t0 = threadCpuSeconds();
    Mod_Ref::Get_Pgm_Inf(false);
    cpu += threadCpuSeconds() - t0;
    state.PauseTiming();
    // What the store holds is what its release gives back.
    storeTextBytes(code, other);
    const size_t after = heapInUse();
    Mod_Ref::Int_Anl_Res(true);
    Mod_Ref::MRf_PrjRf.clear();
    Mod_Ref::MRf_PrjRf.squeeze();
    Mod_Ref::ResetClassTable();
    const size_t released = heapInUse();
    held = after > released ? after - released : 0;
    (void)before;
    state.ResumeTiming();
  }
  const double total = double(held);
  const double apart = total > double(code) ? total - double(code) : 0.0;
  state.counters["lines_per_second"] = benchmark::Counter(double(l.lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines_per_cpu_second"] = cpu > 0 ? double(l.lines) * double(state.iterations()) / cpu : 0.0;
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_bytes"] = double(ru.ru_maxrss) * 1024.0;  // the whole process: project, store and all
  state.counters["source_lines"] = double(l.lines);
  state.counters["source_bytes"] = double(l.bytes);
  state.counters["store_bytes"] = total;
  state.counters["store_bytes_without_code_texts"] = apart;
  state.counters["store_per_source_byte"] = l.bytes > 0 ? total / double(l.bytes) : 0.0;
  state.counters["store_without_code_per_source_byte"] = l.bytes > 0 ? apart / double(l.bytes) : 0.0;
  state.counters["questions_asked"] = askedPerRun(benchgen::askedQuestionCount() - asked);
  Mod_Ref::reset();
}

// The first run over a freshly loaded project, as a user meets it after opening the project: nothing of the host
// (procedure segmentation) or of the engine is warmed up yet. One iteration by design; repeated runs are below.
// Only the first run of the process meets a cold heap: to repeat this figure, run the program again rather than
// asking for repetitions (later repetitions reuse the pages the first one faulted in).
void BM_FullAnalysisFirstRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Loaded l = loadOrSkip(state);
    if (!l.vbe) return;
    fresh(l.vbe.get());
    const int asked = benchgen::askedQuestionCount();
    struct rusage r0 {}, r1 {};
    getrusage(RUSAGE_THREAD, &r0);
    state.ResumeTiming();
    const double t0 = threadCpuSeconds();
    Mod_Ref::Get_Pgm_Inf(false);
    const double cpu = threadCpuSeconds() - t0;
    state.PauseTiming();
    getrusage(RUSAGE_THREAD, &r1);
    state.counters["lines_per_second"] =
        benchmark::Counter(double(l.lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lines_per_cpu_second"] = cpu > 0 ? double(l.lines) / cpu : 0.0;
    // The kernel's share: pages the run touched for the first time (only the first run of a process meets them
    // all; later runs reuse the heap that earlier ones grew).
    state.counters["page_faults"] = double(r1.ru_minflt - r0.ru_minflt);
    state.counters["system_cpu_ms"] = SecondsOf(r1.ru_stime) * 1e3 - SecondsOf(r0.ru_stime) * 1e3;
    state.counters["source_lines"] = double(l.lines);
    state.counters["questions_asked"] = askedPerRun(benchgen::askedQuestionCount() - asked);
    Mod_Ref::reset();
    l.vbe.reset();
    state.ResumeTiming();
  }
}

void BM_ReanalyseOneModule(benchmark::State& state) {
  Loaded l = loadAnalysed(state);
  if (!l.vbe) return;
  vbe::VBProject* p = l.vbe->ActiveVBProject();
  // A module near the middle of the project that holds code (the generator also writes forms without any).
  vbe::VBComponent* target = nullptr;
  for (int i = std::max(1, p->VBComponents().Count() / 2); i <= p->VBComponents().Count() && !target; ++i)
    if (vbe::CodeModule* m = p->VBComponents().Item(i)->CodeModule(); m && m->CountOfLines() > 0)
      target = p->VBComponents().Item(i);
  if (!target) {
    state.SkipWithError("no module with code");
    return;
  }
  vbe::CodeModule* cm = target->CodeModule();
  const int line = cm->CountOfLines();
  const QString original = cm->Lines(line, 1);
  const int asked = benchgen::askedQuestionCount();
  int flip = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cm->ReplaceLine(line, (++flip % 2) ? original + QStringLiteral(" ' edited") : original);
    Mod_Ref::MRf_AnlQu.add(target->Name(), target->Name());
    state.ResumeTiming();
    Mod_Ref::Get_Pgm_Inf(false);
  }
  state.counters["module_lines"] = double(cm->CountOfLines());
  state.counters["questions_asked"] = askedPerRun(benchgen::askedQuestionCount() - asked);
  Mod_Ref::reset();
}

void BM_FullCheckUnchanged(benchmark::State& state) {
  Loaded l = loadAnalysed(state);
  if (!l.vbe) return;
  const int asked = benchgen::askedQuestionCount();
  for (auto _ : state) {
    Mod_Ref::MPs_FulCk = true;
    if (Mod_Ref::Get_Pgm_Inf(false)) state.SkipWithError("an unchanged module was queued");
  }
  state.counters["questions_asked"] = askedPerRun(benchgen::askedQuestionCount() - asked);
  Mod_Ref::reset();
}

}  // namespace

BENCHMARK(BM_FullAnalysisFirstRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// A repeated analysis: the warm-up's runs are not counted, and enough runs follow to average out a loaded machine
// (with the default time one run of over half a second would be all there is, a cold one).
BENCHMARK(BM_FullAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->MinTime(2.0);
BENCHMARK(BM_ReanalyseOneModule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullCheckUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
