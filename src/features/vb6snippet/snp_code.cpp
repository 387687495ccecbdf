#include "features/vb6snippet/snp_code.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/snippet_options.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "features/editing/edit_guard.h"
#include "features/snippets/snp_insert.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/clipboard.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_form.h"

#include <QDateTime>

#include <algorithm>

namespace vb6snp {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kFirstNone = QStringLiteral("<@FIRST ARGUMENT:なし>");
const QString kSplit = QStringLiteral("<@SET CLIPBOARD>\r\n");
const QString kNoBreak = QStringLiteral("<@NOT NEWLINE>");
using namespace Mod_Snp::Keyword;
using Mod_Snp::Msk_Val;
using Mod_Snp::Unm_Val;

QString keywordLine(const QString& text, const QString& keyword) {
  return Mod_Snp::Get_Val_Lin(text, keyword, vb::Compare::Text);
}

QString replaceText(const QString& text, const QString& find, const QString& repl) {
  return vb::Replace(text, find, repl, 1, -1, vb::Compare::Text);
}

int leading(const QString& line) {
  int n = 0;
  while (n < line.size() && line.at(n) == u' ') ++n;
  return n;
}

void trimEnd(QString& code) {
  if (code.size() > 2 && code.endsWith(kCrLf)) code.chop(2);
}

// The masked code unmasked, with every occurrence of its keyword line giving way to the user's own text, which
// never goes through the mask.
QString withUserText(const QString& code, const QString& keywordLine, const QString& user) {
  QStringList pieces = code.split(keywordLine);
  for (QString& p : pieces) p = Unm_Val(p);
  return pieces.join(user);
}

// The snippet's own lines moved to the selection's indentation; lines holding the keyword (in any case, as it
// was found) are spared, so that the keyword line still gives way to the selected lines.
QString indented(const QString& code, const QString& keyword, int indent) {
  QStringList lines = code.split(kCrLf);
  for (QString& l : lines)
    if (!l.isEmpty() && vb::InStr(l, keyword, vb::Compare::Text) == 0) l = QString(indent, u' ') + vb::LTrim(l);
  return lines.join(kCrLf);
}

}  // namespace

QString Unm_Snp_Txt(const QString& text) { return Unm_Val(text); }

SnpParts Exp_Snp_Cod(const QString& templ, const QString& tokens, const QStringList& values, const SnpCtx& ctx) {
  const QStringList params = tokens.isEmpty() ? QStringList() : tokens.split(u' ');
  QString t = Mod_Snp::Msk_Txt(templ);
  const std::pair<const char*, QString> fixed[] = {
      {"<@GETDATE>", ctx.date},           {"<@GETTIME>", ctx.time},          {"<@USER NAME>", ctx.user},
      {"<@COMPANY NAME>", ctx.company},   {"<@COMPUTER NAME>", ctx.computer}, {"<@PROCEDURE NAME>", ctx.member},
      {"<@MODULE NAME>", ctx.module},     {"<@CLIPBOARD TEXT>", ctx.clipboard}};
  for (const auto& [key, value] : fixed) t.replace(QString::fromUtf8(key), Msk_Val(value));

  QString line = keywordLine(t, kFirst);
  if (line.isEmpty()) line = keywordLine(t, kFirstNone);
  if (!line.isEmpty()) {
    QString now;
    if (!ctx.args.isEmpty())
      now = replaceText(replaceText(line, kFirst, Msk_Val(ctx.args.first())), kFirstNone, Msk_Val(ctx.args.first()));
    else if (vb::InStr(line, kFirstNone, vb::Compare::Text) > 0)
      now = replaceText(line, kFirstNone, QStringLiteral("なし"));
    t.replace(line, now);
  }
  line = keywordLine(t, kAfter);
  if (!line.isEmpty()) {
    QString now;
    for (int i = 1; i < ctx.args.size(); ++i) now += replaceText(line, kAfter, Msk_Val(ctx.args.at(i)));
    t.replace(line, now);
  }
  line = keywordLine(t, kReturn);
  if (!line.isEmpty()) t.replace(line, ctx.returnsValue ? replaceText(line, kReturn, QString()) : QString());
  for (int i = 0; i < params.size(); ++i) {
    if (params.at(i).isEmpty()) continue;
    // The window has ten parameter boxes; an index line with more tokens has no box for the eleventh.
    if (i >= 10) throw vb::Error(vb::ErrSubscript, params.at(i));
    t.replace(Mod_Snp::Msk_Txt(params.at(i)), Msk_Val(vb::Trim(values.value(i))));
  }
  const QStringList pieces = t.split(kSplit);
  return SnpParts{pieces.at(0), Unm_Snp_Txt(pieces.value(1))};
}

