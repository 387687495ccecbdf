// The result area of the search and control-structure windows following the mouse, and the drop-down views that
// close when the mouse leaves them.
#include "core/hooks/result_view.h"

#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/win32/input_state.h"
#include "platform/win32/window_registry.h"

using vb::forms::Control;
using vb::forms::Form;

namespace {

Form* currentTool() {
  if (!Hook_Links::toolWindow) return nullptr;
  const QString name = Hook_Links::toolWindow().name;
  return name.isEmpty() ? nullptr : vb::forms::Forms::Find(name);
}

win32::RECT rectOf(qintptr hwnd) {
  win32::RECT r{};
  win32::GetWindowRect(hwnd, r);
  return r;
}

win32::POINT cursor() {
  win32::POINT p;
  win32::GetCursorPos(p);
  return p;
}

int listMode(Form& f) { return Hook_Links::listMode ? Hook_Links::listMode(f.Name()) : 1; }
void setListMode(Form& f, int m) {
  if (Hook_Links::setListMode) Hook_Links::setListMode(f.Name(), m);
}

constexpr win32::UINT kCbGetDroppedState = 0x0157;

}  // namespace

void Rvw_Apply_Layout(Form& f) {
  Control* cmd = f.Controls.find(QStringLiteral("FPc_CmdBt"));
  Control* base = f.Controls.find(QStringLiteral("FPc_Base"));
  Control* info = f.Controls.find(QStringLiteral("FSb_Info"));
  if (!cmd || !base || !info) throw vb::Error(vb::ErrObjectNotSet);
  const float twpY = Hook_Links::twipsPerPixelY ? Hook_Links::twipsPerPixelY() : 15;
  const int t = listMode(f) == 0 ? cmd->Top() : cmd->Top() + cmd->Height() + int(2 * twpY);
  const int g = f.ScaleHeight() - t - info->Height();
  if (g > 0) base->Move(base->Left(), t, base->Width(), g);
}

void Ctl_RVw_Rsz(int mode) {
  VB_PLACE("Mod_Post -> Ctl_RVw_Rsz");
  Form* f = currentTool();
  if (!f || (f->Name() != QLatin1String("Frm_Control") && f->Name() != QLatin1String("Frm_Search"))) return;
  bool listOpen = false;
  if (Ign_Err([&] {
        for (const char* n : {"FLv_DDLst", "FLv_Hstry"})
          if (Control* c = f->Controls.find(QLatin1String(n)); c && c->Visible()) listOpen = true;
      }) != 0 ||
      listOpen)
    return;
  int setting;
  if (f->Name() == QLatin1String("Frm_Search")) {
    if (Control* combo = f->Controls.find(QStringLiteral("FCx_Object"));
        combo && win32::SendMessage(combo->hWnd(), kCbGetDroppedState, 0, 0) != 0)
      return;
    setting = Mod_SysInf::SysInf.get(store::SI::SrcLMd);
  } else {
    setting = Mod_SysInf::SysInf.get(store::SI::CtlLMd);
  }
  if (mode == 1) {
    Rvw_Apply_Layout(*f);
    return;
  }
  if (setting == 1) return;
  const win32::POINT p = cursor();
  if (mode == 2) {
    const win32::RECT w = rectOf(f->hWnd());
    const bool away = p.x < w.left - 20 || p.x > w.right + 20 || p.y < w.top - 20 || p.y > w.bottom + 20;
    if (away && listMode(*f) != setting) {
      setListMode(*f, setting);
      Rvw_Apply_Layout(*f);
    }
    return;
  }
  Control* cmd = f->Controls.find(QStringLiteral("FPc_CmdBt"));
  Control* base = f->Controls.find(QStringLiteral("FPc_Base"));
  Control* button = f->Controls.find(QStringLiteral("FBt_RevRH"));
  Control* toolbar = f->Controls.find(QStringLiteral("FTb_FncBt"));
  if (!cmd || !base || !button || !toolbar) throw vb::Error(vb::ErrObjectNotSet);
  const win32::RECT win = rectOf(f->hWnd()), c = rectOf(cmd->hWnd()), b = rectOf(base->hWnd()),
                    btn = rectOf(button->hWnd()), tb = rectOf(toolbar->hWnd());
  if (p.x >= b.left && p.x <= b.right && p.y >= b.top + 20 && p.y <= b.bottom) {
    if (c.bottom < b.top) {
      setListMode(*f, 0);
      Rvw_Apply_Layout(*f);
    }
  } else if ((p.x >= btn.right + 5 && p.x <= c.right && p.y >= btn.top && p.y < btn.bottom) ||
             (p.x >= tb.left && p.x <= c.right && p.y >= win.top && p.y < btn.top)) {
    if (b.top < c.bottom) {
      setListMode(*f, 1);
      Rvw_Apply_Layout(*f);
    }
  }
}

void Ctl_DDL_Viw() {
  VB_PLACE("Mod_Post -> Ctl_DDL_Viw");
  Form* f = currentTool();
  if (!f || Mod_Main::MMn_MsgFg || !f->Visible()) return;
  const QString name = f->Name();
  const bool views = name == QLatin1String("Frm_Search") || name == QLatin1String("Frm_Control");
  const bool drops = views || name == QLatin1String("Frm_Move") || name == QLatin1String("Frm_Value") ||
                     name == QLatin1String("Frm_Chart");
  Control* history = views ? f->Controls.find(QStringLiteral("FLv_Hstry")) : nullptr;
  Control* dropDown = drops ? f->Controls.find(QStringLiteral("FLv_DDLst")) : nullptr;
  Control* open = history && history->Visible() ? history : (dropDown && dropDown->Visible() ? dropDown : nullptr);
  const win32::POINT p = cursor();
  if (open) {
    const win32::RECT r = rectOf(open->hWnd());
    if (p.x >= r.left - 24 && p.x <= r.right + 24 && p.y >= r.top - 24 && p.y <= r.bottom + 24) {
      open->setTag(QStringLiteral("Mouse"));
    } else if (open->Tag() == QLatin1String("Mouse")) {
      if (open == history) f->CallByName(QStringLiteral("Alg_Res_Viw"));
      open->setVisible(false);
    }
    return;
  }
  if (!views) return;
  const auto held = [](int vk) { return win32::GetKeyState(vk) < 0; };
  if (held(win32::VK_LBUTTON) || held(win32::VK_RBUTTON) || held(win32::VK_MBUTTON)) return;
  Control* icon = f->Controls.find(QStringLiteral("FPc_Hstry"));
  if (!icon || !icon->Visible() || (history && history->Visible())) return;
  const int view = Hook_Links::currentView ? Hook_Links::currentView(name) : 0;
  Control* box = f->Controls.find(QStringLiteral("FRt_Result"), view);
  if (!box) return;
  const win32::RECT r = rectOf(box->hWnd());
  if (p.x >= r.left && p.x <= r.right - 16 && p.y >= r.bottom - 40 && p.y <= r.bottom - 16)
    f->CallByName(QStringLiteral("Dsp_Hst_Viw"));
}
