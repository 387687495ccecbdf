#include "features/values/frm_value.h"

#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/caret_name.h"
#include "core/hooks/definitions.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/list_copy.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/services/sub_text.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "features/values/val_rows.h"
#include "features/values/val_state.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/forms_base.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/input_state.h"
#include "ui/framework/form_access.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/subclassing.h"
#include "ui/framework/frm_util.h"

#include <algorithm>

using namespace vb::forms;
using namespace store;
using namespace Mod_Value;
using Mod_Ref::MRf_MdlNm;
using Mod_Ref::MRf_MemNm;

namespace {

const QString kDeclare = QStringLiteral("%Declare");

auto& si() { return Mod_SysInf::SysInf; }
int byteOf(const Field<SysInfTag, FieldType::Byte>& f, int i = 0) { return si().get(f, i); }

using Mod_Form::TimerOff;

// Sets MMn_EvtSp for the lifetime of the guard and puts back what it was.
class EventsOff {
 public:
  EventsOff() : was_(MMn_EvtSp) { MMn_EvtSp = true; }
  ~EventsOff() { MMn_EvtSp = was_; }

 private:
  bool was_;
};

template <class T>
T& at(const Form& f, const char* name, std::optional<int> index = {}) {
  T* c = f.find<T>(QLatin1String(name), index);
  if (!c) throw vb::Error(vb::forms::ErrNoSuchControl, QLatin1String(name));
  return *c;
}

// One line of a module of the active project; nothing for a module that is gone or a line outside it.
std::optional<QString> lineOf(const QString& module, int line) {
  vbe::VBComponent* c = Srv_Cmp_Of(module);
  if (!c || !c->CodeModule()) return std::nullopt;
  vbe::CodeModule* code = c->CodeModule();
  if (line < 1 || line > code->CountOfLines()) return std::nullopt;
  return code->Lines(line, 1);
}

// The word at the caret as the code writes it, from what the word finder left: the qualifier written in front of
// it, a "." alone for a member of a With block (whose target the finder put in as qualifier), and the
// type-declaration character behind it.
// The finder keeps only the name right before the word; names joined to it by further points in front (as in
// "loc.inner.Message") belong to the written word too.
QString writtenCaretWord() {
  using namespace Mod_Post;
  // No word at the caret (directly behind a word, on a separator or a comment): the finder names the caret's member,
  // and what stands before the caret qualifies nothing.
  if (MPs_SelKd == QLatin1String("M")) return MPs_SelWd;
  QString qualifier = MPs_SelQl;
  if (!qualifier.isEmpty() && !MPs_SelWt) {
    const QString line = lineOf(MPs_SelMd, MPs_SelCl).value_or(QString());
    const QString written = qualifier + u'.' + MPs_SelWd;
    const int caret = Sel_Chr_Pos(line, MPs_SelBc) - 1;
    // The written qualified word that holds the caret (or ends right before it).
    qsizetype at = -1;
    for (qsizetype i = line.indexOf(written); i >= 0; i = line.indexOf(written, i + 1))
      if (i <= caret && caret <= i + written.size()) {
        at = i;
        break;
      }
    while (at > 1 && line.at(at - 1) == u'.') {
      qsizetype from = at - 1;
      while (from > 0 && line.at(from - 1) != u' ' && line.at(from - 1) != u'(' && line.at(from - 1) != u'.' &&
             line.at(from - 1) != u',')
        --from;
      if (from == at - 1) break;
      qualifier = line.mid(from, at - 1 - from) + u'.' + qualifier;
      at = from;
    }
  }
  const QString front = qualifier.isEmpty() ? QString() : MPs_SelWt ? QStringLiteral(".") : qualifier + u'.';
  return front + MPs_SelWd + MPs_SelSf;
}

int lineCount(const QString& module) {
  vbe::VBComponent* c = Srv_Cmp_Of(module);
  return c && c->CodeModule() ? c->CodeModule()->CountOfLines() : 0;
}

qint64 styleColour(ValRow::Style s) {
  switch (s) {
    case ValRow::Public: return si().get(SI::ClrVGl);
    case ValRow::Module: return si().get(SI::ClrVMd);
    case ValRow::Local: return si().get(SI::ClrVPr);
    default: return si().get(SI::ClrVAr);
  }
}

bool styleBold(ValRow::Style s) {
  switch (s) {
    case ValRow::Public: return byteOf(SI::BldVGl) == 1;
    case ValRow::Module: return byteOf(SI::BldVMd) == 1;
    case ValRow::Local: return byteOf(SI::BldVPr) == 1;
    default: return byteOf(SI::BldVAr) == 1;
  }
}

}  // namespace

// --- set-up --------------------------------------------------------------------------------------------------------

Frm_Value::Frm_Value() : ToolForm(QStringLiteral("Frm_Value")) {
  setTag(QStringLiteral("2400"));  // the help topic of the window
  setKeyPreview(true);
  addStandardControls();
  addCodeScrollBar();
  buildControls();
  wireForm({.load = [this] { Form_Load(); }, .gotFocus = [this] { Get_Inform(); }, .unload = [this] { Form_Unload(); },
            .keyUp = [this](int& key, int shift) { Form_KeyUp(key, shift); }});
  addCall(QStringLiteral("FBt_Decla_Click"), [this] { guarded(QStringLiteral("FBt_Decla_Click"), [this] { FBt_Decla_Click(); }); });
  addCall(QStringLiteral("FBt_Back_Click"), [this] { guarded(QStringLiteral("FBt_Back_Click"), [this] { FBt_Back_Click(); }); });
  addCall(QStringLiteral("FBt_Code_Click"), [this] { guarded(QStringLiteral("FBt_Code_Click"), [this] { FBt_Code_Click(); }); });
  addCall(QStringLiteral("FBt_ClrCh_Click"), [this] { guarded(QStringLiteral("FBt_ClrCh_Click"), [this] { FBt_ClrCh_Click(); }); });
  addCall(QStringLiteral("FBt_Update_Click"), [this] { guarded(QStringLiteral("FBt_Update_Click"), [this] { FBt_Update_Click(); }); });
  addCall(QStringLiteral("FPc_Base_Resize"), [this] { guarded(QStringLiteral("FPc_Base_Resize"), [this] { FPc_Base_Resize(); }); });
  addCall(QStringLiteral("Ctl_Cmd_Btn"), [this] { Ctl_Cmd_Btn(); });
}

Frm_Value::~Frm_Value() = default;

