// The chart's trees: the call and caller trees grown from the project's reference text, the forest of the
// unreferenced procedures of a module, the placeholder shown while no chart exists, and the painting of the nodes.
#include "features/chart/frm_chart.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/list_copy.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/chart/chart_internal.h"
#include "features/chart/chart_ref_index.h"
#include "features/chart/chart_state.h"
#include "features/chart/chart_text.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/forms_base.h"
#include "platform/forms/image_list.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

#include <QPainter>
#include <QSet>
#include <QStyleOptionViewItem>

#include <vector>

using namespace vb::forms;
using namespace store;
using namespace Mod_Main;
using namespace Mod_Chart;
using Mod_Ref::MRf_MdlNm;
using Mod_Ref::MRf_MemNm;

namespace {

const QString kDeclare = QStringLiteral("%Declare");
constexpr quint32 kSetItemHeight = 0x111B;  // TVM_SETITEMHEIGHT
constexpr int kNodeCap = 20000;
constexpr int kDeepest = 40;  // deepest level of the walk's path below the root

const QString kCapMessage = QStringLiteral(
    "参照プロシージャツリー設定件数が上限（20,000件）を超えました。    |以降の処理を中断しここまでの結果を表示します。    |"
    "「簡略表示」、「表示階層」で設定方法の変更が可能です。    ");
const QString kLevelMessage = QStringLiteral("参照ツリーの階層が上限を超えました。処理を中断します。    ");

// The reference record at hand: the procedure it names and where the walk goes on at its level.
struct RefRecord {
  QString key, module, member, line;  // key: module "." member
  QChar flag;
  qsizetype next = 0;
};

QString qualified(const QString& module, const QString& member) { return module + QLatin1Char('.') + member; }

// A first build's root: the procedure at the caret, read by the builder.
void rootAtCaret() {
  MMn_CrtMd = MRf_MdlNm;
  MMn_CrtMm = MRf_MemNm;
}

void splitKey(const QString& key, QString& module, QString& member) {
  const qsizetype dot = key.indexOf(u'.');
  module = dot < 0 ? key : key.left(dot);
  member = dot < 0 ? QString() : key.mid(dot + 1);
}

// The record whose "#" (callee) or "%" (caller) part starts at s; direction 1 reads the callee, 2 the caller.
RefRecord readRecord(const QString& text, qsizetype s, int direction) {
  RefRecord r;
  qsizetype b = 0;
  if (direction == 1) {
    const qsizetype h = text.indexOf(u'#', s);
    b = text.indexOf(u'|', h);
    r.key = text.mid(h + 1, b - h - 1);
  } else {
    const qsizetype p = text.lastIndexOf(u'%', s);
    b = text.indexOf(u'|', s);
    r.key = text.mid(p + 1, s - p - 1);
  }
  splitKey(r.key, r.module, r.member);
  r.line = text.mid(b + 1, 5);
  qsizetype n = text.indexOf(u'%', b + 1);
  if (n < 0) n = text.size();
  r.next = n;
  r.flag = n > 0 ? text.at(n - 1) : QChar();
  return r;
}

// The caller key of the record that opens at s ("%" caller "#").
QString callerAt(const QString& text, qsizetype s) {
  const qsizetype h = text.indexOf(u'#', s);
  return h < 0 ? QString() : text.mid(s + 1, h - s - 1);
}

QColor colourOf(quint32 c) { return toQColor(qint64(c)); }

}  // namespace

// --- preparing and finishing a build ------------------------------------------------------------------------------

void Frm_Chart::clearTree() {
  if (tree_->Nodes().Count() == 0) return;
  tree_->Nodes().Item(1).setExpanded(false);
  tree_->Nodes().Clear();
}

