// The boilerplate editor Frm_State: a modal dialog in which the title and the text of one boilerplate entry are
// written. It takes its starting values from the boilerplate window's FVl_Title and FVl_State and gives back the
// entry's title and its text in entry form ("#vbCrLf#" line breaks); both empty mean cancelled.
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

namespace Mod_Sta {
// The title as stored: line breaks and tabs removed, blanks trimmed.
QString Cln_Sta_Ttl(const QString& title);
// The text in entry form: CR LF written "#vbCrLf#", tabs removed, blanks trimmed at the end, one final
// "#vbCrLf#" removed.
QString Cln_Sta_Txt(const QString& text);
// The entry's text with real line breaks, each line without its trailing blanks (what the editor is given).
QString Dsp_Sta_Txt(const QString& entryText);
// The separator of an entry's title and text.
inline const QString kStaSep = QStringLiteral("#||||#");
inline const QString kStaBrk = QStringLiteral("#vbCrLf#");
}  // namespace Mod_Sta

// The boilerplate editor.
class Frm_State : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_State();
  ~Frm_State() override;
  void FBt_OK_Click();  // saves the entry and closes
  void FBt_Cancel_Click();  // closes without saving

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Lay_Controls();  // fills the client area as it is now
  void Form_QueryUnload(int mode);
  void Form_Unload();
  Mod_Entry::Wrappers wrappers_;
  bool confirmed_ = false;  // OK stored the values; any other close hands back empty ones
};
