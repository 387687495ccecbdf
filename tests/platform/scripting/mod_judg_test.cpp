#include "platform/scripting/mod_judg.h"
#include "platform/scripting/vb_error.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace modJUDG;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

struct Scores {
  double sjis, jis, euc, unicode, utf7, utf8;
};

}  // namespace

TEST(JudgeCode, ScoresAndDecisionOfTheWorkedExamples) {
  struct Case {
    const char* name;
    QByteArray bytes;
    Scores scores;
    const char* result;
  };
  const double third = 200.0 / 3.0;
  const Case cases[] = {
      {"ASCII with CR LF", QByteArray("abc\r\n"), {50, 50, 50, 20, 50, 50}, "SJIS"},
      {"hiragana in Shift_JIS", hex("82a0"), {100, 0, 0, 0, 0, 0}, "SJIS"},
      {"hiragana in EUC-JP", hex("a4a2"), {50, 0, 100, 0, 0, 0}, "EUC"},
      {"hiragana in ISO-2022-JP", hex("1b244224221b2842"), {43.75, 100, 43.75, 0, 43.75, 43.75}, "JIS"},
      // E3 81 read as one UTF-16 unit is U+81E3, a kanji with an ANSI form.
      {"hiragana in UTF-8", hex("e38182"), {third, 0, -third, third, 0, 100}, "UTF8"},
      {"ab in UTF-16LE", hex("61006200"), {37.5, 37.5, 37.5, 100, 37.5, 37.5}, "UNICODE"},
      {"hiragana in UTF-16LE ties with SJIS", hex("4230"), {50, 50, 50, 50, 50, 50}, "SJIS"},
      {"plus minus in UTF-7", QByteArray("+-"), {50, 50, 50, 0, 100, 50}, "UTF7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ScoreSJIS(c.bytes), c.scores.sjis, 1e-9);
    EXPECT_NEAR(ScoreJIS(c.bytes), c.scores.jis, 1e-9);
    EXPECT_NEAR(ScoreEUC(c.bytes), c.scores.euc, 1e-9);
    if (QByteArray(c.name).contains("ASCII")) {
      EXPECT_LE(ScoreUNICODE(c.bytes), 20.0);
    } else {
      EXPECT_NEAR(ScoreUNICODE(c.bytes), c.scores.unicode, 1e-9);
    }
    EXPECT_NEAR(ScoreUTF7(c.bytes), c.scores.utf7, 1e-9);
    EXPECT_NEAR(ScoreUTF8(c.bytes), c.scores.utf8, 1e-9);
    EXPECT_EQ(JudgeCode(c.bytes, false), QLatin1String(c.result));
  }
}

TEST(JudgeCode, Utf7RunsEarnByTheirLength) {
  // "+-" earns 4 over 2 bytes; "+AAAA-" earns 12 over 6 bytes.
  EXPECT_DOUBLE_EQ(ScoreUTF7(QByteArray("+-")), 100.0);
  EXPECT_DOUBLE_EQ(ScoreUTF7(QByteArray("+AAAA-")), 100.0);
  // A run whose last character leaves set bits after the last whole byte earns nothing at its close.
  EXPECT_DOUBLE_EQ(ScoreUTF7(QByteArray("+AAB-")), 0.0);
  EXPECT_DOUBLE_EQ(ScoreUTF7(QByteArray("+AAA-")), 100.0);
  // A run ended by a character outside the alphabet earns nothing; what follows is scored again.
  EXPECT_DOUBLE_EQ(ScoreUTF7(QByteArray("+AA!a")), 100.0 / 10.0);
}

TEST(JudgeCode, NulBytesAreBinaryOnlyWhenAsked) {
  const QByteArray nul(64, '\0');
  EXPECT_DOUBLE_EQ(ScoreBIN(nul), 100.0);
  for (double s : {ScoreSJIS(nul), ScoreJIS(nul), ScoreEUC(nul), ScoreUNICODE(nul), ScoreUTF7(nul), ScoreUTF8(nul)})
    EXPECT_DOUBLE_EQ(s, 25.0);
  EXPECT_EQ(JudgeCode(nul, true), QLatin1String("BIN"));
  EXPECT_EQ(JudgeCode(nul, false), QLatin1String("SJIS"));
}

TEST(JudgeCode, QuestionMarkAndUnitsWithoutAnsiFormScoreNothing) {
  EXPECT_EQ(ScoreCodeUnit(0x3F, 0x00), 0.0);  // "?" itself
  EXPECT_EQ(ScoreCodeUnit(0x1C, 0x30), 0.0);  // U+301C wave dash: no code page 932 form
  EXPECT_EQ(ScoreCodeUnit(0x5E, 0xFF), 4.0);  // U+FF5E full-width tilde has one
  EXPECT_EQ(ScoreCodeUnit(0x41, 0x00), 4.0);
  EXPECT_EQ(ScoreCodeUnit(0x01, 0x00), 1.0);
  EXPECT_EQ(ScoreCodeUnit(0x42, 0x30), 2.0);  // U+3042: lo and hi both printable
  EXPECT_EQ(ScoreCodeUnit(0x00, 0xD8), 0.0);  // a lone surrogate
}

TEST(JudgeCode, LongAsciiRunsScoreEveryByteAsShortOnesDo) {
  // 40 bytes: printable characters, CR LF and tab earn a point each, the other controls (here four 01 and one 7F)
  // half a point; then a Shift_JIS pair (4 points) after 16 more printable bytes, 58 bytes in all.
  QByteArray text = "Sub A()\r\n\tx = 1\x01\x01\x01\x01\x7F\r\nEnd Sub    ' ok!\r\n";
  ASSERT_EQ(text.size(), 40);
  EXPECT_DOUBLE_EQ(ScoreSJIS(text), 37.5 * 100.0 / 80.0);
  EXPECT_DOUBLE_EQ(ScoreUTF8(text), 37.5 * 100.0 / 80.0);
  text += "abcdefghijklmnop\x82\xA0";
  EXPECT_DOUBLE_EQ(ScoreSJIS(text), (37.5 + 16 + 4) * 100.0 / 116.0);
  EXPECT_DOUBLE_EQ(ScoreUTF8(text), (37.5 + 16) * 100.0 / 116.0);  // 82 A0: no UTF-8 lead, no points
}

TEST(JudgeCode, OnlyTheFirst100000BytesDecide) {
  QByteArray data(100000, 'a');
  data += QByteArray(300000, '\xA4');  // EUC-looking bytes after the examined range change nothing
  EXPECT_EQ(JudgeCode(data, false), QLatin1String("SJIS"));
  EXPECT_DOUBLE_EQ(ScoreSJIS(data), 50.0);
  EXPECT_DOUBLE_EQ(ScoreEUC(data), 50.0);
}

// A lead byte reads the byte after it as its trail, a byte below 0x80 too, which then earns nothing of its own:
// wherever the pair stands (across sixteen-byte steps, at the end of the bytes examined, at the array's end).
TEST(JudgeCode, AShiftJisTrailBelow0x80CountsOnlyWithItsLead) {
  struct Case {
    const char* what;
    QByteArray text;
    double points;  // one a printable byte, four a pair with a valid trail, less four with another, none a lone lead
    qsizetype examined;
  };
  const Case cases[] = {
      {"pair_with_a_letter_as_trail", "a\x8F\x57", 1 + 4, 3},
      {"trail_in_the_next_sixteen", QByteArray(15, 'a') + "\x8F\x57" + QByteArray(20, 'b'), 15 + 4 + 20, 37},
      {"trail_in_the_last_bytes", QByteArray(15, 'a') + "\x8F\x57" "b", 15 + 4 + 1, 18},
      {"trail_past_the_bytes_examined", QByteArray(99999, 'a') + "\x8F\x57", 99999 + 4, 100000},
      {"nul_as_trail", QByteArray("\x8F\0a", 3), -4 + 1, 3},
      {"lead_as_trail", "\x8F\x8F\x57", 4 + 1, 3},
      {"lead_at_the_end", "ab\x8F", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(ScoreSJIS(c.text), c.points * 100.0 / (2.0 * double(c.examined)));
  }
}

// The quick tests of the UTF-16 and UTF-8 scores against a limit answer as the scores themselves, for texts of every
// kind of byte and unit (controls, DEL, NUL, "?", Shift_JIS, half-width kana, Western and UTF-8 pieces at both
// alignments, broken sequences) and for texts longer than the part read, with a sequence across its end.
TEST(JudgeCode, TheQuickLimitsAnswerAsTheScores) {
  const QByteArray pieces[] = {
      "Sub A()\r\n", "\t", "x", "?", "\x7F", "\x1F", QByteArray("\0", 1), QByteArray("a\0", 2), "\x82\xA0\x82\xA2",
      "\xB1", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xC3\xA9", "\xC3", "\x80", "\xFC\x80\x80", "\x42\x30",
      "\x5E\xFF", "\x00\xD8", "\xFF\xFE", "Private Function F() As Long\r\n", "' agr\xE9g\xE9 ", "\xE0 ",
      "\xB0",
  };
  std::mt19937 rng(11);
  for (int round = 0; round < 4000; ++round) {
    QByteArray text;
    const int n = 1 + int(rng() % 24);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    if (round % 400 == 0) text = QByteArray(100000 - 2 - int(rng() % 4), 'a') + text;
    if (text.size() < 2) continue;
    SCOPED_TRACE(text.toHex().constData());
    const double sjis = ScoreSJIS(text);
    const double unicode = ScoreUNICODE(text);
    ASSERT_TRUE(UnicodeScoreAtMost(text, unicode));
    ASSERT_FALSE(UnicodeScoreAtMost(text, unicode - 1e-9));
    ASSERT_EQ(UnicodeScoreAtMost(text, sjis), unicode <= sjis);
    const double utf8 = ScoreUTF8(text);
    ASSERT_TRUE(Utf8ScoreAtMost(text, utf8));
    ASSERT_FALSE(Utf8ScoreAtMost(text, utf8 - 1e-9));
    ASSERT_EQ(Utf8ScoreAtMost(text, sjis), utf8 <= sjis);
  }
}

TEST(JudgeCode, EmptyArrayIsAnError) {
  try {
    JudgeCode(QByteArray(), false);
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::ErrInvalidCall);
  }
}