void Frm_Chart::prepareTree(int mode) {
  Mod_SysInf::SysInf.set(SI::CrtMod, quint8(mode));
  Mod_Ref::MRf_RefCh = false;
  win32::SendMessage(tree_->hWnd(), kSetItemHeight, FVl_NodHt, 0);
  tree_->setEnabled(true);
  tree_->setImageList(find<ImageList>(QStringLiteral("FIm_Menu1")));
  tree_->Font().setName(vb::Trim(Mod_SysInf::SysInf.get(SI::CodFnt).name));
  clearTree();
  info_->setText(QString());
  if (auto* guide = find<RichTextBox>(QStringLiteral("FRt_Guide"))) guide->setVisible(false);
  if (auto* split = find<PictureBox>(QStringLiteral("FPc_Split"))) split->setVisible(true);
  if (auto* item2 = find<PictureBox>(QStringLiteral("FPc_Item2"))) item2->setEnabled(true);
  tree_->setVisible(false);
  FVl_ToKey.clear();
  FVl_FrKey.clear();
  FVl_DtlRf = false;
  FVl_PrnFg = false;
  FVl_NodNo = mode == 3 ? 1 : 2;
}

void Frm_Chart::addModuleNode(const QString& module) {
  Set_Mdl_Fld(module);
  Node& n = tree_->Nodes().Add(nullptr, tvwLast, module, QLatin1Char(' ') + module + QLatin1Char(' ') + QString(600, u' '),
                               Set_Mdl_Img());
  n.setTag(QStringLiteral("M"));
  n.setBold(settingOf(SI::BldMdl) == 1);
}

void Frm_Chart::finishBuild(bool listed, const QString& message, Node* messageParent) {
  auto& nodes = tree_->Nodes();
  if (listed) {
    FVl_FstFg = false;
    Set_Crt_His(MMn_CrtMd, MMn_CrtMm);
    Node& root = nodes.Item(2);
    root.setSelected(true);
    root.setExpanded(true);
    MMn_CrtFl = true;
  } else {
    Node& msg = nodes.Add(messageParent, tvwChild, QStringLiteral("%Nothing"), message, QStringLiteral("C_Check"));
    Q_UNUSED(msg);
    nodes.Item(1).setSelected(true);
    nodes.Item(1).setExpanded(true);
    if (nodes.Count() >= 2) nodes.Item(2).setExpanded(true);
    MMn_CrtFl = false;
  }
  tree_->setVisible(true);
  Set_Des_Inf(tree_->SelectedItem());
  tree_->Refresh();
  Ign_Err([&] { tree_->SetFocus(); });
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Ctl_Cmd_Btn();
}

// --- call and caller trees ----------------------------------------------------------------------------------------


// The chart's own procedure under its module node: the root the call and caller trees grow from.
Node& Frm_Chart::addMemberRoot(Node& module) {
  Set_Mem_Fld(MMn_CrtMd, MMn_CrtMm);
  const QString image = Set_Mem_Img();
  Node& root = tree_->Nodes().Add(&module, tvwChild, qualified(MMn_CrtMd, MMn_CrtMm),
                                  QStringLiteral("　") + MMn_CrtMm + QLatin1Char(' '), image);
  root.setTag(QLatin1Char('P') + MMn_CrtMd);
  root.setBold(settingOf(SI::BldPrc) == 1);
  return root;
}

// The caret's place the chart was asked from, for the way back to it.
void Frm_Chart::noteOrigin() {
  Get_ACp_Inf();
  FVl_OrgMd = MRf_MdlNm;
  FVl_OrgMm = MRf_MemNm;
  FVl_OrgLn = Mod_Ref::MRf_LinNo - Mod_Ref::MRf_MemSL + 1;
}

void Frm_Chart::Set_Ref_Tree(int rebuild) {
  VB_PLACE("Frm_Chart -> Set_Ref_Tree");
  growTree(1, rebuild);
}

void Frm_Chart::Set_Rev_Tree(int rebuild) {
  VB_PLACE("Frm_Chart -> Set_Rev_Tree");
  growTree(2, rebuild);
}

