#include "platform/scripting/code_page.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/scripting/mod_judg.h"

namespace vb {

namespace {

constexpr char16_t kNone = 0xFFFF;
constexpr quint16 kNoCode = 0xFFFF;  // no code page has the pair FF FF

QByteArray converterName(int codePage) {
  return codePage == 932 ? QByteArray("windows-31j") : "windows-" + QByteArray::number(codePage);
}

// What each byte and byte pair of a code page decodes to, read from the platform's converter once.
struct Table {
  bool valid = false;
  // Bytes that are their own character, which encodes back to them (ASCII but for a few controls that some
  // converters swap); plainSame: so are the tab and every printable ASCII byte, which decode sixteen at a time.
  std::array<bool, 256> same{};
  bool plainSame = false;
  std::array<char16_t, 256> single{};
  std::array<bool, 256> lead{};
  std::vector<char16_t> pair;  // (lead << 8) | trail; empty for a single-byte code page
  // Character -> its byte (< 0x100) or pair; where a character has several forms, the converter's own choice.
  std::vector<quint16> encode = std::vector<quint16>(0x10000, kNoCode);

  explicit Table(int codePage) {
    single.fill(kNone);
    lead.fill(false);
    const QByteArray name = converterName(codePage);
    if (!QStringDecoder(name.constData()).isValid() || !QStringEncoder(name.constData()).isValid()) return;
    for (int b = 0; b < 256; ++b) {
      QStringDecoder dec(name.constData(), QStringDecoder::Flag::Stateless);
      const char c = char(b);
      const QString s = dec.decode(QByteArrayView(&c, 1));
      if (!dec.hasError() && s.size() == 1 && s.at(0).unicode() != 0xFFFD) single[b] = s.at(0).unicode();
      else if (b >= 0x80) lead[b] = true;  // a lead byte, or no character at all: the pairs tell
    }
    // Every pair after a candidate lead byte, each followed by a line feed so a bad pair cannot shift the rest.
    QByteArray probe;
    std::vector<quint16> codes;
    for (int l = 0x80; l < 256; ++l) {
      if (!lead[l]) continue;
      for (int t = 0x40; t <= 0xFE; ++t) {
        codes.push_back(quint16((l << 8) | t));
        probe.append(char(l)).append(char(t)).append('\n');
      }
    }
    if (!codes.empty()) {
      QStringDecoder dec(name.constData(), QStringDecoder::Flag::Stateless);
      const QString text = dec.decode(probe);
      const QList<QStringView> pieces = QStringView(text).split(u'\n');
      pair.assign(0x10000, kNone);
      std::array<bool, 256> used{};
      if (pieces.size() >= qsizetype(codes.size())) {
        for (size_t i = 0; i < codes.size(); ++i) {
          const QStringView p = pieces.at(qsizetype(i));
          if (p.size() != 1 || p.at(0).unicode() == 0xFFFD || p.at(0).unicode() == 0x1A) continue;
          pair[codes[i]] = p.at(0).unicode();
          used[codes[i] >> 8] = true;
        }
      }
      for (int l = 0x80; l < 256; ++l) lead[l] = lead[l] && used[l];
    }
    std::vector<quint8> forms(0x10000, 0);
    for (int b = 0; b < 256; ++b) {
      if (single[b] == kNone) continue;
      if (forms[single[b]]++ == 0) encode[single[b]] = quint16(b);
    }
    for (size_t code = 0; code < pair.size(); ++code) {
      const char16_t u = pair[code];
      if (u == kNone) continue;
      if (forms[u] < 255 && forms[u]++ == 0) encode[u] = quint16(code);
    }
    QString several;
    for (int u = 0; u < 0x10000; ++u)
      if (forms[u] > 1) several.append(QChar(char16_t(u))).append(u'\n');
    if (!several.isEmpty()) {
      QStringEncoder enc(name.constData(), QStringEncoder::Flag::Stateless);
      const QList<QByteArray> chosen = QByteArray(enc.encode(several)).split('\n');
      qsizetype k = 0;
      for (int u = 0; u < 0x10000; ++u) {
        if (forms[u] <= 1) continue;
        const QByteArray c = chosen.value(k++);
        if (c.size() == 1 && single[uchar(c[0])] == char16_t(u)) encode[u] = uchar(c[0]);
        if (c.size() == 2 && !pair.empty() && pair[(uchar(c[0]) << 8) | uchar(c[1])] == char16_t(u))
          encode[u] = quint16((uchar(c[0]) << 8) | uchar(c[1]));
      }
    }
    plainSame = true;
    for (int b = 0; b < 0x80; ++b) {
      same[b] = single[b] == char16_t(b) && encode[b] == b;
      if (b == '\t' || (b >= 0x20 && b < 0x7F)) plainSame = plainSame && same[b];
    }
    valid = true;
  }
};

const Table* tableOf(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<Table>> tables;
  const std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<Table>& t = tables[codePage];
  if (!t) t = std::make_unique<Table>(codePage);
  return t->valid ? t.get() : nullptr;
}

// The number of continuation bytes a UTF-8 lead byte announces and the smallest code point it may carry.
bool utf8Lead(uchar b, int* more, char32_t* least) {
  if (b >= 0xC2 && b <= 0xDF) return *more = 1, *least = 0x80, true;
  if (b >= 0xE0 && b <= 0xEF) return *more = 2, *least = 0x800, true;
  if (b >= 0xF0 && b <= 0xF4) return *more = 3, *least = 0x10000, true;
  return false;
}

}  // namespace

bool CodePageSupported(int codePage) { return codePage > 0 && tableOf(codePage) != nullptr; }

TextDecoder::TextDecoder(Kind kind, int codePage)
    : kind_(kind), table_(kind == Kind::CodePage ? tableOf(codePage) : nullptr) {}

namespace {

// Where decodeLines cuts its text: each line end it reaches closes a line, and a NUL follows the line's units. The
// lines go into room sized for them beforehand, and it sums them up as it goes.
class LineCutter {
 public:
  explicit LineCutter(TextDecoder::Line* room) : first_(room), next_(room) {}

