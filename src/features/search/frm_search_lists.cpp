// The drop-down lists of the search window: the view list, which brings an earlier view back, and the list of
// saved search conditions.
#include "features/search/frm_search.h"

#include "features/search/src_kinds.h"
#include "features/search/src_views.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/hooks/hook_state.h"
#include "ui/framework/mod_entry.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "core/services/sub_position.h"
#include "core/store/project_histories.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/vbe/vbe.h"
#include "features/search/src_engine.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

#include <QCoreApplication>
#include <QWidget>
#include "core/services/mod_main.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"

using namespace vb::forms;

namespace {

constexpr qint64 kRed = 0x0000FF;  // RGB(255, 0, 0)

// The caption of the first row of the kinds list that carries the kind; empty when none does (a developer kind
// outside developer mode).
QString KindCaption(const ComboBox& kinds, int kind) {
  for (int r = 0; r < kinds.ListCount(); ++r)
    if (kinds.ItemData(r) == kind) return kinds.List(r);
  return QString();
}

}  // namespace

void Frm_Search::buildLists() {
  Mod_Form::ResLists answers;
  answers.viewPicked = [this](int p) {
    if (p >= 1 && p <= viewOrder().size()) {
      Mod_Search::MMn_SrcVw = viewOrder()[p - 1];
      Chg_Res_Viw(false);
    }
    for (int i = 0; i < 3; ++i) find<OptionButton>(QStringLiteral("FOp_Scope"), i)->setForeColor(vb::forms::kSystemColour | 8);
  };
  answers.historyPicked = [this](bool byKey) {
    Set_DDL_Wrd();
    if (byKey) Ign_Err([this] { find<TextBox>(QStringLiteral("FTx_SrcWd"))->SetFocus(); });
  };
  answers.deleteFrom = [this] { FMn_LstDl_Click(); };
  answers.clearViews = [this](int i) { FMn_LstAl_Click(i); };
  Mod_Form::Bld_Res_Lst(*this, QStringLiteral("ビュー"), answers);
}

void Frm_Search::prepareLists() {
  const store::FontVal font = Mod_SysInf::SysInf.get(store::SI::LstFnt);
  const auto prepare = [&](ListView& list, const char* first, const char* second) {
    const QString name = vb::Trim(font.name);
    if (!name.isEmpty()) list.Font().setName(name);
    if (font.size > 0) list.Font().setSize(font.size);
    list.ListItems().Clear();
    list.ColumnHeaders().Clear();
    list.ColumnHeaders().Add(std::nullopt, QString(), QString::fromUtf8(first), 2400);
    list.ColumnHeaders().Add(std::nullopt, QString(), QString::fromUtf8(second), 1000);
    list.setVisible(false);
    list.setForeColor(Mod_SysInf::SysInf.get(store::SI::ClrSrc));
  };
  prepare(*find<ListView>(QStringLiteral("FLv_Hstry")), "対象(ビューリスト)", "範囲");
  find<ListView>(QStringLiteral("FLv_Hstry"))->setHoverSelection(Mod_SysInf::SysInf.get(store::SI::AutVS) == 1);
  prepare(*find<ListView>(QStringLiteral("FLv_DDLst")), "対象", "範囲");
}

