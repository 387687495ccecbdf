// The search window: its controls, its start-up, the option matrix of the kinds list, the refresh from the code
// window, the result views, navigation from a result line to the code, the pop-up menu, copying and the layout.
#include "features/search/frm_search.h"

#include "features/search/frm_replace.h"
#include "features/search/src_engine.h"
#include "features/search/src_kinds.h"
#include "features/search/src_views.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/definitions.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_forms.h"
#include "core/hooks/result_view.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/mod_service.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/app.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/screen.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_form.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

using namespace vb::forms;
using Mod_Search::View;
namespace SI = store::SI;

namespace {

// Colour values hold blue in the high byte and red in the low byte, as a Windows COLORREF does, so
// 0x80FFFF reads blue 128, green 255, red 255.
constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kKindColour = 0xFFFFE0;      // RGB(224,255,255)
constexpr qint64 kSeparatorColour = 0x80FFFF;  // RGB(255,255,128)
constexpr int kSeparator = Src_Knd::kSeparator;

quint8 Opt(store::Field<store::SysInfTag, store::FieldType::Byte> f) { return Mod_SysInf::SysInf.get(f); }

// The guard of the option controls set for the life of a scope, restored to the value it had.
struct Guard {
  // The initializer runs before the constructor body, so this holds the state found on entry.
  // Guards therefore nest: an inner one that found true puts true back, and the outer scope stays
  // guarded until its own end.
  bool saved = Mod_Search::MMn_SrcGd;
  Guard() { Mod_Search::MMn_SrcGd = true; }
  ~Guard() { Mod_Search::MMn_SrcGd = saved; }
};

using Mod_Form::TimerOff;

// One option button of a group. Its position in the array becomes the button's element index,
// which is also the number stored in the search condition, so the order must not change on its
// own. An empty tip leaves the button without a tool tip.
struct OptionDef {
  const char* caption;
  const char* tip;
};
const OptionDef kSrcOp[] = {{"&0 部分", ""},
                            {"&1 完全", "語が完全一致する文を表示します"},
                            {"&2 代入", "値を代入している文を表示します"}};
const OptionDef kScope[] = {{"&3 プロシージャ", ""}, {"&4 モジュール", ""}, {"&5 プロジェクト", ""}};
// The order is the reverse of the engine's comparison value: button 0 (text) is stored as 1 and
// button 1 (binary) as 0. syncConditions and Chg_Res_Viw both convert with this in mind.
const OptionDef kCCmp[] = {{"&6 テキスト", "大文字・小文字、全角・半角を区別しません"},
                           {"&7 バイナリ", "大文字・小文字、全角・半角を区別します"}};
const OptionDef kCond[] = {{"&8 すべてを含む", "全ての文字列を含む文を対象とします"},
                           {"&9 一部を含む", "いずれかの文字列を含む文を対象とします"}};
// A check box and its twin in the pop-up menu. checkClicked finds the menu item by swapping the
// prefix FCk_ for FMn_, so both names must stay equal after the prefix.
struct CheckDef {
  const char* name;
  const char* caption;
  const char* tip;
  const char* menu;
};
const CheckDef kChecks[] = {
    {"FCk_MemDs", "プロシージャ名", "プロシージャ名を表示しません", "FMn_MemDs"},
    {"FCk_ComSc", "コメント文", "コメント文を検索の対象としません", "FMn_ComSc"},
    {"FCk_ComOc", "コメントアウト文", "コメントアウト文(行頭に’が３個以上連続する文)を検索の対象としません", "FMn_ComOc"},
    {"FCk_CnsDs", "定数", "ダブルクォーテーションを語の区切りとしません", "FMn_CnsDs"},
};
// The order is shared by index with the button captions, the command items of the pop-up menu and
// the enabling loop in Dsp_PUp_Mnu; a button moved here has to move in those lists too.
const char* const kButtonNames[] = {"FBt_Start", "FBt_Update", "FBt_Replace", "FBt_Redo", "FBt_SLine"};

void place(Control& c, int l, int t, int w, int h) { c.Move(l, t, w, h); }

}  // namespace

// Builds the controls, then registers the window's procedures by name. Buttons, menu items and
// shortcut keys reach them through CallByName with the same name, so a registered name that
// changes must change at its callers as well.
Frm_Search::Frm_Search() : ToolForm(QStringLiteral("Frm_Search")) {
  setUpResultWindow(1300, 11400, 7815);
  buildControls();
  wireForm({.load = [this] { Form_Load(); },
            .gotFocus = nullptr,  // wired below, outside the boundary
            .unload =
                [this] {
                  // The engine's callbacks capture this window, so they are replaced by empty ones
                  // before it goes away. The message callback is carried over because it does not
                  // belong to the window.
                  const auto message = Src_Eng::Ui().message;
                  Src_Eng::Ui() = Src_Eng::SrcUi{};
                  Src_Eng::Ui().message = message;
                  Src_Eng::MMn_RegEx = vb::RegExp{};
                  for (int v = 1; v <= Mod_Search::MMn_SrcVC; ++v) Mod_Search::Rst_Res_Viw(v);
                  for (auto& s : Mod_Search::MMn_SrcSl) s.MMn_SVwLd = false;
                  // With this flag down, FPc_Base_Resize and refresh return at once, so an event
                  // that still arrives does not work on slots that were just reset.
                  loaded_ = false;
                },
            .keyUp = [this](int& k, int s) { Form_KeyUp(k, s); }});
  // Alt+F (the search) and Alt+H (the replacement) are the window's keys also when the menu titles "機能(&F)" and
  // "ヘルプ(&H)" are shown.
  setOwnAltLetters(QStringLiteral("FH"));
  GotFocus.connect([this] { CallByName(QStringLiteral("Get_Inform")); });
  hideOnClose();
  // Wraps a procedure so that a failure is reported under its name. The returned function keeps
  // the bare pointer to the name, so it must be given a string literal or other text that lives as
  // long as the window.
  auto boundary = [this](const char* place, std::function<void()> f) {
    return [this, place, f] { guarded(QLatin1String(place), f); };
  };
  addCall(QStringLiteral("FPc_Base_Resize"), boundary("FPc_Base_Resize", [this] { FPc_Base_Resize(); }));
  addCall(QStringLiteral("FBt_Start_Click"), [this] { FBt_Start_Click(); });
  addCall(QStringLiteral("FBt_Update_Click"), boundary("FBt_Update_Click", [this] { FBt_Update_Click(); }));
  addCall(QStringLiteral("FBt_SLine_Click"), boundary("FBt_SLine_Click", [this] { FBt_SLine_Click(); }));
  addCall(QStringLiteral("FBt_Replace_Click"), boundary("FBt_Replace_Click", [this] { FBt_Replace_Click(); }));
  addCall(QStringLiteral("FBt_Redo_Click"), boundary("FBt_Redo_Click", [this] { FBt_Redo_Click(); }));
  addCall(QStringLiteral("FBt_RevRH_Click"), boundary("FBt_RevRH_Click", [this] { FBt_RevRH_Click(); }));
  addCall(QStringLiteral("Alg_Res_Viw"), [this] { Alg_Res_Viw(); });
  // A missing argument arrives as 0. View 0 passes the range check in Clr_Res_Viw, which then
  // resets that slot and touches no result box.
  addProcedure(QStringLiteral("Clr_Res_Viw"), [this](const QVariantList& args) {
    Clr_Res_Viw(args.value(0).toInt(), args.value(1, 0).toInt());
    return QVariant();
  }, 2);
  addCall(QStringLiteral("Dsp_Hst_Viw"), [this] { Dsp_Hst_Viw(); });
}

Frm_Search::~Frm_Search() = default;

