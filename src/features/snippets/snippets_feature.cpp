#include "features/snippets/snippets_feature.h"

#include "features/snippets/frm_export.h"
#include "features/snippets/frm_insert.h"
#include "features/snippets/frm_sniopt.h"
#include "features/snippets/frm_snippet.h"
#include "features/snippets/frm_state.h"
#include "features/snippets/snp_file.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"

namespace features::snippets {

void install() {
  Features::registerForm<Frm_Export>(QStringLiteral("Frm_Export"));
  Features::registerForm<Frm_Insert>(QStringLiteral("Frm_Insert"));
  Features::registerForm<Frm_State>(QStringLiteral("Frm_State"));
  Features::registerForm<Frm_Snippet>(QStringLiteral("Frm_Snippet"));
  Features::registerForm<Frm_SniOpt>(QStringLiteral("Frm_SniOpt"));
  Con_Links::Lod_Snp_Opt = [] { Mod_Snp::Lod_Snp_Opt(); };
}

}  // namespace features::snippets
