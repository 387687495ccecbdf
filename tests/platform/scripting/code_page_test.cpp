// Lossless code page, UTF-8 and UTF-16LE conversions, and the guess of a file's encoding.
#include "platform/scripting/code_page.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/scripting/mod_judg.h"

namespace {

QString raw(uchar b) { return QString(vb::RawByteChar(b)); }

TEST(CodePage, BytesTheEncodingCannotReadBecomeReservedCharactersThatEncodeBack) {
  struct Case {
    const char* what;
    int codePage;
    QByteArray bytes;
    QString text;
    bool valid;
  };
  const Case cases[] = {
      {"cp932_kana_and_kanji", 932, "\x82\xA0\x8A\xBF\xB1", QStringLiteral("あ漢ｱ"), true},
      {"cp932_unassigned_single_bytes", 932, "a\x80\xA0\xFD\xFE\xFF", QStringLiteral("a") + raw(0x80) + raw(0xA0) + raw(0xFD) + raw(0xFE) + raw(0xFF), false},
      {"cp932_lead_byte_without_trail", 932, "\x82", raw(0x82), false},
      {"cp932_lead_byte_before_a_blank", 932, "caf\xE9 x", QStringLiteral("caf") + raw(0xE9) + QStringLiteral(" x"), false},
      {"cp1252_accents", 1252, "d'\xEAtre \xE9t\xE9", QStringLiteral("d'être été"), true},
      {"cp936_gbk", 936, "\xC4\xE3\xBA\xC3", QStringLiteral("你好"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool valid = !c.valid;
    const QString text = vb::DecodeCodePage(c.bytes, c.codePage, &valid);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(vb::EncodeCodePage(text, c.codePage), std::optional<QByteArray>(c.bytes));
  }
}

TEST(CodePage, CharactersTheCodePageLacksAreRefusedNotReplaced) {
  EXPECT_FALSE(vb::EncodeCodePage(QStringLiteral("𠮷"), 932));
  EXPECT_FALSE(vb::EncodeCodePage(QStringLiteral("あ"), 1252));
  EXPECT_FALSE(vb::EncodeCodePage(QStringLiteral("¥"), 932));  // no best-fit backslash
  // A character with two forms gets the converter's own choice.
  EXPECT_EQ(vb::EncodeCodePage(QStringLiteral("髙"), 932), std::optional<QByteArray>("\xFB\xFC"));
  EXPECT_TRUE(vb::CodePageSupported(1252));
  EXPECT_FALSE(vb::CodePageSupported(99999));
  EXPECT_TRUE(vb::HasCp932Form(u'あ'));
  EXPECT_FALSE(vb::HasCp932Form(0xD800));
}

TEST(CodePage, UnicodeFilesKeepMalformedBytes) {
  const QByteArray utf8 = "a\xC3\xA9 \xC3\x28 \xE0\x80\x80 \xED\xA0\x80 \xF0\x9F\x98\x80";
  bool valid = true;
  const QString text = vb::DecodeUtf8Lossless(utf8, &valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(text, QStringLiteral("aé ") + raw(0xC3) + QStringLiteral("( ") + raw(0xE0) + raw(0x80) + raw(0x80) +
                      QStringLiteral(" ") + raw(0xED) + raw(0xA0) + raw(0x80) + QStringLiteral(" 😀"));
  EXPECT_EQ(vb::EncodeUtf8Lossless(text), utf8);
  const QByteArray utf16("a\0\x00\xD8x", 5);  // a lone high surrogate, then an odd last byte
  const QString wide = vb::DecodeUtf16LeLossless(utf16, &valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(wide.size(), 3);
  EXPECT_EQ(vb::EncodeUtf16LeLossless(wide.left(2)) + 'x', utf16);
}

TEST(CodePage, GuessesUnicodeFilesWithoutAMarkAndLeavesTheRestToTheCodePage) {
  EXPECT_EQ(vb::GuessEncoding(QStringLiteral("' 日本語のコメント\r\nSub A()\r\n").toUtf8()), vb::GuessedEncoding::Utf8);
  EXPECT_EQ(vb::GuessEncoding(QByteArray("S\0u\0b\0 \0A\0\r\0\n\0", 14)), vb::GuessedEncoding::Utf16Le);
  EXPECT_EQ(vb::GuessEncoding("' \x82\xA0\x82\xA2\r\nSub A()\r\n"), vb::GuessedEncoding::CodePage);
  EXPECT_EQ(vb::GuessEncoding("Sub A()\r\n"), vb::GuessedEncoding::CodePage);
  EXPECT_EQ(vb::GuessEncoding("x = \x1B$B$\"\x1B(B\r\n"), vb::GuessedEncoding::CodePage);  // judged JIS
  EXPECT_EQ(vb::GuessEncoding(QByteArray()), vb::GuessedEncoding::CodePage);
}

// Long runs of plain bytes decode many at a time: a text decodes as its pieces do one by one, wherever the runs
// start and end.
TEST(CodePage, LongTextsDecodeAsTheirPiecesDo) {
  const QByteArray pieces[] = {
      "Dim x As Long", "\t", " ", "' comment ", "\x1A\x1C\x7F", "\x82\xA0", "\xB1", "\x80", "\xED\x40",
      "\xE9", "\xE3\x81\x82", "\xC3", "\xF0\x9F\x98\x80", "\xEF\x9C\x80", "\xC3\xA9",
  };
  std::mt19937 rng(3);
  for (const int codePage : {932, 1252, 0}) {  // 0: UTF-8
    auto decode = [&](const QByteArray& b, bool* valid) {
      return codePage ? vb::DecodeCodePage(b, codePage, valid) : vb::DecodeUtf8Lossless(b, valid);
    };
    // Only pieces that end where a character ends (no lead byte waiting for the next piece) add up.
    std::vector<QByteArray> whole;
    for (const QByteArray& p : pieces) {
      bool ends = true;
      for (const QByteArray& q : pieces) ends = ends && decode(p + q, nullptr) == decode(p, nullptr) + decode(q, nullptr);
      if (ends) whole.push_back(p);
    }
    for (int round = 0; round < 400; ++round) {
      QByteArray text;
      QString want;
      bool wantValid = true;
      for (int i = 0, n = 1 + int(rng() % 20); i < n; ++i) {
        const QByteArray& p = whole[rng() % whole.size()];
        bool valid = true;
        want += decode(p, &valid);
        wantValid = wantValid && valid;
        text += p;
      }
      bool valid = true;
      const QString got = decode(text, &valid);
      ASSERT_EQ(got, want) << codePage << " " << text.toHex().constData();
      ASSERT_EQ(valid, wantValid) << codePage << " " << text.toHex().constData();
    }
  }
}

// The guess settles most files without running the whole detector; its answer must still be the detector's, also
// for texts made to sit near the ties (mostly ASCII with a few NUL, escape, UTF-7, UTF-8 or Shift_JIS pieces) and
// for texts longer than the part the detector reads.
TEST(CodePage, TheGuessIsTheDetectorsAnswerForEveryMixOfPieces) {
  const QByteArray pieces[] = {
      "Sub A()\r\n", "x = 1 ' ok\r\n", "\t", "+-", "+AGE-", "\x1B$B$\"\x1B(B", QByteArray("a\0", 2),
      QByteArray("\0", 1), "\x01", "\x82\xA0\x82\xA2", "\xB1\xB2", "\x81", "\xE3\x81\x82", "\xC3\xA9",
      "\xF0\x9F\x98\x80", "\xA4\xA2", "\xFF\xFE", "\x30\x42", "?", "\x80", "\xEF\xBB\xBF", "\x7F", "\x1F",
      "Private Function Calc(ByVal x As Long) As Long\r\n",
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    QByteArray text;
    const int n = 1 + int(rng() % 12);
    // Long ASCII runs keep the rare pieces near the scores' ties.
    const bool asciiHeavy = round % 3 == 0;
    for (int i = 0; i < n; ++i) {
      const size_t k = rng() % std::size(pieces);
      text += asciiHeavy && rng() % 4 ? pieces[0] : pieces[k];
    }
    if (round % 500 == 0) text = QByteArray(100000 - 1, 'a') + text;  // past the part the detector reads
    const QString judged = modJUDG::JudgeCode(text, true);
    const vb::GuessedEncoding want = judged == QLatin1String("UNICODE") && text.size() % 2 == 0
                                         ? vb::GuessedEncoding::Utf16Le
                                     : judged == QLatin1String("UTF8") ? vb::GuessedEncoding::Utf8
                                                                       : vb::GuessedEncoding::CodePage;
    ASSERT_EQ(vb::GuessEncoding(text), want) << text.toHex().constData();
  }
}

}  // namespace
