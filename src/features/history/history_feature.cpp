#include "features/history/history_feature.h"

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "features/history/frm_diff.h"
#include "features/history/frm_expsrc.h"
#include "features/history/frm_move.h"
#include "features/history/frm_seths.h"
#include "platform/forms/form.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/mod_form.h"

namespace features::history {

void install() {
  Features::registerForm<Frm_Move>(QStringLiteral("Frm_Move"));
  Features::registerForm<Frm_SetHs>(QStringLiteral("Frm_SetHs"));
  Features::registerForm<Frm_Diff>(QStringLiteral("Frm_Diff"));
  Features::registerForm<Frm_ExpSrc>(QStringLiteral("Frm_ExpSrc"));
  Srv_Links::Frm_SetHs = [](const QString& owner) { Show_SetHs(owner); };
  Srv_Links::Frm_Move_Set_MovLs = [] {
    if (auto* f = dynamic_cast<Frm_Move*>(Mod_Form::loadedForm(QStringLiteral("Frm_Move")))) f->Set_MovLs();
  };
  // The window's remembered mode, filter and rows belong to the store they were taken from.
  Mod_Ref::Add_View_Reset(QStringLiteral("Frm_Move"), [] {
    Mod_Move::reset();
    Mod_Main::MMn_HisFg = false;
  });
}

}  // namespace features::history
