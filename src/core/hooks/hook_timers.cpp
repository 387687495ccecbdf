// The thread timers: hook check (500 ms), focus timer (the heartbeat that keeps the tool window in step with the
// IDE), unload timer of the fatal stop; the focus-timer switch every long operation brackets itself with.
#include "core/hooks/hook_internal.h"
#include "core/hooks/mod_post_hook.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

using namespace Mod_Post;
using namespace hook_detail;

int Focus_Interval() {
  const qint32 step = Mod_SysInf::SysInf.get(store::SI::FTime);
  return std::max(0, step) * 100 + 50;
}

bool Set_Timer(bool on) {
  const bool running = MPs_FcsTm != 0;
  Ign_Err([&] {
    if (on && !running) {
      MPs_FcsTm = win32::SetTimer(0, 0, win32::UINT(Focus_Interval()), Rciv_Fcs_Tmr);
    } else if (!on && running) {
      win32::KillTimer(0, MPs_FcsTm);
      MPs_FcsTm = 0;
    }
  });
  return running;
}

void Ctl_MHk_Prc() {
  VB_PLACE("Mod_Main -> Ctl_MHk_Prc");
  // The VB6 IDE keeps the hook from connection to disconnection, whatever window is active.
  if (Srv_Is_VB6()) {
    Start_MHk_Post();
    return;
  }
  if (MPs_MHkTm != 0 && win32::TimerEngine::isActive(0, MPs_MHkTm)) return;
  MPs_MHkTm = win32::SetTimer(0, 0, 500, Rciv_MHk_Tmr);
}

void Kill_Hook_Timers() {
  for (quintptr* id : {&MPs_MHkTm, &MPs_FcsTm, &MPs_PUpTm}) {
    if (*id != 0) win32::KillTimer(0, *id);
    *id = 0;
  }
}

void Rciv_MHk_Tmr(win32::HWND, win32::UINT uMsg, quintptr, win32::DWORD) {
  const bool ok = Error_Dis_E(QStringLiteral("Mod_Post -> Rciv_MHk_Tmr"), [&] {
    if (Mod_Main::MMn_DlgFg || uMsg != win32::WM_TIMER || !Mod_Main::MMn_VBEOb) return;
    const qint32 type = activeWindowType();
    if (type == 7 || type == 8 || type == 9) {
      Mod_Ref::MPs_FulCk = type == 9;
      Stop_MHk_Post();
    } else {
      Start_MHk_Post();
    }
  });
  if (!ok && MPs_MHkTm != 0) {
    // The failure report restarts the check; a timer left behind would run twice.
    if (!win32::TimerEngine::isActive(0, MPs_MHkTm)) MPs_MHkTm = 0;
  }
}

int Start_Unl_Tmr() {
  if (MPs_UnlTm != 0) return MPs_UnlTm;
  return int(win32::SetTimer(0, 0, 1000, Rciv_Unl_Tmr));
}

void Rciv_Unl_Tmr(win32::HWND, win32::UINT, quintptr id, win32::DWORD) {
  win32::KillTimer(0, id);
  MPs_UnlTm = 0;
  Error_Dis_E(QStringLiteral("Mod_Post -> Rciv_Unl_Tmr"), [] {
    Ign_Err([] {
      if (Srv_Links::unloadAddin) {
        Srv_Links::unloadAddin();
        return;
      }
      vbe::VBE* ide = Mod_Main::MMn_VBEOb;
      if (ide) ide->Addins().Item(Mod_Main::MMn_PrgID)->setConnect(false);
    });
  });
}