void Frm_Chart::growTree(int direction, int rebuild) {
  const bool callers = direction == 2;
  noteOrigin();
  if (callers && MRf_MemNm == kDeclare) Chk_Api_Def();
  const Hourglass wait;
  if (rebuild == 0) rootAtCaret();
  prepareTree(direction);
  addModuleNode(MMn_CrtMd);
  Node* last = &tree_->Nodes().Item(1);
  if (callers) last->setSorted(true);
  if (MMn_CrtMm != kDeclare) {
    last = &addMemberRoot(*last);
    // The member kind the walk has nothing to find for: "4" for the callees, "3" for the callers.
    if (Mod_Ref::MRf_MemKd != (callers ? QLatin1String("3") : QLatin1String("4"))) {
      const Timer_Off timer;
      if (callers)
        Set_Rev_Info();
      else
        Set_Ref_Info(false);
    }
  }
  QString nothing;
  if (callers)
    nothing = QStringLiteral("このプロシージャは参照されていません。");
  else
    nothing = settingOf(SI::DspEP) == 1
                  ? QStringLiteral("呼出しているプロシージャはありません。（エラー処理部のプロシージャは除く）")
                  : QStringLiteral("呼出しているプロシージャはありません。");
  finishBuild(tree_->Nodes().Count() > 2, nothing, last);
}

// The callee walk (direction 1) and the caller walk (direction 2) share everything but the way they search.
bool Frm_Chart::Set_Ref_Info(bool inForest) {
  VB_PLACE("Frm_Chart -> Set_Ref_Info");
  return walk(1, inForest);
}

bool Frm_Chart::Set_Rev_Info() {
  VB_PLACE("Frm_Chart -> Set_Rev_Info");
  return walk(2, false);
}

bool Frm_Chart::walk(int direction, bool inForest) {
  const QString& text = Mod_Ref::MRf_PrjRf;
  auto& nodes = tree_->Nodes();
  Set_Mem_Fld(MMn_CrtMd, MMn_CrtMm);
  const QString k = qualified(MRf_MdlNm, MRf_MemNm);
  Node* rootNode = nodes.find(k);
  const Ref_Index& index = Ref_Index::of(text);
  auto firstOf = [&](const QString& key, qsizetype from) {
    return direction == 1 ? index.callerAt(key, from) : index.calleeAt(key, from);
  };
  qsizetype s = firstOf(k, 0);
  if (s < 0) return true;
  // The hidden tree takes the walk's nodes without telling its view of each one.
  TreeView::Fill fill(*tree_);

  std::vector<QString> pathKey(kDeepest + 1);
  std::vector<Node*> levelNode(kDeepest + 1, nullptr);  // the node whose children the walk adds at each level
  std::vector<qsizetype> resume(kDeepest + 1, 0);
  int depth = 0;
  pathKey[0] = k;
  levelNode[0] = rootNode;
  QSet<QString> shown;
  QHash<QString, std::pair<bool, QString>> procedures;
  int count = inForest ? nodes.Count() : 0;
  const int limit = MMn_CrtLv == 0 ? 99 : MMn_CrtLv - 1;
  const bool hideErrorPart = settingOf(SI::DspEP) == 1;
  const bool boldRef = settingOf(SI::BldRef) != 0;
  auto* status = find<StatusBar>(QStringLiteral("FSb_Info"));
  const QString progress = direction == 1 ? QStringLiteral("呼出ツリーの設定中です ( ") : QStringLiteral("参照ツリーの設定中です ( ");

  while (true) {
    const RefRecord r = readRecord(text, s, direction);
    resume[size_t(depth)] = r.next;
    const QString& q = r.key;
    enum { None, Recursion, Repeat, Plain } kind = Plain;
    // Whether the procedure is in the code, and its icon, are looked up once a walk: the code stays as it is.
    auto known = procedures.constFind(q);
    if (known == procedures.cend()) {
      QString image;
      const bool exists = Chk_Prc_Exs(q, 0);
      if (exists) {
        Set_Mem_Fld(r.module, r.member);
        image = Set_Mem_Img();
      }
      known = procedures.insert(q, {exists, image});
    }
    if (!known->first)
      kind = None;
    else if (hideErrorPart && r.flag == u'Y')
      kind = None;
    else if (std::find(pathKey.begin(), pathKey.begin() + depth + 1, q) != pathKey.begin() + depth + 1)
      kind = Recursion;
    else if (MMn_CrtCm == 1 && shown.contains(q))
      kind = Repeat;
    s = -1;
    if (kind != None) {
      ++FVl_NodNo;
      QString nodeText = QStringLiteral("　") + r.member + QLatin1Char(' ');
      if (kind == Repeat) nodeText += u'▲';
      if (kind == Recursion) nodeText += u'▼';
      QString key = QString::number(FVl_NodNo);
      key = QLatin1Char('K') + QString(qMax(0, 5 - int(key.size())), u'0') + key + r.line;
      Node& node = nodes.Add(levelNode[size_t(depth)] ? levelNode[size_t(depth)] : &nodes.Item(k), tvwChild, key, nodeText, known->second);
      node.setTag(QLatin1Char('R') + r.module);
      node.setBold(boldRef);
      ++count;
      if (count % 100 == 0 && status) {
        Mod_Form::Set_SBr_Fmt(*status, 1);
        status->Panels().Item(1).setText(progress + QString::number(count) + QStringLiteral(" )"));
      }
      if (count >= kNodeCap) {
        fill.end();
        tree_->setVisible(true);
        Srv_Dsp_Msg(kCapMessage, 3, 0, 0, Name());
        return false;
      }
      if (kind == Plain) {
        const qsizetype below = firstOf(q, 0);
        if (below >= 0) {
          if (depth < limit) {
            shown.insert(q);
            ++depth;
            if (depth > kDeepest) {
              fill.end();
              tree_->setVisible(true);
              Srv_Dsp_Msg(kLevelMessage, 1, 0, 0, direction == 1 ? QString() : Name());
              return true;
            }
            pathKey[size_t(depth)] = q;
            levelNode[size_t(depth)] = &node;
            s = below;
            continue;
          }
          node.setText(node.Text() + u'＋');
        }
      }
    }
    // The next record to list: at this level, or up the path.
    while (true) {
      const qsizetype at = resume[size_t(depth)];
      qsizetype next = -1;
      if (direction == 1) {
        if (at < text.size() && callerAt(text, at) == pathKey[size_t(depth)]) next = at;
      } else {
        next = firstOf(pathKey[size_t(depth)], at);
      }
      if (next >= 0) {
        s = next;
        break;
      }
      if (depth == 0) return true;
      --depth;
    }
  }
}

