#include "core/hooks/window_services.h"

#include <algorithm>

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_bars.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/services/sub_toolbar.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/timers.h"

#include <exception>

using vb::forms::Control;
using vb::forms::Form;

namespace {

const QStringList& toolNames() {
  static const QStringList names = {QStringLiteral("Frm_Chart"),  QStringLiteral("Frm_Control"), QStringLiteral("Frm_Export"),
                                    QStringLiteral("Frm_Inform"), QStringLiteral("Frm_Insert"),  QStringLiteral("Frm_List"),
                                    QStringLiteral("Frm_Move"),   QStringLiteral("Frm_Search"),  QStringLiteral("Frm_Value"),
                                    QStringLiteral("Frm_Diff")};
  return names;
}

void setVisibleIfThere(Form& f, const char* name, bool v) {
  Ign_Err([&] {
    if (Control* c = f.Controls.find(QLatin1String(name)); c && c->Visible() != v) c->setVisible(v);
  });
}

// Sets the scroll-bar writing flag while one bar is written and clears it when the bar is done; a write that fails
// leaves it set until a later pass completes.
struct ScrollWriting {
  ScrollWriting() { set(true); }
  ~ScrollWriting() {
    if (std::uncaught_exceptions() == unwindingAtStart_) set(false);
  }
  ScrollWriting(const ScrollWriting&) = delete;
  ScrollWriting& operator=(const ScrollWriting&) = delete;
  const int unwindingAtStart_ = std::uncaught_exceptions();
  static void set(bool on) {
    Mod_FormS::MMn_ScrFg = on;
    if (Mod_FormS::scrollWriting) Mod_FormS::scrollWriting(on);
  }
};

}  // namespace

bool Is_Tool_Window(const QString& name) { return toolNames().contains(name); }

void Dsp_Scr_Bar(Form& f) {
  if (!Is_Tool_Window(f.Name())) return;
  VB_PLACE("Mod_FormS -> Dsp_Scr_Bar");
  vbPlace_.detail(QStringLiteral(" Form=") + f.Name());
  using namespace store;
  const bool tall = f.Height() > 1500;
  const int scrBr = Mod_SysInf::SysInf.get(SI::ScrBr);
  const bool menus = tall && Mod_SysInf::SysInf.get(SI::WinDs1) != 0;
  for (const char* m : {"FMn_Func", "FMn_Window", "FMn_Help"}) setVisibleIfThere(f, m, menus);
  setVisibleIfThere(f, "FMn_PackM", menus && Mod_Main::MMn_DevMd);  // the developer menu
  setVisibleIfThere(f, "FTb_FncBt", tall);
  setVisibleIfThere(f, "FVS_Code", tall && f.WindowState() == 0 && scrBr > 0);
  setVisibleIfThere(f, "FSb_Info", tall);

  const float minHt = Hook_Links::rolledUpHeight ? Hook_Links::rolledUpHeight() : 150;
  if (f.Height() <= minHt || f.WindowState() == 1) return;
  const float twpY = Hook_Links::twipsPerPixelY ? Hook_Links::twipsPerPixelY() : 15;
  const int minimum = int(260 * twpY);
  if (minimum >= f.Height()) f.setHeight(minimum);
  f.Refresh();

  // The function row, the command strip and the list panel are optional: a window built on the framework's
  // standard layout has no command strip or panel of its own, and its strips then take no room.
  Control* fnc = f.Controls.find(QStringLiteral("FPc_FncBt"));
  Control* cmd = f.Controls.find(QStringLiteral("FPc_CmdBt"));
  Control* base = f.Controls.find(QStringLiteral("FPc_Base"));
  Control* info = f.Controls.find(QStringLiteral("FSb_Info"));
  const int h = fnc ? fnc->Height() : 0, c = cmd ? cmd->Height() : 0, s = info ? info->Height() : 0;
  const int W = f.ScaleWidth(), H = f.ScaleHeight();
  Control* bar = f.Controls.find(QStringLiteral("FVS_Code"));
  int left = 30, width = W - 60;
  if (f.WindowState() != 0 || scrBr == 0 || !bar) {
    if (bar) bar->setVisible(false);
  } else {
    const int w = bar->Width() - 15;
    const int barLeft = scrBr == 1 ? -15 : W - bar->Width();
    left = (scrBr == 1 ? w : 0) + 30;
    width = W - w - 60;
    bar->Move(barLeft, 30, bar->Width(), std::max(0, H - s - 60));
    bar->setVisible(true);
  }
  if (base) {
    // A window whose strips take more than its inside (a tall command strip in a window of the least height) gives
    // its list panel no height rather than a negative one, which the panel refuses.
    base->Move(left, h + c + 30, width, std::max(0, H - h - c - s - 60));
    left = base->Left();
    width = base->Width();
  }
  if (fnc) fnc->Move(left, 0, width, h);
  if (cmd) {
    cmd->Move(left, h, width, c);
    cmd->ZOrder(0);
  }
  if (base) base->ZOrder(0);
  // The status bar keeps to the foot of the window's inside, which the menu bar shown or hidden above may have
  // moved: the caret information below places its pictures on the bar where it stands.
  if (info && info->Top() != H - s) info->Move(0, H - s, W, s);
  Srv_Links::call(Srv_Links::Set_Acp_Inf, true);
  // The status bar's pictures show only with the bar: a bar hidden above leaves none of them over the panels.
  if (info && !info->Visible())
    for (const char* picture : {"FPc_SbMdl", "FPc_SbMem"}) setVisibleIfThere(f, picture, false);

  Control* fight = nullptr;
  Ign_Err([&] { fight = f.Controls.find(QStringLiteral("FPc_Fight")); });
  if (fight) {
    const auto* fncBox = dynamic_cast<vb::forms::PictureBox*>(fnc);
    const int strip = fncBox ? fncBox->ScaleWidth() : fnc ? fnc->Width() : W;
    fight->Move(strip - fight->Width(), (h - fight->Height()) / 2, fight->Width(), fight->Height());
    fight->setVisible(f.WindowState() == 2);
    fight->ZOrder(0);
    if (Control* corner = f.Controls.find(QStringLiteral("FPc_Coner"))) {
      // The status bar is docked to the bottom: the corner goes by the window's height as it is now, also when this
      // layout has just raised a window dragged too low (the bar itself is placed again at the next resize).
      corner->Move(W - 300, H - s + 30, 300, s - 30);
      // The patch also holds the focus-parking text box, in the window colour from 15 twips down and as high as a
      // text box is: the lines lie above it, or the box would cover the white line at the patch's foot.
      if (Control* top = f.Controls.find(QStringLiteral("FPc_Coner1"))) {
        top->Move(0, 0, corner->Width(), 15);
        top->ZOrder(0);
      }
      if (Control* bottom = f.Controls.find(QStringLiteral("FPc_Coner2"))) {
        bottom->Move(0, corner->Height() - 15, corner->Width(), 15);
        bottom->ZOrder(0);
      }
      corner->ZOrder(0);
    }
  }
}

