#include "platform/scripting/mod_judg.h"

#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/scripting/code_page.h"
#include "platform/scripting/vb_error.h"

namespace modJUDG {

namespace {

constexpr qsizetype kExamined = 100000;

qsizetype upper(const QByteArray& b) { return std::min(b.size(), kExamined) - 1; }

double normalise(double sum, qsizetype u) { return sum * 100.0 / (double(u + 1) * 2.0); }

uchar at(const QByteArray& b, qsizetype i) { return uchar(b[i]); }

bool isPrintable(uchar x) { return x >= 0x20 && x <= 0x7E; }
bool isControl(uchar x) { return x < 0x20 || x == 0x7F; }
bool isLineOrTab(uchar x) { return x == 0x0D || x == 0x09 || x == 0x0A; }

double singleByte(uchar x) {
  if (isPrintable(x)) return 1;
  if (isControl(x)) return isLineOrTab(x) ? 1 : 0.5;
  return 0;
}

bool inRange(uchar x, uchar lo, uchar hi) { return x >= lo && x <= hi; }

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Position(uchar x) {
  for (int i = 0; i < 64; ++i)
    if (uchar(kBase64[i]) == x) return i;
  return -1;
}

#if defined(__SSE2__)
// 0xFF for each byte that is a control other than a tab or a line end, 0x7F included (one half point where two
// bytes from 0x20 to 0x7E and tabs and line ends earn two); bytes from 0x80 on, which read as negative, come out
// marked too and are the caller's to mask.
inline __m128i otherControls(__m128i x) {
  const __m128i lineOrTab = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(0x09)),
                                         _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(0x0A)), _mm_cmpeq_epi8(x, _mm_set1_epi8(0x0D))));
  return _mm_or_si128(_mm_andnot_si128(lineOrTab, _mm_cmplt_epi8(x, _mm_set1_epi8(0x20))),
                      _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)));
}

// The sum of the sixteen bytes of x, read unsigned.
inline qint64 byteSum(__m128i x) {
  const __m128i sums = _mm_sad_epu8(x, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}

// The sum of the two 64-bit halves of x.
inline qint64 halvesSum(__m128i x) {
  return _mm_cvtsi128_si64(x) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x));
}
#endif

// The half points of the run of bytes below 0x80 at the start of p[0..n), which Shift_JIS and UTF-8 score alike,
// byte by byte (singleByte), sixteen bytes at a time; *len gets the run's length. A run shorter than the bytes
// left to its block's end is left to the caller's byte loop.
inline qint64 asciiRun(const uchar* p, qsizetype n, qsizetype* len) {
  qint64 half = 0;
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int high = _mm_movemask_epi8(x);
    // The bytes before the first one from 0x80 on count; the rest is the caller's.
    const int run = high ? __builtin_ctz(unsigned(high)) : 16;
    const __m128i inRun = _mm_cmplt_epi8(lane, _mm_set1_epi8(char(run)));
    // Other controls earn half a point.
    half += 2 * run - byteSum(_mm_and_si128(_mm_and_si128(otherControls(x), inRun), one));
    if (high) {
      i += run;
      break;
    }
  }
#endif
  *len = i;
  return half;
}

}  // namespace

double ScoreSJIS(const QByteArray& b) { return ScoreQuickly(b, false).sjis; }

double ScoreJIS(const QByteArray& b) {
  const qsizetype u = upper(b);
  bool doubleByte = false;
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    if (x == 0x1B) {
      if (i + 2 < b.size() && (at(b, i + 1) == 0x28 || at(b, i + 1) == 0x24)) {
        doubleByte = at(b, i + 1) == 0x24;
        sum += 6;
        i += 2;
      }
    } else if (!doubleByte) {
      sum += singleByte(x);
    } else if (i + 1 < b.size() && inRange(x, 0x21, 0x7E) && inRange(at(b, i + 1), 0x21, 0x7E)) {
      sum += 4;
      ++i;
    }
  }
  return normalise(sum, u);
}

