// The reference tokenizer: one normalised statement cut into blank-separated tokens, each resolved against the
// member-name dictionary, the module names and the object variables, and entered in the member's call tables.
#include "core/analysis/anl_internal.h"
#include "core/analysis/mod_ref.h"

#include "core/services/mod_service.h"
#include "platform/scripting/place_guard.h"

#include <vector>

namespace Mod_Ref {

using namespace detail;

namespace {

// Lookup aids of the class table and the call tables: positions by name, newest last.
struct Index {
  QHash<QString, QList<int>> csiByName;
  QList<int> csiDirty;  // base entries changed while the current member is read
  QHash<QString, QList<int>> tokN, tokY;
  QHash<QString, int> keyN, keyY;
  QList<QString> tokNew;  // tokens entered in tokN since the body table was last reset
  QList<QString> tokYNew;  // tokens entered in tokY since the member began
  // A member's body table is mostly a handful of entries: while it is small its keys are found by a walk of the
  // table and its tokens in this list (token, entry) in the order added; past kSmall both go into keyN and tokN.
  std::vector<std::pair<QString, int>> tokPairs;
  bool bodyHashed = false;
  QList<int> pendY;  // after-label entries with lines not yet written
  CsIRec objEnt;     // the statement's object entry
  bool objSet = false;  // objEnt holds an entry of this statement or an earlier one
};
Index& X() {
  static Index x;
  return x;
}

constexpr size_t kSmall = 16;

// Position of the key in the body table, -1 when absent.
int FindBodyKey(const Index& x, const QString& key) {
  if (x.bodyHashed) return x.keyN.value(key, -1);
  for (size_t i = 0; i < MRf_RCaTN.size(); ++i)
    if (MRf_RCaTN[i].CalKy == key) return int(i);
  return -1;
}

// The body table grew past a walk: its keys and tokens go into the lookups.
void HashBody(Index& x) {
  for (size_t i = 0; i < MRf_RCaTN.size(); ++i) x.keyN.insert(MRf_RCaTN[i].CalKy, int(i));
  for (const auto& [token, i] : x.tokPairs) {
    auto list = x.tokN.find(token);
    if (list == x.tokN.end()) {
      list = x.tokN.insert(token, QList<int>());
      x.tokNew.append(token);
    }
    if (!list->contains(i)) list->append(i);
  }
  x.tokPairs.clear();
  x.bodyHashed = true;
}

QStringView g_line;  // the line being read, for the trace and the failure report

const QString kKeyText = QStringLiteral(
    " Public Private Friend Static Function Dim WithEvents As New Event Property Get Let Set Nothing For Each In =");

bool IsTypeSuffix(QChar c) {
  return c == u'%' || c == u'&' || c == u'!' || c == u'#' || c == u'$' || c == u'@';
}

void AddLine(RCaEnt& e, const QString& key, bool afterLabel) {
  if (afterLabel && e.LinLs.isEmpty()) {
    e.LinLs = u'|' + key;
  } else if (!e.LinLs.endsWith(key)) {
    e.LinLs += u' ' + key;
  }
}

}  // namespace

namespace detail {
void ResetInternals() { X() = Index{}; }

bool IsNumLit(QStringView s) {
  if (s.isEmpty()) return false;
  qsizetype i = 0;
  if (s.size() > 2 && s[0] == u'&' && (s[1] == u'H' || s[1] == u'h' || s[1] == u'O' || s[1] == u'o')) {
    const bool hex = s[1] == u'H' || s[1] == u'h';
    i = 2;
    qsizetype digits = 0;
    for (; i < s.size(); ++i, ++digits) {
      const QChar c = s[i];
      const bool ok = hex ? (c.isDigit() || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
                          : (c >= u'0' && c <= u'7');
      if (!ok) break;
    }
    if (digits == 0) return false;
    return i == s.size() || (i == s.size() - 1 && (s[i] == u'&' || s[i] == u'%' || s[i] == u'^'));
  }
  if (s[i] == u'+' || s[i] == u'-') ++i;
  qsizetype mant = 0;
  while (i < s.size() && s[i].isDigit()) ++i, ++mant;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && s[i].isDigit()) ++i, ++mant;
  }
  if (mant == 0) return false;
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
    qsizetype ex = 0;
    while (j < s.size() && s[j].isDigit()) ++j, ++ex;
    if (ex > 0) i = j;
  }
  if (i == s.size()) return true;
  return i == s.size() - 1 && IsTypeSuffix(s[i]);
}
}  // namespace detail

