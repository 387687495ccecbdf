// The control-structure window: one procedure as an outline of its control statements, calls and comments in up to
// 30 views, the header rows of the shown and the edited procedure, the display options, the view list and the
// procedure history, navigation from an outline line to the code, the display level and copies.
#pragma once

#include "ui/framework/tool_form.h"

#include <QList>
#include <QString>

namespace vb::forms {
class CheckBox;
class CommandButton;
class Label;
class ListView;
class Menu;
class OptionButton;
class PictureBox;
class RichTextBox;
class UpDown;
}  // namespace vb::forms

// The control-structure window.
class Frm_Control : public ToolForm {
  Q_OBJECT
 public:
  Frm_Control();
  ~Frm_Control() override;

  // Refresh from the code window (arg 1: the focus tick has just given the window the focus).
  void Get_Inform(const QVariant& arg) override;
  void Run_Focus_Timer() override;  // the window's tick

  // 0 builds a view for the caret's procedure (or the requested definition), 1 rebuilds the current view.
  void Dsp_Start_Proc(int index);
  // Selects the caret's line in the current view; without cdWin the view also scrolls to it.
  void Syn_Dsp_Pos(bool cdWin);
  // The header rows, the code-changed banner and the enabled state of the commands.
  void Edt_Dsp_Btn();

  // The views: reset one (mode 1 also creates its box, 2 destroys it), take one for a procedure, show the current
  // one with its options, and bring the one picked in the view list to the front.
  void Clr_Res_Viw(int view, int mode);
  // Shows the view of the member, built anew when it has none.
  void Set_Res_Viw(const QString& module, const QString& member);
  void Chg_Res_Viw(bool focus);  // shows the current view's result box and settings
  void Alg_Res_Viw();  // moves the view picked in the history list to the front of the view order
  const QList<int>& viewOrder() const { return ViwOdr; }

  // The view list and the procedure history list.
  void Dsp_Hst_Viw();
  void Dsp_DDL_Viw();  // shows the drop-down list of the procedures shown
  void Set_DDL_Inf();  // shows the procedure picked in the drop-down list
  void FMn_LstAl_Click(int index);  // clears the checked, unchecked or all views
  void FMn_LstDl_Click();  // deletes the drop-down list's entries from the picked one on

  // Commands.
  void FBt_Start_Click(int index);
  void FBt_CanBd_Click();  // drops the emphasised words and builds the view again
  void FBt_SLine_Click();  // goes back to the position the view was built from
  void FBt_Align_Click();  // re-indents the procedure's code
  void FBt_RevRH_Click();  // switches the result layout (the button shows ▲ or ▼)
  void Dsp_PUp_Mnu();  // the result's pop-up menu
  void FMn_Clip_Click(int index);  // copies the result in the format of the menu item

  // The result box: a click (or Enter) on a line goes to its code, or into the procedure a call line names.
  void FRt_Result_Click();
  // The display level changed.
  void FUd_DLev_Change();

  // The display options.
  void FOp_State_Click(int index);
  void FOp_Scope_Click(int index);  // chooses the scope: the whole procedure or from the selected line
  void FCk_DCom_Click(int index);  // switches a kind of comment on or off and rebuilds when the settings ask
  void displayItemClicked(const QString& box);

  void FPc_Base_Resize();  // lays out the result area and enables the buttons
  vb::forms::RichTextBox* resultBox(int view) const;
  int listMode() const { return FVl_LstMd; }
  void setListMode(int mode) { FVl_LstMd = mode; }
  int displayLevel() const { return FVl_DspLv; }
  int mouseButton() const { return FVl_MsBtn; }
  void setMouseButton(int b) { FVl_MsBtn = b; }

 protected:
  void layoutControls() override;
  // The list-size button names the setting it switches: "▲" fixed below the header, "▼" adjusted automatically.
  // Its tip speaks of the view size when the window opens and of the list size once it has been clicked.
  void showListSize(int mode, const QString& word);

 private:
  void refresh(const QVariant& arg);  // the body of Get_Inform, under its error routine
  void buildControls();
  void buildOptions(vb::forms::PictureBox& info);
  void buildMenus();
  void buildLists();
  void Form_Load();
  void Form_KeyUp(int& keyCode, int shift);
  void Src_Main();
  void Set_Res_RTx();
  void fillRow(vb::forms::ListView& list, const QString& module, const QString& member, const QString& tag,
               bool star, const QString& caretMdl, const QString& caretMem);
  bool codeChanged(int view);
  int selectedState() const;
  void setDisplayItem(const QString& box, int value);

  vb::forms::PictureBox* FPc_CmdBt = nullptr;
  vb::forms::PictureBox* FPc_Base = nullptr;
  vb::forms::PictureBox* FPc_ChgMM = nullptr;
  vb::forms::UpDown* FUd_DLev = nullptr;
  vb::forms::Label* FLb_DLev = nullptr;
  vb::forms::Menu* FMn_Popup = nullptr;

  QList<int> ViwOdr;
  QStringList calls_;  // the calls of the procedure being built: "callee TAB call lines"
  int FVl_LstMd = 1;
  int FVl_MsBtn = 0;
  int FVl_MaxLv = 0;
  int FVl_DspLv = 77;
  int FVl_SelSL = -1;
  bool FVl_LvChg = false;
  bool FVl_RunFg = false;
  bool FVl_ScpFg = false;
  bool loaded_ = false;
};
