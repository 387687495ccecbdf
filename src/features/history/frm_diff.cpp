/*
 * Drives the window that compares the active project's modules with snapshot files in a chosen
 * folder and shows the differences as coloured text. Set_Dif_Mdl compares whole texts and fills
 * the module box; a choice there runs Dsp_Dif_Cod, which collects records in FVl_DifCl, and
 * Set_Res_Lin sorts them into FLs_Diff and renders one view line per drawn row. That one-to-one
 * order lets clickAt turn a caret position back into a row and jump to the code. FPc_Base_Resize
 * sets the positions, the enabled buttons and the change banner, so it must run after the folder,
 * the records or the comparison stamp change.
 */
#include "features/history/frm_diff.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "features/history/dif_code.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/forms_base.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace vb::forms;
using namespace Mod_Ref;
namespace SI = store::SI;

namespace {

const QString kDeclare = QStringLiteral("%Declare");
const QString kBlanks = QStringLiteral("    ");
const QString kCrLf = QStringLiteral("\r\n");
const QString kCurrent = QStringLiteral("←カレントモジュール");

store::SysInfRecord& si() { return Mod_SysInf::SysInf; }
// The setting is stored as a signed Long; the cast gives the unsigned colour value that the text
// calls take.
quint32 colourOf(store::Field<store::SysInfTag, store::FieldType::Long> f) { return quint32(si().get(f)); }
using frm::setTimer;
void pointer(int p) { Srv_Links::call(Srv_Links::setMousePointer, p); }

// Moves the status panel's progress bar to done / total of its box and repaints the panel.
void progress(Form& form, int done, int total) {
  auto* bar = form.find<Label>(QStringLiteral("FLb_Prog"));
  auto* box = form.find<PictureBox>(QStringLiteral("FPc_Prog"));
  if (!bar || !box || total <= 0) return;
  // The product is formed in 64 bits so that a wide box times a large count cannot overflow, and
  // done is capped at total so the bar stays inside its box. With a box 2000 wide, 3 of 12 gives
  // 500.
  bar->setWidth(int(qint64(box->ScaleWidth()) * std::min(done, total) / total));
  if (auto* status = form.find<PictureBox>(QStringLiteral("FPc_Status"))) status->Refresh();
}

// The height comes from a hook that may be unset or return nothing useful; 240 stands in for both
// cases, so callers get a positive height.
int lineHeight() {
  const int h = Mod_FormS::lineHeight ? Mod_FormS::lineHeight() : 0;
  return h > 0 ? h : 240;
}
// Separator and heading rows are never lower than 25 times MMn_TwpPY, even with a small code font;
// code lines use lineHeight() instead.
int rowHeight() { return std::max(lineHeight(), int(25 * Frm_Shared::MMn_TwpPY)); }

bool folderExists(const QString& path) { return Srv_Chk_Fdr(vb::Trim(path)); }

vbe::VBProject* project() { return Srv_Act_Prj(); }

}  // namespace

// The MM after HH stands for minutes, the first one for the month. The fixed width with the
// largest unit first is what lets changedSinceComparison() order stamps as plain text.
QString Dif_Now_Stamp() { return vb::Format(Srv_Links::Now(), QStringLiteral("YYMMDDHHMMSS")); }

