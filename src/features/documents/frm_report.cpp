#include "features/documents/frm_report.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/documents/rep_args.h"
#include "features/documents/rep_run.h"
#include "features/documents/rep_scan.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/screen.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vb_project.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace vb::forms;
using namespace store;
using Mod_Ref::MRf_MdlNm;
using Mod_Ref::MRf_MemNm;

namespace {

const QString kDeclare = QStringLiteral("%Declare");
const QString kOwner = QStringLiteral("Frm_Report");
const int kKinds[] = {1, 2, 3, 4, 5, 11, 21, 70, 71, 72, 73, 74, 75, 76, 77};

auto& si() { return Mod_SysInf::SysInf; }

using Mod_Form::at;
using Mod_Form::captioned;
using Mod_Form::TimerOff;

// The active project's description: the "Description" entry of its project file ("" when it has none).
QString projectDescription() {
  vbe::VBProject* prj = Srv_Act_Prj();
  if (!prj) return {};
  const QString key = QStringLiteral("Description=");
  for (const vbe::VbpLine& line : prj->vbpLines()) {
    if (!line.text.startsWith(key, Qt::CaseInsensitive)) continue;
    QString v = line.text.mid(key.size()).trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
    return v;
  }
  return {};
}

bool isProcedureKind(const QString& kind) {
  return kind == u"0" || kind == u"1" || kind == u"2" || kind == u"3";
}

}  // namespace

std::function<void(const QString&)>& Frm_Report::openDocument() {
  static std::function<void(const QString&)> open = [](const QString& path) { Opn_Prg_Fil(path, kOwner); };
  return open;
}

QString Frm_Report::templateName(const QString& path) { return QFileInfo(path).completeBaseName(); }

// --- set-up ---------------------------------------------------------------------------------------------------------

Frm_Report::Frm_Report() : ToolForm(kOwner) {
  // The window opens narrow, at its design height: the load places it by this rectangle.
  si().set(SI::RepRct, 5250.0f, 2);
  si().set(SI::RepRct, 8505.0f, 3);
  setTag(QStringLiteral("1800"));
  // No minimise or maximise box: help opened over the window leaves it as it is.
  setMinButton(false);
  setMaxButton(false);
  setKeyPreview(true);
  addStandardControls();
  buildControls();
  wireForm({.load = [this] { Form_Load(); }, .gotFocus = [this] { Get_Inform(); }, .unload = [this] { Form_Unload(); },
            .keyUp = [this](int& key, int shift) { Form_KeyUp(key, shift); }});
  QueryUnload.connect([this](int& cancel, int mode) {
    guarded(QStringLiteral("Form_QueryUnload"), [&] {
      if (mode == 0 && !Form_QueryUnload()) cancel = 1;
    });
  });
  // A double-click on the window or on its status bar puts the window away.
  DblClick.connect([this] { guarded(QStringLiteral("Form_DblClick"), [this] { setWindowState(1); }); });
  if (auto* bar = find<StatusBar>(QStringLiteral("FSb_Info")))
    bar->DblClick.connect(
        [this] { guarded(QStringLiteral("FSb_Info_DblClick"), [this] { setWindowState(1); }); });
  // The buttons' procedures end their failures under their own places, also when the picture over the button or
  // a key starts them.
  addCall(QStringLiteral("FBt_Report_Click"),
          [this] { guarded(QStringLiteral("FBt_Report_Click"), [this] { FBt_Report_Click(); }); });
  addProcedure(QStringLiteral("FBt_OpenDc_Click"), [this](const QVariantList& a) {
    const int index = a.isEmpty() ? 0 : a.first().toInt();
    guarded(QStringLiteral("FBt_OpenDc_Click"), [this, index] { FBt_OpenDc_Click(index); });
    return QVariant();
  });
  addCall(QStringLiteral("FBt_TplRf_Click"),
          [this] { guarded(QStringLiteral("FBt_TplRf_Click"), [this] { FBt_TplRf_Click(); }); });
}

Frm_Report::~Frm_Report() = default;

