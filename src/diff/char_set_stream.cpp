#include "diff/char_set_stream.h"

#include "platform/scripting/code_page.h"

#include <QList>
#include <QStringDecoder>
#include <QStringList>
#include <QStringEncoder>

#include <array>
#include <vector>

namespace CharSetStream {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kNoChar = 0xFFFF;
constexpr quint16 kNoCode = 0xFFFF;  // no code page 932 code is 0xFFFF (0xFF is never a lead byte)
constexpr char kUnrepresentable = '?';

bool isLead932(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail932(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// JIS X 0208 row and cell (1..94 each) of a double-byte code page 932 code; row 0 when the code lies beyond row 94.
struct RowCell {
  int row = 0;
  int cell = 0;
};

RowCell rowCellOf(quint16 sjis) {
  const int lead = sjis >> 8;
  const int trail = sjis & 0xFF;
  if (lead > 0xEF) return {};
  int row = (lead <= 0x9F ? lead - 0x80 : lead - 0xC0) * 2 - 1;
  int cell;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x9E;
  } else {
    cell = trail - 0x3F - (trail >= 0x80 ? 1 : 0);
  }
  return {row, cell};
}

quint16 sjisOf(int row, int cell) {
  const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
  const int trail = (row % 2 == 1) ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
  return quint16((lead << 8) | trail);
}

// Code page 932 in both directions, and the JIS X 0208 form (rows 1-94) of every character that has one. Read
// from the platform's windows-31j converter once, so the mappings are exactly the converter's.
struct Tables {
  std::array<char16_t, 256> single{};
  std::vector<char16_t> dbl = std::vector<char16_t>(0x10000, kNoChar);  // (lead << 8) | trail
  std::vector<quint16> encode = std::vector<quint16>(0x10000, kNoCode);  // unit -> byte or (lead << 8) | trail
  std::vector<quint16> jis = std::vector<quint16>(0x10000, 0);           // unit -> (row << 8) | cell
  bool valid = false;

  Tables() {
    single.fill(kNoChar);
    for (int b = 0; b < 0x80; ++b) single[b] = char16_t(b);
    for (int b = 0xA1; b <= 0xDF; ++b) single[b] = char16_t(0xFF61 + b - 0xA1);

    QStringDecoder decoder("windows-31j");
    QStringEncoder encoder("windows-31j");
    if (!decoder.isValid() || !encoder.isValid()) return;

    // Every double-byte code, each followed by a line feed so an unassigned code cannot shift the ones after it.
    std::vector<quint16> codes;
    QByteArray probe;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!isLead932(uchar(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!isTrail932(uchar(trail))) continue;
        codes.push_back(quint16((lead << 8) | trail));
        probe.append(char(lead)).append(char(trail)).append('\n');
      }
    }
    const QStringList decoded = QString(decoder(probe)).split(QLatin1Char('\n'));
    if (decoded.size() < qsizetype(codes.size())) return;

    std::vector<int> codeCount(0x10000, 0);
    for (int b = 0; b < 0x100; ++b)
      if (single[b] != kNoChar) {
        encode[single[b]] = quint16(b);
        ++codeCount[single[b]];
      }
    for (size_t i = 0; i < codes.size(); ++i) {
      const QString& s = decoded.at(qsizetype(i));
      if (s.size() != 1 || s.at(0).unicode() == kReplacement || s.at(0).unicode() == 0x1A) continue;
      const char16_t u = s.at(0).unicode();
      dbl[codes[i]] = u;
      if (codeCount[u]++ == 0) encode[u] = codes[i];
      // JIS forms take the first code in code order, which puts IBM extensions at their NEC-selected places.
      const RowCell rc = rowCellOf(codes[i]);
      if (rc.row > 0 && jis[u] == 0) jis[u] = quint16((rc.row << 8) | rc.cell);
    }

    // Where a character has several codes, the converter's own choice decides.
    QString dupes;
    for (int u = 0; u < 0x10000; ++u)
      if (codeCount[u] > 1) dupes.append(QChar(char16_t(u))).append(QLatin1Char('\n'));
    const QList<QByteArray> chosen = QByteArray(encoder(dupes)).split('\n');
    qsizetype n = 0;
    for (int u = 0; u < 0x10000; ++u) {
      if (codeCount[u] <= 1) continue;
      const QByteArray& c = chosen.value(n++);
      if (c.size() == 2 && dbl[quint16((uchar(c[0]) << 8) | uchar(c[1]))] == char16_t(u))
        encode[u] = quint16((uchar(c[0]) << 8) | uchar(c[1]));
    }
    valid = true;
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// The code points of a text; a lone surrogate stays a code point of its own.
template <typename Fn>
void forEachCodePoint(const QString& text, Fn fn) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      fn(QChar::surrogateToUcs4(c, text.at(i + 1)), i);
      ++i;
    } else {
      fn(char32_t(c.unicode()), i);
    }
  }
}

