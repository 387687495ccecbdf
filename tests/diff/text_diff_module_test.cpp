#include "diff/text_diff_module.h"
#include "literal_diff.h"
#include "platform/scripting/vb_error.h"

#include <QRandomGenerator>
#include <QStringList>

#include <new>

#include <gtest/gtest.h>

using TextDiffModule::DiffTable;
using TextDiffModule::DiffTexts;

namespace {

// Row r as "TYPE|noA|lineA|noB|lineB".
QStringList rowsOf(const DiffTable& t) {
  QStringList rows;
  for (int r = 1; r <= t.UBound(2); ++r)
    rows << QStringList{t.at(0, r), t.at(1, r), t.at(2, r), t.at(3, r), t.at(4, r)}.join(QLatin1Char('|'));
  return rows;
}

QString lines(std::initializer_list<const char*> ls) {
  QStringList out;
  for (const char* l : ls) out << QString::fromUtf8(l);
  return out.join(QLatin1Char('\n'));
}

struct Case {
  const char* name;
  QString a;
  QString b;
  bool noSp;
  int p1, p2, p3;
  QStringList expected;
};

QString S5() { return lines({"s1", "s2", "s3", "s4", "s5"}); }
QString E5() { return lines({"e1", "e2", "e3", "e4", "e5"}); }
QStringList sRows() { return {"|1|s1|1|s1", "|2|s2|2|s2", "|3|s3|3|s3", "|4|s4|4|s4", "|5|s5|5|s5"}; }
QStringList eRows(int a, int b) {
  QStringList r;
  for (int i = 0; i < 5; ++i) r << QStringLiteral("|%1|e%3|%2|e%3").arg(a + i).arg(b + i).arg(i + 1);
  return r;
}

}  // namespace

TEST(DiffTexts, HeaderRowCarriesCaptionsAndEmptyTextsGiveOnlyIt) {
  const DiffTable t = DiffTexts(QString(), QString(), false, 5, 0, 1, QStringLiteral("Dummy"), QStringLiteral("B"));
  ASSERT_EQ(t.UBound(1), 4);
  ASSERT_EQ(t.UBound(2), 0);
  EXPECT_EQ((QStringList{t.at(0, 0), t.at(1, 0), t.at(2, 0), t.at(3, 0), t.at(4, 0)}),
            (QStringList{"TYPE", "NO.", "Dummy", "NO.", "B"}));
  const DiffTable d = DiffTexts(QStringLiteral("a"), QStringLiteral("a"));
  EXPECT_EQ(d.at(2, 0), QStringLiteral("file0PATH"));
  EXPECT_EQ(d.at(4, 0), QStringLiteral("file1PATH"));
}

