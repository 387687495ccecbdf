// The control-information window: its form, layout, refresh and focus-timer entries and its handlers.
#include "features/controlinfo/frm_inform.h"

#include "features/controlinfo/ctl_state.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/caret_name.h"
#include "core/hooks/definitions.h"
#include "core/hooks/designer_objects.h"
#include "core/hooks/hook_state.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/access/access_application.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/input_state.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <algorithm>

using namespace vb::forms;
using namespace Mod_Ref;
namespace SI = store::SI;

namespace {

template <class Body>
void entry(const char* procedure, Body&& body) {
  Error_Dis_E(QStringLiteral("Frm_Inform -> ") + QString::fromLatin1(procedure), std::forward<Body>(body));
}

CommandButton& button(Form& f, const char* name, const char* caption, const char* tip, Control* in, int left,
                      int width) {
  auto& b = f.add<CommandButton>(QString::fromLatin1(name), in);
  b.setCaption(QString::fromUtf8(caption));
  b.setToolTipText(QString::fromUtf8(tip));
  b.Move(left, 0, width, 360);
  return b;
}

using Mod_Form::TimerOff;

const QString kPositionHeader = QStringLiteral(" 左位置 | 上位置  | 幅　   | 高さ");

}  // namespace

Frm_Inform::Frm_Inform() : ToolForm(QStringLiteral("Frm_Inform")) {
  Move(0, 0, 9135, 9045);
  setKeyPreview(true);
  setTag(QStringLiteral("1700"));
  setHelpContextID(1700);
  addStandardControls();

  auto& strip = add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  strip.setBorderStyle(0);
  strip.Move(0, 0, 9000, 450);
  auto& frame = add<PictureBox>(QStringLiteral("FPc_CmdBF"), &strip);
  frame.setBorderStyle(0);
  frame.Move(0, 45, 4395, 360);
  auto& propr = button(*this, "FBt_Propr", "プロパティ(&P)", "選択中のコントロールの標準的なプロパティ値を表示します", &frame, 0, 1590);
  auto& search = button(*this, "FBt_Search", "コード検索(&S)", "選択中のコントロールにアクセスしているコードを検索・表示します",
                        &frame, 1620, 1590);
  auto& tabOrder = button(*this, "FBt_TabOdr", "タブ設定", "タブオーダーを一括補正します", &frame, 3240, 1080);
  FCk_Event_ = &add<CheckBox>(QStringLiteral("FCk_Event"), &strip);
  FCk_Event_->setCaption(QStringLiteral("イベントビュー表示(&E)"));
  FCk_Event_->Move(4500, 60, 2700, 300);

  FCx_Cntrl_ = &add<ComboBox>(QStringLiteral("FCx_Cntrl"));
  FCx_Cntrl_->setStyle(2);
  FCx_Cntrl_->setToolTipText(QStringLiteral("表示するコントロールを選択します"));
  FCx_Cntrl_->Font().setBold(true);
  auto& caption = add<PictureBox>(QStringLiteral("FPc_ProSb"));
  caption.setBorderStyle(0);
  caption.Move(0, 0, 1080, 315);
  caption.setToolTipText(QStringLiteral("プロパティ欄の表示情報を変更します"));
  auto& label = add<Label>(QStringLiteral("FLb_ProSb"), &caption);
  label.setAutoSize(true);
  label.setTag(QStringLiteral("NR"));
  label.setCaption(QStringLiteral("プロパティ"));
  label.setBackStyle(0);
  FCx_ProSb_ = &add<ComboBox>(QStringLiteral("FCx_ProSb"));
  FCx_ProSb_->setStyle(2);
  FCx_ProSb_->setToolTipText(QStringLiteral("プロパティ欄の表示情報を変更します"));
  FCx_ProSb_->Font().setBold(true);
  FCx_ProSb_->setTag(QStringLiteral("1700"));

  // The panes and the bar at their design places: the splitter lays them out from there.
  auto& base = add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  base.Move(30, 900, 8900, 7000);
  auto& item1 = add<PictureBox>(QStringLiteral("FPc_Item1"), &base);
  item1.setBorderStyle(0);
  item1.setTag(QStringLiteral("1"));
  item1.Move(0, 0, 8900, 4000);
  auto& split = add<PictureBox>(QStringLiteral("FPc_Split"), &base);
  split.setBorderStyle(0);
  split.setTag(QStringLiteral("S"));
  split.Move(0, 4000, 8900, 75);
  auto& item2 = add<PictureBox>(QStringLiteral("FPc_Item2"), &base);
  item2.setBorderStyle(0);
  item2.setTag(QStringLiteral("2"));
  item2.Move(0, 4075, 8900, 2925);
  FLv_Cntrl_ = &add<ListView>(QStringLiteral("FLv_Cntrl"), &item1);
  FLv_Event_ = &add<ListView>(QStringLiteral("FLv_Event"), &item2);
  for (ListView* list : {FLv_Cntrl_, FLv_Event_}) {
    list->setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));
    list->setHideSelection(false);
  }
  auto& colCtl = FLv_Cntrl_->ColumnHeaders();
  colCtl.Add(std::nullopt, {}, QStringLiteral("コントロール名"), 2880);
  colCtl.Add(std::nullopt, {}, QStringLiteral("Tab"), 600);
  colCtl.Add(std::nullopt, {}, QString(), 17777);
  for (int i = 4; i <= 7; ++i) colCtl.Add(std::nullopt, {}, QString(), 0);
  auto& colEvt = FLv_Event_->ColumnHeaders();
  colEvt.Add(std::nullopt, {}, QStringLiteral("イベント名"), 2880);
  colEvt.Add(std::nullopt, {}, QStringLiteral("コメント"), 17000);
  colEvt.Add(std::nullopt, {}, QString(), 0);

  // The code scroll bar of the tool windows: the framework places it by the options and keeps it in step with the
  // code pane.
  auto& codeBar = add<FlatScrollBar>(QStringLiteral("FVS_Code"));
  codeBar.Move(0, 0, 255, 3000);
  codeBar.setVisible(false);

  auto& erase = add<CommandButton>(QStringLiteral("FBt_Erase"));
  erase.setCaption(QStringLiteral("Erase"));
  erase.setCancel(true);
  erase.Move(-2000, -2000, 100, 100);

  auto& popup = add<Menu>(QStringLiteral("FMn_Popup"));
  popup.setCaption(QStringLiteral("ポップアップメニュー"));
  popup.setVisible(false);
  const char* items[] = {"コードを表示", "オブジェクト（フォーム）を表示", "-", "クリップボードにコピー", "Excelにエクスポート"};
  for (int i = 0; i < 5; ++i) {
    auto& item = addElement<Menu>(QStringLiteral("FMn_PopMn"), i, &popup);
    item.setCaption(QString::fromUtf8(items[i]));
    item.Click.connect([this, i] { entry("FMn_PopMn_Click", [&] { FMn_PopMn_Click(i); }); });
  }

  propr.Click.connect([this] { entry("FBt_Propr_Click", [this] { FBt_Propr_Click(); }); });
  search.Click.connect([this] { entry("FBt_Search_Click", [this] { FBt_Search_Click(); }); });
  tabOrder.Click.connect([this] { entry("FBt_TabOdr_Click", [this] { FBt_TabOdr_Click(); }); });
  FCk_Event_->Click.connect([this] { entry("FCk_Event_Click", [this] { FCk_Event_Click(); }); });
  FCx_Cntrl_->Click.connect([this] { entry("FCx_Cntrl_Click", [this] { FCx_Cntrl_Click(); }); });
  FCx_ProSb_->Click.connect([this] { entry("FCx_ProSb_Click", [this] { FCx_ProSb_Click(); }); });
  FLv_Cntrl_->ColumnClick.connect(
      [this](ColumnHeader& h) { entry("FLv_Cntrl_ColumnClick", [&] { FLv_Cntrl_ColumnClick(h.Index()); }); });
  FLv_Cntrl_->ItemClick.connect([this](ListItem&) { entry("FLv_Cntrl_ItemClick", [this] { FLv_Cntrl_ItemClick(); }); });
  FLv_Cntrl_->DblClick.connect([this] { entry("FLv_Cntrl_DblClick", [this] { FBt_Propr_Click(); }); });
  FLv_Event_->ItemClick.connect([this](ListItem&) { entry("FLv_Event_ItemClick", [this] { FLv_Event_ItemClick(); }); });
  for (ListView* list : {FLv_Cntrl_, FLv_Event_}) {
    const bool controls = list == FLv_Cntrl_;
    list->MouseDown.connect([this, list, controls](int button, int shift, double x, double y) {
      entry(controls ? "FLv_Cntrl_MouseDown" : "FLv_Event_MouseDown", [&] {
        if (button != 1 || shift != 0) return;
        if (Mod_Form::Sel_LVw_Row(*list, x, y)) controls ? FLv_Cntrl_ItemClick() : FLv_Event_ItemClick();
      });
    });
    list->MouseUp.connect([this, list, controls](int button, int shift, double, double) {
      entry(controls ? "FLv_Cntrl_MouseUp" : "FLv_Event_MouseUp", [&] {
        if (button == 2) {
          Dsp_PUp_Mnu(*list);
        } else if (controls && button == 1 && shift == 2) {
          Ins_Obj_Nam(*list, false);
        }
      });
    });
    list->GotFocus.connect([this, list, controls] {
      entry(controls ? "FLv_Cntrl_GotFocus" : "FLv_Event_GotFocus", [&] {
        if (win32::GetKeyState(0x09) < 0) Mod_Form::Set_Cursor(*this);
        Mod_Form::Set_Lst_Pos(*list);
      });
    });
  }
  FLv_Cntrl_->KeyUp.connect([this](int& key, int shift) {
    entry("FLv_Cntrl_KeyUp", [&] {
      if (key == 73 && shift == 2) Ins_Obj_Nam(*FLv_Cntrl_, true);
    });
  });
  KeyUp.connect([this](int& key, int shift) { entry("Form_KeyUp", [&] { Form_KeyUp(key, shift); }); });
  GotFocus.connect([this] { entry("Form_GotFocus", [this] { Get_Inform(false); }); });
  Load.connect([this] { entry("Form_Load", [this] { Form_Load(); }); });
  Unload.connect([this](int&) { entry("Form_Unload", [this] { Form_Unload(); }); });

  auto proc = [this](const char* name, std::function<void()> f) {
    addProcedure(QString::fromLatin1(name), [f](const QVariantList&) {
      f();
      return QVariant();
    }, 0);
  };
  // The buttons' procedures end their own failures, whoever calls them (the pictures over the buttons too).
  addCall(QStringLiteral("FBt_Propr_Click"), [this] { FBt_Propr_Click(); }, Failure::Own);
  addCall(QStringLiteral("FBt_Search_Click"), [this] { FBt_Search_Click(); }, Failure::Own);
  addCall(QStringLiteral("FBt_TabOdr_Click"), [this] { FBt_TabOdr_Click(); }, Failure::Own);
  proc("FCx_Cntrl_Click", [this] { FCx_Cntrl_Click(); });
  proc("FCx_ProSb_Click", [this] { FCx_ProSb_Click(); });
  proc("FOb_Split_Resize", [this] { FOb_Split_Resize(); });
  proc("FPc_Base_Resize", [this] { FPc_Base_Resize(); });
  proc("Set_Ctl_Lst", [this] { Set_Ctl_Lst(); });
  addProcedure(QStringLiteral("FLv_Cntrl_ColumnClick"), [this](const QVariantList& a) {
    FLv_Cntrl_ColumnClick(a.isEmpty() ? 1 : a.first().toInt());
    return QVariant();
  });
  // The module the window is bound to: the hook's check closes the window when another module comes to the front.
  addProcedure(QStringLiteral("FVl_MdlNm"), [this](const QVariantList&) { return QVariant(FVl_MdlNm); }, 0);
}