// ---- Shift_JIS (code page 932) ----

QByteArray encodeSjis(const QString& text) {
  const Tables& t = tables();
  QByteArray out;
  out.reserve(text.size() * 2);
  forEachCodePoint(text, [&](char32_t cp, qsizetype) {
    const quint16 code = cp < 0x10000 ? t.encode[cp] : kNoCode;
    if (code == kNoCode)
      out.append(kUnrepresentable);
    else if (code < 0x100)
      out.append(char(code));
    else
      out.append(char(code >> 8)).append(char(code & 0xFF));
  });
  return out;
}

QString decodeSjis(const QByteArray& bytes) {
  const Tables& t = tables();
  QString out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const uchar b = uchar(bytes[i]);
    if (isLead932(b)) {
      if (i + 1 < n && isTrail932(uchar(bytes[i + 1]))) {
        const char16_t u = t.dbl[(b << 8) | uchar(bytes[i + 1])];
        out.append(QChar(u == kNoChar ? kReplacement : u));
        ++i;
      } else {
        out.append(QChar(kReplacement));  // the next byte is read again on its own
      }
    } else {
      out.append(QChar(t.single[b] == kNoChar ? kReplacement : t.single[b]));
    }
  }
  return out;
}

// ---- JIS X 0208 (Windows form) helpers shared by EUC-JP and ISO-2022-JP ----

quint16 jisOf(char32_t cp) { return cp < 0x10000 ? tables().jis[cp] : 0; }

char16_t fromJis(int row, int cell) {
  if (row < 1 || row > 94 || cell < 1 || cell > 94) return kReplacement;
  const char16_t u = tables().dbl[sjisOf(row, cell)];
  return u == kNoChar ? kReplacement : u;
}

bool isHalfwidthKana(char32_t cp) { return cp >= 0xFF61 && cp <= 0xFF9F; }

// Full-width form of a half-width katakana, joined with a following voiced or semi-voiced mark where the joined
// letter has a JIS form. *used is 2 when the mark was taken.
char32_t widenKana(const QString& text, qsizetype i, int* used) {
  const char16_t c = text.at(i).unicode();
  *used = 1;
  if (c == 0xFF9E) return 0x309B;  // stand-alone marks become the spacing marks
  if (c == 0xFF9F) return 0x309C;
  const QString wide = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
  if (wide.size() != 1) return c;
  if (i + 1 < text.size()) {
    const char16_t next = text.at(i + 1).unicode();
    if (next == 0xFF9E || next == 0xFF9F) {
      const QString joined =
          (wide + QChar(next == 0xFF9E ? 0x3099 : 0x309A)).normalized(QString::NormalizationForm_C);
      if (joined.size() == 1 && jisOf(joined.at(0).unicode()) != 0) {
        *used = 2;
        return joined.at(0).unicode();
      }
    }
  }
  return wide.at(0).unicode();
}

// ---- EUC-JP (Windows form) ----

QByteArray encodeEuc(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  forEachCodePoint(text, [&](char32_t cp, qsizetype) {
    if (cp < 0x80) {
      out.append(char(cp));
    } else if (isHalfwidthKana(cp)) {
      out.append(char(0x8E)).append(char(cp - 0xFF61 + 0xA1));
    } else if (const quint16 j = jisOf(cp)) {
      out.append(char((j >> 8) + 0xA0)).append(char((j & 0xFF) + 0xA0));
    } else {
      out.append(kUnrepresentable);
    }
  });
  return out;
}