void ResetBodyTable() {
  Index& x = X();
  x.tokPairs.clear();
  if (x.bodyHashed) {
    // The member's keys and tokens are taken out one by one: the lookups keep their storage for the next large
    // member, which a clear would free for it to allocate again.
    for (const RCaEnt& e : MRf_RCaTN) x.keyN.remove(e.CalKy);
    for (const QString& t : std::as_const(x.tokNew)) x.tokN.remove(t);
    x.bodyHashed = false;
  }
  x.tokNew.clear();
  if (!x.keyN.isEmpty()) x.keyN.clear();
  if (!x.tokN.isEmpty()) x.tokN.clear();
  MRf_RCaTN.clear();
  MRf_RCaTN.reserve(100);
  MRf_RCaCN = 0;
}

void ResetAfterLabelTable() {
  MRf_RCaTY.clear();
  MRf_RCaCY = 0;
  MRf_RCaYP = false;
  X().tokY.clear();
  X().tokYNew.clear();
  X().keyY.clear();
  X().pendY.clear();
}

QList<int>& PendingAfterLabel() { return X().pendY; }

void ResetClassTable() {
  MRf_CsITb.assign(1, CsIRec{});
  MRf_CsIBs = MRf_CsICt = 0;
  X().csiByName.clear();
  X().csiDirty.clear();
}

void AddBaseEntry(CsIRec rec) {
  ++MRf_CsIBs;
  MRf_CsICt = MRf_CsIBs;
  X().csiByName[rec.VarNm].append(MRf_CsICt);
  MRf_ObjCl.add(rec.VarNm, QStringLiteral("*"));
  MRf_CsITb.push_back(std::move(rec));
}

void ResetMemberState() {
  Index& x = X();
  // Cut the table back to its base entries.
  for (int i = MRf_CsICt; i > MRf_CsIBs; --i) {
    auto it = x.csiByName.find(MRf_CsITb[size_t(i)].VarNm);
    if (it != x.csiByName.end()) {
      it->removeAll(i);
      if (it->isEmpty()) x.csiByName.erase(it);
    }
  }
  MRf_CsITb.resize(size_t(MRf_CsIBs) + 1);
  MRf_CsICt = MRf_CsIBs;
  for (const int i : std::as_const(x.csiDirty)) {
    CsIRec& e = MRf_CsITb[size_t(i)];
    if (Is(e.ClsKd, u"2")) {
      e.ClsLs = QStringList{QString()};
      e.RplFg = false;
    }
  }
  x.csiDirty.clear();
  // The after-label table keeps its callees for the whole pass (each is flagged called once), but a name read after
  // a label is resolved again in each member: in another member or module it may name another procedure or object.
  // Its tokens are taken out one by one, so the lookup keeps its storage for the next member.
  for (const QString& t : std::as_const(x.tokYNew)) x.tokY.remove(t);
  x.tokYNew.clear();
  MRf_ErrLb.clear();
  MRf_ErrFg = QStringLiteral("N");
  MRf_WthSt.clear();
  MRf_WthDp = 0;
  MRf_WthTx.clear();
}