TEST(DiffTexts, RowsFollowTheSyncAndAlignmentRules) {
  const QString abc = lines({"a", "b", "c"});
  const QString ten = lines({"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10"});
  QStringList tenShifted{"ADD|||1|new"};
  for (int k = 1; k <= 10; ++k) tenShifted << QStringLiteral("|%1|l%1|%2|l%1").arg(k).arg(k + 1);

  const std::vector<Case> cases = {
      {"empty A against three lines", "", abc, false, 5, 0, 1, {"ADD|||1|a", "ADD|||2|b", "ADD|||3|c"}},
      {"three lines against empty B", abc, "", false, 5, 0, 1, {"DEL|1|a||", "DEL|2|b||", "DEL|3|c||"}},
      {"identical texts", abc, abc, false, 5, 0, 1, {"|1|a|1|a", "|2|b|2|b", "|3|c|3|c"}},
      {"CR LF against LF", "a\r\nb\r\n", "a\nb", false, 5, 0, 1, {"|1|a|1|a", "|2|b|2|b"}},
      {"CR-only line ends", "a\rb\r", "a\nb", false, 5, 0, 1, {"|1|a|1|a", "|2|b|2|b"}},
      {"a LF LF is a and one empty line", "a\n\n", "a\n", false, 5, 0, 1, {"|1|a|1|a", "DEL|2|||"}},
      {"blanks ignored", "a b", QStringLiteral("ab\u3000"), true, 5, 0, 1,
       {QStringLiteral("|1|a b|1|ab\u3000")}},
      {"blanks count", "a b", QStringLiteral("ab\u3000"), false, 5, 0, 1, {QStringLiteral("UPD|1|a b|1|ab\u3000")}},
      {"TAB is a blank", "x\ty", "xy", true, 5, 0, 1, {"|1|x\ty|1|xy"}},
      {"case matters", "Abc", "abc", false, 5, 0, 1, {"UPD|1|Abc|1|abc"}},
      {"changed line between unchanged", lines({"x", "y", "z"}), lines({"x", "Y", "z"}), false, 5, 0, 1,
       {"|1|x|1|x", "UPD|2|y|2|Y", "|3|z|3|z"}},
      {"line inserted at the top", ten, "new\n" + ten, false, 5, 0, 1, tenShifted},
      {"short run at the end still syncs", lines({"a", "b", "X1", "X2", "c", "d"}),
       lines({"a", "b", "Y1", "Y2", "c", "d"}), false, 5, 0, 1,
       {"|1|a|1|a", "|2|b|2|b", "UPD|3|X1|3|Y1", "UPD|4|X2|4|Y2", "|5|c|5|c", "|6|d|6|d"}},
      {"side by side with p1 1 and p2 0", lines({"s", "a1", "a2", "a3", "e"}), lines({"s", "b1", "e"}), false, 1,
       0, 1, {"|1|s|1|s", "UPD|2|a1|2|b1", "DEL|3|a2||", "DEL|4|a3||", "|5|e|3|e"}},
      {"a lone line end is one empty line", "", "\n", false, 5, 0, 1, {"ADD|||1|"}},
      {"CR before CR LF ends two lines", "a\r\r\nb", "a\n\nb", false, 5, 0, 1, {"|1|a|1|a", "|2||2|", "|3|b|3|b"}},
      {"blank-only line equals an empty one when blanks are ignored", QStringLiteral(" \t\u3000"), "\n", true, 5,
       0, 1, {QStringLiteral("|1| \t\u3000|1|")}},
      {"no-break space is not a blank", QStringLiteral("a\u00A0b"), "ab", true, 5, 0, 1,
       {QStringLiteral("UPD|1|a\u00A0b|1|ab")}},
      {"trailing blanks ignored", "x = 1 \t", "x=1", true, 5, 0, 1, {"|1|x = 1 \t|1|x=1"}},
      // Two candidates: K (A 2, B 3) found leading with A, M (A 3, B 1) leading with B; M is nearer.
      {"the nearer sync candidate wins", lines({"a1", "K", "M"}), lines({"M", "b2", "K"}), false, 1, 0, 1,
       {"DEL|1|a1||", "DEL|2|K||", "|3|M|1|M", "ADD|||2|b2", "ADD|||3|K"}},
      // K (A 2, B 2) and M (A 3, B 1) lie equally far: the one found first, leading with A, wins.
      {"equally near candidates: the first found wins", lines({"a1", "K", "M"}), lines({"M", "K", "b3"}), false, 1,
       0, 1, {"UPD|1|a1|1|M", "|2|K|2|K", "UPD|3|M|3|b3"}},
      // One candidate per pass finds only K and L at the far corners; two find P in the middle.
      {"one candidate per pass", lines({"K", "P", "x", "L"}), lines({"L", "P", "y", "K"}), false, 1, 0, 1,
       {"ADD|||1|L", "ADD|||2|P", "ADD|||3|y", "|1|K|4|K", "DEL|2|P||", "DEL|3|x||", "DEL|4|L||"}},
      {"two candidates per pass", lines({"K", "P", "x", "L"}), lines({"L", "P", "y", "K"}), false, 1, 0, 2,
       {"UPD|1|K|1|L", "|2|P|2|P", "UPD|3|x|3|y", "UPD|4|L|4|K"}},
      // One candidate wanted: the search goes on past x and finds a.
      {"the search looks past a line without a candidate", lines({"x", "a", "b", "c"}), lines({"a", "b", "c", "y"}),
       false, 1, 0, 1, {"DEL|1|x||", "|2|a|1|a", "|3|b|2|b", "|4|c|3|c", "ADD|||4|y"}},
      // No candidate wanted (0 or less): each pass stops after its first line, so nothing syncs and the block is
      // listed side by side.
      {"no candidate wanted: the search stops after one line", lines({"x", "a", "b", "c"}),
       lines({"a", "b", "c", "y"}), false, 1, 0, 0, {"UPD|1|x|1|a", "UPD|2|a|2|b", "UPD|3|b|3|c", "UPD|4|c|4|y"}},
      {"a negative candidate count is none", lines({"x", "a", "b", "c"}), lines({"a", "b", "c", "y"}), false, 1, 0,
       -1, {"UPD|1|x|1|a", "UPD|2|a|2|b", "UPD|3|b|3|c", "UPD|4|c|4|y"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rowsOf(DiffTexts(c.a, c.b, c.noSp, c.p1, c.p2, c.p3)), c.expected) << c.name;
}

TEST(DiffTexts, BlocksUseTheBetterGreedyAlignmentOrFallBackToSideBySide) {
  struct BlockCase {
    const char* name;
    QStringList blockA, blockB, expected;
  };
  const std::vector<BlockCase> cases = {
      // A-led and B-led tie: the A-led table is taken.
      {"tie keeps A-led", {"m", "p"}, {"u", "m"}, {"ADD|||6|u", "|6|m|7|m", "DEL|7|p||"}},
      // B-led needs fewer rows: a b c against b c a.
      {"fewer rows win", {"a", "b", "c"}, {"b", "c", "a"},
       {"DEL|6|a||", "|7|b|6|b", "|8|c|7|c", "ADD|||8|a"}},
      // Both alignments need 7 rows for 4 lines a side: more than 1.5 times, so the block is listed side by side.
      {"too loose falls back", {"m", "p", "q", "r"}, {"u", "v", "w", "m"},
       {"UPD|6|m|6|u", "UPD|7|p|7|v", "UPD|8|q|8|w", "UPD|9|r|9|m"}},
      // An empty line is never paired inside a block.
      {"empty lines are not matched", {"", "x"}, {"y", ""}, {"UPD|6||6|y", "UPD|7|x|7|"}},
      // Both alignments take 4 rows; led by B two pairs match, led by A one.
      {"equal rows: more matched pairs win", {"a", "b", "a"}, {"b", "a", "c"},
       {"DEL|6|a||", "|7|b|6|b", "|8|a|7|a", "ADD|||8|c"}},
      // 5 rows for 3 lines a side is more than one and a half times: side by side.
      {"five rows for three lines fall back", {"m", "p", "q"}, {"u", "v", "m"},
       {"UPD|6|m|6|u", "UPD|7|p|7|v", "UPD|8|q|8|m"}},
  };
  for (const BlockCase& c : cases) {
    const QString a = S5() + '\n' + c.blockA.join('\n') + '\n' + E5();
    const QString b = S5() + '\n' + c.blockB.join('\n') + '\n' + E5();
    const int endA = 6 + int(c.blockA.size());
    const int endB = 6 + int(c.blockB.size());
    EXPECT_EQ(rowsOf(DiffTexts(a, b)), sRows() + c.expected + eRows(endA, endB)) << c.name;
  }
}

TEST(DiffTexts, SyncRunNeedsP1LinesOrP2Characters) {
  // "k" "k" inside the changed area form a run of two equal lines: a sync point for p1 = 2, not for p1 = 3.
  const QString a = lines({"a", "x1", "k", "k2", "x2", "z1", "z2", "z3"});
  const QString b = lines({"a", "y1", "k", "k2", "y2", "z1", "z2", "z3"});
  EXPECT_EQ(rowsOf(DiffTexts(a, b, false, 2, 0, 1)),
            (QStringList{"|1|a|1|a", "UPD|2|x1|2|y1", "|3|k|3|k", "|4|k2|4|k2", "UPD|5|x2|5|y2", "|6|z1|6|z1",
                         "|7|z2|7|z2", "|8|z3|8|z3"}));
  // With p1 = 3 the run k k2 fails, so the block x1 .. x2 is aligned greedily and still pairs k and k2.
  EXPECT_EQ(rowsOf(DiffTexts(a, b, false, 3, 0, 1)), rowsOf(DiffTexts(a, b, false, 2, 0, 1)));
  // p2 counts characters: one line of 5 characters is a run long enough for p1 = 1, p2 = 5.
  const QString c = lines({"q", "12345", "r"});
  const QString d = lines({"w", "12345", "t"});
  EXPECT_EQ(rowsOf(DiffTexts(c, d, false, 1, 5, 1)),
            (QStringList{"UPD|1|q|1|w", "|2|12345|2|12345", "UPD|3|r|3|t"}));
}

// Invariants that hold for every input: both line-number columns increase, every line appears exactly once, the
// type agrees with the filled columns, and an empty type means equal comparison lines.
TEST(DiffTexts, InvariantsHoldOverRandomTexts) {
  QRandomGenerator rng(20261213);
  const QStringList alphabet{"", "End If", "x = 1", "y", " y", "\ty\u3000", "Next", "a", "b",
                             "        Total_Amount_Of_Rows = 1"};
  for (int run = 0; run < 400; ++run) {
    auto randomText = [&](int maxLines) {
      QStringList ls;
      const int n = rng.bounded(maxLines + 1);
      for (int i = 0; i < n; ++i) ls << alphabet.at(rng.bounded(int(alphabet.size())));
      const char* ends[] = {"\n", "\r\n", "\r"};
      QString text;
      for (const QString& l : ls) text += l + QLatin1String(ends[rng.bounded(3)]);
      return text;
    };
    const QString a = randomText(30);
    const QString b = rng.bounded(8) == 0 ? a : randomText(30);  // sometimes the very same text
    const bool noSp = rng.bounded(2) == 1;
    const int p1 = rng.bounded(7);
    const int p2 = rng.bounded(6);
    const int p3 = rng.bounded(4);
    const DiffTable t = DiffTexts(a, b, noSp, p1, p2, p3);
    const auto la = TextDiffModule::SplitLines(a);
    const auto lb = TextDiffModule::SplitLines(b);
    int lastA = 0;
    int lastB = 0;
    for (int r = 1; r <= t.UBound(2); ++r) {
      const QString type = t.at(0, r);
      const int na = t.at(1, r).toInt();
      const int nb = t.at(3, r).toInt();
      SCOPED_TRACE(QStringLiteral("run %1 row %2").arg(run).arg(r).toStdString());
      ASSERT_TRUE(na > 0 || nb > 0);
      if (na > 0) {
        ASSERT_EQ(na, lastA + 1);
        lastA = na;
        EXPECT_EQ(t.at(2, r), la[na].toString());
      }
      if (nb > 0) {
        ASSERT_EQ(nb, lastB + 1);
        lastB = nb;
        EXPECT_EQ(t.at(4, r), lb[nb].toString());
      }
      if (na == 0) {
        EXPECT_EQ(type, QStringLiteral("ADD"));
      } else if (nb == 0) {
        EXPECT_EQ(type, QStringLiteral("DEL"));
      } else {
        const QString ca = noSp ? TextDiffModule::RemoveBlanks(t.at(2, r)) : t.at(2, r);
        const QString cb = noSp ? TextDiffModule::RemoveBlanks(t.at(4, r)) : t.at(4, r);
        EXPECT_EQ(type, ca == cb ? QString() : QStringLiteral("UPD"));
      }
    }
    EXPECT_EQ(lastA, int(la.size()) - 1);
    EXPECT_EQ(lastB, int(lb.size()) - 1);
    EXPECT_LE(t.UBound(2), int(la.size() + lb.size()) - 2);
  }
}

TEST(DiffTexts, MessagePumpRunsDuringTheComparison) {
  int calls = 0;
  const TextDiffModule::MessagePump pump = [&] { ++calls; };
  DiffTexts(lines({"a", "b", "c"}), lines({"x", "b", "z"}), false, 5, 0, 1, "A", "B", pump);
  EXPECT_GT(calls, 3);
}

// A comparison started while an earlier one lets the host's window run is independent of it, and the earlier one
// goes on to its own result.
TEST(DiffTexts, ComparisonStartedFromTheHostsMessagesIsIndependent) {
  const QString a = lines({"x", "y", "z", "w"});
  const QString b = lines({"x", "Y", "z", "w", "v"});
  const QStringList expected{"|1|x|1|x", "UPD|2|y|2|Y", "|3|z|3|z", "|4|w|4|w", "ADD|||5|v"};
  int depth = 0;
  QStringList inner;
  const TextDiffModule::MessagePump pump = [&] {
    if (depth++ == 0)
      inner = rowsOf(DiffTexts(lines({"p", "q"}), lines({"q", "r", "s"}), false, 5, 0, 1, "C", "D"));
  };
  EXPECT_EQ(rowsOf(DiffTexts(a, b, false, 5, 0, 1, "A", "B", pump)), expected);
  EXPECT_EQ(inner, (QStringList{"DEL|1|p||", "|2|q|1|q", "ADD|||2|r", "ADD|||3|s"}));
  EXPECT_EQ(rowsOf(DiffTexts(a, b)), expected);
}

// Each table holds its own comparison's rows only: a table kept by the caller stays as it was through later
// comparisons, and a table given after one the caller let go holds nothing of it.
TEST(DiffTexts, EachTableHoldsOnlyItsOwnRows) {
  const QString five = lines({"a", "b", "c", "d", "e"});
  const QStringList fiveRows{"|1|a|1|a", "|2|b|2|b", "|3|c|3|c", "|4|d|4|d", "|5|e|5|e"};
  const DiffTable kept = DiffTexts(five, five);
  const QStringList addDel{"DEL|1|x||", "|2|k|1|k", "ADD|||2|y"};
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(rowsOf(DiffTexts(lines({"x", "k"}), lines({"k", "y"}), false, 1, 1, 1)), addDel);
    EXPECT_EQ(rowsOf(DiffTexts(five, lines({"a", "B", "c", "d", "e", "f"}), true)),
              (QStringList{"|1|a|1|a", "UPD|2|b|2|B", "|3|c|3|c", "|4|d|4|d", "|5|e|5|e", "ADD|||6|f"}));
    EXPECT_EQ(rowsOf(DiffTexts(lines({"x", "k"}), lines({"k", "y"}), false, 1, 1, 1)), addDel);
    EXPECT_EQ(rowsOf(DiffTexts(five, five)), fiveRows);
  }
  EXPECT_EQ(rowsOf(kept), fiveRows);
  const DiffTable header = DiffTexts(QString(), QString(), false, 5, 0, 1, "C", "D");
  EXPECT_EQ(header.UBound(2), 0);
  EXPECT_EQ(header.at(2, 0), QStringLiteral("C"));
}

// Memory running out during a comparison is an error (7), not a table cut short that would pass for the whole diff.
TEST(DiffTexts, ExhaustedMemoryIsAnErrorNotAShortTable) {
  int calls = 0;
  const TextDiffModule::MessagePump pump = [&] {
    if (++calls == 3) throw std::bad_alloc();
  };
  try {
    DiffTexts(lines({"a", "b", "c", "d"}), lines({"x", "b", "z", "d"}), false, 5, 0, 1, "A", "B", pump);
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 7);
  }
}