void Frm_Value::buildControls() {
  auto& cmd = addPanel(QStringLiteral("FPc_CmdBt"), nullptr, 60, 390, 10410, 1185);
  auto& row = addPanel(QStringLiteral("FPc_CmdBF"), &cmd, 0, 15, 5940, 365);
  struct Btn {
    const char* name;
    const char* caption;
    const char* tip;
    int left, width;
    void (Frm_Value::*handler)();
  };
  const Btn buttons[] = {
      {"FBt_Decla", "宣言行表示(&D)", "変数・定数の宣言行を表示します", 0, 1575, &Frm_Value::FBt_Decla_Click},
      {"FBt_Code", "コード検索(&S)", "選択された変数（定数）の使用状況を検索し表示します", 1605, 1425, &Frm_Value::FBt_Code_Click},
      {"FBt_Update", "表示切替(&U)", "カレントプロシージャを基準に表示内容を更新します", 3060, 1425, &Frm_Value::FBt_Update_Click},
      {"FBt_Back", "元の位置(&E)", "元のコード位置に移動します", 4515, 1395, &Frm_Value::FBt_Back_Click},
  };
  for (const Btn& b : buttons) {
    auto& button = add<CommandButton>(QLatin1String(b.name), &row);
    button.setCaption(QString::fromUtf8(b.caption));
    button.setToolTipText(QString::fromUtf8(b.tip));
    button.Move(b.left, 0, b.width, 360);
    const auto handler = b.handler;
    const QString place = QLatin1String(b.name) + QStringLiteral("_Click");
    button.Click.connect([this, handler, place] { guarded(place, [this, handler] { (this->*handler)(); }); });
  }
  auto& clear = add<CommandButton>(QStringLiteral("FBt_ClrCh"), &cmd);
  clear.setCaption(QStringLiteral("変数・定数リストを表示(&R)"));
  clear.setToolTipText(QStringLiteral("選択を解除し通常の変数・定数表示に戻ります"));
  clear.Move(0, 405, 2475, 363);
  clear.Click.connect([this] { guarded(QStringLiteral("FBt_ClrCh_Click"), [this] { FBt_ClrCh_Click(); }); });
  auto& detail = add<CheckBox>(QStringLiteral("FCk_Item"), &cmd);
  detail.setCaption(QStringLiteral("詳細ビュー表示(&I)"));
  detail.Move(2610, 450, 1905, 285);
  detail.Click.connect([this] { guarded(QStringLiteral("FCk_Item_Click"), [this] { FCk_Item_Click(); }); });

  const Mod_Form::SelRow sel = Mod_Form::Bld_Sel_Row(*this, cmd, {.top = 810, .height = 345, .captionLeft = 0,
      .captionWidth = 1575, .frameLeft = 1605, .frameWidth = 3915, .textWidth = 3885, .textHeight = 285, .markLeft = 5550,
      .markWidth = 345});
  auto& box = sel.text;
  FTx_SelCh = &box;
  box.Font().setName(QStringLiteral("ＭＳ Ｐゴシック"));
  box.Font().setSize(9);
  box.Change.connect([this] { guarded(QStringLiteral("FTx_SelCh_Change"), [this] { FTx_SelCh_Change(); }); });
  box.KeyPress.connect([this](int& k) { guarded(QStringLiteral("FTx_SelCh_KeyPress"), [&] { FTx_SelCh_KeyPress(k); }); });
  box.KeyUp.connect([this](int& k, int shift) {
    guarded(QStringLiteral("FTx_SelCh_KeyUp"), [&] {
      if (k == 40) {
        win32::keybd_event(win32::VK_TAB, 0, 0, 0);
        win32::keybd_event(win32::VK_TAB, 0, win32::KEYEVENTF_KEYUP, 0);
      } else if (k == 65 && shift == 2) {
        FTx_SelCh->setSelStart(0);
        FTx_SelCh->setSelLength(int(FTx_SelCh->Text().size()));
      }
    });
  });
  sel.mark.MouseMove.connect([this](int, int, double, double) {
    guarded(QStringLiteral("FPc_DDlIx_MouseMove"), [this] {
      auto& dd = at<ListView>(*this, "FLv_DDLst");
      if (dd.Visible()) return;
      dd.setTag(QStringLiteral("Mouse"));
      Dsp_DDL_Viw();
    });
  });

  // Option groups: a heading over a rule, and the frame of the buttons below it.
  const auto group = [&](const char* suffix, const char* caption, int line, int labelLeft, int lineLeft, int lineWidth,
                         int left, int width) -> PictureBox& {
    auto& label = add<Label>(QStringLiteral("FLb_") + QLatin1String(suffix), &cmd);
    label.setCaption(QString::fromUtf8(caption));
    label.setAutoSize(true);
    label.Move(labelLeft, 135);
    addElement<PictureBox>(QStringLiteral("FPc_Line"), line, &cmd).Move(lineLeft, 360, lineWidth, 15);
    return addPanel(QStringLiteral("FPc_") + QLatin1String(suffix), &cmd, left, 375, width, 810);
  };
  auto& kinds = group("DspOb", " 表示対象 ", 0, 6060, 6045, 2130, 6060, 2100);
  const struct {
    const char* caption;
    int left, top;
  } kindButtons[] = {{"&5 すべて", 990, 255}, {"&1 変数", 30, 0}, {"&2 定数", 30, 255}, {"&3 構造体", 30, 510}, {"&4 列挙型", 990, 0}};
  for (int i = 0; i < 5; ++i) {
    auto& o = addElement<OptionButton>(QStringLiteral("FOp_DspOb"), i, &kinds);
    o.setCaption(QString::fromUtf8(kindButtons[i].caption));
    o.Move(kindButtons[i].left, kindButtons[i].top, 1020, 255);
    o.Click.connect([this, i] { guarded(QStringLiteral("FOp_DspOb_Click"), [this, i] { FOp_DspOb_Click(i); }); });
  }
  auto& scopes = group("Scope", " 対象範囲 ", 1, 8280, 8250, 1530, 8295, 1530);
  const char* scopeCaptions[] = {"&6 プロシージャ", "&7 モジュール", "&8 プロジェクト"};
  for (int i = 0; i < 3; ++i) {
    auto& o = addElement<OptionButton>(QStringLiteral("FOp_Scope"), i, &scopes);
    o.setCaption(QString::fromUtf8(scopeCaptions[i]));
    o.Move(30, i * 255, 1500, 255);
    o.Click.connect([this, i] { guarded(QStringLiteral("FOp_Scope_Click"), [this, i] { FOp_Scope_Click(i); }); });
  }

  // The two panes and the splitter.
  auto& base = add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  const char* tags[] = {"1", "S", "2"};
  const char* panes[] = {"FPc_Item1", "FPc_Split", "FPc_Item2"};
  for (int i = 0; i < 3; ++i) {
    auto& p = add<PictureBox>(QLatin1String(panes[i]), &base);
    p.setBorderStyle(0);
    p.setTag(QLatin1String(tags[i]));
  }
  FLv_Value = &add<ListView>(QStringLiteral("FLv_Value"), &at<PictureBox>(*this, "FPc_Item1"));
  FLv_Item = &add<ListView>(QStringLiteral("FLv_Item"), &at<PictureBox>(*this, "FPc_Item2"));
  for (ListView* l : {FLv_Value, FLv_Item}) {
    l->setHideSelection(false);
    l->setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));
  }
  ListView& lv = *FLv_Value;
  lv.ItemClick.connect([this](ListItem& item) {
    guarded(QStringLiteral("FLv_Value_ItemClick"), [&] { FLv_Value_ItemClick(item); });
  });
  lv.DblClick.connect([this] { guarded(QStringLiteral("FLv_Value_DblClick"), [this] { FBt_Decla_Click(); }); });
  lv.ColumnClick.connect([this](ColumnHeader& h) {
    const int column = h.Index();
    guarded(QStringLiteral("FLv_Value_ColumnClick"), [&] { FLv_Value_ColumnClick(column); });
  });
  lv.KeyPress.connect([this](int& k) { guarded(QStringLiteral("FLv_Value_KeyPress"), [&] { FLv_Value_KeyPress(k); }); });
  lv.KeyUp.connect([this](int& k, int shift) {
    guarded(QStringLiteral("FLv_Value_KeyUp"), [&] {
      if (k == 73 && shift == 2) Ins_Obj_Nam(*FLv_Value, true);
    });
  });
  lv.MouseDown.connect([this](int button, int shift, double x, double y) {
    if (button != 1 || shift != 0) return;
    guarded(QStringLiteral("FLv_Value_MouseDown"), [&] {
      if (Mod_Form::Sel_LVw_Row(*FLv_Value, x, y))
        if (ListItem* item = FLv_Value->SelectedItem()) FLv_Value_ItemClick(*item);
    });
  });
  lv.MouseUp.connect([this](int button, int shift, double, double) {
    guarded(QStringLiteral("FLv_Value_MouseUp"), [&] {
      if (button == 2)
        Dsp_PUp_Mnu(*FLv_Value);
      else if (button == 1 && shift == 2)
        Ins_Obj_Nam(*FLv_Value, false);
    });
  });
  ListView& li = *FLv_Item;
  li.ItemClick.connect([this](ListItem& item) { guarded(QStringLiteral("FLv_Item_ItemClick"), [&] { FLv_Item_ItemClick(item); }); });
  li.DblClick.connect([this] { guarded(QStringLiteral("FLv_Item_DblClick"), [this] { FLv_Item_DblClick(); }); });
  const auto memberRowSelected = [this] {
    const ListItem* sel = FLv_Item->SelectedItem();
    const QString& kind = MMn_VlDtl.DtlKd;
    return sel && (kind == u"T" || kind == u"N") && sel->Index() > 1;
  };
  li.KeyUp.connect([this, memberRowSelected](int& k, int shift) {
    guarded(QStringLiteral("FLv_Item_KeyUp"), [&] {
      if (k == 73 && shift == 2 && memberRowSelected()) Ins_Obj_Nam(*FLv_Item, true);
    });
  });
  li.MouseUp.connect([this, memberRowSelected](int button, int shift, double, double) {
    guarded(QStringLiteral("FLv_Item_MouseUp"), [&] {
      if (button == 2)
        Dsp_PUp_Mnu(*FLv_Item);
      else if (button == 1 && shift == 2 && memberRowSelected())
        Ins_Obj_Nam(*FLv_Item, false);
    });
  });
  for (ListView* l : {FLv_Value, FLv_Item}) {
    l->GotFocus.connect([this, l] {
      Ign_Err([&] {
        if (win32::GetKeyState(9) < 0) Mod_Form::Set_Cursor(*this);
        Mod_Form::Set_Lst_Pos(*l);
      });
    });
    l->LostFocus.connect([l] { Ign_Err([&] { Mod_Form::Set_Lst_Pos(*l); }); });
  }

  // The history drop-down and the menus.
  auto& dd = add<ListView>(QStringLiteral("FLv_DDLst"));
  dd.setVisible(false);
  dd.ItemClick.connect([this](ListItem& item) {
    if (Frm_Shared::MPs_RBtFg) return;
    guarded(QStringLiteral("FLv_DDLst_ItemClick"), [&] {
      const QString text = item.Text().mid(1);
      FTx_SelCh->setText(text);
      FTx_SelCh->setSelStart(int(text.size()));
      Ign_Err([&] {
        auto& d = at<ListView>(*this, "FLv_DDLst");
        d.ZOrder(0);
        if (ListItem* s = d.SelectedItem()) s->setSelected(false);
      });
    });
  });
  dd.KeyUp.connect([this](int& k, int shift) {
    guarded(QStringLiteral("FLv_DDLst_KeyUp"), [&] {
      auto& d = at<ListView>(*this, "FLv_DDLst");
      if (k != 13 || shift != 0 || !d.CurrentItem()) return;
      d.setVisible(false);
      Ign_Err([&] {
        if (FLv_Value->ListItems().Count() > 0)
          FLv_Value->SetFocus();
        else
          FTx_SelCh->SetFocus();
      });
    });
  });
  dd.MouseUp.connect([this](int button, int, double, double) {
    guarded(QStringLiteral("FLv_DDLst_MouseUp"), [&] {
      auto& d = at<ListView>(*this, "FLv_DDLst");
      if (button != 2 || !d.CurrentItem()) return;
      Mod_Form::Pop_Up_Mnu(*this, at<Menu>(*this, "FMn_PopLD"));
    });
  });
  Mod_Form::Bld_Del_Mnu(*this, [this] { FMn_LstDl_Click(); });
  Menu& pop = Mod_Form::Add_Pop_Mnu(*this, QStringLiteral("FMn_Popup"), QStringLiteral("ポップアップメニュー"));
  Mod_Form::MenuItems items(*this, pop);
  items.item(QStringLiteral("FMn_ClrCh"), QStringLiteral("変数・定数リストを表示")).Click.connect([this] {
    guarded(QStringLiteral("FMn_ClrCh_Click"), [this] { FBt_ClrCh_Click(); });
  });
  items.item(QStringLiteral("FMn_Sep01"), QStringLiteral("-"));
  const char* copies[] = {"クリップボードにコピー", "Excelにエクスポート", "クリップボードにコピー", "Excelにエクスポート"};
  for (int i = 0; i < 4; ++i)
    items.item(QStringLiteral("FMn_VCopy"), QString::fromUtf8(copies[i]), i).Click.connect([this, i] {
      guarded(QStringLiteral("FMn_VCopy_Click"), [this, i] { FMn_VCopy_Click(i); });
    });
}