void Chk_Cls_Inf(const QString& sentence, int mode, const QString& module) try {
  // The type is the last word; the words are cut only for an object type, which few statements have. The type is
  // looked at in place first: most are not one.
  {
    const QChar* d = sentence.constData();
    qsizetype b = 0, e = sentence.size();
    while (b < e && d[b] == u' ') ++b;
    while (e > b && d[e - 1] == u' ') --e;
    qsizetype t = e;
    while (t > b && d[t - 1] != u' ') --t;
    if (Chk_InV_Typ(QString::fromRawData(d + t, e - t)).isEmpty()) return;
  }
  const QString trimmed = Trim(sentence);
  const QString type = trimmed.mid(trimmed.lastIndexOf(u' ') + 1);
  const QString kind = Chk_InV_Typ(type);
  if (kind.isEmpty()) return;
  // The first word that is not a key word (nor part of the key text) is the name: the words are read in place.
  QStringView name;
  for (qsizetype from = 0; from <= trimmed.size();) {
    qsizetype to = trimmed.indexOf(u' ', from);
    if (to < 0) to = trimmed.size();
    const QStringView w = QStringView(trimmed).mid(from, to - from);
    from = to + 1;
    if (w.isEmpty() || InStr(kKeyText, w) > 0) continue;
    name = w;
    const qsizetype par = w.indexOf(u'(');
    if (par >= 1) name = w.left(par);
    break;
  }
  Set_CsI_Tbl(name.toString(), module, kind, type, mode);
} ANL_FAIL_PLACE("Mod_Ref -> Chk_Cls_Inf", QStringLiteral(" Sentence=(") + Trim(sentence) + u')')

void Set_CsI_Tbl(const QString& name, const QString& module, const QString& kind, const QString& cls, int mode) {
  VB_PLACE("Mod_Ref -> Set_CsI_Tbl");
  Index& x = X();
  if (mode == 1) {
    CsIRec e;
    e.VarNm = name;
    e.MdlNm = module;
    e.VarSc = QStringLiteral("4");
    e.ClsKd = kind;
    e.VarOr = QStringLiteral("V");
    e.ClsLs = QStringList{Is(kind, u"1") ? cls : QString()};
    if (MRf_CsITb.empty()) MRf_CsITb.assign(1, CsIRec{});
    MRf_CsITb.resize(size_t(MRf_CsICt) + 1);
    MRf_CsITb.push_back(std::move(e));
    ++MRf_CsICt;
    x.csiByName[name].append(MRf_CsICt);
    MRf_ObjCl.add(name, QStringLiteral("*"));
    return;
  }
  const auto it = x.csiByName.constFind(name);
  if (it == x.csiByName.cend() || it->isEmpty()) return;
  const int i = it->back();
  CsIRec& e = MRf_CsITb[size_t(i)];
  if (Is(e.VarSc, u"2") && e.MdlNm != module) return;
  if (!Is(e.ClsKd, u"2")) return;
  if (e.ClsLs.isEmpty() || e.ClsLs.front().isEmpty()) {
    if (e.ClsLs.isEmpty()) e.ClsLs.append(cls);
    else e.ClsLs.front() = cls;
  } else if (e.RplFg) {
    e.ClsLs = QStringList{cls};
    e.RplFg = false;
  } else if (!e.ClsLs.contains(cls)) {
    e.ClsLs.append(cls);
  }
  if (i <= MRf_CsIBs) x.csiDirty.append(i);
}

CsIRec Chk_CsI_Tbl(const QString& name, const QString& module) {
  Index& x = X();
  const auto it = x.csiByName.constFind(name);
  if (it == x.csiByName.cend()) return CsIRec{};
  for (qsizetype j = it->size() - 1; j >= 0; --j) {
    const int i = it->at(j);
    CsIRec& e = MRf_CsITb[size_t(i)];
    if (e.MdlNm != module && Is(e.VarSc, u"2")) continue;
    if (Is(e.ClsKd, u"2")) {
      e.RplFg = true;
      if (i <= MRf_CsIBs) x.csiDirty.append(i);
    }
    return e;
  }
  return CsIRec{};
}

