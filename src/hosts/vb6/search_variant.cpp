#include "hosts/vb6/search_variant.h"

#include "core/services/sub_host.h"
#include "features/search/src_engine.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe_types.h"

namespace hosts::vb6 {

QStringList Src_Frm_Nam() {
  QStringList names;
  const vbe::VBProject* project = Srv_Act_Prj();
  if (!project) return names;
  const vbe::VBComponents& components = project->VBComponents();
  for (int i = 1; i <= components.Count(); ++i) {
    const vbe::VBComponent* c = components.Item(i);
    const int type = c->Type();
    if (type == vbe::vbext_ct_MSForm || type == vbe::vbext_ct_VBForm || type == vbe::vbext_ct_DocObject)
      names << c->Name();
  }
  return names;
}

void Chk_Refer() {
  // A With target ends at the first space from its first letter on, the word before is tried even after two
  // separators in a row, there are no document modules to try, and a member access ".name" is skipped: it names
  // a member of the With object, never a variable of the project.
  Src_Eng::Chk_Refer(Src_Eng::RefRules{.withTargetEndFrom = 7, .previousAfterGap = true, .documentModules = false,
                                      .withMembers = false});
}

}  // namespace hosts::vb6
