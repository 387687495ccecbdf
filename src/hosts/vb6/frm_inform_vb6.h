// The control-information window of the VB6 edition: the shared window over the controls of the VB6 forms
// designer (VBControls and their Properties) instead of an Access form or report. It lists every control of the
// form with its tab order and one chosen design-time property, filters by type or by event procedures, selects
// the row's control in the designer and follows the designer's selection, and copies the list with every property.
#pragma once

#include "features/controlinfo/frm_inform.h"

#include <QString>

namespace vb6designer {
class VBControl;
}

// The control-information window of the VB6 edition.
class Frm_InformVB6 : public Frm_Inform {
 public:
  Frm_InformVB6();
  // The property column's text of a control for a chooser code (1 to 9); empty for none or another code.
  static QString Get_Pro_Fld(vb6designer::VBControl* control, int code);
  // The class text of a ProgId: "VB." controls by their class, others by class and library.
  static QString typeText(const QString& progId);

  // Fills the control list from the designer (force: even when the form is unchanged).
  bool Set_Cntrl(bool force) override;
  // Rebuilds one row from its control (also after the property dialog changed it).
  void Set_Lst_Itm(vb6designer::VBControl* control, vb::forms::ListItem& row);
  // The row's sort key by container and tab index.
  void Set_Tab_Seq(vb6designer::VBControl* control, vb::forms::ListItem& row, int tabIndex);
  void Set_Pro_CBx() override;  // fills the property choices of the VB6 designer
  void Set_Ctl_CBx() override;  // fills the control-type filter with the types the form has
  void Set_Ctl_Lst() override;  // selects the rows of the controls selected in the designer
  void FCx_ProSb_Click() override;  // shows the chosen property in the list's property column

 protected:
  bool Set_Inf_Mdl() override;
  void Sel_Ctl_Dsn(const QString& rowText) override;
  void Set_Src_Win() override;
  QString Srt_Row_Key(const vb::forms::ListItem& row, int seq) const override;
  int Srt_Pro_Idx() const override;
  const CopyTitles& Cpy_Ttl() const override;
  std::function<QString(int code)> Cpy_Row_Fld(vb::forms::ListItem& row) override;
};
