// Record access: stored records unpacked into the current-record registers, the argument table of a member,
// the definitions visible from a member, the calls/called mark and the reference-record cursor.
#include "core/analysis/anl_internal.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"

#include "core/services/error_routine.h"
#include "core/services/srv_text.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vbe.h"

namespace Mod_Sub {

using namespace Mod_Ref;
using namespace Mod_Ref::detail;

namespace {

bool BindComponent() {
  const vbe::VBComponent* c = FindComponent(MRf_MdlNm);
  if (!c) return false;
  MRf_CmpOb = c->Name();
  return true;
}

}  // namespace

bool Set_Mdl_Fld(int position) {
  int err = 0;
  if (position >= 1 && position <= MRf_MdlCl.count()) {
    Set_Mdl_Inf(MRf_MdlCl.at(position - 1).Mdl);
  } else {
    err = vb::ErrSubscript;
  }
  if (!BindComponent() && err == 0) err = vb::ErrSubscript;
  Mod_Main::MMn_ErrNo = err;
  return err == 0;
}

bool Set_Mdl_Fld(const QString& name) {
  int err = 0;
  if (const MdlEnt* e = MRf_MdlCl.find(name)) {
    Set_Mdl_Inf(e->Mdl);
  } else {
    err = vb::ErrInvalidCall;
  }
  if (!BindComponent() && err == 0) err = vb::ErrSubscript;
  Mod_Main::MMn_ErrNo = err;
  return err == 0;
}

namespace {
bool MemFallback(const QString& module, const QString& member) {
  MRf_MdlNm = module;
  MRf_MemNm = member;
  MRf_MemKd.clear();
  MRf_MemSc.clear();
  MRf_MemSk.clear();
  MRf_MemCm.clear();
  MRf_StaLn = 1;
  return false;
}
}  // namespace

bool Set_Mem_Fld(const QString& module, const QString& member) {
  const MdlEnt* e = MRf_MdlCl.find(module);
  const QString* rec = e ? e->Mem.find(member) : nullptr;
  if (!rec) return MemFallback(module, member);
  Set_Mem_Inf(*rec);
  return true;
}

bool Set_Mem_Fld(int module, int member) {
  if (module >= 1 && module <= MRf_MdlCl.count()) {
    const MdlEnt& e = MRf_MdlCl.at(module - 1);
    if (member >= 1 && member <= e.Mem.count()) {
      Set_Mem_Inf(e.Mem.at(member - 1));
      return true;
    }
  }
  return MemFallback(QString::number(module), QString::number(member));
}

QString Set_Mdl_Img() {
  VB_PLACE("Mod_Sub -> Set_Mdl_Img");
  bool ok = false;
  switch (MRf_MdlTp.toInt(&ok)) {
    case 1: return QStringLiteral("C_Module");
    case 2: return QStringLiteral("C_Class");
    case 3:
    case 5:
    case 81: return QStringLiteral("C_Form");
    case 8: return QStringLiteral("C_UserCtl");
    case 9: return QStringLiteral("C_UserDoc");
    case 11: return QStringLiteral("C_Dsr");
    case 71: return QStringLiteral("C_Book");
    case 72: return QStringLiteral("C_Sheet");
    case 82: return QStringLiteral("C_Report");
    case 88: return QStringLiteral("C_Word");
    case 100: return QStringLiteral("C_Document");
    default: return QString();
  }
}

QString Set_Mem_Img() {
  VB_PLACE("Mod_Sub -> Set_Mem_Img");
  QString key;
  const QString& k = MRf_MemKd;
  const QString& sk = MRf_MemSk;
  if (k == u"0") key = QStringLiteral("C_Event");
  else if (k == u"1") key = QStringLiteral("C_Sub");
  else if (k == u"2") key = QStringLiteral("C_Func");
  else if (k == u"3") {
    if (sk == u"1") key = QStringLiteral("C_PGet");
    else if (sk == u"2") key = QStringLiteral("C_PLet");
    else if (sk == u"3") key = QStringLiteral("C_PSet");
  } else if (k == u"4") {
    key = sk == u"1" ? QStringLiteral("C_ApiS") : QStringLiteral("C_ApiF");
  } else {
    key = QStringLiteral("C_Def");
  }
  if (MRf_MemSc == u"1" && key != u"C_Def") key += u'P';
  return key;
}

QString Set_Mdl_Typ(const QString& code) {
  VB_PLACE("Mod_Sub -> Set_Mdl_Typ");
  bool ok = false;
  const double v = Trim(code).toDouble(&ok);
  if (!ok) throw vb::Error(vb::ErrTypeMismatch);
  switch (int(vb::CLng(v))) {
    case 1: return QStringLiteral("Module");
    case 2: return QStringLiteral("Class");
    case 3:
    case 5:
    case 81: return QStringLiteral("Form");
    case 8: return QStringLiteral("UserControl");
    case 9: return QStringLiteral("UserDocument");
    case 11: return QStringLiteral("Designer");
    case 71: return QStringLiteral("WorkBook");
    case 72: return QStringLiteral("WorkSheet");
    case 82: return QStringLiteral("Report");
    case 88:
    case 100: return QStringLiteral("Document");
    default: return QString();
  }
}

QString Set_Mem_Typ() {
  VB_PLACE("Mod_Sub -> Set_Mem_Typ");
  const QString& k = MRf_MemKd;
  const QString& sk = MRf_MemSk;
  if (k == u"0") return QStringLiteral("Event");
  if (k == u"1") return QStringLiteral("Sub");
  if (k == u"2") return QStringLiteral("Function");
  if (k == u"3") {
    if (sk == u"1") return QStringLiteral("Property(Get)");
    if (sk == u"2") return QStringLiteral("Property(Let)");
    if (sk == u"3") return QStringLiteral("Property(Set)");
  }
  if (k == u"4") {
    if (sk == u"1") return QStringLiteral("Api(Sub)");
    if (sk == u"2") return QStringLiteral("Api(Func)");
  }
  return QString();
}

namespace {
struct Legend {
  const char16_t* key;
  const char16_t* en;
  const char16_t* ja;
};
constexpr Legend kLegends[] = {
    {u"C_Module", u"Module", u"｜標準モジュール"},
    {u"C_Class", u"Class", u"｜クラスモジュール"},
    {u"C_Form", u"Form", u"｜フォームモジュール"},
    {u"C_UserCtl", u"UserControl", u"｜ユーザコントロール"},
    {u"C_UserDoc", u"UserDocument", u"｜ユーザドキュメント"},
    {u"C_Dsr", u"Designer", u"｜デザイナ"},
    {u"C_Book", u"WorkBook", u"｜ワークブック"},
    {u"C_Sheet", u"WorkSheet", u"｜ワークシート"},
    {u"C_Report", u"Report", u"｜レポート"},
    {u"C_Word", u"Document", u"｜ドキュメント"},
    {u"C_Document", u"Document", u"｜ドキュメント"},
    {u"C_Event", u"Event", u"｜イベントプロシージャ"},
    {u"C_EventP", u"Event(Public)", u"｜イベントプロシージャ(Public)"},
    {u"C_Sub", u"Sub", u"｜Subプロシージャ"},
    {u"C_SubP", u"Sub(Public)", u"｜Subプロシージャ(Public)"},
    {u"C_Func", u"Function", u"｜Functionプロシージャ"},
    {u"C_FuncP", u"Function(Public)", u"｜Functionプロシージャ(Public)"},
    {u"C_PGet", u"Get", u"｜プロパティ取得"},
    {u"C_PGetP", u"Get(Public)", u"｜プロパティ取得(Public)"},
    {u"C_PLet", u"Let", u"｜プロパティ設定"},
    {u"C_PLetP", u"Let(Public)", u"｜プロパティ設定(Public)"},
    {u"C_PSet", u"Set", u"｜プロパティ参照"},
    {u"C_PSetP", u"Set(Public)", u"｜プロパティ参照(Public)"},
    {u"C_ApiS", u"Api･Sub", u"｜Api･Sub"},
    {u"C_ApiSP", u"Api･Sub(Public)", u"｜Api･Sub(Public)"},
    {u"C_ApiF", u"Api･Function", u"｜Api･Function"},
    {u"C_ApiFP", u"Api･Function(Public)", u"｜Api･Function(Public)"},
    {u"C_Def", u"Declaretions", u"｜モジュール宣言部"},
    {u"V_ArgVl", u"", u"｜引数"},
    {u"V_Local", u"", u"｜ローカル変数"},
    {u"V_LocalC", u"", u"｜ローカル定数"},
    {u"V_LocalU", u"", u"｜ローカルユーザ定義変数"},
    {u"V_Modul", u"", u"｜モジュール内変数"},
    {u"V_ModulC", u"", u"｜モジュール内定数"},
    {u"V_ModulE", u"", u"｜モジュール内イベント定義変数"},
    {u"V_ModulN", u"", u"｜モジュール内列挙型定義"},
    {u"V_ModulT", u"", u"｜モジュール内構造体定義"},
    {u"V_ModulU", u"", u"｜モジュール内ユーザ定義変数"},
    {u"V_Public", u"", u"｜グローバル変数"},
    {u"V_PublicC", u"", u"｜グローバル定数"},
    {u"V_PublicE", u"", u"｜グローバルイベント定義変数"},
    {u"V_PublicN", u"", u"｜グローバル列挙型定義"},
    {u"V_PublicT", u"", u"｜グローバル構造体定義"},
    {u"V_PublicU", u"", u"｜グローバルユーザ定義変数"},
};
const Legend* FindLegend(const QString& key) {
  for (const Legend& l : kLegends)
    if (key == QStringView(l.key)) return &l;
  return nullptr;
}
}  // namespace

QString Set_Icn_NmE(const QString& key) {
  VB_PLACE("Mod_Sub -> Set_Icn_NmE");
  const Legend* l = FindLegend(key);
  return l ? QString::fromUtf16(l->en) : QString();
}

QString Set_Icn_NmJ(const QString& key) {
  VB_PLACE("Mod_Sub -> Set_Icn_NmJ");
  const Legend* l = FindLegend(key);
  return l ? QString::fromUtf16(l->ja) : QString();
}

}  // namespace Mod_Sub

