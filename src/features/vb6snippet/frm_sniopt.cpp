#include "features/vb6snippet/frm_sniopt.h"

#include <exception>

#include "core/services/error_routine.h"
#include "features/vb6snippet/snp_index.h"
#include "ui/framework/mod_apidf.h"

namespace vb6snp {

Frm_SniOpt::Frm_SniOpt() {
  setTag(QStringLiteral("2011"));
  setHelpContextID(2011);
  KeyDown.connect([this](int& key, int shift) {
    if (key != 112 || shift != 0) return;
    Error_Dis_E(QStringLiteral("Frm_SniOpt -> Form_KeyDown"), [this] { Mod_ApiDf::Disp_Help(HelpContextID()); });
  });
}

void Frm_SniOpt::Form_Load() {
  // The dialog reads the options file again as it opens. A file that is refused leaves the options as they were:
  // the dialog still opens as itself, marked as the open modal dialog and showing those options, and then says why.
  std::exception_ptr refused;
  try {
    Lod_Snp_Opt();
  } catch (...) {
    refused = std::current_exception();
  }
  ::Frm_SniOpt::Form_Load();
  if (refused) std::rethrow_exception(refused);
}

bool Frm_SniOpt::Chk_Opt_Fdr(const QString& folder) const { return Chk_Snp_Idx(folder); }

QString Frm_SniOpt::Fdr_Refused(const QString& folder) const {
  return QStringLiteral("「") + folder + QStringLiteral("」には、|スニペット索引ファイルがありません｡ ");
}

void Frm_SniOpt::Sav_Opt_Inf() { Sav_Snp_Opt(); }

}  // namespace vb6snp
