// Where a user waits on a large project: each action as the user does it, in the IDE with the add-in connected
// (the host's window offscreen, the VB6 add-in for a .vbp and the Access one for an export folder), each run in a
// fresh process so that "first" means first: the first click into the code (the first analysis), the first
// project-wide search for a rare word, for a common word and for a non-ASCII word (up to the results shown or the
// question over the line limit), the explicit full re-analysis, Ctrl+S after one line was edited, and the module
// list written by the document generation. Timers run on a virtual clock, so the designed waits do not count.
// The project is the generated one of benchgen::benchLineCount() lines, or VYX_BENCH_PROJECT (VYX_BENCH_CODEPAGE);
// the words searched are VYX_BENCH_RARE_WORD, VYX_BENCH_COMMON_WORD and VYX_BENCH_NONASCII_WORD where set.
//
// Each figure is the median CPU time of the IDE's thread over the runs, printed beside its target; the engine's
// own first analysis of the same project (no IDE, no add-in) is measured the same way. One run of an action:
//   VYX_BENCH_PROJECT=... bench_waits --action=first_click
// prints "ms=<cpu> wall=<wall>" (for a profiler).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/analysis/mod_ref.h"
#include "host/ide/addin_manager.h"
#include "host/ide/code_editor.h"
#include "host/ide/host_window.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/office/command_bars.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/timers.h"
#include "support/analysed_project.h"
#include "support/project_generator.h"

namespace {

double threadCpuMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

bool isVb6(const QString& project) {
  return QFileInfo(project).suffix().compare(QLatin1String("vbp"), Qt::CaseInsensitive) == 0;
}

QString wordFor(const char* variable, const QString& generated) {
  const QString set = qEnvironmentVariable(variable);
  return set.isEmpty() ? generated : set;
}

// The words searched: on the generated project a constant of one module, a local variable of every procedure and
// a noun of the comments and texts.
QString rareWord() { return wordFor("VYX_BENCH_RARE_WORD", QStringLiteral("GEN007_LIMIT")); }
QString commonWord() { return wordFor("VYX_BENCH_COMMON_WORD", QStringLiteral("total")); }
QString nonAsciiWord() {
  return wordFor("VYX_BENCH_NONASCII_WORD",
                 benchgen::benchCodePage() == 932 ? QStringLiteral("得意先") : QStringLiteral("expédition"));
}

// ---- one run, in this process ----------------------------------------------------------------------------

// A clock around one action: CPU and wall time from start() to the first stop() (or the first question asked).
struct Stopwatch {
  double cpu0 = 0, cpuMs = -1, wallMs = -1;
  QElapsedTimer wall;
  void start() {
    cpuMs = wallMs = -1;
    cpu0 = threadCpuMs();
    wall.start();
  }
  void stop() {
    if (cpuMs >= 0 || !wall.isValid()) return;
    cpuMs = threadCpuMs() - cpu0;
    wallMs = double(wall.nsecsElapsed()) / 1e6;
  }
};

Stopwatch watch;

// Answers every dialog as a user goes on: the add-in's message window by its first button ("Yes", "OK"), except
// the over-the-limit question of a search, which stops the clock and is declined, and the question whether to
// write into an existing document (no: a new one); a file to save into is a new file in `folder`.
QVariant answer(const win32::ModalRequest& r, const QString& folder) {
  if (r.kind == QLatin1String("SaveFile") || r.kind == QLatin1String("OpenFile"))
    return QDir(folder).filePath(QStringLiteral("bench_waits.docx"));
  auto* form = qobject_cast<vb::forms::Form*>(r.detail.value(QStringLiteral("form")).value<QObject*>());
  if (r.kind != QLatin1String("Form") || r.caption != QLatin1String("Frm_MsgBox") || !form) return 6;
  QString text;
  for (vb::forms::Control* c : form->Controls.all())
    if (auto* label = dynamic_cast<vb::forms::Label*>(c)) text += label->Caption();
  int button = 0;
  if (text.contains(QStringLiteral("制限行数"))) {
    watch.stop();
    button = 1;
  } else if (text.contains(QStringLiteral("生成対象の文書を選択しますか"))) {
    button = 1;
  }
  if (auto* b = form->find<vb::forms::CommandButton>(QStringLiteral("FBt_Buttun"), button))
    QTest::mouseClick(b->widget(), Qt::LeftButton);
  return {};
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    win32::TimerEngine::advance(700);
    QCoreApplication::processEvents();
  }
}

