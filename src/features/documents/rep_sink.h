// Where the report generators write: blocks of named formats with their placeholders filled, blank rows, section
// breaks and page setup. The .docx sink writes a document; tests record the calls.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Rep_Fill {  // A placeholder of a format and its filling.
  QString key;    // "%" and two capitals
  QString value;  // the text, or the icon key of an icon placeholder
  bool icon = false;
};

class Rep_Sink {  // Where the generators write.
 public:
  virtual ~Rep_Sink() = default;
  // Whether the format of the tag ("RCMH", "R01D", "R21A" ...) exists.
  virtual bool has(const QString& tag) const = 0;
  // The page setup of the tag's section for the section at the insertion point.
  virtual void applyPageSetup(const QString& tag) = 0;
  // One copy of the format with its placeholders filled in the given order (text before icons).
  virtual void block(const QString& tag, const QList<Rep_Fill>& fills) = 0;
  // count copies of the format with the given placeholders emptied.
  virtual void padRows(const QString& tag, const QStringList& keys, int count) = 0;
  // A section break that starts a new page at the insertion point.
  virtual void sectionBreak() = 0;
};
