// The chart window's controls, layout and lifecycle, its refresh and modes, its header rows and the tree's events.
#include "features/chart/frm_chart.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/chart/chart_internal.h"
#include "features/chart/chart_state.h"
#include "features/chart/chart_text.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/screen.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/input_state.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/tool_form.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionViewItem>
#include <QTreeView>

using namespace vb::forms;
using namespace store;
using namespace Mod_Main;
using Mod_Ref::MRf_MdlNm;
using Mod_Ref::MRf_MemNm;

namespace Mod_Chart {

// Made as a local, so its destructor puts the default pointer (0) back on return and on an
// exception alike; 11 is the hourglass shape.
Hourglass::Hourglass() { Screen::setMousePointer(11); }
Hourglass::~Hourglass() { Screen::setMousePointer(0); }

// Gives the title a leading blank: for project P and the title T the text is P, then " - ", then
// MMn_ProNm, then " [T]".
QString caption(const QString& title) {
  return QLatin1Char(' ') + Get_Prj_Nam() + QStringLiteral(" - ") + MMn_ProNm + QStringLiteral(" [") + title +
         QLatin1Char(']');
}

// Widens a byte setting to int, so callers can compare it with plain numbers such as the chart
// modes 1, 2 and 3.
int settingOf(const Field<SysInfTag, FieldType::Byte>& f) { return Mod_SysInf::SysInf.get(f); }

// The result is read from the shared buffer MRf_TxtBf after the cut, so the call has to stay in
// front of the return.
QString Rtf_Built() {
  Cut_RTx_Hed();
  return Mod_Ref::MRf_TxtBf;
}

}  // namespace Mod_Chart

using namespace Mod_Chart;

namespace {

// Colours here are held as blue, green, red from the high byte down: 0xA0FFFF below is blue 160,
// green 255, red 255. White reads the same in either order.
constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kPaleYellow = 0xA0FFFF;  // RGB(255,255,160)
constexpr int kHintMark = 900;  // the program's bitmap of a hint bar's mark

// Finds a control by name and, for control arrays, by index. A missing control or one of another
// type becomes a vb::Error, so callers can use the reference without a null test. Code that can
// live without the control calls find instead and tests the pointer.
template <class T>
T& at(Form& f, const char* name, std::optional<int> index = {}) {
  T* c = f.find<T>(QLatin1String(name), index);
  if (!c) throw vb::Error(vb::forms::ErrNoSuchControl, QLatin1String(name));
  return *c;
}

}  // namespace

// buildControls has to come before any event can run, because it sets tree_ and info_ and creates
// the controls that the handlers look up by name. Fonts, saved values and the splitter wait for
// Form_Load.
Frm_Chart::Frm_Chart() : ToolForm(QStringLiteral("Frm_Chart")) {
  setTag(QStringLiteral("1200"));
  setKeyPreview(true);
  addStandardControls();
  addCodeScrollBar();
  buildControls();

  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_Chart -> Form_Load"), [this] { Form_Load(); }); });
  GotFocus.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Chart -> Form_GotFocus"), [this] {
      // MMn_EvtGd works here as a one-time guard: when it is set, this arrival of the focus skips
      // the refresh and clears the flag, so the next one refreshes again.
      if (!MMn_EvtGd) Get_Inform();
      MMn_EvtGd = false;
    });
  });
  KeyUp.connect([this](int& key, int shift) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> Form_KeyUp"), [&] { Form_KeyUp(key, shift); });
  });
  // Alt+F, the unreferenced procedures, is the window's key also when the menu title "機能(&F)" is shown.
  setOwnAltLetters(QStringLiteral("F"));
  // cancel is taken by reference, so the 1 that Form_QueryUnload stores in it travels back to the
  // caller and keeps the window loaded.
  QueryUnload.connect([this](int& cancel, int mode) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> Form_QueryUnload"), [&] { Form_QueryUnload(cancel, mode); });
  });
  Unload.connect([this](int&) { Error_Dis_E(QStringLiteral("Frm_Chart -> Form_Unload"), [this] { Form_Unload(); }); });

  // Adapts a handler without parameters to the named-procedure table: the argument list is ignored
  // and an empty QVariant is returned. The function is captured by value because the table entry
  // outlives this constructor.
  auto proc = [this](const char* name, std::function<void()> f) {
    addProcedure(QString::fromLatin1(name), [f](const QVariantList&) {
      f();
      return QVariant();
    }, 0);
  };
  // Called by name: the image buttons, the hooks' key-up and button-up, and the window manager's layout.
  // The buttons' procedures end their own failures; "元の位置" leaves its failure to its caller.
  addCall(QStringLiteral("FBt_Normal_Click"), [this] { FBt_Normal_Click(); }, Failure::Own);
  addCall(QStringLiteral("FBt_Reverce_Click"), [this] { FBt_Reverce_Click(); }, Failure::Own);
  addCall(QStringLiteral("FBt_NoRef_Click"), [this] { FBt_NoRef_Click(); }, Failure::Own);
  addCall(QStringLiteral("FBt_Node_Click"), [this] { FBt_Node_Click(); }, Failure::Own);
  proc("FBt_SLine_Click", [this] { FBt_SLine_Click(); });
  proc("Ctl_Cmd_Btn", [this] { Ctl_Cmd_Btn(); });
  proc("FPc_Base_Resize", [this] { FPc_Base_Resize(); });
}

Frm_Chart::~Frm_Chart() = default;

