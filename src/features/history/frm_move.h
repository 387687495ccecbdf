// The change-history window: the procedures edited or registered (newest first) or, while a filter text is
// typed, every member of the project that matches it; a click jumps to the procedure, the pop-up menu reorders,
// prunes and copies the history, and the filter box keeps a drop-down history of earlier filter texts.
#pragma once

#include "core/services/srv_reset.h"
#include "ui/framework/tool_form.h"

#include <QString>
#include <QStringList>

namespace vb::forms {
class ListView;
class ListItem;
class TextBox;
}  // namespace vb::forms

// The change-history state that outlives the window; the store's re-initialisation resets it.
namespace Mod_Move {
inline QString MMn_MovMd = QStringLiteral("0");  // "0" change history, "1" search over all procedures
inline QString MMn_MovFt;                       // filter text as last applied, without ":"
inline QString MMn_MovSM[2];                    // module cell of the last chosen row, by mode
inline QString MMn_MovSN[2];                    // its row text
void reset();
inline const bool moveResetAdded = Srv_Reset::add(reset);

// Whether a member passes the filter words: mode "1" or a filter with ":" tests every word (all must pass).
bool Chk_Mov_Flt(const QStringList& words, const QString& module, const QString& member, const QString& comment);
// The sort state after a click on a column header (1-based): column 1 leaves the grouping or, in the history
// view, toggles registration and name order; column 4 toggles the grouping by module.
int Nxt_Mov_Seq(int seq, int column, bool historyMode);
}  // namespace Mod_Move

// The change-history window.
class Frm_Move : public ToolForm {
  Q_OBJECT
 public:
  Frm_Move();
  ~Frm_Move() override;

  void Get_Inform(const QVariant& arg) override;  // refresh: the history or the filtered member list
  void Run_Focus_Timer() override;  // the window's tick
  void Set_MovLs();  // fills the list from the change history, or every matching member while a filter is typed
  void Rev_Control();  // lays out the list and the filter row
  void FBt_ClrCh_Click();  // clears the filter text
  void FMn_ClrCh_Click();  // clears the filter and shows the change history again
  void FMn_MovHs_Click();  // moves the selected procedure to the head of the history
  void FMn_AlgHs_Click(int index);  // reorders or removes the checked rows (index: the menu item)
  void FMn_CCopy_Click(int index);  // copies the list in the format of the menu item
  void FMn_LstDl_Click();  // deletes the drop-down list's entries from the picked one on
  // The row click: jump to the row's procedure.
  void FLv_Move_ItemClick(vb::forms::ListItem& item);
  void FLv_Move_ColumnClick(int column);  // sorts the list by the column
  // The pop-up menu's visible items for the list's current state.
  QStringList popupItems() const;
  void Dsp_DDL_Viw();  // shows the drop-down list of the filter texts used
  void Sav_Frm_Inf();  // the widths of the list's columns into the settings (the rectangle is the base's)

 protected:
  void layoutControls() override;

 private:
  void Set_Mov_Lin();
  void Set_Mov_Seq();
  void FTx_SelCh_Change();
  void FTx_SelCh_KeyPress(int& key);
  void FLv_Move_KeyPress(int& key);
  void FLv_Move_KeyUp(int& key, int shift);
  void FLv_Move_MouseUp(int button, int shift, double x, double y);
  void Form_KeyUp(int& key, int shift);
  void Dsp_PUp_Mnu();
  void focusListOrFilter();
  vb::forms::ListView& list() const;
  vb::forms::TextBox& filter() const;
  int rowIndex_ = 0;
  QStringList FVl_SelWd;
  bool FVl_GetFg = false;
  bool FVl_LodFg = true;
  bool FVl_GstFg = false;
  int FVl_KeyAs = 0;
  bool FVl_JmpFg = false;
  bool setting_ = false;  // the window sets its own filter box
  // A row's check box was just ticked or unticked: the click that the list raises with it, as the button is let go,
  // is no jump.
  bool checkClick_ = false;
};
