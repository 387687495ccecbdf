// Whether the code in the current view's scope changed after its search.
#include "features/search/src_engine.h"

#include "core/analysis/mod_ref.h"
#include "core/services/sub_history.h"
#include "platform/scripting/place_guard.h"

namespace Src_Eng {

void Set_Edt_Inf() {
  VB_PLACE("Frm_Search -> Set_Edt_Inf");
  Mod_Search::SrcSlot& v = Mod_Search::View();
  // A view without a stamp holds no search (never run, or it found nothing): it shows no result that a change could
  // outdate, and every stamp would compare greater than its empty one.
  if (v.MMn_SVwCh || v.MMn_SVwTs.isEmpty()) return;
  QString stamp;
  if (v.MMn_SVwSc == 0) {
    Prc_Upd_Inf(1, 2, v.MMn_SVwCM + u'.' + v.MMn_SVwCP, stamp);
  } else if (v.MMn_SVwSc == 1) {
    Prc_Upd_Inf(1, 1, v.MMn_SVwCM, stamp);
  } else {
    stamp = Mod_Ref::MRf_ChgTS;
  }
  if (!stamp.isEmpty() && stamp.left(12) > v.MMn_SVwTs) v.MMn_SVwCh = true;
  if (v.MMn_SVwCh) {
    v.MMn_SVwRp = false;
    v.MMn_SVwUd = false;
  }
}

}  // namespace Src_Eng
