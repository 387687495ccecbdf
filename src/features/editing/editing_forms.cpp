#include "features/editing/editing_forms.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/editing/edit_guard.h"
#include "features/editing/edit_util.h"
#include "features/editing/mod_sub_edit.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/screen.h"
#include "platform/forms/sort_order.h"
#include "platform/scripting/vb_file.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/form_access.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <vector>

using namespace vb::forms;
using namespace Mod_Ref;
namespace SI = store::SI;

namespace {

const QString kDeclare = QStringLiteral("%Declare");

// Runs a handler as an entry point: its errors end in the failure report with the form's place.
template <class F>
void entry(const QString& form, const char* handler, F&& body) {
  Error_Dis_E(form + QStringLiteral(" -> ") + QLatin1String(handler), std::forward<F>(body));
}

Label& label(Form& f, const QString& name, const QString& caption, int x, int y, int w, int h, Control* in = nullptr) {
  return Mod_Form::captioned<Label>(f, name, in, caption, x, y, w, h);
}

CommandButton& button(Form& f, const QString& name, const QString& caption, int x, int y, int w, int h) {
  return Mod_Form::captioned<CommandButton>(f, name, nullptr, caption, x, y, w, h);
}

// The frame every editing dialog has: a fixed tool-window border without minimise and maximise buttons, off the
// task bar, the keys seen by the dialog first; `width` x `height` twips.
void dialogFrame(Form& f, int width, int height) {
  f.setBorderStyle(4);
  f.setMinButton(false);
  f.setMaxButton(false);
  f.setShowInTaskbar(false);
  f.setKeyPreview(true);
  f.Move(0, 0, width, height);
}

// The first steps of a dialog's Form_Load: the dialog flag raised, the dialog centred on the IDE's window, its
// caption, and the colours of its controls that show the focus.
void openDialog(Form& f, Mod_Entry::Wrappers& wrappers, const QString& caption) {
  Mod_Main::MMn_DlgFg = true;
  // Owned by the IDE, the dialog stays in front of it.
  win32::SetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  Mod_Form::Mov_Frm_Ctr(f.hWnd(), Mod_Main::MMn_VBIWH);
  f.setCaption(caption);
  Mod_Entry::Set_Chk_Col(f, wrappers);
}

// Form_Unload of a dialog: the dialog flag dropped and the controls' wrappers let go.
void closeOnUnload(Form& f, Mod_Entry::Wrappers& wrappers) {
  f.Unload.connect([me = f.Name(), &wrappers](int&) {
    entry(me, "Form_Unload", [&wrappers] {
      Mod_Main::MMn_DlgFg = false;
      wrappers.clear();
    });
  });
}

// The caret's place in the first status panel: " member - [module]".
void showCaret(Form& f) {
  auto* bar = f.find<StatusBar>(QStringLiteral("FSb_Info"));
  if (!bar) return;
  Get_ACp_Inf();
  const QString member = MRf_MemNm == kDeclare ? QStringLiteral("【宣言部】") : MRf_MemNm;
  bar->Panels().Item(1).setText(u' ' + member + QStringLiteral(" - [") + MRf_MdlNm + u']');
}

// The progress panel laid over the status bar: label, white box and growing bar.
void addProgress(Form& f, qint64 barColour) {
  auto& panel = f.add<PictureBox>(QStringLiteral("FPc_Status"));
  panel.setBackColor(0x00FFFF);  // yellow (BGR)
  panel.setVisible(false);
  label(f, QStringLiteral("FLb_Status"), QStringLiteral("情報取得中"), 0, 0, 1500, 240, &panel).setBackStyle(0);
  auto& box = f.add<PictureBox>(QStringLiteral("FPc_Prog"), &panel);
  box.setBackColor(0xFFFFFF);
  auto& bar = f.add<Label>(QStringLiteral("FLb_Prog"), &box);
  bar.setBackStyle(1);
  bar.setBackColor(barColour);
}

void showProgress(Form& f, const QString& text) {
  auto* sb = f.find<StatusBar>(QStringLiteral("FSb_Info"));
  auto* panel = f.find<PictureBox>(QStringLiteral("FPc_Status"));
  if (!sb || !panel) return;
  const int px = Screen::TwipsPerPixelX();
  panel->Move(sb->Left() + 6 * px, sb->Top() + 6 * px, std::max(px, sb->Panels().Item(1).Width() - 8 * px),
              std::max(px, sb->Height() - 10 * px));
  f.find<Label>(QStringLiteral("FLb_Status"))->setCaption(text);
  f.find<Label>(QStringLiteral("FLb_Status"))->Move(0, 0, 1500, panel->Height());
  auto* box = f.find<PictureBox>(QStringLiteral("FPc_Prog"));
  box->Move(1500 + 6 * px, 0, std::max(px, panel->Width() - 1500 - 6 * px), panel->Height());
  f.find<Label>(QStringLiteral("FLb_Prog"))->Move(0, 0, 4 * px, box->Height());
  panel->setVisible(true);
  panel->Refresh();
}

void setProgress(Form& f, double fraction) {
  auto* box = f.find<PictureBox>(QStringLiteral("FPc_Prog"));
  if (!box) return;
  const int width = std::max(Screen::TwipsPerPixelX() * 4, int(box->ScaleWidth() * std::clamp(fraction, 0.0, 1.0)));
  f.find<Label>(QStringLiteral("FLb_Prog"))->Move(0, 0, width, box->Height());
  box->Refresh();
}

void hideProgress(Form& f) {
  if (auto* panel = f.find<PictureBox>(QStringLiteral("FPc_Status"))) panel->setVisible(false);
}

// The status bar lies along the bottom of the window, the whole width, whatever the window's menu takes.
void statusBar(Form& f) {
  auto& sb = f.add<StatusBar>(QStringLiteral("FSb_Info"));
  sb.Panels().Add(1).setAutoSize(1);
  const auto place = [&f, &sb] {
    constexpr int height = 345;
    sb.Move(0, std::max(0, f.ScaleHeight() - height), f.ScaleWidth(), height);
  };
  place();
  f.Load.connect(place);
  f.Resize.connect(place);
}

// A captioned frame holding option buttons or check boxes `name`(0), `name`(1), ... one under the other.
struct Group {
  const char* frame;
  const char* caption;
  QRect at;
  const char* name;
  std::vector<const char*> items;
  int itemTop, pitch;
  QSize item;
};

template <class Box>
std::vector<Box*> group(Form& f, const Group& g) {
  auto& frame = f.add<Frame>(QLatin1String(g.frame));
  frame.setCaption(QString::fromUtf8(g.caption));
  frame.Move(g.at.x(), g.at.y(), g.at.width(), g.at.height());
  std::vector<Box*> boxes;
  for (const char* c : g.items) {
    const int i = int(boxes.size());
    auto& box = f.addElement<Box>(QLatin1String(g.name), i, &frame);
    box.setCaption(QString::fromUtf8(c));
    box.Move(150, g.itemTop + i * g.pitch, g.item.width(), g.item.height());
    boxes.push_back(&box);
  }
  return boxes;
}

// F1 opens the help file at the window's own section (its help topic number).
void helpKey(Form& f, int topic) {
  f.setHelpContextID(topic);
  const QString me = f.Name();
  f.KeyDown.connect([&f, me](int& key, int shift) {
    entry(me, "Form_KeyDown", [&] {
      if (key == 112 && shift == 0) Mod_ApiDf::Disp_Help(f.HelpContextID());
    });
  });
}

// What the line-label and trace dialogs share: the run and close buttons, the status bar with its progress
// panel, Ctrl+R or Alt+R to run, and the dialog flag cleared when the dialog unloads.
template <class D>
void runAndClose(D& f, Mod_Entry::Wrappers& wrappers, QPoint run, QPoint close, int width, qint64 progressColour) {
  const QString me = f.Name();
  auto& start = button(f, QStringLiteral("FBt_Start"), QStringLiteral("実行(&Ｒ)"), run.x(), run.y(), width, 375);
  start.setDefault(true);
  auto& cancel = button(f, QStringLiteral("FBt_Cancel"), QStringLiteral("閉じる"), close.x(), close.y(), width, 375);
  cancel.setCancel(true);
  statusBar(f);
  addProgress(f, progressColour);
  start.Click.connect([&f, me] { entry(me, "FBt_Start_Click", [&f] { f.FBt_Start_Click(); }); });
  cancel.Click.connect([&f, me] { entry(me, "FBt_Cancel_Click", [&f] { f.FBt_Cancel_Click(); }); });
  f.addProcedure(QStringLiteral("FBt_Start_Click"), [&f](const QVariantList&) { f.FBt_Start_Click(); return QVariant(); }, 0);
  f.addProcedure(QStringLiteral("FBt_Cancel_Click"), [&f](const QVariantList&) { f.FBt_Cancel_Click(); return QVariant(); }, 0);
  f.KeyUp.connect([&f, me](int& key, int shift) {
    entry(me, "Form_KeyUp", [&] {
      if ((shift == 2 || shift == 4) && key == 82) f.FBt_Start_Click();
    });
  });
  closeOnUnload(f, wrappers);
}

// The analysable components of the active project, in project order.
QList<vbe::VBComponent*> components() {
  QList<vbe::VBComponent*> out;
  vbe::VBProject* project = Srv_Act_Prj();
  if (!project) return out;
  for (int i = 1; i <= project->VBComponents().Count(); ++i) {
    vbe::VBComponent* c = project->VBComponents().Item(i);
    if (c && Chk_Mdl_Typ(c->Name())) out.push_back(c);
  }
  return out;
}

}  // namespace