Frm_Inform::~Frm_Inform() = default;

void Frm_Inform::Form_Load() {
  FOb_Split = std::make_unique<Cls_Split>();
  float par = Mod_SysInf::SysInf.get(SI::InfSpl);
  if (!(par >= 10 && par <= 90)) {
    par = 37;
    Mod_SysInf::SysInf.set(SI::InfSpl, par);
  }
  FOb_Split->Resized.connect([this](Control&) { entry("FOb_Split_Resize", [this] { FOb_Split_Resize(); }); });
  FOb_Split->SetItem(*this, *find<PictureBox>(QStringLiteral("FPc_Base")), QStringLiteral("H"), par);
  setCaption(u' ' + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [コントロール情報]"));
  const store::FontVal font = Mod_SysInf::SysInf.get(SI::LstFnt);
  const qint64 fore = Mod_SysInf::SysInf.get(SI::ClrLst), back = Mod_SysInf::SysInf.get(SI::BkcCtI);
  for (ListView* list : {FLv_Cntrl_, FLv_Event_}) {
    if (!font.name.trimmed().isEmpty()) list->Font().setName(font.name.trimmed());
    list->Font().setCharset(Frm_Shared::MMn_SysCS);
    if (font.size > 0) list->Font().setSize(font.size);
    list->setForeColor(fore);
    list->setGridLines(Mod_SysInf::SysInf.get(SI::MGLin) == 1);
    list->setAllowColumnReorder(true);  // the user may drag a column's header to another place
  }
  FLv_Cntrl_->setBackColor(back);
  FLv_Event_->setBackColor(Mod_SysInf::SysInf.get(SI::BkcEvt));
  FCx_Cntrl_->setBackColor(back);
  find<PictureBox>(QStringLiteral("FPc_ProSb"))->setBackColor(back);
  FCx_ProSb_->setBackColor(back);
  auto* frame = find<PictureBox>(QStringLiteral("FPc_CmdBF"));
  if (Mod_Main::MMn_HstKd == u"Access") {
    find<CommandButton>(QStringLiteral("FBt_TabOdr"))->setVisible(false);
    // Only the two buttons stay; the check box stands 8 pixels to their right.
    frame->setWidth(find<CommandButton>(QStringLiteral("FBt_TabOdr"))->Left());
    FCk_Event_->setLeft(frame->Width() + int(8 * Frm_Shared::MMn_TwpPX));
  }
  FCk_Event_->setTop((frame->Height() - FCk_Event_->Height()) / 2 + frame->Top());
  Set_Pro_CBx();
  FLv_Cntrl_->ColumnHeaders().Item(1).setWidth(int(Mod_SysInf::SysInf.get(SI::CtlCol, 0)));
  FLv_Cntrl_->ColumnHeaders().Item(2).setWidth(Mod_Main::MMn_HstKd == u"Access" ? 0 : int(Mod_SysInf::SysInf.get(SI::CtlCol, 1)));
  FLv_Cntrl_->ColumnHeaders().Item(3).setText(FCx_ProSb_->Text().trimmed());
  FLv_Event_->ColumnHeaders().Item(1).setWidth(int(Mod_SysInf::SysInf.get(SI::EvtCol, 0)));
  FLv_Event_->ColumnHeaders().Item(2).setWidth(int(Mod_SysInf::SysInf.get(SI::EvtCol, 1)));
  setting_ = true;
  FCk_Event_->setValue(Mod_CtlInf::MMn_EvtVw);
  setting_ = false;
  // With the event view off the lower pane is hidden from the start, as the check box hides it.
  if (Mod_CtlInf::MMn_EvtVw == 0) find<PictureBox>(QStringLiteral("FPc_Item2"))->setVisible(false);
  Set_Mdl_Nam();
  FVl_MdlNm = MRf_MdlNm;
  FVl_CtlCn = 0;
  FVl_GetFg = false;
  layoutControls();
}

void Frm_Inform::Form_Unload() {
  Sav_Frm_Inf();
  Mod_FormS::MMn_AcsOb = nullptr;
  Mod_FormS::MFm_DsnNm.clear();
  FOb_Split.reset();
}

void Frm_Inform::layoutControls() {
  if (resizing_) return;
  resizing_ = true;
  if (!Frm_Links::Dsp_Scr_Bar) {
    // The hook module's panel layout is not linked: the strip and the panes go under the function row.
    auto* fnc = find<PictureBox>(QStringLiteral("FPc_FncBt"));
    auto* cmd = find<PictureBox>(QStringLiteral("FPc_CmdBt"));
    auto* base = find<PictureBox>(QStringLiteral("FPc_Base"));
    auto* info = find<StatusBar>(QStringLiteral("FSb_Info"));
    const int h = fnc ? fnc->Height() : 0, s = info ? info->Height() : 0;
    cmd->Move(30, h, ScaleWidth() - 60, cmd->Height());
    base->Move(30, h + cmd->Height() + 30, std::max(0, ScaleWidth() - 60), std::max(0, ScaleHeight() - h - cmd->Height() - s - 60));
  }
  FPc_Base_Resize();
  resizing_ = false;
  Sav_Frm_Inf();
}

void Frm_Inform::FPc_Base_Resize() {
  if (FOb_Split) FOb_Split->Resize(0);
}

void Frm_Inform::FOb_Split_Resize() {
  if (!FOb_Split) return;
  Mod_SysInf::SysInf.set(SI::InfSpl, FOb_Split->SpPar());
  auto* base = find<PictureBox>(QStringLiteral("FPc_Base"));
  auto* caption = find<PictureBox>(QStringLiteral("FPc_ProSb"));
  if (captionBoxWidth_ < 0) captionBoxWidth_ = caption->Width();
  const int W = captionBoxWidth_;
  const int half = base->Width() / 2;
  // The property choice takes what the filter and the caption box, as the last layout left it, leave over.
  const int rest = std::max(0, base->Width() - half - caption->Width());
  FCx_Cntrl_->Move(base->Left() - 30, base->Top(), half + 30);
  caption->Move(FCx_Cntrl_->Left() + FCx_Cntrl_->Width() - 15, base->Top(), W + 15, FCx_Cntrl_->Height());
  FCx_ProSb_->Move(caption->Left() + caption->Width(), base->Top(), rest + 45);
  auto* label = find<Label>(QStringLiteral("FLb_ProSb"));
  frm::centreIn(*label, *caption);
  // The strip of the two combo boxes lies over the top margin of the upper pane.
  auto* item1 = find<PictureBox>(QStringLiteral("FPc_Item1"));
  auto* item2 = find<PictureBox>(QStringLiteral("FPc_Item2"));
  FLv_Cntrl_->Move(0, FCx_Cntrl_->Height(), item1->ScaleWidth(), std::max(0, item1->ScaleHeight() - FCx_Cntrl_->Height()));
  FLv_Event_->Move(0, 0, item2->ScaleWidth(), item2->ScaleHeight());
  FCx_Cntrl_->ZOrder(0);
  caption->ZOrder(0);
  FCx_ProSb_->ZOrder(0);
  Mod_Entry::Drw_Frame(*FCx_Cntrl_, 8);
  Mod_Entry::Drw_Frame(*caption, 2);
  Mod_Entry::Drw_Frame(*FCx_ProSb_, 8);
  if (auto* bar = find<FlatScrollBar>(QStringLiteral("FVS_Code")); bar && bar->Visible()) bar->ZOrder(0);
}

void Frm_Inform::Sav_Frm_Inf() {
  if (WindowState() == 0 && Height() > Frm_Shared::MMn_MinHt && activated())
    Mod_Form::storeRect(Name(), {float(Top()), float(Left()), float(Width()), float(Height())});
  auto& c = FLv_Cntrl_->ColumnHeaders();
  if (c.Count() >= 2) {
    Mod_SysInf::SysInf.set(SI::CtlCol, float(c.Item(1).Width()), 0);
    if (c.Item(2).Width() > 0) Mod_SysInf::SysInf.set(SI::CtlCol, float(c.Item(2).Width()), 1);
    Mod_SysInf::SysInf.set(SI::CtlCol, float(c.Item(3).Width()), 2);
    Mod_SysInf::SysInf.set(SI::CtlCol, float(c.Item(4).Width()), 3);
  }
  if (FLv_Event_->ColumnHeaders().Count() >= 2)
    Mod_SysInf::SysInf.set(SI::EvtCol, float(FLv_Event_->ColumnHeaders().Item(1).Width()), 0);
}

void Frm_Inform::Get_Inform(const QVariant& arg) {
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [&] { refresh(arg); });
}

