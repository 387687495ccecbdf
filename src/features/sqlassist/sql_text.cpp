#include "features/sqlassist/sql_text.h"

#include "core/analysis/mod_ref.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_util.h"

#include <vector>

namespace Mod_SqlCp {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

int leadingBlanks(const QString& s) {
  int n = 0;
  while (n < s.size() && s.at(n) == u' ') ++n;
  return n;
}

// A statement as its SQL-comment line: each physical line a run of dashes for its indentation (at least three),
// a blank and the line; the physical lines joined by the line mark.
QString displayedForm(const QString& statement) {
  QStringList out;
  for (const QString& piece : statement.split(kLineMark)) {
    const int lead = std::max(leadingBlanks(piece), 4);
    out << QString(lead - 1, u'-') + u' ' + vb::LTrim(piece);
  }
  return out.join(kLineMark);
}

// An If statement opens a block only when nothing but a comment follows its Then; a one-line If is a statement.
bool opensBlock(const QString& statement, const QString& firstWord) {
  if (firstWord != u"If") return true;
  Mod_Ref::MRf_Sentc = QString(statement).replace(kLineMark, u' ');
  Sep_Comment();
  const QStringList words = vb::Trim(Mod_Ref::MRf_Sentc).split(u' ', Qt::SkipEmptyParts);
  return !words.isEmpty() && words.last() == u"Then";
}

void appendLine(QString& result, const QString& line) {
  if (!result.isEmpty()) result += kCrLf;
  result += line;
}

// The text from the "(" at p to its matching ")", nested parentheses counted; to the end without a match.
QString bracketed(const QString& line, qsizetype p) {
  int depth = 0;
  for (qsizetype i = p; i < line.size(); ++i) {
    if (line.at(i) == u'(') ++depth;
    else if (line.at(i) == u')' && --depth == 0) return line.mid(p, i - p + 1);
  }
  return line.mid(p);
}

bool isPlaceholderAt(const QString& code, qsizetype i) {
  static const QString operators = QStringLiteral(" '=<>+-*/%()&|^");
  if (i < 1 || i + 1 >= code.size()) return false;
  if (!operators.contains(code.at(i - 1))) return false;
  const QChar next = code.at(i + 1);
  if ((next >= u'A' && next <= u'Z') || (next >= u'a' && next <= u'z')) return true;
  return vb::LenB932(QString(next)) == 2;
}

}  // namespace

QString Rev_Sql_Cod(const QString& fragment) {
  QString s = fragment;
  s.remove(QStringLiteral("\" & "));
  s.remove(QStringLiteral(" & \""));
  s.remove(u'"');
  s.remove(QStringLiteral("vbCrLf"));
  return s;
}

QString Chk_Sql_Cod(const QString& statement, const QStringList& variables) {
  VB_PLACE("Frm_SQLCp -> Chk_Sql_Cod");
  const QStringList words = vb::Trim(statement).split(u' ');
  if (words.size() < 3) return {};
  bool known = false;
  for (const QString& v : variables)
    if (!v.isEmpty() && v == words.at(0)) known = true;
  if (!known || words.at(1) != u"=") return {};
  QString start;
  if (words.size() >= 5 && words.at(3) == u"&" && words.at(2) == words.at(0))
    start = words.at(4);
  else if (!words.at(2).isEmpty() && words.at(2) != QLatin1String("\"\""))
    start = words.at(2);
  if (start.isEmpty()) return {};
  qsizetype p = statement.indexOf(start);
  if (p < 0) return {};
  if (start.startsWith(u'"')) ++p;
  return QString(leadingBlanks(statement), u' ') + statement.mid(p);
}

