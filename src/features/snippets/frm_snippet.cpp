#include "features/snippets/frm_snippet.h"

#include "core/hooks/caret_name.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/snippet_options.h"
#include "core/services/sub_ide.h"
#include "core/store/mod_sysinf.h"
#include "features/snippets/snp_insert.h"
#include "features/snippets/snp_util.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/path.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>
#include <QPointer>
#include <QSet>
#include <QRegion>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace vb::forms;
using snp::si;

namespace {

constexpr qint64 kCyan = 0xFFFF00;       // RGB(0, 255, 255): the colour around the parts
constexpr qint64 kBoxOff = 0xFFFFC0;     // RGB(192, 255, 255)
constexpr qint64 kBlue = 0xFF0000;       // RGB(0, 0, 255)
constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kGreen = 0x008000;      // RGB(0, 128, 0)
const QString kName = QStringLiteral("Frm_Snippet");

float twpX() { return Frm_Shared::MMn_TwpPX > 0 ? Frm_Shared::MMn_TwpPX : 15; }
float twpY() { return Frm_Shared::MMn_TwpPY > 0 ? Frm_Shared::MMn_TwpPY : 15; }

// A picker loaded again after its options dialog does not ask for the dialog a second time because Ctrl and
// Shift are still held.
bool reloadAfterOptions = false;

void boundary(const char* place, const std::function<void()>& f) {
  Error_Dis_E(QStringLiteral("Frm_Snippet -> ") + QLatin1String(place), f);
}

// The record of a snippet file; empty, with what keeps it from being read (the file named), when it cannot be.
std::optional<Mod_Snp::SnpRec> readSnippet(const QString& path, QString& why) {
  std::optional<Mod_Snp::SnpRec> rec;
  why = QStringLiteral("「%1」を読み込めません。").arg(path);
  Ign_Err([&] {
    try {
      rec = Mod_Snp::Get_CodeItem(path);
    } catch (const vb::Error& e) {
      if (vb::IsRefusal(e)) why = e.description();
      throw;
    }
  });
  return rec;
}

// A node's key is its kind letter ("F" folder, "D" snippet) and its name. The list's keys ignore letter case, while
// the file system tells "Abc" from "abc": the later of such names takes its number after a "/", which no name holds.
QString nodeKey(TreeView& list, QChar kind, const QString& name) {
  QString key = kind + name;
  for (int n = 2; list.Nodes().find(key); ++n) key = kind + name + u'/' + QString::number(n);
  return key;
}

// The folder or file name a node stands for.
QString nodeName(const Node& node) { return node.Key().mid(1).section(u'/', 0, 0); }

QImage standardIcon(QStyle::StandardPixmap which) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QImage(16, 16, QImage::Format_RGB32);
  return QApplication::style()->standardIcon(which).pixmap(16, 16).toImage();
}

}  // namespace

QPoint Frm_Snippet::Get_Snp_Pos(QPoint caret, QSize sizePx, QRect work) {
  int x = caret.x() + 18, y = caret.y() + 48;
  const int right = work.x() + work.width(), bottom = work.y() + work.height();
  if (x + sizePx.width() > right) x = std::max(0, x - (x + sizePx.width() - right));
  if (y + sizePx.height() > bottom) y = std::max(0, y - (y + sizePx.height() - bottom));
  return {x, y};
}

