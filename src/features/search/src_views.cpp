/*
 * Keeps the array of result views in order: collects distinct hit texts in the current slot and
 * returns slots to their defaults.
 */
#include "features/search/src_views.h"

namespace Mod_Search {

void Add_Hit_Txt(const QString& text) {
  SrcSlot& v = View();
  if (!text.isEmpty() && !v.MMn_SVwCl.contains(text, Qt::CaseInsensitive)) v.MMn_SVwCl.append(text);
}

void Rst_Res_Viw(int view) {
  if (view < 0 || view >= kSlotCount) return;
  SrcSlot& s = MMn_SrcSl[size_t(view)];
  const bool loaded = s.MMn_SVwLd;
  s = SrcSlot{};
  s.MMn_SVwLd = loaded;
}

void Int_Res_Viw(int count) {
  MMn_SrcVC = qBound(3, count, 30);
  for (int i = 0; i < kSlotCount; ++i) {
    Rst_Res_Viw(i);
    // Rst_Res_Viw preserves this flag, so a fresh window has to set it for each slot itself.
    MMn_SrcSl[size_t(i)].MMn_SVwLd = i == 1;
  }
  MMn_SrcVw = 1;
}

void reset() {
  for (SrcSlot& s : MMn_SrcSl) s = SrcSlot{};
  MMn_SrcVw = 1;
  MMn_SrcVC = 10;
  MMn_SrcGd = false;
}

}  // namespace Mod_Search
