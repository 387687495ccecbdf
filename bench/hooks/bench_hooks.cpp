// Speed of the code-window hook on a large project: one message through the hook procedure (mouse move, a typed
// key, a wheel step) and one tick of the focus timer. Target: under 50 microseconds each on a 500 000-line project.
#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/mod_main.h"
#include "support/gui_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/store/mod_sysinf.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/project_generator.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

struct Ide {
  std::unique_ptr<vbe::VBE> vbe;
  vbe::CodePane* pane = nullptr;
  win32::HWND main = 0, code = 0, tool = 0;
  qint64 lines = 0;
  QString error;
};

Ide& ide() {
  static Ide s = [] {
    Ide i;
    const QString path = benchgen::benchProjectPath();
    vbe::LoadResult r = path.isEmpty() ? vbe::LoadResult{} : vbe::loadProject(path, benchgen::benchCodePage());
    if (!r.project) {
      i.error = QStringLiteral("the benchmark project did not load");
      return i;
    }
    i.vbe = std::make_unique<vbe::VBE>();
    vbe::VBProject* p = i.vbe->VBProjects().Add(std::move(r.project));
    i.vbe->setActiveVBProject(p);
    for (const auto& c : p->VBComponents()) i.lines += c->CodeModule()->CountOfLines();
    vbe::VBComponent* first = p->VBComponents().Item(1);
    i.pane = first->CodeModule()->CodePane();
    i.pane->Show();
    i.pane->SetSelection(40, 5, 40, 5);
    Mod_Main::MMn_VBEOb = i.vbe.get();
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    win32::TimerEngine::useVirtualClock(0);
    auto& reg = win32::WindowRegistry::instance();
    i.main = reg.registerWindow({QStringLiteral("wndclass_desked_gsk"),
                                 QStringLiteral("Microsoft Visual Basic for Applications - big.accdb - [") + first->Name() +
                                     QStringLiteral(" (コード)]"),
                                 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 1200, 900)});
    i.code = reg.registerWindow({QStringLiteral("VbaWindow"), i.pane->Window()->Caption(), i.main, 0, win32::WS_VISIBLE, 0,
                                 QRect(10, 60, 800, 600)});
    i.tool = reg.registerWindow({QStringLiteral("ThunderDFrame"), QStringLiteral("検索"), 0, 0, win32::WS_VISIBLE, 0,
                                 QRect(820, 60, 300, 500)});
    Mod_Main::MMn_VBIWH = i.main;
    reg.activate(i.main);
    using namespace store;
    Mod_SysInf::SysInf.set(SI::FTime, 3);
    Mod_SysInf::SysInf.set(SI::DTime, 600);
    Mod_SysInf::SysInf.set(SI::EndWd, 1);
    Mod_SysInf::SysInf.set(SI::WScrl, 1);
    Mod_SysInf::SysInf.set(SI::WMove, 5);
    Mod_SysInf::SysInf.set(SI::DTask, 1);
    const Hook_Links::FormInfo tool{QStringLiteral("Frm_Search"), i.tool, true, 0, {}, {}};
    Hook_Links::toolWindow = [tool] { return tool; };
    Hook_Links::loadedForms = [tool] { return std::vector<Hook_Links::FormInfo>{tool}; };
    Hook_Links::openWindows = [] { return QStringList{QStringLiteral("Frm_Search")}; };
    Hook_Links::Get_Pgm_Inf = [](bool) { return false; };
    Mod_Ref::MRf_PrjNm = Get_Prj_Nam();
    Start_MHk_Post();
    return i;
  }();
  return s;
}

bool ready(benchmark::State& state) {
  if (!ide().error.isEmpty()) {
    state.SkipWithError(ide().error.toStdString().c_str());
    return false;
  }
  state.counters["lines"] = double(ide().lines);
  return true;
}

void post(win32::UINT message, win32::WPARAM wParam) {
  win32::MSG m;
  m.hwnd = ide().code;
  m.message = message;
  m.wParam = wParam;
  m.pt = {400, 300};
  win32::MessageHook::post(m);
}

void BM_HookMouseMove(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) post(win32::WM_MOUSEMOVE, 0);
}
BENCHMARK(BM_HookMouseMove)->Unit(benchmark::kMicrosecond);

// One typed letter: its key-down and key-up, with edit recording and the typing assistance's line record.
void BM_HookTypedKey(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    post(win32::WM_KEYDOWN, 'A');
    post(win32::WM_KEYUP, 'A');
  }
  state.counters["messages"] = benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HookTypedKey)->Unit(benchmark::kMicrosecond);

void BM_HookWheel(benchmark::State& state) {
  if (!ready(state)) return;
  bool down = true;
  for (auto _ : state) {
    post(win32::WM_MOUSEWHEEL, win32::WPARAM(quint32(down ? -120 : 120) << 16));
    down = !down;
  }
}
BENCHMARK(BM_HookWheel)->Unit(benchmark::kMicrosecond);

void BM_FocusTick(benchmark::State& state) {
  if (!ready(state)) return;
  win32::WindowRegistry::instance().activate(ide().tool);
  for (auto _ : state) {
    Rciv_Fcs_Tmr(0, win32::WM_TIMER, 0, 0);
    Set_Timer(false);
  }
  win32::WindowRegistry::instance().activate(ide().main);
}
BENCHMARK(BM_FocusTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchgen::runInApplication(argc, argv, [] {
    Hooks_Reset();
    Mod_Main::MMn_VBEOb = nullptr;
  });
}
