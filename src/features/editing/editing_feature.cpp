#include "features/editing/editing_feature.h"

#include "core/hooks/hook_links.h"
#include "features/editing/editing_forms.h"
#include "features/editing/mod_post_edit.h"
#include "features/editing/mod_sub_edit.h"
#include "ui/framework/feature_registry.h"

namespace features::editing {

void install() {
  Hook_Links::Ins_State = [](int item) { Mod_Sub::Ins_State(item); };
  Hook_Links::Rev_Indent = [] { Mod_Sub::Rev_Indent(); };
  Hook_Links::Alg_CmA_Pos = [](int mode) { Mod_Sub::Alg_CmA_Pos(mode); };
  Hook_Links::Rev_Let_Sta = [] { Mod_Sub::Rev_Let_Sta(); };
  Hook_Links::Set_LNo_Key = [](int mode) { Mod_Sub::Set_LNo_Key(mode); };
  Hook_Links::Add_End_Wrd = [] { return Mod_Post::Add_End_Wrd(); };
  Hook_Links::Rev_Inc_Sta = [] { Mod_Post::Rev_Inc_Sta(); };
  Hook_Links::Gen_Pro_Prc = [] { Mod_Post::Gen_Pro_Prc(); };
  Features::registerForm<Frm_LinNo>(QStringLiteral("Frm_LinNo"));
  Features::registerForm<Frm_Jump>(QStringLiteral("Frm_Jump"));
  Features::registerForm<Frm_Trace>(QStringLiteral("Frm_Trace"));
}

}  // namespace features::editing