void Frm_Search::buildControls() {
  auto& cmd = add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  cmd.setBorderStyle(0);
  FPc_CmdBt = &cmd;
  auto& bar = add<PictureBox>(QStringLiteral("FPc_CmdBF"), &cmd);
  bar.setBorderStyle(0);
  const char* const captions[] = {"検 索 実 行 (&S)", "表 示 更 新 (&U)", "文字列置換(&H)", "置換の取消(&R)", "元の位置(&E)"};
  for (int i = 0; i < 5; ++i) {
    auto& b = add<CommandButton>(QLatin1String(kButtonNames[i]), &bar);
    b.setCaption(QString::fromUtf8(captions[i]));
    // The buttons start disabled; FPc_Base_Resize sets their states from the current view once the
    // window is loaded.
    b.setEnabled(false);
    const QString name = QLatin1String(kButtonNames[i]);
    b.Click.connect([this, name] { CallByName(name + QStringLiteral("_Click")); });
  }
  find<CommandButton>(QStringLiteral("FBt_SLine"))->setToolTipText(QStringLiteral("検索実行時のコード位置に戻ります"));
  auto& rev = add<CommandButton>(QStringLiteral("FBt_RevRH"), &bar);
  rev.setCaption(QStringLiteral("▼"));
  rev.Click.connect([this] { CallByName(QStringLiteral("FBt_RevRH_Click")); });

  auto& info = add<PictureBox>(QStringLiteral("FPc_Info"), &cmd);
  info.setBorderStyle(0);
  auto group = [&](const char* name, const char* caption) -> Frame& {
    auto& f = add<Frame>(QLatin1String(name), &info);
    f.setCaption(QString::fromUtf8(caption));
    return f;
  };
  group("FFr_Object", " 検索対象 ");
  auto& opFrame = group("FFr_SrcOp", "");
  auto& scFrame = group("FFr_Scope", " 対象範囲 ");
  auto& cmFrame = group("FFr_CCmp", " 文字比較 ");
  auto& cdFrame = group("FFr_Cond", " 複数文字列判定 ");
  auto& dsFrame = group("FFr_Disp", " 表示項目 ");
  // Creates the buttons of one group as elements 0 to n-1. The click handler captures the group
  // name and index by value, because the references of this lambda are gone when a click comes.
  auto options = [&](const char* name, const OptionDef* defs, int n, Frame& frame) {
    for (int i = 0; i < n; ++i) {
      auto& o = addElement<OptionButton>(QLatin1String(name), i, &frame);
      o.setCaption(QString::fromUtf8(defs[i].caption));
      if (*defs[i].tip) o.setToolTipText(QString::fromUtf8(defs[i].tip));
      const QString group = QLatin1String(name);
      o.Click.connect([this, group, i] {
        Error_Dis_E(QStringLiteral("Frm_Search -> ") + group + QStringLiteral("_Click"), [&] { optionClicked(group, i); });
      });
    }
  };
  options("FOp_SrcOp", kSrcOp, 3, opFrame);
  options("FOp_Scope", kScope, 3, scFrame);
  options("FOp_CCmp", kCCmp, 2, cmFrame);
  options("FOp_Cond", kCond, 2, cdFrame);
  for (const CheckDef& c : kChecks) {
    auto& box = add<CheckBox>(QLatin1String(c.name), &dsFrame);
    box.setCaption(QString::fromUtf8(c.caption));
    box.setToolTipText(QString::fromUtf8(c.tip));
    const QString name = QLatin1String(c.name);
    box.Click.connect([this, name] {
      Error_Dis_E(QStringLiteral("Frm_Search -> ") + name + QStringLiteral("_Click"), [&] { checkClicked(name); });
    });
  }
  auto& srcIx = add<PictureBox>(QStringLiteral("FPc_SrcIx"), &info);
  srcIx.setBorderStyle(0);
  add<Label>(QStringLiteral("FLb_SrcWd"), &srcIx).setCaption(QStringLiteral("検索文字"));
  auto& srcWd = add<PictureBox>(QStringLiteral("FPc_SrcWd"), &info);
  srcWd.setBorderStyle(1);
  FTx_SrcWd = &add<TextBox>(QStringLiteral("FTx_SrcWd"), &srcWd);
  FTx_SrcWd->setBorderStyle(0);
  FTx_SrcWd->Change.connect([this] { guarded(QStringLiteral("FTx_SrcWd_Change"), [this] { srcWdChange(); }); });
  FTx_SrcWd->KeyPress.connect([this](int& k) {
    guarded(QStringLiteral("FTx_SrcWd_KeyPress"), [&] { srcWdKeyPress(k); });
  });
  // An Enter whose key went down in the box is the user's own: the one that closed a message went down in the
  // message, so the mark set for it no longer stands (a message that takes its closing Enter whole leaves it set).
  FTx_SrcWd->KeyDown.connect([](int& k, int) {
    if (k == 13) Src_Eng::FVl_EntSk = false;
  });
  FTx_SrcWd->KeyUp.connect([this](int& k, int shift) {
    // Ctrl+A (shift value 2 is Ctrl alone) selects the whole word.
    if (k == 'A' && shift == 2) {
      FTx_SrcWd->setSelStart(0);
      FTx_SrcWd->setSelLength(int(FTx_SrcWd->Text().size()));
    }
  });
  FTx_SrcWd->LostFocus.connect([this] {
    FTx_SrcWd->setSelStart(0);
    FTx_SrcWd->setSelLength(0);
  });
  FTx_SrcWd->GotFocus.connect([this] {
    // The flag stands for one focus arrival: it is taken down here and that arrival leaves the
    // selection alone. Without it, a letter handed over from a result box would be selected and
    // the next letter would overwrite it.
    if (Frm_Shared::MMn_NoSel) {
      Frm_Shared::MMn_NoSel = false;
      return;
    }
    if (Mod_Search::MMn_SrcGd) return;
    FTx_SrcWd->setSelStart(0);
    FTx_SrcWd->setSelLength(int(FTx_SrcWd->Text().size()));
  });
  auto& ddl = add<PictureBox>(QStringLiteral("FPc_DDLIx"), &info);
  ddl.setBorderStyle(0);
  ddl.setToolTipText(QStringLiteral("検索条件の履歴"));
  {
    QImage arrow(23, 23, QImage::Format_RGB32);
    arrow.fill(QColor(240, 240, 240));
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 160));
    // A downward triangle in the 23 by 23 picture: its top edge runs from 6 to 17 and its tip lies
    // at 11.5, the middle of the width.
    const QPointF tri[] = {{6, 9}, {17, 9}, {11.5, 15}};
    p.drawPolygon(tri, 3);
    ddl.setPicture(arrow);
  }
  ddl.MouseMove.connect([this](int, int, double, double) {
    guarded(QStringLiteral("FPc_DDlIx_MouseMove"), [this] {
      auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
      // Mouse moves arrive in a stream, so a list that is already open is left alone. The tag
      // records that the mouse opened it; Form_KeyUp writes "Key" instead.
      if (!list || list->Visible()) return;
      list->setTag(QStringLiteral("Mouse"));
      Dsp_DDL_Viw();
    });
  });

  FCx_Object = &add<ComboBox>(QStringLiteral("FCx_Object"));
  FCx_Object->setStyle(2);
  FCx_Object->Font().setBold(true);
  FCx_Object->setToolTipText(QStringLiteral("検索対象項目を指定します"));
  FCx_Object->Click.connect([this] { guarded(QStringLiteral("FCx_Object_Click"), [this] { FCx_Object_Click(); }); });

  const ResultBase base = addResultBase();
  FPc_Base = &base.base;
  // The result area lays itself out whenever its size changes, also when the mouse watch moves it.
  FPc_Base->Resize.connect([this] { guarded(QStringLiteral("FPc_Base_Resize"), [this] { FPc_Base_Resize(); }); });
  FPc_ChgMM = &base.changed;
  FPc_ChgMM->setBackColor(0xC0FFFF);
  // The banner's mark.
  auto& mark = add<PictureBox>(QStringLiteral("FPc_SelIM"), FPc_ChgMM);
  mark.setBorderStyle(0);
  mark.setBackColor(FPc_ChgMM->BackColor());
  frm::setBannerMark(mark);
  mark.Move(90, 60, 240, 240);
  add<Label>(QStringLiteral("FLb_SelMM"), FPc_ChgMM)
      .setCaption(QStringLiteral("検索結果表示後にコードが変更されました。以降、正確なコード位置を表示できないことがあります。"));
  FPc_HitCn = &add<PictureBox>(QStringLiteral("FPc_HitCn"), FPc_Base);
  FPc_HitCn->setBorderStyle(0);
  FPc_HitCn->setVisible(false);
  FLb_HitCn = &add<Label>(QStringLiteral("FLb_HitCn"), FPc_HitCn);
  FLb_HitCn->setAutoSize(true);
  addViewIcon([this] { Dsp_Hst_Viw(); }).icon.MouseMove.connect([this](int, int, double, double) { Dsp_Hst_Viw(); });
  buildLists();
  placeDesign();

  // The pop-up menu of the result boxes.
  FMn_Popup = &add<Menu>(QStringLiteral("FMn_Popup"));
  FMn_Popup->setCaption(QStringLiteral("ポップアップメニュー"));
  FMn_Popup->setVisible(false);
  Mod_Form::MenuItems items(*this, *FMn_Popup);
  const char* const srcOp[] = {"指定なし(&0)", "完全一致(&1)", "代入文(&2)"};
  const char* const scope[] = {"プロシージャ(&3)", "モジュール(&4)", "プロジェクト(&5)"};
  const char* const cond[] = {"全て合致(&6)", "一部合致(&7)"};
  const char* const ccmp[] = {"テキスト(&8)", "バイナリ(&9)"};
  // Gives an option group its twin items in the pop-up menu. An item does no work of its own: it
  // selects the option button, whose click handler then ticks the item, updates the conditions and
  // starts a search if one is due.
  auto mirror = [&](const char* menu, const char* option, const char* const* captions, int n) {
    for (int i = 0; i < n; ++i) {
      Menu& m = items.item(QLatin1String(menu), QString::fromUtf8(captions[i]), i);
      const QString opt = QLatin1String(option);
      m.Click.connect([this, opt, i] { selectOption(opt, i); });
    }
  };
  mirror("FMn_SrcOp", "FOp_SrcOp", srcOp, 3);
  items.separator();
  mirror("FMn_Scope", "FOp_Scope", scope, 3);
  items.separator();
  mirror("FMn_Cond", "FOp_Cond", cond, 2);
  items.separator();
  mirror("FMn_CCmp", "FOp_CCmp", ccmp, 2);
  items.separator();
  for (const CheckDef& c : kChecks) {
    Menu& m = items.item(QLatin1String(c.menu), QString::fromUtf8(c.caption));
    const QString box = QLatin1String(c.name);
    m.Click.connect([this, box] {
      // Toggles the box, and any value other than 1 becomes 1. The menu tick is not set here but
      // in checkClicked, which runs through the change of the box.
      if (auto* b = find<CheckBox>(box)) b->setValue(b->Value() == 1 ? 0 : 1);
    });
  }
  items.separator();
  const std::pair<const char*, const char*> commands[] = {{"FMn_Start", "検索実行(&S)"},
                                                          {"FMn_Update", "表示更新(&U)"},
                                                          {"FMn_Replace", "文字列置換(&H)"},
                                                          {"FMn_Redo", "置換の取消(&R)"},
                                                          {"FMn_SLine", "元の位置(&E)"}};
  for (int i = 0; i < 5; ++i) {
    Menu& m = items.item(QLatin1String(commands[i].first), QString::fromUtf8(commands[i].second));
    const QString button = QLatin1String(kButtonNames[i]);
    m.Click.connect([this, button] { CallByName(button + QStringLiteral("_Click")); });
  }
  items.item(QStringLiteral("FMn_SepPC"), QStringLiteral("-"));
  items.item(QStringLiteral("FMn_Clip"), QStringLiteral("クリップボードにコピー"), 0).Click.connect([this] {
    guarded(QStringLiteral("FMn_Clip_Click"), [this] { FMn_Clip_Click(0); });
  });
  items.item(QStringLiteral("FMn_Clip"), QStringLiteral("Wordにエクスポート"), 1).Click.connect([this] {
    guarded(QStringLiteral("FMn_Clip_Click"), [this] { FMn_Clip_Click(1); });
  });
}

// ---- start-up and the option matrix --------------------------------------------------------------------------

