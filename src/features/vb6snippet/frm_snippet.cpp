#include "features/vb6snippet/frm_snippet.h"

#include "core/hooks/caret_name.h"
#include "core/hooks/mod_forms.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/snippet_options.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/snippets/frm_snippet.h"
#include "features/snippets/snp_util.h"
#include "features/vb6snippet/snp_code.h"
#include "features/vb6snippet/snp_colour.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/path.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QRegion>
#include <QStyle>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <cmath>

using namespace vb::forms;

namespace vb6snp {

namespace {

constexpr qint64 kCyan = 0xFFFF00;   // RGB(0, 255, 255): the colour the window is transparent in
constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kBlue = 0xFF0000;   // RGB(0, 0, 255)
constexpr qint64 kStrip = 0x804000;  // RGB(0, 64, 128): the search strip
constexpr qint64 kPanel = 0x008000;  // RGB(0, 128, 0): the parameter panel
const QString kName = QStringLiteral("Frm_Snippet");
const QString kDoc = QStringLiteral("I_Doc");
const QString kFdr = QStringLiteral("I_Fdr");
constexpr int kHelpTopic = 2010;

float twpX() { return Frm_Shared::MMn_TwpPX > 0 ? Frm_Shared::MMn_TwpPX : 15; }
float twpY() { return Frm_Shared::MMn_TwpPY > 0 ? Frm_Shared::MMn_TwpPY : 15; }
int px(float n) { return int(std::lround(n * twpX())); }
int py(float n) { return int(std::lround(n * twpY())); }

void boundary(const char* place, const std::function<void()>& f) {
  Error_Dis_E(QStringLiteral("Frm_Snippet -> ") + QLatin1String(place), f);
}

QImage standardIcon(QStyle::StandardPixmap which) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QImage(16, 16, QImage::Format_RGB32);
  return QApplication::style()->standardIcon(which).pixmap(16, 16).toImage();
}

PictureBox& panel(Form& f, const QString& name, Control* in, qint64 colour, std::optional<int> index = {}) {
  auto& box = index ? f.addElement<PictureBox>(name, *index, in) : f.add<PictureBox>(name, in);
  box.setBorderStyle(0);
  box.setBackColor(colour);
  box.setTag(QStringLiteral("NR"));
  box.setTabStop(false);
  return box;
}

Label& label(Form& f, const QString& name, Control* in, std::optional<int> index = {}) {
  auto& l = index ? f.addElement<Label>(name, *index, in) : f.add<Label>(name, in);
  l.setAutoSize(true);
  l.setBackStyle(0);
  l.setTag(QStringLiteral("NR"));
  return l;
}

QString stamp(const QString& path) {
  return QFileInfo(path).lastModified().toString(QStringLiteral("yyyyMMdd HHmmss"));
}

}  // namespace

void Rst_Snp_Kpt() { kept = SnpKept{}; }

