// Loading a whole exported project: lines per second, and the heap the loaded project holds against the size of
// its source files; what loaded (components, problems, notices); saving an unchanged copy and counting the files
// of the copy that differ from the original. Beside each load the run reads the same files' bytes, and prints how
// long the load took as a multiple of how long that read took (load_to_read), and the CPU time of the load's threads
// as a multiple of the read's (work_to_read): figures a slower machine slows alike on both sides, so a slower load
// shows in them however fast the machine is that day (the first also shows a busy machine's cores, which the load
// shares out its files over and the read does not). Point VYX_BENCH_PROJECT at a .vbp or an Access export folder to
// measure a real project. Inputs that once took time growing with the square of their size: one line of a long
// member chain, designer blocks nested thousands deep, and a project file of many references.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdio.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/vbe/exported_source.h"
#include "support/project_generator.h"

namespace {

// The size a line of the allocator's report gives, at or after `from`: <tag type="kind" ... size="N"/>.
size_t reportedSize(const std::string& report, size_t from, const std::string& tag, const std::string& kind) {
  const size_t at = report.find("<" + tag + " type=\"" + kind + "\"", from);
  if (at == std::string::npos) return 0;
  const size_t size = report.find("size=\"", at);
  return size == std::string::npos ? 0 : size_t(std::strtoull(report.c_str() + size + 6, nullptr, 10));
}

// Bytes the process has allocated and not freed, in every thread's arena, large mapped blocks included (the totals
// after the last arena of the allocator's report: what the arenas hold less what is free in them).
size_t heapInUse() {
  char* buffer = nullptr;
  size_t length = 0;
  FILE* f = open_memstream(&buffer, &length);
  if (!f) return 0;
  malloc_info(0, f);
  std::fclose(f);
  const std::string report(buffer, length);
  std::free(buffer);
  const size_t totals = report.rfind("</heap>");
  const size_t from = totals == std::string::npos ? 0 : totals;
  return reportedSize(report, from, "system", "current") - reportedSize(report, from, "total", "fast") -
         reportedSize(report, from, "total", "rest") + reportedSize(report, from, "total", "mmap");
}

double secondsOf(clockid_t clock) {
  struct timespec ts {};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU seconds of this thread, the kernel's share included (reading a file is mostly the kernel's work).
double threadCpuSeconds() { return secondsOf(CLOCK_THREAD_CPUTIME_ID); }
// CPU seconds of every thread of the process: the load reads its files on several.
double processCpuSeconds() { return secondsOf(CLOCK_PROCESS_CPUTIME_ID); }
double wallSeconds() { return secondsOf(CLOCK_MONOTONIC); }

// Pages the process has had to be given so far (minor faults, every thread's).
long pagesGiven() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_minflt;
}

// Reads every file whole, the plain way, and returns the bytes read: the floor under any load of them.
qint64 readFiles(const QStringList& files) {
  qint64 total = 0;
  for (const QString& path : files) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) continue;
    const QByteArray bytes = f.readAll();
    benchmark::DoNotOptimize(bytes.constData());
    total += bytes.size();
  }
  return total;
}