// Builds the controls and connects their events. The other methods look the controls up by the
// names given here, mostly without a null check, so a renamed control must be renamed there as
// well. The positions given here are only starting values for those controls that FPc_Base_Resize
// moves.
Frm_Diff::Frm_Diff() : ToolForm(QStringLiteral("Frm_Diff")) {
  setKeyPreview(true);
  setTag(QStringLiteral("1600"));
  addStandardControls();
  addCodeScrollBar();
  auto& cmd = addPanel(QStringLiteral("FPc_CmdBt"), nullptr, 0, 0, 14000, 1590);
  auto& expIx = addPanel(QStringLiteral("FPc_ExpIx"), &cmd, 0, 45, 1800, 330);
  add<Label>(QStringLiteral("FLb_ExpIx"), &expIx).setCaption(QStringLiteral("比較／保存フォルダ"));
  find<Label>(QStringLiteral("FLb_ExpIx"))->setAutoSize(true);
  auto& expFl = add<PictureBox>(QStringLiteral("FPc_ExpFl"), &cmd);
  expFl.setBorderStyle(0);
  expFl.setBackColor(vbRGB(255, 255, 255));
  expFl.Move(1830, 45, 10000, 330);
  auto& valFl = add<Label>(QStringLiteral("FLb_ValFl"), &expFl);
  valFl.setAutoSize(true);
  valFl.Font().setBold(true);
  valFl.setBackStyle(0);
  auto& valMs = add<Label>(QStringLiteral("FLb_ValMs"), &expFl);
  valMs.setAutoSize(true);
  valMs.setBackStyle(0);

  auto& bar = addPanel(QStringLiteral("FPc_CmdBF"), &cmd, 0, 420, 14000, 420);
  // With an index the button becomes an element of a control array, without one a single control.
  // The reference is returned so that the caller can connect Click directly.
  const auto button = [&](const char* name, const char* caption, const char* tip, int x, int w,
                          std::optional<int> index = {}) -> CommandButton& {
    CommandButton& b = index ? addElement<CommandButton>(QString::fromLatin1(name), *index, &bar)
                             : add<CommandButton>(QString::fromLatin1(name), &bar);
    b.setCaption(QString::fromUtf8(caption));
    b.setToolTipText(QString::fromUtf8(tip));
    b.Move(x, 30, w, 360);
    return b;
  };
  button("FBt_SelCf", "フォルダ選択(&F)", "差分の比較または最新コードを保存するフォルダを選択します", 0, 1700, 0)
      .Click.connect([this] { guarded(QStringLiteral("FBt_SelCf_Click"), [this] { FBt_SelCf_Click(0); }); });
  button("FBt_AddBF", "新規フォルダ(&N)", "プロジェクト名と日時から新規保存用フォルダ名を設定します", 1760, 1700)
      .Click.connect([this] { guarded(QStringLiteral("FBt_AddBF_Click"), [this] { FBt_AddBF_Click(); }); });
  const char* captions[] = {"コード保存(&S)", "コマンド実行(&C)", "表示更新(&U)"};
  const char* tips[] = {"最新のコードを保存フォルダに出力します", "外部ツール連携用シェルコマンドを実行します",
                        "差分を再取得します"};
  // The index chosen here is the one FBt_Diff_Click branches on: 0 saves, 1 runs the command, 2
  // refreshes. The buttons stand at 3520, 5280 and 7040.
  for (int i = 0; i < 3; ++i)
    button("FBt_Diff", captions[i], tips[i], 3520 + i * 1760, 1700, i).Click.connect([this, i] {
      guarded(QStringLiteral("FBt_Diff_Click"), [this, i] { FBt_Diff_Click(i); });
    });

  auto& mdl0 = addElement<PictureBox>(QStringLiteral("FPc_MdlNm"), 0, &cmd);
  mdl0.setBorderStyle(0);
  mdl0.Move(0, 870, 1800, 330);
  add<Label>(QStringLiteral("FLb_MdlNm"), &mdl0).setCaption(QStringLiteral("表示対象モジュール"));
  find<Label>(QStringLiteral("FLb_MdlNm"))->setAutoSize(true);
  // This panel only reserves the place of the module box; FPc_Base_Resize reads its rectangle and
  // lays the box over it.
  auto& mdl1 = addElement<PictureBox>(QStringLiteral("FPc_MdlNm"), 1, &cmd);
  mdl1.setBorderStyle(0);
  mdl1.Move(1830, 870, 5100, 330);
  auto& combo = add<ComboBox>(QStringLiteral("FCx_MdlNm"), &cmd);
  combo.setStyle(2);
  combo.Move(1830, 870, 5100);
  // The box stays disabled until Set_Dif_Mdl has found at least one differing module.
  combo.setEnabled(false);
  combo.Click.connect([this] {
    // setting_ is true while code, not the user, changes the box, so that such a change starts no
    // comparison.
    if (setting_) return;
    guarded(QStringLiteral("FCx_MdlNm_Click"), [this] {
      auto& c = modules();
      // The first real choice removes the prompt (item data -2) from the top of the list. All
      // later entries move up by one, so an entry chosen at 2 is selected again at 1.
      if (c.ListCount() > 0 && c.ItemData(0) == -2 && c.ListIndex() > 0) {
        const int chosen = c.ListIndex();
        setting_ = true;
        c.RemoveItem(0);
        c.setCurSel(chosen - 1);
        setting_ = false;
      }
      if (c.ListIndex() >= 0 && c.ItemData(c.ListIndex()) != -2) Dsp_Dif_Cod();
    });
  });
  auto& sq = add<Label>(QStringLiteral("FLb_DspSq"), &cmd);
  sq.setCaption(QStringLiteral("リスト表示順 "));
  sq.setAutoSize(true);
  sq.Move(60, 1260);
  const char* sortCaptions[] = {"&1 プロシージャ最終変更日時順", "&2 モジュール、プロシージャ名順"};
  const char* layoutCaptions[] = {"&1 上下に表示", "&2 左右に表示"};
  auto& sortBox = addPanel(QStringLiteral("FPc_SrtSq"), &cmd, 1300, 1230, 6400, 330);
  auto& layoutBox = addPanel(QStringLiteral("FPc_HCDsp"), &cmd, 8450, 870, 3400, 330);
  auto& l1 = add<Label>(QStringLiteral("Label1"), &cmd);
  l1.setCaption(QStringLiteral(" 変更コード表示 "));
  l1.setAutoSize(true);
  l1.Move(7100, 900);
  for (int i = 0; i < 2; ++i) {
    auto& s = addElement<OptionButton>(QStringLiteral("FOp_SrtSq"), i, &sortBox);
    s.setCaption(QString::fromUtf8(sortCaptions[i]));
    s.Move(i * 3200, 30, 3150, 270);
    s.Click.connect([this, i] {
      // The setting is stored before the redraw because Set_Res_Lin reads the order back through
      // moduleOrder(). The records are only sorted again, not compared again, and without records
      // nothing is drawn.
      si().set(SI::DifSrt, quint8(i));
      if (!setting_ && !FVl_DifCl.isEmpty()) guarded(QStringLiteral("FOp_SrtSq_Click"), [this] { Set_Res_Lin(); });
    });
    auto& d = addElement<OptionButton>(QStringLiteral("FOp_HCDsp"), i, &layoutBox);
    d.setCaption(QString::fromUtf8(layoutCaptions[i]));
    d.Move(i * 1650, 30, 1600, 270);
    d.Click.connect([this, i] {
      // Stored first for the same reason: aboveBelow() reads this setting while the rows are built
      // and drawn.
      si().set(SI::DifDsp, quint8(i));
      if (!setting_ && !FVl_DifCl.isEmpty()) guarded(QStringLiteral("FOp_HCDsp_Click"), [this] { Set_Res_Lin(); });
    });
  }

  auto& base = add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  auto& rt = add<RichTextBox>(QStringLiteral("FRt_Code"), &base);
  rt.setLocked(true);
  // Keeps the selection visible without the focus, so that the character clickAt selects still
  // marks the line once the user is in the code.
  rt.setHideSelection(false);
  rt.setMousePointer(1);  // the arrow: the view is read, not typed into
  // Remembers the button for clickAt, which gets only a position and must ignore clicks of the
  // other buttons.
  rt.MouseDown.connect([this](int button, int, double, double) { FVl_MsBtn = button; });
  rt.Click.connect([this] {
    guarded(QStringLiteral("FRt_Code_Click"), [this] { clickAt(view().SelStart()); });
  });
  // Enter (key 13) acts like a click on the caret's line.
  rt.KeyUp.connect([this](int& key, int) {
    if (key == 13) guarded(QStringLiteral("FRt_Code_KeyUp"), [this] { clickAt(view().SelStart()); });
  });
  rt.MouseUp.connect([this](int button, int, double, double) {
    if (button == 2) guarded(QStringLiteral("FRt_Code_MouseUp"), [this] { Dsp_PUp_Mnu(); });
  });
  auto& chg = add<PictureBox>(QStringLiteral("FPc_ChgMM"), &base);
  chg.setBorderStyle(0);
  chg.setTag(QStringLiteral("NR"));  // keeps its colour through the window's styling
  chg.setBackColor(0x00A0FFFF);
  chg.setVisible(false);
  // The banner's mark.
  auto& mark = add<PictureBox>(QStringLiteral("FPc_SelIM"), &chg);
  mark.setBorderStyle(0);
  mark.setTag(QStringLiteral("NR"));
  mark.setBackColor(0x00A0FFFF);
  frm::setBannerMark(mark);
  mark.Move(90, 45, 240, 240);
  auto& chgLabel = add<Label>(QStringLiteral("FLb_SelMM"), &chg);
  chgLabel.setAutoSize(true);
  chgLabel.setBackStyle(0);
  chgLabel.setCaption(QStringLiteral("差分取得後にコードが変更されました。以降、正確なコード位置を表示できないことがあります。"));
  chgLabel.Move(390, 45);

  Menu& pop = Mod_Form::Add_Pop_Mnu(*this, QStringLiteral("FMn_Popup"), QStringLiteral("ポップアップメニュー"));
  Mod_Form::MenuItems items(*this, pop);
  const char* clips[] = {"クリップボードにコピー", "Wordにエクスポート"};
  for (int i = 0; i < 2; ++i)
    items.item(QStringLiteral("FMn_Clip"), QString::fromUtf8(clips[i]), i).Click.connect([this, i] {
      guarded(QStringLiteral("FMn_Clip_Click"), [this, i] { FMn_Clip_Click(i); });
    });

  KeyUp.connect([this](int& k, int s) { guarded(QStringLiteral("Form_KeyUp"), [&] { Form_KeyUp(k, s); }); });
  // Alt+S is the window's own key, the folder diff, though the save button's caption carries the S; Alt+F, the
  // folder choice, also when the menu title "機能(&F)" is shown.
  setOwnAltLetters(QStringLiteral("SF"));
  GotFocus.connect([this] { Get_Inform(QVariant()); });
  Load.connect([this] {
    guarded(QStringLiteral("Form_Load"), [this] {
      FVl_DifCl.clear();
      // Marks the first activation as still to come; the folder is compared there and not during
      // Load.
      FVl_FstAc = true;
      setCaption(QLatin1Char(' ') + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm +
                 QStringLiteral(" [コード差分]"));
      const store::FontVal font = si().get(SI::CodFnt);
      view().Font().setName(vb::Trim(font.name));
      view().Font().setSize(font.size);
      view().setBackColor(qint64(colourOf(SI::BkcDif)));
      // The option buttons are set under setting_ so that they start no redraw while the window
      // loads.
      setting_ = true;
      // A remembered folder that has gone since is dropped, and the user starts with an empty
      // choice.
      setFolder(folderExists(Mod_Main::MMn_DifFd) ? vb::Trim(Mod_Main::MMn_DifFd) : QString());
      find<OptionButton>(QStringLiteral("FOp_SrtSq"), std::min(1, int(si().get(SI::DifSrt))))->setValue(true);
      find<OptionButton>(QStringLiteral("FOp_HCDsp"), std::min(1, int(si().get(SI::DifDsp))))->setValue(true);
      setting_ = false;
      modules().setForeColor(qint64(colourOf(SI::ClrSrc)));
    });
  });
  Activate.connect([this] {
    // Only the first activation lists the folder; later ones return here and leave the view as it
    // is.
    if (!FVl_FstAc) return;
    FVl_FstAc = false;
    guarded(QStringLiteral("Form_Activate"), [this] { Set_Dif_Mdl(); });
  });
  Unload.connect([this](int&) {
    const QString path = vb::Trim(folder());
    // A folder name that was proposed but never created is not carried over to the next opening.
    Mod_Main::MMn_DifFd = folderExists(path) ? path : QString();
    FLs_Diff.clear();
    FVl_DifCl.clear();
  });
  // The buttons' procedures end their own failures, whoever calls them (the pictures over the buttons too).
  addCall(QStringLiteral("FBt_AddBF_Click"), [this] { FBt_AddBF_Click(); }, Failure::Own);
  // A call by name without arguments counts as index 0, the save button.
  addProcedure(QStringLiteral("FBt_Diff_Click"), [this](const QVariantList& a) {
    guarded(QStringLiteral("FBt_Diff_Click"), [&] { FBt_Diff_Click(a.isEmpty() ? 0 : a.first().toInt()); });
    return QVariant();
  });
  addProcedure(QStringLiteral("FBt_SelCf_Click"), [this](const QVariantList& a) {
    guarded(QStringLiteral("FBt_SelCf_Click"), [&] { FBt_SelCf_Click(a.isEmpty() ? 0 : a.first().toInt()); });
    return QVariant();
  });
  addCall(QStringLiteral("FPc_Base_Resize"), [this] { FPc_Base_Resize(); });
}

