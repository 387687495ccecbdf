// The line diff against GNU diff on the same pairs of files: identical files, files with 2 % scattered edits, and
// two unrelated files; and, to show the cost of the quadratic search, two files whose every other line is the same
// block end while the lines between differ. Prints nanoseconds per line of each, the ratios to diff and their
// target: the identical files and the 2 % case each within diff's time (at most 1.0), by wall time and by CPU time
// (the library's thread against the diff process, which the machine's other load disturbs less). The library runs
// as the code-diff window calls it (blanks ignored, options 1, 1, 1), one comparison after another, reading both
// files as diff does.
#include "diff/text_diff_module.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

bool smoke() {
  const char* s = std::getenv("VYX_BENCH_SMOKE");
  return s && *s && QByteArray(s) != "0";
}

// Lines that look like VB code: mostly distinct statements, with the blank lines and block ends real code repeats.
QStringList codeLines(int n, quint32 seed, const QString& prefix) {
  QRandomGenerator rng(seed);
  QStringList out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    switch (rng.bounded(10)) {
      case 0: out << QString(); break;
      case 1: out << QStringLiteral("    End If"); break;
      case 2: out << QStringLiteral("    If %1Flag%2 Then").arg(prefix).arg(rng.bounded(5000)); break;
      default:
        out << QStringLiteral("    %1Value%2 = Calc_%3(%4, \"%5\")")
                   .arg(prefix)
                   .arg(i)
                   .arg(rng.bounded(300))
                   .arg(rng.bounded(100000))
                   .arg(rng.bounded(1000));
    }
  }
  return out;
}

QStringList scatteredEdits(QStringList lines, double share, quint32 seed) {
  QRandomGenerator rng(seed);
  const int edits = int(lines.size() * share);
  for (int e = 0; e < edits; ++e) {
    const int at = rng.bounded(int(lines.size()));
    switch (rng.bounded(4)) {
      case 0: lines.insert(at, QStringLiteral("    ' inserted %1").arg(e)); break;
      case 1: lines.removeAt(at); break;
      default: lines[at] += QStringLiteral(" ' changed");
    }
  }
  return lines;
}

struct Pair {
  QString name;
  QString fileA, fileB;
  qint64 lines = 0;  // lines of both files
};

struct Fixture {
  QTemporaryDir dir;
  std::vector<Pair> pairs;

  Fixture() {
    const int big = smoke() ? 2000 : 20000;
    const int small = smoke() ? 200 : 2000;
    const QStringList base = codeLines(big, 1, QStringLiteral("m"));
    add(QStringLiteral("identical"), base, base);
    add(QStringLiteral("edits_2pct"), base, scatteredEdits(base, 0.02, 2));
    add(QStringLiteral("unrelated"), codeLines(small, 3, QStringLiteral("p")), codeLines(small, 4, QStringLiteral("q")));
    QStringList a, b;
    for (int i = 0; i < small; ++i) {
      a << (i % 2 ? QStringLiteral("    End If") : QStringLiteral("    x%1 = 1").arg(i));
      b << (i % 2 ? QStringLiteral("    End If") : QStringLiteral("    y%1 = 2").arg(i));
    }
    add(QStringLiteral("repetitive"), a, b);
  }

  void add(const QString& name, const QStringList& a, const QStringList& b) {
    Pair p;
    p.name = name;
    p.fileA = dir.filePath(name + QStringLiteral("_a.bas"));
    p.fileB = dir.filePath(name + QStringLiteral("_b.bas"));
    write(p.fileA, a);
    write(p.fileB, b);
    p.lines = a.size() + b.size();
    pairs.push_back(p);
  }

  static void write(const QString& path, const QStringList& lines) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Quell(benchmark::State& state, int index) {
  const Pair& p = fixture().pairs.at(size_t(index));
  int rows = 0;
  for (auto _ : state) {
    const TextDiffModule::DiffTable t = TextDiffModule::DiffTexts(
        readText(p.fileA), readText(p.fileB), true, 1, 1, 1, QStringLiteral("Dummy"), QStringLiteral("Dummy"));
    rows = t.UBound(2);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
  state.counters["ns_per_line"] =
      benchmark::Counter(double(p.lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GnuDiff(benchmark::State& state, int index) {
  const Pair& p = fixture().pairs.at(size_t(index));
  const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
  if (diff.isEmpty()) {
    state.SkipWithError("GNU diff not found");
    return;
  }
  // CPU time of the diff processes (reaped children), user and system.
  auto childSeconds = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  };
  const double before = childSeconds();
  for (auto _ : state) {
    QProcess proc;
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.start(diff, {p.fileA, p.fileB});
    if (!proc.waitForFinished(-1) || proc.exitCode() > 1) {
      state.SkipWithError("diff failed");
      return;
    }
  }
  state.counters["child_cpu_s"] = benchmark::Counter(childSeconds() - before, benchmark::Counter::kAvgIterations);
  state.counters["ns_per_line"] =
      benchmark::Counter(double(p.lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Keeps the best wall and CPU time per iteration of each benchmark over its repetitions (the least disturbed by
// other load on the machine), so the comparison can be printed after all runs. The CPU time of diff is its
// process's; that of the library its thread's.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, double> cpuSeconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0 || r.run_type == Run::RT_Aggregate) continue;
      const auto child = r.counters.find("child_cpu_s");
      keepLeast(seconds, r.run_name.function_name, r.real_accumulated_time / double(r.iterations));
      keepLeast(cpuSeconds, r.run_name.function_name,
                child != r.counters.end() ? child->second.value : r.cpu_accumulated_time / double(r.iterations));
    }
  }

 private:
  static void keepLeast(std::map<std::string, double>& m, const std::string& name, double t) {
    auto [it, added] = m.emplace(name, t);
    if (!added) it->second = std::min(it->second, t);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* names[] = {"identical", "edits_2pct", "unrelated", "repetitive"};
  constexpr int kPairs = 4;
  for (int i = 0; i < kPairs; ++i) {
    const int repetitions = smoke() ? 1 : 5;
    benchmark::RegisterBenchmark((std::string("Quell/") + names[i]).c_str(), Quell, i)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(repetitions);
    benchmark::RegisterBenchmark((std::string("GnuDiff/") + names[i]).c_str(), GnuDiff, i)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(repetitions);
  }
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\n%-12s %8s %14s %14s %8s %14s %14s %8s %8s\n", "pair", "lines", "Quell ns/line", "diff ns/line",
              "ratio", "Quell CPU ns", "diff CPU ns", "CPU rat", "target");
  for (int i = 0; i < kPairs; ++i) {
    const std::string quell = std::string("Quell/") + names[i];
    const std::string diff = std::string("GnuDiff/") + names[i];
    if (!collector.seconds.contains(quell) || !collector.seconds.contains(diff)) continue;
    const double lines = double(fixture().pairs.at(size_t(i)).lines);
    const double q = collector.seconds[quell], d = collector.seconds[diff];
    const double qc = collector.cpuSeconds[quell], dc = collector.cpuSeconds[diff];
    const bool targeted = i < 2;  // the identical files and the 2 % edits
    std::printf("%-12s %8.0f %14.1f %14.1f %8.2f %14.1f %14.1f %8.2f %8s\n", names[i], lines, q * 1e9 / lines,
                d * 1e9 / lines, q / d, qc * 1e9 / lines, dc * 1e9 / lines, dc > 0 ? qc / dc : 0.0,
                targeted ? "<= 1.00" : "-");
  }
  benchmark::Shutdown();
  return 0;
}
