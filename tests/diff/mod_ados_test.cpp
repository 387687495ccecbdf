/*
 * Checks the conversions between text and bytes in Japanese and Unicode character sets, and the
 * adding and cutting of byte order marks. Small helpers build byte arrays and texts from readable
 * literals, and tables of cases hold the expected results, mostly compared as exact bytes. Other
 * tests encode and decode a sample in turn, or set the EUC-JP decoder against Qt's own. The last
 * one goes through the functions that pick a converter by character set name. The tests share no
 * state, so they can run in any order.
 */
#include "diff/char_set_stream.h"
#include "diff/mod_ados.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace modADOS;

namespace {

// Takes int because braces would reject values above 127 as a narrowing conversion where char is
// signed; the cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> bs) {
  QByteArray out;
  for (int b : bs) out.append(char(b));
  return out;
}

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(ModAdos, ByteOrderMarksAreAddedAndCutAtTheStartOnly) {
  EXPECT_EQ(VbUnicode_To_UNICODE(u("AB"), false), bytes({65, 0, 66, 0}));
  EXPECT_EQ(VbUnicode_To_UNICODE(u("AB"), true), bytes({255, 254, 65, 0, 66, 0}));
  EXPECT_EQ(UNICODE_To_VbUnicode(bytes({255, 254})), QString());
  EXPECT_EQ(UNICODE_To_VbUnicode(bytes({255, 254, 65, 0})), u("A"));
  EXPECT_EQ(UNICODE_To_VbUnicode(bytes({65, 0})), u("A"));
  // Only the little-endian mark is recognised. The reversed bytes are read as an ordinary code
  // unit, 0xFFFE, and stay in the text.
  EXPECT_EQ(UNICODE_To_VbUnicode(bytes({254, 255, 65, 0})), QString(QChar(0xFFFE)) + u("A"));
  EXPECT_EQ(VbUnicode_To_UTF8(u("A"), false), bytes({65}));
  EXPECT_EQ(VbUnicode_To_UTF8(u("A"), true), bytes({239, 187, 191, 65}));
  EXPECT_EQ(UTF8_To_VbUnicode(bytes({239, 187, 191, 65})), u("A"));
  EXPECT_EQ(UTF8_To_VbUnicode(bytes({65})), u("A"));
  // Part of a mark is not a mark: two of the three bytes are left alone.
  EXPECT_EQ(CutBOM(bytes({239, 187}), kBomUtf8), bytes({239, 187}));
  EXPECT_EQ(CutBOM(bytes({239, 187, 191}), kBomUtf8), QByteArray());
  EXPECT_EQ(CutBOM(bytes({65, 239, 187, 191}), kBomUtf8), bytes({65, 239, 187, 191}));
  // One call cuts one mark, so a doubled mark leaves the second in place.
  EXPECT_EQ(CutBOM(bytes({239, 187, 191, 239, 187, 191}), kBomUtf8), bytes({239, 187, 191}));
  EXPECT_EQ(AddBOM(QByteArray(), kBomUtf8), kBomUtf8);
  // AddBOM does not look for a mark that is already there; a caller who adds twice gets two.
  EXPECT_EQ(AddBOM(kBomUtf8, kBomUtf8), kBomUtf8 + kBomUtf8);
  // A client's empty mark cuts and adds nothing.
  EXPECT_EQ(CutBOM(bytes({65, 66}), QByteArray()), bytes({65, 66}));
  EXPECT_EQ(AddBOM(bytes({65, 66}), QByteArray()), bytes({65, 66}));
  // Qt treats null and empty arrays as equal, so this checks the content and not which of the two
  // comes back.
  EXPECT_EQ(CutBOM(QByteArray(), QByteArray()), QByteArray());
}