// Creates the controls with starting positions; FPc_Base_Resize later moves most of them to fit
// the window. The names given here are the keys for at and find in the rest of the class, so a
// renamed control must be renamed at its lookups too, which the compiler cannot check.
void Frm_Chart::buildControls() {
  auto button = [this](const char* name, const char* text, Control* box, int left, int width, const char* tip,
                       std::function<void()> click) {
    auto& b = add<CommandButton>(QString::fromLatin1(name), box);
    b.setCaption(QString::fromUtf8(text));
    b.Move(left, 30, width, 360);
    b.setToolTipText(QString::fromUtf8(tip));
    // The place is built from the control's name, so a failure in FBt_Normal is handled under
    // "Frm_Chart -> FBt_Normal_Click". The lambda copies place and click, since both locals are
    // gone by the time the button is pressed.
    const QString place = QStringLiteral("Frm_Chart -> ") + QLatin1String(name) + QStringLiteral("_Click");
    b.Click.connect([place, click] { Error_Dis_E(place, click); });
    return &b;
  };

  auto& cmd = add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  cmd.setBorderStyle(0);
  cmd.Move(0, 0, 9000, 1140);
  auto& row = add<PictureBox>(QStringLiteral("FPc_CmdBF"), &cmd);
  row.setBorderStyle(0);
  row.Move(0, 0, 9000, 420);
  button("FBt_Normal", "▼ 呼 出 (&N)", &row, 0, 1230, "呼出しているプロシージャを表示します", [this] { FBt_Normal_Click(); });
  button("FBt_Reverce", "▲ 参 照 (&R)", &row, 1260, 1230, "参照しているプロシージャを表示します",
         [this] { FBt_Reverce_Click(); });
  button("FBt_Node", "表示編集(&D)", &row, 2520, 1230, "参照ツリー表示方法を編集します", [this] { FBt_Node_Click(); });
  button("FBt_SLine", "元の位置(&E)", &row, 3780, 1230, "", [this] { FBt_SLine_Click(); });
  // Starts hidden because it shares its space with the depth label: the button begins at 5040 and
  // the label at 5100. Form_KeyUp calls the handler directly, so the F key does not depend on the
  // button being visible.
  button("FBt_NoRef", "× 未参照 (&F)", &row, 5040, 1230, "編集モジュール内の未参照プロシージャを表示します",
         [this] { FBt_NoRef_Click(); })
      ->setVisible(false);
  auto& lvLabel = add<Label>(QStringLiteral("FLb_DspLv"), &row);
  lvLabel.setCaption(QStringLiteral("表示階層"));
  lvLabel.setAutoSize(true);
  lvLabel.Move(5100, 90);
  lvLabel.setToolTipText(QStringLiteral("参照プロシージャの表示階層を指定します"));
  auto& level = add<ComboBox>(QStringLiteral("FCx_DspLv"), &row);
  // Style 2 is the drop-down list without free typing, so the value is one of the entries added
  // below.
  level.setStyle(2);
  level.Move(5900, 45, 600, 330);
  // The order of the entries matters: " -" has index 0 and the digits 1 to 9 have the index of
  // their own value, so ListIndex can be stored in MMn_CrtLv without conversion.
  level.AddItem(QStringLiteral(" -"));
  for (int i = 1; i <= 9; ++i) level.AddItem(QLatin1Char(' ') + QString::number(i));
  level.setToolTipText(QStringLiteral("参照プロシージャの表示階層を指定します"));
  level.Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_Chart -> FCx_DspLv_Click"), [this] { FCx_DspLv_Click(); }); });
  auto& compact = add<CheckBox>(QStringLiteral("FCk_CmpDs"), &row);
  compact.setCaption(QStringLiteral("簡略表示"));
  compact.Move(6600, 90, 1100, 270);
  compact.setToolTipText(QStringLiteral("同一プロシージャのツリー表示を簡略化します"));
  compact.Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_Chart -> FCk_CmpDs_Click"), [this] { FCk_CmpDs_Click(); }); });
  auto& detail = add<CheckBox>(QStringLiteral("FCk_Info"), &row);
  detail.setCaption(QStringLiteral("詳細ビュー表示"));
  detail.Move(7700, 90, 1500, 270);
  detail.Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_Chart -> FCk_Info_Click"), [this] { FCk_Info_Click(); }); });

  // The two header rows: 0 the procedure shown, 1 the procedure edited.
  const char* heads[] = {"表示プロシージャ", "編集プロシージャ"};
  for (int i = 0; i < 2; ++i) {
    // Row 0 stands at 450 and row 1 at 780; with a height of 300 that leaves a gap of 30 between
    // them.
    const int top = 450 + i * 330;
    auto& cell = addElement<PictureBox>(QStringLiteral("FPc_CurPX"), i, &cmd);
    cell.setBorderStyle(0);
    cell.setBackColor(0xE0E0E0);
    cell.Move(0, top, 1500, 300);
    auto& cap = addElement<Label>(QStringLiteral("FLb_CurPX"), i, &cell);
    cap.setAutoSize(true);
    cap.setCaption(QString::fromUtf8(heads[i]));
    auto& sel = addElement<PictureBox>(QStringLiteral("FPc_SelMM"), i, &cmd);
    sel.setBorderStyle(0);
    sel.setBackColor(kWhite);
    sel.Move(1530, top, 7000, 300);
    auto& icon = addElement<PictureBox>(QStringLiteral("FPc_MemIM"), i, &sel);
    icon.setBorderStyle(0);
    icon.Move(30, 30, 240, 240);
    for (const char* n : {"FLb_MemNm", "FLb_MdlNm", "FLb_MemTx"}) {
      auto& l = addElement<Label>(QLatin1String(n), i, &sel);
      l.setAutoSize(true);
      // Back style 0 is transparent, so the labels take on the row colour that Ctl_Cmd_Btn gives
      // the picture box behind them.
      l.setBackStyle(0);
    }
    // The comment label FLb_MemTx is left out of this list because Ctl_Cmd_Btn gives it the
    // procedure's comment as its tool tip.
    if (i == 1)
      for (Control* c : std::initializer_list<Control*>{&cell, &sel, &icon, find<Label>(QStringLiteral("FLb_MemNm"), 1),
                                                          find<Label>(QStringLiteral("FLb_MdlNm"), 1)})
        c->setToolTipText(QStringLiteral("編集中のプロシージャです"));
  }
  // The guide picture over the shown procedure's row, hidden.
  auto& guideMark = add<PictureBox>(QStringLiteral("FPc_GidMs"), &cmd);
  guideMark.setBorderStyle(0);
  guideMark.Move(0, 0, 240, 240);
  guideMark.setPicture(::Rev_Fil_Clr(LoadResPicture(kHintMark), quint32(kWhite)));
  guideMark.setVisible(false);
  auto& dd = add<PictureBox>(QStringLiteral("FPc_DDLIx"), &cmd);
  dd.setBorderStyle(0);
  dd.Move(8600, 450, 300, 300);
  {
    // The drop-down sign is drawn rather than loaded: a triangle pointing down, 10 pixels wide and
    // 5 high. The painter is declared after the image and is therefore destroyed first, as
    // QPainter needs its device to outlive it.
    QImage sign(16, 16, QImage::Format_RGB32);
    sign.fill(QColor(240, 240, 240));
    QPainter p(&sign);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    const QPointF tri[] = {{3, 6}, {13, 6}, {8, 11}};
    p.drawPolygon(tri, 3);
    dd.setPicture(sign);
  }
  dd.setToolTipText(QStringLiteral("表示履歴"));
  dd.MouseMove.connect([this](int, int, double, double) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> FPc_DDlIx_MouseMove"), [this] {
      auto& list = at<ListView>(*this, "FLv_DDLst");
      // Mouse moves keep arriving while the pointer is over the sign, so a list that is already
      // open is left alone instead of being opened again.
      if (list.Visible()) return;
      list.setTag(QStringLiteral("Mouse"));
      Dsp_DDL_Viw();
    });
  });

  // The nesting decides the coordinates used in paneLayout: the base holds the two panes and the
  // bar between them, the upper pane holds the chart box with the tree, and the lower pane holds
  // the detail text and the hint bar.
  auto& base = add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  auto& item1 = add<PictureBox>(QStringLiteral("FPc_Item1"), &base);
  item1.setBorderStyle(0);
  item1.setTag(QStringLiteral("1"));
  auto& split = add<PictureBox>(QStringLiteral("FPc_Split"), &base);
  split.setBorderStyle(0);
  split.setTag(QStringLiteral("S"));
  auto& item2 = add<PictureBox>(QStringLiteral("FPc_Item2"), &base);
  item2.setBorderStyle(0);
  item2.setTag(QStringLiteral("2"));
  auto& chart = add<PictureBox>(QStringLiteral("FPc_Chart"), &item1);
  chart.setBorderStyle(0);
  tree_ = &add<TreeView>(QStringLiteral("FTv_Chart"), &chart);
  tree_->setBackColor(kWhite);
  tree_->setItemLines(2);
  // The painter calls back into this object for each node drawn, so paintNode should stay quick
  // and must not change the tree.
  tree_->setItemPainter([this](QPainter& p, const QStyleOptionViewItem& o, Node& n) { return paintNode(p, o, n); });
  // The selected node shows in its own box only (the painter gives it the selection colour of the settings): the
  // row's branch area to its left takes no highlight.
  {
    QPalette palette = tree_->view()->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
    tree_->view()->setPalette(palette);
  }
  tree_->NodeClick.connect([this](Node& n) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> FTv_Chart_NodeClick"), [&] { FTv_Chart_NodeClick(n); });
  });
  // Opening or closing a branch sets FVl_TglFg. FTv_Chart_MouseDown clears it at the start of a
  // press, so on release it tells whether that press toggled a branch; if it did, the click and
  // the pop-up menu are skipped.
  tree_->Expand.connect([this](Node&) { FVl_TglFg = true; });
  tree_->Collapse.connect([this](Node&) { FVl_TglFg = true; });
  tree_->MouseDown.connect([this](int b, int s, double x, double y) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> FTv_Chart_MouseDown"), [&] { FTv_Chart_MouseDown(b, s, x, y); });
  });
  tree_->MouseUp.connect([this](int b, int s, double x, double y) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> FTv_Chart_MouseUp"), [&] { FTv_Chart_MouseUp(b, s, x, y); });
  });
  info_ = &add<RichTextBox>(QStringLiteral("FRt_Info"), &item2);
  info_->setLocked(true);
  // The arrow of the pair's line stays highlighted while the tree has the focus.
  info_->setHideSelection(false);
  info_->Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_Chart -> FRt_Info_Click"), [this] { FRt_Info_Click(); }); });
  info_->MouseUp.connect([this](int button, int, double, double) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> FRt_Info_MouseUp"), [&] {
      if (button == 2) Dsp_PUp_Mnu(QStringLiteral("L"));
    });
  });
  auto& hint = add<PictureBox>(QStringLiteral("FPc_DspEP"), &item2);
  hint.setBorderStyle(0);
  hint.setTag(QStringLiteral("NR"));  // keeps its colour through the window's styling
  hint.setBackColor(kPaleYellow);
  hint.Move(0, 0, 6000, 300);
  hint.setVisible(false);
  auto& hintMark = add<PictureBox>(QStringLiteral("FPc_DspMs"), &hint);
  hintMark.setBorderStyle(0);
  hintMark.Move(90, 30, 240, 240);
  // The mark is prepared with the bar's yellow, whereas the guide picture above uses the same
  // bitmap with white; the colour passed should follow the background on which the mark stands.
  hintMark.setPicture(::Rev_Fil_Clr(LoadResPicture(kHintMark), quint32(kPaleYellow)));
  auto& hintLabel = add<Label>(QStringLiteral("FLb_DspMs"), &hint);
  hintLabel.setAutoSize(true);
  hintLabel.setBackStyle(0);
  hintLabel.Move(hintMark.Left() + hintMark.Width() + 90, 30);
  auto& guide = add<RichTextBox>(QStringLiteral("FRt_Guide"), &base);
  guide.setVisible(false);
  add<RichTextBox>(QStringLiteral("FRt_Edit")).setVisible(false);

  auto& history = add<ListView>(QStringLiteral("FLv_DDLst"));
  history.setVisible(false);
  history.MouseUp.connect([this](int button, int, double, double) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> FLv_DDLst_MouseUp"), [&] {
      auto& list = at<ListView>(*this, "FLv_DDLst");
      // A left release takes over the entry, while a right release offers the delete menu and
      // needs a selected row. MMn_PMnFg is true for the duration of the PopupMenu call.
      if (button == 1) {
        Set_DDL_Inf();
      } else if (button == 2 && list.SelectedItem()) {
        MMn_PMnFg = true;
        PopupMenu(at<Menu>(*this, "FMn_PopLD"));
        MMn_PMnFg = false;
      }
    });
  });
  history.KeyUp.connect([this](int& key, int shift) {
    Error_Dis_E(QStringLiteral("Frm_Chart -> FLv_DDLst_KeyUp"), [&] {
      // 13 is the Enter key; with Shift, Ctrl or Alt held, shift is not 0 and nothing happens.
      if (key == 13 && shift == 0 && at<ListView>(*this, "FLv_DDLst").SelectedItem()) Set_DDL_Inf();
    });
  });
  auto& measure = add<Label>(QStringLiteral("FLb_TxtLn"));
  measure.setAutoSize(true);
  measure.setCaption(QStringLiteral("文字列長算出用"));
  measure.setVisible(false);

  // The pop-up menus: the chart's, the display editing's and the history list's.
  auto menuItem = [this](const char* name, Menu& parent, const char* text, std::optional<int> index,
                         std::function<void()> click) {
    // With an index the item becomes an element of a menu array, as with the two FMn_Copy entries;
    // without one it is a single menu. An empty click function, as passed for the "-" separators,
    // leaves the item unconnected.
    Menu& m = index ? addElement<Menu>(QLatin1String(name), *index, &parent) : add<Menu>(QLatin1String(name), &parent);
    m.setCaption(QString::fromUtf8(text));
    if (click) {
      const QString place = QStringLiteral("Frm_Chart -> ") + QLatin1String(name) + QStringLiteral("_Click");
      m.Click.connect([place, click] { Error_Dis_E(place, click); });
    }
    return &m;
  };
  auto& popup = add<Menu>(QStringLiteral("FMn_Popup"));
  popup.setCaption(QStringLiteral("ポップアップメニュー"));
  // The parent menus stay hidden as titles; they serve as containers whose items are shown through
  // PopupMenu or Pop_Up_Mnu.
  popup.setVisible(false);
  menuItem("FMn_Normal", popup, "▼ 呼出関係を表示", {}, [this] { FBt_Normal_Click(); });
  menuItem("FMn_Reverce", popup, "▲ 参照関係を表示", {}, [this] { FBt_Reverce_Click(); });
  menuItem("FMn_SepP1", popup, "-", {}, {});
  menuItem("FMn_Copy", popup, "クリップボードにコピー", 0, [this] { FMn_Copy_Click(0); });
  menuItem("FMn_Copy", popup, "Wordにエクスポート", 1, [this] { FMn_Copy_Click(1); });
  // These two carry the same texts as the FMn_Copy pair but act for the detail view. Dsp_PUp_Mnu
  // shows one pair at a time, so the user does not see the texts twice.
  menuItem("FMn_LCopy", popup, "クリップボードにコピー", 0, [this] { FMn_LCopy_Click(0); });
  menuItem("FMn_LCopy", popup, "Wordにエクスポート", 1, [this] { FMn_LCopy_Click(1); });
  auto& edit = add<Menu>(QStringLiteral("FMn_DspEd"));
  edit.setCaption(QStringLiteral("ポップアップメニュー(表示編集)"));
  edit.setVisible(false);
  menuItem("FMn_Open", edit, "下位のプロシージャをすべて表示する", {}, [this] { Rev_Nod_Opn(true); });
  menuItem("FMn_Close", edit, "下位のプロシージャを表示しない", {}, [this] { Rev_Nod_Opn(false); });
  menuItem("FMn_Sep01", edit, "-", {}, {});
  menuItem("FMn_Select", edit, "ルート外の上位プロシージャを表示しない", {}, [this] { FMn_Select_Click(); });
  menuItem("FMn_Expand", edit, "すべての上位プロシージャを表示する", {}, [this] { FMn_Expand_Click(); });
  auto& listMenu = add<Menu>(QStringLiteral("FMn_PopLD"));
  listMenu.setCaption(QStringLiteral("リスト削除"));
  listMenu.setVisible(false);
  menuItem("FMn_LstDl", listMenu, "指定行以降のリストを削除", {}, [this] { FMn_LstDl_Click(); });
}

