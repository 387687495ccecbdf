// Speed of re-indentation: one 2 000-line procedure of nested blocks, comments and continued statements rebuilt
// with its new indentation. Target: under 20 ms.
#include "features/editing/mod_sub_edit.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cstdlib>

namespace {

QStringList procedureBody(int lines) {
  static const QStringList block = {"If total > 0 Then",      "' check the rows",      "Select Case kind",
                                    "Case 1",                 "n = n + 1 ' count",     "Case Else",
                                    "msg = msg & \"x: y\" & _", "    \"z\"",             "End Select",
                                    "For i = 1 To 10",        "Do While i < n",        "With rows(i)",
                                    ".Value = i",             "End With",              "Loop",
                                    "Next i",                 "ElseIf total < 0 Then", "",
                                    "Else",                   "total = 0",             "End If"};
  QStringList out;
  while (out.size() < lines) out += block;
  return out.mid(0, lines - lines % block.size());
}

void BM_ReIndent2000(benchmark::State& state) {
  const int lines = std::getenv("VYX_BENCH_SMOKE") ? 210 : 2000;
  const QStringList body = procedureBody(lines);
  for (auto _ : state) benchmark::DoNotOptimize(Mod_Sub::Rev_Idt_Txt(body, 0, 4, true));
  state.counters["lines"] = double(body.size());
}
BENCHMARK(BM_ReIndent2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
