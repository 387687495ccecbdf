// The windows of the editing commands: the line-label dialog, the line-jump window and the trace-statement
// dialog.
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <optional>

namespace vb::forms {
class CheckBox;
class ComboBox;
class Label;
class OptionButton;
class PictureBox;
class StatusBar;
class TextBox;
}  // namespace vb::forms

// Sets or removes numeric line labels in the procedure at the caret, its module, or every module.
class Frm_LinNo : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_LinNo();
  void FBt_Start_Click();  // sets or removes the line labels in the chosen scope
  void FBt_Cancel_Click();  // closes the dialog
  // Labels every module in scope (mode 1 set, 2 remove) with the scope stored in the settings.
  void Set_LinNo(int mode);

 private:
  // Labels the members of the component MRf_CmpOb (every member, or only `memberKey` for the procedure scope).
  void Set_LNo_Lop(int mode, const QString& memberKey);
  void Form_Load();
  void Form_Activate();
  Mod_Entry::Wrappers wrappers_;
};

// Puts the caret on a line of a chosen module and selects it; closes once another window comes to the front.
class Frm_Jump : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_Jump();
  void FBt_Jump_Click();  // puts the caret on the line and selects it
  void FCx_MdlNm_Click();  // shows the chosen module's code window
  void FTm_Check_Timer();  // closes the window once another window is in front

 private:
  void Form_Load();
  void fitLineBox();  // widens the line box to hold its longest number in its font
  Mod_Entry::Wrappers wrappers_;
  bool filling_ = false;
};

// Sets, updates or removes the trace statements of the procedures in scope; copies execution statistics.
class Frm_Trace : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_Trace();
  void FBt_Start_Click();  // sets, updates or removes the trace statements in the chosen scope
  void FBt_Cancel_Click();  // closes the dialog
  void FMn_SetIf_Click();  // fills the dialog for setting the trace statements
  void FMn_CpyIf_Click();  // copies the execution statistics of a chosen trace file
  // Sets (mode 1) or removes (mode 2) the trace lines in the stored scope.
  void Set_Trace(int mode);
  // The statistics text for the clipboard from the statistics file's text; empty header check fails -> nullopt.
  static std::optional<QString> Stat_Text(const QStringList& fileLines);

 private:
  void Form_Load();
  void Form_Activate();
  void FOp_SyrKb_Click(int index);
  void Set_Tra_Mdl(int mode);
  void Set_Tra_Mem(int mode);
  Mod_Entry::Wrappers wrappers_;
  QString caretModule_, caretMember_;
  int scope_ = 0;
  int changes_ = 0;
};
