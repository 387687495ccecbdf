// The property-setting dialog of the VB6 edition: the common design-time properties of the control selected in the
// control-information window, read from and written to the VB6 forms designer (name, array index, tab order and
// stop, enabled, visible, caption, tip text, tag, help context, position and size in twips, font).
#pragma once

#include "hosts/vb6/designer_selection.h"

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <array>

namespace vb::forms {
class Label;
class TextBox;
}  // namespace vb::forms

// The property-setting dialog of the VB6 edition.
class Frm_CtlInfoVB6 : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_CtlInfoVB6();
  void FBt_Cancel_Click();  // closes without changes
  void FBt_FontS_Click();  // chooses the control's font and shows a sample
  void FBt_Update_Click();  // writes the entered properties to the control, each checked first
  vb6designer::VBControl* control() const;

  int FVl_OrgIx = -1;                           // "Index" at load; negative outside a control array
  std::array<float, 4> FVl_OrgPs{};             // "Left", "Top", "Width", "Height" at load (twips)

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  void FTx_CtlNm_Validate();
  static void Upd_Pro_Bol(vb::forms::Label& label);
  // Refused by the designer: the message, the focus on the field, false.
  bool refuse(const QString& message, vb::forms::Control& field);
  void refreshList();

  Mod_Entry::Wrappers FVl_WrpCl;
  hosts::vb6::DesignerControls FVl_CtlOb;  // the control edited, with its designer
  QString fontName_;  // the font name as the control has it (the sample may show a substitute)
  bool focusPlaced_ = false;  // the first activation since the load has placed the focus
};
