// The property-setting dialog of the control information: name, tab order, flags, caption or control source, tip
// text, tag, help context, position and size in centimetres and font of the control selected in the
// control-information window; writes back what changed and refreshes the control list.
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <QVariant>

#include <array>
#include <utility>
#include <vector>

namespace msaccess {
class Control;
}
namespace vb::forms {
class Label;
class TextBox;
}  // namespace vb::forms

// The property-setting dialog.
class Frm_CtlInfo : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_CtlInfo();
  void FBt_Cancel_Click();  // closes without changes
  void FBt_FontS_Click();  // chooses the control's font in the font dialog and shows a sample
  void FBt_Update_Click();  // writes the entered properties to the control, each checked first
  msaccess::Control* control() const { return control_; }

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  void FTx_CtlNm_Validate();
  void Get_Pro_Txt(vb::forms::TextBox& field, const QString& text, int error);
  void Get_Pro_Bol(vb::forms::Label& label, const QString& text, int error);
  static bool Cnv_Pro_Bol(const QString& text);
  static void Upd_Pro_Bol(vb::forms::Label& label);
  void showFontSample();
  // Writes one phase-one property; on a refusal shows the message, focuses the field and answers false.
  bool trial(const char* property, const QVariant& value, vb::forms::Control& field, const std::function<QString(int, const QString&)>& message);
  void refreshList();

  Mod_Entry::Wrappers wrappers_;
  msaccess::Control* control_ = nullptr;
  bool focusPlaced_ = false;  // the first activation since the load has placed the focus
  std::array<double, 4> kept_{};
  QString fontName_;  // the font name as the control has it (the sample may show a substitute)  // left, top, width, height in cm as the dialog opened
};

// The tab-order dialog: states the rule of the bulk tab-order correction, asks and runs it. Only the edition with
// its own forms designer has a correction; here the question is asked and nothing changes.
class Frm_TabOdr : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_TabOdr();
  void FBt_Cancel_Click();  // closes the dialog
  void FBt_Start_Click();  // asks, then runs the correction where the edition has one

 private:
  void Form_Load();
  void Set_Tab_Odr();
  Mod_Entry::Wrappers wrappers_;
};
