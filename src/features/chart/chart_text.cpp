#include "features/chart/chart_text.h"

#include "core/store/mod_sysinf.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_string.h"

namespace Mod_Chart {

namespace {

constexpr quint32 kWhite = 0xFFFFFF;  // RGB(255,255,255) as a COLORREF
constexpr quint32 kRed = 0x0000FF;    // RGB(255,0,0)
const QString kCrLf = QStringLiteral("\r\n");

QString tailOf(const QString& nodeText) {
  const QString t = vb::Trim(nodeText);
  if (t.isEmpty()) return {};
  const QChar last = t.back();
  if (last == u'▲') return QStringLiteral(" *1");
  if (last == u'▼') return QStringLiteral(" *2");
  if (last == u'＋') return QStringLiteral(" ＋");
  return {};
}

}  // namespace

QString Ext_Obj_Nam(const QString& text) {
  QString rest = vb::Trim(text.mid(1));
  const qsizetype blank = rest.indexOf(u' ');
  if (blank >= 0) rest.truncate(blank);
  return rest;
}

Crt_Style Crt_Style::fromSettings() {
  using namespace store;
  const auto& si = Mod_SysInf::SysInf;
  Crt_Style s;
  s.ClrMdl = quint32(si.get(SI::ClrMdl));
  s.ClrPrc = quint32(si.get(SI::ClrPrc));
  s.ClrRef = quint32(si.get(SI::ClrRef));
  s.ClrCmt = quint32(si.get(SI::ClrCmt));
  s.ClrOth = quint32(si.get(SI::ClrOth));
  s.BkcRFr = quint32(si.get(SI::BkcRFr));
  s.BkcRTo = quint32(si.get(SI::BkcRTo));
  s.BkcRSl = quint32(si.get(SI::BkcRSl));
  s.BldMdl = si.get(SI::BldMdl) == 1;
  s.BldPrc = si.get(SI::BldPrc) == 1;
  s.BldRef = si.get(SI::BldRef) == 1;
  s.BldCmt = si.get(SI::BldCmt) == 1;
  s.ItlMdl = si.get(SI::ItlMdl) == 1;
  s.ItlPrc = si.get(SI::ItlPrc) == 1;
  s.ItlRef = si.get(SI::ItlRef) == 1;
  s.ItlCmt = si.get(SI::ItlCmt) == 1;
  s.UdlMdl = si.get(SI::UdlMdl) == 1;
  s.UdlPrc = si.get(SI::UdlPrc) == 1;
  s.UdlRef = si.get(SI::UdlRef) == 1;
  return s;
}

quint32 Crt_Nod_Back(const Crt_Node& node, const Crt_Style& style) {
  if (node.text.startsWith(u'↓') || node.text.startsWith(u'↑')) return style.BkcRFr;
  if (node.text.startsWith(u'→')) return style.BkcRTo;
  if (node.index == 1) return kWhite;
  if (node.selected) return style.BkcRSl;
  return kWhite;
}

std::vector<Crt_Run> Crt_Nod_Run(const Crt_Node& node, const Crt_Style& s) {
  std::vector<Crt_Run> runs;
  if (node.tag.isEmpty()) return runs;
  const quint32 bg = Crt_Nod_Back(node, s);
  const QChar kind = node.tag.front();
  if (kind == u'M') {
    runs.push_back({QStringLiteral("→"), bg});
    runs.push_back({node.key, s.ClrMdl, s.UdlMdl, s.BldMdl, s.ItlMdl});
    if (!node.comment.isEmpty()) runs.push_back({QLatin1Char(' ') + node.comment, s.ClrCmt, false, s.BldCmt, s.ItlMdl});
    return runs;
  }
  if (kind != u'P' && kind != u'R') return runs;
  const int second = node.comment.isEmpty() ? 0 : 1;
  runs.push_back({QStringLiteral("→"), node.selected ? kRed : bg});
  const QString module = node.tag.mid(1);
  if (kind == u'P') {
    runs.push_back({vb::Trim(node.text.mid(1)), s.ClrPrc, s.UdlPrc, s.BldPrc, s.ItlPrc});
    const QString phrase = node.mode == 1   ? QStringLiteral(" が呼出しているプロシージャ")
                           : node.mode == 2 ? QStringLiteral(" を参照しているプロシージャ")
                                            : QString();
    if (!phrase.isEmpty()) runs.push_back({phrase, s.ClrRef, false, s.BldCmt, s.ItlPrc});
  } else {
    runs.push_back({Ext_Obj_Nam(node.text), s.ClrRef, s.UdlRef, s.BldRef, s.ItlRef});
    const QString tail = tailOf(node.text);
    if (!tail.isEmpty()) runs.push_back({tail, s.ClrRef, s.UdlRef, s.BldRef, false});
    if (module != node.headingModule)
      runs.push_back({QStringLiteral("  (") + module + QLatin1Char(')'), s.ClrMdl, false, s.BldMdl, s.ItlMdl});
  }
  if (second) {
    runs.push_back({QStringLiteral("---"), bg, false, s.BldRef, kind == u'P' ? s.ItlRef : false, 1});
    runs.push_back({node.comment, s.ClrCmt, false, s.BldCmt, s.ItlCmt, 1});
  }
  return runs;
}

// --- copy as text -------------------------------------------------------------------------------------------------

namespace {

class RunWriter {
 public:
  explicit RunWriter(std::vector<Cpy_Run>& out) : out_(out) {}
  void text(const QString& t, quint32 colour, bool u, bool b, bool i) {
    Cpy_Run r;
    r.text = t;
    r.colour = colour;
    r.underline = u;
    r.bold = b;
    r.italic = i;
    out_.push_back(r);
  }
  void plain(const QString& t, quint32 other) { text(t, other, false, false, false); }
  void neutral(const QString& t) {
    Cpy_Run r;
    r.text = t;
    r.plainColour = true;
    out_.push_back(r);
  }
  void image(const QString& key) {
    if (key.isEmpty()) return;
    Cpy_Run r;
    r.image = key;
    out_.push_back(r);
    neutral(QStringLiteral(" "));
  }
  void height(int twips) {
    Cpy_Run r;
    r.plainColour = true;
    r.lineHeight = twips;
    out_.push_back(r);
  }