void Frm_Value::Form_Load() {
  FOb_Split = Int_Spl_Obj(*this, SI::ValSpl, [this] { FOb_Split_Resize(); });
  setCaption(QLatin1Char(' ') + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [変数・定数定義]"));
  const FontVal font = si().get(SI::LstFnt);
  for (ListView* l : {FLv_Value, FLv_Item, &at<ListView>(*this, "FLv_DDLst")}) {
    l->Font().setName(vb::Trim(font.name));
    l->Font().setSize(font.size);
    l->setForeColor(si().get(SI::ClrLst));
    l->setGridLines(l != find<ListView>(QStringLiteral("FLv_DDLst")) && byteOf(SI::VGLin) == 1);
  }
  Mod_Form::Ctr_Sel_Row(*this);
  FLv_Value->setBackColor(si().get(SI::BkcVal));
  FLv_Item->setBackColor(si().get(SI::BkcVDt));
  auto& dd = at<ListView>(*this, "FLv_DDLst");
  dd.Font().setBold(true);
  dd.setHoverSelection(byteOf(SI::AutVS) == 1);
  dd.ColumnHeaders().Clear();
  dd.ColumnHeaders().Add(std::nullopt, QString(), QString(), 1000);
  auto col = [](int i) { return int(Mod_SysInf::SysInf.get(SI::ValCol, i)); };
  FLv_Value->ListItems().Clear();
  FLv_Value->ColumnHeaders().Clear();
  const std::pair<QString, int> columns[] = {{QStringLiteral("変数・定数名"), col(0)}, {QStringLiteral("種別"), 0},
                                             {QStringLiteral("Ｓ"), 400},             {QStringLiteral("型・定数"), col(1)},
                                             {QStringLiteral("モジュール名"), col(2)}, {QStringLiteral("コメント"), 17777},
                                             {QString(), 0},                          {QString(), 0}};
  for (const auto& [text, width] : columns) FLv_Value->ColumnHeaders().Add(std::nullopt, QString(), text, width);
  prepareItemList({QStringLiteral("種別"), QStringLiteral("内容")}, {int(si().get(SI::ValDCl)), 17777});
  {
    EventsOff quiet;
    at<CheckBox>(*this, "FCk_Item").setValue(MMn_VlDtV == 1 ? 1 : 0);
    FCk_Item_Click();
    setOption("FOp_DspOb", qBound(0, MMn_VlKnd, 4));
    setOption("FOp_Scope", qBound(0, MMn_VlScp, 2));
  }
  at<PictureBox>(*this, "FPc_Item2").setVisible(MMn_VlDtV == 1);
  at<CommandButton>(*this, "FBt_Back").setEnabled(false);
  Mod_Entry::Set_Cmd_Img(this);
  FVl_MdlNm.clear();
  FVl_MemNm.clear();
  FVl_RunFg = false;
  FVl_IniFg = true;
  {
    EventsOff quiet;
    FTx_SelCh->setText(MMn_VlFlt);
  }
  MMn_VlOrg.clear();
  Ctl_Cmd_Btn();
}

void Frm_Value::prepareItemList(const QStringList& captions, const QList<int>& widths) {
  FLv_Item->ListItems().Clear();
  FLv_Item->ColumnHeaders().Clear();
  for (int i = 0; i < captions.size(); ++i) FLv_Item->ColumnHeaders().Add(std::nullopt, QString(), captions.at(i), widths.at(i));
  FLv_Item->setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));
  FLv_Item->Refresh();
}

void Frm_Value::setOption(const char* group, int index) {
  if (auto* o = find<OptionButton>(QLatin1String(group), index)) o->setValue(true);
}

void Frm_Value::layoutControls() {
  if (FVl_RszFg) return;
  FVl_RszFg = true;
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{FVl_RszFg};
  FPc_Base_Resize();
  FTx_SelCh->setForeColor(si().get(SI::ClrSrc));
  FTx_SelCh->setBackColor(at<PictureBox>(*this, "FPc_SelCh").BackColor());
  Sav_Frm_Inf();
}

void Frm_Value::FPc_Base_Resize() {
  if (!FOb_Split) return;
  // The splitter lays the panes out from its bar's place, so the bar first stands at the position kept.
  auto& base = at<PictureBox>(*this, "FPc_Base");
  at<PictureBox>(*this, "FPc_Split").Move(0, int(FOb_Split->SpPar() * base.ScaleHeight() / 100), base.ScaleWidth(), 45);
  FOb_Split->Resize(0);
  FOb_Split_Resize();
}

void Frm_Value::FOb_Split_Resize() {
  if (!FOb_Split) return;
  if (at<PictureBox>(*this, "FPc_Item2").Visible()) si().set(SI::ValSpl, FOb_Split->SpPar());
  auto& p1 = at<PictureBox>(*this, "FPc_Item1");
  auto& p2 = at<PictureBox>(*this, "FPc_Item2");
  FLv_Value->Move(0, 0, p1.ScaleWidth(), p1.ScaleHeight());
  FLv_Item->Move(0, 0, p2.ScaleWidth(), p2.ScaleHeight());
  Ign_Err([&] {
    Mod_Form::Set_Lst_Pos(*FLv_Value);
    Mod_Form::Set_Lst_Pos(*FLv_Item);
  });
}

