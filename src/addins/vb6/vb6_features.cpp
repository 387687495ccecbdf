// The features the VB6 build holds: the shared features, the disabled-code and boilerplate windows, and the VB6
// edition's own procedures. A feature that joins the build adds its call here (or in the shared list when both
// editions hold it). Commands of a feature that is missing stay on the bars, disabled. The Access build's snippet
// picker and its options are replaced by the VB6 build's snippet assistant, installed after them.
#include "addins/server/addin_server.h"

#include "features/snippets/snippets_feature.h"
#include "features/sqlassist/sqlassist_feature.h"
#include "features/vb6snippet/vb6snippet_feature.h"
#include "hosts/vb6/vb6_feature.h"

namespace addin {

void installFeatures() {
  installSharedFeatures();
  features::snippets::install();
  features::vb6snippet::install();
  features::sqlassist::install();
  hosts::vb6::install();
}

}  // namespace addin
