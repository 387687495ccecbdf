/*
 * Builds and runs the common frame of the tool windows: toolbar, status bar, menus, result area
 * and the lists that pop up over it. The ToolForm constructor connects the window's events;
 * loading places the window and installs the painters, resizing lays out the bars before the
 * form's own controls, and unloading saves the place and undoes the painters. The Mod_Form
 * functions find controls by name, so a name given when a control is added must match the one
 * looked up later. Event steps mostly run inside Error_Dis_E under a place name made of the form
 * and the procedure.
 */
#include "ui/framework/tool_form.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_ide.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/screen.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_links.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/subclassing.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

using namespace vb::forms;

namespace {
// One toolbar button. The key serves as the button's key and, through faceKey, as the key of its
// picture; the tag is stored on the button as text. Keys are read as Latin-1, tip and glyph as
// UTF-8.
struct ToolButtonDef {
  const char* key;
  int tag;
  const char* tip;
  const char* glyph;
};
const ToolButtonDef kButtons[] = {
    {"N_HSet", 17, "表示中プロシージャを変更履歴に登録", "登"}, {"Frm_Move", 8, "プロシージャ変更・選択履歴", "履"},
    {"Frm_List", 1, "プロジェクト構成情報", "構"},           {"Frm_Chart", 2, "プロシージャ参照関係", "参"},
    {"Frm_Search", 3, "検索", "検"},                          {"Frm_Control", 4, "プロシージャ制御構造", "制"},
    {"Frm_Value", 7, "変数・定数定義情報", "変"},             {"Frm_Diff", 9, "コード差分", "差"},
    {"Frm_Inform", 5, "コントロール情報", "コ"},              {"Frm_Report", 6, "ドキュメント生成", "文"},
    {"N_Code", 77, "コード・オブジェクトの表示切換", "切"},   {"N_WAlg", 92, "機能ウィンドウリスト", "窓"},
    {"N_GetIf", 88, "プロジェクト情報の再取得", "再"},        {"N_Option", 87, "オプション設定", "設"},
    {"N_Guide", 99, "操作ガイドを表示", "？"},
};

// The image-list entry of a toolbar button's face: "N_" and the window's short name for a window button
// ("Frm_Move" shows "N_Move"), "N_HelpC" for the guide, the button's own key otherwise.
QString faceKey(const char* buttonKey) {
  const QString key = QString::fromLatin1(buttonKey);
  if (key == QLatin1String("N_Guide")) return QStringLiteral("N_HelpC");
  if (key.startsWith(QLatin1String("Frm_"))) return QStringLiteral("N_") + key.mid(4);
  return key;
}

// A face for a toolbar button: one character on a tile, yellow around it (the transparency key). The tile's edge is
// drawn on whole pixels, so no pixel blends with the yellow and all of it is cut away.
QImage toolFace(const QString& glyph) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(QColor(255, 255, 0));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(QColor(0, 96, 160));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRect(0, 0, 16, 16), 3, 3);
  p.setRenderHint(QPainter::Antialiasing);  // the character stands inside the tile, on its blue only
  QFont f = p.font();
  // The size is in pixels, so the character keeps to the 16-pixel tile whatever the screen's
  // resolution.
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
  return img;
}
}  // namespace

// Connects each event to its method inside an error boundary, with a place name such as "Frm_Move
// -> Form_Load". It also registers two procedures that can be called by name; Get_Inform called
// without an argument receives false.
ToolForm::ToolForm(const QString& name) : Form(name) {
  setBorderStyle(2);
  Load.connect([this] { Error_Dis_E(Name() + QStringLiteral(" -> Form_Load"), [this] { Form_Load(); }); });
  Activate.connect([this] { Error_Dis_E(Name() + QStringLiteral(" -> Form_Activate"), [this] { Form_Activate(); }); });
  Resize.connect([this] { Error_Dis_E(Name() + QStringLiteral(" -> Form_Resize"), [this] { Form_Resize(); }); });
  Unload.connect([this](int&) { Error_Dis_E(Name() + QStringLiteral(" -> Form_Unload"), [this] { Form_Unload(); }); });
  addProcedure(QStringLiteral("Get_Inform"), [this](const QVariantList& args) {
    Get_Inform(args.isEmpty() ? QVariant(false) : args.first());
    return QVariant();
  });
  addProcedure(QStringLiteral("Run_Focus_Timer"), [this](const QVariantList&) {
    Run_Focus_Timer();
    return QVariant();
  }, 0);
}

ToolForm::~ToolForm() = default;

// The base version gathers nothing and only marks the information as current, which makes
// refreshOnTick answer false until the flag falls again or action 1 comes.
void ToolForm::Get_Inform(const QVariant&) { Mod_Form::MMn_IfmOK = true; }

bool ToolForm::refreshOnTick(int action) const { return action == 1 || !Mod_Form::MMn_IfmOK; }

