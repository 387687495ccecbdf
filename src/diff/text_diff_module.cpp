#include "diff/text_diff_module.h"

#include "platform/scripting/vb_error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <tmmintrin.h>
#define VYX_DIFF_SHUFFLE 1
#endif

#include <algorithm>
#include <memory>
#include <new>

namespace TextDiffModule {

struct TextsWork {
  struct Slot {
    quint32 hash;
    int id;  // -1: empty
  };
  std::vector<QStringView> cmpA, cmpB;  // the comparison lines without blanks, in `chars`
  std::unique_ptr<char16_t[]> chars;
  size_t charCount = 0;
  std::vector<quint32> hashA;
  std::vector<Slot> table;         // the hash table of the comparison lines
  std::vector<QStringView> byId;   // id -> its comparison line
  std::vector<int> next;

  // Room for n characters, the earlier contents given up.
  char16_t* charsFor(size_t n) {
    if (n > charCount) {
      chars.reset();
      chars = std::make_unique_for_overwrite<char16_t[]>(n);
      charCount = n;
    }
    return chars.get();
  }
};

namespace {

constexpr int kRunTestLimit = 99;

inline void yield(const MessagePump* pump) {
  if (pump) (*pump)();
}

// Builds the compressed position lists of a line set's ids.
void indexPositions(const LineSet& lines, int idCount, std::vector<int>& off, std::vector<int>& pos,
                    std::vector<int>& next) {
  off.assign(idCount + 1, 0);
  for (int i = 1; i <= lines.count(); ++i) ++off[lines.id[i] + 1];
  for (int id = 0; id < idCount; ++id) off[id + 1] += off[id];
  pos.resize(lines.count());
  next.assign(off.begin(), off.end() - 1);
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

#if defined(VYX_DIFF_SHUFFLE)
// For each set of blanks among eight characters (bit k: character k is a blank), the byte shuffle that moves the
// other characters to the front, in order.
struct DropBlanks {
  alignas(16) unsigned char shuffle[256][16];
  unsigned char kept[256];
  DropBlanks() {
    for (int mask = 0; mask < 256; ++mask) {
      int to = 0;
      for (int k = 0; k < 8; ++k)
        if (!(mask & (1 << k))) {
          shuffle[mask][2 * to] = static_cast<unsigned char>(2 * k);
          shuffle[mask][2 * to + 1] = static_cast<unsigned char>(2 * k + 1);
          ++to;
        }
      kept[mask] = static_cast<unsigned char>(to);
      for (int b = 2 * to; b < 16; ++b) shuffle[mask][b] = 0x80;
    }
  }
};

// Copies whole runs of eight characters without a line end from p + i to `out`, blanks left out by one byte
// shuffle a run (a processor feature newer than the SSE2 baseline, asked for at run time); stops at the first
// run that holds a line end or at the last whole run, and returns where it stopped.
__attribute__((target("ssse3"))) qsizetype copyRunsWithoutBlanks(const char16_t* p, qsizetype i, qsizetype n,
                                                                   char16_t*& out) {
  static const DropBlanks table;
  const __m128i space = _mm_set1_epi16(0x20), tab = _mm_set1_epi16(0x09), wide = _mm_set1_epi16(0x3000);
  const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r'), zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr))) != 0) break;
    const __m128i blank =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, space), _mm_cmpeq_epi16(v, tab)), _mm_cmpeq_epi16(v, wide));
    const int mask = _mm_movemask_epi8(_mm_packs_epi16(blank, zero));
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(table.shuffle[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, order));
    out += table.kept[mask];
  }
  return i;
}

bool canShuffle() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}
#endif

