// Property writes from the Properties window to a designer control, through the designer objects of the host
// flavour (Access form/report controls or VB6 designer controls).
#pragma once

#include <QString>

namespace vbe {
class VBComponent;
}

namespace host {

// "" when written, else the error's description. An empty control name means the form itself (read-only here).
QString writeDesignerProperty(vbe::VBComponent* component, const QString& controlName, int index,
                              const QString& property, const QString& value);

}  // namespace host
