#include "host/ide/designer_properties.h"

#include "platform/access/access_application.h"
#include "platform/scripting/vb_error.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/vb_component.h"

namespace host {

QString writeDesignerProperty(vbe::VBComponent* component, const QString& controlName, int index,
                              const QString& property, const QString& value) {
  if (controlName.isEmpty()) return QStringLiteral("フォームのプロパティはここでは変更できません");
  try {
    if (component->Type() == vbe::vbext_ct_Document) {
      msaccess::DesignObject object(component, component->Name().startsWith(QLatin1String("Report_")));
      object.Item(controlName)->setProperty(property, value);
    } else {
      vb6designer::VBForm form(component);
      form.VBControls().Item(controlName, index)->Properties().Item(property).setValue(value);
    }
  } catch (const vb::Error& e) {
    return e.description().isEmpty() ? vb::Error::standardDescription(e.number()) : e.description();
  }
  return QString();
}

}  // namespace host