void Frm_Search::Form_Load() {
  const QString title = QStringLiteral("情報検索");
  setCaption(u' ' + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [") + title + u']');
  Src_Eng::reset();
  Src_Eng::MMn_RegEx = vb::RegExp{};
  installEngineUi();

  // The number of views is held between 3 and 30: a setting of 0 gives 3, 12 stays 12 and 200
  // gives 30.
  Mod_Search::MMn_SrcVC = qBound(3, int(Opt(SI::ViwCn0)), 30);
  FVl_ViwOd.clear();
  for (int v = 1; v <= Mod_Search::MMn_SrcVC; ++v) {
    Mod_Search::MMn_SrcVw = v;
    // View 1 alone gets its result box now. The others are just reset, and Set_Res_Viw has their
    // boxes created when a search first needs them. The order list starts as 1, 2, 3 and so on.
    Clr_Res_Viw(v, v == 1 ? 1 : 0);
    FVl_ViwOd.append(v);
  }
  Mod_Search::MMn_SrcVw = 1;

  FPc_HitCn->setBackColor(Mod_SysInf::SysInf.get(SI::BkcSrc));
  // The search word's box lies on the result background, as the hit counter does; the word takes its colour below.
  find<PictureBox>(QStringLiteral("FPc_SrcWd"))->setBackColor(Mod_SysInf::SysInf.get(SI::BkcSrc));
  FTx_SrcWd->setForeColor(Mod_SysInf::SysInf.get(SI::ClrSrc));
  {
    // The guard is raised by hand and stays up until Chg_Res_Viw below has finished, so filling
    // the list and setting the options starts no search. The Guard inside Chg_Res_Viw puts it back
    // to true, not false.
    Mod_Search::MMn_SrcGd = true;
    FCx_Object->Clear();
    const auto rows = Src_Knd::Src_Knd_Rows(true, Mod_Main::MMn_DevMd, Mod_Main::MMn_HstKd == u"VB6");
    for (int i = 0; i < rows.size(); ++i) {
      FCx_Object->AddItem(rows[i].caption);
      FCx_Object->setItemData(i, rows[i].kind);
    }
    // The index is taken from the same rows that filled the list, so it can be used directly as a
    // list row. refresh selects it for the request "%%SRef".
    FVl_RefIx = Src_Knd::Src_Ref_Idx(rows);
    // The whole list opens at once, as far as the window's bottom allows.
    Mod_ApiDf::MAp_CbLst_Set(*FCx_Object, *this);
  }
  prepareLists();
  Chg_Res_Viw(true);
  Mod_Search::MMn_SrcGd = false;
  FPc_HitCn->setVisible(false);
  FPc_ChgMM->setVisible(false);
  FVl_InfRn = false;
  FVl_MsBtn = 0;
  // The search word lies on its frame's colour; the caption "検索文字" sits in the middle of its box.
  FTx_SrcWd->setBackColor(find<PictureBox>(QStringLiteral("FPc_SrcWd"))->BackColor());
  if (auto* l = find<Label>(QStringLiteral("FLb_SrcWd"))) frm::centreIn(*l, *find<PictureBox>(QStringLiteral("FPc_SrcIx")));
  auto* rev = find<CommandButton>(QStringLiteral("FBt_RevRH"));
  const bool on = Opt(SI::SrcLMd) == 1;
  rev->setCaption(on ? QStringLiteral("▲") : QStringLiteral("▼"));
  rev->setToolTipText(QStringLiteral("ビューサイズ調整を") + (on ? QStringLiteral("有効") : QStringLiteral("無効")) +
                      QStringLiteral("にします"));
  rev->Font().setSize(12);
  Src_Eng::FVl_LstMd = on ? 1 : 0;
  // From here on layout and refresh take effect, so every control and slot they read must be ready
  // before this line.
  loaded_ = true;
  layoutControls();
}

// Nothing selected counts as a separator, which makes the callers treat it as a row that cannot be
// searched.
int Frm_Search::selectedRowKind() const {
  const int row = FCx_Object->ListIndex();
  return row < 0 ? kSeparator : int(FCx_Object->ItemData(row));
}

// Applies the chosen kind to the other controls. A separator disables them all. Any other row may
// first move the options to values that suit the kind, then sets which options are usable, and at
// last may start a search.
void Frm_Search::FCx_Object_Click() {
  // Remembers whether the program or the user changed the row. Under the guard just the enabled
  // states, the colour and the word are handled; the options keep their values and no search
  // starts. restore returns to this state instead of plain false, so a caller's guard survives.
  const bool g = Mod_Search::MMn_SrcGd;
  const int k = selectedRowKind();
  auto restore = [g] { Mod_Search::MMn_SrcGd = g; };
  if (k == kSeparator) {
    Mod_Search::MMn_SrcGd = true;
    for (const char* b : kButtonNames) find<CommandButton>(QLatin1String(b))->setEnabled(false);
    for (const char* grp : {"FOp_Scope", "FOp_SrcOp", "FOp_Cond", "FOp_CCmp"})
      for (Control* c : elements(QLatin1String(grp))) c->setEnabled(false);
    for (const CheckDef& c : kChecks) find<CheckBox>(QLatin1String(c.name))->setEnabled(false);
    FCx_Object->setBackColor(kSeparatorColour);
    restore();
    FPc_Base_Resize();
    return;
  }
  int m = k;
  // Row 0 stands for two kinds and the match option decides between them: partial gives 0, whole
  // word or assignment gives 1. The kind stored with the row is not used here.
  if (FCx_Object->ListIndex() == 0) m = optionIndex(QStringLiteral("FOp_SrcOp")) == 0 ? 0 : 1;
  if (!g) {
    Mod_Search::MMn_SrcGd = true;
    // Kind 1 keeps the chosen whole-word or assignment match; any other kind goes back to partial.
    if (m != 1) selectOption(QStringLiteral("FOp_SrcOp"), 0);
    const int auto_ = Opt(SI::AScSc);
    // A setting of 0 to 2 names the scope button to choose; a larger one leaves the user's scope.
    // With the setting at 1, picking kind 4 selects the module scope, while kinds 0 and 18 keep
    // the scope they find.
    if (auto_ <= 2 && m >= 1 && m != 18) selectOption(QStringLiteral("FOp_Scope"), auto_);
    // For kinds that Src_Knd_Mdl accepts, the procedure scope is raised to module. This has to
    // follow the automatic scope above, which may just have chosen the procedure.
    if (Src_Knd::Src_Knd_Mdl(m) && optionIndex(QStringLiteral("FOp_Scope")) == 0)
      selectOption(QStringLiteral("FOp_Scope"), 1);
    restore();
  }
  {
    Mod_Search::MMn_SrcGd = true;
    const Src_Knd::KindOptions o = Src_Knd::Src_Knd_Opt(m);
    const auto scopes = elements(QStringLiteral("FOp_Scope"));
    // The procedure scope has a flag of its own; the module and project scopes share the other
    // one.
    for (size_t i = 0; i < scopes.size(); ++i) scopes[i]->setEnabled(i == 0 ? o.scopeProcedure : o.scopeOthers);
    for (Control* c : elements(QStringLiteral("FOp_SrcOp"))) c->setEnabled(o.matchOption);
    for (Control* c : elements(QStringLiteral("FOp_Cond"))) c->setEnabled(o.condition);
    for (Control* c : elements(QStringLiteral("FOp_CCmp"))) c->setEnabled(o.comparison);
    find<CheckBox>(QStringLiteral("FCk_MemDs"))->setEnabled(o.namesAndComments);
    find<CheckBox>(QStringLiteral("FCk_ComSc"))->setEnabled(o.namesAndComments);
    find<CheckBox>(QStringLiteral("FCk_ComOc"))->setEnabled(o.commentedOut);
    find<CheckBox>(QStringLiteral("FCk_CnsDs"))->setEnabled(o.constants);
    restore();
  }
  FCx_Object->setBackColor(FCx_Object->ListIndex() == 0 ? kWhite : kKindColour);
  // From kind 3 on no search word is used, so the box is emptied. The guard makes srcWdChange stop
  // after copying the text, which keeps the current view and the undo records of the last
  // replacement.
  if (m >= 3) {
    Mod_Search::MMn_SrcGd = true;
    FTx_SrcWd->setText(QString());
    restore();
  }
  if (!g && Opt(SI::ScOpt1) == 1) Src_Eng::Src_Start_Proc(0);
  FPc_Base_Resize();
}

// ---- the option controls -------------------------------------------------------------------------------------

int Frm_Search::optionIndex(const QString& group) const {
  const auto all = elements(group);
  for (size_t i = 0; i < all.size(); ++i)
    if (static_cast<OptionButton*>(all[i])->Value()) return int(i);
  return 0;
}

// Sets a button of a group. Like a click, only a button that changes raises its handler: one already set keeps what
// the user did since (the procedure scope, for one, ticks "プロシージャ名" only when it is chosen).
void Frm_Search::selectOption(const QString& group, int index) {
  if (auto* o = find<OptionButton>(group, index)) o->setValue(true);
}

// Selects a row of the kinds list. Like a pick in the list, only a change runs the option matrix: the row already
// selected keeps the enabled states that the option handlers set since ("コメントアウト文" after "コメント文" was
// unticked, for one).
void Frm_Search::selectRow(int row) {
  if (FCx_Object->ListIndex() != row) FCx_Object->setListIndex(row);
}

// Sets a check box. Like a click, only a change runs the box's handler.
void Frm_Search::setCheck(const QString& name, int value) {
  if (auto* b = find<CheckBox>(name)) b->setValue(value);
}

// Follows a change in an option group: it ticks the matching menu item, updates the controls that
// depend on the group, copies the conditions to the engine and then starts a search if one is due.
// Chg_Res_Viw also calls it directly.
void Frm_Search::optionClicked(const QString& group, int index) {
  // The group is left by the Tab key as a whole: none of its buttons is a tab stop.
  if (auto* o = find<OptionButton>(group, index)) Mod_Form::Clr_Ctl_TSp(*o);
  const QString menu = QString(group).replace(QStringLiteral("FOp_"), QStringLiteral("FMn_"));
  for (Control* c : elements(menu)) static_cast<Menu*>(c)->setChecked(c->Index() == index);
  if (group == u"FOp_SrcOp") {
    // The constants option applies to the whole-word match alone, so the box and its menu item are
    // usable at index 1 and disabled for partial and assignment.
    find<CheckBox>(QStringLiteral("FCk_CnsDs"))->setEnabled(index == 1);
    find<Menu>(QStringLiteral("FMn_CnsDs"))->setEnabled(index == 1);
  } else if (group == u"FOp_Scope" && index == 0) {
    // Ticking the box would otherwise start a search from checkClicked, followed by a second one
    // from this method. The guard ends with this block, so the single search at the bottom still
    // runs.
    Guard guard;
    setCheck(QStringLiteral("FCk_MemDs"), 1);
    // A box that was already ticked raises no handler, so the menu tick is set here as well.
    find<Menu>(QStringLiteral("FMn_MemDs"))->setChecked(true);
  }
  syncConditions();
  researchOnChange();
}

// Stores the new state in the current view's slot as well as in the engine's conditions, so it
// comes back when the view is shown again. This happens under the guard too, which is why
// Chg_Res_Viw copies the slot's values before it touches the controls.
void Frm_Search::checkClicked(const QString& name) {
  const int value = find<CheckBox>(name)->Value() == 1 ? 1 : 0;
  Mod_Search::SrcSlot& v = View();
  QString menu = QString(name).replace(QStringLiteral("FCk_"), QStringLiteral("FMn_"));
  find<Menu>(menu)->setChecked(value == 1);
  if (name == u"FCk_MemDs") v.MMn_SVwMN = quint8(value);
  else if (name == u"FCk_ComOc") v.MMn_SVwCO = quint8(value);
  else if (name == u"FCk_CnsDs") v.MMn_SVwCN = quint8(value);
  else if (name == u"FCk_ComSc") {
    v.MMn_SVwCS = quint8(value);
    // Commented-out code can be chosen separately only while comments are left out of the search,
    // and not at all for kind 5.
    const bool on = v.MMn_SVwKd != 5 && v.MMn_SVwCS == 1;
    find<CheckBox>(QStringLiteral("FCk_ComOc"))->setEnabled(on);
    find<Menu>(QStringLiteral("FMn_ComOc"))->setEnabled(on);
  }
  syncConditions();
  if (Mod_Search::MMn_SrcGd || Opt(SI::ScOpt1) != 1) return;
  // For kind 18 the name option goes through the update, which returns to the saved code position
  // before running again. In all other cases a plain new search starts.
  if (name == u"FCk_MemDs" && v.MMn_SVwKd == 18) FBt_Update_Click();
  else Src_Eng::Src_Start_Proc(0);
}

void Frm_Search::researchOnChange() {
  if (!Mod_Search::MMn_SrcGd && Opt(SI::ScOpt1) == 1) Src_Eng::Src_Start_Proc(0);
}

// The engine's copy of the option controls.
void Frm_Search::syncConditions() {
  Src_Eng::SrcCond& c = Src_Eng::FCnd;
  c.FTx_SrcWd = FTx_SrcWd->Text();
  int k = selectedRowKind();
  // Row 0 is passed on as kind 0 whatever is stored with it. Whether it means kind 0 or 1 follows
  // from the match option, and Set_Res_Viw works that out.
  if (FCx_Object->ListIndex() == 0) k = 0;
  c.kindData = k;
  c.op = quint8(optionIndex(QStringLiteral("FOp_SrcOp")));
  c.scope = quint8(optionIndex(QStringLiteral("FOp_Scope")));
  c.cond = quint8(optionIndex(QStringLiteral("FOp_Cond")));
  // Turns the button index round: text, button 0, becomes 1 and binary, button 1, becomes 0.
  c.cmp = quint8(optionIndex(QStringLiteral("FOp_CCmp")) == 0 ? 1 : 0);
  c.memDs = quint8(find<CheckBox>(QStringLiteral("FCk_MemDs"))->Value() == 1);
  c.comSc = quint8(find<CheckBox>(QStringLiteral("FCk_ComSc"))->Value() == 1);
  c.comOc = quint8(find<CheckBox>(QStringLiteral("FCk_ComOc"))->Value() == 1);
  c.cnsDs = quint8(find<CheckBox>(QStringLiteral("FCk_CnsDs"))->Value() == 1);
}

void Frm_Search::installEngineUi() {
  Src_Eng::SrcUi& ui = Src_Eng::Ui();
  const auto message = ui.message;  // a message box put there by the host (or a test) stays
  // Starting from an empty set makes sure that no callback of an earlier window remains in a field
  // that is not assigned below.
  ui = Src_Eng::SrcUi{};
  ui.message = message;
  ui.doEvents = [] { QCoreApplication::processEvents(); };
  // Shows the progress in the status bar. A negative fraction hides the panel, 0 starts a new
  // display, and a larger one sets the length of the bar.
  ui.progress = [this](const QString& caption, double fraction, unsigned colour) {
    auto* panel = find<PictureBox>(QStringLiteral("FPc_Status"));
    auto* label = find<Label>(QStringLiteral("FLb_Status"));
    auto* bar = find<Label>(QStringLiteral("FLb_Prog"));
    auto* prog = find<PictureBox>(QStringLiteral("FPc_Prog"));
    if (!panel || !label || !bar || !prog) return;
    if (fraction < 0) {
      panel->setVisible(false);
      return;
    }
    // A new display is laid over the status bar once and the window refreshed; as the run goes on only the bar
    // grows, so letting pending events run repaints the bar and not the window.
    if (fraction == 0 || !panel->Visible() || label->Caption() != caption || bar->BackColor() != qint64(colour)) {
      Mod_Form::Set_Sts_Bar(*this, caption, colour);
      panel->ZOrder(0);
      Refresh();
    }
    // Fractions above 1 are held at the full width: with a scale width of 3000, 0.25 gives 750 and
    // 1.2 gives 3000.
    if (fraction > 0) bar->Move(0, 0, int(prog->ScaleWidth() * qMin(fraction, 1.0)), prog->ScaleHeight());
  };
  // The engine changes the scope in the course of its own work; without the guard the option's
  // handler would start another search from inside it.
  ui.setScope = [this](int index) {
    Guard guard;
    selectOption(QStringLiteral("FOp_Scope"), index);
  };
  ui.setMatchOption = [this](int index) {
    Guard guard;
    selectOption(QStringLiteral("FOp_SrcOp"), index);
  };
  ui.setSearchText = [this](const QString& text) {
    Guard guard;
    FTx_SrcWd->setText(text);
  };
  ui.picture = [](const QString& key) { return iconByKey(key).value_or(QImage()); };
  ui.resultShown = [this] { showResult(); };
  // Set_Res_Viw reads the engine's copy of the conditions and not most of the controls, so that
  // copy has to be brought up to date first.
  ui.chooseView = [this] {
    syncConditions();
    Set_Res_Viw();
  };
  ui.recordCondition = [this] { Edt_Src_Inf(); };
  ui.closing = [this] {
    FPc_Base_Resize();
    Chg_Res_Viw(true);
  };
  ui.markScope = [this](int red) { markScope(red); };
  ui.offerProcedureNames = [this] { find<CheckBox>(QStringLiteral("FCk_MemDs"))->setEnabled(true); };
  ui.focusAfterEnd = [this](bool startButton) {
    // A control that cannot take the focus at this moment must not turn a finished search into an
    // error.
    Ign_Err([&] {
      if (startButton) find<CommandButton>(QStringLiteral("FBt_Start"))->SetFocus();
      else FTx_SrcWd->SetFocus();
    });
  };
}

// ---- views ---------------------------------------------------------------------------------------------------

RichTextBox* Frm_Search::resultBox(int view) const { return find<RichTextBox>(QStringLiteral("FRt_Result"), view); }

// Chooses the view that takes the next result, empties it and writes the search conditions into
// its slot. A current view without hits is used again. Otherwise a view that holds the same search
// is taken, or failing that the last one in the order, which is the one unused for longest.
void Frm_Search::Set_Res_Viw() {
  const Src_Eng::SrcCond& c = Src_Eng::FCnd;
  const QString t = c.FTx_SrcWd;
  int k = c.kindData;
  if (FCx_Object->ListIndex() == 0) k = c.op == 0 ? 0 : 1;
  Get_ACp_Inf();
  // The place of the search counts as far as the scope reaches: module and procedure for scope 0,
  // the module alone for scope 1, nothing for scope 2. The same word searched in another procedure
  // therefore does not match an old procedure search.
  const QString sm = c.scope <= 1 ? Mod_Ref::MRf_MdlNm : QString();
  const QString sp = c.scope == 0 ? Mod_Ref::MRf_MemNm : QString();
  if (View().MMn_SVwHt >= 1) {
    // The last entry is the fallback when no view matches. With the order 3, 1, 2 and no match,
    // view 2 is taken and the order becomes 2, 3, 1.
    int pos = int(FVl_ViwOd.size()) - 1;
    for (int i = 0; i < FVl_ViwOd.size(); ++i) {
      const Mod_Search::SrcSlot& s = Mod_Search::MMn_SrcSl[size_t(FVl_ViwOd[i])];
      if (s.MMn_SVwKd != k) continue;
      // Kind 18 is recognised by the procedure it was made for, the others by word, match option,
      // scope and place. The comparison, the condition for several words and the check boxes are
      // not compared, so a search that differs in those alone replaces the earlier result.
      const bool same = k == 18 ? s.MMn_SVwCM == Mod_Ref::MRf_MdlNm && s.MMn_SVwCP == Mod_Ref::MRf_MemNm
                                : s.MMn_SVwWd == t && s.MMn_SVwOp == c.op && s.MMn_SVwSc == c.scope &&
                                      s.MMn_SVwSM == sm && s.MMn_SVwSP == sp;
      if (same) {
        pos = i;
        break;
      }
    }
    const int v = FVl_ViwOd[pos];
    if (pos > 0) FVl_ViwOd.move(pos, 0);
    Mod_Search::MMn_SrcVw = v;
  }
  // Clearing resets the slot, so it must come before the conditions are written below. Mode 1 also
  // creates the result box if this view has none yet.
  Clr_Res_Viw(Mod_Search::MMn_SrcVw, 1);
  // The reference is taken after the view number is settled; taken earlier it could still point to
  // the slot of the previous view.
  Mod_Search::SrcSlot& v = View();
  v.MMn_SVwWd = t;
  v.MMn_SVwKd = k;
  v.MMn_SVwOp = c.op;
  v.MMn_SVwSc = c.scope;
  v.MMn_SVwCd = c.cond;
  v.MMn_SVwCm = c.cmp;
  v.MMn_SVwMN = c.memDs;
  v.MMn_SVwCS = c.comSc;
  v.MMn_SVwCO = c.comOc;
  v.MMn_SVwCN = c.cnsDs;
  for (int i = 1; i <= Mod_Search::MMn_SrcVC; ++i)
    if (RichTextBox* box = resultBox(i)) {
      box->ZOrder(i == Mod_Search::MMn_SrcVw ? 0 : 1);
      box->setVisible(i == Mod_Search::MMn_SrcVw);
    }
}

// Brings the current view to the front and puts its stored conditions back into the controls.
// Everything runs under a guard, so the handlers update their dependent controls without starting
// a search.
void Frm_Search::Chg_Res_Viw(bool focus) {
  {
    Guard guard;
    for (int i = 1; i <= Mod_Search::MMn_SrcVC; ++i)
      if (RichTextBox* box = resultBox(i)) {
        const bool current = i == Mod_Search::MMn_SrcVw;
        box->ZOrder(current ? 0 : 1);
        box->setVisible(current);
        box->setTabStop(current);
      }
    const Mod_Search::SrcSlot& v = View();
    FTx_SrcWd->setText(v.MMn_SVwWd);
    // The kinds list's handler runs only when the row changes: the row already selected keeps the states set since,
    // such as "プロシージャ名" offered by a search with hits over a module or the project.
    int row = FCx_Object->ListIndex();
    // Kinds 0 and 1 share row 0 and are told apart by the match option. A kind that is not in the
    // list leaves the selected row as it is.
    if (v.MMn_SVwKd != 0 && v.MMn_SVwKd != 1) {
      for (int r = 0; r < FCx_Object->ListCount(); ++r)
        if (FCx_Object->ItemData(r) == v.MMn_SVwKd) {
          row = r;
          break;
        }
    } else {
      row = 0;
    }
    selectRow(row);
    // Selecting a row of kind 3 or above empties the word box, so the view's word is put back if
    // the row change removed it.
    if (FTx_SrcWd->Text() != v.MMn_SVwWd) FTx_SrcWd->setText(v.MMn_SVwWd);
    // Copies are needed because the handlers below write to the same slot: the procedure scope,
    // for one, ticks the name box, and checkClicked would store 1 over a saved 0.
    const quint8 mn = v.MMn_SVwMN, cs = v.MMn_SVwCS, co = v.MMn_SVwCO, cn = v.MMn_SVwCN;
    selectOption(QStringLiteral("FOp_SrcOp"), v.MMn_SVwOp);
    selectOption(QStringLiteral("FOp_Scope"), v.MMn_SVwSc);
    selectOption(QStringLiteral("FOp_CCmp"), 1 - v.MMn_SVwCm);
    selectOption(QStringLiteral("FOp_Cond"), v.MMn_SVwCd);
    // The groups' handlers run once more whether their button changed or not, so that every dependent control
    // follows the view; the guard keeps them from searching.
    optionClicked(QStringLiteral("FOp_SrcOp"), v.MMn_SVwOp);
    optionClicked(QStringLiteral("FOp_Scope"), v.MMn_SVwSc);
    optionClicked(QStringLiteral("FOp_CCmp"), 1 - v.MMn_SVwCm);
    optionClicked(QStringLiteral("FOp_Cond"), v.MMn_SVwCd);
    // The check boxes come last, so that the view's own values win over what the scope handler has
    // just ticked.
    setCheck(QStringLiteral("FCk_MemDs"), mn);
    setCheck(QStringLiteral("FCk_ComSc"), cs);
    setCheck(QStringLiteral("FCk_ComOc"), co);
    setCheck(QStringLiteral("FCk_CnsDs"), cn);
  }
  if (focus) {
    Ign_Err([this] {
      // A view with hits gives the focus to its result, an empty one to the search word so that
      // typing can begin.
      if (View().MMn_SVwHt > 0) {
        if (RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw)) box->SetFocus();
      } else {
        FTx_SrcWd->SetFocus();
      }
    });
  }
  Edt_Src_Inf();
  FPc_Base_Resize();
}

// Resets a view's slot and empties its result box. Mode 1 creates the box if it is missing, mode 2
// unloads it, and any other mode keeps things as they are. The range check comes first because the
// view number is used directly as an index.
void Frm_Search::Clr_Res_Viw(int view, int mode) {
  if (view < 0 || view >= Mod_Search::kSlotCount) throw vb::Error(vb::ErrSubscript);
  Mod_Search::Rst_Res_Viw(view);
  Mod_Search::SrcSlot& s = Mod_Search::MMn_SrcSl[size_t(view)];
  RichTextBox* box = resultBox(view);
  if (mode == 1 && !box && view > 0) {
    box = &Mod_Form::Lod_Res_Box(*this, view, Mod_SysInf::SysInf.get(SI::BkcSrc));
    box->setVisible(view == Mod_Search::MMn_SrcVw);
    // The handlers are connected once, when the box is created. They look up the current view's
    // box on each event and do not hold this one, which may later be unloaded.
    box->Click.connect([this] { guarded(QStringLiteral("FRt_Result_Click"), [this] { FRt_Result_Click(); }); });
    box->KeyUp.connect([this](int& k, int s) { guarded(QStringLiteral("FRt_Result_KeyUp"), [&] { resultKeyUp(k, s); }); });
    box->KeyDown.connect([this](int& k, int s) { guarded(QStringLiteral("FRt_Result_KeyDown"), [&] { resultKeyDown(k, s); }); });
    box->KeyPress.connect([this](int& k) { guarded(QStringLiteral("FRt_Result_KeyPress"), [&] { resultKeyPress(k); }); });
    box->MouseUp.connect([this](int b, int, double, double) { guarded(QStringLiteral("FRt_Result_MouseUp"), [&] { resultMouseUp(b); }); });
    s.MMn_SVwLd = true;
  } else if (mode == 2 && box && view > 0) {
    UnloadElement(QStringLiteral("FRt_Result"), view);
    // The pointer is dropped because the box is gone; the block below would otherwise write to it.
    box = nullptr;
    s.MMn_SVwLd = false;
  }
  if (box && view > 0) {
    box->setText(QString());
    s.MMn_SVwLd = true;
  }
  if (loaded_) FPc_Base_Resize();
}

void Frm_Search::Alg_Res_Viw() {
  if (auto* list = find<ListView>(QStringLiteral("FLv_Hstry"))) {
    if (ListItem* item = list->CurrentItem()) {
      const int p = item->Tag().toInt();  // 1-based position in the view order
      // Position 1 is the current view already, so nothing moves. With the order 2, 1, 3 and
      // position 3, view 3 becomes current and the order becomes 3, 2, 1. A tag that holds no
      // number gives 0 and is ignored.
      if (p > 1 && p <= FVl_ViwOd.size()) {
        const int v = FVl_ViwOd[p - 1];
        FVl_ViwOd.move(p - 1, 0);
        Mod_Search::MMn_SrcVw = v;
      }
    }
  }
  Ign_Err([this] {
    if (RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw)) box->SetFocus();
  });
}

