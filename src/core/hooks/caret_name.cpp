#include "core/hooks/caret_name.h"

#include "core/hooks/hook_links.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/window_registry.h"

void Get_Crt_pos() {
  VB_PLACE("Mod_FormS -> Get_Crt_pos");
  Mod_FormS::MMn_CrtPt = {0, 0};
  vbe::CodePane* pane = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveCodePane() : nullptr;
  if (!pane) throw vb::Error(vb::ErrObjectNotSet);
  int sl, sc, el, ec;
  pane->GetSelection(sl, sc, el, ec);
  Srv_Links::call(Hook_Links::Can_Sel_Chr);
  if (pane->Window()) pane->Window()->SetFocus();
  win32::EnumChildWindows(Mod_Main::MMn_VBIWH, [](win32::HWND h) {
    bool goOn = false;
    const bool ok = Error_Dis_E(QStringLiteral("Mod_FormS -> Chk_Cod_Win"), [&] {
      if (Get_Win_Cls(h) == QLatin1String("VbaWindow")) {
        Get_ACp_Inf();
        const QString caption = QLatin1Char(' ') + Get_Win_Cap(h);
        if (caption.contains(QLatin1Char(' ') + Mod_Ref::MRf_MdlNm + QLatin1Char(' '))) {
          win32::RECT r{};
          win32::GetWindowRect(h, r);
          // The caret of this window, also while a window of ours with a caret of its own has the focus.
          win32::POINT caret;
          if (!win32::GetCaretPosIn(h, caret)) win32::GetCaretPos(caret);
          Mod_FormS::MMn_CrtPt = {r.left + caret.x, r.top + caret.y};
        }
      }
      goOn = Mod_FormS::MMn_CrtPt.x <= 0;
    });
    return ok && goOn;
  });
  pane->SetSelection(sl, sc, el, ec);
}

void Ins_Obj_Nam(const QString& rowText, const QString& listName, bool focus) {
  VB_PLACE("Mod_FormS -> Ins_Obj_Nam");
  QString name = vb::Trim(rowText);
  if (name.isEmpty()) return;
  if (listName != QLatin1String("FLv_Cntrl")) {
    const int paren = name.lastIndexOf(QLatin1Char('('));
    if (paren > 0) name = name.left(paren);
  }
  vbe::CodePane* pane = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveCodePane() : nullptr;
  if (!pane) throw vb::Error(vb::ErrObjectNotSet);
  Get_ACp_Inf();
  vbe::CodeModule* cm = pane->CodeModule();
  const qint32 line = Mod_Ref::MRf_LinNo;
  // The line is cut at the caret's character, not re-encoded, so characters the code page lacks stay whole.
  const QString text = cm->Lines(line, 1);
  const int at = Sel_Chr_Pos(text, Mod_Ref::MRf_ColNo) - 1;
  const QString left = text.left(at);
  // The module must stay one its save writes.
  if (!Chk_Cod_Chg(*cm, line, 1, left + name + text.mid(at), QString())) return;
  cm->ReplaceLine(line, left + name + text.mid(at));
  const int caret = vb::LenB932(left + name) + (name.endsWith(QLatin1Char(')')) ? 2 : 1);
  pane->SetSelection(line, caret, line, caret);
  Ign_Err([&] {
    win32::Clipboard::Clear();
    win32::Clipboard::SetText(name);
  });
  Set_Sif_Inf();
  if (focus) Srv_Links::call(Hook_Links::Chg_Focus);
}

void Ins_Obj_Nam(vb::forms::ListView& list, bool focus) {
  const vb::forms::ListItem* item = list.SelectedItem();
  if (!item) return;
  Ins_Obj_Nam(item->Text(), list.Name(), focus);
}