void Frm_Search::Dsp_Hst_Viw() {
  auto* list = find<ListView>(QStringLiteral("FLv_Hstry"));
  auto* icon = find<PictureBox>(QStringLiteral("FPc_Hstry"));
  if (!list || !icon || list->Visible()) return;
  const auto& si = Mod_SysInf::SysInf;
  list->ListItems().Clear();
  int w1 = 0, w2 = 0;
  const QList<int>& order = viewOrder();
  for (int k = 1; k <= order.size(); ++k) {
    const int v = order[k - 1];
    const Mod_Search::SrcSlot& s = Mod_Search::MMn_SrcSl[size_t(v)];
    RichTextBox* box = resultBox(v);
    if (k != 1 && !(s.MMn_SVwLd && box && !box->Text().isEmpty())) continue;
    QString text, key, tip;
    qint64 colour = si.get(store::SI::ClrSrc);
    const QString shown = s.MMn_SVwWd.isEmpty() ? QStringLiteral("─") : s.MMn_SVwWd;
    if (s.MMn_SVwKd == 18) {
      text = u' ' + s.MMn_SVwWd, key = QStringLiteral("S_Refer"), tip = QStringLiteral("プロシージャ参照文");
      colour = si.get(store::SI::ClrRef);
    } else if (s.MMn_SVwKd > 2) {
      text = KindCaption(*FCx_Object, s.MMn_SVwKd);
      colour = si.get(store::SI::ClrCmt);
    } else {
      text = u' ' + shown;
      if (s.MMn_SVwKd == -1) key = QStringLiteral("S_Expt"), tip = QStringLiteral("パターン");
      else if (s.MMn_SVwKd == 2) key = QStringLiteral("S_With"), tip = QStringLiteral("With");
      else if (s.MMn_SVwOp == 1) key = QStringLiteral("S_Hit"), tip = QStringLiteral("完全一致");
      else if (s.MMn_SVwOp == 2) key = QStringLiteral("S_Let"), tip = QStringLiteral("代入文");
      else key = QStringLiteral("S_Normal");
    }
    ListItem& item = list->ListItems().Add(std::nullopt, QString(), text, key);
    item.setTag(QString::number(k));
    item.setToolTipText(tip);
    item.setForeColor(colour);
    QString where;
    qint64 whereColour = si.get(store::SI::ClrMdl);
    if (s.MMn_SVwKd == 18) {
      where = u' ' + s.MMn_SVwCM;
    } else if (s.MMn_SVwSc == 2) {
      where = QStringLiteral(" -Project-"), whereColour = kRed;
    } else if (s.MMn_SVwSc == 1) {
      where = u' ' + s.MMn_SVwSM;
    } else {
      where = u' ' + s.MMn_SVwSM + QStringLiteral(" → ") +
              (s.MMn_SVwSP == u"%Declare" ? QStringLiteral("【宣言部】") : s.MMn_SVwSP);
      whereColour = si.get(store::SI::ClrPrc);
    }
    item.setSubItems(1, where);
    item.setSubItemForeColor(1, whereColour);
    w1 = qMax(w1, Mod_Form::Lst_Txt_Wdt(*list, text));
    w2 = qMax(w2, Mod_Form::Lst_Txt_Wdt(*list, where));
  }
  const int rows = list->ListItems().Count();
  if (rows == 0) return;
  const int limit = qMax(1000, FPc_Base->Width() - icon->Width());
  w1 = w1 + 855 > 4440 ? 4140 : w1 + 855;
  w2 = w2 + 555 > 4440 ? 4140 : w2 + 555;
  list->ColumnHeaders().Item(1).setWidth(w1);
  list->ColumnHeaders().Item(2).setWidth(w2);
  const int width = qMin(w1 + w2 + 300, limit);
  Mod_Form::Shw_Vew_Lst(*this, *list, *icon, Mod_Form::Vew_Lst_Lft(*FPc_Base, *icon, width), width, rows);
}

// ---- saved search conditions ---------------------------------------------------------------------------------

namespace {

Mod_Main::History* Conditions() { return Mod_Main::MMn_SrcWd[0].get(); }

}  // namespace

void Frm_Search::Edt_Src_Inf() {
  VB_PLACE("Frm_Search -> Edt_Src_Inf");
  const Mod_Search::SrcSlot& v = Mod_Search::View();
  if (v.MMn_SVwHt == 0) return;
  const QStringList head = {v.MMn_SVwWd, QString::number(v.MMn_SVwKd), QString::number(v.MMn_SVwOp),
                            QString::number(v.MMn_SVwSc), v.MMn_SVwCM, v.MMn_SVwCP};
  const QString entry = head.join(u'\t') + u'\t' + v.MMn_SVwPs;
  QString key;
  if (v.MMn_SVwSc == 0) key = head.join(u'\t') + u'\t';
  else if (v.MMn_SVwSc == 1) key = head.mid(0, 5).join(u'\t') + u'\t';
  else key = head.mid(0, 4).join(u'\t');
  Mod_Form::Set_Src_Wrd(entry, 0, key);
}