QString decodeEuc(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  auto inGr = [](uchar b) { return b >= 0xA1 && b <= 0xFE; };
  for (qsizetype i = 0; i < n; ++i) {
    const uchar b = uchar(bytes[i]);
    if (b < 0x80) {
      out.append(QChar(b));
    } else if (b == 0x8E && i + 1 < n && uchar(bytes[i + 1]) >= 0xA1 && uchar(bytes[i + 1]) <= 0xDF) {
      out.append(QChar(char16_t(0xFF61 + uchar(bytes[i + 1]) - 0xA1)));
      ++i;
    } else if (b == 0x8F && i + 2 < n && inGr(uchar(bytes[i + 1])) && inGr(uchar(bytes[i + 2]))) {
      out.append(QChar(kReplacement));  // JIS X 0212 is not part of the Windows form
      i += 2;
    } else if (inGr(b) && i + 1 < n && inGr(uchar(bytes[i + 1]))) {
      out.append(QChar(fromJis(b - 0xA0, uchar(bytes[i + 1]) - 0xA0)));
      ++i;
    } else {
      out.append(QChar(kReplacement));
    }
  }
  return out;
}

// ---- ISO-2022-JP (Windows form: ASCII and JIS X 0208, half-width katakana written full-width) ----

QByteArray encodeJis(const QString& text) {
  enum class Mode { Ascii, Kanji };
  Mode mode = Mode::Ascii;
  QByteArray out;
  out.reserve(text.size() * 2 + 8);
  auto to = [&](Mode m) {
    if (mode == m) return;
    out.append(m == Mode::Ascii ? "\x1B(B" : "\x1B$B");
    mode = m;
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t cp = text.at(i).unicode();
    if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    } else if (isHalfwidthKana(cp)) {
      int used = 1;
      cp = widenKana(text, i, &used);
      i += used - 1;
    }
    if (cp < 0x80) {
      to(Mode::Ascii);
      out.append(char(cp));
    } else if (const quint16 j = jisOf(cp)) {
      to(Mode::Kanji);
      out.append(char((j >> 8) + 0x20)).append(char((j & 0xFF) + 0x20));
    } else {
      to(Mode::Ascii);
      out.append(kUnrepresentable);
    }
  }
  to(Mode::Ascii);
  return out;
}

QString decodeJis(const QByteArray& bytes) {
  enum class Mode { Ascii, Kanji, Kana };
  Mode mode = Mode::Ascii;
  Mode beforeShiftOut = Mode::Ascii;
  QString out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const uchar b = uchar(bytes[i]);
    if (b == 0x1B && i + 2 < n) {
      const QByteArray seq = bytes.mid(i + 1, 2);
      if (seq == "(B" || seq == "(J") {
        mode = Mode::Ascii;
      } else if (seq == "$B" || seq == "$@") {
        mode = Mode::Kanji;
      } else if (seq == "(I") {
        mode = Mode::Kana;
      } else {
        out.append(QChar(kReplacement));
        continue;
      }
      i += 2;
    } else if (b == 0x0E) {
      if (mode != Mode::Kana) beforeShiftOut = mode;
      mode = Mode::Kana;
    } else if (b == 0x0F) {
      if (mode == Mode::Kana) mode = beforeShiftOut;
    } else if (b >= 0xA1 && b <= 0xDF) {
      out.append(QChar(char16_t(0xFF61 + b - 0xA1)));  // eight-bit katakana, accepted in any mode
    } else if (b >= 0x80) {
      out.append(QChar(kReplacement));
    } else if (b < 0x21 || b == 0x7F) {
      out.append(QChar(b));  // controls and blanks stand for themselves in every mode
    } else if (mode == Mode::Kana) {
      out.append(b <= 0x5F ? QChar(char16_t(0xFF61 + b - 0x21)) : QChar(kReplacement));
    } else if (mode == Mode::Kanji) {
      if (i + 1 < n && uchar(bytes[i + 1]) >= 0x21 && uchar(bytes[i + 1]) <= 0x7E) {
        out.append(QChar(fromJis(b - 0x20, uchar(bytes[i + 1]) - 0x20)));
        ++i;
      } else {
        out.append(QChar(kReplacement));
      }
    } else {
      out.append(QChar(b));
    }
  }
  return out;
}

// ---- UTF-16LE, UTF-8, UTF-7 ----

QByteArray encodeUtf16le(const QString& text) { return vb::EncodeUtf16LeLossless(text); }

