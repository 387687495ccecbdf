#include "hosts/vb6/ide_services.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "platform/forms/form.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "ui/framework/mod_form.h"

namespace hosts::vb6 {

void Dsp_AMd_Win(const QString& formName) {
  VB_PLACE("Mod_Sub -> Dsp_AMd_Win");
  try {
    Set_Mdl_Nam();
    const QString module = Mod_Ref::MRf_MdlNm;
    if (module.isEmpty() || !Chk_Mdl_Typ(module)) return;
    vbe::VBComponent* component = Srv_Cmp_Of(module);
    if (!component) return;
    vbe::Window* target = nullptr;
    if (!Chk_Edt_Mod() && formName == QLatin1String("Frm_Inform") && !Mod_Form::MMn_EdtMd)
      target = component->DesignerWindow();
    if (target) {
      for (vb::forms::Form* f : vb::forms::Forms::All())
        if (f->Name() != QLatin1String("Frm_Inform") && f->Visible() && f->WindowState() != 1) f->setWindowState(1);
    } else {
      // A module without a designer (a standard or class module) has only its code window to show.
      target = component->CodeModule()->CodePane()->Window();
    }
    const vbe::Window* active = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveWindow() : nullptr;
    const QString caption = active ? active->Caption() : QString();
    if (target && target->Caption() != caption) {
      target->setVisible(true);
      target->SetFocus();
    }
  } catch (...) {
    QString project;
    Ign_Err([&] {
      if (const vbe::VBProject* p = Srv_Act_Prj()) project = p->Name();
    });
    vbPlace_.detail(QStringLiteral(" Name=") + project + QStringLiteral("->") + Mod_Ref::MRf_MdlNm);
    throw;
  }
}

}  // namespace hosts::vb6