void Frm_Inform::refresh(const QVariant& arg) {
  if (FVl_GetFg || MRf_AnlRn) return;
  FVl_GetFg = true;
  struct Flag {
    bool& f;
    ~Flag() { f = false; }
  } flag{FVl_GetFg};
  TimerOff timer;
  if (!Set_Inf_Mdl()) return;
  Mod_Form::MMn_IfmOK = true;
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  struct Pointer {
    ~Pointer() { Srv_Links::call(Srv_Links::setMousePointer, 0); }
  } pointer;
  Get_Pgm_Inf(false);
  if (MRf_CanFg) {
    Forms::Unload(*this);
    return;
  }
  const int top = FLv_Cntrl_->GetTopIndex();
  Sav_Frm_Inf();
  const int type = Rev_Mdl_Typ(FVl_MdlNm);
  if (type == 3 || type == 5 || type == 81 || type == 82) Set_Cntrl(arg.toBool());
  Set_Sel_Typ();
  FLv_Cntrl_->Refresh();
  Mod_Form::Set_Lst_Pos(*FLv_Cntrl_, top);
  if (Mod_CtlInf::MMn_EvtVw == 1) {
    if (FLv_Cntrl_->SelectedItem()) FLv_Cntrl_ItemClick();
  } else {
    FLv_Event_->setVisible(false);
  }
  FPc_Base_Resize();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}

