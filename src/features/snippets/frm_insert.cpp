#include "features/snippets/frm_insert.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "features/snippets/frm_state.h"
#include "features/snippets/snp_util.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/vb_string.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <algorithm>

using namespace vb::forms;
using namespace store;
using snp::at;
using snp::si;
using Mod_Main::MMn_StaLs;
using Mod_Sta::kStaSep;

namespace {
constexpr int kMaxEntries = 99;
QString rowText(int n) { return QString::number(n).rightJustified(2, u' '); }
// The separator of a well-formed entry stands after its first character.
bool wellFormed(const QString& entry) { return entry.indexOf(kStaSep) >= 1; }
}  // namespace

Frm_Insert::Frm_Insert() : ToolForm(QStringLiteral("Frm_Insert")) {
  setTag(QStringLiteral("1900"));
  setKeyPreview(true);
  addStandardControls();
  buildControls();
  wireForm({.load = [this] { Form_Load(); }, .gotFocus = [this] { Get_Inform(); }, .unload = [this] { Form_Unload(); },
            .keyUp = [this](int& key, int shift) { Form_KeyUp(key, shift); }});
  // The edit procedure has no failure handler of its own: its failure stays with whoever called it.
  struct Proc {
    const char* name;
    void (Frm_Insert::*f)();
    Failure failure;
  };
  const Proc procs[] = {{"FBt_Insert_Click", &Frm_Insert::FBt_Insert_Click, Failure::Own},
                        {"FBt_Add_Click", &Frm_Insert::FBt_Add_Click, Failure::Own},
                        {"FBt_Edit_Click", &Frm_Insert::FBt_Edit_Click, Failure::Caller},
                        {"FBt_Delete_Click", &Frm_Insert::FBt_Delete_Click, Failure::Own},
                        {"FPc_Base_Resize", &Frm_Insert::FPc_Base_Resize, Failure::Caller}};
  for (const Proc& p : procs) addCall(QLatin1String(p.name), [this, f = p.f] { (this->*f)(); }, p.failure);
}

Frm_Insert::~Frm_Insert() = default;

void Frm_Insert::buildControls() {
  auto& cmd = addPanel(QStringLiteral("FPc_CmdBt"), nullptr, 0, 0, 9000, 450);
  auto& row = addPanel(QStringLiteral("FPc_CmdBF"), &cmd, 0, 0, 6000, 450);
  struct Def {
    const char* name;
    const char* caption;
    const char* tip;
    int width;
    void (Frm_Insert::*click)();
  };
  const Def defs[] = {
      {"FBt_Insert", "定型文挿入(&I)", "表示中の定型文をキャレット位置に挿入します", 1665, &Frm_Insert::FBt_Insert_Click},
      {"FBt_Add", "追加(&A)", "定型文を追加します", 1080, &Frm_Insert::FBt_Add_Click},
      {"FBt_Edit", "編集(&E)", "表示中の定型文を編集します", 1080, &Frm_Insert::FBt_Edit_Click},
      {"FBt_Delete", "削除(&D)", "表示中の定型文を削除します", 1080, &Frm_Insert::FBt_Delete_Click}};
  int left = 0;
  for (const Def& d : defs) {
    auto& b = add<CommandButton>(QLatin1String(d.name), &row);
    b.setCaption(QString::fromUtf8(d.caption));
    b.setToolTipText(QString::fromUtf8(d.tip));
    b.Move(left, 45, d.width, 360);
    left += d.width + 30;
    const QString place = QStringLiteral("Frm_Insert -> ") + QLatin1String(d.name) + QStringLiteral("_Click");
    b.Click.connect([this, place, f = d.click] { Error_Dis_E(place, [this, f] { (this->*f)(); }); });
  }

  const snp::SplitPanes panes = snp::Add_Spl_Are(*this, QStringLiteral("FPc_List"), QStringLiteral("FPc_Split"),
                                                 QStringLiteral("FPc_State"), [this] { FPc_Base_Resize(); });
  auto& bottom = panes.bottom;
  bottom.Resize.connect([this] { guarded(QStringLiteral("FPc_State_Resize"), [this] { FPc_State_Resize(); }); });
  FLv_Title = &add<ListView>(QStringLiteral("FLv_Title"), &panes.top);
  snp::Con_Lst_Clk(*this, *FLv_Title, [this] { FLv_Title_ItemClick(); });
  FLv_Title->DblClick.connect([this] {
    guarded(QStringLiteral("FLv_Title_DblClick"), [this] {
      if (!Frm_Shared::MPs_RBtFg) FBt_Insert_Click();
    });
  });
  auto& lbTitle = add<Label>(QStringLiteral("FLb_Title"), &bottom);
  lbTitle.setCaption(QStringLiteral(" タイトル"));
  FTx_Title = &add<TextBox>(QStringLiteral("FTx_Title"), &bottom);
  FTx_Title->setLocked(true);
  auto& lbState = add<Label>(QStringLiteral("FLb_State"), &bottom);
  lbState.setCaption(QStringLiteral(" 定型文 "));
  FRt_State = &add<RichTextBox>(QStringLiteral("FRt_State"), &bottom);
  FRt_State->setLocked(true);
  for (Control* c : std::initializer_list<Control*>{FTx_Title, FRt_State})
    c->GotFocus.connect([this] {
      guarded(QStringLiteral("FTx_Title_GotFocus"), [this] { focusAdd(); });
    });
}

