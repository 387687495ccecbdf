// The VB language's string functions with their exact semantics (1-based positions, binary or text compare).
// Text compare is the Japanese-locale one: case, width (full/half) and kana kind are folded.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vb {

enum class Compare { Binary = 0, Text = 1 };

// Positions are 1-based; 0 means "not found", as in VB.
int InStr(const QString& s, const QString& find, Compare cmp = Compare::Binary);
int InStr(int start, const QString& s, const QString& find, Compare cmp = Compare::Binary);
int InStrRev(const QString& s, const QString& find, int start = -1, Compare cmp = Compare::Binary);
QString Mid(const QString& s, int start, int length = -1);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
inline int Len(const QString& s) { return int(s.size()); }
QString Trim(const QString& s);   // ASCII blanks only
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(int n);
QString String(int n, QChar c);
QString Replace(const QString& expr, const QString& find, const QString& repl, int start = 1, int count = -1,
                Compare cmp = Compare::Binary);
QStringList Split(const QString& expr, const QString& delim = QStringLiteral(" "), int limit = -1,
                  Compare cmp = Compare::Binary);
QString Join(const QStringList& parts, const QString& delim = QStringLiteral(" "));
int StrComp(const QString& a, const QString& b, Compare cmp = Compare::Binary);  // -1, 0, 1
// `*`, `?`, `#`, `[list]`, `[!list]`; binary compare unless told. An invalid pattern raises vb::Error 93.
bool Like(const QString& s, const QString& pattern, Compare cmp = Compare::Binary);

// Text compare folding: the folded text and, for every folded character, the index of the original character
// it came from, so a position found in the folded text maps back to the original string.
struct Folded {
  QString text;
  QList<int> origin;  // origin[i] = 0-based index into the original of folded character i; size text.size()+1
};
Folded FoldText(const QString& s);

// Numbers.
double Val(const QString& s);             // decimal, &H, &O; stops at the first non-numeric character
bool IsNumericLiteral(const QString& s);  // the IsNumeric-style test of a literal text
qint64 CLng(double v);                    // banker's rounding; vb::Error 6 outside the Long range
double Round(double v, int digits = 0);   // banker's rounding
QString Format(qint64 n, const QString& pattern);             // "00000", "0", "#,##0"
QString Format(const QDateTime& t, const QString& pattern);   // "yymmddhhnnss", "YYYY/MM/DD", "HH:MM:SS", ...

// Code page 932 ("ANSI" in the Japanese locale).
QByteArray ToCp932(const QString& s);
QString FromCp932(const QByteArray& b);
int LenB932(const QString& s);  // byte length in code page 932: a double-byte character counts 2
// The character index (0-based) at which a code page 932 byte column (1-based) falls, and back.
int CharIndexOfByteColumn(const QString& s, int byteColumn);
int ByteColumnOfCharIndex(const QString& s, int charIndex);

}  // namespace vb
