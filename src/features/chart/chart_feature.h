// The reference relations chart as a feature of the add-in: the chart window with its call, caller and
// unreferenced-procedure trees.
#pragma once

namespace features::chart {

// Registers Frm_Chart with the build's windows and starts the remembered states of its check boxes afresh.
void install();

}  // namespace features::chart