// --- load, layout, keys, close ------------------------------------------------------------------------------------

void Frm_Chart::Form_Load() {
  // Brings the controls in line with the saved settings and with the chart state in the MMn_Crt
  // variables. Those variables live outside the window, so a later load starts from the values
  // that the previous one left.
  const auto& si = Mod_SysInf::SysInf;
  // Only the newest Windows Access hosts draw the detail view's arrow selection themselves; none runs here.
  FVl_AcsNw = false;
  // Creating the splitter is what enables the layout: FPc_Base_Resize returns at once while
  // FOb_Split is empty. The callback runs FOb_Split_Resize, which stores the position in the same
  // setting, CrtSpl, that is passed here.
  FOb_Split = Int_Spl_Obj(*this, SI::CrtSpl, [this] { FOb_Split_Resize(); }, 67);
  setCaption(Mod_Chart::caption(QStringLiteral("プロシージャ参照関係")));

  const FontVal tre = si.get(SI::TreFnt), cod = si.get(SI::CodFnt), lst = si.get(SI::LstFnt);
  tree_->Font().setName(vb::Trim(tre.name));
  tree_->Font().setSize(tre.size);
  info_->Font().setName(vb::Trim(cod.name));
  info_->Font().setSize(cod.size);
  info_->setBackColor(si.get(SI::BkcCDt));
  at<RichTextBox>(*this, "FRt_Edit").Font().setName(vb::Trim(tre.name));
  auto& guide = at<RichTextBox>(*this, "FRt_Guide");
  guide.Font().setName(Frm_Shared::MMn_SysFN);
  guide.Font().setSize(cod.size);
  guide.setVisible(false);
  // While this flag is set, refresh rebuilds a remembered chart even if the references have not
  // changed, and it does not save the open branches beforehand, since the tree of a newly loaded
  // window has none worth keeping.
  FVl_FstFg = true;
  FVl_BsyFg = false;

  // Setting a value in code can raise the control's Click. With the guard up, the click handlers
  // still store the value but do not rebuild the tree or change the layout, which would be too
  // early here.
  MMn_EvtGd = true;
  at<CheckBox>(*this, "FCk_CmpDs").setValue(MMn_CrtCm);
  at<CheckBox>(*this, "FCk_Info").setValue(MMn_CrtDt);
  at<ComboBox>(*this, "FCx_DspLv").setListIndex(MMn_CrtLv);
  MMn_EvtGd = false;
  // The depth list opens as far as the window's lower edge allows.
  Mod_ApiDf::MAp_CbLst_Set(at<ComboBox>(*this, "FCx_DspLv"), *this);
  // The pane follows the check box from the start, so a load after the view was switched off shows no pane.
  at<PictureBox>(*this, "FPc_Item2").setVisible(MMn_CrtDt == 1);

  FVl_NodHt = 2 * Frm_Shared::MMn_LinPC;

  auto& history = at<ListView>(*this, "FLv_DDLst");
  history.Font().setName(vb::Trim(lst.name));
  history.Font().setSize(lst.size);
  // Rows and columns are cleared before the four columns are added, so running this again does not
  // add a second set.
  history.ListItems().Clear();
  history.ColumnHeaders().Clear();
  // Each title over its own text (the item, then the module and the comment); the fourth column stays empty.
  history.ColumnHeaders().Add({}, {}, QStringLiteral("プロシージャ名"), 300);
  for (const char* c : {"モジュール名", "コメント", ""}) history.ColumnHeaders().Add({}, {}, QString::fromUtf8(c), 1000);
  history.setForeColor(si.get(SI::ClrSrc));
  history.setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));

  // Row 0 starts blank; Ctl_Cmd_Btn fills it once a procedure is charted, and until then just row
  // 1 has content.
  at<PictureBox>(*this, "FPc_MemIM", 0).setVisible(false);
  for (int i = 0; i < 2; ++i)
    for (const char* n : {"FLb_MemNm", "FLb_MdlNm", "FLb_MemTx"}) at<Label>(*this, n, i).setCaption(QString());
  auto& hint = at<PictureBox>(*this, "FPc_DspEP");
  auto& hintLabel = at<Label>(*this, "FLb_DspMs");
  hintLabel.setTop((hint.ScaleHeight() - hintLabel.Height()) / 2);
  auto& row0 = at<PictureBox>(*this, "FPc_SelMM", 0);
  at<PictureBox>(*this, "FPc_GidMs").Move(row0.Left(), row0.Top());
}

