/*
 * Fills a list with the controls of a VB6 form and carries the selection between that list and the
 * designer in both directions. Set_Cntrl is the main path: it refills the type filter, walks the
 * designer's controls and has Set_Lst_Itm write each row that passes, with Get_Pro_Fld supplying
 * the chosen property. Rows hold no control pointers; a row's text is its link to the designer,
 * and lookUp finds the control again when one is needed. The text, the row key and the result of
 * rowKey must therefore agree, apart from the leading blank of the text.
 */
#include "hosts/vb6/frm_inform_vb6.h"

#include "hosts/vb6/designer_selection.h"
#include "hosts/vb6/vb6_values.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/definitions.h"
#include "core/hooks/hook_state.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/controlinfo/ctl_state.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/vb_component.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_form.h"

#include <cmath>
#include <memory>

using namespace vb::forms;
using vb6designer::VBControl;
namespace SI = store::SI;
using hosts::vb6::prop;
using hosts::vb6::vbText;

namespace {

// The column positions match the cells Get_Pro_Fld builds for code 9: one blank, then fields
// padded to seven characters with "| " between them.
const QString kPositionHeader = QStringLiteral(" Left   | Top    | Width  | Height");

// Pads with zeros so that numbers sort correctly as text: 7 gives "007", which comes before "012".
// Longer numbers are not cut.
QString threeDigits(qint64 v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }
QString padRight(const QString& s, int n) { return s.size() < n ? s + QString(n - s.size(), u' ') : s; }

// The type name the filter knows a control by: its ProgId without the library part.
QString typeName(const QString& progId) {
  // Cut at the first dot: "VB.TextBox" gives "TextBox". A ProgId without a dot is returned whole.
  const int dot = int(progId.indexOf(u'.'));
  return dot < 0 ? progId : progId.mid(dot + 1);
}

// The row text of a control: its name, with "(index)" for a member of a control array.
QString rowKey(VBControl* c) {
  // Must give the same text Set_Lst_Itm stores as the row key, for example "Text1(3)", because
  // Set_Ctl_Lst finds rows by it. A missing or negative index means no array member and adds
  // nothing.
  QString key = prop(c, "Name").value_or(QVariant()).toString();
  const std::optional<QVariant> index = prop(c, "Index");
  if (index && index->toInt() >= 0) key += u'(' + QString::number(index->toInt()) + u')';
  return key;
}

// The designer control of a row's text, kept with the designer object it belongs to; none when it cannot be found.
std::shared_ptr<hosts::vb6::DesignerControls> lookUp(const QString& rowText, const QString& module) {
  // The result is shared so that the designer object lives as long as its controls are in use. An
  // error in the search is swallowed and leaves the list of controls empty, which first turns into
  // null.
  auto found = std::make_shared<hosts::vb6::DesignerControls>();
  Ign_Err([&] { *found = hosts::vb6::Ref_Control(rowText, module); });
  return found;
}

// The pointer belongs to the designer held in d: keep d alive for as long as the control is used.
VBControl* first(const hosts::vb6::DesignerControls& d) { return d.controls.empty() ? nullptr : d.controls.front(); }

}  // namespace

// The help of the VB6 edition's window has a section of its own.
Frm_InformVB6::Frm_InformVB6() {
  setTag(QStringLiteral("1710"));
  setHelpContextID(1710);
}

// Intrinsic controls show the bare type, others name their library too: "VB.TextBox" becomes
// "TextBox", "MSComctlLib.ListView" becomes "ListView (MSComctlLib)".
QString Frm_InformVB6::typeText(const QString& progId) {
  const int dot = int(progId.indexOf(u'.'));
  if (dot < 0) return progId;
  if (progId.startsWith(QLatin1String("VB."))) return progId.mid(dot + 1);
  return progId.mid(dot + 1) + QStringLiteral(" (") + progId.left(dot) + u')';
}

