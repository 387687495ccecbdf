// Mouse buttons and gestures in the code window and the current tool window: the gesture timer, the dispatcher
// shared with the keyboard patterns, clicks that keep the tool window with the caret, window cycling.
#include "core/hooks/hook_internal.h"
#include "core/hooks/mod_post_hook.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_bars.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/win32/cursors.h"
#include "platform/win32/input_state.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

#include <cstdlib>

using namespace Mod_Post;
using namespace hook_detail;

namespace {

// Does nothing without a menu bar object, and writes the state only when it differs.
void setContextMenu(bool enabled) {
  if (Srv_Bar* bar = Mod_Main::MMn_CBrCW; bar && bar->Enabled() != enabled) bar->setEnabled(enabled);
}

bool contextMenuEnabled() { return Mod_Main::MMn_CBrCW && Mod_Main::MMn_CBrCW->Enabled(); }

// The host's context menu is kept off only while a button is held (a chord or a pop-up may still be under way);
// with every button up it is there again, for the next right click and for the keyboard (Shift+F10, the menu key).
void contextMenuOnceNoButtonHeld() {
  if (!anyButtonDown()) setContextMenu(true);
}

QString selKind() { return MPs_SelKd; }
QString selWord() { return MPs_SelWd; }
QString selMember() { return MPs_SelMm; }

// A held-button gesture answers with a cursor, falling back to the system one when no cursor was
// loaded. A keyboard pattern reports through Frm_SetHs instead. MMn_PUpHl tells the two apart, so
// Disp_MEv_Prc must have set it first.
void feedback(int kind, int cursorId) {
  Mod_Main::MMn_NtcKd = kind;
  if (MMn_PUpHl) {
    const qintptr loaded = cursorId == win32::IDC_HELP ? MMn_CurHl : MMn_CurNo;
    win32::SetCursor(loaded != 0 ? loaded : win32::LoadCursor(0, cursorId));
  } else {
    Srv_Links::call(Srv_Links::Frm_SetHs, QString());
  }
}

// Opens the chart only when the mark of the current member starts with a down arrow or ends with
// an up arrow; otherwise it leaves notice 3 for Disp_MEv_Prc to show.
void referenceChart() {
  Get_ACp_Inf();
  if (Mod_Ref::MRf_MemNm == QLatin1String("%Declare")) Chk_Api_Def();
  const QString mark = Set_Ref_Mrk(Mod_Ref::MRf_MdlNm, Mod_Ref::MRf_MemNm);
  if (mark.startsWith(QStringLiteral("↓")) || mark.endsWith(QStringLiteral("↑"))) {
    MMn_ACrFg = true;
    setDva(QStringLiteral("Frm_Chart"));
  } else {
    Mod_Main::MMn_NtcKd = 3;
  }
}

}  // namespace

