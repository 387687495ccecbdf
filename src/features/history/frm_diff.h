// The code-diff window: a snapshot folder chosen or named, the project's code saved into it, the modules that
// differ from it listed, one module (or all) compared line by line and shown as coloured text grouped by
// procedure, a click jumping to the code, and the view copied as text or rich text.
#pragma once

#include "ui/framework/tool_form.h"

#include <QString>
#include <QStringList>

namespace vb::forms {
class ComboBox;
class Label;
class RichTextBox;
}  // namespace vb::forms

// The code-diff window.
class Frm_Diff : public ToolForm {
  Q_OBJECT
 public:
  Frm_Diff();
  ~Frm_Diff() override;

  void Get_Inform(const QVariant& arg) override;  // refresh: the folder's modules and their state
  void Run_Focus_Timer() override;  // the window's tick
  void FBt_AddBF_Click();  // makes a new snapshot folder under the chosen upper folder
  // 0 saves the project's code into the folder, 1 opens the folder-diff dialog, 2 lists the modules that differ.
  void FBt_Diff_Click(int index);
  void FBt_SelCf_Click(int index);  // chooses the snapshot folder
  void FPc_Base_Resize();  // lays out the window's panes
  void FMn_Clip_Click(int index);  // copies the comparison in the format of the menu item
  // The view's click at a text position (what a click on FRt_Code does at its caret).
  void clickAt(int position);

  // What the window holds, for the folder-diff dialog and for tests.
  QString folder() const;
  void setFolder(const QString& path);
  QString status() const;
  const QStringList& records() const { return FVl_DifCl; }
  const QStringList& rows() const { return FLs_Diff; }
  QString viewText() const;
  QString rtf() const { return FVl_RtfTx; }
  QStringList moduleItems() const;
  void chooseModule(int index);
  bool changedSinceComparison() const;
  // The stamp source of the folder names and the comparison times (the clock of the services).
  void Set_Dif_Mdl();

 protected:
  void layoutControls() override;

 private:
  void Sav_Dif_Cod();
  void Dsp_Dif_Cod();
  bool Get_Dif_Cod(const QString& component, int type);
  void Set_Res_Lin();
  void Set_Res_Lop(int index);
  bool Chk_Inp_Fld();
  void Form_KeyUp(int& key, int shift);
  void Dsp_PUp_Mnu();
  void aborted();
  vb::forms::RichTextBox& view() const;
  vb::forms::ComboBox& modules() const;
  vb::forms::Label& folderLabel() const;
  bool moduleOrder() const;
  bool aboveBelow() const;

  QStringList FVl_DifCl;
  QStringList FLs_Diff;
  QString FVl_MdlFt;
  QString FVl_DifTS;
  QString FVl_NewFd;
  QString FVl_RtfTx;
  bool FVl_FstAc = true;
  bool FVl_GetFg = false;
  int FVl_MsBtn = 0;
  bool setting_ = false;
};

// The time stamp "YYMMDDHHMMSS" of now, by the services' clock.
QString Dif_Now_Stamp();