QString decodeUtf16le(const QByteArray& bytes) {
  QString out(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < out.size(); ++i)
    out[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
  if (bytes.size() % 2) out.append(QChar(kReplacement));  // a last odd byte is half a unit
  return out;
}

// UTF-7: printable ASCII other than "+", "\" and "~", and TAB, CR, LF stand for themselves; a "+" among them is
// "+-"; every other run of code units is "+", their bits in Base64, and a closing "-". A run ends with its last bits
// padded to a whole Base64 character, so the text's last character is never held back; the "-" is left out only
// before a character that cannot be taken for Base64 or for the "-" itself.
bool isDirectUtf7(char16_t c) {
  return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c <= 0x7D && c != u'+' && c != u'\\');
}

bool isBase64Char(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
}

QByteArray encodeUtf7(const QString& text) {
  static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  QByteArray out;
  bool inRun = false;
  quint32 bits = 0;
  int bitCount = 0;
  const auto closeRun = [&](bool dash) {
    if (bitCount > 0) out.append(kBase64[(bits << (6 - bitCount)) & 0x3F]);
    if (dash) out.append('-');
    inRun = false;
    bits = 0;
    bitCount = 0;
  };
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (isDirectUtf7(c)) {
      if (inRun) closeRun(isBase64Char(c) || c == u'-');
      out.append(char(c));
    } else if (c == u'+' && !inRun) {
      out.append("+-");
    } else {
      if (!inRun) out.append('+');
      inRun = true;
      bits = (bits << 16) | c;
      bitCount += 16;
      while (bitCount >= 6) {
        bitCount -= 6;
        out.append(kBase64[(bits >> bitCount) & 0x3F]);
      }
      bits &= (1u << bitCount) - 1;
    }
  }
  if (inRun) closeRun(true);
  return out;
}

std::optional<QByteArray> encodeWith(const char* name, const QString& text) {
  QStringEncoder encoder(name, QStringConverter::Flag::Stateless);
  if (!encoder.isValid()) return std::nullopt;
  return QByteArray(encoder(text));
}

std::optional<QString> decodeWith(const char* name, const QByteArray& bytes) {
  // Only the caller removes a byte-order mark; a second one stays in the text.
  QStringDecoder decoder(name, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  if (!decoder.isValid()) return std::nullopt;
  return QString(decoder(bytes));
}

enum class Set { Sjis, Jis, Euc, Utf7, Utf8, Utf16, Unknown };

Set setOf(const QString& charset) {
  const QString c = charset.trimmed().toUpper();
  if (c == QLatin1String("SHIFT_JIS")) return Set::Sjis;
  if (c == QLatin1String("ISO-2022-JP")) return Set::Jis;
  if (c == QLatin1String("EUC-JP")) return Set::Euc;
  if (c == QLatin1String("UTF-7")) return Set::Utf7;
  if (c == QLatin1String("UTF-8")) return Set::Utf8;
  if (c == QLatin1String("UNICODE") || c == QLatin1String("UTF-16")) return Set::Utf16;
  return Set::Unknown;
}

bool needsTables(Set s) { return s == Set::Sjis || s == Set::Jis || s == Set::Euc; }

}  // namespace

std::optional<QByteArray> Encode(const QString& charset, const QString& text) {
  const Set s = setOf(charset);
  if (needsTables(s) && !tables().valid) return std::nullopt;
  switch (s) {
    case Set::Sjis: return encodeSjis(text);
    case Set::Jis: return encodeJis(text);
    case Set::Euc: return encodeEuc(text);
    case Set::Utf7: return encodeUtf7(text);
    case Set::Utf8: return encodeWith("UTF-8", text);
    case Set::Utf16: return encodeUtf16le(text);
    case Set::Unknown: break;
  }
  return std::nullopt;
}

std::optional<QString> Decode(const QString& charset, const QByteArray& bytes) {
  const Set s = setOf(charset);
  if (needsTables(s) && !tables().valid) return std::nullopt;
  switch (s) {
    case Set::Sjis: return decodeSjis(bytes);
    case Set::Jis: return decodeJis(bytes);
    case Set::Euc: return decodeEuc(bytes);
    case Set::Utf7: return decodeWith("UTF-7", bytes);
    case Set::Utf8: return decodeWith("UTF-8", bytes);
    case Set::Utf16: return decodeUtf16le(bytes);
    case Set::Unknown: break;
  }
  return std::nullopt;
}

bool HasCp932Form(char16_t unit) { return tables().encode[unit] != kNoCode; }

}  // namespace CharSetStream
