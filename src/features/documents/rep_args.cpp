/*
 * Reads a procedure's declaration and the comment lines above it, and gives its return type,
 * return comment and one text per argument; a second lookup gives the distinct names that the
 * reference text records for a member. Get_Arg_Inf works through the shared Mod_Ref fields: it
 * sets the module and member there, overwriting what they held, before it reads the line numbers.
 * Get_Ref_Inf changes none of them and only searches MRf_RefCl, which must be filled beforehand.
 */
#include "features/documents/rep_args.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/vbe/code_module.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vb_component.h"

using namespace Mod_Ref;

namespace Mod_RepArgs {

namespace {

const QString kDeclare = QStringLiteral("%Declare");
const QString kCrLf = QStringLiteral("\r\n");

// Only the plain space goes; CR LF stays, because toLineEnd needs it to find the line ends.
QString withoutBlanks(QString text) {
  text.remove(u' ');
  return text;
}

// At most the first 12 characters count, cut at the first blank: "*- x" gives "*" and "-".
QString decorations(const QString& delCh) {
  QString chars = delCh.left(12);
  const qsizetype blank = chars.indexOf(u' ');
  return blank < 0 ? chars : chars.left(blank);
}

// Removes the decoration characters while text remains.
QString withoutDecorations(QString text, const QString& delCh) {
  for (QChar c : decorations(delCh)) {
    if (text.isEmpty()) break;
    if (text.contains(c)) text.remove(c, Qt::CaseInsensitive);
  }
  return text;
}

// The text from position to the next CR LF, or to the end.
QString toLineEnd(const QString& text, qsizetype from) {
  const qsizetype e = text.indexOf(kCrLf, from);
  return e < 0 ? text.mid(from) : text.mid(from, e - from);
}

// The position of the ")" that closes the "(" at open, or -1.
qsizetype closingParen(const QString& text, qsizetype open) {
  int depth = 0;
  bool quoted = false;
  for (qsizetype i = open; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A doubled quote inside a literal toggles twice, so the state comes out unchanged.
    if (c == u'"') quoted = !quoted;
    if (quoted) continue;
    if (c == u'(') ++depth;
    if (c == u')' && --depth == 0) return i;
  }
  return -1;
}

// The argument list split at the commas outside quotes and parentheses.
QStringList splitArguments(const QString& list) {
  QStringList pieces;
  QString piece;
  int depth = 0;
  bool quoted = false;
  for (QChar c : list) {
    if (c == u'"') quoted = !quoted;
    if (!quoted && c == u'(') ++depth;
    if (!quoted && c == u')') --depth;
    if (!quoted && depth == 0 && c == u',') {
      pieces << piece;
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no comma after it; an empty list therefore gives one empty piece, which the
  // caller skips.
  pieces << piece;
  return pieces;
}

}  // namespace

QString Del_Dec_Chr(const QString& text, const QString& delCh) {
  return withoutDecorations(withoutBlanks(text), delCh);
}

ArgRes Get_Arg_Inf(const QString& module, const QString& member) {
  VB_PLACE("Frm_Report -> Get_Arg_Inf");
  ArgRes r;
  if (member == kDeclare) return r;
  Set_Mem_Fld(module, member);
  const QString kind = MRf_MemKd;
  MRf_MdlNm = module;
  MRf_MemNm = member;
  vbe::VBComponent* c = Srv_Cmp_Of(module);
  if (!c || !Get_CMm_Inf()) return r;
  const vbe::CodeModule& code = *c->CodeModule();
  const QString& delCh = MRf_Opt.DelCH;
  QString header;
  if (MRf_MemSL < MRf_MemBL) header = withoutDecorations(withoutBlanks(code.Lines(MRf_MemSL, MRf_MemBL - MRf_MemSL)), delCh);

  QString decl;
  for (int line = MRf_MemBL; line <= code.CountOfLines(); ++line) {
    // Joins continued lines: "Sub A(x As Long, _" and "y As Long)" become "Sub A(x As Long, y As
    // Long)", the blank before the underscore serving as separator.
    decl += vb::LTrim(code.Lines(line, 1));
    if (!decl.endsWith(u'_')) break;
    decl.chop(1);
  }

  const qsizetype open = decl.indexOf(u'(');
  const qsizetype close = open < 0 ? -1 : closingParen(decl, open);
  if (kind == u"2") {
    const qsizetype as = decl.lastIndexOf(QStringLiteral(" As "));
    // An " As " before the closing parenthesis belongs to an argument, so a function without a
    // declared type keeps an empty return type.
    if (as >= 0 && as > close) r.FVl_RtnTp = decl.mid(as + 4);
  }
  const qsizetype arrow = header.lastIndexOf(QStringLiteral("⇒"));
  if (arrow >= 0) r.FVl_RtnCm = Del_Dec_Chr(toLineEnd(header, arrow + 1), delCh);

  if (open < 0 || close < 0 || close == open + 1) return r;
  for (QString piece : splitArguments(decl.mid(open + 1, close - open - 1))) {
    piece = vb::Trim(piece);
    if (piece.isEmpty()) continue;
    // VB passes by reference unless ByVal is written, so a missing keyword counts as 参照.
    const QString passing = piece.contains(QStringLiteral("ByVal ")) ? QStringLiteral("値") : QStringLiteral("参照");
    const QString optional = piece.contains(QStringLiteral("Optional ")) ? QStringLiteral("○") : QString();
    const qsizetype eq = piece.indexOf(u'=');
    const QString deflt = eq < 0 ? QString() : vb::Trim(piece.mid(eq + 1));
    // The keywords go only after the flags are read, so that the name comes first: "Optional ByVal
    // n As Long = 5" leaves "n As Long = 5", giving n, Long and 5.
    for (const char* word : {"ByVal ", "ByRef ", "Optional ", "ParamArray "}) piece.remove(QLatin1String(word));
    piece = vb::Trim(piece);
    const qsizetype blank = piece.indexOf(u' ');
    const QString name = blank < 0 ? piece : piece.left(blank);
    QString type;
    const qsizetype as = piece.indexOf(QStringLiteral(" As "));
    if (as >= 0) {
      const qsizetype end = piece.indexOf(u' ', as + 4);
      type = end < 0 ? piece.mid(as + 4) : piece.mid(as + 4, end - as - 4);
    }
    QString comment;
    const qsizetype at = header.isEmpty() ? -1 : header.indexOf(name, 0, Qt::CaseInsensitive);
    if (at >= 0) comment = Del_Dec_Chr(toLineEnd(header, at + name.size()), delCh);
    r.FVl_ArgCl << Srv_Str_Txt(name, type, comment, passing, optional, deflt);
  }
  return r;
}

QStringList Get_Ref_Inf(const QString& module, const QString& member) {
  VB_PLACE("Frm_Report -> Get_Ref_Inf");
  QStringList refs;
  const QString* text = MRf_RefCl.find(module);
  if (!text || text->isEmpty()) return refs;
  // The closing "#" keeps a member from matching a longer name that begins the same way.
  const QString key = u'%' + module + u'.' + member + u'#';
  for (qsizetype at = text->indexOf(key, 0, Qt::CaseInsensitive); at >= 0;
       at = text->indexOf(key, at, Qt::CaseInsensitive)) {
    const qsizetype start = text->indexOf(u'#', at) + 1;
    qsizetype end = text->indexOf(u'|', start);
    if (end < 0) end = text->size();
    const QString callee = text->mid(start, end - start);
    bool seen = false;
    // Case is ignored and the first spelling kept: "%M.P#A|%M.P#B|%M.P#a" gives A and B.
    for (const QString& r : refs) seen = seen || r.compare(callee, Qt::CaseInsensitive) == 0;
    if (!seen) refs << callee;
    // Resuming behind the "#" moves past the key just found, so the search ends.
    at = start;
  }
  return refs;
}

}  // namespace Mod_RepArgs