double ScoreEUC(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    if (x == 0x8E) {
      if (i + 1 < b.size()) {
        sum += inRange(at(b, i + 1), 0xA1, 0xDF) ? 4 : -4;
        ++i;
      }
    } else if (x == 0x8F) {
      if (i + 2 < b.size()) {
        sum += (inRange(at(b, i + 1), 0xA1, 0xFE) && inRange(at(b, i + 2), 0xA1, 0xFE)) ? 6 : -6;
        i += 2;
      }
    } else if (inRange(x, 0xA1, 0xFE)) {
      if (i + 1 < b.size()) {
        sum += inRange(at(b, i + 1), 0xA1, 0xFE) ? 4 : -4;
        ++i;
      }
    } else {
      sum += singleByte(x);
    }
  }
  return normalise(sum, u);
}

namespace {

// ScoreCodeUnit in half points.
int codeUnitHalfPoints(uchar lo, uchar hi) {
  const char16_t unit = char16_t(lo | (hi << 8));
  // A unit whose ANSI form is "?" earns nothing: it has no form, or it is "?" itself.
  if (unit == u'?' || !vb::HasCp932Form(unit)) return 0;
  if (lo > 0x7E || hi == 0 || hi > 0x7E) {
    if (hi != 0) return 8;
    return (lo >= 0x20 || isLineOrTab(lo)) ? 8 : 2;
  }
  return (lo >= 0x20 ? 2 : 1) + (hi >= 0x20 ? 2 : 1);
}

// The half points of every unit, the ranges passed over included, worked out once.
const quint8* unicodePoints() {
  static const std::vector<quint8> kPoints = [] {
    std::vector<quint8> t(0x10000, 0);
    for (int unit = 0; unit < 0x10000; ++unit) {
      const uchar lo = uchar(unit & 0xFF);
      const uchar hi = uchar(unit >> 8);
      if (inRange(hi, 0x34, 0x4D) || inRange(hi, 0xA0, 0xD7) || inRange(hi, 0xE0, 0xF7)) continue;
      t[size_t(unit)] = quint8(codeUnitHalfPoints(lo, hi));
    }
    return t;
  }();
  return kPoints.data();
}

bool isPlainSevenBit(uchar x) { return x >= 0x01 && x <= 0x7E; }

}  // namespace

double ScoreCodeUnit(uchar lo, uchar hi) { return codeUnitHalfPoints(lo, hi) / 2.0; }

double ScoreUNICODE(const QByteArray& b) {
  const qsizetype u = upper(b);
  const uchar* p = reinterpret_cast<const uchar*>(b.constData());
  const quint8* points = unicodePoints();
  qint64 half = 0;
  for (qsizetype i = 0; i + 1 <= u; i += 2) half += points[p[i] | (p[i + 1] << 8)];
  return normalise(double(half) / 2, u);
}

bool UnicodeScoreAtMost(const QByteArray& b, double limit) {
  return ScoreQuickly(b, true).unicodeAtMost <= limit || ScoreUNICODE(b) <= limit;
}

double ScoreUTF7(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  int n = 0;     // 0: no run; else the run's length counting the "+"
  int bits = 0;  // a
  int mask = 0;  // m
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    if (x == '+' && n == 0) {
      n = 1;
    } else if (x == '-') {
      if (n == 0) {
        sum += 1;
      } else if (n == 1) {
        sum += 4;
      } else {
        const int p = base64Position(at(b, i - 1));
        if (bits < 6 && n > 3 && p >= 0 && (mask & p) == 0) sum += 2.0 * (n + 1);
      }
      n = 0;
    } else if (n > 0) {
      if (base64Position(x) >= 0) {
        bits = (6 * n) % 8;
        mask = (1 << bits) - 1;
        ++n;
      } else {
        n = 0;
      }
    } else {
      sum += singleByte(x);
    }
  }
  return normalise(sum, u);
}