SnpCtx Get_Snp_Ctx(const QString& templ) {
  using namespace Mod_Ref;
  SnpCtx ctx;
  if (templ.contains(QLatin1String("<@CLIPBOARD TEXT>")))
    Ign_Err([&] { ctx.clipboard = win32::Clipboard::GetText(); });
  Get_ACp_Inf();
  const bool declarations = MRf_MemNm == QLatin1String("%Declare");
  ctx.module = MRf_MdlNm;
  ctx.member = declarations ? QStringLiteral("(Declarations)") : MRf_MemNm;
  const int body = MRf_MemBL;
  MRf_ArgCl.clear();
  if (!declarations) Set_Arg_Inf();
  for (const QString& a : MRf_ArgCl) {
    Set_VCs_Inf(a);
    ctx.args << MRf_DefNm;
  }
  const QDateTime now = Srv_Links::Now();
  ctx.date = now.toString(QStringLiteral("yyyy/MM/dd"));
  ctx.time = now.toString(QStringLiteral("HH:mm:ss"));
  ctx.user = Mod_Main::MMn_SnpUs;
  ctx.company = Mod_Main::MMn_SnpCo;
  ctx.computer = Mod_ApiDf::Get_Cmp_Nam();
  if (vb::InStr(templ, kReturn, vb::Compare::Text) > 0) {
    const QString header = Mod_Main::MMn_VBEOb->ActiveCodePane()->CodeModule()->Lines(std::max(body, 1), 1);
    ctx.returnsValue = header.contains(QLatin1String("Function ")) || header.contains(QLatin1String("Property Get "));
  }
  return ctx;
}

SnpPlace Put_Snp_Cod(vbe::CodeModule& module, vbe::CodePane& pane, const QString& codeIn, bool indentFix) {
  VB_PLACE("Frm_Snippet -> Ins_Code");
  int sl = 0, sc = 0, el = 0, ec = 0;
  pane.GetSelection(sl, sc, el, ec);
  if (el > sl && ec == 1) --el;
  Mod_Form::Can_Sel_Chr(nullptr);
  const int count = module.CountOfLines();
  el = std::min(el, count);
  const QString selected = count > 0 && sl <= count ? module.Lines(sl, el - sl + 1) : QString();
  const QStringList lines = selected.split(kCrLf);
  int indent = -1;
  for (const QString& l : lines)
    if (!l.isEmpty()) indent = indent < 0 ? leading(l) : std::min(indent, leading(l));
  indent = std::max(indent, 0);

  // Whether the module, once `removed` lines from `at` on gave way to the text, is still one its save writes: said
  // when not, and nothing changes.
  const auto fits = [&](int at, int removed, const QString& text) {
    return Chk_Cod_Chg(module, at, removed, text, QStringLiteral("Frm_Snippet"));
  };
  // The selected lines go: the code (unmasked already) takes their place. They are always there to delete, the
  // last line of the module included.
  const auto replaceSelection = [&](const QString& code) {
    const int removed = count > 0 && sl <= count ? el - sl + 1 : 0;
    if (!fits(sl, removed, code)) return false;
    // All or nothing: an insertion that fails after the selected lines went puts them back.
    Edit_Guard guard(&module);
    if (removed > 0) module.DeleteLines(sl, removed);
    module.InsertLines(std::min(sl, module.CountOfLines() + 1), code);
    return true;
  };
  QString code = codeIn;
  if (!keywordLine(code, kOutside).isEmpty()) {
    if (indentFix) code = indented(code, kOutside, indent);
    code = withUserText(code, keywordLine(code, kOutside), selected + kCrLf);
    trimEnd(code);
    return replaceSelection(code) ? SnpPlace::Outside : SnpPlace::Nothing;
  }
  if (const QString k = keywordLine(code, kUpper); !k.isEmpty()) {
    code.replace(k, QString());
    trimEnd(code);
    const QString text = Unm_Snp_Txt(code);
    if (!fits(std::min(sl, count + 1), 0, text)) return SnpPlace::Nothing;
    module.InsertLines(std::min(sl, count + 1), text);
    return SnpPlace::Upperside;
  }
  if (!keywordLine(code, kComment).isEmpty()) {
    if (indentFix) code = indented(code, kComment, indent);
    QStringList commented;
    for (const QString& l : lines) commented << QString(indent, u' ') + u'\'' + l.mid(indent);
    code = withUserText(code, keywordLine(code, kComment), commented.join(kCrLf) + kCrLf);
    trimEnd(code);
    return replaceSelection(code) ? SnpPlace::CommentOut : SnpPlace::Nothing;
  }
  if (!keywordLine(code, kNoBreak).isEmpty()) {
    if (sl != el) return SnpPlace::Nothing;
    code = replaceText(code, kNoBreak, QString());
    const QString text = selected + Unm_Snp_Txt(code);
    if (!fits(sl, count == 0 ? 0 : 1, text)) return SnpPlace::Nothing;
    if (count == 0)
      module.InsertLines(1, text);
    else
      module.ReplaceLine(sl, text);
    const int column = vb::LenB932(module.Lines(sl, 1)) + 1;
    pane.SetSelection(sl, column, sl, column);
    return SnpPlace::NotNewline;
  }
  trimEnd(code);
  const QString text = Unm_Snp_Txt(code);
  if (!fits(std::min(el + 1, count + 1), 0, text)) return SnpPlace::Nothing;
  module.InsertLines(std::min(el + 1, count + 1), text);
  return SnpPlace::Plain;
}

}  // namespace vb6snp