// Empty texts and arrays convert to empty results (plus a mark where one is asked for); UTF-16 keeps every code
// unit as it is, a lone surrogate included; characters outside the basic plane pass through UTF-8 whole.
TEST(ModAdos, EmptyAndUnpairedCodeUnitsConvertExactly) {
  // The conversions run while the table is being built; the loop below only compares their
  // results.
  struct Case {
    const char* name;
    QByteArray got, expected;
  };
  const QString loneSurrogate(QChar(0xD800));
  const Case cases[] = {
      {"empty text to Shift_JIS", VbUnicode_To_SJIS(QString()), QByteArray()},
      {"empty text to JIS", VbUnicode_To_JIS(QString()), QByteArray()},
      {"empty text to EUC-JP", VbUnicode_To_EUC(QString()), QByteArray()},
      {"empty text to UTF-7", VbUnicode_To_UTF7(QString()), QByteArray()},
      {"empty text to UTF-8 with its mark", VbUnicode_To_UTF8(QString(), true), kBomUtf8},
      {"empty text to UTF-16 with its mark", VbUnicode_To_UNICODE(QString(), true), kBomUtf16le},
      {"lone surrogate to UTF-16", VbUnicode_To_UNICODE(u("a") + loneSurrogate, false), bytes({97, 0, 0, 0xD8})},
      {"emoji to UTF-8", VbUnicode_To_UTF8(u("😀"), false), hex("f09f9880")},
  };
  // Comparing as hex text makes a failure show readable byte values.
  for (const Case& c : cases) EXPECT_EQ(c.got.toHex(), c.expected.toHex()) << c.name;
  EXPECT_EQ(SJIS_To_VbUnicode(QByteArray()), QString());
  EXPECT_EQ(UTF8_To_VbUnicode(kBomUtf8), QString());
  // The unpaired unit stands before another character here, so the decoder must neither join the
  // two nor put a replacement in its place.
  EXPECT_EQ(UNICODE_To_VbUnicode(bytes({0, 0xD8, 97, 0})), loneSurrogate + u("a"));
  EXPECT_EQ(UTF8_To_VbUnicode(hex("f09f9880")), u("😀"));
}

// The Windows mappings: code page 932 for Shift_JIS, and the EUC-JP and ISO-2022-JP forms built on it.
TEST(ModAdos, CharactersMapAsOnTheOriginalPlatform) {
  // Only encoding is checked here, one text against three expected forms. Decoding has its own
  // tests below.
  struct Case {
    const char* name;
    QString text;
    QByteArray sjis, euc, jis;
  };
  // For the two-byte characters the EUC bytes are the JIS bytes with 0x80 added to each, as in
  // 2141 and a1c1. JIS wraps them in a switch to double-byte mode and one back, repeated around
  // ASCII in between. Half-width katakana differ: EUC puts 8e before each, while JIS turns them
  // full-width and joins a voicing mark to its letter. A character without a form becomes one 3f.
  const Case cases[] = {
      {"backslash", u("\\"), hex("5c"), hex("5c"), hex("5c")},
      {"tilde", u("~"), hex("7e"), hex("7e"), hex("7e")},
      {"full-width tilde", u("～"), hex("8160"), hex("a1c1"), hex("1b2442" "2141" "1b2842")},
      {"wave dash has no form", u("〜"), hex("3f"), hex("3f"), hex("3f")},
      {"circled digit (NEC special)", u("①"), hex("8740"), hex("ada1"), hex("1b2442" "2d21" "1b2842")},
      {"IBM extension kanji", u("纊"), hex("fa5c"), hex("f9a1"), hex("1b2442" "7921" "1b2842")},
      {"small roman numeral", u("ⅰ"), hex("fa40"), hex("fcf1"), hex("1b2442" "7c71" "1b2842")},
      {"not sign", u("￢"), hex("81ca"), hex("a2cc"), hex("1b2442" "224c" "1b2842")},
      {"because, first code", u("∵"), hex("81e6"), hex("a2e8"), hex("1b2442" "2268" "1b2842")},
      {"full-width minus", u("－"), hex("817c"), hex("a1dd"), hex("1b2442" "215d" "1b2842")},
      {"hiragana and kanji", u("あ漢"), hex("82a0" "8abf"), hex("a4a2" "b4c1"), hex("1b2442" "2422" "3441" "1b2842")},
      {"half-width katakana", u("ｶﾅ"), hex("b6c5"), hex("8eb6" "8ec5"), hex("1b2442" "252b" "254a" "1b2842")},
      {"voiced half-width joins", u("ｶﾞﾊﾟ"), hex("b6de" "cadf"), hex("8eb6" "8ede" "8eca" "8edf"),
       hex("1b2442" "252c" "2551" "1b2842")},
      {"euro has no form", u("€"), hex("3f"), hex("3f"), hex("3f")},
      {"outside the BMP is one ?", u("a😀b"), hex("613f62"), hex("613f62"), hex("613f62")},
      {"ASCII between kanji", u("漢a漢"), hex("8abf" "61" "8abf"), hex("b4c1" "61" "b4c1"),
       hex("1b2442" "3441" "1b2842" "61" "1b2442" "3441" "1b2842")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VbUnicode_To_SJIS(c.text).toHex(), c.sjis.toHex());
    EXPECT_EQ(VbUnicode_To_EUC(c.text).toHex(), c.euc.toHex());
    EXPECT_EQ(VbUnicode_To_JIS(c.text).toHex(), c.jis.toHex());
  }
}

