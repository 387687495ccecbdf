// The kinds list and the options each kind offers.
#include <gtest/gtest.h>

#include "features/search/src_kinds.h"

using namespace Src_Knd;

TEST(SearchKinds, RowsAndReferencePositionByEngineAndMode) {
  struct Case {
    bool pattern, developer;
    int rows, refIx;
  };
  // The pattern engine adds one row ahead of the reference row, moving it from 6 to 7; developer
  // mode adds two behind it, so both together give 37 + 1 + 2 = 40.
  for (const Case& c : {Case{false, false, 37, 6}, Case{true, false, 38, 7}, Case{false, true, 39, 6},
                        Case{true, true, 40, 7}}) {
    const QList<KindRow> rows = Src_Knd_Rows(c.pattern, c.developer, false);
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_EQ(Src_Ref_Idx(rows), c.refIx);
    EXPECT_EQ(rows.last().kind, c.developer ? 71 : 8);
  }
  // The third argument changes only the caption checked here: when true, row 9 speaks of forms
  // without reports.
  EXPECT_EQ(Src_Knd_Rows(true, false, true)[9].caption, QStringLiteral(" フォーム制御文"));
  EXPECT_EQ(Src_Knd_Rows(true, false, false)[9].caption, QStringLiteral(" フォーム・レポート制御文"));
}

TEST(SearchKinds, OptionMatrix) {
  struct Case {
    int kind;
    KindOptions o;
  };
  // Kind 18 and the unknown kind 77 expect the default options. Kind -1 differs from kind 0 in the
  // third and fourth flags, and of these kinds just 1 has the last one.
  const Case cases[] = {
      {0, {true, true, true, true, true, true, true, false}},
      {1, {true, true, true, true, true, true, true, true}},
      {-1, {true, true, false, false, true, true, true, false}},
      {5, {true, true, false, false, false, false, true, false}},
      {18, {}},
      {77, {}},
      {9, {false, true, false, false, false, false, false, false}},
      {25, {false, true, false, false, false, false, false, false}},
      {13, {true, true, false, false, false, false, false, false}},
      {71, {true, true, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(Src_Knd_Opt(c.kind), c.o) << c.kind;
}
