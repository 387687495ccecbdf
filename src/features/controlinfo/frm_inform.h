// The control-information window: the controls of the Access form or report open in design view with a chosen
// property column, their tab order and sections, the event procedures of the selected control and of the form or
// report; it follows the designer's and the code pane's selection, opens the property dialog, hands a code search
// to the search window and copies its list. An edition whose controls come from a forms designer of its own
// derives from it and replaces the procedures that read the controls (the virtual ones).
#pragma once

#include "ui/framework/tool_form.h"

#include <QString>

#include <functional>
#include <memory>

namespace msaccess {
class Control;
}
namespace vb::forms {
class CheckBox;
class ColumnHeader;
class ComboBox;
class ListItem;
class ListView;
class PictureBox;
}  // namespace vb::forms
class Cls_Split;

// The control-information window.
class Frm_Inform : public ToolForm {
  Q_OBJECT
 public:
  Frm_Inform();
  ~Frm_Inform() override;

  QString FVl_MdlNm;  // the module shown, fixed at load

  void Get_Inform(const QVariant& arg) override;  // refresh: the controls of the object in design view
  void Run_Focus_Timer() override;  // the window's tick

  // Control list and property columns.
  virtual bool Set_Cntrl(bool force);
  // Fills a row of the control list from the control.
  void Set_Lst_Itm(msaccess::Control* control, vb::forms::ListItem& row);
  // The row's sort key by section, container and tab index.
  void Set_Tab_Seq(msaccess::Control* control, vb::forms::ListItem& row, int tabIndex);
  // The control's value of the property column chosen (code).
  QString Get_Pro_Fld(msaccess::Control* control, const vb::forms::ListItem* row, int code);
  virtual void Set_Pro_CBx();  // fills the property choices for a form or a report
  virtual void Set_Ctl_CBx();  // fills the control-type filter with the types the object has

  // Event procedures, designer selection and copy.
  bool Chk_Event(const QString& rowText);
  void Set_Event();  // lists the event procedures of the selected control
  virtual void Set_Ctl_Lst();  // selects the rows of the controls selected in the design view
  void Set_Sel_Typ();  // selects the control named at the caret, or the design view's selection
  void Set_Sel_Lst();  // selects the row of the control named at the caret (or searched last)
  void Dsp_PUp_Mnu(vb::forms::ListView& list);  // the list's pop-up menu
  // The text of the copy (title, events of the form or report, header and rows).
  QString Cpy_Ctl_Txt();
  void Cpy_Ctl_Inf(bool excel);  // copies the control list as text, or for the spreadsheet (excel)

  // Handlers that other windows and the image buttons call.
  void FBt_Propr_Click();
  void FBt_Search_Click();  // searches the code for the selected control
  void FBt_TabOdr_Click();  // opens the tab-order dialog, then refreshes
  void FCx_Cntrl_Click();  // filters the control list by the chosen type
  virtual void FCx_ProSb_Click();  // shows the chosen property in the list's property column
  void FLv_Cntrl_ColumnClick(int column);  // sorts the control list by the column
  void FLv_Cntrl_ItemClick();  // a control picked: its events and its selection in the design view
  void FLv_Event_ItemClick();  // an event picked: shows its procedure's code
  void FCk_Event_Click();  // shows or hides the event list
  void FMn_PopMn_Click(int index);  // a pop-up menu item: window placement, copying, the property dialog

  vb::forms::ListView& controlList() const { return *FLv_Cntrl_; }
  vb::forms::ListView& eventList() const { return *FLv_Event_; }
  int tabKeyLength() const { return FVl_TabLn; }

 protected:
  void layoutControls() override;
  // The refresh's module step: false when there is no module to show (the Access build asks for the form or
  // report in design view).
  virtual bool Set_Inf_Mdl();
  // Selects the control of a row's text in the designer (errors are ignored by the caller).
  virtual void Sel_Ctl_Dsn(const QString& rowText);
  // The filter chooser refilled from the form's control types (sorted here) and whether any control has event
  // procedures; the entry with the remembered text stays chosen.
  void Fil_Ctl_CBx(QStringList types, bool events, const QString& remembered);
  // The search's step before the search window opens: the code window of the form shown becomes the current one.
  virtual void Set_Src_Win();
  // The sort key of a row in the order by name (seq 0) or by tab order (seq 1), and the property chooser's entry
  // after the list is sorted.
  virtual QString Srt_Row_Key(const vb::forms::ListItem& row, int seq) const;
  virtual int Srt_Pro_Idx() const;
  // A row of the control list chosen, shown, and its events listed when the event list shows.
  void Sel_Ctl_Row(vb::forms::ListItem& row);
  // The copy's column titles: of the two-field codes (enabled and visible; position and size), and of the events.
  struct CopyTitles {
    QStringList state;
    QStringList position;
    QString event;
  };
  virtual const CopyTitles& Cpy_Ttl() const;
  // The copy's column titles of a property code, given the chooser's entry text.
  QStringList Cpy_Col_Ttl(int code, const QString& entry) const;
  // The copy's text of one property code for a row (the control is looked up once per row).
  virtual std::function<QString(int code)> Cpy_Row_Fld(vb::forms::ListItem& row);
  int chosenCode() const;
  void colourFilter();

  vb::forms::ListView* FLv_Cntrl_ = nullptr;
  vb::forms::ListView* FLv_Event_ = nullptr;
  vb::forms::ComboBox* FCx_Cntrl_ = nullptr;
  vb::forms::ComboBox* FCx_ProSb_ = nullptr;
  int FVl_CtlCn = 0;

 private:
  void refresh(const QVariant& arg);  // the body of Get_Inform, under its error routine
  void Form_Load();
  void Form_Unload();
  void Form_KeyUp(int key, int shift);
  void FOb_Split_Resize();
  void FPc_Base_Resize();
  void Sav_Frm_Inf();
  bool isReport() const;

  vb::forms::CheckBox* FCk_Event_ = nullptr;
  std::unique_ptr<Cls_Split> FOb_Split;
  int FVl_TabLn = 0;
  bool FVl_GetFg = false;
  bool setting_ = false;  // the window sets its own check box
  bool resizing_ = false;
  int captionBoxWidth_ = -1;
};
