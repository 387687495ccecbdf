// The control-structure window: its controls as designed, its start-up, keys, close and unload, and the layout of
// the header rows and the result area.
#include "features/control/frm_control.h"

#include "features/control/ctl_views.h"

#include "core/analysis/gen_no.h"
#include "core/hooks/result_view.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QImage>
#include <QPainter>

using namespace vb::forms;
using namespace Mod_Control;
namespace SI = store::SI;

namespace {

constexpr qint64 kWhite = 0xFFFFFF;

struct OptionDef {
  const char* caption;
  const char* menu;
};
const OptionDef kState[] = {{"&0 制御文", "制御文(&0)"}, {"&1 呼出文", "呼出文(&1)"},
                            {"&2 コメント文", "コメント文(&2)"}, {"&3 すべての文", "すべての文(&3)"}};
const OptionDef kScope[] = {{"&4 すべて", "すべて(&4)"}, {"&5 選択行以降", "選択行以降(&5)"}};
const OptionDef kDCom[] = {{"&6 制御文直上部", "制御文直上部(&6)"}, {"&7 その他", "その他(&7)"},
                           {"&8 強調①", "強調①(&8)"}, {"&9 強調②", "強調②(&9)"}};
struct ItemDef {
  const char* box;
  const char* caption;
  const char* menu;
  const char* menuCaption;
  const char* tip;
  int left, top, width;
};
// The display items in their pop-up order.
const ItemDef kItems[] = {
    {"FCk_RefSt", "&R プロシージャ呼出文", "FMn_RefSt", "プロシージャ呼出文(&R)", "他のプロシージャを呼出している文を表示します", 0, 0, 2505},
    {"FCk_RefCm", "&T 呼出プロシージャ中のコメント", "FMn_RefCm", "呼出プロシージャコメント(&T)", "呼出先プロシージャのコメントを呼出文の下に表示します", 0, 255, 3255},
    {"FCk_ComOS", "&S コメントアウト文", "FMn_ComOS", "コメントアウト行(&S)", "先頭に３個以上の\"'\"がある文も表示します", 0, 765, 1755},
    {"FCk_SelOt", "&F 選択要素を含まない表示対象文", "FMn_SelOt", "選択対象外の行(&F)", "強調語を含まない表示対象文も表示します", 0, 510, 3255},
    {"FCk_SLnOS", "&B 空白文", "FMn_SLnOS", "空白行(&B)", "空白行を表示します", 1860, 765, 1155},
};
const char* const kButtons[] = {"FBt_CanBd", "FBt_SLine", "FBt_Align"};

QImage arrowFace(QColor background, QColor colour) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(background);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  const QPointF tri[] = {{3, 6}, {13, 6}, {8, 11}};
  p.drawPolygon(tri, 3);
  return img;
}

// The mark of the code-changed banner: an exclamation mark on a round tile.
QImage noticeFace(QColor background) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(background);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 128));
  p.drawEllipse(QRectF(1, 1, 14, 14));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(7, 3.5, 2, 6.5));
  p.drawRect(QRectF(7, 11, 2, 2));
  return img;
}

}  // namespace