struct Ide {
  std::unique_ptr<host::HostWindow> window;
  vbe::AddIn* addin = nullptr;
  QString toolbar;
  QString error;
};

// The IDE with the project open and the add-in connected, its code window of the largest module shown.
Ide openIde(const QString& project, bool withAddin) {
  Ide ide;
  const bool vb6 = isVb6(project);
  ide.window = std::make_unique<host::HostWindow>(vb6 ? host::Flavour::Vb6 : host::Flavour::Access);
  ide.window->setCodePage(benchgen::benchCodePage());
  ide.window->setCloseQuestion([] { return QMessageBox::No; });
  ide.window->resize(1200, 900);
  ide.window->show();
  if (!ide.window->openProject(project)) {
    ide.error = QStringLiteral("the project did not open");
    return ide;
  }
  if (withAddin) {
    const QString lib = QCoreApplication::applicationDirPath() + (vb6 ? QStringLiteral("/VyxVB6.so") : QStringLiteral("/VyxAcs.so"));
    ide.toolbar = vb6 ? QStringLiteral("Vyx/VB6") : QStringLiteral("Vyx/Access");
    ide.addin = ide.window->addIns().add(lib);
    if (!ide.addin || !ide.window->addIns().connect(ide.addin, vbe::ext_cm_Startup)) {
      ide.error = QStringLiteral("the add-in did not connect: ") + ide.window->addIns().lastError();
      return ide;
    }
  }
  settle();
  return ide;
}

vbe::VBComponent* largestModule(vbe::VBProject* p) {
  vbe::VBComponent* best = nullptr;
  for (const auto& c : p->VBComponents())
    if (c->CodeModule() && (!best || c->CodeModule()->CountOfLines() > best->CodeModule()->CountOfLines()))
      best = c.get();
  return best;
}

host::CodeEditor* showCode(Ide& ide) {
  vbe::VBComponent* module = largestModule(ide.window->project());
  QApplication::setActiveWindow(ide.window.get());
  host::CodeEditor* editor = ide.window->showCode(module)->editor();
  editor->setFocus();
  module->CodeModule()->CodePane()->SetSelection(5, 1, 5, 1);
  QCoreApplication::processEvents();
  return editor;
}

void click(host::CodeEditor* editor) {
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, editor->cursorRect().center());
  QCoreApplication::processEvents();
}

bool runToolbarCommand(Ide& ide, const QString& caption) {
  const auto bar = office::CommandBars::instance().find(ide.toolbar);
  const auto control = bar ? bar->Controls().find(caption) : nullptr;
  if (!control || !control->Enabled()) return false;
  control->Execute();
  QCoreApplication::processEvents();
  return true;
}

vb::forms::Form* shownForm(const char* name) {
  vb::forms::Form* f = vb::forms::Forms::Find(QString::fromLatin1(name));
  return f && f->Visible() ? f : nullptr;
}

// A search over the whole project started in the search window, up to its results or its question.
QString search(Ide& ide, const QString& word) {
  if (!runToolbarCommand(ide, QStringLiteral("検索..."))) return QStringLiteral("no search command");
  vb::forms::Form* f = shownForm("Frm_Search");
  if (!f) return QStringLiteral("the search window did not open");
  auto* box = f->find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"));
  auto* start = f->find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"));
  auto* scope = f->find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 2);
  if (!box || !start || !scope) return QStringLiteral("the search window lacks its controls");
  QTest::mouseClick(scope->widget(), Qt::LeftButton);
  box->widget()->setFocus();
  QTest::keyClick(box->widget(), Qt::Key_A, Qt::ControlModifier);
  // The word as an input method commits it (the keyboard has no keys for most non-ASCII words).
  QInputMethodEvent typed;
  typed.setCommitString(word);
  QApplication::sendEvent(box->widget(), &typed);
  QCoreApplication::processEvents();
  watch.start();
  QTest::mouseClick(start->widget(), Qt::LeftButton);
  QCoreApplication::processEvents();
  watch.stop();
  return {};
}

