// The definition statement parser: Dim, Const, Static, Type, Enum, WithEvents, Event and scope-word variables
// read into the definition registers, with every further name of a multi-name statement, the member lines of
// Type and Enum blocks, type characters and object-variable records.
#include "core/analysis/anl_internal.h"
#include "core/analysis/mod_ref.h"
#include "core/services/sub_position.h"

#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"

#include <cmath>
#include <limits>

namespace Mod_Ref {

using namespace detail;

namespace {

QString DefRecText() {
  return MRf_DefNm + u'\t' + MRf_DefSc + u'\t' + MRf_DefKd + u'\t' + MRf_DefTp + u'\t' + MRf_DefDm + u'\t' +
         FieldText(MRf_DefVl) + u'\t' + MRf_DefCm + u'\t' + MRf_MdlNm + u'\t' + QString::number(MRf_WrkLn);
}

// "(...)" with its blanks removed, "()" for an empty pair, or nothing when there is no pair.
QString Dimensions(const QString& s, const QString& empty) {
  const int o = InStr(s, u"(");
  if (o == 0) return QString();
  const int cl = InStr(o, s, u")");
  if (cl == 0) return QString();
  if (o + 1 < cl) return u'(' + Mid(s, o + 1, cl - o - 1).remove(u' ') + u')';
  return empty;
}

void RemoveNew(QString& s) {
  const int i = InStr(s, u" New ");
  if (i > 0) s = Left(s, i - 1) + Mid(s, i + 4);
}

// The word after " As " up to the next blank, the blanks before it skipped (a continued line joined after " As _"
// brings its indent along); empty when there is no " As " or no blank after the word.
QString WordAfterAs(const QString& s) {
  const int a = InStr(s, u" As ");
  if (a == 0) return QString();
  int b = a + 4;
  while (b <= s.size() && s[b - 1] == u' ') ++b;
  const int e = InStr(b, s, u" ");
  return e > b ? Mid(s, b, e - b) : QString();
}

// Blanks out "(...)" groups and then "..." literals from position c on.
void MaskGroups(QString& m, int c, QChar open, QChar close) {
  int from = c;
  while (true) {
    const int o = InStr(from, m, QStringView(&open, 1));
    if (o == 0) return;
    const int e = InStr(o + 1, m, QStringView(&close, 1));
    if (e == 0) return;
    for (int i = o; i <= e; ++i) m[i - 1] = u' ';
    from = o + 1;
  }
}

bool IsDimKind(const QString& k) { return Is(k, u"5") || Is(k, u"7") || Is(k, u"V"); }

// Set_DSc_Inf over a piece read in place.
void SetDefinitionOf(QStringView piece, const QString& module, int mode);

void StoreRecords(int mode) {
  if (mode == 1 || mode == 2) {
    if (MRf_DefCl) MRf_DefCl->append(DefRecText());
    if (mode == 1) Set_RCk_Inf(QStringLiteral("V"));
  }
}

}  // namespace

void Chk_Def_Inf(int mode, const QString& module) try {
  clearDefinitionFields();
  MRf_MulDf = false;

  Del_Label(MRf_Sentc);
  Sep_Comment();
  QString s = MRf_Sentc + u' ';
  MRf_DefCm = FieldText(Trim(QString(MRf_SntCm).remove(u'\'')));

  int p = InStr(s, u" ");
  if (p < 4) return;
  const QStringView w1 = QStringView(s).left(p - 1);
  if (Is(w1, u"Private")) MRf_DefSc = QStringLiteral("2");
  else if (Is(w1, u"Public") || Is(w1, u"Global")) MRf_DefSc = QStringLiteral("1");
  else if (Is(w1, u"Friend")) MRf_DefSc = QStringLiteral("3");
  else p = 0;

  int c = p + 1;
  const int q = InStr(c, s, u" ");
  if (q == 0) return;
  const QStringView w2 = QStringView(s).mid(c - 1, q - c);
  QString& kd = MRf_DefKd;
  if (Is(w2, u"Dim")) kd = QStringLiteral("5");
  else if (Is(w2, u"Const")) kd = QStringLiteral("6");
  else if (Is(w2, u"Static")) kd = QStringLiteral("7");
  else if (Is(w2, u"Type")) kd = QStringLiteral("8");
  else if (Is(w2, u"Enum")) kd = QStringLiteral("N");
  else if (Is(w2, u"WithEvents")) kd = QStringLiteral("9");
  else if (Is(w2, u"Event") || Is(w2, u"Events")) kd = QStringLiteral("E");
  else if (Is(w2, u"Sub") || Is(w2, u"Function") || Is(w2, u"Property") || Is(w2, u"Declare")) return;
  else if (MRf_DefSc.isEmpty()) return;
  else kd = QStringLiteral("V");
  if (!Is(kd, u"V")) c = q + 1;
  if (InStr(c, s, u" ") == 0 && c > s.size()) return;

  if (MRf_DefSc.isEmpty()) {
    // Inside the reference pass the statement is always a procedure's, and the work line is not this one's.
    if (mode == 3) MRf_DefSc = QStringLiteral("4");
    else MRf_DefSc = ScopeOfWorkLine();
  }

  QString m, r;
  QStringView rm;  // the rest of the statement with its groups and literals blanked out, in m
  if (IsDimKind(kd)) {
    m = s;
    MaskGroups(m, c, u'(', u')');
    MaskGroups(m, c, u'"', u'"');
    int k = InStr(m, u",");
    if (k == 0) k = InStr(m, u":");
    if (k > 0) {
      MRf_MulDf = true;
      rm = QStringView(m).mid(k);
      r = Mid(s, k + 1);
      s = Left(s, k - 1) + u' ';
    }
    MRf_DefDm = Dimensions(s, QStringLiteral("()"));
  }
  RemoveNew(s);

  if (Is(kd, u"8")) MRf_DefTp = QStringLiteral("Type");
  else if (Is(kd, u"N")) MRf_DefTp = QStringLiteral("Enum");
  else if (Is(kd, u"E")) MRf_DefTp = QStringLiteral("Event");
  else {
    const QString type = WordAfterAs(s);
    if (!type.isEmpty()) MRf_DefTp = type;
    if (MRf_DefTp.endsWith(u':')) MRf_DefTp.chop(1);
  }

  if (Is(kd, u"6")) {
    const int e = InStr(s, u" = ");
    if (e > 0) {
      MRf_DefVl = RTrim(Mid(s, e + 3));
      if (MRf_DefVl.endsWith(u':')) MRf_DefVl.chop(1);
    }
  } else if (Is(kd, u"E")) {
    const int o = InStr(s, u"(");
    const int cl = o > 0 ? InStr(o, s, u")") : 0;
    if (o > 0 && cl > 0) MRf_DefVl = Mid(s, o, cl - o + 1);
  }

  int b = InStr(c, s, u" ");
  const int par = InStr(c, s, u"(");
  if (par > 0 && par < b) b = par;
  MRf_DefNm = Mid(s, c, b - c);

  if (MRf_DefTp.isEmpty()) {
    MRf_DefTp = Rev_Pic_Val(MRf_DefNm);
    if (MRf_DefTp.isEmpty() && !Is(kd, u"6")) MRf_DefTp = QStringLiteral("Variant");
  }

  if (mode == 1 || mode == 2) {
    StoreRecords(mode);
  } else if (mode == 3) {
    if (IsDimKind(kd)) Chk_Cls_Inf(s, 1, module);
  } else {
    return;
  }

  if (MRf_MulDf) {
    // A ":" ends the names (its place is blanked in the names; the masked text keeps no comma there anyway).
    const qsizetype colon = rm.indexOf(u':');
    if (colon >= 0 && colon < r.size()) r[colon] = u' ';
    for (qsizetype i = 0; i < rm.size() && i < r.size(); ++i)
      if (rm[i] == u',') r[i] = QChar(0);
    // The names between the commas, read in place as a split at them would give them.
    const QStringView names(r);
    for (qsizetype from = 0;;) {
      const qsizetype at = names.indexOf(QChar(0), from);
      SetDefinitionOf(at < 0 ? names.mid(from) : names.mid(from, at - from), module, mode);
      if (at < 0) break;
      from = at + 1;
    }
  }
} ANL_FAIL_PLACE("Mod_Ref -> Chk_Def_Inf", QStringLiteral(" Sentence=(") + MRf_Sentc + u')')

void Set_DSc_Inf(const QString& piece, const QString& module, int mode) { SetDefinitionOf(piece, module, mode); }

namespace {
void SetDefinitionOf(QStringView piece, const QString& module, int mode) try {
  MRf_DefTp.clear();
  MRf_DefDm.clear();
  MRf_DefVl.clear();
  qsizetype b0 = 0, e0 = piece.size();
  while (b0 < e0 && piece[b0] == u' ') ++b0;
  while (e0 > b0 && piece[e0 - 1] == u' ') --e0;
  QString t;
  t.reserve(e0 - b0 + 1);
  t.append(piece.mid(b0, e0 - b0));
  t.append(u' ');
  RemoveNew(t);
  MRf_DefDm = Dimensions(t, QStringLiteral("()"));
  if (const QString type = WordAfterAs(t); !type.isEmpty()) MRf_DefTp = type;
  int b = InStr(t, u" ");
  const int par = InStr(t, u"(");
  if (par > 0 && par < b) b = par;
  MRf_DefNm = Left(t, b - 1);
  if (MRf_DefTp.isEmpty()) {
    MRf_DefTp = Rev_Pic_Val(MRf_DefNm);
    if (MRf_DefTp.isEmpty() && !Is(MRf_DefKd, u"6")) MRf_DefTp = QStringLiteral("Variant");
  }
  if (mode == 1 || mode == 2) {
    StoreRecords(mode);
  } else if (mode == 3 && IsDimKind(MRf_DefKd)) {
    Chk_Cls_Inf(t, 1, module);
  }
} ANL_FAIL_PLACE("Mod_Ref -> Set_DSc_Inf", QStringLiteral(" Sentence=(") + piece.toString() + u')')
}  // namespace

QString Rev_Pic_Val(QString& name) {
  if (name.size() < 2) return QString();
  QString type;
  switch (name.back().unicode()) {
    case u'%': type = QStringLiteral("Integer"); break;
    case u'&': type = QStringLiteral("Long"); break;
    case u'@': type = QStringLiteral("Currency"); break;
    case u'!': type = QStringLiteral("Single"); break;
    case u'#': type = QStringLiteral("Double"); break;
    case u'$': type = QStringLiteral("String"); break;
    default: return QString();
  }
  name.chop(1);
  return type;
}

QString Chk_InV_Typ(const QString& type) {
  if (IsAnalysedComponent(type)) return QStringLiteral("1");
  if (Is(type, u"UserForm") || Is(type, u"Form") || Is(type, u"Object")) return QStringLiteral("2");
  return QString();
}

void Set_RCk_Inf(const QString& origin) {
  VB_PLACE("Mod_Ref -> Set_RCk_Inf");
  const QString kind = Is(origin, u"F") ? QStringLiteral("1") : Chk_InV_Typ(MRf_DefTp);
  if (kind.isEmpty() || !MRf_InVCl) return;
  const QString cls = Is(kind, u"1") ? MRf_DefTp : QString();
  MRf_InVCl->append(MRf_DefNm + u'\t' + MRf_MdlNm + u'\t' + MRf_DefSc + u'\t' + kind + u'\t' + origin + u'\t' + cls);
}

void Chk_Typ_Inf() try {
  MRf_TMbNm.clear();
  MRf_TMbTp.clear();
  MRf_TMbDm.clear();
  MRf_TMbCm.clear();
  if (Trim(MRf_Sentc).startsWith(u'\'')) return;
  Sep_Comment();
  if (MRf_Sentc.isEmpty()) return;
  MRf_TMbCm = FieldText(Trim(QString(MRf_SntCm).remove(u'\'')));
  const QString t = MRf_Sentc + u' ';
  MRf_TMbDm = Dimensions(t, QStringLiteral("(?)"));
  MRf_TMbTp = WordAfterAs(t);
  const int par = InStr(t, u"(");
  MRf_TMbNm = par > 0 ? Left(t, par - 1) : Left(t, InStr(t, u" ") - 1);
  if (MRf_TMbTp.isEmpty()) MRf_TMbTp = Rev_Pic_Val(MRf_TMbNm);
} ANL_FAIL_PLACE("Mod_Ref -> Chk_Typ_Inf", QStringLiteral(" Sentence=(") + MRf_Sentc + u')')

void Chk_Enm_Inf() try {
  MRf_EMbNm.clear();
  MRf_EMbCm.clear();
  MRf_EMbVl = 0;
  if (Trim(MRf_Sentc).startsWith(u'\'')) return;
  Sep_Comment();
  if (MRf_Sentc.isEmpty()) return;
  MRf_EMbCm = FieldText(Trim(QString(MRf_SntCm).remove(u'\'')));
  const QString t = MRf_Sentc + u' ';
  const int e = InStr(t, u" = ");
  if (e > 0) {
    // Values beyond the 32-bit range are held at its nearest end.
    double v = std::nearbyint(vb::Val(RTrim(Mid(t, e + 3))));
    v = std::min(std::max(v, double(std::numeric_limits<qint32>::min())), double(std::numeric_limits<qint32>::max()));
    MRf_EnmCt = qint32(v);
  } else {
    MRf_EnmCt = MRf_EnmCt == std::numeric_limits<qint32>::max() ? MRf_EnmCt : MRf_EnmCt + 1;
  }
  MRf_EMbVl = MRf_EnmCt;
  MRf_EMbNm = Left(t, InStr(t, u" ") - 1);
} ANL_FAIL_PLACE("Mod_Ref -> Chk_Enm_Inf", QStringLiteral(" Sentence=(") + MRf_Sentc + u')')

}  // namespace Mod_Ref