void Frm_Value::Sav_Frm_Inf() {
  VB_PLACE("Frm_Value -> Sav_Frm_Inf");
  if (WindowState() == 0 && Height() > Frm_Shared::MMn_MinHt && activated()) {
    si().set(SI::ValRct, float(Top()), 0);
    si().set(SI::ValRct, float(Left()), 1);
    si().set(SI::ValRct, float(Width()), 2);
    si().set(SI::ValRct, float(Height()), 3);
  }
  if (FLv_Item->ColumnHeaders().Count() < 2 || FLv_Value->ColumnHeaders().Count() < 5) return;
  si().set(SI::ValCol, float(FLv_Value->ColumnHeaders().Item(1).Width()), 0);
  si().set(SI::ValCol, float(FLv_Value->ColumnHeaders().Item(4).Width()), 1);
  si().set(SI::ValCol, float(FLv_Value->ColumnHeaders().Item(5).Width()), 2);
  si().set(SI::ValDCl, float(FLv_Item->ColumnHeaders().Item(1).Width()));
}

void Frm_Value::Form_Unload() {
  Sav_Frm_Inf();
  FOb_Split.reset();
  table_.clear();
  tableValid_ = false;
}

void Frm_Value::Run_Focus_Timer() {
  VB_PLACE("Frm_Value -> Run_Focus_Timer");
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (Mod_Form::Chk_Focus_Timer(action, pointer)) {
    Control* active = ActiveControl();
    if (active && active->Name() == u"FTx_FMove" && Chk_CSA_Key() == 0) Ign_Err([&] { FLv_Value->SetFocus(); });
    if (Mod_Form::MMn_IfmOK && action != 1) return;
    Get_Inform();
    return;
  }
  if (Mod_Ref::MRf_PrjNm.isEmpty()) return;
  if (action == 2)
    Ign_Err([&] {
      Mod_Form::Set_Lst_Pos(*FLv_Value);
      Mod_Form::Set_Lst_Pos(*FLv_Item);
    });
}

void Frm_Value::Form_KeyUp(int keyCode, int shift) {
  if (shift != 2 && shift != 4) return;
  auto& dd = at<ListView>(*this, "FLv_DDLst");
  switch (keyCode) {
    case 'L':
      if (!dd.Visible()) {
        dd.setTag(QStringLiteral("Key"));
        Dsp_DDL_Viw();
      }
      break;
    case 46:
      if (shift == 2 && !FTx_SelCh->Text().isEmpty()) FBt_ClrCh_Click();
      break;
    case 'C': Ign_Err([&] { FTx_SelCh->SetFocus(); }); break;
    case 'R': FBt_ClrCh_Click(); break;
    case 'D': FBt_Decla_Click(); break;
    case 'E': FBt_Back_Click(); break;
    case 'S': FBt_Code_Click(); break;
    case 'U': FBt_Update_Click(); break;
    default: break;
  }
}

// --- refresh and build ---------------------------------------------------------------------------------------------

void Frm_Value::Get_Inform(const QVariant&) {
  if (FVl_RunFg || Mod_Ref::MRf_AnlRn) return;
  guarded(QStringLiteral("Get_Inform"), [this] {
    FVl_RunFg = true;
    struct Busy {
      Frm_Value* f;
      ~Busy() {
        f->FVl_RunFg = false;
        f->FVl_IniFg = false;
        Srv_Links::call(Srv_Links::setMousePointer, 0);
      }
    } busy{this};
    const TimerOff timer;
    Mod_Form::MMn_IfmOK = true;
    frm::analyse(false);
    if (Mod_Ref::MRf_CanFg) {
      Forms::Unload(Name());
      return;
    }
    Get_ACp_Inf();
    const int topValue = FLv_Value->GetTopIndex(), topItem = FLv_Item->GetTopIndex();
    Srv_Links::call(Srv_Links::setMousePointer, 11);
    FVl_SelWd.clear();
    // The word as the code writes it, with its qualifier and its type-declaration character: "record.field" looks
    // for the field's record when nothing has the field's name; ".field" in a With block looks for the field's name
    // alone; "count$" selects "count" (the build strips it).
    // The word finder needs the active code pane; with none (its window closed, this window focused from the
    // menu) there is no caret word, and the list follows the code window still shown, if any.
    const bool pane = Mod_Main::MMn_VBEOb && Mod_Main::MMn_VBEOb->ActiveCodePane();
    if (pane && Srv_Links::call_or(Hook_Links::Cal_Sel_Wrd, false)) FVl_SelWd = writtenCaretWord();
    Get_ACp_Inf();
    bool build = Mod_Ref::Get_GenNo() != FVl_UpdGn || FVl_IniFg;
    if (selOn() == 0 && !MRf_MdlNm.isEmpty()) {
      // A declarations section, of this module or another, is no place of its own: the list stays with the
      // member it shows.
      if (MRf_MemNm != kDeclare && (MRf_MdlNm != FVl_MdlNm || MRf_MemNm != FVl_MemNm)) build = true;
      if (!FVl_SelWd.isEmpty() && FVl_SelWd != FVl_LstWd) build = true;
    }
    if (build) {
      tableValid_ = tableValid_ && selOn() == 0;  // a selection list takes a new whole-project table
      if (selOn() == 1) table_.clear();
      FVl_LstWd = FVl_SelWd;
      Set_Value(false, true);
    } else if (!FVl_SelWd.isEmpty()) {
      for (int i = 1; i <= FLv_Value->ListItems().Count(); ++i) {
        ListItem& it = FLv_Value->ListItems().Item(i);
        if (it.Tag() == FVl_SelWd) {
          it.setSelected(true);
          Set_Item(true);
          break;
        }
      }
    }
    Ctl_Cmd_Btn();
    FPc_Base_Resize();
    Ign_Err([&] {
      Mod_Form::Set_Lst_Pos(*FLv_Value, topValue);
      Mod_Form::Set_Lst_Pos(*FLv_Item, topItem);
    });
    Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
    Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  });
}

void Frm_Value::buildTable(bool whole) {
  const QString key = whole ? QStringLiteral("*") + MRf_MdlNm
                            : MRf_MdlNm + u'.' + MRf_MemNm + u'#' + QString::number(Mod_Ref::MRf_MemSL) + u'#' +
                                  QString::number(Mod_Ref::MRf_MemCL);
  // The same member over the same store gives the same table: it is kept.
  if (tableValid_ && key == tableFor_ && tableGen_ == Mod_Ref::Get_GenNo()) {
    Mod_Ref::MRf_TypCl = typCl_;
    return;
  }
  const QString module = MRf_MdlNm, member = MRf_MemNm;
  Set_Def_Tbl(table_, 1, whole);
  MRf_MdlNm = module;
  MRf_MemNm = member;
  typCl_ = Mod_Ref::MRf_TypCl;
  tableFor_ = key;
  tableGen_ = Mod_Ref::Get_GenNo();
  tableValid_ = true;
}

