// The thread message hook: gates, window classification and the three-stage dispatch to the key and mouse
// handlers; the short-lived hook that centres early message boxes.
#include "core/hooks/hook_internal.h"
#include "core/hooks/mod_post_hook.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/store/mod_sysinf.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/cursors.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"


using namespace Mod_Post;

namespace hook_detail {

Hook_Links::FormInfo tool() { return Hook_Links::toolWindow ? Hook_Links::toolWindow() : Hook_Links::FormInfo{}; }
Hook_Links::FormInfo popup() { return Hook_Links::popupWindow ? Hook_Links::popupWindow() : Hook_Links::FormInfo{}; }
bool popupOpen() { return !popup().name.isEmpty(); }

void unloadPopup() {
  Ign_Err([] { Srv_Links::call(Hook_Links::Unl_Pop_Frm); });
}

bool buttonDown(int vk) { return win32::GetKeyState(vk) < 0; }
bool anyButtonDown() {
  return buttonDown(win32::VK_LBUTTON) || buttonDown(win32::VK_RBUTTON) || buttonDown(win32::VK_MBUTTON);
}

qint32 activeWindowType() {
  const vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (!ide || !ide->ActiveWindow()) return -1;
  return ide->ActiveWindow()->Type();
}

bool formsLoaded() { return Hook_Links::loadedForms && !Hook_Links::loadedForms().empty(); }

void setDva(const QString& name) { Srv_Links::call(Hook_Links::Set_Dva_Frm, name, false); }

void killGestureTimer() {
  if (MPs_PUpTm != 0) {
    win32::KillTimer(0, MPs_PUpTm);
    MPs_PUpTm = 0;
  }
}

namespace {
int shownPanes = -1;  // the code windows open when the command states were last brought up to date
}  // namespace

void startGestureTimer() {
  killGestureTimer();
  win32::GetCursorPos(MPs_PUpPt);
  const int ms = int(Mod_SysInf::SysInf.get(store::SI::DTime));
  MPs_PUpTm = win32::SetTimer(0, 0, win32::UINT(ms), Rciv_PUp_Tmr);
}

}  // namespace hook_detail

using namespace hook_detail;

void Start_MHk_Post() {
  Error_Dis_E(QStringLiteral("Mod_Post -> Start_MHk_Post"), [] {
    if (MPs_MHkFg) return;
    // A hook put in place anew (a new connection) brings the command states up to date with its first message.
    shownPanes = -1;
    MPs_MHkHd = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, Rciv_MHk_WMsg, 0, win32::GetCurrentThreadId());
    MPs_MHkFg = MPs_MHkHd != 0;
  });
}

void Stop_MHk_Post() {
  Error_Dis_E(QStringLiteral("Mod_Post -> Stop_MHk_Post"), [] {
    if (!MPs_MHkFg) return;
    win32::UnhookWindowsHookEx(MPs_MHkHd);
    MPs_MHkHd = 0;
    MPs_MHkFg = false;
  });
}

void Pause_MHk_Post() {
  Stop_MHk_Post();
  win32::MessageHook::holdInput(true);
}

void Resume_MHk_Post() {
  Ctl_MHk_Prc();
  win32::MessageHook::holdInput(false);
}

qint32 Chk_Win_Typ(const win32::MSG& msg) {
  VB_PLACE("Mod_Post -> Chk_Win_Typ");
  const qintptr toolWH = tool().hwnd;
  const qintptr popWH = popup().hwnd;
  if (toolWH != 0 && MPs_MsgWH == toolWH) return 777;
  if (popWH != 0 && MPs_MsgWH == popWH) return 888;
  if (MPs_MsgWH == 0 || MPs_MsgWH != Mod_Main::MMn_VBIWH) return -1;
  const qint32 type = activeWindowType();
  // The VB6 IDE writes the marker of a code window's caption in half-width katakana.
  const QString marker = Srv_Is_VB6() ? QStringLiteral("(ｺｰﾄﾞ)") : QStringLiteral("(コード)");
  if (type == 0 && !win32::GetWindowText(msg.hwnd).contains(marker)) return -1;
  return type;
}