QString Get_Sql_Lin(const QStringList& lines, const QStringList& variables) {
  VB_PLACE("Frm_SQLCp -> Get_Mem_Sql");
  // Entry 0 only collects branch lines met outside any block; the stack grows as deep as the code nests.
  std::vector<QString> pending(1);
  std::vector<bool> written(1, false);
  size_t depth = 0;
  QString result, statement;
  for (QString line : lines) {
    if (line.size() > 2 && line.endsWith(QLatin1String(" _"))) line[line.size() - 1] = kLineMark;
    statement += line;
    if (statement.endsWith(kLineMark)) continue;
    const QString form = displayedForm(statement);
    const QStringList words = (vb::Trim(statement) + u' ').split(u' ');
    const QString first = words.at(0), second = words.value(1);
    QString fragment;
    if (first == u"If" || first == u"Select") {
      if (opensBlock(statement, first)) {
        ++depth;
        if (pending.size() <= depth) {
          pending.resize(depth + 1);
          written.resize(depth + 1, false);
        }
        pending[depth] = form;
        written[depth] = false;
      }
    } else if (first == u"Else" || first == u"ElseIf" || first == u"Case") {
      if (!pending[depth].isEmpty()) pending[depth] += kCrLf;
      pending[depth] += form;
    } else {
      Mod_Ref::MRf_Sentc = statement;
      Sep_Comment();
      QString code = statement;
      if (!Mod_Ref::MRf_SntCm.isEmpty()) code.remove(Mod_Ref::MRf_SntCm);
      fragment = Chk_Sql_Cod(code, variables);
      if (!fragment.isEmpty()) {
        for (size_t d = 1; d <= depth; ++d) {
          if (pending[d].isEmpty()) continue;
          appendLine(result, pending[d]);
          pending[d].clear();
          written[d] = true;
        }
        const QStringList pieces = Rev_Sql_Cod(fragment).split(kLineMark);
        for (qsizetype i = 0; i < pieces.size(); ++i)
          appendLine(result, pieces.at(i) + (i + 1 < pieces.size() ? QStringLiteral(" _") : QString()));
      } else if (first == u"End" && (second == u"If" || second == u"Select") && depth >= 1) {
        if (written[depth]) appendLine(result, form);
        pending[depth].clear();
        written[depth] = false;
        --depth;
      }
    }
    statement.clear();
  }
  return result;
}

QString Get_Mem_Sql(const QString& module, const QString& member, const QStringList& variables) {
  VB_PLACE("Frm_SQLCp -> Get_Mem_Sql");
  using namespace Mod_Ref;
  vbe::VBComponent* component = Srv_Cmp_Of(module);
  if (!component || !component->CodeModule()) throw vb::Error(vb::ErrSubscript);
  MRf_MdlNm = module;
  MRf_MemNm = member;
  // A callee without lines of its own (an API declaration) builds no SQL.
  if (!Get_CMm_Inf()) return {};
  const vbe::CodeModule* code = component->CodeModule();
  const int body = member == u"%Declare" ? 1 : MRf_MemBL;
  const int end = std::min(MRf_MemSL + MRf_MemCL - 1, code->CountOfLines());
  QStringList lines;
  for (int n = body; n < end; ++n) lines << code->Lines(n, 1);
  return Get_Sql_Lin(lines, variables);
}

void Get_VCs_Inf(const QString& module, const QString& member, SqlNames& names) {
  VB_PLACE("Frm_SQLCp -> Get_VCs_Inf");
  using namespace Mod_Ref;
  MRf_MdlNm = module;
  MRf_MemNm = member;
  if (!Get_CMm_Inf() || !MRf_MdlCl.find(module)) return;
  Set_Def_Tbl(MRf_PopDT, 1, false);
  const QStringList table = MRf_PopDT;
  for (const QString& rec : table) {
    Set_VCs_Inf(rec.mid(1));
    const QString item = MRf_DefKd == u"6" ? QString(MRf_DefVl).remove(u'"') : QString();
    Add_Col_Itm(names.FVl_NamCl, MRf_DefNm, item);
  }
}