void Frm_Value::Set_Value(bool rebuild, bool focus) {
  VB_PLACE("Frm_Value -> Set_Value");
  Get_ACp_Inf();
  vbPlace_.detail(QLatin1Char(' ') + MRf_MdlNm);
  const int mode = selOn();
  FLv_Value->setBackColor(si().get(mode == 1 ? SI::BkcVSl : SI::BkcVal));
  at<CommandButton>(*this, "FBt_ClrCh").setEnabled(mode == 1);
  MMn_VlFlt = vb::Trim(FTx_SelCh->Text());
  FVl_FltWd = MMn_VlFlt.split(u' ');

  // With no code window shown (or no project) there is no module to build a table for: the rows stay.
  const bool noModule = MRf_MdlNm.isEmpty();
  if (mode == 1) {
    if (table_.isEmpty() || !FVl_AllFg) {
      if (noModule) return;
      FVl_AllFg = true;
      tableValid_ = false;
      buildTable(true);
    }
    FLv_Value->ListItems().Clear();
    FLv_Value->setVisible(false);
    FLv_Value->setSorted(false);
    moduleKeys_.clear();
    moduleIcons_.clear();
    for (int i = 1; i <= table_.size(); ++i) Set_Val_Lin(i);
    FVl_UpdGn = Mod_Ref::Get_GenNo();
    FVl_UpdTS = Mod_Ref::NowStamp();
    if (FLv_Value->ListItems().Count() > 0) {
      Set_Value_Seq();
      selectRow(MMn_VlSel[1]);
      MMn_VlSel[1] = FLv_Value->SelectedItem()->Tag();
      Set_Item(true);
    }
    showRows(true);
    if (focus) Ign_Err([&] { FLv_Value->SetFocus(); });
    return;
  }

  if (noModule) return;
  // Normal list: the member the list is for.
  const QString caretMdl = MRf_MdlNm, caretMem = MRf_MemNm;
  const qint32 caretSL = Mod_Ref::MRf_MemSL, caretBL = Mod_Ref::MRf_MemBL, caretCL = Mod_Ref::MRf_MemCL;
  if (MRf_MemNm == kDeclare && !FVl_MemNm.isEmpty() && FVl_MemNm != kDeclare) {
    if (Chk_Prc_Exs(FVl_MdlNm + u'.' + FVl_MemNm, 0)) {
      Get_CMm_Inf();
    } else {
      MRf_MdlNm = caretMdl;
      MRf_MemNm = caretMem;
      Mod_Ref::MRf_MemSL = caretSL;
      Mod_Ref::MRf_MemBL = caretBL;
      Mod_Ref::MRf_MemCL = caretCL;
    }
  }
  const QString listMdl = MRf_MdlNm, listMem = MRf_MemNm;
  const qint32 listSL = Mod_Ref::MRf_MemSL;
  // The caret's line counts from the kept member's start only in that member's module: from another module's
  // declarations the way back stays where it was.
  if (listMdl == caretMdl)
    MMn_VlOrg = listMdl + u'\t' + listMem + u'\t' + QString::number(Mod_Ref::MRf_LinNo - listSL + 1);
  if (FVl_AllFg) tableValid_ = false;
  FVl_AllFg = false;
  buildTable(false);
  FLv_Value->setVisible(false);

  // The caret word.
  CaretWord word;
  if (!FVl_SelWd.isEmpty()) {
    word = Sep_Sel_Wrd(FVl_SelWd);
    // The code's selection narrows to the word only where the setting asks for it; otherwise the caret stays.
    if (word.stripped && si().get(SI::SelWd) == 1) Sel_Acp_AcL(Mod_Ref::MRf_LinNo, word.word);
    // The word stays split: builds that other controls start look up the name alone, without its qualifier.
    FVl_SelWd = word.word;
  }
  FVl_SelPx = word.prefix;
  const int found = Fnd_Sel_Def(table_, word);
  const bool moved = listMdl != FVl_MdlNm || listMem != FVl_MemNm;
  const Options before{MMn_VlKnd, MMn_VlScp};
  const Options after = Adj_Opt_Val(found > 0 ? std::optional<QString>(table_.at(found - 1)) : std::nullopt, moved, before);
  {
    EventsOff quiet;
    if (after.kind != before.kind) setOption("FOp_DspOb", after.kind);
    if (after.scope != before.scope) setOption("FOp_Scope", after.scope);
    MMn_VlKnd = after.kind;
    MMn_VlScp = after.scope;
  }
  const bool changed = after.kind != before.kind || after.scope != before.scope;

  const bool rows = rebuild || FLv_Value->ListItems().Count() == 0 || moved || Mod_Ref::Get_GenNo() != FVl_UpdGn || changed;
  if (rows) {
    if (FVl_MdlNm.isEmpty() || listMem != kDeclare) {
      FVl_MdlNm = listMdl;
      FVl_MemNm = listMem;
    }
    FLv_Value->ListItems().Clear();
    FLv_Item->ListItems().Clear();
    FLv_Value->setSorted(false);
    moduleKeys_.clear();
    moduleIcons_.clear();
    for (int i = 1; i <= table_.size(); ++i) Set_Val_Lin(i);
    FVl_UpdGn = Mod_Ref::Get_GenNo();
    FVl_UpdTS = Mod_Ref::NowStamp();
  }
  // Rows that stayed keep the order they were given (a new order comes only with the header click, which sorts).
  if (rows) Set_Value_Seq();
  if (FLv_Value->ListItems().Count() > 0) {
    selectRow(found > 0 ? Def_Of(table_.at(found - 1)).Nm : QString());
    Set_Item(true);
    MMn_VlSel[0] = FLv_Value->SelectedItem()->Tag();
  }
  showRows(rows);
  Ign_Err([&] { FLv_Value->SetFocus(); });
}

// The row is selected without scrolling the list to it.
void Frm_Value::selectRow(const QString& name) {
  ListItem* pick = nullptr;
  if (!name.isEmpty())
    for (int i = 1; i <= FLv_Value->ListItems().Count() && !pick; ++i)
      if (FLv_Value->ListItems().Item(i).Tag() == name) pick = &FLv_Value->ListItems().Item(i);
  if (!pick) pick = &FLv_Value->ListItems().Item(1);
  pick->setSelected(true);
}

// Shows the list again after a build. Rows built anew start at the top, whichever row is selected (the list view
// would otherwise bring the row selected while it was hidden into view as it shows); a refresh puts back where the
// list stood before.
void Frm_Value::showRows(bool rebuilt) {
  FLv_Value->setVisible(true);
  if (rebuilt && FLv_Value->ListItems().Count() > 0) Ign_Err([&] { FLv_Value->ListItems().Item(1).EnsureVisible(); });
}

void Frm_Value::Set_Val_Lin(int index) {
  const QString& e = table_.at(index - 1);
  const int level = Lvl_Of(e);
  const DefFld d = Def_Of(e);
  VB_PLACE("Frm_Value -> Set_Val_Lin");
  // The place names the entry, the icon key formed so far, the name and the kind.
  auto place = [&](const QString& icon) {
    vbPlace_.detail(QLatin1Char(' ') + QString::number(index) + QLatin1Char(' ') + icon + QLatin1Char(' ') + d.Nm +
                    QLatin1Char(' ') + d.Kd);
  };
  place(QString());
  if (selOn() == 1 && !Chk_Flt_All(FVl_FltWd, d)) return;
  if (!Chk_Knd_Scp(level, d.Kd, MMn_VlKnd, MMn_VlScp)) return;
  auto known = moduleIcons_.constFind(d.Md);
  if (known == moduleIcons_.cend()) known = moduleIcons_.insert(d.Md, Set_Mdl_Fld(d.Md) ? Set_Mdl_Img() : QString());
  const QString moduleIcon = *known;
  const int rowIndex = FLv_Value->ListItems().Count() + 1;
  const ValRow r = Edt_Val_Row(index, rowIndex, level, d, FVl_MdlNm,
                               [this](const QString& t) { return typCl_.contains(t); }, moduleIcon);
  place(r.icon);
  const qint64 clrLst = si().get(SI::ClrLst);
  const bool tips = byteOf(SI::TlTip) == 1 && !r.icon.isEmpty();
  ListItem& item = FLv_Value->ListItems().Add(std::nullopt, r.key, r.text, r.icon);
  item.setTag(r.tag);
  item.setForeColor(styleColour(r.style));
  item.setBold(styleBold(r.style));
  auto cell = [&](int i, const QString& text, qint64 colour, bool bold, const QString& tip, const QString& icon = {},
                  const QString& tag = {}) {
    item.setSubItems(i, text);
    ListItem::SubItemStyle s;
    s.foreColor = colour;
    s.bold = bold;
    s.toolTip = tip;
    s.icon = icon;
    s.tag = tag;
    item.setSubItemStyle(i, s);
  };
  cell(1, r.kindName, clrLst, false, {});
  cell(2, r.scopeMark, clrLst, false, r.scopeTip);
  cell(3, r.typeValue, clrLst, false, tips ? r.typeValue : QString());
  cell(4, r.module, si().get(SI::ClrMdl), byteOf(SI::BldMdl) == 1, tips ? r.module + Set_Icn_NmJ(moduleIcon) : QString(),
       moduleIcon, r.module);
  cell(5, r.comment, si().get(SI::ClrCmt), byteOf(SI::BldCmt) == 1, tips ? r.comment : QString());
  cell(6, r.defOrder, clrLst, false, {});
  cell(7, r.nameOrder, clrLst, false, {});
  // The module cell's key carries its icon, for the rows that show the module again after a new order.
  moduleKeys_.insert(r.key, r.moduleKey);
  if (tips) item.setToolTipText(r.text.mid(1) + Set_Icn_NmJ(r.icon));
}

