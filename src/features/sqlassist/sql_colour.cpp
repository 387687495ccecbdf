#include "features/sqlassist/sql_colour.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/services/ref_registers.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"

namespace Mod_SqlCp {

namespace {

Kwd_Att attOf(SqlStyle style) {
  using namespace store;
  const auto& si = Mod_SysInf::SysInf;
  const auto colour = [&](Field<SysInfTag, FieldType::Long> f) { return quint32(si.get(f)); };
  switch (style) {
    case SqlStyle::TrailComment: return Kwd_Style(colour(SI::ClrCmt), 0, si.get(SI::BldCmt), si.get(SI::ItlCmt));
    case SqlStyle::MarkLine: return Kwd_Style(colour(SI::ClrCal), 0, 0, 0);
    case SqlStyle::CommentLine: return Kwd_Style(colour(SI::ClrCmt), 0, 0, 0);
    case SqlStyle::Keyword: return Kwd_Style(colour(SI::ClrKwd), 0, si.get(SI::BldKwd), si.get(SI::ItlKwd));
    case SqlStyle::Called:
      return Kwd_Style(colour(SI::ClrCal), si.get(SI::RefBd, 0), si.get(SI::RefBd, 1), si.get(SI::RefBd, 2));
    case SqlStyle::Known:
      return Kwd_Style(colour(SI::ClrSrc), si.get(SI::SrcBd, 0), si.get(SI::SrcBd, 1), si.get(SI::SrcBd, 2));
    case SqlStyle::Default: break;
  }
  return Kwd_Style(colour(SI::ClrOth), 0, 0, 0);
}

void writeRun(const QString& text, Kwd_Att a) {
  Set_RTx_Txt(text, 0, qint32(a & kAttColour), (a & kAttUnderline) ? 1 : 0, (a & kAttBold) ? 1 : 0,
              (a & kAttItalic) ? 1 : 0, 0);
}

}  // namespace

QList<SqlStyle> Get_SQL_Sty(const QString& line, const SqlNames& names) {
  QList<SqlStyle> styles(line.size(), SqlStyle::Default);
  QString scanned = line;
  const qsizetype dashes = line.lastIndexOf(QStringLiteral("--"));
  if (dashes >= 0) {
    if (line.startsWith(QLatin1String("--"))) {
      const bool mark = line.contains(QStringLiteral("--▲")) || line.contains(QStringLiteral("--▼"));
      styles.fill(mark ? SqlStyle::MarkLine : SqlStyle::CommentLine);
    } else {
      for (qsizetype i = dashes; i < line.size(); ++i) styles[i] = SqlStyle::TrailComment;
      scanned = line.left(dashes);
    }
  }
  if (scanned.isEmpty()) return styles;
  const bool comment = scanned.startsWith(QLatin1String("--"));
  QString copy = scanned;
  for (QChar& c : copy)
    if (c == u'(' || c == u')' || c == u',' || c == u'\'' || c == u'"') c = u' ';
  qsizetype pos = 0;
  for (const QString& w : copy.split(u' ')) {
    if (!w.isEmpty()) {
      std::optional<SqlStyle> style;
      if (!comment && (Chk_SQL_Kwd(w) || Mod_Ref::MRf_KWdBn.contains(w)))
        style = SqlStyle::Keyword;
      else if (names.FVl_CalSq.Contains(w))
        style = SqlStyle::Called;
      else if (!comment && (Chk_Val_Wrd(w) || (names.FVl_NamCl.Contains(w) && !names.FVl_CnvVr.Contains(w))))
        style = SqlStyle::Known;
      if (style)
        for (qsizetype i = pos; i < pos + w.size(); ++i) styles[i] = *style;
    }
    pos += w.size() + 1;
  }
  return styles;
}

void Set_KWd_SQL(vb::forms::RichTextBox& box, const SqlNames& names) {
  VB_PLACE("Frm_SQLCp -> Set_KWd_SQL");
  const QString crlf = QStringLiteral("\r\n");
  const QString text = box.Text();
  // An empty text has no line at all: the document is its header alone.
  QStringList lines = text.isEmpty() ? QStringList() : text.split(crlf);
  // The line break that ends the text ends its last line; it opens no empty line of its own.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  Int_RTx_Inf();
  for (const QString& line : lines) {
    if (line.isEmpty()) {
      Set_RTx_Txt(crlf, 0, 0, 0, 0, 0, 0);
      continue;
    }
    const QList<SqlStyle> styles = Get_SQL_Sty(line, names);
    qsizetype from = 0;
    while (from < line.size()) {
      qsizetype to = from + 1;
      while (to < line.size() && styles[to] == styles[from]) ++to;
      writeRun(line.mid(from, to - from) + (to == line.size() ? crlf : QString()), attOf(styles[from]));
      from = to;
    }
  }
  Cut_RTx_Hed();
  box.setTextRTF(Mod_Ref::MRf_TxtBf);
  box.setSelStart(0);
  box.setSelLength(0);
  Rls_RTx_Inf();
}

}  // namespace Mod_SqlCp