  // Closes the line whose end's first byte is at `at` (in UTF-16LE, its first unit's first byte); the next line
  // starts at byte `next`. valid and exact start again for the next line.
  [[gnu::always_inline]] void cut(qsizetype at, qsizetype next, TextDecoder::End end, char16_t* out, qsizetype& k,
                                  bool& valid, bool& exact) {
    *next_++ = {quint32(from_), quint32(at - from_), quint32(unitFrom_), quint32(k - unitFrom_), end, valid, exact};
    ++summary_.ends[int(end)];
    if (!valid && summary_.firstInvalid == 0) summary_.firstInvalid = next_ - first_;
    exact_ &= exact;
    out[k++] = 0;
    from_ = next;
    unitFrom_ = k;
    valid = exact = true;
  }
  // The bytes after the last line end, if any, are a last line of their own.
  void finish(qsizetype n, char16_t* out, qsizetype& k, bool valid, bool exact) {
    if (from_ < n) cut(n, n, TextDecoder::End::None, out, k, valid, exact);
    summary_.exact = exact_;
  }
  qsizetype count() const { return next_ - first_; }
  const TextDecoder::Summary& summary() const { return summary_; }

 private:
  TextDecoder::Line* first_;
  TextDecoder::Line* next_;
  TextDecoder::Summary summary_;
  bool exact_ = true;
  qsizetype from_ = 0;
  qsizetype unitFrom_ = 0;
};

// The line ends of p[0..n) (CR LF counted once), sixteen bytes at a time.
qsizetype countLineEnds(const uchar* p, qsizetype n) {
  qsizetype count = 0;
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i one = _mm_set1_epi8(1);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 17 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    // Each LF, and each CR but one before an LF.
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(x, cr)));
    const __m128i sums = _mm_sad_epu8(_mm_and_si128(ends, one), zero);
    count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
  }
#endif
  for (; i < n; ++i) count += p[i] == '\n' || (p[i] == '\r' && !(i + 1 < n && p[i + 1] == '\n'));
  return count;
}