bool Frm_Inform::Set_Inf_Mdl() {
  const QString module = Srv_Links::call_or(Frm_Links::Chk_Acs_Obj, QString(), true);
  if (module.isEmpty()) return false;
  MRf_MdlNm = module;
  return true;
}

void Frm_Inform::Sel_Ctl_Dsn(const QString& rowText) { Sel_Ctl_Acs(rowText); }

void Frm_Inform::Run_Focus_Timer() {
  VB_PLACE("Frm_Inform -> Run_Focus_Timer");
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  const bool decision = Mod_Form::Chk_Focus_Timer(action, pointer);
  if (!decision && !MRf_PrjNm.isEmpty()) {
    if (action == 2) {
      Mod_Form::Set_Lst_Pos(*FLv_Cntrl_);
      if (Mod_CtlInf::MMn_EvtVw == 1) Mod_Form::Set_Lst_Pos(*FLv_Event_);
    }
    return;
  }
  if (!Mod_Form::MMn_IfmOK || action == 1) Get_Inform(false);
  if (Chk_CSA_Key() != 0 || !IsLoaded()) return;
  if (pointer != 0 && pointer == FLv_Cntrl_->hWnd())
    FLv_Cntrl_->SetFocus();
  else if (pointer != 0 && pointer == FLv_Event_->hWnd())
    FLv_Event_->SetFocus();
}