// Guards against re-entry: moving controls can ask for another layout while this one is still
// running. The flag is dropped on the failing path as well, before the exception goes on;
// otherwise one failure would block later layouts through this method. Direct calls of
// FPc_Base_Resize do not pass this guard.
void Frm_Chart::layoutControls() {
  if (resizing_) return;
  resizing_ = true;
  try {
    FPc_Base_Resize();
  } catch (...) {
    resizing_ = false;
    throw;
  }
  resizing_ = false;
}

// Fills both panes from their present sizes, so the splitter must have set those first. The tree
// takes the whole upper pane; the detail text shares the lower one with the hint bar when that is
// visible.
void Frm_Chart::paneLayout() {
  auto& item1 = at<PictureBox>(*this, "FPc_Item1");
  auto& item2 = at<PictureBox>(*this, "FPc_Item2");
  auto& chart = at<PictureBox>(*this, "FPc_Chart");
  chart.Move(0, 0, item1.ScaleWidth(), item1.ScaleHeight());
  tree_->Move(0, 0, chart.ScaleWidth(), chart.ScaleHeight());
  auto& hint = at<PictureBox>(*this, "FPc_DspEP");
  const int b = hint.Visible() ? hint.Height() : 0;
  // With a pane 3000 high and a visible bar of 300, the text gets 2700 and the bar goes to top
  // 2700. In a pane lower than the bar the maximum keeps the height at 0 instead of negative. The
  // text must be moved first, because the bar's top is read from its height.
  info_->Move(0, 0, item2.ScaleWidth(), std::max(0, item2.ScaleHeight() - b));
  if (hint.Visible()) hint.Move(0, info_->Height(), item2.ScaleWidth(), hint.Height());
}

void Frm_Chart::FPc_Base_Resize() {
  // Layout requests can arrive before Form_Load has created the splitter or after Form_Unload has
  // released it; both are ignored here.
  if (!FOb_Split) return;
  // The splitter lays the panes out from its bar's place, so the bar first stands at the kept position.
  if (auto* base = find<PictureBox>(QStringLiteral("FPc_Base")))
    if (auto* bar = find<PictureBox>(QStringLiteral("FPc_Split")))
      bar->Move(0, int(FOb_Split->SpPar() * base->ScaleHeight() / 100), base->ScaleWidth(), 45);
  // SpPar is a percentage of the base's height: at 60 with a base 6000 high the bar has just been
  // put at 3600. Resize comes after that move and before paneLayout, which reads the resulting
  // pane sizes.
  FOb_Split->Resize(0);
  paneLayout();
  auto& row = at<PictureBox>(*this, "FPc_CmdBF");
  auto& cmd = at<PictureBox>(*this, "FPc_CmdBt");
  auto& base = at<PictureBox>(*this, "FPc_Base");
  row.setWidth(cmd.ScaleWidth());
  auto& lvLabel = at<Label>(*this, "FLb_DspLv");
  auto& level = at<ComboBox>(*this, "FCx_DspLv");
  auto& compact = at<CheckBox>(*this, "FCk_CmpDs");
  auto& detail = at<CheckBox>(*this, "FCk_Info");
  // From here each control is placed from the right edge of the one before it, so the order of
  // these moves matters. The label sizes itself to its text, and a wider font therefore pushes the
  // others to the right.
  lvLabel.setTop(row.Top() + (row.Height() - lvLabel.Height()) / 2);
  level.Move(lvLabel.Left() + lvLabel.Width() + 45, row.Top() + (row.Height() - level.Height()) / 2);
  compact.Move(level.Left() + level.Width() + 120, lvLabel.Top());
  detail.Move(compact.Left() + compact.Width(), lvLabel.Top());

  auto& cap1 = at<Label>(*this, "FLb_CurPX", 1);
  auto& cell1 = at<PictureBox>(*this, "FPc_CurPX", 1);
  cap1.Move((cell1.Width() - cap1.Width()) / 2, (cell1.ScaleHeight() - cap1.Height()) / 2);
  auto& cap0 = at<Label>(*this, "FLb_CurPX", 0);
  auto& cell0 = at<PictureBox>(*this, "FPc_CurPX", 0);
  // The upper caption is set to end where the lower one ends, which is why the lower one is
  // centred first. If that one ends at 1400 and this one is 1250 wide, this one starts at 150.
  cap0.Move(cap1.Left() + cap1.Width() - cap0.Width(), (cell0.ScaleHeight() - cap0.Height()) / 2);
  auto& sel1 = at<PictureBox>(*this, "FPc_SelMM", 1);
  sel1.setWidth(base.ScaleWidth());
  auto& sel0 = at<PictureBox>(*this, "FPc_SelMM", 0);
  auto& dd = at<PictureBox>(*this, "FPc_DDLIx");
  // Leaves room for the history sign at the right edge. With a base of 9000, a cell of 1500 and a
  // sign of 300, w is 7140; the row then runs from 1530 to 8670 and the sign from 8700 to 9000. In
  // a very narrow window, w of 100 or less, both keep their last place.
  const int w = base.ScaleWidth() - cell0.Width() - dd.Width() - 60;
  if (w > 100) {
    sel0.setWidth(w);
    dd.Move(sel0.Left() + w + 30, sel0.Top());
    dd.ZOrder(0);
  }
  // The guide takes the whole area of the upper pane, so it can stand in front of the chart while
  // it is visible.
  at<RichTextBox>(*this, "FRt_Guide").Move(0, 0, base.ScaleWidth(), at<PictureBox>(*this, "FPc_Item1").ScaleHeight());
}

// The splitter's callback. It stores the new position and then lays out just the panes; calling
// FPc_Base_Resize here would call Resize on the splitter again from within its own notification.
void Frm_Chart::FOb_Split_Resize() {
  Mod_SysInf::SysInf.set(SI::CrtSpl, FOb_Split->SpPar());
  paneLayout();
}

