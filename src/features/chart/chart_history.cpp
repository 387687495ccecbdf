// The chart's history of roots and its drop-down list, and the copies of the chart and the detail view.
#include "features/chart/frm_chart.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_text.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "features/chart/chart_internal.h"
#include "features/chart/chart_state.h"
#include "features/chart/chart_text.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/win32/clipboard.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/tool_form.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/frm_shared.h"

#include <QFontMetrics>
#include <QTreeView>

using namespace vb::forms;
using namespace store;
using namespace Mod_Main;
using namespace Mod_Chart;
using Mod_Ref::MRf_MdlNm;
using Mod_Ref::MRf_MemNm;

// --- history ------------------------------------------------------------------------------------------------------

void Frm_Chart::Set_Crt_His(const QString& module, const QString& member) {
  VB_PLACE("Frm_Chart -> Set_Crt_His");
  if (module.isEmpty()) return;
  if (!MMn_CrtHs) MMn_CrtHs = std::make_unique<History>();
  const QString entry = Srv_Str_Txt(module, member, QString::number(settingOf(SI::CrtMod)));
  if (MMn_CrtHs->Contains(entry)) MMn_CrtHs->Remove(entry);
  if (MMn_CrtHs->Count() == 0)
    MMn_CrtHs->Add(entry, entry);
  else
    MMn_CrtHs->Add(entry, entry, 1);
}

void Frm_Chart::Dsp_DDL_Viw() {
  VB_PLACE("Frm_Chart -> Dsp_DDL_Viw");
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  if (!list || list->Visible() || !MMn_CrtHs || MMn_CrtHs->Count() == 0) return;
  const auto& si = Mod_SysInf::SysInf;
  list->ListItems().Clear();
  auto& cols = list->ColumnHeaders();
  for (int c = 1; c <= std::min(3, cols.Count()); ++c) cols.Item(c).setWidth(0);  // the empty fourth keeps its own
  const QFontMetrics fm(list->widget()->font());
  auto widen = [&](int column, const QString& text) {
    const int w = Mod_Form::Lst_Txt_Wdt(*list, text);
    if (w > cols.Item(column).Width()) cols.Item(column).setWidth(w);
  };
  const bool comments = si.get(SI::VDsCm) == 1;
  for (int i = 1; i <= MMn_CrtHs->Count(); ++i) {
    const QString entry = MMn_CrtHs->Item(i);
    QString module, member, mode;
    Srv_Sep_Txt(entry, module, member, mode);
    if (!Chk_Prc_Exs(module + QLatin1Char('.') + member, 0)) continue;
    Set_Mdl_Fld(module);
    const QString moduleImage = Set_Mdl_Img();
    Set_Mem_Fld(module, member);
    const bool calls = mode == QLatin1String("1");
    auto& item = list->ListItems().Add({}, {}, (calls ? QStringLiteral(" ▼ ") : QStringLiteral(" ▲ ")) + member);
    item.setSmallIcon(Set_Mem_Img());
    item.setForeColor(calls ? si.get(SI::ClrPrc) : si.get(SI::ClrRef));
    item.setTag(entry);
    item.setSubItems(1, QLatin1Char(' ') + module);
    item.setSubItems(2, Mod_Ref::MRf_MemCm);
    ListItem::SubItemStyle moduleCell;
    moduleCell.foreColor = si.get(SI::ClrMdl);
    moduleCell.icon = moduleImage;
    item.setSubItemStyle(1, moduleCell);
    ListItem::SubItemStyle commentCell;
    commentCell.foreColor = si.get(SI::ClrCmt);
    item.setSubItemStyle(2, commentCell);
    widen(1, item.Text());
    widen(2, item.SubItems(1));
    widen(3, item.SubItems(2));
  }
  if (list->ListItems().Count() == 0) return;
  auto& dd = *find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  auto& sel1 = *find<PictureBox>(QStringLiteral("FPc_SelMM"), 1);
  auto& base = *find<PictureBox>(QStringLiteral("FPc_Base"));
  auto& cmd = *find<PictureBox>(QStringLiteral("FPc_CmdBt"));
  int maxWidth = dd.Left() - sel1.Left();
  if (maxWidth <= 1000) maxWidth = 1000;
  cols.Item(1).setWidth(cols.Item(1).Width() + 555);
  cols.Item(2).setWidth(cols.Item(2).Width() + 555);
  cols.Item(3).setWidth(comments ? cols.Item(3).Width() + 555 : 0);
  int width = cols.Item(1).Width() + cols.Item(2).Width() + cols.Item(3).Width() + 100;
  width = std::min(width, maxWidth);
  int columns = 0;
  for (int c = 1; c <= cols.Count(); ++c) columns += cols.Item(c).Width();
  const bool cut = columns > width;  // the columns scroll: the bar takes its own height below the rows
  const int left = base.Left() + dd.Left() - width;  // the list ends at the picture's left edge
  const int top = cmd.Top() + dd.Top() + dd.Height();
  int maxHeight = base.Top() + base.Height() - top - 550;
  if (maxHeight <= 1000) maxHeight = 1000;
  // The rows as the list draws them: the header, the items and the frame.
  QTreeView* view = list->view();
  // A row is as high as the list draws its first item; the font's height stands in only when it cannot say.
  const int drawn = view->sizeHintForRow(0);
  const int row = (drawn > 0 ? drawn : fm.height() + 6) * 15;
  const int height = std::min(Mod_Form::drawnListHeight(*list, row, std::min(list->ListItems().Count(), 30), cut), maxHeight);
  list->Move(std::max(0, left), top, width, height);
  list->setVisible(true);
  list->ZOrder(0);
  Ign_Err([&] {
    list->ListItems().Item(1).setSelected(true);
    list->ListItems().Item(1).setSelected(false);
  });
  Ign_Err([&] { list->SetFocus(); });
}