void Frm_Inform::FLv_Cntrl_ColumnClick(int column) {
  VB_PLACE("Frm_Inform -> FLv_Cntrl_ColumnClick");
  FLv_Cntrl_->setVisible(false);
  int next = FCx_ProSb_->ListIndex();
  if (column == 1 || column == 2) {
    const int seq = column - 1;
    Mod_SysInf::SysInf.set(SI::CtlSeq, quint8(seq));
    // The rows keep their places while their keys are written.
    FLv_Cntrl_->setSorted(false);
    for (int i = 1; i <= FLv_Cntrl_->ListItems().Count(); ++i) {
      ListItem& row = FLv_Cntrl_->ListItems().Item(i);
      row.setSubItems(5, Srt_Row_Key(row, seq));
    }
    FLv_Cntrl_->setSortKey(5);
    FLv_Cntrl_->setSortOrder(0);
    FLv_Cntrl_->setSorted(true);
    next = Srt_Pro_Idx();
  } else {
    next = next + 1 >= FCx_ProSb_->ListCount() ? 0 : next + 1;
  }
  Mod_ApiDf::MAp_CbLix_Set(*FCx_ProSb_, next);
  FCx_ProSb_Click();
  Mod_Form::Set_Lst_Pos(*FLv_Cntrl_);
  FLv_Cntrl_->setVisible(true);
}