Frm_Control::Frm_Control() : ToolForm(QStringLiteral("Frm_Control")) {
  setUpResultWindow(1400, 11130, 8385);
  buildControls();
  wireForm({.load = [this] { Form_Load(); },
            .gotFocus =
                [this] {
                  if (!MMn_EvtSp) CallByName(QStringLiteral("Get_Inform"), {0});
                  MMn_EvtSp = false;
                },
            .unload =
                [this] {
                  for (int v = 1; v <= MMn_CVwCt; ++v) Clr_Res_Viw(v, 2);
                  loaded_ = false;
                },
            .keyUp = [this](int& k, int s) { Form_KeyUp(k, s); }});
  DblClick.connect([this] { guarded(QStringLiteral("Form_DblClick"), [this] { Dsp_Start_Proc(1); }); });
  hideOnClose();
  auto proc = [this](const char* name, std::function<void()> f, const char* place = nullptr) {
    if (place)
      addCall(QLatin1String(name), [this, f, place] { guarded(QLatin1String(place), f); });
    else
      addCall(QLatin1String(name), std::move(f));
  };
  addProcedure(QStringLiteral("Dsp_Start_Proc"), [this](const QVariantList& a) {
    Dsp_Start_Proc(a.value(0, 0).toInt());
    return QVariant();
  }, 1);
  addProcedure(QStringLiteral("Syn_Dsp_Pos"), [this](const QVariantList& a) {
    Syn_Dsp_Pos(a.value(0, true).toBool());  // by name only from the hook, after a click in the code window
    return QVariant();
  }, 1);
  addProcedure(QStringLiteral("Chg_Res_Viw"), [this](const QVariantList& a) {
    Chg_Res_Viw(a.value(0, true).toBool());
    return QVariant();
  }, 1);
  addProcedure(QStringLiteral("Clr_Res_Viw"), [this](const QVariantList& a) {
    Clr_Res_Viw(a.value(0).toInt(), a.value(1, 0).toInt());
    return QVariant();
  }, 2);
  // The procedure of the current view, for the commands that rebuild it.
  addProcedure(QStringLiteral("FVl_MdlNm"), [](const QVariantList&) { return QVariant(View().MMn_CVwMd); }, 0);
  addProcedure(QStringLiteral("FVl_MemNm"), [](const QVariantList&) { return QVariant(View().MMn_CVwMm); }, 0);
  proc("Edt_Dsp_Btn", [this] { Edt_Dsp_Btn(); });
  proc("Alg_Res_Viw", [this] { Alg_Res_Viw(); });
  proc("Dsp_Hst_Viw", [this] { Dsp_Hst_Viw(); });
  proc("FPc_Base_Resize", [this] { FPc_Base_Resize(); }, "FPc_Base_Resize");
  proc("FBt_CanBd_Click", [this] { FBt_CanBd_Click(); }, "FBt_CanBd_Click");
  proc("FBt_SLine_Click", [this] { FBt_SLine_Click(); }, "FBt_SLine_Click");
  proc("FBt_Align_Click", [this] { FBt_Align_Click(); }, "FBt_Align_Click");
  proc("FBt_RevRH_Click", [this] { FBt_RevRH_Click(); }, "FBt_RevRH_Click");
  addProcedure(QStringLiteral("FBt_Start_Click"), [this](const QVariantList& a) {
    guarded(QStringLiteral("FBt_Start_Click"), [&] { FBt_Start_Click(a.value(0, 0).toInt()); });
    return QVariant();
  }, 1);
}

Frm_Control::~Frm_Control() = default;

RichTextBox* Frm_Control::resultBox(int view) const { return find<RichTextBox>(QStringLiteral("FRt_Result"), view); }