// One tick of the focus timer. A minimised window does nothing; otherwise Chk_Focus_Timer decides
// whether to go on and fills in the action and the window handle. The refresh comes first, and the
// focus then moves only when Chk_CSA_Key gives 0 and there is a handle.
void ToolForm::Run_Focus_Timer() {
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) return;
  if (refreshOnTick(action)) CallByName(QStringLiteral("Get_Inform"));
  if (Chk_CSA_Key() != 0 || pointer == 0) return;
  // Only a control whose own window handle equals the pointer's takes the focus. The widget is
  // tested before the handle is asked for, and with no match the focus stays where it is.
  for (Control* c : Controls.all())
    if (c->widget() && c->hWnd() == pointer) {
      c->SetFocus();
      break;
    }
}

// Adds the controls that the rest of the class looks up by name. Containers come before what they
// hold, and the pictures are in their image list before the toolbar refers to them.
void ToolForm::addStandardControls() {
  auto& images = add<ImageList>(QStringLiteral("FIm_Menu1"));
  // A key without an icon is left out, so a picture's position can differ from its position in
  // iconKeys(); pictures have to be addressed by key.
  for (const QString& key : iconKeys())
    if (auto icon = iconByKey(key)) images.ListImages().Add(std::nullopt, key, *icon);
  auto& faces = add<ImageList>(QStringLiteral("FIm_TlBar"));
  for (const auto& b : kButtons) faces.ListImages().Add(std::nullopt, faceKey(b.key), toolFace(QString::fromUtf8(b.glyph)));

  auto& row = add<PictureBox>(QStringLiteral("FPc_FncBt"));
  row.setBorderStyle(0);
  auto& bar = add<Toolbar>(QStringLiteral("FTb_FncBt"), &row);
  bar.setImageList(&faces);
  // Runs over the same table as the faces above, so each button finds its picture under the key
  // that faceKey gives both times.
  for (const auto& b : kButtons) {
    auto& button = bar.Buttons().Add(std::nullopt, QString::fromLatin1(b.key), QString(), 0, faceKey(b.key));
    button.setTag(QString::number(b.tag));
    button.setToolTipText(QString::fromUtf8(b.tip));
  }

  auto& status = add<StatusBar>(QStringLiteral("FSb_Info"));
  for (int i = 1; i <= 4; ++i) status.Panels().Add();
  status.Panels().Item(3).setAutoSize(2);  // the module's name, sized to it as the member's in panel 1
  status.Panels().Item(4).setAutoSize(1);
  // The message and its progress box sit in this hidden picture box, so they show and hide with
  // it.
  auto& message = add<PictureBox>(QStringLiteral("FPc_Status"));
  message.setBorderStyle(0);
  message.setVisible(false);
  auto& label = add<Label>(QStringLiteral("FLb_Status"), &message);
  label.setAutoSize(true);
  label.setCaption(QStringLiteral("情報取得中"));
  auto& prog = add<PictureBox>(QStringLiteral("FPc_Prog"), &message);
  prog.setBackColor(kSystemColour | 5);
  add<Label>(QStringLiteral("FLb_Prog"), &prog);

  auto& func = add<Menu>(QStringLiteral("FMn_Func"));
  func.setCaption(QStringLiteral("機能(&F)"));
  // Each menu item bears the name of the window it stands for, and the caption's digit is its
  // access key.
  const std::pair<const char*, const char*> windows[] = {
      {"Frm_Move", "変更プロシージャ履歴(&0)..."}, {"Frm_List", "プロジェクト構成表示(&1)..."},
      {"Frm_Chart", "プロシージャ参照関係表示(&2)..."}, {"Frm_Search", "検索(&3)..."},
      {"Frm_Control", "制御文表示(&4)..."}, {"Frm_Inform", "コントロール一覧表示(&5)..."},
      {"Frm_Value", "変数・定数情報表示(&6)..."}, {"Frm_Insert", "定型文挿入(&7)..."},
      {"Frm_Report", "ドキュメント生成(&8)..."}};
  // A separator after the change history, after the definitions, after the boilerplate and after the documents.
  int separators = 0;
  // The running number keeps the control names distinct: the four separators of this menu become
  // FMn_SepF1 to FMn_SepF4.
  const auto separator = [&](Menu& menu, const char* prefix) {
    add<Menu>(QString::fromLatin1(prefix) + QString::number(++separators), &menu).setCaption(QStringLiteral("-"));
  };
  for (const auto& [n, caption] : windows) {
    add<Menu>(QString::fromLatin1(n), &func).setCaption(QString::fromUtf8(caption));
    // The views compare the characters; comparing the bare pointers would test addresses instead.
    if (QByteArrayView(n) == "Frm_Move" || QByteArrayView(n) == "Frm_Value" || QByteArrayView(n) == "Frm_Insert" ||
        QByteArrayView(n) == "Frm_Report")
      separator(func, "FMn_SepF");
  }
  add<Menu>(QStringLiteral("FMn_GetIf"), &func).setCaption(QStringLiteral("プロジェクト情報取得"));
  auto& window = add<Menu>(QStringLiteral("FMn_Window"));
  window.setCaption(QStringLiteral("ウィンドウ(&W)"));
  add<Menu>(QStringLiteral("FMn_WinMD"), &window).setCaption(QStringLiteral("複数表示設定"));
  add<Menu>(QStringLiteral("FMn_WinRS"), &window).setCaption(QStringLiteral("サイズ調整設定"));
  auto& help = add<Menu>(QStringLiteral("FMn_Help"));
  help.setCaption(QStringLiteral("ヘルプ(&H)"));
  // The help menu uses another prefix, so its count can begin again at FMn_SepH1.
  separators = 0;
  add<Menu>(QStringLiteral("FMn_Topic"), &help).setCaption(QStringLiteral("このウィンドウのトピック(&T)"));
  separator(help, "FMn_SepH");
  add<Menu>(QStringLiteral("FMn_Reg"), &help).setCaption(QStringLiteral("目次(&C)..."));
  add<Menu>(QStringLiteral("FMn_Index"), &help).setCaption(QStringLiteral("キーワード(&I)..."));
  separator(help, "FMn_SepH");
  add<Menu>(QStringLiteral("FMn_Ver"), &help).setCaption(QStringLiteral("バージョン情報(&V)..."));
}