// --- unreferenced procedures --------------------------------------------------------------------------------------

void Frm_Chart::Set_NRf_Tree(int rebuild) {
  VB_PLACE("Frm_Chart -> Set_NRf_Tree");
  noteOrigin();
  const Hourglass wait;
  if (rebuild == 0) rootAtCaret();  // the caret's procedure stays the root when nothing is listed
  prepareTree(3);
  addModuleNode(MMn_CrtMd);
  auto& nodes = tree_->Nodes();
  Node& module = nodes.Item(1);
  const bool boldPrc = settingOf(SI::BldPrc) == 1;
  const QString& text = Mod_Ref::MRf_PrjRf;
  for (int i = 0;; ++i) {
    const Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(MMn_CrtMd);
    if (!entry || i >= entry->Mem.count()) break;
    Set_Mem_Fld(MMn_CrtMd, entry->Mem.keyAt(i));
    const QString kind = Mod_Ref::MRf_MemKd;
    if (kind != QLatin1String("1") && kind != QLatin1String("2")) continue;
    if (Chk_NRf_Mem(MRf_MemNm)) continue;
    const QString mdl = MRf_MdlNm, member = MRf_MemNm;
    if (Ref_Index::of(text).calleeAt(qualified(mdl, member)) >= 0) continue;
    Set_Mem_Fld(mdl, member);
    Node& node = nodes.Add(&module, tvwChild, qualified(mdl, member), QStringLiteral("　") + member + QLatin1Char(' '),
                           Set_Mem_Img());
    node.setTag(QLatin1Char('P') + mdl);
    node.setBold(boldPrc);
    MMn_CrtMm = member;
    if (!Set_Ref_Info(true)) break;
  }
  if (nodes.Count() >= 2) {
    FVl_FstFg = false;
    Set_Crt_His(MMn_CrtMd, MMn_CrtMm);
    putCaveat();
    MMn_CrtFl = true;
  } else {
    nodes.Add(&module, tvwChild, QStringLiteral("%Nothing"), QStringLiteral("対象モジュール内の未参照プロシージャはありません。"),
              QStringLiteral("C_Check"));
    info_->setText(QString());
    MMn_CrtFl = false;
  }
  module.setSorted(true);
  module.setSelected(true);
  module.setExpanded(true);
  tree_->setVisible(true);
  tree_->Refresh();
  Ign_Err([&] { tree_->SetFocus(); });
  Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
  Ctl_Cmd_Btn();
}