bool Chk_RCa_Tbl(const QString& token, const QString& lineKey) {
  const bool body = Is(MRf_ErrFg, u"N");
  if (!body && !Is(MRf_ErrFg, u"Y")) return false;
  Index& x = X();
  if (body && !x.bodyHashed) {
    bool found = false;
    for (const auto& [t, i] : x.tokPairs) {
      if (t != token) continue;
      found = true;
      AddLine(MRf_RCaTN[size_t(i)], lineKey, false);
    }
    return found;
  }
  const auto& tok = body ? x.tokN : x.tokY;
  const auto it = tok.constFind(token);
  if (it == tok.cend()) return false;
  auto& table = body ? MRf_RCaTN : MRf_RCaTY;
  for (const int i : *it) {
    RCaEnt& e = table[size_t(i)];
    if (!body && e.LinLs.isEmpty()) x.pendY.append(i);
    AddLine(e, lineKey, !body);
  }
  if (!body) MRf_RCaYP = true;
  return true;
}

void Add_RCa_Tbl(const QString& lineKey) {
  const bool body = Is(MRf_ErrFg, u"N");
  if (!body && !Is(MRf_ErrFg, u"Y")) return;
  Index& x = X();
  auto& table = body ? MRf_RCaTN : MRf_RCaTY;
  auto& keys = body ? x.keyN : x.keyY;
  auto& tok = body ? x.tokN : x.tokY;
  for (auto& [token, key] : MRf_CalCl) {
    int i = -1;
    if (body) {
      i = FindBodyKey(x, key);
    } else if (const auto k = keys.constFind(key); k != keys.cend()) {
      i = *k;
    }
    if (i >= 0) {
      RCaEnt& e = table[size_t(i)];
      if (!body && e.LinLs.isEmpty()) x.pendY.append(i);
      AddLine(e, lineKey, !body);
    } else {
      if (body && table.size() == table.capacity()) table.reserve(table.size() + 100);
      i = int(table.size());
      if (!body || x.bodyHashed) keys.insert(key, i);
      table.push_back(RCaEnt{std::move(key), u'|' + lineKey, QString()});
      if (body) ++MRf_RCaCN;
      else {
        ++MRf_RCaCY;
        x.pendY.append(i);
      }
    }
    if (body && !x.bodyHashed) {
      bool known = false;
      for (const auto& [t, j] : x.tokPairs) known = known || (j == i && t == token);
      if (!known) x.tokPairs.emplace_back(token, i);
      if (x.tokPairs.size() > kSmall || table.size() > kSmall) HashBody(x);
      continue;
    }
    auto list = tok.find(token);
    if (list == tok.end()) {
      list = tok.insert(token, QList<int>());
      (body ? x.tokNew : x.tokYNew).append(token);
    }
    if (!list->contains(i)) list->append(i);
    if (!body) MRf_RCaYP = true;
  }
}

