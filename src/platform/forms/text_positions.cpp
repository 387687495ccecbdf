/*
 * Converts text and positions between Qt's one-character paragraph separator and the run time's CR
 * LF; a position shifts by its block's number.
 */
#include "platform/forms/text_positions.h"

#include <QTextBlock>
#include <QTextDocument>

namespace vb::forms {

QString documentTextWithCrLf(const QTextDocument& doc) {
  QString out;
  out.reserve(doc.characterCount() + doc.blockCount());
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b != doc.begin()) out += QLatin1String("\r\n");
    out += b.text();
  }
  return out;
}

QString toDocumentText(const QString& text) {
  QString t = text;
  // Pairs go first, or one CR LF would become two breaks.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

int runTimePosition(const QTextDocument& doc, int pos) {
  const QTextBlock b = doc.findBlock(pos);
  if (!b.isValid()) {
    const QTextBlock last = doc.lastBlock();
    return last.position() + last.length() - 1 + last.blockNumber();
  }
  return pos + b.blockNumber();
}

int documentPosition(const QTextDocument& doc, int rtPos) {
  if (rtPos <= 0) return 0;
  // Binary search for the last block whose run-time start is at or before the position.
  int lo = 0, hi = doc.blockCount() - 1;
  while (lo < hi) {
    // Rounded up so that lo = mid still advances when hi is lo + 1.
    const int mid = (lo + hi + 1) / 2;
    const QTextBlock b = doc.findBlockByNumber(mid);
    if (b.position() + mid <= rtPos) lo = mid;
    else hi = mid - 1;
  }
  const QTextBlock b = doc.findBlockByNumber(lo);
  const int offset = rtPos - (b.position() + lo);
  // For lines "ab" and "c", run-time position 3 lies inside the break: offset 3 is cut to 2, the
  // end of "ab".
  return b.position() + std::min(offset, b.length() - 1);
}

}  // namespace vb::forms
