// Reading the controls of a form or report from Access's text export, where the sections and their controls stand
// inside the same anonymous block as the per-type defaults.
#pragma once

#include <QStringList>
#include <optional>

#include "platform/vbe/designer.h"

namespace vbe {
class VBComponent;
}

namespace msaccess {

// The form or report with its sections (by name, in file order) and controls; nullopt when the lines hold no
// "Begin Form" or "Begin Report" block.
std::optional<vbe::Designer> readAccessDesigner(const QStringList& lines);

// Gives the component the controls of its form or report when the designer it was loaded with has none although
// the export holds some. Returns whether it changed anything.
bool repairAccessDesigner(vbe::VBComponent* component);

}  // namespace msaccess