void Frm_Report::buildControls() {
  auto& cmd = add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  cmd.setBorderStyle(0);
  auto& row = add<PictureBox>(QStringLiteral("FPc_CmdBF"), &cmd);
  row.setBorderStyle(0);
  auto& report = captioned<CommandButton>(*this, QStringLiteral("FBt_Report"), &row, QStringLiteral("ドキュメント生成(&R)"),
                                          0, 45, 1750, 360);
  report.Click.connect([this] {
    guarded(QStringLiteral("FBt_Report_Click"), [this] { FBt_Report_Click(); });
  });
  const char* open[] = {"既存文書を開く", "新規文書を開く"};
  for (int i = 0; i < 2; ++i) {
    auto& b = addElement<CommandButton>(QStringLiteral("FBt_OpenDc"), i, &row);
    b.setCaption(QString::fromUtf8(open[i]));
    b.Move(1800 + i * 1650, 45, 1600, 360);
    b.Click.connect([this, i] {
      guarded(QStringLiteral("FBt_OpenDc_Click"), [this, i] { FBt_OpenDc_Click(i); });
    });
  }
  cmd.Move(0, 0, 5100, 450);
  row.Move(0, 0, 5100, 450);

  auto& base = addPanel(QStringLiteral("FPc_Base"), nullptr, 30, 400, 5100, 5900);
  cmd.setContainer(&base);

  auto& tpl = captioned<Frame>(*this, QStringLiteral("FFr_TplDc"), &base, QStringLiteral(" 書式定義ドキュメント "),
                               0, 480, 5070, 900);
  auto& dn = add<Label>(QStringLiteral("FLb_TplDn"), &tpl);
  dn.Font().setBold(true);
  dn.Font().setUnderline(true);
  dn.Move(120, 260, 3900, 270);
  auto& dc = add<Label>(QStringLiteral("FLb_TplDc"), &tpl);
  dc.Move(120, 610, 4830, 270);
  auto& ref = captioned<CommandButton>(*this, QStringLiteral("FBt_TplRf"), &tpl, QStringLiteral("設定"),
                                       4170, 300, 780, 300);
  ref.Click.connect([this] { guarded(QStringLiteral("FBt_TplRf_Click"), [this] { FBt_TplRf_Click(); }); });

  auto& sysIx = add<PictureBox>(QStringLiteral("FPc_SysIx"), &base);
  sysIx.Move(0, 1440, 1200, 330);
  captioned<Label>(*this, QStringLiteral("FLb_SysIx"), &sysIx, QStringLiteral("システム名"), 120, 45, 1000, 240);
  auto& sysNm = add<PictureBox>(QStringLiteral("FPc_SysNm"), &base);
  sysNm.Move(1230, 1440, 3840, 330);
  auto& sysTx = add<TextBox>(QStringLiteral("FTx_SysNm"), &sysNm);
  sysTx.setMaxLength(48);
  sysTx.Move(30, 15, 3780, 300);
  sysTx.Change.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Report -> FTx_SysNm_Change"),
                [this] { si().set(SI::RepSys, at<TextBox>(*this, "FTx_SysNm").Text()); });
  });

  auto& list = add<ListView>(QStringLiteral("FLv_Object"), &base);
  list.Move(0, 1830, 5070, 1010);

  auto& kinds = captioned<Frame>(*this, QStringLiteral("FFr_RepKb"), &base, QStringLiteral(" 生成書式および様式設定 "),
                                 0, 2900, 5070, 1680);
  auto& pos = add<Label>(QStringLiteral("Label3"), &kinds);
  pos.setCaption(QStringLiteral("出力位置"));
  pos.Font().setUnderline(true);
  pos.Move(120, 640, 900, 270);
  const char* places[] = {"カーソル位置直後", "文書の最終位置"};
  for (int i = 0; i < 2; ++i) {
    auto& o = addElement<OptionButton>(QStringLiteral("FOp_Posit"), i, &kinds);
    o.setCaption(QString::fromUtf8(places[i]));
    o.Move(1050 + i * 1950, 610, 1900, 300);
  }
  captioned<CheckBox>(*this, QStringLiteral("FCk_CmHed"), &kinds, QStringLiteral("共通ヘッダを付加"), 120, 970, 2300, 300);
  captioned<CheckBox>(*this, QStringLiteral("FCk_CmFot"), &kinds, QStringLiteral("共通フッタを付加"), 2550, 970, 2300, 300);
  auto& cpg = captioned<CheckBox>(*this, QStringLiteral("FCk_CPage"), &kinds, QStringLiteral("次の行数で改ページ"),
                                  120, 1300, 2300, 300);
  cpg.Click.connect([this] { guarded(QStringLiteral("FCk_CPage_Click"), [this] { FCk_CPage_Click(); }); });
  auto& rows = add<TextBox>(QStringLiteral("FTx_CPage"), &kinds);
  rows.setMaxLength(2);
  rows.setAlignment(1);
  rows.setTag(QStringLiteral("N"));
  rows.Move(2550, 1280, 450, 300);
  auto& up = add<UpDown>(QStringLiteral("FUp_CPage"), &kinds);
  up.setMin(1);
  up.setMax(99);
  up.Move(3000, 1280, 255, 300);
  up.setBuddyControl(&rows);
  up.setSyncBuddy(true);

  auto& combo = add<ComboBox>(QStringLiteral("FCx_RepKb"));
  combo.setStyle(2);
  combo.Font().setBold(true);
  combo.Move(0, 0, 3000, 330);
  combo.Click.connect([this] { guarded(QStringLiteral("FCx_RepKb_Click"), [this] { FCx_RepKb_Click(); }); });

  auto& spc = addPanel(QStringLiteral("FPc_SpcIf"), &base, 0, 4640, 5070, 1250);
  auto& spcFr = captioned<Frame>(*this, QStringLiteral("FFr_SpcIf"), &spc, QStringLiteral(" 生成対象 "), 0, 0, 5070, 1220);
  const std::pair<const char*, const char*> lists[] = {{"FCk_ArgLs", "引数一覧"},
                                                       {"FCk_RtVLs", "戻値説明"},
                                                       {"FCk_ValLs", "変数一覧"},
                                                       {"FCk_CnsLs", "定数一覧"},
                                                       {"FCk_RefLs", "参照プロシージャ一覧"}};
  for (int i = 0; i < 5; ++i) {
    captioned<CheckBox>(*this, QLatin1String(lists[i].first), &spcFr, QString::fromUtf8(lists[i].second),
                        120 + (i % 2) * 2450, 300 + (i / 2) * 300, 2350, 280);
  }
  auto& typ = add<PictureBox>(QStringLiteral("FPc_TypDf"));
  typ.setBorderStyle(0);
  captioned<Frame>(*this, QStringLiteral("FFr_Type"), &typ, QStringLiteral(" 対象構造体 "), 0, 0, 5070, 900);
  typ.Move(30, 4920, 5070, 950);
  auto& typNm = add<ComboBox>(QStringLiteral("FCx_TypNm"));
  typNm.setStyle(2);
  typNm.Font().setBold(true);
  typNm.Move(0, 0, 3000, 330);

  auto& sorter = add<ListBox>(QStringLiteral("FLs_Result"));
  sorter.setVisible(false);
}

