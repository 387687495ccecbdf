#include "features/structure/frm_list.h"

#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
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
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include <QHash>
#include <QHeaderView>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTreeView>

#include <exception>

#include <algorithm>
#include <array>

using namespace vb::forms;
using namespace store;
using Mod_Ref::MRf_MdlNm;
using Mod_Ref::MRf_MemNm;

namespace Mod_List {

namespace {

// The number right-aligned in `width` characters (wider numbers in full), written in place: a list fills
// thousands of these cells.
QString rightAligned(qint64 n, int width) {
  char16_t digits[24];
  int at = 24;
  quint64 v = n < 0 ? 0 - quint64(n) : quint64(n);
  do {
    digits[--at] = char16_t(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) digits[--at] = u'-';
  while (24 - at < width) digits[--at] = u' ';
  return QString(reinterpret_cast<const QChar*>(digits + at), 24 - at);
}

}  // namespace

QString Edt_Count(qint64 n) { return n == 0 ? QString(4, u' ') : rightAligned(n, 4); }

// A figure of more than six digits keeps only its last six: the column is six characters wide.
QString Fig_Text(qint64 n) { return n == 0 ? QString(5, u' ') : rightAligned(n, 6).right(6); }

QString Stp_Date(const QString& stamp) {
  if (stamp.size() < 10) return {};
  return QStringLiteral("20") + stamp.mid(0, 2) + u'/' + stamp.mid(2, 2) + u'/' + stamp.mid(4, 2) + u' ' +
         stamp.mid(6, 2) + u':' + stamp.mid(8, 2);
}

QString Evt_Object(const QString& memberKey) {
  const qsizetype p = memberKey.lastIndexOf(u'_');
  return p < 0 ? memberKey : memberKey.left(p);
}

}  // namespace Mod_List

using namespace Mod_List;

namespace {

const QString kDeclare = QStringLiteral("%Declare");

// Where a VB6 module's source file lies: its path, marked when it is outside the project's folder, or the
// never-saved mark.
QString sourcePlace(const QString& projectFolder, const QString& module) {
  const QString unsaved = QStringLiteral("▲未保存");
  if (projectFolder.isEmpty()) return unsaved;
  QString file;
  Ign_Err([&] {
    if (const vbe::VBComponent* c = Srv_Cmp_Of(module)) file = c->FileNames(1);
  });
  if (file.isEmpty()) return unsaved;
  return (vb::path::Folder(file) == projectFolder ? QStringLiteral("　") : QStringLiteral("▲")) + file;
}

// The Caption of the VB6 designer's control of that name (the first element of an array of that name); "" when
// the module has no designer or no such control, or the control no caption. The designer is reached through its
// window, which is left hidden afterwards.
QString designerCaption(const QString& module, const QString& control) {
  vbe::VBComponent* c = Srv_Cmp_Of(module);
  if (!c) return {};
  QString caption;
  bool failed = Ign_Err([&] {
                  if (!c->DesignerWindow()) throw vb::Error(vb::ErrObjectNotSet);
                }) != 0;
  failed |= Ign_Err([&] {
    vb6designer::VBForm designer(c);
    caption = designer.VBControls().Item(control)->Properties().Item(QStringLiteral("Caption")).Value().toString();
  }) != 0;
  failed |= Ign_Err([&] {
    vbe::Window* w = c->DesignerWindow();
    if (!w) throw vb::Error(vb::ErrObjectNotSet);
    w->setVisible(false);
  }) != 0;
  return failed ? QString() : caption;
}

// Joins the parts of a sort key below every character a name can hold, so "Foo2"+"Bar" sorts after "Foo"+"Bar2":
// a tab, which the list's collation orders before every other character it does not ignore.
const QChar kJoin = QChar(u'\t');
constexpr qint64 kRed = 0x0000FF;
constexpr qint64 kFilterOn = 0xFFFFE0;

auto& si() { return Mod_SysInf::SysInf; }
int byteOf(const Field<SysInfTag, FieldType::Byte>& f) { return si().get(f); }

using Mod_Form::at;
using Mod_Form::TimerOff;

// The module-type groups of the module filter, in their order.
struct TypeGroup {
  const char* entry;
  std::initializer_list<const char*> codes;
};
const TypeGroup kGroups[] = {
    {"01 フォームモジュール", {"3", "5", "81"}}, {"02 レポートモジュール", {"82"}}, {"03 標準モジュール", {"1"}},
    {"04 クラスモジュール", {"2"}},              {"05 デザイナ", {"11"}},         {"06 ユーザコントロール", {"8"}},
    {"07 ユーザドキュメント", {"9"}},           {"08 ワークブック", {"71"}},      {"09 ワークシート", {"72"}},
    {"10 ドキュメント", {"88", "100"}}};

QString groupOf(const QString& typeCode) {
  for (const auto& g : kGroups)
    for (const char* c : g.codes)
      if (typeCode == QLatin1String(c)) return QString::fromUtf8(g.entry);
  return {};
}

// The shown text of a work entry: without its prefix digits, with the blank after them.
QString shownOf(const QString& work) {
  qsizetype i = 0;
  while (i < work.size() && work.at(i).isDigit()) ++i;
  return work.mid(i);
}

QHash<QString, QString>& moduleIcons() {
  static QHash<QString, QString> icons;
  return icons;
}

// The legend name of an icon (a fixed table), looked up once per icon: every row's tip names its icons.
const QString& iconName(const QString& icon) {
  static QHash<QString, QString> names;
  auto it = names.constFind(icon);
  if (it == names.cend()) it = names.insert(icon, Set_Icn_NmJ(icon));
  return *it;
}

}  // namespace

// --- set-up --------------------------------------------------------------------------------------------------------

Frm_List::Frm_List() : ToolForm(QStringLiteral("Frm_List")) {
  setTag(QStringLiteral("1100"));
  setKeyPreview(true);
  addStandardControls();
  addCodeScrollBar();
  buildControls();
  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_List -> Form_Load"), [this] { Form_Load(); }); });
  GotFocus.connect([this] { Error_Dis_E(QStringLiteral("Frm_List -> Form_GotFocus"), [this] { Get_Inform(false); }); });
  KeyUp.connect([this](int& key, int shift) {
    Error_Dis_E(QStringLiteral("Frm_List -> Form_KeyUp"), [&] { Form_KeyUp(key, shift); });
  });
  Unload.connect([this](int&) { Error_Dis_E(QStringLiteral("Frm_List -> Form_Unload"), [this] { Form_Unload(); }); });
  // The buttons' procedures end their own failures, whoever calls them (the pictures over the buttons too).
  addCall(QStringLiteral("FBt_List_Click"), [this] { FBt_List_Click(); }, Failure::Own);
  addProcedure(QStringLiteral("FBt_LSize_Click"), [this](const QVariantList& a) {
    guarded(QStringLiteral("FBt_LSize_Click"), [&] { FBt_LSize_Click(a.isEmpty() ? 0 : a.first().toInt()); });
    return QVariant();
  });
  addProcedure(QStringLiteral("Set_Membr"), [this](const QVariantList&) {
    Set_Membr();
    return QVariant();
  }, 0);
  addProcedure(QStringLiteral("Rev_Control"), [this](const QVariantList&) {
    Rev_Control();
    return QVariant();
  }, 0);
  addProcedure(QStringLiteral("FPc_Base_Resize"), [this](const QVariantList&) {
    FPc_Base_Resize();
    return QVariant();
  }, 0);
}

Frm_List::~Frm_List() = default;

void Frm_List::buildControls() {
  auto& cmd = add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  cmd.setBorderStyle(0);
  cmd.Move(0, 0, 9000, 450);
  auto& row = add<PictureBox>(QStringLiteral("FPc_CmdBF"), &cmd);
  row.setBorderStyle(0);
  row.Move(0, 0, 9000, 450);
  auto& mode = add<CommandButton>(QStringLiteral("FBt_List"), &row);
  mode.setCaption(QStringLiteral("プロジェクト単位(&L)"));
  mode.Move(0, 45, 2400, 360);
  mode.Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_List -> FBt_List_Click"), [this] { FBt_List_Click(); }); });

  auto& base = add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  const char* tags[] = {"1", "S", "2"};
  const char* names[] = {"FPc_Item1", "FPc_Split", "FPc_Item2"};
  for (int i = 0; i < 3; ++i) {
    auto& p = add<PictureBox>(QLatin1String(names[i]), &base);
    p.setBorderStyle(0);
    p.setTag(QLatin1String(tags[i]));
  }
  for (int i = 0; i < 2; ++i) {
    auto& pane = at<PictureBox>(*this, i == 0 ? "FPc_Item1" : "FPc_Item2");
    auto& b = addElement<CommandButton>(QStringLiteral("FBt_LSize"), i, &pane);
    b.setCaption(i == 0 ? QStringLiteral("▼") : QStringLiteral("▲"));
    b.Move(0, 30, 330, 270);
    b.Click.connect([this, i] {
      Error_Dis_E(QStringLiteral("Frm_List -> FBt_LSize_Click"), [this, i] { FBt_LSize_Click(i); });
    });
    auto& list = add<ListView>(i == 0 ? QStringLiteral("FLv_Modul") : QStringLiteral("FLv_Membr"), &pane);
    (i == 0 ? modul_ : membr_) = &list;
    list.ItemClick.connect([this, i](ListItem&) {
      Error_Dis_E(i == 0 ? QStringLiteral("Frm_List -> FLv_Modul_ItemClick") : QStringLiteral("Frm_List -> FLv_Membr_ItemClick"),
                  [this, i] { i == 0 ? FLv_Modul_ItemClick() : FLv_Membr_ItemClick(); });
    });
    // Each handler reports under its own name ("FLv_Modul_KeyUp", "FLv_Membr_KeyUp" ...).
    const QString place = QStringLiteral("Frm_List -> ") + list.Name();
    list.ColumnClick.connect([this, i, place](ColumnHeader& h) {
      const int column = h.Index();
      Error_Dis_E(place + QStringLiteral("_ColumnClick"),
                  [&] { i == 0 ? FLv_Modul_ColumnClick(column) : FLv_Membr_ColumnClick(column); });
    });
    list.KeyUp.connect([this, i, place](int& key, int shift) {
      Error_Dis_E(place + QStringLiteral("_KeyUp"), [&] {
        if (key != 13 || shift != 0) return;
        Frm_Shared::MPs_RBtFg = false;
        i == 0 ? FLv_Modul_ItemClick() : FLv_Membr_ItemClick();
      });
    });
    list.MouseDown.connect([this, i, &list, place](int button, int shift, double x, double y) {
      Error_Dis_E(place + QStringLiteral("_MouseDown"), [&] {
        if (button != 1 || shift != 0) return;
        if (Mod_Form::Sel_LVw_Row(list, x, y)) i == 0 ? FLv_Modul_ItemClick() : FLv_Membr_ItemClick();
      });
    });
    list.MouseUp.connect([this, &list, place](int button, int, double, double) {
      Error_Dis_E(place + QStringLiteral("_MouseUp"), [&] {
        if (button == 2) Dsp_PUp_Mnu(list);
      });
    });
    // Focus that came by the Tab key brings the mouse pointer into the list, so the focus-follows-mouse of the
    // timer's tick leaves it there.
    list.GotFocus.connect([this, &list, place] {
      Error_Dis_E(place + QStringLiteral("_GotFocus"), [&] {
        if (win32::GetKeyState(9) < 0) Mod_Form::Set_Cursor(*this);
        Ign_Err([&] { Mod_Form::Set_Lst_Pos(list); });
      });
    });
    list.LostFocus.connect([&list, place] {
      Error_Dis_E(place + QStringLiteral("_LostFocus"), [&] { Ign_Err([&] { Mod_Form::Set_Lst_Pos(list); }); });
    });
  }
  for (int i = 0; i < 2; ++i) {
    auto& combo = add<ComboBox>(i == 0 ? QStringLiteral("FCx_Modul") : QStringLiteral("FCx_Membr"));
    (i == 0 ? cxModul_ : cxMembr_) = &combo;
    combo.setStyle(2);
    combo.Move(0, 0, 3000, 330);
    combo.setToolTipText(i == 0 ? QStringLiteral("表示対象モジュールを選択します") : QStringLiteral("表示対象プロシージャを選択します"));
    combo.Click.connect([this, i] {
      Error_Dis_E(i == 0 ? QStringLiteral("Frm_List -> FCx_Modul_Click") : QStringLiteral("Frm_List -> FCx_Membr_Click"),
                  [this, i] { i == 0 ? FCx_Modul_Click() : FCx_Membr_Click(); });
    });
  }

  auto& popup = add<Menu>(QStringLiteral("FMn_Popup"));
  popup.setCaption(QStringLiteral("ポップアップ"));
  popup.setVisible(false);
  const char* copies[] = {"クリップボードにコピー", "Excelにエクスポート", "クリップボードにコピー", "Excelにエクスポート"};
  for (int i = 0; i < 4; ++i) {
    auto& m = addElement<Menu>(QStringLiteral("FMn_CCopy"), i, &popup);
    m.setCaption(QString::fromUtf8(copies[i]));
    m.Click.connect([this, i] { Error_Dis_E(QStringLiteral("Frm_List -> FMn_CCopy_Click"), [this, i] { FMn_CCopy_Click(i); }); });
  }
  auto& pack = add<Menu>(QStringLiteral("FMn_PackM"));
  pack.setCaption(QStringLiteral("パッケージ(P)"));
  const char* packs[] = {"システム管理情報の初期化", "ステップ数の表示"};
  for (int i = 0; i < 2; ++i) {
    auto& m = addElement<Menu>(QStringLiteral("FMn_PackF"), i, &pack);
    m.setCaption(QString::fromUtf8(packs[i]));
    m.Click.connect([this, i] { Error_Dis_E(QStringLiteral("Frm_List -> FMn_PackF_Click"), [this, i] { FMn_PackF_Click(i); }); });
  }
  pack.setVisible(false);
  // The developer menu stands first in the menu bar, before the menus every tool window carries.
  QMenuBar* bar = menuBar();
  if (const QList<QAction*> menus = bar->actions(); !menus.isEmpty() && menus.first() != pack.action()) {
    bar->removeAction(pack.action());
    bar->insertAction(menus.first(), pack.action());
  }
}

void Frm_List::Form_Load() {
  FOb_Split = Int_Spl_Obj(*this, SI::LstSpl, [this] { FOb_Split_Resize(); });
  setCaption(QLatin1Char(' ') + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [プロジェクト構成情報]"));
  at<Menu>(*this, "FMn_PackM").setVisible(byteOf(SI::WinDs1) == 1 && Mod_Main::MMn_DevMd);
  const FontVal font = si().get(SI::LstFnt);
  auto* images = find<ImageList>(QStringLiteral("FIm_Menu1"));
  for (ListView* l : {modul_, membr_}) {
    l->Font().setName(vb::Trim(font.name));
    l->Font().setSize(font.size);
    l->setForeColor(si().get(SI::ClrLst));
    l->setGridLines(byteOf(SI::FMGLn) == 1);
    l->setSmallIcons(images);
    l->setHideSelection(false);
  }
  modul_->setBackColor(si().get(SI::BkcMdl));
  membr_->setBackColor(si().get(SI::BkcMem));
  auto& b0 = at<CommandButton>(*this, "FBt_LSize", 0);
  auto& b1 = at<CommandButton>(*this, "FBt_LSize", 1);
  b0.Move(0, 30, b0.Width(), cxModul_->Height() - 60);
  b1.Move(0, 30, b1.Width(), cxMembr_->Height() - 60);
  Int_List();
  FVl_MdlNm.clear();
  FVl_BsyFg = false;
  const QString caption = byteOf(SI::LstMod) == 1 ? QStringLiteral("すべてのプロシージャ(&L)") : QStringLiteral("モジュール単位(&L)");
  at<CommandButton>(*this, "FBt_List").setCaption(caption);
  if (auto* ib = find<PictureBox>(QStringLiteral("IB_FBt_List"))) ib->setTag(caption);
}

void Frm_List::layoutControls() {
  // The developer menu shows only in developer mode, whatever the menu layout made of it.
  if (!Mod_Main::MMn_DevMd) at<Menu>(*this, "FMn_PackM").setVisible(false);
  if (resizing_) return;
  Mod_Form::FlagOn on(resizing_);
  Rev_Control();
  Sav_Frm_Inf();
}

void Frm_List::Form_KeyUp(int keyCode, int shift) {
  if ((shift == 2 || shift == 4) && keyCode == 76) FBt_List_Click();
}

void Frm_List::Form_Unload() {
  Sav_Frm_Inf();
  FOb_Split.reset();
}

void Frm_List::Sav_Frm_Inf() {
  if (WindowState() == 0 && Height() > Frm_Shared::MMn_MinHt && activated()) {
    si().set(SI::LstRct, float(Top()), 0);
    si().set(SI::LstRct, float(Left()), 1);
    si().set(SI::LstRct, float(Width()), 2);
    si().set(SI::LstRct, float(Height()), 3);
  }
  if (membr_->ColumnHeaders().Count() < 2) return;
  auto width = [](ListView* l, int c) { return float(l->ColumnHeaders().Item(c).Width()); };
  if (byteOf(SI::LstMod) == 1) {
    if (modul_->ColumnHeaders().Count() >= 3)
      for (int c = 0; c < 3; ++c) si().set(SI::MdlCol, width(modul_, c + 1), c);
    if (membr_->ColumnHeaders().Count() >= 4)
      for (int c = 0; c < 4; ++c) si().set(SI::MemCol, width(membr_, c + 1), c);
  } else if (membr_->ColumnHeaders().Count() >= 5) {
    for (int c = 0; c < 3; ++c) si().set(SI::MAlCol, width(membr_, c + 1), c);
    si().set(SI::MAlCol, width(membr_, 4), 4);
    si().set(SI::MAlCol, width(membr_, 5), 3);
  }
}

// --- modes, panes, layout ------------------------------------------------------------------------------------------

void Frm_List::FBt_List_Click() {
  const TimerOff timer;
  Mod_Post::MMn_LstWH = hWnd();
  si().set(SI::LstMod, byteOf(SI::LstMod) == 1 ? 2 : 1);
  if (Frm_Links::Dsp_Scr_Bar) Frm_Links::Dsp_Scr_Bar(*this);
  Srv_Links::call(Frm_Links::Set_Scr_Bar);
  Get_Inform(true);
  Ign_Err([&] { (byteOf(SI::LstMod) == 1 ? modul_ : membr_)->SetFocus(); });
  Sav_Frm_Inf();
}

QString Frm_List::paneState() const {
  return find<CommandButton>(QStringLiteral("FBt_LSize"), 0)->Caption() + find<CommandButton>(QStringLiteral("FBt_LSize"), 1)->Caption();
}

void Frm_List::FBt_LSize_Click(int index) {
  auto& b0 = at<CommandButton>(*this, "FBt_LSize", 0);
  auto& b1 = at<CommandButton>(*this, "FBt_LSize", 1);
  const QString state = paneState();
  if (state == QStringLiteral("▼▲")) {
    (index == 0 ? b0 : b1).setCaption(index == 0 ? QStringLiteral("▲") : QStringLiteral("▼"));
  } else if (state == QStringLiteral("▲▲")) {
    b0.setCaption(QStringLiteral("▼"));
  } else if (state == QStringLiteral("▼▼")) {
    b1.setCaption(QStringLiteral("▲"));
  }
  for (int i = 0; i < 2; ++i)
    if (auto* ib = find<PictureBox>(QStringLiteral("IB_FBt_LSize_%1").arg(i))) ib->setTag(at<CommandButton>(*this, "FBt_LSize", i).Caption());
  Mod_Entry::Set_Cmd_Img(this);
  FPc_Base_Resize();
}

void Frm_List::FPc_Base_Resize() {
  if (!FOb_Split) return;
  auto& base = at<PictureBox>(*this, "FPc_Base");
  const QString state = paneState();
  at<PictureBox>(*this, "FPc_Split").setEnabled(state == QStringLiteral("▼▲"));
  const double B = std::max(1, base.Height());
  const double h = at<CommandButton>(*this, "FBt_LSize", 0).Height();
  if (state == QStringLiteral("▲▲"))
    FOb_Split->setSpPar(float((B - h - 30) / B * 100));
  else if (state == QStringLiteral("▼▼"))
    FOb_Split->setSpPar(float((h + 30) / B * 100));
  else
    FOb_Split->setSpPar(si().get(SI::LstSpl));
  FOb_Split->Resize(0);
  FOb_Split_Resize();
}

void Frm_List::FOb_Split_Resize() {
  if (!FOb_Split) return;
  if (at<PictureBox>(*this, "FPc_Split").Enabled()) si().set(SI::LstSpl, FOb_Split->SpPar());
  auto& base = at<PictureBox>(*this, "FPc_Base");
  auto& item1 = at<PictureBox>(*this, "FPc_Item1");
  auto& item2 = at<PictureBox>(*this, "FPc_Item2");
  auto& cxModul = *cxModul_;
  auto& cxMembr = *cxMembr_;
  const bool unit = byteOf(SI::LstMod) == 1;
  if (unit) {
    const int w0 = at<CommandButton>(*this, "FBt_LSize", 0).Width();
    cxModul.setVisible(true);
    cxModul.Move(base.Left() + w0, base.Top() + item1.Top(), std::max(100, item1.ScaleWidth() - w0 + 30));
    cxModul.ZOrder(0);
    const int hl = item1.ScaleHeight() - cxModul.Height();
    modul_->Move(0, cxModul.Height(), item1.ScaleWidth(), hl > 0 ? hl : 60);
    Ign_Err([&] { Mod_Form::Set_Lst_Pos(*modul_); });
    Mod_Entry::Drw_Frame(cxModul, 1);
  } else {
    cxModul.setVisible(false);
    Mod_Entry::Drw_Frame(cxModul, -1);
  }
  at<CommandButton>(*this, "FBt_LSize", 1).setVisible(unit);
  const int w1 = cxModul.Visible() ? at<CommandButton>(*this, "FBt_LSize", 1).Width() : 0;
  cxMembr.Move(base.Left() + w1, base.Top() + item2.Top(), std::max(100, item2.ScaleWidth() - w1 + 30));
  cxMembr.ZOrder(0);
  const int hm = item2.ScaleHeight() - cxMembr.Height();
  membr_->Move(0, cxMembr.Height(), item2.ScaleWidth(), hm > 0 ? hm : 60);
  Ign_Err([&] { Mod_Form::Set_Lst_Pos(*membr_); });
  Mod_Entry::Drw_Frame(cxMembr, 1);
  if (auto* bar = find<Control>(QStringLiteral("FVS_Code")); bar && bar->Visible()) bar->ZOrder(0);
}

void Frm_List::Rev_Control() {
  at<PictureBox>(*this, "FPc_Item1").setVisible(byteOf(SI::LstMod) == 1);
  FPc_Base_Resize();
  Refresh();
}

void Frm_List::Run_Focus_Timer() {
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) {
    Ign_Err([&] {
      if (byteOf(SI::LstMod) == 1) Mod_Form::Set_Lst_Pos(*modul_);
      Mod_Form::Set_Lst_Pos(*membr_);
    });
    return;
  }
  if (Chk_CSA_Key() == 0 && pointer != 0)
    Ign_Err([&] {
      if (pointer == modul_->hWnd())
        modul_->SetFocus();
      else if (pointer == membr_->hWnd())
        membr_->SetFocus();
    });
  if (action == 1) Get_Inform(false);
  Sav_Frm_Inf();
}

void Frm_List::FCx_Modul_Click() {
  Set_Modul();
  if (ListItem* sel = modul_->SelectedItem()) {
    const TimerOff timer;
    sel->setSelected(true);
    vbe::VBProject* p = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr;
    if (vbe::VBComponent* c = p ? p->VBComponents().find(sel->Key()) : nullptr) Set_Window(c, true);
    Set_Membr();
    FVl_MdlNm = sel->Key();
  }
  Mod_ApiDf::MAp_CbLix_Set(*cxMembr_, 0);
}

void Frm_List::FCx_Membr_Click() {
  if (byteOf(SI::LstMod) == 1)
    Set_Membr();
  else
    Set_MemAl();
}

// --- refresh -------------------------------------------------------------------------------------------------------

void Frm_List::Get_Inform(const QVariant& arg) {
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [&] { refresh(arg); });
}