// The engine alone: the project loaded and analysed once, without IDE or add-in.
QString engineFirstAnalysis(const QString& project) {
  vbe::LoadResult lr = vbe::loadProject(project, benchgen::benchCodePage());
  if (!lr.project) return QStringLiteral("the project did not load");
  vbe::VBE vbe;
  vbe::VBProject* vp = vbe.VBProjects().Add(std::move(lr.project));
  vbe.setActiveVBProject(vp);
  Mod_Main::MMn_HstKd = isVb6(project) ? QStringLiteral("VB6") : QStringLiteral("Access");
  Mod_Main::MMn_VBEOb = &vbe;
  Mod_SysInf::Int_SysInf(0);
  Mod_Ref::MRf_KWdBn = benchgen::languageKeywords();
  Mod_Ref::MRf_Opt.LinSec = 1 << 30;
  watch.start();
  const bool done = Mod_Ref::Get_Pgm_Inf(false);
  watch.stop();
  Mod_Main::MMn_VBEOb = nullptr;
  return done ? QString() : QStringLiteral("the analysis did not finish");
}

QString runAction(const QString& action, const QString& project, const QString& folder) {
  if (action == QLatin1String("engine")) return engineFirstAnalysis(project);
  win32::TimerEngine::useVirtualClock(1000);
  win32::ModalLoop::setRunner([folder](const win32::ModalRequest& r) { return answer(r, folder); });
  const bool hostOnly = action == QLatin1String("save_host_only");
  Ide ide = openIde(project, !hostOnly);
  if (!ide.error.isEmpty()) return ide.error;
  host::CodeEditor* editor = showCode(ide);
  if (action == QLatin1String("first_click")) {
    watch.start();
    click(editor);
    watch.stop();
    return {};
  }
  click(editor);  // the first analysis
  settle();
  if (action == QLatin1String("search_rare")) return search(ide, rareWord());
  if (action == QLatin1String("search_common")) return search(ide, commonWord());
  if (action == QLatin1String("search_nonascii")) return search(ide, nonAsciiWord());
  if (action == QLatin1String("reanalysis")) {
    watch.start();
    const bool ran = runToolbarCommand(ide, QStringLiteral("プロジェクト情報取得"));
    watch.stop();
    return ran ? QString() : QStringLiteral("no re-analysis command");
  }
  if (action == QLatin1String("save") || hostOnly) {
    // Back in the code window, as a user clicks into it again, one line typed.
    QApplication::setActiveWindow(ide.window.get());
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("x = 1"));
    QCoreApplication::processEvents();
    settle();
    watch.start();
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    watch.stop();
    QFile saved(largestModule(ide.window->project())->FileNames(1));
    if (!saved.open(QIODevice::ReadOnly) || !saved.readAll().contains("x = 1"))
      return QStringLiteral("the edited module was not saved");
    return {};
  }
  if (action == QLatin1String("module_list")) {
    if (!runToolbarCommand(ide, QStringLiteral("ドキュメント生成..."))) return QStringLiteral("no document command");
    vb::forms::Form* f = shownForm("Frm_Report");
    auto* kinds = f ? f->find<vb::forms::ComboBox>(QStringLiteral("FCx_RepKb")) : nullptr;
    auto* run = f ? f->find<vb::forms::CommandButton>(QStringLiteral("FBt_Report")) : nullptr;
    if (!kinds || !run) return QStringLiteral("the document window did not open");
    for (int i = 0; i < kinds->ListCount(); ++i)
      if (kinds->ItemData(i) == 1) kinds->setListIndex(i);
    QCoreApplication::processEvents();
    watch.start();
    QTest::mouseClick(run->widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
    watch.stop();
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bench_waits.docx")))
               ? QString()
               : QStringLiteral("no document was written");
  }
  return QStringLiteral("unknown action ") + action;
}

int runOne(int argc, char** argv, const QString& action) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QTemporaryDir out;
  // From inside the event loop, as the host runs every action: windows unloaded on the way are deleted when the
  // loop has control again, not in the middle of a later event.
  QString error;
  QTimer::singleShot(0, &app, [&] {
    error = runAction(action, benchgen::benchProjectPath(), out.path());
    QCoreApplication::exit(0);
  });
  QApplication::exec();
  if (!error.isEmpty()) {
    std::printf("error=%s\n", error.toUtf8().constData());
    std::fflush(stdout);
    std::_Exit(1);
  }
  std::printf("ms=%.1f wall=%.1f\n", watch.cpuMs, watch.wallMs);
  std::fflush(stdout);
  std::_Exit(0);  // the IDE's teardown is not part of any figure
}

