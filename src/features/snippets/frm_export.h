// The disabled-code window Frm_Export: the blocks taken out of the project's modules, the lines selected in the
// code pane or one block in a read-only code view, and two buttons whose meaning follows the mode: export the
// selection or cancel it, import the shown block at the caret or delete it.
#pragma once

#include "ui/framework/tool_form.h"

#include <QString>

#include <memory>

class Cls_Split;

namespace vb::forms {
class ListView;
class RichTextBox;
}  // namespace vb::forms

// The disabled-code window.
class Frm_Export : public ToolForm {
  Q_OBJECT
 public:
  Frm_Export();
  ~Frm_Export() override;

  void Get_Inform(const QVariant& arg = {}) override;  // refresh: the disabled-code blocks of the project
  void Run_Focus_Timer() override;  // the window's tick: the focus to the list or the code view under the mouse
  void FBt_Export_Click();  // takes the selected lines out into a new block ("E"), or puts the block back ("I")
  void FBt_Delete_Click();  // clears the selection ("E"), or deletes the selected block
  void FLv_Title_ItemClick();  // a block picked: shows its code

  // "E" export, "I" import, "S" list with guidance, "N" no blocks; empty before the first refresh.
  const QString& mode() const { return FVl_Mode; }
  vb::forms::ListView& list() const { return *FLv_Title; }
  vb::forms::RichTextBox& view() const { return *FRt_Code; }

  // The code view's text of a block or a selection: lines indented by more than four blanks at least are moved
  // left to four blanks of indentation; every line ends in CR LF.
  static QString Edt_Dsp_Txt(const QString& text);

 protected:
  void layoutControls() override;

 private:
  void buildControls();
  void Form_Load();
  void refresh();
  void Form_KeyUp(int keyCode, int shift);
  void Form_Unload();
  void FPc_Base_Resize();
  void FOb_Split_Resize();
  void Set_Title();
  void Set_Code(const QString& no);
  void Set_Exp_Cod(const QString& text);
  void Set_Cmd_Btn();
  void Sav_Frm_Inf();
  void Dsp_Code(const QString& text, const QString& title);
  void Dsp_Guide(const QString& text);
  void Del_Item();

  std::unique_ptr<Cls_Split> FOb_Split;
  vb::forms::ListView* FLv_Title = nullptr;
  vb::forms::RichTextBox* FRt_Code = nullptr;
  QString FVl_Mode;
  bool FVl_BsyFg = false;
  bool resizing_ = false;
};