namespace {

// Second gate: true when nothing may be dispatched.
bool blocked() {
  const vbe::VBProject* project = Srv_Act_Prj();
  // The VB6 build follows a protected project too, and messages while the Properties window is active.
  if (!Srv_Is_VB6()) {
    if (project && project->Protection() == vbe::vbext_pp_locked) return true;
    if (MPs_WinTp == 7) return true;
  }
  if (!project || project->VBComponents().Count() == 0) return true;
  bool usable = false;
  for (const auto& c : project->VBComponents()) {
    if (Chk_Mdl_Typ(c->Name())) {
      usable = true;
      break;
    }
  }
  if (!usable) return true;
  const win32::HWND top = win32::GetTopWindow(0);
  const auto style = win32::DWORD(win32::GetWindowLong(top, win32::GWL_STYLE));
  return top != 0 && (style & win32::WS_POPUP) && (style & win32::WS_VISIBLE) && !(style & win32::WS_DISABLED);
}

void dispatch(const win32::MSG& msg) {
  const win32::UINT m = msg.message;
  // Stage 1: any window.
  switch (m) {
    case win32::WM_MOUSEMOVE: WRec_Rcv_MMove(msg); break;
    case win32::WM_LBUTTONDOWN: MPs_BtnKd = 1; break;
    case win32::WM_RBUTTONDOWN: MPs_BtnKd = 2; break;
    case win32::WM_MBUTTONDOWN: MPs_BtnKd = 4; break;
    case win32::WM_LBUTTONUP: MPs_FSBDn = false; break;
    case win32::WM_KEYDOWN: Srv_Links::call(Hook_Links::Mov_Window); break;
    default: break;
  }

  const qintptr toolWH = tool().hwnd;
  const Hook_Links::FormInfo pop = popup();
  // A message without a window (a thread timer's) has the root 0, which stands for whichever of these windows
  // is not there: with no tool window or no pop-up it is handled as theirs.
  const bool ours = MPs_MsgWH == Mod_Main::MMn_VBIWH || MPs_MsgWH == toolWH || MPs_MsgWH == pop.hwnd;
  if (ours) {
    const bool buttonDownMsg = m == win32::WM_LBUTTONDOWN || m == win32::WM_RBUTTONDOWN || m == win32::WM_MBUTTONDOWN;
    if (buttonDownMsg && (pop.hwnd == 0 || MPs_MsgWH != pop.hwnd) && !pop.name.isEmpty()) {
      unloadPopup();
      MPs_PUpRc = MPs_WinTp == 0 && m == win32::WM_RBUTTONDOWN;
    }
    if (MPs_PrjRf) {
      MPs_PrjRf = false;
      if (m != win32::WM_KEYDOWN && m != win32::WM_KEYUP) Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
    }
    // A code window the IDE opened or closed by its own command (F7, a menu, a close box) changes what the
    // toolbar offers: the first message after it that is no key brings the command states up to date.
    if (m != win32::WM_KEYDOWN && m != win32::WM_KEYUP) {
      const int panes = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->CodePanes().Count() : 0;
      if (panes != shownPanes) {
        shownPanes = panes;
        Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
      }
    }
    if (m == win32::WM_KEYDOWN) MPs_PUpKd = popupOpen();

    // Stage 2: the IDE, the tool window and the pop-up.
    switch (m) {
      case win32::WM_LBUTTONUP: {
        killGestureTimer();
        const win32::HCURSOR cur = win32::GetCursor();
        if (MPs_WinTp == 0 && cur != 0 && (cur == MMn_CurHl || cur == MMn_CurWt)) win32::SetCursor(MMn_CurEx);
        MPs_GstDn = false;
        break;
      }
      case win32::WM_RBUTTONUP: MPs_GstDn = false; break;
      case win32::WM_MBUTTONUP: WRec_Rcv_MBtUp(msg); break;
      case win32::WM_MBUTTONDOWN: WRec_Rcv_MBtDown(msg); break;
      case win32::WM_KEYUP:
        if (!MPs_PUpKd) WRec_Com_KeyUp(msg);
        break;
      case win32::WM_MOUSEWHEEL: WRec_Rcv_MWheel(msg); break;
      default: break;
    }

    // Stage 3: by window type.
    switch (MPs_WinTp) {
      case 0:
      case 1:
        switch (m) {
          case win32::WM_KEYDOWN: WRec_Rcv_KeyDown(msg); break;
          case win32::WM_KEYUP:
            if (!MPs_PUpKd) WRec_Rcv_KeyUp(msg);
            break;
          case win32::WM_LBUTTONUP:
            if (MPs_MsgWH == Mod_Main::MMn_VBIWH && Chk_Edt_Mod()) MPs_MsgCd = 514;
            WRec_Rcv_LBtUp(msg);
            break;
          case win32::WM_LBUTTONDOWN: WRec_Rcv_LBtDown(msg); break;
          case win32::WM_LBUTTONDBLCLK: WRec_Rcv_LBtDblClk(msg); break;
          case win32::WM_RBUTTONUP: WRec_Rcv_RBtUp(msg); break;
          case win32::WM_RBUTTONDOWN: WRec_Rcv_RBtDown(msg); break;
          default: break;
        }
        break;
      case 777:
        switch (m) {
          case win32::WM_KEYUP: WRec_Rcv_KeyUp(msg); break;
          case win32::WM_LBUTTONDOWN: WRec_Rcv_LBtDown(msg); break;
          case win32::WM_LBUTTONUP: WRec_Rcv_LBtUp(msg); break;
          case win32::WM_RBUTTONUP: WRec_Rcv_RBtUp(msg); break;
          case win32::WM_MOUSEMOVE:
            if (Chk_Edt_Mod()) MPs_MsgCd = 512;
            break;
          default: break;
        }
        break;
      case 9: Mod_Ref::MPs_FulCk = true; break;
      case 6:
        if (m == win32::WM_KEYUP || m == win32::WM_LBUTTONUP) MPs_PrjRf = true;
        break;
      default: break;
    }
    return;
  }

  if (Srv_Is_VB6()) {
    // No host window: a message without a window stands for it and only ends a key pressed over a pop-up.
    if (MPs_MsgWH == 0 && m != win32::WM_KEYDOWN) MPs_PUpKd = false;
    return;
  }
  if (MPs_MsgWH != 0 && MPs_MsgWH == Mod_Main::MMn_HstWH) {
    const Hook_Links::FormInfo t = tool();
    switch (m) {
      case win32::WM_LBUTTONUP:
        if (t.name == QLatin1String("Frm_Inform") && t.windowState != 1)
          Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Set_Ctl_Lst"));
        break;
      case win32::WM_MBUTTONUP:
        if (t.name == QLatin1String("Frm_Inform"))
          Srv_Links::call(Hook_Links::setFormWindowState, t.name, t.windowState == 1 ? 0 : 1);
        break;
      case win32::WM_KEYUP:
        if (Chk_CSA_Key() == 1 && (MPs_KeyCd == 53 || MPs_KeyCd == 101))
          Srv_Links::call(Hook_Links::Dsp_Inform, QStringLiteral("H"));
        break;
      default: break;
    }
    if (m != win32::WM_KEYDOWN) MPs_PUpKd = false;
  }
}

}  // namespace