Frm_Snippet::Frm_Snippet() : Form(kName) {
  setTag(QString::number(kHelpTopic));
  setBorderStyle(0);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setBackColor(kCyan);
  auto& images = add<ImageList>(QStringLiteral("FIm_Snipet"));
  images.ListImages().Add(std::nullopt, kDoc, standardIcon(QStyle::SP_FileIcon));
  images.ListImages().Add(std::nullopt, kFdr, standardIcon(QStyle::SP_DirIcon));

  FPc_SnpTl = &panel(*this, QStringLiteral("FPc_SnpTl"), nullptr, kStrip);
  FPc_SnpTl->setWidth(7200);
  FLb_SnpTl = &label(*this, QStringLiteral("FLb_SnpTl"), FPc_SnpTl);
  FLb_SnpTl->setCaption(QStringLiteral("検索文字列(&K)"));
  FLb_SnpTl->setForeColor(kWhite);
  FTx_SrcCh = &add<TextBox>(QStringLiteral("FTx_SrcCh"), FPc_SnpTl);
  FTx_SrcCh->setBorderStyle(0);
  FTx_SrcCh->setTag(QStringLiteral("NR"));
  const char* commands[] = {"｜クリア(&I)｜", "ツリー／リスト(&P)｜", "コード(L)｜"};
  for (int i = 0; i < 3; ++i) {
    Label& l = label(*this, QStringLiteral("FLb_CmdLb"), FPc_SnpTl, i);
    l.setCaption(QString::fromUtf8(commands[i]));
    l.setForeColor(kWhite);
    FLb_CmdLb[size_t(i)] = &l;
    l.Click.connect([this, i] { boundary("FLb_CmdLb_Click", [this, i] { FLb_CmdLb_Click(i); }); });
  }
  for (int i = 0; i < 8; ++i) {
    // The boxes take the list frame's colour when they show; their captions are white on it.
    PictureBox& box = panel(*this, QStringLiteral("FPc_Title"), nullptr, kBlue, i);
    box.setVisible(false);
    Label& l = label(*this, QStringLiteral("FLb_Title"), &box, i);
    l.setForeColor(kWhite);
    FPc_Title[size_t(i)] = &box;
    FLb_Title[size_t(i)] = &l;
    box.Click.connect([this, i] { boundary("FPc_Title_Click", [this, i] { FLb_Title_Click(i); }); });
    l.Click.connect([this, i] { boundary("FLb_Title_Click", [this, i] { FLb_Title_Click(i); }); });
  }
  FPc_List = &panel(*this, QStringLiteral("FPc_List"), nullptr, kBlue);
  FPc_ListW = &panel(*this, QStringLiteral("FPc_ListW"), FPc_List, kWhite);
  FTv_List = &add<TreeView>(QStringLiteral("FTv_List"), FPc_ListW);
  FTv_List->setImageList(&images);
  FTv_List->view()->setRootIsDecorated(false);  // a flat list: no room for branches
  FTv_List->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTv_List->view()->setFrameShape(QFrame::NoFrame);
  FPc_KeyWd = &panel(*this, QStringLiteral("FPc_KeyWd"), nullptr, kPanel);
  for (int i = 0; i < 10; ++i) {
    Label& l = label(*this, QStringLiteral("FLb_KeyWd"), FPc_KeyWd, i);
    l.setForeColor(kWhite);
    auto& box = addElement<TextBox>(QStringLiteral("FTx_KeyWd"), i, FPc_KeyWd);
    box.setBorderStyle(0);
    box.setWidth(3000);
    box.setTag(QStringLiteral("NR"));
    FLb_KeyWd[size_t(i)] = &l;
    FTx_KeyWd[size_t(i)] = &box;
    box.KeyDown.connect([this, i](int& key, int shift) {
      boundary("FTx_KeyWd_KeyDown", [&] { FTx_KeyWd_KeyDown(i, key, shift); });
    });
  }
  FPc_CodeF = &panel(*this, QStringLiteral("FPc_CodeF"), nullptr, kBlue);
  FPc_Code = &panel(*this, QStringLiteral("FPc_Code"), FPc_CodeF, kWhite);
  FRt_Code = &add<RichTextBox>(QStringLiteral("FRt_Code"), FPc_Code);
  FRt_Code->setLocked(true);
  FRt_Code->editor()->setFrameShape(QFrame::NoFrame);
  FRt_Code->editor()->setLineWrapMode(QTextEdit::NoWrap);
  FLb_CmpLn = &label(*this, QStringLiteral("FLb_CmpLn"), nullptr);
  FLb_CmpLn->setVisible(false);

  FTx_SrcCh->Change.connect([this] { boundary("FTx_SrcCh_Change", [this] { FTx_SrcCh_Change(); }); });
  FTx_SrcCh->KeyUp.connect([this](int& key, int shift) { boundary("FTx_SrcCh_KeyUp", [&] { FTx_SrcCh_KeyUp(key, shift); }); });
  FTv_List->NodeClick.connect([this](Node& n) { boundary("FTv_List_NodeClick", [&] { FTv_List_NodeClick(&n); }); });
  FTv_List->DblClick.connect([this] { boundary("FTv_List_DblClick", [this] { FTv_List_DblClick(); }); });
  FTv_List->KeyDown.connect([this](int& key, int shift) { boundary("FTv_List_KeyDown", [&] { FTv_List_KeyDown(key, shift); }); });
  FTv_List->KeyUp.connect([this](int& key, int shift) { boundary("FTv_List_KeyUp", [&] { FTv_List_KeyUp(key, shift); }); });
  FTv_List->KeyPress.connect([this](int& key) { boundary("FTv_List_KeyPress", [&] { FTv_List_KeyPress(key); }); });
  FTv_List->MouseMove.connect([this](int, int, double x, double y) {
    boundary("FTv_List_MouseMove", [&] { FTv_List_MouseMove(x, y); });
  });
  // A key that moves the selection in the list itself selects the item reached as a click selects it. Once per
  // key: a folder view that the handler builds selects its own item.
  QObject::connect(FTv_List->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!FVl_ArwFg && !FVl_KeyFg) return;
    FVl_KeyFg = false;
    boundary("FTv_List_NodeClick", [this] { FTv_List_NodeClick(FTv_List->SelectedItem()); });
  });
  FRt_Code->KeyUp.connect([this](int& key, int shift) { boundary("FRt_Code_KeyUp", [&] { FRt_Code_KeyUp(key, shift); }); });
  // A click on the edge of the list or of the preview counts as a click on what the edge frames: the focus goes
  // there, and the keys of the list and of the preview go on working.
  for (PictureBox* frame : {FPc_List, FPc_ListW}) frame->GotFocus.connect([this] { focusList(); });
  for (PictureBox* frame : {FPc_CodeF, FPc_Code})
    frame->GotFocus.connect([this] { Ign_Err([this] { FRt_Code->SetFocus(); }); });
  Load.connect([this] { boundary("Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this] { boundary("Form_Activate", [this] { Form_Activate(); }); });
  KeyUp.connect([this](int& key, int shift) { boundary("Form_KeyUp", [&] { Form_KeyUp(key, shift); }); });
  Unload.connect([this](int&) { boundary("Form_Unload", [this] { Form_Unload(); }); });
}

Frm_Snippet::~Frm_Snippet() {
  if (Frm_Shared::MMn_PUpFm == kName) Frm_Shared::MMn_PUpFm.clear();
}

bool Frm_Snippet::snippetMode() const { return Mod_Post::MMn_SnpMd == QLatin1String("S"); }

bool Frm_Snippet::isSnippet(const Node* n) const { return n && n->Image() == kDoc; }

QString Frm_Snippet::entryOf(const Node& n) const {
  const int at = n.Key().mid(1).toInt() - 1;
  const QStringList& from = snippetMode() ? FVl_SrcRs : FVl_HstCl.value_or(QStringList());
  if (at < 0 || at >= from.size()) throw vb::Error(vb::ErrSubscript, n.Key());
  return from.at(at);
}

void Frm_Snippet::focusList() {
  Ign_Err([this] { FTv_List->SetFocus(); });
}

// --- loading, first activation, unloading ---------------------------------------------------------------------

void Frm_Snippet::Form_Load() {
  FVl_LodFg = true;
  setVisible(false);
  Frm_Shared::MMn_PUpFm = kName;
  Mod_Entry::Set_Chk_Col(*this, FVl_WrpCl);
  setBackColor(kCyan);
  FTx_SrcCh->setText(QString());
  FPc_SnpTl->setVisible(snippetMode());
  const store::FontVal tree = Mod_SysInf::SysInf.get(store::SI::TreFnt);
  snp::Set_Snp_Fnt(*FTv_List, tree);
  snp::Set_Snp_Fnt(*FLb_CmpLn, tree);

  FPc_SnpTl->setHeight(py(8) + FTx_SrcCh->Height());
  const int strip = FPc_SnpTl->Height();
  FLb_SnpTl->Move(px(8), (strip - FLb_SnpTl->Height()) / 2);
  Label& code = *FLb_CmdLb[2];
  code.Move(FPc_SnpTl->Width() - px(4) - code.Width(), (strip - code.Height()) / 2);
  FLb_CmdLb[1]->Move(code.Left() - FLb_CmdLb[1]->Width(), code.Top());
  FLb_CmdLb[0]->Move(FLb_CmdLb[1]->Left() - FLb_CmdLb[0]->Width(), code.Top());
  const int left = FLb_SnpTl->Left() + FLb_SnpTl->Width() + px(6);
  FTx_SrcCh->Move(left, py(4), std::max(FLb_CmdLb[0]->Left() - left - px(4), 300), FTx_SrcCh->Height());
  FPc_ListW->setBackColor(kWhite);
  snp::Set_Snp_Fnt(*FRt_Code, Mod_SysInf::SysInf.get(store::SI::CodFnt));
  FRt_Code->setBackColor(Mod_SysInf::SysInf.get(store::SI::BkcCtl));
  FPc_Code->setBackColor(FRt_Code->BackColor());
  FPc_SnpTl->Move(0, 0);
  for (int i = 0; i < 8; ++i) {
    PictureBox& box = *FPc_Title[size_t(i)];
    const int h = FLb_Title[size_t(i)]->Height() + 60;
    FLb_Title[size_t(i)]->Move(120, 30);
    box.Move(i * 300, i * (h + 30) + strip + 30, box.Width(), h);
    box.setTabStop(false);
  }
  int t = 30;
  for (int i = 0; i < 10; ++i) {
    TextBox& box = *FTx_KeyWd[size_t(i)];
    box.setWidth(FTx_KeyWd[0]->Width());
    box.setText(QString());
    FLb_KeyWd[size_t(i)]->Move(90, t);
    t += FLb_KeyWd[size_t(i)]->Height() + 15;
    box.Move(15, t);
    t += box.Height() + 30;
  }
  FPc_KeyWd->setWidth(FTx_KeyWd[0]->Width() + 30);
  FPc_KeyWd->setVisible(false);
  FPc_CodeF->setVisible(false);
  Set_Cod_VSz();
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  FVl_ActFg = false;
  FVl_WinWd = FVl_WinHt = 0;
  FVl_LodFg = false;
}

void Frm_Snippet::Form_Activate() {
  if (FVl_ActFg) return;
  FVl_ActFg = true;
  if (!Opn_Snp_Win()) {
    Forms::Unload(*this);
    return;
  }
  FVl_CurFd = vb::path::FileName(Mod_Main::MMn_SnpFd);
  FVl_KWdCl.clear();
  if (snippetMode()) {
    FVl_VewMd = QStringLiteral("T");
    Dsp_Snp_View();
  } else {
    Dsp_Hst_View();
  }
  // The window takes the focus with its list (the form itself has controls, so it holds no focus of its own).
  if (Forms::Find(kName) != this) return;
  if (QWidget* w = window()) w->activateWindow();
  if (FPc_List->Visible())
    focusList();
  else if (FPc_SnpTl->Visible())
    Ign_Err([this] { FTx_SrcCh->SetFocus(); });
}

// The options, the working copy of the index and the history; false (after saying why) when the window cannot
// open.
bool Frm_Snippet::Opn_Snp_Win() {
  // A window that cannot open goes from the screen before it says why: no empty window stands over the IDE while
  // the message shows.
  const auto say = [this](const QString& text, int icon) {
    setVisible(false);
    Srv_Dsp_Msg(text, icon, 0, 0, QString());
  };
  if (!Lod_Snp_Opt()) {
    say(QStringLiteral("スニペットオプションが未設定です。|「Ctrl＋Shift＋I」キーを押下してこのオプションを設定してください。"), 4);
    return false;
  }
  const QString master = Snp_Mst_Path();
  if (!Chk_Snp_Idx(Mod_Main::MMn_SnpFd)) {
    say(QStringLiteral("スニペット索引ファイルがありません。"), 3);
    return false;
  }
  const QString copy = Snp_Idx_Path();
  const QString m = stamp(master);
  // A missing working copy is always replaced, whatever time an earlier opening noted.
  kept.FVl_IdxTm = QFileInfo(copy).isFile() ? stamp(copy) : QString();
  if (m.isEmpty() || m > kept.FVl_IdxTm) {  // a master without a time cannot be read: its copy says so
    kept.FVl_IdxTm = m;
    Mod_Main::MMn_ErrNo = Ign_Err([] { Cpy_Snp_Idx(); });
    if (Mod_Main::MMn_ErrNo != 0) {
      kept.FVl_IdxTm.clear();
      say(QStringLiteral("スニペット索引ファイルをコピーできません。|") + Snp_Cpy_Err(master, copy), 3);
      return false;
    }
  }
  FVl_HstCl = Lod_Snp_Hst();
  if (Mod_Post::MMn_SnpMd == QLatin1String("H") && FVl_HstCl->isEmpty()) {
    say(QStringLiteral("スニペット使用履歴がありません。"), 3);
    return false;
  }
  return true;
}

void Frm_Snippet::Form_Unload() {
  if (FVl_HstCl) {
    Sav_Snp_Hst(*FVl_HstCl);
    FVl_HstCl.reset();
  }
  FVl_WrpCl.clear();
  Frm_Shared::MMn_PUpFm.clear();
}

// --- the views ------------------------------------------------------------------------------------------------

void Frm_Snippet::Dsp_Snp_View() {
  VB_PLACE("Frm_Snippet -> Dsp_Snp_View");
  FVl_KWdCl = Get_Src_KWd(FTx_SrcCh->Text());
  for (PictureBox* b : FPc_Title) b->setVisible(false);
  const QStringList parts = FVl_CurFd.split(u'\\');
  FVl_CurLv = int(parts.size()) - 1;
  // Eight boxes show the levels from the index folder down; deeper levels are listed without one.
  const int shown = std::min(FVl_CurLv, 7);
  QString path;
  int widest = 0;
  for (int i = 0; i <= FVl_CurLv; ++i) {
    path += (i > 0 ? QStringLiteral("\\") : QString()) + parts.at(i);
    if (i > shown) continue;
    Label& l = *FLb_Title[size_t(i)];
    l.setCaption(parts.at(i));
    l.setTag(path);
    PictureBox& box = *FPc_Title[size_t(i)];
    box.setVisible(true);
    box.setEnabled(i < FVl_CurLv);
    box.setBackColor(FPc_List->BackColor());
    widest = std::max(widest, l.Width() + 240);
  }
  for (int i = 0; i <= shown; ++i) FPc_Title[size_t(i)]->setWidth(widest);
  FPc_List->setVisible(false);
  FTv_List->setVisible(false);
  FTv_List->Nodes().Clear();
  FPc_KeyWd->setVisible(false);
  FPc_CodeF->setVisible(false);
  FVl_SrcRs = Src_Snp_INfo(FVl_CurFd, FVl_KWdCl);
  if (FVl_SrcRs.isEmpty()) {
    // Nothing found: the list stays hidden and the window stays where it stands, showing its strip and breadcrumb.
    // Only a window not placed yet (an opening on a folder without snippets) is placed, so that it shows at all.
    if (FVl_WinWd <= 0)
      Rev_Window();
    else
      Set_Win_Msk();
    return;
  }
  for (int n = 1; n <= FVl_SrcRs.size(); ++n) {
    const SnpRec r = Set_Snp_Dtl(FVl_SrcRs.at(n - 1));
    const QStringList own = r.SnpPt.split(u'\\');
    if (FVl_VewMd == QLatin1String("T") && own.size() > parts.size()) {
      const QString folder = own.mid(0, FVl_CurLv + 2).join(u'\\');
      if (!FTv_List->Nodes().find(folder)) {
        Node& f = FTv_List->Nodes().Add(nullptr, tvwLast, folder, own.at(FVl_CurLv + 1), kFdr);
        f.setForeColor(0);
      }
      continue;
    }
    Node& item = FTv_List->Nodes().Add(nullptr, tvwLast, u'K' + QString::number(n), r.SnpTl + Get_Snp_Mrk(r.SnpCd), kDoc);
    item.setTag(r.SnpDs);
    item.setForeColor(kBlue);
  }
  Set_Snp_Vew();
}

void Frm_Snippet::Dsp_Hst_View() {
  VB_PLACE("Frm_Snippet -> Dsp_Hst_View");
  FPc_SnpTl->setVisible(false);
  for (PictureBox* b : FPc_Title) b->setVisible(false);
  FPc_List->setVisible(false);
  FTv_List->setVisible(false);
  FTv_List->Nodes().Clear();
  FPc_KeyWd->setVisible(false);
  FPc_CodeF->setVisible(false);
  const QStringList& history = *FVl_HstCl;
  for (int n = 1; n <= history.size() && n <= kAccel.size(); ++n) {
    const SnpRec r = Set_Snp_Dtl(history.at(n - 1));
    Node& item = FTv_List->Nodes().Add(nullptr, tvwLast, u'K' + QString::number(n),
                                       kAccel.at(n - 1) + u' ' + r.SnpTl + Get_Snp_Mrk(r.SnpCd), kDoc);
    item.setTag(r.SnpDs);
    item.setForeColor(kBlue);
  }
  Set_Snp_Vew();
}

void Frm_Snippet::Set_Snp_Vew() {
  VB_PLACE("Frm_Snippet -> Set_Snp_Vew");
  int widest = 0;
  for (int i = 1; i <= FTv_List->Nodes().Count(); ++i) {
    FLb_CmpLn->setCaption(FTv_List->Nodes().Item(i).Text());
    widest = std::max(widest, FLb_CmpLn->Width());
  }
  // Rows of the tree font's line pitch and four pixels (the font's own height until the connection measured it).
  constexpr quint32 kSetItemHeight = 0x111B, kGetItemHeight = 0x111C;  // TVM_SETITEMHEIGHT, TVM_GETITEMHEIGHT
  FTv_List->view()->ensurePolished();  // a row of the font's own height is measured in the tree font
  win32::SendMessage(FTv_List->hWnd(), kSetItemHeight, Frm_Shared::MMn_LinPC > 0 ? Frm_Shared::MMn_LinPC + 4 : -1, 0);
  const int rowPx = int(win32::SendMessage(FTv_List->hWnd(), kGetItemHeight, 0, 0));
  const int rows = std::min(FTv_List->Nodes().Count(), 11);
  const int height = int(std::lround(rowPx * rows * twpY()));
  const int width = std::max(widest + 900, 3000);
  FTv_List->Move(px(4), 0, width, height);
  FPc_ListW->Move(px(1), py(1), width + px(4), height);
  FPc_List->setWidth(FPc_ListW->Width() + px(2));
  FPc_List->setHeight(FPc_ListW->Height() + py(2));
  if (snippetMode()) {
    const int level = std::min(FVl_CurLv, 7);
    PictureBox& box = *FPc_Title[size_t(level)];
    FPc_List->Move(level * 300, (box.Height() + 30) * (level + 1) + FPc_SnpTl->Height() + 30);
    if (box.Width() < FPc_List->Width()) box.setWidth(FPc_List->Width());
  } else {
    FPc_List->Move(0, 0);
  }
  FTv_List->setVisible(true);
  FPc_List->setVisible(true);
  Rev_Window();
  if (Forms::Find(kName) != this) return;
  if (snippetMode()) {
    const QString& key = kept.FVl_SelKy[size_t(std::min(FVl_CurLv, 7))];
    if (!key.isEmpty()) Ign_Err([&] { FTv_List->Nodes().Item(key).setSelected(true); });
  }
  if (!FTv_List->SelectedItem() && FTv_List->Nodes().Count() > 0)
    Ign_Err([this] { FTv_List->Nodes().Item(1).setSelected(true); });
  if (Node* n = FTv_List->SelectedItem(); isSnippet(n)) FTv_List_NodeClick(n);
  focusList();
}

// --- selection, preview size, parameter check --------------------------------------------------------------------

void Frm_Snippet::FTv_List_NodeClick(Node* node) {
  if (!node) return;
  FPc_KeyWd->setVisible(false);
  FPc_CodeF->setVisible(false);
  Set_Win_Msk();  // the window keeps its size; the room of the hidden panels shows nothing
  if (snippetMode() && node->Image() == kFdr) {
    if (FVl_ArwFg) return;
    kept.FVl_SelKy[size_t(std::min(FVl_CurLv, 7))] = node->Key();
    FVl_CurFd = node->Key();
    Dsp_Snp_View();
    return;
  }
  const SnpRec r = Set_Snp_Dtl(entryOf(*node));
  if (const int count = Set_KWd_Box(r); count > 0) {
    FPc_KeyWd->Move(FPc_List->Left() + FPc_List->Width() + 30, FPc_List->Top());
    const TextBox& last = *FTx_KeyWd[size_t(std::min(count, 10) - 1)];
    FPc_KeyWd->setHeight(last.Top() + last.Height() + 15);
    FPc_KeyWd->setVisible(true);
  }
  if (snippetMode() && kept.FVl_CodFg) {
    const int top = FPc_KeyWd->Visible() ? FPc_KeyWd->Top() + FPc_KeyWd->Height() + 30 : FPc_List->Top();
    FPc_CodeF->Move(FPc_List->Left() + FPc_List->Width() + 30, top);
    FPc_CodeF->setVisible(true);
    FRt_Code->setVisible(false);
    Int_RTx_Inf();
    FRt_Code->setText(r.SnpDs.isEmpty() ? r.SnpCd : QStringLiteral("※") + r.SnpDs + QStringLiteral("\r\n") + r.SnpCd);
    Set_KWd_Snp(*FRt_Code);
    FRt_Code->setVisible(true);
  }
  if (FPc_KeyWd->Visible() || FPc_CodeF->Visible()) Rev_Window();
  focusList();
}

// The parameter boxes take the snippet's parameters: each box its parameter's default (empty without one), each
// label its name, the boxes beyond them disabled. The number of parameters; a snippet without any leaves the boxes.
int Frm_Snippet::Set_KWd_Box(const SnpRec& r) {
  const QStringList tokens = r.SnpPm.isEmpty() ? QStringList() : r.SnpPm.split(u' ');
  if (tokens.isEmpty()) return 0;
  for (int i = 0; i < 10; ++i) {
    TextBox& box = *FTx_KeyWd[size_t(i)];
    box.setEnabled(i < tokens.size());
    if (i >= tokens.size()) continue;
    QString name = tokens.at(i);
    name.remove(QStringLiteral("<@?")).remove(u'>');
    const qsizetype colon = name.indexOf(u':');
    box.setText(colon < 0 ? QString() : name.mid(colon + 1));
    FLb_KeyWd[size_t(i)]->setCaption(colon < 0 ? name : name.left(colon));
  }
  return int(tokens.size());
}

void Frm_Snippet::Set_Cod_VSz() {
  VB_PLACE("Frm_Snippet -> Set_Cod_VSz");
  auto& si = Mod_SysInf::SysInf;
  const int w = int(std::clamp<float>(si.get(store::SI::SnpCdW), 4050, 16200));
  const int h = int(std::clamp<float>(si.get(store::SI::SnpCdH), 1500, 9000));
  FPc_CodeF->setWidth(w);
  FPc_CodeF->setHeight(h);
  FPc_Code->Move(px(1), py(1), w - px(2), h - py(2));
  FRt_Code->Move(px(2), py(2), FPc_Code->Width() - px(4), FPc_Code->Height() - py(4));
  si.set(store::SI::SnpCdW, float(w));
  si.set(store::SI::SnpCdH, float(h));
}

bool Frm_Snippet::Chk_Kwd_Inp() const {
  for (TextBox* box : FTx_KeyWd)
    if (FPc_KeyWd->Visible() && box->Enabled() && vb::Trim(box->Text()).isEmpty()) return false;
  return true;
}

// --- placement ------------------------------------------------------------------------------------------------

void Frm_Snippet::Rev_Window() {
  VB_PLACE("Frm_Snippet -> Rev_Window");
  if (snippetMode()) {
    FVl_WinWd = float(FPc_SnpTl->Width());
    FVl_WinHt = float(FPc_SnpTl->Height());
  }
  const auto take = [&](Control& c) {
    FVl_WinWd = std::max(FVl_WinWd, float(c.Left() + c.Width()));
    FVl_WinHt = std::max(FVl_WinHt, float(c.Top() + c.Height()));
  };
  if (snippetMode())
    for (PictureBox* b : FPc_Title)
      if (b->Visible()) take(*b);
  take(*FPc_List);
  if (FPc_KeyWd->Visible()) take(*FPc_KeyWd);
  if (FPc_CodeF->Visible()) take(*FPc_CodeF);
  // Read at every layout: the code may have scrolled under the window since the last one.
  Get_Crt_pos();
  const QSize size(int(std::ceil(FVl_WinWd / twpX())), int(std::ceil(FVl_WinHt / twpY())));
  const QPoint at = ::Frm_Snippet::Get_Snp_Pos(QPoint(Mod_FormS::MMn_CrtPt.x, Mod_FormS::MMn_CrtPt.y), size,
                                               win32::SystemInfo::workArea());
  Move(-30000, Top());
  Refresh();
  if (Ign_Err([&] { Move(int(at.x() * twpX()), int(at.y() * twpY()), int(FVl_WinWd), int(FVl_WinHt)); }) != 0) {
    Forms::Unload(*this);
    return;
  }
  setBackColor(kCyan);
  Set_Win_Msk();
  setVisible(true);
  Refresh();
}

void Frm_Snippet::Set_Win_Msk() {
  // Only the panels show: what lies around them is cut away, as the colour key does.
  QRegion shape;
  for (Control* c : std::initializer_list<Control*>{FPc_SnpTl, FPc_List, FPc_KeyWd, FPc_CodeF})
    if (c->Visible())
      shape += QRect(int(c->Left() / twpX()), int(c->Top() / twpY()), int(std::ceil(c->Width() / twpX())),
                     int(std::ceil(c->Height() / twpY())));
  for (PictureBox* b : FPc_Title)
    if (b->Visible())
      shape += QRect(int(b->Left() / twpX()), int(b->Top() / twpY()), int(std::ceil(b->Width() / twpX())),
                     int(std::ceil(b->Height() / twpY())));
  if (QWidget* w = window()) w->setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
}

// --- keys and commands ----------------------------------------------------------------------------------------

void Frm_Snippet::FLb_CmdLb_Click(int index) {
  switch (index) {
    case 0:
      FTx_SrcCh->setText(QString());
      FVl_CurFd = vb::path::FileName(Mod_Main::MMn_SnpFd);
      FVl_KWdCl.clear();
      FVl_VewMd = QStringLiteral("T");
      Dsp_Snp_View();
      return;
    case 1:
      if (!FPc_List->Visible()) return;
      FVl_VewMd = FVl_VewMd == QLatin1String("T") ? QStringLiteral("L") : QStringLiteral("T");
      Dsp_Snp_View();
      return;
    case 2:
      if (!FPc_List->Visible() || !isSnippet(FTv_List->SelectedItem())) return;
      kept.FVl_CodFg = !kept.FVl_CodFg;
      FTv_List_NodeClick(FTv_List->SelectedItem());
      return;
    default: return;
  }
}

void Frm_Snippet::FLb_Title_Click(int index) {
  FVl_CurFd = FLb_Title[size_t(index)]->Tag();
  Dsp_Snp_View();
}

void Frm_Snippet::Form_KeyUp(int& keyCode, int shift) {
  if (keyCode == 27) {
    Forms::Unload(*this);
    return;
  }
  // The command keys belong to the search strip, which history mode does not show; there the letters are the
  // entries' keys.
  if (shift != 2 || !snippetMode()) return;
  switch (keyCode) {
    case 75: Ign_Err([this] { FTx_SrcCh->SetFocus(); }); break;
    case 73: FLb_CmdLb_Click(0); break;
    case 80: FLb_CmdLb_Click(1); break;
    case 76: FLb_CmdLb_Click(2); break;
    default: return;
  }
  keyCode = 0;
}

void Frm_Snippet::FTx_SrcCh_Change() {
  if (FVl_LodFg) return;
  FPc_List->setVisible(false);
  FPc_KeyWd->setVisible(false);
  FPc_CodeF->setVisible(false);
  Set_Win_Msk();
}

void Frm_Snippet::FTx_SrcCh_KeyUp(int& keyCode, int) {
  if (keyCode == 9 || keyCode == 40) {
    if (FPc_List->Visible()) FTv_List_NodeClick(FTv_List->SelectedItem());
  } else if (keyCode == 13) {
    Dsp_Snp_View();
    Ign_Err([this] { Mod_Entry::focusWithoutSelectAll(*FTx_SrcCh); });
    FTx_SrcCh->setSelLength(0);
    FTx_SrcCh->setSelStart(int(FTx_SrcCh->Text().size()));
    Srv_Put_Trc(u'|' + QString::number(FTx_SrcCh->SelLength()) + u'|' + QString::number(FTx_SrcCh->SelStart()));
  }
}

void Frm_Snippet::FTv_List_KeyDown(int& keyCode, int shift) {
  // Up and Down only select the folder they reach; so does Home, whose key-up goes up one folder from the level
  // it was pressed in. Page Up, Page Down, End and a typed character (the list goes to the next item that begins
  // with it) select the item reached as a click does: a folder is opened. A snippet reached shows its parameters
  // and code either way.
  static constexpr int kArrows[] = {36, 38, 40};
  static constexpr int kMoves[] = {33, 34, 35};
  const bool arrows = std::find(std::begin(kArrows), std::end(kArrows), keyCode) != std::end(kArrows);
  const bool moves = std::find(std::begin(kMoves), std::end(kMoves), keyCode) != std::end(kMoves);
  const bool types = (shift & 6) == 0 && ((keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 90) ||
                                          (keyCode >= 96 && keyCode <= 111) || (keyCode >= 186 && keyCode <= 226));
  if (!FTv_List->SelectedItem()) return;
  if (arrows) FVl_ArwFg = true;
  if (moves || types) FVl_KeyFg = true;
}

void Frm_Snippet::FTv_List_KeyUp(int& keyCode, int shift) {
  if (!snippetMode()) {
    const QChar c = keyCode >= 96 && keyCode <= 105 ? QChar(u'0' + (keyCode - 96)) : QChar(keyCode);
    const int position = keyCode > 0 && keyCode < 0x10000 ? int(kAccel.indexOf(c)) + 1 : 0;
    FVl_ArwFg = FVl_KeyFg = false;
    // An entry's key acts whatever modifier is held, except the window's command letters with Ctrl: the K of the
    // Ctrl+Shift+K that opened this view is let go here, and Ctrl+K, I, P and L belong to the folder view.
    const bool command = (shift & 2) != 0 && QStringLiteral("KIPL").contains(c);
    if (position > 0 && !command) Ins_Hst_Key(position);
    return;
  }
  Node* n = FTv_List->SelectedItem();
  if (keyCode == 37 || keyCode == 36) {
    if (FVl_CurLv > 0 && FVl_CurLv <= 8) {
      FLb_Title_Click(FVl_CurLv - 1);
    } else if (FVl_CurLv > 8) {  // a level below the breadcrumb's eight boxes
      FVl_CurFd = FVl_CurFd.section(u'\\', 0, FVl_CurLv - 1);
      Dsp_Snp_View();
    }
  } else if (keyCode == 39 && n) {
    if (n->Image() == kFdr) {
      FVl_ArwFg = false;
      FTv_List_NodeClick(n);
    } else if (FPc_KeyWd->Visible() && shift == 0) {
      Ign_Err([this] { FTx_KeyWd[0]->SetFocus(); });
    } else if (shift == 4 && FPc_CodeF->Visible()) {
      Ign_Err([this] { FRt_Code->SetFocus(); });
    }
  }
  FVl_ArwFg = FVl_KeyFg = false;
}

// History mode: the entry of the key is selected and inserted at once, and the window closes. Nothing is asked
// for: the entry goes in with its own parameters' defaults (a parameter without one stays empty), never with
// what the boxes still hold from the entry selected before.
void Frm_Snippet::Ins_Hst_Key(int position) {
  if (position > FTv_List->Nodes().Count()) return;
  Node& n = FTv_List->Nodes().Item(position);
  n.setSelected(true);
  Set_KWd_Box(Set_Snp_Dtl(entryOf(n)));
  Ins_Code();
}

void Frm_Snippet::FTv_List_KeyPress(int& keyAscii) {
  Node* n = FTv_List->SelectedItem();
  if (!n || keyAscii != 13) return;
  keyAscii = 0;
  if (n->Image() == kFdr) {
    FVl_ArwFg = false;
    FTv_List_NodeClick(n);
  } else if (Chk_Kwd_Inp()) {
    Ins_Code();
  } else if (FPc_KeyWd->Visible()) {
    Ign_Err([this] { FTx_KeyWd[0]->SetFocus(); });
  }
}

void Frm_Snippet::FTv_List_DblClick() {
  if (isSnippet(FTv_List->SelectedItem()) && Chk_Kwd_Inp()) Ins_Code();
}

void Frm_Snippet::FTv_List_MouseMove(double x, double y) {
  const Node* n = FTv_List->HitTest(x, y);
  FTv_List->setToolTipText(n && !n->Tag().isEmpty() ? u' ' + n->Tag() : QString());
}

void Frm_Snippet::FTx_KeyWd_KeyDown(int index, int& keyCode, int shift) {
  TextBox& box = *FTx_KeyWd[size_t(index)];
  if (keyCode == 36 || (keyCode == 37 && box.SelStart() == 0 && box.SelLength() == 0)) {
    focusList();
  } else if (keyCode == 13 && shift == 2) {
    keyCode = 0;
    if (Chk_Kwd_Inp()) Ins_Code();
  }
}

void Frm_Snippet::FRt_Code_KeyUp(int& keyCode, int shift) {
  if (keyCode == 37 && shift == 4) {
    focusList();
    return;
  }
  if (shift != 5 || keyCode < 37 || keyCode > 40) return;
  auto& si = Mod_SysInf::SysInf;
  if (keyCode == 37 || keyCode == 39)
    si.set(store::SI::SnpCdW, float(si.get(store::SI::SnpCdW)) + (keyCode == 37 ? -300 : 300));
  else
    si.set(store::SI::SnpCdH, float(si.get(store::SI::SnpCdH)) + (keyCode == 38 ? -300 : 300));
  Set_Cod_VSz();
  Rev_Window();
  Ign_Err([this] { FRt_Code->SetFocus(); });
}

// --- insertion ------------------------------------------------------------------------------------------------

void Frm_Snippet::Ins_Code() {
  VB_PLACE("Frm_Snippet -> Ins_Code");
  Node* node = FTv_List->SelectedItem();
  if (!node) throw vb::Error(vb::ErrObjectNotSet, QStringLiteral("FTv_List"));
  const QString entry = entryOf(*node);
  const SnpRec r = Set_Snp_Dtl(entry);
  if (r.SnpCd.isEmpty()) return;
  QStringList values;
  for (TextBox* box : FTx_KeyWd) values << box->Text();
  const SnpCtx ctx = Get_Snp_Ctx(r.SnpCd);
  const SnpParts parts = Exp_Snp_Cod(r.SnpCd, r.SnpPm, values, ctx);
  Get_ACp_Inf();
  if (!parts.code.isEmpty()) {
    vbe::VBComponent* component = Srv_Cmp_Of(ctx.module);
    if (!component) throw vb::Error(vb::ErrSubscript, ctx.module);
    vbe::CodeModule* module = component->CodeModule();
    const QString flag = vb::Trim(Mod_Main::MMn_SnpId);
    Put_Snp_Cod(*module, *module->CodePane(), parts.code, vb::IsNumericLiteral(flag) && flag.toDouble() == 1);
  }
  Get_ACp_Inf();
  setVisible(false);
  Refresh();
  if (!parts.clip.isEmpty()) {
    // The notice says what happened: only a copy the clipboard now holds is announced.
    const bool copied = Ign_Err([&] {
                          win32::Clipboard::Clear();
                          win32::Clipboard::SetText(parts.clip);
                        }) == 0 &&
                        win32::Clipboard::GetText() == parts.clip;
    if (copied) Srv_Dsp_Msg(QStringLiteral("クリップボードにコードをコピーしました。"), 4, 0, 0, kName);
  }
  if (FVl_HstCl) Add_Snp_Hst(*FVl_HstCl, entry);
  Forms::Unload(*this);
  if (vbe::VBE* vbe = Mod_Main::MMn_VBEOb) Ign_Err([vbe] { vbe->MainWindow()->SetFocus(); });
}

}  // namespace vb6snp