void Frm_Control::buildControls() {
  FPc_CmdBt = &add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  FPc_CmdBt->setBorderStyle(0);
  FPc_CmdBt->Move(30, 630, 10380, 2520);
  auto& bar = add<PictureBox>(QStringLiteral("FPc_CmdBF"), FPc_CmdBt);
  bar.setBorderStyle(0);
  const char* const starts[] = {"制御文表示(&D)", "表示更新(&U)"};
  for (int i = 0; i < 2; ++i) {
    auto& b = addElement<CommandButton>(QStringLiteral("FBt_Start"), i, &bar);
    b.setCaption(QString::fromUtf8(starts[i]));
    b.Move(i * 1695, 0, 1665, 360);
    b.Click.connect([this, i] { CallByName(QStringLiteral("FBt_Start_Click"), {i}); });
  }
  find<CommandButton>(QStringLiteral("FBt_Start"), 0)->setToolTipText(QStringLiteral("カレントプロシージャの制御文を表示します"));
  find<CommandButton>(QStringLiteral("FBt_Start"), 1)->setToolTipText(QStringLiteral("表示中のプロシージャの制御文を更新します"));
  const char* const captions[] = {"選択解除(&C)", "元の位置(&E)", "コード整形(&A)"};
  const char* const tips[] = {"強調表示を解除します", "制御文表示時のコード位置に戻ります", "プロシージャのインデントを整形します"};
  for (int i = 0; i < 3; ++i) {
    auto& b = add<CommandButton>(QLatin1String(kButtons[i]), &bar);
    b.setCaption(QString::fromUtf8(captions[i]));
    b.setToolTipText(QString::fromUtf8(tips[i]));
    b.Move(3390 + i * 1620, 0, 1590, 360);
    b.setEnabled(false);
    const QString name = QLatin1String(kButtons[i]);
    b.Click.connect([this, name] { CallByName(name + QStringLiteral("_Click")); });
  }
  auto& rev = add<CommandButton>(QStringLiteral("FBt_RevRH"), &bar);
  rev.setCaption(QStringLiteral("▼"));
  rev.Move(8250, 0, 420, 360);
  rev.setBackColor(0xC00000);
  rev.Click.connect([this] { CallByName(QStringLiteral("FBt_RevRH_Click")); });
  bar.Move(0, 15, 8775, 360);

  auto& info = addPanel(QStringLiteral("FPc_Info"), FPc_CmdBt, 0, 360, 10290, 2160);
  const char* heads[] = {"表示プロシージャ", "編集プロシージャ"};
  for (int i = 0; i < 2; ++i) {
    const int top = i == 1 ? 60 : 435;
    auto& cell = addElement<PictureBox>(QStringLiteral("FPc_CurPX"), i, &info);
    cell.setBorderStyle(0);
    cell.setBackColor(kWhite);
    cell.Move(0, top, 1665, 345);
    auto& cap = addElement<Label>(QStringLiteral("FLb_CurPX"), i, &cell);
    cap.setAutoSize(true);
    cap.setBackStyle(0);
    cap.setCaption(QString::fromUtf8(heads[i]));
    auto& sel = addElement<PictureBox>(QStringLiteral("FPc_SelMM"), i, &info);
    sel.setBorderStyle(0);
    sel.setBackColor(kWhite);
    sel.Move(1740, top, i == 1 ? 4395 : 4005, 345);
    sel.setToolTipText(i == 1 ? QStringLiteral("編集中のプロシージャです") : QStringLiteral("このプロシージャの制御文を表示しています"));
    auto& icon = addElement<PictureBox>(QStringLiteral("FPc_MemIM"), i, &sel);
    icon.setBorderStyle(0);
    icon.setBackColor(kWhite);
    icon.Move(60, 52, 240, 240);
    for (const char* n : {"FLb_MemNm", "FLb_MdlNm", "FLb_MemTx"}) {
      auto& l = addElement<Label>(QLatin1String(n), i, &sel);
      l.setAutoSize(true);
      l.setBackStyle(0);
    }
    if (i == 0) {
      auto& gid = add<PictureBox>(QStringLiteral("FPc_GidMs"), &sel);
      gid.setBorderStyle(0);
      gid.setBackColor(kWhite);
      gid.Move(60, 52, 240, 240);
      if (auto* images = find<ImageList>(QStringLiteral("FIm_Menu1")))
        if (const ListImage* img = images->ListImages().find(QStringLiteral("C_Sub"))) gid.setPicture(img->Picture());
      auto& text = add<Label>(QStringLiteral("FLb_GidMs"), &sel);
      text.setAutoSize(true);
      text.setBackStyle(0);
      text.setForeColor(0x0000FF);
    }
  }
  auto& dd = addPanel(QStringLiteral("FPc_DDLIx"), &info, 5760, 420, 345, 345);
  dd.setPicture(arrowFace(QColor(240, 240, 240), QColor(0, 96, 160)));
  dd.setToolTipText(QStringLiteral("プロシージャ履歴"));
  dd.MouseMove.connect([this](int, int, double, double) {
    guarded(QStringLiteral("FPc_DDLIx_MouseMove"), [this] {
      auto* list = find<ListView>(QStringLiteral("FLv_DDLst"));
      if (!list || list->Visible()) return;
      list->setTag(QStringLiteral("Mouse"));
      Dsp_DDL_Viw();
    });
  });
  dd.Click.connect([this] { Dsp_DDL_Viw(); });
  buildOptions(info);

  const ResultBase base = addResultBase();
  FPc_Base = &base.base;
  // The result area lays itself out whenever its size changes, also when the mouse watch moves it after a layout
  // made while a drop-down list was open.
  FPc_Base->Resize.connect([this] { guarded(QStringLiteral("FPc_Base_Resize"), [this] { FPc_Base_Resize(); }); });
  FPc_ChgMM = &base.changed;
  FPc_ChgMM->setBackColor(0xA0FFFF);
  FPc_ChgMM->Move(90, 0, 7845, 360);
  auto& mark = add<PictureBox>(QStringLiteral("FPc_DspMs"), FPc_ChgMM);
  mark.setBorderStyle(0);
  mark.setPicture(noticeFace(QColor(0xFF, 0xFF, 0xA0)));
  mark.Move(90, 60, 240, 240);
  auto& msg = add<Label>(QStringLiteral("FLb_DspMs"), FPc_ChgMM);
  msg.setBackStyle(0);
  msg.setForeColor(0x800000);
  msg.setCaption(QStringLiteral("コードが変更されました。最新の内容を表示するには「表示更新(&U)」をクリックしてください。"));
  const ViewIcon views = addViewIcon([this] { Dsp_Hst_Viw(); });
  views.count.setForeColor(0xC08000);
  views.count.Font().setBold(true);
  views.icon.MouseMove.connect([this](int, int, double, double) {
    guarded(QStringLiteral("FPc_Hstry_MouseMove"), [this] {
      auto* list = find<ListView>(QStringLiteral("FLv_Hstry"));
      if (list && !list->Visible()) Dsp_Hst_Viw();
    });
  });
  buildLists();
  buildMenus();
}