void Frm_List::refresh(const QVariant& arg) {
  const bool force = arg.toBool();
  if (FVl_BsyFg || Mod_Ref::MRf_AnlRn) return;
  FVl_BsyFg = true;
  struct Busy {
    bool& f;
    ~Busy() { f = false; }
  } busy{FVl_BsyFg};
  // The focus timer comes back on every way out, a cancelled analysis included.
  const TimerOff timer;
  Get_ACp_Inf();
  if (!Mod_Form::Run_Anl_Inf(*this)) return;
  Get_ACp_Inf();
  const QString caretMdl = MRf_MdlNm, caretMem = MRf_MemNm;
  const QString caretKey = caretMdl + QLatin1Char('.') + caretMem;
  const bool unit = byteOf(SI::LstMod) == 1;
  auto& filter = *cxMembr_;
  bool rebuild = membr_->ListItems().Count() < 1 || force || Mod_Ref::MRf_AnlUp || !activated() ||
                 membr_->ColumnHeaders().Count() <= 1 || !membr_->SelectedItem();
  if (!rebuild) {
    bool missing = false;
    if (filter.ListIndex() <= 0) missing = !membr_->ListItems().find(caretKey);
    if (missing) {
      Set_Mem_Fld(caretMdl, caretMem);
      const bool passes = Chk_Mem_DOb();
      MRf_MdlNm = caretMdl;
      MRf_MemNm = caretMem;
      if (!passes) return;
      rebuild = true;
    }
  }
  if (!rebuild) {
    if (unit) {
      ListItem* sel = modul_->SelectedItem();
      if (!sel || sel->Key() != caretMdl)
        if (ListItem* it = modul_->ListItems().find(caretMdl)) it->setSelected(true);
    }
    ListItem* sel = membr_->SelectedItem();
    if (!sel || sel->Key() != caretKey) {
      if (ListItem* it = membr_->ListItems().find(caretKey))
        it->setSelected(true);
      else if (sel)
        sel->setSelected(false);
    }
    Ign_Err([&] {
      if (unit) Mod_Form::Set_Lst_Pos(*modul_);
      Mod_Form::Set_Lst_Pos(*membr_);
    });
    Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
    Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
    return;
  }
  FVl_MdlNm = caretMdl;
  const int topModul = modul_->GetTopIndex(), topMembr = membr_->GetTopIndex();
  Int_List();
  // The wait cursor while the lists are filled, the default one again afterwards on every way out.
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  const auto pointer = qScopeGuard([] { Srv_Links::call(Srv_Links::setMousePointer, 0); });
  auto& mode = at<CommandButton>(*this, "FBt_List");
  if (unit) {
    mode.setCaption(QStringLiteral("すべてのプロシージャ(&L)"));
    Rev_Control();
    Set_Modul();
    Set_Membr();
  } else {
    mode.setCaption(QStringLiteral("モジュール単位(&L)"));
    Rev_Control();
    Set_MemAl();
  }
  if (auto* ib = find<PictureBox>(QStringLiteral("IB_FBt_List"))) ib->setTag(mode.Caption());
  FPc_Base_Resize();
  Ign_Err([&] {
    if (unit) Mod_Form::Set_Lst_Pos(*modul_, topModul);
    Mod_Form::Set_Lst_Pos(*membr_, topMembr);
  });
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}

