// TextDiffModule: compares two texts line by line into a diff table of five columns (type, A number, A line,
// B number, B line) by sync points and greedy block alignment. A heuristic, not a minimal diff: the code-diff
// window's rows are these rows.
#pragma once

#include "platform/com/com_types.h"

#include <QString>

#include <functional>
#include <vector>

namespace TextDiffModule {

// [column 0..4][row 0..n]; row 0 is "TYPE", "NO.", file0, "NO.", file1.
using DiffTable = com::StringArray2D;

// Called at the points where a long comparison lets the host's window process its messages.
using MessagePump = std::function<void()>;

// Raises vb::Error (7 on exhausted memory) rather than returning a table that stops short.
DiffTable DiffTexts(const QString& strData0, const QString& strData1, bool blnNoSp = false, int p1 = 5, int p2 = 0,
                    int p3 = 1, const QString& file0 = QStringLiteral("file0PATH"),
                    const QString& file1 = QStringLiteral("file1PATH"), const MessagePump& pump = {});

// The line without any U+0020, U+3000 or TAB.
QString RemoveBlanks(const QString& line);

// ---- Internals, open for tests ----

// Lines of one text: index 0 is the empty line before line 1. Equal comparison lines share an id; len is the
// comparison line's length in code units.
struct LineSet {
  std::vector<QStringView> display;
  std::vector<int> id;
  std::vector<int> len;
  int count() const { return int(id.size()) - 1; }
};

// Splits at CR LF, LF and CR; a final line end makes no extra line.
std::vector<QStringView> SplitLines(const QString& text);
// The same into `lines` (emptied first; its capacity kept).
void SplitLines(const QString& text, std::vector<QStringView>& lines);

struct SyncPoint {
  int a = 0;
  int b = 0;
  friend bool operator==(const SyncPoint&, const SyncPoint&) = default;
};

struct Texts;  // both texts with their indexes

// Candidates for the next sync point after (sA, sB), in the order found, into `found`.
void FindSyncCandidates(const Texts& t, int sA, int sB, int p1, int p2, int p3, const MessagePump* pump,
                        std::vector<SyncPoint>& found);

// One row of a block table or the diff table: line numbers, 0 where the side is empty.
struct RowPair {
  int x = 0;
  int y = 0;
};

// Aligns the block between (sX, sY) and (eX, eY) with X leading; rows[1..] receive the block's rows (rows[0]
// stays empty). Returns the number of matched pairs.
int AlignBlock(std::vector<RowPair>& rows, const Texts& t, bool aLeads, int sX, int sY, int eX, int eY, int p1,
               int p2, const MessagePump* pump);

// The working storage of building a Texts (comparison lines, hash table), kept between comparisons.
struct TextsWork;

// Builds both texts' line sets and indexes.
struct Texts {
  LineSet a;
  LineSet b;
  // Positions of each id in A and in B, ascending (compressed: posX[offX[id] .. offX[id + 1]]).
  std::vector<int> offA, posA, offB, posB;

  Texts() = default;
  Texts(const QString& textA, const QString& textB, bool noSpace);
  // Builds anew into the storage this Texts and `work` already have, growing it only where it is too small.
  void build(const QString& textA, const QString& textB, bool noSpace, TextsWork& work);
  // The first line >= from and <= to of the given text whose comparison line has this id, or 0.
  int firstInA(int id, int from, int to) const;
  int firstInB(int id, int from, int to) const;
};

}  // namespace TextDiffModule
