// Keyboard shortcuts of the code window and the add-in's windows, the hand-off to typing assistance, edit
// recording on typing keys, and the wheel scroll of the code pane.
#include "core/hooks/hook_internal.h"
#include "core/hooks/mod_post_hook.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

using namespace Mod_Post;
using namespace hook_detail;

namespace {

// Both key-up handlers give up at once while any of these flags is set.
bool gatesClosed() { return Mod_Main::MMn_PMnFg || Mod_Main::MMn_DlgFg || Mod_Main::MMn_MsgFg; }

void gesture(const QString& pattern) {
  Srv_Links::call(Srv_Links::doEvents);
  // Pending messages are pumped before the pattern is dispatched; the win32 pump steps in when no
  // doEvents link is set.
  if (!Srv_Links::doEvents) win32::DoEvents();
  Disp_MEv_Prc(pattern);
}

// mode: the view the VB6 snippet assistant opens in ("S" snippets, "H" usage history); the picker has none.
void showSnippet(const QString& mode) {
  Srv_Links::call(Hook_Links::Unl_Pop_Frm);
  if (Srv_Is_VB6()) MMn_SnpMd = mode;
  Srv_Links::call(Hook_Links::showModeless, QStringLiteral("Frm_Snippet"));
  // The new window needs the focus timer; a timer that already runs is left as it is.
  Set_Timer(true);
}

// Insert, with Ctrl or Ctrl+Shift, opens the snippet picker (not in VB6); K opens the VB6 snippet assistant in
// the view `assistantMode`. True when the key was one of them.
bool snippetShortcut(qint32 key, const QString& assistantMode) {
  // In VB6 Insert falls through to the test below and comes back false, so the caller tries the
  // key in its own switch.
  if (key == 45 && !Srv_Is_VB6()) {
    showSnippet(QString());
    return true;
  }
  if (key != 75) return false;
  // K is not tied to a host: outside VB6 the same form opens and showSnippet ignores the mode.
  showSnippet(assistantMode);
  return true;
}

// Ctrl shortcuts of the code window; true when the key was one of them.
bool ctrlShortcut(qint32 key) {
  if (snippetShortcut(key, QStringLiteral("S"))) return true;
  const bool vb6 = Srv_Is_VB6();
  // The paired codes are one digit on the main row and on the numeric pad: 54 and 102 are both 6.
  switch (key) {
    case 54:
    case 102: Srv_Links::call(Hook_Links::Rev_Indent); return true;
    case 55:
    case 103: Srv_Links::call(Hook_Links::Alg_CmA_Pos, 2); return true;
    case 56:
    case 104: Srv_Links::call(Hook_Links::Alg_CmA_Pos, 1); return true;
    case 57:
    case 105: Srv_Links::call(Hook_Links::Rev_Let_Sta); return true;
    case 66: Srv_Links::call(Hook_Links::Mov_Prc_Key, 1); return true;
    case 76: Srv_Links::call(Hook_Links::Set_LNo_Key, 1); return true;
    case 87: Spl_Cod_Win(); return true;
    case 186: gesture(QStringLiteral("110")); return true;
    case 192: gesture(QStringLiteral("011")); return true;
    case 220:
      // Refused in VB6, the key then ends WRec_Rcv_KeyUp anyway, because only V, X and Y go on
      // from there.
      if (vb6) return false;
      gesture(QStringLiteral("001"));
      return true;
    default: return false;
  }
}

// Ctrl+Shift shortcuts that end the handler.
bool ctrlShiftShortcut(qint32 key) {
  // A key that is not taken here, or is refused outside VB6, goes on through WRec_Rcv_KeyUp, which
  // still handles the digits and C.
  if (snippetShortcut(key, QStringLiteral("H"))) return true;
  const bool vb6 = Srv_Is_VB6();
  switch (key) {
    case 73:  // the VB6 snippet options
      if (!vb6) return false;
      Srv_Links::call(Hook_Links::Exc_SFn_Frm, QStringLiteral("Frm_SniOpt"));
      return true;
    case 79:  // the VB6 SQL assistant, over a fresh analysis
      if (!vb6) return false;
      Srv_Links::call(Hook_Links::Get_Pgm_Inf, false);
      Srv_Links::call(Hook_Links::showModeless, QStringLiteral("Frm_SQLCp"));
      Set_Timer(true);
      return true;
    case 68: Exc_IDE_Cmd(QStringLiteral("Define")); return true;
    case 70: {
      // Cal_Sel_Wrd runs whether or not text is selected, but its result counts only when the
      // selection is empty.
      const bool found = Srv_Links::call_or(Hook_Links::Cal_Sel_Wrd, false);
      if (Get_Sel_Chr(QStringLiteral("C")).isEmpty() && found) Srv_Links::call(Hook_Links::Set_ASR_Cnd, false);
      setDva(QStringLiteral("Frm_Search"));
      return true;
    }
    case 74: Srv_Links::call(Hook_Links::showModeless, QStringLiteral("Frm_Jump")); return true;
    case 76: Srv_Links::call(Hook_Links::Set_LNo_Key, 2); return true;
    case 80: Srv_Links::call(Hook_Links::Gen_Pro_Prc); return true;
    default: return false;
  }
}

// The tool windows whose own key tables give Ctrl+U a meaning (their refresh or comparison again).
bool refreshesByCtrlU(const QString& window) {
  // A name in this list keeps WRec_Com_KeyUp from opening Frm_Move when Ctrl+U is typed in that
  // window. The comparison is case-sensitive.
  for (const char* name : {"Frm_Search", "Frm_Value", "Frm_Control", "Frm_Diff"})
    if (window == QLatin1String(name)) return true;
  return false;
}

// Keys 51 and 99 both give 3. The -1 keeps other keys apart from 0, which has a meaning of its own
// in WRec_Rcv_KeyUp.
int digitOf(qint32 key) {
  if (key >= 48 && key <= 57) return key - 48;
  if (key >= 96 && key <= 105) return key - 96;
  return -1;
}

// Up, Down, PgUp and PgDn keep the current tool window with the moved caret.
void followCaret() {
  const Hook_Links::FormInfo t = tool();
  if (t.name.isEmpty() || t.windowState != 0) return;
  if (!Mod_Main::MMn_VBEOb) return;
  if (t.name == QLatin1String("Frm_Chart")) {
    Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Ctl_Cmd_Btn"));
  } else if (t.name == QLatin1String("Frm_Control")) {
    Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Syn_Dsp_Pos"));
    Srv_Links::call(Hook_Links::callForm, t.name, QStringLiteral("Edt_Dsp_Btn"));
  } else if (t.name == QLatin1String("Frm_Value")) {
    Get_ACp_Inf();  // the caret has moved since the registers were read
    // A caret that moved inside the same member changes nothing in the window, so the call is made
    // only when module or member differ.
    if (t.module != Mod_Ref::MRf_MdlNm || t.member != Mod_Ref::MRf_MemNm)
      Srv_Links::call(Hook_Links::Cal_Get_IFm, t.name);
  }
}

// Shift (16), Ctrl (17) and the navigation keys 33 to 40 change no text and would otherwise be
// recorded as edits. Backspace (8) and Delete (46) lie inside the accepted range.
bool typingKey(qint32 key) {
  return key >= 8 && key <= 255 && Chk_Key_Cod(key) && key != 16 && key != 17 && !(key >= 33 && key <= 40);
}

// Works from the caret registers, so Get_ACp_Inf has to run first. An unknown module gives an
// empty text.
QString caretLineText() {
  vbe::VBComponent* c = Srv_Cmp_Of(Mod_Ref::MRf_MdlNm);
  if (!c || !c->CodeModule()) return {};
  const qint32 line = Mod_Ref::MRf_LinNo;
  // Lines are counted from 1; a register outside the module's range never reaches Lines.
  if (line < 1 || line > c->CodeModule()->CountOfLines()) return {};
  return c->CodeModule()->Lines(line, 1);
}

}  // namespace

