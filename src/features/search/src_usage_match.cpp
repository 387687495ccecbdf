// The matchers of how definitions and arguments are used: candidate definitions of the two-pass kinds, the marks
// and hits of their uses, and the arguments assigned or left unused in a member.
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/anl_collection.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_text.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"

namespace Src_Eng {


using namespace Mod_Ref;
using Mod_Search::View;
using namespace src_detail;

namespace {

// Kinds outside this switch fit no definition, so Chk_ValCs returns before it adds a candidate for
// them.
bool FitsKind(int kind, const QString& kd) {
  const bool variable = kd == u"5" || kd == u"7" || kd == u"9" || kd == u"V";
  switch (kind) {
    case 7: case 14: case 15: case 16: case 19: return variable;
    case 10: return kd == u"6";
    case 22: return kd == u"8";
    case 23: return kd == u"N";
    default: return false;
  }
}

// Set_Mdl_Fld loads the registers for the module, MRf_MdlTp among them; MRf_MdlNm alone is put
// back afterwards.
bool StandardOrClass(const QString& module) {
  const QString keepMd = MRf_MdlNm;
  Set_Mdl_Fld(module);
  const bool r = MRf_MdlTp == u"1" || MRf_MdlTp == u"2";
  MRf_MdlNm = keepMd;
  return r;
}

// Candidate numbers start at 1, which leaves 0 free to mean that the key is unknown.
int Lookup(const QString& key) {
  const int* n = FVl_CndKy().find(key);
  return n ? *n : 0;
}

// The ranges cover ASCII punctuation. Letters, digits and non-ASCII characters pass, while the
// lone "_" of a continued line (code 95) is dropped.
bool IsExcludedStart(QChar c) {
  const ushort u = c.unicode();
  return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}

}  // namespace

// First pass of the two-pass kinds: turns the definitions of one statement into numbered
// candidates. The registers are copied first because the calls below work through the same
// globals.
void Chk_ValCs() {
  VB_PLACE("Frm_Search -> Chk_ValCs");
  const int kind = View().MMn_SVwKd;
  const QString module = MRf_MdlNm, member = MRf_MemNm, text = MRf_TxtBf;
  const qint32 memSL = MRf_MemSL, line = MRf_WrkLn;
  MRf_Sentc = OneLine();
  QStringList defs;
  MRf_DefCl = &defs;
  // MRf_DefCl points at a local list, so the guard clears it on every way out, including the early
  // return and an exception.
  struct Release {
    ~Release() { MRf_DefCl = nullptr; }
  } release;
  Chk_Def_Inf(2, module);
  if (!FitsKind(kind, MRf_DefKd)) return;
  for (const QString& rec : std::as_const(defs)) {
    Set_VCs_Inf(rec);
    MRf_MdlNm = module;
    MRf_WrkLn = line;
    const QString name = MRf_DefNm, sc = MRf_DefSc;
    QString key;
    bool collect = false;
    if (sc == u"1") {
      collect = kind == 7 || kind == 10 || kind == 14 || kind == 19 || kind == 22 || kind == 23 ||
                (kind == 15 && module == View().MMn_SVwSM);
      // The key encodes the reach of the name. Total in Mod1 becomes "Total" when project-wide,
      // "TotalMod1" for the module and "TotalMod1Calc" inside Calc. Chk_Refer builds the same
      // strings for its lookups, so both must change together.
      key = StandardOrClass(module) ? name : name + module;
      if (kind == 7 || kind == 10) FVl_CndPb = true;
    } else if (sc == u"2" || sc == u"3") {
      collect = kind == 7 || kind == 10 || kind == 15 || kind == 19 || kind == 22 || kind == 23;
      key = name + module;
    } else if (sc == u"4") {
      collect = kind == 7 || kind == 10 || kind == 16 || kind == 19;
      key = name + module + member;
    }
    if (!collect) continue;
    // The number is the candidate's 1-based place in FVl_CndLs, taken before the record is
    // appended. A key that is already present adds no record, which keeps numbers and list in
    // step.
    if (FVl_CndKy().add(key, int(FVl_CndLs.size()) + 1)) {
      FVl_CndLs << Srv_Str_Txt(module, member, memSL, line, text, name, MRf_DefKd);
      FVl_CndKy().names.add(name, 1);
    }
  }
  MRf_MdlNm = module;
  MRf_MemNm = member;
  MRf_WrkLn = line;
}

void Chk_Refer() {
  if (Edition.Chk_Refer) return Edition.Chk_Refer();
  Chk_Refer(RefRules{});
}

// Second pass: splits the statement into words and looks each one up among the candidates. Kinds
// 14, 15 and 16 report the statement with its words; the others only mark the candidate as used or
// assigned.
void Chk_Refer(const RefRules& rules) {
  VB_PLACE("Frm_Search -> Chk_Refer");
  const int kind = View().MMn_SVwKd;
  MRf_Sentc = OneLine();
  if (MRf_Sentc.isEmpty() || MRf_Sentc.startsWith(u'\'')) return;
  Sep_Comment();
  // The blanks at both ends let tests such as " With " match whole words at the edges, and put the
  // first word at position 2.
  QString s = u' ' + MRf_Sentc + u' ';
  int& d = FVl_WthDp;
  if (s.startsWith(QStringLiteral(" With "))) {
    const int b = vb::InStr(rules.withTargetEndFrom, s, QStringLiteral(" "));
    // In " With Form1 " the target starts at 7 and its closing blank is at 12, so Mid takes 5
    // characters. The statement then goes on to the word search, so the target's own words are
    // looked up too.
    if (b > 7) {
      if (d == 10) Srv_Sft_Err(QStringLiteral("修飾の制限数(10)を超過しました。"));
      ++d;
      FVl_WthLs[size_t(d)] = vb::Mid(s, 7, b - 7);
    }
  } else if (s.startsWith(QStringLiteral(" End With "))) {
    // An End With without an open With leaves the depth at 0.
    if (d > 0) FVl_WthLs[size_t(d--)].clear();
    return;
  }
  const int fb = vb::InStr(2, s, QStringLiteral(" "));
  const QString first = vb::Trim(vb::Mid(s, 2, fb - 2));
  if (first == u"End" || first == u"Else" || first == u"Exit" || first == u"On" || first == u"Const") return;
  if ((first == u"Dim" || first == u"Static") && kind != 22) return;
  if (kind == 22 && s.contains(QStringLiteral(" Type "))) return;
  // Each separator becomes exactly one blank, so positions in the text do not move. The dot stays
  // inside a word except for kinds 22 and 23.
  QString seps = QStringLiteral("(),");
  if (kind == 22 || kind == 23) seps += u'.';
  seps += QStringLiteral("!:");
  for (QChar& c : s)
    if (seps.contains(c)) c = u' ';
  MRf_Sentc = s;
  const QStringList words = s.split(u' ');
  const QString& mdl = MRf_MdlNm;
  const QString& mem = MRf_MemNm;
  const QString with = d > 0 ? FVl_WthLs[size_t(d)] : QString();
  const anl::KeyedCol<int>& names = FVl_CndKy().names;
  int pos = 1;
  bool hit = false;
  // The position advances in the loop header so that a skipped word still counts: the empty word
  // before the leading blank is at 1, the first real one at 2. Chk_Let_Sta needs this position.
  for (int i = 0; i < words.size(); pos += int(words[i].size()) + 1, ++i) {
    const QString& w = words[i];
    // A member access ".name" inside a With block names a member of the innermost With object: it is looked up
    // under that object alone, never as a variable of the procedure, the module or the project.
    const bool withMember = rules.withMembers && !with.isEmpty() && w.startsWith(u'.');
    if (w.isEmpty() || vb::IsNumericLiteral(w) || w.startsWith(u'"') || (IsExcludedStart(w[0]) && !withMember)) continue;
    QString word = w;
    // A type suffix is not part of the candidate's name: Total% is looked up as Total.
    if (QStringLiteral("%&!#$@").contains(word.back())) word.chop(1);
    if (word.isEmpty()) continue;
    if (!word.contains(u'.') && !names.find(word)) continue;  // most words name no candidate
    const QString p = i > 0 ? words[i - 1] : QString();
    const QString pBare = QString(p).remove(u'[').remove(u']');
    const QStringList parts = word.split(u'.');
    int n = 0;
    // Parts are tried from the right, so Mod1.Total tests Total before Mod1, and the first match
    // ends the search.
    for (int k = int(parts.size()) - 1; k >= 0 && n == 0; --k) {
      const QString& part = parts[k];
      if (part.isEmpty() || !names.find(part)) continue;
      if (withMember) {
        n = Lookup(part + with);
        continue;
      }
      // The lookups run from the narrowest reach outwards, so a local name hides one of the
      // module, and that one hides a project-wide name.
      n = Lookup(part + mdl + mem);
      if (!n) n = Lookup(part + mdl);
      if (!n && (rules.previousAfterGap ? i > 0 : !p.isEmpty())) n = Lookup(word + p);
      if (!n && !with.isEmpty()) n = Lookup(part + with);
      // In Forms!Main!Total the previous word is Main, which gives "TotalForm_Main", the key of a
      // definition in the module Form_Main.
      if (!n && rules.documentModules && !pBare.isEmpty()) n = Lookup(part + QStringLiteral("Form_") + pBare);
      if (!n && rules.documentModules && !pBare.isEmpty()) n = Lookup(part + QStringLiteral("Report_") + pBare);
      if (!n) n = Lookup(part);
    }
    if (!n) continue;
    if (kind == 14 || kind == 15 || kind == 16) {
      MRf_EmpWd += word + u'\t';
      hit = true;
    } else if (size_t(n) < FVl_CndMk.size()) {
      // The marks are bits, 2 for an assignment and 1 for another use, so a candidate with both
      // ends at 3.
      FVl_CndMk[size_t(n)] |= Chk_Let_Sta(s, pos) ? 2 : 1;
    }
  }
  if (hit) {
    MRf_EmpWd.chop(1);
    Set_Hit_Lst();
  }
}

void Chk_RfArg() {
  VB_PLACE("Frm_Search -> Chk_RfArg");
  // The member's header line names every argument itself and would otherwise count as a use.
  if (FVl_ArgLs.isEmpty() || MRf_MemKd == u"0" || MRf_WrkLn == MRf_MemBL) return;
  const QString t = TrimmedStmt();
  if (t.startsWith(u'\'')) return;
  vbPlace_.detail(u' ' + t);
  MRf_Sentc = t;
  Sep_Comment();
  const QString s = u' ' + MRf_Sentc + u' ';
  static const QString before = QStringLiteral(" ()[]!.:,'\"");
  static const QString after = QStringLiteral(" ()[]!.:,'\"%&#$@");
  const int kind = View().MMn_SVwKd;
  bool hit = false;
  for (int k = 1; k <= FVl_ArgLs.size(); ++k) {
    const QString& a = FVl_ArgLs[k - 1];
    if (a.isEmpty()) continue;
    for (qsizetype q = s.indexOf(a); q >= 0; q = s.indexOf(a, q + 1)) {
      const qsizetype end = q + a.size();
      if (end < s.size() && !after.contains(s[end])) continue;
      const QChar b = q == 0 ? QChar(u' ') : s[q - 1];
      // A value passed by name touches its sign, as in Title:=Text, and "=" is not among the
      // characters allowed before a name.
      const bool named = q >= 2 && s.mid(q - 2, 2) == u":=";
      if (!before.contains(b) && !named) continue;
      if (kind == 20 && Chk_Let_Sta(s, int(q) + 1)) {
        MRf_EmpWd += a + u'\t';
        // FVl_ArgAs starts as a single tab, so each name stands between two tabs and A is not
        // mistaken for part of AB.
        if (!FVl_ArgAs.contains(u'\t' + a + u'\t')) FVl_ArgAs += a + u'\t';
        hit = true;
      } else if (size_t(k) < FVl_ArgMk.size()) {
        FVl_ArgMk[size_t(k)] = 1;
      }
      // The first whole-word occurrence settles this argument for the statement.
      break;
    }
  }
  if (hit) {
    MRf_EmpWd.chop(1);
    Set_Hit_Lst();
  }
}

}  // namespace Src_Eng
