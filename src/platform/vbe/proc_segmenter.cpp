#include "platform/vbe/proc_segmenter.h"

#include "platform/vbe/vbe_types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vbe {

namespace {

bool isBlankChar(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

bool continues(const QString& line) {
  int n = int(line.size());
  while (n > 0 && (line.at(n - 1) == u' ' || line.at(n - 1) == u'\t')) --n;
  if (n == 0 || line.at(n - 1) != u'_') return false;
  return n == 1 || isBlankChar(line.at(n - 2));
}

// Text of a continued line without its " _".
QStringView withoutContinuation(const QString& line) {
  int n = int(line.size());
  while (n > 0 && (line.at(n - 1) == u' ' || line.at(n - 1) == u'\t')) --n;
  return QStringView(line).left(n - 1);
}

int skipBlanks(QStringView s, int i) {
  const char16_t* d = s.utf16();
  const int n = int(s.size());
  // Blanks are mostly spaces: the other two are tested only for what is not one.
  while (i < n && (d[i] == u' ' || ((d[i] == u'\t' || d[i] == 0x3000)))) ++i;
  return i;
}

bool isWordChar(QChar c) { return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'_'; }

// The word at i (letters, digits, '_'), or empty.
QStringView wordAt(QStringView s, int i) {
  int j = i;
  while (j < s.size() && isWordChar(s.at(j))) ++j;
  return s.mid(i, j - i);
}

// The word is the keyword (ASCII letters) in any letter case. A word of ASCII letters is compared inline; one with
// other characters goes through the full case-insensitive compare, where a few of them fold to ASCII letters.
template <size_t N>
bool eq(QStringView a, const char16_t (&b)[N]) {
  if (a.size() != qsizetype(N - 1)) return false;
  const char16_t* d = a.utf16();
  for (size_t i = 0; i + 1 < N; ++i) {
    if (d[i] >= 0x80) return a.compare(QStringView(b, qsizetype(N - 1)), Qt::CaseInsensitive) == 0;
    if ((d[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

enum class LineClass { Blank, Comment, Statement };

LineClass classify(QStringView s) {
  const int i = skipBlanks(s, 0);
  if (i >= s.size()) return LineClass::Blank;
  if (s.at(i) == u'\'') return LineClass::Comment;
  // Only "r" and "R" fold to the keyword's first letter.
  if ((s.at(i).unicode() | 0x20) == u'r' && eq(wordAt(s, i), u"Rem")) return LineClass::Comment;
  return LineClass::Statement;
}

// Walks the parts of a statement between ':' separators outside strings, up to a trailing comment, handing each
// with its index to the test until it answers true.
template <class Test>
bool anyPart(QStringView s, Test test) {
  bool inString = false;
  int from = 0;
  int index = 0;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u'"') {
      inString = !inString;
    } else if (!inString && c == u'\'') {
      return test(s.mid(from, i - from), index);
    } else if (!inString && c == u':' && !(i + 1 < s.size() && s.at(i + 1) == u'=')) {
      if (test(s.mid(from, i - from), index++)) return true;
      from = i + 1;
    }
  }
  return test(s.mid(from), index);
}

bool isEndOfProc(QStringView part, bool first) {
  int i = skipBlanks(part, 0);
  if (first) {  // a line number may stand before the statement
    int j = i;
    while (j < part.size() && part.at(j).isDigit()) ++j;
    if (j > i && (j == part.size() || isBlankChar(part.at(j)))) i = skipBlanks(part, j);
  }
  if (!eq(wordAt(part, i), u"End")) return false;
  i = skipBlanks(part, i + 3);
  const QStringView w = wordAt(part, i);
  return eq(w, u"Sub") || eq(w, u"Function") || eq(w, u"Property");
}

// "end" in any letter case (no other character folds to these three letters): eight positions at a time, each
// unit's 0x20 bit set so both cases meet the lower-case letters.
bool mayHoldEnd(const QString& line) {
  const char16_t* d = reinterpret_cast<const char16_t*>(line.constData());
  const qsizetype n = line.size();
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i lower = _mm_set1_epi16(0x20);
  const __m128i e = _mm_set1_epi16(u'e');
  const __m128i nn = _mm_set1_epi16(u'n');
  const __m128i dd = _mm_set1_epi16(u'd');
  auto at = [&](qsizetype k) {
    return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k)), lower);
  };
  for (; i + 10 <= n; i += 8) {
    const __m128i hit = _mm_and_si128(_mm_cmpeq_epi16(at(i), e),
                                      _mm_and_si128(_mm_cmpeq_epi16(at(i + 1), nn), _mm_cmpeq_epi16(at(i + 2), dd)));
    if (_mm_movemask_epi8(hit)) return true;
  }
#endif
  for (; i + 2 < n; ++i)
    if ((d[i] | 0x20) == u'e' && (d[i + 1] | 0x20) == u'n' && (d[i + 2] | 0x20) == u'd') return true;
  return false;
}

// The name after the keyword w that stands at i, which a blank must follow; empty when there is none.
QStringView nameAfter(QStringView s, int i, QStringView w) {
  const int afterKeyword = i + int(w.size());
  if (afterKeyword >= s.size() || !isBlankChar(s.at(afterKeyword))) return {};
  return wordAt(s, skipBlanks(s, afterKeyword));
}

}  // namespace

bool parseProcHeader(const QString& statement, QString* name, int* kind) {
  const QStringView s(statement);
  int i = skipBlanks(s, 0);
  QStringView w = wordAt(s, i);
  bool sawStatic = false;
  for (int guard = 0; guard < 3; ++guard) {
    if (eq(w, u"Public") || eq(w, u"Private") || eq(w, u"Friend") || (eq(w, u"Static") && !sawStatic)) {
      sawStatic = sawStatic || eq(w, u"Static");
      i = skipBlanks(s, i + int(w.size()));
      w = wordAt(s, i);
    } else {
      break;
    }
  }
  int k = vbext_pk_Proc;
  if (eq(w, u"Property")) {
    i = skipBlanks(s, i + int(w.size()));
    w = wordAt(s, i);
    if (eq(w, u"Get")) k = vbext_pk_Get;
    else if (eq(w, u"Let")) k = vbext_pk_Let;
    else if (eq(w, u"Set")) k = vbext_pk_Set;
    else return false;
  } else if (!eq(w, u"Sub") && !eq(w, u"Function")) {
    return false;
  }
  const QStringView n = nameAfter(s, i, w);
  if (n.isEmpty()) return false;
  if (name) *name = n.toString();
  if (kind) *kind = k;
  return true;
}

bool parseDeclare(const QString& statement, QString* name) {
  const QStringView s(statement);
  int i = skipBlanks(s, 0);
  QStringView w = wordAt(s, i);
  const auto nextWord = [&] {
    i = skipBlanks(s, i + int(w.size()));
    w = wordAt(s, i);
  };
  if (eq(w, u"Public") || eq(w, u"Private")) nextWord();
  if (!eq(w, u"Declare")) return false;
  nextWord();
  if (eq(w, u"PtrSafe")) nextWord();
  if (!eq(w, u"Sub") && !eq(w, u"Function")) return false;
  const QStringView n = nameAfter(s, i, w);
  if (n.isEmpty()) return false;
  if (name) *name = n.toString();
  return true;
}

Segmentation segmentProcedures(const CodeLines& lines) {
  Segmentation seg;
  const int n = int(lines.size());
  int lastDeclarationEnd = -1;  // 0-based
  int previousEnd = -1;
  bool open = false;
  ProcRange current;
  QString joined;
  for (int s = 0; s < n;) {
    int e = s;
    while (e + 1 < n && continues(lines.at(e))) ++e;
    const QString first = lines.at(s);
    const LineClass cls = classify(first);
    if (cls != LineClass::Statement) {
      s = e + 1;
      continue;
    }
    // Only build the joined text when the statement can matter.
    auto statement = [&]() -> const QString& {
      if (e == s) return first;
      joined.clear();
      for (int k = s; k <= e; ++k) {
        if (k < e) {
          joined += withoutContinuation(lines.at(k));
          joined += u' ';
        } else {
          joined += lines.at(k);
        }
      }
      return joined;
    };
    if (!open) {
      QString name;
      int kind = 0;
      if (parseProcHeader(statement(), &name, &kind)) {
        if (seg.procs.empty()) seg.declarationLines = lastDeclarationEnd + 1;
        current = ProcRange{name, kind, (seg.procs.empty() ? seg.declarationLines : previousEnd + 1) + 1, s + 1, 0};
        open = true;
        bool closed = false;
        bool anyEnd = false;
        for (int k = s; k <= e && !anyEnd; ++k) anyEnd = mayHoldEnd(lines.at(k));
        if (anyEnd) {
          closed = anyPart(statement(), [](QStringView part, int p) { return p >= 1 && isEndOfProc(part, false); });
        }
        if (closed) {
          current.endLine = e + 1;
          seg.procs.push_back(current);
          previousEnd = e;
          open = false;
        }
      } else if (seg.procs.empty()) {
        lastDeclarationEnd = e;
        if (parseDeclare(statement(), &name)) seg.declares.push_back(ProcRange{name, vbext_pk_Proc, s + 1, s + 1, e + 1});
      }
    } else {
      bool anyEnd = false;
      for (int k = s; k <= e && !anyEnd; ++k) anyEnd = mayHoldEnd(lines.at(k));
      if (anyEnd) {
        const bool closed =
            anyPart(statement(), [](QStringView part, int p) { return isEndOfProc(part, p == 0); });
        if (closed) {
          current.endLine = e + 1;
          seg.procs.push_back(current);
          previousEnd = e;
          open = false;
        }
      }
    }
    s = e + 1;
  }
  if (open) {
    current.endLine = n;
    seg.procs.push_back(current);
  } else if (!seg.procs.empty()) {
    seg.procs.back().endLine = n;
  }
  if (seg.procs.empty()) seg.declarationLines = n;
  return seg;
}

}  // namespace vbe