void Frm_Insert::Form_Load() {
  FOb_Split = Int_Spl_Obj(*this, SI::InsSpl, [this] { FOb_Split_Resize(); });
  setCaption(u' ' + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [定型文挿入]"));
  snp::Set_Snp_Fnt(*FLv_Title, si().get(SI::LstFnt));
  snp::Set_Snp_Fnt(*FRt_State, si().get(SI::CodFnt));
  FTx_Title->setBackColor(si().get(SI::BkcStT));
  FRt_State->setBackColor(si().get(SI::BkcStT));
  FLv_Title->setForeColor(si().get(SI::ClrLst));
  FLv_Title->setBackColor(si().get(SI::BkcSta));
  FLv_Title->setGridLines(si().get(SI::TGLin) == 1);
  FLv_Title->setHideSelection(false);
  FLv_Title->ListItems().Clear();
  FLv_Title->ColumnHeaders().Clear();
  FLv_Title->ColumnHeaders().Add(std::nullopt, QString(), QStringLiteral("No"), 450);
  FLv_Title->ColumnHeaders().Add(std::nullopt, QString(), QStringLiteral("タイトル"), 17000);
  FVl_BsyFg = false;
  shown_.clear();
}

void Frm_Insert::layoutControls() {
  snp::Run_Once(resizing_, [this] {
    FPc_Base_Resize();
  });
}

void Frm_Insert::FPc_Base_Resize() {
  if (!FOb_Split) return;
  snp::Lay_Spl_Are(*this, *FOb_Split, QStringLiteral("FPc_Split"));
  FOb_Split_Resize();
}

void Frm_Insert::FOb_Split_Resize() {
  if (!FOb_Split) return;
  si().set(SI::InsSpl, FOb_Split->SpPar());
  auto& top = at<PictureBox>(*this, QStringLiteral("FPc_List"));
  FLv_Title->Move(0, 0, std::max(top.ScaleWidth(), 15), std::max(top.ScaleHeight() - 30, 15));
  FPc_State_Resize();
}

void Frm_Insert::FPc_State_Resize() {
  auto& pane = at<PictureBox>(*this, QStringLiteral("FPc_State"));
  auto& lbTitle = at<Label>(*this, QStringLiteral("FLb_Title"));
  auto& lbState = at<Label>(*this, QStringLiteral("FLb_State"));
  const int w = std::max(pane.ScaleWidth(), 15);
  lbTitle.Move(0, 0, w, lbTitle.Height());
  FTx_Title->Move(0, lbTitle.Height(), w, FTx_Title->Height());
  lbState.Move(0, FTx_Title->Top() + FTx_Title->Height(), w, lbState.Height());
  const int top = lbState.Top() + lbState.Height();
  FRt_State->Move(0, top, w, std::max(pane.ScaleHeight() - top, 15));
}

void Frm_Insert::Form_KeyUp(int keyCode, int shift) {
  if (shift != 2 && shift != 4) return;
  // Insert, add and delete end a failure in the report under their own place, as a click on their button does;
  // edit has no failure handler of its own, so its failure is reported here.
  switch (keyCode) {
    case 73: guarded(QStringLiteral("FBt_Insert_Click"), [this] { FBt_Insert_Click(); }); break;
    case 65: guarded(QStringLiteral("FBt_Add_Click"), [this] { FBt_Add_Click(); }); break;
    case 69: FBt_Edit_Click(); break;
    case 68: guarded(QStringLiteral("FBt_Delete_Click"), [this] { FBt_Delete_Click(); }); break;
    default: break;
  }
}

void Frm_Insert::Form_Unload() { FOb_Split.reset(); }

void Frm_Insert::focusAdd() {
  if (FLv_Title->ListItems().Count() == 0)
    Ign_Err([this] { at<CommandButton>(*this, QStringLiteral("FBt_Add")).SetFocus(); });
}

// --- refresh -------------------------------------------------------------------------------------------------------

void Frm_Insert::Get_Inform(const QVariant&) {
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [this] { snp::Run_Guarded(FVl_BsyFg, [this] { refresh(); }); });
}

