// The SQL assistant Frm_SQLCp: a pop-up of the code window that shows, coloured, the SQL the procedure at the
// caret builds in its conversion variables (with the SQL of the procedures it calls) in the values or the names
// view, copies it, and turns SQL text from the clipboard into code that appends it to a conversion variable.
#pragma once

#include "features/sqlassist/sql_text.h"
#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"
#include "ui/framework/frm_util.h"

#include <array>

namespace vb::forms {
class Label;
class Menu;
class PictureBox;
class RichTextBox;
}  // namespace vb::forms

// The SQL assistant.
class Frm_SQLCp : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_SQLCp();
  ~Frm_SQLCp() override;

  void FMn_Copy_Click();  // copies the SQL shown
  // Turns the SQL text of the clipboard into code for the conversion variable of the index.
  void FMn_CnvCd_Click(int index);
  void FMn_RevVC_Click(int index);  // shows the SQL with the variables' values (0) or their names (1)

  vb::forms::RichTextBox& view() const { return *FRt_SQLCd; }
  vb::forms::Label& copyLabel() const { return *FLb_Copy; }
  vb::forms::Label& convertLabel(int i) const { return *FLb_CnvCd[size_t(i)]; }
  vb::forms::Label& viewLabel(int i) const { return *FLb_RevVC[size_t(i)]; }
  const QString& moduleName() const { return FVl_MdlNm; }
  const QString& memberName() const { return FVl_MemNm; }
  int viewMode() const { return FVl_DspMd; }
  const Mod_SqlCp::SqlNames& names() const { return names_; }

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload();
  void Sav_Frm_Inf();
  void Dsp_Sql_Cod();
  void Dsp_PUp_Mnu();
  void FRt_SQLCd_KeyUp(int keyCode, int shift);
  QStringList variables() const;
  void showText(const QString& text);

  vb::forms::PictureBox* FPc_CmdLB = nullptr;
  vb::forms::PictureBox* FPc_SQLCd = nullptr;
  vb::forms::RichTextBox* FRt_SQLCd = nullptr;
  vb::forms::Label* FLb_Copy = nullptr;
  std::array<vb::forms::Label*, 6> FLb_CnvCd{};
  std::array<vb::forms::Label*, 2> FLb_RevVC{};
  vb::forms::Menu* FMn_PopUp = nullptr;
  std::array<vb::forms::Menu*, 6> FMn_CnvCd{};

  Mod_Entry::Wrappers FVl_WrpCl;
  bool FVl_ActFg = false;
  int FVl_DspMd = 0;
  QString FVl_MdlNm, FVl_MemNm, FVl_SqlTx;
  Mod_SqlCp::SqlNames names_;
  bool loaded_ = false;
  bool resizing_ = false;
};