TEST(ModAdos, JapaneseSampleRoundTripsThroughEveryCharacterSet) {
  const QString sample = u("ひらがな 漢字 ｶﾅ \\ ~ ～ ① 纊 ⅰ\r\n");
  EXPECT_EQ(SJIS_To_VbUnicode(VbUnicode_To_SJIS(sample)), sample);
  EXPECT_EQ(EUC_To_VbUnicode(VbUnicode_To_EUC(sample)), sample);
  EXPECT_EQ(UTF7_To_VbUnicode(VbUnicode_To_UTF7(sample)), sample);
  EXPECT_EQ(UTF8_To_VbUnicode(VbUnicode_To_UTF8(sample, true)), sample);
  EXPECT_EQ(UNICODE_To_VbUnicode(VbUnicode_To_UNICODE(sample, true)), sample);
  // ISO-2022-JP has no half-width katakana: they come back full-width.
  EXPECT_EQ(JIS_To_VbUnicode(VbUnicode_To_JIS(sample)), u("ひらがな 漢字 カナ \\ ~ ～ ① 纊 ⅰ\r\n"));
  // The plus sign opens a Base64 run in UTF-7, so a literal one is written as "+-".
  EXPECT_EQ(VbUnicode_To_UTF7(u("A+B")), QByteArray("A+-B"));
}

