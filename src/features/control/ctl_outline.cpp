// The outline scan: the header lines above and in the declaration, then every statement of the body once,
// classified with its depth, and the display lines it adds.
#include "features/control/ctl_outline.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "core/services/sub_host.h"

namespace Ctl_Out {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBounds = QStringLiteral(" ()[]!.:,'\"");
const QString kTypeChars = QStringLiteral("%&!#$@");

QString five(qint32 n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

QString rtrimmed(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.left(n);
}

bool oneOf(const QString& w, std::initializer_list<const char*> list) {
  for (const char* c : list)
    if (w == QLatin1String(c)) return true;
  return false;
}

// The state of one scan.
class Scan {
 public:
  Scan(const Proc& p, const ViewOpt& o, const Setting& s) : p_(p), o_(o), s_(s) {}
  Outline run();

 private:
  void addHit(const QString& text, qint32 line, QChar kind);
  void classify(const QString& buf, qint32 wrkLn);
  QString calleeLine(const QString& buf, qint32 L);

  const Proc& p_;
  const ViewOpt& o_;
  const Setting& s_;
  Outline out_;
  qint32 curLv_ = 0, staLv_ = 0;
  bool skp_ = false, end_ = false;
  QString pndCm_;
  qint32 pndLn_ = 0;
  QString lstTx_, opnWd_;
  QString calLn_ = QStringLiteral(" ");
  QString refTx_;
  QSet<QString> cmtCl_;
  QString lstCl_;
  qint32 lstLn_ = 0;
};

Outline Scan::run() {
  const QString key = u'%' + p_.module + u'.' + p_.member + u'#';
  const qsizetype first = p_.refText.indexOf(key);
  if (first >= 0) {
    const qsizetype last = p_.refText.lastIndexOf(key);
    qsizetype e = p_.refText.indexOf(u'%', last + 1);
    if (e < 0) e = p_.refText.size();
    refTx_ = p_.refText.mid(first, e - first);
  }
  // The calls of the procedure: its own records hold every one of them.
  Mod_Ref::RefCur cur;
  cur.FrMdl = p_.module;
  cur.FrMem = p_.member;
  cur.RecPs = 1;
  while (!refTx_.isEmpty() && Mod_Ref::Set_Ref_Fld(refTx_, cur)) {
    calLn_ += cur.CalLn + u' ';
    out_.calls << cur.ToMem + u'\t' + cur.CalLn;
    cur.ToMdl.clear();
    cur.ToMem.clear();
    cur.RecPs = cur.NxtPs;
  }

  const qint32 lastLine = p_.memSL + p_.memCL - 1;
  qint32 start = p_.memSL;
  if (o_.sc == 0) {
    qint32 i = p_.memSL;
    for (; i < lastLine; ++i) {
      const QString line = p_.line(i);
      const QString s = QString(line).remove(u'\'');
      if (!s.startsWith(u'#') && vb::Trim(s).size() > 1) addHit(line, i - p_.memSL + 1, u'D');
      // The declaration is complete at its first line that is not continued, shown or not (a closing ")" alone
      // on its line ends it too).
      if (i >= p_.memBL && !rtrimmed(line).endsWith(u'_')) break;
    }
    start = i + 1;
  }
  QString buf;
  qint32 wrkLn = 0;
  for (qint32 a = start; a <= lastLine; ++a) {
    if (buf.isEmpty()) {
      wrkLn = a;
      buf = p_.line(a);
    } else {
      buf += kCrLf + p_.line(a);
    }
    if (!rtrimmed(buf).endsWith(QStringLiteral(" _"))) {
      if (wrkLn > p_.memBL) {
        Del_Label(buf);
        classify(buf, wrkLn);
      }
      buf.clear();
    }
  }
  return std::move(out_);
}

void Scan::addHit(const QString& text, qint32 line, QChar kind) {
  VB_PLACE("Frm_Control -> Set_Hit_Lst");
  if (skp_ || end_) return;
  // Blanks only: a TAB or a full-width blank is code.
  const QString r = vb::Trim(text);
  if (r.isEmpty() && (o_.sl == 0 || lstTx_.isEmpty())) return;
  lstTx_ = r;
  const QStringList lines = r.isEmpty() ? QStringList{QStringLiteral(" ")} : text.split(kCrLf);
  const int step = s_.idtCn;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString l = lines.at(i);
    if (kind != u'D') {
      const int m = step * curLv_ + 1;
      if (vb::Trim(l).isEmpty()) l = QString(m, u' ');
      int b = 0;
      while (b < l.size() && l.at(b) == u' ') ++b;
      for (int c = step + 1; c <= m && c <= b; c += step)
        if (l.at(c - 1) == u' ') l[c - 1] = u'|';
    }
    const qint32 n = line + qint32(i);
    QString number;
    if (s_.dspLN < 2) {
      if (kind.isNull()) number = QStringLiteral("%1|").arg(s_.dspLN == 0 ? p_.staLn + n - 1 : n, 5);
      else number = QStringLiteral("     |");
    }
    out_.hits << u' ' + number + l + u'\t' + five(n) + u'\t' + five(kind.isNull() ? line : 0);
  }
}

QString Scan::calleeLine(const QString& buf, qint32 L) {
  qsizetype bar = refTx_.indexOf(u'|' + five(L));
  if (bar < 0) {
    const qsizetype at = refTx_.indexOf(u' ' + five(L));
    if (at >= 0) bar = refTx_.lastIndexOf(u'|', at);
  }
  if (bar < 0) return {};
  const qsizetype hash = refTx_.lastIndexOf(u'#', bar);
  if (hash < 0) return {};
  const QStringList callee = refTx_.mid(hash + 1, bar - hash - 1).split(u'.');
  const QString m = callee.value(0), c = callee.value(1);
  QString line;
  if (!(c == lstCl_ && L <= lstLn_ + 1) && !(s_.rcmDs == 1 && cmtCl_.contains(m + c))) {
    const QString comment = p_.comment ? p_.comment(m, c) : QString();
    const qsizetype p = buf.indexOf(c);
    if (!comment.isEmpty() && p > 0) {
      const qsizetype lf = buf.lastIndexOf(kCrLf, p);
      const qsizetype s = lf < 0 ? 0 : lf + 2;
      line = QString(vb::LenB932(buf.mid(s, p - s)), u' ') + QStringLiteral("'→") + comment;
    }
    if (s_.rcmDs == 1) cmtCl_.insert(m + c);
  }
  lstCl_ = c;
  lstLn_ = L;
  return line;
}

void Scan::classify(const QString& buf, qint32 wrkLn) {
  VB_PLACE("Frm_Control -> Chk_Inst");
  const qint32 L = wrkLn - p_.memSL + 1;
  const QString T = vb::Trim(buf);
  if (o_.sc == 1) skp_ = wrkLn + buf.count(kCrLf) < o_.nl;
  if (T.isEmpty()) {
    if (o_.st == 1 || o_.st == 2) return;
    addHit(buf, L, QChar());
    pndCm_.clear();
    return;
  }
  if (T.startsWith(QStringLiteral("'''"))) {
    out_.mk = 255;
    if (!(o_.co == 1 && o_.st == 3)) {
      pndCm_.clear();
      return;
    }
  }
  if (T.startsWith(u'\'')) {
    const int n = T.endsWith(QStringLiteral("①")) ? 2 : T.endsWith(QStringLiteral("②")) ? 3 : 1;
    if (n == 1) {
      if (o_.dc[1] != 0) {
        out_.cf[1] = true;
        addHit(buf, L, QChar());
      } else {
        pndCm_ = buf;
        pndLn_ = L;
      }
    } else {
      out_.cf[size_t(n)] = true;
      if (o_.dc[size_t(n)] != 0) addHit(buf, L, QChar());
    }
    return;
  }
  Mod_Ref::MRf_Sentc = T;
  Mod_Ref::Sep_Comment();
  const QString S = vb::Trim(Mod_Ref::MRf_Sentc);
  const QStringList words = S.split(u' ');
  const QString w1 = words.value(0), w2 = words.value(1), wz = words.isEmpty() ? QString() : words.last();

  bool control = false, opens = false, closes = false;
  if (oneOf(w1, {"If", "Select", "For", "Do", "While", "With"})) {
    control = true;
    opens = !(w1 == u"If" && wz != u"Then");
  } else if ((w1 == u"End" && oneOf(w2, {"If", "Select", "With"})) || oneOf(w1, {"Next", "Loop", "Wend"})) {
    control = closes = true;
  } else if ((w1 == u"Exit" || w1 == u"End") && oneOf(w2, {"Sub", "Function", "Property"})) {
    control = true;
  } else if (oneOf(w1, {"Else", "ElseIf", "Case"})) {
    control = true;
    opens = w1 == u"Case" && opnWd_ == u"Select";
  } else if ((oneOf(w1, {"On", "GoTo"}) && s_.stOpt0 == 1) || (w1.startsWith(u'#') && s_.stOpt1 == 1)) {
    control = true;
  } else if (w1.endsWith(u':') && (o_.st == 0 || o_.st == 3)) {
    control = true;
  } else if (o_.st == 3) {
    control = true;
  }
  const bool noWords = o_.em == u"\t";
  const bool emphasised = !noWords && Chk_Sel_Wrd(S, o_.em);
  const bool call = o_.rs == 1 && calLn_.contains(u' ' + five(L) + u' ');
  QString callee;
  if (o_.rc == 1 && call) callee = calleeLine(buf, L);
  if (opens) {
    ++curLv_;
    opnWd_ = w1;
  }
  bool shown = false;
  if (o_.st == 1) shown = call || emphasised;
  else if (o_.st == 2) shown = emphasised;
  else shown = ((noWords || o_.so == 1) && (control || call)) || emphasised;
  if (shown && curLv_ <= o_.dspLv) {
    if (!pndCm_.isEmpty()) {
      out_.cf[0] = true;
      if (o_.dc[0] != 0) addHit(pndCm_, pndLn_, QChar());
    }
    addHit(buf, L, QChar());
    if (!callee.isEmpty()) addHit(callee, L, u'R');
  } else if (!pndCm_.isEmpty()) {
    out_.cf[1] = true;
  }
  if (closes) {
    curLv_ -= w2 == u"Select" ? 2 : 1;
    if (o_.sc == 1 && !skp_ && curLv_ < staLv_) end_ = true;
  }
  if (curLv_ < 0) curLv_ = 0;
  if (curLv_ > out_.maxLv) out_.maxLv = curLv_;
  if (staLv_ == 0 && !skp_) staLv_ = curLv_;
  pndCm_.clear();
}

}  // namespace