namespace {

// Resolution of one candidate token: its part before the first "." (empty without one) and after the last.
void ResolveToken(const QString& token, const QString& first, const QString& last) {
  QString mod0, mem0, mod1 = first, mem1 = last;
  Index& x = X();
  if (!mod1.isEmpty() && !IsAnalysedComponent(mod1)) {
    x.objEnt = Chk_CsI_Tbl(mod1, MRf_WrkMd);
    x.objSet = true;
    if (x.objEnt.VarNm.isEmpty()) return;
    mod1 = x.objEnt.ClsLs.isEmpty() || x.objEnt.ClsLs.front().isEmpty() ? QStringLiteral("?")
                                                                          : x.objEnt.ClsLs.front();
    if (Is(x.objEnt.VarOr, u"F")) mem0 = x.objEnt.VarNm;
  }
  if (mem1.size() < MRf_MLLen || mem1.size() > MRf_MHLen) return;
  if (!((!mod1.isEmpty() && mod1 != MRf_WrkMd) || mem1 != MRf_WrkMm)) return;

  const QString* slotMod[2] = {&mod0, &mod1};
  const QString* slotMem[2] = {&mem0, &mem1};
  for (int slot = 0; slot < 2; ++slot) {
    const QString& mem = *slotMem[slot];
    const QString& mod = *slotMod[slot];
    if (mem.isEmpty()) continue;
    const QList<MemEnt>* entries = MemberEntries(mem);
    if (!entries) continue;
    bool added = false;
    const bool traced = Mod_Main::MMn_DevMd && token == u"Value";
    auto add = [&](const QString& entryMod) {
      // The token ends at its first "|", as a call written "token|module.member" would be read back.
      const qsizetype bar = token.indexOf(u'|');
      if (bar < 0)
        MRf_CalCl.emplace_back(QString(token.constData(), token.size()), entryMod + u'.' + mem);
      else
        MRf_CalCl.emplace_back(token.left(bar), token.mid(bar + 1) + u'|' + entryMod + u'.' + mem);
      added = true;
    };
    if (!mod.isEmpty()) {
      for (const MemEnt& en : *entries)
        if (en.mdl == mod) {
          add(mod);
          if (traced) Srv_Put_Trc(QStringLiteral("-1 ") + en.mdl);
          break;
        }
    } else {
      for (const MemEnt& en : *entries)
        if (en.mdl == MRf_WrkMd) {
          add(MRf_WrkMd);
          if (traced)
            Srv_Put_Trc(QStringLiteral("-2|") + QString::number(slot) + u'|' + en.mdl + u'|' + g_line);
          break;
        }
      if (!added) {
        for (const MemEnt& en : *entries)
          if (Is(en.sc, u"1")) {
            add(en.mdl);
            break;
          }
      }
    }
    if (!added && Is(x.objEnt.ClsKd, u"2")) {
      for (const MemEnt& en : *entries)
        if (Is(en.sc, u"1")) {
          add(en.mdl);
          if (traced) Srv_Put_Trc(QStringLiteral("-3 ") + en.mdl);
        }
    }
  }
}

// An "On Error GoTo" statement: its label (the text after the last blank) with ":" appended; a number empties it.
void TakeErrorLabel(QStringView body) {
  const QString label = body.mid(body.lastIndexOf(u' ') + 1).toString();
  if (IsNumLit(Trim(label))) MRf_ErrLb.clear();
  else MRf_ErrLb = label.endsWith(u':') ? label : label + u':';
}

// A label line (never searched): the error label's own line switches to the after-label table.
bool SwitchAtErrorLabel(QStringView body) {
  if (!body.endsWith(u':')) return false;
  if (!MRf_ErrLb.isEmpty() && QStringView(MRf_ErrLb).startsWith(body)) MRf_ErrFg = QStringLiteral("Y");
  return true;
}

}  // namespace

void Chk_Ref_Inf() {
  const QString line = MRf_Sentc;  // the statement may replace MRf_Sentc while it is read
  Chk_Ref_Lin(line);
}

