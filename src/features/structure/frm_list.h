// The project structure window Frm_List: the modules of the active project with their counts, line sums and
// update marks, and the procedures of one module or of the whole project with their figures and reference marks,
// under filters and sort orders; a row leads into the code.
#pragma once

#include "ui/framework/tool_form.h"

#include <QString>
#include <QStringList>

#include <memory>

class Cls_Split;

namespace vb::forms {
class ComboBox;
class ListView;
class ListItem;
class ColumnHeader;
}  // namespace vb::forms

namespace Mod_List {

// The count text: the number right-aligned in four characters, blank for 0 (wider numbers in full).
QString Edt_Count(qint64 n);
// The figure text: the number right-aligned in six characters, five blanks for 0 (a wider number shows its last six
// digits).
QString Fig_Text(qint64 n);
// The date text of a change stamp "YYMMDDHHMMSS...": "20YY/MM/DD hh:mm"; empty for no stamp.
QString Stp_Date(const QString& stamp);
// The event object of an event procedure's key: the part before its last "_" (the whole key without one).
QString Evt_Object(const QString& memberKey);

}  // namespace Mod_List

// The project structure window.
class Frm_List : public ToolForm {
  Q_OBJECT
 public:
  Frm_List();
  ~Frm_List() override;

  void Get_Inform(const QVariant& arg = {}) override;  // refresh: the modules and members of the active project
  void Run_Focus_Timer() override;  // the window's tick
  void FBt_List_Click();  // switches between the module and member lists and the list of all members
  void FBt_LSize_Click(int index);  // gives the upper or lower list more room, or both the same
  void FCx_Membr_Click();  // filters the member list by the chosen kind
  void FCx_Modul_Click();  // filters the module list by the chosen group
  void Set_Membr();  // fills the member list of the caret's module
  void Rev_Control();  // shows the panes of the list mode and lays them out

  // Lists and their sorting.
  void Set_Modul();
  void Set_Modul_Seq();  // sorts the module list as the settings say
  void Set_Membr_Seq();  // sorts the member list as the settings say
  void Set_MemAl();  // fills the list of all members of the project
  void Set_MemAl_Seq();  // sorts the list of all members
  void Int_List();  // empties the lists and sets up their columns
  // Filters.
  void Set_Mdl_Lst();
  void Set_Mem_Lst();  // fills the member-kind filter for the module's members
  void Set_MAl_Lst();  // fills the member-kind filter for all members
  bool Chk_Mdl_DOb();  // the module passes the module filter
  bool Chk_Mem_DOb();  // the member passes the member filter
  // Cell texts that need the host or the store.
  QString Set_UDt_Inf(const QString& key);
  bool Chk_Def_Stm(const QString& module);  // the module's declarations section holds a statement other than Option

  // List events.
  void FLv_Modul_ItemClick();
  void FLv_Membr_ItemClick();  // a member picked: shows its code
  void FLv_Modul_ColumnClick(int column);  // sorts the module list by the column
  void FLv_Membr_ColumnClick(int column);  // sorts the member list by the column
  void FMn_CCopy_Click(int index);  // copies the list in the format of the menu item
  // 0 resets the settings; others count the project's lines and members for the developer.
  void FMn_PackF_Click(int index);
  void Dsp_PUp_Mnu(vb::forms::ListView& list);  // the list's pop-up menu
  void FPc_Base_Resize();  // lays out the lists
  // Selects the procedure row of a qualified key ("Module.Member") and scrolls to it; nothing when the list has
  // no such row or has it selected already (a click in the code window while this window is current).
  void Sel_Mem_Row(const QString& key);

  vb::forms::ListView& modules() const { return *modul_; }
  vb::forms::ListView& members() const { return *membr_; }
  QString paneState() const;
  QString FVl_MdlNm;

 protected:
  void layoutControls() override;

 private:
  void refresh(const QVariant& arg);  // the body of Get_Inform, under its error routine
  void buildControls();
  void Form_Load();
  void Form_KeyUp(int keyCode, int shift);
  void Form_Unload();
  void FOb_Split_Resize();
  void Sav_Frm_Inf();
  bool itemGates(vb::forms::ListView& list);
  void addMemberRow(bool all, int rowNumber);
  void applyStyle(vb::forms::ListItem& item, int column, qint64 colour, bool bold, const QString& toolTip,
                  const QString& icon = {}, const QString& tag = {});

  std::unique_ptr<Cls_Split> FOb_Split;
  vb::forms::ListView* modul_ = nullptr;
  vb::forms::ListView* membr_ = nullptr;
  vb::forms::ComboBox* cxModul_ = nullptr;  // the filters above the two lists
  vb::forms::ComboBox* cxMembr_ = nullptr;
  bool FVl_BsyFg = false;
  bool resizing_ = false;
};