// The key handlers leave their message unused and take key and window from the MPs_ registers,
// which must be filled before the call.
void WRec_Rcv_KeyDown(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_KeyDown"), [] {
    if (!Chk_Edt_Mod()) return;
    // Ctrl going down sets the index back even when the checks below end the handler.
    if (MPs_KeyCd == 17) MPs_HisIx = 0;
    const vbe::CodePane* pane = Mod_Main::MMn_VBEOb->ActiveCodePane();
    if (!pane || !pane->CodeModule() || MPs_WinTp != 0) return;
    const Hook_Links::FormInfo pop = popup();
    // A key typed into the pop-up itself leaves it open; a key for another window closes it.
    if (!pop.name.isEmpty() && MPs_MsgWH != pop.hwnd) unloadPopup();
    // This pattern is dispatched as the key goes down, unlike the gestures of ctrlShortcut, which
    // wait for it to come up.
    if (Chk_CSA_Key() == 1 && MPs_KeyCd == 187) Disp_MEv_Prc(QStringLiteral("100"));
  });
}

// Asks for design mode only, and looks at the window type only for Ctrl+U, so these shortcuts are
// not bound to the code window as those of WRec_Rcv_KeyUp are.
void WRec_Com_KeyUp(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Com_KeyUp"), [] {
    if (gatesClosed() || !Chk_Des_Mod()) return;
    const qint32 mods = Chk_CSA_Key();
    const qint32 key = MPs_KeyCd;
    if (mods == 0) {
      if (key == 122) Srv_Links::call(Hook_Links::Chg_Focus);
    } else if (mods == 1) {
      switch (key) {
        case 13:
        case 122: Srv_Links::call(Hook_Links::Chg_Focus); break;
        case 49:
        case 97: Srv_Links::call(Hook_Links::Ctl_Fnc_Frm, 0); break;
        case 50:
        case 98: Srv_Links::call(Hook_Links::Ctl_Fnc_Frm, 3); break;
        case 53:
        case 101: Srv_Links::call(Hook_Links::Dsp_Inform, QStringLiteral("I")); break;
        case 81: Srv_Links::call(Hook_Links::Chg_Opt_Win); break;
        case 85:
          // The tool windows whose own keys give Ctrl+U their refresh: typed there, it opens no other window.
          if (MPs_WinTp == 777 && refreshesByCtrlU(tool().name)) break;
          setDva(QStringLiteral("Frm_Move"));
          break;
        case 219: setDva(QStringLiteral("Frm_Move")); break;
        case 221: setDva(QStringLiteral("Frm_Value")); break;
        default: break;
      }
    } else if (mods == 3 && key == 81) {
      Srv_Links::call(Hook_Links::Chg_Window);
    }
  });
}