void Set_Scr_Bar() {
  if (Mod_Main::MMn_DlgFg || vb::forms::Forms::Count() == 0) return;
  int top = 0;
  try {
    for (Form* f : vb::forms::Forms::All()) {
      vb::forms::FlatScrollBar* bar = nullptr;
      if (Ign_Err([&] { bar = f->find<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code")); }) != 0 || !bar ||
          !bar->Visible())
        continue;
      const ScrollWriting writing;
      vbe::CodePane* pane = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveCodePane() : nullptr;
      if (!pane) throw vb::Error(vb::ErrObjectNotSet);
      const bool full = pane->CodePaneView() == 1;
      int n = 0;
      if (full) {
        n = pane->CodeModule()->CountOfLines();
        top = pane->TopLine();
      } else {
        Get_ACp_Inf();
        n = Mod_Ref::MRf_MemCL;
        top = pane->TopLine() - Mod_Ref::MRf_MemSL + 1;
      }
      if (n > 32000) {
        bar->setMin(1);
        bar->setMax(1);
        bar->setValue(1);
        bar->setEnabled(false);
        continue;
      }
      if (n < 1) {
        bar->setEnabled(false);
        continue;
      }
      bar->setMin(1);
      const int visible = pane->CountOfVisibleLines();
      if (visible < n) {
        bar->setMax(n - visible + 1);
        bar->setLargeChange(Mod_SysInf::SysInf.get(store::SI::WMove));
      } else {
        bar->setMax(1);
        bar->setLargeChange(1);
      }
      if (top < 1 || top >= bar->Max()) {
        bar->setValue(bar->Max());
      } else if (full || top > 2) {
        bar->setValue(top);
      } else if (bar->Value() != 1) {
        bar->setValue(1);
      }
      bar->setEnabled(true);
    }
  } catch (...) {
    Error_Dis(QStringLiteral("S"), QStringLiteral("Mod_FormS -> Set_Scr_Bar ") + QString::number(top));
  }
}

qint32 Cnt_Des_Win() {
  VB_PLACE("Mod_FormS -> Cnt_Des_Win");
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (!ide) return 0;
  const bool vb6 = Mod_Main::MMn_HstKd == QLatin1String("VB6");
  qint32 n = 0;
  for (const vbe::Window* w : ide->Windows().list())
    if (w->Type() == 0 || (vb6 && w->Type() == 1)) ++n;
  return n;
}

void Set_Obj_Btn(bool moduleStates) {
  VB_PLACE("Mod_FormS -> Set_Obj_Btn");
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  const vbe::VBProject* project = ide ? ide->ActiveVBProject() : nullptr;
  if (!project) return;
  const bool vb6 = Mod_Main::MMn_HstKd == QLatin1String("VB6");
  if (!vb6 && project->Protection() == vbe::vbext_pp_locked) return;

  Ign_Err([] {
    for (const auto& [bar, caption] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("Code Window"), QStringLiteral("定義(&D)")},
             {QStringLiteral("Code Window"), QStringLiteral("切り取り(&T)")},
             {QStringLiteral("Code Window"), QStringLiteral("貼り付け(&P)")},
             {QStringLiteral("編集"), QStringLiteral("ｺﾒﾝﾄ ﾌﾞﾛｯｸ")},
             {QStringLiteral("編集"), QStringLiteral("非ｺﾒﾝﾄ ﾌﾞﾛｯｸ")}}) {
      Srv_Bar* b = Srv_Links::call_or(Srv_Links::ideCommandBar, static_cast<Srv_Bar*>(nullptr), bar);
      if (!b) continue;
      if (Srv_BarCtl* c = b->control(caption); c && !c->Enabled()) c->setEnabled(true);
    }
  });

  bool objectFlag = false, controlFlag = false;
  if (moduleStates) {
    Set_Mdl_Nam();
    if (Mod_Ref::MRf_MdlNm.isEmpty()) return;
    if (Cnt_Des_Win() > 0) {
      const qint32 type = Rev_Mdl_Typ(Mod_Ref::MRf_MdlNm);
      if (type == 3 || type == 5 || type == 81 || type == 82) {
        objectFlag = controlFlag = true;
      } else if (type == 8 || type == 11 || type == 71 || type == 72 || type == 88) {
        objectFlag = true;
      }
    }
  }
  const bool editFlag = Chk_Edt_Mod();
  bool historyFlag = false;
  if (editFlag && Get_Prj_Nam() == Mod_Ref::MRf_PrjNm) {
    Get_ACp_Inf();
    Ign_Err([&] {
      if (const auto* h = Mod_Main::MMn_PrcHs.get())
        if (const QString* item = h->Find(Srv_His_Key(Mod_Ref::MRf_MdlNm, Mod_Ref::MRf_MemNm)))
          historyFlag = !item->isEmpty();
    });
  }

  if (Srv_Bar* tb = Mod_Main::MMn_CBrTB) {
    static const QStringList editing = {QStringLiteral("131"), QStringLiteral("132"), QStringLiteral("133"),
                                        QStringLiteral("134"), QStringLiteral("135"), QStringLiteral("137"),
                                        QStringLiteral("153"), QStringLiteral("155"), QStringLiteral("177"),
                                        QStringLiteral("278"), QStringLiteral("283")};
    for (int i = 1; i <= tb->count(); ++i) {
      Srv_BarCtl* c = tb->item(i);
      if (!c) continue;
      Set_Tol_Btn(*c, QString());
      const QString tag = c->Tag();
      std::optional<bool> want;
      if (tag == QLatin1String("154"))
        want = historyFlag && editFlag;
      else if (tag == QLatin1String("150"))
        want = objectFlag;
      else if (editing.contains(tag))
        want = editFlag;
      if (want && c->Enabled() != *want) c->setEnabled(*want);
    }
  }

  static const QStringList menuItems = {QStringLiteral("Frm_Move"),   QStringLiteral("Frm_List"),   QStringLiteral("Frm_Chart"),
                                        QStringLiteral("Frm_Search"), QStringLiteral("Frm_Control"), QStringLiteral("Frm_Inform"),
                                        QStringLiteral("Frm_Value"),  QStringLiteral("Frm_Diff"),   QStringLiteral("Frm_Insert"),
                                        QStringLiteral("Frm_Report")};
  for (Form* f : vb::forms::Forms::All()) {
    if (!Is_Tool_Window(f->Name()) && f->Name() != QLatin1String("Frm_Report")) continue;
    bool changed = false;
    if (auto* tb = f->find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"))) {
      for (const auto& [key, want] : {std::pair{QStringLiteral("Frm_Inform"), controlFlag},
                                      std::pair{QStringLiteral("N_Code"), objectFlag},
                                      std::pair{QStringLiteral("N_HSet"), editFlag}}) {
        if (vb::forms::ToolButton* b = tb->Buttons().find(key); b && b->Enabled() != want) {
          b->setEnabled(want);
          changed = true;
        }
      }
    }
    for (const QString& item : menuItems) {
      Ign_Err([&] {
        if (Control* m = f->Controls.find(item)) {
          const bool want = item != f->Name();
          if (m->Enabled() != want) m->setEnabled(want);
        }
      });
    }
    if (changed) f->Refresh();
  }

  if (Mod_SysInf::SysInf.get(store::SI::WinSz) == 1 && !Mod_FormS::MMn_MaxFg && ide) {
    for (vbe::Window* w : ide->Windows().list()) {
      if (w->Type() != 0 && !(vb6 && w->Type() == 1)) continue;  // VB6: a designer window too
      if (w->WindowState() != vbe::vbext_ws_Maximize) w->setWindowState(vbe::vbext_ws_Maximize);
      Mod_FormS::MMn_MaxFg = true;
      break;
    }
  }
  win32::DoEvents();
}