void Frm_Chart::Form_KeyUp(int keyCode, int shift) {
  // The shift value is compared as a whole: 2 is Ctrl alone and 4 is Alt alone, so Ctrl+Shift (3)
  // or Ctrl+Alt (6) does nothing. The codes below are the letters E, N, R, F and D of the button
  // captions.
  if (shift != 2 && shift != 4) return;
  switch (keyCode) {
    // A button's key ends a failure in the report under the button's place, as a click on the button does;
    // "元の位置" leaves its failure to the key handler.
    case 69: FBt_SLine_Click(); break;
    case 78: guarded(QStringLiteral("FBt_Normal_Click"), [this] { FBt_Normal_Click(); }); break;
    case 82: guarded(QStringLiteral("FBt_Reverce_Click"), [this] { FBt_Reverce_Click(); }); break;
    case 70: guarded(QStringLiteral("FBt_NoRef_Click"), [this] { FBt_NoRef_Click(); }); break;
    case 68: guarded(QStringLiteral("FBt_Node_Click"), [this] { FBt_Node_Click(); }); break;
    default: break;
  }
}

void Frm_Chart::Form_QueryUnload(int& cancel, int mode) {
  // Closing by the window's own close command hides the window instead of unloading it: cancel
  // becomes 1, so the tree and the charted procedure stay for the next showing. For the other
  // reasons the method returns with cancel unchanged and the unload goes ahead.
  if (mode != vbFormControlMenu) return;
  Hide();
  MMn_TolFm.clear();
  // The stored handle is zeroed before Get_For_Tol runs and is read again after it returns true,
  // so the window focused below is the one found now and not a leftover.
  Mod_Form::MMn_TolWH = 0;
  cancel = 1;
  if (Mod_Form::Get_For_Tol())
    if (Form* f = Mod_Form::formOfWindow(Mod_Form::MMn_TolWH)) Mod_Form::focusForm(*f);
}

void Frm_Chart::Form_Unload() {
  // The chart state is kept outside the window, so it has to be emptied here or the next load
  // would take a chart for present that no longer exists. The detail view's check box is the
  // exception: its value is saved for the next Form_Load.
  MMn_CrtMd.clear();
  MMn_CrtMm.clear();
  MMn_CrtSx = 0;
  MMn_CrtDt = at<CheckBox>(*this, "FCk_Info").Value();
  MMn_CrtEx.reset();
  MMn_CrtFl = false;
  FVl_DtlLn.clear();
  FOb_Split.reset();
}

// --- refresh and modes --------------------------------------------------------------------------------------------

void Frm_Chart::Get_Inform(const QVariant&) {
  // A call that arrives during a refresh or a running analysis is dropped, not queued. This also
  // stops a refresh from starting itself again through a focus event that it causes.
  if (FVl_BsyFg || Mod_Ref::MRf_AnlRn) return;
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [this] { refresh(); });
}

// Brings the chart up to date with the code: forgets a charted procedure that is gone, runs the
// analysis, then draws a new chart, rebuilds the present one or leaves it, and finally updates the
// header rows, buttons and links. Get_Inform is the entry that checks the busy flags first.
void Frm_Chart::refresh() {
  // The focus timer comes back on every way out, a cancelled analysis included.
  const Timer_Off timer;
  FVl_BsyFg = true;
  // Clears the busy flag when the method is left, by the early return or by an exception too. Were
  // it to stay set, Get_Inform would turn down each later refresh.
  struct Busy {
    bool& f;
    ~Busy() { f = false; }
  } busy{FVl_BsyFg};
  // Set before the work starts: Run_Focus_Timer asks for a refresh while this is false, so a
  // refresh that fails is not repeated at the next timer run merely because it did not finish.
  Mod_Form::MMn_IfmOK = true;

  // The charted procedure may have been renamed or deleted since. Its name, selection, open
  // branches and chart flag are dropped together, and with MMn_CrtMd empty the code below treats
  // the window as having no chart yet.
  if (!MMn_CrtMd.isEmpty() && !Chk_Prc_Exs(MMn_CrtMd + QLatin1Char('.') + MMn_CrtMm, 0)) {
    MMn_CrtMd.clear();
    MMn_CrtMm.clear();
    MMn_CrtSx = 0;
    MMn_CrtEx.reset();
    MMn_CrtFl = false;
    clearTree();
  }
  frm::analyse(false);
  // A cancelled analysis ends in unloading the window, and the return skips the tree and header
  // updates, which would need both the result and the controls.
  if (Mod_Ref::MRf_CanFg) {
    Forms::Unload(Name());
    return;
  }
  Get_ACp_Inf();
  if (MRf_MemNm == QLatin1String("%Declare")) Chk_Api_Def();
  // The mark tells which charts are possible: a leading ↓ for calls made by the procedure, a
  // trailing ↑ for references to it. Both can be present at once.
  const QString mark = Mod_Ref::Set_Ref_Mrk(MRf_MdlNm, MRf_MemNm);
  if (Mod_Post::MMn_ACrFg) {
    // For "↓↑" this case draws the callers, because ↑ is tested first, whereas the case of an
    // empty chart below tests ↓ first and draws the calls. If the procedure at the caret is
    // already charted, nothing is redrawn and just the request flag is cleared.
    if (!(MMn_CrtMd == MRf_MdlNm && MMn_CrtMm == MRf_MemNm)) {
      if (mark.endsWith(u'↑'))
        Set_Rev_Tree(0);
      else if (mark.startsWith(u'↓'))
        Set_Ref_Tree(0);
    }
    Mod_Post::MMn_ACrFg = false;
  } else if (MMn_CrtMd.isEmpty()) {
    if (mark.startsWith(u'↓'))
      Set_Ref_Tree(0);
    else if (mark.endsWith(u'↑'))
      Set_Rev_Tree(0);
  } else if (Mod_Ref::MRf_RefCh || FVl_FstFg) {
    // The change flag is taken back before the rebuild. The open branches are saved by node
    // number, so this has to happen while the old tree still stands, and they are restored right
    // after the new one is built.
    Mod_Ref::MRf_RefCh = false;
    if (!FVl_FstFg) Sav_Nod_Exp();
    rebuild(settingOf(SI::CrtMod), 1);
    Set_Nod_Exp();
    if (Node* n = tree_->SelectedItem()) {
      // Repeats the click on the restored selection, so the detail view matches the new tree. The
      // flag lets this call pass the test in FTv_Chart_NodeClick that otherwise wants a left mouse
      // press.
      MMn_NdcFg = true;
      FTv_Chart_NodeClick(*n);
      MMn_NdcFg = false;
    }
  }
  tree_->Refresh();
  Ctl_Cmd_Btn();
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}

void Frm_Chart::Run_Focus_Timer() {
  VB_PLACE("Frm_Chart -> Run_Focus_Timer");
  // Window state 1 is minimised; no refresh or focus change takes place then.
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) return;
  // Refreshes when the information is marked as out of date or when the timer check asks for it
  // with action 1.
  if (!Mod_Form::MMn_IfmOK || action == 1) Get_Inform();
  if (pointer == 0) return;
  const Control* active = ActiveControl();
  // The focus goes to the tree or the detail view when the reported handle is its own, and not if
  // it is active already, since setting it again would raise needless focus events.
  if (pointer == tree_->hWnd() && tree_->Enabled() && active != tree_)
    tree_->SetFocus();
  else if (pointer == info_->hWnd() && active != info_)
    info_->SetFocus();
}

// Picks the chart by mode: 2 draws the callers, 3 the unreferenced procedures, and any other
// value, 1 included, the calls. The buttons start a new chart with flag 0; the redraws of an
// existing chart pass 1.
void Frm_Chart::rebuild(int mode, int flag) {
  if (mode == 2)
    Set_Rev_Tree(flag);
  else if (mode == 3)
    Set_NRf_Tree(flag);
  else
    Set_Ref_Tree(flag);
}

