#include "features/snippets/frm_export.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/store/project_histories.h"
#include "features/snippets/exp_items.h"
#include "features/snippets/snp_util.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/vbe/vb_component.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <algorithm>

using namespace vb::forms;
using namespace store;
using namespace Mod_Ref;
using namespace Mod_Sub;
using snp::at;
using snp::si;

namespace {

const QString kGuideS = QStringLiteral("●リストをクリックするとエクスポートしたコードの位置を確認できます。\\n\\n") +
                        QStringLiteral("●コードをエクスポートするには、コードウィンドウで対象行を選択しこの欄に\\n") +
                        QStringLiteral("　フォーカスを移動したあとに「エクスポート(E)」をクリックしてください。");
const QString kGuideN = QStringLiteral("●コードをエクスポートするには、コードウィンドウで対象行を選択しこの欄に\\n") +
                        QStringLiteral("　フォーカスを移動したあとに「エクスポート(E)」をクリックしてください。");
const QString kDeclare = QStringLiteral("%Declare");

Mod_Exp::ExpList* items() { return Mod_Main::MMn_ExpCd.get(); }

}  // namespace

Frm_Export::Frm_Export() : ToolForm(QStringLiteral("Frm_Export")) {
  setTag(QStringLiteral("1810"));
  setKeyPreview(true);
  addStandardControls();
  addCodeScrollBar();
  buildControls();
  wireForm({.load = [this] { Form_Load(); }, .gotFocus = [this] { Get_Inform(); }, .unload = [this] { Form_Unload(); },
            .keyUp = [this](int& key, int shift) { Form_KeyUp(key, shift); }});
  addCall(QStringLiteral("FBt_Export_Click"), [this] { FBt_Export_Click(); }, Failure::Own);
  addCall(QStringLiteral("FBt_Delete_Click"), [this] { FBt_Delete_Click(); }, Failure::Own);
  addCall(QStringLiteral("FPc_Base_Resize"), [this] { FPc_Base_Resize(); });
}

Frm_Export::~Frm_Export() = default;

void Frm_Export::buildControls() {
  auto& cmd = addPanel(QStringLiteral("FPc_CmdBt"), nullptr, 0, 0, 9000, 450);
  auto& row = addPanel(QStringLiteral("FPc_CmdBF"), &cmd, 0, 0, 3000, 450);
  auto& exp = add<CommandButton>(QStringLiteral("FBt_Export"), &row);
  exp.Move(0, 45, 1665, 360);
  exp.Click.connect([this] { guarded(QStringLiteral("FBt_Export_Click"), [this] { FBt_Export_Click(); }); });
  auto& del = add<CommandButton>(QStringLiteral("FBt_Delete"), &row);
  del.Move(1695, 45, 1080, 360);
  del.Click.connect([this] { guarded(QStringLiteral("FBt_Delete_Click"), [this] { FBt_Delete_Click(); }); });

  const snp::SplitPanes panes = snp::Add_Spl_Are(*this, QStringLiteral("FPc_List"), QStringLiteral("FPc_SplitL"),
                                                 QStringLiteral("FPc_Text"), [this] { FPc_Base_Resize(); });
  FLv_Title = &add<ListView>(QStringLiteral("FLv_Title"), &panes.top);
  snp::Con_Lst_Clk(*this, *FLv_Title, [this] { FLv_Title_ItemClick(); });
  FRt_Code = &add<RichTextBox>(QStringLiteral("FRt_Code"), &panes.bottom);
  FRt_Code->setLocked(true);
}

void Frm_Export::Form_Load() {
  FOb_Split = Int_Spl_Obj(*this, SI::ExpSpl, [this] { FOb_Split_Resize(); });
  setCaption(u' ' + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [無効コード管理]"));
  snp::Set_Snp_Fnt(*FLv_Title, si().get(SI::LstFnt));
  snp::Set_Snp_Fnt(*FRt_Code, si().get(SI::CodFnt));
  FRt_Code->setBackColor(si().get(SI::BkcExC));
  FLv_Title->setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));
  FLv_Title->setForeColor(si().get(SI::ClrLst));
  FLv_Title->setBackColor(si().get(SI::BkcExp));
  FLv_Title->setGridLines(si().get(SI::IGLin) == 1);
  FLv_Title->setHideSelection(false);
  FLv_Title->ListItems().Clear();
  FLv_Title->ColumnHeaders().Clear();
  const char* heads[] = {" 管理No ", "エクスポート日時", "プロシージャ名", "モジュール名"};
  for (int c = 0; c < 4; ++c)
    FLv_Title->ColumnHeaders().Add(std::nullopt, QString(), QString::fromUtf8(heads[c]),
                                   c < 3 ? int(si().get(SI::ExpCol, c)) : 10000);
  FVl_BsyFg = false;
  FVl_Mode.clear();
  Set_Cmd_Btn();
}

