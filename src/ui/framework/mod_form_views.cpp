// Status bars, image-button dispatch, the function toolbar, the window pop-up, view lists and histories.
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/mod_main.h"
#include "core/store/project_histories.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_position.h"
#include "core/services/sub_toolbar.h"
#include "platform/office/command_bars.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"

#include <QHash>

using vb::forms::Form;
using vb::forms::Forms;

namespace Mod_Form {

// --- status bar -------------------------------------------------------------------------------------------------

QString Acp_Pnl_Mem(const QString& memberKey) {
  // The blanks around the name are padding for the panel; Set_Acp_Inf trims them off before it
  // compares the shown text with the current member.
  return QStringLiteral("    ") +
         (memberKey == QLatin1String("%Declare") ? QStringLiteral("【宣言部】") : memberKey) + QStringLiteral("  ");
}

// With no mark, two full-width blanks are returned, so panel 2 is not given an empty text.
QString Acp_Pnl_Mrk(const QString& mark) { return mark.isEmpty() ? QStringLiteral("　　") : mark; }

QString Acp_Pnl_Mdl(const QString& module) { return QStringLiteral("    ") + module + QStringLiteral("  "); }

QString Acp_Pnl_Pos(int caretLine, int memberStart, int memberLines, int column) {
  return QStringLiteral(" %1 (%2／%3) 行 %4 桁 ")
      .arg(caretLine)
      .arg(caretLine - memberStart + 1)
      .arg(memberLines)
      .arg(column);
}

namespace {
// placeIcon and the height check in Set_Acp_Inf both use this value. If they differed, that check
// would move the pictures away from where placeIcon had put them.
constexpr int kIconDrop = 75;  // twips from the status bar's top to its icons' top

// The icon of a key, recoloured onto the window's colour, into one of the status-bar pictures.
void showIcon(Form& form, const QString& key, const QString& pictureName) {
  auto* pic = form.find<vb::forms::PictureBox>(pictureName);
  auto* work = form.find<vb::forms::PictureBox>(QStringLiteral("FPc_BitMap"));
  if (!pic || !work) throw vb::Error(730, pictureName);
  // The form's own image list comes first; iconByKey is asked when the form has no FIm_Menu1, and
  // a key it does not know raises an error.
  QImage icon;
  if (auto* list = form.find<vb::forms::ImageList>(QStringLiteral("FIm_Menu1")))
    icon = list->ListImages().Item(key).Picture();
  else if (auto i = vb::forms::iconByKey(key))
    icon = *i;
  else
    throw vb::Error(vb::forms::ErrElementNotFound, key);
  // The order matters: the icon goes into FPc_BitMap first, because the call below is given the
  // target picture and two colours but not the icon itself.
  work->setPicture(icon);
  Mod_ApiDf::Rev_Image(-1, *pic, 0x00FFFF, form.BackColor());
}

// Lays a status-bar picture over the left end of its panel (`offset` twips in) and keeps that room in the panel,
// so that the name beside it starts past the picture whatever the width of the font's blanks. True when the
// panel's room changed (its width with it).
bool placeIcon(Form& form, vb::forms::StatusBar& bar, vb::forms::Panel& panel, const QString& pictureName,
               int offset) {
  // There is no null check here: the caller must have run showIcon on the same picture first,
  // which throws when the picture is missing.
  auto* pic = form.find<vb::forms::PictureBox>(pictureName);
  // The panel's left edge counts from the bar, while the picture is placed on the form, so the
  // bar's own position is added.
  pic->Move(bar.Left() + panel.Left() + offset, bar.Top() + kIconDrop);
  pic->ZOrder(0);
  pic->setVisible(true);
  // One extra pixel separates picture and text. With 15 twips to the pixel, an offset of 15 and a
  // picture 240 wide, the room is 15 + 240 + 15 = 270.
  const int room = offset + pic->Width() + int(Frm_Shared::MMn_TwpPX);
  if (panel.PictureRoom() == room) return false;
  panel.setPictureRoom(room);
  return true;
}
}  // namespace

// Goes through the open forms that have an FSb_Info bar. Texts and icons are rewritten when the
// module or member differs from what panels 1 and 3 show, or when `force` is set; otherwise the
// icons' height and the caret position are brought up to date.
void Set_Acp_Inf(bool force) {
  VB_PLACE("Mod_Form -> Set_Acp_Inf");
  vbe::VBE* vbe = Mod_Main::MMn_VBEOb;
  if (!vbe || !vbe->ActiveCodePane() || Mod_Main::MMn_DlgFg || Forms::Count() == 0) return;
  for (Form* form : Forms::All()) {
    auto* bar = form->find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
    if (!bar || form->Name() == QLatin1String("Frm_Report")) continue;
    // Without a readable pane position the bar shows the module name alone in brackets. If the
    // module name is empty too, the bar keeps what it had.
    if (!Get_ACp_Inf()) {
      if (!Mod_Ref::MRf_MdlNm.isEmpty()) {
        Set_SBr_Fmt(*bar, 1);
        bar->Panels().Item(1).setText(QLatin1Char('[') + Mod_Ref::MRf_MdlNm + QLatin1Char(']'));
      }
      continue;
    }
    // This ends the pass for the remaining forms as well: the module comes from the code pane and
    // does not depend on the form.
    if (!Mod_Sub::Set_Mdl_Fld(Mod_Ref::MRf_MdlNm)) return;
    // Set_Mem_Img and Set_Mdl_Img further down take no arguments, so the module and member must be
    // made current before they are asked for an icon.
    Mod_Sub::Set_Mem_Fld(Mod_Ref::MRf_MdlNm, Mod_Ref::MRf_MemNm);
    const QString memText = vb::Trim(Acp_Pnl_Mem(Mod_Ref::MRf_MemNm));
    const QString mark = Acp_Pnl_Mrk(Mod_Ref::Set_Ref_Mrk(Mod_Ref::MRf_MdlNm, Mod_Ref::MRf_MemNm));
    // The line comes from the pane the module and member were read from, not re-read from the IDE's active pane:
    // while a form's designer is in front that pane is another module's, whose line would stand against this
    // member's start and length.
    Set_Sel_Lns();
    // The end of the selection stands for the caret, so with several lines selected the last one
    // is reported.
    const QString pos = Acp_Pnl_Pos(Mod_Ref::MRf_SelEL, Mod_Ref::MRf_MemSL, Mod_Ref::MRf_MemCL, Mod_Ref::MRf_SelEC);

    // The four-panel layout has to be in place before placeIcon reads the panels' left edges.
    Set_SBr_Fmt(*bar, 2);
    auto& p1 = bar->Panels().Item(1);
    auto& p3 = bar->Panels().Item(3);
    // The pictures go on the bar only where it shows: a low window hides it.
    const bool tall = form->Height() > 1500 && bar->Visible();
    const int iconTop = bar->Top() + kIconDrop;
    // The panel texts themselves serve as the memory of what was last drawn. After mode 1, panel 1
    // holds a bracketed module name or nothing, which differs from a member name, so the icons
    // come back without `force`.
    if (force || vb::Trim(p3.Text()) != Mod_Ref::MRf_MdlNm || vb::Trim(p1.Text()) != memText) {
      bool roomChanged = false;
      p1.setText(Acp_Pnl_Mem(Mod_Ref::MRf_MemNm));
      const QString memIcon = Mod_Sub::Set_Mem_Img();
      if (!memIcon.isEmpty()) {
        // FPc_SbMdl carries the member's icon on panel 1, and FPc_SbMem the module's icon on panel
        // 3, whatever their names suggest.
        showIcon(*form, memIcon, QStringLiteral("FPc_SbMdl"));
        if (tall) roomChanged = placeIcon(*form, *bar, p1, QStringLiteral("FPc_SbMdl"), 15);
        bar->Refresh();
      }
      bar->Panels().Item(2).setText(mark);
      p3.setText(Acp_Pnl_Mdl(Mod_Ref::MRf_MdlNm));
      const QString mdlIcon = Mod_Sub::Set_Mdl_Img();
      if (!mdlIcon.isEmpty()) {
        showIcon(*form, mdlIcon, QStringLiteral("FPc_SbMem"));
        // placeIcon stands to the left of the || so that it runs even when the first picture has
        // already changed its panel's room.
        if (tall) roomChanged = placeIcon(*form, *bar, p3, QStringLiteral("FPc_SbMem"), 45) || roomChanged;
      }
      // The panels beside the icons grew: panel 4 takes what is left of the bar now.
      if (roomChanged) Set_SBr_Fmt(*bar, 2);
    } else if (tall) {
      auto* a = form->find<vb::forms::PictureBox>(QStringLiteral("FPc_SbMdl"));
      auto* b = form->find<vb::forms::PictureBox>(QStringLiteral("FPc_SbMem"));
      // Same member, but the bar has moved up or down with the window's height. Both pictures
      // share one top, so testing the first is enough; their left edges are not touched here.
      if (a && b && a->Top() != iconTop) {
        a->setTop(iconTop);
        b->setTop(iconTop);
      }
    }
    auto& p4 = bar->Panels().Item(4);
    // This stands outside the branches above, because the caret can move while module and member
    // stay the same.
    if (p4.Text() != pos) p4.setText(pos);
    if (form->find<vb::forms::Control>(QStringLiteral("FVS_Code"))) Srv_Links::call(Frm_Links::Set_Scr_Bar);
  }
}

// Mode 1 makes the bar a single message panel without icons; other values give the four-panel
// layout. Most properties are set just when they differ, so repeated calls with an unchanged
// layout do little.
void Set_SBr_Fmt(vb::forms::StatusBar& bar, int mode) {
  VB_PLACE("Mod_Form -> Set_SBr_Fmt");
  auto& panels = bar.Panels();
  if (mode == 1) {
    for (int i = 2; i <= 4; ++i)
      if (panels.Item(i).Visible()) panels.Item(i).setVisible(false);
    // AutoSize 1 lets the panel stretch over the free room; 2, used in the other layout, fits it
    // to its contents.
    if (panels.Item(1).AutoSize() != 1) panels.Item(1).setAutoSize(1);
    for (const QString& n : {QStringLiteral("FPc_SbMdl"), QStringLiteral("FPc_SbMem")})
      if (auto* p = bar.Parent().find<vb::forms::Control>(n)) p->setVisible(false);
    // No icon beside the message: it starts at the bar's left.
    for (int i = 1; i <= 3; i += 2)
      if (panels.Item(i).PictureRoom() != 0) panels.Item(i).setPictureRoom(0);
    return;
  }
  for (int i = 2; i <= 4; ++i)
    if (!panels.Item(i).Visible()) panels.Item(i).setVisible(true);
  if (panels.Item(1).AutoSize() != 2) panels.Item(1).setAutoSize(2);
  // The widths read next must already match the current texts and picture rooms, hence the layout
  // first.
  bar.layoutPanels();
  const float rest = float(bar.Width()) -
                     float(panels.Item(1).Width() + panels.Item(2).Width() + panels.Item(3).Width());
  // Remembered per bar: one value for every bar would leave a bar whose remainder equals another's unset.
  const QVariant last = bar.property("vyxPanel4Rest");
  // The property is invalid until the first call sets it. A bar 9000 wide with panels of 2400, 450
  // and 1800 leaves 4350 for panel 4; when nothing is left, panel 4 keeps its former minimum
  // width.
  if (rest > 0 && (!last.isValid() || last.toFloat() != rest)) {
    bar.setProperty("vyxPanel4Rest", rest);
    panels.Item(4).setMinWidth(int(rest));
  }
}

// Covers the bar's message panel with the FPc_Status picture, which holds the text on the left and
// the progress area on the right. All five controls must exist on the form, or error 730 is raised
// before anything is changed.
void Set_Sts_Bar(Form& form, const QString& text, qint64 colour) {
  VB_PLACE("Mod_Form -> Set_Sts_Bar");
  const int p = int(Frm_Shared::MMn_TwpPX);
  auto* bar = form.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  auto* status = form.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  auto* label = form.find<vb::forms::Label>(QStringLiteral("FLb_Status"));
  auto* prog = form.find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"));
  auto* progLabel = form.find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
  if (!bar || !status || !label || !prog || !progLabel) throw vb::Error(730, QStringLiteral("FSb_Info"));
  // Mode 1 and the layout below must come before the Move: the width of the stretched panel 1
  // determines the width of FPc_Status.
  Set_SBr_Fmt(*bar, 1);
  bar->Panels().Item(1).setText(QString());
  bar->layoutPanels();
  status->Move(bar->Left() + 6 * p, bar->Top() + 6 * p, bar->Panels().Item(1).Width() - 8 * p, bar->Height() - 10 * p);
  // The caption is set before FPc_Prog is placed, since that placement reads the label's width.
  label->setCaption(text);
  label->Move(0, 0);
  // With 15 twips to the pixel, a label 1200 wide and an inner width of 6000, the progress area
  // starts at 1290 and is 4710 wide.
  prog->Move(label->Width() + 6 * p, 0, status->ScaleWidth() - label->Width() - 6 * p, status->ScaleHeight());
  progLabel->Move(0, 0, 4 * p, prog->ScaleHeight());
  progLabel->setBackColor(colour);
  status->setVisible(true);
  status->Refresh();
}

// --- image buttons ----------------------------------------------------------------------------------------------

CBtName splitButtonName(const QString& rest) {
  // Only a numeric tail after the last underscore counts as an index: FBt_Diff_2 gives FBt_Diff
  // and 2, while FBt_Add stays whole with -1. The accepted range is that of a 16-bit integer, so a
  // tail of 40000 also leaves the name whole.
  const int p = int(rest.lastIndexOf(QLatin1Char('_')));
  if (p >= 0) {
    const QString tail = rest.mid(p + 1);
    bool ok = false;
    const int v = tail.toInt(&ok);
    if (ok && !tail.isEmpty() && v >= -32768 && v <= 32767) return {rest.left(p), v};
  }
  return {rest, -1};
}

// Tells whether a button name has a click handler to call and whether that handler takes the
// index. A button missing from the table is ignored by Exc_CBt_Evt, so a new image button needs a
// row here.
CBtRow dispatchRow(const QString& name) {
  static const QHash<QString, bool> rows = {
      {QStringLiteral("FBt_Add"), false},     {QStringLiteral("FBt_AddBF"), false},
      {QStringLiteral("FBt_Align"), false},   {QStringLiteral("FBt_Back"), false},
      {QStringLiteral("FBt_Buttun"), true},   {QStringLiteral("FBt_CanAn"), false},
      {QStringLiteral("FBt_CanBd"), false},   {QStringLiteral("FBt_Cancel"), false},
      {QStringLiteral("FBt_Cancl"), false},   {QStringLiteral("FBt_Check"), false},
      {QStringLiteral("FBt_ClrCh"), false},   {QStringLiteral("FBt_Code"), false},
      {QStringLiteral("FBt_Decla"), false},   {QStringLiteral("FBt_Default"), false},
      {QStringLiteral("FBt_Delete"), false},  {QStringLiteral("FBt_Diff"), true},
      {QStringLiteral("FBt_Edit"), false},    {QStringLiteral("FBt_Export"), false},
      {QStringLiteral("FBt_FCopy"), false},   {QStringLiteral("FBt_Foldr"), false},
      {QStringLiteral("FBt_FontS"), false},   {QStringLiteral("FBt_Font"), true},
      {QStringLiteral("FBt_Insert"), false},  {QStringLiteral("FBt_Jump"), false},
      {QStringLiteral("FBt_List"), false},    {QStringLiteral("FBt_LSize"), true},
      {QStringLiteral("FBt_Node"), false},    {QStringLiteral("FBt_NoRef"), false},
      {QStringLiteral("FBt_Normal"), false},  {QStringLiteral("FBt_OK"), false},
      {QStringLiteral("FBt_OpenDc"), true},   {QStringLiteral("FBt_Propr"), false},
      {QStringLiteral("FBt_Redo"), false},    {QStringLiteral("FBt_Replace"), false},
      {QStringLiteral("FBt_Report"), false},  {QStringLiteral("FBt_Reverce"), false},
      {QStringLiteral("FBt_RevRH"), false},   {QStringLiteral("FBt_Search"), false},
      {QStringLiteral("FBt_SelCf"), true},    {QStringLiteral("FBt_SetIc"), false},
      {QStringLiteral("FBt_Setup"), false},   {QStringLiteral("FBt_SLine"), false},
      {QStringLiteral("FBt_StaDf"), false},   {QStringLiteral("FBt_StaRf"), true},
      {QStringLiteral("FBt_TabOdr"), false},  {QStringLiteral("FBt_TplRf"), false},
      {QStringLiteral("FBt_Update"), false},
  };
  // Kept out of the table because Exc_CBt_Evt decides for this button by itself, from whether the
  // name carried an index.
  if (name == QLatin1String("FBt_Start")) return {true, true};
  auto it = rows.find(name);
  if (it == rows.end()) return {};
  return {true, *it};
}

// Up and Down just paint the picture's face; another event runs the click handler of the button
// the picture stands for. The link is by name: IB_FBt_Diff_2 leads to FBt_Diff_Click with 2, and
// IB_FBt_Add to FBt_Add_Click without arguments.
void Exc_CBt_Evt(vb::forms::PictureBox& picture, const QString& event) {
  VB_PLACE("Mod_Form -> Exc_CBt_Evt");
  if (!picture.Name().startsWith(QLatin1String("IB_"))) return;
  Form& form = picture.Parent();
  const QString rest = picture.Name().mid(3);
  const CBtName b = splitButtonName(rest);
  // The picture takes its button's state only while its window is in front, so a button disabled or hidden while
  // something else was (the window's own drop-down list) can still lie under a live picture: such a press or click
  // only brings the picture up to date, and the command does not run.
  auto* button = b.index >= 0 ? form.find<vb::forms::CommandButton>(b.name, b.index)
                              : form.find<vb::forms::CommandButton>(rest);
  if (button && (!button->Enabled() || !button->Visible())) {
    Mod_Entry::Set_Cmd_Img(&form);
    return;
  }
  const int face = event == QLatin1String("Up") ? 701 : event == QLatin1String("Down") ? 702 : 0;
  if (face != 0) {
    picture.PaintPicture(vb::forms::LoadResPicture(face), 0, 0, picture.Width(), picture.Height());
    return;
  }
  // The matching label is looked up with the full name, index included, and its absence raises an
  // error before any handler is called.
  if (!form.find<vb::forms::Control>(QStringLiteral("LB_") + rest))
    throw vb::Error(vb::forms::ErrNoSuchControl, QStringLiteral("LB_") + rest);
  const CBtRow row = dispatchRow(b.name);
  if (!row.known) return;
  const QString handler = b.name + QStringLiteral("_Click");
  if (b.name == QLatin1String("FBt_Start"))
    form.CallByName(handler, b.index == -1 ? QVariantList{} : QVariantList{b.index});
  else
    form.CallByName(handler, row.passesIndex ? QVariantList{b.index} : QVariantList{});
}

void Set_Cmd_Bar(Form& form) {
  VB_PLACE("Mod_Form -> Set_Cmd_Bar");
  auto* bar = form.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"));
  if (!bar) return;
  const bool report = form.Name() == QLatin1String("Frm_Report");
  // Starting with true hides a separator that would stand at the very left of the bar.
  bool previousSeparator = true;
  auto& buttons = bar->Buttons();
  for (int i = 1; i <= buttons.Count(); ++i) {
    vb::forms::ToolButton& b = buttons.Item(i);
    if (b.Style() == 0) {
      // A window does not offer the button that leads to itself: button keys are compared with the
      // form's name. Frm_Report hides two more.
      const bool hide = b.Key() == form.Name() ||
                        (report && (b.Key() == QLatin1String("N_Code") || b.Key() == QLatin1String("N_HSet")));
      if (b.Visible() == hide) b.setVisible(!hide);
      // A separator shows only when the last button or separator before it is a shown button, so
      // two separators cannot appear side by side.
      previousSeparator = hide;
    } else if (b.Style() == 3) {
      if (b.Visible() == previousSeparator) b.setVisible(!previousSeparator);
      previousSeparator = true;
    }
  }
  // The guide button's left edge is valid only after this layout, and the bar's width is taken
  // from it. N_Guide is thus expected to be the last button; anything to its right would be cut
  // off.
  bar->layoutButtons();
  vb::forms::ToolButton& guide = buttons.Item(QStringLiteral("N_Guide"));
  bar->setWidth(guide.Left() + guide.Width());
  bar->Refresh();
}

// --- window menu, view lists, histories -------------------------------------------------------------------------

std::vector<Frm_Links::WinMnuItem> windowMenuItems(const std::vector<WinState>& loaded, const QString& current,
                                                   bool showAll, int winDs0, int winRS, bool debugMode) {
  // n counts the shown windows that are not minimised, m the minimised ones; hidden windows count
  // in neither.
  int n = 0, m = 0;
  for (const WinState& w : loaded) {
    if (!w.visible) continue;
    if (w.minimised)
      ++m;
    else
      ++n;
  }
  // Menu positions count from 1 and the vector from 0, so items[11] is position 12. The entries
  // without a caption here keep the one their menu control already has.
  std::vector<Frm_Links::WinMnuItem> items(16);
  const QString all = QStringLiteral("すべて");
  items[11].caption = (n > 1 ? all : QString()) + QStringLiteral("最小化する");
  items[12].caption = (m > 1 ? all : QString()) + QStringLiteral("元のサイズに戻す");
  items[13].caption = (n > 1 ? all : QString()) + QStringLiteral("閉じる");
  // The caption names the state that choosing the entry brings about. The two settings run in
  // opposite senses: 0 in winDs0 offers to enable, 0 in winRS offers to disable.
  items[14].caption = QStringLiteral("複数ウィンドウ表示を「") +
                      (winDs0 == 0 ? QStringLiteral("有効") : QStringLiteral("無効")) + QStringLiteral("」にする");
  items[15].caption = QStringLiteral("ウィンドウサイズ調整を「") +
                      (winRS == 0 ? QStringLiteral("無効") : QStringLiteral("有効")) + QStringLiteral("」にする");
  // Positions 1 to 10 follow showAll, 11 shows in debug mode, 13 needs a minimised window, and 12
  // and 14 to 16 need one that is open and not minimised.
  for (int i = 1; i <= 16; ++i) {
    bool v = showAll;
    if (i == 11) v = debugMode;
    if (i == 12 || i == 14 || i == 15 || i == 16) v = n > 0;
    if (i == 13) v = m > 0;
    items[size_t(i - 1)].visible = v;
  }
  // Must follow the loop above, as it overrides it: a loaded window with a menu position gets its
  // entry even when showAll is false, unless it is the current window.
  for (const WinState& w : loaded) {
    const int index = windowMenuIndex(w.name);
    if (index > 0) items[size_t(index - 1)].visible = w.name != current;
  }
  return items;
}

void Set_Win_Mnu(bool showAll) {
  VB_PLACE("Mod_Form -> Set_Win_Mnu");
  std::vector<WinState> loaded;
  for (Form* f : Forms::All()) loaded.push_back({f->Name(), f->Visible(), f->WindowState() == 1});
  QString current;
  // If the tool window is hidden or minimised, the name stays empty and no loaded window's entry
  // is left out as the current one.
  if (Form* f = currentToolWindow(); f && f->Visible() && f->WindowState() != 1) current = f->Name();
  const auto items = windowMenuItems(loaded, current, showAll, frm::sys().get(store::SI::WinDs0),
                                     frm::sys().get(store::SI::WinRS), Mod_Main::MMn_DbgMd);
  // When this link is set it takes over the whole display, and the command-bar pop-up is left
  // untouched.
  if (Frm_Links::showWindowMenu) {
    Frm_Links::showWindowMenu(items);
    return;
  }
  // The pop-up "Vyx Select" that the connection built: items rewritten by position, then shown at the cursor.
  if (auto bar = office::CommandBars::instance().find(QStringLiteral("Vyx Select"))) {
    auto& controls = bar->Controls();
    for (int i = 1; i <= std::min(16, controls.Count()); ++i) {
      const auto& item = items[size_t(i - 1)];
      if (!item.caption.isEmpty()) controls.Item(i)->setCaption(item.caption);
      controls.Item(i)->setVisible(item.visible);
    }
  }
  Dsp_Pop_Mnu(2, false);
}

void Dsp_PUp_Lst(vb::forms::ListView& list) {
  VB_PLACE("Mod_Form -> Dsp_PUp_Lst");
  Form& form = list.Parent();
  const int t = list.ListItems().Count();
  int c = 0;
  for (int i = 1; i <= t; ++i)
    if (list.ListItems().Item(i).Checked()) ++c;
  auto* menu = form.find<vb::forms::Menu>(QStringLiteral("FMn_PopVw"));
  vb::forms::Menu* items[3];
  // FMn_LstAl is a control array with indexes 0 to 2; all three elements are needed.
  for (int i = 0; i < 3; ++i) items[i] = form.find<vb::forms::Menu>(QStringLiteral("FMn_LstAl"), i);
  if (!menu || !items[0] || !items[1] || !items[2]) {
    // No pop-up will open, so the flag has to be cleared: while it is set, Set_Lst_Pos returns
    // without doing anything.
    Mod_Main::MMn_PMnFg = false;
    return;
  }
  // With 2 of 5 rows checked, the first two entries show; with all 5 checked, the first alone;
  // with none checked, the third alone.
  items[0]->setVisible(c > 0);
  items[1]->setVisible(c > 0 && c < t);
  items[2]->setVisible(c == 0);
  Pop_Up_Mnu(form, *menu);
}

// Clears history slots through the form's Clr_Res_Viw: mode 2 clears all listed rows, mode 1 the
// unchecked ones, mode 0 the checked ones. The list is hidden first and is still hidden on return.
void Alg_Hst_Vew(int mode, vb::forms::ListView& list, QList<int>& order, const std::function<QStringList()>& texts) {
  VB_PLACE("Mod_Form -> Alg_Hst_Vew");
  list.setVisible(false);
  for (int i = 1; i <= list.ListItems().Count(); ++i) {
    vb::forms::ListItem& item = list.ListItems().Item(i);
    // A row's Tag is its position in `order`, counted from 1, and `order` holds the slot. Tag 3
    // with order {2, 0, 1} means slot 1. A Tag that is not a number reads as 0 and raises error 9.
    const int position = item.Tag().toInt();
    if (position < 1 || position > order.size()) throw vb::Error(9);
    const int slot = order.at(position - 1);
    if (mode == 2 || (mode == 1 && !item.Checked()) || (mode == 0 && item.Checked()))
      list.Parent().CallByName(QStringLiteral("Clr_Res_Viw"), {slot});
  }
  // The texts are fetched after the clearing, so that slots just emptied are seen as empty and
  // move to the back.
  Alg_Hst_Idx(order, texts());
}

// Moves slots with text to the front and empty ones to the back, each group keeping its order.
// With order {1, 2, 0} and slot 1 empty, the result is {2, 0, 1}.
void Alg_Hst_Idx(QList<int>& order, const QStringList& texts) {
  VB_PLACE("Mod_Form -> Alg_Hst_Idx");
  int k = 0;
  for (int i = 0; i < order.size(); ++i) {
    const int s = order.at(i);
    if (s < 0 || s >= texts.size()) throw vb::Error(9);
    if (texts.at(s).isEmpty()) continue;
    // The move shifts just the entries between k and i, all of them already visited, so the loop
    // neither skips nor repeats a slot.
    if (k != i) order.move(i, k);
    ++k;
  }
}

void Set_Src_Wrd(vb::KeyedCollection<QString>& history, const QString& entry, const QString& key) {
  if (vb::Trim(entry).isEmpty()) return;
  // Older entries that begin with this prefix are dropped. Without a key the entry itself is the
  // prefix, so adding Get also removes GetItem; the comparison is case-sensitive.
  const QString prefix = key.isEmpty() ? entry : key;
  // Counting down keeps the remaining indexes valid when an entry is removed.
  for (int i = history.Count(); i >= 1; --i) {
    const QString& e = history.Item(i);
    if (!vb::Trim(e).isEmpty() && e.startsWith(prefix)) history.Remove(i);
  }
  // The newest entry goes in front of item 1, which needs an item 1 to exist; an empty history
  // therefore takes the plain Add.
  if (history.Count() == 0)
    history.Add(entry);
  else
    history.Add(entry, QString(), 1);
}

void Set_Src_Wrd(const QString& entry, int history, const QString& key) {
  VB_PLACE("Mod_Form -> Set_Src_Wrd");
  if (history < 0 || history > 2) throw vb::Error(9);
  // A history whose collection has not been created is passed over silently, while a number
  // outside 0 to 2 raises error 9.
  if (auto& list = Mod_Main::MMn_SrcWd[size_t(history)]) Set_Src_Wrd(*list, entry, key);
}

}  // namespace Mod_Form