Frm_Diff::~Frm_Diff() = default;

RichTextBox& Frm_Diff::view() const { return *find<RichTextBox>(QStringLiteral("FRt_Code")); }
ComboBox& Frm_Diff::modules() const { return *find<ComboBox>(QStringLiteral("FCx_MdlNm")); }
Label& Frm_Diff::folderLabel() const { return *find<Label>(QStringLiteral("FLb_ValFl")); }
QString Frm_Diff::folder() const { return folderLabel().Caption(); }
void Frm_Diff::setFolder(const QString& path) { folderLabel().setCaption(path); }
QString Frm_Diff::status() const { return find<Label>(QStringLiteral("FLb_ValMs"))->Caption(); }
QString Frm_Diff::viewText() const { return view().Text(); }
// The value is the index of the chosen option button: 1 is the order by module and procedure name,
// 0 the order by last change.
bool Frm_Diff::moduleOrder() const { return si().get(SI::DifSrt) == 1; }
// Index 0 is the layout with both versions above each other, 1 the one side by side.
bool Frm_Diff::aboveBelow() const { return si().get(SI::DifDsp) == 0; }
// An empty stamp means nothing has been compared yet and never counts as changed. The comparison
// is strict, so a code stamp equal to the comparison's does not count either.
bool Frm_Diff::changedSinceComparison() const { return !FVl_DifTS.isEmpty() && FVl_DifTS < MRf_UpdTS; }

QStringList Frm_Diff::moduleItems() const {
  QStringList out;
  for (int i = 0; i < modules().ListCount(); ++i) out << modules().List(i);
  return out;
}

void Frm_Diff::chooseModule(int index) { modules().setListIndex(index); }

void Frm_Diff::layoutControls() {
  placeStripAndBase();
  FPc_Base_Resize();
}

// Besides placing the controls this decides which buttons are enabled and whether the banner
// shows. It is therefore called after each listing, comparison and button action, not only when
// the size changes.
void Frm_Diff::FPc_Base_Resize() {
  modules().setForeColor(qint64(colourOf(SI::ClrSrc)));
  const QString path = vb::Trim(folder());
  // The search starts at 1 to skip a leading slash. For "/Users/me/snap" it finds 6, and the
  // folder tested below is "/Users".
  const int slash = int(path.indexOf(QLatin1Char('/'), 1));
  const bool parentExists = slash > 0 && folderExists(path.left(slash));
  // Saving is possible before the folder exists, since Sav_Dif_Cod creates it; a name proposed by
  // FBt_AddBF_Click is enough.
  find<CommandButton>(QStringLiteral("FBt_Diff"), 0)->setEnabled(folderExists(path) || parentExists || !FVl_NewFd.isEmpty());
  // Refreshing is offered only once the code carries a later stamp than the last comparison.
  find<CommandButton>(QStringLiteral("FBt_Diff"), 2)->setEnabled(changedSinceComparison());
  find<CommandButton>(QStringLiteral("FBt_AddBF"))->setEnabled(folderExists(path));
  auto* cmd = find<PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* base = find<PictureBox>(QStringLiteral("FPc_Base"));
  find<PictureBox>(QStringLiteral("FPc_CmdBF"))->setWidth(cmd->Width());
  auto* expFl = find<PictureBox>(QStringLiteral("FPc_ExpFl"));
  expFl->setWidth(std::max(0, cmd->ScaleWidth() - expFl->Left()));
  auto& valFl = folderLabel();
  valFl.Move(60, (expFl->ScaleHeight() - valFl.Height()) / 2);
  auto* valMs = find<Label>(QStringLiteral("FLb_ValMs"));
  // The message follows the folder text directly, which works because the folder label sizes
  // itself to its caption.
  valMs->Move(valFl.Left() + valFl.Width(), valFl.Top());
  for (auto [lab, pic] : {std::pair{"FLb_ExpIx", -1}, {"FLb_MdlNm", 0}}) {
    auto* l = find<Label>(QString::fromLatin1(lab));
    auto* p = dynamic_cast<PictureBox*>(l->Container());
    if (p) frm::centreIn(*l, *p);
    (void)pic;
  }
  auto* chg = find<PictureBox>(QStringLiteral("FPc_ChgMM"));
  // The banner needs records in the view: with only a listing made, a later change enables the
  // refresh button but shows no banner.
  const bool notice = !FVl_DifCl.isEmpty() && changedSinceComparison();
  const int noticeHeight = 330;
  chg->setVisible(notice);
  if (notice) {
    chg->Move(0, base->ScaleHeight() - noticeHeight, base->ScaleWidth(), noticeHeight);
    chg->ZOrder(0);
  }
  // While the banner shows, the view gives up its height at the bottom, so that the last lines are
  // not covered.
  view().Move(0, 0, base->ScaleWidth(), std::max(0, base->ScaleHeight() - (notice ? noticeHeight : 0)));
  // The module box over its panel, vertically centred, with a flat frame.
  auto& box = modules();
  auto* place = find<PictureBox>(QStringLiteral("FPc_MdlNm"), 1);
  box.Move(place->Left(), place->Top() + (place->Height() - box.Height()) / 2, place->Width());
  box.ZOrder(0);
  Mod_Entry::Drw_Frame(box, 1);
  Mod_Entry::Set_Cmd_Img(this);
}

