#include "features/search/search_feature.h"

#include "core/hooks/hook_links.h"
#include "core/services/srv_links.h"
#include "features/search/frm_popup.h"
#include "features/search/frm_replace.h"
#include "features/search/frm_search.h"
#include "features/search/src_engine.h"
#include "features/search/src_views.h"
#include "ui/framework/feature_registry.h"

namespace features::search {

void install() {
  Src_Eng::Edition = {};
  Features::registerForm<Frm_Search>(QStringLiteral("Frm_Search"));
  Features::registerForm<Frm_Replace>(QStringLiteral("Frm_Replace"));
  Features::registerForm<Frm_PopUp>(QStringLiteral("Frm_PopUp"));
  // A jump from the search window selects a hit of the current view on the line: its hit texts, matched anywhere in
  // a word when the view is a text search for parts of words.
  Srv_Links::searchHits = [] {
    const Mod_Search::SrcSlot& v = Mod_Search::View();
    return Srv_Links::SearchHits{v.MMn_SVwCl, v.MMn_SVwKd <= 0 && v.MMn_SVwOp == 0};
  };
  const auto previousMode = Hook_Links::listMode;
  Hook_Links::listMode = [previousMode](const QString& form) {
    if (form == QLatin1String("Frm_Search")) return int(Src_Eng::FVl_LstMd);
    return previousMode ? previousMode(form) : 1;
  };
  const auto previousSet = Hook_Links::setListMode;
  Hook_Links::setListMode = [previousSet](const QString& form, int mode) {
    if (form == QLatin1String("Frm_Search")) Src_Eng::FVl_LstMd = mode;
    else if (previousSet) previousSet(form, mode);
  };
  const auto previousView = Hook_Links::currentView;
  Hook_Links::currentView = [previousView](const QString& form) {
    if (form == QLatin1String("Frm_Search")) return int(Mod_Search::MMn_SrcVw);
    return previousView ? previousView(form) : 0;
  };
}

}  // namespace features::search