void Frm_Control::buildOptions(PictureBox& info) {
  auto caption = [&](const char* name, const char* text, int left) {
    auto& l = add<Label>(QLatin1String(name), &info);
    l.setAutoSize(true);
    l.setBackStyle(0);
    l.Font().setSize(9);
    l.setCaption(QString::fromUtf8(text));
    l.Move(left, 840);
  };
  caption("FLb_State", " 表示対象文 ", 0);
  caption("FLb_Scope", " 表示範囲 ", 1560);
  caption("Label2", " 表示レベル ", 3315);
  caption("FLb_DCom", " コメント表示 ", 4755);
  caption("FLb_DspFl", " 表示項目 ", 6600);
  const int lines[][2] = {{1560, 1650}, {0, 1470}, {3300, 1365}, {4740, 1755}, {6585, 3135}};
  for (int i = 0; i < 5; ++i) {
    auto& l = addElement<PictureBox>(QStringLiteral("FPc_Line"), i, &info);
    l.setBorderStyle(0);
    l.setBackColor(0x808080);
    l.Move(lines[i][0], 1065, lines[i][1], 15);
  }
  auto group = [&](const char* name, int left, int width, int height) -> PictureBox& {
    auto& g = add<PictureBox>(QLatin1String(name), &info);
    g.setBorderStyle(0);
    g.Move(left, 1095, width, height);
    return g;
  };
  auto& state = group("FPc_State", 30, 1440, 1065);
  for (int i = 0; i < 4; ++i) {
    auto& o = addElement<OptionButton>(QStringLiteral("FOp_State"), i, &state);
    o.setCaption(QString::fromUtf8(kState[i].caption));
    o.Move(15, i == 3 ? 780 : i * 255, 1395, 285);
    o.Click.connect([this, i] { guarded(QStringLiteral("FOp_State_Click"), [this, i] { FOp_State_Click(i); }); });
  }
  auto& scope = group("FPc_Scope", 1590, 1620, 600);
  for (int i = 0; i < 2; ++i) {
    auto& o = addElement<OptionButton>(QStringLiteral("FOp_Scope"), i, &scope);
    o.setCaption(QString::fromUtf8(kScope[i].caption));
    o.Move(15, i * 255, i == 0 ? 1080 : 1590, 285);
    o.Click.connect([this, i] { guarded(QStringLiteral("FOp_Scope_Click"), [this, i] { FOp_Scope_Click(i); }); });
    // A second click on the selected "from the selected line" builds again from the line now selected.
    o.MouseDown.connect([this, i](int, int, double, double) {
      FVl_ScpFg = i == 1 && find<OptionButton>(QStringLiteral("FOp_Scope"), 1)->Value();
    });
    o.MouseUp.connect([this, i](int, int, double, double) {
      if (!FVl_ScpFg) return;
      FVl_ScpFg = false;
      guarded(QStringLiteral("FOp_Scope_MouseUp"), [this, i] { FOp_Scope_Click(i); });
    });
  }
  find<OptionButton>(QStringLiteral("FOp_Scope"), 1)->setToolTipText(QStringLiteral("選択(キャレット)位置から表示します"));
  auto& level = group("FPc_Level", 3345, 1275, 435);
  level.Move(3345, 1140);
  auto& lvBack = add<PictureBox>(QStringLiteral("FPc_DLev"), &level);
  lvBack.setBorderStyle(0);
  lvBack.setBackColor(kWhite);
  lvBack.Move(0, 30, 840, 375);
  FLb_DLev = &add<Label>(QStringLiteral("FLb_DLev"), &lvBack);
  FLb_DLev->setAutoSize(true);
  FLb_DLev->setBackStyle(0);
  FLb_DLev->setCaption(QStringLiteral("19／19"));
  FUd_DLev = &add<UpDown>(QStringLiteral("FUd_DLev"), &level);
  FUd_DLev->Move(870, 0, 300, 435);
  FUd_DLev->setMin(1);
  FUd_DLev->setMax(19);
  FUd_DLev->setValue(19);
  FUd_DLev->Change.connect([this] { guarded(QStringLiteral("FUd_DLev_Change"), [this] { FUd_DLev_Change(); }); });
  auto& dcom = group("FPc_DCom", 4800, 1800, 1065);
  for (int i = 0; i < 4; ++i) {
    auto& c = addElement<CheckBox>(QStringLiteral("FCk_DCom"), i, &dcom);
    c.setCaption(QString::fromUtf8(kDCom[i].caption));
    c.Move(0, i == 3 ? 765 : i * 255, i == 0 ? 1785 : 1695, 285);
    c.Click.connect([this, i] { guarded(QStringLiteral("FCk_DCom_Click"), [this, i] { FCk_DCom_Click(i); }); });
  }
  auto& disp = group("FPc_Disp", 6660, 3315, 1065);
  for (const ItemDef& d : kItems) {
    auto& c = add<CheckBox>(QLatin1String(d.box), &disp);
    c.setCaption(QString::fromUtf8(d.caption));
    c.setToolTipText(QString::fromUtf8(d.tip));
    c.Move(d.left, d.top, d.width, 285);
    const QString box = QLatin1String(d.box);
    c.Click.connect([this, box] {
      Error_Dis_E(QStringLiteral("Frm_Control -> ") + box + QStringLiteral("_Click"), [this, box] { displayItemClicked(box); });
    });
  }
}