void ToolForm::addCodeScrollBar() {
  auto& bar = add<FlatScrollBar>(QStringLiteral("FVS_Code"));
  bar.Move(0, 0, 255, 3000);
  bar.setVisible(false);
}

// Prepares a result window before it loads. The help topic is kept both as the tag and as the help
// context, and the size given here holds until Form_Load applies the saved rectangle.
void ToolForm::setUpResultWindow(int helpTopic, int width, int height) {
  setKeyPreview(true);
  setTag(QString::number(helpTopic));
  setHelpContextID(helpTopic);
  Move(0, 0, width, height);
  addStandardControls();
  addCodeScrollBar();
}

// Element 0 of FRt_Result is a hidden, locked template. Lod_Res_Box loads the real views as
// further elements of the same array, so this has to run before it and index 0 is taken.
ToolForm::ResultBase ToolForm::addResultBase() {
  auto& base = add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  auto& tmpl = addElement<RichTextBox>(QStringLiteral("FRt_Result"), 0, &base);
  tmpl.setVisible(false);
  tmpl.setLocked(true);
  auto& changed = add<PictureBox>(QStringLiteral("FPc_ChgMM"), &base);
  changed.setBorderStyle(0);
  changed.setVisible(false);
  return {base, changed};
}

// The count label lies on the icon and receives clicks of its own, so both are connected to the
// same step. The icon starts hidden; Dsp_Vew_Cnt places it and shows it once there are views.
ToolForm::ViewIcon ToolForm::addViewIcon(const std::function<void()>& open) {
  auto& icon = add<PictureBox>(QStringLiteral("FPc_Hstry"));
  icon.setBorderStyle(1);
  icon.setVisible(false);
  auto& count = add<Label>(QStringLiteral("FLb_VewCn"), &icon);
  count.setAlignment(2);
  count.setAutoSize(true);
  icon.Click.connect(open);
  count.Click.connect(open);
  return {icon, count};
}

void ToolForm::Form_Load() {
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  const Mod_Form::SavedRect r = Mod_Form::savedRect(Name());
  // Copies of the saved values, because Mov_Tol_Frm corrects them in place. Mind the two orders
  // below: storeRect takes top before left, Move takes left before top.
  float left = r.left, top = r.top, width = r.width, height = r.height;
  Mod_Form::Mov_Tol_Frm(*this, left, top, width, height);
  // The corrected place is the saved one from now on: a window closed before it is moved or resized keeps it.
  Mod_Form::storeRect(Name(), {top, left, width, height});
  Move(int(left), int(top), int(width), int(height));
  // Elements of a control array share one name, which slotOf could not tell apart, so they keep
  // their own headers.
  for (Control* c : Controls.all())
    if (auto* list = dynamic_cast<ListView*>(c); list && !list->IsArrayElement()) Mod_LvWndProc::LVw_SubClass(*list);
  if (auto* bar = find<Toolbar>(QStringLiteral("FTb_FncBt"))) Mod_TBWndProc::TBW_SubClass(*bar);
  // While this is false, Form_Resize leaves the saved rectangle alone, so resizes before the first
  // activation do not overwrite it.
  activated_ = false;
}

void ToolForm::Form_Activate() {
  Mod_Entry::Set_Cmd_Img(this);
  Mod_Form::Std_Act_Prc(*this, activated_);
}

void ToolForm::Form_Resize() {
  // A resize that the layout itself causes (a window dragged too low is raised) returns at once: the strips it hid
  // stay hidden until the user's next resize.
  if (resizing_) return;
  resizing_ = true;
  // The inner size before the layout, kept for the guard below to compare with the size after it.
  const int width = ScaleWidth(), height = ScaleHeight();
  // The guard runs however the function is left, also by an exception. Without it resizing_ could
  // stay true and every later resize would be turned away.
  const auto done = qScopeGuard([this, width, height] {
    resizing_ = false;
    // The status bar keeps to the window's bottom by itself: when the layout changed the inside (a low window
    // raised, the menu bar shown or hidden), the resize that would follow was turned away, so it docks here.
    if (WindowState() != 1 && (ScaleWidth() != width || ScaleHeight() != height)) Mod_Form::dockStatusBar(*this);
  });
  // The saved rectangle follows the window at full height, so that a roll-up gives back the height last chosen.
  if (activated_ && WindowState() == 0 && Height() > Frm_Shared::MMn_MinHt)
    Mod_Form::storeRect(Name(), {float(Top()), float(Left()), float(Width()), float(Height())});
  // When the link is set it places the bars instead of the standard routine. Either way the bars
  // come first, since layoutControls may build on their heights, as placeStripAndBase does.
  if (Frm_Links::Dsp_Scr_Bar)
    Frm_Links::Dsp_Scr_Bar(*this);
  else
    Mod_Form::Dsp_Scr_Bar_Std(*this);
  layoutControls();
  Mod_Form::Std_Rsz_Prc(*this, activated_);
}