void Frm_Insert::refresh() {
  const snp::TimerOff timer;
  Mod_Form::MMn_IfmOK = true;
  if (!snp::Run_Pgm_Chk(*this)) return;
  // The rows are made again only when the list changed outside the window (the options window reloads it from
  // another folder): a row always stands for the entry its number names.
  if (FLv_Title->ListItems().Count() == 0 || shown_ != MMn_StaLs) Set_Title();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}

void Frm_Insert::Run_Focus_Timer() {
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) return;
  if (Mod_Form::Get_Act_Nam(*this) == u"FTx_FMove" && Chk_CSA_Key() == 0)
    Ign_Err([this] { FLv_Title->SetFocus(); });
  if (!Mod_Form::MMn_IfmOK || action == 1) Get_Inform();
}

void Frm_Insert::Set_Title(int select) {
  VB_PLACE("Frm_Insert -> Set_Title");
  FRt_State->setText(QString());
  FLv_Title->setVisible(false);
  FLv_Title->ListItems().Clear();
  const qint64 colour = si().get(SI::ClrLst);
  ListItem* chosen = nullptr;
  for (int n = 1; n <= MMn_StaLs.size(); ++n) {
    const QString& entry = MMn_StaLs.at(n - 1);
    if (!wellFormed(entry)) continue;
    ListItem& row = FLv_Title->ListItems().Add(std::nullopt, QString(), rowText(n));
    row.setTag(QString::number(n));
    row.setSubItems(1, entry.left(entry.indexOf(kStaSep)));
    row.setSubItemForeColor(1, colour);
    if (n == select || !chosen) chosen = &row;
  }
  shown_ = MMn_StaLs;
  if (chosen) {
    chosen->setSelected(true);
    Set_State();
  }
  const bool rows = FLv_Title->ListItems().Count() > 0;
  at<CommandButton>(*this, QStringLiteral("FBt_Delete")).setEnabled(rows);
  if (!rows) {
    FTx_Title->setText(QString());
    FRt_State->setText(QString());
  }
  Mod_Entry::Set_Cmd_Img(this);
  FLv_Title->setVisible(true);
}

int Frm_Insert::selectedEntry() const {
  ListItem* row = FLv_Title->SelectedItem();
  return row ? row->Tag().toInt() : 0;
}

void Frm_Insert::Dsp_Preview(const QString& entryText) {
  FRt_State->setVisible(false);
  Int_RTx_Inf();
  QString text = u' ' + entryText;
  text.replace(Mod_Sta::kStaBrk, QStringLiteral("\r\n "));
  FRt_State->setText(vb::RTrim(text));
  Set_KWd_Txt(*FRt_State, nullptr, QString());
  FRt_State->setVisible(true);
}

