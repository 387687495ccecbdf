// The drop-down lists of the control-structure window: the view list, which shows an earlier view again and clears
// views, and the procedure history, which opens a view for a procedure shown before.
#include "features/control/frm_control.h"

#include "features/control/ctl_views.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/input_state.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QWidget>

using namespace vb::forms;
using namespace Mod_Control;
namespace SI = store::SI;

// Fills and answers two drop-down lists: one holds the built views in ViwOdr order, the other the
// history entries that have no view. Both get their rows from fillRow, which overwrites the names
// in Mod_Ref, so the caret's names must be copied before the first row is added. A row's tag
// carries what identifies it later, a position in the view order or the "module.member" entry.
// Picking a view just switches MMn_CVwNo, while a picked history entry goes through Set_DDL_Inf,
// which takes a view for it and rebuilds that view.
void Frm_Control::buildLists() {
  Mod_Form::ResLists answers;
  answers.viewPicked = [this](int p) {
    // p counts from 1, so 1 means ViwOdr[0]; a position outside the order changes nothing.
    if (p < 1 || p > ViwOdr.size()) return;
    MMn_CVwNo = ViwOdr[p - 1];
    Chg_Res_Viw(false);
  };
  answers.historyPicked = [this](bool) { Set_DDL_Inf(); };
  answers.deleteFrom = [this] { FMn_LstDl_Click(); };
  answers.clearViews = [this](int i) { FMn_LstAl_Click(i); };
  Mod_Form::Bld_Res_Lst(*this, QStringLiteral("リストポップアップ"), answers);
}

// Adds one row of member, module and comment and widens each column to its longest text so far.
// The widths only grow here, so the caller sets them to 0 before the first row. Mod_Ref is left
// naming this row's procedure.
void Frm_Control::fillRow(ListView& list, const QString& module, const QString& member, const QString& tag, bool star,
                          const QString& caretMdl, const QString& caretMem) {
  const auto& si = Mod_SysInf::SysInf;
  Mod_Sub::Set_Mdl_Fld(module);
  const QString mdlImg = Mod_Sub::Set_Mdl_Img();
  Mod_Sub::Set_Mem_Fld(module, member);
  Mod_Ref::MRf_MdlNm = module;
  Mod_Ref::MRf_MemNm = member;
  QString text = u' ' + member;
  // Both names have to match, because two modules can hold members of the same name.
  if (star && member == caretMem && module == caretMdl) text += QStringLiteral("★");
  ListItem& item = list.ListItems().Add(std::nullopt, QString(), text, Mod_Sub::Set_Mem_Img());
  item.setTag(tag);
  item.setForeColor(si.get(SI::ClrPrc));
  ColumnHeader& c1 = list.ColumnHeaders().Item(1);
  c1.setWidth(qMax(c1.Width(), Mod_Form::Lst_Txt_Wdt(list, text)));
  ListItem::SubItemStyle mdl;
  mdl.foreColor = si.get(SI::ClrMdl);
  mdl.icon = mdlImg;
  item.setSubItems(1, u' ' + module);
  item.setSubItemStyle(1, mdl);
  ColumnHeader& c2 = list.ColumnHeaders().Item(2);
  c2.setWidth(qMax(c2.Width(), Mod_Form::Lst_Txt_Wdt(list, u' ' + module)));
  ListItem::SubItemStyle cmt;
  cmt.foreColor = si.get(SI::ClrCmt);
  item.setSubItems(2, u' ' + Mod_Ref::MRf_MemCm);
  item.setSubItemStyle(2, cmt);
  ColumnHeader& c3 = list.ColumnHeaders().Item(3);
  c3.setWidth(qMax(c3.Width(), Mod_Form::Lst_Txt_Wdt(list, u' ' + Mod_Ref::MRf_MemCm)));
}

void Frm_Control::Dsp_Hst_Viw() {
  VB_PLACE("Frm_Control -> Dsp_Hst_Viw");
  auto* list = find<ListView>(QStringLiteral("FLv_Hstry"));
  auto* icon = find<PictureBox>(QStringLiteral("FPc_Hstry"));
  if (!list || !icon) return;
  // The list opens only when at least one built view still has a procedure that Chk_Prc_Exs
  // accepts; otherwise it is hidden.
  bool any = false;
  for (int v : ViwOdr) {
    const CtlView& s = MMn_CVw[size_t(v)];
    if (!s.MMn_CVwTS.isEmpty() && Chk_Prc_Exs(s.MMn_CVwMd + u'.' + s.MMn_CVwMm, 0)) {
      any = true;
      break;
    }
  }
  if (!any) {
    list->setVisible(false);
    return;
  }
  if (list->Visible()) return;
  // Copied now, because fillRow writes other names into the same registers and the star would then
  // compare each row with itself.
  Get_ACp_Inf();
  const QString caretMdl = Mod_Ref::MRf_MdlNm, caretMem = Mod_Ref::MRf_MemNm;
  list->ListItems().Clear();
  for (int c = 1; c <= 3; ++c) list->ColumnHeaders().Item(c).setWidth(0);
  for (int p = 1; p <= ViwOdr.size(); ++p) {
    const CtlView& s = MMn_CVw[size_t(ViwOdr[p - 1])];
    // Empty views get no row, but p counts on, so the tag stays the position in ViwOdr and not the
    // row number: with the second of three views empty, the rows are tagged 1 and 3.
    if (s.MMn_CVwTS.isEmpty()) continue;
    fillRow(*list, s.MMn_CVwMd, s.MMn_CVwMm, QString::number(p), true, caretMdl, caretMem);
  }
  const int rows = list->ListItems().Count();
  const int widest = qMax(1000, FPc_Base->Width() - icon->Width());
  auto& cols = list->ColumnHeaders();
  cols.Item(1).setWidth(cols.Item(1).Width() + 855);
  cols.Item(2).setWidth(cols.Item(2).Width() + 555);
  // Width 0 hides the comment column unless the VDsCm setting is 1.
  cols.Item(3).setWidth(Mod_SysInf::SysInf.get(SI::VDsCm) == 1 ? cols.Item(3).Width() + 555 : 0);
  // Columns of 2000, 1500 and 0 ask for 3800 with the extra 300; a larger sum is cut to widest.
  const int width = qMin(cols.Item(1).Width() + cols.Item(2).Width() + cols.Item(3).Width() + 300, widest);
  Mod_Form::Shw_Vew_Lst(*this, *list, *icon, Mod_Form::Vew_Lst_Lft(*FPc_Base, *icon, width), width, rows);
}