Setting Setting::fromSettings() {
  namespace SI = store::SI;
  const auto& si = Mod_SysInf::SysInf;
  Setting s;
  s.stOpt0 = si.get(SI::StOpt0) == 1 ? 1 : 0;
  s.stOpt1 = si.get(SI::StOpt1) == 1 ? 1 : 0;
  s.rcmDs = si.get(SI::RCmDs) == 1 ? 1 : 0;
  s.idtCn = qBound(2, int(si.get(SI::IdtCn)), 8);
  s.dspLN = qBound(0, int(si.get(SI::DspLN)), 2);
  return s;
}

bool Src_Proc(const QString& module, const QString& member, Proc& out) {
  using namespace Mod_Ref;
  out = Proc{};
  if (module.isEmpty() || member.isEmpty() || member == u"%Declare" || !Chk_Mdl_Typ(module)) return false;
  MRf_MdlNm = module;
  MRf_MemNm = member;
  if (!Get_CMm_Inf()) return false;
  const vbe::VBComponent* c = Srv_Cmp_Of(module);
  if (!c || MRf_MemCL < 1 || MRf_MemSL < 1) return false;
  out.module = module;
  out.member = member;
  out.memSL = MRf_MemSL;
  out.memBL = MRf_MemBL;
  out.memCL = MRf_MemCL;
  out.code = c->CodeModule()->Lines(MRf_MemSL, MRf_MemCL).split(kCrLf);
  out.staLn = Mod_Sub::Set_Mem_Fld(module, member) && MRf_StaLn > 0 ? MRf_StaLn : out.memSL;
  if (const QString* text = MRf_RefCl.find(module)) out.refText = *text;
  out.comment = [](const QString& m, const QString& c) {
    return Mod_Sub::Set_Mem_Fld(m, c) ? Mod_Ref::MRf_MemCm : QString();
  };
  return true;
}

Outline Src_Scan(const Proc& proc, const ViewOpt& opt, const Setting& set) {
  Scan scan(proc, opt, set);
  return scan.run();
}

bool Chk_Sel_Wrd(const QString& statement, const QString& words) {
  if (words == u"\t") return false;
  for (const QString& w : words.split(u'\t')) {
    if (w.isEmpty()) continue;
    for (qsizetype p = statement.indexOf(w); p >= 0; p = statement.indexOf(w, p + w.size())) {
      const qsizetype e = p + w.size();
      const bool after = e >= statement.size() || kBounds.contains(statement.at(e)) || kTypeChars.contains(statement.at(e));
      const bool before = p == 0 || kBounds.contains(statement.at(p - 1));
      if (after && before) return true;
    }
  }
  return false;
}

QString Hit_Fld(const QString& item, int n) {
  const qsizetype b = item.lastIndexOf(u'\t');
  const qsizetype a = b > 0 ? item.lastIndexOf(u'\t', b - 1) : -1;
  if (a < 0) return n == 0 ? item.left(b < 0 ? item.size() : b) : QString();
  if (n == 0) return item.left(a);
  return n == 1 ? item.mid(a + 1, b - a - 1) : item.mid(b + 1);
}

}  // namespace Ctl_Out