void Frm_Control::buildMenus() {
  FMn_Popup = &add<Menu>(QStringLiteral("FMn_Popup"));
  FMn_Popup->setCaption(QStringLiteral("ポップアップメニュー"));
  FMn_Popup->setVisible(false);
  Mod_Form::MenuItems items(*this, *FMn_Popup);
  for (int i = 0; i < 4; ++i)
    items.item(QStringLiteral("FMn_State"), QString::fromUtf8(kState[i].menu), i).Click.connect([this, i] {
      find<OptionButton>(QStringLiteral("FOp_State"), i)->setValue(true);
    });
  items.separator();
  for (int i = 0; i < 2; ++i)
    // Selecting the option that is already selected raises no Click of its own, so picking it again does nothing.
    items.item(QStringLiteral("FMn_Scope"), QString::fromUtf8(kScope[i].menu), i).Click.connect([this, i] {
      find<OptionButton>(QStringLiteral("FOp_Scope"), i)->setValue(true);
    });
  items.separator();
  // The comment items toggle their box, as the display items do.
  for (int i = 0; i < 4; ++i)
    items.item(QStringLiteral("FMn_DCom"), QString::fromUtf8(kDCom[i].menu), i).Click.connect([this, i] {
      auto* c = find<CheckBox>(QStringLiteral("FCk_DCom"), i);
      c->setValue(c->Value() == 1 ? 0 : 1);
    });
  items.separator();
  for (const ItemDef& d : kItems) {
    const QString box = QLatin1String(d.box);
    items.item(QLatin1String(d.menu), QString::fromUtf8(d.menuCaption)).Click.connect([this, box] {
      auto* c = find<CheckBox>(box);
      c->setValue(find<Menu>(QString(box).replace(QStringLiteral("FCk_"), QStringLiteral("FMn_")))->Checked() ? 0 : 1);
    });
  }
  items.separator();
  // The pop-up's second item carries "&D" as well: the menu has always been so.
  const char* const starts[] = {"制御文表示(&D)", "表示更新(&D)"};
  for (int i = 0; i < 2; ++i)
    items.item(QStringLiteral("FMn_Start"), QString::fromUtf8(starts[i]), i).Click.connect([this, i] {
      CallByName(QStringLiteral("FBt_Start_Click"), {i});
    });
  const std::pair<const char*, const char*> commands[] = {
      {"FMn_CanBd", "選択解除(&C)"}, {"FMn_SLine", "元の位置(&E)"}, {"FMn_Align", "コード整形(&A)"}};
  for (int i = 0; i < 3; ++i) {
    const QString button = QLatin1String(kButtons[i]);
    items.item(QLatin1String(commands[i].first), QString::fromUtf8(commands[i].second)).Click.connect([this, button] {
      CallByName(button + QStringLiteral("_Click"));
    });
  }
  items.item(QStringLiteral("FMn_SepPC"), QStringLiteral("-"));
  for (int i = 0; i < 2; ++i)
    items.item(QStringLiteral("FMn_Clip"), i == 0 ? QStringLiteral("クリップボードにコピー") : QStringLiteral("Wordにエクスポート"), i)
        .Click.connect([this, i] { guarded(QStringLiteral("FMn_Clip_Click"), [this, i] { FMn_Clip_Click(i); }); });
}