void Frm_List::Sel_Mem_Row(const QString& key) {
  ListItem* sel = membr_->SelectedItem();
  if (sel && sel->Key() == key) return;
  ListItem* row = membr_->ListItems().find(key);
  if (!row) return;
  row->setSelected(true);
  Ign_Err([&] { Mod_Form::Set_Lst_Pos(*membr_); });
}

// --- columns -------------------------------------------------------------------------------------------------------

void Frm_List::Int_List() {
  VB_PLACE("Frm_List -> Int_List");
  auto prepare = [&](ListView& l, const std::vector<std::pair<QString, int>>& cols) {
    l.setSorted(false);
    l.ListItems().Clear();
    l.ColumnHeaders().Clear();
    for (const auto& [text, width] : cols) l.ColumnHeaders().Add({}, {}, text, width);
    // Only the all-procedures list lets the user drag its columns into another order.
    l.setAllowColumnReorder(&l == membr_ && byteOf(SI::LstMod) != 1);
    l.setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));
    l.Refresh();
  };
  auto w = [](const auto& f, int i) { return int(Mod_SysInf::SysInf.get(f, i)); };
  const QString none;
  const bool vb6 = Srv_Is_VB6();  // its module list shows where each source file lies
  if (byteOf(SI::LstMod) == 1) {
    prepare(*modul_, {{QStringLiteral("モジュール名"), w(SI::MdlCol, 0)}, {QStringLiteral("Ｓ"), 0},
                      {QStringLiteral("コメント"), w(SI::MdlCol, 2)}, {QStringLiteral("Evt"), 600}, {QStringLiteral("Sub"), 600},
                      {QStringLiteral("Func"), 600}, {QStringLiteral("Pro"), 600}, {QStringLiteral("API"), 600},
                      {QStringLiteral("定義行"), 880}, {QStringLiteral("注釈行"), 880}, {QStringLiteral("空白行"), 880},
                      {QStringLiteral("更新日時"), vb6 ? 2000 : 10000},
                      {vb6 ? QStringLiteral("管理ディレクトリ") : none, vb6 ? 10000 : 0}, {none, 0}, {none, 0}});
    prepare(*membr_, {{QStringLiteral("プロシージャ名"), w(SI::MemCol, 0)}, {QStringLiteral("Ｓ"), 0},
                      {QStringLiteral("参照"), w(SI::MemCol, 2)}, {QStringLiteral("コメント"), w(SI::MemCol, 3)},
                      {QStringLiteral("定義行"), 880}, {QStringLiteral("注釈行"), 880}, {QStringLiteral("空白行"), 880},
                      {QStringLiteral("条件数"), 880}, {QStringLiteral("ネスト"), 880}, {QStringLiteral("更新日時"), 2000},
                      {none, 0}, {none, 0}});
  } else {
    prepare(*membr_, {{QStringLiteral("プロシージャ名"), w(SI::MAlCol, 0)}, {QStringLiteral("Ｓ"), 0},
                      {QStringLiteral("参照"), w(SI::MAlCol, 2)}, {QStringLiteral("モジュール名"), w(SI::MAlCol, 4)},
                      {QStringLiteral("コメント"), w(SI::MAlCol, 3)}, {QStringLiteral("定義行"), 880},
                      {QStringLiteral("注釈行"), 880}, {QStringLiteral("空白行"), 880}, {QStringLiteral("条件数"), 880},
                      {QStringLiteral("ネスト"), 880}, {QStringLiteral("更新日時"), 2000}, {none, 0}, {none, 0}, {none, 0}});
  }
}