void BM_LoadProject(benchmark::State& state) {
  const QString path = benchgen::benchProjectPath();
  if (path.isEmpty()) {
    state.SkipWithError("the benchmark project could not be generated");
    return;
  }
  const qint64 lines = benchgen::projectSourceLines(path);
  const qint64 bytes = benchgen::projectSourceBytes(path);
  size_t held = 0;
  int components = 0;
  int problems = 0;
  int notices = 0;
  const QStringList files = benchgen::projectFiles(path);
  double loadCpu = 0;
  double loadWall = 0;
  double readCpu = 0;
  double readWall = 0;
  long pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double r0 = threadCpuSeconds();
    const double rw0 = wallSeconds();
    benchmark::DoNotOptimize(readFiles(files));
    readCpu += threadCpuSeconds() - r0;
    readWall += wallSeconds() - rw0;
    const size_t before = heapInUse();
    const long pages0 = pagesGiven();
    state.ResumeTiming();
    const double l0 = processCpuSeconds();
    const double lw0 = wallSeconds();
    vbe::LoadResult loaded = vbe::loadProject(path, benchgen::benchCodePage());
    loadCpu += processCpuSeconds() - l0;
    loadWall += wallSeconds() - lw0;
    state.PauseTiming();
    pages += pagesGiven() - pages0;
    const size_t after = heapInUse();
    state.ResumeTiming();
    if (!loaded.project) {
      state.SkipWithError(loaded.problems.value(0, QStringLiteral("the project did not load")).toUtf8().constData());
      break;
    }
    // A real project may hold files that cannot load: they are counted, not fatal.
    components = loaded.project->VBComponents().Count() + int(loaded.project->codelessDocuments().size());
    problems = int(loaded.problems.size());
    notices = int(loaded.notices.size());
    held = after > before ? after - before : 0;
    benchmark::DoNotOptimize(loaded.project.get());
    state.PauseTiming();
    loaded.project.reset();
    state.ResumeTiming();
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines_per_cpu_second"] = loadCpu > 0 ? double(lines) * double(state.iterations()) / loadCpu : 0.0;
  // The guard against a slower load: how long it takes over how long reading the same bytes takes, both in this run.
  state.counters["load_to_read"] = readWall > 0 ? loadWall / readWall : 0.0;
  // The work behind it: the CPU time of every thread the load ran on over that of the read.
  state.counters["work_to_read"] = readCpu > 0 ? loadCpu / readCpu : 0.0;
  // Pages the system had to give the process during a load (each costs a fault).
  state.counters["pages_per_load"] = double(pages) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["source_lines"] = double(lines);
  state.counters["source_bytes"] = double(bytes);
  state.counters["memory_bytes"] = double(held);
  state.counters["memory_per_source_byte"] = bytes > 0 ? double(held) / double(bytes) : 0.0;
  state.counters["components"] = components;
  state.counters["problems"] = problems;
  state.counters["notices"] = notices;
  state.SetBytesProcessed(state.iterations() * bytes);
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of the copy that differ from the files the project was read from, or are missing from it. Files from
// outside the project folder are looked for where the copy puts them: in a folder named after theirs.
int differingFiles(const vbe::VBProject& p, const QString& copy) {
  const QDir src(p.folder());
  QStringList originals;
  bool outside = false;
  auto add = [&](const QString& path) {
    if (path.isEmpty()) return;
    originals << path;
    if (src.relativeFilePath(path).startsWith(QLatin1String(".."))) outside = true;
    const QFileInfo fi(path);
    for (const char* suffix : {"frx", "ctx", "dsx", "dox", "pgx"}) {
      const QString companion = fi.absolutePath() + u'/' + fi.completeBaseName() + u'.' + QLatin1String(suffix);
      if (QFileInfo::exists(companion)) originals << companion;
    }
  };
  for (const auto& c : p.VBComponents()) {
    add(c->source().path);
    add(c->source().definitionPath);
  }
  for (const auto& c : p.codelessDocuments()) add(c->source().path);
  // A project file that names files outside its folder is rewritten on purpose to name them inside the copy.
  if (p.format() == vbe::ProjectFormat::Vb6 && !outside) originals << p.FileName();
  int differing = 0;
  for (const QString& f : originals) {
    const QString rel = src.relativeFilePath(f);
    const QString target = rel.startsWith(QLatin1String(".."))
                               ? copy + u'/' + QFileInfo(QFileInfo(f).absolutePath()).fileName() + u'/' +
                                     QFileInfo(f).fileName()
                               : copy + u'/' + rel;
    if (!QFileInfo::exists(target) || readAll(target) != readAll(f)) ++differing;
  }
  return differing;
}

void BM_SaveUnchangedCopy(benchmark::State& state) {
  const QString path = benchgen::benchProjectPath();
  vbe::LoadResult loaded = path.isEmpty() ? vbe::LoadResult{} : vbe::loadProject(path, benchgen::benchCodePage());
  if (!loaded.project) {
    state.SkipWithError("the project did not load");
    return;
  }
  int differing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir tmp;
    state.ResumeTiming();
    const vbe::SaveResult saved = vbe::saveProjectCopy(*loaded.project, tmp.path());
    benchmark::DoNotOptimize(saved.written.size());
    state.PauseTiming();
    differing = differingFiles(*loaded.project, tmp.path());
    state.ResumeTiming();
  }
  state.counters["roundtrip_differing_files"] = differing;
}