void Frm_Control::Dsp_DDL_Viw() {
  VB_PLACE("Frm_Control -> Dsp_DDL_Viw");
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  Mod_Main::History* history = Mod_Main::MMn_CtlHs.get();
  // An open list keeps its rows, and a missing or empty history opens nothing.
  if (!list || list->Visible() || !history || history->Count() == 0) return;
  list->ListItems().Clear();
  for (int c = 1; c <= 3; ++c) list->ColumnHeaders().Item(c).setWidth(0);
  for (int i = 1; i <= history->Count(); ++i) {
    const QString entry = history->Item(i);
    const qsizetype dot = entry.indexOf(u'.');
    // The entry is split at its first dot. Without one, left(-1) returns the whole text, so the
    // entry counts as a module with an empty member.
    const QString m = entry.left(dot), k = dot < 0 ? QString() : entry.mid(dot + 1);
    bool shown = false;
    for (int v = 1; v <= MMn_CVwCt && !shown; ++v)
      shown = MMn_CVw[size_t(v)].MMn_CVwMd == m && MMn_CVw[size_t(v)].MMn_CVwMm == k;
    // Procedures that already have a view are left out, as are entries Chk_Prc_Exs no longer
    // accepts.
    if (shown || !Chk_Prc_Exs(entry, 0)) continue;
    fillRow(*list, m, k, entry, false, QString(), QString());
  }
  const int rows = list->ListItems().Count();
  // Every entry may have been filtered out above, and the height below needs a first row to
  // measure.
  if (rows == 0) return;
  auto* dd = find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  auto* row1 = find<PictureBox>(QStringLiteral("FPc_SelMM"), 1);
  auto* info = find<PictureBox>(QStringLiteral("FPc_Info"));
  const int widest = qMax(1000, dd->Left() - row1->Left());
  auto& cols = list->ColumnHeaders();
  cols.Item(1).setWidth(cols.Item(1).Width() + 555);
  cols.Item(2).setWidth(cols.Item(2).Width() + 555);
  cols.Item(3).setWidth(Mod_SysInf::SysInf.get(SI::VDsCm) == 1 ? cols.Item(3).Width() + 555 : 0);
  const int width = qMin(cols.Item(1).Width() + cols.Item(2).Width() + cols.Item(3).Width() + 300, widest);
  // The tops of the panels are added up to reach the lower edge of the icon, where the list
  // begins.
  const int top = FPc_CmdBt->Top() + info->Top() + dd->Top() + dd->Height();
  // Keeps 550 free above the lower edge of the result area: with that edge at 8000 and top at 1500
  // the limit is 5950. It never falls below 1000.
  const int highest = qMax(1000, FPc_Base->Top() + FPc_Base->Height() - top - 550);
  // A row for the header and one for each entry at the least; where the header and the frame take more, the list
  // grows by that much, so that every entry shows whole. Columns wider than the room (a long procedure or module
  // name, a long comment) scroll across: that bar takes its own height below the rows.
  const bool scrollsAcross = Mod_Form::columnsScrollAcross(*list, width, rows > 30);
  const int height =
      qMin(Mod_Form::drawnListHeight(*list, list->ListItems().Item(1).Height(), qMin(rows, 30), scrollsAcross), highest);
  // The list ends where its icon begins, so the icon stays uncovered.
  list->Move(FPc_Base->Left() + dd->Left() - width, top, width, height);
  list->setVisible(true);
  list->ZOrder(0);
  Ign_Err([list] {
    // The first row is selected and deselected again, so that the list opens without a marked row.
    list->ListItems().Item(1).setSelected(true);
    list->ListItems().Item(1).setSelected(false);
    list->SetFocus();
  });
  Edt_Dsp_Btn();
}

void Frm_Control::Set_DDL_Inf() {
  VB_PLACE("Frm_Control -> Set_DDL_Inf");
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  // A click in a row's second cell selects nothing: it takes no row.
  ListItem* item = list->SelectedItem();
  if (!item) return;
  list->setVisible(false);
  if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
  const QString entry = item->Tag();
  const qsizetype dot = entry.indexOf(u'.');
  // The order counts: Set_Res_Viw makes the procedure's view the current one, and
  // Dsp_Start_Proc(1) rebuilds whichever view is current.
  Set_Res_Viw(entry.left(dot), dot < 0 ? QString() : entry.mid(dot + 1));
  Chg_Res_Viw(true);
  Dsp_Start_Proc(1);
}

void Frm_Control::FMn_LstDl_Click() {
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  ListItem* item = list->SelectedItem();
  if (!item) return;
  const QString key = item->Tag();
  // The rows are not removed here: the list is closed, and Dsp_DDL_Viw fills it anew from the
  // shortened history when it next opens.
  list->setVisible(false);
  if (Mod_Main::History* history = Mod_Main::MMn_CtlHs.get()) Mod_Form::Del_Hst_Frm(*history, key);
}
