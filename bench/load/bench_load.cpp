// Loading a whole exported project: lines per second, and the heap the loaded project holds against the size of
// its source files. Point VYX_BENCH_PROJECT at a .vbp or an Access export folder to measure a real project.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QByteArray>

#include "platform/vbe/exported_source.h"
#include "support/project_generator.h"

namespace {

// Bytes the process has allocated and not freed, large mapped blocks included.
size_t heapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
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
  for (auto _ : state) {
    const size_t before = heapInUse();
    vbe::LoadResult loaded = vbe::loadProject(path);
    const size_t after = heapInUse();
    if (!loaded.project) {
      state.SkipWithError("the project did not load");
      break;
    }
    if (!loaded.problems.isEmpty()) {
      state.SkipWithError(loaded.problems.first().toUtf8().constData());
      break;
    }
    held = after > before ? after - before : 0;
    benchmark::DoNotOptimize(loaded.project.get());
    state.PauseTiming();
    loaded.project.reset();
    state.ResumeTiming();
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["source_lines"] = double(lines);
  state.counters["source_bytes"] = double(bytes);
  state.counters["memory_bytes"] = double(held);
  state.counters["memory_per_source_byte"] = bytes > 0 ? double(held) / double(bytes) : 0.0;
  state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