void Frm_Export::layoutControls() {
  snp::Run_Once(resizing_, [this] {
    FPc_Base_Resize();
    Sav_Frm_Inf();
  });
}

void Frm_Export::FPc_Base_Resize() {
  if (!FOb_Split) return;
  snp::Lay_Spl_Are(*this, *FOb_Split, QStringLiteral("FPc_SplitL"));
  FOb_Split_Resize();
}

void Frm_Export::FOb_Split_Resize() {
  if (!FOb_Split) return;
  si().set(SI::ExpSpl, FOb_Split->SpPar());
  auto& top = at<PictureBox>(*this, QStringLiteral("FPc_List"));
  auto& bottom = at<PictureBox>(*this, QStringLiteral("FPc_Text"));
  FLv_Title->Move(0, 0, std::max(top.ScaleWidth(), 15), std::max(top.ScaleHeight(), 15));
  FRt_Code->Move(0, 0, std::max(bottom.ScaleWidth(), 15), std::max(bottom.ScaleHeight(), 15));
}

void Frm_Export::Form_KeyUp(int keyCode, int shift) {
  if (shift != 2 && shift != 4) return;
  // A button's key ends a failure in the report under the button's place, as a click on the button does.
  if (keyCode == 69) guarded(QStringLiteral("FBt_Export_Click"), [this] { FBt_Export_Click(); });
  else if (keyCode == 67) guarded(QStringLiteral("FBt_Delete_Click"), [this] { FBt_Delete_Click(); });
}

void Frm_Export::Form_Unload() {
  Sav_Frm_Inf();
  FOb_Split.reset();
}

void Frm_Export::Sav_Frm_Inf() {
  // The rectangle is kept by the window framework; the column widths are this window's own.
  if (FLv_Title->ColumnHeaders().Count() < 2) return;
  for (int c = 1; c <= std::min(4, FLv_Title->ColumnHeaders().Count()); ++c)
    si().set(SI::ExpCol, float(FLv_Title->ColumnHeaders().Item(c).Width()), c - 1);
}

// --- refresh -------------------------------------------------------------------------------------------------------

void Frm_Export::Get_Inform(const QVariant&) {
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [this] { snp::Run_Guarded(FVl_BsyFg, [this] { refresh(); }); });
}

void Frm_Export::refresh() {
  const snp::TimerOff timer;
  Mod_Form::MMn_IfmOK = true;
  if (!snp::Run_Pgm_Chk(*this)) return;
  Set_Title();
  const QString text = Get_Sel_Chr(QStringLiteral("L"));
  if (FVl_Mode == u"E" && MRf_SelLC == 1) FRt_Code->setText(QString());
  if (MRf_SelLC >= 2) {
    FVl_Mode = QStringLiteral("E");
    Set_Exp_Cod(text);
  } else {
    bool done = false;
    if (FLv_Title->ListItems().Count() > 0 && text.contains(Mod_Exp::kExpPfx)) {
      if (ListItem* row = FLv_Title->ListItems().find(Mod_Exp::Get_Mrk_No(text))) {
        FVl_Mode = QStringLiteral("I");
        row->setSelected(true);
        Set_Code(row->Key());
        Sel_Acp_AcL(MRf_SelSL, QString());
        done = true;
      } else {
        FRt_Code->setText(QString());
      }
    }
    if (!done && FLv_Title->ListItems().Count() > 0) {
      if (FRt_Code->Text().isEmpty()) {
        FVl_Mode = QStringLiteral("S");
        Dsp_Guide(kGuideS);
      } else {
        FVl_Mode = QStringLiteral("I");
      }
    } else if (!done) {
      FVl_Mode = QStringLiteral("N");
      Dsp_Guide(kGuideN);
    }
  }
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  Set_Cmd_Btn();
}

void Frm_Export::Run_Focus_Timer() {
  VB_PLACE("Frm_Export -> Run_Focus_Timer");
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) return;
  if (!Mod_Form::MMn_IfmOK || action == 1) Get_Inform();
  if (Chk_CSA_Key() != 0 || pointer == 0) return;
  // Only the list and the code view take the focus from the mouse: over the buttons, the bars or the disabled
  // list the focus stays where it is, and with it the keys that scroll the view or move in the list.
  if (pointer == FLv_Title->hWnd() && FLv_Title->Enabled())
    FLv_Title->SetFocus();
  else if (pointer == FRt_Code->hWnd())
    FRt_Code->SetFocus();
}

