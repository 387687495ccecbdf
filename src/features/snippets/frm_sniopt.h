// The snippet options dialog Frm_SniOpt: user name, company name, snippet folder (chosen, never typed) and the
// indent correction of INSERT OUTSIDE and COMMENT OUT snippets. It stores into the options in memory only; the VB6
// build's dialog takes another kind of snippet folder and writes the options file (its own hooks below).
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

// The snippet options dialog.
class Frm_SniOpt : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_SniOpt();
  ~Frm_SniOpt() override;
  void FBt_Setup_Click();  // checks and saves the options
  void FBt_Foldr_Click();  // chooses the snippet folder

 protected:
  virtual void Form_Load();
  // The snippet folder the dialog accepts, the texts that refuse another, and what a register stores.
  virtual bool Chk_Opt_Fdr(const QString& folder) const;
  virtual QString Fdr_Prompt() const { return QStringLiteral("選択対象 ： スニペットフォルダ"); }
  virtual QString Fdr_Refused(const QString& folder) const;
  virtual QString Reg_Refused() const { return QStringLiteral("選択フォルダの配下にはスニペットファイルがありません｡ "); }
  virtual void Sav_Opt_Inf() {}

 private:
  void Form_Unload();
  Mod_Entry::Wrappers wrappers_;
};