// Fills the current view's box from its slot: the stored rich text when there are hits, else the
// plain message. The caret goes to the start so that the result opens at its top.
void Frm_Search::showResult() {
  const Mod_Search::SrcSlot& v = View();
  RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw);
  if (!box) return;
  if (v.MMn_SVwHt > 0 && !v.MMn_SVwRT.isEmpty()) {
    box->setTextRTF(v.MMn_SVwRT);
  } else {
    // A message (nothing found, search stopped) goes through the shared formatter: orange marker, emphasised word.
    box->setText(v.FRt_Text);
    if (!v.FRt_Text.isEmpty()) Edt_RTx_Msg(*box, v.FRt_MsgWd);
  }
  box->setSelStart(0);
  box->setSelLength(0);
  box->setVisible(true);
  if (loaded_) FPc_Base_Resize();
}

// ---- refresh from the code window ----------------------------------------------------------------------------

void Frm_Search::Run_Focus_Timer() {
  if (WindowState() == 1) return;
  if (Src_Eng::FVl_FcsRq) {
    Src_Eng::FVl_FcsRq = false;
    RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw);
    Ign_Err([&] {
      if (View().MMn_SVwHt > 0 && box && box->Visible()) box->SetFocus();
      else FTx_SrcWd->SetFocus();
    });
  }
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) {
    if (View().MMn_SVwHt > 0) {
      FTx_SrcWd->setSelStart(0);
      FTx_SrcWd->setSelLength(0);
    }
    return;
  }
  // Unless the action is 1, no refresh is made while the user works in the history list, the
  // search word or the kinds list, since it could overwrite what is being typed or chosen.
  if (action != 1) {
    const QString active = Mod_Form::Get_Act_Nam(*this);
    if (active == u"FLv_Hstry" || active == u"FTx_SrcWd" || active == u"FCx_Object") return;
  }
  CallByName(QStringLiteral("Get_Inform"));
}

