// Moving the programmer between the code window and the tool windows, stepping back through visited positions,
// moving add-in windows by keys, the code/object switch and the multi-window display.
#include "core/hooks/window_moves.h"

#include "core/hooks/hook_internal.h"
#include "core/hooks/mod_post_hook.h"
#include "core/hooks/window_services.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"

using namespace Mod_Post;
using namespace hook_detail;
using vb::forms::Form;

void Chg_Focus() {
  VB_PLACE("Mod_Post -> Chg_Focus");
  const Hook_Links::FormInfo t = tool();
  win32::POINT pt;
  if (popupOpen() || t.name.isEmpty() || !win32::GetCursorPos(pt)) return;
  const bool running = Set_Timer(false);
  struct Restore {
    bool on;
    ~Restore() { Set_Timer(on); }
  } restore{running};
  Form* form = vb::forms::Forms::Find(t.name);
  if (MPs_MsgWH != 0 && MPs_MsgWH == t.hwnd) {
    Srv_Links::call(Hook_Links::Rev_Win_Siz, t.name, 2);
    win32::SetForegroundWindow(Mod_Main::MMn_VBIWH);
  } else {
    if (t.windowState == 1) {
      if (form)
        form->setWindowState(0);
      else
        Srv_Links::call(Hook_Links::setFormWindowState, t.name, 0);
    } else {
      Ign_Err([&] {
        if (form) form->SetFocus();
        win32::SetForegroundWindow(t.hwnd);
      });
    }
    Srv_Links::call(Hook_Links::Rev_Win_Siz, t.name, 1);
  }
  const win32::HWND front = win32::GetForegroundWindow() == t.hwnd ? t.hwnd : Mod_Main::MMn_VBIWH;
  win32::RECT r{};
  win32::GetWindowRect(front, r);
  win32::SetCursorPos(r.left + 17, r.top + 17);
  if (win32::GetForegroundWindow() == t.hwnd) Srv_Links::call(Hook_Links::Cal_Get_IFm, t.name);
}

void Mov_Prc_Key(int step) {
  VB_PLACE("Mod_Post -> Mov_Prc_Key");
  const auto* history = Mod_Main::MMn_PrcHs.get();
  if (!history) return;
  const int index = step + MPs_HisIx;
  if (index > history->Count() || index <= 0) return;
  MPs_HisIx = 0;
  QString item;
  int i = 0;
  for (const QString& it : *history)
    if (++i == index) item = it;
  const QString key = item.mid(5);
  if (!Chk_Prc_Exs(key, 0)) return;
  const int dot = key.indexOf(QLatin1Char('.'));
  Mod_Ref::MRf_MdlNm = key.left(dot);
  Mod_Ref::MRf_MemNm = dot < 0 ? QString() : key.mid(dot + 1);
  Set_Prc_Pos(item.left(5).toInt(), QString());
  MPs_HisIx = index;
}

void Mov_Window() {
  VB_PLACE("Mod_Post -> Mov_Window");
  const qint32 key = MPs_KeyCd;
  if (Chk_CSA_Key() != 1 || key < 37 || key > 40) return;
  Form* form = nullptr;
  for (Form* f : vb::forms::Forms::All()) {
    if (f->hWnd() == MPs_MsgWH) {
      form = f;
      break;
    }
  }
  if (!form || form->WindowState() != 0) return;
  win32::RECT r{}, area{};
  win32::GetWindowRect(form->hWnd(), r);
  win32::SystemParametersInfo(win32::SPI_GETWORKAREA, 0, &area, 0);
  win32::POINT pt;
  win32::GetCursorPos(pt);
  int dx = 0, dy = 0;
  if (key == 37) dx = r.left - 10 >= 0 ? -10 : 0;
  if (key == 38) dy = r.top - 10 >= 0 ? -10 : 0;
  if (key == 39) dx = r.left + 10 <= area.right - 200 ? 10 : 0;
  if (key == 40) dy = r.top + 10 <= area.bottom - 200 ? 10 : 0;
  if (dx == 0 && dy == 0) return;
  const bool sizable = form->BorderStyle() == 2;
  if (sizable && dynamic_cast<vb::forms::ListView*>(form->ActiveControl())) {
    Ign_Err([&] {
      if (auto* park = form->Controls.find(QStringLiteral("FTx_FMove"))) park->SetFocus();
    });
  }
  win32::MoveWindow(form->hWnd(), r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, true);
  if (sizable) win32::SetCursorPos(pt.x + dx, pt.y + dy);
}

void Chg_Window(const QString& formName, const QString& module) {
  VB_PLACE("Mod_FormS -> Chg_Window");
  const bool access = Mod_Main::MMn_HstKd == QLatin1String("Access");
  const bool editing = Chk_Edt_Mod();
  if (access && formName == QLatin1String("Frm_Inform")) {
    if (Form* f = vb::forms::Forms::Find(formName))
      win32::SetWindowLong(f->hWnd(), win32::GWL_HWNDPARENT, editing ? Mod_Main::MMn_HstWH : Mod_Main::MMn_VBIWH);
  }
  const bool opWin = Mod_SysInf::SysInf.get(store::SI::OpWin) == 1;
  if (editing) {
    Srv_Links::call(Hook_Links::Dsp_Obj_Win);
    if (!access) {
      for (Form* f : vb::forms::Forms::All())
        if (f->Name() != QLatin1String("Frm_Inform") && f->WindowState() != 1) f->setWindowState(1);
      if (opWin) Set_Opt_Win(2);
    }
  } else {
    if (!module.isEmpty())
      Mod_Ref::MRf_MdlNm = module;
    else
      Set_Mdl_Nam();
    if (vbe::VBComponent* c = Srv_Cmp_Of(Mod_Ref::MRf_MdlNm)) Set_Window(c, true);
    win32::AttachThreadInput(win32::GetCurrentThreadId(), win32::DWORD(Mod_Main::MMn_HstTI), true);
    win32::SetForegroundWindow(Mod_Main::MMn_VBIWH);
    win32::AttachThreadInput(win32::GetCurrentThreadId(), win32::DWORD(Mod_Main::MMn_HstTI), false);
    if (opWin) Set_Opt_Win(1);
  }
  Set_Obj_Btn(true);
}

void Set_Win_Dis() {
  VB_PLACE("Mod_FormS -> Set_Win_Dis");
  const Hook_Links::FormInfo t = tool();
  Form* current = t.name.isEmpty() ? nullptr : vb::forms::Forms::Find(t.name);
  if (!current) return;
  int left = current->Left(), top = current->Top();
  const quint8 on = Mod_SysInf::SysInf.get(store::SI::WinDs0) == 0 ? 1 : 0;
  Mod_SysInf::SysInf.set(store::SI::WinDs0, on);
  const float px = Hook_Links::twipsPerPixelX ? Hook_Links::twipsPerPixelX() : 15;
  const float py = Hook_Links::twipsPerPixelY ? Hook_Links::twipsPerPixelY() : 15;
  const auto all = vb::forms::Forms::All();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Form* f = *it;
    if (f == current) continue;
    if (on) {
      f->setVisible(true);
      if (f->WindowState() != 0) f->setWindowState(0);
      left -= int(36 * px);
      top += int(36 * py);
      f->Move(left, top);
    } else {
      f->setVisible(false);
    }
  }
  if (on) {
    win32::SetActiveWindow(current->hWnd());
    current->SetFocus();
  }
}