void Frm_Export::Set_Title() {
  VB_PLACE("Frm_Export -> Set_Title");
  const int kept = FLv_Title->SelectedItem() ? FLv_Title->SelectedItem()->Index() : 0;
  FLv_Title->setVisible(false);
  FLv_Title->ListItems().Clear();
  const qint64 colour = si().get(SI::ClrLst);
  // The icons come from the store's records, whose unpacking moves the caret's registers: they are put back.
  const QString caretModule = MRf_MdlNm, caretMember = MRf_MemNm;
  if (Mod_Exp::ExpList* list = items()) {
    for (const QString& item : *list) {
      const auto h = Mod_Exp::Spl_Exp_Hed(item);
      // A second header of a number (an edited file) is not listed: every operation acts on the first.
      if (!h || FLv_Title->ListItems().find(h->no)) continue;
      ListItem& row = FLv_Title->ListItems().Add(std::nullopt, h->no, h->no);
      row.setForeColor(colour);
      row.setSubItems(1, h->date + u' ' + h->time.left(5));
      row.setSubItems(2, h->member == kDeclare ? QStringLiteral("【宣言部】") : h->member);
      row.setSubItems(3, h->module);
      Set_Mdl_Fld(h->module);
      Set_Mem_Fld(h->module, h->member);
      row.setSubItemStyle(1, {colour, false, {}, {}, {}});
      row.setSubItemStyle(2, {si().get(SI::ClrPrc), si().get(SI::BldPrc) == 1, {}, Set_Mem_Img(), {}});
      row.setSubItemStyle(3, {si().get(SI::ClrMdl), si().get(SI::BldMdl) == 1, {}, Set_Mdl_Img(), {}});
    }
  }
  MRf_MdlNm = caretModule;
  MRf_MemNm = caretMember;
  FLv_Title->setSortKey(0);
  FLv_Title->setSortOrder(1);
  FLv_Title->setSorted(true);
  FLv_Title->setVisible(true);
  FLv_Title->Refresh();
  if (kept >= 1 && kept <= FLv_Title->ListItems().Count())
    FLv_Title->ListItems().Item(kept).setSelected(true);
  else
    FLv_Title->setSelectedItem(nullptr);
}

QString Frm_Export::Edt_Dsp_Txt(const QString& text) {
  const QStringList lines = snp::Spl_Lines(text);
  int least = 9999;
  for (const QString& l : lines) {
    if (l.isEmpty()) continue;
    int n = 0;
    while (n < l.size() && l.at(n) == u' ') ++n;
    least = std::min(least, n);
  }
  QString out;
  for (const QString& l : lines)
    out += (least > 4 && least != 9999 ? QStringLiteral("    ") + l.mid(least) : l) + QStringLiteral("\r\n");
  return out;
}

void Frm_Export::Dsp_Code(const QString& text, const QString& title) {
  FRt_Code->setLocked(false);
  FRt_Code->setText(QString());
  FRt_Code->setVisible(false);
  Int_RTx_Inf();
  Set_RTx_Txt(QStringLiteral("★"), 0, Set_RTx_CIx(0x0000FF), 0, 0, 0, 0);
  Set_RTx_Txt(title + QStringLiteral("\r\n\r\n"), 0, Set_RTx_CIx(0x800000), 0, 0, 0, 0);
  FRt_Code->setText(Edt_Dsp_Txt(text));
  Set_KWd_Txt(*FRt_Code, nullptr, QString());
  FRt_Code->setSelStart(0);
  FRt_Code->setSelLength(0);
  FRt_Code->setLocked(true);
  FRt_Code->setVisible(true);
}

void Frm_Export::Dsp_Guide(const QString& text) {
  FRt_Code->setLocked(false);
  FRt_Code->setText(text);
  Edt_RTx_Msg(*FRt_Code, QString());
  FRt_Code->setLocked(true);
}

void Frm_Export::Set_Exp_Cod(const QString& text) {
  VB_PLACE("Frm_Export -> Set_Exp_Cod");
  Dsp_Code(text, QStringLiteral("次のコードが選択されています。"));
  FLv_Title->setSelectedItem(nullptr);
  Set_Cmd_Btn();
}