QString Frm_List::Set_UDt_Inf(const QString& key) {
  VB_PLACE("Frm_List -> Set_UDt_Inf");
  QString stamp;
  Prc_Upd_Inf(1, 2, key, stamp);
  return Stp_Date(stamp);
}

bool Frm_List::Chk_Def_Stm(const QString& module) {
  VB_PLACE("Frm_List -> Chk_Def_Stm");
  vbPlace_.detail(QLatin1Char(' ') + module);
  vbe::VBProject* p = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr;
  vbe::VBComponent* c = p ? p->VBComponents().find(module) : nullptr;
  if (!c) throw vb::Error(9, module);
  vbe::CodeModule* code = c->CodeModule();
  for (int line = 1; line <= code->CountOfLines(); ++line) {
    if (!code->ProcOfLine(line).isEmpty()) return false;
    const QString t = vb::Trim(code->Lines(line, 1));  // spaces only: a TAB or an ideographic blank is content
    if (!t.isEmpty() && !t.startsWith(QLatin1String("Option "))) return true;
  }
  return false;
}

void Frm_List::applyStyle(ListItem& item, int column, qint64 colour, bool bold, const QString& toolTip,
                          const QString& icon, const QString& tag) {
  ListItem::SubItemStyle s;
  s.foreColor = colour;
  s.bold = bold;
  if (!toolTip.isEmpty() && byteOf(SI::TlTip) == 1) s.toolTip = toolTip;
  s.icon = icon;
  s.tag = tag;
  item.setSubItemStyle(column - 1, s);
}

// --- module list ---------------------------------------------------------------------------------------------------

