#include "hosts/vb6/tab_order.h"

#include "core/services/error_routine.h"
#include "core/services/sub_host.h"
#include "platform/scripting/vb_error.h"
#include "platform/vb6designer/vb_form.h"

namespace hosts::vb6 {

void Set_Tab_Odr(const QString& module) {
  VB_PLACE("Frm_TabOdr -> Set_Tab_Odr");
  // The form the control list names must exist: a missing one is a failure the caller reports.
  vbe::VBComponent* component = Srv_Cmp_Of(module);
  if (!component) throw vb::Error(vb::ErrSubscript, module);
  // A component without a designer, a control that cannot be read or refuses the value: passed over quietly.
  Ign_Err([&] {
    vb6designer::VBForm designer(component);
    vb6designer::VBControls controls = designer.VBControls();
    // Last first: the designer renumbers the others as each one moves to the end.
    for (int i = controls.Count(); i >= 1; --i) {
      Ign_Err([&] {
        vb6designer::VBControl* c = controls.Item(i);
        bool tabStop = false, accessKey = false;
        Ign_Err([&] { tabStop = c->Properties().Item(QStringLiteral("TabStop")).Value().toBool(); });
        Ign_Err([&] {
          accessKey = c->Properties().Item(QStringLiteral("Caption")).Value().toString().contains(u'&');
        });
        if (!tabStop && !accessKey) c->Properties().Item(QStringLiteral("TabIndex")).setValue(qint16(9999));
      });
    }
  });
}

}  // namespace hosts::vb6