void Frm_Value::Set_Value_Seq() {
  VB_PLACE("Frm_Value -> Set_Value_Seq");
  if (FLv_Value->ListItems().Count() == 0) return;
  FLv_Value->setSorted(false);
  auto& head = FLv_Value->ColumnHeaders().Item(1);
  switch (byteOf(SI::ValSeq, selOn())) {
    case 0:
      head.setText(QStringLiteral("変数・定数名[定義順]"));
      FLv_Value->setSortKey(6);
      break;
    case 1:
      head.setText(QStringLiteral("変数・定数名[名前順]"));
      FLv_Value->setSortKey(7);
      break;
    default: break;
  }
  FLv_Value->setSortOrder(0);
  FLv_Value->setSorted(true);
  // The rows stay in this order; the list is not kept sorted while the module cells change below, which would
  // sort it again at every row read.
  FLv_Value->setSorted(false);
  QString above;
  for (int i = 1; i <= FLv_Value->ListItems().Count(); ++i) {
    ListItem& it = FLv_Value->ListItems().Item(i);
    ListItem::SubItemStyle s = it.SubItemStyleOf(4);
    if (i == 1 || s.tag != above) {
      it.setSubItems(4, s.tag);
      s.icon = Mdl_Icn_Of_Key(moduleKeys_.value(it.Key()));
      s.bold = byteOf(SI::BldMdl) == 1;
    } else {
      it.setSubItems(4, QStringLiteral("|"));
      s.icon = QStringLiteral("C_NoDef");
      s.bold = false;
    }
    it.setSubItemStyle(4, s);
    above = s.tag;
  }
  FLv_Value->Refresh();
}

// --- detail --------------------------------------------------------------------------------------------------------

QString Frm_Value::selectedEntry() const {
  const ListItem* sel = FLv_Value->SelectedItem();
  if (!sel) return {};
  const int n = sel->Key().mid(1).toInt();
  if (n < 1 || n > table_.size()) return {};
  return table_.at(n - 1);
}

void Frm_Value::Set_Item(bool rebuild) {
  const ListItem* sel = FLv_Value->SelectedItem();
  if (!sel) return;
  VB_PLACE("Frm_Value -> Set_Item");
  vbPlace_.detail(QLatin1Char(' ') + sel->Key());
  const QString entry = selectedEntry();
  if (entry.isEmpty()) return;
  Set_VCs_Inf(entry.mid(1));
  const DefFld d = Def_Of(entry);
  QString& kind = MMn_VlDtl.DtlKd;
  if (rebuild) {
    if (d.Kd == u"8") {
      kind = QStringLiteral("T");
      Set_Item_Typ();
    } else if (d.Kd == u"N") {
      kind = QStringLiteral("N");
      Set_Item_Enm();
    } else if (!d.Tp.isEmpty() && typCl_.contains(d.Tp)) {
      kind = QStringLiteral("T");
      Set_Item_Typ();
    } else {
      kind = QStringLiteral("V");
      Set_Item_Val();
    }
    FLv_Item->setTabStop(kind != u"V");
  }
  if (FLv_Item->ListItems().Count() == 0) return;
  if (kind != u"T" && kind != u"N") return;
  const int mode = selOn();
  QString name = mode != 0 ? MMn_VlDSl[1] : (!FVl_SelWd.isEmpty() ? FVl_SelWd : MMn_VlDSl[0]);
  const qsizetype point = name.indexOf(u'.');
  if (point >= 0) name = name.mid(point + 1);
  ListItem* pick = nullptr;
  for (int i = 1; i <= FLv_Item->ListItems().Count() && !pick; ++i)
    if (FLv_Item->ListItems().Item(i).Tag() == name) pick = &FLv_Item->ListItems().Item(i);
  if (!pick) pick = &FLv_Item->ListItems().Item(1);
  pick->setSelected(true);
  MMn_VlDSl[size_t(mode)] = pick->Tag();
}

void Frm_Value::Set_Item_Val() {
  VB_PLACE("Frm_Value -> Set_Item_Val");
  const ListItem* sel = FLv_Value->SelectedItem();
  if (!sel) return;
  const DefFld d = Def_Of(selectedEntry());
  prepareItemList({QStringLiteral("種別"), QStringLiteral("定義内容")}, {int(si().get(SI::ValDCl)), 17777});
  const qint64 label = Mod_LvWndProc::MLv_TxClr, clrLst = si().get(SI::ClrLst);
  const bool tips = byteOf(SI::TlTip) == 1;
  auto add = [&](const QString& caption, const QString& value, qint64 colour, bool bold, const QString& icon,
                 const QString& tip = {}) {
    ListItem& it = FLv_Item->ListItems().Add(std::nullopt, QString(), caption);
    it.setForeColor(label);
    it.setSubItems(1, value);
    ListItem::SubItemStyle s;
    s.foreColor = colour;
    s.bold = bold;
    s.icon = icon;
    s.toolTip = tip;
    it.setSubItemStyle(1, s);
  };
  const bool argument = d.Kd == u"A";
  add(QStringLiteral("名称"), d.Nm + d.Dm, sel->ForeColor(), sel->Bold(), sel->SmallIcon());
  if (!d.Tp.isEmpty()) add(QStringLiteral("型"), d.Tp, clrLst, false, QStringLiteral("C_NoDef"));
  if (!d.Vl.isEmpty())
    add(d.Kd == u"E" ? QStringLiteral(" 引数") : argument ? QStringLiteral("規定値") : QStringLiteral("定数"), d.Vl, clrLst,
        false, QStringLiteral("C_NoDef"));
  const qsizetype nul = d.Sc.indexOf(QChar(0));
  if (argument)
    add(QStringLiteral("引数情報"), nul >= 0 ? d.Sc.mid(nul + 1) : QString(), clrLst, false, QStringLiteral("C_NoDef"));
  else
    add(QStringLiteral("スコープ"), Scp_Txt_Of(sel->SubItems(2)), clrLst, false, QStringLiteral("C_NoDef"));
  if (!d.Cm.isEmpty())
    add(QStringLiteral("コメント"), d.Cm, si().get(SI::ClrCmt), byteOf(SI::BldCmt) == 1, QStringLiteral("C_NoDef"),
        tips ? vb::Trim(d.Cm) : QString());
  QString statement;
  if (argument) {
    statement = nul >= 0 ? d.Sc.left(nul) : d.Sc;
  } else {
    if (d.Sc == u"4") {
      MRf_MdlNm = FVl_MdlNm;
      MRf_MemNm = FVl_MemNm;
      Get_CMm_Inf();
    }
    // A line that has gone since the analysis (edited or removed module) shows nothing.
    statement = Edt_Dcl_Txt(lineOf(d.Md, d.Ln).value_or(QString()));
  }
  add(QStringLiteral("定義文"), statement, clrLst, false, QStringLiteral("C_NoDef"), tips && !argument ? statement : QString());
  const ListItem::SubItemStyle moduleCell = sel->SubItemStyleOf(4);
  add(QStringLiteral("定義モジュール"), moduleCell.tag, si().get(SI::ClrMdl), sel->Bold(),
      Mdl_Icn_Of_Key(moduleKeys_.value(sel->Key())));
  Ign_Err([&] {
    if (ListItem* s = FLv_Item->SelectedItem()) s->setSelected(false);
  });
}

void Frm_Value::Set_Item_Typ() { Set_Item_Blk(false); }
void Frm_Value::Set_Item_Enm() { Set_Item_Blk(true); }

