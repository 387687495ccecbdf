// The matchers decided by a statement's structure: procedure calls, accesses through a With target, variable and
// constant definitions, Type and Enum blocks, and compiler directives.
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/ref_registers.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

namespace Src_Eng {

using namespace Mod_Ref;
using Mod_Search::View;
using namespace src_detail;

namespace {

const QString kWithLimit = QStringLiteral("修飾の制限数(10)を超過しました。");
constexpr QChar kNul = QChar(0);

// The parser's view of the statement (mode 9: nothing recorded).
void ParseDefinition() {
  MRf_Sentc = OneLine();
  Chk_Def_Inf(9, MRf_MdlNm);
}

// A Const statement that declares several constants: a comma or a colon outside parentheses and literals after
// its first definition.
bool ManyConstants(const QString& statement) {
  MRf_Sentc = statement;
  Sep_Comment();
  const QString s = MRf_Sentc;
  const qsizetype at = s.indexOf(QStringLiteral("Const "));
  if (at < 0) return false;
  int depth = 0;
  bool literal = false;
  for (qsizetype i = at + 6; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"') literal = !literal;
    else if (literal) continue;
    else if (c == u'(') ++depth;
    else if (c == u')') depth = qMax(0, depth - 1);
    else if (depth == 0 && (c == u',' || c == u':')) return true;
  }
  return false;
}

}  // namespace

void Chk_Call() {
  VB_PLACE("Frm_Search -> Chk_Call");
  if (FVl_CalRc.isEmpty()) return;
  const QString t = TrimmedStmt();
  if (IsComment(t)) return;
  MRf_Sentc = u' ' + t + u' ';
  Sep_Comment();
  const QString s = MRf_Sentc;
  if (MRf_WrkLn == MRf_MemBL) return;
  if (s.startsWith(QStringLiteral("On ")) || s.startsWith(QStringLiteral("End ")) || s.startsWith(QStringLiteral("Exit ")))
    return;
  if (s.size() < MRf_MLLen) return;
  const QString line = QStringLiteral("%1").arg(MRf_WrkLn - MRf_MemSL + 1, 5, 10, QLatin1Char('0'));
  RefCur cur;
  cur.FrMdl = MRf_MdlNm;
  cur.FrMem = MRf_MemNm;
  cur.RecPs = 1;
  bool hit = false;
  while (Set_Ref_Fld(FVl_CalRc, cur)) {
    if (cur.CalLn.split(u' ').contains(line)) {
      MRf_EmpWd += cur.ToMem + u'\t';
      hit = true;
    }
    cur.RecPs = cur.NxtPs;
    cur.ToMdl.clear();
    cur.ToMem.clear();
  }
  if (hit) {
    MRf_EmpWd.chop(1);
    Set_Hit_Lst();
  }
}

void Chk_With() {
  VB_PLACE("Frm_Search -> Chk_With");
  const QString s = TrimmedStmt() + u' ';
  if (s.startsWith(u'\'')) return;
  const QString w = MMn_SWord.value(0);
  int& d = FVl_WthDp;
  const QString entry = QStringLiteral("%1").arg(MRf_WrkLn, 5, 10, QLatin1Char('0')) + MRf_TxtBf + kNul;
  if (s.startsWith(QStringLiteral("With "))) {
    const int b = vb::InStr(6, s, QStringLiteral(" "));
    if (b < 7) return;
    const QString o = vb::Mid(s, 6, b - 6);
    if (o.startsWith(u'.')) {
      if (d == 0) return;
      FVl_WthLs[size_t(d)] += kNul + o;
      FVl_WthPd[size_t(d)] += entry;
    } else {
      if (d == 10) Srv_Sft_Err(kWithLimit);
      ++d;
      FVl_WthLs[size_t(d)] = o;
      FVl_WthPd[size_t(d)] = entry;
    }
    return;
  }
  if (s.startsWith(QStringLiteral("End With "))) {
    if (d == 0) return;
    QString& level = FVl_WthLs[size_t(d)];
    if (level.contains(kNul)) {
      level.truncate(level.lastIndexOf(kNul));
      QString& pd = FVl_WthPd[size_t(d)];
      if (!pd.isEmpty()) {
        const qsizetype lastNul = pd.lastIndexOf(kNul);
        const qsizetype prevNul = lastNul > 0 ? pd.lastIndexOf(kNul, lastNul - 1) : -1;
        pd.truncate(prevNul < 0 ? 0 : prevNul + 1);
      }
    } else {
      level.clear();
      FVl_WthPd[size_t(d)].clear();
      --d;
    }
    return;
  }
  if (d == 0 || !s.contains(u'.') || w.isEmpty() || w.contains(u'.')) return;
  static const QString delims = QStringLiteral(" ()[]!.:,'\"");
  static const QString suffix = QStringLiteral("%&!#$@");
  for (QString t : s.split(u' ')) {
    const qsizetype k = t.indexOf(u'.');
    if (k > 0 && t[k - 1] == u'(' && !(k + 1 < t.size() && t[k + 1].isDigit())) t = t.mid(k);
    qsizetype c = t.indexOf(u',', 1);
    if (c > 0) t.truncate(c);
    c = t.indexOf(u'(', 1);
    if (c > 0) t.truncate(c);
    while (t.endsWith(u')') && t.size() > 1) {
      if (t[t.size() - 2] == u')') {
        t.chop(1);
        continue;
      }
      if (!t.contains(u'(')) t.chop(1);
      break;
    }
    if (t.size() <= 1 || !t.startsWith(u'.')) continue;
    const QString q = QString(FVl_WthLs[size_t(d)]).remove(kNul) + t;
    const int m = vb::InStr(1, q, w, vb::Compare::Text);
    if (m == 0) continue;
    const int len = int(w.size());
    const QChar before = m == 1 ? QChar(u' ') : q[m - 2];
    const QChar after = m - 1 + len >= q.size() ? QChar(u' ') : q[m - 1 + len];
    if (!delims.contains(before) || !(delims.contains(after) || suffix.contains(after))) continue;
    const int dot = vb::InStr(m, q, QStringLiteral("."));
    const bool through = dot == m + len || (dot == 0 && m - 1 + len == q.size());
    if (!through) continue;
    const QString stmt = MRf_TxtBf;
    const int first = MRf_WrkLn;
    const QString pending = FVl_WthPd[size_t(d)];
    for (const QString& e : pending.split(kNul, Qt::SkipEmptyParts)) {
      MRf_WrkLn = e.left(5).toInt();
      MRf_TxtBf = e.mid(5);
      MRf_EmpWd.clear();
      Set_Hit_Lst();
    }
    FVl_WthPd[size_t(d)].clear();
    MRf_TxtBf = stmt;
    MRf_WrkLn = first;
    MRf_EmpWd.clear();
    Set_Hit_Lst();
    return;
  }
}

namespace {

// The scope table of the definition kinds; true when the definition is reported.
bool InScope(bool constants) {
  const Mod_Search::SrcSlot& v = View();
  const QString& sc = MRf_DefSc;
  if (sc == u"1") return true;
  if (sc == u"2") return MRf_MdlNm == v.MMn_SVwSM;
  if (sc == u"3") return !constants && MRf_MdlNm == v.MMn_SVwSM;
  if (sc == u"4") {
    if (v.MMn_SVwKd == 11 || v.MMn_SVwKd == 12) return true;
    return MRf_MdlNm == v.MMn_SVwSM && MRf_MemNm == v.MMn_SVwSP;
  }
  return false;
}

}  // namespace

void Chk_Value() {
  VB_PLACE("Frm_Search -> Chk_Value");
  ParseDefinition();
  if (!(MRf_DefKd == u"5" || MRf_DefKd == u"7" || MRf_DefKd == u"V")) return;
  if (!InScope(false)) return;
  if (View().MMn_SVwKd == 11 && !MRf_MulDf) return;
  MRf_EmpWd = MRf_DefNm;
  Set_Hit_Lst();
}

void Chk_Const() {
  VB_PLACE("Frm_Search -> Chk_Const");
  ParseDefinition();
  if (MRf_DefKd != u"6") return;
  if (!InScope(true)) return;
  const QString name = MRf_DefNm;
  // The parser judges several names for variable statements only; constants are judged here.
  if (View().MMn_SVwKd == 12 && !MRf_MulDf && !ManyConstants(OneLine())) return;
  MRf_EmpWd = name;
  Set_Hit_Lst();
}

namespace {

void Block(const QString& kindCode, const QString& endWord) {
  MRf_Sentc = OneLine();
  const QString s = MRf_Sentc;
  if (FVl_BlkFg) {
    Set_Hit_Lst();
  } else {
    ParseDefinition();
    if (MRf_DefKd != kindCode || !(MRf_DefSc == u"1" || MRf_DefSc == u"2")) return;
    MRf_EmpWd = MRf_DefNm;
    Set_Hit_Lst();
    FVl_BlkFg = true;
  }
  if (s.startsWith(endWord)) FVl_BlkFg = false;
}

}  // namespace

void Chk_Type() {
  VB_PLACE("Frm_Search -> Chk_Type");
  Block(QStringLiteral("8"), QStringLiteral("End Type"));
}

void Chk_Enum() {
  VB_PLACE("Frm_Search -> Chk_Enum");
  Block(QStringLiteral("N"), QStringLiteral("End Enum"));
}

void Chk_Delec() {
  VB_PLACE("Frm_Search -> Chk_Delec");
  const QString t = TrimmedStmt();
  if (t.startsWith(u'#') || FVl_BlkFg) Set_Hit_Lst();
  if (t.startsWith(QStringLiteral("#If "))) {
    FVl_BlkFg = true;
    ++FVl_DirLv;
  }
  if (t.startsWith(QStringLiteral("#End "))) {
    --FVl_DirLv;
    if (FVl_DirLv <= 0) {
      FVl_BlkFg = false;
      FVl_DirLv = 0;
    }
  }
}

}  // namespace Src_Eng