// Undoes Form_Load. The rectangle is read first, before the closing steps begin; unlike in
// Form_Resize, activated_ plays no part here.
void ToolForm::Form_Unload() {
  // The window's place is kept for its next opening, unless it is minimised, maximised or rolled up.
  if (WindowState() == 0 && Height() > Frm_Shared::MMn_MinHt)
    Mod_Form::storeRect(Name(), {float(Top()), float(Left()), float(Width()), float(Height())});
  Mod_Form::Std_Unl_Prc(*this);
  for (Control* c : Controls.all())
    if (auto* list = dynamic_cast<ListView*>(c); list && !list->IsArrayElement()) Mod_LvWndProc::LVw_UnSubClass(*list);
  // Frees the toolbar's slot. If it stayed in use, TBW_SubClass would turn away the toolbar of the
  // next window with this name.
  if (auto* bar = find<Toolbar>(QStringLiteral("FTb_FncBt"))) Mod_TBWndProc::TBW_UnSubClass(*bar);
  wrappers_.clear();
}

void ToolForm::guarded(const QString& what, const std::function<void()>& step) {
  Error_Dis_E(Name() + QStringLiteral(" -> ") + what, step);
}

// Connects only the steps that are given, in addition to the constructor's handlers. Each function
// is copied into its handler, so the FormSteps object need not outlive the call.
void ToolForm::wireForm(const FormSteps& steps) {
  if (steps.load) Load.connect([this, f = steps.load] { guarded(QStringLiteral("Form_Load"), f); });
  if (steps.gotFocus) GotFocus.connect([this, f = steps.gotFocus] { guarded(QStringLiteral("Form_GotFocus"), f); });
  if (steps.keyUp)
    KeyUp.connect([this, f = steps.keyUp](int& key, int shift) {
      guarded(QStringLiteral("Form_KeyUp"), [&] { f(key, shift); });
    });
  if (steps.unload) Unload.connect([this, f = steps.unload](int&) { guarded(QStringLiteral("Form_Unload"), f); });
}

void ToolForm::addCall(const QString& name, std::function<void()> step, Failure failure) {
  // With Failure::Own the step gets its own error boundary; otherwise an error passes on to
  // whoever calls the procedure. The body is moved into the new function before step is
  // overwritten with it.
  if (failure == Failure::Own) step = [this, name, body = std::move(step)] { guarded(name, body); };
  Mod_Form::Add_Nam_Cal(*this, name, std::move(step));
}

// Stacks the command strip and the result base between the toolbar row and the status bar, with
// gaps of 30 twips. With an inner height of 6000, a row of 390, a strip of 400 and a status bar of
// 345, the base starts at 820 and is 4805 high, ending 30 above the status bar. The form must have
// FPc_CmdBt and FPc_Base; a missing row or status bar counts as height 0.
void ToolForm::placeStripAndBase() {
  // With the link set, Form_Resize has left the placing to it, so nothing is moved here.
  if (Frm_Links::Dsp_Scr_Bar) return;
  auto* fnc = find<PictureBox>(QStringLiteral("FPc_FncBt"));
  auto* cmd = find<PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* info = find<Control>(QStringLiteral("FSb_Info"));
  const int top = fnc ? fnc->Height() : 0, bottom = info ? info->Height() : 0;
  cmd->Move(30, top, ScaleWidth() - 60, cmd->Height());
  find<PictureBox>(QStringLiteral("FPc_Base"))->Move(30, top + cmd->Height() + 30, ScaleWidth() - 60,
                                                     std::max(0, ScaleHeight() - top - cmd->Height() - bottom - 60));
}

PictureBox& ToolForm::addPanel(const QString& name, Control* container, int left, int top, int width, int height) {
  auto& panel = add<PictureBox>(name, container);
  panel.setBorderStyle(0);
  panel.Move(left, top, width, height);
  return panel;
}

void ToolForm::hideOnClose() {
  QueryUnload.connect([this](int& cancel, int mode) {
    // Only closing from the window's own control menu or close button is turned into hiding; other
    // reasons for unloading go through.
    if (mode != vbFormControlMenu) return;
    Error_Dis_E(Name() + QStringLiteral(" -> Form_QueryUnload"), [&] { Mod_Form::Hid_Tol_Frm(*this, cancel); });
  });
}

