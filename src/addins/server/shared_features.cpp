// The features both editions hold, in the order they join the build.
#include "addins/server/addin_server.h"

#include "connect/connect.h"
#include "features/chart/chart_feature.h"
#include "features/control/control_feature.h"
#include "features/controlinfo/controlinfo_feature.h"
#include "features/documents/documents_feature.h"
#include "features/editing/editing_feature.h"
#include "features/history/history_feature.h"
#include "features/options/options_feature.h"
#include "features/search/search_feature.h"
#include "features/structure/structure_feature.h"
#include "features/values/values_feature.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"

namespace addin {

void installSharedFeatures() {
  Con_Links::reset();
  Features::reset();
  Connect::Clr_Cmds();
  features::options::install();
  features::editing::install();
  features::search::install();
  features::history::install();
  features::controlinfo::install();
  features::chart::install();
  features::structure::install();
  features::control::install();
  features::values::install();
  features::documents::install();
}

}  // namespace addin
