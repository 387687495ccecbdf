// Speed of the run time's containers and text-compare searches at the sizes the analysis meets.
#include "platform/scripting/dictionary.h"
#include "platform/scripting/keyed_collection.h"
#include "platform/scripting/vb_string.h"

#include <benchmark/benchmark.h>

namespace {

QStringList names(int n) {
  QStringList out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.append(QStringLiteral("Mod_%1.Prc_Name_%2").arg(i % 500).arg(i));
  return out;
}

// Target: 100 000 keyed adds and as many lookups well under a second.
void CollectionAddAndLookUp(benchmark::State& state) {
  const QStringList keys = names(int(state.range(0)));
  for (auto _ : state) {
    vb::KeyedCollection<int> c;
    for (int i = 0; i < keys.size(); ++i) c.Add(i, keys[i]);
    long sum = 0;
    for (const QString& k : keys) sum += *c.Find(k.toUpper());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CollectionAddAndLookUp)->Arg(100000)->Unit(benchmark::kMillisecond);

void DictionaryAddAndExists(benchmark::State& state) {
  const QStringList keys = names(int(state.range(0)));
  for (auto _ : state) {
    vb::Dictionary<int> d(vb::Compare::Text);
    for (int i = 0; i < keys.size(); ++i) d.Add(keys[i], i);
    int found = 0;
    for (const QString& k : keys) found += d.Exists(k);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DictionaryAddAndExists)->Arg(100000)->Unit(benchmark::kMillisecond);

// A text-compare search over a code line with Japanese text, as a project-wide search runs it per line.
void TextCompareInStr(benchmark::State& state) {
  const QString line = QString::fromUtf16(u"    If ｶﾞｯｺｳ_ｺｰﾄﾞ = \"ＡＢＣ\" Then Call Set_Prc_Pos(MRf_MdlNm, MRf_MemNm) ' 位置");
  for (auto _ : state) benchmark::DoNotOptimize(vb::InStr(1, line, QStringLiteral("set_prc_pos"), vb::Compare::Text));
}
BENCHMARK(TextCompareInStr);

void ByteLength932(benchmark::State& state) {
  const QString line = QString::fromUtf16(u"    Dim 変数名 As String  ' ｺﾒﾝﾄ と 説明");
  for (auto _ : state) benchmark::DoNotOptimize(vb::LenB932(line));
}
BENCHMARK(ByteLength932);

}  // namespace
BENCHMARK_MAIN();
