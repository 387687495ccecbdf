// Connection of the add-in to an IDE holding a large project, up to a usable host (menus present, hook check
// running), on the virtual clock so the splash window's display time does not count. The analysis runs later,
// when a window first asks for it. Point VYX_BENCH_PROJECT at a .vbp or an Access export folder for a real one.
// And the whole opening as a user meets it: the host program started offscreen on the project with the add-in,
// timed up to the IDE answering (project loaded, add-in connected, event loop running).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "core/analysis/mod_ref.h"
#include "connect/bar_views.h"
#include "connect/con_state.h"
#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/srv_reset.h"
#include "core/store/mod_sysinf.h"
#include "platform/access/access_application.h"
#include "platform/forms/form.h"
#include "platform/office/command_bars.h"
#include "platform/office/standard_bars.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/project_generator.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

namespace {

struct Host {
  std::unique_ptr<vbe::VBE> vbe;
  std::unique_ptr<msaccess::Application> access;
  QTemporaryDir install;
  qint64 lines = 0;
  bool ok = false;
};

Host& host() {
  static Host h = [] {
    Host h;
    vbe::LoadResult r = vbe::loadProject(benchgen::benchProjectPath(), benchgen::benchCodePage());
    if (!r.project) return h;
    h.vbe = std::make_unique<vbe::VBE>();
    vbe::VBProject* p = h.vbe->VBProjects().Add(std::move(r.project));
    h.vbe->setActiveVBProject(p);
    for (const auto& c : p->VBComponents()) h.lines += c->CodeModule()->CountOfLines();
    h.access = std::make_unique<msaccess::Application>(h.vbe.get());
    h.access->setProject(p);
    const QString seeds = QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed");
    for (const QString& f : QDir(seeds).entryList(QDir::Files)) QFile::copy(seeds + QLatin1Char('/') + f, h.install.filePath(f));
    h.ok = true;
    return h;
  }();
  return h;
}

void resetAll() {
  Srv_Reset::resetAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  win32::TimerEngine::reset();
  win32::WindowRegistry::instance().reset();
  office::CommandBars::instance().reset();
}

void BM_ConnectToUsableHost(benchmark::State& state) {
  Host& h = host();
  if (!h.ok) {
    state.SkipWithError("the benchmark project could not be loaded");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    resetAll();
    win32::TimerEngine::useVirtualClock(1000);
    office::buildStandardBars(office::IdeFlavour::Vba);
    win32::WindowRegistry::instance().registerWindow({QStringLiteral("OMain"), QStringLiteral("Microsoft Access"), 0, 0,
                                                      win32::WS_VISIBLE, 0, QRect(0, 0, 800, 600)});
    const auto ide = win32::WindowRegistry::instance().registerWindow(
        {QStringLiteral("wndclass_desked_gsk"), h.vbe->MainWindow()->Caption(), 0, 0, win32::WS_VISIBLE, 0,
         QRect(100, 100, 1100, 800)});
    win32::WindowRegistry::instance().activate(ide);
    Srv_Links::systemMessageBox = [](qintptr, const QString&, const QString&, int) { return 1; };
    Connect c(Con_Acs_Edition(), h.install.filePath(QStringLiteral("VyxAcs.so")));
    state.ResumeTiming();

    c.AddinInstance_OnConnection(h.vbe.get(), 1, nullptr);

    state.PauseTiming();
    if (!Mod_Main::MMn_ConFg) state.SkipWithError("the add-in did not connect");
    c.AddinInstance_OnDisconnection(1);
    state.ResumeTiming();
  }
  state.counters["lines"] = double(h.lines);
}
BENCHMARK(BM_ConnectToUsableHost)->Unit(benchmark::kMillisecond)->Iterations(3);

// `vyx --host vb6 PROJECT` (or the Access flavour for an export folder), up to the "vyx: ready" the program prints
// when VYX_REPORT_READY is set: the IDE shown with the project and answering its pending events, /0 alone, /1 with
// the add-in beside the benchmark starting (the IDE answers while the add-in's splash window shows). connected_ms
// is the median time up to "vyx: add-ins connected": the add-in's menus in place, its splash window's designed
// display time included, on the real clock. The first start is reported apart (first_start_ms): it meets the files
// and libraries cold.
void BM_OpenProjectInHost(benchmark::State& state) {
  const QString bin = QCoreApplication::applicationDirPath();
  const QString program = bin + QStringLiteral("/vyx");
  const QString project = benchgen::benchProjectPath();
  const bool vb6 = QFileInfo(project).suffix().compare(QLatin1String("vbp"), Qt::CaseInsensitive) == 0;
  const QString addin = bin + (vb6 ? QStringLiteral("/VyxVB6.so") : QStringLiteral("/VyxAcs.so"));
  if (!QFileInfo::exists(program) || !QFileInfo::exists(addin) || project.isEmpty()) {
    state.SkipWithError("the host program, its add-in or the project is missing (build vyx and the add-ins)");
    return;
  }
  QTemporaryDir data;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("VYX_REGISTRY"), data.filePath(QStringLiteral("registry")));
  env.insert(QStringLiteral("VYX_REPORT_READY"), QStringLiteral("1"));
  QStringList args = {QStringLiteral("--host"), vb6 ? QStringLiteral("vb6") : QStringLiteral("access"),
                      QStringLiteral("--no-addins"), QStringLiteral("--codepage"),
                      QString::number(benchgen::benchCodePage()), project};
  if (state.range(0)) args << QStringLiteral("--addin") << addin;
  double first = -1;
  std::vector<double> connected;
  for (auto _ : state) {
    QProcess vyx;
    vyx.setProcessEnvironment(env);
    vyx.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    vyx.start(program, args);
    QByteArray out;
    double ms = -1;
    while (vyx.waitForReadyRead(60000)) {
      out += vyx.readAllStandardOutput();
      if (ms < 0 && out.contains("vyx: ready")) ms = double(clock.nsecsElapsed()) / 1e6;
      if (out.contains("vyx: add-ins connected")) break;
    }
    const bool ready = ms >= 0 && out.contains("vyx: add-ins connected");
    connected.push_back(double(clock.nsecsElapsed()) / 1e6);
    state.SetIterationTime(std::max(0.0, ms) / 1e3);
    if (first < 0) first = ms;
    state.PauseTiming();
    vyx.kill();
    vyx.waitForFinished(10000);
    if (!ready) {
      state.SkipWithError(("the host did not answer: " + vyx.readAllStandardError().left(400)).constData());
      break;
    }
    state.ResumeTiming();
  }
  state.counters["first_start_ms"] = first;
  std::sort(connected.begin(), connected.end());
  if (!connected.empty()) state.counters["connected_ms"] = connected[connected.size() / 2];
}
BENCHMARK(BM_OpenProjectInHost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir data;
  setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  setenv("VYX_REGISTRY", (data.path() + QStringLiteral("/registry")).toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  resetAll();
  return 0;
}
