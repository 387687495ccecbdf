/*
 * Stores a module's lines in one of two forms and lets callers read both the same way. The list
 * constructor tests whether the lines can be spans over one shared allocation, and keeps the list
 * itself if not. Reads branch on compact_, which says whether block_ and spans_ or list_ holds the
 * lines. edit() moves a compact object to the list form, and nothing here moves it back.
 */
#include "platform/vbe/code_lines.h"

#include <limits>

namespace vbe {

QString sharedPart(const QString& block, qsizetype from, qsizetype size) {
  QString::DataPointer d = block.data_ptr();
  // Only the start and length move; the copied pointer still counts as a reference to the whole
  // allocation.
  d.ptr += from;
  d.size = size;
  return QString(std::move(d));
}

CodeLines::CodeLines(QStringList lines) {
  const qsizetype n = lines.size();
  if (n == 0) return;
  const QString::DataPointer& first = lines.at(0).data_ptr();
  // A string without an allocation header, such as a null one, has nothing the spans could keep
  // alive.
  bool views = first.d != nullptr;
  const char16_t* base = first.data();
  const char16_t* end = base;
  std::vector<Span> spans;
  if (views) spans.resize(size_t(n));
  for (qsizetype i = 0; views && i < n; ++i) {
    const QString::DataPointer& p = lines.at(i).data_ptr();
    const qsizetype from = p.data() - base;
    // Offsets are unsigned and count from the first line, so a line lying before it, or ending
    // past 32 bits, rules out spans.
    if (!p.isSharedWith(first) || from < 0 || from + p.size > qsizetype(std::numeric_limits<quint32>::max())) {
      views = false;
      break;
    }
    spans[size_t(i)] = {quint32(from), quint32(p.size)};
    if (p.data() + p.size > end) end = p.data() + p.size;
  }
  if (!views) {
    list_ = std::move(lines);
    return;
  }
  QString::DataPointer block = first;
  // Lines at offsets 0 and 4 with sizes 3 and 2 give a block of 6.
  block.size = end - base;
  block_ = QString(std::move(block));
  spans_ = std::make_shared<const std::vector<Span>>(std::move(spans));
  compact_ = true;
}

CodeLines::CodeLines(const QString& block, std::vector<Span> spans) {
  if (spans.empty()) return;
  block_ = block;
  spans_ = std::make_shared<const std::vector<Span>>(std::move(spans));
  compact_ = true;
}

QString CodeLines::at(qsizetype i) const {
  if (!compact_) return list_.at(i);
  const Span s = (*spans_)[size_t(i)];
  return sharedPart(block_, s.from, s.size);
}

QStringView CodeLines::view(qsizetype i) const {
  if (!compact_) return list_.at(i);
  const Span s = (*spans_)[size_t(i)];
  return QStringView(block_.constData() + s.from, qsizetype(s.size));
}

QStringList CodeLines::toList() const {
  if (!compact_) return list_;
  QStringList out;
  out.reserve(size());
  for (qsizetype i = 0; i < size(); ++i) out.append(at(i));
  return out;
}

QString CodeLines::join(QStringView separator) const {
  if (!compact_) return list_.join(separator);
  qsizetype room = 0;
  for (const Span& s : *spans_) room += s.size + separator.size();
  QString out;
  out.reserve(room);
  const QChar* data = block_.constData();
  for (size_t i = 0; i < spans_->size(); ++i) {
    if (i > 0) out += separator;
    const Span s = (*spans_)[i];
    out += QStringView(data + s.from, qsizetype(s.size));
  }
  return out;
}

QStringList& CodeLines::edit() {
  if (compact_) {
    // Must come before the clearing below, since toList() reads block_ and spans_.
    list_ = toList();  // each line still shares the block until it is changed
    compact_ = false;
    block_.clear();
    spans_.reset();
  }
  return list_;
}

bool operator==(const CodeLines& a, const CodeLines& b) {
  if (a.size() != b.size()) return false;
  // Unedited copies match here without comparing text; mixed forms are compared line by line.
  if (a.compact_ && b.compact_ && a.spans_ == b.spans_ && a.block_.constData() == b.block_.constData()) return true;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a.at(i) != b.at(i)) return false;
  return true;
}

}  // namespace vbe
