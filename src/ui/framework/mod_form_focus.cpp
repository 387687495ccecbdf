// The per-tick focus decision, the command-bar faces and the links this layer answers for the services.
#include "ui/framework/mod_form.h"

#include "core/analysis/frm_getif.h"
#include "core/hooks/designer_objects.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_forms.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/office/command_bars.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"

using vb::forms::Form;
using vb::forms::Forms;

namespace Mod_Form {

QString subformMessage(const QString& listed, const QString& active, bool report) {
  QString text = QStringLiteral("「") + listed + QStringLiteral("」 に含まれるサブ?? 「") + active +
                 QStringLiteral("」 内のコントロールは処理できません。    |") +
                 QStringLiteral("  上記コントロールを処理する場合は、「") + active +
                 QStringLiteral("」 を単独で開いてください。    ");
  return text.replace(QStringLiteral("??"), report ? QStringLiteral("レポート") : QStringLiteral("フォーム"));
}

namespace {
void unloadAll() {
  if (Srv_Links::All_Unl_Prc)
    Srv_Links::All_Unl_Prc(false);
  else
    All_Unl_Prc(false);
}

// The IDE's main window or the host's. The VB6 edition has no host window and keeps its handle 0, so there a front
// window whose chain of parents reaches no window at all (another program's, an add-in window of its own) counts as
// the IDE's as well.
bool isMain(qintptr h) {
  if (h == 0) return Srv_Is_VB6();
  return h == Mod_Main::MMn_VBIWH || h == Mod_Main::MMn_HstWH;
}

// Makes the add-in form under the pointer the current tool window: focus, full height, fresh content.
void switchToPointed() {
  Form* f = loadedForm(MMn_PntFm);
  if (!f) return;
  Mod_Main::MMn_TolFm = MMn_PntFm;
  MMn_TolWH = MMn_PntWH;
  focusForm(*f);
  Rev_Win_Siz(f, 1);
  f->CallByName(QStringLiteral("Get_Inform"));
}
}  // namespace

bool Chk_Focus_Timer(int& action, qintptr& pointer) {
  VB_PLACE("Mod_Form -> Chk_Focus_Timer");
  action = 0;
  pointer = 0;
  if (!Mod_Ref::MRf_PrjNm.isEmpty() && Mod_Ref::MRf_PrjNm != Get_Prj_Nam()) {
    unloadAll();
    return false;
  }
  if (Mod_Main::MMn_VBIWH == 0) Get_VBI_WHd();
  Form* self = currentToolWindow();
  if (!self) return false;
  const bool inform = self->Name() == QLatin1String("Frm_Inform");
  const bool access = frm::isAccessHost();
  const qintptr tol = MMn_TolWH;

  const qintptr F = win32::GetForegroundWindow();
  if (F == 0) return false;
  qintptr R = win32::GetAncestor(F, win32::GA_ROOTOWNER);
  if (R != tol) {
    R = F;
    while (R != 0 && !isMain(R)) R = win32::GetParent(R);
  }

  vbe::VBE* vbe = Mod_Main::MMn_VBEOb;
  if (!inform && (!vbe || vbe->CodePanes().Count() == 0 || !vbe->ActiveCodePane())) return false;
  if (!(inform && access) && self->WindowState() == 1) return false;

  if (inform && access) {
    if (Frm_Links::hostOpenObjects) {
      const auto open = Frm_Links::hostOpenObjects();
      if (open && *open == 0) {
        Forms::Unload(*self);
        return false;
      }
    }
    if (self->WindowState() == 1) return false;
    Mod_FormS::MFm_DsnNm = Srv_Links::call_or(Frm_Links::Chk_Acs_Obj, QString(), true);
    if (Mod_FormS::MFm_DsnNm.isEmpty()) return false;
    std::optional<Frm_Links::HostActive> active;
    frm::tryStep([&] {
      if (Frm_Links::hostActiveObject) active = Frm_Links::hostActiveObject();
    });
    if (active && !active->name.isEmpty() && active->name != Mod_FormS::MMn_AcsNm) {
      if (self->WindowState() != 1) {
        Rev_Win_Siz(self, 1);
        frm::warn(subformMessage(Mod_FormS::MMn_AcsNm, active->name, active->report));
        if (Form* f = loadedForm(QStringLiteral("Frm_Inform"))) f->setWindowState(1);
        win32::SetForegroundWindow(Mod_Main::MMn_HstWH);
      }
      return false;
    }
  }

  if (Mod_Main::MMn_PMnFg) return false;

  win32::POINT pt;
  win32::GetCursorPos(pt);
  const qintptr P = win32::WindowFromPoint(pt);
  const qintptr PR = win32::GetAncestor(P, win32::GA_ROOTOWNER);
  pointer = P;

  // No window under the pointer is the desktop here, which is no window of the IDE's.
  if (P != 0 && isMain(PR)) {
    if (R == tol) {
      if (PR == Mod_Main::MMn_VBIWH) {
        if (vbe && vbe->MainWindow()) vbe->MainWindow()->SetFocus();
        action = 2;
      } else if (PR == Mod_Main::MMn_HstWH && access && inform &&
                 win32::GetWindowLong(tol, win32::GWL_HWNDPARENT) == Mod_Main::MMn_HstWH) {
        win32::SetForegroundWindow(Mod_Main::MMn_HstWH);
        action = 2;
      }
    }
    if (!MMn_RszSk) Rev_Win_Siz(self, 2);
    return false;
  }

  const QString help = Frm_Shared::MMn_HlpTl;
  if (!help.isEmpty() && Get_Win_Cap(F) == help) return false;

  if (MMn_PntFm.isEmpty() && (help.isEmpty() || Get_Win_Cap(R) != help) && R != tol) {
    Rev_Win_Siz(self, 2);
    return false;
  }

  MMn_RszSk = false;
  if (!inform && !Chk_Edt_Mod()) frm::showCaretModuleCode();

  // With the size adjustment on, the window under the pointer takes over; with it off, windows stay at full height.
  const bool adjust = frm::sys().get(store::SI::WinRS) == 0;
  if (isMain(R) && MMn_PntWH == tol) {
    // The IDE is in front and the pointer is over this window: it takes the focus at full height.
    focusForm(*self);
    action = 1;
    Rev_Win_Siz(self, 1);
  } else if (isMain(R)) {
    if (adjust) switchToPointed();
  } else if (!adjust) {
    Rev_Win_Siz(self, 1);
  } else if (!MMn_PntFm.isEmpty()) {
    // A window of the add-in is in front: follow the pointer to another window, or into this one when it is
    // rolled up or the focus has not followed it yet.
    Form* pointed = loadedForm(MMn_PntFm);
    if ((pointed && pointed->Height() <= Frm_Shared::MMn_MinHt) || MMn_PntWH != tol || Mod_Post::MMn_LstWH == 0)
      switchToPointed();
  }
  Mod_Post::MMn_LstWH = MMn_TolWH;
  return true;
}

void Set_TBr_Img(office::CommandBarControl& button) {
  Form* bitmap = nullptr;
  frm::tryStep([&] { bitmap = &Forms::Get(QStringLiteral("Frm_BitMap")); });
  if (!bitmap) return;
  for (int attempt = 0; attempt < 17; ++attempt) {
    const bool done = frm::tryStep([&] {
      frm::doEvents();
      auto* work = bitmap->find<vb::forms::PictureBox>(QStringLiteral("FPc_BitMap"));
      if (!work) throw vb::Error(vb::forms::ErrNoSuchControl, QStringLiteral("FPc_BitMap"));
      work->setPicture(vb::forms::LoadResPicture(button.Tag().toInt()));
      Mod_ApiDf::Chg_Pxl_Col(*work, vb::forms::vbRGB(255, 255, 0), win32::GetSysColor(win32::COLOR_BTNFACE));
      // The face is handed over directly: the user's clipboard is never touched.
      button.setPicture(work->Image());
    });
    if (done) break;
  }
}

// The status-bar progress of a long whole-text colouring of a loaded window: done 0 shows the green bar with
// "表示情報を編集しています", a later count widens it to done / total, -1 hides it. A window without the progress
// controls shows nothing, and a failure to place them leaves the colouring going on without a bar.
static void Prg_KWd_Txt(const QString& formName, int done, int total) {
  Form* form = loadedForm(formName);
  if (!form || !form->find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"))) return;
  auto* status = form->find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  if (!status) return;
  if (done < 0) {
    status->setVisible(false);
    return;
  }
  if (done == 0) {
    try {
      Set_Sts_Bar(*form, QStringLiteral("表示情報を編集しています"), vb::forms::vbRGB(0, 255, 0));
    } catch (const vb::Error&) {
      status->setVisible(false);
    }
    return;
  }
  auto* prog = form->find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"));
  auto* bar = form->find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
  if (!status->Visible() || !prog || !bar || total <= 0) return;
  bar->setWidth(int(qint64(std::min(done, total)) * prog->ScaleWidth() / total));
  status->Refresh();
}

void installLinks() {
  if (!Srv_Links::Frm_MsgBox) Srv_Links::Frm_MsgBox = [] { Mod_Entry::showMessageBox(); };
  if (!Srv_Links::windowOfForm)
    Srv_Links::windowOfForm = [](const QString& name) -> qintptr {
      Form* f = loadedForm(name);
      return f ? f->hWnd() : 0;
    };
  if (!Srv_Links::Set_Acp_Inf) Srv_Links::Set_Acp_Inf = [](bool force) { Set_Acp_Inf(force); };
  if (!Srv_Links::All_Unl_Prc) Srv_Links::All_Unl_Prc = [](bool keep) { All_Unl_Prc(keep); };
  if (!Srv_Links::Get_VBI_WHd) Srv_Links::Get_VBI_WHd = [] { Get_VBI_WHd(); };
  if (!Mod_FormS::progress) Mod_FormS::progress = [](const QString& form, int done, int total) { Prg_KWd_Txt(form, done, total); };
  // The analysis progress window takes the add-in's look, its cancel button's image button and stays in front.
  if (!Frm_GetIf::FormSetUp)
    Frm_GetIf::FormSetUp = [](Form& f) {
      auto wrappers = std::make_shared<Mod_Entry::Wrappers>();
      Mod_Entry::Set_Chk_Col(f, *wrappers);
      return std::shared_ptr<void>(wrappers);
    };
  if (!Frm_GetIf::ButtonFaces) Frm_GetIf::ButtonFaces = [](Form& f) { Mod_Entry::Set_Cmd_Img(&f); };
  if (!Frm_GetIf::SetTopmost)
    Frm_GetIf::SetTopmost = [](Form& f, bool on) {
      if (on)
        Mod_ApiDf::Set_Win_Top(f.hWnd());
      else
        Mod_ApiDf::Rls_Win_Top(f.hWnd());
    };
  Mod_Entry::registerForms();
}

}  // namespace Mod_Form
