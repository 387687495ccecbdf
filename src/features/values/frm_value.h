// The definitions window Frm_Value: the variables, arguments, constants, types and enums visible from the
// procedure at the caret (or, under a selection string, those of the whole project), the detail of the selected
// one (its properties, or the members of its type or enum read from the code), and the commands on it.
#pragma once

#include "core/analysis/anl_collection.h"
#include "ui/framework/tool_form.h"

#include <QHash>

#include <QString>
#include <QStringList>

#include <memory>

class Cls_Split;

namespace vb::forms {
class ListView;
class ListItem;
class TextBox;
}  // namespace vb::forms

// The definitions window: the definitions visible from the caret, their details and their uses.
class Frm_Value : public ToolForm {
  Q_OBJECT
 public:
  Frm_Value();
  ~Frm_Value() override;

  // Tool-window protocol.
  void Get_Inform(const QVariant& arg = {}) override;
  void Run_Focus_Timer() override;  // the window's tick

  // Build (list and detail).
  void Set_Value(bool rebuild, bool focus);
  void Set_Val_Lin(int index);  // fills the row of the definitions list from the table's entry
  void Set_Value_Seq();  // sorts the definitions list by its first column in code order
  void Set_Item(bool rebuild);  // fills the detail list for the selected definition (rebuild: from the store again)
  void Set_Item_Val();  // the detail list of a variable or constant: its properties
  void Set_Item_Typ();  // the detail list of a Type: its members
  void Set_Item_Enm();  // the detail list of an Enum: its members

  // Commands.
  void FBt_Decla_Click();  // shows the selected definition's declaration in the code
  void FBt_Code_Click();  // searches the code for the selected definition (or its member row) in the search window
  void FBt_Update_Click();  // reads the definitions again for the caret's member
  void FBt_Back_Click();  // goes back to where the window started from
  void FBt_ClrCh_Click();  // clears the filter text
  void FMn_VCopy_Click(int index);  // copies the definitions list in the format of the menu item
  void Mov_Src_Prc(int mode);  // shows the code of the selected definition (mode 1: of the selected detail row)
  void Ctl_Cmd_Btn();  // enables the buttons and fills the detail list as the selection allows
  void FPc_Base_Resize();  // lays the two lists out at the splitter's kept position

  // Selection string.
  void FTx_SelCh_KeyPress(int& key);
  void FTx_SelCh_Change();  // filters the definitions list by the typed text
  void FLv_Value_KeyPress(int& key);  // a typed character selects the next definition starting with it
  void Dsp_DDL_Viw();  // shows the drop-down list of the filter texts used
  void FMn_LstDl_Click();  // deletes the drop-down list's entries from the picked one on

  // Options and list interaction.
  void FOp_DspOb_Click(int index);
  void FOp_Scope_Click(int index);  // chooses the scope of the definitions shown
  void FCk_Item_Click();  // shows or hides the detail list
  void FLv_Value_ItemClick(vb::forms::ListItem& item);  // a definition picked: its details
  void FLv_Value_ColumnClick(int column);  // sorts the definitions list by the column
  void FLv_Item_ItemClick(vb::forms::ListItem& item);  // a detail row picked
  void FLv_Item_DblClick();  // shows the code of the detail row
  void Dsp_PUp_Mnu(vb::forms::ListView& list);  // the list's pop-up menu
  void Form_KeyUp(int keyCode, int shift);  // Ctrl or Alt shortcuts of the window (L the drop-down list ...)

  vb::forms::ListView& values() const { return *FLv_Value; }
  vb::forms::ListView& items() const { return *FLv_Item; }
  vb::forms::TextBox& filter() const { return *FTx_SelCh; }
  const QStringList& table() const { return table_; }

  QString FVl_MdlNm, FVl_MemNm;  // module and member the normal list was last built for
  QString FVl_DefMd;             // module of the type or enum shown in the detail

 protected:
  void layoutControls() override;

 private:
  void buildControls();
  void Form_Load();
  void Form_Unload();
  void FOb_Split_Resize();
  void Sav_Frm_Inf();
  void buildTable(bool whole);
  void selectRow(const QString& name);
  void showRows(bool rebuilt);
  void setOption(const char* group, int index);
  void optionClick(const char* group, int index, int& option);
  void prepareItemList(const QStringList& captions, const QList<int>& widths);
  void Set_Item_Blk(bool enumView);
  QString selectedEntry() const;

  vb::forms::ListView* FLv_Value = nullptr;
  vb::forms::ListView* FLv_Item = nullptr;
  vb::forms::TextBox* FTx_SelCh = nullptr;
  std::unique_ptr<Cls_Split> FOb_Split;
  QStringList table_;  // the definitions table the rows point into
  anl::KeyedCol<QString> typCl_;  // the user-defined types of that table and their modules
  QHash<QString, QString> moduleKeys_;
  QHash<QString, QString> moduleIcons_;  // module -> its icon key, within one build  // row key -> module cell key (six digits and the module icon)
  // What the table was built from, so that a build for the same member over the same store reuses it.
  QString tableFor_;
  quint64 tableGen_ = 0;
  bool tableValid_ = false;
  QString FVl_SelWd, FVl_SelPx, FVl_LstWd, FVl_UpdTS;
  quint64 FVl_UpdGn = 0;  // generation of the store at the last rebuild of the rows
  QStringList FVl_FltWd;
  bool FVl_AllFg = false, FVl_IniFg = true, FVl_RunFg = false, FVl_RszFg = false;
  int FVl_LstKy = 0;
};