void Frm_Search::Set_Edt_Inf() { Src_Eng::Set_Edt_Inf(); }

void Frm_Search::Get_Inform(const QVariant&) {
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [this] { refresh(); });
}

void Frm_Search::refresh() {
  using namespace Mod_Post;
  using Mod_Ref::MRf_MdlNm;
  using Mod_Ref::MRf_MemNm;
  // Set before the early return, so it is also set when the refresh is turned away.
  Mod_Form::MMn_IfmOK = true;
  if (FVl_InfRn || Mod_Ref::MRf_AnlRn || !loaded_) return;
  // Blocks a second refresh while this one runs, for instance from events handled during a search.
  // The Clear object below takes the flag down on every way out, including an exception.
  FVl_InfRn = true;
  TimerOff timer;
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{FVl_InfRn};
  FPc_Base_Resize();
  QString word = Get_Sel_Chr(QStringLiteral("C"));
  Mod_Ref::Chk_Pgm_Inf();
  Set_Edt_Inf();
  Get_ACp_Inf();
  const bool rolledUp = Height() <= Frm_Shared::MMn_MinHt;
  // Without a waiting request the refresh can stop here: when the window is rolled up, or when
  // message 514 came and the settings do not allow it. That message needs ScOpt0 on, and ScOpt3
  // for a double click or ScOpt4 otherwise. A waiting request passes both tests.
  if (MMn_ASrWd.isEmpty()) {
    const bool pass = MPs_MsgCd != 514 ||
                      (Opt(SI::ScOpt0) == 1 && (MPs_DblCk ? Opt(SI::ScOpt3) == 1 : Opt(SI::ScOpt4) == 1));
    if (rolledUp || !pass) {
      FPc_Base_Resize();
      return;
    }
  }
  if (MPs_SamSl) word.clear();
  const Mod_Search::SrcSlot& cur = View();
  // The code is not analysed again while a result is shown and there is nothing new to search:
  // either the view is of a kind above 1, or no word is selected.
  const bool skip = !cur.FLs_Result.isEmpty() && (cur.MMn_SVwKd > 1 || vb::Trim(word).isEmpty());
  // Reads the caret's module and procedure again. It is repeated between the steps because the
  // shared registers are used by the calls in between, and the comparisons below need the present
  // position.
  auto caret = [] {
    Get_ACp_Inf();
    if (MRf_MemNm == u"%Declare") Chk_Api_Def();
  };
  if (!skip) {
    Mod_Ref::Get_Pgm_Inf(false);
    if (Mod_Ref::MRf_CanFg) {
      FVl_InfRn = false;
      vb::forms::Forms::Unload(*this);
      return;
    }
    caret();
  }
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  caret();
  if (MMn_ASrFg) {
    // A reference request becomes the marker "%%SRef", unless the view already shows kind 18 for
    // this very procedure; then the result would be the same and the refresh goes on with the
    // selected word.
    if (!(View().MMn_SVwKd == 18 && View().MMn_SVwCM == MRf_MdlNm && View().MMn_SVwCP == MRf_MemNm))
      MMn_ASrWd = QStringLiteral("%%SRef");
    MMn_ASrFg = false;
  }
  if (!MMn_ASrWd.isEmpty()) {
    if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
    {
      // The guard covers the setting of the controls and ends before the search is started.
      Guard guard;
      if (MMn_ASrWd != u"%%SRef") {
        selectRow(0);
        FTx_SrcWd->setText(MMn_ASrWd);
        selectOption(QStringLiteral("FOp_SrcOp"), qBound(0, int(MMn_ASrSc), 2));
        // A negative kind means that no scope was asked for: the search starts with the procedure,
        // and FVl_ScpAu tells the engine that the scope was chosen automatically.
        selectOption(QStringLiteral("FOp_Scope"), MMn_ASrKd < 0 ? 0 : qBound(0, int(MMn_ASrKd), 2));
        Src_Eng::FVl_ScpAu = MMn_ASrKd < 0;
      } else {
        selectRow(FVl_RefIx);
        FTx_SrcWd->setText(QString());
        selectOption(QStringLiteral("FOp_SrcOp"), 0);
        selectOption(QStringLiteral("FOp_Scope"), 0);
      }
      selectOption(QStringLiteral("FOp_Cond"), 0);
      selectOption(QStringLiteral("FOp_CCmp"), 0);
      setCheck(QStringLiteral("FCk_MemDs"), 1);
      setCheck(QStringLiteral("FCk_ComSc"), 1);
      setCheck(QStringLiteral("FCk_ComOc"), 1);
    }
    // Controls that already had the wanted value raised no handler, so the conditions are copied
    // once more before the engine reads them.
    syncConditions();
    Src_Eng::Src_Start_Proc(2);
    MMn_ASrWd.clear();
    return;
  }
  if (vb::Trim(word).isEmpty()) {
    FPc_Base_Resize();
    return;
  }
  // A blank separates search words, so a selection that holds one gets a closing bar to keep it
  // together: "Exit Sub" becomes "Exit Sub|" and is searched as one text.
  if (word.contains(u' ') && View().MMn_SVwKd != -1) word += u'|';
  caret();
  {
    const Mod_Search::SrcSlot& v = View();
    // "テキスト" compares as the host's text comparison does: letter case and character width do not count.
    const vb::Compare cmp = v.MMn_SVwCm == 1 ? vb::Compare::Text : vb::Compare::Binary;
    const bool sameText = vb::StrComp(FTx_SrcWd->Text(), word, cmp) == 0;
    const int sc = optionIndex(QStringLiteral("FOp_Scope"));
    const bool sameScope = sc == 0   ? v.MMn_SVwSM == MRf_MdlNm && v.MMn_SVwSP == MRf_MemNm
                           : sc == 1 ? v.MMn_SVwSM == MRf_MdlNm
                                     : true;
    // The same word over the same place with hits on display needs no new search. A double click
    // is taken as an explicit wish and searches again.
    if (sameText && v.MMn_SVwKd <= 2 && sameScope && v.MMn_SVwHt > 0 && !MPs_DblCk) {
      FPc_Base_Resize();
      return;
    }
  }
  MPs_DblCk = false;
  // This guard lasts to the end of the method. The changes below therefore start no searches of
  // their own, and at most one runs, at the bottom.
  Guard guard;
  MPs_SrcFg = true;
  Srv_Links::call_or(Hook_Links::Cal_Sel_Wrd, false);
  MPs_SrcFg = false;
  selectRow(0);
  FTx_SrcWd->setText(word);
  // Whole-word match is used when the selected word was recognised and is not of kind "C";
  // anything else is searched as partial text.
  selectOption(QStringLiteral("FOp_SrcOp"), MPs_SelWd == word && MPs_SelKd != u"C" ? 1 : 0);
  if (Src_Eng::Edition.scopeByQualifier && MPs_SelWd == word && MPs_SelKd.isEmpty()) {
    QString found;
    // The qualifier is looked up as written, then with the prefixes that Access gives to form and
    // report modules. The qualifier Orders inside the module Form_Orders is found at the second
    // try, and as it is the current module the scope becomes module. "Me" gives the same without a
    // lookup.
    for (const QString& key : {MPs_SelQl, QStringLiteral("Form_") + MPs_SelQl, QStringLiteral("Report_") + MPs_SelQl})
      if (!MPs_SelQl.isEmpty() && Mod_Ref::MRf_MdlCl.find(key)) {
        found = key;
        break;
      }
    caret();
    if ((!found.isEmpty() && QString::compare(found, MRf_MdlNm, Qt::CaseInsensitive) == 0) || MPs_SelQl == u"Me")
      MPs_SrcKd = 1;
  }
  // Keys held during the selection overrule the scope found so far: state 1 gives procedure, 2
  // module and any other state project. Without a key the earlier value stays.
  switch (Chk_CSA_Key()) {
    case 0: break;
    case 1: MPs_SrcKd = 0; break;
    case 2: MPs_SrcKd = 1; break;
    default: MPs_SrcKd = 2; break;
  }
  // A negative value means that no scope was decided, so the engine is told that it is automatic
  // and the procedure is the start, unless SrcSE keeps the present choice. A decided scope is
  // applied only while SrcSN is 0.
  if (MPs_SrcKd < 0) {
    Src_Eng::FVl_ScpAu = true;
    if (Opt(SI::SrcSE) == 0) selectOption(QStringLiteral("FOp_Scope"), 0);
  } else if (Opt(SI::SrcSN) == 0) {
    selectOption(QStringLiteral("FOp_Scope"), qBound(0, int(MPs_SrcKd), 2));
  }
  // Emptied first, so that the definition of an earlier word is not carried into this search. They
  // are filled again for kinds "D" and "P" when the scope is wider than the procedure.
  MMn_ASrMd.clear();
  MMn_ASrMm.clear();
  if ((MPs_SelKd == u"D" || MPs_SelKd == u"P") && MPs_SrcKd > 0) {
    MMn_ASrMd = MPs_DefMd;
    MMn_ASrMm = MPs_DefMm;
  }
  syncConditions();
  if (Opt(SI::ScOpt0) == 1) Src_Eng::Src_Start_Proc(2);
  FPc_Base_Resize();
}