void Frm_Chart::Set_DDL_Inf() {
  VB_PLACE("Frm_Chart -> Set_DDL_Inf");
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  ListItem* item = list ? list->SelectedItem() : nullptr;
  if (!item) return;
  list->setVisible(false);
  Mod_Form::Can_Sel_Chr(nullptr);  // the code pane's selection collapses to its start
  const QString entry = item->Tag();
  QString module, member, mode;
  Srv_Sep_Txt(entry, module, member, mode);
  if (!Chk_Prc_Exs(module + QLatin1Char('.') + member, 1)) return;
  MRf_MdlNm = module;
  MRf_MemNm = member;
  Set_Prc_Pos(0, member);
  if (mode == QLatin1String("1"))
    Set_Ref_Tree(0);
  else if (mode == QLatin1String("2"))
    Set_Rev_Tree(0);
}

void Frm_Chart::FMn_LstDl_Click() {
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  ListItem* item = list ? list->SelectedItem() : nullptr;
  if (!item) return;
  const QString tag = item->Tag();
  list->setVisible(false);
  while (MMn_CrtHs && MMn_CrtHs->Count() > 0) {
    const QString last = MMn_CrtHs->Item(MMn_CrtHs->Count());
    MMn_CrtHs->Remove(MMn_CrtHs->Count());
    if (last == tag) break;
  }
}

// --- copies -------------------------------------------------------------------------------------------------------

namespace {

Cpy_Store storeReader() {
  Cpy_Store s;
  s.moduleComment = [](const QString& module) {
    Set_Mdl_Fld(module);
    return Mod_Ref::MRf_MdlCm;
  };
  s.moduleImage = [](const QString& module) {
    Set_Mdl_Fld(module);
    return Set_Mdl_Img();
  };
  s.memberComment = [](const QString& module, const QString& member) {
    Set_Mem_Fld(module, member);
    return Mod_Ref::MRf_MemCm;
  };
  s.memberImage = [](const QString& module, const QString& member) {
    Set_Mem_Fld(module, member);
    return Set_Mem_Img();
  };
  return s;
}

}  // namespace

QString Frm_Chart::Cpy_Crt_Txt() const {
  return Cpy_Run_Txt(Cpy_Crt_Run(*tree_, settingOf(SI::CrtMod), false, Frm_Shared::MMn_RowHT,
                                 Crt_Style::fromSettings(), storeReader()));
}

void Frm_Chart::deliverCopy(const QString& rtf, const QString& plain, int index) {
  bool failed = false;
  try {
    win32::Clipboard::Clear();
    if (settingOf(SI::CCpSc) != 0)
      win32::Clipboard::SetRichText(rtf, plain);
    else
      win32::Clipboard::SetText(plain);
  } catch (...) {
    failed = true;
  }
  if (failed) {
    Srv_Dsp_Msg(QStringLiteral("コピーに失敗しました。    "), 4, 0, 0, Name());
  } else if (index == 1) {
    if (Hook_Links::Exc_Cpy_App) Hook_Links::Exc_Cpy_App(QStringLiteral("Word"));
  } else if (settingOf(SI::CClMs) == 1) {
    Srv_Dsp_Msg(QStringLiteral("コピーしました。    "), 4, 0, 0, QString());
  }
}

void Frm_Chart::FMn_Copy_Click(int index) {
  const Timer_Off timer;
  const Hourglass wait;
  VB_PLACE("Frm_Chart -> Cpy_Crt_Fmt");
  const bool rich = settingOf(SI::CCpSc) == 1;
  const std::vector<Cpy_Run> runs =
      Cpy_Crt_Run(*tree_, settingOf(SI::CrtMod), rich, Frm_Shared::MMn_RowHT, Crt_Style::fromSettings(), storeReader());
  Int_RTx_Inf();
  for (const Cpy_Run& r : runs) {
    if (!r.image.isEmpty()) {
      ::Set_RTx_Img(*this, r.image, 0xFFFFFF);
      continue;
    }
    if (r.plainColour) {
      Set_RTx_Txt(r.text, r.lineHeight, 0, 0, 0, 0, 0);
      continue;
    }
    Set_RTx_Txt(r.text, r.lineHeight, Set_RTx_CIx(r.colour), r.underline, r.bold, r.italic, 0);
  }
  const QString rtf = Rtf_Built();
  Rls_RTx_Inf();
  deliverCopy(rtf, Cpy_Run_Txt(runs), index);
}

void Frm_Chart::FMn_LCopy_Click(int index) {
  const Timer_Off timer;
  deliverCopy(FVl_DtlTx, Rtx_Pln_Txt(*info_), index);
}