// --- the placeholder ----------------------------------------------------------------------------------------------

void Frm_Chart::Set_Ope_Msg() {
  VB_PLACE("Frm_Chart -> Set_Ope_Msg");
  const QString module = MRf_MdlNm, member = MRf_MemNm;
  auto& nodes = tree_->Nodes();
  if (nodes.Count() > 0 && nodes.Item(1).Key() == module &&
      (nodes.Count() >= 2 ? nodes.Item(2).Key() : kDeclare) == member)
    return;
  clearTree();
  win32::SendMessage(tree_->hWnd(), kSetItemHeight, FVl_NodHt, 0);
  tree_->setImageList(find<ImageList>(QStringLiteral("FIm_Menu1")));
  tree_->Font().setName(vb::Trim(Mod_SysInf::SysInf.get(SI::CodFnt).name));
  auto* guide = find<RichTextBox>(QStringLiteral("FRt_Guide"));
  auto* split = find<PictureBox>(QStringLiteral("FPc_Split"));
  auto* item2 = find<PictureBox>(QStringLiteral("FPc_Item2"));
  if (!module.isEmpty()) {
    Set_Mdl_Fld(module);
    Node& top = nodes.Add(nullptr, tvwLast, module, QLatin1Char(' ') + module, Set_Mdl_Img());
    top.setBold(settingOf(SI::BldMdl) == 1);
    top.setTag(QStringLiteral("M"));
    if (member != kDeclare && !member.isEmpty()) {
      Set_Mem_Fld(module, member);
      Node& child = nodes.Add(&top, tvwChild, member, QStringLiteral("　") + member + QLatin1Char(' '), Set_Mem_Img());
      child.setTag(QLatin1Char('P') + module);
      child.setBold(settingOf(SI::BldPrc) == 1);
    }
    top.setExpanded(true);
  }
  if (guide) {
    guide->setLocked(false);
    guide->setText(QString());
    if (member == kDeclare) {
      putGuide(*guide, QStringLiteral("●キャレット（カーソル）を対象のプロシージャに移動してください。\\n\\n"));
      guide->setLocked(true);
      guide->setVisible(true);
      guide->ZOrder(0);
      if (split) split->setEnabled(false);
      if (item2) item2->setEnabled(false);
    } else {
      guide->setVisible(false);
      if (split) split->setEnabled(true);
      if (item2) item2->setEnabled(true);
    }
  }
  tree_->setEnabled(false);
  FVl_DtlRf = false;
  MRf_MdlNm = module;
  MRf_MemNm = member;
}

// --- painting a node ----------------------------------------------------------------------------------------------

Crt_Node Frm_Chart::nodeInfo(Node& node, bool* exists) {
  Crt_Node info;
  info.tag = node.Tag();
  info.key = node.Key();
  info.text = node.Text();
  info.index = node.Index();
  info.selected = node.Selected();
  info.mode = settingOf(SI::CrtMod);
  const auto& nodes = tree_->Nodes();
  info.headingModule = nodes.Count() > 0 ? nodes.Item(1).Key() : QString();

  const QString savedMdl = MRf_MdlNm, savedMem = MRf_MemNm;
  bool found = true;
  if (info.tag.startsWith(u'M')) {
    Ign_Err([&] {
      Set_Mdl_Fld(info.key);
      info.comment = Mod_Ref::MRf_MdlCm;
    });
  } else if (info.tag.startsWith(u'P') || info.tag.startsWith(u'R')) {
    const QString module = info.tag.mid(1), member = Ext_Obj_Nam(info.text);
    found = Chk_Prc_Exs(qualified(module, member), 0);
    if (found) {
      Set_Mem_Fld(module, member);
      info.comment = Mod_Ref::MRf_MemCm;
    }
  }
  MRf_MdlNm = savedMdl;
  MRf_MemNm = savedMem;
  if (exists) *exists = found;
  return info;
}

