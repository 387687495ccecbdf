#include "diff/text_diff_module.h"

#include "platform/scripting/vb_error.h"

#include <QHash>

#include <algorithm>
#include <new>

namespace TextDiffModule {

namespace {

constexpr int kRunTestLimit = 99;

bool isBlank(QChar c) { return c == QChar(0x0020) || c == QChar(0x3000) || c == QChar(0x0009); }

inline void yield(const MessagePump* pump) {
  if (pump) (*pump)();
}

// Builds the compressed position lists of a line set's ids.
void indexPositions(const LineSet& lines, int idCount, std::vector<int>& off, std::vector<int>& pos) {
  off.assign(idCount + 1, 0);
  for (int i = 1; i <= lines.count(); ++i) ++off[lines.id[i] + 1];
  for (int id = 0; id < idCount; ++id) off[id + 1] += off[id];
  pos.resize(lines.count());
  std::vector<int> next(off.begin(), off.end() - 1);
  for (int i = 1; i <= lines.count(); ++i) pos[next[lines.id[i]]++] = i;
}

int firstIn(const std::vector<int>& off, const std::vector<int>& pos, int id, int from, int to) {
  const auto begin = pos.begin() + off[id];
  const auto end = pos.begin() + off[id + 1];
  const auto it = std::lower_bound(begin, end, from);
  return (it != end && *it <= to) ? *it : 0;
}

// The lines of `posX` (ascending) holding `id`, from line `from` on.
std::pair<const int*, const int*> positionsFrom(const std::vector<int>& off, const std::vector<int>& pos, int id,
                                                int from) {
  const int* begin = pos.data() + off[id];
  const int* end = pos.data() + off[id + 1];
  return {std::lower_bound(begin, end, from), end};
}

// Whether the run of equal lines starting at the pair (i, k) is long enough to be a sync point. The leading text
// is A in pass 1 and B in pass 2; the characters counted are always those of A's lines.
bool runQualifies(const Texts& t, int i, int k, int p1, int p2, bool aLeads) {
  const int nA = t.a.count();
  const int nB = t.b.count();
  qint64 chars = t.a.len[i];
  for (int n = 1; n <= kRunTestLimit; ++n) {
    if ((chars >= p2 && n >= p1) || (aLeads ? i + n > nA : k + n > nB)) return true;
    if (aLeads ? k + n > nB : i + n > nA) return false;
    if (t.a.id[i + n] != t.b.id[k + n]) return false;
    if (chars < p2) chars += t.a.len[i + n];
  }
  return false;
}

void fillLines(LineSet& set, const QString& text, bool noSpace, std::vector<QString>& storage,
               QHash<QStringView, int>& ids) {
  set.display = SplitLines(text);
  const size_t n = set.display.size();
  set.id.resize(n);
  set.len.resize(n);
  for (size_t i = 0; i < n; ++i) {
    QStringView cmp = set.display[i];
    if (noSpace && std::any_of(cmp.begin(), cmp.end(), isBlank)) {
      storage.push_back(RemoveBlanks(cmp.toString()));
      cmp = QStringView(storage.back());
    }
    const auto it = ids.constFind(cmp);
    if (it != ids.constEnd()) {
      set.id[i] = it.value();
    } else {
      const int id = int(ids.size());
      ids.insert(cmp, id);
      set.id[i] = id;
    }
    set.len[i] = int(cmp.size());
  }
}

}  // namespace

QString RemoveBlanks(const QString& line) {
  QString s = line;
  s.remove(QChar(0x0020));
  s.remove(QChar(0x3000));
  s.remove(QChar(0x0009));
  return s;
}

std::vector<QStringView> SplitLines(const QString& text) {
  std::vector<QStringView> lines;
  lines.emplace_back();  // the empty line before line 1
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c == u'\n' || c == u'\r') {
      lines.emplace_back(p + start, i - start);
      if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // The text after the last line end is a line unless it is empty.
  if (start < n) lines.emplace_back(p + start, n - start);
  return lines;
}

Texts::Texts(const QString& textA, const QString& textB, bool noSpace) {
  QHash<QStringView, int> ids;
  storage.reserve(64);
  fillLines(a, textA, noSpace, storage, ids);
  fillLines(b, textB, noSpace, storage, ids);
  const int idCount = int(ids.size());
  indexPositions(a, idCount, offA, posA);
  indexPositions(b, idCount, offB, posB);
}

int Texts::firstInA(int id, int from, int to) const { return firstIn(offA, posA, id, from, to); }
int Texts::firstInB(int id, int from, int to) const { return firstIn(offB, posB, id, from, to); }

std::vector<SyncPoint> FindSyncCandidates(const Texts& t, int sA, int sB, int p1, int p2, int p3,
                                          const MessagePump* pump) {
  std::vector<SyncPoint> found;
  const int nA = t.a.count();
  const int nB = t.b.count();
  if (sA >= nA || sB >= nB) return found;
  if (t.a.id[sA + 1] == t.b.id[sB + 1]) {
    found.push_back({sA + 1, sB + 1});
    return found;
  }

  // Pass 1, A-major: for each A line the first B line whose run qualifies.
  bool metEqual = false;
  int added = 0;
  for (int i = sA + 1; i <= nA; ++i) {
    yield(pump);
    const auto [begin, end] = positionsFrom(t.offB, t.posB, t.a.id[i], sB + 1);
    for (const int* k = begin; k != end; ++k) {
      metEqual = true;
      if (runQualifies(t, i, *k, p1, p2, true)) {
        found.push_back({i, *k});
        ++added;
        break;
      }
    }
    if (added >= p3) break;
  }
  if (!metEqual) return found;

  // Pass 2, B-major.
  added = 0;
  for (int k = sB + 1; k <= nB; ++k) {
    yield(pump);
    const auto [begin, end] = positionsFrom(t.offA, t.posA, t.b.id[k], sA + 1);
    for (const int* i = begin; i != end; ++i) {
      if (runQualifies(t, *i, k, p1, p2, false)) {
        found.push_back({*i, k});
        ++added;
        break;
      }
    }
    if (added >= p3) break;
  }
  return found;
}

int AlignBlock(std::vector<RowPair>& rows, const Texts& t, bool aLeads, int sX, int sY, int eX, int eY, int p1,
               int p2, const MessagePump* pump) {
  const LineSet& x = aLeads ? t.a : t.b;
  rows.assign(1, RowPair{});
  int r = 0;
  int g = 0;
  int lastY = sY;
  int matched = 0;
  const bool search = p1 > 1 || p2 > 0;

  auto row = [&](int index) -> RowPair& {
    if (index >= int(rows.size())) rows.resize(index + 1);
    return rows[index];
  };
  // Skipped and left-over Y lines fill the rows after the last matched pair, beside the unmatched X lines.
  auto putY = [&](int h) {
    const int index = g + (h - lastY);
    row(index).y = h;
    r = std::max(r, index);
  };

  for (int a = sX + 1; a <= eX - 1; ++a) {
    yield(pump);
    int k = 0;
    if (search && x.len[a] > 0)
      k = aLeads ? t.firstInB(x.id[a], lastY + 1, eY - 1) : t.firstInA(x.id[a], lastY + 1, eY - 1);
    if (k > 0) {
      for (int h = lastY + 1; h < k; ++h) putY(h);
      ++matched;
      ++r;
      row(r) = RowPair{a, k};
      g = r;
      lastY = k;
    } else {
      ++r;
      row(r).x = a;
    }
  }
  for (int h = lastY + 1; h <= eY - 1; ++h) putY(h);
  rows.resize(r + 1);
  return matched;
}

DiffTable DiffTexts(const QString& strData0, const QString& strData1, bool blnNoSp, int p1, int p2, int p3,
                    const QString& file0, const QString& file1, const MessagePump& pump) {
  const MessagePump* pumpPtr = pump ? &pump : nullptr;
  try {
    const Texts t(strData0, strData1, blnNoSp);
    const int nA = t.a.count();
    const int nB = t.b.count();

    std::vector<RowPair> rows;  // rows[0] is the header
    rows.reserve(size_t(nA) + nB + 2);
    rows.push_back({});
    std::vector<RowPair> ta;
    std::vector<RowPair> tb;

    int sA = 0;
    int sB = 0;
    for (;;) {
      yield(pumpPtr);
      if (sA >= nA && sB >= nB) break;

      const std::vector<SyncPoint> candidates = FindSyncCandidates(t, sA, sB, p1, p2, p3, pumpPtr);
      SyncPoint e{nA + 1, nB + 1};
      if (!candidates.empty()) {
        e = candidates.front();
        for (const SyncPoint& c : candidates)
          if ((c.a - sA) + (c.b - sB) < (e.a - sA) + (e.b - sB)) e = c;
      }
      while (e.a - 1 > sA && e.b - 1 > sB && t.a.id[e.a - 1] == t.b.id[e.b - 1]) {
        --e.a;
        --e.b;
      }

      const int lenA = e.a - sA - 1;
      const int lenB = e.b - sB - 1;
      if (lenA > 0 && lenB > 0) {
        const int maxLen = std::max(lenA, lenB);
        const int mA = AlignBlock(ta, t, true, sA, sB, e.a, e.b, p1, p2, pumpPtr);
        const int mB = AlignBlock(tb, t, false, sB, sA, e.b, e.a, p1, p2, pumpPtr);
        const int rA = int(ta.size()) - 1;
        const int rB = int(tb.size()) - 1;
        const bool useB = rA > rB || (rA == rB && mA < mB);
        const std::vector<RowPair>& chosen = useB ? tb : ta;
        const int rc = int(chosen.size()) - 1;
        if (1.5 * maxLen >= double(rc)) {
          for (int i = 1; i <= rc; ++i)
            rows.push_back(useB ? RowPair{chosen[i].y, chosen[i].x} : chosen[i]);
        } else {
          // Too loose an alignment: list the block side by side.
          for (int k = 1; k <= maxLen; ++k) rows.push_back({k <= lenA ? sA + k : 0, k <= lenB ? sB + k : 0});
        }
      } else if (lenA > 0) {
        for (int k = 1; k <= lenA; ++k) rows.push_back({sA + k, 0});
      } else if (lenB > 0) {
        for (int k = 1; k <= lenB; ++k) rows.push_back({0, sB + k});
      }
      if (e.a <= nA && e.b <= nB) rows.push_back({e.a, e.b});
      sA = e.a;
      sB = e.b;
    }

    DiffTable table(5, int(rows.size()));
    table(0, 0) = QStringLiteral("TYPE");
    table(1, 0) = QStringLiteral("NO.");
    table(2, 0) = file0;
    table(3, 0) = QStringLiteral("NO.");
    table(4, 0) = file1;
    static const QString kAdd = QStringLiteral("ADD");
    static const QString kDel = QStringLiteral("DEL");
    static const QString kUpd = QStringLiteral("UPD");
    for (int r = 1; r < int(rows.size()); ++r) {
      const RowPair& p = rows[r];
      if (p.x > 0) {
        table(1, r) = QString::number(p.x);
        table(2, r) = t.a.display[p.x].toString();
      }
      if (p.y > 0) {
        table(3, r) = QString::number(p.y);
        table(4, r) = t.b.display[p.y].toString();
      }
      if (p.x == 0)
        table(0, r) = kAdd;
      else if (p.y == 0)
        table(0, r) = kDel;
      else if (t.a.id[p.x] != t.b.id[p.y])
        table(0, r) = kUpd;
    }
    return table;
  } catch (const std::bad_alloc&) {
    throw vb::Error(vb::ErrOutOfMemory, vb::Error::standardDescription(vb::ErrOutOfMemory));
  }
}

}  // namespace TextDiffModule