void Frm_Report::Form_Load() {
  setCaption(QLatin1Char(' ') + Get_Prj_Nam() + QStringLiteral(" - ") + Mod_Main::MMn_ProNm +
             QStringLiteral(" [ドキュメント生成]"));
  at<Label>(*this, "FLb_TplDc").setCaption(QString());
  at<Label>(*this, "FLb_TplDn").setCaption(QString());
  // The caption and the system name sit in the middle of their boxes; the name leaves 30 twips on either side.
  frm::centreIn(at<Label>(*this, "FLb_SysIx"), at<PictureBox>(*this, "FPc_SysIx"));
  auto& sysBox = at<PictureBox>(*this, "FPc_SysNm");
  auto& sysNm = at<TextBox>(*this, "FTx_SysNm");
  sysNm.setWidth(sysBox.Width() - 60);
  frm::centreIn(sysNm, sysBox);
  sysNm.setText(QString());
  sysNm.setBackColor(0xFFFFFF);
  at<TextBox>(*this, "FTx_CPage").setBackColor(0xFFFFFF);
  auto& list = at<ListView>(*this, "FLv_Object");
  list.setVisible(false);
  list.setSmallIcons(find<ImageList>(QStringLiteral("FIm_Menu1")));
  list.setGridLines(true);
  list.ColumnHeaders().Clear();
  list.ColumnHeaders().Add({}, {}, QStringLiteral("生成対象"), 2000);
  list.ColumnHeaders().Add({}, {}, QStringLiteral("コメント"), 7777);
  list.setForeColor(si().get(SI::ClrLst));
  list.setBackColor(si().get(SI::BkcMem));
  list.setVisible(true);
  for (const char* name : {"FCx_RepKb", "FPc_TypDf", "FCx_TypNm", "FPc_SpcIf"})
    at<Control>(*this, name).setVisible(false);
  at<Frame>(*this, "FFr_RepKb").setVisible(false);
  for (const char* name : {"FPc_TypDf", "FPc_SpcIf"})
    at<PictureBox>(*this, name).setBackColor(win32::GetSysColor(win32::COLOR_BTNFACE));
  FVl_RepKd = 0;
  FVl_MdlNm.clear();
  FVl_MemNm.clear();
  FVl_GetFg = false;
  // No sizing frame and no minimise or maximise box from the opening on, not only once a resize has run.
  const qintptr h = hWnd();
  constexpr win32::LONG_PTR kFrame = win32::WS_THICKFRAME | win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
  win32::SetWindowLong(h, win32::GWL_STYLE, win32::GetWindowLong(h, win32::GWL_STYLE) & ~kFrame);
  // The function and help menus follow the menu-bar option; this window has no window menu.
  const bool menus = si().get(SI::WinDs1) == 1;
  at<Menu>(*this, "FMn_Func").setVisible(menus);
  at<Menu>(*this, "FMn_Help").setVisible(menus);
  at<Menu>(*this, "FMn_Window").setVisible(false);
  Set_Tpl_Ctl();
}

void Frm_Report::layoutControls() {
  if (resizing_) return;
  resizing_ = true;
  const auto clear = qScopeGuard([this] { resizing_ = false; });
  auto& base = at<PictureBox>(*this, "FPc_Base");
  int top = 0;
  if (auto* bar = find<Toolbar>(QStringLiteral("FTb_FncBt")); bar && bar->Visible()) top = bar->Height();
  base.Move(30, top, base.Width(), base.Height());
  const int px = Screen::TwipsPerPixelX();
  auto& kinds = at<Frame>(*this, "FFr_RepKb");
  auto& combo = at<ComboBox>(*this, "FCx_RepKb");
  // The drop-downs float over their frames' top edge and stop short of the frame's title box on the right.
  const auto widthBeside = [](const Frame& frame, int left) {
    const Control* title = frame.Parent().Controls.find(QStringLiteral("PB") + frame.Name());
    return title ? std::min(3200, title->Left() - left - 60) : 3200;
  };
  combo.Move(base.Left() + kinds.Left() + 14 * px, base.Top() + kinds.Top() + 19 * px,
             widthBeside(kinds, 14 * px), combo.Height());
  combo.ZOrder(0);
  auto& spc = at<PictureBox>(*this, "FPc_SpcIf");
  auto& typ = at<PictureBox>(*this, "FPc_TypDf");
  typ.Move(base.Left() + spc.Left(), base.Top() + spc.Top(), spc.Width(), spc.Height());
  auto& typNm = at<ComboBox>(*this, "FCx_TypNm");
  typNm.Move(typ.Left() + 14 * px, typ.Top() + 19 * px, widthBeside(at<Frame>(*this, "FFr_Type"), 14 * px),
             typNm.Height());
  typNm.ZOrder(0);
  Sav_Frm_Inf();
}

void Frm_Report::Form_KeyUp(int keyCode, int shift) {
  if ((shift == 2 || shift == 4) && keyCode == 'R') CallByName(QStringLiteral("FBt_Report_Click"));
}

bool Frm_Report::Form_QueryUnload() {
  if (FVl_GetFg || FVl_RunFg || Mod_Ref::MRf_AnlRn) return false;
  return true;
}

void Frm_Report::Form_Unload() {
  FVl_TplMs = false;
  Sav_Frm_Inf();
}

void Frm_Report::Sav_Frm_Inf() {
  if (WindowState() == 0 && Height() > Frm_Shared::MMn_MinHt && activated()) {
    si().set(SI::RepRct, float(Top()), 0);
    si().set(SI::RepRct, float(Left()), 1);
    si().set(SI::RepRct, float(Width()), 2);
    si().set(SI::RepRct, float(Height()), 3);
  }
}

int Frm_Report::message(const QString& text, int icon, int buttons, int deflt) {
  return Srv_Dsp_Msg(text, icon, buttons, deflt, kOwner);
}

void Frm_Report::showStatus(const QString& text) {
  if (auto* bar = find<StatusBar>(QStringLiteral("FSb_Info"))) {
    Mod_Form::Set_SBr_Fmt(*bar, 1);
    bar->Panels().Item(1).setText(text);
    bar->Refresh();
  }
}

// --- the format-definition document ----------------------------------------------------------------------------------