// Decides whether the procedure at the caret can be charted, and tells the user if not. On true,
// the MRf names filled here stand ready for the tree builders that the two buttons call next.
bool Frm_Chart::Chk_Dsp_Mem(const QString& button) {
  Get_ACp_Inf();
  // Chk_Api_Def runs just for the declaration section, so an API name left from an earlier call
  // has to be cleared first. Otherwise FBt_Normal would be refused in an ordinary procedure.
  Mod_Ref::MRf_ApiNm.clear();
  if (MRf_MemNm == QLatin1String("%Declare")) Chk_Api_Def();
  if (button == QLatin1String("FBt_Normal") &&
      (MRf_MemNm == QLatin1String("%Declare") || !Mod_Ref::MRf_ApiNm.isEmpty())) {
    Srv_Dsp_Msg(QStringLiteral("モジュール宣言部にキャレット(カーソル)が設定されているため表示できません。|") +
                    QStringLiteral("キャレットの位置を、表示対象プロシージャに移動してから実行してください。   |"),
                3, 0, 0, Name());
    return false;
  }
  // The member name is tested as it stands after Chk_Api_Def, and an API name is no reason for
  // refusal here: as the message says, an API declaration is a valid place for showing references.
  if (button == QLatin1String("FBt_Reverce") && MRf_MemNm == QLatin1String("%Declare")) {
    // The refusal reads as it always has, doubled particle included.
    Srv_Dsp_Msg(QStringLiteral("モジュール宣言部にキャレット(カーソル)がが設定されているため表示できません。|") +
                    QStringLiteral("キャレットの位置を、表示対象プロシージャまたはＡＰＩ宣言文に移動してから実行してください。   |"),
                3, 0, 0, Name());
    return false;
  }
  return true;
}

void Frm_Chart::FBt_Normal_Click() {
  if (Chk_Dsp_Mem(QStringLiteral("FBt_Normal"))) Set_Ref_Tree(0);
}

void Frm_Chart::FBt_Reverce_Click() {
  if (Chk_Dsp_Mem(QStringLiteral("FBt_Reverce"))) Set_Rev_Tree(0);
}

void Frm_Chart::FBt_NoRef_Click() {
  // No caret check is needed as for the other two charts: this one covers the module being edited,
  // so the declaration section will do as well.
  Get_ACp_Inf();
  Set_NRf_Tree(0);
}

void Frm_Chart::FBt_Node_Click() { Dsp_PUp_Dsp(); }