QString Frm_Inform::Srt_Row_Key(const ListItem& row, int seq) const {
  QString key = row.SubItems(4).left(2);
  if (seq == 0) return key + row.Text();
  const QString tab = row.SubItems(3);
  return key + tab + QString(std::max(0, FVl_TabLn - int(tab.size())), u' ');
}

int Frm_Inform::Srt_Pro_Idx() const { return std::max(0, FCx_ProSb_->ListIndex()); }

void Frm_Inform::FCx_ProSb_Click() {
  VB_PLACE("Frm_Inform -> FCx_ProSb_Click");
  Mod_CtlInf::MMn_ProIx = std::max(0, FCx_ProSb_->ListIndex());
  FLv_Cntrl_->setVisible(false);
  const int code = chosenCode();
  FLv_Cntrl_->ColumnHeaders().Item(3).setText(code == 9 ? kPositionHeader : FCx_ProSb_->Text().trimmed());
  for (int i = 1; i <= FLv_Cntrl_->ListItems().Count(); ++i) {
    ListItem& row = FLv_Cntrl_->ListItems().Item(i);
    msaccess::Control* control = Ref_Control(row.Text().trimmed(), FVl_MdlNm);
    row.setSubItems(2, Get_Pro_Fld(control, &row, code));
    QString tip = row.Text().trimmed();
    if (code != 2) tip += QStringLiteral("｜") + Get_Pro_Fld(control, &row, 2);
    if (!row.SmallIcon().isEmpty()) tip += QStringLiteral("（イベント定義あり）");
    row.setToolTipText(tip);
    row.setSubItemToolTipText(2, code == 1 || code == 5 ? row.SubItems(2) : QString());
  }
  FLv_Cntrl_->setVisible(true);
  Ign_Err([this] { FLv_Cntrl_->SetFocus(); });
}