namespace Mod_Form {

// Hides the window instead of closing it: setting cancel to 1 keeps it loaded. If it was the
// current tool window, that record is cleared before Get_For_Tol runs, so its old name is not left
// over for the lookup that passes the focus on.
void Hid_Tol_Frm(Form& form, int& cancel) {
  form.Hide();
  if (Mod_Main::MMn_TolFm == form.Name()) {
    Mod_Main::MMn_TolFm.clear();
    MMn_TolWH = 0;
  }
  cancel = 1;
  if (Get_For_Tol())
    if (Form* other = vb::forms::Forms::Find(Mod_Main::MMn_TolFm)) other->SetFocus();
}

// Makes a step callable by name. Arguments are ignored, the result is an empty value, and no error
// boundary is added here.
void Add_Nam_Cal(Form& form, const QString& name, std::function<void()> step) {
  form.addProcedure(name, [step = std::move(step)](const QVariantList&) {
    step();
    return QVariant();
  }, 0);
}

// The click, the call by name and the returned function all run the same step in the same error
// boundary, so callers need none of their own. The place name is fixed when the button is wired.
std::function<void()> Wire_Btn_Prc(Form& form, CommandButton& button, const QString& procedure,
                                   std::function<void()> step) {
  std::function<void()> run = [&form, place = form.Name() + QStringLiteral(" -> ") + procedure,
                               step = std::move(step)] { Error_Dis_E(place, step); };
  button.Click.connect(run);
  Add_Nam_Cal(form, procedure, run);
  return run;
}

// Removes entries from the end back to and including the given one: from A, B, C, D with entry B
// only A remains. With duplicates it stops at the last of them; an entry that is not there empties
// the whole history.
void Del_Hst_Frm(vb::KeyedCollection<QString>& history, const QString& entry) {
  while (history.Count() > 0) {
    const QString last = history.Item(history.Count());
    history.Remove(history.Count());
    if (last == entry) break;
  }
}

// With an index the item becomes an element of a control array, so several items can share one
// name; without one the name must be new on the form.
Menu& MenuItems::item(const QString& name, const QString& caption, std::optional<int> index) {
  Menu& m = index ? form_.addElement<Menu>(name, *index, &menu_) : form_.add<Menu>(name, &menu_);
  m.setCaption(caption);
  return m;
}

void MenuItems::separator() { item(QStringLiteral("FMn_SepP%1").arg(++separators_), QStringLiteral("-")); }

// The menu stays invisible so that it does not appear in the menu bar; Pop_Up_Mnu opens it at the
// pointer.
Menu& Add_Pop_Mnu(Form& form, const QString& name, const QString& caption) {
  Menu& m = form.add<Menu>(name);
  m.setCaption(caption);
  m.setVisible(false);
  return m;
}

void Bld_Del_Mnu(Form& form, const std::function<void()>& deleteFrom) {
  MenuItems items(form, Add_Pop_Mnu(form, QStringLiteral("FMn_PopLD"), QStringLiteral("リスト削除")));
  Menu& del = items.item(QStringLiteral("FMn_LstDl"), QStringLiteral("指定行以降のリストを削除"));
  del.Click.connect([name = form.Name(), deleteFrom] {
    Error_Dis_E(name + QStringLiteral(" -> FMn_LstDl_Click"), deleteFrom);
  });
}

void Pop_Up_Mnu(Form& form, Menu& menu) {
  // The object needs its name: an unnamed one would be destroyed at once, before the menu opens.
  // This one lasts until the function returns, also on an exception.
  FlagOn open(Mod_Main::MMn_PMnFg);
  form.PopupMenu(menu);
}

// Builds the row in three boxes on the strip: the caption, the framed text box and the drop-down
// mark. The positions in at are measured within the strip, except the text's size, which applies
// inside the frame.
SelRow Bld_Sel_Row(Form& form, PictureBox& strip, const SelRowPlace& at) {
  auto& index = form.add<PictureBox>(QStringLiteral("FPc_SelIx"), &strip);
  index.setBorderStyle(0);
  index.Move(at.captionLeft, at.top, at.captionWidth, at.height);
  auto& caption = form.add<Label>(QStringLiteral("FLb_SelCh"), &index);
  caption.setAutoSize(true);
  caption.setCaption(QStringLiteral("選択文字列(&C)"));
  caption.setToolTipText(QStringLiteral("プロシージャ名を検索する文字列を指定します"));
  // The box's frame is a flat single line around the borderless text box.
  auto& frame = form.add<PictureBox>(QStringLiteral("FPc_SelCh"), &strip);
  frame.setAppearance(0);
  frame.setBorderStyle(1);
  frame.setBackColor(vbRGB(255, 255, 255));
  frame.Move(at.frameLeft, at.top, at.frameWidth, at.height);
  auto& text = form.add<TextBox>(QStringLiteral("FTx_SelCh"), &frame);
  text.setBorderStyle(0);
  text.Font().setBold(true);
  text.setBackColor(vbRGB(255, 255, 255));
  text.Move(45, 30, at.textWidth, at.textHeight);
  auto& mark = form.add<PictureBox>(QStringLiteral("FPc_DDLIx"), &strip);
  mark.setBorderStyle(0);
  mark.Move(at.markLeft, at.top, at.markWidth, at.height);
  // The mark fits its sign, so that the sign shows whole wherever its font puts it.
  auto& sign = form.add<Label>(QStringLiteral("FLb_DDLIx"), &mark);
  sign.setAutoSize(true);
  sign.setCaption(QStringLiteral("▼"));
  // Comes last because Ctr_Sel_Row needs all six controls and the sizes their captions and fonts
  // have given them.
  Ctr_Sel_Row(form);
  return {text, mark};
}

void Ctr_Sel_Row(Form& form) {
  auto* index = form.find<PictureBox>(QStringLiteral("FPc_SelIx"));
  auto* frame = form.find<PictureBox>(QStringLiteral("FPc_SelCh"));
  auto* mark = form.find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  auto* caption = form.find<Label>(QStringLiteral("FLb_SelCh"));
  auto* text = form.find<TextBox>(QStringLiteral("FTx_SelCh"));
  auto* sign = form.find<Label>(QStringLiteral("FLb_DDLIx"));
  // Unless the row is complete nothing moves, so a form without it may call this too.
  if (!index || !frame || !mark || !caption || !text || !sign) return;
  frm::centreIn(*caption, *index);
  // Centred by height: in a frame 300 high inside, a text box of 210 starts at 45.
  text->Move(45, (frame->ScaleHeight() - text->Height()) / 2, std::max(0, frame->ScaleWidth() - 30));
  frm::centreIn(*sign, *mark);
}

// Finds the left edge for a list opened at the pointer. The pointer's distance from the base is
// turned from pixels into twips, then shifted by the base's left edge and back by the icon's
// width. At 15 twips per pixel, 400 pixels into a base at 30 with an icon of 345 gives 6000 + 30 -
// 345 = 5685; a list of 3000 on a base 8000 wide is then pulled back to 5000.
int Vew_Lst_Lft(const PictureBox& base, const PictureBox& icon, int width) {
  win32::POINT cur{};
  win32::GetCursorPos(cur);
  const QPoint basePos = base.widget() ? base.widget()->mapToGlobal(QPoint(0, 0)) : QPoint();
  int left = int((cur.x - basePos.x()) * Frm_Shared::MMn_TwpPX) + base.Left() - icon.Width();
  if (left + width > base.Width()) left = base.Width() - width;
  // Tested after the right edge, so a list wider than the base starts at the base's left and runs
  // over on the right.
  if (left < base.Left()) left = base.Left();
  return left;
}

void Shw_Vew_Lst(Form& form, ListView& list, const PictureBox& icon, int left, int width, int rows) {
  // An empty list (nothing to show yet) keeps the classic row of 300 twips.
  const int row = list.ListItems().Count() > 0 ? list.ListItems().Item(1).Height() : 300;
  // One row height for the header and one per row at the least; where the header and the frame really take more,
  // the list grows by that much, so that the rows it shows are whole and do not scroll. Columns wider than the list
  // scroll across: that bar takes its own height below the rows.
  const bool across = columnsScrollAcross(list, width, rows > 10);
  int height = drawnListHeight(list, row, std::min(rows, 10), across);
  // Its bottom edge is the icon's top. A window too low for all of it keeps the icon free: the list gives up rows
  // (they scroll) down to its header and one row, which then stand partly above the window.
  if (height > icon.Top()) height = std::max(icon.Top(), drawnListHeight(list, row, 1, across));
  list.Move(left, icon.Top() - height, width, height);
  list.setVisible(true);
  list.ZOrder(0);
  // The focus can only go to a list that is already visible, hence the order. It also matters for
  // closing: the lists from Bld_Res_Lst hide themselves when they lose it. A failure here is
  // ignored and leaves the list open.
  Ign_Err([&list] {
    if (ListItem* item = list.SelectedItem()) item->setSelected(false);
    list.SetFocus();
  });
  Mod_Entry::Set_Cmd_Img(&form);
}

// Places the icon 240 twips in from the given right and bottom edges, so a right edge of 9000 puts
// its left at 8415. With no views it is hidden and the count keeps its last text.
void Dsp_Vew_Cnt(Form& form, int right, int bottom, int views) {
  auto* icon = form.find<PictureBox>(QStringLiteral("FPc_Hstry"));
  auto* count = form.find<Label>(QStringLiteral("FLb_VewCn"));
  if (!icon || !count) return;
  icon->Move(right - 345 - 240, bottom - 345 - 240, 345, 345);
  icon->setVisible(views > 0);
  if (views > 0) {
    // Font and caption are set before the label is moved, because it sizes itself to them and the
    // centring uses that size.
    count->Font().setSize(9);
    count->setTag(QString::number(views));
    count->setCaption(count->Tag());
    // Centred across the icon, its bottom 30 twips above the icon's inner bottom (never above its top).
    count->Move((icon->ScaleWidth() - count->Width()) / 2, std::max(0, icon->ScaleHeight() - count->Height() - 30));
    icon->ZOrder(0);
  }
}

// The height in twips at which the given number of rows shows whole. The header counts as at least
// one row, even when hidden. At 15 twips per pixel, a header of 24 pixels, 10 rows of 300 and a
// frame of 1 pixel give 360 + 3000 + 30 = 3390; a scroll bar of 17 pixels adds 255.
int drawnListHeight(const ListView& list, int row, int rows, bool columnsScroll) {
  const QTreeView* view = list.view();
  const int px = Screen::TwipsPerPixelY();
  const int header = view->header()->isHidden() ? 0 : view->header()->sizeHint().height() * px;
  const int bar = columnsScroll ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0;
  return std::max(header, row) + rows * row + (2 * view->frameWidth() + bar) * px;
}

// Tells whether the columns are wider than the list will be. For 3000 twips at 15 per pixel there
// are 200 pixels, less a 1-pixel frame on each side: 198. Columns of 190 fit, but with an upright
// bar of 17 only 181 remain and they scroll.
bool columnsScrollAcross(const ListView& list, int width, bool upright) {
  const QTreeView* view = list.view();
  const int bar = upright ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0;
  // The columns as the list lays them out, against the room it will have once it is that wide: both in whole pixels.
  return view->header()->length() > vb::forms::toPixels(width) - 2 * view->frameWidth() - bar;
}

// The text's width in twips in the list's own font, or the default font while the list has no
// widget. If the twips-per-pixel factor is not yet positive, 15 is used, so 40 pixels give 600.
int Lst_Txt_Wdt(const ListView& list, const QString& text) {
  QFont font = list.widget() ? list.widget()->font() : QFont();
  return int(QFontMetrics(font).horizontalAdvance(text) * (Frm_Shared::MMn_TwpPX > 0 ? Frm_Shared::MMn_TwpPX : 15));
}

// Loads one result view as an element of the FRt_Result array, which must already exist as rich
// text boxes. A blank font name or a size of 0 in the settings keeps the box's own. The box is not
// made visible here.
vb::forms::RichTextBox& Lod_Res_Box(Form& form, int view, qint64 backColour) {
  auto& box = static_cast<vb::forms::RichTextBox&>(form.LoadElement(QStringLiteral("FRt_Result"), view));
  const store::FontVal font = Mod_SysInf::SysInf.get(store::SI::CodFnt);
  if (!font.name.trimmed().isEmpty()) box.Font().setName(font.name.trimmed());
  if (font.size > 0) box.Font().setSize(font.size);
  box.setBackColor(backColour);
  box.setLocked(true);
  box.setMousePointer(1);
  box.setTabStop(false);
  return box;
}

// Builds the history list and the view list with their menus and wires them to the caller's
// answers. The handlers hold copies of answers and of the form's name, so the caller's object may
// go. FIm_Menu1 has to be added beforehand for the lists to get their icons.
void Bld_Res_Lst(Form& form, const QString& viewMenuCaption, const ResLists& answers) {
  const QString name = form.Name();
  auto boundary = [name](const char* place, const std::function<void()>& step) {
    Error_Dis_E(name + QStringLiteral(" -> ") + QLatin1String(place), step);
  };
  for (const char* list : {"FLv_Hstry", "FLv_DDLst"}) {
    auto& l = form.add<ListView>(QLatin1String(list));
    l.setVisible(false);
    l.setSmallIcons(form.find<ImageList>(QStringLiteral("FIm_Menu1")));
    // Both lists close by losing the focus, so whatever opens one has to give it the focus.
    l.LostFocus.connect([&l] { l.setVisible(false); });
  }
  auto* ddl = form.find<ListView>(QStringLiteral("FLv_DDLst"));
  ddl->MouseUp.connect([&form, ddl, answers, boundary](int button, int, double, double) {
    boundary("FLv_DDLst_MouseUp", [&] {
      // The argument of historyPicked tells the two ways apart: false for the left mouse button,
      // true for the Enter key below.
      if (button == 1) {
        answers.historyPicked(false);
      } else if (button == 2 && ddl->SelectedItem()) {
        Pop_Up_Mnu(form, *form.find<Menu>(QStringLiteral("FMn_PopLD")));
      }
    });
  });
  ddl->KeyUp.connect([ddl, answers, boundary](int& key, int shift) {
    boundary("FLv_DDLst_KeyUp", [&] {
      if (key != 13 || shift != 0) return;
      ListItem* row = ddl->CurrentItem();
      if (!row) return;
      // Enter takes the row the keyboard stands on, also the first row the list opens on without its highlight.
      if (!ddl->SelectedItem()) row->setSelected(true);
      answers.historyPicked(true);
    });
  });
  // Adds the FMn_PopLD menu that the right-click handler above looks up; that lookup happens at
  // the click, so the later creation is in time.
  Bld_Del_Mnu(form, answers.deleteFrom);
  auto* hstry = form.find<ListView>(QStringLiteral("FLv_Hstry"));
  hstry->setCheckboxes(true);
  hstry->ItemClick.connect([hstry, answers, boundary](ListItem& item) {
    boundary("FLv_Hstry_ItemClick", [&] {
      if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Can_Sel_Chr(ide->ActiveCodePane());
      // The row's tag holds the view's number as text. The list is raised afterwards, so that it
      // stays in front of whatever the pick has shown.
      answers.viewPicked(item.Tag().toInt());
      hstry->ZOrder(0);
      // The picked row stays current without its highlight; leaving the list with the mouse brings its view forward.
      Ign_Err([hstry] {
        if (ListItem* current = hstry->CurrentItem()) current->setSelected(false);
        hstry->SetFocus();
      });
    });
  });
  hstry->KeyUp.connect([hstry](int& key, int) {
    if (key == 13) hstry->setVisible(false);
  });
  hstry->MouseUp.connect([hstry](int button, int, double, double) {
    if (button != 2) return;
    Frm_Shared::MPs_RBtFg = false;
    Dsp_PUp_Lst(*hstry);
  });
  MenuItems views(form, Add_Pop_Mnu(form, QStringLiteral("FMn_PopVw"), viewMenuCaption));
  const char* const clears[] = {"チェックしたビューをクリア", "未チェックのビューをクリア", "すべてのビューをクリア"};
  // The three items share one name and differ by index, which clearViews receives: 0 for the
  // checked views, 1 for the unchecked, 2 for all.
  for (int i = 0; i < 3; ++i)
    views.item(QStringLiteral("FMn_LstAl"), QString::fromUtf8(clears[i]), i).Click.connect([answers, boundary, i] {
      boundary("FMn_LstAl_Click", [&] { answers.clearViews(i); });
    });
}

void Cpy_Res_Viw(Form& owner, const QString& rtf, const QString& text, int index,
                 const std::function<void()>& beforeMessage) {
  // Lives to the end of the function, so it also covers the time a message is open.
  Mod_Form::TimerOff timer;
  const bool rich = Mod_SysInf::SysInf.get(store::SI::CCpSc) != 0;
  // Ign_Err gives a value other than 0 when a clipboard call fails, so the error turns into a
  // message instead of leaving the function.
  const bool failed = Ign_Err([&] {
                        win32::Clipboard::Clear();
                        if (rich) win32::Clipboard::SetRichText(rtf, text);
                        else win32::Clipboard::SetText(text);
                      }) != 0;
  const auto say = [&](const QString& message) {
    if (beforeMessage) beforeMessage();
    frm::message(message, 4, 0, 0, owner.Name());
  };
  // A failure is always reported and ends the matter. Otherwise index 1 passes the copy on to Word
  // without a message, and other indexes confirm it only if the setting is 1. The beforeMessage
  // step runs only when a message follows.
  if (failed) say(QStringLiteral("コピーに失敗しました。    "));
  else if (index == 1) Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Word"));
  else if (Mod_SysInf::SysInf.get(store::SI::CClMs) == 1) say(QStringLiteral("コピーしました。    "));
}

// The standard placing of the toolbar row and status bar, used while no link replaces it. A
// minimised window is left as it is, and a part the form lacks is skipped.
void Dsp_Scr_Bar_Std(Form& form) {
  if (form.WindowState() == 1) return;
  const int w = form.ScaleWidth();
  auto* row = form.find<PictureBox>(QStringLiteral("FPc_FncBt"));
  auto* bar = form.find<Toolbar>(QStringLiteral("FTb_FncBt"));
  int rowHeight = 0;
  if (row && bar) {
    // The 60 twips are 30 above and 30 below the buttons: buttons of 330 make a row of 390.
    rowHeight = bar->ButtonHeight() + 60;
    row->Move(0, 0, w, rowHeight);
    bar->Move(0, 30, std::max(bar->Width(), 15), bar->ButtonHeight());
    if (auto* fight = form.find<PictureBox>(QStringLiteral("FPc_Fight"))) {
      fight->Move(w - fight->Width(), (rowHeight - fight->Height()) / 2);
      // Shown only while the window is maximised.
      fight->setVisible(form.WindowState() == 2);
    }
  }
  dockStatusBar(form);
  Srv_Links::call(Srv_Links::Set_Acp_Inf, true);
}

// Puts the status bar, 345 twips high, at the inner bottom: with 6000 inside, its top is at 5655.
// It stands apart from Dsp_Scr_Bar_Std because Form_Resize also calls it alone, after a layout
// that changed the inner size.
void dockStatusBar(Form& form) {
  auto* status = form.find<StatusBar>(QStringLiteral("FSb_Info"));
  if (!status) return;
  const int w = form.ScaleWidth(), h = form.ScaleHeight(), sh = 345;
  status->Move(0, h - sh, w, sh);
  if (auto* corner = form.find<PictureBox>(QStringLiteral("FPc_Coner"))) {
    // The corner covers the last 300 twips of the bar. Its two strips are placed relative to the
    // corner itself, at its top and bottom, and it is raised last so that the bar does not hide
    // it.
    corner->Move(w - 300, status->Top() + 30, 300, status->Height() - 30);
    if (auto* c1 = form.find<PictureBox>(QStringLiteral("FPc_Coner1"))) c1->Move(0, 0, 300, 15);
    if (auto* c2 = form.find<PictureBox>(QStringLiteral("FPc_Coner2"))) c2->Move(0, corner->Height() - 15, 300, 15);
    corner->ZOrder(0);
  }
}

}  // namespace Mod_Form