Frm_Snippet::Frm_Snippet() : Form(kName) {
  setTag(QStringLiteral("2000"));
  setBorderStyle(0);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setBackColor(kCyan);
  auto& images = add<ImageList>(QStringLiteral("FIm_Snipet"));
  images.ListImages().Add(std::nullopt, QStringLiteral("I_Doc"), standardIcon(QStyle::SP_FileIcon));
  images.ListImages().Add(std::nullopt, QStringLiteral("I_Fdr"), standardIcon(QStyle::SP_DirIcon));
  for (int i = 0; i < 8; ++i) {
    auto& box = addElement<PictureBox>(QStringLiteral("FPc_Item"), i);
    box.setBorderStyle(0);
    box.setBackColor(kBoxOff);
    box.setTag(QStringLiteral("NR"));
    box.setTabStop(false);
    box.setVisible(false);
    auto& label = addElement<Label>(QStringLiteral("FLb_Title"), i, &box);
    label.setAutoSize(true);
    label.setBackStyle(0);
    label.setTag(QStringLiteral("NR"));
    FPc_Item[size_t(i)] = &box;
    FLb_Title[size_t(i)] = &label;
    box.Click.connect([this, i] { boundary("FPc_Item_Click", [this, i] { FLb_Title_Click(i); }); });
    label.Click.connect([this, i] { boundary("FLb_Title_Click", [this, i] { FLb_Title_Click(i); }); });
  }
  FPc_List = &add<PictureBox>(QStringLiteral("FPc_List"));
  FPc_List->setBorderStyle(0);
  FPc_List->setBackColor(kBlue);
  FPc_List->setTag(QStringLiteral("NR"));
  FTv_List = &add<TreeView>(QStringLiteral("FTv_List"), FPc_List);
  FTv_List->setImageList(&images);
  FTv_List->view()->setRootIsDecorated(false);  // a flat list: no room for branches
  FTv_List->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTv_List->view()->setFrameShape(QFrame::NoFrame);  // the panel around it is the list's frame
  FPc_KeyWd = &add<PictureBox>(QStringLiteral("FPc_KeyWd"));
  FPc_KeyWd->setBorderStyle(0);
  FPc_KeyWd->setBackColor(kGreen);
  FPc_KeyWd->setTag(QStringLiteral("NR"));
  FPc_KeyWd->setVisible(false);
  for (int i = 0; i < 10; ++i) {
    auto& label = addElement<Label>(QStringLiteral("FLb_KeyWd"), i, FPc_KeyWd);
    label.setAutoSize(true);
    label.setBackStyle(0);
    label.setForeColor(kWhite);
    label.setTag(QStringLiteral("NR"));
    auto& input = addElement<TextBox>(QStringLiteral("FTx_KeyWd"), i, FPc_KeyWd);
    input.setBackColor(kWhite);
    input.setBorderStyle(0);
    input.setWidth(3000);
    input.setEnabled(false);
    FLb_KeyWd[size_t(i)] = &label;
    FTx_KeyWd[size_t(i)] = &input;
    input.KeyDown.connect([this, i](int& key, int shift) {
      boundary("FTx_KeyWd_KeyDown", [&] { FTx_KeyWd_KeyDown(i, key, shift); });
    });
  }
  FLb_CmpLn = &add<Label>(QStringLiteral("FLb_CmpLn"));
  FLb_CmpLn->setAutoSize(true);
  FLb_CmpLn->setVisible(false);

  FTv_List->NodeClick.connect([this](Node& n) { boundary("FTv_List_NodeClick", [&] { FTv_List_NodeClick(n); }); });
  FTv_List->DblClick.connect([this] { boundary("FTv_List_DblClick", [this] { FTv_List_DblClick(); }); });
  FTv_List->KeyDown.connect([this](int& key, int shift) { boundary("FTv_List_KeyDown", [&] { FTv_List_KeyDown(key, shift); }); });
  FTv_List->KeyUp.connect([this](int&, int) { FVl_ArwFg = keyMove_ = false; });
  // The list's own click event comes from the mouse; a selection moved by keys is a node click as well, handled
  // once the list has finished with the key.
  // The click sees the arrow keys as they were at the move: the key may be released before it runs, and a folder
  // that Up or Down moved onto is only selected.
  // Once per key: the level that a folder opened so shows selects its own row, and that is no move by the key.
  QObject::connect(FTv_List->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!std::exchange(keyMove_, false)) return;
    QMetaObject::invokeMethod(this, [self = QPointer<Frm_Snippet>(this), arrow = FVl_ArwFg] {
      if (!self || !self->FTv_List) return;
      Node* n = self->FTv_List->SelectedItem();
      if (!n) return;
      const bool held = std::exchange(self->FVl_ArwFg, arrow);
      boundary("FTv_List_NodeClick", [&] { self->FTv_List_NodeClick(*n); });
      if (self) self->FVl_ArwFg = held;
    }, Qt::QueuedConnection);
  });
  FTv_List->MouseMove.connect([this](int, int, double x, double y) {
    boundary("FTv_List_MouseMove", [&] {
      Node* n = FTv_List->HitTest(x, y);
      FTv_List->setToolTipText(n && n->Image() == u"I_Doc" ? n->Tag() : QString());
    });
  });
  Load.connect([this] { boundary("Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this] { boundary("Form_Activate", [this] { Form_Activate(); }); });
  KeyDown.connect([this](int& key, int shift) { boundary("Form_KeyDown", [&] { Form_KeyDown(key, shift); }); });
  Unload.connect([this](int&) { boundary("Form_Unload", [this] { Form_Unload(); }); });
}

Frm_Snippet::~Frm_Snippet() {
  if (Frm_Shared::MMn_PUpFm == kName) Frm_Shared::MMn_PUpFm.clear();
}

void Frm_Snippet::Form_Load() {
  setVisible(false);
  Frm_Shared::MMn_PUpFm = kName;
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  setBackColor(kCyan);
  FTv_List->setBackColor(kWhite);
  for (int i = 0; i < 8; ++i) {
    PictureBox& box = *FPc_Item[size_t(i)];
    Label& label = *FLb_Title[size_t(i)];
    const int h = label.Height() + 60;
    box.Move(i * 300, (h + 30) * i, box.Width(), h);
    label.Move(120, 30);
  }
  int y = 30;
  const int width = FTx_KeyWd[0]->Width();
  for (int i = 0; i < 10; ++i) {
    FTx_KeyWd[size_t(i)]->setWidth(width);
    FTx_KeyWd[size_t(i)]->setText(QString());
    FLb_KeyWd[size_t(i)]->Move(90, y);
    y += FLb_KeyWd[size_t(i)]->Height() + 15;
    FTx_KeyWd[size_t(i)]->Move(15, y);
    y += FTx_KeyWd[size_t(i)]->Height() + 30;
  }
  FPc_KeyWd->setWidth(width + 30);
  FPc_KeyWd->setVisible(false);
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);  // it stands over the IDE
  FVl_ActFg = false;
  FVl_WinWd = FVl_WinHt = 0;
}

bool Frm_Snippet::Chk_Snp_Opt() {
  using namespace Mod_Main;
  Mod_Snp::Lod_Snp_Opt();
  const auto complete = [] { return !MMn_SnpUs.isEmpty() && !MMn_SnpCo.isEmpty() && Mod_Snp::Chk_Snp_Fil(MMn_SnpFd); };
  const bool asked = !reloadAfterOptions && Chk_CSA_Key() == 3;
  reloadAfterOptions = false;
  if (!complete() || asked) {
    Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_SniOpt"), nullptr);
    QString why = Mod_Snp::Snp_Opt_Path();
    if (!Mod_Snp::Sav_Snp_Opt(&why))
      Srv_Dsp_Msg(QStringLiteral("スニペットオプションを保存できません。    |") + why, 3, 0, 0, QString());
  }
  return complete();
}

void Frm_Snippet::Form_Activate() {
  if (FVl_ActFg) return;
  FVl_ActFg = true;
  QPointer<Frm_Snippet> self(this);
  const bool ok = Chk_Snp_Opt();
  // The options dialog closes the open pop-up first; a picker whose options are now complete opens again.
  const bool loaded = self && Forms::Find(kName) == this;
  if (!ok) {
    if (loaded) Forms::Unload(*this);
    return;
  }
  if (!loaded) {
    reloadAfterOptions = true;
    Forms::Get(kName).Show();
    return;
  }
  FVl_LvlLs = QStringList{Mod_Main::MMn_SnpFd};
  Set_Tree();
  if (!Forms::Find(kName)) return;
  setVisible(true);
  Ign_Err([this] { FTv_List->SetFocus(); });
  sayLeftOut();
}

void Frm_Snippet::Form_KeyDown(int& keyCode, int) {
  if (keyCode == 27) Forms::Unload(*this);
}

void Frm_Snippet::Form_Unload() {
  wrappers_.clear();
  Frm_Shared::MMn_PUpFm.clear();
}

// --- a level of the folder -----------------------------------------------------------------------------------------

void Frm_Snippet::Set_Tree() {
  VB_PLACE("Frm_Snippet -> Set_Tree");
  FPc_KeyWd->setVisible(false);
  for (PictureBox* b : FPc_Item) b->setVisible(false);
  FVl_CurPt.clear();
  const int depth = std::min(int(FVl_LvlLs.size()), 8);
  int widest = 0;
  for (int i = 1; i <= depth; ++i) {
    const QString& item = FVl_LvlLs.at(i - 1);
    FVl_CurPt = i == 1 ? item : vb::path::Join(FVl_CurPt, item);
    PictureBox& box = *FPc_Item[size_t(i - 1)];
    Label& label = *FLb_Title[size_t(i - 1)];
    const bool current = i == depth;
    label.setCaption(i == 1 ? item.mid(item.lastIndexOf(u'/') + 1) : item);
    label.setForeColor(current ? kWhite : kBlue);
    box.setBackColor(current ? kBlue : kBoxOff);
    box.setVisible(true);
    box.setEnabled(!current);
    widest = std::max(widest, label.Width() + 240);
    box.setWidth(widest);
  }
  // Levels past the eighth box are listed, but the breadcrumb shows the first eight.
  for (int i = 9; i <= FVl_LvlLs.size(); ++i) FVl_CurPt = vb::path::Join(FVl_CurPt, FVl_LvlLs.at(i - 1));

  FTv_List->setVisible(false);
  FTv_List->Nodes().Clear();
  // Rows of the tree font's line pitch and four pixels (the font's own height until the connection measured it).
  constexpr quint32 kSetItemHeight = 0x111B, kGetItemHeight = 0x111C;  // TVM_SETITEMHEIGHT, TVM_GETITEMHEIGHT
  win32::SendMessage(FTv_List->hWnd(), kSetItemHeight, Frm_Shared::MMn_LinPC > 0 ? Frm_Shared::MMn_LinPC + 4 : -1, 0);
  const store::FontVal font = si().get(store::SI::TreFnt);
  snp::Set_Snp_Fnt(*FTv_List, font);
  snp::Set_Snp_Fnt(*FLb_CmpLn, font);
  int textWidth = 0;
  const QFontMetrics metrics(FTv_List->widget()->font());
  const auto measure = [&](const QString& text) {
    FLb_CmpLn->setCaption(text);
    textWidth = std::max(textWidth, int(std::ceil(metrics.horizontalAdvance(text) * twpX())));
  };
  // One walk below the level tells which of its folders lead to snippets.
  const QStringList subs = Mod_Snp::Get_Sub_Fdr(FVl_CurPt);
  const Mod_Snp::SnpFolderWalk below = Mod_Snp::Get_Snp_Fdr(FVl_CurPt);
  const QSet<QString> leading(below.subFolders.cbegin(), below.subFolders.cend());
  for (const QString& sub : subs) {
    if (!leading.contains(sub)) continue;
    FTv_List->Nodes().Add(nullptr, tvwLast, nodeKey(*FTv_List, u'F', sub), sub, QStringLiteral("I_Fdr"));
    measure(sub);
  }
  // A snippet file that cannot be read (a device or a pipe under its name) is left out of the list and named once
  // the level shows; the level's other snippets stay.
  unreadable_.clear();
  pastBounds_ = below.bounded ? FVl_CurPt : QString();
  for (const QString& file : Mod_Snp::Get_Fdr_Fil(FVl_CurPt)) {
    if (!Mod_Snp::Chk_Snp_Ext(file, true)) continue;
    QString why;
    const std::optional<Mod_Snp::SnpRec> rec = readSnippet(vb::path::Join(FVl_CurPt, file), why);
    if (!rec) {
      unreadable_ << why;
      continue;
    }
    const QString text = Mod_Snp::Get_Snp_Nam(*rec, file);
    Node& n = FTv_List->Nodes().Add(nullptr, tvwLast, nodeKey(*FTv_List, u'D', file), text, QStringLiteral("I_Doc"));
    n.setTag(rec->Descr);
    measure(text);
  }
  // At most eleven rows show, none for an empty level. The list has no frame of its own (its panel draws the blue
  // one), so its rows take its whole height. A level of more than eleven rows scrolls: the scroll bar's width is
  // added, or it would cover the ends of the widest texts.
  const int rowPx = int(win32::SendMessage(FTv_List->hWnd(), kGetItemHeight, 0, 0));
  const int count = FTv_List->Nodes().Count();
  const int rows = std::min(count, 11);
  const int scroll = count > 11 ? FTv_List->view()->verticalScrollBar()->sizeHint().width() : 0;
  const int listHeight = int(std::lround(rows * rowPx * twpY()));
  const int listWidth = textWidth + 600 + int(std::ceil(scroll * twpX()));
  FTv_List->Move(15, 15, listWidth, listHeight);
  const int boxHeight = FPc_Item[0]->Height();
  FPc_List->Move((depth - 1) * 300, (boxHeight + 30) * depth, listWidth + 30, listHeight + 30);
  PictureBox& currentBox = *FPc_Item[size_t(depth - 1)];
  if (currentBox.Width() < FPc_List->Width()) currentBox.setWidth(FPc_List->Width());

  Rev_Window();
  if (!Forms::Find(kName)) return;
  FTv_List->setVisible(true);
  Ign_Err([this] { FTv_List->SetFocus(); });
  const QString& kept = FVl_LvlKy[size_t(depth)];
  if (!kept.isEmpty()) Ign_Err([&] { FTv_List->Nodes().Item(kept).setSelected(true); });
  // A list with the focus always has a selected row, as the system's tree does: the first, when none is kept.
  if (!FTv_List->SelectedItem() && FTv_List->Nodes().Count() > 0) FTv_List->Nodes().Item(1).setSelected(true);
  if (Node* n = FTv_List->SelectedItem(); n && n->Key().startsWith(u'D')) FTv_List_NodeClick(*n);
  // The first level is named once the picker shows.
  if (Visible()) sayLeftOut();
}

void Frm_Snippet::sayLeftOut() {
  QStringList said;
  if (!pastBounds_.isEmpty()) {
    said << QStringLiteral("次のフォルダの下はフォルダが深すぎるか多すぎるため、%1 階層、%2 個のフォルダより先は調べず、"
                           "そこにあるスニペットは一覧に表示しません。|")
                    .arg(Mod_Snp::kMaxSnpDepth)
                    .arg(Mod_Snp::kMaxSnpFolders) +
                pastBounds_;
  }
  if (!unreadable_.isEmpty())
    said << QStringLiteral("次のスニペットファイルは読み込めないため、一覧に表示しません。|") + unreadable_.join(u'|');
  unreadable_.clear();
  pastBounds_.clear();
  if (said.isEmpty()) return;
  const QString text = said.join(QStringLiteral("||"));
  QPointer<Frm_Snippet> self(this);
  Srv_Dsp_Msg(text, 3, 0, 0, QString());
  if (self && Forms::Find(kName) == self) Ign_Err([this] { FTv_List->SetFocus(); });
}

void Frm_Snippet::FLb_Title_Click(int index) {
  while (FVl_LvlLs.size() > index + 1) FVl_LvlLs.removeLast();
  Set_Tree();
}

void Frm_Snippet::backLevel() {
  if (FVl_LvlLs.size() >= 2) FLb_Title_Click(int(FVl_LvlLs.size()) - 2);
}

void Frm_Snippet::Dsp_Snp_Prm(const QString& fileName) {
  FPc_KeyWd->Move(FPc_List->Left() + FPc_List->Width() + 30, FPc_List->Top());
  FVl_SnpIt = Mod_Snp::Get_CodeItem(vb::path::Join(FVl_CurPt, fileName));
  for (int i = 0; i < Mod_Snp::kMaxKeys; ++i) {
    const bool used = i < FVl_SnpIt.KeyCt;
    FTx_KeyWd[size_t(i)]->setEnabled(used);
    if (used) FLb_KeyWd[size_t(i)]->setCaption(Mod_Snp::Get_Key_Nam(FVl_SnpIt.KeyWd[size_t(i)]));
  }
  if (FVl_SnpIt.KeyCt > 0) {
    TextBox& last = *FTx_KeyWd[size_t(FVl_SnpIt.KeyCt - 1)];
    FPc_KeyWd->setHeight(last.Top() + last.Height() + 15);
  }
  FPc_KeyWd->setVisible(FVl_SnpIt.KeyCt > 0);
  if (FVl_SnpIt.KeyCt > 0) {
    Rev_Window();
    Ign_Err([this] { FTv_List->SetFocus(); });
  } else {
    cutAway();  // the window keeps its size; the panel's place no longer shows
  }
}

void Frm_Snippet::FTv_List_NodeClick(Node& node) {
  const QString name = nodeName(node);
  if (node.Key().startsWith(u'F')) {
    if (FVl_ArwFg) return;
    FPc_KeyWd->setVisible(false);
    FVl_LvlKy[size_t(std::min(int(FVl_LvlLs.size()), 8))] = node.Key();
    FVl_LvlLs << name;
    Set_Tree();
    return;
  }
  Dsp_Snp_Prm(name);
}

void Frm_Snippet::FTv_List_KeyDown(int& keyCode, int) {
  Node* n = FTv_List->SelectedItem();
  // Whatever key the list goes on to handle itself may move its selection: the arrows, the page keys, Home and
  // End, and a typed character (the list's jump to the next row that begins with it). The node it reaches is
  // handled as a click handles it. The keys spent here below move nothing of the list's own.
  keyMove_ = true;
  QMetaObject::invokeMethod(this, [self = QPointer<Frm_Snippet>(this)] {
    if (self) self->keyMove_ = false;  // the list is done with the key
  }, Qt::QueuedConnection);
  switch (keyCode) {
    case 38:
    case 40: FVl_ArwFg = true; return;
    case 37:
    case 36:
      // The key is spent on the step back: the list's own move to its first row would leave the folder that the
      // programmer came from unselected.
      if (n && FVl_LvlLs.size() >= 2) {
        keyCode = 0;
        keyMove_ = false;
        backLevel();
      }
      return;
    case 39:
      keyMove_ = false;
      if (!n) return;
      if (n->Key().startsWith(u'F')) {
        FVl_ArwFg = false;
        FTv_List_NodeClick(*n);
      } else if (FPc_KeyWd->Visible()) {
        Ign_Err([this] { FTx_KeyWd[0]->SetFocus(); });
      }
      return;
    case 13:
      keyCode = 0;
      keyMove_ = false;
      if (!n) return;
      if (n->Key().startsWith(u'F')) {
        FVl_ArwFg = false;
        FTv_List_NodeClick(*n);
      } else if (Chk_Kwd_Inp()) {
        Ins_Code();
      } else if (FPc_KeyWd->Visible()) {
        Ign_Err([this] { FTx_KeyWd[0]->SetFocus(); });
      }
      return;
    default: return;
  }
}

void Frm_Snippet::FTv_List_DblClick() {
  Node* n = FTv_List->SelectedItem();
  if (n && n->Key().startsWith(u'D') && Chk_Kwd_Inp()) Ins_Code();
}

void Frm_Snippet::FTx_KeyWd_KeyDown(int index, int& keyCode, int shift) {
  TextBox& input = *FTx_KeyWd[size_t(index)];
  if (keyCode == 36 || (keyCode == 37 && input.SelStart() == 0 && input.SelLength() == 0)) {
    Ign_Err([this] { FTv_List->SetFocus(); });
  } else if (keyCode == 13 && shift == 2) {
    keyCode = 0;
    if (Chk_Kwd_Inp()) Ins_Code();
  }
}

bool Frm_Snippet::Chk_Kwd_Inp() const {
  QStringList values;
  for (int i = 0; i < FVl_SnpIt.KeyCt; ++i) values << FTx_KeyWd[size_t(i)]->Text();
  return Mod_Snp::Chk_Kwd_Val(FVl_SnpIt, values);
}

void Frm_Snippet::Ins_Code() {
  QStringList values;
  for (int i = 0; i < FVl_SnpIt.KeyCt; ++i) values << FTx_KeyWd[size_t(i)]->Text();
  if (!Mod_Snp::Ins_Snp_Cod(FVl_SnpIt, values)) return;
  Forms::Unload(*this);
}

// --- placement -----------------------------------------------------------------------------------------------------

void Frm_Snippet::Rev_Window() {
  VB_PLACE("Frm_Snippet -> Rev_Window");
  for (Control* c : shownParts()) {
    FVl_WinWd = std::max(FVl_WinWd, float(c->Left() + c->Width()));
    FVl_WinHt = std::max(FVl_WinHt, float(c->Top() + c->Height()));
  }
  // Read at every layout: the code may have scrolled under the picker since the last one. The caret is the code
  // window's own, also while a parameter input of the picker has the focus.
  Get_Crt_pos();
  const QSize px(int(std::ceil(FVl_WinWd / twpX())), int(std::ceil(FVl_WinHt / twpY())));
  const QPoint at = Get_Snp_Pos(QPoint(Mod_FormS::MMn_CrtPt.x, Mod_FormS::MMn_CrtPt.y), px,
                                win32::SystemInfo::workArea());
  // Placed and sized in twips through the screen's own factors.
  if (Ign_Err([&] { Move(int(at.x() * twpX()), int(at.y() * twpY()), int(FVl_WinWd), int(FVl_WinHt)); }) != 0) {
    Forms::Unload(*this);
    return;
  }
  setBackColor(kCyan);
  cutAway();
}

std::vector<Control*> Frm_Snippet::shownParts() const {
  std::vector<Control*> parts;
  for (PictureBox* b : FPc_Item)
    if (b->Visible()) parts.push_back(b);
  parts.push_back(FPc_List);
  if (FPc_KeyWd->Visible()) parts.push_back(FPc_KeyWd);
  return parts;
}

void Frm_Snippet::cutAway() {
  // Only the parts show: what lies around them is cut away, as a colour key does, also where a part was hidden
  // and the window kept its extent.
  QRegion shape;
  for (const Control* c : shownParts())
    shape += QRect(int(c->Left() / twpX()), int(c->Top() / twpY()), int(std::ceil(c->Width() / twpX())),
                   int(std::ceil(c->Height() / twpY())));
  if (QWidget* w = window()) w->setMask(shape);
}

