// The replace dialog of the search window: the words of the current search beside editable replacement words, at
// most twenty rows. It reports through Src_Rep::MMn_RepOk and Src_Eng::MMn_RepWd.
#pragma once

#include "core/services/srv_reset.h"
#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <QString>
#include <QStringList>

namespace Src_Rep {

constexpr int kMaxWords = 20;

inline bool MMn_RepOk = false;   // the dialog was confirmed
inline QStringList MMn_RepSW;    // the search words at the last replacement (the undo restores them)

// One line the last replacement wrote: where, what stood there before and what the replacement wrote.
struct UndoLine {
  QString module;
  int line = 0;
  QString before;
  QString after;
};
// The lines the last replacement changed, as they were (the undo writes them back).
inline std::vector<UndoLine> MMn_RepUd;
inline bool MMn_RepUdSet = false;  // the last replacement's records exist (released by undo or a new search word)

// The search text made from words: "|" between them when any holds a blank, else a blank; empty words left out.
QString Join_Words(const QStringList& words);

void reset();
inline const bool replaceResetAdded = Srv_Reset::add(reset);

}  // namespace Src_Rep

// The replacement dialog: the word to put in place of the hits of the current view.
class Frm_Replace : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_Replace();
  ~Frm_Replace() override;
  void FBt_Start_Click();  // replaces and closes
  void FBt_Cancel_Click();  // closes without replacing

 private:
  void Form_Load();
  Mod_Entry::Wrappers wrappers_;
};