// Middle wins over left: middle with right opens the chart and middle without right the window
// menu. Left alone acts on the word at the caret, left with right leads to the search, and right
// alone does nothing. So "011" gives the chart and "110" the search. A branch that cannot act sets
// a notice number, which is shown at the end.
void Disp_MEv_Prc(const QString& pattern) {
  VB_PLACE("Mod_Post -> Disp_MEv_Prc");
  Srv_Links::call(Hook_Links::Unl_Pop_Frm);
  MMn_PUpHl = pattern.isEmpty();
  bool left, right, middle;
  if (MMn_PUpHl) {
    left = buttonDown(win32::VK_LBUTTON);
    right = buttonDown(win32::VK_RBUTTON);
    middle = buttonDown(win32::VK_MBUTTON);
  } else {
    left = pattern.mid(0, 1) == QLatin1String("1");
    right = pattern.mid(1, 1) == QLatin1String("1");
    middle = pattern.mid(2, 1) == QLatin1String("1");
  }
  // -1 means no notice; only a number above 0 leads to feedback.
  Mod_Main::MMn_NtcKd = -1;
  if (!Mod_Ref::MRf_AnlRn) Srv_Links::call(Hook_Links::Get_Pgm_Inf, false);

  int cursorId = win32::IDC_NO;
  if (!left || middle) {
    if (middle) {
      // Tells WRec_Rcv_MBtUp that this press has already been used, so the release does not also
      // run its own action.
      MPs_GstDn = true;
      if (right) {
        referenceChart();
      } else {
        Srv_Links::call(Hook_Links::Set_Win_Mnu, true);
      }
    }
  } else if (!right) {
    // The result is kept because the caret position is read before it is tested. A word of kind
    // "M" opens Frm_Control and another kind the pop-up; a %Declare member gives notice 4, and no
    // word gives notice 1 with the help cursor.
    const bool found = Srv_Links::call_or(Hook_Links::Cal_Sel_Wrd, false);
    Get_ACp_Inf();
    if (Mod_Ref::MRf_MemNm != QLatin1String("%Declare") && found) {
      if (selKind() == QLatin1String("M")) {
        MMn_ACsFg = true;
        // Has to be read before setDva, which may change the current tool window.
        MMn_ACsCr = tool().name == QLatin1String("Frm_Control");
        setDva(QStringLiteral("Frm_Control"));
      } else {
        Srv_Links::call(Hook_Links::showModeless, QStringLiteral("Frm_PopUp"));
        // While this flag is set, Rciv_PUp_Tmr leaves the open pop-up alone.
        MPs_PUpFg = true;
        Set_Timer(true);
      }
    } else if (Mod_Ref::MRf_MemNm == QLatin1String("%Declare")) {
      Mod_Main::MMn_NtcKd = 4;
    } else {
      Mod_Main::MMn_NtcKd = 1;
      cursorId = win32::IDC_HELP;
    }
  } else {
    Srv_Links::call(Hook_Links::Cal_Sel_Wrd);
    Get_ACp_Inf();
    const QString kind = selKind();
    const bool noSelection = Get_Sel_Chr(QStringLiteral("C")).isEmpty();
    // Members and words inside a %Declare, except those of kind "D", need a mark ending in an up
    // arrow for the direct search. Without the mark, the search still opens if no text is
    // selected; with a selection it is notice 2.
    if (kind == QLatin1String("M") || (selMember() == QLatin1String("%Declare") && kind != QLatin1String("D"))) {
      if (Mod_Ref::MRf_MemNm == QLatin1String("%Declare")) Chk_Api_Def();
      const QString mark = Set_Ref_Mrk(Mod_Ref::MRf_MdlNm, Mod_Ref::MRf_MemNm);
      if (mark.endsWith(QStringLiteral("↑"))) {
        MMn_ASrFg = true;
        setDva(QStringLiteral("Frm_Search"));
      } else if (noSelection) {
        Srv_Links::call(Hook_Links::Set_ASR_Cnd, MMn_PUpHl);
        MMn_ASrKd = 0;
        setDva(QStringLiteral("Frm_Search"));
      } else {
        Mod_Main::MMn_NtcKd = 2;
      }
    } else {
      const QString word = selWord();
      // Selected text opens the search window as it is. Without a selection the word at the caret
      // is handed over as the condition first, and with neither there is only notice 4.
      if (noSelection && !word.isEmpty()) Srv_Links::call(Hook_Links::Set_ASR_Cnd, MMn_PUpHl);
      if (!noSelection || (!word.isEmpty() && word != QLatin1String("%Declare"))) {
        setDva(QStringLiteral("Frm_Search"));
      } else {
        Mod_Main::MMn_NtcKd = 4;
        cursorId = win32::IDC_HELP;
      }
    }
  }
  if (Mod_Main::MMn_NtcKd > 0) feedback(Mod_Main::MMn_NtcKd, cursorId);
}

void Rciv_PUp_Tmr(win32::HWND, win32::UINT, quintptr, win32::DWORD) {
  // The timer fires once per hold: it is stopped before anything else, so a failure below cannot
  // make it repeat.
  killGestureTimer();
  Error_Dis_E(QStringLiteral("Mod_Post -> Rciv_PUp_Tmr"), [] {
    if (popupOpen() && !MPs_PUpFg) unloadPopup();
    const win32::HWND fg = win32::GetForegroundWindow();
    const qintptr toolWH = tool().hwnd;
    // The hold counts only while the IDE or the current tool window is in front. These returns
    // leave the lambda, so a rejected hold simply ends here.
    if (fg == 0 || (fg != Mod_Main::MMn_VBIWH && fg != toolWH)) return;
    if (!anyButtonDown()) return;
    win32::POINT pt;
    win32::GetCursorPos(pt);
    // The pointer may drift by at most two pixels on each axis. From (100, 100), a hold at (102,
    // 98) still counts and one at (103, 100) does not. The empty pattern makes the dispatcher read
    // the buttons held now.
    if (std::abs(pt.x - MPs_PUpPt.x) < 3 && std::abs(pt.y - MPs_PUpPt.y) < 3) Disp_MEv_Prc(QString());
  });
}