TEST(DiffTexts, DisjointTextsPairLinesSideBySide) {
  QStringList a, b;
  for (int i = 0; i < 3000; ++i) {
    a << QStringLiteral("a%1").arg(i);
    b << QStringLiteral("b%1").arg(i);
  }
  const DiffTable t = DiffTexts(a.join('\n'), b.join('\n'), true, 1, 1, 1);
  ASSERT_EQ(t.UBound(2), 3000);
  EXPECT_EQ(t.at(0, 3000), QStringLiteral("UPD"));
  EXPECT_EQ(t.at(2, 3000), QStringLiteral("a2999"));
  EXPECT_EQ(t.at(4, 3000), QStringLiteral("b2999"));
}

namespace {

void expectSameRowsAsThePlainScans(const QString& a, const QString& b, bool noSp, int p1, int p2, int p3, int run) {
  SCOPED_TRACE(QStringLiteral("run %1 (%2, %3, %4, %5)").arg(run).arg(noSp).arg(p1).arg(p2).arg(p3).toStdString());
  const DiffTable t = DiffTexts(a, b, noSp, p1, p2, p3);
  const auto expected = literal::diff(a, b, noSp, p1, p2, p3);
  ASSERT_EQ(t.UBound(2), int(expected.size()));
  for (int r = 1; r <= t.UBound(2); ++r) {
    ASSERT_EQ(t.at(1, r).toInt(), expected[r - 1].first) << "row " << r;
    ASSERT_EQ(t.at(3, r).toInt(), expected[r - 1].second) << "row " << r;
  }
}

}  // namespace

