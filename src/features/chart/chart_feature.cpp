#include "features/chart/chart_feature.h"

#include "features/chart/chart_state.h"
#include "features/chart/frm_chart.h"
#include "ui/framework/feature_registry.h"

namespace features::chart {

void install() {
  Mod_Main::chart_window_defaults();
  Features::registerForm<Frm_Chart>(QStringLiteral("Frm_Chart"));
}

}  // namespace features::chart