void Frm_Value::Set_Item_Blk(bool enumView) {
  VB_PLACE(enumView ? "Frm_Value -> Set_Item_Enm" : "Frm_Value -> Set_Item_Typ");
  const ListItem* sel = FLv_Value->SelectedItem();
  if (!sel) return;
  const DefFld d = Def_Of(selectedEntry());
  QString block;
  if (enumView) {
    block = d.Nm;
    FVl_DefMd = d.Md;
  } else {
    block = d.Kd == u"8" ? d.Nm : d.Tp;
    const QString* module = typCl_.find(block);
    FVl_DefMd = module ? *module : QString();
    if (FVl_DefMd.isEmpty()) return;
  }
  prepareItemList({QStringLiteral("名称"), enumView ? QStringLiteral("定数") : QStringLiteral("型"), QStringLiteral("コメント"), QString()},
                  {int(si().get(SI::ValDCl)), enumView ? 888 : 1700, 17777, 0});
  const QString module = FVl_DefMd;
  const QString keepMdl = MRf_MdlNm, keepMem = MRf_MemNm;
  const std::vector<BlkRow> rows =
      Get_Blk_Rows([&](int n) { return lineOf(module, n); }, lineCount(module), block, enumView);
  MRf_MdlNm = keepMdl;
  MRf_MemNm = keepMem;
  const qint64 clrLst = si().get(SI::ClrLst), clrCmt = si().get(SI::ClrCmt);
  const bool bldCmt = byteOf(SI::BldCmt) == 1, tips = byteOf(SI::TlTip) == 1;
  for (const BlkRow& r : rows) {
    ListItem& it = FLv_Item->ListItems().Add();
    for (int c = 1; c <= 3; ++c) it.setSubItemForeColor(c, clrLst);
    ListItem::SubItemStyle line;
    line.foreColor = clrLst;
    line.tag = QString::number(r.line);
    ListItem::SubItemStyle note;
    note.foreColor = clrCmt;
    note.bold = bldCmt;
    if (!r.member) {
      it.setText(sel->Text());
      it.setForeColor(sel->ForeColor());
      it.setBold(sel->Bold());
      if (!sel->SmallIcon().isEmpty()) it.setSmallIcon(sel->SmallIcon());
      it.setSubItems(1, enumView ? QString() : sel->SubItems(1));
      it.setSubItemStyle(1, line);
      it.setSubItems(2, !sel->SubItems(5).isEmpty() ? sel->SubItems(5) : r.comment);
      it.setSubItemStyle(2, note);
      continue;
    }
    it.setText(r.name);
    it.setTag(r.tag);
    it.setSubItems(1, r.value);
    it.setSubItemStyle(1, line);
    it.setSubItems(2, r.comment);
    if (tips) {
      it.setToolTipText(vb::Trim(r.name));
      note.toolTip = vb::Trim(r.comment);
    }
    it.setSubItemStyle(2, note);
  }
}

// --- commands ------------------------------------------------------------------------------------------------------

void Frm_Value::Ctl_Cmd_Btn() {
  VB_PLACE("Frm_Value -> Ctl_Cmd_Btn");
  if (FLv_Value->ListItems().Count() == 0 || !FLv_Value->SelectedItem()) {
    FLv_Item->ListItems().Clear();
    return;
  }
  Get_ACp_Inf();
  at<CommandButton>(*this, "FBt_Decla").setEnabled(true);
  at<CommandButton>(*this, "FBt_Code").setEnabled(true);
  at<CommandButton>(*this, "FBt_Back").setEnabled(Chk_SLine(MMn_VlOrg));
  at<CommandButton>(*this, "FBt_ClrCh").setEnabled(selOn() == 1);
  at<CommandButton>(*this, "FBt_Update").setEnabled(!FVl_MdlNm.isEmpty() && FVl_MdlNm != MRf_MdlNm);
  Mod_Entry::Set_Cmd_Img(this);
  for (int i = 0; i < 5; ++i) at<OptionButton>(*this, "FOp_DspOb", i).setEnabled(selOn() == 0);
  for (int i = 0; i < 3; ++i) at<OptionButton>(*this, "FOp_Scope", i).setEnabled(selOn() == 0);
}

void Frm_Value::Mov_Src_Prc(int mode) {
  VB_PLACE("Frm_Value -> Mov_Src_Prc");
  if (!FLv_Value->SelectedItem()) return;
  if (mode == 1 && !FLv_Item->SelectedItem()) return;
  const QString entry = selectedEntry();
  if (entry.isEmpty()) return;
  const DefFld d = Def_Of(entry);
  Set_VCs_Inf(entry.mid(1));
  qint32 line = d.Ln;
  if (mode == 0) {
    const bool inMember = d.Kd == u"A" || d.Sc == u"4";
    MRf_MdlNm = d.Md;
    MRf_MemNm = inMember ? FVl_MemNm : kDeclare;
    if (inMember) {
      // The line counts from the start of the member the list shows, wherever the caret stands now.
      if (!Get_CMm_Inf()) return;
      line = Rel_Dcl_Lin(d, Mod_Ref::MRf_MemSL);
    }
  } else {
    MRf_MdlNm = FVl_DefMd;
    MRf_MemNm = kDeclare;
    line = FLv_Item->SelectedItem()->SubItemStyleOf(1).tag.toInt();
  }
  Mod_Entry::Set_Cmd_Img(this);
  if (!Chk_Prc_Exs(MRf_MdlNm + u'.' + MRf_MemNm, 0)) return;
  Set_Prc_Pos(line, QString());
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  Ctl_Cmd_Btn();
}

void Frm_Value::FBt_Decla_Click() {
  Mov_Src_Prc(0);
  Ctl_Cmd_Btn();
}

void Frm_Value::FBt_Back_Click() {
  Bak_SLine(MMn_VlOrg);
  Ctl_Cmd_Btn();
}

void Frm_Value::FBt_Code_Click() {
  if (!FLv_Value->SelectedItem()) return;
  const QString entry = selectedEntry();
  if (entry.isEmpty()) return;
  const DefFld d = Def_Of(entry);
  QString memberRow;
  const QString& kind = MMn_VlDtl.DtlKd;
  if (const ListItem* row = FLv_Item->SelectedItem(); row && (kind == u"T" || kind == u"N") && row->Index() > 1)
    memberRow = vb::Trim(row->Text());
  if (!Features::hasForm(QStringLiteral("Frm_Search"))) {
    Srv_Dsp_Msg(QStringLiteral("この機能は現在のバージョンでは利用できません。    "), 4, 0, 0, Name());
    return;
  }
  Mod_Post::MMn_ASrSc = 1;
  Mod_Post::MMn_ASrWd = Src_Wrd_Of(d, memberRow);
  Mod_Post::MMn_ASrKd = Src_Scp_Of(d, selOn() == 1, FVl_MdlNm);
  Mod_Post::MMn_ASrMd = d.Md;
  Mod_Post::MMn_ASrMm = kDeclare;
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
}