// Builds the text of one property for a list cell. The code is the item data set in Set_Pro_CBx,
// not the position in the combo box. A null control or an unknown code gives an empty text, so
// callers can pass on the result of a failed search unchecked.
QString Frm_InformVB6::Get_Pro_Fld(VBControl* c, int code) {
  if (!c) return {};
  auto text = [c](const char* name) { return vbText(prop(c, name)); };
  switch (code) {
    case 1:
      return text("Caption");
    case 2:
      return typeText(c->ProgId());
    case 3: {
      const QString e = text("Enabled"), v = text("Visible");
      if (e.isEmpty() && v.isEmpty()) return {};
      return padRight(e, 7) + QStringLiteral(" | ") + v;
    }
    case 4: {
      const QVariantMap font = prop(c, "Font").value_or(QVariant()).toMap();
      const QString name = font.value(QStringLiteral("Name")).toString();
      if (name.isEmpty()) return {};
      // Halves go to the even neighbour, as the conversion to a whole number does.
      const double size = std::nearbyint(font.value(QStringLiteral("Size")).toDouble());
      return name + QStringLiteral(" (") + QString::number(qint64(size)) + QStringLiteral("pt)");
    }
    case 5:
      return text("ToolTipText");
    case 6:
      return text("Tag");
    case 7: {
      // A missing property and a context of zero both leave the cell blank.
      const qint64 id = qint64(prop(c, "HelpContextID").value_or(QVariant(0)).toDouble());
      return id == 0 ? QString() : QString::number(id);
    }
    case 8: {
      // The plain name of the holder (without an array index); empty on the form itself.
      VBControl* holder = c->Container();
      return holder ? vbText(prop(holder, "Name")) : QString();
    }
    case 9: {
      // Controls without "Left" get an empty cell; those with a position but no "Width" get only
      // the first two fields.
      const std::optional<QVariant> left = prop(c, "Left");
      if (!left) return {};
      QString cell = u' ' + padRight(vbText(left), 7) + QStringLiteral("| ") + padRight(text("Top"), 7) +
                     QStringLiteral("| ");
      const std::optional<QVariant> width = prop(c, "Width");
      if (!width) return cell;
      return cell + padRight(vbText(width), 7) + QStringLiteral("| ") + padRight(text("Height"), 7);
    }
    default:
      return {};
  }
}

void Frm_InformVB6::Set_Pro_CBx() {
  VB_PLACE("Frm_Inform -> Set_Pro_CBx");
  Get_ACp_Inf();
  FCx_ProSb_->Clear();
  // Help context comes before tag in the list but carries the higher code.
  const std::pair<const char*, int> entries[] = {
      {" Caption", 1},     {" Type", 2}, {" Enabled | Visible", 3}, {" Font", 4},
      {" ToolTipText", 5}, {" HelpContextID", 7}, {" Tag", 6}, {" Container", 8}, {" Position/Size(Twip)", 9}};
  // The code travels as item data because position and code differ: " HelpContextID" stands at
  // position 5 with code 7, " Tag" at position 6 with code 6.
  for (const auto& [text, code] : entries) {
    QString shown = QString::fromLatin1(text);
    if (code == 9 && Mod_Main::MMn_HstKd == QLatin1String("Excel")) shown = QStringLiteral(" Position/Size(Point)");
    FCx_ProSb_->AddItem(shown);
    FCx_ProSb_->setItemData(FCx_ProSb_->ListCount() - 1, code);
  }
  // MMn_ProIx remembers a list position, not a code; one beyond the end of the list falls back to
  // the first entry.
  const int index = Mod_CtlInf::MMn_ProIx < FCx_ProSb_->ListCount() ? Mod_CtlInf::MMn_ProIx : 0;
  Mod_ApiDf::MAp_CbLix_Set(*FCx_ProSb_, index);
  Mod_ApiDf::MAp_CbLst_Set(*FCx_ProSb_, *this);
}

void Frm_InformVB6::Set_Ctl_CBx() {
  VB_PLACE("Frm_Inform -> Set_Ctl_CBx");
  vbPlace_.detail(QStringLiteral(" FVl_MdlNm=") + FVl_MdlNm);
  // Taken before the list is refilled, so that Fil_Ctl_CBx can be given the earlier choice. The
  // first entry means no filter and is passed on as an empty text.
  const QString remembered = FCx_Cntrl_->ListIndex() > 0 ? FCx_Cntrl_->Text() : QString();
  vbe::VBComponent* component = nullptr;
  std::unique_ptr<vb6designer::VBForm> designer;
  // Counts the steps, so that the error text tells which one failed: 1 finding the component, 2
  // checking for a designer, 3 opening it.
  int line = 1;
  Mod_Main::MMn_ErrNo = Ign_Err([&] {
    component = Srv_Cmp_Of(FVl_MdlNm);
    if (!component) throw vb::Error(vb::ErrSubscript);
    line = 2;
    // Opened to be read, never shown: a designer the programmer has open stays as it is.
    if (!component->HasOpenDesigner() && !component->DesignerWindow()) throw vb::Error(vb::ErrObjectNotSet);
    line = 3;
    designer = std::make_unique<vb6designer::VBForm>(component);
  });
  if (Mod_Main::MMn_ErrNo != 0)
    Srv_Prj_Err(QString::number(Mod_Main::MMn_ErrNo) + u'-' + QString::number(line));
  QStringList types;
  bool events = false;
  vb6designer::VBControls controls = designer->VBControls();
  for (int i = 1; i <= controls.Count(); ++i) {
    VBControl* c = controls.Item(i);
    const QString type = typeName(c->ProgId());
    // Each type is collected once, whatever its case. The event check stops at the first control
    // that has one, since only a yes or no is passed on.
    if (!types.contains(type, Qt::CaseInsensitive)) types << type;
    if (!events) events = Chk_Event(prop(c, "Name").value_or(QVariant()).toString());
  }
  Fil_Ctl_CBx(types, events, remembered);
}