void Frm_Report::Set_Tpl_Ctl() {
  const bool bound = tpl_.isBound();
  at<CommandButton>(*this, "FBt_Report").setEnabled(bound);
  at<CommandButton>(*this, "FBt_OpenDc", 0).setEnabled(bound);
  at<CommandButton>(*this, "FBt_OpenDc", 1).setEnabled(bound);
  at<TextBox>(*this, "FTx_SysNm").setEnabled(bound);
  if (!bound) {
    for (const char* name : {"FCx_RepKb", "FPc_TypDf", "FCx_TypNm", "FPc_SpcIf"}) at<Control>(*this, name).setVisible(false);
    for (const char* name : {"FCx_RepKb", "FCx_TypNm"})
      if (find<PictureBox>(QLatin1String(name) + u'0')) Mod_Entry::Drw_Frame(at<ComboBox>(*this, name), -1);
    at<Frame>(*this, "FFr_RepKb").setVisible(false);
  }
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Report::Opn_Tpl_Doc(const QString& path, bool report) {
  VB_PLACE("Frm_Report -> Opn_Tpl_Doc");
  if (tpl_.isBound() && tpl_.path() == path && !tpl_.isStale()) {
    // A file refused as it stands is not read again: the copy read before stays, still not usable.
    FVl_TplSt = tpl_.isRefused() ? 0 : 1;
    Set_Tpl_Ctl();
    return;
  }
  Screen::setMousePointer(11);
  showStatus(QStringLiteral("書式定義ドキュメントを開いています"));
  Rep_Template next;
  const Rep_Template::Status st = next.open(path);
  Screen::setMousePointer(0);
  showStatus(QString());
  if (st == Rep_Template::Status::CannotOpen && tpl_.isBound() && tpl_.path() == path) {
    // The bound document's file is gone or can no longer be read: the copy read before stays bound and in use.
    tpl_.keepCopy();
    FVl_TplSt = 1;
    Set_Tpl_Ctl();
    return;
  }
  if (st == Rep_Template::Status::CannotOpen) {
    if (report) message(QStringLiteral("書式定義ドキュメントを開くことができません。    "), 3, 0);
  } else if (st == Rep_Template::Status::NotFormatDefinition) {
    if (tpl_.isBound() && tpl_.path() == path) tpl_.refuseChange();
    message(QStringLiteral("書式定義ドキュメント以外の文書が選択されました。    "), 3, 0);
  } else {
    tpl_ = std::move(next);
  }
  // A document that cannot be bound leaves the one bound before in place, marked as not usable.
  FVl_TplSt = st == Rep_Template::Status::Ok ? 1 : 0;
  Set_Tpl_Ctl();
}

void Frm_Report::FBt_TplRf_Click() {
  VB_PLACE("Frm_Report -> FBt_TplRf_Click");
  const QString shown = at<Label>(*this, "FLb_TplDc").Caption();
  const QFileInfo info(shown);
  QString folder = Mod_Main::MMn_DatFd, name;
  if (!shown.isEmpty() && shown.indexOf(QDir::separator(), 1) > 0) {
    folder = info.absolutePath();
    name = info.fileName();
    if (!info.exists()) {
      name.clear();
      if (!QFileInfo(folder).isDir()) folder = Mod_Main::MMn_DatFd;
    }
  }
  QString chosen;
  {
    const TimerOff timer;
    chosen = Mod_ApiDf::Dsp_Fil_Dlg(1, this, QStringLiteral("Word 文書 (*.docx;*.docm)|*.docx;*.docm"), folder,
                                    Mod_Main::MMn_ProNm + QStringLiteral(" - [書式定義ドキュメント(Word文書)の選択]"),
                                    name);
  }
  if (chosen.isEmpty()) return;
  // The bound document chosen again is read again, also when it was refused as it stands.
  if (chosen == tpl_.path()) tpl_.forgetRefusal();
  Opn_Tpl_Doc(chosen, true);
  if (FVl_TplSt == 0) return;
  Mod_SysInf::SysPth.set(SP::RepTpl, chosen);
  Set_Prj_Inf();
}

// --- refresh -------------------------------------------------------------------------------------------------------

void Frm_Report::Get_Inform(const QVariant&) {
  // Its own failure report: the window manager's refresh calls it with errors ignored.
  guarded(QStringLiteral("Get_Inform"), [this] { refresh(); });
}

void Frm_Report::refresh() {
  // Only the window in front follows the caret: a report describes what the user chose in this window.
  if (hWnd() != win32::GetForegroundWindow()) return;
  if (FVl_GetFg || FVl_RunFg || Mod_Ref::MRf_AnlRn) return;
  FVl_GetFg = true;
  const auto busy = qScopeGuard([this] { FVl_GetFg = false; });
  const TimerOff timer;
  if (!Mod_Form::Run_Anl_Inf(*this)) return;
  if (!tpl_.isBound() || tpl_.isStale()) {
    Opn_Tpl_Doc(vb::Trim(Mod_SysInf::SysPth.get(SP::RepTpl)), false);
    if (FVl_TplSt == 0) {
      if (!FVl_TplMs) {
        FVl_TplMs = true;
        message(QStringLiteral("最初に書式定義ドキュメントを指定してください。    "), 3, 0);
      }
      Ign_Err([this] { at<CommandButton>(*this, "FBt_TplRf").SetFocus(); });
    }
  }
  Set_Prj_Inf();
  // The add-in's command states follow the caret too; the rows are read again after them.
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  Set_Prj_Inf();
}

void Frm_Report::Run_Focus_Timer() {
  if (WindowState() == 1) return;
  int action = 0;
  qintptr pointer = 0;
  if (!Mod_Form::Chk_Focus_Timer(action, pointer)) return;
  if (Mod_Form::MMn_IfmOK && action != 1) return;
  Get_Inform();
}

void Frm_Report::Set_Prj_Inf() {
  VB_PLACE("Frm_Report -> Set_Prj_Inf");
  Get_ACp_Inf();
  FVl_MdlNm = MRf_MdlNm;
  FVl_MemNm = MRf_MemNm;
  const QString path = vb::Trim(Mod_SysInf::SysPth.get(SP::RepTpl));
  at<Label>(*this, "FLb_TplDc").setCaption(path);
  at<Label>(*this, "FLb_TplDn").setCaption(templateName(path));
  auto& sysNm = at<TextBox>(*this, "FTx_SysNm");
  if (sysNm.Text() != si().get(SI::RepSys)) sysNm.setText(si().get(SI::RepSys));

  Set_Mdl_Fld(FVl_MdlNm);
  if (FVl_MemNm == kDeclare) {
    if (const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(FVl_MdlNm)) {
      for (const auto& slot : e->Mem) {
        Set_Mem_Fld(FVl_MdlNm, slot.key);
        if (isProcedureKind(Mod_Ref::MRf_MemKd)) {
          FVl_MemNm = slot.key;
          break;
        }
      }
    }
    Set_Mdl_Fld(FVl_MdlNm);
  }
  if (FVl_MemNm != kDeclare) Set_Mem_Fld(FVl_MdlNm, FVl_MemNm);
  const QString memComment = FVl_MemNm == kDeclare ? QString() : Mod_Ref::MRf_MemCm;
  const QString memIcon = FVl_MemNm == kDeclare ? QStringLiteral("C_Def") : Set_Mem_Img();
  Set_Mdl_Fld(FVl_MdlNm);
  const QString mdlIcon = Set_Mdl_Img(), mdlComment = Mod_Ref::MRf_MdlCm;

  auto& list = at<ListView>(*this, "FLv_Object");
  const QString project = Mod_Ref::MRf_PrjNm;
  auto keyOf = [&](int i) { return list.ListItems().Item(i).Key(); };
  const bool same = list.ListItems().Count() == 3 && keyOf(1) == project && keyOf(2) == FVl_MdlNm &&
                    keyOf(3) == FVl_MemNm;
  if (!same) {
    list.ListItems().Clear();
    list.setVisible(false);
    const QString description = projectDescription();
    const bool tips = si().get(SI::TlTip) == 1;
    struct Row {
      QString text, key, icon, comment;
      qint64 colour;
      bool bold;
    } rows[] = {
        {project, project, QStringLiteral("C_Prj"), description, si().get(SI::ClrLst), si().get(SI::BldMdl) == 1},
        {FVl_MdlNm, FVl_MdlNm, mdlIcon, mdlComment, si().get(SI::ClrMdl), si().get(SI::BldMdl) == 1},
        {FVl_MemNm == kDeclare ? QStringLiteral("【宣言部】") : FVl_MemNm, FVl_MemNm, memIcon, memComment,
         si().get(SI::ClrPrc), si().get(SI::BldPrc) == 1}};
    for (int i = 0; i < 3; ++i) {
      const Row& r = rows[i];
      ListItem& item = list.ListItems().Add({}, r.key, QLatin1Char(' ') + r.text, r.icon);
      item.setForeColor(r.colour);
      item.setBold(r.bold);
      item.setSubItems(1, r.comment);
      // Blanks are trimmed; a TAB or an ideographic blank is part of the text.
      item.setSubItemStyle(1, {si().get(SI::ClrCmt), si().get(SI::BldCmt) == 1, tips ? vb::Trim(r.comment) : QString(),
                               {}, {}});
      if (tips)
        item.setToolTipText(i == 0 ? vb::Trim(r.text) +
                                         (Srv_Is_VB6() ? QStringLiteral("｜VB") : QStringLiteral("｜VBA")) +
                                         QStringLiteral("プロジェクト")
                                   : vb::Trim(r.text) + Set_Icn_NmJ(r.icon));
    }
    list.setVisible(true);
    Fit_Obj_Lst();
  }
  if (!tpl_.isBound()) return;

  tpl_.Get_Fmt_Nam();
  auto& combo = at<ComboBox>(*this, "FCx_RepKb");
  if (combo.ListCount() > 0 && FVl_RepKd != 0) Sav_Opt_Prm();
  combo.Clear();
  combo.setVisible(false);
  const Mod_RepScan::ScanRes scan = Mod_RepScan::Src_Object(1, FVl_MdlNm, FVl_MemNm, 2, QString());
  bool hasProcedure = false;
  if (const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(FVl_MdlNm))
    for (const auto& slot : e->Mem) {
      Set_Mem_Fld(FVl_MdlNm, slot.key);
      hasProcedure = hasProcedure || isProcedureKind(Mod_Ref::MRf_MemKd);
    }
  for (int kind : kKinds) {
    const bool offered = kind == 1 || kind >= 70 || (kind == 2 && scan.FVl_VarCt > 0) ||
                         (kind == 3 && scan.FVl_CnsCt > 0) || ((kind == 4 || kind == 5) && scan.FVl_TypCt > 0) ||
                         (kind == 11 && hasProcedure) || (kind == 21 && FVl_MemNm != kDeclare);
    if (offered) Set_Rep_Cmb(kind);
  }
  if (combo.ListCount() == 0) {
    Mod_Entry::Drw_Frame(combo, -1);
    at<Frame>(*this, "FFr_RepKb").setVisible(false);
    at<Control>(*this, "FPc_SpcIf").setVisible(false);
    at<Control>(*this, "FPc_TypDf").setVisible(false);
    at<Control>(*this, "FCx_TypNm").setVisible(false);
    return;
  }
  int index = 0;
  for (int i = 0; i < combo.ListCount(); ++i)
    if (combo.ItemData(i) == si().get(SI::RepKnd)) index = i;
  Mod_ApiDf::MAp_CbLix_Set(combo, index);
  Mod_ApiDf::MAp_CbLst_Set(combo, *this);
  at<Frame>(*this, "FFr_RepKb").setVisible(true);
  Mod_Entry::Drw_Frame(combo, 0);
  FCx_RepKb_Click();
  combo.setVisible(true);
  at<PictureBox>(*this, "FPc_SpcIf").setBackColor(BackColor());
  Ign_Err([&] { combo.SetFocus(); });
}

// The object list shows its three rows whole, whatever the list font: its height follows the header, the rows and
// the horizontal scroll bar its wide comment column brings, and the option frames below it move with it.
void Frm_Report::Fit_Obj_Lst() {
  auto& list = at<ListView>(*this, "FLv_Object");
  QTreeView* view = list.view();
  const int frame = 2 * view->frameWidth();
  int row = view->sizeHintForRow(0);
  if (row <= 0) row = view->fontMetrics().height() + 2;
  const int header = view->header()->isHidden() ? 0 : view->header()->sizeHint().height();
  const int scroll = view->header()->length() > vb::forms::toPixels(list.Width()) - frame
                         ? view->horizontalScrollBar()->sizeHint().height()
                         : 0;
  const int height = (frame + header + 3 * row + scroll) * Screen::TwipsPerPixelY();
  const int delta = height - list.Height();
  if (delta == 0) return;
  list.setHeight(height);
  for (const char* name : {"FFr_RepKb", "FPc_SpcIf"}) {
    auto& c = at<Control>(*this, name);
    c.setTop(c.Top() + delta);
  }
  auto& base = at<PictureBox>(*this, "FPc_Base");
  base.setHeight(base.Height() + delta);
  layoutControls();  // the drop-downs float over the frames' captions
}

void Frm_Report::Set_Rep_Cmb(int kind) {
  const QString name = tpl_.formatName(u'R' + QString::number(kind).rightJustified(2, u'0'));
  if (name.isEmpty()) return;
  auto& combo = at<ComboBox>(*this, "FCx_RepKb");
  combo.AddItem(name);
  combo.setItemData(combo.ListCount() - 1, kind);
}

void Frm_Report::FCx_RepKb_Click() {
  VB_PLACE("Frm_Report -> FCx_RepKb_Click");
  auto& combo = at<ComboBox>(*this, "FCx_RepKb");
  if (combo.ListIndex() < 0) return;
  FVl_RepKd = int(combo.ItemData(combo.ListIndex()));
  FVl_FmtNm = tpl_.formatName(u'R' + QString::number(FVl_RepKd).rightJustified(2, u'0'));
  si().set(SI::RepKnd, quint8(FVl_RepKd));
  auto& typNm = at<ComboBox>(*this, "FCx_TypNm");
  if (FVl_RepKd == 5) {
    const Mod_RepScan::ScanRes scan = Mod_RepScan::Src_Object(1, FVl_MdlNm, FVl_MemNm, 4, QString());
    typNm.setVisible(false);
    typNm.Clear();
    for (const QString& rec : scan.FVl_DefCl) typNm.AddItem(rec.section(u'\t', 0, 0));
    if (FVl_TypIx >= typNm.ListCount()) FVl_TypIx = 0;
    Mod_ApiDf::MAp_CbLix_Set(typNm, FVl_TypIx);
    Mod_ApiDf::MAp_CbLst_Set(typNm, *this);
  }
  at<Control>(*this, "FPc_TypDf").setVisible(FVl_RepKd == 5);
  typNm.setVisible(FVl_RepKd == 5);
  at<Control>(*this, "FPc_SpcIf").setVisible(FVl_RepKd != 5);
  at<Frame>(*this, "FFr_SpcIf").setVisible(FVl_RepKd == 21);
  // The border goes with the list: a hidden list leaves none behind over the panel that takes its place.
  Mod_Entry::Drw_Frame(typNm, typNm.Visible() ? 0 : -1);

  int slot = 23;
  for (int i = 0; i < 24; ++i)
    if (si().get(SI::RepTyp, i) == FVl_RepKd || si().get(SI::RepTyp, i) == 0) {
      slot = i;
      break;
    }
  FVl_RepIx = slot;
  si().set(SI::RepTyp, quint8(FVl_RepKd), slot);

  at<CheckBox>(*this, "FCk_CPage").setValue(si().get(SI::RepCPg, slot) == 1 ? 1 : 0);
  at<TextBox>(*this, "FTx_CPage").setText(QString::number(si().get(SI::RepPgN, slot)));
  at<UpDown>(*this, "FUp_CPage").setValue(si().get(SI::RepPgN, slot));
  at<OptionButton>(*this, "FOp_Posit", si().get(SI::RepPos, slot) == 0 ? 0 : 1).setValue(true);
  at<CheckBox>(*this, "FCk_CmHed").setValue(si().get(SI::RepHed, slot) == 1 ? 1 : 0);
  at<CheckBox>(*this, "FCk_CmFot").setValue(si().get(SI::RepFot, slot) == 1 ? 1 : 0);
  const char* lists[] = {"FCk_ValLs", "FCk_CnsLs", "FCk_ArgLs", "FCk_RtVLs", "FCk_RefLs"};
  for (int i = 0; i < 5; ++i) at<CheckBox>(*this, lists[i]).setValue(si().get(SI::RepLst, i) == 1 ? 1 : 0);

  if (FVl_RepKd == 21) {
    const Mod_RepScan::ScanRes scan = Mod_RepScan::Src_Object(2, FVl_MdlNm, FVl_MemNm, 21, QString());
    const Mod_RepArgs::ArgRes args = Mod_RepArgs::Get_Arg_Inf(FVl_MdlNm, FVl_MemNm);
    const QStringList refs = Mod_RepArgs::Get_Ref_Inf(FVl_MdlNm, FVl_MemNm);
    at<CheckBox>(*this, "FCk_ArgLs").setEnabled(!args.FVl_ArgCl.isEmpty());
    at<CheckBox>(*this, "FCk_RtVLs").setEnabled(!args.FVl_RtnTp.isEmpty());
    at<CheckBox>(*this, "FCk_ValLs").setEnabled(scan.FVl_VarCt > 0);
    at<CheckBox>(*this, "FCk_CnsLs").setEnabled(scan.FVl_CnsCt > 0);
    at<CheckBox>(*this, "FCk_RefLs").setEnabled(!refs.isEmpty());
  }
  at<CheckBox>(*this, "FCk_CmHed").setEnabled(tpl_.hasCommonHeader());
  at<CheckBox>(*this, "FCk_CmFot").setEnabled(tpl_.hasCommonFooter());
  at<CheckBox>(*this, "FCk_CPage").setEnabled(FVl_RepKd < 70 && FVl_RepKd != 21);
  FCk_CPage_Click();
}

void Frm_Report::FCk_CPage_Click() {
  auto& c = at<CheckBox>(*this, "FCk_CPage");
  const bool on = c.Value() == 1 && c.Enabled();
  at<TextBox>(*this, "FTx_CPage").setEnabled(on);
  at<UpDown>(*this, "FUp_CPage").setEnabled(on);
}

void Frm_Report::Sav_Opt_Prm() {
  VB_PLACE("Frm_Report -> Sav_Opt_Prm");
  si().set(SI::RepKnd, quint8(FVl_RepKd));
  si().set(SI::RepSys, at<TextBox>(*this, "FTx_SysNm").Text());
  const int slot = FVl_RepIx;
  auto checked = [&](const char* name) { return quint8(at<CheckBox>(*this, name).Value() == 1 ? 1 : 0); };
  si().set(SI::RepHed, checked("FCk_CmHed"), slot);
  si().set(SI::RepFot, checked("FCk_CmFot"), slot);
  si().set(SI::RepCPg, checked("FCk_CPage"), slot);
  // The rows per page stay within 1 to 99 whatever the box holds.
  const int rows = std::clamp(at<TextBox>(*this, "FTx_CPage").Text().trimmed().toInt(), 1, 99);
  si().set(SI::RepPgN, quint8(rows), slot);
  si().set(SI::RepPos, quint8(at<OptionButton>(*this, "FOp_Posit", 0).Value() ? 0 : 1), slot);
  const char* lists[] = {"FCk_ValLs", "FCk_CnsLs", "FCk_ArgLs", "FCk_RtVLs", "FCk_RefLs"};
  for (int i = 0; i < 5; ++i) si().set(SI::RepLst, checked(lists[i]), i);
  FVl_TypIx = FVl_RepKd == 5 ? std::max(0, at<ComboBox>(*this, "FCx_TypNm").ListIndex()) : 0;
}

Rep_Opts Frm_Report::options() const {
  Rep_Opts o;
  const int slot = FVl_RepIx;
  o.RepHed = si().get(SI::RepHed, slot);
  o.RepCPg = si().get(SI::RepCPg, slot);
  o.RepPgN = si().get(SI::RepPgN, slot);
  o.CmHed = o.RepHed == 1;
  o.CmFot = si().get(SI::RepFot, slot) == 1;
  o.ValLs = si().get(SI::RepLst, 0) == 1;
  o.CnsLs = si().get(SI::RepLst, 1) == 1;
  o.ArgLs = si().get(SI::RepLst, 2) == 1;
  o.RtVLs = si().get(SI::RepLst, 3) == 1;
  o.RefLs = si().get(SI::RepLst, 4) == 1;
  // A checked list asks for its formats even while its box is disabled (the member has nothing to list): the
  // generator writes a section only when there is something in it. The common header and footer stay asked for
  // while the document lacks them: their blocks are left out, and the pages are counted all the same.
  o.RepSys = si().get(SI::RepSys);
  o.PrjDsc = projectDescription();
  auto* typNm = const_cast<Frm_Report*>(this)->find<ComboBox>(QStringLiteral("FCx_TypNm"));
  o.TypIx = FVl_TypIx;
  o.TypNm = typNm && typNm->ListIndex() >= 0 ? typNm->List(typNm->ListIndex()) : QString();
  return o;
}

void Frm_Report::Set_Pgl_Bar(const QString& text) {
  VB_PLACE("Frm_Report -> Set_Pgl_Bar");
  auto& status = at<PictureBox>(*this, "FPc_Status");
  auto& bar = at<StatusBar>(*this, "FSb_Info");
  bar.Panels().Item(1).setText(QString());
  bar.layoutPanels();
  auto& label = at<Label>(*this, "FLb_Status");
  label.setForeColor(kSystemColour | win32::COLOR_BTNTEXT);
  label.setCaption(text);
  const int px = Screen::TwipsPerPixelX();
  status.Move(bar.Left() + 6 * px, bar.Top() + 6 * px, std::max(px, bar.Panels().Item(1).Width() - 8 * px),
              std::max(px, bar.Height() - 10 * px));
  label.Move(0, 0);
  auto& prog = at<PictureBox>(*this, "FPc_Prog");
  prog.Move(label.Width() + 6 * px, 0, std::max(px, status.ScaleWidth() - label.Width() - 6 * px),
            status.ScaleHeight());
  auto& progBar = at<Label>(*this, "FLb_Prog");
  progBar.setBackColor(vbRGB(0, 255, 0));
  progBar.Move(0, 0, px, prog.ScaleHeight());
  status.setVisible(true);
  status.ZOrder(0);
  Refresh();
}

// --- the generation run ---------------------------------------------------------------------------------------------

// The format-definition document never becomes the target: a report written into it would replace the formats.
bool Frm_Report::isTemplate(const QString& path) {
  if (tpl_.path().isEmpty()) return false;
  const QFileInfo chosen(path), tpl(tpl_.path());
  const bool same = chosen.exists() && tpl.exists() ? chosen.canonicalFilePath() == tpl.canonicalFilePath()
                                                    : chosen.absoluteFilePath() == tpl.absoluteFilePath();
  if (same)
    message(QStringLiteral("作成対象の文書を特定できません。    |対象文書をActiveにしてから再実行してください。    "), 3, 0);
  return same;
}

bool Frm_Report::Opn_Ext_doc() {
  VB_PLACE("Frm_Report -> Opn_Ext_doc");
  const TimerOff timer;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString chosen = Mod_ApiDf::Dsp_Fil_Dlg(
      1, this, QStringLiteral("Word 文書 (*.docx;*.docm)|*.docx;*.docm"), folder,
      Mod_Main::MMn_ProNm + QStringLiteral(" - 対象ドキュメント(Word文書)の選択]"), QString());
  if (chosen.isEmpty() || isTemplate(chosen)) return false;
  // The user's document is written over only with consent, and its old state is kept beside it.
  if (message(QStringLiteral("選択された文書にドキュメントを追加して保存します。    |元の文書は「") +
                  QFileInfo(chosen).fileName() + QStringLiteral(".bak」として残します。    ||よろしいですか。"),
              2, 1, 0) != 1)
    return false;
  showStatus(QStringLiteral("文書を開いています"));
  FVl_TgtPt = chosen;
  FVl_TgtEx = true;
  FVl_TgtOw = false;
  showStatus(QString());
  return true;
}

bool Frm_Report::Opn_New_Doc() {
  VB_PLACE("Frm_Report -> Opn_New_Doc");
  const TimerOff timer;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString name = Mod_Ref::MRf_PrjNm + u'-' + (FVl_FmtNm.isEmpty() ? QStringLiteral("ドキュメント") : FVl_FmtNm) +
                       QStringLiteral(".docx");
  // Titled as the dialog of the format-definition document is, its brackets paired.
  QString chosen = Mod_ApiDf::Dsp_Fil_Dlg(2, this, QStringLiteral("Word 文書 (*.docx)|*.docx"), folder,
                                          Mod_Main::MMn_ProNm + QStringLiteral(" - [対象ドキュメント(Word文書)の保存]"),
                                          name);
  if (chosen.isEmpty()) return false;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".docx");
  if (isTemplate(chosen)) return false;
  showStatus(QStringLiteral("文書を追加しています"));
  FVl_TgtPt = chosen;
  FVl_TgtEx = false;
  FVl_TgtOw = true;
  showStatus(QString());
  return true;
}

