// The boilerplate window Frm_Insert: the numbered boilerplate list, a coloured preview of the selected entry, and
// the commands that insert it at the caret and add, edit and delete entries (through the editor Frm_State). The
// list lives in Mod_Main::MMn_StaLs; the window never writes its file.
#pragma once

#include "ui/framework/tool_form.h"

#include <QStringList>

#include <memory>

class Cls_Split;

namespace vb::forms {
class ListView;
class RichTextBox;
class TextBox;
}  // namespace vb::forms

// The boilerplate window.
class Frm_Insert : public ToolForm {
  Q_OBJECT
 public:
  Frm_Insert();
  ~Frm_Insert() override;

  void Get_Inform(const QVariant& arg = {}) override;  // refresh: the boilerplate list
  void Run_Focus_Timer() override;  // the window's tick
  void FBt_Insert_Click();  // inserts the selected entry at the caret
  void FBt_Add_Click();  // adds an entry from the code's selection (99 at most)
  void FBt_Edit_Click();  // edits the selected entry in the boilerplate editor
  void FBt_Delete_Click();  // deletes the selected entry
  void FLv_Title_ItemClick();  // an entry picked: its preview

  // The exchange with the editor.
  QString FVl_Title;
  QString FVl_State;

  vb::forms::ListView& list() const { return *FLv_Title; }
  vb::forms::RichTextBox& preview() const { return *FRt_State; }
  vb::forms::TextBox& title() const { return *FTx_Title; }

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
  void FPc_State_Resize();
  // Rows for the well-formed entries; row text and tag the entry's number. The row of entry `select` (or the
  // first row) is selected and shown.
  void Set_Title(int select = 0);
  void Set_State();
  void Dsp_Preview(const QString& entryText);
  // The entry number of the selected row; 0 when none.
  int selectedEntry() const;
  void focusAdd();

  std::unique_ptr<Cls_Split> FOb_Split;
  vb::forms::ListView* FLv_Title = nullptr;
  vb::forms::RichTextBox* FRt_State = nullptr;
  vb::forms::TextBox* FTx_Title = nullptr;
  QStringList shown_;  // the list the rows were made from
  bool FVl_BsyFg = false;
  bool resizing_ = false;
};