QString Rev_Ref_Sql(const QString& text, const SqlNames& names) {
  VB_PLACE("Frm_SQLCp -> Rev_Ref_Sql");
  QString work = text;
  work.replace(QStringLiteral(" _") + kCrLf, QString(kLineMark));
  const QString scanned = work;
  static const QString skip = QStringLiteral(" =,'(");
  static const QString wordEnd = QStringLiteral(" '(\r");
  qsizetype pos = 0;
  while (pos < scanned.size()) {
    if (skip.contains(scanned.at(pos))) {
      ++pos;
      continue;
    }
    qsizetype end = pos + 1;
    while (end < scanned.size() && !wordEnd.contains(scanned.at(end))) ++end;
    const QString word = scanned.mid(pos, end - pos);
    const qsizetype before = pos > 0 ? scanned.lastIndexOf(kCrLf, pos - 1) : -1;
    const qsizetype lineStart = before < 0 ? 0 : before + 2;
    qsizetype lineEnd = scanned.indexOf(kCrLf, lineStart);
    if (lineEnd < 0) lineEnd = scanned.size();
    const QString line = scanned.mid(lineStart, lineEnd - lineStart);
    const QString* sql = names.FVl_CalSq.Find(word);
    if (!vb::Trim(line).startsWith(QLatin1String("--")) && sql && !sql->isEmpty()) {
      const int lead = std::max(leadingBlanks(line), 4);
      const QString dashes(lead - 2, u'-');
      const QString body = vb::LTrim(line).replace(kLineMark, QStringLiteral(" _") + kCrLf + QStringLiteral("--"));
      const QString block = dashes + QStringLiteral("▼") + body + kCrLf + *sql + kCrLf + dashes + QStringLiteral("▲") + body;
      const qsizetype at = work.indexOf(line);
      if (at >= 0) work.replace(at, line.size(), block);
    }
    pos = lineEnd + 2;
  }
  work.replace(kLineMark, QStringLiteral(" _") + kCrLf);
  return work;
}

bool Chk_Val_Wrd(const QString& word) {
  return word.size() >= 6 && vb::StrComp(word.right(6), QStringLiteral(".Value"), vb::Compare::Text) == 0;
}

QString Rev_VCs_Lin(const QString& lineIn, const SqlNames& names) {
  VB_PLACE("Frm_SQLCp -> Rev_VCs_Lin");
  const QString trimmed = vb::Trim(lineIn);
  if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))) return lineIn;
  QString copy = lineIn;
  for (QChar& c : copy)
    if (c == u'(' || c == u')' || c == u',' || c == u'\'' || c == u';' || c == u'#') c = u' ';
  QStringList found;
  for (const QString& w : copy.split(u' '))
    if (!w.isEmpty() && (names.FVl_NamCl.Contains(w) || Chk_Val_Wrd(w))) found << w;
  QString line = lineIn, comment;
  for (const QString& name : std::as_const(found)) {
    qsizetype p = line.indexOf(name);
    while (p >= 0) {
      const bool quoted = p > 0 && (line.at(p - 1) == u'\'' || line.at(p - 1) == u'#');
      const qsizetype after = p + name.size();
      const QString args = after < line.size() && line.at(after) == u'(' ? bracketed(line, after) : QString();
      comment += (comment.isEmpty() ? QStringLiteral(" --> ") : QStringLiteral(", ")) + name + args;
      const QString dummy = name == u"pfncToStrNull" ? QStringLiteral("''") : quoted ? QString() : QStringLiteral("0");
      // The occurrence found is the one replaced, and the search goes on right after its dummy: replacing the
      // first occurrence elsewhere in the line would put a dummy into a word that merely holds the name.
      line.replace(p, name.size() + args.size(), dummy);
      p = line.indexOf(name, p + dummy.size());
    }
  }
  return line + comment;
}