namespace Mod_Ref {

using namespace detail;

namespace {
QString g_decl;  // the declaration Set_Arg_Inf reads, for the failure report
}  // namespace

void Set_Mdl_Inf(const QString& rec) {
  VB_PLACE("Mod_Ref -> Set_Mdl_Inf");
  Srv_Sep_Txt(rec, MRf_MdlNm, MRf_MdlTp, MRf_MdlCm, MRf_HstOb);
}

void Set_Mem_Inf(const QString& rec) {
  VB_PLACE("Mod_Ref -> Set_Mem_Inf");
  Srv_Sep_Txt(rec, MRf_MemNm, MRf_MdlNm, MRf_MemKd, MRf_MemSc, MRf_MemSk, MRf_MemCm, MRf_StaLn, MRf_CodLn, MRf_CmtLn,
              MRf_BlkLn, MRf_DecCt, MRf_NstMx);
}

void Set_VCs_Inf(const QString& rec) {
  VB_PLACE("Mod_Ref -> Set_VCs_Inf");
  Srv_Sep_Txt(rec, MRf_DefNm, MRf_DefSc, MRf_DefKd, MRf_DefTp, MRf_DefDm, MRf_DefVl, MRf_DefCm, MRf_MdlNm, MRf_WrkLn);
}

namespace {

// The line range of the member named by the module and member registers (the host's segmentation).
bool MemberRange(const vbe::VBComponent* comp) {
  if (!comp) return false;
  const vbe::CodeModule* cm = comp->CodeModule();
  if (MRf_MemNm == u"%Declare") {
    MRf_MemSL = MRf_MemHL = 1;
    MRf_MemCL = cm->CountOfDeclarationLines();
    return true;
  }
  QString name = MRf_MemNm;
  int kind = 0;
  const qsizetype par = name.indexOf(u'(');
  if (par >= 0) {
    const QStringView suffix = QStringView(name).mid(par);
    kind = suffix == u"(Get)" ? 3 : suffix == u"(Let)" ? 1 : suffix == u"(Set)" ? 2 : 0;
    name.truncate(par);
  }
  MRf_PrcKd = kind;
  // One lookup for the three lines; a name the host does not know leaves them as they were.
  try {
    const vbe::ProcRange& range = cm->ProcRangeOf(name, kind);
    MRf_MemSL = range.startLine;
    MRf_MemBL = range.bodyLine;
    MRf_MemCL = range.countLines();
  } catch (const vb::Error&) {
    return false;
  }
  return true;
}

}  // namespace

namespace {
// Removes every occurrence of the word, as QString::remove(word) does, moving the rest down in place.
void RemoveAll(QString& s, QStringView word) {
  const qsizetype n = s.size(), m = word.size();
  QChar* d = s.data();
  const QChar first = word.front();
  qsizetype r = 0, w = 0;
  while (r < n) {
    if (d[r] == first && r + m <= n && QStringView(d + r, m) == word) {
      r += m;
      continue;
    }
    d[w++] = d[r++];
  }
  s.truncate(w);
}

// The arguments of the member as Set_Arg_Inf reads them: into MRf_ArgCl as records, or, when fields is given, as
// the fields themselves (no record is joined).
// The entry and component given are used when they are the module's (the reference pass has them in hand).
void ReadArgs(std::vector<detail::ArgFields>* fields, const MdlEnt* ent = nullptr,
              const vbe::VBComponent* hint = nullptr) try {
  if (MRf_MemNm == u"%Declare") return;
  if (!ent || Field(ent->Mdl, 0) != MRf_MdlNm) ent = MRf_MdlCl.find(MRf_MdlNm);
  if (ent) {
    if (const QString* rec = ent->Mem.find(MRf_MemNm)) {
      if (Field(*rec, 2) == u"4") return;
    }
  }
  g_decl.clear();
  const vbe::VBComponent* comp = hint && hint->Name() == MRf_MdlNm ? hint : FindComponent(MRf_MdlNm);
  if (!comp || !MemberRange(comp)) return;
  const vbe::CodeLines& lines = comp->CodeModule()->lines();
  const int count = int(lines.size());

  QString header;
  if (MRf_MemSL < MRf_MemBL) {
    // Sized once: the header grows line by line otherwise.
    qsizetype room = 0;
    for (int i = MRf_MemSL; i < MRf_MemBL && i <= count; ++i) room += lines.at(i - 1).size() + 2;
    header.reserve(room);
    for (int i = MRf_MemSL; i < MRf_MemBL && i <= count; ++i) {
      if (i > MRf_MemSL) header += u"\r\n";
      header += lines.at(i - 1);
    }
    header.remove(u' ');
    const QString& del = MRf_Opt.DelCH;
    for (int i = 0; i < 12 && i < del.size() && !header.isEmpty(); ++i) {
      const QChar c = del[i];
      if (c == u' ') break;
      if (header.contains(c)) header.remove(c, Qt::CaseInsensitive);  // either letter case, never the other width
    }
  }

  QString decl;
  for (int i = MRf_MemBL; i >= 1 && i <= count; ++i) {
    decl += LTrim(lines.at(i - 1));
    if (!decl.endsWith(u'_')) break;
    decl.chop(1);
  }
  g_decl = decl;
  const int o = InStr(decl, u"(");
  const int c = InStrRev(decl, u")");
  if (o == 0 || c <= o + 1) return;
  // The arguments between the commas, read in place as a split at them would give them.
  const QStringView list = QStringView(decl).mid(o, c - o - 1);
  for (qsizetype from = 0; from >= 0;) {
    const qsizetype comma = list.indexOf(u',', from);
    QStringView piece = comma < 0 ? list.mid(from) : list.mid(from, comma - from);
    from = comma < 0 ? -1 : comma + 1;
    while (!piece.isEmpty() && piece.front() == u' ') piece = piece.mid(1);
    while (!piece.isEmpty() && piece.back() == u' ') piece.chop(1);
    QString a = piece.toString();
    MRf_DefKd = QStringLiteral("A");
    MRf_DefSc = a + QChar(0) + (InStr(a, u"ByVal ") > 0 ? QStringLiteral("値") : QStringLiteral("参照")) +
                QStringLiteral("渡し") + (InStr(a, u"Optional ") > 0 ? QStringLiteral("（省略可）") : QString());
    MRf_DefVl.clear();
    const int eq = InStr(a, u"=");
    if (eq > 0) MRf_DefVl = FieldText(Trim(Mid(a, eq + 2)));
    // Most arguments hold one or two of the words: each goes wherever it stands, in one pass over the text.
    static const QStringView kWords[] = {QStringView(u"ByVal "), QStringView(u"ByRef "), QStringView(u"Optional "),
                                         QStringView(u"ParamArray ")};
    for (const QStringView word : kWords)
      if (InStr(a, word) > 0) RemoveAll(a, word);
    const int sp = InStr(a, u" ");
    MRf_DefNm = sp > 0 ? Left(a, sp - 1) : a;
    MRf_DefDm.clear();
    const int par = InStr(MRf_DefNm, u"(");
    if (par > 0) {
      MRf_DefDm = Mid(MRf_DefNm, par);
      MRf_DefNm = Left(MRf_DefNm, par - 1);
    }
    MRf_DefTp.clear();
    const int as = InStr(a, u" As ");
    if (as > 0) MRf_DefTp = WordAt(a, as + 4);
    if (MRf_DefTp.isEmpty()) MRf_DefTp = Rev_Pic_Val(MRf_DefNm);
    MRf_DefCm.clear();
    const qsizetype at = header.indexOf(MRf_DefNm, 0, Qt::CaseInsensitive);
    if (at >= 0) {
      const QString rest = header.mid(at + MRf_DefNm.size());
      const qsizetype br = rest.indexOf(QLatin1String("\r\n"));
      MRf_DefCm = FieldText(br < 0 ? rest : rest.left(br));
    }
    if (fields)
      fields->push_back(detail::ArgFields{MRf_DefNm, MRf_DefSc, MRf_DefTp, MRf_DefDm, MRf_DefVl, MRf_DefCm});
    else
      MRf_ArgCl.append(Srv_Str_Txt(MRf_DefNm, MRf_DefSc, MRf_DefKd, MRf_DefTp, MRf_DefDm, MRf_DefVl, MRf_DefCm,
                                   MRf_MdlNm, MRf_MemBL));
  }
} ANL_FAIL_PLACE("Mod_Ref -> Set_Arg_Inf", QStringLiteral(" Sentence=(") + g_decl + u')')
}  // namespace

void Set_Arg_Inf() { ReadArgs(nullptr); }

namespace detail {
void ArgumentFields(std::vector<ArgFields>& fields, const MdlEnt* ent, const vbe::VBComponent* comp) {
  fields.clear();
  ReadArgs(&fields, ent, comp);
}
}  // namespace detail

void Set_Def_Tbl(QStringList& table, int mode, bool whole) {
  VB_PLACE("Mod_Ref -> Set_Def_Tbl");
  const QString cur = MRf_MdlNm;
  table.clear();
  MRf_TypCl.clear();
  if (!whole && MRf_MemNm != u"%Declare") {
    MRf_ArgCl.clear();
    Set_Arg_Inf();
    for (const QString& a : std::as_const(MRf_ArgCl)) table.append(u'0' + a);
    MRf_ArgCl.clear();
    const vbe::VBComponent* comp = FindComponent(cur);
    if (comp && MemberRange(comp)) {
      const vbe::CodeLines& lines = comp->CodeModule()->lines();
      const int first = MRf_MemSL;
      const int last = std::min<int>(MRf_MemSL + MRf_MemCL - 1, int(lines.size()));
      QStringList defs;
      for (int i = first; i <= last; ++i) {
        MRf_WrkLn = i;
        QString st = lines.at(i - 1);
        while (RTrim(st).endsWith(QLatin1String(" _")) && i < last) {
          st = RTrim(st);
          st.chop(2);
          st += u' ' + lines.at(i);
          ++i;
        }
        MRf_Sentc = st;
        MRf_MdlNm = cur;
        defs.clear();
        struct Target {  // the parser's target is this local list only while it parses
          QStringList* keep = MRf_DefCl;
          ~Target() { MRf_DefCl = keep; }
        } target;
        MRf_DefCl = &defs;
        Chk_Def_Inf(2, QString());
        for (const QString& d : std::as_const(defs)) table.append(u'0' + d);
        MRf_WrkLn = 0;
      }
    }
  }
  const MdlEnt* e = MRf_MdlCl.find(cur);
  if (!e) throw vb::Error(vb::ErrInvalidCall);
  for (const QString& d : e->Def) {
    table.append(u'1' + d);
    Set_VCs_Inf(d);
    if (MRf_DefKd == u"8") MRf_TypCl.add(MRf_DefNm, MRf_MdlNm);
  }
  if (mode != 1) return;
  for (int m = 0; m < MRf_MdlCl.count(); ++m) {
    Mod_Sub::Set_Mdl_Fld(m + 1);
    if (MRf_MdlNm == cur) continue;
    for (const QString& d : MRf_MdlCl.at(m).Def) {
      Set_VCs_Inf(d);
      if (whole || MRf_DefSc == u"1") {
        table.append(u'2' + d);
        if (MRf_DefKd == u"8") MRf_TypCl.add(MRf_DefNm, MRf_MdlNm);
      }
    }
  }
}

QString Set_Ref_Mrk(const QString& module, const QString& member) {
  if (!MRf_Live) return QString();
  const QString key = member.isEmpty() ? module : module + u'.' + member;
  const QString* item = MRf_RIfDc.find(key);
  if (!item) return QString();
  const QStringView flags = QStringView(*item).right(2);
  if (flags == u"1-") return QStringLiteral("↓");
  if (flags == u"-1") return QStringLiteral("　↑");
  if (flags == u"11") return QStringLiteral("↓↑");
  return QString();
}

bool Set_Ref_Fld(const QString& text, RefCur& cur) {
  VB_PLACE("Mod_Ref -> Set_Ref_Fld");
  const QString wantMdl = cur.ToMdl;
  const QString wantMem = cur.ToMem;
  if (cur.RecPs < 1) cur.RecPs = 1;
  const QString find = u'%' + cur.FrMdl + u'.' + cur.FrMem + u'#';
  int p = InStr(cur.RecPs, text, find);
  while (p > 0) {
    cur.RecPs = p;
    const int s = p + int(find.size());
    const int b = InStr(s, text, u"|");
    if (b == 0) return false;
    const QString callee = Mid(text, s, b - s);
    const qsizetype dot = callee.indexOf(u'.');
    cur.ToMdl = dot < 0 ? callee : callee.left(dot);
    cur.ToMem = dot < 0 ? QString() : callee.mid(dot + 1);
    int e = InStr(b, text, u"%");
    if (e == 0) e = int(text.size()) + 1;
    cur.CalLn = Mid(text, b + 1, e - b - 2);
    cur.LblFg = Mid(text, e - 1, 1);
    cur.NxtPs = e;
    const bool match = (wantMdl.isEmpty() && !wantMem.isEmpty() && wantMem == cur.ToMem) ||
                       (wantMdl.isEmpty() && wantMem.isEmpty()) ||
                       (!wantMdl.isEmpty() && wantMdl == cur.ToMdl && wantMem == cur.ToMem);
    if (match) return true;
    p = InStr(cur.NxtPs, text, find);
  }
  return false;
}

}  // namespace Mod_Ref