double ScoreUTF8(const QByteArray& b) {
  static const std::array<int, 256> kSingle = [] {
    std::array<int, 256> t{};
    for (int x = 0; x < 256; ++x) t[x] = int(2 * singleByte(uchar(x)));
    return t;
  }();
  const qsizetype u = upper(b);
  const qsizetype n = b.size();
  const uchar* p = reinterpret_cast<const uchar*>(b.constData());
  qint64 half = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    if (p[i] < 0x80) {
      qsizetype run = 0;
      half += asciiRun(p + i, u + 1 - i, &run);
      i += run;
      if (i > u) break;
    }
    const uchar x = p[i];
    if (x < 0xC0) {
      half += kSingle[x];
      continue;
    }
    // A lead byte of k continuation bytes earns 2k + 2 points when they follow.
    const int k = x >= 0xFC ? 5 : x >= 0xF8 ? 4 : x >= 0xF0 ? 3 : x >= 0xE0 ? 2 : 1;
    if (i + k >= n) continue;
    bool continued = true;
    for (int j = 1; j <= k; ++j) continued = continued && inRange(p[i + j], 0x80, 0xBF);
    if (continued) {
      half += 4 * k + 4;
      i += k;
    }
  }
  return normalise(double(half) / 2, u);
}

QuickScores ScoreQuickly(const QByteArray& b, bool unicode) {
  // Half points of a byte Shift_JIS reads alone: bytes below 0x80 as singleByte, half-width kana, nothing else.
  static const std::array<int, 256> kSingle = [] {
    std::array<int, 256> t{};
    for (int x = 0; x < 256; ++x) t[x] = inRange(uchar(x), 0xA1, 0xDF) ? 2 : int(2 * singleByte(uchar(x)));
    return t;
  }();
  const qsizetype u = upper(b);
  const qsizetype len = u + 1;  // the bytes examined
  const qsizetype n = b.size();
  const uchar* p = reinterpret_cast<const uchar*>(b.constData());
  bool sevenBit = true;
  // Half points. Each byte below 0x80 earns its singleByte points for Shift_JIS and for the UTF-8 bound alike; a
  // byte from 0x80 on earns the UTF-8 bound four when beside another such byte (a sequence of k + 1 bytes earns
  // 4k + 4; a lone one, as a Western text's accented letters are, earns nothing), and a sequence that starts inside
  // and runs on past the bytes examined up to 24 more. The UNICODE bound: a unit of two bytes from 0x01 to 0x7E
  // earns either nothing or one for each of its bytes below 0x20 and two for each other (codeUnitHalfPoints), so
  // it is counted at that; every other unit at the most any unit earns, eight.
  qint64 sjis = 0;
  qint64 utf8 = n > len ? 4 * 6 : 0;
  qint64 uni = 0;
  // Shift_JIS reads a byte from 0x80 on at a, unless it was the trail byte of a lead byte before it; a lead byte
  // reads the byte after it too (then that byte's own points, counted with the bytes below 0x80, come off).
  qsizetype next = 0;
  auto sjisHigh = [&](qsizetype a) {
    if (a < next) return;
    const uchar x = p[a];
    next = a + 1;
    if (inRange(x, 0x81, 0x9F) || inRange(x, 0xE0, 0xEF)) {
      if (a + 1 < n) {
        const uchar t = p[a + 1];
        sjis += (inRange(t, 0x40, 0x7E) || inRange(t, 0x80, 0xFC)) ? 8 : -8;
        if (t < 0x80 && a + 1 < len) sjis -= kSingle[t];
        next = a + 2;
      }
    } else {
      sjis += kSingle[x];
    }
  };
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i two = _mm_set1_epi8(2);
  const __m128i four = _mm_set1_epi8(4);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i space = _mm_set1_epi8(0x20);
  // The sums gather in vectors (two halves each) and are added up once at the end.
  __m128i singleSums = zero;
  __m128i pairSums = zero;
  __m128i unicodeSums = zero;
  __m128i notSevenBit = zero;
  for (; i + 17 <= len; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i high = _mm_cmplt_epi8(x, zero);
    notSevenBit = _mm_or_si128(notSevenBit, _mm_or_si128(high, _mm_cmpeq_epi8(x, zero)));
    // Two, less one for another control (true is -1), for each byte below 0x80.
    singleSums = _mm_add_epi64(singleSums, _mm_sad_epu8(_mm_andnot_si128(high, _mm_add_epi8(two, otherControls(x))), zero));
    if (const int highBits = _mm_movemask_epi8(high)) {
      const __m128i before = i == 0 ? _mm_slli_si128(x, 1)  // the first byte has none before it
                                    : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
      const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      const __m128i paired = _mm_and_si128(high, _mm_or_si128(_mm_cmplt_epi8(before, zero), _mm_cmplt_epi8(after, zero)));
      pairSums = _mm_add_epi64(pairSums, _mm_sad_epu8(_mm_and_si128(paired, four), zero));
      for (unsigned m = unsigned(highBits); m != 0; m &= m - 1) sjisHigh(i + __builtin_ctz(m));
    }
    if (unicode) {
      // Bytes outside 0x01..0x7E, then both bytes of a unit holding one.
      __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, zero), _mm_cmpeq_epi8(_mm_max_epu8(x, del), x));
      other = _mm_or_si128(other, _mm_or_si128(_mm_slli_epi16(other, 8), _mm_srli_epi16(other, 8)));
      // A byte of the other units: one below 0x20, else two (the comparison's true is -1); four for each byte of
      // the other units.
      unicodeSums = _mm_add_epi64(unicodeSums, _mm_sad_epu8(_mm_or_si128(_mm_andnot_si128(other, _mm_add_epi8(two, _mm_cmplt_epi8(x, space))),
                                                                      _mm_and_si128(other, four)), zero));
    }
  }
  if (_mm_movemask_epi8(notSevenBit)) sevenBit = false;
  sjis += halvesSum(singleSums);
  utf8 += halvesSum(singleSums) + halvesSum(pairSums);
  uni += halvesSum(unicodeSums);