void Frm_Report::FBt_OpenDc_Click(int index) {
  if (index == 0) {
    Opn_Ext_doc();
  } else if (message(QStringLiteral("新規文書を開きますか。    "), 2, 4) != 7) {
    Opn_New_Doc();
  }
}

void Frm_Report::FBt_Report_Click() {
  if (FVl_RunFg) return;
  FVl_RunFg = true;
  const auto busy = qScopeGuard([this] {
    FVl_RunFg = false;
    Screen::setMousePointer(0);
  });
  const TimerOff timer;
  Screen::setMousePointer(11);
  if (FVl_RepKd != 0) Sav_Opt_Prm();
  Opn_Tpl_Doc(at<Label>(*this, "FLb_TplDc").Caption(), true);
  if (FVl_TplSt == 0 || FVl_RepKd == 0) {
    Ign_Err([this] { at<CommandButton>(*this, "FBt_TplRf").SetFocus(); });
    return;
  }
  showStatus(QStringLiteral("書式を確認しています"));
  Rep_Run::Request req;
  req.kind = FVl_RepKd;
  req.module = FVl_MdlNm;
  req.member = FVl_MemNm;
  req.opts = options();
  req.position = si().get(SI::RepPos, FVl_RepIx) == 0 ? 0 : 1;
  const QString base = u'R' + QString::number(FVl_RepKd).rightJustified(2, u'0');
  for (const Rep_Run::Format& f : Rep_Run::formatsOf(FVl_RepKd, req.opts))
    if (f.required && !tpl_.Ext_Fmt_Rng(base + f.letter)) {
      Ign_Err([this] { SetFocus(); });
      message(FVl_FmtNm + QStringLiteral("の") + Rep_Run::partWord(base + f.letter) +
                  QStringLiteral("書式を取得できません。    "),
              3, 0);
    }
  showStatus(QString());
  for (const Rep_Run::Format& f : Rep_Run::formatsOf(FVl_RepKd, req.opts))
    if (f.required && !tpl_.Ext_Fmt_Rng(base + f.letter)) return;

  if (FVl_TgtPt.isEmpty() || (FVl_TgtEx && !QFileInfo::exists(FVl_TgtPt))) {
    const int answer = message(QStringLiteral("生成対象の文書を選択しますか。    |"
                                              "・既存の文書に生成するときは「はい」をクッリクし対象の文書を選択してください。    |"
                                              "・新規の文書に生成するときは「いいえ」をクリックしてください。    |"
                                              "・中止するときは「キャンセル」をクリックしてください。    |"),
                               2, 3);
    if (answer == 6) {
      if (!Opn_Ext_doc()) return;
    } else if (answer == 7) {
      if (!Opn_New_Doc()) return;
    } else {
      return;
    }
  }
  req.target = FVl_TgtPt;
  req.existing = FVl_TgtEx;
  req.backup = FVl_TgtEx && !FVl_TgtOw;
  if (req.kind != 21) Set_Pgl_Bar(QStringLiteral("生成中"));
  auto& prog = at<PictureBox>(*this, "FPc_Prog");
  auto& bar = at<Label>(*this, "FLb_Prog");
  const Rep_Run::Result result = Rep_Run::generate(
      tpl_, req,
      [&](int done, int total) {
        bar.Move(0, 0, std::max(15, total > 0 ? prog.ScaleWidth() * done / total : 15), prog.Height());
      },
      [&](const QString& text) { Set_Pgl_Bar(text); });
  at<PictureBox>(*this, "FPc_Status").setVisible(false);
  // Why the document could not be opened or saved (a damaged part, a link out of its folder), when known.
  const QString detail = result.detail.isEmpty() ? QString() : QStringLiteral("|") + result.detail;
  switch (result.outcome) {
    case Rep_Run::Outcome::Done:
      FVl_TgtEx = true;  // the next report is added to the same document
      showStatus(QFileInfo(req.target).fileName());
      if (openDocument()) openDocument()(req.target);
      break;
    case Rep_Run::Outcome::NoCursor:
      message(QStringLiteral("文書にカーソル位置（ブックマーク「") + Rep_Run::kCursorMark +
                  QStringLiteral("」）がありません。    |出力位置に「文書の最終位置」を指定するか、|"
                                 "生成する位置にブックマークを設定してください。    "),
              3, 0);
      break;
    case Rep_Run::Outcome::CursorInTable:
      message(QStringLiteral("表に隣接する位置には生成できません。    |表の最終行の直後に１行以上の空白行が必要です。    |"), 3, 0);
      break;
    case Rep_Run::Outcome::TargetUnreadable:
      message(QStringLiteral("文書を開くことができません。    |") + req.target + detail, 3, 0);
      break;
    case Rep_Run::Outcome::SaveFailed:
      message(QStringLiteral("文書を保存できません。    |") + req.target + detail, 3, 0);
      break;
    case Rep_Run::Outcome::MissingFormats:
      break;
  }
}