// A text whose last character goes into Base64 is written whole: the run's last bits are padded out to a Base64
// character and the run is closed with "-", so the bytes decode back to the text.
TEST(ModAdos, Utf7WritesTheLastCharacterAndClosesTheRun) {
  struct Case {
    const char* name;
    QString text;
    QByteArray utf7;
  };
  // The first case by hand: U+3042 has 16 bits, padded with two zero bits to 18, which make three
  // Base64 characters, 12, 4 and 8, or "MEI". In the second case the plus sign joins the open run,
  // so 32 bits are padded to 36 and give six characters.
  const Case cases[] = {
      {"hiragana alone", u("あ"), QByteArray("+MEI-")},
      {"hiragana then a plus sign", u("Aあ+"), QByteArray("A+MEIAKw-")},
      {"accented letter", u("xé"), QByteArray("x+AOk-")},
      {"tilde", u("a~"), QByteArray("a+AH4-")},
      {"backslash", u("a\\"), QByteArray("a+AFw-")},
      {"half-width katakana", u("ｱ"), QByteArray("+/3E-")},
      {"outside the BMP", u("a😀"), QByteArray("a+2D3eAA-")},
      {"ASCII after the run", u("あA"), QByteArray("+MEI-A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray encoded = VbUnicode_To_UTF7(c.text);
    EXPECT_EQ(encoded, c.utf7);
    // The decoder must drop the padding bits, or an extra character would appear at the end.
    EXPECT_EQ(UTF7_To_VbUnicode(encoded), c.text);
  }
}

TEST(ModAdos, InvalidBytesDecodeToTheReplacementCharacter) {
  const QString r(QChar(0xFFFD));
  struct Case {
    const char* name;
    // A plain function pointer lets one table cover several converters that share this signature.
    QString (*decode)(const QByteArray&);
    QByteArray in;
    QString out;
  };
  // How much one replacement stands for depends on the case. An unassigned Shift_JIS pair gives
  // one for both bytes, but a lead byte before a non-trail byte gives one for itself and the next
  // byte is decoded normally. An unknown JIS escape loses only its first byte, so "(A" shows up as
  // text. The cut UTF-8 sequence gives one for each of its two bytes.
  const Case cases[] = {
      {"SJIS byte 0x80", SJIS_To_VbUnicode, hex("418042"), u("A") + r + u("B")},
      {"SJIS lead byte at the end", SJIS_To_VbUnicode, hex("4182"), u("A") + r},
      {"SJIS lead before a non-trail byte", SJIS_To_VbUnicode, hex("8220"), r + u(" ")},
      {"SJIS unassigned code", SJIS_To_VbUnicode, hex("ef40"), r},
      {"EUC JIS X 0212 is not in the Windows form", EUC_To_VbUnicode, hex("8fa2b7" "41"), r + u("A")},
      {"EUC lone lead", EUC_To_VbUnicode, hex("a4"), r},
      {"JIS unknown escape", JIS_To_VbUnicode, hex("1b2841" "41"), r + u("(AA")},
      {"JIS katakana by escape and shift", JIS_To_VbUnicode, hex("1b2849" "31" "1b2842" "0e" "31" "0f" "31"),
       u("ｱｱ1")},
      {"JIS old kanji escape", JIS_To_VbUnicode, hex("1b2440" "2422" "1b284a" "5c"), u("あ\\")},
      {"UTF-8 broken sequence", UTF8_To_VbUnicode, hex("41e381"), u("A") + r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(c.decode(c.in), c.out) << c.name;
}

// Every JIS X 0208 code of rows 1 to 92 decodes as the platform's EUC-JP converter decodes it, wherever that one
// has a mapping; and every character decoded encodes back to the same bytes unless it has an earlier code.
TEST(ModAdos, EucRowsAgreeWithThePlatformConverter) {
  // The reference decoder depends on how Qt was built; without it there is nothing to compare
  // with.
  ASSERT_TRUE(QStringDecoder("EUC-JP").isValid());
  int compared = 0;
  for (int row = 1; row <= 92; ++row) {
    for (int cell = 1; cell <= 94; ++cell) {
      // Row and cell numbers become EUC bytes by adding 0xA0: row 16, cell 1 is b0 a1.
      const QByteArray code = bytes({row + 0xA0, cell + 0xA0});
      const QString ours = EUC_To_VbUnicode(code);
      // A new decoder for each code keeps an error or a half-read character from affecting the
      // next one.
      QStringDecoder d("EUC-JP");
      const QString theirs = d(code);
      if (theirs.size() != 1 || theirs.at(0) == QChar(0xFFFD) || d.hasError()) continue;
      ASSERT_EQ(ours, theirs) << "row " << row << " cell " << cell;
      const QByteArray back = VbUnicode_To_EUC(ours);
      // Arrays compare byte by byte, so a character with two codes may come back as the earlier
      // one but not as a later one.
      ASSERT_LE(back, code) << "row " << row << " cell " << cell;
      ++compared;
    }
  }
  // The loop skips codes unknown to Qt's decoder, so this makes sure that most of the 92 * 94 =
  // 8648 codes were really compared.
  EXPECT_GT(compared, 7000);
}

// An unknown name gives an empty optional, not an empty result. The names are accepted in lower
// case, and "unicode" gives the same bytes as "utf-16", without a mark.
TEST(ModAdos, UnknownCharacterSetHasNoConverter) {
  EXPECT_FALSE(StringToBytes(u("KOI9-R"), u("a")).has_value());
  EXPECT_FALSE(BytesToString(u("KOI9-R"), "a").has_value());
  EXPECT_EQ(StringToBytes(u("utf-16"), u("A")), bytes({65, 0}));
  EXPECT_EQ(StringToBytes(u("unicode"), u("A")), bytes({65, 0}));
}
