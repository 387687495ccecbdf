// Connection of the add-in to an IDE holding a large project, up to a usable host (menus present, hook check
// running), on the virtual clock so the splash window's display time does not count. The analysis runs later,
// when a window first asks for it. Point VYX_BENCH_PROJECT at a .vbp or an Access export folder for a real one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include "core/analysis/mod_ref.h"
#include "connect/bar_views.h"
#include "connect/con_state.h"
#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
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
  Hooks_Reset();
  vb::forms::Forms::reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  win32::TimerEngine::reset();
  win32::WindowRegistry::instance().reset();
  office::CommandBars::instance().reset();
  Srv_Rst_All();
  Mod_Main::con_reset();
  Con_Links::reset();
  Con_Bars::reset();
  Frm_Links::reset();
  Frm_Shared::reset();
  Mod_Form::reset();
  Mod_SysInf::reset();
  Mod_Ref::reset();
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