void Frm_Inform::colourFilter() {
  FCx_Cntrl_->setBackColor(FCx_Cntrl_->ListIndex() <= 0 ? qint64(Mod_SysInf::SysInf.get(SI::BkcCtI)) : 0xFFFFE0);
}

void Frm_Inform::FCx_Cntrl_Click() {
  VB_PLACE("Frm_Inform -> FCx_Cntrl_Click");
  Set_Cntrl(true);
  colourFilter();
  if (FLv_Cntrl_->SelectedItem()) FLv_Cntrl_ItemClick();
}

void Frm_Inform::FLv_Cntrl_ItemClick() {
  VB_PLACE("Frm_Inform -> FLv_Cntrl_ItemClick");
  if (Chk_CSA_Key() != 0) return;
  if (Mod_CtlInf::MMn_EvtVw == 1) {
    Set_Event();
    Mod_Form::Set_Lst_Pos(*FLv_Event_);
  }
  Ign_Err([this] {
    if (ListItem* row = FLv_Cntrl_->SelectedItem()) Sel_Ctl_Dsn(row->Text().trimmed());
  });
}

void Frm_Inform::FLv_Event_ItemClick() {
  VB_PLACE("Frm_Inform -> FLv_Event_ItemClick");
  ListItem* row = FLv_Event_->SelectedItem();
  if (!row) return;
  const QString key = row->Key();
  const int dot = int(key.indexOf(u'.'));
  MRf_MdlNm = key.left(dot);
  MRf_MemNm = key.mid(dot + 1);
  vbe::VBComponent* component = Srv_Cmp_Of(MRf_MdlNm);
  if (!component) throw vb::Error(vb::ErrSubscript);
  Set_Window(component, true);
  // Showing the window reads the caret into the registers: the member to go to is set again.
  MRf_MdlNm = key.left(dot);
  MRf_MemNm = key.mid(dot + 1);
  Set_Prc_Pos(0, QString());
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  if (Mod_Form::MMn_TolWH && Mod_Main::MMn_VBIWH)
    win32::SetWindowLong(win32::HWND(Mod_Form::MMn_TolWH), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
}

void Frm_Inform::FBt_Propr_Click() {
  VB_PLACE("Frm_Inform -> FBt_Propr_Click");
  if (!FLv_Cntrl_->SelectedItem()) return;
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_CtlInfo"), nullptr);
  if (IsLoaded()) Get_Inform(false);
}

void Frm_Inform::FBt_TabOdr_Click() {
  VB_PLACE("Frm_Inform -> FBt_TabOdr_Click");
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_TabOdr"), nullptr);
  if (IsLoaded()) Get_Inform(true);
}

void Frm_Inform::FBt_Search_Click() {
  VB_PLACE("Frm_Inform -> FBt_Search_Click");
  ListItem* row = FLv_Cntrl_->SelectedItem();
  if (!row) {
    Srv_Dsp_Msg(QStringLiteral("検索対象のコントロールを選択してください。    "), 3, 0, 0, Name());
    return;
  }
  if (!Features::hasForm(QStringLiteral("Frm_Search"))) {
    Srv_Dsp_Msg(QStringLiteral("この機能は現在のバージョンでは利用できません。    "), 4, 0, 0, Name());
    return;
  }
  const QString name = ctlinfo::baseName(row->Text()).trimmed();
  Mod_CtlInf::MMn_SrcCt = name;
  Mod_Post::MMn_ASrWd = name;
  Mod_Post::MMn_ASrSc = 0;
  Mod_Post::MMn_ASrKd = 1;
  Set_Src_Win();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
}

void Frm_Inform::Set_Src_Win() {
  Get_ACp_Inf();
  if (MRf_MdlNm != FVl_MdlNm) {
    if (vbe::VBComponent* c = Srv_Cmp_Of(FVl_MdlNm)) Set_Window(c, true);
  }
}

void Frm_Inform::FCk_Event_Click() {
  VB_PLACE("Frm_Inform -> FCk_Event_Click");
  const bool on = FCk_Event_->Value() == 1;
  Mod_CtlInf::MMn_EvtVw = on ? 1 : 0;
  FCk_Event_->setToolTipText(QStringLiteral("イベント情報リストを") + (on ? QStringLiteral("非表示に") : QStringLiteral("表示")) +
                             QStringLiteral("します"));
  if (setting_) return;
  auto* item2 = find<PictureBox>(QStringLiteral("FPc_Item2"));
  if (on) {
    Set_Event();
    item2->setVisible(true);
    FLv_Event_->setVisible(true);
    item2->ZOrder(0);
    Mod_Form::Set_Lst_Pos(*FLv_Event_);
  } else {
    item2->setVisible(false);
  }
  FPc_Base_Resize();
}

void Frm_Inform::Form_KeyUp(int key, int shift) {
  if (shift != 2 && shift != 4) return;
  if (key == 80)
    FBt_Propr_Click();
  else if (key == 83)
    FBt_Search_Click();
}

void Frm_Inform::FMn_PopMn_Click(int index) {
  VB_PLACE("Frm_Inform -> FMn_PopMn_Click");
  if (index == 0 || index == 1) {
    Srv_Links::call(Frm_Links::Chg_Window, this, FVl_MdlNm);
    Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  } else if (index == 3 || index == 4) {
    TimerOff timer;
    Cpy_Ctl_Inf(index == 4);
  }
}
