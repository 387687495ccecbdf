// The engine's position searches: 1-based positions with the run time's semantics, wherever in the text the match
// or a false start of one falls.
#include "core/analysis/anl_internal.h"

#include <gtest/gtest.h>

namespace {

TEST(AnlInternal, InStrFindsTheFirstMatchFromTheStart) {
  struct Case {
    QString text;
    int start;
    QString find;
    int at;
  } cases[] = {
      {QStringLiteral("Dim i As Long, j As Long"), 1, QStringLiteral(" As "), 6},
      {QStringLiteral("Dim i As Long, j As Long"), 7, QStringLiteral(" As "), 17},  // the first one lies before start
      {QStringLiteral("xxxxxxxxxxxxxxxxy"), 1, QStringLiteral("y"), 17},            // in the last character
      {QStringLiteral("aaaaaaaaaab"), 1, QStringLiteral("ab"), 10},                 // many false starts first
      {QStringLiteral("abcdefghijklmnoX"), 1, QStringLiteral("XY"), 0},             // would run past the end
      {QStringLiteral("1234567 Ass"), 1, QStringLiteral(" As"), 8},                 // spans two groups of eight
      {QStringLiteral("x(1).y(2)"), 3, QStringLiteral("("), 7},
      {QStringLiteral("abc"), 4, QStringLiteral("c"), 0},
      {QStringLiteral("abc"), 4, QString(), 4},
      {QStringLiteral("abc"), 0, QStringLiteral("a"), 1},                            // a start below 1 is 1
      {QStringLiteral("集計処理_1_2 As Long"), 1, QStringLiteral(" As "), 9},
      {QStringLiteral("Private m_Rows() As Gen001Row"), 12, QStringLiteral("Row"), 27},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Mod_Ref::detail::InStr(c.start, c.text, c.find), c.at)
        << c.text.toStdString() << " / " << c.find.toStdString() << " from " << c.start;
}

}  // namespace