// A project of one file, loaded again and again.
void loadOneFile(benchmark::State& state, const QString& fileName, const QByteArray& bytes, const char* vbpLine) {
  QTemporaryDir tmp;
  QFile f(tmp.filePath(fileName));
  QFile vbp(tmp.filePath(QStringLiteral("P.vbp")));
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !vbp.open(QIODevice::WriteOnly)) {
    state.SkipWithError("the input could not be written");
    return;
  }
  f.close();
  vbp.write(vbpLine);
  vbp.close();
  for (auto _ : state) {
    vbe::LoadResult r = vbe::loadProject(vbp.fileName());
    if (!r.project || !r.problems.isEmpty()) {
      state.SkipWithError("the input did not load");
      break;
    }
    benchmark::DoNotOptimize(r.project.get());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

// One statement of n "x(1)." segments.
void BM_LoadLongMemberChain(benchmark::State& state) {
  QByteArray text = "Attribute VB_Name = \"modChain\"\r\nSub A()\r\n    y = ";
  for (int64_t i = 0; i < state.range(0); ++i) text += "x(1).";
  text += "z\r\nEnd Sub\r\n";
  loadOneFile(state, QStringLiteral("modChain.bas"), text, "Module=modChain; modChain.bas\r\n");
}

// A form whose controls each hold the next, n deep.
void BM_LoadDeepDesigner(benchmark::State& state) {
  QByteArray text = "VERSION 5.00\r\nBegin VB.Form frmDeep \r\n";
  for (int64_t i = 0; i < state.range(0); ++i)
    text += "   Begin VB.PictureBox pic" + QByteArray::number(qint64(i)) + " \r\n      Left = 120\r\n";
  for (int64_t i = 0; i < state.range(0); ++i) text += "   End\r\n";
  text += "End\r\nAttribute VB_Name = \"frmDeep\"\r\nOption Explicit\r\n";
  loadOneFile(state, QStringLiteral("frmDeep.frm"), text, "Form=frmDeep.frm\r\n");
}

// A project file of one module and n references: a third to libraries the system has registered, a third in the
// Windows folder, a third at paths beside the project (every other one missing), each with an identifier of its own.
void BM_LoadManyReferences(benchmark::State& state) {
  QByteArray vbp = "Type=Exe\r\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    const QByteArray n = QByteArray::number(qint64(i));
    const QByteArray id = QByteArray::number(qint64(i), 16).rightJustified(12, '0');
    switch (i % 3) {
      case 0: vbp += "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\Windows\\System32\\stdole2.tlb#OLE Automation\r\n"; break;
      case 1: vbp += "Reference=*\\G{5E1F0000-0000-0000-0000-" + id + "}#1.0#0#..\\..\\Windows\\System32\\lib" + n + ".dll#Library " + n + "\r\n"; break;
      default: vbp += "Reference=*\\G{5E1F0001-0000-0000-0000-" + id + "}#1.0#0#lib\\" + (i % 2 ? "Present" : "Absent" + n) + ".tlb#Own " + n + "\r\n"; break;
    }
  }
  vbp += "Module=modA; modA.bas\r\nName=\"Refs\"\r\n";
  QTemporaryDir tmp;
  QDir(tmp.path()).mkdir(QStringLiteral("lib"));
  QFile present(tmp.filePath(QStringLiteral("lib/Present.tlb")));
  QFile module(tmp.filePath(QStringLiteral("modA.bas")));
  QFile file(tmp.filePath(QStringLiteral("Refs.vbp")));
  if (!present.open(QIODevice::WriteOnly) || !module.open(QIODevice::WriteOnly) || !file.open(QIODevice::WriteOnly) ||
      module.write("Attribute VB_Name = \"modA\"\r\nOption Explicit\r\n") < 0 || file.write(vbp) != vbp.size()) {
    state.SkipWithError("the input could not be written");
    return;
  }
  present.close();
  module.close();
  file.close();
  int references = 0;
  int broken = 0;
  for (auto _ : state) {
    vbe::LoadResult r = vbe::loadProject(file.fileName());
    if (!r.project || !r.problems.isEmpty()) {
      state.SkipWithError("the input did not load");
      break;
    }
    references = r.project->References().Count();
    broken = 0;
    for (const vbe::Reference& ref : r.project->References()) broken += ref.IsBroken ? 1 : 0;
    benchmark::DoNotOptimize(r.project.get());
  }
  state.counters["references"] = references;
  state.counters["broken"] = broken;
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveUnchangedCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LoadLongMemberChain)->Unit(benchmark::kMillisecond)->RangeMultiplier(4)->Range(2500, 40000)->Complexity();
BENCHMARK(BM_LoadDeepDesigner)->Unit(benchmark::kMillisecond)->RangeMultiplier(4)->Range(750, 12000)->Complexity();
BENCHMARK(BM_LoadManyReferences)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(100000)->Complexity();

BENCHMARK_MAIN();