void Frm_List::Set_Modul() {
  VB_PLACE("Frm_List -> Set_Modul");
  Set_Mdl_Lst();
  modul_->ListItems().Clear();
  modul_->setVisible(false);
  modul_->setSorted(false);
  const qint64 clrLst = si().get(SI::ClrLst), clrMdl = si().get(SI::ClrMdl), clrCmt = si().get(SI::ClrCmt);
  const bool tips = byteOf(SI::TlTip) == 1;
  const int columns = modul_->ColumnHeaders().Count();
  const bool vb6 = Srv_Is_VB6();
  QString projectFolder;
  if (vb6)
    Ign_Err([&] {
      const vbe::VBProject* p = Srv_Act_Prj();
      if (p && vb::path::HasSeparator(p->FileName())) projectFolder = vb::path::Folder(p->FileName());
    });
  for (int i = 0; i < Mod_Ref::MRf_MdlCl.count(); ++i) {
    Set_Mdl_Fld(i + 1);
    if (!Chk_Mdl_DOb()) continue;
    const QString module = Mod_Ref::MRf_MdlCl.keyAt(i);
    const QString icon = Set_Mdl_Img(), comment = Mod_Ref::MRf_MdlCm;
    ListItem& item = modul_->ListItems().Add({}, module, QLatin1Char(' ') + module, icon);
    item.setForeColor(clrMdl);
    item.setBold(byteOf(SI::BldMdl) == 1);
    for (int c = 2; c <= columns; ++c) applyStyle(item, c, clrLst, false, {});
    item.setSubItems(13, module);
    if (tips) item.setToolTipText(module + iconName(icon));
    QString stamp;
    QString mark;
    if (Prc_Upd_Inf(1, 1, module, stamp) && !stamp.isEmpty()) {
      mark = stamp.left(12) >= Mod_SysInf::MSI_SesTS ? QStringLiteral("★") : QStringLiteral("☆");
      item.setSubItems(11, Stp_Date(stamp));
      item.setSubItems(14, stamp.left(17));
    } else {
      item.setSubItems(14, QLatin1Char(' ') + module);
    }
    const Mod_Ref::MdlEnt& entry = Mod_Ref::MRf_MdlCl.at(i);
    if (entry.Mem.count() == 0 && !Chk_Def_Stm(module)) mark = QStringLiteral("－");
    if (!mark.isEmpty()) {
      QString tip;
      Set_TTp_Txt(mark, tip);
      item.setSubItems(1, mark);
      applyStyle(item, 2, clrMdl, false, tip);
    }
    item.setSubItems(2, comment);
    applyStyle(item, 3, clrCmt, byteOf(SI::BldCmt) == 1, comment);
    if (vb6) item.setSubItems(12, sourcePlace(projectFolder, module));
    std::array<qint64, 5> counts{};
    qint64 code = 0, cmt = 0, blank = 0;
    for (int j = 0; j < entry.Mem.count(); ++j) {
      Mod_Ref::Set_Mem_Inf(entry.Mem.at(j));
      if (MRf_MemNm != kDeclare) {
        const int kind = Mod_Ref::MRf_MemKd.toInt();
        if (kind >= 0 && kind <= 4 && !Mod_Ref::MRf_MemKd.isEmpty()) ++counts[size_t(kind)];
      }
      code += Mod_Ref::MRf_CodLn;
      cmt += Mod_Ref::MRf_CmtLn;
      blank += Mod_Ref::MRf_BlkLn;
    }
    for (int k = 0; k < 5; ++k) item.setSubItems(3 + k, Edt_Count(counts[size_t(k)]));
    item.setSubItems(8, Fig_Text(code));
    item.setSubItems(9, Fig_Text(cmt));
    item.setSubItems(10, Fig_Text(blank));
  }
  if (modul_->ListItems().Count() > 0) Set_Modul_Seq();
  Ign_Err([&] { Mod_Form::Set_Lst_Pos(*modul_); });
  modul_->setVisible(true);
  auto& filter = *cxModul_;
  filter.setBackColor(filter.ListIndex() <= 0 ? 0xFFFFFF : kFilterOn);
}

void Frm_List::Set_Modul_Seq() {
  VB_PLACE("Frm_List -> Set_Modul_Seq");
  if (modul_->ListItems().Count() == 0) return;
  Get_ACp_Inf();
  modul_->setSorted(false);
  auto& head = modul_->ColumnHeaders().Item(1);
  switch (byteOf(SI::MdlSeq)) {
    case 0: head.setText(QStringLiteral("モジュール名 ▲")), modul_->setSortKey(13), modul_->setSortOrder(0); break;
    case 1: head.setText(QStringLiteral("モジュール名 ▼")), modul_->setSortKey(13), modul_->setSortOrder(1); break;
    case 2: head.setText(QStringLiteral("モジュール名 (変更順)")), modul_->setSortKey(14), modul_->setSortOrder(1); break;
    default: break;
  }
  modul_->setSorted(true);
  if (ListItem* it = modul_->ListItems().find(MRf_MdlNm))
    it->setSelected(true);
  else if (ListItem* sel = modul_->SelectedItem())
    sel->setSelected(false);
  modul_->Refresh();
}

// --- procedure lists -----------------------------------------------------------------------------------------------

void Frm_List::addMemberRow(bool all, int rowNumber) {
  const QString module = MRf_MdlNm, member = MRf_MemNm, key = module + QLatin1Char('.') + member;
  const qint64 clrLst = si().get(SI::ClrLst), clrPrc = si().get(SI::ClrPrc);
  const bool tips = byteOf(SI::TlTip) == 1;
  const QString icon = Set_Mem_Img();
  const QString text = QLatin1Char(' ') + (member == kDeclare ? QStringLiteral("【宣言部】") : member);
  ListItem& item = membr_->ListItems().Add({}, key, text, icon);
  item.setForeColor(clrPrc);
  item.setBold(byteOf(SI::BldPrc) == 1);
  const int columns = membr_->ColumnHeaders().Count();
  const int commentColumn = all ? 5 : 4, firstFigure = all ? 6 : 5;
  // The list's colour in every cell but those styled below in any case (the mark, the comment, the module).
  ListItem::SubItemStyle plain;
  plain.foreColor = clrLst;
  for (int c = 2; c <= columns; ++c)
    if (c != 3 && c != commentColumn && !(all && c == 4)) item.setSubItemStyle(c - 1, plain);
  if (tips) item.setToolTipText(text.mid(1) + iconName(icon));
  const QString kind = Mod_Ref::MRf_MemKd, comment = Mod_Ref::MRf_MemCm;
  const std::array<qint64, 5> figures{Mod_Ref::MRf_CodLn, Mod_Ref::MRf_CmtLn, Mod_Ref::MRf_BlkLn, Mod_Ref::MRf_DecCt,
                                      Mod_Ref::MRf_NstMx};
  // Reference mark.
  QString mark = Mod_Ref::Set_Ref_Mrk(module, member);
  qint64 markColour = clrPrc;
  if ((kind == QLatin1String("1") || kind == QLatin1String("2")) && !mark.contains(u'↑') && !Chk_NRf_Mem(member)) {
    if (mark.isEmpty()) mark = QStringLiteral("－");
    markColour = kRed;
  }
  QString markTip;
  Set_TTp_Txt(mark, markTip);
  item.setSubItems(2, mark);
  applyStyle(item, 3, markColour, false, markTip);
  // Update mark and change key.
  QString stamp;
  const int changeColumn = all ? 12 : 11;
  if (Prc_Upd_Inf(1, 2, key, stamp) && !stamp.isEmpty()) {
    const QString star = stamp.left(12) >= Mod_SysInf::MSI_SesTS ? QStringLiteral("★") : QStringLiteral("☆");
    QString tip;
    Set_TTp_Txt(star, tip);
    item.setSubItems(1, star);
    applyStyle(item, 2, clrPrc, false, tip);
    item.setSubItems(changeColumn, stamp.left(17));
    item.setTag(stamp.mid(12, 5));
  } else {
    item.setSubItems(changeColumn, QLatin1Char(' ') + key);
  }
  item.setSubItems(commentColumn - 1, comment);
  applyStyle(item, commentColumn, si().get(SI::ClrCmt), byteOf(SI::BldCmt) == 1, comment);
  for (int k = 0; k < 5; ++k) item.setSubItems(firstFigure - 1 + k, Fig_Text(figures[size_t(k)]));
  item.setSubItems(firstFigure + 4, Set_UDt_Inf(key));
  if (!all) {
    item.setSubItems(10, key);
    return;
  }
  Q_UNUSED(rowNumber);
  const QString moduleIcon = moduleIcons().value(module);
  item.setSubItems(3, module);
  applyStyle(item, 4, si().get(SI::ClrMdl), byteOf(SI::BldMdl) == 1, module + iconName(moduleIcon), moduleIcon, module);
  item.setSubItems(11, member + kJoin + module);
  item.setSubItems(13, module + kJoin + member);
}