// Lists the modules whose text differs from their snapshot and empties the view. It finds only
// that a module differs; the line diff waits for a choice in the box. All earlier records, rows
// and the kept rich text are dropped first, so nothing of the former folder can be clicked or
// redrawn.
void Frm_Diff::Set_Dif_Mdl() {
  VB_PLACE("Frm_Diff -> Set_Dif_Mdl");
  pointer(11);
  view().setText(QString());
  FLs_Diff.clear();
  FVl_DifCl.clear();
  FVl_RtfTx.clear();
  QStringList differing;
  setting_ = true;
  modules().Clear();
  setting_ = false;
  auto* valMs = find<Label>(QStringLiteral("FLb_ValMs"));
  valMs->setVisible(false);
  const QString path = vb::Trim(folder());
  int compared = 0;
  if (folderExists(path)) {
    Mod_Form::Set_Sts_Bar(*this, QStringLiteral("差分のあるファイルを取得しています"), vbRGB(128, 255, 255));
    if (vbe::VBProject* p = project()) {
      const int count = p->VBComponents().Count();
      for (int j = 1; j <= count; ++j) {
        vbe::VBComponent* c = p->VBComponents().Item(j);
        if (!c || !Chk_Mdl_Typ(c->Name())) continue;
        progress(*this, j, count);
        const QString file = Dif::Snapshot_Path(path, c->Name(), c->Type());
        // A component without a snapshot file is neither listed nor counted as compared, so a
        // folder holding only unrelated files ends with the message that there is nothing to
        // compare.
        if (!QFileInfo(file).isFile()) continue;
        QString snapshot;
        Srv_RAl_TFl(file, snapshot);
        const QString text = Dif::Set_Mdl_Cod(c->Name());
        ++compared;
        // A side without code says nothing about a change: it is compared but never listed.
        if (!text.isEmpty() && !snapshot.isEmpty() && snapshot != text) differing << c->Name();
      }
    }
  }
  // Names sort without regard to case; names equal but for case fall back to the exact comparison,
  // which keeps the order definite.
  std::sort(differing.begin(), differing.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  valMs->setForeColor(qint64(colourOf(SI::ClrSrc)));
  modules().setEnabled(false);
  // The cases go from the most basic obstacle to the result: no folder, a folder that is missing
  // (or not created yet), differences found, files compared but equal, no file to compare. With 5
  // files compared and 2 differing, the message names 2.
  QString text;
  if (path.isEmpty())
    text = QStringLiteral(" フォルダを選択してください。");
  else if (!folderExists(path))
    text = !FVl_NewFd.isEmpty() && path.contains(FVl_NewFd) ? QStringLiteral("（このフォルダはコード保存時に作成されます）")
                                                             : QStringLiteral("（このフォルダを参照できません）");
  else if (!differing.isEmpty())
    text = QStringLiteral("（このフォルダの%1個のファイルに差分があります）").arg(differing.size());
  else if (compared > 0)
    text = QStringLiteral("（このフォルダには差分のあるファイルはありません）");
  else
    text = QStringLiteral("（このフォルダには比較対象のファイルはありません）");
  valMs->setCaption(text);
  if (!differing.isEmpty()) {
    // Called before MRf_MdlNm is read below, where the entry of the current module gets its mark.
    Get_ACp_Inf();
    setting_ = true;
    auto& c = modules();
    c.AddItem(QStringLiteral(" このリストから表示するモジュールを選択してください"));
    // The item data tells the kinds of entry apart: -2 is the prompt, -1 all modules, 0 a single
    // module. Dsp_Dif_Cod and the box's Click depend on these values.
    c.setItemData(0, -2);
    // With one differing module an entry for all of them would show the same result, so it is
    // added from two on.
    if (differing.size() >= 2) {
      c.AddItem(QStringLiteral(" すべてのモジュール"));
      c.setItemData(c.ListCount() - 1, -1);
    }
    for (const QString& name : differing) {
      // The leading blank and the mark are for display only; Dsp_Dif_Cod cuts both off to get the
      // module name back.
      c.AddItem(QLatin1Char(' ') + name + (name == MRf_MdlNm ? kCurrent : QString()));
      c.setItemData(c.ListCount() - 1, 0);
    }
    c.setCurSel(0);
    Mod_ApiDf::MAp_CbLst_Set(c, *this);
    c.setEnabled(true);
    setting_ = false;
  }
  // A listing that compared the folder's files marks when it was made, whether or not a module differed: a change of
  // the code after it turns the refresh on, so that a click on it lists the folder again as Alt+U does.
  if (compared > 0) FVl_DifTS = Dif_Now_Stamp();
  valMs->setVisible(true);
  valMs->ZOrder(0);
  find<PictureBox>(QStringLiteral("FPc_Status"))->setVisible(false);
  FPc_Base_Resize();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  pointer(0);
}

// Writes the current text of each accepted component to its snapshot file. An existing folder is
// used only after the user agrees to overwrite; a missing one is created. Files of components that
// are no longer in the project are left in place.
void Frm_Diff::Sav_Dif_Cod() {
  VB_PLACE("Frm_Diff -> Sav_Dif_Cod");
  const QString path = vb::Trim(folder());
  if (folderExists(path)) {
    // 6 is the answer Yes; any other answer leaves the folder untouched.
    if (Srv_Dsp_Msg(QStringLiteral("同名のフォルダが存在します。    |上書きしますか。"), 2, 4, 1, Name()) != 6) return;
  } else {
    Mod_SysInf::Add_Folder(path);
    // Both the error number and the folder itself are checked, so that no file is written to a
    // place that does not exist.
    if (Mod_Main::MMn_ErrNo != 0 || !folderExists(path)) {
      Srv_Dsp_Msg(QStringLiteral("照合用コードフォルダを作成できません。    "), 3, 0, 0, Name());
      return;
    }
  }
  pointer(11);
  Mod_Form::Set_Sts_Bar(*this, QStringLiteral("照合用コードを保存しています"), vbRGB(0, 255, 255));
  if (vbe::VBProject* p = project())
    for (int i = 1; i <= p->VBComponents().Count(); ++i) {
      vbe::VBComponent* c = p->VBComponents().Item(i);
      if (!c || !Chk_Mdl_Typ(c->Name())) continue;
      progress(*this, i, p->VBComponents().Count());
      Srv_WAl_TFl(Dif::Snapshot_Path(path, c->Name(), c->Type()), Dif::Set_Mdl_Cod(c->Name()));
    }
  // Compares the folder again after the write, so that the module box and the message reflect the
  // new snapshots. This also empties the view.
  Set_Dif_Mdl();
  find<PictureBox>(QStringLiteral("FPc_Status"))->setVisible(false);
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  pointer(0);
  Srv_Dsp_Msg(QStringLiteral("照合用コードを保存しました。    "), 4, 0, 0, Name());
}

// Compares the chosen module, or all of them, line by line and shows the result. Get_Dif_Cod
// appends to FVl_DifCl, so the list is emptied before the loop.
void Frm_Diff::Dsp_Dif_Cod() {
  VB_PLACE("Frm_Diff -> Dsp_Dif_Cod");
  auto& c = modules();
  // An empty filter means all modules; it stays empty for the entry with item data -1.
  FVl_MdlFt.clear();
  // Takes the text before the arrow and trims it: " ModA←カレントモジュール" gives "ModA".
  if (c.ListIndex() >= 0 && c.ItemData(c.ListIndex()) != -1)
    FVl_MdlFt = vb::Trim(c.List(c.ListIndex()).section(QStringLiteral("←"), 0, 0));
  const QString path = vb::Trim(folder());
  if (!folderExists(path)) {
    Srv_Dsp_Msg(QStringLiteral("照合用コードフォルダを参照できません。    |"), 3, 0, 0, Name());
    return;
  }
  pointer(11);
  FVl_DifCl.clear();
  Mod_Form::Set_Sts_Bar(*this, QStringLiteral("コード差分を取得しています"), vbRGB(0, 255, 255));
  if (vbe::VBProject* p = project())
    for (int i = 1; i <= p->VBComponents().Count(); ++i) {
      vbe::VBComponent* comp = p->VBComponents().Item(i);
      if (!comp || !Chk_Mdl_Typ(comp->Name())) continue;
      progress(*this, i, p->VBComponents().Count());
      Get_Dif_Cod(comp->Name(), comp->Type());
    }
  find<PictureBox>(QStringLiteral("FPc_Status"))->setVisible(false);
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Set_Res_Lin();
  // Stamped only now, after Set_Res_Lin has already laid out the window with the old stamp. The
  // second layout call below is needed to turn off the banner and the refresh button.
  FVl_DifTS = Dif_Now_Stamp();
  FPc_Base_Resize();
  pointer(0);
}

// Appends the diff records of one component and returns true, or returns false with the records
// unchanged: when the filter names another module, there is no snapshot file, the snapshot is
// empty, or both texts are equal.
bool Frm_Diff::Get_Dif_Cod(const QString& component, int type) {
  VB_PLACE("Frm_Diff -> Get_Dif_Cod");
  if (!FVl_MdlFt.isEmpty() && FVl_MdlFt != component) return false;
  const QString file = Dif::Snapshot_Path(folder(), component, type);
  if (!QFileInfo(file).isFile()) return false;
  QString snapshot;
  Srv_RAl_TFl(file, snapshot);
  const QString text = Dif::Set_Mdl_Cod(component);
  if (snapshot.isEmpty() || snapshot == text) return false;
  // The snapshot goes in as the old text and the module as the new one; exchanged, added lines
  // would come out as deleted.
  const com::StringArray2D table =
      Dif::Quell(snapshot, text, si().get(SI::DfOpt0), si().get(SI::DfOpt1), si().get(SI::DfOpt2));
  // Finding the member of a line works through the shared MRf_ position fields and overwrites
  // them. Set_Res_Lin therefore calls Get_ACp_Inf before it reads MRf_MdlNm and MRf_MemNm as the
  // caret's place.
  FVl_DifCl << Dif::Dif_Records(component, table, snapshot, si().get(SI::DspAD), [&component](int line) {
    MRf_MdlNm = component;
    MRf_WrkLn = line;
    Get_CML_Inf();
    return MRf_MemNm;
  });
  return true;
}

// Ends a display the user declined. Records and rows are both emptied, so neither a click in the
// view nor a change of order or layout can bring the diff back; it has to be compared again.
void Frm_Diff::aborted() {
  Mod_Form::Can_Sel_Chr(nullptr);
  FLs_Diff.clear();
  FVl_DifCl.clear();
  view().setText(QStringLiteral("●コード差分表示を中止しました。"));
  Edt_RTx_Msg(view(), QString());
  view().Refresh();
  FPc_Base_Resize();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
}

// Sorts the records into rows and renders them as one rich text. The text is collected in
// MRf_TxtBf between Int_RTx_Inf and Rls_RTx_Inf and reaches the view in one step. New order or
// layout settings need only this method, as the records in FVl_DifCl stay unchanged.
void Frm_Diff::Set_Res_Lin() {
  VB_PLACE("Frm_Diff -> Set_Res_Lin");
  pointer(11);
  Get_ACp_Inf();
  FLs_Diff = Dif::Srt_Dif_Inf(FVl_DifCl, moduleOrder(), aboveBelow(), MRf_MdlNm, MRf_MemNm, [](const QString& key) {
    QString item;
    Prc_Upd_Inf(1, 2, key, item);
    return item;
  });
  int last = int(FLs_Diff.size()) - 1;
  // Above this size the user decides. After a Yes, rows 0 to 9999 are drawn and the rest is left
  // out; otherwise the display is dropped altogether.
  if (FLs_Diff.size() > 9999) {
    if (Srv_Dsp_Msg(QStringLiteral("差分コードの表示可能行数は最大９９９９行です。    |処理を続行しますか。"), 2, 4, 2,
                    Name()) != 6) {
      aborted();
      pointer(0);
      return;
    }
    pointer(11);
    last = 9999;
  }
  const int n = int(FLs_Diff.size());
  const bool showProgress = n > 300;
  if (showProgress) Mod_Form::Set_Sts_Bar(*this, QStringLiteral("差分コードを編集しています"), vbRGB(0, 255, 0));
  Int_RTx_Inf();
  view().setVisible(false);
  // The colouring carries a state from line to line, such as a continued comment, so it must start
  // fresh for each rendering.
  Kwd_Dif_Reset();
  // The bar moves about ten times in all: 305 rows give a step of 30. Repainting it for each row
  // would slow the loop.
  const int step = std::max(1, n / 10);
  for (int i = 0; i <= last; ++i) {
    Set_Res_Lop(i);
    if (showProgress && (i + 1) % step == 0) progress(*this, i + 1, n);
  }
  Set_RTx_Txt(QStringLiteral(" ") + kCrLf, 0, 0, 0, 0, 0, 0);
  Cut_RTx_Hed();
  view().setTextRTF(MRf_TxtBf);
  view().setSelStart(0);
  view().setSelLength(0);
  view().setVisible(true);
  // The window may be unable to take the focus at this moment; the finished display must not fail
  // because of that.
  Ign_Err([this] { view().SetFocus(); });
  find<PictureBox>(QStringLiteral("FPc_Status"))->setVisible(false);
  // Kept for the clipboard, and copied before Rls_RTx_Inf ends the use of the buffer.
  FVl_RtfTx = MRf_TxtBf;
  Rls_RTx_Inf();
  FPc_Base_Resize();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  pointer(0);
}

// Appends one row to the rich text: a separator (L), a module heading (M), a procedure heading (P)
// or a code line. Each drawn row adds exactly one line end. clickAt counts these to find the row,
// so a second line end in any branch would shift all clicks below it.
void Frm_Diff::Set_Res_Lop(int index) {
  const Dif::DifRow row = Dif::DifRow::parse(FLs_Diff.at(index));
  const int other = Set_RTx_CIx(colourOf(SI::ClrOth));
  const auto emphasis = [](auto under, auto bold, auto italic) {
    return std::array<int, 3>{int(si().get(under)), int(si().get(bold)), int(si().get(italic))};
  };
  if (row.kind == QLatin1String("L")) {
    // Row 0 of the module order is a separator with nothing above it. Leaving it out is why
    // Row_Of_Line adds 1 in that order.
    if (index == 0) return;
    const QString line = Mod_SysInf::SeparatorLine(377);
    Set_RTx_Txt(line, rowHeight(), Set_RTx_CIx(colourOf(SI::ClrBnd)), 0, 0, 0, 0);
    // The row number is written in the view's background colour, so it is part of the text but
    // cannot be seen.
    Set_RTx_Txt(vb::Format(index, QStringLiteral("00000")) + kCrLf, 0, Set_RTx_CIx(colourOf(SI::BkcDif)), 0, 0, 0, 0);
    return;
  }
  const auto mdlEm = emphasis(SI::UdlMdl, SI::BldMdl, SI::ItlMdl);
  const auto prcEm = emphasis(SI::UdlPrc, SI::BldPrc, SI::ItlPrc);
  const bool comments = si().get(SI::DspCm2) == 1;
  if (row.kind == QLatin1String("M")) {
    Set_Mdl_Fld(row.rec.module);
    const QString comment = MRf_MdlCm;
    Set_RTx_Txt(QStringLiteral(" "), rowHeight(), 0, 0, 0, 0, 0);
    // A picture that cannot be inserted is skipped; the heading still gets its text.
    Ign_Err([&] { Set_RTx_Img(*this, Set_Mdl_Img(), quint32(colourOf(SI::BkcDif))); });
    Set_RTx_Txt(QStringLiteral(" "), 0, 0, 0, 0, 0, 0);
    Set_RTx_Txt(row.rec.module, 0, Set_RTx_CIx(colourOf(SI::ClrMdl)), mdlEm[0], mdlEm[1], mdlEm[2], 0);
    if (comments && !comment.isEmpty())
      Set_RTx_Txt(QLatin1Char(' ') + comment, 0, Set_RTx_CIx(colourOf(SI::ClrCmt)), mdlEm[0], mdlEm[1], mdlEm[2], 0);
    Set_RTx_Txt(kCrLf, 0, 0, 0, 0, 0, 0);
    return;
  }
  if (row.kind == QLatin1String("P")) {
    // These values stay when the member can no longer be looked up: the heading then shows the
    // plain key, the default icon and no comment.
    QString name = row.rec.member, comment, icon = QStringLiteral("C_Def");
    if (row.rec.member == kDeclare) {
      name = QStringLiteral("【宣言部】");
    } else if (Set_Mem_Fld(row.rec.module, row.rec.member)) {
      comment = MRf_MemCm;
      icon = Set_Mem_Img();
    }
    Set_RTx_Txt(kBlanks, rowHeight(), 0, 0, 0, 0, 0);
    Ign_Err([&] { Set_RTx_Img(*this, icon, quint32(colourOf(SI::BkcDif))); });
    Set_RTx_Txt(QStringLiteral(" "), 0, 0, 0, 0, 0, 0);
    Set_RTx_Txt(name, 0, Set_RTx_CIx(colourOf(SI::ClrPrc)), prcEm[0], prcEm[1], prcEm[2], 0);
    // The order by last change has no module headings, so each procedure names its module itself.
    if (!moduleOrder())
      Set_RTx_Txt(QStringLiteral(" (") + row.rec.module + QLatin1Char(')'), 0, Set_RTx_CIx(colourOf(SI::ClrMdl)), mdlEm[0],
                  mdlEm[1], mdlEm[2], 0);
    if (comments && !comment.isEmpty())
      Set_RTx_Txt(QLatin1Char(' ') + comment, 0, Set_RTx_CIx(colourOf(SI::ClrCmt)), prcEm[0], prcEm[1], prcEm[2], 0);
    // The stamp has a two-digit year, so "20" is put in front: "240131093005" appears as
    // 2024/01/31 09:30:05.
    if (si().get(SI::DspDT) == 1 && !row.stamp.isEmpty())
      Set_RTx_Txt(QStringLiteral(" 20") + vb::Format(row.stamp, QStringLiteral("@@/@@/@@ @@:@@:@@")), 0,
                  Set_RTx_CIx(colourOf(SI::ClrSMk)), prcEm[0], prcEm[1], prcEm[2], 0);
    Set_RTx_Txt(kCrLf, 0, 0, 0, 0, 0, 0);
    return;
  }
  // A code line.
  const Dif::DifRec& r = row.rec;
  // The slot "ZZ" marks the extra row that carries the former version of a changed line in the
  // layout above and below.
  const bool oldRow = r.slot == QLatin1String("ZZ");
  const QString mark = oldRow ? QStringLiteral("| ") : r.slot;
  QString text = r.text, old = r.old, filler;
  bool separator = false;
  // Selects the colouring: 0 the new version of a changed line, 1 its old version, 2 an added
  // line, 3 a deleted one. CodUl and CodIt are indexed by the same numbers.
  int kind = 2;
  if (r.type == QLatin1String("UPD")) {
    kind = 0;
    if (!aboveBelow()) {
      // Pads the new text so that the dividing bars line up: with a width of 40, a text of 25 gets
      // 15 blanks. LenB932 counts bytes, so a double-byte Japanese character counts as two
      // columns.
      filler = QString(std::max(0, r.changedWidth - vb::LenB932(text)), QLatin1Char(' '));
      // Cuts the common indent from the old text to save width in the right half. 9999 is the
      // value of a record without an indent and cuts nothing; the cut never exceeds the text's
      // length.
      old = old.mid(std::min(int(old.size()), r.leastIndent == 9999 ? 0 : r.leastIndent));
      separator = true;
    } else {
      const bool ulNew = si().get(SI::CodUl, 0) == 1, ulOld = si().get(SI::CodUl, 1) == 1;
      if (ulNew || ulOld) {
        // Lengthens the shorter version so that both underlines end at the same column: lengths 10
        // and 14 add 4 blanks to the new text. Both lengths are needed, so this comes before one
        // of the texts is cleared.
        const int a = vb::LenB932(text), b = vb::LenB932(old);
        if (a < b && ulNew) text += QString(b - a, QLatin1Char(' '));
        if (b < a && ulOld) old += QString(a - b, QLatin1Char(' '));
      }
      if (oldRow)
        text.clear();
      else
        old.clear();
    }
  } else if (r.type == QLatin1String("DEL")) {
    kind = 3;
    filler = QString(std::max(0, r.deletedWidth - vb::LenB932(text)), QLatin1Char(' '));
  }
  QString prefix;
  // Old and deleted lines have no number in the current code, so their column stays blank;
  // otherwise "42" is set right-aligned in 12 columns. From setting 2 on there are no numbers,
  // only 8 blanks.
  if (si().get(SI::DspLN) < 2)
    prefix = oldRow || r.type == QLatin1String("DEL") ? QString(12, QLatin1Char(' ')) : r.line.rightJustified(12, QLatin1Char(' '));
  else
    prefix = QString(8, QLatin1Char(' '));
  // The first line of a run is set 1.3 times as high, 312 instead of 240, to part it from the run
  // before. An old row is left out because its new version has already opened the run.
  const int firstOfRun = r.position.toInt() == 1 && !oldRow ? int(std::lround(lineHeight() * 1.3)) : lineHeight();
  Set_RTx_Txt(prefix + QLatin1Char('|'), firstOfRun, Set_RTx_CIx(colourOf(SI::ClrLNo)), 0, si().get(SI::BldLNo),
              si().get(SI::ItlLNo), 0);
  Set_RTx_Txt(mark, 0, Set_RTx_CIx(colourOf(SI::ClrSMk)), si().get(SI::SMkBd, 2), si().get(SI::SMkBd, 0),
              si().get(SI::SMkBd, 1), 0);
  // Every line the row shows goes through the colouring, an empty one too: it ends a comment's " _" continuation.
  // The version of a changed line that its other row shows (above and below) is no line of this row, so that each
  // version's comment carries on to the next changed line.
  const bool otherRowsLine = r.type == QLatin1String("UPD") && aboveBelow();
  if (!(otherRowsLine && oldRow)) Set_KWd_Dif(text, 0, r.position.toInt(), kind);
  if (!filler.isEmpty()) Set_RTx_Txt(filler, 0, other, 0, 0, 0, 0);
  // The number left out of the column in front follows a deleted line in brackets.
  if (r.type == QLatin1String("DEL"))
    Set_RTx_Txt(QStringLiteral(" (") + r.line + QLatin1Char(')'), 0, Set_RTx_CIx(colourOf(SI::ClrLNo)),
                si().get(SI::CodUl, 3), 0, si().get(SI::CodIt, 3), 0);
  if (separator) {
    Set_RTx_Txt(QStringLiteral(" "), 0, other, 0, 0, 0, 0);
    Set_RTx_Txt(QStringLiteral("|"), 0, Set_RTx_CIx(colourOf(SI::ClrSLn)), si().get(SI::SLnBd, 2), si().get(SI::SLnBd, 0),
                si().get(SI::SLnBd, 1), 0);
    Set_RTx_Txt(QStringLiteral(" "), 0, other, 0, 0, 0, 0);
  }
  // Draws the old version: right of the bar when side by side, or alone in its own row when above
  // and below.
  if (r.type == QLatin1String("UPD") && !(otherRowsLine && !oldRow)) Set_KWd_Dif(old, 1, r.position.toInt(), 1);
  Set_RTx_Txt(kCrLf, 0, other, 0, 0, 0, 0);
}

// Finds the row under a view position and, where it still has a place in the code, moves the code
// position there. Rows of other kinds only get the caret set to the start of their line.
void Frm_Diff::clickAt(int position) {
  // Set by MouseDown. A click of another button is used up here, so that opening the popup menu
  // does not jump.
  if (FVl_MsBtn >= 2) {
    FVl_MsBtn = 0;
    return;
  }
  // With a modifier key down or text selected the user is marking text, and a jump would destroy
  // the selection.
  if (Chk_CSA_Key() != 0 || view().SelLength() > 0) return;
  const QString text = view().Text();
  const int k = int(text.left(position).count(kCrLf));
  if (k >= FLs_Diff.size()) return;
  const int index = Dif::Row_Of_Line(k, moduleOrder());
  if (index >= FLs_Diff.size()) return;
  const Dif::DifRow row = Dif::DifRow::parse(FLs_Diff.at(index));
  if (row.kind == QLatin1String("L")) return;
  // The timer rests while the code position moves, and its former state is put back at the end.
  const bool timer = setTimer(false);
  // Adding 2 steps over the CR LF that ends the previous line; the first line has none before it.
  const int lineStart = k == 0 ? 0 : int(text.left(position).lastIndexOf(kCrLf)) + 2;
  const QString key = row.rec.module + QLatin1Char('.') + row.rec.member;
  bool code = false;
  // A deleted line exists only in the snapshot, so there is nowhere to jump to.
  if (row.kind == QLatin1String("P") || (row.kind == QLatin1String("R") && row.rec.type != QLatin1String("DEL"))) {
    // The member may have been removed or renamed since the comparison, so its existence is
    // checked before the shared position is changed.
    if (Chk_Prc_Exs(key, 0)) {
      Set_Mem_Fld(row.rec.module, row.rec.member);
      MRf_MdlNm = row.rec.module;
      MRf_MemNm = row.rec.member;
      if (row.kind == QLatin1String("P")) {
        Set_Prc_Pos(0, row.rec.member == kDeclare ? QString() : Srv_Spl_Key(row.rec.member).name);
      } else {
        const int line = row.rec.line.toInt();
        Set_Prc_Pos(row.rec.member == kDeclare ? line : line - MRf_StaLn + 1, QString());
      }
    }
  }
  code = row.kind == QLatin1String("R");
  view().setSelStart(lineStart);
  // A code line gets its first character selected as a mark; a heading gets just the caret.
  view().setSelLength(code ? 1 : 0);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  setTimer(timer);
}

// Checks only that a folder is named and does not end in a slash. Whether it exists is left to the
// actions, since saving may create it.
bool Frm_Diff::Chk_Inp_Fld() {
  const QString path = vb::Trim(folder());
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) {
    Srv_Dsp_Msg(QStringLiteral("照合用コードフォルダを指定してください。") + kBlanks, 3, 0, 0, Name());
    return false;
  }
  return true;
}