 private:
  std::vector<Cpy_Run>& out_;
};

// One level of the walk: how many children it has, how many were written, and the key of the next one.
struct Level {
  int count = 0;
  int index = 0;
  QString next;
};

}  // namespace

std::vector<Cpy_Run> Cpy_Crt_Run(vb::forms::TreeView& tree, int mode, bool withIcons, int rowHeight,
                                 const Crt_Style& s, const Cpy_Store& store) {
  using vb::forms::Node;
  std::vector<Cpy_Run> out;
  auto& nodes = tree.Nodes();
  if (nodes.Count() == 0) return out;
  RunWriter w(out);
  Node& head = nodes.Item(1);
  const QString heading = head.Key();

  w.height(rowHeight);
  if (withIcons) w.image(store.moduleImage(heading));
  w.text(heading, s.ClrMdl, s.UdlMdl, s.BldMdl, s.ItlMdl);
  w.text(QLatin1Char(' ') + store.moduleComment(heading) + kCrLf, s.ClrCmt, false, s.BldCmt, s.ItlMdl);
  w.text(QStringLiteral("｜   ") + kCrLf, s.ClrOth, false, s.BldRef, s.ItlRef);

  Node* first = nullptr;
  int firstCount = 0;
  if (mode == 1 || mode == 2) {
    if (nodes.Count() < 2) return out;
    Node& root = nodes.Item(2);
    const bool hasChildren = root.Children() > 0;
    w.plain(QStringLiteral("└"), s.ClrOth);
    w.plain(hasChildren && !root.Expanded() ? QStringLiteral("+") : QStringLiteral(" "), s.ClrOth);
    const QString module = root.Tag().mid(1), member = Ext_Obj_Nam(root.Text());
    if (withIcons) w.image(store.memberImage(module, member));
    w.text(member, s.ClrPrc, s.UdlPrc, s.BldPrc, s.ItlPrc);
    if (hasChildren) {
      w.text((mode == 1 ? QStringLiteral(" が呼出しているプロシージャ") : QStringLiteral(" を参照しているプロシージャ")) + kCrLf,
             s.ClrRef, false, s.BldPrc, s.ItlPrc);
      const QString comment = store.memberComment(module, member);
      if (!comment.isEmpty()) {
        w.plain(QStringLiteral("   ｜   "), s.ClrOth);
        w.text(comment + kCrLf, s.ClrCmt, false, s.BldCmt, s.ItlCmt);
      }
    }
    if (!root.Expanded() || !hasChildren) return out;
    first = root.Child();
    firstCount = root.Children();
  } else {
    first = head.Child();
    firstCount = head.Children();
  }
  if (!first) return out;

  // The walk keeps one entry per open level, as deep as the tree is open.
  std::vector<Level> levels{{firstCount, 0, first->Key()}};
  size_t depth = 0;
  const QString lead = mode == 3 ? QString() : QStringLiteral("   ");
  while (true) {
    if (depth == 0 && levels[0].index == levels[0].count) break;
    Level& level = levels[depth];
    if (level.index == level.count) {
      levels.pop_back();
      --depth;
      continue;
    }
    ++level.index;
    Node& node = nodes.Item(level.next);
    QString prefix = lead;
    for (size_t d = 0; d < depth; ++d)
      prefix += levels[d].index < levels[d].count ? QStringLiteral("│  ") : QStringLiteral("    ");
    const bool more = level.index < level.count;
    const QString connector = more ? QStringLiteral("├") : QStringLiteral("└");
    const QString carry = more ? QStringLiteral("│") : QStringLiteral("  ");
    const bool open = node.Children() > 0 && node.Expanded();
    const QString expander = node.Children() > 0 && !node.Expanded() ? QStringLiteral("+") : QStringLiteral(" ");
    const QString childMark = node.Children() > 0 ? QStringLiteral("│") : QStringLiteral("  ");
    const QString module = node.Tag().mid(1), member = Ext_Obj_Nam(node.Text());

    w.plain(prefix + connector, s.ClrOth);
    w.plain(expander, s.ClrOth);
    if (withIcons) w.image(store.memberImage(module, member));
    if (mode == 3 && depth == 0)
      w.text(member, s.ClrPrc, s.UdlRef, s.BldPrc, s.ItlPrc);
    else
      w.text(member, s.ClrRef, s.UdlRef, s.BldRef, s.ItlRef);
    const QString tail = tailOf(node.Text());
    if (!tail.isEmpty()) w.text(tail, s.ClrRef, s.UdlRef, s.BldRef, s.ItlRef);
    if (module != heading)
      w.text(QStringLiteral(" (") + module + QLatin1Char(')'), s.ClrMdl, false, s.BldRef && s.BldMdl, s.ItlMdl);
    w.neutral(kCrLf);
    const QString comment = store.memberComment(module, member);
    if (!comment.isEmpty()) {
      w.plain(prefix + carry, s.ClrOth);
      w.plain(QStringLiteral("  ") + childMark + QStringLiteral("  "), s.ClrOth);
      w.text(comment + kCrLf, s.ClrCmt, false, s.BldCmt, s.ItlCmt);
    }
    if (more) level.next = node.Next() ? node.Next()->Key() : QString();
    if (open) {
      levels.push_back({node.Children(), 0, node.Child()->Key()});
      ++depth;
    }
  }
  return out;
}

QString Cpy_Run_Txt(const std::vector<Cpy_Run>& runs) {
  QString text;
  for (const Cpy_Run& r : runs) text += r.text;
  return text;
}

}  // namespace Mod_Chart