#endif
  for (qsizetype j = i; unicode && j + 1 < len; j += 2) {
    const uchar lo = p[j];
    const uchar hi = p[j + 1];
    uni += isPlainSevenBit(lo) && isPlainSevenBit(hi) ? (lo >= 0x20 ? 2 : 1) + (hi >= 0x20 ? 2 : 1) : 8;
  }
  for (; i < len; ++i) {
    const uchar x = p[i];
    if (x == 0 || x >= 0x80) sevenBit = false;
    if (x < 0x80) {
      sjis += kSingle[x];
      utf8 += kSingle[x];
      continue;
    }
    if ((i > 0 && p[i - 1] >= 0x80) || (i + 1 < len && p[i + 1] >= 0x80)) utf8 += 4;
    sjisHigh(i);
  }
  QuickScores q;
  q.sevenBitWithoutNul = sevenBit;
  q.sjis = normalise(double(sjis) / 2, u);
  q.utf8AtMost = normalise(double(utf8) / 2, u);
  q.unicodeAtMost = unicode ? normalise(double(uni) / 2, u) : 0.0;
  return q;
}

bool Utf8ScoreAtMost(const QByteArray& b, double limit) {
  return ScoreQuickly(b, false).utf8AtMost <= limit || ScoreUTF8(b) <= limit;
}

double ScoreBIN(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    sum += (isControl(x) && !isLineOrTab(x)) ? 2 : 1;
  }
  return normalise(sum, u);
}

QString JudgeCode(const QByteArray& bytCode, bool blnBin) {
  if (bytCode.isEmpty())
    throw vb::Error(vb::ErrInvalidCall, QStringLiteral("空のバイト配列の文字コードは判定できません。"),
                    QStringLiteral("QuellVb6"));
  struct Entry {
    const char* name;
    double score;
  };
  // In the order that settles ties.
  const Entry scores[] = {
      {"SJIS", ScoreSJIS(bytCode)}, {"UNICODE", ScoreUNICODE(bytCode)},
      {"JIS", ScoreJIS(bytCode)},   {"UTF7", ScoreUTF7(bytCode)},
      {"UTF8", ScoreUTF8(bytCode)}, {"EUC", ScoreEUC(bytCode)},
      {"BIN", blnBin ? ScoreBIN(bytCode) : 0.0},
  };
  const Entry* best = &scores[0];
  for (const Entry& e : scores)
    if (e.score > best->score) best = &e;
  return QString::fromLatin1(best->name);
}

}  // namespace modJUDG