// The indexed search must give exactly the rows of the plain nested scans it replaces.
TEST(DiffTexts, SameRowsAsThePlainScansOverRandomTexts) {
  QRandomGenerator rng(77);
  // Long lines too: runs of eight and more letters and of eight and more blanks are compared eight at a time.
  const QStringList alphabet{"", "End If", "End If", "x = 1", "y", " y", QStringLiteral("\ty\u3000"), "Next", "a",
                             "b", "c", "d", QStringLiteral("\u3000"), "x\x01", "        Total_Amount_Of_Rows = 1",
                             "        Total_Amount_Of_Rows=1", QStringLiteral("\t\t\t\t\t\t\t\t\u3000\u3000Procedure_Name\x01x")};
  for (int run = 0; run < 1500; ++run) {
    auto randomText = [&](int maxLines) {
      QStringList ls;
      const int n = rng.bounded(maxLines + 1);
      for (int i = 0; i < n; ++i) ls << alphabet.at(rng.bounded(int(alphabet.size())));
      return ls.join('\n');
    };
    QString a = randomText(40);
    // Often B is a light edit of A, so sync points and runs are exercised, not only disjoint blocks.
    QString b = randomText(40);
    if (rng.bounded(2)) {
      QStringList ls = a.split('\n');
      for (int e = rng.bounded(5); e > 0 && !ls.isEmpty(); --e) {
        const int at = rng.bounded(int(ls.size()));
        switch (rng.bounded(3)) {
          case 0: ls.removeAt(at); break;
          case 1: ls.insert(at, alphabet.at(rng.bounded(int(alphabet.size())))); break;
          default: ls[at] = alphabet.at(rng.bounded(int(alphabet.size())));
        }
      }
      b = ls.join('\n');
    }
    // Line ends of every kind, and sometimes a last line without one.
    auto mixEnds = [&](const QString& t) {
      QString out;
      for (QChar c : t) {
        if (c != QLatin1Char('\n')) {
          out += c;
          continue;
        }
        const char* ends[] = {"\n", "\r\n", "\r"};
        out += QLatin1String(ends[rng.bounded(3)]);
      }
      if (rng.bounded(2)) out += QLatin1String("\r\n");
      return out;
    };
    a = mixEnds(a);
    b = rng.bounded(8) == 0 ? a : mixEnds(b);  // sometimes the very same text
    const bool noSp = rng.bounded(2) == 1;
    // Options below their useful range too: none of them is taken as a large unsigned number.
    const int p1 = rng.bounded(-2, 8);
    const int p2 = rng.bounded(-2, 10);
    const int p3 = rng.bounded(-2, 4);
    expectSameRowsAsThePlainScans(a, b, noSp, p1, p2, p3, run);
  }
  // Long texts with light edits hold runs of more than 99 equal lines: a run test gives up after 99 lines, so
  // options that ask for longer runs sync only at the end of the leading text.
  for (int run = 0; run < 60; ++run) {
    QStringList ls;
    const int n = 120 + rng.bounded(150);
    for (int i = 0; i < n; ++i)
      ls << (rng.bounded(10) == 0 ? alphabet.at(rng.bounded(int(alphabet.size()))) : QStringLiteral("line %1").arg(i));
    QStringList ms = ls;
    for (int e = 1 + rng.bounded(3); e > 0; --e) {
      const int at = rng.bounded(int(ms.size()));
      switch (rng.bounded(3)) {
        case 0: ms.removeAt(at); break;
        case 1: ms.insert(at, QStringLiteral("new %1").arg(e)); break;
        default: ms[at] = alphabet.at(rng.bounded(int(alphabet.size())));
      }
    }
    const int p1s[] = {1, 5, 98, 99, 100, 1000};
    const int p2s[] = {0, 40, 600, 100000};
    expectSameRowsAsThePlainScans(ls.join('\n'), ms.join('\n'), rng.bounded(2) == 1, p1s[rng.bounded(6)],
                                  p2s[rng.bounded(4)], rng.bounded(-1, 3), 10000 + run);
  }
}