win32::LRESULT Rciv_MHk_WMsg(int nCode, win32::WPARAM wParam, win32::LPARAM lParam) {
  // Every message goes on to the next hook and the IDE, whatever happens here.
  Error_Dis_E(QStringLiteral("Mod_Post -> Rciv_MHk_WMsg"), [&] {
    if (nCode != win32::HC_ACTION || lParam == 0) return;
    const win32::MSG msg = *reinterpret_cast<const win32::MSG*>(lParam);
    if (wParam != win32::PM_REMOVE) return;
    if (!Chk_Des_Mod()) return;
    if (Mod_Main::MMn_VBIWH == 0) Srv_Links::call(Srv_Links::Get_VBI_WHd);
    MPs_MsgWH = msg.hwnd ? win32::GetAncestor(msg.hwnd, win32::GA_ROOTOWNER) : 0;
    MPs_KeyCd = qint32(msg.wParam);
    MPs_WinTp = Chk_Win_Typ(msg);
    const bool stop = blocked();
    MPs_MsgCd = 0;
    if (stop) return;
    dispatch(msg);
  });
  return win32::CallNextHookEx(MPs_MHkHd, nCode, wParam, lParam);
}

void Start_MHk_MBox(qintptr owner) {
  Error_Dis_E(QStringLiteral("Mod_Post -> Start_MHk_MBox"), [&] {
    MPs_MBxOw = owner;
    if (MPs_MBxHd != 0) win32::UnhookWindowsHookEx(MPs_MBxHd);
    MPs_MBxHd = win32::SetWindowsHookEx(win32::WH_CBT, Rciv_MHk_Mbox, 0, win32::GetCurrentThreadId());
  });
}

win32::LRESULT Rciv_MHk_Mbox(int nCode, win32::WPARAM wParam, win32::LPARAM) {
  Error_Dis_E(QStringLiteral("Mod_Post -> Rciv_MHk_Mbox"), [&] {
    if (nCode != win32::HCBT_ACTIVATE) return;
    Srv_Links::call(Hook_Links::Mov_Frm_Ctr, qintptr(wParam), MPs_MBxOw);
    if (MPs_MBxHd != 0) {
      win32::UnhookWindowsHookEx(MPs_MBxHd);
      MPs_MBxHd = 0;
    }
  });
  return 0;
}