bool Chk_Ref_Lin(QStringView line) try {
  g_line = line;
  const QStringView head = line.left(5);
  const QStringView body = line.size() > 5 ? line.mid(5) : QStringView();
  if (body.size() < MRf_MLLen) {
    // Too short to name a member, but an error trap or a label line still moves the error-label switch. Most such
    // lines are too short to hold the trap's words, and are not searched for them.
    static constexpr QStringView kTrap = u"On Error GoTo";
    if (body.size() >= kTrap.size() && body.contains(kTrap)) TakeErrorLabel(body);
    SwitchAtErrorLabel(body);
    return false;
  }

  // One pass over the statement finds the first blank and what the steps below look for: a literal to mask, an
  // index to move (")."), an error trap and, as a candidate to confirm once literals are masked, an AddressOf. It
  // also measures the longest token and sees a token that starts with "." (read through a With block).
  const QChar* d = body.data();
  const qsizetype n = body.size();
  qsizetype sp = -1;
  bool quote = false, parenDot = false, onError = false, addressOf = false, dotToken = false;
  qsizetype tokenStart = 0, longest = 0;
  auto tokenEnd = [&](qsizetype i) {
    if (i - tokenStart > longest) longest = i - tokenStart;
    tokenStart = i + 1;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (c > u'O') continue;  // every character looked for below is at most "O": letters and the rest pass at once
    switch (c) {
      case u' ':
        if (sp < 0) sp = i;
        if (!addressOf && i + 1 < n && d[i + 1] == u'A' && Starts(body.mid(i), u" AddressOf ")) addressOf = true;
        tokenEnd(i);
        break;
      case u'"': quote = true; break;
      case u')':
        if (i + 1 < n && d[i + 1] == u'.') parenDot = true;
        tokenEnd(i);
        break;
      case u'(':
      case u',': tokenEnd(i); break;
      case u'.':
        if (i == tokenStart) dotToken = true;
        break;
      case u'O':
        if (!onError && i + 1 < n && d[i + 1] == u'n' && Starts(body.mid(i), u"On Error GoTo")) onError = true;
        break;
      default: break;
    }
  }
  tokenEnd(n);

  if (sp > 0) {
    const QStringView w1 = body.left(sp);
    if (Is(w1, u"Dim") || Is(w1, u"Static")) {
      MRf_Sentc = body.toString();
      Chk_Def_Inf(3, MRf_WrkMd);
      return true;
    }
    if (Is(w1, u"Set") || Is(w1, u"With")) Chk_Cls_Inf(body.toString(), 2, MRf_WrkMd);
  }

  if (onError) TakeErrorLabel(body);
  if (SwitchAtErrorLabel(body)) return false;

  // Without a literal to mask, an index to move, an AddressOf or a token read through a With block, every token is
  // read as it stands, and none shorter than the shortest member name can name one: unless the statement opens or
  // closes a With block, there is nothing more to do.
  if (!quote && !parenDot && !addressOf && !dotToken && longest < MRf_MLLen && !Starts(body, u"With ") &&
      !Starts(body, u"End With")) {
    MRf_CalCl.clear();
    Index& x = X();
    if (x.objSet) {
      x.objEnt = CsIRec{};
      x.objSet = false;
    }
    return false;
  }

  // The statement in a buffer kept from line to line, so that reading it costs no allocation.
  static QString buffer;
  QString& stmt = buffer;
  stmt.truncate(0);
  stmt.append(body);
  if (quote) Rev_Cst_Val(stmt);

  if (addressOf) {
    const int adr = InStr(stmt, u" AddressOf ");
    if (adr > 0) {
      const int start = adr + 11;
      int end = InStr(start, stmt, u",");
      if (end == 0) end = InStr(start, stmt, u")");
      if (end > start) {
        const QString name = Trim(Mid(stmt, start, end - start));
        MRf_AdrCl.add(name, name);
      }
    }
  }

  if (Starts(stmt, u"With ")) {
    QString expr = Mid(stmt, 5);
    expr.replace(QStringLiteral(" New "), QStringLiteral(" "));
    expr = Trim(expr);
    if (expr.startsWith(u'.')) {
      MRf_WthTx += QChar(0) + expr.mid(1);
    } else {
      // The stack grows with the code: deep nesting is valid code, not an error.
      if (MRf_WthSt.size() <= MRf_WthDp) MRf_WthSt.resize(MRf_WthDp + 1);
      MRf_WthSt[MRf_WthDp] = MRf_WthTx;
      MRf_WthTx = expr;
      ++MRf_WthDp;
    }
    return false;
  }
  if (Starts(stmt, u"End With")) {
    const qsizetype nul = MRf_WthTx.lastIndexOf(QChar(0));
    if (nul >= 0) {
      MRf_WthTx.truncate(nul);
    } else if (MRf_WthDp > 0) {
      --MRf_WthDp;
      MRf_WthTx = MRf_WthSt[MRf_WthDp];
    } else {
      MRf_WthTx.clear();
    }
    return false;
  }

  // Literals masked can only hide a ")." that the first pass saw, never make one.
  if (parenDot) stmt = Del_Mod_Idx(stmt);

  MRf_CalCl.clear();
  Index& x = X();
  if (x.objSet) {
    x.objEnt = CsIRec{};
    x.objSet = false;
  }
  QString prefix, withPrefix;
  bool prefixMade = false;
  QString key;  // the line key, made when a token needs it
  auto lineKey = [&]() -> const QString& {
    if (key.isNull()) key = head.toString();
    return key;
  };
  // The tokens between blanks, parentheses and commas, each read in place: nothing below keeps a token's text,
  // and stmt does not change while they are read.
  const QChar* t = stmt.constData();
  const qsizetype size = stmt.size();
  auto isSep = [](QChar c) {
    const char16_t u = c.unicode();
    return u <= u',' && (u == u' ' || u == u'(' || u == u')' || u == u',');
  };
  for (qsizetype from = 0; from < size;) {
    if (isSep(t[from])) {
      ++from;
      continue;
    }
    const qsizetype begin = from;
    while (from < size && !isSep(t[from])) ++from;
    QStringView view(t + begin, from - begin);
    if (t[begin] == u'.') {
      if (!prefixMade) {
        prefix = MRf_WthTx;
        prefix.replace(QChar(0), u'.');
        prefixMade = true;
      }
      withPrefix = prefix;
      withPrefix += view;
      view = withPrefix;
    }
    if (IsTypeSuffix(view.back())) view.chop(1);
    if (view.size() < MRf_MLLen || view.isEmpty()) continue;
    if (view.front() == u'"' || IsNumLit(view)) continue;
    const QString token = QString::fromRawData(view.data(), view.size());
    if (MRf_KWdBn.contains(token)) continue;
    qsizetype dot = 0;
    while (dot < view.size() && view[dot] != u'.') ++dot;
    QString first, last = token;
    if (dot < view.size()) {
      first = QString::fromRawData(view.data(), dot);
      qsizetype lastDot = view.size() - 1;
      while (view[lastDot] != u'.') --lastDot;
      last = QString::fromRawData(view.data() + lastDot + 1, view.size() - lastDot - 1);
      if (!MRf_PrjCl.contains(first) && !MRf_ObjCl.contains(first)) continue;
    }
    if (Chk_RCa_Tbl(token, lineKey())) continue;
    ResolveToken(token, first, last);
  }
  if (!MRf_CalCl.empty()) Add_RCa_Tbl(lineKey());
  MRf_CalCl.clear();
  return false;
} ANL_FAIL_PLACE("Mod_Ref -> Chk_Ref_Inf", QStringLiteral(" Sentence=(") + g_line.toString() + u')')

