// Placement of tool windows and dialogs, the pointer, and the small window and code-pane services.
#include "ui/framework/mod_form.h"

#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/place_guard.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

using vb::forms::Form;
using vb::forms::Forms;

namespace Mod_Form {

int roundHalfEven(double v) { return int(std::nearbyint(v)); }

namespace {
struct TwipRect {
  float left = 0, top = 0, right = 0, bottom = 0;
};

win32::RECT workAreaPx() {
  win32::RECT r;
  win32::SystemParametersInfo(win32::SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

TwipRect toTwips(const win32::RECT& r) {
  const float px = Frm_Shared::MMn_TwpPX, py = Frm_Shared::MMn_TwpPY;
  return {r.left * px, r.top * py, r.right * px, r.bottom * py};
}

TwipRect windowTwips(qintptr h) {
  win32::RECT r;
  if (!win32::GetWindowRect(h, r)) return {};
  return toTwips(r);
}

// An IDE whose state cannot be read counts as not maximised.
bool ideMaximised() {
  vbe::VBE* vbe = Mod_Main::MMn_VBEOb;
  bool maximised = false;
  frm::tryStep([&] { maximised = vbe && vbe->MainWindow() && vbe->MainWindow()->WindowState() == 2; });
  return maximised;
}
}  // namespace

void Mov_Tol_Frm(Form& form, float& L, float& T, float& W, float& H) {
  VB_PLACE("Mod_Form -> Mov_Tol_Frm");
  if (form.WindowState() != 0) return;
  const bool informInAccess = form.Name() == QLatin1String("Frm_Inform") && frm::isAccessHost();

  bool haveFront = false;
  float FL = 0, FR = 0, FT = 0;
  if (!informInAccess) {
    for (qintptr h = win32::GetTopWindow(0); h != 0 && !haveFront; h = win32::GetWindow(h, win32::GW_HWNDNEXT)) {
      // A hidden tool window keeps its place in the window order and counts: a window closed by hiding it, or one
      // that gave its place to the window opened after it (which then takes the same place).
      Form* f = formOfWindow(win32::GetAncestor(h, win32::GA_ROOTOWNER));
      if (!f || f->Name() == form.Name() || f->Name() == QLatin1String("Frm_GetIf") || f->WindowState() != 0)
        continue;
      haveFront = true;
      FL = f->Left();
      FR = f->Left() + f->Width();
      FT = f->Top();
    }
  }

  const TwipRect work = toTwips(workAreaPx());
  const float WW = work.right - work.left, WH = work.bottom - work.top;
  TwipRect owner;
  if (ideMaximised())
    owner = work;
  else if (informInAccess)
    owner = windowTwips(Mod_Main::MMn_HstWH);
  else
    owner = windowTwips(Mod_Main::MMn_VBIWH);

  float w = W > 0 ? W : float(form.Width());
  float h = H > 0 ? H : float(form.Height());
  w = std::min(w, WW);
  h = std::min(h, WH);

  if (L < 0) L = 0;
  if (T < 0) T = 0;
  if (W < Frm_Shared::MMn_MinWd) W = Frm_Shared::MMn_MinWd;
  if (H < Frm_Shared::MMn_MinHt) H = Frm_Shared::MMn_MinHt;

  float x, y;
  if (L == 0 && T == 0) {
    if (!haveFront) {
      x = owner.right - w;
      y = owner.top;
    } else {
      x = FL - Frm_Shared::MMn_MinHt;
      if (x + W > work.right) x = work.right - W;
      y = FT + Frm_Shared::MMn_MinHt;
    }
  } else {
    x = L;
    y = T;
  }

  if (frm::sys().get(store::SI::WinDs0) == 0) {
    if (haveFront && FT > 0) {
      x = FR - w;
      y = FT;
    } else if (MMn_LstTp > 0) {
      x = MMn_LstRt - w;
      y = MMn_LstTp;
    }
  }

  if (x + w < 0)
    x = 600 - w;
  else if (x > work.right)
    x = work.right - 600;
  if (x < 0) x = 0;
  if (y < 0) y = 0;

  MMn_LstTp = y;
  MMn_LstRt = x + w;
  L = x;
  T = y;
  W = w;
  H = h;
}

void Rev_Tol_Frm(Form& form) {
  VB_PLACE("Mod_Form -> Rev_Tol_Frm");
  if (form.WindowState() != 0) return;
  const TwipRect work = toTwips(workAreaPx());
  const float WW = work.right - work.left, WH = work.bottom - work.top;
  const float wl = form.Left(), wt = form.Top(), ww = form.Width();
  const float wr = wl + ww;
  if (wr < 1500) form.setLeft(int(1500 - ww));
  if (WH - wt < 1500) form.setTop(int(WH - 1500));
  if (form.Top() < 0) form.setTop(0);
  if (WW - wl < 1500) form.setLeft(int(WW - 1500));
}

namespace {
// The centred place of a window over its owner (0: the work area), kept inside the work area.
QPoint centredPlace(qintptr hwnd, qintptr owner) {
  const win32::RECT work = workAreaPx();
  win32::RECT wr;
  win32::GetWindowRect(hwnd, wr);
  const int ww = wr.right - wr.left, wh = wr.bottom - wr.top;
  win32::RECT orc = work;
  if (owner != 0) win32::GetWindowRect(owner, orc);
  const int ow = orc.right - orc.left, oh = orc.bottom - orc.top;
  int x = roundHalfEven((ow - ww) / 2.0 + orc.left);
  int y = roundHalfEven((oh - wh) / 2.0 + orc.top);
  if (x < 0)
    x = 0;
  else if (x + ww > work.right)
    x = work.right - ww;
  if (y < 0)
    y = 0;
  else if (y + wh > work.bottom)
    y = work.bottom - wh;
  return {x, y};
}

void moveTo(qintptr hwnd, QPoint at) {
  win32::SetWindowPos(hwnd, 0, at.x(), at.y(), 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
}

// A window centred before it is first shown is measured without the frame the desktop gives it then, and a form
// whose client keeps a least height grows by that frame. Until it has been shown framed and has taken its size, the
// window is centred again whenever its outer size changes, as long as it still stands where it was centred (a window
// moved elsewhere in the meantime keeps that place).
class CentreOnceFramed : public QObject {
 public:
  CentreOnceFramed(QWidget* window, qintptr hwnd, qintptr owner, QPoint at)
      : QObject(window), window_(window), hwnd_(hwnd), owner_(owner), at_(at) {
    window->installEventFilter(this);
  }
  static void watch(QWidget* window, qintptr hwnd, qintptr owner, QPoint at) {
    for (QObject* child : window->children())
      if (auto* w = dynamic_cast<CentreOnceFramed*>(child); w && !w->done_) {
        w->owner_ = owner;
        w->at_ = at;
        return;
      }
    new CentreOnceFramed(window, hwnd, owner, at);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Hide:
        finish();
        break;
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
        centreAgain();
        break;
      case QEvent::Paint:
        // Inside a paint the move waits for the paint to end. The form's own sizing to its frame, which a paint may
        // also start, is let through first; then the window has its size and the watch ends.
        if (framed() && !ending_) {
          ending_ = true;
          QPointer<CentreOnceFramed> self(this);
          QTimer::singleShot(0, this, [self] {
            QTimer::singleShot(0, self, [self] {
              if (!self) return;
              self->centreAgain();
              self->finish();
            });
          });
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void finish() {
    done_ = true;
    window_->removeEventFilter(this);
    deleteLater();
  }

  bool framed() const { return window_->isVisible() && win32::isFramed(window_); }

  void centreAgain() {
    if (done_ || !framed() || moving_) return;
    const QPoint now = window_->pos();
    if (now != at_) {
      // Moved elsewhere since it was centred: that place holds.
      finish();
      return;
    }
    // The move itself can let a form take its size from its new frame, which asks for another centring.
    for (int round = 0; round < 3; ++round) {
      const QPoint at = centredPlace(hwnd_, owner_);
      if (at == window_->pos()) return;
      at_ = at;
      moving_ = true;
      moveTo(hwnd_, at);
      moving_ = false;
    }
  }

  QWidget* window_;
  qintptr hwnd_;
  qintptr owner_;
  QPoint at_;
  bool moving_ = false;
  bool ending_ = false;
  bool done_ = false;
};
}  // namespace

void Mov_Frm_Ctr(qintptr hwnd, qintptr owner) {
  VB_PLACE("Mod_Form -> Mov_Frm_Ctr");
  if (owner == 0) owner = Mod_Main::MMn_VBIWH != 0 ? Mod_Main::MMn_VBIWH : Mod_Main::MMn_HstWH;
  const QPoint at = centredPlace(hwnd, owner);
  moveTo(hwnd, at);
  QWidget* window = win32::WindowRegistry::instance().widgetOf(hwnd);
  if (window && window->isWindow() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
      (!window->isVisible() || !win32::isFramed(window)))
    CentreOnceFramed::watch(window, hwnd, owner, window->pos());
}

void Set_Lst_Pos(vb::forms::ListView& list, std::optional<int> topIndex) {
  VB_PLACE("Mod_Form -> Set_Lst_Pos");
  if (Mod_Main::MMn_PMnFg || list.ListItems().Count() == 0) return;
  Get_ACp_Inf();
  vb::forms::ListItem* sel = list.SelectedItem();
  if (!sel) return;
  const int T = topIndex.value_or(list.GetTopIndex());
  const int P = list.GetCountPerPage();
  const int I = sel->Index();
  const int count = list.ListItems().Count();
  if (I <= T || I >= T + P)
    sel->EnsureVisible();
  else
    list.ListItems().Item(T + P < count ? T + P : count).EnsureVisible();
}

void Mov_Cur_Tol(Form& form) {
  VB_PLACE("Mod_Form -> Mov_Cur_Tol");
  if (form.WindowState() == 1) return;
  win32::POINT pt;
  if (!win32::GetCursorPos(pt)) return;
  win32::RECT r;
  win32::GetWindowRect(form.hWnd(), r);
  if (pt.x < r.left || pt.x > r.right) pt.x = r.left + 17;
  if (pt.y < r.top || pt.y > r.bottom) pt.y = r.bottom - 17;
  win32::SetCursorPos(pt.x, pt.y);
}

void Set_Cursor(Form& form) {
  VB_PLACE("Mod_Form -> Set_Cursor");
  vb::forms::Control* c = form.ActiveControl();
  win32::POINT pt;
  if (!c || !win32::GetCursorPos(pt)) return;
  auto inside = [&](const win32::RECT& r) {
    return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
  };
  win32::RECT fr, cr;
  win32::GetWindowRect(form.hWnd(), fr);
  if (!inside(fr)) return;
  win32::GetWindowRect(c->hWnd(), cr);
  if (!inside(cr)) win32::SetCursorPos(cr.left + 27, cr.top + 27);
}

// --- small window and code-pane services ------------------------------------------------------------------------

bool Sel_LVw_Row(vb::forms::ListView& list, double x, double y) {
  if (list.HitTest(x, y)) return false;
  vb::forms::ListItem* item = nullptr;
  for (;;) {
    x -= 88;
    if (x < 0) break;
    item = list.HitTest(x, y);
    if (item) break;
  }
  if (!item) return false;
  list.setSelectedItem(item);
  return true;
}

void Chg_Opt_Win() {
  VB_PLACE("Mod_Form -> Chg_Opt_Win");
  vbe::VBE* vbe = Mod_Main::MMn_VBEOb;
  if (!vbe) return;
  for (vbe::Window* w : vbe->Windows().list()) {
    if (w->Type() != vbe::vbext_wt_ProjectWindow) continue;
    Set_Opt_Win(w->Visible() ? 1 : 2);
    return;
  }
}

void Can_Sel_Chr(vbe::CodePane* pane) {
  VB_PLACE("Mod_Form -> Can_Sel_Chr");
  if (!pane && Mod_Main::MMn_VBEOb) pane = Mod_Main::MMn_VBEOb->ActiveCodePane();
  if (!pane) return;
  pane->GetSelection(Mod_Ref::MRf_SelSL, Mod_Ref::MRf_SelSC, Mod_Ref::MRf_SelEL, Mod_Ref::MRf_SelEC);
  const int sl = Mod_Ref::MRf_SelSL, sc = Mod_Ref::MRf_SelSC;
  frm::tryStep([&] { pane->SetSelection(sl + 1, sc, sl + 1, sc); });
  pane->SetSelection(sl, sc, sl, sc);
}

void Get_VBI_WHd() {
  VB_PLACE("Mod_Form -> Get_VBI_WHd");
  vbe::VBE* vbe = Mod_Main::MMn_VBEOb;
  const QString caption = vbe && vbe->MainWindow() ? vbe->MainWindow()->Caption() : QString();
  Mod_Main::MMn_VBIWH = 0;
  // An empty caption would match any window.
  if (caption.isEmpty()) return;
  for (qintptr h : win32::WindowRegistry::instance().topLevelWindows())
    if (win32::GetWindowText(h) == caption) {
      Mod_Main::MMn_VBIWH = h;
      return;
    }
  for (qintptr h = win32::GetForegroundWindow(); h != 0; h = win32::GetWindow(h, win32::GW_HWNDNEXT))
    if (win32::GetWindowText(h).startsWith(caption)) {
      Mod_Main::MMn_VBIWH = h;
      return;
    }
}

QString Get_Act_Nam(Form& form) {
  vb::forms::Control* c = form.ActiveControl();
  return c ? c->Name() : QString();
}

void Clr_Ctl_TSp(vb::forms::Control& control) {
  const QString name = control.Name();
  for (vb::forms::Control* c : control.Parent().Controls.all())
    if (c->Name() == name) c->setTabStop(false);
}

}  // namespace Mod_Form