QString Get_Sql_Cod(const QString& module, const QString& member, int mode, const QStringList& variables,
                    SqlNames& names) {
  VB_PLACE("Frm_SQLCp -> Get_Sql_Cod");
  frm::analyse(false);
  names.FVl_CalSq.Clear();
  names.FVl_NamCl.Clear();
  QString text = Get_Mem_Sql(module, member, variables);
  Mod_Ref::RefCur cur;
  cur.FrMdl = module;
  cur.FrMem = member;
  cur.RecPs = 1;
  while (Set_Ref_Fld(Mod_Ref::MRf_PrjRf, cur)) {
    const QString toModule = cur.ToMdl, toMember = cur.ToMem;
    const QString sql = Get_Mem_Sql(toModule, toMember, variables);
    if (!sql.isEmpty()) Add_Col_Itm(names.FVl_CalSq, toMember, sql);
    Add_Col_Itm(names.FVl_NamCl, toMember);
    Get_VCs_Inf(toModule, toMember, names);
    if (cur.NxtPs <= cur.RecPs) break;
    cur.RecPs = cur.NxtPs;
    cur.ToMdl.clear();
    cur.ToMem.clear();
  }
  text = Rev_Ref_Sql(text, names);
  Get_VCs_Inf(module, member, names);
  if (!vb::Trim(text).isEmpty() && mode == 0) {
    QStringList lines = text.split(kCrLf);
    for (QString& l : lines) l = Rev_VCs_Lin(l, names);
    text = lines.join(kCrLf);
  }
  return text;
}

bool Chk_Str_Cod(const QString& text, const vb::KeyedCollection<QString>& variables) {
  for (const QString& v : variables)
    if (text.contains(v + QStringLiteral(" = ") + v)) return true;
  return false;
}

QString Cnv_Sql_Cod(const QString& line, const QString& variable) {
  VB_PLACE("Frm_SQLCp -> Cnv_Sql_Cod");
  if (vb::Trim(line).isEmpty() || line.startsWith(QLatin1String("--"))) return {};
  QString s = vb::RTrim(line);
  const qsizetype list = s.lastIndexOf(QStringLiteral("--> "));
  if (list > 0) s = vb::RTrim(s.left(list));
  const int lead = leadingBlanks(s);
  if (lead < 4) s = QString(4 - lead, u' ') + s;
  s = vb::RTrim(s.mid(4));
  // The literal means exactly the SQL text: its double quotes are doubled.
  s.replace(u'"', QStringLiteral("\"\""));
  const QString open = s.startsWith(u' ') ? QStringLiteral("\"") : QStringLiteral("\" ");
  const QString close = s.endsWith(u' ') ? QStringLiteral("\"") : QStringLiteral(" \"");
  QString code = u'\t' + variable + QStringLiteral(" = ") + variable + QStringLiteral(" & ") + open + s + close;
  bool placeholder = false;
  for (qsizetype i = 0; i < code.size();) {
    if (code.at(i) != u'~') {
      ++i;
    } else if (isPlaceholderAt(code, i)) {
      placeholder = true;
      ++i;
    } else {
      code.remove(i, 1);
    }
  }
  if (!placeholder) return code;
  code.chop(1);
  QStringList parts = code.split(u'~');
  parts[0] += QStringLiteral("\" & ");
  for (qsizetype k = 1; k < parts.size(); ++k) {
    QString& part = parts[k];
    qsizetype end = part.size();
    for (const QChar c : {QChar(u'\''), QChar(u' '), QChar(u')')}) {
      const qsizetype at = part.indexOf(c);
      if (at >= 0 && at < end) end = at;
    }
    const QString rest = part.mid(end);
    if (vb::Trim(rest).isEmpty()) continue;
    const bool last = k + 1 == parts.size();
    part = part.left(end) + QStringLiteral(" & \"") + rest + (last ? QStringLiteral("\"") : QStringLiteral("\" & "));
  }
  return parts.join(QString());
}

QString Cnv_Sql_Txt(const QString& text, const QString& variable, bool opening,
                    const vb::KeyedCollection<QString>& variables) {
  VB_PLACE("Frm_SQLCp -> Cnv_Sql_Txt");
  if (text.isEmpty() || Chk_Str_Cod(text, variables)) return {};
  // Text copied on this desktop may end its lines with LF alone.
  QString normal = text;
  normal.replace(kCrLf, QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList code;
  for (const QString& line : normal.split(u'\n')) {
    const QString c = Cnv_Sql_Cod(line, variable);
    if (!c.isEmpty()) code << c;
  }
  const QString joined = code.join(kCrLf);
  if (vb::Trim(joined).isEmpty()) return {};
  return opening ? u'\t' + variable + QStringLiteral(" = \"\"") + kCrLf + joined : joined;
}

}  // namespace Mod_SqlCp