// Returns true when the rows were rebuilt and false when the old ones were kept. Without force
// they are kept only if the number of controls is unchanged and each row's control can still be
// found, so a renamed control leads to a refill even though the count stays the same.
bool Frm_InformVB6::Set_Cntrl(bool force) {
  VB_PLACE("Frm_Inform -> Set_Cntrl");
  int count = 0;
  if (!force) {
    vbe::VBComponent* component = Srv_Cmp_Of(FVl_MdlNm);
    if (!component) throw vb::Error(vb::ErrSubscript);
    count = vb6designer::VBForm(component).VBControls().Count();
    ListItemCollection& rows = FLv_Cntrl_->ListItems();
    if (count == FVl_CtlCn && rows.Count() > 0) {
      bool all = true;
      for (int i = 1; i <= rows.Count() && all; ++i) all = first(*lookUp(rows.Item(i).Text(), FVl_MdlNm)) != nullptr;
      if (all) return false;
    }
  }
  // A forced fill stores 0 here, which does not match the count of a form with controls.
  FVl_CtlCn = count;
  // Must run before the filter is read below, because it refills the combo box the filter comes
  // from.
  Set_Ctl_CBx();
  FLv_Cntrl_->setVisible(false);
  FLv_Cntrl_->ListItems().Clear();
  const int filter = FCx_Cntrl_->ListIndex() < 0 ? 0 : int(FCx_Cntrl_->ItemData(FCx_Cntrl_->ListIndex()));
  const QString filterType = vb::Trim(FCx_Cntrl_->Text());
  const qint64 ctlColour = Mod_SysInf::SysInf.get(SI::ClrCtl), lstColour = Mod_SysInf::SysInf.get(SI::ClrLst);
  const bool bold = Mod_SysInf::SysInf.get(SI::BldCtl) == 1;
  vb6designer::VBForm designer(Srv_Cmp_Of(FVl_MdlNm));
  vb6designer::VBControls controls = designer.VBControls();
  const int columns = FLv_Cntrl_->ColumnHeaders().Count();
  for (int i = 1; i <= controls.Count(); ++i) {
    VBControl* c = controls.Item(i);
    const QString name = prop(c, "Name").value_or(QVariant()).toString();
    // Filter 0 lists every control, 1 those for which Chk_Event finds an event, and higher values
    // the type named by the entry's text.
    const bool listed = filter == 0 || (filter == 1 && Chk_Event(name)) ||
                        (filter > 1 && typeName(c->ProgId()) == filterType);
    if (!listed) continue;
    ListItem& row = FLv_Cntrl_->ListItems().Add();
    row.setForeColor(ctlColour);
    row.setBold(bold);
    // The name's bold flag is the name's own: the other cells are plain, in the list colour.
    ListItem::SubItemStyle plain;
    plain.foreColor = lstColour;
    for (int s = 1; s < columns; ++s) row.setSubItemStyle(s, plain);
    Set_Lst_Itm(c, row);
  }
  // The rows were added in designer order; this puts them in the stored sort order. The setting
  // counts from zero, the columns from one.
  FLv_Cntrl_ColumnClick(int(Mod_SysInf::SysInf.get(SI::CtlSeq)) + 1);
  FLv_Cntrl_->setVisible(true);
  return true;
}