// ---- start-up, keys --------------------------------------------------------------------------------------------

void Frm_Control::Form_Load() {
  setCaption(u' ' + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [コード制御文]"));
  MMn_EvtSp = true;
  const store::FontVal font = Mod_SysInf::SysInf.get(SI::LstFnt);
  const auto prepare = [&](ListView& list, const char* first) {
    if (!font.name.trimmed().isEmpty()) list.Font().setName(font.name.trimmed());
    if (font.size > 0) list.Font().setSize(font.size);
    list.Font().setBold(false);
    list.ListItems().Clear();
    list.ColumnHeaders().Clear();
    list.ColumnHeaders().Add(std::nullopt, QString(), QString::fromUtf8(first), 1000);
    list.ColumnHeaders().Add(std::nullopt, QString(), QStringLiteral("モジュール名"), 1000);
    list.ColumnHeaders().Add(3, QString(), QStringLiteral("コメント"), 7777);
    list.setVisible(false);
    list.setForeColor(Mod_SysInf::SysInf.get(SI::ClrSrc));
  };
  auto* hstry = find<ListView>(QStringLiteral("FLv_Hstry"));
  prepare(*hstry, "プロシージャ名(ビューリスト)");
  hstry->setHoverSelection(Mod_SysInf::SysInf.get(SI::AutVS) == 1);
  prepare(*find<ListView>(QStringLiteral("FLv_DDLst")), "プロシージャ名");

  MMn_CVwCt = Viw_Count();
  ViwOdr.clear();
  loaded_ = true;
  for (int v = 1; v <= MMn_CVwCt; ++v) {
    MMn_CVwNo = v;
    Clr_Res_Viw(v, v == 1 ? 1 : 0);
    ViwOdr.append(v);
  }
  MMn_CVwNo = 1;
  Chg_Res_Viw(true);
  MMn_EvtSp = false;
  FPc_ChgMM->setVisible(false);
  for (int i = 0; i < 2; ++i)
    for (const char* n : {"FLb_MemNm", "FLb_MdlNm", "FLb_MemTx"}) find<Label>(QLatin1String(n), i)->setCaption(QString());
  find<PictureBox>(QStringLiteral("FPc_MemIM"), 0)->setVisible(false);
  find<Label>(QStringLiteral("FLb_GidMs"))->setCaption(QString());
  const bool on = Mod_SysInf::SysInf.get(SI::CtlLMd) == 1;
  showListSize(on ? 1 : 0, QStringLiteral("ビュー"));
  find<CommandButton>(QStringLiteral("FBt_RevRH"))->Font().setSize(12);
  FVl_LstMd = on ? 1 : 0;
  FVl_RunFg = false;
  FVl_MsBtn = 0;
  Mod_Entry::Set_Cmd_Img(this);
  layoutControls();
  Edt_Dsp_Btn();
}

void Frm_Control::Form_KeyUp(int& keyCode, int shift) {
  if (shift != 2 && shift != 4) return;  // exactly Ctrl or exactly Alt
  auto* hstry = find<ListView>(QStringLiteral("FLv_Hstry"));
  auto* ddl = find<ListView>(QStringLiteral("FLv_DDLst"));
  switch (keyCode) {
    case 'P':
      if (hstry->Visible()) {
        hstry->setVisible(false);
      } else {
        ddl->setVisible(false);
        hstry->setTag(QStringLiteral("Key"));
        Dsp_Hst_Viw();
      }
      break;
    case 'L':
      if (ddl->Visible()) {
        ddl->setVisible(false);
      } else {
        hstry->setVisible(false);
        ddl->setTag(QStringLiteral("Key"));
        Dsp_DDL_Viw();
      }
      break;
    case 'D': Dsp_Start_Proc(0); break;
    case 'U': Dsp_Start_Proc(1); break;
    case 'C': FBt_CanBd_Click(); break;
    case 'E': FBt_SLine_Click(); break;
    case 'A': FBt_Align_Click(); break;
    default: break;
  }
}

// ---- layout ----------------------------------------------------------------------------------------------------

void Frm_Control::layoutControls() {
  if (!Frm_Links::Dsp_Scr_Bar) {
    // Without the hook module's panel layout the strips go under the function row; with it, beside the code
    // scroll bar as it places them.
    const int w = ScaleWidth();
    auto* fnc = find<PictureBox>(QStringLiteral("FPc_FncBt"));
    FPc_CmdBt->Move(30, fnc ? fnc->Height() + 30 : 420, qMax(6000, w - 60));
    FPc_Base->setLeft(30);
    FPc_Base->setWidth(qMax(3000, w - 60));
  }
  find<PictureBox>(QStringLiteral("FPc_CmdBF"))->setWidth(FPc_CmdBt->Width());
  if (!loaded_) return;
  // Every resize starts from the setting again; the list-size button and the pointer's uncovering change the mode
  // only until then.
  FVl_LstMd = Mod_SysInf::SysInf.get(SI::CtlLMd) == 0 ? 0 : 1;
  // The hook module's panel layout has put the result area below the header; the mouse watch's layout then places it
  // by the mode, and leaves it there while a drop-down list of the window is open. Without that panel layout the
  // window places the area by its mode itself.
  if (!Frm_Links::Dsp_Scr_Bar) Rvw_Apply_Layout(*this);
  Ctl_RVw_Rsz(1);
  Mod_Form::MMn_RszRn = true;
  FPc_Base_Resize();
  Mod_Form::MMn_RszRn = false;
  if (auto* bar = find<Control>(QStringLiteral("FVS_Code")); bar && bar->Visible()) bar->ZOrder(0);
}

bool Frm_Control::codeChanged(int view) {
  const CtlView& v = MMn_CVw[size_t(view)];
  if (v.MMn_CVwTS.isEmpty()) return false;
  QString stamp;
  if (!Prc_Upd_Inf(1, 2, v.MMn_CVwMd + u'.' + v.MMn_CVwMm, stamp)) return false;
  const QString when = stamp.left(12);
  // A change recorded within the build's own second counts when it was recorded after the build: the stamps have
  // moved on since, and the procedure's record is not the one the build saw.
  return when > v.MMn_CVwTS || (when == v.MMn_CVwTS && Mod_Ref::MRf_GenNo > v.MMn_CVwGn && stamp != v.MMn_CVwPS);
}

void Frm_Control::FPc_Base_Resize() {
  if (!loaded_) return;
  RichTextBox* box = resultBox(MMn_CVwNo);
  if (!box) {
    Mod_Main::MMn_ErrNo = 91;
    return;
  }
  Mod_Main::MMn_ErrNo = 0;
  auto* info = find<PictureBox>(QStringLiteral("FPc_Info"));
  info->setWidth(FPc_Base->ScaleWidth());
  const int x0 = find<CommandButton>(QStringLiteral("FBt_Start"), 1)->Left();
  // The edited row's caption is centred in its cell; the shown row's caption ends where it ends.
  auto* edited = find<Label>(QStringLiteral("FLb_CurPX"), 1);
  auto* editedCell = find<PictureBox>(QStringLiteral("FPc_CurPX"), 1);
  edited->Move((editedCell->Width() - edited->Width()) / 2, (editedCell->ScaleHeight() - edited->Height()) / 2);
  auto* shown = find<Label>(QStringLiteral("FLb_CurPX"), 0);
  shown->Move(edited->Left() + edited->Width() - shown->Width(),
              (find<PictureBox>(QStringLiteral("FPc_CurPX"), 0)->ScaleHeight() - shown->Height()) / 2);
  auto* row1 = find<PictureBox>(QStringLiteral("FPc_SelMM"), 1);
  row1->Move(x0, row1->Top(), FPc_Base->ScaleWidth());
  auto* dd = find<PictureBox>(QStringLiteral("FPc_DDLIx"));
  const int w = FPc_Base->ScaleWidth() - find<PictureBox>(QStringLiteral("FPc_CurPX"), 0)->Width() - dd->Width() - 60;
  if (w > 100) {
    auto* row0 = find<PictureBox>(QStringLiteral("FPc_SelMM"), 0);
    row0->Move(x0, row0->Top(), w);
    dd->Move(row0->Left() + row0->Width() + 30, row0->Top());
  }
  int n = 0;
  for (int v = 1; v <= MMn_CVwCt; ++v) {
    if (RichTextBox* b = resultBox(v)) b->Move(0, 0, FPc_Base->ScaleWidth(), FPc_Base->ScaleHeight());
    if (!MMn_CVw[size_t(v)].MMn_CVwTS.isEmpty()) ++n;
  }
  FPc_ChgMM->setVisible(false);
  if (codeChanged(MMn_CVwNo)) {
    box->setHeight(qMax(0, box->Height() - FPc_ChgMM->Height()));
    FPc_ChgMM->Move(0, box->Height(), FPc_Base->ScaleWidth());
    auto* mark = find<PictureBox>(QStringLiteral("FPc_DspMs"));
    mark->Move(90, (FPc_ChgMM->ScaleHeight() - mark->Height()) / 2);
    auto* msg = find<Label>(QStringLiteral("FLb_DspMs"));
    msg->Move(mark->Left() + mark->Width() + 90, (FPc_ChgMM->ScaleHeight() - msg->Height()) / 2,
              qMax(0, FPc_ChgMM->ScaleWidth() - mark->Width() - 300));
    FPc_ChgMM->setVisible(true);
    FPc_ChgMM->ZOrder(0);
  }
  Mod_Form::Dsp_Vew_Cnt(*this, FPc_Base->Left() + FPc_Base->Width(), FPc_Base->Top() + box->Top() + box->Height(), n);
  Mod_Entry::Set_Cmd_Img(this);
}
