// The search window: the list of search kinds with its option controls, the search-word box, the result views
// (one rich-text box per view, stacked), the command buttons and the pop-up menu. The search itself is the
// engine of src_engine.h; the window keeps its controls and the engine's conditions in step.
#pragma once

#include "ui/framework/tool_form.h"

#include <QList>
#include <QString>

namespace vb::forms {
class CheckBox;
class ComboBox;
class CommandButton;
class Label;
class ListView;
class Menu;
class OptionButton;
class PictureBox;
class RichTextBox;
class TextBox;
}  // namespace vb::forms
namespace Mod_Search {
struct SrcSlot;
}

// The search window: search conditions, result views and their histories.
class Frm_Search : public ToolForm {
  Q_OBJECT
 public:
  Frm_Search();
  ~Frm_Search() override;

  // Refresh from the code window: pending search requests, the word selected at the caret, the changed-code flag.
  void Get_Inform(const QVariant& arg) override;
  void Run_Focus_Timer() override;  // the window's tick: moves the focus into the result when asked

  // The option matrix: the controls a kind offers, reset for the new kind, and a new search when the setting asks.
  void FCx_Object_Click();
  // Layout of the result area and the enabled state of the five command buttons.
  void FPc_Base_Resize();

  void FBt_Start_Click();  // starts a search with the window's conditions
  void FBt_Update_Click();  // searches the current view's conditions again
  void FBt_SLine_Click();  // goes back to the position the search started from
  void FBt_Replace_Click();  // opens the replacement dialog for the current view
  void FBt_Redo_Click();  // undoes the last replacement and searches again
  void FBt_RevRH_Click();  // switches the result layout (the button shows ▲ or ▼)

  // The result box of the current view: a click (or Enter after a left click) on a line jumps to its code.
  void FRt_Result_Click();
  void FMn_Clip_Click(int index);  // copies the result in the format of the menu item
  void Dsp_PUp_Mnu();  // shows the result's pop-up menu

  // The views: choose one for a new search, show the current one, reset one (mode 0 reset, 1 reset and create its
  // box, 2 reset and destroy its box), and bring the view picked in the view list to the front.
  void Set_Res_Viw();
  void Chg_Res_Viw(bool focus);  // shows the current view's result box and conditions
  void Clr_Res_Viw(int view, int mode);  // empties a view (mode: the result only, or its conditions too)
  void Alg_Res_Viw();  // moves the view picked in the history list to the front of the view order
  // The view order, most recent first.
  const QList<int>& viewOrder() const { return FVl_ViwOd; }

  // The view list (views holding a result, most recent first) and the saved-conditions list.
  void Dsp_Hst_Viw();
  void Dsp_DDL_Viw();  // shows the drop-down list of the search words used
  // Clears the checked (0), unchecked (1) or all (2) views of the view list.
  void FMn_LstAl_Click(int mode);
  // Applies the condition of the selected row of the saved-conditions list and searches again.
  void Set_DDL_Wrd();
  // Deletes the selected saved condition and every older one.
  void FMn_LstDl_Click();
  // Records the current view's conditions in the condition history when it holds hits.
  void Edt_Src_Inf();

  // Replace and undo of the current view's hits: false when nothing was written because the code no longer
  // holds what the search (or the replacement) recorded.
  bool Rep_Word();
  bool Rdo_Word();  // writes the lines of the last replacement back; false when that failed
  // Runs the search of the current view again after its code changed, marks the view, and focuses its results.
  void reSearch(const std::function<void(Mod_Search::SrcSlot&)>& mark);

  // The kind of the selected row (77 for a separator), as the search reads it.
  int selectedRowKind() const;
  // The list position of the procedure-reference row.
  int refRow() const { return FVl_RefIx; }
  vb::forms::RichTextBox* resultBox(int view) const;
  int mouseButton() const { return FVl_MsBtn; }

 protected:
  void layoutControls() override;

 private:
  void refresh();  // the body of Get_Inform, under its error routine
  void buildControls();
  void buildLists();
  void placeDesign();
  void prepareLists();
  void Form_Load();
  void Form_KeyUp(int& keyCode, int shift);
  void resultKeyUp(int& keyCode, int shift);
  void resultKeyDown(int& keyCode, int shift);
  void resultKeyPress(int& keyAscii);
  void resultMouseUp(int button);
  void srcWdChange();
  void srcWdKeyPress(int& keyAscii);
  void optionClicked(const QString& group, int index);
  void checkClicked(const QString& name);
  void researchOnChange();
  void syncConditions();
  void installEngineUi();
  void showResult();
  void Set_Edt_Inf();
  int optionIndex(const QString& group) const;
  void selectOption(const QString& group, int index);
  void setCheck(const QString& name, int value);
  void selectRow(int row);
  void setEnabledIfChanged(vb::forms::Control* c, bool on);
  void markScope(int red);

  vb::forms::ComboBox* FCx_Object = nullptr;
  vb::forms::TextBox* FTx_SrcWd = nullptr;
  vb::forms::PictureBox* FPc_Base = nullptr;
  vb::forms::PictureBox* FPc_CmdBt = nullptr;
  vb::forms::PictureBox* FPc_HitCn = nullptr;
  vb::forms::Label* FLb_HitCn = nullptr;
  vb::forms::PictureBox* FPc_ChgMM = nullptr;
  vb::forms::Menu* FMn_Popup = nullptr;

  QList<int> FVl_ViwOd;
  int FVl_RefIx = -1;
  int FVl_MsBtn = 0;
  bool FVl_InfRn = false;
  bool loaded_ = false;
};
