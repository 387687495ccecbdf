// The VB6 edition's bulk tab-order correction: controls the Tab key cannot reach and that have no access key go to
// the end of the form's tab order.
#pragma once

#include <QString>

namespace hosts::vb6 {

void Set_Tab_Odr(const QString& module);  // corrects the tab order of the module's form in the VB6 designer

}  // namespace hosts::vb6