const std::array<bool, 256> kAsciiSame = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 0x80; ++b) t[b] = true;
  return t;
}();

// Decodes a text of a code page or of UTF-8. Bytes that stand for themselves (same[b]) are widened, sixteen at a time
// while they are tabs or printable ASCII when `plainSame` says those all do; any other character is `other`'s to
// decode (it writes its units and returns the index after its bytes). With kLines, cuts the text into lines as it
// goes (cutter); valid and exact then start again at each line.
template <bool kLines, class Other>
qsizetype decodeNarrow(const uchar* p, qsizetype n, char16_t* out, bool plainSame, const std::array<bool, 256>& same,
                       bool& valid, bool& exact, LineCutter* cutter, const Other& other) {
  qsizetype i = 0;
  qsizetype k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i belowSpace = _mm_set1_epi8(0x1F);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i tab = _mm_set1_epi8('\t');
#endif
  while (i < n) {
    uchar b = p[i];
#if defined(__SSE2__)
    // A character of more than one byte is mostly followed by another: the run of plain bytes is looked for only
    // from a plain byte on.
    if (plainSame && b >= 0x20 && b < 0x7F) {
      for (; i + 16 <= n; i += 16, k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Signed: bytes from 0x80 on are below 0x1F too.
        const __m128i printable = _mm_andnot_si128(_mm_cmpeq_epi8(x, del), _mm_cmpgt_epi8(x, belowSpace));
        const int plain = _mm_movemask_epi8(_mm_or_si128(printable, _mm_cmpeq_epi8(x, tab)));
        // All sixteen are written; as a byte gives at most one unit, they land inside the room of the bytes read
        // so far, and the units after the run are written over next.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(x, zero));
        if (plain != 0xFFFF) {
          const int run = __builtin_ctz(unsigned(~plain));
          i += run;
          k += run;
          break;
        }
      }
      if (i >= n) break;
      b = p[i];
    }
#endif
    if (kLines && (b == '\r' || b == '\n')) {
      if (b == '\r' && i + 1 < n && p[i + 1] == '\n') {
        cutter->cut(i, i + 2, TextDecoder::End::CrLf, out, k, valid, exact);
        i += 2;
      } else {
        cutter->cut(i, i + 1, b == '\n' ? TextDecoder::End::Lf : TextDecoder::End::Cr, out, k, valid, exact);
        ++i;
      }
      continue;
    }
    if (same[b]) {
      out[k++] = b;
      ++i;
      continue;
    }
    i = other(p, i, n, out, k, valid, exact);
  }
  if (kLines) cutter->finish(n, out, k, valid, exact);
  return k;
}

template <bool kLines>
qsizetype decodeCodePage(const Table* t, const uchar* p, qsizetype n, char16_t* out, bool& valid, bool& exact,
                         LineCutter* cutter) {
  auto other = [t](const uchar* p, qsizetype i, qsizetype n, char16_t* out, qsizetype& k, bool& valid, bool& exact) {
    const uchar b = p[i];
    if (t && t->single[b] != kNone) {
      const char16_t u = t->single[b];
      out[k++] = u;
      if (t->encode[u] != b || IsRawByteChar(QChar(u))) exact = false;
      return i + 1;
    }
    if (t && t->lead[b] && i + 1 < n) {
      const quint16 code = quint16((b << 8) | p[i + 1]);
      const char16_t u = t->pair[code];
      if (u != kNone) {
        out[k++] = u;
        if (t->encode[u] != code || IsRawByteChar(QChar(u))) exact = false;
        return i + 2;
      }
    }
    out[k++] = kRawByteFirst + b;
    valid = false;
    return i + 1;
  };
  return decodeNarrow<kLines>(p, n, out, !t || t->plainSame, t ? t->same : kAsciiSame, valid, exact, cutter, other);
}

