// Saving and loading the analysis file of a large analysed project. Point VYX_BENCH_PROJECT at a .vbp or an
// Access export folder to measure a real project.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "support/project_generator.h"

namespace {

struct Analysed {
  std::unique_ptr<vbe::VBE> vbe;
  QTemporaryDir folder;
  qint64 lines = 0;
  QString error;
};

// Loads the benchmark project and analyses it once, with its analysis file in a folder of its own.
std::unique_ptr<Analysed> analysed() {
  auto a = std::make_unique<Analysed>();
  const QString path = benchgen::benchProjectPath();
  vbe::LoadResult r = path.isEmpty() ? vbe::LoadResult{} : vbe::loadProject(path, benchgen::benchCodePage());
  if (!r.project) {
    a->error = QStringLiteral("the benchmark project did not load");
    return a;
  }
  a->vbe = std::make_unique<vbe::VBE>();
  vbe::VBProject* p = a->vbe->VBProjects().Add(std::move(r.project));
  a->vbe->setActiveVBProject(p);
  p->setFileName(a->folder.path() + QStringLiteral("/Bench.accdb"));
  for (const auto& c : p->VBComponents()) a->lines += c->CodeModule()->CountOfLines();
  Mod_Ref::reset();
  Mod_Main::MMn_VBEOb = a->vbe.get();
  Mod_Main::MMn_DatFd = a->folder.path();
  Mod_Ref::MRf_Opt.LinSec = 1 << 30;  // no progress window
  Srv_Links::systemMessageBox = [](qintptr, const QString&, const QString&, int) { return 1; };
  Mod_Ref::MRf_PrjNm = QStringLiteral("Bench");
  Mod_SysInf::reset();
  Mod_SysInf::Lod_UpdInf();
  Mod_Ref::Get_Pgm_Inf(false);
  return a;
}

void saveAgain() {
  Mod_SysInf::MSI_UpdPN.clear();
  Mod_SysInf::Lod_UpdInf();  // the file is gone: histories only, the store stays
  Mod_Main::MSI_UpdFg = true;
}

void BM_SaveAnalysisFile(benchmark::State& state) {
  auto a = analysed();
  if (!a->vbe) {
    state.SkipWithError(a->error.toUtf8().constData());
    return;
  }
  const QString file = a->folder.path() + QStringLiteral("/Bench.KJH");
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(file);
    saveAgain();
    state.ResumeTiming();
    if (!Mod_SysInf::Sav_UpdInf(true)) state.SkipWithError("the analysis file was not written");
  }
  state.counters["file_bytes"] = double(QFile(file).size());
  state.counters["source_lines"] = double(a->lines);
  Mod_Ref::reset();
}

void BM_LoadAnalysisFile(benchmark::State& state) {
  auto a = analysed();
  if (!a->vbe) {
    state.SkipWithError(a->error.toUtf8().constData());
    return;
  }
  const QString file = a->folder.path() + QStringLiteral("/Bench.KJH");
  QFile::remove(file);
  saveAgain();
  if (!Mod_SysInf::Sav_UpdInf(true)) {
    state.SkipWithError("the analysis file was not written");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Mod_Ref::Int_Anl_Res(true);
    Mod_SysInf::MSI_UpdPN.clear();
    state.ResumeTiming();
    Mod_SysInf::Lod_UpdInf();
  }
  state.counters["modules"] = double(Mod_Ref::MRf_MdlCl.count());
  state.counters["file_bytes"] = double(QFile(file).size());
  Mod_Ref::reset();
}

}  // namespace

BENCHMARK(BM_SaveAnalysisFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAnalysisFile)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
