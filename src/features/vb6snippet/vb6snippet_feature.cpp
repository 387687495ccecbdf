#include "features/vb6snippet/vb6snippet_feature.h"

#include "features/vb6snippet/frm_sniopt.h"
#include "features/vb6snippet/frm_snippet.h"
#include "features/vb6snippet/snp_index.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"

namespace features::vb6snippet {

void install() {
  Features::registerForm<vb6snp::Frm_Snippet>(QStringLiteral("Frm_Snippet"));
  Features::registerForm<vb6snp::Frm_SniOpt>(QStringLiteral("Frm_SniOpt"));
  Con_Links::Lod_Snp_Opt = [] { vb6snp::Lod_Snp_Opt(); };
}

}  // namespace features::vb6snippet