// ---- the benchmarks: each run a fresh process ---------------------------------------------------------------

std::map<std::string, double> medians;  // action -> median CPU ms

struct RunResult {
  double ms = -1, wall = -1;
  QString error;
};

RunResult runChild(const QString& action) {
  RunResult r;
  QTemporaryDir data;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("VYX_REGISTRY"), data.filePath(QStringLiteral("registry")));
  env.insert(QStringLiteral("VYX_BENCH_PROJECT"), benchgen::benchProjectPath());
  env.insert(QStringLiteral("VYX_BENCH_CODEPAGE"), QString::number(benchgen::benchCodePage()));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--action=") + action});
  if (!p.waitForFinished(600000)) {
    p.kill();
    r.error = QStringLiteral("the run did not end");
    return r;
  }
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  for (const QString& line : out.split(u'\n')) {
    if (line.startsWith(QLatin1String("error="))) r.error = line.mid(6);
    if (!line.startsWith(QLatin1String("ms="))) continue;
    const QStringList parts = line.split(u' ');
    r.ms = parts.value(0).mid(3).toDouble();
    r.wall = parts.value(1).mid(5).toDouble();
  }
  if (r.ms < 0 && r.error.isEmpty())
    r.error = QStringLiteral("no figure: ") + QString::fromUtf8(p.readAllStandardError().right(400));
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The target of an action in ms, from the figures measured before it (-1: none).
double targetMs(const std::string& action) {
  const auto of = [](const char* a) {
    const auto it = medians.find(a);
    return it == medians.end() ? -1.0 : it->second;
  };
  if (action == "first_click") return of("engine") < 0 ? -1 : of("engine") + 100;
  if (action == "reanalysis") return of("engine") < 0 ? -1 : of("engine") * 1.3;
  if (action == "search_rare") return 200;
  if (action == "search_common") return 500;
  if (action == "search_nonascii") return of("search_common") < 0 ? 500 : std::min(500.0, of("search_common") * 1.1);
  if (action == "save") return of("save_host_only") < 0 ? -1 : of("save_host_only") + 50;
  if (action == "module_list") return 500;
  return -1;
}

void BM_Action(benchmark::State& state, const std::string& action) {
  if (benchgen::benchProjectPath().isEmpty()) {
    state.SkipWithError("the benchmark project could not be generated");
    return;
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const RunResult r = runChild(QString::fromStdString(action));
    if (!r.error.isEmpty()) {
      state.SkipWithError(r.error.toUtf8().constData());
      return;
    }
    cpu.push_back(r.ms);
    wall.push_back(r.wall);
    state.SetIterationTime(r.ms / 1e3);
  }
  medians[action] = median(cpu);
  state.counters["cpu_ms"] = median(cpu);
  state.counters["wall_ms"] = median(wall);
  state.counters["target_ms"] = targetMs(action);
}

const char* const kActions[] = {"engine",          "first_click", "reanalysis", "search_rare",    "search_common",
                                "search_nonascii", "save_host_only", "save",     "module_list"};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--action=", 0) == 0) return runOne(argc, argv, QString::fromLatin1(argv[i] + 9));
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QCoreApplication app(argc, argv);
  const bool smoke = qEnvironmentVariableIntValue("VYX_BENCH_SMOKE") == 1;
  for (const char* a : kActions)
    benchmark::RegisterBenchmark((std::string("Wait/") + a).c_str(), BM_Action, std::string(a))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(smoke ? 1 : 3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-16s %10s %10s  %s\n", "action", "cpu ms", "target ms", "");
  for (const char* a : kActions) {
    const auto it = medians.find(a);
    if (it == medians.end()) continue;
    const double t = targetMs(a);
    std::printf("%-16s %10.1f %10s  %s\n", a, it->second, t < 0 ? "-" : QByteArray::number(t, 'f', 1).constData(),
                t < 0 ? "" : (it->second <= t ? "met" : "NOT met"));
  }
  benchmark::Shutdown();
  return 0;
}