void Frm_Search::FMn_LstAl_Click(int mode) {
  auto* list = find<ListView>(QStringLiteral("FLv_Hstry"));
  if (!list) return;
  // The stamps are read once the views are cleared: a cleared view goes after every view that keeps a result.
  const auto stamps = [] {
    QStringList out;
    for (const Mod_Search::SrcSlot& slot : Mod_Search::MMn_SrcSl) out << slot.MMn_SVwTs;
    return out;
  };
  QList<int> order = FVl_ViwOd;
  Mod_Form::Alg_Hst_Vew(mode, *list, order, stamps);
  FVl_ViwOd = order;
  Mod_Search::MMn_SrcVw = FVl_ViwOd.value(0, 1);
  Chg_Res_Viw(true);
}

void Frm_Search::Dsp_DDL_Viw() {
  VB_PLACE("Frm_Search -> Dsp_DDL_Viw");
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  Mod_Main::History* history = Conditions();
  if (!list || list->Visible() || !history || history->Count() == 0) return;
  const auto& si = Mod_SysInf::SysInf;
  list->ListItems().Clear();
  int w1 = 1000, w2 = 1000;
  for (int i = 1; i <= history->Count(); ++i) {
    const QString entry = history->Item(i);
    const QStringList f = entry.split(u'\t');
    if (!Chk_Prc_Exs(f.value(4) + u'.' + f.value(5), 0)) continue;
    const int kind = f.value(1).toInt();
    QString text, icon, tip;
    qint64 colour = si.get(store::SI::ClrCmt);
    if (kind > 2) {
      text = KindCaption(*FCx_Object, kind);
    } else {
      text = u' ' + (f.value(0).isEmpty() ? QStringLiteral("─") : f.value(0));
      colour = si.get(store::SI::ClrSrc);
      if (kind == -1) icon = QStringLiteral("S_Expt"), tip = QStringLiteral("パターン");
      else if (kind == 2) icon = QStringLiteral("S_With"), tip = QStringLiteral("With");
      else if (f.value(2) == u"1") icon = QStringLiteral("S_Hit"), tip = QStringLiteral("完全一致");
      else if (f.value(2) == u"2") icon = QStringLiteral("S_Let"), tip = QStringLiteral("代入文");
      else icon = QStringLiteral("S_Normal");
    }
    if (kind == 18) {
      text = u' ' + f.value(0);
      icon = QStringLiteral("S_Refer");
      tip = QStringLiteral("プロシージャ参照文");
      colour = si.get(store::SI::ClrRef);
    }
    ListItem& item = list->ListItems().Add(std::nullopt, QString(), text, icon);
    item.setTag(entry);
    item.setToolTipText(tip);
    item.setForeColor(colour);
    w1 = qMax(w1, Mod_Form::Lst_Txt_Wdt(*list, text));
    QString where;
    qint64 whereColour = si.get(store::SI::ClrMdl);
    if (kind == 18) where = u' ' + f.value(4);
    else if (f.value(3) == u"1") where = u' ' + f.value(6);
    else if (f.value(3) == u"2") where = QStringLiteral(" -Project-"), whereColour = kRed;
    else {
      where = u' ' + f.value(6) + QStringLiteral(" → ") +
              (f.value(7) == u"%Declare" ? QStringLiteral("【宣言部】") : f.value(7));
      whereColour = si.get(store::SI::ClrPrc);
    }
    item.setSubItems(1, where);
    item.setSubItemForeColor(1, whereColour);
    w2 = qMax(w2, Mod_Form::Lst_Txt_Wdt(*list, where));
  }
  const int rows = list->ListItems().Count();
  if (rows == 0) return;
  auto fit = [](int w) { return w + 555 > 4440 ? 4140 : w + 555; };
  w1 = fit(w1);
  w2 = fit(w2);
  list->ColumnHeaders().Item(1).setWidth(w1);
  list->ColumnHeaders().Item(2).setWidth(w2);
  auto* info = find<PictureBox>(QStringLiteral("FPc_Info"));
  auto* ddl = find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  auto* srcWd = find<PictureBox>(QStringLiteral("FPc_SrcWd"));
  const int across = qMax(1000, ddl->Left() - srcWd->Left());
  const int width = qMin(w1 + w2 + 300, across);
  // The list's right edge meets the drop-down button.
  const int left = FPc_CmdBt->Left() + ddl->Left() - width;
  const int top = FPc_CmdBt->Top() + info->Top() + ddl->Top() + ddl->Height();
  const int down = qMax(1000, FPc_Base->Top() + FPc_Base->Height() - top - 550);
  // A row for the header and one for each entry at the least; where the header and the frame take more, the list
  // grows by that much, so that every entry shows whole. Columns wider than the room inside the frame (and beside the
  // upright bar when there are more rows than the list shows) scroll across: that bar takes its own height below the
  // rows.
  const bool scrollsAcross = Mod_Form::columnsScrollAcross(*list, width, rows > 30);
  const int height =
      qMin(Mod_Form::drawnListHeight(*list, list->ListItems().Item(1).Height(), qMin(rows, 30), scrollsAcross), down);
  list->Move(qMax(0, left), top, width, height);
  list->setVisible(true);
  list->ZOrder(0);
  Ign_Err([list] {
    list->ListItems().Item(1).setSelected(true);
    list->ListItems().Item(1).setSelected(false);
    list->SetFocus();
  });
}