template <bool kLines>
qsizetype decodeUtf8(const uchar* p, qsizetype n, char16_t* out, bool& valid, bool& exact, LineCutter* cutter) {
  auto other = [](const uchar* p, qsizetype i, qsizetype n, char16_t* out, qsizetype& k, bool& valid, bool& exact) {
    const uchar b = p[i];
    int more = 0;
    char32_t least = 0;
    if (utf8Lead(b, &more, &least) && i + more < n) {
      char32_t cp = b & (0x3F >> more);
      bool ok = true;
      for (int j = 1; j <= more && ok; ++j) {
        const uchar c = p[i + j];
        ok = (c & 0xC0) == 0x80;
        cp = (cp << 6) | (c & 0x3F);
      }
      if (ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
        if (cp >= 0x10000) {
          out[k++] = QChar::highSurrogate(cp);
          out[k++] = QChar::lowSurrogate(cp);
        } else {
          out[k++] = char16_t(cp);
          // A reserved character read as a real one would be written back as the byte it stands for.
          if (IsRawByteChar(QChar(char16_t(cp)))) exact = false;
        }
        return i + more + 1;
      }
    }
    out[k++] = kRawByteFirst + b;
    valid = false;
    return i + 1;
  };
  return decodeNarrow<kLines>(p, n, out, true, kAsciiSame, valid, exact, cutter, other);
}

template <bool kLines>
qsizetype decodeUtf16Le(const uchar* p, qsizetype n, char16_t* out, bool& valid, bool& exact, LineCutter* cutter) {
  const qsizetype units = n / 2;
  qsizetype k = 0;
  for (qsizetype i = 0; i < units; ++i) {
    const char16_t u = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
    if (kLines && (u == u'\r' || u == u'\n')) {
      if (u == u'\r' && i + 1 < units && p[2 * i + 2] == '\n' && p[2 * i + 3] == 0) {
        cutter->cut(2 * i, 2 * i + 4, TextDecoder::End::CrLf, out, k, valid, exact);
        ++i;
      } else {
        cutter->cut(2 * i, 2 * i + 2, u == u'\n' ? TextDecoder::End::Lf : TextDecoder::End::Cr, out, k, valid, exact);
      }
      continue;
    }
    out[k++] = u;
  }
  if (n % 2 != 0) {
    // An odd last byte is kept as a reserved character, which is written back as a whole unit.
    out[k++] = kRawByteFirst + p[n - 1];
    valid = exact = false;
  }
  if (kLines) cutter->finish(n, out, k, valid, exact);
  return k;
}

}  // namespace

qsizetype TextDecoder::decode(QByteArrayView bytes, char16_t* out, bool* valid, bool* exact) const {
  bool v = true;
  bool e = true;
  const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
  qsizetype k = 0;
  switch (kind_) {
    case Kind::CodePage:
      k = decodeCodePage<false>(static_cast<const Table*>(table_), p, bytes.size(), out, v, e, nullptr);
      break;
    case Kind::Utf8: k = decodeUtf8<false>(p, bytes.size(), out, v, e, nullptr); break;
    case Kind::Utf16Le: k = decodeUtf16Le<false>(p, bytes.size(), out, v, e, nullptr); break;
  }
  if (valid && !v) *valid = false;
  if (exact && !e) *exact = false;
  return k;
}

qsizetype TextDecoder::decodeLines(QByteArrayView bytes, char16_t* out, Lines& lines,
                                   Summary* summary) const {
  bool v = true;
  bool e = true;
  const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
  // Sized once, for every line there can be: growing would copy the lines read so far again and again.
  const size_t first = lines.size();
  lines.resize(first + size_t(countLineEnds(p, bytes.size())) + 1);
  LineCutter cutter(lines.data() + first);
  qsizetype k = 0;
  switch (kind_) {
    case Kind::CodePage:
      k = decodeCodePage<true>(static_cast<const Table*>(table_), p, bytes.size(), out, v, e, &cutter);
      break;
    case Kind::Utf8: k = decodeUtf8<true>(p, bytes.size(), out, v, e, &cutter); break;
    case Kind::Utf16Le: k = decodeUtf16Le<true>(p, bytes.size(), out, v, e, &cutter); break;
  }
  lines.resize(first + size_t(cutter.count()));
  if (summary) *summary = cutter.summary();
  return k;
}

