// The document layer's reader: a format-definition document or an existing target. The input is a .docx as it
// is (it starts with "PK"), or its parts as a folder of files (see fuzz::splitFiles), zipped here, so the XML
// itself is reached without the zip's checksums in the way. An opened document has its text and format tables
// read; the blocks between its "#<name>S%" and "#<name>F%" markers are cut out, filled and put into a new
// document and into the document itself at its bookmark; both are saved and the first is opened again.
#include "fuzz_support.h"

#include "platform/word/word_document.h"
#include "platform/word/zip_parts.h"

#include <QRegularExpression>

using vb::word::Block;
using vb::word::Document;

namespace {

void useBlock(Block& block, Document& target) {
  (void)block.text();
  (void)block.replaceAll(QStringLiteral("【"), QStringLiteral("a\tb\r\nc\x01"));
  (void)block.replaceAll(QStringLiteral("%"), QString());
  (void)block.replaceFirstWithImage(QStringLiteral("#"), QByteArray("\x89PNG\r\n\x1a\n", 8), 16, 16);
  target.insertBlock(block);
  target.applyPageSetup(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString folder = fuzz::freshFolder(QStringLiteral("docx"));
  const QString path = folder + QStringLiteral("/format.docx");
  if (input.startsWith("PK")) {
    if (!fuzz::writeFile(path, input)) return 0;
  } else {
    vb::word::ZipParts parts;
    for (const fuzz::InputFile& f : fuzz::splitFiles(input, QStringLiteral("word/document.xml")))
      parts.put(f.name, f.bytes);
    if (!vb::word::writeZip(path, parts, nullptr)) return 0;
  }
  std::optional<Document> doc = Document::open(path);
  if (!doc) return 0;
  const QString text = doc->text();
  (void)doc->labelledTables(QStringLiteral("【書式No】"));
  (void)doc->isEmpty();
  std::optional<Document> existing = Document::open(path);
  if (!existing) return 0;
  const Document::Anchor anchor = existing->setCursorAtBookmark(QStringLiteral("VyxInsert"));
  if (anchor != Document::Anchor::Found) existing->setCursorAtEnd();
  Document target = Document::createFrom(*doc);
  target.setCursorAtEnd();
  static const QRegularExpression marker(QStringLiteral("#(\\w{1,8})S%"));
  int blocks = 0;
  for (auto it = marker.globalMatch(text); it.hasNext() && blocks < 8; ++blocks) {
    const QString name = it.next().captured(1);
    std::optional<Block> block =
        doc->range(u'#' + name + QStringLiteral("S%"), u'#' + name + QStringLiteral("F%"));
    if (!block) continue;
    Block copy = *block;
    useBlock(*block, target);
    if (blocks == 0) target.insertSectionBreakNextPage();
    useBlock(copy, *existing);
  }
  const QString out = folder + QStringLiteral("/out.docx");
  if (target.save(out)) {
    if (std::optional<Document> again = Document::open(out)) (void)again->text();
  }
  (void)existing->save(folder + QStringLiteral("/existing.docx"));
  return 0;
}
