// Property writes from the Properties window to a designer control, through the designer objects of the host
// flavour (Access form/report controls or VB6 designer controls).
#pragma once

#include <QString>

namespace vbe {
class VBComponent;
}

namespace host {

// "" when written, else the error's description. An empty control name means the form itself (read-only here).
// A property's value as the Properties window shows it: text unquoted, booleans as True or False (Access writes a
// boolean that differs from its default as "NotDefault"; VB6 notes True or False after the number). A text of Access's
// export is read as Access reads it: a quote written after a backslash and its escaped control characters.
QString displayPropertyValue(const QString& property, const QString& stored, bool access);

QString writeDesignerProperty(vbe::VBComponent* component, const QString& controlName, int index,
                              const QString& property, const QString& value);

}  // namespace host