namespace {

QString decodeWith(const TextDecoder& decoder, QByteArrayView bytes, bool* valid) {
  if (valid) *valid = true;
  QString out(bytes.size(), Qt::Uninitialized);
  out.resize(decoder.decode(bytes, reinterpret_cast<char16_t*>(out.data()), valid, nullptr));
  return out;
}

}  // namespace

QString DecodeCodePage(QByteArrayView bytes, int codePage, bool* valid) {
  return decodeWith(TextDecoder(TextDecoder::Kind::CodePage, codePage), bytes, valid);
}

std::optional<QByteArray> EncodeCodePage(QStringView text, int codePage) {
  const Table* t = tableOf(codePage);
  QByteArray out;
  out.reserve(text.size() * 2);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (IsRawByteChar(c)) {
      out.append(char(u - kRawByteFirst));
      continue;
    }
    const quint16 code = t ? t->encode[u] : (u < 0x80 ? u : kNoCode);
    if (code == kNoCode) return std::nullopt;
    if (code < 0x100) out.append(char(code));
    else out.append(char(code >> 8)).append(char(code & 0xFF));
  }
  return out;
}

QString DecodeUtf8Lossless(QByteArrayView bytes, bool* valid) {
  return decodeWith(TextDecoder(TextDecoder::Kind::Utf8), bytes, valid);
}

QByteArray EncodeUtf8Lossless(QStringView text) {
  QByteArray out;
  out.reserve(text.size() * 3);
  qsizetype from = 0;
  auto flush = [&](qsizetype to) {
    if (to > from) out.append(text.sliced(from, to - from).toUtf8());
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsRawByteChar(text.at(i))) continue;
    flush(i);
    out.append(char(text.at(i).unicode() - kRawByteFirst));
    from = i + 1;
  }
  flush(text.size());
  return out;
}

QString DecodeUtf16LeLossless(QByteArrayView bytes, bool* valid) {
  return decodeWith(TextDecoder(TextDecoder::Kind::Utf16Le), bytes, valid);
}

QByteArray EncodeUtf16LeLossless(QStringView text) {
  QByteArray out(text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text.at(i).unicode();
    out[2 * i] = char(u & 0xFF);
    out[2 * i + 1] = char(u >> 8);
  }
  return out;
}

bool HasCp932Form(char16_t unit) {
  static const std::vector<bool> held = [] {
    std::vector<bool> h(0x10000, false);
    if (const Table* t = tableOf(932)) {
      for (char16_t u : t->single)
        if (u != kNone) h[u] = true;
      for (char16_t u : t->pair)
        if (u != kNone) h[u] = true;
    }
    return h;
  }();
  return held[unit];
}

GuessedEncoding GuessEncoding(const QByteArray& bytes) {
  if (bytes.isEmpty()) return GuessedEncoding::CodePage;
  // The detector's answer only matters when UTF-8 or UTF-16LE wins, and both must beat Shift_JIS to win (it comes
  // first and wins ties). Over 7-bit bytes without NUL, UTF-8 scores exactly what Shift_JIS does and UTF-16LE at
  // most that; elsewhere, the two scores against Shift_JIS's settle it for most files without the other four. One
  // pass finds all that out, and bounds the two scores; only a bound above Shift_JIS's has the score worked out.
  const bool even = bytes.size() % 2 == 0;
  const modJUDG::QuickScores q = modJUDG::ScoreQuickly(bytes, even);
  if (q.sevenBitWithoutNul) return GuessedEncoding::CodePage;
  if ((q.utf8AtMost <= q.sjis || modJUDG::ScoreUTF8(bytes) <= q.sjis) &&
      (!even || q.unicodeAtMost <= q.sjis || modJUDG::ScoreUNICODE(bytes) <= q.sjis))
    return GuessedEncoding::CodePage;
  const QString judged = modJUDG::JudgeCode(bytes, true);
  if (judged == QLatin1String("UNICODE") && even) return GuessedEncoding::Utf16Le;
  if (judged == QLatin1String("UTF8")) return GuessedEncoding::Utf8;
  return GuessedEncoding::CodePage;
}

}  // namespace vb