void WRec_Rcv_KeyUp(const win32::MSG&) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_KeyUp"), [] {
    if (gatesClosed() || !Chk_Edt_Mod()) return;
    const qint32 mods = Chk_CSA_Key();
    const qint32 key = MPs_KeyCd;
    // Ctrl+M is handled ahead of the window type test, so it works whatever MPs_WinTp holds.
    if (mods == 1 && key == 77) {
      Add_SIf_His();
      return;
    }
    if (MPs_WinTp != 0) return;
    // The flag can only be cleared here: it lasts as long as the selection still equals MPs_SamWd.
    if (MPs_SamSl) MPs_SamSl = Get_Sel_Chr(QStringLiteral("C")) == MPs_SamWd;

    bool edit = false;
    if (mods == 1) {
      if (ctrlShortcut(key)) return;
      // Ctrl with V, X or Y goes on as an edit, so Upd_Edt_Inf runs for it and the caret-following
      // branch is skipped. Other Ctrl keys end here.
      if (key != 86 && key != 88 && key != 89) return;
      edit = true;
    }
    if (mods == 3 && ctrlShiftShortcut(key)) return;

    Srv_Links::call(Hook_Links::Set_Acp_Inf, false);
    if (mods == 3) {
      const int digit = digitOf(key);
      if (digit == 0) {
        setDva(QStringLiteral("Frm_Insert"));
      } else if (digit > 0) {
        QString item;
        // Digit 3 looks up entry 2, while Ins_State gets the 3 itself. An empty entry inserts
        // nothing and the key does not count as an edit.
        Ign_Err([&] { item = Mod_Main::MMn_StaLs.value(digit - 1); });
        if (!item.isEmpty()) {
          Srv_Links::call(Hook_Links::Ins_State, digit);
          edit = true;
        }
      }
      if (key == 67) {
        Ign_Err([] {
          // The old text is read before Clear empties the clipboard, so repeated use collects
          // pieces, each closed by a line break.
          const QString text = win32::Clipboard::GetText() + Get_Sel_Chr(QStringLiteral("L")) + QStringLiteral("\r\n");
          win32::Clipboard::Clear();
          win32::Clipboard::SetText(text);
        });
        return;
      }
    }

    if (!edit) {
      if (!Chk_Key_Cod(key)) return;
      // The caret moved by a line or a page: the tool window follows it and the bookmark goes with it.
      if (key == 38 || key == 40 || key == 33 || key == 34) {
        // A failing tool window must not keep the steps below from reading the caret and recording
        // the edit.
        Ign_Err([] { followCaret(); });
        if (Mod_Main::MMn_HstKd == QLatin1String("VB6")) Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
        Exc_IDE_Cmd(QStringLiteral("Book"));
      }
    }

    // Edit recording, the %Declare test and caretLineText all rely on registers that match the
    // caret after this key.
    Get_ACp_Inf();
    if (edit || typingKey(key)) Upd_Edt_Inf();

    if (Mod_SysInf::SysInf.get(store::SI::EndWd) == 1) {
      bool completed = false;
      if (key == 13 && Mod_Ref::MRf_MemNm != QLatin1String("%Declare"))
        completed = Srv_Links::call_or(Hook_Links::Add_End_Wrd, false);
      // Enter gets here only if no end word was added; Down (40) leaves `completed` false and
      // always gets here.
      if (!completed && (key == 13 || key == 40)) Srv_Links::call(Hook_Links::Rev_Inc_Sta);
      if (key != 13) {
        // Enter leaves both values alone, so they still describe the line as it was after the last
        // key before it.
        MPs_EdtTx = caretLineText();
        MPs_EdtLn = QString::number(Mod_Ref::MRf_LinNo);
      }
    }
    if (Mod_Main::MMn_HstKd == QLatin1String("VB6")) Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  });
}