void Frm_Chart::FBt_SLine_Click() {
  // Without a remembered origin there is nowhere to go back to. Otherwise the shared names are set
  // before Set_Prc_Pos, and FVl_OrgLn is passed as a line counted from the procedure's start.
  if (FVl_OrgMd.isEmpty()) return;
  MRf_MdlNm = FVl_OrgMd;
  MRf_MemNm = FVl_OrgMm;
  Set_Prc_Pos(FVl_OrgLn, QString());
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Chart::FCk_CmpDs_Click() {
  MMn_CrtCm = at<CheckBox>(*this, "FCk_CmpDs").Value();
  // The value is stored in any case, but the redraw needs a charted procedure and must not run
  // while Form_Load is setting the box.
  if (!MMn_EvtGd && !MMn_CrtMd.isEmpty()) rebuild(settingOf(SI::CrtMod), 1);
}

void Frm_Chart::FCx_DspLv_Click() {
  // ListIndex is -1 when nothing is selected; the maximum turns that into 0, the " -" entry.
  MMn_CrtLv = std::max(0, at<ComboBox>(*this, "FCx_DspLv").ListIndex());
  if (!MMn_EvtGd && !MMn_CrtMd.isEmpty()) rebuild(settingOf(SI::CrtMod), 1);
}

void Frm_Chart::FCk_Info_Click() {
  auto& box = at<CheckBox>(*this, "FCk_Info");
  MMn_CrtDt = box.Value();
  // The tip names what the next click will do, so the checked state gets the text for hiding. It
  // is set before the guard test and so also follows a click raised during loading.
  box.setToolTipText(QStringLiteral("参照情報ビューを") +
                     (MMn_CrtDt == 1 ? QStringLiteral("非表示に") : QStringLiteral("表示")) + QStringLiteral("します"));
  if (MMn_EvtGd) return;
  at<PictureBox>(*this, "FPc_Item2").setVisible(MMn_CrtDt == 1);
  FPc_Base_Resize();
}

// --- header rows, placeholder, command states ---------------------------------------------------------------------

void Frm_Chart::Ctl_Cmd_Btn() {
  // Refreshes the parts of the window that depend on the caret and the chart: both header rows,
  // the hint bar, the buttons and the layout. It works through the shared MRf fields and
  // overwrites them several times, so the order of its blocks matters.
  Get_ACp_Inf();
  Mod_Ref::MRf_ApiNm.clear();
  if (MRf_MemNm == QLatin1String("%Declare")) Chk_Api_Def();
  // Copies are taken because paintRow loads other procedures into the same shared fields.
  const QString caretMdl = MRf_MdlNm, caretMem = MRf_MemNm;
  const QString mark = Mod_Ref::Set_Ref_Mrk(caretMdl, caretMem);
  const auto& si = Mod_SysInf::SysInf;
  const qint64 clrPrc = si.get(SI::ClrPrc), clrMdl = si.get(SI::ClrMdl), clrCmt = si.get(SI::ClrCmt);

  // The labels size themselves to their texts and each starts where the previous one ends, so this
  // has to run after the row's captions are set.
  auto placeRow = [this](int i) {
    auto& sel = at<PictureBox>(*this, "FPc_SelMM", i);
    auto& icon = at<PictureBox>(*this, "FPc_MemIM", i);
    auto& name = at<Label>(*this, "FLb_MemNm", i);
    auto& module = at<Label>(*this, "FLb_MdlNm", i);
    auto& comment = at<Label>(*this, "FLb_MemTx", i);
    icon.setTop((sel.ScaleHeight() - icon.Height()) / 2);
    name.Move(icon.Left() + icon.Width() + 120, (sel.ScaleHeight() - name.Height()) / 2);
    module.Move(name.Left() + name.Width(), name.Top());
    comment.Move(module.Left() + module.Width(), name.Top());
  };
  // Besides colouring the row and its icon, this loads the given procedure into the shared fields.
  // Both callers read MRf_MemCm right afterwards for the comment, so row 1 must be finished before
  // row 0 is painted.
  auto paintRow = [&](int i, const QString& module, const QString& member, qint64 colour) {
    at<PictureBox>(*this, "FPc_SelMM", i).setBackColor(colour);
    at<PictureBox>(*this, "FPc_CurPX", i).setBackColor(colour);
    Set_Mem_Fld(module, member);
    const QString key = Set_Mem_Img();
    auto& icon = at<PictureBox>(*this, "FPc_MemIM", i);
    icon.setBackColor(colour);
    // The icon is prepared anew in the row's colour at each call. If the image list or the key is
    // not found, the picture stays as it was.
    if (auto* images = find<ImageList>(QStringLiteral("FIm_Menu1")))
      if (const ListImage* img = images->ListImages().find(key))
        icon.setPicture(::Rev_Fil_Clr(img->Picture(), quint32(colour)));
  };

  // Row 1: the procedure being edited.
  const bool differs = !MMn_CrtMd.isEmpty() && (MMn_CrtMd != caretMdl || MMn_CrtMm != caretMem);
  const qint64 rowColour = differs ? kPaleYellow : kWhite;
  paintRow(1, caretMdl, caretMem, rowColour);
  {
    auto& name = at<Label>(*this, "FLb_MemNm", 1);
    // The Tag keeps the plain name, while the caption may show a replacement such as the text for
    // the declaration section. Code that needs the name should read the Tag.
    name.setTag(caretMem);
    name.setCaption(caretMem == QLatin1String("%Declare") ? QStringLiteral("【宣言部】") : caretMem);
    name.setForeColor(clrPrc);
    auto& module = at<Label>(*this, "FLb_MdlNm", 1);
    module.setTag(caretMdl);
    module.setCaption(QStringLiteral("（") + caretMdl + QStringLiteral("）"));
    module.setForeColor(clrMdl);
    auto& comment = at<Label>(*this, "FLb_MemTx", 1);
    comment.setCaption(Mod_Ref::MRf_MemCm);
    comment.setToolTipText(Mod_Ref::MRf_MemCm);
    comment.setForeColor(clrCmt);
    at<PictureBox>(*this, "FPc_MemIM", 1).setVisible(!caretMdl.isEmpty());
    placeRow(1);
  }
  // Row 0: the procedure shown.
  if (!MMn_CrtMm.isEmpty()) {
    paintRow(0, MMn_CrtMd, MMn_CrtMm, kWhite);
    // If both rows would name the same procedure, row 0 shows just an arrow and hides its icon,
    // module and comment. Its tags still hold the real names.
    const bool same = !differs;
    auto& name = at<Label>(*this, "FLb_MemNm", 0);
    name.setTag(MMn_CrtMm);
    name.setCaption(same ? QStringLiteral("↑")
                         : MMn_CrtMm == QLatin1String("%Declare") ? QStringLiteral("【宣言部】")
                                                                  : MMn_CrtMm);
    name.setForeColor(clrPrc);
    auto& module = at<Label>(*this, "FLb_MdlNm", 0);
    module.setTag(MMn_CrtMd);
    module.setCaption(QStringLiteral("（") + MMn_CrtMd + QStringLiteral("）"));
    module.setForeColor(clrMdl);
    auto& comment = at<Label>(*this, "FLb_MemTx", 0);
    comment.setCaption(Mod_Ref::MRf_MemCm);
    comment.setForeColor(clrCmt);
    for (Control* c : std::initializer_list<Control*>{&at<PictureBox>(*this, "FPc_MemIM", 0), &module, &comment})
      c->setVisible(!same);
    placeRow(0);
  }

  if (MMn_CrtMd.isEmpty()) {
    // paintRow may have changed the shared names, so the caret's procedure is put back before
    // Set_Ope_Msg is called.
    MRf_MdlNm = caretMdl;
    MRf_MemNm = caretMem;
    Set_Ope_Msg();
  }
  // The hint bar comes with the first chart that leaves error-handler calls out and stays while the window is
  // loaded; a window loaded anew starts without it.
  if (!MMn_CrtMd.isEmpty() && settingOf(SI::DspEP) == 1) {
    at<Label>(*this, "FLb_DspMs").setCaption(QStringLiteral("エラー処理部のプロシージャは非表示に設定されています。"));
    // Making the bar visible does not give it room by itself; the FPc_Base_Resize call near the
    // end of this method shortens the detail text for it.
    at<PictureBox>(*this, "FPc_DspEP").setVisible(true);
  }

  // Reads the caret again, because painting row 0 has left the charted procedure in the shared
  // fields, and the tests below compare the caret with the origin.
  Get_ACp_Inf();
  const int mode = settingOf(SI::CrtMod);
  const bool away = MRf_MdlNm != FVl_OrgMd || MRf_MemNm != FVl_OrgMm;
  // A button is off when its chart has nothing to show or is the one already shown. With the mark
  // "↓", mode 1 and the caret in the procedure of origin, it is disabled; in mode 2, or with the
  // caret elsewhere, it is enabled.
  at<CommandButton>(*this, "FBt_Normal").setEnabled(mark.contains(u'↓') && (away || mode != 1));
  at<CommandButton>(*this, "FBt_Reverce").setEnabled(mark.contains(u'↑') && (away || mode != 2));
  const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(MRf_MdlNm);
  // The module may be unknown to the analysis, in which case entry is null and the button stays
  // off.
  at<CommandButton>(*this, "FBt_NoRef").setEnabled(entry && entry->Mem.count() > 0);
  for (const char* n : {"FBt_Node", "FCk_CmpDs", "FCx_DspLv", "FLb_DspLv"}) at<Control>(*this, n).setEnabled(MMn_CrtFl);
  at<CommandButton>(*this, "FBt_SLine")
      .setEnabled(away || Mod_Ref::MRf_LinNo - Mod_Ref::MRf_MemSL + 1 != FVl_OrgLn);
  FPc_Base_Resize();
  Mod_Entry::Set_Cmd_Img(this);
}

// --- tree events and the pop-up menu ------------------------------------------------------------------------------

void Frm_Chart::FTv_Chart_MouseDown(int button, int, double, double) {
  // Both values describe the current press and are read later by the release and by the node
  // click, so they are reset before either can come.
  FVl_TglFg = false;
  FVl_MsBtn = button;
  // The tree's own press selects the row under it; a right click on a label must leave the selection as it was.
  if (button == 2) {
    const Node* selected = tree_->SelectedItem();
    // Nodes count from 1, so 0 stands for no selection. On release over a label the number is
    // checked against the node count and then selected again; if it does not fit, the selection is
    // cleared.
    pressSelected_ = selected ? selected->Index() : 0;
  }
}

// Tells whether x lies between the start of the row's item and the right edge of the box drawn for
// the label. The point is converted to pixels and then to the viewport, because visualRect answers
// in viewport coordinates. With an item starting at 40 and a label ending at 180, 100 counts as on
// the label and 200 does not.
bool Frm_Chart::onLabel(Node& node, double x, double y) const {
  QTreeView* view = tree_->view();
  const QPoint p = view->viewport()->mapFrom(view, QPoint(toPixels(x), toPixels(y)));
  const QRect item = view->visualRect(view->indexAt(p));
  return p.x() >= item.left() && p.x() <= labelBox(node, item).right();
}

void Frm_Chart::FTv_Chart_MouseUp(int button, int, double x, double y) {
  // The press has just opened or closed a branch, so it neither selects a node nor opens the menu.
  if (FVl_TglFg) {
    FVl_TglFg = false;
    return;
  }
  // The tree finds the node of the whole row; its own node click serves a left press anywhere on it.
  Node* hit = tree_->HitTest(x, y);
  if (!hit) {
    Node* found = nullptr;
    // Looks for the row's node by testing points along the same height. The step is the
    // indentation but at least 15, so it cannot be 0 and the loop ends; with 300 it makes at most
    // 67 tests, from 0 to 19800.
    const int step = std::max(tree_->Indentation(), 15);
    for (double x2 = 0; x2 <= 20000 && !found; x2 += step) found = tree_->HitTest(x2, y);
    if (found) {
      if (button == 1) {
        MMn_NdcFg = true;
        FTv_Chart_NodeClick(*found);
        MMn_NdcFg = false;
      } else if (button == 2) {
        found->setSelected(true);
      }
    }
  } else if (button == 2) {
    // Beside the label the right button selects the row's node; on the label (or its icon) it selects nothing.
    if (!onLabel(*hit, x, y))
      hit->setSelected(true);
    else if (pressSelected_ > 0 && pressSelected_ <= tree_->Nodes().Count())
      tree_->Nodes().Item(pressSelected_).setSelected(true);
    else
      tree_->setSelectedItem(nullptr);
  }
  // Comes last, so the selection is settled before the menu opens.
  if (button == 2) Dsp_PUp_Mnu(QStringLiteral("C"));
}

void Frm_Chart::FTv_Chart_NodeClick(Node& node) {
  // A click counts if the left button was pressed and no branch was toggled. MMn_NdcFg overrides
  // both conditions for the calls made from code, which set it just around the call.
  if ((FVl_TglFg || FVl_MsBtn != 1) && !MMn_NdcFg) return;
  // Node 2 carries the charted procedure as its key; if that procedure no longer exists, the click
  // ends here with the display unchanged.
  if (node.Index() == 2 && !Chk_Prc_Exs(node.Key(), 0)) return;
  const Hourglass wait;
  const QString tag = node.Tag();
  // The first letter of the tag gives the kind of node and the rest the module: "PModule1" is a
  // procedure of Module1. M nodes have the module in their key instead. P nodes can move the caret
  // in the code, while M and R nodes update just the shared names and the details.
  if (tag.startsWith(u'M')) {
    MRf_MdlNm = node.Key();
    Set_Des_Inf(&node);
  } else if (tag.startsWith(u'P')) {
    Set_Des_Inf(&node);
    const QString module = tag.mid(1), member = Ext_Obj_Nam(node.Text());
    Get_ACp_Inf();
    // The caret is moved when it is in another procedure; if it is already in the clicked one, its
    // line is left alone. The shared fields are filled before the existence check and the jump.
    if (MRf_MdlNm != module || MRf_MemNm != member) {
      Set_Mem_Fld(module, member);
      if (Chk_Prc_Exs(module + QLatin1Char('.') + member, 1)) Set_Prc_Pos(0, member);
    }
  } else if (tag.startsWith(u'R')) {
    MRf_MdlNm = tag.mid(1);
    MRf_MemNm = Ext_Obj_Nam(node.Text());
    Set_Des_Inf(&node);
  }
  Ctl_Cmd_Btn();
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}

void Frm_Chart::Dsp_PUp_Mnu(const QString& kind) {
  // GetKeyState is negative while a key is down, and 1 is the left mouse button: no menu opens
  // during a left press, nor without a chart.
  if (win32::GetKeyState(1) < 0 || !MMn_CrtFl) return;
  const bool chart = kind == QLatin1String("C");
  const bool rich = settingOf(SI::CCpSc) == 1;
  try {
    at<Menu>(*this, "FMn_Normal").setVisible(chart);
    // The menu items copy the state of the buttons, so they are as current as the last run of
    // Ctl_Cmd_Btn.
    at<Menu>(*this, "FMn_Normal").setEnabled(at<CommandButton>(*this, "FBt_Normal").Enabled());
    at<Menu>(*this, "FMn_Reverce").setVisible(chart);
    at<Menu>(*this, "FMn_Reverce").setEnabled(at<CommandButton>(*this, "FBt_Reverce").Enabled());
    at<Menu>(*this, "FMn_SepP1").setVisible(chart);
    at<Menu>(*this, "FMn_Copy", 0).setVisible(chart);
    at<Menu>(*this, "FMn_Copy", 1).setVisible(chart && rich);
    at<Menu>(*this, "FMn_LCopy", 0).setVisible(!chart);
    at<Menu>(*this, "FMn_LCopy", 1).setVisible(!chart && rich);
  } catch (...) {
    return;
  }
  Mod_Form::Pop_Up_Mnu(*this, at<Menu>(*this, "FMn_Popup"));
}

// --- display editing ----------------------------------------------------------------------------------------------

void Frm_Chart::Sav_Nod_Exp() {
  VB_PLACE("Frm_Chart -> Sav_Nod_Exp");
  // If nothing is selected, MMn_CrtSx keeps its earlier value.
  Ign_Err([&] {
    if (Node* sel = tree_->SelectedItem()) MMn_CrtSx = sel->Index();
  });
  // An existing but empty list means that the state was saved with no branch open, whereas an
  // unset one means that nothing was saved; Set_Nod_Exp and FMn_Expand_Click rely on the
  // difference.
  MMn_CrtEx.emplace();
  Ign_Err([&] {
    auto& nodes = tree_->Nodes();
    for (int i = 1; i <= nodes.Count(); ++i)
      if (nodes.Item(i).Expanded()) MMn_CrtEx->push_back(i);
  });
}

void Frm_Chart::Set_Nod_Exp() {
  VB_PLACE("Frm_Chart -> Set_Nod_Exp");
  if (!MMn_CrtEx) return;
  // The tree is hidden during the changes to avoid a repaint for each branch, and shown again at
  // the end.
  tree_->setVisible(false);
  auto& nodes = tree_->Nodes();
  // The numbers come from the tree before the rebuild. Failures are ignored one at a time, so a
  // number that no longer exists does not keep the remaining branches closed.
  for (int index : *MMn_CrtEx) Ign_Err([&] { nodes.Item(index).setExpanded(true); });
  // The saved list is used once. FMn_Expand_Click sees it unset afterwards and saves anew.
  MMn_CrtEx.reset();
  Ign_Err([&] { nodes.Item(MMn_CrtSx).setSelected(true); });
  tree_->setVisible(true);
}

void Frm_Chart::Rev_Nod_Opn(bool open) {
  VB_PLACE("Frm_Chart -> Rev_Nod_Opn");
  Node* selected = tree_->SelectedItem();
  if (!selected) return;
  const Hourglass wait;
  tree_->setVisible(false);
  auto& nodes = tree_->Nodes();
  // With the top node selected, the work starts at node 2 if there is one, that is, at the charted
  // procedure.
  Node* start = selected->Index() == 1 && nodes.Count() >= 2 ? &nodes.Item(2) : selected;
  // Node 2 is opened even when closing, so its direct children stay in view and just the branches
  // below them are folded.
  start->setExpanded(start->Index() == 2 ? true : open);
  // Depth first without recursion; the stack grows as deep as the branch goes.
  std::vector<Node*> stack;
  for (Node* c : start->childNodes()) stack.push_back(c);
  // The last element is taken first, so the children are put on the stack in reverse to be handled
  // in the tree's own order.
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->setExpanded(open);
    const auto& kids = n->childNodes();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  selected->EnsureVisible();
  tree_->setVisible(true);
}

void Frm_Chart::Dsp_PUp_Dsp() {
  VB_PLACE("Frm_Chart -> Dsp_PUp_Dsp");
  if (win32::GetKeyState(1) < 0 || !MMn_CrtFl) return;
  auto& nodes = tree_->Nodes();
  Node* ref = tree_->SelectedItem();
  // Without a selection, the charted procedure in node 2 decides which entries are available.
  if (!ref && nodes.Count() >= 2) ref = &nodes.Item(2);
  if (!ref) return;
  const bool children = ref->Children() > 0;
  at<Menu>(*this, "FMn_Open").setEnabled(children);
  at<Menu>(*this, "FMn_Close").setEnabled(children);
  // Nodes 1 and 2 have no route above them worth cutting. FVl_PrnFg is true while the tree is cut,
  // so cutting and restoring are offered in turn.
  at<Menu>(*this, "FMn_Select").setEnabled(ref->Index() > 2 && !FVl_PrnFg);
  at<Menu>(*this, "FMn_Expand").setEnabled(FVl_PrnFg);
  Mod_Form::Pop_Up_Mnu(*this, at<Menu>(*this, "FMn_DspEd"));
}

void Frm_Chart::FMn_Select_Click() {
  Node* selected = tree_->SelectedItem();
  if (!selected) return;
  const Hourglass wait;
  tree_->setVisible(false);
  // Has to run before the removal: it saves node numbers of the full tree, and removing a node
  // shifts the numbers after it.
  Sav_Nod_Exp();
  auto& nodes = tree_->Nodes();
  // Climbs from the selected node to the top and removes the siblings at each level, which leaves
  // the one route to the node and the branch below it.
  for (Node* node = selected; node;) {
    // The keys are collected first, because removing a node while following Next would break the
    // walk. They are copied as strings, so they stay valid after their nodes are gone.
    std::vector<QString> gone;
    for (Node* s = node->FirstSibling(); s; s = s->Next())
      if (s != node) gone.push_back(s->Key());
    for (const QString& key : gone) nodes.Remove(key);
    node = node->Parent();
  }
  tree_->setVisible(true);
  FVl_PrnFg = true;
}

void Frm_Chart::FMn_Expand_Click() {
  const Hourglass wait;
  // Normally the state saved by FMn_Select_Click is still there and describes the full tree; if it
  // has been used up, the present state is saved instead.
  if (!MMn_CrtEx) Sav_Nod_Exp();
  // Kept in local copies because the rebuild may change the shared values; they are put back
  // before Set_Nod_Exp reads them.
  const std::optional<std::vector<int>> memory = MMn_CrtEx;
  const int selected = MMn_CrtSx;
  rebuild(settingOf(SI::CrtMod), 1);
  MMn_CrtEx = memory;
  MMn_CrtSx = selected;
  Set_Nod_Exp();
  if (Node* n = tree_->SelectedItem()) {
    MMn_NdcFg = true;
    FTv_Chart_NodeClick(*n);
    MMn_NdcFg = false;
  }
  // Cleared at the very end, so if the rebuild fails, the tree still counts as cut and the menu
  // offers the restoring entry again.
  FVl_PrnFg = false;
}