namespace {

bool inRect(const win32::RECT& r, const win32::POINT& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Steps 4 to 16 of a tick; returns when the tick goes on to its closing steps.
void tickBody() {
  if (Mod_Main::MMn_DlgFg) return;
  if (Chk_Protect(false)) return;
  if (!formsLoaded() && !popupOpen()) return;
  if (anyButtonDown()) return;

  const qintptr ideWH = Mod_Main::MMn_VBIWH;
  const Hook_Links::FormInfo pop = popup();
  if (!pop.name.isEmpty()) {
    const win32::HWND fg = win32::GetForegroundWindow();
    if (fg != pop.hwnd && fg != ideWH) {
      unloadPopup();
    } else if ((pop.name == QLatin1String("Frm_PopUp") && MMn_PUpHl) || pop.name == QLatin1String("Frm_SQLCp")) {
      win32::POINT pt;
      win32::GetCursorPos(pt);
      win32::RECT r{};
      win32::GetWindowRect(pop.hwnd, r);
      if (inRect(r, pt) && fg != pop.hwnd)
        win32::SetForegroundWindow(pop.hwnd);
      else if (!inRect(r, pt) && fg == pop.hwnd)
        win32::SetForegroundWindow(ideWH);
    }
    return;
  }

  {
    const win32::HWND top = win32::GetTopWindow(0);
    const win32::HWND root = top ? win32::GetAncestor(top, win32::GA_ROOTOWNER) : 0;
    const auto style = win32::DWORD(win32::GetWindowLong(top, win32::GWL_STYLE));
    if (root != 0 && (root == ideWH || root == tool().hwnd || root == Mod_Main::MMn_HstWH) &&
        (style & win32::WS_POPUP) && (style & win32::WS_VISIBLE))
      return;
  }

  const win32::HWND fg = win32::GetForegroundWindow();
  if (Hook_Links::loadedForms) {
    for (const auto& f : Hook_Links::loadedForms()) {
      if (f.hwnd != 0 && f.hwnd == fg) {
        Srv_Links::call(Hook_Links::setToolWindow, f.name, f.hwnd);
        break;
      }
    }
  }
  if (fg == 0 || (fg != ideWH && fg != tool().hwnd && fg != Mod_Main::MMn_HstWH)) {
    MMn_LstWH = 0;
    return;
  }
  if (vbe::VBE* ide = Mod_Main::MMn_VBEOb; ide && ide->MainWindow() && ide->MainWindow()->WindowState() == 1)
    return;

  // The control-information window shows the controls of one module: another module in front closes it.
  Set_Mdl_Nam();
  QString module = Mod_Ref::MRf_MdlNm;
  if (Mod_Main::MMn_HstKd == QLatin1String("Access") && Hook_Links::Chk_Acs_Obj) module = Hook_Links::Chk_Acs_Obj(false);
  if (Hook_Links::loadedForms) {
    const auto forms = Hook_Links::loadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      if (it->name == QLatin1String("Frm_Inform") && it->module != module) {
        Srv_Links::call(Hook_Links::unloadForm, it->name);
        Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
      }
    }
  }
  if (!formsLoaded()) return;
  if (Chk_Prj_Chg(false)) return;

  Srv_Links::call(Hook_Links::Get_For_Tol);
  const Hook_Links::FormInfo t = tool();
  if (t.name.isEmpty() || t.hwnd == 0) return;

  const auto style = win32::DWORD(win32::GetWindowLong(t.hwnd, win32::GWL_STYLE));
  const bool visible = style & win32::WS_VISIBLE;
  if (visible && t.windowState == 0 && Mod_SysInf::SysInf.get(store::SI::DTask) == 0) {
    const auto ex = win32::DWORD(win32::GetWindowLong(t.hwnd, win32::GWL_EXSTYLE));
    if (ex & win32::WS_EX_APPWINDOW) {
      const win32::UINT keep = win32::SWP_NOACTIVATE | win32::SWP_NOMOVE | win32::SWP_NOSIZE;
      win32::SetWindowPos(t.hwnd, 0, 0, 0, 0, 0, win32::SWP_HIDEWINDOW | keep);
      win32::SetWindowLong(t.hwnd, win32::GWL_EXSTYLE, win32::LONG_PTR(ex & ~win32::WS_EX_APPWINDOW));
      win32::SetWindowPos(t.hwnd, 0, 0, 0, 0, 0, win32::SWP_SHOWWINDOW | keep);
    }
  }
  if (visible && t.windowState == 0 && t.name != QLatin1String("Frm_Inform") && !Chk_Edt_Mod() &&
      win32::GetForegroundWindow() == t.hwnd) {
    // The caret is read for the module of the IDE's caption; with no code pane open there is no caret to read,
    // and the module's code window is shown all the same. A caption that names no module leaves nothing to show.
    Get_ACp_Inf();
    if (vbe::VBComponent* c = Srv_Cmp_Of(Mod_Ref::MRf_MdlNm)) {
      Set_Window(c, true);
      win32::SetForegroundWindow(t.hwnd);
    }
  }

  bool open = false;
  Ign_Err([&] { open = Hook_Links::openWindows && Hook_Links::openWindows().contains(t.name); });
  if (open && t.visible) {
    Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Run_Focus_Timer"));
    Srv_Links::call(Hook_Links::Ctl_DDL_Viw);
    Srv_Links::call(Hook_Links::Ctl_RVw_Rsz, 2);
  }
}

}  // namespace

void Rciv_Fcs_Tmr(win32::HWND, win32::UINT uMsg, quintptr, win32::DWORD) {
  Error_Dis_E(QStringLiteral("Mod_Post -> Rciv_Fcs_Tmr"), [&] {
    if (uMsg != win32::WM_TIMER) return;
    if (!Chk_Des_Mod()) {
      Srv_Links::call(Srv_Links::All_Unl_Prc, true);
      Set_Timer(false);
      return;
    }
    Set_Timer(false);
    // The timer stays off while the tick runs, so a refresh that pumps messages cannot re-enter it. A tick that
    // fails leaves it off until a window or a long operation starts it again: turned back on here, a failing
    // refresh would show its message again on every tick.
    tickBody();
    if (!formsLoaded()) MMn_LstWH = 0;
    if (!anyButtonDown()) Srv_Links::call(Srv_Links::setMousePointer, 0);
    Set_Timer(Chk_Des_Mod() && (popupOpen() || formsLoaded()));
  });
}