// ---- result navigation ---------------------------------------------------------------------------------------

void Frm_Search::FRt_Result_Click() {
  if (Mod_Main::MMn_DlgFg || Mod_Main::MMn_MsgFg) return;
  // A negative key state means that the key is down. A jump is made for the left button alone; any
  // other button clears the remembered one, so the next click has to set it again.
  if (win32::GetKeyState(win32::VK_MBUTTON) < 0 || win32::GetKeyState(win32::VK_RBUTTON) < 0 || FVl_MsBtn != 1) {
    FVl_MsBtn = 0;
    return;
  }
  RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw);
  // A held modifier key or a selected stretch of text means that the user is marking text to copy,
  // so the code window stays where it is.
  if (!box || Chk_CSA_Key() > 0 || box->SelLength() > 0) return;
  const QString text = box->Text();
  const int caretPos = box->SelStart();
  // The line number is the count of line breaks before the caret: a caret in the third line has
  // two before it and gives 2.
  const int k = int(text.left(caretPos).count(QStringLiteral("\r\n")));
  const Mod_Search::SrcSlot& v = View();
  // A line without an item behind it, or a separator line, only gets the pointer back.
  if (k >= v.FLs_Result.size()) {
    Screen::setMousePointer(0);
    return;
  }
  // Entry 0 belongs to no line, so text line k has its item at k + 1. A line just past the last
  // item gets an empty text, which has no kind and leads to no jump.
  const QString item = k + 1 < v.FLs_Result.size() ? v.FLs_Result.at(k + 1) : QString();
  const QStringList f = item.split(u'\t');
  // The last character of an item tells its kind; the fields before it are separated by tabs, with
  // the module in field 1 and the procedure in field 3.
  const QChar kind = item.isEmpty() ? QChar() : item.back();
  if (kind == u'L') {
    Screen::setMousePointer(0);
    return;
  }
  TimerOff timer;
  const int lineStart = [&] {
    const int p = int(text.left(caretPos).lastIndexOf(QStringLiteral("\r\n")));
    // The line starts after the two characters of the break. In "ab\r\ncd" with the caret at 5 the
    // break is at 2, so the start is 4; without a break before the caret it is 0.
    return p < 0 ? 0 : p + 2;
  }();
  if (kind == u'P' || kind == u'R') {
    const QString key = f.value(1) + u'.' + f.value(3);
    // The code may have changed since the search, so the procedure must still exist before the
    // code window is moved to it.
    if (Chk_Prc_Exs(key, 2)) {
      Mod_Sub::Set_Mem_Fld(f.value(1), f.value(3));
      // A procedure line goes to the procedure by its name, a hit line to the position held in
      // field 6.
      if (kind == u'P') Set_Prc_Pos(0, f.value(3));
      else Set_Prc_Pos(f.value(6).toInt(), QString());
    }
  }
  box->setSelStart(lineStart);
  box->setSelLength(kind == u'R' ? 1 : 0);
  box->setVisible(true);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  Screen::setMousePointer(0);
}

void Frm_Search::resultKeyUp(int& keyCode, int) {
  if (keyCode != 13) return;
  FRt_Result_Click();
  FVl_MsBtn = 1;
}