// Moves the index of a qualified name out in front of its word: "x = obj(i).Run" gives "x = i obj.Run". Each step
// takes the last ")." of the text, finds its "(" (never the text's first character), and puts what stood between
// them, then a blank, before the word that ends at the "(" (the run back to a blank or comma); it stops when a
// step finds no ")." , no "(" or no word. The text is kept as a linked list of characters, so a step moves its
// pieces without copying the text, and each search starts where the last one ended: a statement of thousands of
// "x(1)." segments takes time in proportion to its length.
QString Del_Mod_Idx(const QString& text) {
  const int n = int(text.size());
  // Without a ")." no step finds anything to move: most statements leave here, without a copy.
  {
    const QChar* d = text.constData();
    int i = 0;
    while (i + 1 < n && !(d[i] == u')' && d[i + 1] == u'.')) ++i;
    if (i + 1 >= n) return text;
  }
  // The lists keep their room from statement to statement (the analysis runs on one thread): member chains are
  // common, and four allocations each would cost more than the walk.
  static std::vector<QChar> ch;
  static std::vector<int> prev, next, stamp;
  ch.assign(text.begin(), text.end());
  prev.resize(size_t(n));
  next.resize(size_t(n));
  stamp.assign(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    prev[i] = i - 1;
    next[i] = i + 1 < n ? i + 1 : -1;
  }
  int head = 0;
  int last = n - 1;
  int frozen = -1;  // the first node of the part no later step changes (a step's "." and what follows it)
  // The word last found: every node stamped with wordStamp lies in it, and wordFirst is its first node.
  int stamps = 0;
  int wordStamp = -1;
  int wordFirst = -1;
  auto isSep = [](QChar c) { return c == u' ' || c == u','; };
  auto unlink = [&](int x) {
    if (prev[x] != -1) next[prev[x]] = next[x];
    else head = next[x];
    if (next[x] != -1) prev[next[x]] = prev[x];
    else last = prev[x];
  };
  auto newNode = [&](QChar c) {
    ch.push_back(c);
    prev.push_back(-1);
    next.push_back(-1);
    stamp.push_back(0);
    return int(ch.size()) - 1;
  };
  while (true) {
    int p = -1;
    for (int q = frozen == -1 ? last : prev[frozen]; q != -1; q = prev[q]) {
      if (ch[q] == u')' && next[q] != -1 && ch[next[q]] == u'.') {
        p = q;
        break;
      }
    }
    if (p == -1) break;
    int depth = 1;
    int o = -1;
    for (int i = prev[p]; i != -1 && i != head; i = prev[i]) {
      stamp[i] = 0;  // the index moves: it leaves any word it was found in
      if (ch[i] == u')') {
        ++depth;
      } else if (ch[i] == u'(' && --depth == 0) {
        o = i;
        break;
      }
    }
    if (o == -1) break;
    const int nameLast = prev[o];
    if (nameLast == -1 || isSep(ch[nameLast])) break;  // no word before the "("
    int first = nameLast;
    if (stamp[nameLast] == wordStamp) {
      first = wordFirst;
    } else {
      while (prev[first] != -1 && !isSep(ch[prev[first]])) first = prev[first];
      wordStamp = ++stamps;
      wordFirst = first;
      for (int i = first;; i = next[i]) {
        stamp[i] = wordStamp;
        if (i == nameLast) break;
      }
    }
    const int dot = next[p];
    const int argsFirst = next[o] == p ? -1 : next[o];
    const int argsLast = next[o] == p ? -1 : prev[p];
    unlink(o);
    unlink(p);
    if (wordFirst == o || wordFirst == p) wordStamp = -1;
    // [before] args ' ' name: take the index out and put it, with a blank after it, before the word.
    if (argsFirst != -1) {
      next[prev[argsFirst]] = next[argsLast];  // nameLast -> dot once the parentheses are gone
      prev[next[argsLast]] = prev[argsFirst];
    }
    const int blank = newNode(u' ');
    const int before = prev[first];
    const int startOfMoved = argsFirst != -1 ? argsFirst : blank;
    if (argsFirst != -1) {
      next[argsLast] = blank;
      prev[blank] = argsLast;
      prev[argsFirst] = before;
    } else {
      prev[blank] = before;
    }
    next[blank] = first;
    prev[first] = blank;
    if (before != -1) next[before] = startOfMoved;
    else head = startOfMoved;
    frozen = dot;
  }
  QString out(qsizetype(ch.size()), Qt::Uninitialized);
  QChar* w = out.data();
  qsizetype k = 0;
  for (int i = head; i != -1; i = next[i]) w[k++] = ch[size_t(i)];
  out.truncate(k);
  return out;
}

}  // namespace Mod_Ref