void WRec_Rcv_LBtDown(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_LBtDown"), [] {
    if (Mod_Main::MMn_DlgFg) return;
    // Off from the press on, because a right button may join in; the release or a later pointer
    // move puts it back.
    setContextMenu(false);
    const QStringList open = Srv_Links::call_or(Hook_Links::openWindows, QStringList());
    if (!open.isEmpty()) {
      MMn_CycWn = open;
      const Hook_Links::FormInfo t = tool();
      const bool minimised = t.name.isEmpty() || t.windowState == 1;
      // The cycle index is 1-based. With several windows and the current one not minimised it
      // starts at 2, so the first right click goes past the first entry; otherwise it starts at 1.
      // An empty list keeps the earlier cycle data.
      MMn_CycIx = (minimised || open.size() == 1) ? 1 : 2;
      MMn_CycFg = false;
    }
    if (MPs_WinTp == 777) {
      Ign_Err([] {
        const qintptr bar = Srv_Links::call_or(Hook_Links::controlWindow, qintptr(0), tool().name,
                                               QStringLiteral("FVS_Code"));
        if (bar != 0 && buttonDown(win32::VK_LBUTTON)) {
          win32::POINT pt;
          win32::GetCursorPos(pt);
          // Remembers whether the press landed on the FVS_Code control of the tool window. A
          // failure while finding out is ignored, so the rest of the press is still handled.
          MPs_FSBDn = win32::WindowFromPoint(pt) == bar;
        }
      });
    }
    // In window type 0 the hold gesture also depends on the DspGd setting and on no message being
    // shown.
    if (MPs_WinTp == 0 && !Mod_Main::MMn_MsgFg && Mod_SysInf::SysInf.get(store::SI::DspGd) == 1) startGestureTimer();
  });
}

void WRec_Rcv_LBtDblClk(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_LBtDblClk"), [] {
    // Only noted here; the release that follows uses the flag and then clears it.
    if (MPs_WinTp == 0) MPs_DblCk = true;
  });
}

void WRec_Rcv_LBtUp(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_LBtUp"), [] {
    if (Mod_Main::MMn_DlgFg) return;
    // The left button is up with no other held: no chord can follow, so the host's context menu is there again
    // for the keyboard (Shift+F10, the menu key) as for the next right click.
    contextMenuOnceNoButtonHeld();
    // One snapshot serves the whole handler, so later steps judge the tool window as it was at the
    // release even if a call changes it.
    const Hook_Links::FormInfo t = tool();
    // Releasing the left button ends window cycling, which works only while it is held.
    MMn_CycIx = 0;
    MMn_CycFg = false;
    if (MPs_WinTp == 777) {
      Srv_Links::call(Hook_Links::Set_Acp_Inf, false);
      return;
    }
    if (MPs_WinTp == 0) {
      // A changed project name is caught before the caret position is read, so that the program
      // information is renewed first.
      if (Mod_Ref::MRf_PrjNm != Get_Prj_Nam()) Srv_Links::call(Hook_Links::Get_Pgm_Inf, false);
      Get_ACp_Inf();
      // The flag can only be dropped here, never raised: it survives as long as the selection
      // still equals the remembered word.
      if (MPs_SamSl) MPs_SamSl = Get_Sel_Chr(QStringLiteral("C")) == MPs_SamWd;
      const qint32 mods = Chk_CSA_Key();
      if (buttonDown(win32::VK_RBUTTON)) {
        // A double-click with the right button still held adds to the history. While that button
        // is down, the tool window is not made to follow the caret.
        if (MPs_DblCk) Add_SIf_His();
      } else if ((mods == 0 || mods == 1) && !t.name.isEmpty() && t.visible && t.windowState == 0) {
        // With a selection, only the search, control and value windows are updated. A plain click
        // lets the tool window follow the caret, each by its own routine.
        if (!Get_Sel_Chr(QStringLiteral("C")).isEmpty()) {
          if (t.name == QLatin1String("Frm_Search") || t.name == QLatin1String("Frm_Control") ||
              t.name == QLatin1String("Frm_Value"))
            Srv_Links::call(Hook_Links::Cal_Get_IFm, t.name);
        } else if (t.name == QLatin1String("Frm_List")) {
          // The list entry is addressed as module.member. A failed selection is ignored so that
          // the steps below still run.
          Ign_Err([] {
            Get_ACp_Inf();
            Srv_Links::call(Hook_Links::selectListMember, Mod_Ref::MRf_MdlNm + QLatin1Char('.') + Mod_Ref::MRf_MemNm);
          });
        } else if (t.name == QLatin1String("Frm_Chart")) {
          Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Ctl_Cmd_Btn"));
        } else if (t.name == QLatin1String("Frm_Search")) {
          Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("FPc_Base_Resize"));
        } else if (t.name == QLatin1String("Frm_Value")) {
          Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Get_Inform"));
          // The value window is filled a second time only when the word at the caret is of kind
          // "D".
          if (Srv_Links::call_or(Hook_Links::Cal_Sel_Wrd, false) && selKind() == QLatin1String("D"))
            Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Get_Inform"));
        }
      }
      Srv_Links::call(Hook_Links::Set_Acp_Inf, false);
      // Frm_Control is brought in line with the caret on each such release, whatever the
      // selection, modifier keys or right button.
      if (t.name == QLatin1String("Frm_Control")) {
        Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Syn_Dsp_Pos"));
        Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Edt_Dsp_Btn"));
      }
      Exc_IDE_Cmd(QStringLiteral("Book"));
    } else if (MPs_WinTp == 1) {
      if (t.name == QLatin1String("Frm_Inform") && t.windowState != 1)
        Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Set_Ctl_Lst"));
    }
    if (MPs_WinTp == 0 || MPs_WinTp == 1) {
      if (t.name != QLatin1String("Frm_Search") && t.name != QLatin1String("Frm_Control"))
        Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
      MPs_DblCk = false;
    }
  });
}