void Frm_Insert::Set_State() {
  VB_PLACE("Frm_Insert -> Set_State");
  const int k = selectedEntry();
  if (k < 1 || k > MMn_StaLs.size()) return;
  const QString entry = MMn_StaLs.at(k - 1);
  const int sep = int(entry.indexOf(kStaSep));
  if (sep < 1) {
    Srv_Dsp_Msg(QStringLiteral("定型文の構成が不正です。    |") + entry, 3, 0, 0, QString());
    return;
  }
  FTx_Title->setText(entry.left(sep));
  Dsp_Preview(entry.mid(sep + kStaSep.size()));
}

void Frm_Insert::FLv_Title_ItemClick() {
  if (Chk_CSA_Key() != 0) return;
  if (snp::Sel_RBt_Row(*FLv_Title)) return;
  if (FLv_Title->ListItems().Count() == 0) return;
  Set_State();
  Ign_Err([this] { FLv_Title->SetFocus(); });
}

// --- commands ------------------------------------------------------------------------------------------------------

void Frm_Insert::FBt_Insert_Click() {
  const int k = selectedEntry();
  if (FLv_Title->ListItems().Count() == 0 || k == 0) return;
  Srv_Links::call(Hook_Links::Ins_State, k);
}

void Frm_Insert::FBt_Add_Click() {
  if (MMn_StaLs.size() >= kMaxEntries) {
    Srv_Dsp_Msg(QStringLiteral("登録できる定型文は99個までです。  　"), 4, 0, 0, Name());
    return;
  }
  FVl_Title.clear();
  FVl_State.clear();
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_State"), nullptr);
  if (FVl_State.isEmpty()) return;
  const QString entry = FVl_Title + kStaSep + FVl_State;
  const int k = selectedEntry();
  // Directly after the entry shown; at the end when none is.
  const int at = k > 0 ? k : int(MMn_StaLs.size());
  MMn_StaLs.insert(at, entry);
  Set_Title(at + 1);
  Ign_Err([this] { FTx_Title->SetFocus(); });
}

void Frm_Insert::FBt_Edit_Click() {
  const int k = selectedEntry();
  if (k < 1 || k > MMn_StaLs.size()) return;
  // The editor opens only while a code window is edited; without it nothing may change.
  if (!Chk_Edt_Mod()) return;
  // The editor gets the entry the edit replaces, the selected row's: after a right click the title box and the
  // preview still show another entry, whose title or text would otherwise go in over this one.
  const QString entry = MMn_StaLs.at(k - 1);
  FVl_Title = entry.left(entry.indexOf(kStaSep));
  FVl_State = Mod_Sta::Dsp_Sta_Txt(entry.mid(entry.indexOf(kStaSep) + kStaSep.size()));
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_State"), this);
  if (FVl_State.isEmpty()) return;
  MMn_StaLs[k - 1] = FVl_Title + kStaSep + FVl_State;
  if (ListItem* row = FLv_Title->SelectedItem()) row->setSubItems(1, FVl_Title);
  shown_ = MMn_StaLs;
  FTx_Title->setText(FVl_Title);
  Dsp_Preview(FVl_State);
}

void Frm_Insert::FBt_Delete_Click() {
  if (Srv_Dsp_Msg(QStringLiteral("表示中の定型文を削除しますか。    "), 2, 4, 0, Name()) == 7) return;
  const int k = selectedEntry();
  if (k < 1 || k > MMn_StaLs.size() || FLv_Title->ListItems().Count() == 0) return;
  const int row = FLv_Title->SelectedItem()->Index();
  MMn_StaLs.removeAt(k - 1);
  Set_Title();
  if (FLv_Title->ListItems().Count() == 0) return;
  ListItem& next = FLv_Title->ListItems().Item(std::min(row, FLv_Title->ListItems().Count()));
  next.setSelected(true);
  Set_State();
  Ign_Err([this] { FLv_Title->SetFocus(); });
}