void Frm_List::Set_Membr() {
  VB_PLACE("Frm_List -> Set_Membr");
  // The failure report names the member being listed: its icon, kind and key.
  const int pending = std::uncaught_exceptions();
  const auto named = qScopeGuard([&] {
    if (std::uncaught_exceptions() > pending)
      Ign_Err([&] {
        vbPlace_.detail(QStringLiteral(" (") + Set_Mem_Img() + u'-' + Mod_Ref::MRf_MemKd + u'-' + MRf_MemNm + u')');
      });
  });
  Get_ACp_Inf();
  const QString module = MRf_MdlNm;
  Set_Mdl_Fld(module);
  Set_Mem_Lst();
  if (Mod_Ref::MRf_MdlCl.count() == 0) {
    membr_->setVisible(true);
    return;
  }
  membr_->ListItems().Clear();
  membr_->setVisible(false);
  membr_->setSorted(false);
  if (const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(module)) {
    ListView::Fill fill(*membr_);
    for (int j = 0; j < entry->Mem.count(); ++j) {
      Set_Mem_Fld(module, entry->Mem.keyAt(j));
      if (!Chk_Mem_DOb()) continue;
      addMemberRow(false, membr_->ListItems().Count() + 1);
    }
  }
  if (membr_->ListItems().Count() > 0) Set_Membr_Seq();
  membr_->setVisible(true);
  auto& filter = *cxMembr_;
  filter.setBackColor(filter.ListIndex() <= 0 ? 0xFFFFFF : kFilterOn);
  Ign_Err([this] { SetFocus(); });
}

namespace {

void queueIfMissing(ListView& list, ComboBox& filter) {
  const QString key = MRf_MdlNm + QLatin1Char('.') + MRf_MemNm;
  if (ListItem* it = list.ListItems().find(key)) {
    it->setSelected(true);
    return;
  }
  if (filter.ListIndex() > 0 || MRf_MdlNm.isEmpty()) return;
  // The caret's procedure is newer than the store: its module is analysed again at the next refresh.
  Mod_Ref::Set_UpdTS(Mod_Ref::NowStamp());
  Add_Col_Itm(Mod_Ref::MRf_AnlQu, MRf_MdlNm);
}

}  // namespace

void Frm_List::Set_Membr_Seq() {
  VB_PLACE("Frm_List -> Set_Membr_Seq");
  Get_ACp_Inf();
  const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(MRf_MdlNm);
  if (!entry || entry->Mem.count() == 0) return;
  membr_->setSorted(false);
  auto& head = membr_->ColumnHeaders().Item(1);
  switch (byteOf(SI::MemSeq)) {
    case 0: head.setText(QStringLiteral("プロシージャ名 ▲")), membr_->setSortKey(10), membr_->setSortOrder(0); break;
    case 1: head.setText(QStringLiteral("プロシージャ名 ▼")), membr_->setSortKey(10), membr_->setSortOrder(1); break;
    case 2: head.setText(QStringLiteral("プロシージャ名 (変更順)")), membr_->setSortKey(11), membr_->setSortOrder(1); break;
    default: break;
  }
  membr_->setSorted(true);
  queueIfMissing(*membr_, *cxMembr_);
  membr_->Refresh();
}

void Frm_List::Set_MemAl() {
  VB_PLACE("Frm_List -> Set_MemAl");
  Set_MAl_Lst();
  // The progress panel needs room on the status bar; a window too narrow for it fills the list without it.
  Ign_Err([&] { Mod_Form::Set_Sts_Bar(*this, QStringLiteral("リストを設定しています"), 0x00FF00); });
  membr_->ListItems().Clear();
  membr_->setVisible(false);
  membr_->setSorted(false);
  moduleIcons().clear();
  // The progress bar of the status panel grows with the modules listed (when the panel could be shown).
  auto* status = find<PictureBox>(QStringLiteral("FPc_Status"));
  auto* prog = find<PictureBox>(QStringLiteral("FPc_Prog"));
  auto* bar = find<Label>(QStringLiteral("FLb_Prog"));
  const bool progress = status && prog && bar && status->Visible();
  {
    ListView::Fill fill(*membr_);
    const int modules = Mod_Ref::MRf_MdlCl.count();
    for (int i = 0; i < modules; ++i) {
      Set_Mdl_Fld(i + 1);
      const QString module = Mod_Ref::MRf_MdlCl.keyAt(i);
      moduleIcons().insert(module, Set_Mdl_Img());
      const Mod_Ref::MdlEnt& entry = Mod_Ref::MRf_MdlCl.at(i);
      for (int j = 0; j < entry.Mem.count(); ++j) {
        Mod_Ref::Set_Mem_Inf(entry.Mem.at(j));  // the member's record, unpacked
        if (!Chk_Mem_DOb()) continue;
        addMemberRow(true, membr_->ListItems().Count() + 1);
      }
      if (progress) {
        bar->setWidth(int(qint64(prog->ScaleWidth()) * (i + 1) / modules));
        status->Refresh();
      }
    }
  }
  if (membr_->ListItems().Count() > 0) Set_MemAl_Seq();
  membr_->setVisible(true);
  auto& filter = *cxMembr_;
  filter.setBackColor(filter.ListIndex() <= 0 ? 0xFFFFFF : kFilterOn);
  if (auto* status = find<PictureBox>(QStringLiteral("FPc_Status"))) status->setVisible(false);
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Ign_Err([this] { SetFocus(); });
}

void Frm_List::Set_MemAl_Seq() {
  VB_PLACE("Frm_List -> Set_MemAl_Seq");
  Get_ACp_Inf();
  membr_->setSorted(false);
  auto& head = membr_->ColumnHeaders().Item(1);
  auto& moduleHead = membr_->ColumnHeaders().Item(4);
  moduleHead.setText(QStringLiteral("モジュール名"));
  switch (byteOf(SI::MAlSeq)) {
    case 0: head.setText(QStringLiteral("プロシージャ名 ▲")), membr_->setSortKey(11), membr_->setSortOrder(0); break;
    case 1: head.setText(QStringLiteral("プロシージャ名 ▼")), membr_->setSortKey(11), membr_->setSortOrder(1); break;
    case 2: head.setText(QStringLiteral("プロシージャ名 (変更順)")), membr_->setSortKey(12), membr_->setSortOrder(1); break;
    default:
      head.setText(QStringLiteral("プロシージャ名 ▲"));
      moduleHead.setText(QStringLiteral("モジュール名 ▲"));
      membr_->setSortKey(13);
      membr_->setSortOrder(0);
      break;
  }
  membr_->setSorted(true);
  // Rows that repeat the module of the row above show "|" instead of the module.
  QString before;
  const bool bold = byteOf(SI::BldMdl) == 1;
  for (int i = 1; i <= membr_->ListItems().Count(); ++i) {
    ListItem& item = membr_->ListItems().Item(i);
    ListItem::SubItemStyle style = item.SubItemStyleOf(3);
    const QString module = style.tag;
    if (!before.isEmpty() && before == module) {
      item.setSubItems(3, QStringLiteral("|"));
      style.icon = QStringLiteral("C_NoDef");
      style.bold = false;
    } else {
      item.setSubItems(3, module);
      style.icon = moduleIcons().value(module);
      style.bold = bold;
    }
    item.setSubItemStyle(3, style);
    before = module;
  }
  queueIfMissing(*membr_, *cxMembr_);
  membr_->Refresh();
}

// --- filters -------------------------------------------------------------------------------------------------------

namespace {

void fillFilter(Form& form, ComboBox& combo, QStringList work, const QString& remembered, bool resetToAll) {
  // In the order of a sorted list box: by text, letter case ignored.
  work.sort(Qt::CaseInsensitive);
  combo.setVisible(false);
  combo.Clear();
  int select = 0;
  for (int i = 0; i < work.size(); ++i) {
    const QString shown = shownOf(work.at(i));
    combo.AddItem(shown);
    if (!remembered.isEmpty() && shown == remembered) select = i;
  }
  if (resetToAll) select = 0;
  Mod_ApiDf::MAp_CbLix_Set(combo, select);
  Mod_ApiDf::MAp_CbLst_Set(combo, form);
  combo.setVisible(true);
}

QString rememberedOf(const ComboBox& combo) { return combo.ListIndex() >= 1 ? combo.List(combo.ListIndex()) : QString(); }

}  // namespace

