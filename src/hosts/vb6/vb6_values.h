// Designer property values as the VB6 edition's windows read and show them: one property of a designer control
// read with errors raised or suppressed, and a value as text by the run time's conversion.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace vb6designer {
class VBControl;
}

namespace hosts::vb6 {

// The Value of the named item of the control's Properties; raises the read's error, and "object not set" for no
// control.
QVariant propValue(vb6designer::VBControl* control, const char* name);
// The Value of the named item of the control's Properties; nothing when the control lacks it or it cannot be read.
std::optional<QVariant> prop(vb6designer::VBControl* control, const char* name);
// A value as text: yes/no as "True" or "False", numbers as single-precision values (at most seven significant
// digits, no trailing zeros), nothing as "".
QString vbText(const std::optional<QVariant>& value);

}  // namespace hosts::vb6
