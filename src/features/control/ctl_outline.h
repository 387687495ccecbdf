// The outline of one procedure: its statements read from the code, joined over continuation lines, classified as
// control, call, comment or other statements with their nesting depth, and turned into the numbered display lines
// of a view (each "text TAB line TAB statement line", the line numbers relative to the procedure's start).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace Ctl_Out {

// The display switches of one view.
struct ViewOpt {
  int st = 0;                              // statement kind: 0 control, 1 call, 2 comments, 3 all
  int sc = 0;                              // scope: 0 whole procedure, 1 from the selected line on
  std::array<quint8, 4> dc{{1, 1, 1, 1}};  // comments directly above / other / marked ① / marked ②
  quint8 rs = 1;                           // calls of project procedures count as call statements
  quint8 rc = 1;                           // a call statement gets the comment of the called procedure
  quint8 co = 1;                           // commented-out statements shown (kind 3)
  quint8 sl = 1;                           // blank lines shown
  quint8 so = 0;                           // while words are emphasised, statements without them stay shown
  QString em = QStringLiteral("\t");       // emphasised words: TAB, then each word and a TAB
  qint32 nl = 0;                           // absolute first line of the scope from the selected line
  qint32 dspLv = 77;                       // deepest depth shown; 77 all
};

// The settings the outline reads, clamped to their ranges.
struct Setting {
  int stOpt0 = 1;  // On and GoTo count as control statements
  int stOpt1 = 1;  // directives (#If ...) count as control statements
  int rcmDs = 0;   // a callee's comment only at its first call
  int idtCn = 4;   // indentation step of the guides, 2 to 8
  int dspLN = 1;   // number column: 0 absolute, 1 relative, 2 none
  static Setting fromSettings();
};

// One procedure as the outline reads it.
struct Proc {
  QString module, member;
  qint32 memSL = 0, memBL = 0, memCL = 0;  // start line (with the comments above), declaration line, line count
  qint32 staLn = 0;                        // start line as the store records it (absolute line numbers)
  QStringList code;                        // the procedure's lines; absolute line n is code[n - memSL]
  QString refText;                         // the reference text of the module
  // The header comment of a called procedure ("" when it has none).
  std::function<QString(const QString& module, const QString& member)> comment;
  QString line(qint32 n) const { return n >= memSL && n - memSL < code.size() ? code.at(n - memSL) : QString(); }
};

struct Outline {
  QStringList hits;                 // the display lines
  std::array<bool, 4> cf{};         // comment kinds found (directly above, other, ①, ②)
  quint8 mk = 0;                    // 255: the procedure holds a commented-out statement
  qint32 maxLv = 0;                 // deepest depth found
  QStringList calls;                // "callee member TAB call lines", one per call record
};

// Reads the procedure from the store and the host. False (and nothing read) when the module or the member is no
// longer there: the view then has no data.
bool Src_Proc(const QString& module, const QString& member, Proc& out);
// Builds the outline of the procedure for the view's switches.
Outline Src_Scan(const Proc& proc, const ViewOpt& opt, const Setting& set);
// True when the statement holds one of the TAB-separated words as a whole word (case-sensitive).
bool Chk_Sel_Wrd(const QString& statement, const QString& words);
// Field n of a display line: 0 its text, 1 its line, 2 its statement line. The two line fields are the last two of
// the item, so a TAB of the code in the text stays in the text.
QString Hit_Fld(const QString& item, int n);

}  // namespace Ctl_Out
