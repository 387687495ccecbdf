// The definition pop-up: beside the caret, the definition of the word the programmer held the mouse on (the code
// of a procedure, or the text describing a declaration or a control), with links to the control-structure window
// or a search for the element, and to the definition line and back. A click on a line of a procedure's code jumps
// there.
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

namespace vb::forms {
class Label;
class RichTextBox;
}  // namespace vb::forms

// The pop-up over the code window: the definition of the caret's word, its calls and two link labels.
class Frm_PopUp : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_PopUp();
  ~Frm_PopUp() override;

  void FLb_SLine_Click();  // jumps to the definition's line, or back to where the caret was
  void FLb_DspCS_Click();  // opens the control-structure or search window for the word
  void FRt_Info_Click();  // a click in the definition text: selects the clicked line of the member
  vb::forms::RichTextBox* info() const { return FRt_Info; }
  vb::forms::Label* lineLink() const { return FLb_SLine; }
  vb::forms::Label* elementLink() const { return FLb_DspCS; }

 private:
  void Form_Load();
  void Form_Resize();
  void Form_Activate();
  void Form_Unload();
  void Set_Prc_Lin();
  void Set_Def_Lin();
  void focusBack();
  static int widestLine(const QStringList& lines);

  vb::forms::RichTextBox* FRt_Info = nullptr;
  vb::forms::Label* FLb_DspCS = nullptr;
  vb::forms::Label* FLb_SLine = nullptr;
  Mod_Entry::Wrappers wrappers_;
  bool resizing_ = false;
  // The text as the layout left it after putting a line before it; when the text shown is another, its first line
  // was already blank and is the procedure's first line.
  QString paddedText_;
};