void Frm_List::Set_Mdl_Lst() {
  VB_PLACE("Frm_List -> Set_Mdl_Lst");
  auto& combo = *cxModul_;
  const QString remembered = rememberedOf(combo);
  QStringList work{QStringLiteral("00 すべてのモジュール")};
  for (int i = 0; i < Mod_Ref::MRf_MdlCl.count(); ++i) {
    Set_Mdl_Fld(i + 1);
    const QString group = groupOf(Mod_Ref::MRf_MdlTp);
    if (!group.isEmpty() && !work.contains(group)) work << group;
  }
  fillFilter(*this, combo, work, remembered, false);
}

void Frm_List::Set_Mem_Lst() {
  VB_PLACE("Frm_List -> Set_Mem_Lst");
  auto& combo = *cxMembr_;
  const QString remembered = rememberedOf(combo);
  const QString module = MRf_MdlNm;
  QStringList work{QStringLiteral("0 すべてのプロシージャ")};
  auto add = [&](const QString& e) {
    if (!work.contains(e)) work << e;
  };
  if (const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(module)) {
    for (int j = 0; j < entry->Mem.count(); ++j) {
      Mod_Ref::Set_Mem_Inf(entry->Mem.at(j));
      if (MRf_MemNm == kDeclare) continue;
      const QString kind = Mod_Ref::MRf_MemKd;
      if (kind == QLatin1String("0")) {
        add(QStringLiteral("1 イベントプロシージャ"));
        QString object = Evt_Object(MRf_MemNm);
        // The VB6 build names the control's caption beside it; the filter still matches by the name.
        if (Srv_Is_VB6() && MRf_MemNm.contains(u'_'))
          if (const QString caption = designerCaption(module, object); !caption.isEmpty())
            object += QStringLiteral("  (") + caption + QStringLiteral(") ");
        add((object == QLatin1String("Form") ? QStringLiteral("5 ") : QStringLiteral("6 ")) + object);
      } else if (kind == QLatin1String("1")) {
        add(QStringLiteral("2 Subプロシージャ"));
      } else if (kind == QLatin1String("2")) {
        add(QStringLiteral("3 Functionプロシージャ"));
      } else if (kind == QLatin1String("3")) {
        add(QStringLiteral("4 Propertyプロシージャ"));
      }
    }
  }
  Get_ACp_Inf();
  // The filter falls back to all procedures when the list turns to another module. The VB6 edition knows that
  // only from a selected row of another module; the Access edition also from a list without a selected row.
  ListItem* sel = membr_->ListItems().Count() > 0 ? membr_->SelectedItem() : nullptr;
  const bool otherModule =
      sel ? sel->Key().section(u'.', 0, 0) != MRf_MdlNm : !Srv_Is_VB6();
  fillFilter(*this, combo, work, remembered, otherModule);
  MRf_MdlNm = module;
}

void Frm_List::Set_MAl_Lst() {
  VB_PLACE("Frm_List -> Set_MAl_Lst");
  auto& combo = *cxMembr_;
  const QString remembered = rememberedOf(combo);
  QStringList work{QStringLiteral("0 すべてのプロシージャ")};
  auto add = [&](const QString& e) {
    if (!work.contains(e)) work << e;
  };
  for (int i = 0; i < Mod_Ref::MRf_MdlCl.count(); ++i) {
    const QString module = Mod_Ref::MRf_MdlCl.keyAt(i);
    const Mod_Ref::MdlEnt& entry = Mod_Ref::MRf_MdlCl.at(i);
    for (int j = 0; j < entry.Mem.count(); ++j) {
      Mod_Ref::Set_Mem_Inf(entry.Mem.at(j));
      if (MRf_MemNm == kDeclare) continue;
      const QString kind = Mod_Ref::MRf_MemKd;
      if (Mod_Ref::MRf_MemSc == QLatin1String("1")) {
        if (kind == QLatin1String("0")) add(QStringLiteral("1 Public イベントプロシージャ"));
        if (kind == QLatin1String("1")) add(QStringLiteral("2 Public Subプロシージャ"));
        if (kind == QLatin1String("2")) add(QStringLiteral("3 Public Functionプロシージャ"));
        if (kind == QLatin1String("3")) add(QStringLiteral("4 Public Propertyプロシージャ"));
      }
      if ((kind == QLatin1String("1") || kind == QLatin1String("2")) &&
          !Mod_Ref::Set_Ref_Mrk(module, MRf_MemNm).contains(u'↑'))
        add(QStringLiteral("5 参照関係を確認できないSub､Functionプロシージャ"));
    }
  }
  fillFilter(*this, combo, work, remembered, false);
}

bool Frm_List::Chk_Mdl_DOb() {
  VB_PLACE("Frm_List -> Chk_Mdl_DOb");
  auto& combo = *cxModul_;
  if (combo.ListIndex() <= 0) return true;
  const QString group = groupOf(Mod_Ref::MRf_MdlTp);
  return !group.isEmpty() && vb::Trim(shownOf(group)) == vb::Trim(combo.List(combo.ListIndex()));
}

bool Frm_List::Chk_Mem_DOb() {
  VB_PLACE("Frm_List -> Chk_Mem_DOb");
  auto& combo = *cxMembr_;
  const int i = std::max(0, combo.ListIndex());
  const QString q = combo.ListCount() > 0 ? vb::Trim(combo.List(i)) : QString();
  if (MRf_MemNm == kDeclare) return i == 0;
  const QString kind = Mod_Ref::MRf_MemKd;
  if (kind >= QLatin1String("4")) return false;  // "" too is below: a procedure the store does not hold yet
  if (i == 0) return true;
  if (byteOf(SI::LstMod) == 1) {
    if (kind == QLatin1String("0") && q == QStringLiteral("イベントプロシージャ")) return true;
    if (kind == QLatin1String("1") && q == QStringLiteral("Subプロシージャ")) return true;
    if (kind == QLatin1String("2") && q == QStringLiteral("Functionプロシージャ")) return true;
    if (kind == QLatin1String("3") && q == QStringLiteral("Propertyプロシージャ")) return true;
    // An object entry lists the events of every object whose name begins it (Command10's lists Command1's too);
    // the caption the VB6 build shows after the name is passed over alike.
    return kind == QLatin1String("0") && q.startsWith(Evt_Object(MRf_MemNm));
  }
  if (Mod_Ref::MRf_MemSc == QLatin1String("1")) {
    if (kind == QLatin1String("0") && q == QStringLiteral("Public イベントプロシージャ")) return true;
    if (kind == QLatin1String("1") && q == QStringLiteral("Public Subプロシージャ")) return true;
    if (kind == QLatin1String("2") && q == QStringLiteral("Public Functionプロシージャ")) return true;
    if (kind == QLatin1String("3") && q == QStringLiteral("Public Propertyプロシージャ")) return true;
  }
  return q == QStringLiteral("参照関係を確認できないSub､Functionプロシージャ") &&
         (kind == QLatin1String("1") || kind == QLatin1String("2")) &&
         !Mod_Ref::Set_Ref_Mrk(MRf_MdlNm, MRf_MemNm).contains(u'↑') && !Chk_NRf_Mem(MRf_MemNm);
}

// --- list events ---------------------------------------------------------------------------------------------------

bool Frm_List::itemGates(ListView& list) {
  if (Chk_CSA_Key() > 0) return false;
  const int key = Mod_Post::MPs_KeyCd;
  if (key == 38 || key == 40) return false;
  if (Frm_Shared::MPs_RBtFg) {
    if (Frm_Shared::MPs_RBtIx >= 1) Ign_Err([&] { list.ListItems().Item(Frm_Shared::MPs_RBtIx).setSelected(true); });
    return false;
  }
  if (key == 35 || key == 36) return false;
  return list.SelectedItem() != nullptr;
}

