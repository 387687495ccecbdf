#include "features/documents/rep_run.h"

#include "core/services/error_routine.h"

#include <QFile>

using vb::word::Document;

namespace Rep_Run {

QList<Format> formatsOf(int kind, const Rep_Opts& opts) {
  if (kind >= 70 && kind <= 77) return {{QStringLiteral("U"), true}};
  if (kind == 21)
    return {{QStringLiteral("H"), true},       {QStringLiteral("1"), opts.ArgLs}, {QStringLiteral("A"), opts.ArgLs},
            {QStringLiteral("R"), opts.RtVLs}, {QStringLiteral("2"), opts.ValLs}, {QStringLiteral("V"), opts.ValLs},
            {QStringLiteral("3"), opts.CnsLs}, {QStringLiteral("S"), opts.CnsLs}, {QStringLiteral("4"), opts.RefLs},
            {QStringLiteral("P"), opts.RefLs}};
  return {{QStringLiteral("H"), true}, {QStringLiteral("D"), true}};
}

QString partWord(const QString& tag) {
  if (tag.endsWith(u'H')) return QStringLiteral("見出");
  if (tag.endsWith(u'D')) return QStringLiteral("明細");
  return {};
}

Result generate(const Rep_Template& tpl, const Request& request, const std::function<void(int, int)>& progress,
                const std::function<void(const QString&)>& status) {
  VB_PLACE("Frm_Report -> FBt_Report_Click");
  Result result;
  const QString base = u'R' + QString::number(request.kind).rightJustified(2, u'0');
  for (const Format& f : formatsOf(request.kind, request.opts))
    if (f.required && !tpl.Ext_Fmt_Rng(base + f.letter)) result.missing << base + f.letter;
  if (!result.missing.isEmpty()) {
    result.outcome = Outcome::MissingFormats;
    return result;
  }
  std::optional<Document> opened;
  if (request.existing) {
    opened = Document::open(request.target, nullptr, &result.detail);
    if (!opened) {
      result.outcome = Outcome::TargetUnreadable;
      return result;
    }
  } else {
    opened = Document::createFrom(tpl.document());
  }
  Document& target = *opened;
  if (request.position == 0 && request.existing) {
    const Document::Anchor a = target.setCursorAtBookmark(kCursorMark);
    if (a != Document::Anchor::Found) {
      result.outcome = a == Document::Anchor::InTable ? Outcome::CursorInTable : Outcome::NoCursor;
      return result;
    }
  } else {
    target.setCursorAtEnd();
  }
  if (!target.isEmpty()) target.insertSectionBreakNextPage();
  Rep_DocxSink sink(tpl, target);
  Rep_Gen gen(sink, request.opts, request.kind, request.module, request.member);
  gen.progress = progress;
  gen.status = status;
  gen.FVl_PgSFg = true;
  gen.FVl_PagNo = 0;
  gen.run();
  if (request.existing && request.backup) {
    const QString bak = request.target + QStringLiteral(".bak");
    QFile::remove(bak);
    if (!QFile::copy(request.target, bak)) {
      result.outcome = Outcome::SaveFailed;
      result.detail = bak;
      return result;
    }
  }
  if (!target.save(request.target, &result.detail)) result.outcome = Outcome::SaveFailed;
  return result;
}

}  // namespace Rep_Run
