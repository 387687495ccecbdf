// The lines of a module's code. Lines read from a file stay views on the file's one decoded block, an offset and a
// length each (8 bytes a line instead of a string's 24), until the first edit gives every line a string of its own.
// Copies are cheap and independent: a copy taken before an edit keeps the lines it had.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

namespace vbe {

// The characters from `from`, `size` of them, as a string sharing the block's one allocation (nothing copied; a
// change to it copies it out first).
QString sharedPart(const QString& block, qsizetype from, qsizetype size);

class CodeLines {
 public:
  // A line of a block: its first unit and its length.
  struct Span {
    quint32 from;
    quint32 size;
  };

  CodeLines() = default;
  // Lines that all share one allocation (as the loader decodes them) are kept as views on it; any others as given.
  CodeLines(QStringList lines);  // NOLINT: a list of lines is a CodeLines
  // The lines of a block as the loader decodes it, each span inside the block and followed there by a NUL (so a
  // line taken out of it ends as a string of its own does).
  CodeLines(const QString& block, std::vector<Span> spans);

  qsizetype size() const { return compact_ ? qsizetype(spans_->size()) : list_.size(); }
  bool isEmpty() const { return size() == 0; }
  // The line at the 0-based index; it shares the block's allocation, so holding it keeps the block alive.
  QString at(qsizetype i) const;
  QString operator[](qsizetype i) const { return at(i); }
  // The line's characters, valid while these lines are neither changed nor gone.
  QStringView view(qsizetype i) const;
  QStringList toList() const;
  QString join(QStringView separator) const;

  // The lines as strings of their own, for an edit.
  QStringList& edit();

  friend bool operator==(const CodeLines& a, const CodeLines& b);
  friend bool operator!=(const CodeLines& a, const CodeLines& b) { return !(a == b); }

  class const_iterator {
   public:
    const_iterator(const CodeLines* lines, qsizetype i) : lines_(lines), i_(i) {}
    QString operator*() const { return lines_->at(i_); }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    const CodeLines* lines_;
    qsizetype i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  bool compact_ = false;
  QString block_;                                    // compact: the shared allocation the spans point into
  std::shared_ptr<const std::vector<Span>> spans_;  // compact: one per line, shared by copies
  QStringList list_;                                 // otherwise
};

}  // namespace vbe