void Frm_List::FLv_Modul_ItemClick() {
  if (!itemGates(*modul_)) return;
  ListItem* sel = modul_->SelectedItem();
  const QString module = sel->Key();
  Get_ACp_Inf();
  if (module == MRf_MdlNm) return;
  vbe::VBProject* p = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr;
  vbe::VBComponent* c = p ? p->VBComponents().find(module) : nullptr;
  if (byteOf(SI::MdlSeq) == 2) {
    QString stamp;
    if (Prc_Upd_Inf(1, 1, module, stamp) && stamp.size() >= 17 && c) {
      const int line = stamp.mid(12, 5).toInt();
      Ign_Err([&] { c->CodeModule()->CodePane()->SetSelection(line, 1, line, 1); });
    }
  }
  {
    const TimerOff timer;
    if (c) Set_Window(c, true);
    Set_Membr();
    FVl_MdlNm = module;
  }
  if (paneState() == QStringLiteral("▲▲")) FBt_LSize_Click(0);
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Exc_IDE_Cmd(QStringLiteral("Book"));
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  if (byteOf(SI::LstNJp) == 0) Ign_Err([&] {
      membr_->SetFocus();
      Mod_Form::Set_Lst_Pos(*membr_);
    });
}

void Frm_List::FLv_Membr_ItemClick() {
  if (!itemGates(*membr_)) return;
  ListItem* sel = membr_->SelectedItem();
  if (sel->Text().isEmpty()) return;
  if (Chk_Prc_Exs(sel->Key(), 3)) {
    Srv_Sep_TSp(sel->Key(), QStringLiteral("."), MRf_MdlNm, MRf_MemNm);
    FVl_MdlNm = MRf_MdlNm;
    int line = 0;
    const bool changeOrder =
        byteOf(SI::LstMod) == 1 ? byteOf(SI::MemSeq) == 2 : byteOf(SI::MAlSeq) == 2;
    bool numeric = false;
    const int tagLine = sel->Tag().toInt(&numeric);
    if (changeOrder && numeric) line = tagLine;
    Set_Prc_Pos(line, line == 0 ? MRf_MemNm : QString());
  }
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}

void Frm_List::FLv_Modul_ColumnClick(int column) {
  if (column != 1) return;
  const int seq = byteOf(SI::MdlSeq);
  si().set(SI::MdlSeq, quint8(seq < 2 ? seq + 1 : 0));
  Set_Modul_Seq();
  Ign_Err([&] { Mod_Form::Set_Lst_Pos(*modul_); });
}

void Frm_List::FLv_Membr_ColumnClick(int column) {
  const bool unit = byteOf(SI::LstMod) == 1;
  if (unit) {
    if (column != 1) return;
    const int seq = byteOf(SI::MemSeq);
    si().set(SI::MemSeq, quint8(seq < 2 ? seq + 1 : 0));
    Set_Membr_Seq();
  } else {
    const int seq = byteOf(SI::MAlSeq);
    if (column == 1)
      si().set(SI::MAlSeq, quint8(seq > 6 ? seq - 7 : seq < 2 ? seq + 1 : 0));
    else if (column == 4)
      si().set(SI::MAlSeq, quint8(seq > 6 ? seq - 7 : seq + 7));
    else
      return;
    Set_MemAl_Seq();
  }
  Ign_Err([&] { Mod_Form::Set_Lst_Pos(*membr_); });
}

void Frm_List::Dsp_PUp_Mnu(ListView& list) {
  VB_PLACE("Frm_List -> Dsp_PUp_Mnu");
  if (win32::GetKeyState(1) < 0) return;
  const bool modules = list.Name() == QLatin1String("FLv_Modul");
  const bool tab = byteOf(SI::SepCh) == 0;
  try {
    at<Menu>(*this, "FMn_CCopy", 0).setVisible(modules);
    at<Menu>(*this, "FMn_CCopy", 1).setVisible(modules && tab);
    at<Menu>(*this, "FMn_CCopy", 2).setVisible(!modules);
    at<Menu>(*this, "FMn_CCopy", 3).setVisible(!modules && tab);
  } catch (...) {
    return;
  }
  Mod_Form::Pop_Up_Mnu(*this, at<Menu>(*this, "FMn_Popup"));
}

void Frm_List::FMn_CCopy_Click(int index) {
  const TimerOff timer;
  if (index <= 1) {
    Cpy_Lst_Inf(Lst_Table_Of(*modul_), QStringLiteral("（") + Mod_Ref::MRf_PrjNm + QStringLiteral("）内のモジュール情報"), index, false);
    return;
  }
  if (byteOf(SI::LstMod) == 1) {
    ListItem* sel = modul_->SelectedItem();
    if (!sel) return;
    Cpy_Lst_Inf(Lst_Table_Of(*membr_), QStringLiteral("（") + vb::Trim(sel->Text()) + QStringLiteral("）内のプロシージャ情報"),
                index - 2, false);
  } else {
    Cpy_Lst_Inf(Lst_Table_Of(*membr_), QStringLiteral("（") + Mod_Ref::MRf_PrjNm + QStringLiteral("）プロシージャ情報"),
                index - 2, false);
  }
}

// --- developer menu ------------------------------------------------------------------------------------------------

void Frm_List::FMn_PackF_Click(int index) {
  if (index == 0) {
    // Every setting, paths included, goes back to its default at once: a developer's command, asked nothing.
    Mod_SysInf::Int_SysInf(1);
    Forms::Unload(Name());
    return;
  }
  qint64 total = 0, totalB = 0, step = 0, stepB = 0, comment = 0, commentB = 0;
  std::array<qint64, 4> modules{};  // Modul, Form, Class, Etc
  std::array<qint64, 5> members{};  // Event, Sub, Function, Api, EPr
  vbe::VBProject* p = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr;
  QList<vbe::VBComponent*> components;
  if (p)
    for (int i = 1; i <= p->VBComponents().Count(); ++i) {
      vbe::VBComponent* c = p->VBComponents().Item(i);
      if (Chk_Mdl_Typ(c->Name())) components << c;
    }
  for (vbe::VBComponent* c : components) {
    vbe::CodeModule* code = c->CodeModule();
    for (int n = 1; n <= code->CountOfLines(); ++n) {
      QString line = code->Lines(n, 1);
      Del_Label(line);
      while (!line.isEmpty() && line.front() == u' ') line.remove(0, 1);
      const qint64 bytes = vb::LenB932(line);
      ++total;
      totalB += bytes;
      if (vb::RTrim(line).isEmpty()) continue;  // only blanks make a blank line; a TAB is code
      if (line.front() == u'\'') {
        ++comment;
        commentB += bytes;
      } else {
        ++step;
        stepB += bytes;
      }
    }
    if (!Set_Mdl_Fld(c->Name())) continue;
    const QString type = Mod_Ref::MRf_MdlTp;
    ++modules[type == QLatin1String("1") ? 0 : type == QLatin1String("5") ? 1 : type == QLatin1String("2") ? 2 : 3];
    if (const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(c->Name()))
      for (int j = 0; j < entry->Mem.count(); ++j) {
        Mod_Ref::Set_Mem_Inf(entry->Mem.at(j));
        const QString kind = Mod_Ref::MRf_MemKd;
        ++members[kind == QLatin1String("0")   ? 0
                  : kind == QLatin1String("1") ? 1
                  : kind == QLatin1String("2") ? 2
                  : kind == QLatin1String("4") ? 3
                                               : 4];
      }
  }
  auto put = [](const char* label, qint64 a, qint64 b) {
    Srv_Put_Trc(QLatin1String(label) + u'\t' + QString::number(a) + u'\t' + QString::number(b));
  };
  put("Total", total, totalB);
  put("Step", step, stepB);
  put("Comment", comment, commentB);
  put("Modul", modules[0], 0);
  put("Form", modules[1], 0);
  put("Class", modules[2], 0);
  put("Etc", modules[3], 0);
  put("Event", members[0], 0);
  put("Sub", members[1], 0);
  put("Function", members[2], 0);
  put("Api", members[3], 0);
  put("EPr", members[4], 0);
  for (vbe::VBComponent* c : components) {
    QString name = c->Name();
    while (vb::LenB932(name) < 77) name += u' ';
    Srv_Put_Trc(name + u'\t' + QString::number(c->CodeModule()->CountOfLines()));
  }
  Srv_Dsp_Msg(QStringLiteral("情報出力終了!!    "), 4, 0, 0, Name());
}