void Frm_Diff::FBt_Diff_Click(int index) {
  if (!Chk_Inp_Fld()) return;
  if (index == 0) {
    Sav_Dif_Cod();
  } else if (index == 1) {
    Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_ExpSrc"), this);
  } else {
    auto& c = modules();
    // Set_Dif_Mdl empties the box, so the chosen entry is noted by its text and looked up again
    // afterwards. If the module no longer differs, its entry is gone and the prompt stays
    // selected.
    const QString noted = c.ListIndex() >= 0 ? c.List(c.ListIndex()) : QString();
    Set_Dif_Mdl();
    for (int i = 0; i < c.ListCount(); ++i)
      if (!noted.isEmpty() && c.List(i) == noted) {
        c.setListIndex(i);
        break;
      }
  }
  FPc_Base_Resize();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
}

void Frm_Diff::FBt_SelCf_Click(int) {
  QString start = vb::Trim(folder());
  // A folder that does not exist, such as a proposed new one, cannot be opened in the dialog, so
  // the dialog starts from the folder part of its path.
  if (!folderExists(start) && start.indexOf(QLatin1Char('/'), 1) > 0) start = vb::path::Folder(start);
  const QString chosen = Mod_ApiDf::Get_Folder(this, QStringLiteral("選択対象 ： 照合用コードフォルダ"), start, true);
  if (!chosen.isEmpty()) {
    setFolder(chosen);
    find<Label>(QStringLiteral("FLb_ValMs"))->setVisible(false);
    Set_Dif_Mdl();
  }
  find<CommandButton>(QStringLiteral("FBt_AddBF"))->setEnabled(true);
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Diff::FBt_AddBF_Click() {
  QString text = vb::Trim(folder());
  if (text.isEmpty()) {
    Srv_Dsp_Msg(QStringLiteral("上位フォルダを先に選択してください。    "), 4, 0, 0, Name());
    return;
  }
  const QString project = MRf_PrjNm.isEmpty() ? Get_Prj_Nam() : MRf_PrjNm;
  const int slash = int(text.lastIndexOf(QLatin1Char('/')));
  // A name this method made earlier is replaced and not nested: with project Proj,
  // "/s/Proj-240131-0930" is cut to "/s" and becomes "/s/Proj-240131-0945".
  if (slash > 0 && vb::Like(text.mid(slash + 1), project + QStringLiteral("-######-####"))) text = text.left(slash);
  // Read once for both parts, so that the date and the time belong together even around midnight.
  const QDateTime now = Srv_Links::Now();
  const QString path = text + (text.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + project +
                       QLatin1Char('-') + vb::Format(now, QStringLiteral("YYMMDD")) + QLatin1Char('-') +
                       vb::Format(now, QStringLiteral("HHMM"));
  // Only the name is set here; Sav_Dif_Cod creates the folder. It must be noted before the
  // listing, which uses it to tell a folder still to be created from one that cannot be reached,
  // and before the layout, which enables saving because of it.
  FVl_NewFd = path;
  setFolder(path);
  Set_Dif_Mdl();
  FPc_Base_Resize();
}

void Frm_Diff::FMn_Clip_Click(int index) {
  const bool timer = setTimer(false);
  bool failed = false;
  // Ign_Err lets no failure through, so success is read from this number afterwards; an earlier
  // error must not be taken for a failed copy.
  Mod_Main::MMn_ErrNo = 0;
  Ign_Err([&] {
    win32::Clipboard::Clear();
    // The rich form carries the plain text along for targets that cannot take formatting.
    if (si().get(SI::CCpSc) == 1)
      win32::Clipboard::SetRichText(FVl_RtfTx, Rtx_Pln_Txt(view()));
    else
      win32::Clipboard::SetText(Rtx_Pln_Txt(view()));
  });
  failed = Mod_Main::MMn_ErrNo != 0;
  if (failed)
    Srv_Dsp_Msg(QStringLiteral("コピーに失敗しました。    "), 4, 0, 0, Name());
  else if (index == 1)
    Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Word"));
  else if (si().get(SI::CClMs) == 1)
    Srv_Dsp_Msg(QStringLiteral("コピーしました。    "), 4, 0, 0, Name());
  setTimer(timer);
}

void Frm_Diff::Dsp_PUp_Mnu() {
  // No menu opens while the left button is still held down, or when there are no rows to copy.
  if (win32::GetKeyState(win32::VK_LBUTTON) < 0 || FLs_Diff.isEmpty()) return;
  find<Menu>(QStringLiteral("FMn_Clip"), 0)->setVisible(true);
  // The export to Word is offered only when copying with formatting is switched on.
  find<Menu>(QStringLiteral("FMn_Clip"), 1)->setVisible(si().get(SI::CCpSc) == 1);
  Mod_Form::Pop_Up_Mnu(*this, *find<Menu>(QStringLiteral("FMn_Popup")));
}

void Frm_Diff::Form_KeyUp(int& key, int shift) {
  // Accepts Ctrl (2) or Alt (4) alone; combinations with further modifier keys are ignored. The
  // letters go by this switch and not by the captions: D saves and S runs the command.
  if (shift != 2 && shift != 4) return;
  switch (key) {
    case 'D': FBt_Diff_Click(0); break;
    case 'S': FBt_Diff_Click(1); break;
    case 'U': FBt_Diff_Click(2); break;
    case 'F': FBt_SelCf_Click(0); break;
    case 'N': FBt_AddBF_Click(); break;
    default: break;
  }
}

void Frm_Diff::Get_Inform(const QVariant&) {
  // The analysis can bring the focus back to this window and so call this method again; the flag
  // stops that, as does an analysis already running.
  if (FVl_GetFg || MRf_AnlRn) return;
  FVl_GetFg = true;
  guarded(QStringLiteral("Get_Inform"), [this] {
    const frm::TimerOff timerOff;
    Mod_Form::MMn_IfmOK = true;
    frm::analyse(false);
    // A cancelled analysis closes the window, so nothing after the unload may touch its controls.
    if (MRf_CanFg) {
      FVl_GetFg = false;
      Forms::Unload(*this);
      return;
    }
    FPc_Base_Resize();
    Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
    Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  });
  // Cleared outside the guarded call, so that a failure ended in there does not block later calls.
  FVl_GetFg = false;
}

void Frm_Diff::Run_Focus_Timer() {
  // Nothing is updated while the window is minimised (state 1).
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointerWindow = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointerWindow)) return;
  Get_Inform(QVariant());
  // The view takes the focus only when it shows a diff; a refusal is ignored.
  if (!FVl_DifCl.isEmpty()) Ign_Err([this] { view().SetFocus(); });
}