// Splits a text as SplitLines does and at the same time writes its comparison lines (blanks left out) to `out`,
// one pass over the characters instead of two. `out` has room for the text's characters and 8 more.
void splitWithoutBlanks(const QString& text, std::vector<QStringView>& display, std::vector<QStringView>& cmp,
                        char16_t*& out) {
  display.reserve(size_t(text.size() / 24) + 2);
  cmp.reserve(display.capacity());
  display.emplace_back();
  cmp.emplace_back();
  const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype n = text.size();
  qsizetype start = 0;
  char16_t* from = out;
  // The line end at i (CR, LF or CR LF) closes the line; i is left on its last character.
  auto closeLine = [&](qsizetype& i) {
    display.emplace_back(p + start, i - start);
    cmp.emplace_back(from, out - from);
    from = out;
    if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    start = i + 1;
  };
  // Any other character is written, and a blank is written over by the next one (no branch on the blanks, which
  // come every few characters in code). A control character other than TAB is not a blank.
  auto isBlank = [](char16_t c) { return c == 0x20 || c == 0x09 || c == 0x3000; };
  qsizetype i = 0;
#if defined(__SSE2__)
  // Eight characters at a time: their line ends and blanks found at once, a run without blanks copied whole.
  const __m128i space = _mm_set1_epi16(0x20), tab = _mm_set1_epi16(0x09), wide = _mm_set1_epi16(0x3000);
  const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
#if defined(VYX_DIFF_SHUFFLE)
  const bool shuffle = canShuffle();
#endif
  while (i + 8 <= n) {
#if defined(VYX_DIFF_SHUFFLE)
    if (shuffle) {
      i = copyRunsWithoutBlanks(p, i, n, out);
      if (i + 8 > n) break;
    }
#endif
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned ends = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr))));
    const unsigned blanks = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, space), _mm_cmpeq_epi16(v, tab)), _mm_cmpeq_epi16(v, wide))));
    if (ends == 0 && blanks == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
      out += 8;
      i += 8;
      continue;
    }
    const int upTo = ends == 0 ? 8 : __builtin_ctz(ends) / 2;  // the characters before the first line end
    for (int k = 0; k < upTo; ++k) {
      *out = p[i + k];
      out += ((blanks >> (2 * k)) & 1) ^ 1;
    }
    i += upTo;
    if (ends != 0) {
      closeLine(i);
      ++i;
    }
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = p[i];
    if (c == u'\n' || c == u'\r') {
      closeLine(i);
      continue;
    }
    *out = c;
    out += !isBlank(c);
  }
  if (start < n) {
    display.emplace_back(p + start, n - start);
    cmp.emplace_back(from, out - from);
  }
}

// Gives equal comparison lines of both texts one id. A's lines go through a hash table whose slots are prefetched
// a few lines ahead, since nearly every probe of a large text misses the cache. A line of B is first compared with
// the line of A after the last one it matched, as B is mostly A with edits; only the others are hashed.
void internLines(LineSet& a, LineSet& b, const std::vector<QStringView>& cmpA, const std::vector<QStringView>& cmpB,
                 TextsWork& work) {
  const size_t nA = cmpA.size();
  const size_t nB = cmpB.size();
  std::vector<quint32>& hashA = work.hashA;
  hashA.resize(nA);
  for (size_t i = 0; i < nA; ++i) hashA[i] = quint32(qHash(cmpA[i], 0x5eed));

  size_t size = 16;
  while (size < (nA + nB) + (nA + nB) / 2) size <<= 1;
  const size_t mask = size - 1;
  using Slot = TextsWork::Slot;
  std::vector<Slot>& table = work.table;
  table.assign(size, Slot{0, -1});
  std::vector<QStringView>& text = work.byId;
  text.clear();
  text.reserve(nA + nB);
  auto intern = [&](QStringView line, quint32 hash) {
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = table[i];
      if (s.id < 0) {
        s = Slot{hash, int(text.size())};
        text.push_back(line);
        return s.id;
      }
      if (s.hash == hash && text[size_t(s.id)] == line) return s.id;
    }
  };

  a.id.resize(nA);
  a.len.resize(nA);
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < nA; ++i) {
    if (i + kAhead < nA) __builtin_prefetch(&table[hashA[i + kAhead] & mask]);
    a.id[i] = intern(cmpA[i], hashA[i]);
    a.len[i] = int(cmpA[i].size());
  }

  b.id.resize(nB);
  b.len.resize(nB);
  size_t next = 0;  // the line of A expected to match the next line of B
  constexpr size_t kLookAhead = 4;
  for (size_t k = 0; k < nB; ++k) {
    const QStringView line = cmpB[k];
    b.len[k] = int(line.size());
    if (next < nA && cmpA[next] == line) {
      b.id[k] = a.id[next++];
      continue;
    }
    b.id[k] = intern(line, quint32(qHash(line, 0x5eed)));
    // A few lines of A dropped from B: pick up after them.
    for (size_t j = next + 1; j < std::min(nA, next + 1 + kLookAhead); ++j) {
      if (a.id[j] == b.id[k]) {
        next = j + 1;
        break;
      }
    }
  }
}