// Fills one row. Besides the visible cells it writes texts for sorting: sub-item 3 holds the tab
// order including the holders, sub-item 4 the name with a padded index.
void Frm_InformVB6::Set_Lst_Itm(VBControl* c, ListItem& row) {
  VB_PLACE("Frm_Inform -> Set_Lst_Itm");
  if (!c) return;
  QString text = u' ' + prop(c, "Name").value_or(QVariant()).toString();
  QString nameKey = text;
  row.setSubItems(6, c->ProgId());
  if (const std::optional<QVariant> index = prop(c, "Index"); index && index->toInt() >= 0) {
    text += u'(' + QString::number(index->toInt()) + u')';
    // The padded index keeps array members in number order: " Text1002" sorts before " Text1010",
    // whereas "(10)" would come before "(2)".
    nameKey += threeDigits(index->toInt());
  }
  row.setText(text);
  row.setSubItems(4, nameKey);
  const std::optional<QVariant> tab = prop(c, "TabIndex");
  const int tabIndex = tab ? int(tab->toDouble()) : -1;
  const bool tabStop = prop(c, "TabStop").value_or(QVariant(false)).toBool();
  // The key is the text without its leading blank, the form rowKey produces. A key that is refused
  // does not stop the rest of the row from being filled.
  Ign_Err([&] { row.setKey(text.mid(1)); });
  row.setSmallIcon(Chk_Event(vb::Trim(text)) ? QStringLiteral("C_Event") : QString());
  // Right-aligned to three places, with a star when the control is no tab stop: index 5 shows as "
  // 5*". Srt_Row_Key relies on that width.
  if (tabIndex >= 0) row.setSubItems(1, QStringLiteral("%1").arg(tabIndex, 3) + (tabStop ? QString() : QStringLiteral("*")));
  Set_Tab_Seq(c, row, tabIndex);
  const int code = chosenCode();
  row.setSubItems(2, Get_Pro_Fld(c, code));
  if (Mod_SysInf::SysInf.get(SI::TlTip) == 1) {
    QString tip = vb::Trim(text);
    // The type is added to the tip unless the property column already shows it.
    if (code != 2) tip += QStringLiteral("｜") + Get_Pro_Fld(c, 2);
    if (!row.SmallIcon().isEmpty()) tip += QStringLiteral("（イベント定義あり）");
    row.setToolTipText(tip);
    row.setSubItemToolTipText(2, code == 1 || code == 5 ? row.SubItems(2) : QString());
  }
}

void Frm_InformVB6::Set_Tab_Seq(VBControl* c, ListItem& row, int tabIndex) {
  VB_PLACE("Frm_Inform -> Set_Tab_Seq");
  // Builds a key from the outermost holder inwards, three characters for each level: a control
  // with tab index 2 in a frame with tab index 5 gets "005002" if the frame has no holder of its
  // own. It thus sorts among the frame's other controls. A control without a tab index ends in
  // "999", and a holder without one adds a filler of the same width.
  QString key = tabIndex < 0 ? QStringLiteral("999") : threeDigits(tabIndex);
  for (VBControl* holder = c ? c->Container() : nullptr; holder; holder = holder->Container()) {
    const std::optional<QVariant> index = prop(holder, "TabIndex");
    key = (index ? threeDigits(qint64(index->toDouble())) : QStringLiteral("・・・")) + key;
  }
  row.setSubItems(3, key);
}

// Changes the property column in place: the rows stay, and each control is looked up again by its
// row text. A control that is no longer found gets a blank cell.
void Frm_InformVB6::FCx_ProSb_Click() {
  VB_PLACE("Frm_Inform -> FCx_ProSb_Click");
  Mod_CtlInf::MMn_ProIx = std::max(0, FCx_ProSb_->ListIndex());
  const int code = chosenCode();
  FLv_Cntrl_->setVisible(false);
  // Headers count from one, so header 3 stands above sub-item 2.
  FLv_Cntrl_->ColumnHeaders().Item(3).setText(code == 9 ? kPositionHeader : vb::Trim(FCx_ProSb_->Text()));
  for (int i = 1; i <= FLv_Cntrl_->ListItems().Count(); ++i) {
    ListItem& row = FLv_Cntrl_->ListItems().Item(i);
    const auto found = lookUp(row.Text(), FVl_MdlNm);
    VBControl* c = first(*found);
    row.setSubItems(2, Get_Pro_Fld(c, code));
    QString tip = vb::Trim(row.Text());
    if (code != 2) tip += QStringLiteral("｜") + Get_Pro_Fld(c, 2);
    if (!row.SmallIcon().isEmpty()) tip += QStringLiteral("（イベント定義あり）");
    row.setToolTipText(tip);
    row.setSubItemToolTipText(2, code == 1 || code == 5 ? row.SubItems(2) : QString());
  }
  FLv_Cntrl_->setVisible(true);
  Ign_Err([this] { FLv_Cntrl_->SetFocus(); });
}

