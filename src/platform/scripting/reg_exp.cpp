#include "platform/scripting/reg_exp.h"

#include "platform/scripting/vb_error.h"

namespace vb {
namespace {

// The original engine's "$" matches only at the very end of the text unless MultiLine is set, where the
// PCRE one also matches before a final line break: outside character classes, "$" becomes "\z" then.
QString translatePattern(const QString& pattern, bool multiLine) {
  // CR, LF and CR LF all end a line, for "." and for "^"/"$" in multi-line mode, as in the original engine.
  QString out = QStringLiteral("(*ANYCRLF)");
  bool inClass = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == u'\\' && i + 1 < pattern.size()) {
      out += c;
      out += pattern.at(++i);
      continue;
    }
    if (inClass) {
      inClass = c != u']';
    } else if (c == u'[') {
      inClass = true;
      // A "]" right after "[" or "[^" is a member of the class.
      out += c;
      if (i + 1 < pattern.size() && pattern.at(i + 1) == u'^') out += pattern.at(++i);
      if (i + 1 < pattern.size() && pattern.at(i + 1) == u']') out += pattern.at(++i);
      continue;
    } else if (c == u'$' && !multiLine) {
      out += QStringLiteral("\\z");
      continue;
    }
    out += c;
  }
  return out;
}

RegExpMatch toMatch(const QRegularExpressionMatch& m) {
  RegExpMatch r;
  r.FirstIndex = int(m.capturedStart());
  r.Length = int(m.capturedLength());
  r.Value = m.captured();
  for (int g = 1; g <= m.regularExpression().captureCount(); ++g)
    r.SubMatches.append(m.captured(g));
  return r;
}

// The replacement text for one match.
QString expand(const QString& replacement, const QRegularExpressionMatch& m, const QString& text) {
  const int groups = m.regularExpression().captureCount();
  QString out;
  for (qsizetype i = 0; i < replacement.size(); ++i) {
    const QChar c = replacement.at(i);
    if (c != u'$' || i + 1 == replacement.size()) {
      out += c;
      continue;
    }
    const QChar next = replacement.at(i + 1);
    if (next == u'$') {
      out += u'$';
      ++i;
    } else if (next == u'&') {
      out += m.captured();
      ++i;
    } else if (next == u'`') {
      out += QStringView(text).left(m.capturedStart());
      ++i;
    } else if (next == u'\'') {
      out += QStringView(text).mid(m.capturedEnd());
      ++i;
    } else if (next.isDigit() && next != u'0') {
      // Two digits when they name a group, else one; a number naming no group stays as written.
      int g = next.digitValue();
      qsizetype used = 1;
      if (i + 2 < replacement.size() && replacement.at(i + 2).isDigit() &&
          g * 10 + replacement.at(i + 2).digitValue() <= groups) {
        g = g * 10 + replacement.at(i + 2).digitValue();
        used = 2;
      }
      if (g > groups) {
        out += c;
        continue;
      }
      out += m.captured(g);
      i += used;
    } else {
      out += c;
    }
  }
  return out;
}

// The engine gives up on a pattern that needs more steps or a deeper stack than it allows on the text (nested
// repeats over a long statement): that is no answer, never "no match".
[[noreturn]] void limitExceeded() {
  throw Error(ErrRegExpSyntax, QStringLiteral("正規表現の照合が処理の上限を超えました。"),
              QStringLiteral("RegExp"));
}

const QRegularExpressionMatch& checked(const QRegularExpressionMatch& m) {
  if (!m.isValid()) limitExceeded();
  return m;
}

// Every match of a global search, then whether the search for one more ended in the engine giving up. Past an
// empty match at the very end there is nothing left to search, and the iterator says so the same way.
template <class Each>
void eachMatch(const QRegularExpression& re, const QString& text, Each&& each) {
  auto it = re.globalMatch(text);
  bool emptyAtEnd = false;
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    emptyAtEnd = m.capturedLength() == 0 && m.capturedEnd() == text.size();
    each(m);
  }
  if (!it.isValid() && !emptyAtEnd) limitExceeded();
}

}  // namespace

// Setting a property to the value it holds keeps the compiled pattern: callers that set the pattern before every
// line (the hit colouring) do not compile it again.
void RegExp::SetPattern(const QString& pattern) {
  if (pattern == pattern_ && !dirty_) return;
  pattern_ = pattern;
  dirty_ = true;
}

void RegExp::SetIgnoreCase(bool on) {
  if (on == ignoreCase_) return;
  ignoreCase_ = on;
  dirty_ = true;
}

void RegExp::SetMultiLine(bool on) {
  if (on == multiLine_) return;
  multiLine_ = on;
  dirty_ = true;
}

const QRegularExpression& RegExp::compiled() const {
  if (dirty_) {
    QRegularExpression::PatternOptions options;
    if (ignoreCase_) options |= QRegularExpression::CaseInsensitiveOption;
    if (multiLine_) options |= QRegularExpression::MultilineOption;
    re_ = QRegularExpression(translatePattern(pattern_, multiLine_), options);
    dirty_ = false;
  }
  if (!re_.isValid()) throw Error(ErrRegExpSyntax, {}, re_.errorString());
  return re_;
}

bool RegExp::Test(const QString& text) const { return checked(compiled().match(text)).hasMatch(); }

QList<RegExpMatch> RegExp::Execute(const QString& text) const {
  QList<RegExpMatch> matches;
  const QRegularExpression& re = compiled();
  if (!global_) {
    const QRegularExpressionMatch m = checked(re.match(text));
    if (m.hasMatch()) matches.append(toMatch(m));
    return matches;
  }
  eachMatch(re, text, [&](const QRegularExpressionMatch& m) { matches.append(toMatch(m)); });
  return matches;
}

QString RegExp::Replace(const QString& text, const QString& replacement) const {
  const QRegularExpression& re = compiled();
  QString out;
  qsizetype copied = 0;
  auto apply = [&](const QRegularExpressionMatch& m) {
    out += QStringView(text).mid(copied, m.capturedStart() - copied);
    out += expand(replacement, m, text);
    copied = m.capturedEnd();
  };
  if (global_) {
    eachMatch(re, text, apply);
  } else if (const QRegularExpressionMatch m = checked(re.match(text)); m.hasMatch()) {
    apply(m);
  }
  out += QStringView(text).mid(copied);
  return out;
}

}  // namespace vb