void Frm_Export::Set_Code(const QString& no) {
  VB_PLACE("Frm_Export -> Set_Code");
  ListItem* row = FLv_Title->SelectedItem();
  if (!row) return;
  const QString module = row->SubItems(3);
  if (!Chk_Mdl_Typ(module)) return;
  const auto front = [&] {
    Get_ACp_Inf();
    if (module != MRf_MdlNm)
      if (vbe::VBComponent* c = Srv_Cmp_Of(module)) Set_Window(c, true);
  };
  front();
  Get_ACp_Inf();
  const int line = Mod_Exp::Fnd_Exp_Mrk(module, no);
  if (line > 0) {
    MRf_MdlNm = module;
    MRf_WrkLn = line;
    Get_CML_Inf();
    Set_Prc_Pos(line - MRf_MemSL + 1, QString());
  } else {
    front();
  }
  Dsp_Code(items() ? Mod_Exp::Get_Code(*items(), no) : QString(), QStringLiteral("次のコードがエクスポートされています。"));
  if (line == 0)
    Srv_Dsp_Msg(QStringLiteral("エクスポートされたコードの位置を検出できません。|") +
                    QStringLiteral("   位置情報を含むエクスポートコメントが削除または変更されたか、|") +
                    QStringLiteral("   エクスポート処理後の対象モジュールの保存がキャンセルされたものと思われます。    "),
                3, 0, 0, QString());
}

void Frm_Export::Set_Cmd_Btn() {
  VB_PLACE("Frm_Export -> Set_Cmd_Btn");
  const bool import = FVl_Mode == u"I";
  const bool on = import || FVl_Mode == u"E";
  auto& exp = at<CommandButton>(*this, QStringLiteral("FBt_Export"));
  auto& del = at<CommandButton>(*this, QStringLiteral("FBt_Delete"));
  exp.setEnabled(on);
  del.setEnabled(on);
  exp.setCaption(import ? QStringLiteral("インポート(&I)") : QStringLiteral("エクスポート(&E)"));
  exp.setToolTipText(import ? QStringLiteral("表示中のコードをキャレット位置に挿入します") : QStringLiteral("表示中のコードをエクスポートします"));
  del.setCaption(import ? QStringLiteral("削除(&D)") : QStringLiteral("取消(&C)"));
  del.setToolTipText(import ? QStringLiteral("表示中のコードを削除します") : QStringLiteral("コードの選択を解除します"));
  for (CommandButton* b : {&exp, &del})
    if (auto* ib = find<PictureBox>(QStringLiteral("IB_") + b->Name())) ib->setTag(b->Caption());
  Mod_Entry::Set_Cmd_Img(this);
  FLv_Title->setEnabled(FVl_Mode != u"E" && FLv_Title->ListItems().Count() > 0);
}

// --- buttons and rows ----------------------------------------------------------------------------------------------

void Frm_Export::FBt_Export_Click() {
  if (FVl_Mode == u"E") {
    if (!items()) {
      Srv_Dsp_Msg(QStringLiteral("プロジェクトの管理情報が読み込まれていないため、エクスポートできません。    "), 3, 0, 0, QString());
    } else {
      const QString highest = FLv_Title->ListItems().Count() ? FLv_Title->ListItems().Item(1).Key() : QString();
      const QString no = Mod_Exp::Nxt_Exp_No(highest, *items());
      if (no.isEmpty())
        Srv_Dsp_Msg(QStringLiteral("エクスポートできるコードは9999個までです。    "), 3, 0, 0, QString());
      else
        Mod_Exp::Exp_Code(*items(), no);
    }
  } else if (FVl_Mode == u"I") {
    if (ListItem* row = FLv_Title->SelectedItem(); row && items())
      Mod_Exp::Imp_Code(*items(), row->Key(), row->SubItems(3));
  }
  FRt_Code->setText(QString());
  Get_Inform();
}

void Frm_Export::FBt_Delete_Click() {
  if (FVl_Mode == u"E") {
    Mod_Form::Can_Sel_Chr(nullptr);
    FRt_Code->setText(QString());
    Get_Inform();
    return;
  }
  Del_Item();
}

void Frm_Export::Del_Item() {
  ListItem* row = FLv_Title->SelectedItem();
  if (FLv_Title->ListItems().Count() == 0 || !row) return;
  if (Srv_Dsp_Msg(QStringLiteral("選択されたエクスポートコードを管理情報から削除しますか。    |"), 2, 4, 2, QString()) == 7) return;
  const QString no = row->Key(), module = row->SubItems(3);
  if (items()) Mod_Exp::Del_Code(*items(), no);
  Mod_Exp::Del_Exp_Mrk(module, no);
  FLv_Title->ListItems().Remove(row->Index());
  FLv_Title->setSelectedItem(nullptr);
  FRt_Code->setLocked(false);
  FRt_Code->setText(QString());
  FRt_Code->setLocked(true);
  Get_Inform();
}

void Frm_Export::FLv_Title_ItemClick() {
  if (snp::Sel_RBt_Row(*FLv_Title)) return;
  if (FLv_Title->ListItems().Count() == 0) return;
  if (ListItem* row = FLv_Title->SelectedItem()) Set_Code(row->Key());
  FVl_Mode = QStringLiteral("I");
  Set_Cmd_Btn();
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}
