// A literal, slow transcription of the line-diff rules (nested scans over strings, no indexes), to check that the
// library's indexed search gives the same rows.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace literal {

// CRLF must become LF before lone CR does, or one CRLF would count as two breaks. The added
// leading break puts an empty entry at index 0, so lines count from 1: "a\r\nb\n" gives "", "a",
// "b", and an empty text gives entry 0 alone.
inline QStringList split(QString t) {
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList l = (QLatin1Char('\n') + t).split(QLatin1Char('\n'));
  if (l.last().isEmpty()) l.removeLast();
  return l;
}

inline QString noBlanks(QString s) {
  s.remove(QChar(0x20));
  s.remove(QChar(0x3000));
  s.remove(QChar(0x09));
  return s;
}

using Pair = std::pair<int, int>;

// The caller has already compared A[i] with B[k]; n counts the equal lines so far. A run passes
// with p1 lines and p2 characters, or when the leading text ends, but fails if the other text ends
// first. With p1 = 2, an equal last line of A passes when A leads and B goes on.
inline bool run(const QStringList& A, const QStringList& B, int i, int k, int p1, int p2, bool aLeads) {
  const int nA = int(A.size()) - 1, nB = int(B.size()) - 1;
  QString s = A[i];
  for (int n = 1; n <= 99; ++n) {
    if ((s.size() >= p2 && n >= p1) || (aLeads ? i + n > nA : k + n > nB)) return true;
    if (aLeads ? k + n > nB : i + n > nA) return false;
    if (A[i + n] != B[k + n]) return false;
    if (s.size() < p2) s += A[i + n];
  }
  return false;
}

// sA and sB are the last lines already used. Equal next lines are taken at once, without the run
// test. Otherwise A leads, then B, each line taking its first partner that passes run, until p3
// pairs are found.
inline std::vector<Pair> candidates(const QStringList& A, const QStringList& B, int sA, int sB, int p1, int p2,
                                    int p3) {
  const int nA = int(A.size()) - 1, nB = int(B.size()) - 1;
  std::vector<Pair> out;
  if (sA >= nA || sB >= nB) return out;
  if (A[sA + 1] == B[sB + 1]) return {{sA + 1, sB + 1}};
  bool met = false;
  int c = 0;
  for (int i = sA + 1; i <= nA; ++i) {
    for (int k = sB + 1; k <= nB; ++k) {
      if (A[i] == B[k]) {
        met = true;
        if (run(A, B, i, k, p1, p2, true)) {
          out.push_back({i, k});
          ++c;
          break;
        }
      }
    }
    if (c >= p3) break;
  }
  // Without a single equal pair the scan led by B could find nothing either.
  if (!met) return out;
  c = 0;
  for (int k = sB + 1; k <= nB; ++k) {
    for (int i = sA + 1; i <= nA; ++i) {
      if (A[i] == B[k] && run(A, B, i, k, p1, p2, false)) {
        out.push_back({i, k});
        ++c;
        break;
      }
    }
    if (c >= p3) break;
  }
  return out;
}

// Rows as (x, y) pairs, 0 = empty, X leading.
inline int align(std::vector<Pair>& rows, const QStringList& X, const QStringList& Y, int sX, int sY, int eX, int eY,
                 int p1, int p2) {
  rows.assign(size_t(eX - sX - 1 + eY - sY - 1 + 1), {0, 0});
  // r is the last row filled, g the row of the last match and lastY its Y line. An unmatched Y
  // line h goes to row g + h - lastY, beside the X lines placed since that match.
  int r = 0, g = 0, lastY = sY, m = 0;
  for (int a = sX + 1; a <= eX - 1; ++a) {
    int k = 0;
    if (p1 > 1 || p2 > 0)
      for (int y = lastY + 1; y <= eY - 1; ++y)
        if (!X[a].isEmpty() && X[a] == Y[y]) {
          k = y;
          break;
        }
    if (k) {
      for (int h = lastY + 1; h < k; ++h) {
        rows[g + h - lastY].second = h;
        r = std::max(r, g + h - lastY);
      }
      ++m;
      ++r;
      rows[r] = {a, k};
      g = r;
      lastY = k;
    } else {
      ++r;
      rows[r].first = a;
    }
  }
  for (int h = lastY + 1; h <= eY - 1; ++h) {
    rows[g + h - lastY].second = h;
    r = std::max(r, g + h - lastY);
  }
  rows.resize(r + 1);
  return m;
}

// Rows 1..n as (A number, B number).
inline std::vector<Pair> diff(const QString& a, const QString& b, bool noSp, int p1, int p2, int p3) {
  QStringList A = split(a), B = split(b);
  if (noSp) {
    for (QString& s : A) s = noBlanks(s);
    for (QString& s : B) s = noBlanks(s);
  }
  const int nA = int(A.size()) - 1, nB = int(B.size()) - 1;
  std::vector<Pair> rows;
  int sA = 0, sB = 0;
  for (;;) {
    if (sA >= nA && sB >= nB) break;
    const auto c = candidates(A, B, sA, sB, p1, p2, p3);
    // Stands for a match just past both ends, so the remaining lines form the last gap; it is not
    // written as a row.
    Pair e{nA + 1, nB + 1};
    if (!c.empty()) {
      e = c[0];
      for (const Pair& p : c)
        if (p.first - sA + p.second - sB < e.first - sA + e.second - sB) e = p;
    }
    while (e.first - 1 > sA && e.second - 1 > sB && A[e.first - 1] == B[e.second - 1]) --e.first, --e.second;
    const int lenA = e.first - sA - 1, lenB = e.second - sB - 1;
    if (lenA > 0 && lenB > 0) {
      std::vector<Pair> ta, tb;
      const int mA = align(ta, A, B, sA, sB, e.first, e.second, p1, p2);
      const int mB = align(tb, B, A, sB, sA, e.second, e.first, p1, p2);
      const int rA = int(ta.size()) - 1, rB = int(tb.size()) - 1;
      // Fewer rows win, then more matches; a full tie keeps the alignment led by A.
      const bool useB = rA > rB || (rA == rB && mA < mB);
      const int rc = useB ? rB : rA;
      // A stretched alignment gives way to plain side-by-side rows: for gaps of 4 and 4 lines, 6
      // rows are accepted and 7 are not.
      if (1.5 * std::max(lenA, lenB) >= rc) {
        for (int i = 1; i <= rc; ++i) rows.push_back(useB ? Pair{tb[i].second, tb[i].first} : ta[i]);
      } else {
        for (int k = 1; k <= std::max(lenA, lenB); ++k) rows.push_back({k <= lenA ? sA + k : 0, k <= lenB ? sB + k : 0});
      }
    } else {
      for (int k = 1; k <= lenA; ++k) rows.push_back({sA + k, 0});
      for (int k = 1; k <= lenB; ++k) rows.push_back({0, sB + k});
    }
    if (e.first <= nA && e.second <= nB) rows.push_back(e);
    sA = e.first;
    sB = e.second;
  }
  return rows;
}

}  // namespace literal
