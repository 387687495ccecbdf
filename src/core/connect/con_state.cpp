#include "core/connect/con_state.h"

namespace Mod_Main {

void con_reset() {
  MMn_KWdTx.reset();
  MMn_KWdBn.reset();
  MMn_TwpPX = MMn_TwpPY = 15;
  MMn_LinHT = MMn_RowHT = MMn_LinPC = 0;
  MMn_ColSp = QStringLiteral("\t");
  MMn_ColS2 = QStringLiteral(" ");
  MMn_SnpEn = MMn_VerUp = false;
  MMn_StaEr.clear();
  MMn_CrtCp = MMn_CrtDt = 1;
  MMn_CrtLv = 0;
  MMn_IfmEv = 1;
  MMn_IfmPS = 0;
}

}  // namespace Mod_Main

namespace Con_Links {

namespace {
QSet<QString>& formSet() {
  static QSet<QString> s;
  return s;
}
QStringList& formList() {
  static QStringList l;
  return l;
}
}  // namespace

void addForm(const QString& name) {
  if (formSet().contains(name.toLower())) return;
  formSet().insert(name.toLower());
  formList().append(name);
}
bool hasForm(const QString& name) { return formSet().contains(name.toLower()); }
QStringList forms() { return formList(); }

void reset() {
  Lod_Snp_Opt = nullptr;
  releaseWord = nullptr;
  formSet().clear();
  formList().clear();
}

}  // namespace Con_Links