void Frm_Search::Set_DDL_Wrd() {
  VB_PLACE("Frm_Search -> Set_DDL_Wrd");
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  // A click in a row's second cell selects nothing: it takes no row.
  ListItem* row = list ? list->SelectedItem() : nullptr;
  if (!row) return;
  vbPlace_.detail(QStringLiteral(" |") + row->Tag().section(u'\t', 8, 8) + u'|');
  if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
  const bool guard = Mod_Search::MMn_SrcGd;
  Mod_Search::MMn_SrcGd = true;
  const QStringList f = row->Tag().split(u'\t');
  list->setVisible(false);
  FTx_SrcWd->setText(f.value(1) == u"18" ? f.value(5) : f.value(0));
  int target = 0;
  for (int r = 0; r < FCx_Object->ListCount(); ++r)
    if (FCx_Object->ItemData(r) == f.value(1).toInt()) {
      target = r;
      break;
    }
  selectRow(target);
  selectOption(QStringLiteral("FOp_SrcOp"), qBound(0, f.value(2).toInt(), 2));
  selectOption(QStringLiteral("FOp_Scope"), qBound(0, f.value(3).toInt(), 2));
  Get_ACp_Inf();
  if (f.value(1) == u"18" ||
      (f.value(3) == u"0" && (Mod_Ref::MRf_MdlNm != f.value(6) || Mod_Ref::MRf_MemNm != f.value(7)))) {
    Mod_Ref::MRf_MdlNm = f.value(6);
    Mod_Ref::MRf_MemNm = f.value(7);
    if (f.value(7) != u"%Declare") Mod_Sub::Set_Mem_Fld(f.value(6), f.value(7));
    Set_Prc_Pos(f.value(8).toInt(), QString());
    QCoreApplication::processEvents();
  } else if (f.value(3) == u"1" && Mod_Ref::MRf_MdlNm != f.value(6)) {
    if (vbe::VBE* ide = Mod_Main::MMn_VBEOb)
      if (vbe::VBProject* project = ide->ActiveVBProject())
        if (vbe::VBComponent* c = project->VBComponents().find(f.value(6))) Set_Window(c, true);
  }
  syncConditions();
  Set_Res_Viw();
  Chg_Res_Viw(true);
  Mod_Search::MMn_SrcGd = guard;
  if (Mod_SysInf::SysInf.get(store::SI::ScOpt6) == 1) {
    syncConditions();
    Src_Eng::Src_Start_Proc(0);
  }
}

void Frm_Search::FMn_LstDl_Click() {
  auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
  ListItem* row = list ? list->SelectedItem() : nullptr;
  Mod_Main::History* history = Conditions();
  if (!row || !history) return;
  const QString entry = row->Tag();
  list->setVisible(false);
  Mod_Form::Del_Hst_Frm(*history, entry);
}
