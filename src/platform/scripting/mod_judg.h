// modJUDG: guesses the character code of a byte array by scoring it under each code the conversions handle. The
// line-diff library and the module loader share it.
#pragma once

#include <QByteArray>
#include <QString>

namespace modJUDG {

// "SJIS", "UNICODE", "JIS", "UTF7", "UTF8", "EUC" or "BIN" (BIN competes only with blnBin). Raises vb::Error 5
// for an empty array, which has no score.
QString JudgeCode(const QByteArray& bytCode, bool blnBin);

// Scores in percent of two points per examined byte (at most the first 100000 bytes); the array must not be empty.
double ScoreSJIS(const QByteArray& bytCode);
double ScoreJIS(const QByteArray& bytCode);
double ScoreEUC(const QByteArray& bytCode);
double ScoreUNICODE(const QByteArray& bytCode);
// Whether ScoreUNICODE(bytCode) <= limit; most texts that are not UTF-16 are settled by a bound worked out sixteen
// bytes at a time, without looking up a code unit.
bool UnicodeScoreAtMost(const QByteArray& bytCode, double limit);
double ScoreUTF7(const QByteArray& bytCode);
double ScoreUTF8(const QByteArray& bytCode);
// Whether ScoreUTF8(bytCode) <= limit; most texts that are not UTF-8 are settled by a bound worked out sixteen
// bytes at a time.
bool Utf8ScoreAtMost(const QByteArray& bytCode, double limit);
double ScoreBIN(const QByteArray& bytCode);

// In one pass over the examined bytes, sixteen at a time: whether they are all 0x01..0x7F, ScoreSJIS, and the most
// ScoreUTF8 and (when asked) ScoreUNICODE can be, each settled for most texts without the byte-by-byte scores.
struct QuickScores {
  bool sevenBitWithoutNul = true;
  double sjis = 0;
  double utf8AtMost = 0;
  double unicodeAtMost = 0;  // 0 unless asked
};
QuickScores ScoreQuickly(const QByteArray& bytCode, bool unicode);
// Points of one little-endian UTF-16 code unit.
double ScoreCodeUnit(uchar lo, uchar hi);

}  // namespace modJUDG
