// Where the records of the project's reference text ("%caller#callee|lines flag", one after another) name a
// procedure, so that the chart's walks find a procedure's calls and callers without searching the whole text for
// each node. It answers exactly what searching the text for "%key#" or "#key|" from a position would, and is built
// again whenever the text is another than the one it was built over.
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace Mod_Chart {

// The index of the calls between members that the chart's trees are grown from.
class Ref_Index {
 public:
  // The index over the text, built on first use and kept while the text stays the same.
  static const Ref_Index& of(const QString& text);

  // The first position at or after `from` where "%key#" starts (the record of a call made by key); -1 for none.
  qsizetype callerAt(QStringView key, qsizetype from = 0) const { return find(byCaller_, key, from); }
  // The first position at or after `from` where "#key|" starts (the callee part of a call to key); -1 for none.
  qsizetype calleeAt(QStringView key, qsizetype from = 0) const { return find(byCallee_, key, from); }

 private:
  using Positions = QHash<QStringView, std::vector<qsizetype>>;
  static qsizetype find(const Positions& map, QStringView key, qsizetype from);
  void build(const QString& text);

  QString text_;  // shares the indexed text's buffer: any change to that text detaches it from this one
  Positions byCaller_, byCallee_;
};

}  // namespace Mod_Chart