void Frm_Search::resultKeyDown(int& keyCode, int) {
  // Key 93 is the context-menu key of the keyboard. It opens the same menu as the right mouse
  // button.
  if (keyCode != 93) return;
  RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw);
  if (box && !box->Text().isEmpty()) Dsp_PUp_Mnu();
}

void Frm_Search::resultKeyPress(int& keyAscii) {
  const int mods = Chk_CSA_Key();
  if (mods != 0 && mods != 2) return;
  // Escape, Enter and Backspace are swallowed here, as they are not text for the search word.
  // Enter acts through resultKeyUp instead.
  if (keyAscii == 27 || keyAscii == 13 || keyAscii == 8) {
    keyAscii = 0;
    return;
  }
  // An ideographic full stop, as a Japanese input method gives it, becomes a plain dot so that
  // qualified names can be typed. A blank is trimmed to nothing.
  QString ch = vb::Trim(vb::forms::textOfKeyAscii(keyAscii).replace(u'。', u'.'));
  keyAscii = 0;
  // A letter that arrives here while a focus arrival is still to take the flag down goes after the others.
  const bool append = Frm_Shared::MMn_NoSel;
  Mod_Entry::focusWithoutSelectAll(*FTx_SrcWd);
  // The first letter replaces the old word and those that follow quickly are added: over the word
  // "abc", typing x and then y gives "x" and then "xy". The change runs srcWdChange just as typing
  // in the box does.
  FTx_SrcWd->setText(append ? FTx_SrcWd->Text() + ch : ch);
  FTx_SrcWd->setSelStart(int(FTx_SrcWd->Text().size()));
  FTx_SrcWd->setSelLength(0);
}

void Frm_Search::resultMouseUp(int button) {
  FVl_MsBtn = button;
  if (button == 2 && selectedRowKind() != kSeparator) Dsp_PUp_Mnu();
}

void Frm_Search::Dsp_PUp_Mnu() {
  RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw);
  // No menu is shown over an empty result or while the left button is still held down.
  if (!box || box->Text().isEmpty() || win32::GetKeyState(win32::VK_LBUTTON) < 0) return;
  const char* const items[] = {"FMn_Start", "FMn_Update", "FMn_Replace", "FMn_Redo", "FMn_SLine"};
  for (int i = 0; i < 5; ++i)
    find<Menu>(QLatin1String(items[i]))->setEnabled(find<CommandButton>(QLatin1String(kButtonNames[i]))->Enabled());
  const bool hits = View().MMn_SVwHt > 0;
  find<Menu>(QStringLiteral("FMn_Clip"), 0)->setVisible(hits);
  find<Menu>(QStringLiteral("FMn_Clip"), 1)->setVisible(hits && Opt(SI::CCpSc) == 1);
  find<Menu>(QStringLiteral("FMn_SepPC"))->setVisible(hits);
  Mod_Entry::Set_Cmd_Img(this);
  Mod_Form::Pop_Up_Mnu(*this, *FMn_Popup);
}

void Frm_Search::FMn_Clip_Click(int index) {
  RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw);
  // The callback marks the next Enter as one to skip. The Enter that closes a message can reach
  // the word box afterwards, and there it would start a search.
  Mod_Form::Cpy_Res_Viw(*this, View().MMn_SVwRT, box ? Rtx_Pln_Txt(*box) : QString(), index,
                        [] { Src_Eng::FVl_EntSk = true; });
}

void Frm_Search::FBt_Start_Click() {
  syncConditions();
  Src_Eng::FBt_Start_Click();
  FPc_Base_Resize();
}