const ListImage* Frm_Chart::nodeIcon(Node& node) const {
  if (!tree_->ImageList() || node.Image().isEmpty()) return nullptr;
  return tree_->ImageList()->ListImages().find(node.Image());
}

QRect Frm_Chart::labelBox(Node& node, const QRect& item) const {
  int x = item.left() + 2;
  if (const ListImage* img = nodeIcon(node)) x += img->Picture().width() + 3;
  // The control's own box: the node's text in the tree's font, bold when the node is.
  QFont own = tree_->widget()->font();
  own.setBold(node.Bold());
  const int width = QFontMetrics(own).horizontalAdvance(node.Text());
  return QRect(x, item.top() + 1, std::max(0, std::min(width + 6, item.right() - x)), item.height() - 2);
}

bool Frm_Chart::paintNode(QPainter& p, const QStyleOptionViewItem& option, Node& node) {
  const Crt_Style style = Crt_Style::fromSettings();
  bool exists = true;
  const Crt_Node info = nodeInfo(node, &exists);

  const QRect item = option.rect;
  // The icon, as the control draws it beside the node's box.
  if (const ListImage* img = nodeIcon(node)) {
    // The picture's yellow is its transparent colour: it takes the tree's white.
    const QImage pic = Rev_Fil_Clr(img->Picture(), 0xFFFFFF);
    p.drawImage(QPoint(item.left() + 2, item.top() + (item.height() - pic.height()) / 2), pic);
  }
  const quint32 back = Crt_Nod_Back(info, style);
  // The box is painted in the box's colour, which hides the control's own text in it; the parts drawn over it
  // may reach past it.
  const QRect box = labelBox(node, item);
  const int x = box.left();
  QFont own = tree_->widget()->font();
  own.setBold(node.Bold());
  p.fillRect(box, colourOf(back));
  if (info.tag.isEmpty()) {
    p.setFont(own);
    p.setPen(QColor(255, 0, 0));
    p.drawText(QRect(x + 3, item.top(), item.right() - x, item.height()), Qt::AlignVCenter | Qt::AlignLeft, info.text);
    return true;
  }
  QFont font = tree_->widget()->font();
  font.setFamily(vb::Trim(Mod_SysInf::SysInf.get(SI::TreFnt).name));
  // One line centred in the item; two lines from the item's top, one line pitch of the chart font apart.
  const int pitch = Frm_Shared::MMn_LinPC > 0 ? Frm_Shared::MMn_LinPC : QFontMetrics(font).height();
  const std::vector<Crt_Run> runs = exists ? Crt_Nod_Run(info, style) : std::vector<Crt_Run>{};
  const bool twoLines = std::any_of(runs.begin(), runs.end(), [](const Crt_Run& r) { return r.line == 1; });
  const int firstTop = twoLines ? item.top() : item.top() + Mod_Form::roundHalfEven((item.height() - pitch) / 2.0);
  int pen = x, line = 0;
  for (const Crt_Run& r : runs) {
    if (r.line != line) {
      line = r.line;
      pen = x;
    }
    QFont f = font;
    f.setBold(r.bold);
    f.setItalic(r.italic);
    f.setUnderline(r.underline);
    p.setFont(f);
    p.setPen(colourOf(r.colour));
    const QFontMetrics fm(f);
    p.drawText(QPoint(pen, firstTop + line * pitch + fm.ascent()), r.text);
    pen += fm.horizontalAdvance(r.text);
  }
  return true;
}
