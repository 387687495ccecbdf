// The program's own message window: a title band with the product title, an icon, the message lines and one to
// three buttons; sized to the text, centred on its owner, topmost, answered by mouse, Alt/Ctrl+Y/N, a button's
// access letter alone, or Enter on the caller's default button, which has the keyboard.
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

namespace vb::forms {
class CommandButton;
}

// The message window itself.
class Frm_MsgBox : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_MsgBox();
  ~Frm_MsgBox() override;
  // The answer of a button: 1 OK, 2 Cancel, 6 Yes, 7 No; 0 for an index that has no answer.
  static int answerOf(int index, int buttonSet);
  // The button that a default-button code names (0 or 1 the first shown, 2 the second, 3 the third); the first when
  // the set shows no such button.
  static int defaultIndex(int deflt, int buttonSet);
  // A message line as the window shows it: blanks at the end cut, a one-character line kept.
  static QString trimLine(QString line);
  void FBt_Buttun_Click(int index);  // a button was clicked: sets the answer and closes

 private:
  void Form_Load();
  void Form_Activate();
  void Form_KeyUp(int& keyCode, int shift);
  void pressByLetter(int& keyCode, int shift);
  void Form_QueryUnload(int& cancel, int unloadMode);
  Mod_Entry::Wrappers wrappers_;
};