void Frm_Value::FBt_Update_Click() {
  FVl_MdlNm.clear();
  FVl_MemNm.clear();
  Set_Value(true, true);
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Value::FMn_VCopy_Click(int index) {
  const TimerOff timer;
  if (index <= 1) {
    Cpy_Lst_Inf(Lst_Table_Of(*FLv_Value), Cpy_Val_Ttl(FVl_MemNm, FVl_MdlNm, MMn_VlScp, MMn_VlKnd), index, true);
    return;
  }
  const ListItem* sel = FLv_Value->SelectedItem();
  if (!sel) return;
  // The title names the kind of the definition shown (its kind cell: "Type", "Enum" or a variable's). Like the
  // definitions list, the detail list is copied without a kind field after its first column.
  Cpy_Lst_Inf(Lst_Table_Of(*FLv_Item), Cpy_Itm_Ttl(sel->SubItems(1), sel->Text()), index - 2, true);
}

// --- selection string ----------------------------------------------------------------------------------------------

void Frm_Value::FTx_SelCh_KeyPress(int& key) {
  if (key == 13) {
    FVl_LstKy = 13;
    key = 0;
    FTx_SelCh_Change();
    return;
  }
  const int at = FTx_SelCh->SelStart();
  const QString before = at > 0 ? FTx_SelCh->Text().mid(at - 1, 1) : QString();
  int mapped = Chk_Src_Chr(key, before);
  if (mapped == ':') mapped = 0;
  FVl_LstKy = mapped;
  key = mapped;
}

void Frm_Value::FTx_SelCh_Change() {
  if (FVl_IniFg || MMn_EvtSp) return;
  QString text = FTx_SelCh->Text();
  if (vb::Trim(text).isEmpty()) {
    MMn_VlDtl.SelOn = 0;
    Set_Value(true, false);
    Ctl_Cmd_Btn();
    return;
  }
  MMn_VlDtl.SelOn = 1;
  {
    EventsOff quiet;
    setOption("FOp_DspOb", 0);
    setOption("FOp_Scope", 2);
    MMn_VlKnd = 0;
    MMn_VlScp = 2;
  }
  Ctl_Cmd_Btn();
  const qsizetype p = text.indexOf(QLatin1String("//"));
  if (p >= 0) {
    EventsOff quiet;
    Get_ACp_Inf();
    text.replace(QLatin1String("//"), QStringLiteral("/*") + MRf_MdlNm + u' ');
    FTx_SelCh->setText(text);
    FTx_SelCh->setSelStart(int(p + MRf_MdlNm.size() + 3));
    FTx_SelCh->setSelLength(0);
    FVl_LstKy = 13;
  }
  const int length = Chk_Src_Len(text);
  const int threshold = qBound(1, byteOf(SI::AutSL0), 8);
  if ((length < threshold && FVl_LstKy != 13) || length == 0) {
    FLv_Value->ListItems().Clear();
    FLv_Value->setBackColor(si().get(SI::BkcVSl));
    at<CommandButton>(*this, "FBt_ClrCh").setEnabled(true);
    Mod_Entry::Set_Cmd_Img(this);
  }
  const bool pause = FVl_LstKy == '/' || FVl_LstKy == '.' || FVl_LstKy == ' ';
  if ((length > 0 && FVl_LstKy == 13) || (!pause && length >= threshold)) Set_Value(true, false);
  Ctl_Cmd_Btn();
}

void Frm_Value::FLv_Value_KeyPress(int& key) {
  const int mods = Chk_CSA_Key();
  if (mods != 0 && mods != 2) return;
  const int typed = key;
  key = 0;
  if (typed == 27 || typed == 13 || typed == 8) return;
  QString text = vb::forms::textOfKeyAscii(typed);
  text.replace(QStringLiteral("。"), QStringLiteral("."));
  text = vb::Trim(text);
  const bool append = Frm_Shared::MMn_NoSel;
  Ign_Err([&] { Mod_Entry::focusWithoutSelectAll(*FTx_SelCh); });
  FTx_SelCh->setText(append ? FTx_SelCh->Text() + text : text);
  FTx_SelCh->setSelStart(int(FTx_SelCh->Text().size()));
  FTx_SelCh->setSelLength(0);
}

void Frm_Value::FBt_ClrCh_Click() {
  {
    EventsOff quiet;
    FTx_SelCh->setText(QString());
  }
  MMn_VlDtl.SelOn = 0;
  Set_Value(true, true);
  Ign_Err([&] { FLv_Value->SetFocus(); });
  Ctl_Cmd_Btn();
  Mod_Entry::Set_Cmd_Img(nullptr);
}

void Frm_Value::Dsp_DDL_Viw() {
  VB_PLACE("Frm_Value -> Dsp_DDL_Viw");
  auto& dd = at<ListView>(*this, "FLv_DDLst");
  if (dd.Visible()) return;
  dd.ListItems().Clear();
  Mod_Form::Set_Src_Wrd(FTx_SelCh->Text(), 2, QString());
  if (const auto& words = Mod_Main::MMn_SrcWd[2])
    for (int i = 1; i <= words->Count(); ++i)
      Ign_Err([&] { dd.ListItems().Add(std::nullopt, words->Item(i), QLatin1Char(' ') + words->Item(i)); });
  if (dd.ListItems().Count() == 0) return;
  auto& cmd = at<PictureBox>(*this, "FPc_CmdBt");
  auto& ddl = at<PictureBox>(*this, "FPc_DDLIx");
  const int width = std::clamp(ScaleWidth(), 2000, 3777);
  int left = cmd.Left() + ddl.Left();
  if (left + width >= ScaleWidth()) left = ScaleWidth() - width;
  const int top = cmd.Top() + ddl.Top() + ddl.Height();
  const int rowHeight = dd.ListItems().Item(1).Height();
  // A row for the header and one for each entry at the least; where the header and the frame take more, the list
  // grows by that much, so that every entry shows whole.
  const int height = std::min(Mod_Form::drawnListHeight(dd, rowHeight, dd.ListItems().Count()),
                              at<PictureBox>(*this, "FPc_Base").Height());
  dd.Move(left, top, width, height);
  dd.ColumnHeaders().Item(1).setWidth(width - 300);
  dd.setVisible(true);
  dd.ZOrder(0);
  Ign_Err([&] {
    ListItem& first = dd.ListItems().Item(1);
    first.setSelected(true);
    first.setSelected(false);
    dd.SetFocus();
  });
}

void Frm_Value::FMn_LstDl_Click() {
  auto& dd = at<ListView>(*this, "FLv_DDLst");
  ListItem* item = dd.CurrentItem();
  if (!item) return;
  const QString entry = item->Text().mid(1);
  dd.setVisible(false);
  if (auto& words = Mod_Main::MMn_SrcWd[2]) {
    Mod_Form::Del_Hst_Frm(*words, entry);
    Mod_Main::MSI_UpdFg = true;
  }
  FBt_ClrCh_Click();
}

// --- options and lists ---------------------------------------------------------------------------------------------

void Frm_Value::FOp_DspOb_Click(int index) { optionClick("FOp_DspOb", index, MMn_VlKnd); }
void Frm_Value::FOp_Scope_Click(int index) { optionClick("FOp_Scope", index, MMn_VlScp); }

// Both option groups: the group leaves the Tab order, the option is stored, and unless code set it the selection
// string is emptied (its change handling returns to the normal list) and the list is built under the option.
void Frm_Value::optionClick(const char* group, int index, int& option) {
  Mod_Form::Clr_Ctl_TSp(at<OptionButton>(*this, group, index));
  option = index;
  if (MMn_EvtSp) return;
  FTx_SelCh->setText(QString());
  Set_Value(true, true);
  Ctl_Cmd_Btn();
}

void Frm_Value::FCk_Item_Click() {
  auto& box = at<CheckBox>(*this, "FCk_Item");
  MMn_VlDtV = box.Value() == 1 ? 1 : 0;
  box.setToolTipText(QStringLiteral("詳細情報リストを") + (MMn_VlDtV == 1 ? QStringLiteral("非表示に") : QStringLiteral("表示")) +
                     QStringLiteral("します"));
  if (MMn_EvtSp) return;
  at<PictureBox>(*this, "FPc_Item2").setVisible(MMn_VlDtV == 1);
  FPc_Base_Resize();
}

void Frm_Value::FLv_Value_ItemClick(ListItem& item) {
  if (Chk_CSA_Key() != 0) return;
  if (Get_Sel_Chr(QStringLiteral("C")) != vb::Trim(item.Text()) && Mod_Main::MMn_VBEOb)
    Mod_Form::Can_Sel_Chr(nullptr);
  MMn_VlSel[size_t(selOn())] = item.Tag();
  Set_Item(true);
  Ctl_Cmd_Btn();
  Mod_Form::Set_Src_Wrd(FTx_SelCh->Text(), 2, QString());
}

void Frm_Value::FLv_Value_ColumnClick(int column) {
  if (column != 1) return;
  const int mode = selOn();
  si().set(SI::ValSeq, byteOf(SI::ValSeq, mode) == 0 ? 1 : 0, mode);
  Set_Value_Seq();
  Ign_Err([&] { Mod_Form::Set_Lst_Pos(*FLv_Value); });
}

void Frm_Value::FLv_Item_ItemClick(ListItem& item) {
  if (Chk_CSA_Key() != 0) return;
  const QString& kind = MMn_VlDtl.DtlKd;
  if (kind == u"T" || kind == u"N")
    MMn_VlDSl[size_t(selOn())] = item.Tag();
  else
    Ign_Err([&] { item.setSelected(false); });
}

void Frm_Value::FLv_Item_DblClick() {
  if (MMn_VlDtl.DtlKd == u"V" || !FLv_Item->SelectedItem()) return;
  Mov_Src_Prc(1);
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Value::Dsp_PUp_Mnu(ListView& list) {
  VB_PLACE("Frm_Value -> Dsp_PUp_Mnu");
  if (win32::GetKeyState(1) < 0) return;
  if (list.ListItems().Count() == 0) return;
  const bool detail = &list == FLv_Item;
  if (detail && MMn_VlDtl.DtlKd == u"V") return;
  const bool comma = byteOf(SI::SepCh) == 1;
  at<Menu>(*this, "FMn_ClrCh").setVisible(selOn() == 1);
  at<Menu>(*this, "FMn_Sep01").setVisible(selOn() == 1);
  at<Menu>(*this, "FMn_VCopy", 0).setVisible(!detail);
  at<Menu>(*this, "FMn_VCopy", 1).setVisible(!detail && !comma);
  at<Menu>(*this, "FMn_VCopy", 2).setVisible(detail);
  at<Menu>(*this, "FMn_VCopy", 3).setVisible(detail && !comma);
  Mod_Form::Pop_Up_Mnu(*this, at<Menu>(*this, "FMn_Popup"));
}