// The characters of `view`, which lies within `text`, as a string sharing the text's one allocation (nothing copied;
// a change to it copies it out first).
QString partOf(const QString& text, QStringView view) {
  QString::DataPointer d = text.data_ptr();
  d.size = view.size();
  d.ptr += view.utf16() - reinterpret_cast<const char16_t*>(text.constData());
  return QString(std::move(d));
}

// The texts of the line numbers 1 to n, written into one block.
class Numbers {
 public:
  explicit Numbers(int n) : end_(size_t(n) + 1) {
    qsizetype chars = 0;
    for (qsizetype width = 1, from = 1; from <= n; ++width, from *= 10) chars += n - from + 1;
    block_.resize(chars);
    char16_t* out = reinterpret_cast<char16_t*>(block_.data());
    const char16_t* const first = out;
    for (int v = 1; v <= n; ++v) {
      char16_t digits[12];
      char16_t* p = digits + 12;
      for (int x = v; x > 0; x /= 10) *--p = char16_t(u'0' + x % 10);
      out = std::copy(p, digits + 12, out);
      end_[size_t(v)] = int(out - first);
    }
  }
  QString text(int v) const {
    QString::DataPointer d = block_.data_ptr();
    d.ptr += end_[size_t(v - 1)];
    d.size = end_[size_t(v)] - end_[size_t(v - 1)];
    return QString(std::move(d));
  }

 private:
  QString block_;
  std::vector<int> end_;  // where the text of each number ends in the block (end_[0] = 0)
};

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
  SplitLines(text, lines);
  return lines;
}

void SplitLines(const QString& text, std::vector<QStringView>& lines) {
  lines.clear();
  lines.reserve(size_t(text.size() / 24) + 2);
  lines.emplace_back();  // the empty line before line 1
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  qsizetype start = 0;
  qsizetype i = 0;
  for (;;) {
    // The next CR or LF, eight characters at a time where it can.
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
    for (; i + 8 <= n; i += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)));
      if (ends != 0) {
        i += __builtin_ctz(unsigned(ends)) / 2;
        break;
      }
    }
#endif
    while (i < n && p[i] != u'\n' && p[i] != u'\r') ++i;
    if (i >= n) break;
    lines.emplace_back(p + start, i - start);
    if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    start = ++i;
  }
  // The text after the last line end is a line unless it is empty.
  if (start < n) lines.emplace_back(p + start, n - start);
}

Texts::Texts(const QString& textA, const QString& textB, bool noSpace) {
  TextsWork work;
  build(textA, textB, noSpace, work);
}