QString Frm_InformVB6::Srt_Row_Key(const ListItem& row, int seq) const {
  // By name (array members by index), or by the control's own tab index with the ones without it last.
  const QString tab = row.SubItems(1);
  // The first three characters leave out the star, and the right alignment keeps text order equal
  // to number order: "  9" comes before " 10".
  return seq == 0 ? row.SubItems(4) : tab.isEmpty() ? QStringLiteral("999") : tab.left(3);
}

int Frm_InformVB6::Srt_Pro_Idx() const { return Mod_CtlInf::MMn_ProIx; }

// Carries a row's control into the designer's selection. The old selection is cleared first, so a
// menu or a control that cannot be found leaves nothing selected; an error while clearing does not
// prevent the new selection.
void Frm_InformVB6::Sel_Ctl_Dsn(const QString& rowText) {
  Ign_Err([&] {
    vbe::VBComponent* component = Srv_Cmp_Of(FVl_MdlNm);
    if (!component) throw vb::Error(vb::ErrSubscript);
    vb6designer::VBForm(component).SelectedVBControls().Clear();
  });
  const auto found = lookUp(rowText, FVl_MdlNm);
  VBControl* c = first(*found);
  // Menus are not on the form's surface: nothing to select there.
  if (!c || c->ProgId() == QLatin1String("VB.Menu")) return;
  c->setInSelection(true);
  // For a control on a tabbed dialog the dialog is selected as well, which is the state
  // Set_Ctl_Lst expects when it reads the selection back.
  if (VBControl* tab = hosts::vb6::Set_Con_Obj(c)) tab->setInSelection(true);
}

void Frm_InformVB6::Set_Src_Win() {
  // The search takes the module the search window takes as current; the code window is not switched here.
}

bool Frm_InformVB6::Set_Inf_Mdl() {
  Set_Mdl_Nam();
  return true;
}

void Frm_InformVB6::Set_Ctl_Lst() {
  VB_PLACE("Frm_Inform -> Set_Ctl_Lst");
  const hosts::vb6::DesignerControls selected = hosts::vb6::Ref_Sel_Ctl(FVl_MdlNm);
  if (selected.controls.empty()) return;
  Ign_Err([&] {
    // A control on a tabbed dialog is selected with the dialog: the inner control is the one to show.
    VBControl* chosen = selected.controls.front();
    for (VBControl* c : selected.controls) {
      if (hosts::vb6::Set_Con_Obj(c)) {
        chosen = c;
        break;
      }
    }
    const QString key = rowKey(chosen);
    ListItem* row = FLv_Cntrl_->ListItems().find(key);
    const bool listed = row != nullptr;
    // The control may be hidden by the filter or newer than the list: the filter goes back to its
    // first entry, the rows are rebuilt by force, and the search is repeated once.
    if (!listed) {
      Mod_ApiDf::MAp_CbLix_Set(*FCx_Cntrl_, 0);
      colourFilter();
      Set_Cntrl(true);
      row = FLv_Cntrl_->ListItems().find(key);
    }
    ListItem* current = FLv_Cntrl_->SelectedItem();
    // Nothing to do when the row is already current. After a refill the row is selected in any
    // case, since listed still tells the state before it.
    if (listed && current && current->Key().compare(key, Qt::CaseInsensitive) == 0) return;
    if (row) Sel_Ctl_Row(*row);
  });
}

const Frm_Inform::CopyTitles& Frm_InformVB6::Cpy_Ttl() const {
  // The order of the titles follows the parts Get_Pro_Fld joins with bars for codes 3 and 9.
  static const CopyTitles titles{{QStringLiteral("Enabled"), QStringLiteral("Visible")},
                                 {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                  QStringLiteral("Height")},
                                 QStringLiteral("Event")};
  return titles;
}

std::function<QString(int)> Frm_InformVB6::Cpy_Row_Fld(ListItem& row) {
  // Looked up once for the whole row. The returned function shares ownership of the result, so the
  // designer and its control stay valid for as long as the caller keeps the function.
  const auto found = lookUp(row.Text(), FVl_MdlNm);
  return [found](int code) { return Get_Pro_Fld(first(*found), code); };
}
