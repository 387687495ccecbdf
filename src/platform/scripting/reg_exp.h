// The scripting regular expression object (Pattern, Global, IgnoreCase, MultiLine; Test, Execute, Replace).
// An invalid pattern raises vb::Error 5017 when the expression is used, as the original object does; so does a
// pattern on which the engine gives up over a text (its step or stack limit), with a description that says so.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vb {

struct RegExpMatch {
  int FirstIndex = 0;  // 0-based, in UTF-16 units of the searched text
  int Length = 0;
  QString Value;
  QStringList SubMatches;  // one per group; "" for a group that took no part
};

class RegExp {
 public:
  const QString& Pattern() const { return pattern_; }
  void SetPattern(const QString& pattern);
  bool Global() const { return global_; }
  void SetGlobal(bool on) { global_ = on; }
  bool IgnoreCase() const { return ignoreCase_; }
  void SetIgnoreCase(bool on);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool on);

  bool Test(const QString& text) const;
  // Every match when Global is set, else the first one only.
  QList<RegExpMatch> Execute(const QString& text) const;
  // In the replacement: $1 ... $99 a group, $& the match, $` the text before it, $' the text after it, $$ a "$".
  QString Replace(const QString& text, const QString& replacement) const;

 private:
  const QRegularExpression& compiled() const;

  QString pattern_;
  bool global_ = false;
  bool ignoreCase_ = false;
  bool multiLine_ = false;
  mutable QRegularExpression re_;
  mutable bool dirty_ = true;
};

}  // namespace vb