void Frm_Search::FBt_SLine_Click() {
  Bak_SLine(View().MMn_SVwPs);
  FPc_Base_Resize();
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Search::FBt_Update_Click() {
  // Goes back to the place of the original search first, because a procedure or module search
  // takes its range from the caret. Run from elsewhere, it would search another procedure.
  FBt_SLine_Click();
  syncConditions();
  Src_Eng::Src_Start_Proc(1);
  FPc_Base_Resize();
}

void Frm_Search::Form_KeyUp(int& keyCode, int shift) {
  if (shift != 2 && shift != 4) return;  // exactly Ctrl or exactly Alt
  auto* hstryIcon = find<PictureBox>(QStringLiteral("FPc_Hstry"));
  auto* hstry = find<ListView>(QStringLiteral("FLv_Hstry"));
  auto* ddl = find<ListView>(QStringLiteral("FLv_DDLst"));
  // Ctrl+P or Alt+P opens the list of views and L the list of earlier conditions; pressed again,
  // the key closes its list. Opening one hides the other, so they never lie over each other
  // through the keys.
  if (keyCode == 'P') {
    if (hstryIcon && hstry && hstryIcon->Visible() && !hstry->Visible()) {
      if (ddl) ddl->setVisible(false);
      hstry->setTag(QStringLiteral("Key"));
      Dsp_Hst_Viw();
    } else if (hstry) {
      hstry->setVisible(false);
    }
  }
  if (keyCode == 'L') {
    if (ddl && ddl->Visible()) {
      ddl->setVisible(false);
    } else {
      if (hstry) hstry->setVisible(false);
      if (ddl) ddl->setTag(QStringLiteral("Key"));
      Dsp_DDL_Viw();
    }
  }
  switch (keyCode) {
    case 'F': CallByName(QStringLiteral("FBt_Start_Click")); break;
    case 'H': CallByName(QStringLiteral("FBt_Replace_Click")); break;
    case 'R': CallByName(QStringLiteral("FBt_Redo_Click")); break;
    case 'E': CallByName(QStringLiteral("FBt_SLine_Click")); break;
    case 'U': CallByName(QStringLiteral("FBt_Update_Click")); break;
    default: break;
  }
}

// Switches the size adjustment of the result area. The setting and the engine's live mode are
// changed together, since the layout reads both, and the area is then placed again.
void Frm_Search::FBt_RevRH_Click() {
  const bool was = Opt(SI::SrcLMd) == 1;
  Mod_SysInf::SysInf.set(SI::SrcLMd, quint8(was ? 0 : 1));
  auto* rev = find<CommandButton>(QStringLiteral("FBt_RevRH"));
  rev->setCaption(was ? QStringLiteral("▼") : QStringLiteral("▲"));
  rev->setToolTipText(QStringLiteral("リストサイズ調整を") + (was ? QStringLiteral("無効") : QStringLiteral("有効")) +
                      QStringLiteral("にします"));
  Src_Eng::FVl_LstMd = was ? 0 : 1;
  // Placed as the mouse watch places it: not while a drop-down list of the window is open.
  Ctl_RVw_Rsz(1);
  FPc_Base_Resize();
}

// ---- layout ---------------------------------------------------------------------------------------------------

// The scope buttons in the window-text colour, the one of the index (a scope the window chose by itself) red.
void Frm_Search::markScope(int red) {
  for (int i = 0; i < 3; ++i)
    find<OptionButton>(QStringLiteral("FOp_Scope"), i)
        ->setForeColor(i == red ? qint64(0x0000FF) : qint64(vb::forms::kSystemColour | 8));
}

void Frm_Search::setEnabledIfChanged(Control* c, bool on) {
  // Writes only a real change, as FPc_Base_Resize calls this for five buttons on each of its many
  // runs.
  if (c && c->Enabled() != on) c->setEnabled(on);
}

// The designed places of the command area: the button bar, then three rows of option groups, the last one with
// the search-word box beside it.
void Frm_Search::placeDesign() {
  auto* bar = find<PictureBox>(QStringLiteral("FPc_CmdBF"));
  place(*bar, 0, 15, 10200, 360);
  place(*FCx_Object, 180, 1500, 2955, 375);
  // Buttons 1590 wide at steps of 1620 leave a gap of 30. The fifth ends at 4 * 1620 + 1590 =
  // 8070, and the arrow button follows at 8100 with the same gap.
  for (int i = 0; i < 5; ++i) place(*find<CommandButton>(QLatin1String(kButtonNames[i])), i * 1620, 0, 1590, 360);
  place(*find<CommandButton>(QStringLiteral("FBt_RevRH")), 8100, 0, 420, 360);
  auto frame = [this](const char* n) { return find<Frame>(QLatin1String(n)); };
  place(*frame("FFr_Object"), 0, 0, 3120, 660);
  place(*frame("FFr_Scope"), 3180, 0, 4560, 660);
  place(*frame("FFr_CCmp"), 7800, 0, 2520, 660);
  place(*frame("FFr_SrcOp"), 0, 720, 3120, 660);
  frame("FFr_SrcOp")->setBorderStyle(0);
  place(*frame("FFr_Disp"), 3180, 720, 5700, 660);
  place(*frame("FFr_Cond"), 0, 1440, 3120, 660);
  auto row = [this](const char* group, int n, int width, int y) {
    // The third scope button starts at 105 + 2 * 1470 = 3045 and ends at 4470, inside its frame of
    // 4560.
    for (int i = 0; i < n; ++i) place(*find<OptionButton>(QLatin1String(group), i), 105 + i * width, y, width - 45, 300);
  };
  row("FOp_Scope", 3, 1470, 285);
  row("FOp_CCmp", 2, 1200, 285);
  row("FOp_SrcOp", 3, 990, 285);
  row("FOp_Cond", 2, 1500, 285);
  // Positions and widths belong to kChecks by index. A box starts 30 after the end of the one
  // before it: 105 + 1530 + 30 = 1665. A longer caption means moving all the boxes to its right.
  const int cx[] = {105, 1665, 3045, 4785};
  const int cwid[] = {1530, 1350, 1710, 780};
  for (int i = 0; i < 4; ++i) place(*find<CheckBox>(QLatin1String(kChecks[i].name)), cx[i], 285, cwid[i], 300);
  place(*find<PictureBox>(QStringLiteral("FPc_SrcIx")), 3180, 1620, 1080, 390);
  if (auto* l = find<Label>(QStringLiteral("FLb_SrcWd"))) place(*l, 60, 75, 960, 270);
  place(*find<PictureBox>(QStringLiteral("FPc_SrcWd")), 4320, 1620, 5400, 390);
  place(*FTx_SrcWd, 45, 30, 5280, 300);
  place(*find<PictureBox>(QStringLiteral("FPc_DDLIx")), 9750, 1620, 345, 345);
}

// Fits the command area to the window's width and then has the result area placed. Where the panel
// layout is present, it owns the left edges and widths and this method sets heights and inner
// places.
void Frm_Search::layoutControls() {
  const int w = ScaleWidth();
  const bool panelsPlaced = bool(Frm_Links::Dsp_Scr_Bar);
  if (panelsPlaced) {
    // The hook module's panel layout has put the strips and the result area beside the code scroll bar: they keep
    // their left edge and width.
    FPc_CmdBt->setHeight(2560);
  } else {
    auto* fnc = find<PictureBox>(QStringLiteral("FPc_FncBt"));
    place(*FPc_CmdBt, 120, fnc ? fnc->Height() + 45 : 420, qMax(6000, w - 240), 2560);
  }
  const int cw = FPc_CmdBt->Width();
  find<PictureBox>(QStringLiteral("FPc_CmdBF"))->setWidth(cw);
  auto* info = find<PictureBox>(QStringLiteral("FPc_Info"));
  place(*info, 0, 420, cw, 2130);
  // The search-word box takes the rest of its row, never narrower than 1000 twips.
  auto* srcWd = find<PictureBox>(QStringLiteral("FPc_SrcWd"));
  auto* ddl = find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  // What remains of the row after the box's left edge, the arrow and a gap of 30: at a width of
  // 10200 this is 10200 - 4320 - 345 - 30 = 5505. When 1000 or less remains, the row keeps its
  // last places.
  const int ww = cw - srcWd->Left() - ddl->Width() - 30;
  if (ww > 1000) {
    srcWd->setWidth(ww);
    FTx_SrcWd->Move(45, (srcWd->ScaleHeight() - FTx_SrcWd->Height()) / 2, srcWd->ScaleWidth() - 30);
    ddl->Move(srcWd->Left() + srcWd->Width() + 30, srcWd->Top());
  }
  // The kinds list lies over the command area, 300 twips below its button bar.
  const int barHeight = find<PictureBox>(QStringLiteral("FPc_CmdBF"))->Height();
  // The list is a child of the window and not of the command area it covers, so the area's own
  // position is added.
  FCx_Object->Move(FPc_CmdBt->Left() - 30, FPc_CmdBt->Top() + barHeight + 300, 2910);
  if (loaded_) {
    Src_Eng::FVl_LstMd = Opt(SI::SrcLMd);
    // The hook module's panel layout has put the result area below the command area; the mouse watch's layout then
    // places it by the mode, and leaves it there while a drop-down list of the window is open or the kinds list is
    // dropped down. Without that panel layout the window places the area by its mode itself.
    if (!panelsPlaced) {
      FPc_Base->setLeft(120);
      FPc_Base->setWidth(qMax(3000, w - 240));
      Rvw_Apply_Layout(*this);
    }
    Ctl_RVw_Rsz(1);
    FPc_Base_Resize();
  }
}

// Besides laying out the result area, this brings the window into line with the current view:
// banner, hit counter, button states, view count and the kinds list. That is why so many handlers
// end with a call to it, and a change to a view's slot shows after the next one.
void Frm_Search::FPc_Base_Resize() {
  if (!loaded_) return;
  const Mod_Search::SrcSlot& v = View();
  RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw);
  if (!box) return;
  // The banner's visibility is settled before the heights are worked out, because a visible banner
  // takes 360 twips from the result box.
  if (FPc_ChgMM->Visible() != v.MMn_SVwCh || FPc_HitCn->Visible() != (v.MMn_SVwHt > 0)) {
    FPc_ChgMM->setVisible(v.MMn_SVwCh);
    FPc_HitCn->setVisible(v.MMn_SVwHt > 0);
  }
  Get_ACp_Inf();
  const QString& md = Mod_Ref::MRf_MdlNm;
  const QString& mm = Mod_Ref::MRf_MemNm;
  bool start;
  // A view without hits can be searched at any time. If MMn_SVwTs is filled, starting again makes
  // sense only after the caret has left the searched procedure or module, so a project search
  // stays disabled. In the remaining case a word that is not blank is enough.
  if (v.MMn_SVwHt <= 0) start = true;
  else if (!v.MMn_SVwTs.isEmpty())
    start = (v.MMn_SVwSc == 0 && (md != v.MMn_SVwCM || mm != v.MMn_SVwCP)) || (v.MMn_SVwSc == 1 && md != v.MMn_SVwCM);
  else
    start = !vb::Trim(FTx_SrcWd->Text()).isEmpty();
  setEnabledIfChanged(find<CommandButton>(QStringLiteral("FBt_Start")), start);
  setEnabledIfChanged(find<CommandButton>(QStringLiteral("FBt_Update")), !v.MMn_SVwTs.isEmpty());
  setEnabledIfChanged(find<CommandButton>(QStringLiteral("FBt_SLine")), Chk_SLine(v.MMn_SVwPs));
  setEnabledIfChanged(find<CommandButton>(QStringLiteral("FBt_Replace")), v.MMn_SVwRp);
  setEnabledIfChanged(find<CommandButton>(QStringLiteral("FBt_Redo")), v.MMn_SVwUd);
  const int bw = FPc_Base->ScaleWidth();
  const int bh = FPc_Base->ScaleHeight() - (FPc_ChgMM->Visible() ? 360 : 0);
  int n = 0;
  for (int i = 1; i <= Mod_Search::MMn_SrcVC; ++i)
    if (RichTextBox* b = resultBox(i)) {
      b->Move(0, 0, bw, qMax(0, bh));
      // Counts the views that hold hits or a message; the number is handed to the view display
      // below.
      if (Mod_Search::MMn_SrcSl[size_t(i)].MMn_SVwHt > 0 || !Mod_Search::MMn_SrcSl[size_t(i)].FRt_Text.isEmpty()) ++n;
    }
  if (FPc_ChgMM->Visible()) {
    FPc_ChgMM->Move(0, qMax(0, bh), bw, 360);
    // The text follows the mark.
    if (auto* l = find<Label>(QStringLiteral("FLb_SelMM"))) l->Move(390, 60, qMax(0, bw - 510), 240);
    FPc_ChgMM->ZOrder(0);
  }
  if (FPc_HitCn->Visible()) {
    FLb_HitCn->setCaption(QStringLiteral("( ") + QString::number(v.MMn_SVwHt) + QStringLiteral(" ) "));
    FLb_HitCn->Move(0, 0);
    // The counter keeps 18 pixels free at the right edge, converted to twips: at 15 twips per
    // pixel this is 270.
    FPc_HitCn->Move(bw - FLb_HitCn->Width() - int(18 * Frm_Shared::MMn_TwpPX), 45, FLb_HitCn->Width(), FLb_HitCn->Height());
    FPc_HitCn->ZOrder(0);
  }
  Mod_Form::Dsp_Vew_Cnt(*this, FPc_Base->Left() + FPc_Base->Width(), FPc_Base->Top() + box->Height(), n);
  // A result area below the command area is the normal layout whatever the mode said, so that the mouse watch
  // enlarges it again once the mouse leaves.
  if (FPc_CmdBt->Top() + FPc_CmdBt->Height() < FPc_Base->Top()) Src_Eng::FVl_LstMd = 1;
  // In the other mode the result area may cover the command area, so the list that lies over it is
  // hidden.
  FCx_Object->setVisible(Src_Eng::FVl_LstMd == 1);
  // The kinds list's flat frame, drawn while no drop-down list lies over it; hidden with the list.
  auto open = [this](const char* name) {
    auto* l = find<ListView>(QLatin1String(name));
    return l && l->Visible();
  };
  if (FCx_Object->Visible() && !open("FLv_Hstry") && !open("FLv_DDLst")) {
    FCx_Object->ZOrder(0);
    Mod_Entry::Drw_Frame(*FCx_Object, 8);
  } else if (Src_Eng::FVl_LstMd == 0) {
    Mod_Entry::Drw_Frame(*FCx_Object, -1);
  }
  Mod_Entry::Set_Cmd_Img(this);
}

// ---- the search-word box ---------------------------------------------------------------------------------------

void Frm_Search::srcWdChange() {
  // The engine's copy follows even under the guard, so a word set by the program is never missing
  // from the conditions.
  Src_Eng::FCnd.FTx_SrcWd = FTx_SrcWd->Text();
  if (Mod_Search::MMn_SrcGd) return;
  if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
  {
    Guard guard;
    if (View().MMn_SVwHt > 0) {
      // Typing over a shown result opens a fresh view of the text kind; the caret stays where it was typed.
      const int caretPos = FTx_SrcWd->SelStart();
      selectRow(0);
      // The new text must reach the conditions before Set_Res_Viw stores them in the slot.
      // Chg_Res_Viw then writes the slot's word back into the box, and without this order the old
      // word would replace what was typed.
      syncConditions();
      Set_Res_Viw();
      Chg_Res_Viw(true);
      if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
      // Writing the text into the box moves the caret, so the place saved above is put back and
      // typing can go on in the middle of a word.
      FTx_SrcWd->setSelStart(caretPos);
      FTx_SrcWd->setSelLength(0);
      // The fresh view keeps the match option it was opened with; only the controls go back to partial.
      selectOption(QStringLiteral("FOp_SrcOp"), 0);
    }
  }
  Src_Rep::MMn_RepUd.clear();  // a new search word: the last replacement can no longer be undone
  Src_Rep::MMn_RepUdSet = false;
  FPc_Base_Resize();
}

void Frm_Search::srcWdKeyPress(int& keyAscii) {
  const bool guard = Mod_Search::MMn_SrcGd;
  if (FTx_SrcWd->Text() != View().MMn_SVwWd)
    if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
  if (keyAscii != 13) return;
  // The Enter is taken here in every case, so it never reaches the text box as a character.
  keyAscii = 0;
  // One Enter is skipped after a message, since it may be the key press that closed it; the mark
  // is then used up.
  if (Src_Eng::FVl_EntSk) {
    Src_Eng::FVl_EntSk = false;
    return;
  }
  // Kinds above 2 are not started by a word, so Enter has nothing to do for them.
  if (View().MMn_SVwKd > 2) return;
  // Enter turns an assignment search back into a partial one. The guard keeps the option's handler
  // from searching, so at most the one search below is started.
  if (optionIndex(QStringLiteral("FOp_SrcOp")) == 2) {
    Guard g;
    selectOption(QStringLiteral("FOp_SrcOp"), 0);
  }
  if (guard) return;
  if (Opt(SI::ScOpt1) == 1) FBt_Start_Click();
}