void Texts::build(const QString& textA, const QString& textB, bool noSpace, TextsWork& work) {
  if (noSpace) {
    // One buffer for the comparison lines of both texts, not grown while they are written, so the views into it
    // stay valid.
    char16_t* out = work.charsFor(size_t(textA.size() + textB.size()) + 9);
    a.display.clear();
    b.display.clear();
    work.cmpA.clear();
    work.cmpB.clear();
    splitWithoutBlanks(textA, a.display, work.cmpA, out);
    splitWithoutBlanks(textB, b.display, work.cmpB, out);
    internLines(a, b, work.cmpA, work.cmpB, work);
  } else {
    SplitLines(textA, a.display);
    SplitLines(textB, b.display);
    internLines(a, b, a.display, b.display, work);
  }
  int idCount = 0;
  for (int id : a.id) idCount = std::max(idCount, id + 1);
  for (int id : b.id) idCount = std::max(idCount, id + 1);
  indexPositions(a, idCount, offA, posA, work.next);
  indexPositions(b, idCount, offB, posB, work.next);
}

int Texts::firstInA(int id, int from, int to) const { return firstIn(offA, posA, id, from, to); }
int Texts::firstInB(int id, int from, int to) const { return firstIn(offB, posB, id, from, to); }

void FindSyncCandidates(const Texts& t, int sA, int sB, int p1, int p2, int p3, const MessagePump* pump,
                        std::vector<SyncPoint>& found) {
  found.clear();
  const int nA = t.a.count();
  const int nB = t.b.count();
  if (sA >= nA || sB >= nB) return;
  if (t.a.id[sA + 1] == t.b.id[sB + 1]) {
    found.push_back({sA + 1, sB + 1});
    return;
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
  if (!metEqual) return;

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

namespace {

// What one comparison works in, kept by the thread for the next one with its capacity (its contents are rewritten
// each time), so that a comparison after the first writes into memory the process already has instead of fresh
// pages. A comparison started while another runs (from the host's messages) works in storage of its own.
struct Work {
  Texts texts;
  TextsWork textsWork;
  std::vector<QStringView> lines;  // of a text compared with itself
  std::vector<RowPair> rows;       // rows[0] is the header
  std::vector<RowPair> ta;
  std::vector<RowPair> tb;
  std::vector<SyncPoint> candidates;
};

// Comparisons of more lines or characters than these give their storage back at their end.
constexpr qsizetype kKeptLines = 200000;
constexpr size_t kKeptChars = 16 * 1024 * 1024;

class WorkLease {
 public:
  WorkLease() : work_(std::move(kept())) {
    if (!work_) work_ = std::make_unique<Work>();
  }
  ~WorkLease() {
    const Work& w = *work_;
    const size_t lines = w.texts.a.display.capacity() + w.texts.b.display.capacity() + w.lines.capacity();
    if (!kept() && lines <= size_t(kKeptLines) && w.textsWork.charCount <= kKeptChars) kept() = std::move(work_);
  }
  WorkLease(const WorkLease&) = delete;
  WorkLease& operator=(const WorkLease&) = delete;
  Work& operator*() const { return *work_; }

 private:
  static std::unique_ptr<Work>& kept() {
    thread_local std::unique_ptr<Work> work;
    return work;
  }
  std::unique_ptr<Work> work_;
};

// The table last handed out on this thread. Once its caller has let it go, the next comparison writes its rows into
// the same cells instead of taking new ones.
DiffTable& keptTable() {
  thread_local DiffTable table;
  return table;
}

DiffTable tableOfRows(int rowCount) {
  DiffTable& kept = keptTable();
  if (kept.count1() != 5 || !kept.isDetached()) return DiffTable(5, rowCount);
  DiffTable table = std::move(kept);
  kept = DiffTable();
  table.resize2(rowCount);
  return table;
}

// The texts of the line numbers 1 to n, written into one block (kept by the thread and shared by the tables).
std::shared_ptr<const Numbers> numbersUpTo(int n) {
  thread_local std::shared_ptr<const Numbers> kept;
  thread_local int keptCount = -1;
  if (keptCount < n) {
    kept = std::make_shared<const Numbers>(n);
    keptCount = n;
  }
  return kept;
}

// The diff table of `rows` (rows[0] stands for the header) over the lines of both texts; `changed(x, y)` says
// whether the comparison lines of a pair differ.
template <class Changed>
DiffTable TableOf(const std::vector<RowPair>& rows, const QString& textA, const std::vector<QStringView>& linesA,
                  const QString& textB, const std::vector<QStringView>& linesB, const QString& file0,
                  const QString& file1, Changed changed) {
  DiffTable table = tableOfRows(int(rows.size()));
  table(0, 0) = QStringLiteral("TYPE");
  table(1, 0) = QStringLiteral("NO.");
  table(2, 0) = file0;
  table(3, 0) = QStringLiteral("NO.");
  table(4, 0) = file1;
  static const QString kAdd = QStringLiteral("ADD");
  static const QString kDel = QStringLiteral("DEL");
  static const QString kUpd = QStringLiteral("UPD");
  // The cells' texts are parts of three blocks: the two texts and one of all line numbers, so the table is filled
  // without a copy or an allocation per row. Every cell is written: the cells may hold an earlier table's rows.
  const std::shared_ptr<const Numbers> numbers = numbersUpTo(std::max(int(linesA.size()), int(linesB.size())) - 1);
  for (int r = 1; r < int(rows.size()); ++r) {
    const RowPair& p = rows[r];
    QString* row = &table(0, r);  // the row's five cells lie side by side
    if (p.x > 0) {
      row[1] = numbers->text(p.x);
      row[2] = partOf(textA, linesA[p.x]);
    } else {
      row[1] = QString();
      row[2] = QString();
    }
    if (p.y > 0) {
      row[3] = numbers->text(p.y);
      // An unchanged line shares the A side's text.
      const QStringView line = linesB[p.y];
      row[4] = (p.x > 0 && line == linesA[p.x]) ? row[2] : partOf(textB, line);
    } else {
      row[3] = QString();
      row[4] = QString();
    }
    if (p.x == 0)
      row[0] = kAdd;
    else if (p.y == 0)
      row[0] = kDel;
    else if (changed(p.x, p.y))
      row[0] = kUpd;
    else
      row[0] = QString();
  }
  if (rows.size() <= size_t(kKeptLines)) keptTable() = table;
  return table;
}

}  // namespace

DiffTable DiffTexts(const QString& strData0, const QString& strData1, bool blnNoSp, int p1, int p2, int p3,
                    const QString& file0, const QString& file1, const MessagePump& pump) {
  const MessagePump* pumpPtr = pump ? &pump : nullptr;
  try {
    const WorkLease lease;
    Work& w = *lease;
    std::vector<RowPair>& rows = w.rows;
    if (strData0 == strData1) {
      // The same text on both sides: every line is its own pair, as the search would find them one by one.
      SplitLines(strData0, w.lines);
      rows.resize(w.lines.size());
      for (int i = 0; i < int(rows.size()); ++i) rows[size_t(i)] = RowPair{i, i};
      return TableOf(rows, strData0, w.lines, strData1, w.lines, file0, file1, [](int, int) { return false; });
    }
    Texts& t = w.texts;
    t.build(strData0, strData1, blnNoSp, w.textsWork);
    const int nA = t.a.count();
    const int nB = t.b.count();

    rows.clear();
    rows.reserve(size_t(nA) + nB + 2);
    rows.push_back({});
    std::vector<RowPair>& ta = w.ta;
    std::vector<RowPair>& tb = w.tb;
    std::vector<SyncPoint>& candidates = w.candidates;

    int sA = 0;
    int sB = 0;
    for (;;) {
      yield(pumpPtr);
      if (sA >= nA && sB >= nB) break;

      FindSyncCandidates(t, sA, sB, p1, p2, p3, pumpPtr, candidates);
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

    return TableOf(rows, strData0, t.a.display, strData1, t.b.display, file0, file1,
                   [&](int x, int y) { return t.a.id[x] != t.b.id[y]; });
  } catch (const std::bad_alloc&) {
    throw vb::Error(vb::ErrOutOfMemory, vb::Error::standardDescription(vb::ErrOutOfMemory));
  }
}

}  // namespace TextDiffModule
