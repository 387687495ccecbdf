/*
 * Lists procedures in one of two modes: the change history in MMn_PrcHs, or the members of all
 * modules that pass a filter. MMn_MovMd holds the mode, and the text typed into the filter box
 * switches it. Set_MovLs rebuilds the list for both, adding each row through Set_Mov_Lin and
 * leaving order and module column to Set_Mov_Seq. Member data travels between these methods in the
 * MRf_ globals, so the calls that set them must come directly before those that read them. A row's
 * key, module "." member, leads back to the code for a jump and to the history for reordering and
 * deleting.
 */
#include "features/history/frm_move.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/caret_name.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/list_copy.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/services/sub_text.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/forms_base.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/input_state.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_form.h"

#include <QTimer>

#include <utility>

using namespace vb::forms;
using namespace Mod_Ref;
using namespace Mod_Move;
namespace SI = store::SI;

namespace {

const QString kDeclare = QStringLiteral("%Declare");
const QString kDeclareText = QStringLiteral("【宣言部】");
const QString kTitle = QStringLiteral("プロシージャ変更履歴");
constexpr qint64 kRed = 0x0000FF;  // RGB(255, 0, 0)

store::SysInfRecord& si() { return Mod_SysInf::SysInf; }
qint64 colour(store::Field<store::SysInfTag, store::FieldType::Long> f) { return qint64(si().get(f)); }
// Reads the mode and not the filter text: a filter that begins with ":" narrows the history and
// still counts as history mode.
bool historyMode() { return MMn_MovMd == QLatin1String("0"); }
// Index into MMn_MovSM and MMn_MovSN, which remember the chosen row separately for each mode.
int modeIndex() { return historyMode() ? 0 : 1; }

// A word of the filter against its target: a "*" makes it a pattern anchored at both ends, otherwise it is
// looked for anywhere; both ignore case alone, so full width or the other kana is another text.
bool wordMatches(const QString& word, const QString& target) {
  // A lone "/" or "." in the filter, or two blanks in a row, arrives here as an empty word and
  // must not exclude anything.
  if (word.isEmpty()) return true;
  // "Get*" matches "GetName" but not "Forget", while plain "get" matches both.
  if (word.contains(QLatin1Char('*'))) return vb::Like(vb::UCase(target), vb::UCase(word));
  return vb::UCase(target).contains(vb::UCase(word));
}

// Creates the collection on first use, so callers need no null test. Its positions count from 1.
vb::KeyedCollection<QString>& history() {
  if (!Mod_Main::MMn_PrcHs) Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();
  return *Mod_Main::MMn_PrcHs;
}

// The history item of a row key (module "." member), found by its qualified text whatever key it was saved under.
int historyIndex(const QString& rowKey) {
  // The first five characters of an item are the recorded line and the rest is the qualified name:
  // "00012Module1.Main" is found as "Module1.Main". As positions begin at 1, the 0 returned below
  // means not found.
  auto& h = history();
  for (int i = 1; i <= h.Count(); ++i)
    if (h.Item(i).mid(5).compare(rowKey, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

// Turns the order A, B, C into C, A, B for the key of C, keeping the item's text and collection
// key. A row key that is not in the history changes nothing.
void moveToFront(const QString& rowKey) {
  auto& h = history();
  const int i = historyIndex(rowKey);
  if (i == 0) return;
  const QString item = h.Item(i), key = h.KeyAt(i);
  // Removed before it is added again, since the same key cannot be in the collection twice. When
  // it was the sole item, no position 1 is left to insert before, hence the plain Add.
  h.Remove(i);
  if (h.Count() > 0)
    h.Add(item, key, 1);
  else
    h.Add(item, key);
}

void removeFromHistory(const QString& rowKey) {
  if (const int i = historyIndex(rowKey)) history().Remove(i);
}

// Shifts each digit from '0' onwards to the full-width digits from U+FF10 onwards, so 12 becomes
// "１２".
QString fullWidth(int n) {
  QString s = QString::number(n);
  for (QChar& c : s) c = QChar(c.unicode() - '0' + 0xFF10);
  return s;
}

using frm::setTimer;

}  // namespace

namespace Mod_Move {

// Back to history mode with an empty filter and no remembered row in either mode.
void reset() {
  MMn_MovMd = QStringLiteral("0");
  MMn_MovFt.clear();
  for (int i = 0; i < 2; ++i) {
    MMn_MovSM[i].clear();
    MMn_MovSN[i].clear();
  }
}

// All words must match, and the first character says where: "/" the module, "." the comment and
// name together, anything else the member name. "/Mod* .save load" asks for a module beginning
// with "Mod", "save" in the comment or name, and "load" in the name. Without words everything
// passes.
bool Chk_Mov_Flt(const QStringList& words, const QString& module, const QString& member, const QString& comment) {
  for (const QString& w : words) {
    if (w.startsWith(QLatin1Char('/'))) {
      if (!wordMatches(w.mid(1), module)) return false;
    } else if (w.startsWith(QLatin1Char('.'))) {
      // The two are joined into one text, so a pattern with "*" is anchored at the start of the
      // comment and at the end of the name.
      if (!wordMatches(w.mid(1), comment + QLatin1Char(' ') + member)) return false;
    } else if (!wordMatches(w, member)) {
      return false;
    }
  }
  return true;
}

// Values above 6 mean sorted by module, and 7 less is the order to return to. In history mode
// column 1 switches between 0, the order of registration, and 1, by name. From 1, a click on
// column 4 gives 8, and a click on column 1 or 4 then gives 1 again. Other columns leave the value
// alone.
int Nxt_Mov_Seq(int seq, int column, bool historyModeNow) {
  if (column == 1) {
    if (seq > 6) return seq - 7;
    if (historyModeNow) return seq == 0 ? 1 : 0;
    return seq;
  }
  if (column == 4) return seq > 6 ? seq - 7 : seq + 7;
  return seq;
}

}  // namespace Mod_Move

// Builds the command strip, the list, the drop-down of earlier filters and the pop-up menus, and
// connects their events. Fonts, colours and column widths come from the settings when the window
// loads.
Frm_Move::Frm_Move() : ToolForm(QStringLiteral("Frm_Move")) {
  setKeyPreview(true);
  setTag(QStringLiteral("1500"));
  addStandardControls();
  addCodeScrollBar();

  auto& cmd = addPanel(QStringLiteral("FPc_CmdBt"), nullptr, 0, 0, 9000, 420);
  auto& clear = add<CommandButton>(QStringLiteral("FBt_ClrCh"), &cmd);
  clear.setCaption(QStringLiteral("変更履歴を表示(&R)"));
  clear.setToolTipText(QStringLiteral("選択を解除し変更履歴を表示します"));
  clear.Move(60, 45, 1860, 330);
  clear.Click.connect([this] { guarded(QStringLiteral("FBt_ClrCh_Click"), [this] { FBt_ClrCh_Click(); }); });
  const Mod_Form::SelRow sel = Mod_Form::Bld_Sel_Row(*this, cmd, {.top = 45, .height = 330, .captionLeft = 1950,
      .captionWidth = 1260, .frameLeft = 3240, .frameWidth = 2600, .textWidth = 2500, .textHeight = 270, .markLeft = 5870,
      .markWidth = 240});
  auto& box = sel.text;
  box.Change.connect([this] { guarded(QStringLiteral("FTx_SelCh_Change"), [this] { FTx_SelCh_Change(); }); });
  box.KeyPress.connect([this](int& k) { guarded(QStringLiteral("FTx_SelCh_KeyPress"), [&] { FTx_SelCh_KeyPress(k); }); });
  box.KeyUp.connect([this](int& k, int shift) {
    // Key 40 is the down arrow, which leads from the filter box into the list.
    if (k == 40 && shift == 0) list().SetFocus();
    // The comma keeps both calls under the one condition, so Ctrl+A alone selects the whole text.
    if (k == 'A' && shift == 2) filter().setSelStart(0), filter().setSelLength(int(filter().Text().size()));
  });
  sel.mark.MouseMove.connect([this](int, int, double, double) {
    auto& dd = *find<ListView>(QStringLiteral("FLv_DDLst"));
    // The pointer moving over the mark opens the drop-down. The event repeats with each movement,
    // so a list that is already open is left as it is.
    if (dd.Visible()) return;
    dd.setTag(QStringLiteral("Mouse"));
    guarded(QStringLiteral("FPc_DDLIx_MouseMove"), [this] { Dsp_DDL_Viw(); });
  });
  auto& api = add<CheckBox>(QStringLiteral("FCk_ScApi"), &cmd);
  api.setCaption(QStringLiteral("APIを含める(&A)"));
  api.Move(6200, 75, 1800, 270);
  api.setValue(1);
  api.Click.connect([this] {
    // The check box has a say only in filter mode, where Set_MovLs reads it; the history needs no
    // rebuild for it.
    if (setting_ || historyMode()) return;
    guarded(QStringLiteral("FCk_ScApi_Click"), [this] { Set_MovLs(); });
  });

  auto& base = add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  auto& lv = add<ListView>(QStringLiteral("FLv_Move"), &base);
  lv.setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));
  lv.setHideSelection(false);
  lv.ItemClick.connect([this](ListItem& item) {
    // Reads the flag and clears it in one step, so one click after a check is ignored and the next
    // one jumps again.
    if (std::exchange(checkClick_, false)) return;
    guarded(QStringLiteral("FLv_Move_ItemClick"), [&] { FLv_Move_ItemClick(item); });
  });
  lv.ItemCheck.connect([this](ListItem&) {
    // Ticking a row's check box can also raise ItemClick, which must not jump to the code. The
    // timer of 0 lowers the flag once control is back in the event loop, so a tick without
    // ItemClick does not swallow a later click.
    checkClick_ = true;
    QTimer::singleShot(0, this, [this] { checkClick_ = false; });
  });
  lv.ColumnClick.connect([this](ColumnHeader& h) {
    guarded(QStringLiteral("FLv_Move_ColumnClick"), [&] { FLv_Move_ColumnClick(h.Index()); });
  });
  lv.KeyPress.connect([this](int& k) { guarded(QStringLiteral("FLv_Move_KeyPress"), [&] { FLv_Move_KeyPress(k); }); });
  lv.KeyUp.connect([this](int& k, int s) { guarded(QStringLiteral("FLv_Move_KeyUp"), [&] { FLv_Move_KeyUp(k, s); }); });
  lv.MouseDown.connect([this](int button, int shift, double x, double y) {
    if (button != 1 || shift != 0) return;
    // An unmodified left press acts like a click on the row that Sel_LVw_Row reports, so the jump
    // need not wait for the button's release.
    guarded(QStringLiteral("FLv_Move_MouseDown"), [&] {
      if (Mod_Form::Sel_LVw_Row(list(), x, y))
        if (ListItem* item = list().SelectedItem()) FLv_Move_ItemClick(*item);
    });
  });
  lv.MouseUp.connect([this](int b, int s, double x, double y) {
    guarded(QStringLiteral("FLv_Move_MouseUp"), [&] { FLv_Move_MouseUp(b, s, x, y); });
  });
  lv.GotFocus.connect([this] { Mod_Form::Set_Lst_Pos(list()); });
  lv.LostFocus.connect([this] { Mod_Form::Set_Lst_Pos(list()); });

  auto& dd = add<ListView>(QStringLiteral("FLv_DDLst"));
  dd.setVisible(false);
  dd.ColumnHeaders().Add(std::nullopt, QString(), QString(), 1000);
  dd.ItemClick.connect([this](ListItem& item) {
    // A row picked with the right button is meant for the delete menu and must not replace the
    // filter.
    if (Frm_Shared::MPs_RBtFg) return;
    guarded(QStringLiteral("FLv_DDLst_ItemClick"), [&] {
      // Drops the blank that Dsp_DDL_Viw puts before each entry. Setting the text raises the box's
      // Change event, which starts the search.
      filter().setText(item.Text().mid(1));
      filter().setSelStart(int(filter().Text().size()));
      // Behind the other controls the list stays open, out of sight, until it loses the focus or the pointer
      // leaves it.
      auto& d = *find<ListView>(QStringLiteral("FLv_DDLst"));
      Ign_Err([&] {
        d.ZOrder(1);
        d.setSelectedItem(nullptr);
      });
    });
  });
  dd.KeyUp.connect([this](int& k, int) {
    auto& d = *find<ListView>(QStringLiteral("FLv_DDLst"));
    // Enter closes the drop-down and passes the focus on; it does not set the filter itself.
    if (k != 13 || !d.SelectedItem()) return;
    d.setVisible(false);
    focusListOrFilter();
  });
  dd.MouseUp.connect([this](int button, int, double, double) {
    auto& d = *find<ListView>(QStringLiteral("FLv_DDLst"));
    if (button != 2 || !d.SelectedItem()) return;
    Mod_Form::Pop_Up_Mnu(*this, *find<Menu>(QStringLiteral("FMn_PopLD")));
  });
  dd.LostFocus.connect([this] { find<ListView>(QStringLiteral("FLv_DDLst"))->setVisible(false); });

  Mod_Form::Bld_Del_Mnu(*this, [this] { FMn_LstDl_Click(); });
  Menu& pop = Mod_Form::Add_Pop_Mnu(*this, QStringLiteral("FMn_Popup"), QStringLiteral("ポップアップメニュー"));
  Mod_Form::MenuItems menu(*this, pop);
  const auto item = [&](const char* name, const char* caption, std::optional<int> index = {}) -> Menu& {
    return menu.item(QString::fromLatin1(name), QString::fromUtf8(caption), index);
  };
  item("FMn_ClrCh", "変更履歴を表示").Click.connect([this] { guarded(QStringLiteral("FMn_ClrCh_Click"), [this] { FMn_ClrCh_Click(); }); });
  item("FMn_Sep01", "-");
  item("FMn_MovHs", "選択中の履歴を先頭に移動").Click.connect([this] { guarded(QStringLiteral("FMn_MovHs_Click"), [this] { FMn_MovHs_Click(); }); });
  // A caption's place in this array is the index FMn_AlgHs_Click receives and the number
  // popupItems writes in its names. A change of order must be made in all three.
  const char* alg[] = {"チェック行の履歴を先頭に移動", "チェック行の履歴を削除", "チェック行から下の履歴を削除",
                       "チェック行から上の履歴を削除", "未チェック行の履歴を削除"};
  for (int i = 0; i < 5; ++i)
    item("FMn_AlgHs", alg[i], i).Click.connect([this, i] { guarded(QStringLiteral("FMn_AlgHs_Click"), [this, i] { FMn_AlgHs_Click(i); }); });
  item("FMn_Sep02", "-");
  item("FMn_CCopy", "クリップボードにコピー", 0).Click.connect([this] { guarded(QStringLiteral("FMn_CCopy_Click"), [this] { FMn_CCopy_Click(0); }); });
  item("FMn_CCopy", "Excelにエクスポート", 1).Click.connect([this] { guarded(QStringLiteral("FMn_CCopy_Click"), [this] { FMn_CCopy_Click(1); }); });

  KeyUp.connect([this](int& k, int s) { guarded(QStringLiteral("Form_KeyUp"), [&] { Form_KeyUp(k, s); }); });
  GotFocus.connect([this] { Get_Inform(QVariant()); });
  Load.connect([this] {
    guarded(QStringLiteral("Form_Load"), [this] {
      setCaption(QLatin1Char(' ') + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [") +
                 kTitle + QLatin1Char(']'));
      auto& l = list();
      const store::FontVal font = si().get(SI::LstFnt);
      for (ListView* v : {&l, find<ListView>(QStringLiteral("FLv_DDLst"))}) {
        v->Font().setName(font.name.trimmed());
        v->Font().setSize(font.size);
      }
      find<ListView>(QStringLiteral("FLv_DDLst"))->Font().setBold(true);
      find<ListView>(QStringLiteral("FLv_DDLst"))->setForeColor(colour(SI::ClrLst));
      find<ListView>(QStringLiteral("FLv_DDLst"))->setHoverSelection(si().get(SI::AutVS) == 1);
      l.setForeColor(vbRGB(255, 0, 0));
      l.setBackColor(colour(SI::BkcMov));
      l.setGridLines(si().get(SI::HGLin) == 1);
      const QStringList headers{QStringLiteral("プロシージャ名"), QStringLiteral("Ｓ"), QStringLiteral("参照"),
                                QStringLiteral("モジュール名"), QStringLiteral("コメント"), QStringLiteral("更新日時"),
                                QString(), QString()};
      // The first five columns take their widths from the settings and the sixth a fixed 2200. The
      // last two have width 0: they hold the sort texts that Set_Mov_Seq selects as keys 6 and 7.
      for (int i = 0; i < headers.size(); ++i) {
        const int width = i < 5 ? int(si().get(SI::MovCol, i)) : i == 5 ? 2200 : 0;
        l.ColumnHeaders().Add(std::nullopt, QString(), headers.at(i), width);
      }
      // Keeps the Change handler from answering this assignment with a search.
      setting_ = true;
      filter().setText(MMn_MovFt);
      setting_ = false;
      filter().setForeColor(colour(SI::ClrSrc));
      // From here until the first Get_Inform is through, FTx_SelCh_Change ignores every change of
      // the filter.
      FVl_LodFg = true;
    });
  });
  Unload.connect([this](int&) { guarded(QStringLiteral("Form_Unload"), [this] { Sav_Frm_Inf(); }); });
  addCall(QStringLiteral("FBt_ClrCh_Click"), [this] { FBt_ClrCh_Click(); }, Failure::Own);
  addCall(QStringLiteral("Set_MovLs"), [this] { Set_MovLs(); });
  addCall(QStringLiteral("Rev_Control"), [this] { Rev_Control(); });
}

Frm_Move::~Frm_Move() = default;

ListView& Frm_Move::list() const { return *find<ListView>(QStringLiteral("FLv_Move")); }
TextBox& Frm_Move::filter() const { return *find<TextBox>(QStringLiteral("FTx_SelCh")); }

// An empty list has no row to work with, so the focus goes to the filter box instead.
void Frm_Move::focusListOrFilter() {
  Ign_Err([this] {
    if (list().ListItems().Count() > 0)
      list().SetFocus();
    else
      filter().SetFocus();
  });
}

// Rebuilds the whole list for the current mode. Filter words and check boxes are settled first,
// then the rows are added unsorted, the remembered row is chosen, and Set_Mov_Seq sorts and fills
// the module column. The list is hidden meanwhile, and each way out must show it again and put the
// pointer back.
void Frm_Move::Set_MovLs() {
  VB_PLACE("Frm_Move -> Set_MovLs");
  // 11 is the hourglass pointer, 0 the default one.
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  Get_ACp_Inf();
  // The ":" just marks a filter on the history and is no part of a word: ":get" is searched as
  // "get".
  MMn_MovFt = vb::Trim(filter().Text()).remove(QLatin1Char(':'));
  FVl_SelWd = MMn_MovFt.split(QLatin1Char(' '));
  // Splitting an empty text gives one empty word, so the list is emptied by hand.
  if (MMn_MovFt.isEmpty()) FVl_SelWd.clear();
  find<CommandButton>(QStringLiteral("FBt_ClrCh"))->setEnabled(!filter().Text().isEmpty() || !historyMode());
  Mod_Entry::Set_Cmd_Img(this);
  auto& l = list();
  l.setVisible(false);
  l.ListItems().Clear();
  l.ColumnHeaders().Item(1).setText(historyMode() ? QStringLiteral("プロシージャ名 (登録順)") : QStringLiteral("対象プロシージャ名"));
  // Check boxes appear on the complete history alone. popupItems uses the same condition for the
  // commands that work on checked rows, so the two must stay in step.
  const bool checks = historyMode() && filter().Text().isEmpty();
  l.setCheckboxes(checks);
  l.setBackColor(checks ? colour(SI::BkcMov) : colour(SI::BkcMSl));
  bool anyMember = false;
  for (const auto& slot : MRf_MdlCl)
    if (slot.item.Mem.count() > 0) anyMember = true;
  // With no members known there is nothing to list or filter; the list stays empty and is shown
  // again.
  if (!anyMember) {
    l.setVisible(true);
    Srv_Links::call(Srv_Links::setMousePointer, 0);
    return;
  }
  // Restarted with each rebuild, because the number becomes the sort text for the order of
  // registration.
  rowIndex_ = 0;
  if (!historyMode()) {
    l.setSorted(false);
    const bool api = find<CheckBox>(QStringLiteral("FCk_ScApi"))->Value() == 1;
    for (int m = 1; m <= MRf_MdlCl.count(); ++m) {
      // Set_Mdl_Fld for the module and Set_Mem_Inf for the member leave their results in the
      // globals that Set_Mov_Lin reads, so both must precede it.
      Set_Mdl_Fld(m);
      const auto& members = MRf_MdlCl.at(m - 1).Mem;
      for (int j = 0; j < members.count(); ++j) {
        Set_Mem_Inf(members.at(j));
        // Members of kind "4" are listed only while the API check box is ticked.
        if (MRf_MemKd == QLatin1String("4") && !api) continue;
        Set_Mov_Lin();
      }
    }
  } else {
    l.setSorted(false);
    if (Mod_Main::MMn_PrcHs)
      for (int i = 1; i <= Mod_Main::MMn_PrcHs->Count(); ++i) {
        // Cuts off the five characters of the line and splits at the first dot:
        // "00012Module1.Main" gives "Module1" and "Main". Text without a dot is taken as a module
        // with an empty member.
        const QString qualified = Mod_Main::MMn_PrcHs->Item(i).mid(5);
        const int dot = int(qualified.indexOf(QLatin1Char('.')));
        const QString module = dot < 0 ? qualified : qualified.left(dot);
        const QString member = dot < 0 ? QString() : qualified.mid(dot + 1);
        Set_Mem_Fld(module, member);
        // The names are set again after Set_Mem_Fld, so the row carries those of the history
        // whatever the call left in the globals.
        MRf_MdlNm = module;
        MRf_MemNm = member;
        Set_Mov_Lin();
      }
  }
  if (l.ListItems().Count() > 0) {
    // The first row added serves when the remembered one is not listed. The choice falls before
    // Set_Mov_Seq sorts, so it need not be the top row afterwards.
    ListItem* chosen = &l.ListItems().Item(1);
    for (int i = 1; i <= l.ListItems().Count(); ++i) {
      ListItem& it = l.ListItems().Item(i);
      if (it.Key().left(it.Key().indexOf(QLatin1Char('.'))) == MMn_MovSM[modeIndex()] &&
          it.Text() == MMn_MovSN[modeIndex()]) {
        chosen = &it;
        break;
      }
    }
    Ign_Err([&] { l.setSelectedItem(chosen); });
  }
  Set_Mov_Seq();
  Rev_Control();
  l.setVisible(true);
  Mod_Form::Set_Lst_Pos(l);
  Srv_Links::call(Srv_Links::setMousePointer, 0);
}

// Adds one row for the member described by the MRf_ globals, unless the filter or an equal key
// rules it out. It fills the visible cells, the two hidden sort cells and the tag; the module cell
// gets its final text and style later in Set_Mov_Seq.
void Frm_Move::Set_Mov_Lin() {
  VB_PLACE("Frm_Move -> Set_Mov_Lin");
  // Copied because the calls below work with the same globals; the names and the kind are put back
  // before Set_Mem_Img needs them.
  const QString module = MRf_MdlNm, member = MRf_MemNm, comment = MRf_MemCm, kind = MRf_MemKd;
  // In history mode the words count only when the box holds a ":"; in filter mode they are tested
  // for each member.
  if (filter().Text().contains(QLatin1Char(':')) || !historyMode())
    if (!Chk_Mov_Flt(FVl_SelWd, module, member, comment)) return;
  auto& l = list();
  // Counted before the test for a repeated key, so numbers may be skipped, which does not disturb
  // their order.
  ++rowIndex_;
  const QString rowKey = module + QLatin1Char('.') + member;
  if (l.ListItems().find(rowKey)) return;  // a member listed twice keeps its first row
  ListItem& row = l.ListItems().Add(std::nullopt, rowKey);
  // Every cell has its own colour and bold flag: the row's bold (the procedure name's) is not theirs.
  const auto style = [&row](int cell, qint64 foreColor, bool bold = false, const QString& tip = QString()) {
    ListItem::SubItemStyle s;
    s.foreColor = foreColor;
    s.bold = bold;
    s.toolTip = tip;
    row.setSubItemStyle(cell, s);
  };
  // Gives each cell a text and a style of its own, so the cells not filled further down still have
  // the list's colour.
  for (int i = 1; i <= 7; ++i) {
    row.setSubItems(i, QString());
    style(i, colour(SI::ClrLst));
  }
  const bool declare = member == kDeclare;
  row.setText(QLatin1Char(' ') + (declare ? kDeclareText : member));
  row.setForeColor(declare ? colour(SI::ClrLst) : colour(SI::ClrPrc));
  row.setBold(si().get(SI::BldPrc) == 1);
  const QString mark = Set_Ref_Mrk(rowKey, QString());
  row.setSubItems(2, mark);
  // A Sub or Function that nothing calls has its mark in red.
  const bool uncalled = (kind == QLatin1String("1") || kind == QLatin1String("2")) && !mark.contains(u'↑');
  QString referenceTip;
  Set_TTp_Txt(mark, referenceTip);
  style(2, uncalled ? kRed : colour(SI::ClrPrc), false, referenceTip);
  QString stamp;
  // This compares text, so an empty kind sorts before "4" as well and also has its change record
  // looked up.
  if (kind < QLatin1String("4")) {
    QString item;
    if (Prc_Upd_Inf(1, 2, rowKey, item)) {
      stamp = vb::Trim(item.left(12));
      // The stamps are fixed-width digits beginning with the year, so comparing them as text
      // compares the times. The star marks a change made at or after MSI_SesTS.
      const QString star = stamp >= Mod_SysInf::MSI_SesTS ? QStringLiteral("★") : QString();
      row.setSubItems(1, star);
      // The change cell starts without a tip: an empty mark (an earlier session's change) explains nothing.
      QString changeTip;
      Set_TTp_Txt(star, changeTip);
      style(1, colour(SI::ClrPrc), false, changeTip);
    }
  }
  Set_Mdl_Fld(module);
  const QString moduleIcon = Set_Mdl_Img();
  row.setSubItems(3, module);
  row.setSubItems(4, comment);
  style(4, colour(SI::ClrCmt), si().get(SI::BldCmt) == 1, si().get(SI::TlTip) == 1 ? comment : QString());
  // The stamp has a two-digit year: "240131235959" is shown as "2024/01/31 23:59:59".
  if (!stamp.isEmpty()) row.setSubItems(5, QStringLiteral("20") + vb::Format(stamp, QStringLiteral("@@/@@/@@ @@:@@:@@")));
  // The zeros in front make the text sort in number order, "00009" before "00010". In filter mode
  // the cell holds the member and then the module.
  row.setSubItems(6, historyMode() ? vb::Format(rowIndex_, QStringLiteral("00000")) : member + module);
  // Sorting on this text brings the rows of a module together and orders them by member within it.
  row.setSubItems(7, module + member);
  // The recorded line and the module icon ride on the row's tag: line TAB module icon TAB member kind.
  QString line;
  // A member without a history entry keeps an empty line field, which FLv_Move_ItemClick reads as
  // 0.
  if (const int i = historyIndex(rowKey)) line = history().Item(i).left(5);
  row.setTag(line + QLatin1Char('\t') + moduleIcon + QLatin1Char('\t') + kind);
  // Set_Mdl_Fld and the other calls since the copy may have changed these, and the icon is to be
  // that of this row's member.
  MRf_MdlNm = module;
  MRf_MemNm = member;
  MRf_MemKd = kind;
  const QString memberIcon = Set_Mem_Img();
  row.setSmallIcon(memberIcon);
  if (si().get(SI::TlTip) == 1 && !declare) row.setToolTipText(member + Set_Icn_NmJ(memberIcon));
}

// Turns the stored order into a sort key and rewrites the headers and the module column to suit.
// In history mode 0 gives key 6, the order of registration, and 1 gives key 0, the row text; in
// either mode 8 gives key 7, module and member.
void Frm_Move::Set_Mov_Seq() {
  VB_PLACE("Frm_Move -> Set_Mov_Seq");
  auto& l = list();
  const int seq = si().get(SI::MovSeq);
  int key = 0;
  if (seq > 6) {
    l.ColumnHeaders().Item(1).setText(QStringLiteral("プロシージャ名 ▲"));
    l.ColumnHeaders().Item(4).setText(QStringLiteral("モジュール名 ▲"));
    key = 7;
  } else {
    // Order of registration exists in the history alone, so a stored 0 sorts by name in filter
    // mode.
    if (seq != 0 || !historyMode()) {
      l.ColumnHeaders().Item(1).setText(QStringLiteral("プロシージャ名 ▲"));
      key = 0;
    } else {
      l.ColumnHeaders().Item(1).setText(QStringLiteral("プロシージャ名 (登録順)"));
      key = 6;
    }
    l.ColumnHeaders().Item(4).setText(QStringLiteral("モジュール名"));
  }
  l.setSortKey(key);
  l.setSortOrder(0);
  // Sorted before the loop below, since whether a row repeats the module above it depends on the
  // final order.
  l.setSorted(true);
  // Whatever the order, a row under a row of its own module shows "|" in the module column.
  QString previous;
  for (int i = 1; i <= l.ListItems().Count(); ++i) {
    ListItem& row = l.ListItems().Item(i);
    // Taken from the key and not from the cell, which may hold a "|" from an earlier pass.
    const QString module = row.Key().left(row.Key().indexOf(QLatin1Char('.')));
    // The module cell: its own icon, colour and bold setting where a module begins, a plain bar under it.
    const bool same = module == previous;
    row.setSubItems(3, same ? QStringLiteral("|") : module);
    // Starts from the cell's present style, so the properties not set here are kept.
    ListItem::SubItemStyle cell = row.SubItemStyleOf(3);
    cell.tag = module;
    cell.foreColor = colour(SI::ClrMdl);
    cell.icon = same ? QStringLiteral("C_NoDef") : row.Tag().section(QLatin1Char('\t'), 1, 1);
    cell.bold = !same && si().get(SI::BldMdl) == 1;
    if (si().get(SI::TlTip) == 1) cell.toolTip = module + Set_Icn_NmJ(row.Tag().section(QLatin1Char('\t'), 1, 1));
    row.setSubItemStyle(3, cell);
    previous = module;
  }
}

// Lays the strip out from left to right, each control placed by the right edge of the one before,
// so the order of the moves matters. The list fills its base; a base without room gives it size 0
// and not a negative one.
void Frm_Move::Rev_Control() {
  VB_PLACE("Frm_Move -> Rev_Control");
  auto* base = find<PictureBox>(QStringLiteral("FPc_Base"));
  list().Move(0, 0, std::max(0, base->ScaleWidth()), std::max(0, base->ScaleHeight()));
  auto* selIx = find<PictureBox>(QStringLiteral("FPc_SelIx"));
  auto* clear = find<CommandButton>(QStringLiteral("FBt_ClrCh"));
  selIx->Move(clear->Left() + clear->Width() + 30, selIx->Top());
  auto* selCh = find<PictureBox>(QStringLiteral("FPc_SelCh"));
  selCh->Move(selIx->Left() + selIx->Width() + 30, selCh->Top());
  auto* ddl = find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  ddl->Move(selCh->Left() + selCh->Width() + 30, selCh->Top());
  Mod_Form::Ctr_Sel_Row(*this);
  auto* api = find<CheckBox>(QStringLiteral("FCk_ScApi"));
  // Centres the check box on the height of the button.
  api->Move(ddl->Left() + ddl->Width() + 90, clear->Top() + (clear->Height() - api->Height()) / 2);
  Refresh();
}

void Frm_Move::layoutControls() {
  // Comes first, because Rev_Control sizes the list by the base panel placed here.
  placeStripAndBase();
  Rev_Control();
  filter().setForeColor(colour(SI::ClrSrc));
  filter().setBackColor(find<PictureBox>(QStringLiteral("FPc_SelCh"))->BackColor());
  Sav_Frm_Inf();
}

// Stores the widths of the five adjustable columns; the fixed and the hidden ones are left out.
// The headers are added on Load, so with fewer than five there is nothing to store yet. Headers
// count from 1, the settings from 0.
void Frm_Move::Sav_Frm_Inf() {
  VB_PLACE("Frm_Move -> Sav_Frm_Inf");
  auto& l = list();
  if (l.ColumnHeaders().Count() >= 5)
    for (int i = 0; i < 5; ++i) si().set(SI::MovCol, float(l.ColumnHeaders().Item(i + 1).Width()), i);
}

void Frm_Move::Get_Inform(const QVariant&) {
  // The flag keeps a refresh from starting inside another one, as Get_Inform is reached from the
  // focus event as well as from the timer. A running analysis is not disturbed either.
  if (FVl_GetFg || MRf_AnlRn) return;
  FVl_GetFg = true;
  guarded(QStringLiteral("Get_Inform"), [this] {
    Get_ACp_Inf();
    if (MRf_MemNm == kDeclare) Chk_Api_Def();
    // The timer comes back on every way out, a cancelled analysis included.
    const frm::TimerOff timerOff;
    Mod_Form::MMn_IfmOK = true;
    bool changed = false;
    // The analysis is brought up to date in history mode only; in filter mode changed stays false
    // here.
    if (historyMode()) {
      changed = frm::analyse(false);
      // A cancelled analysis closes the window, and the rest of the refresh is skipped.
      if (MRf_CanFg) {
        FVl_GetFg = false;
        Forms::Unload(*this);
        return;
      }
    }
    // Drops the entries whose procedure Chk_Prc_Exs does not find. It runs from the end, since a
    // removal moves the later items down one place and a forward loop would skip one.
    if (Mod_Main::MMn_PrcHs)
      for (int i = Mod_Main::MMn_PrcHs->Count(); i >= 1; --i)
        Ign_Err([&] {
          if (!Chk_Prc_Exs(Mod_Main::MMn_PrcHs->Item(i).mid(5), 0)) Mod_Main::MMn_PrcHs->Remove(i);
        });
    // Pruning alone leaves the list as it is: the rows and the chosen one stay until the store or the history
    // registration asks for a new list.
    Get_ACp_Inf();
    // Building the list anew costs the user the scroll position and ticks, so it is done for a
    // changed analysis, a raised MMn_HisFg or a list that is still empty.
    if (changed || Mod_Main::MMn_HisFg || list().ListItems().Count() == 0) {
      Set_MovLs();
      focusListOrFilter();
      Mod_Main::MMn_HisFg = false;
    }
    Srv_Links::call(Srv_Links::Set_Acp_Inf, true);
    Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  });
  FVl_GetFg = false;
  // The window is ready now, and changes of the filter start searches from here on.
  FVl_LodFg = false;
}

void Frm_Move::Run_Focus_Timer() {
  // A minimised window, state 1, does nothing on a tick.
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (Mod_Form::Chk_Focus_Timer(action, pointer)) {
    if (Control* active = ActiveControl(); active && active->Name() == QLatin1String("FTx_FMove") && Chk_CSA_Key() == 0)
      list().SetFocus();
    // Only the window in front follows the caret on a tick; another window's activation refreshes it.
    if (hWnd() == win32::GetForegroundWindow() && (!Mod_Form::MMn_IfmOK || (action == 1 && !FVl_JmpFg)))
      Get_Inform(QVariant());
  } else if (!MRf_PrjNm.isEmpty()) {
    if (action == 2) Mod_Form::Set_Lst_Pos(list());
    FVl_JmpFg = false;
  }
}

// Jumps to the code of a row. The tests first rule out the clicks that mean something else; then
// the row is remembered for its mode, the globals are set to its member and the position is handed
// to Set_Prc_Pos.
void Frm_Move::FLv_Move_ItemClick(ListItem& item) {
  if (Chk_CSA_Key() != 0 || list().ListItems().Count() == 0) return;
  // 38 and 40 are the up and down arrows: moving through the rows with them selects without
  // jumping.
  if (Mod_Post::MPs_KeyCd == 38 || Mod_Post::MPs_KeyCd == 40) return;
  // Only a left click, or Enter after one, jumps: a row picked with the right or the middle button (the list clicks
  // it too) is no jump, nor is one before any button went down.
  if (Mod_Post::MPs_BtnKd != 1) return;
  // A negative result means that the key is down; 0x02 is the right button and 0x04 the middle
  // one.
  if (win32::GetKeyState(0x02) < 0 || win32::GetKeyState(0x04) < 0) return;
  const QString rowKey = item.Key();
  if (rowKey.isEmpty()) return;
  if (!Chk_Prc_Exs(rowKey, 3)) return;
  // Remembered in the form Set_MovLs compares, module and row text with its leading blank, so that
  // a rebuild finds the row again.
  MMn_MovSM[modeIndex()] = rowKey.left(rowKey.indexOf(QLatin1Char('.')));
  MMn_MovSN[modeIndex()] = item.Text();
  Get_ACp_Inf();
  const int dot = int(rowKey.indexOf(QLatin1Char('.')));
  // Set after Get_ACp_Inf, which works with the same globals, so that the clicked row's names are
  // the ones in force.
  MRf_MdlNm = rowKey.left(dot);
  MRf_MemNm = rowKey.mid(dot + 1);
  int line = int(vb::Val(item.Tag().section(QLatin1Char('\t'), 0, 0)));
  Set_Mem_Fld(rowKey.left(dot), rowKey.mid(dot + 1));
  MRf_MdlNm = rowKey.left(dot);
  if (MRf_MemKd != QLatin1String("4")) MRf_MemNm = rowKey.mid(dot + 1);
  // A member of kind "4" is shown among the declarations: the name becomes "%Declare", and
  // MRf_StaLn replaces the recorded line.
  if (MRf_MemKd == QLatin1String("4")) {
    MRf_MemNm = kDeclare;
    line = MRf_StaLn;
  }
  Set_Prc_Pos(line, QString());
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Mod_Form::Set_Lst_Pos(list());
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  Rev_Control();
  Mod_Form::Set_Src_Wrd(filter().Text(), 1, QString());
  FVl_JmpFg = true;
}

// Columns other than 1 and 4 give the stored value back, so a click on them sorts the list as
// before.
void Frm_Move::FLv_Move_ColumnClick(int column) {
  const int seq = Nxt_Mov_Seq(si().get(SI::MovSeq), column, historyMode());
  si().set(SI::MovSeq, quint8(seq));
  Set_Mov_Seq();
  Mod_Form::Set_Lst_Pos(list());
}

// Passes typing in the list on to the filter box, so a search can begin without changing the focus
// by hand. A key with Alt or with several modifiers is left to others.
void Frm_Move::FLv_Move_KeyPress(int& key) {
  const int shift = Chk_CSA_Key();
  if (shift != 0 && shift != 2) return;
  // Escape, Enter and Backspace yield no text for the filter and are swallowed here.
  if (key == 27 || key == 13 || key == 8) {
    key = 0;
    return;
  }
  QString ch = vb::forms::textOfKeyAscii(key);
  key = 0;
  if (ch == QStringLiteral("。")) ch = QStringLiteral(".");
  // A blank goes on too, as nothing: it takes the focus to the filter box and replaces the filter there.
  ch = vb::Trim(ch);
  auto& box = filter();
  // Read before the focus moves. With MMn_NoSel set the character is added, otherwise it replaces
  // the text: "x" typed while the filter is "Get" gives "Getx" or "x".
  const bool append = Frm_Shared::MMn_NoSel;
  Mod_Entry::focusWithoutSelectAll(box);
  box.setText(append ? box.Text() + ch : ch);
  box.setSelStart(int(box.Text().size()));
}

void Frm_Move::FLv_Move_KeyUp(int& key, int shift) {
  ListItem* item = list().SelectedItem();
  if (!item) return;
  if (key == 'I' && shift == 2) {
    Ins_Obj_Nam(list(), true);
  } else if (key == 13 && shift == 0) {
    FLv_Move_ItemClick(*item);
  }
}

// The left button released while the right one is still down is a gesture: filter mode goes back
// to the history, and history mode takes up the first remembered search word. Releasing the right
// button alone opens the menu.
void Frm_Move::FLv_Move_MouseUp(int button, int shift, double, double) {
  if (button == 2) {
    Frm_Shared::MPs_RBtFg = false;
    if (!FVl_GstFg) Dsp_PUp_Mnu();
    // The flag spares the user the menu when the right button comes up after a gesture, and is
    // used up by that one release.
    FVl_GstFg = false;
  } else if (button == 1 && shift == 2) {
    Ins_Obj_Nam(list(), false);
  } else if (button == 1 && win32::GetKeyState(0x02) < 0) {
    FVl_GstFg = true;
    if (!historyMode()) {
      FMn_ClrCh_Click();
    } else if (const auto& words = Mod_Main::MMn_SrcWd[1]; words && words->Count() > 0) {
      filter().setText(words->Item(1));
    }
  }
}

// Works out which entries the pop-up menu shows from the mode, the filter and the ticked rows;
// Dsp_PUp_Mnu applies the result. Entries with an index are written with it in brackets, such as
// "FMn_AlgHs(2)", and both methods must spell them alike.
QStringList Frm_Move::popupItems() const {
  auto& l = list();
  int n = 0;
  bool scattered = false, uncheckedAbove = false;
  for (int i = 1; i <= l.ListItems().Count(); ++i) {
    const bool checked = l.ListItems().Item(i).Checked();
    if (checked) {
      ++n;
      // A ticked row below an unticked one. If all ticked rows already stand at the top, moving
      // them to the front would change nothing, and the entry is not offered.
      if (uncheckedAbove) scattered = true;
    } else {
      uncheckedAbove = true;
    }
  }
  const bool c = historyMode() && filter().Text().isEmpty();
  const int rows = l.ListItems().Count();
  QStringList shown;
  if (!historyMode()) shown << QStringLiteral("FMn_ClrCh") << QStringLiteral("FMn_Sep01");
  if (c && n == 0) shown << QStringLiteral("FMn_MovHs");
  if (c && scattered) shown << QStringLiteral("FMn_AlgHs(0)");
  if (c && n > 0) shown << QStringLiteral("FMn_AlgHs(1)");
  // Deleting from the ticked row up or down needs one definite row, so exactly one tick is
  // required.
  if (c && n == 1) shown << QStringLiteral("FMn_AlgHs(2)") << QStringLiteral("FMn_AlgHs(3)");
  if (c && n > 0 && n < rows) shown << QStringLiteral("FMn_AlgHs(4)");
  if (c) shown << QStringLiteral("FMn_Sep02");
  if (rows > 0) shown << QStringLiteral("FMn_CCopy(0)");
  if (rows > 0 && si().get(SI::SepCh) == 0) shown << QStringLiteral("FMn_CCopy(1)");
  return shown;
}

void Frm_Move::Dsp_PUp_Mnu() {
  VB_PLACE("Frm_Move -> Dsp_PUp_Mnu");
  // With the left button still down the release belongs to a gesture and no menu opens.
  if (win32::GetKeyState(0x01) < 0) return;
  const QStringList shown = popupItems();
  // Every entry is set again at each opening, so nothing carries over from the last one.
  for (const char* n : {"FMn_ClrCh", "FMn_Sep01", "FMn_MovHs", "FMn_Sep02"})
    find<Menu>(QString::fromLatin1(n))->setVisible(shown.contains(QString::fromLatin1(n)));
  for (int i = 0; i < 5; ++i)
    find<Menu>(QStringLiteral("FMn_AlgHs"), i)->setVisible(shown.contains(QStringLiteral("FMn_AlgHs(%1)").arg(i)));
  for (int i = 0; i < 2; ++i)
    find<Menu>(QStringLiteral("FMn_CCopy"), i)->setVisible(shown.contains(QStringLiteral("FMn_CCopy(%1)").arg(i)));
  Mod_Form::Pop_Up_Mnu(*this, *find<Menu>(QStringLiteral("FMn_Popup")));
}

void Frm_Move::FBt_ClrCh_Click() { FMn_ClrCh_Click(); }

void Frm_Move::FMn_ClrCh_Click() {
  // Without the flag, emptying the box would raise Change and build the list once more before the
  // call below.
  setting_ = true;
  filter().setText(QString());
  setting_ = false;
  MMn_MovMd = QStringLiteral("0");
  Set_MovLs();
  focusListOrFilter();
  find<CommandButton>(QStringLiteral("FBt_ClrCh"))->setEnabled(false);
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Move::FMn_MovHs_Click() {
  ListItem* item = list().SelectedItem();
  if (!item) return;
  Ign_Err([&] { moveToFront(item->Key()); });
  // A reorder of one row leaves the project data unmarked: the new order is saved with the next change that is.
  Set_MovLs();
  focusListOrFilter();
}

// Index 0 moves the ticked rows to the front; 1 deletes the ticked ones, 2 those from the ticked
// row down, 3 those from the top to it, and 4 the unticked ones. Deletions are confirmed first and
// take the row and its history entry away together, without a rebuild.
void Frm_Move::FMn_AlgHs_Click(int index) {
  auto& l = list();
  const int rows = l.ListItems().Count();
  int n = 0, last = 0;
  for (int i = 1; i <= rows; ++i)
    if (l.ListItems().Item(i).Checked()) {
      ++n;
      // Ends as the lowest ticked row. Entries 2 and 3 are offered for a single tick, which makes
      // it that row.
      last = i;
    }
  if (!historyMode() || n == 0) return;
  if (index >= 1) {
    static const char* leads[] = {"", "チェックした行の履歴 ", "チェックした行から下の履歴 ", "チェックした行から上の履歴 ",
                                  "未チェックの行の履歴 "};
    // With 10 rows and row 4 ticked, index 1 gives 1, index 2 gives 7 (rows 4 to 10), index 3
    // gives 4 (rows 1 to 4) and index 4 gives 9.
    const int count = index == 1 ? n : index == 2 ? rows - last + 1 : index == 3 ? last : rows - n;
    const QString text = QString::fromUtf8(leads[index]) + fullWidth(count) +
                         QStringLiteral(" 件を削除します。    |実行しますか。");
    // Any answer but 6, Yes, leaves before something is changed.
    if (Srv_Dsp_Msg(text, 2, 4, 1, Name()) != 6) return;
  }
  Mod_Main::MSI_UpdFg = true;
  l.setVisible(false);
  if (index == 0) {
    // Goes from the bottom up, so the moved rows keep their order: with B and D ticked in A, B, C,
    // D, first D and then B moves to the front, giving B, D, A, C.
    for (int i = rows; i >= 1; --i) {
      ListItem& row = l.ListItems().Item(i);
      if (row.Checked()) Ign_Err([&] { moveToFront(row.Key()); });
    }
    Set_MovLs();
  } else if (index == 3) {
    // Row 1 is removed each time, because the rest moves up after every removal.
    for (int k = 0; k < last; ++k) {
      Ign_Err([&] { removeFromHistory(l.ListItems().Item(1).Key()); });
      l.ListItems().Remove(1);
    }
  } else {
    const int stop = index == 2 ? last : 1;
    // Runs from the bottom, so a removal does not shift the rows still to be looked at. Index 2
    // stops at the ticked row, the others at the top.
    for (int i = rows; i >= stop; --i) {
      ListItem& row = l.ListItems().Item(i);
      const bool remove = index == 2 || (index == 1 && row.Checked()) || (index == 4 && !row.Checked());
      if (remove) {
        // The history entry goes first, as its key is read from the row that is removed next.
        Ign_Err([&] { removeFromHistory(row.Key()); });
        l.ListItems().Remove(i);
      } else {
        // Clears the ticks of the rows that index 4 keeps; with index 1 the kept rows have none.
        row.setChecked(false);
      }
    }
  }
  // For index 0 the list has already been shown by Set_MovLs.
  if (index >= 1) l.setVisible(true);
  if (l.ListItems().Count() == 0) {
    Ign_Err([this] { filter().SetFocus(); });
  } else {
    // The row remembered before may be gone, so the top row becomes the remembered and selected
    // one.
    ListItem& first = l.ListItems().Item(1);
    MMn_MovSM[modeIndex()] = first.Key().left(first.Key().indexOf(QLatin1Char('.')));
    MMn_MovSN[modeIndex()] = first.Text();
    Ign_Err([&] {
      l.setSelectedItem(&first);
      l.SetFocus();
    });
  }
}

void Frm_Move::FMn_CCopy_Click(int index) {
  // The timer is stopped while the list is copied, and then put back to the state returned here
  // instead of simply being switched on.
  const bool timer = setTimer(false);
  Cpy_Lst_Inf(Lst_Table_Of(list()), QStringLiteral("変更・選択されたプロシージャの情報"), index, false);
  setTimer(timer);
}

// Notes the last key for FTx_SelCh_Change, which decides by it whether to search. Enter changes no
// text and so raises no Change event; the handler is therefore called directly.
void Frm_Move::FTx_SelCh_KeyPress(int& key) {
  if (key == 13) {
    FVl_KeyAs = 13;
    key = 0;
    FTx_SelCh_Change();
    return;
  }
  auto& box = filter();
  const int at = box.SelStart();
  // Chk_Src_Chr judges the key together with the character left of the caret, which is empty at
  // the start of the text. What it returns is the key that counts from here on.
  key = Chk_Src_Chr(key, at > 0 ? box.Text().mid(at - 1, 1) : QString());
  FVl_KeyAs = key;
}

// Chooses the mode from the text and starts the search when enough has been typed. Empty text
// shows the whole history, text beginning with ":" filters the history, and anything else filters
// the members of all modules.
void Frm_Move::FTx_SelCh_Change() {
  if (FVl_LodFg || setting_) return;
  auto& box = filter();
  QString text = box.Text();
  if (vb::Trim(text).isEmpty()) {
    MMn_MovMd = QStringLiteral("0");
    Set_MovLs();
    return;
  }
  MMn_MovMd = text.startsWith(QLatin1Char(':')) ? QStringLiteral("0") : QStringLiteral("1");
  if (text.contains(QLatin1String("//"))) {
    Get_ACp_Inf();
    const int at = int(text.indexOf(QLatin1String("//")));
    const QString insert = QStringLiteral("/*") + MRf_MdlNm + QLatin1Char(' ');
    text.replace(QLatin1String("//"), insert);
    setting_ = true;
    box.setText(text);
    box.setSelStart(at + int(insert.size()));
    setting_ = false;
    // Treated like Enter, so the search for the module starts at once.
    FVl_KeyAs = 13;
  }
  const int n = Chk_Src_Len(text);
  const int minimum = si().get(SI::AutSL1);
  // Too short a text empties the list, so that rows of the previous filter do not stand under the
  // new one.
  if (n == 0 || (n < minimum && FVl_KeyAs != 13)) {
    auto& l = list();
    l.ListItems().Clear();
    l.setCheckboxes(false);
    l.setBackColor(colour(SI::BkcMSl));
    find<CommandButton>(QStringLiteral("FBt_ClrCh"))->setEnabled(true);
    Mod_Entry::Set_Cmd_Img(this);
  }
  const QChar lastChar = vb::forms::textOfKeyAscii(FVl_KeyAs).isEmpty() ? QChar() : vb::forms::textOfKeyAscii(FVl_KeyAs).at(0);
  // After one of these characters a new word is about to begin, so the search waits. With a
  // minimum of 3, a text counted as 2 waits for Enter, a third letter searches at once, and a
  // blank after it leaves the list as it is until more is typed.
  const bool pause = lastChar == QLatin1Char(':') || lastChar == QLatin1Char('/') || lastChar == QLatin1Char('.') ||
                     lastChar == QLatin1Char(' ');
  // The last key accepted stays until the next one: after Enter an edit without a typed character (Delete, a cut)
  // searches at once however short the text.
  if ((!pause && n >= minimum) || (FVl_KeyAs == 13 && n > 0)) Set_MovLs();
}

void Frm_Move::Form_KeyUp(int& key, int shift) {
  // Shift 2 is Ctrl and 4 is Alt. L, C and R answer to either, while Delete, key 46, clears the
  // filter with Ctrl alone.
  if (shift != 2 && shift != 4) return;
  auto& dd = *find<ListView>(QStringLiteral("FLv_DDLst"));
  if (key == 'L' && !dd.Visible()) {
    dd.setTag(QStringLiteral("Key"));
    Dsp_DDL_Viw();
  } else if (key == 46 && shift == 2 && !filter().Text().isEmpty()) {
    FMn_ClrCh_Click();
  } else if (key == 'C') {
    filter().SetFocus();
  } else if (key == 'R') {
    FBt_ClrCh_Click();
  }
}

// Fills and opens the drop-down of earlier filter words under its mark. Nothing opens when there
// are no words.
void Frm_Move::Dsp_DDL_Viw() {
  VB_PLACE("Frm_Move -> Dsp_DDL_Viw");
  auto& dd = *find<ListView>(QStringLiteral("FLv_DDLst"));
  if (dd.Visible()) return;
  dd.ListItems().Clear();
  // The present filter is handed to Set_Src_Wrd before the words are read below.
  Mod_Form::Set_Src_Wrd(filter().Text(), 1, QString());
  const auto& words = Mod_Main::MMn_SrcWd[1];
  // A word serves as its row's key, so a repeated one is added once. The blank before the text is
  // taken off again when the entry is clicked or deleted.
  if (words)
    for (int i = 1; i <= words->Count(); ++i)
      if (!dd.ListItems().find(words->Item(i))) dd.ListItems().Add(std::nullopt, words->Item(i), QLatin1Char(' ') + words->Item(i));
  if (dd.ListItems().Count() == 0) return;
  auto* cmd = find<PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* ddl = find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  // As wide as the window within 2000 to 3777: 3000 stays 3000, and 9000 gives 3777.
  const int width = std::clamp(ScaleWidth(), 2000, 3777);
  // The mark's position counts from the strip, so the strip's own is added. In a window 6000 wide,
  // a list 3777 wide that would begin at 5870 is moved to 2223.
  int left = cmd->Left() + ddl->Left();
  // Moved left to end on the window's inner right edge: a list that ended on the outer edge would lose its own
  // right edge under the window's border.
  if (left + width > ScaleWidth()) left = ScaleWidth() - width;
  const int top = cmd->Top() + ddl->Top() + ddl->Height();
  // A row for the header and one for each entry; where the header and the frame take more, the list grows by that
  // much, so that every entry shows whole.
  const int rowHeight = dd.ListItems().Item(1).Height();
  // No taller than the base panel, however many words there are.
  const int height = std::min(Mod_Form::drawnListHeight(dd, rowHeight, dd.ListItems().Count()),
                              find<PictureBox>(QStringLiteral("FPc_Base"))->Height());
  dd.Move(left, top, width, height);
  dd.ColumnHeaders().Item(1).setWidth(width - 300);
  dd.setVisible(true);
  // Brought to the front again, since a click on an entry puts the drop-down behind the other
  // controls.
  dd.ZOrder(0);
  // The drop-down always follows the pointer, whatever the option for the other lists.
  dd.setHotTracking(true);
  dd.setHoverSelection(true);
  Ign_Err([&] {
    dd.ListItems().Item(1).setSelected(true);
    dd.ListItems().Item(1).setSelected(false);
  });
  Ign_Err([&] { dd.SetFocus(); });
}

// Deletes the selected word from the remembered ones, then clears the filter and shows the
// history.
void Frm_Move::FMn_LstDl_Click() {
  auto& dd = *find<ListView>(QStringLiteral("FLv_DDLst"));
  ListItem* item = dd.SelectedItem();
  if (!item) return;
  // Read before the list is hidden, and without the blank that Dsp_DDL_Viw adds, so that it equals
  // the stored word.
  const QString entry = item->Text().trimmed();
  dd.setVisible(false);
  auto& words = Mod_Main::MMn_SrcWd[1];
  if (words) {
    Mod_Form::Del_Hst_Frm(*words, entry);
    Mod_Main::MSI_UpdFg = true;
  }
  FBt_ClrCh_Click();
}