// The right-button handlers and the middle-button-down pass a failure up to the hook, which reports it.
void WRec_Rcv_RBtDown(const win32::MSG&) {
  VB_PLACE("Mod_Post -> WRec_Rcv_RBtDown");
  // The flag suppresses the menu for a single right press and is used up by it. Otherwise the menu
  // is allowed only when the right button goes down alone.
  if (MPs_PUpRc) {
    setContextMenu(false);
    MPs_PUpRc = false;
  } else {
    setContextMenu(!buttonDown(win32::VK_LBUTTON) && !buttonDown(win32::VK_MBUTTON));
  }
  killGestureTimer();
  // A right press joining the left restarts the hold, so its time counts from the second button.
  // Once cycling has begun it does not, since each further right click then only switches windows.
  if (buttonDown(win32::VK_LBUTTON) && !MMn_CycFg) startGestureTimer();
}

void WRec_Rcv_RBtUp(const win32::MSG&) {
  VB_PLACE("Mod_Post -> WRec_Rcv_RBtUp");
  killGestureTimer();
  if (Mod_Main::MMn_DlgFg || (MPs_WinTp != 0 && MPs_WinTp != 777)) return;
  // Each right click during a held left button shows the next open window and wraps at the end:
  // with three windows and a start at 2, the order is 2, 3, 1.
  if (Mod_Main::MMn_DevMd && buttonDown(win32::VK_LBUTTON) && MMn_CycIx > 0 && !MMn_CycWn.isEmpty()) {
    if (MMn_CycIx > MMn_CycWn.size()) MMn_CycIx = 1;
    setDva(MMn_CycWn.at(MMn_CycIx - 1));
    MMn_CycIx = MMn_CycIx >= MMn_CycWn.size() ? 1 : MMn_CycIx + 1;
    MMn_CycFg = true;
  }
  // The entries are prepared at the release, and only if the menu was left enabled, the window
  // type is 0 and Chk_Edt_Mod agrees.
  if (contextMenuEnabled() && MPs_WinTp == 0 && Chk_Edt_Mod()) Set_Ctx_Mnu();
}

void WRec_Rcv_MBtDown(const win32::MSG&) {
  VB_PLACE("Mod_Post -> WRec_Rcv_MBtDown");
  setContextMenu(false);
  startGestureTimer();
}

void WRec_Rcv_MBtUp(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_MBtUp"), [] {
    // Comes before the early returns, so the menu is restored whichever way the release is
    // handled.
    contextMenuOnceNoButtonHeld();
    // A release with a modifier key, or one whose press already served a gesture, only clears the
    // flag.
    if (Chk_CSA_Key() != 0 || MPs_GstDn) {
      MPs_GstDn = false;
      return;
    }
    if (popupOpen()) return;
    if (buttonDown(win32::VK_RBUTTON)) {
      setDva(QStringLiteral("Frm_Move"));
      return;
    }
    bool anyVisible = false;
    if (Hook_Links::loadedForms)
      for (const auto& f : Hook_Links::loadedForms()) anyVisible = anyVisible || f.visible;
    // With no loaded form visible, or no loadedForms link set, a plain middle click does nothing.
    if (anyVisible) Srv_Links::call(Hook_Links::Ctl_Fnc_Frm, 0);
  });
}

void WRec_Rcv_MMove(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_MMove"), [] {
    // A pop-up menu takes the release of the button that closed it: the first move after it finds every button up.
    contextMenuOnceNoButtonHeld();
    if (Mod_Main::MMn_DlgFg) {
      // The empty name stands for no tool window while a dialog is up; the resize and list calls
      // below are skipped as well.
      Srv_Links::call(Hook_Links::Set_Cmd_Img, QString());
      return;
    }
    const QString t = tool().name;
    if (t.isEmpty()) return;
    Srv_Links::call(Hook_Links::Ctl_RVw_Rsz, 0);
    Srv_Links::call(Hook_Links::Ctl_DDL_Viw);
    Srv_Links::call(Hook_Links::Set_Cmd_Img, t);
  });
}