// --- the line-label dialog --------------------------------------------------------------------------------------

Frm_LinNo::Frm_LinNo() : Form(QStringLiteral("Frm_LinNo")) {
  const QString me = Name();
  dialogFrame(*this, 4320, 3150);
  group<OptionButton>(*this, {"FFr_SyrKb", " 処理 ", QRect(120, 90, 1320, 1200), "FOp_SyrKb", {"設定", "解除"}, 300, 360,
                              QSize(1050, 300)});
  group<OptionButton>(*this, {"FFr_LMOpt", " 設定対象 ", QRect(1560, 90, 2550, 1200), "FOp_LMOpt",
                              {"選択中のプロシージャ", "選択中のモジュール", "すべてのモジュール"}, 270, 300, QSize(2300, 280)});
  runAndClose(*this, wrappers_, QPoint(1560, 1440), QPoint(2910, 1440), 1200, 0x00FF00);
  helpKey(*this, 2100);
  Load.connect([this, me] { entry(me, "Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this, me] { entry(me, "Form_Activate", [this] { Form_Activate(); }); });
}

void Frm_LinNo::Form_Load() {
  openDialog(*this, wrappers_, QStringLiteral(" 行ラベルの設定・解除"));
  find<OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->setValue(true);
  find<OptionButton>(QStringLiteral("FOp_LMOpt"), 2)->setValue(true);
}

void Frm_LinNo::Form_Activate() {
  Mod_Entry::Set_Cmd_Img(this);
  showCaret(*this);
}

void Frm_LinNo::FBt_Start_Click() {
  int scope = 0;
  for (int i = 0; i < 3; ++i)
    if (find<OptionButton>(QStringLiteral("FOp_LMOpt"), i)->Value()) scope = i;
  Mod_SysInf::SysInf.set(SI::LNoSc, quint8(scope));
  Set_LinNo(find<OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->Value() ? 1 : 2);
  Forms::Unload(*this);
}

void Frm_LinNo::FBt_Cancel_Click() { Forms::Unload(*this); }

void Frm_LinNo::Set_LinNo(int mode) {
  VB_PLACE("Frm_LinNo -> Set_LinNo");
  Pointer_Guard pointer(11);
  Get_ACp_Inf();
  const QString caretModule = MRf_MdlNm, caretMember = MRf_MemNm;
  const int scope = Mod_SysInf::SysInf.get(SI::LNoSc);
  showProgress(*this, mode == 1 ? QStringLiteral("行ラベル設定中") : QStringLiteral("行ラベル解除中"));
  const QList<vbe::VBComponent*> list = components();
  Edit_Guard guard;
  int done = 0;
  for (vbe::VBComponent* c : list) {
    MRf_CmpOb = c->Name();
    if (c->Name() == caretModule || scope == 2) {
      guard.watch(c->CodeModule());
      Set_LNo_Lop(mode, caretMember);
    }
    ++done;
    setProgress(*this, double(done) / std::max<qsizetype>(1, list.size()));
  }
  hideProgress(*this);
}

void Frm_LinNo::Set_LNo_Lop(int mode, const QString& memberKey) {
  VB_PLACE("Frm_LinNo -> Set_LNo_Lop");
  const QString name = MRf_CmpOb;
  vbe::CodeModule* module = Srv_Act_Prj()->VBComponents().Item(name)->CodeModule();
  const bool everyMember = Mod_SysInf::SysInf.get(SI::LNoSc) != 0;
  MRf_MdlNm = name;
  MRf_WrkLn = module->CountOfDeclarationLines() + 1;
  while (MRf_WrkLn <= module->CountOfLines()) {
    MRf_MdlNm = name;
    if (!Get_CML_Inf()) break;
    const int next = std::max(MRf_WrkLn + 1, MRf_MemSL + MRf_MemCL);
    if (MRf_MemNm != kDeclare && (everyMember || MRf_MemNm == memberKey)) {
      if (Mod_Sub::Set_LNo_Mem(module, MRf_MemSL, MRf_MemBL, MRf_MemSL + MRf_MemCL - 1, mode, true) > 0)
        Edit_Stamp(name, false);
    }
    MRf_WrkLn = next;
  }
}

// --- the line-jump window ---------------------------------------------------------------------------------------

Frm_Jump::Frm_Jump() : Form(QStringLiteral("Frm_Jump")) {
  const QString me = Name();
  dialogFrame(*this, 5880, 780);
  label(*this, QStringLiteral("FLb_MdlNm"), QStringLiteral("対象モジュール"), 60, 90, 1200, 300).setAlignment(2);
  auto& combo = add<ComboBox>(QStringLiteral("FCx_MdlNm"));
  combo.setStyle(2);
  combo.Move(1290, 60, 1950, 300);
  label(*this, QStringLiteral("FLb_LinNo"), QStringLiteral("行番号"), 3270, 90, 660, 300).setAlignment(2);
  auto& line = add<TextBox>(QStringLiteral("FTx_LinNo"));
  line.setTag(QStringLiteral("N"));
  line.setMaxLength(6);
  line.setAlignment(2);
  line.Font().setBold(true);
  line.Move(3960, 60, 720, 300);
  auto& jump = button(*this, QStringLiteral("FBt_Jump"), QStringLiteral("ジャンプ(&J)"), 4710, 60, 1080, 300);
  jump.setCancel(true);
  auto& timer = add<Timer>(QStringLiteral("FTm_Check"));
  timer.setInterval(300);
  jump.Click.connect([this, me] { entry(me, "FBt_Jump_Click", [this] { FBt_Jump_Click(); }); });
  combo.Click.connect([this, me] { entry(me, "FCx_MdlNm_Click", [this] { FCx_MdlNm_Click(); }); });
  timer.Tick.connect([this, me] { entry(me, "FTm_Check_Timer", [this] { FTm_Check_Timer(); }); });
  addProcedure(QStringLiteral("FBt_Jump_Click"), [this](const QVariantList&) { FBt_Jump_Click(); return QVariant(); }, 0);
  helpKey(*this, 2200);
  Load.connect([this, me] { entry(me, "Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this, me] {
    entry(me, "Form_Activate", [this] {
      Mod_Entry::Set_Cmd_Img(this);
      Ign_Err([this] { find<TextBox>(QStringLiteral("FTx_LinNo"))->SetFocus(); });
    });
  });
  KeyUp.connect([this, me](int& key, int shift) {
    entry(me, "Form_KeyUp", [&] {
      if (key == 13 || (key == 74 && (shift == 2 || shift == 4))) FBt_Jump_Click();
    });
  });
  closeOnUnload(*this, wrappers_);
}

void Frm_Jump::Form_Load() {
  openDialog(*this, wrappers_, QStringLiteral(" 行ジャンプ"));
  fitLineBox();
  auto* combo = find<ComboBox>(QStringLiteral("FCx_MdlNm"));
  QStringList names;
  for (vbe::VBComponent* c : components())
    if (c->CodeModule() && c->CodeModule()->CountOfLines() > 0) names.push_back(c->Name());
  // In the order of a sorted list box.
  sortByText(names, [](const QString& n) { return n; });
  for (const QString& n : names) combo->AddItem(n);
  // The module a copied path or qualified name points at, else the caret's. A path copied here separates its
  // folders by "/", one copied from Windows by "\".
  QString clip;
  Ign_Err([&] { clip = win32::Clipboard::GetText(); });
  clip = clip.mid(std::max(clip.lastIndexOf(u'\\'), clip.lastIndexOf(u'/')) + 1);
  const int dot = int(clip.lastIndexOf(u'.'));
  if (dot > 0) clip = clip.left(dot);
  int pick = -1;
  for (int i = 0; i < combo->ListCount() && pick < 0; ++i)
    if (vb::Trim(combo->List(i)) == clip) pick = i;
  if (pick < 0) {
    Get_ACp_Inf();
    for (int i = 0; i < combo->ListCount() && pick < 0; ++i)
      if (combo->List(i) == MRf_MdlNm) pick = i;
  }
  if (pick >= 0) combo->setListIndex(pick);
  find<TextBox>(QStringLiteral("FTx_LinNo"))->setText(QString());
  Mod_Entry::Drw_Frame(*combo, 0);
  Ign_Err([&] { Mod_ApiDf::MAp_CbLst_Set(*combo, *this); });
}

// The line box holds its longest number, six digits, whole in the font the dialog gave it. The stand-in of the
// interface face draws digits wider than the face the window was laid out for, so a box too narrow for them grows
// to the right, the button and the window with it, and the window is centred on the IDE again. The dialog has
// styled its controls by now, so the image button over the jump button moves too.
void Frm_Jump::fitLineBox() {
  auto* box = find<TextBox>(QStringLiteral("FTx_LinNo"));
  auto* edit = box ? qobject_cast<QLineEdit*>(box->widget()) : nullptr;
  if (!edit) return;
  QStyleOptionFrame frame;
  frame.initFrom(edit);
  frame.rect = edit->rect();
  frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
  const QMargins margins = edit->textMargins();
  const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
  // Around the text: the frame, the text margins and the 2 pixels a side the line edit keeps free; and the caret.
  const int around = edit->width() - area.width() + margins.left() + margins.right() + 2 * 2 + 1;
  const int needed = QFontMetrics(edit->font()).horizontalAdvance(QString(box->MaxLength(), u'0')) + around;
  const int extra = toTwips(needed - edit->width());
  if (extra <= 0) return;
  box->Move(box->Left(), box->Top(), box->Width() + extra, box->Height());
  // The button and the image button drawn over it.
  for (const QString& name : {QStringLiteral("FBt_Jump"), QStringLiteral("IB_FBt_Jump")})
    if (auto* c = find<Control>(name)) c->Move(c->Left() + extra, c->Top());
  Move(Left(), Top(), Width() + extra, Height());
  Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
}

void Frm_Jump::FCx_MdlNm_Click() {
  auto* combo = find<ComboBox>(QStringLiteral("FCx_MdlNm"));
  if (combo->ListIndex() < 0) return;
  Set_Window(Srv_Cmp_Of(vb::Trim(combo->Text())), false);
  auto* line = find<TextBox>(QStringLiteral("FTx_LinNo"));
  line->setText(QString());
  Ign_Err([&] { line->SetFocus(); });
}

void Frm_Jump::FBt_Jump_Click() {
  Get_ACp_Inf();
  const double number = vb::Val(find<TextBox>(QStringLiteral("FTx_LinNo"))->Text());
  const qint64 n = number >= 1 && number < 1e9 ? vb::CLng(number) : 0;
  vbe::VBComponent* c = Srv_Cmp_Of(MRf_MdlNm);
  if (c && c->CodeModule() && n >= 1 && n <= c->CodeModule()->CountOfLines()) {
    vbe::CodePane* pane = c->CodeModule()->CodePane();
    const int line = int(n);
    pane->SetSelection(line, 1, line, 1);
    pane->SetSelection(line, 1, line, vb::LenB932(c->CodeModule()->Lines(line, 1)) + 1);
    Exc_IDE_Cmd(QStringLiteral("Book"));
  }
  Forms::Unload(*this);
}

void Frm_Jump::FTm_Check_Timer() {
  const qintptr front = win32::GetForegroundWindow();
  if (front != hWnd() && win32::GetAncestor(front, win32::GA_ROOTOWNER) != hWnd()) Forms::Unload(*this);
}

// --- the trace-statement dialog ---------------------------------------------------------------------------------

namespace {

const QStringList& devExclusions() {
  static const QStringList names = {
      "Chk_Focus_Timer", "Run_Focus_Timer", "Chk_Comment", "Sep_Comment", "Chk_Des_Mod", "Chk_Edt_Mod",
      "Chk_Mdl_Typ",     "Set_Mdl_Fld",     "Set_Mdl_Img", "Set_Mdl_Typ", "Set_Mem_Fld", "Set_Mem_Img",
      "Set_Mem_Typ",     "Chk_Win_Cap",     "Get_Win_Cap", "Rciv_MHk_WMsg", "Chk_Win_Typ", "Chk_Msg_Prc",
      "Srv_Fil_IO",      "Srv_Str_Txt",     "Srv_Sep_Txt"};
  return names;
}

bool isTraceLine(const QString& line) {
  return vb::Trim(line).endsWith(QLatin1String("%%TraceLine"), Qt::CaseInsensitive);
}

}  // namespace

Frm_Trace::Frm_Trace() : Form(QStringLiteral("Frm_Trace")) {
  const QString me = Name();
  // 300 twips above the designed 2625: the caption and menu bars drawn here take more of the height, and the
  // lowest row of options must stay above the status bar.
  dialogFrame(*this, 7950, 2625 + 300);
  auto& menu = add<Menu>(QStringLiteral("FMn_MemRI"));
  menu.setCaption(QStringLiteral("プロシージャ実行統計(&P)"));
  auto& setIf = add<Menu>(QStringLiteral("FMn_SetIf"), &menu);
  setIf.setCaption(QStringLiteral("実行統計取得文設定(&S)"));
  add<Menu>(QStringLiteral("FMn_Sep1"), &menu).setCaption(QStringLiteral("-"));
  auto& cpyIf = add<Menu>(QStringLiteral("FMn_CpyIf"), &menu);
  cpyIf.setCaption(QStringLiteral("実行統計コピー(&C)"));
  label(*this, QStringLiteral("FLb_Title"), QStringLiteral("設定文(&1)"), 120, 90, 1200, 240);
  label(*this, QStringLiteral("FLb_Guide"), QStringLiteral("（可変パラメタ） %MN→モジュール名  %PN → プロシージャ名"),
        2400, 90, 5400, 240)
      .setAlignment(1);
  auto& tx = add<TextBox>(QStringLiteral("FTx_State"));
  tx.Move(120, 360, 7680, 300);
  const auto actions = group<OptionButton>(*this, {"FFr_SyrKb", " 処理 ", QRect(120, 780, 1200, 1020), "FOp_SyrKb",
                                                   {"設定", "解除"}, 300, 330, QSize(950, 280)});
  for (int i = 0; i < int(actions.size()); ++i)
    actions[size_t(i)]->Click.connect([this, me, i] { entry(me, "FOp_SyrKb_Click", [this, i] { FOp_SyrKb_Click(i); }); });
  group<OptionButton>(*this, {"FFr_TMOpt", " 設定範囲 ", QRect(1440, 780, 2400, 1020), "FOp_TMOpt",
                              {"選択中のプロシージャ", "選択中のモジュール", "すべてのモジュール"}, 250, 250, QSize(2200, 250)});
  group<CheckBox>(*this, {"FFr_TPOpt", " 設定対象プロシージャ ", QRect(3960, 780, 2400, 1020), "FCk_TPOpt",
                          {"イベントプロシージャ", "標準プロシージャ", "プロパティプロシージャ"}, 250, 250, QSize(2200, 250)});
  runAndClose(*this, wrappers_, QPoint(6480, 840), QPoint(6480, 1380), 1320, 0xFF0000);
  helpKey(*this, 2300);
  setIf.Click.connect([this, me] { entry(me, "FMn_SetIf_Click", [this] { FMn_SetIf_Click(); }); });
  cpyIf.Click.connect([this, me] { entry(me, "FMn_CpyIf_Click", [this] { FMn_CpyIf_Click(); }); });
  Load.connect([this, me] { entry(me, "Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this, me] { entry(me, "Form_Activate", [this] { Form_Activate(); }); });
}

void Frm_Trace::Form_Load() {
  openDialog(*this, wrappers_, QStringLiteral(" 実行トレース文の設定・解除"));
  QString stored = vb::RTrim(Mod_SysInf::SysInf.get(SI::TraStm));
  if (stored.isEmpty() && Mod_Main::MMn_DevMd) stored = QStringLiteral("Srv_Log_Out \"%MN -> %PN\"");
  find<TextBox>(QStringLiteral("FTx_State"))->setText(stored);
  find<OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->setValue(true);
  find<OptionButton>(QStringLiteral("FOp_TMOpt"), 0)->setValue(true);
  for (int i = 0; i < 3; ++i)
    find<CheckBox>(QStringLiteral("FCk_TPOpt"), i)->setValue(Mod_SysInf::SysInf.get(SI::TraKd, i) ? 1 : 0);
  find<Label>(QStringLiteral("FLb_Title"))->Font().setSize(9);
  find<Label>(QStringLiteral("FLb_Guide"))->Font().setSize(9);
}

void Frm_Trace::Form_Activate() {
  Mod_Entry::Set_Cmd_Img(this);
  showCaret(*this);
}

void Frm_Trace::FOp_SyrKb_Click(int index) {
  for (int i = 0; i < 2; ++i) Mod_Form::Clr_Ctl_TSp(*find<OptionButton>(QStringLiteral("FOp_SyrKb"), i));
  const bool enable = index == 0;
  find<Frame>(QStringLiteral("FFr_TPOpt"))->setEnabled(enable);
  for (int i = 0; i < 3; ++i) find<CheckBox>(QStringLiteral("FCk_TPOpt"), i)->setEnabled(enable);
}

void Frm_Trace::FBt_Cancel_Click() { Forms::Unload(*this); }

void Frm_Trace::FBt_Start_Click() {
  const bool set = find<OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->Value();
  auto* template_ = find<TextBox>(QStringLiteral("FTx_State"));
  if (set) {
    if (template_->Text().isEmpty()) {
      Srv_Dsp_Msg(QStringLiteral("設定文が指定されていません。    "), 3, 0, 0, Name());
      Ign_Err([&] { template_->SetFocus(); });
      return;
    }
    bool any = false;
    for (int i = 0; i < 3; ++i) any = any || find<CheckBox>(QStringLiteral("FCk_TPOpt"), i)->Value() == 1;
    if (!any) {
      Srv_Dsp_Msg(QStringLiteral("対象プロシージャが指定されていません。    "), 3, 0, 0, Name());
      Ign_Err([&] { find<CheckBox>(QStringLiteral("FCk_TPOpt"), 0)->SetFocus(); });
      return;
    }
  }
  auto& si = Mod_SysInf::SysInf;
  si.set(SI::TraStm, template_->Text().left(100));
  int scope = 0;
  for (int i = 0; i < 3; ++i)
    if (find<OptionButton>(QStringLiteral("FOp_TMOpt"), i)->Value()) scope = i;
  si.set(SI::TraSc, quint8(scope));
  for (int i = 0; i < 3; ++i) si.set(SI::TraKd, quint8(find<CheckBox>(QStringLiteral("FCk_TPOpt"), i)->Value() == 1), i);
  Set_Trace(set ? 1 : 2);
}

void Frm_Trace::Set_Trace(int mode) {
  VB_PLACE("Frm_Trace -> Set_Trace");
  Pointer_Guard pointer(11);
  Get_ACp_Inf();
  caretModule_ = MRf_MdlNm;
  caretMember_ = MRf_MemNm;
  scope_ = Mod_SysInf::SysInf.get(SI::TraSc);
  showProgress(*this, mode == 1 ? QStringLiteral("トレース文設定中") : QStringLiteral("トレース文解除中"));
  const int count = MRf_MdlCl.count();
  // The whole run changes the project's code or nothing of it.
  Edit_Guard guard;
  for (int i = 1; i <= count; ++i) {
    Set_Mdl_Fld(i);
    if (vbe::VBComponent* c = Srv_Cmp_Of(MRf_MdlNm)) guard.watch(c->CodeModule());
    Set_Tra_Mdl(mode);
    setProgress(*this, double(i) / count);
  }
  hideProgress(*this);
}

void Frm_Trace::Set_Tra_Mdl(int mode) {
  VB_PLACE("Frm_Trace -> Set_Tra_Mdl");
  const QString module = MRf_MdlNm;
  if (module == u"Mod_Trace") return;
  if (module != caretModule_ && scope_ != 2) return;
  const MdlEnt* entry = MRf_MdlCl.find(module);
  if (!entry) return;
  QStringList keys;
  for (const auto& slot : entry->Mem) keys.push_back(slot.key);
  for (const QString& key : keys) {
    Set_Mem_Fld(module, key);
    MRf_MdlNm = module;
    MRf_MemNm = key;
    if (key == kDeclare) continue;
    const QString kind = MRf_MemKd;
    if (!Get_CMm_Inf()) continue;
    MRf_MemKd = kind;
    if (kind.isEmpty() || kind >= QLatin1String("4")) continue;
    Set_Tra_Mem(mode);
  }
}

void Frm_Trace::Set_Tra_Mem(int mode) {
  VB_PLACE("Frm_Trace -> Set_Tra_Mem");
  if (scope_ == 0 && (MRf_MdlNm != caretModule_ || MRf_MemNm != caretMember_)) return;
  const QString kind = MRf_MemKd;
  if (mode == 1) {
    const int box = kind == u"0" ? 0 : kind == u"3" ? 2 : 1;
    if (Mod_SysInf::SysInf.get(SI::TraKd, box) == 0) return;
    if (Mod_Main::MMn_DevMd && (MRf_MemNm == u"Srv_Log_Out" || MRf_MemNm.isEmpty() || MRf_MdlNm == u"Mod_Entry" ||
                                devExclusions().contains(MRf_MemNm)))
      return;
  }
  vbe::VBComponent* c = Srv_Cmp_Of(MRf_MdlNm);
  if (!c) return;
  vbe::CodeModule* module = c->CodeModule();
  const int first = MRf_MemSL;
  const int last = std::min(MRf_MemSL + MRf_MemCL - 1, module->CountOfLines());
  int found = 0;
  for (int n = last; n >= first; --n) {
    if (!isTraceLine(module->Lines(n, 1))) continue;
    if (mode == 1) {
      found = n;
      break;
    }
    module->DeleteLines(n, 1);
    Edit_Stamp(MRf_MdlNm, true);
  }
  if (mode != 1) return;
  QString trace = vb::RTrim(Mod_SysInf::SysInf.get(SI::TraStm));
  // Ignoring letter case only: a marker in full-width letters is ordinary text.
  trace.replace(QStringLiteral("%MN"), MRf_MdlNm, Qt::CaseInsensitive);
  trace.replace(QStringLiteral("%PN"), MRf_MemNm, Qt::CaseInsensitive);
  trace += QStringLiteral("    ' %%TraceLine");
  if (found > 0) {
    module->ReplaceLine(found, trace);
  } else {
    int header = MRf_MemBL;
    while (header < last && vb::RTrim(module->Lines(header, 1)).endsWith(u'_')) ++header;
    module->InsertLines(header + 1, trace);
  }
  Edit_Stamp(MRf_MdlNm, true);
}

void Frm_Trace::FMn_SetIf_Click() {
  find<TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Set_Trace_Info \"%MN\", \"%PN\""));
  find<OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->setValue(true);
  find<OptionButton>(QStringLiteral("FOp_TMOpt"), 2)->setValue(true);
  for (int i = 0; i < 3; ++i) find<CheckBox>(QStringLiteral("FCk_TPOpt"), i)->setValue(1);
}

std::optional<QString> Frm_Trace::Stat_Text(const QStringList& fileLines) {
  const QString head = QStringLiteral("モジュール名,プロシージャ名,");
  QString text;
  QHash<QString, QString> values;
  if (!fileLines.isEmpty()) {
    if (!fileLines.first().startsWith(head)) return std::nullopt;
    QString header = QStringLiteral("モジュール名,プロシージャ名,コメント,") + fileLines.first().mid(head.size());
    text = header.replace(u',', u'\t') + QStringLiteral("\r\n");
    for (int i = 1; i < fileLines.size(); ++i) {
      const QString& line = fileLines.at(i);
      if (vb::Trim(line).isEmpty()) continue;
      const QStringList f = line.split(u',');
      if (f.size() < 2) continue;
      // Module and member are kept apart in the key, so "M" + "od1X" never meets "Mod1" + "X".
      const QString key = f.at(0) + u'\t' + f.at(1);
      if (values.contains(key)) continue;
      values.insert(key, f.mid(2).join(u'\t'));
    }
  }
  for (const auto& m : MRf_MdlCl) {
    const QString module = m.key;
    for (const auto& slot : m.item.Mem) {
      const QStringList rec = slot.item.split(u'\t');
      const QString kind = rec.value(2);
      if (!(kind < QLatin1String("4"))) continue;
      text += module + u'\t' + slot.key + u'\t' + rec.value(5) + u'\t' + values.value(module + u'\t' + slot.key) +
              QStringLiteral("\r\n");
    }
  }
  return text;
}

void Frm_Trace::FMn_CpyIf_Click() {
  VB_PLACE("Frm_Trace -> FMn_CpyIf_Click");
  const QString path = Mod_ApiDf::Dsp_Fil_Dlg(1, this, QStringLiteral("プロシージャ実行統計ファイル|*.*"),
                                              Mod_ApiDf::Get_Spe_Fdr(5), QString(), QString());
  if (path.isEmpty()) return;
  Pointer_Guard pointer(11);
  // A file that cannot be read raises its error, which the failure report shows.
  QStringList lines = vb::FromCp932(vb::ReadAllBytes(path)).split(QStringLiteral("\n"));
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const std::optional<QString> text = Stat_Text(lines);
  if (!text) {
    Srv_Dsp_Msg(QStringLiteral("実行統計ファイルの構成が不正です。    "), 3, 0, 0, QString());
    return;
  }
  Ign_Err([&] {
    win32::Clipboard::Clear();
    win32::Clipboard::SetText(*text);
  });
  Srv_Dsp_Msg(QStringLiteral("プロシージャ実行統計をクリップボードにコピーしました。    "), 4, 0, 0, Name());
}