void WRec_Rcv_MWheel(const win32::MSG& msg) {
  Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_MWheel"), [&] {
    vbe::VBE* ide = Mod_Main::MMn_VBEOb;
    if (!ide || ide->CodePanes().Count() == 0 || !ide->ActiveCodePane()) return;
    if (!Chk_Edt_Mod() || MPs_MsgWH != Mod_Main::MMn_VBIWH) return;
    vbe::CodePane* pane = ide->ActiveCodePane();
    // The message's window must carry the active pane's caption, so a wheel turn over another
    // window of the IDE does not scroll this pane.
    if (!pane->Window() || Get_Win_Cap(msg.hwnd) != pane->Window()->Caption()) return;
    if (Mod_SysInf::SysInf.get(store::SI::WScrl) == 1) {
      // The high word of wParam is the signed wheel movement and only its sign is used: 0x00780000
      // gives 120 and d = 1, 0xFF880000 gives -120 and d = -1.
      const qint32 delta = qint32(quint32(msg.wParam)) / 65536;
      const int d = delta > 0 ? 1 : delta < 0 ? -1 : 0;
      const int top = pane->TopLine() - d * int(Mod_SysInf::SysInf.get(store::SI::WMove));
      pane->setTopLine(top <= 0 ? 1 : top);
    }
    // Called even when the scroll setting is off and the pane was not moved here.
    Srv_Links::call(Hook_Links::Set_Scr_Bar);
  });
}
