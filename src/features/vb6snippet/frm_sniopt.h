// The snippet options dialog of the VB6 build: the Access build's dialog over a snippet index folder (one that
// holds "SnippetInfo.txt"), which reads the options file when it opens and writes it on register.
#pragma once

#include "features/snippets/frm_sniopt.h"

namespace vb6snp {

// The snippet options dialog of the VB6 build.
class Frm_SniOpt : public ::Frm_SniOpt {
  Q_OBJECT
 public:
  Frm_SniOpt();

 protected:
  void Form_Load() override;
  bool Chk_Opt_Fdr(const QString& folder) const override;
  QString Fdr_Prompt() const override { return QStringLiteral("選択対象 ： スニペット索引ファイル管理フォルダ"); }
  QString Fdr_Refused(const QString& folder) const override;
  QString Reg_Refused() const override { return QStringLiteral("指定フォルダにはスニペット索引ファイルがありません｡ "); }
  void Sav_Opt_Inf() override;
};

}  // namespace vb6snp
