/*
 * Checks how two programs' copies of one analysis file are merged, and how the digest of its
 * analysis records reacts to change. Each table row gives both copies and, where known, the base
 * they started from, as short line lists that a helper turns into file bytes. The merge must
 * return exactly the expected bytes, or no value when the other copy cannot be used.
 */
#include "core/store/analysis_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Files written as lines joined by CR LF after the marker line.
QByteArray file(const char* lines) { return QByteArray("Ver7\r\n") + QByteArray(lines).replace("\n", "\r\n"); }

TEST(AnalysisMerge, KeepsTheEntriesOfBothOnceEachInTheirOrder) {
  struct Case {
    const char* what;
    const char* ours;
    const char* theirs;
    // With a base, an entry missing from ours can be told apart as removed here or added there;
    // without one, it counts as added.
    const char* base;  // nullptr: not known
    // Picks the side whose # lines are taken whole; keyed entries are still merged from both.
    store::StoreFrom from;
    const char* merged;  // nullptr: no merge can be made
  };
  // In the removal row ours is empty and the base holds only Old, so Old stays out, while New,
  // absent from the base, is added.
  const Case cases[] = {
      {"each program's new change-history entry, newest first",
       "F\nG\nS00002Mod.Y\nS00001Mod.A\n#MdlOurs\n", "F\nG\nS00003Mod.X\nS00001Mod.A\n#MdlTheirs\n", "S00001Mod.A\n",
       store::StoreFrom::Ours, "F\nG\nS00003Mod.X\nS00002Mod.Y\nS00001Mod.A\n#MdlOurs\n"},
      {"the analysis records of the side that changed them",
       "F\nG\nS00001Mod.A\n#MdlOurs\n", "F\nG\nS00001Mod.A\n#MdlTheirs\n#End\n", "S00001Mod.A\n",
       store::StoreFrom::Theirs, "F\nG\nS00001Mod.A\n#MdlTheirs\n#End\n"},
      {"a key told apart without regard to letter case, held once",
       "F\nG\nS00001Mod.RUN\n", "F\nG\nS00009mod.run\n", nullptr, store::StoreFrom::Ours, "F\nG\nS00001Mod.RUN\n"},
      {"an update stamp both hold keeps the later time",
       "F\nG\nM26121409000000001Mod\nM26121409000000001Other\n",
       "F\nG\nM26121410000000003Mod\nM26121408000000001Other\n", nullptr, store::StoreFrom::Ours,
       "F\nG\nM26121410000000003Mod\nM26121409000000001Other\n"},
      {"what this program removed since it read the file stays removed; what the other added comes",
       "F\nG\n", "F\nG\nM26121409000000001Old\nM26121410000000001New\n", "M26121409000000001Old\n",
       store::StoreFrom::Ours, "F\nG\nM26121410000000001New\n"},
      {"disabled code by block, each block once",
       "F\nG\nE%%EH 1|a\nE  x = 1\n", "F\nG\nE%%EH 1|a\nE  x = 1\nE%%EH 2|b\nE  y = 2\n", nullptr,
       store::StoreFrom::Ours, "F\nG\nE%%EH 1|a\nE  x = 1\nE%%EH 2|b\nE  y = 2\n"},
      {"word lists and histories of both", "F/a\nG/s\nT1ours\nHM\tA\t1\n", "F/b\nG/t\nT1theirs\nT2two\nHM\tB\t1\n",
       nullptr, store::StoreFrom::Ours, "F/a\nG/s\nT1theirs\nT1ours\nT2two\nHM\tB\t1\nHM\tA\t1\n"},
      {"theirs holds a key twice", "F\nG\n", "F\nG\nS00001Mod.A\nS00002Mod.A\n", nullptr, store::StoreFrom::Ours,
       nullptr},
      {"theirs names a word list that does not exist", "F\nG\n", "F\nG\nT7x\n", nullptr, store::StoreFrom::Ours,
       nullptr},
      {"theirs holds a call record too short", "F\nG\n", "F\nG\n#RIfx\n", nullptr, store::StoreFrom::Ours, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An unknown base is passed as empty bytes, without even the marker line that file() would put
    // in front.
    const std::optional<QByteArray> merged =
        store::MergeAnalysisFiles(file(c.ours), file(c.theirs), c.base ? file(c.base) : QByteArray(), c.from);
    if (!c.merged) {
      EXPECT_FALSE(merged);
      continue;
    }
    // Stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->toStdString(), file(c.merged).toStdString());
  }
  EXPECT_FALSE(store::MergeAnalysisFiles(file("F\nG\n"), "T1not an analysis file\r\n", {}, store::StoreFrom::Ours))
      << "a file without the marker line";
}

// Lines starting with S leave the digest unchanged, and a file with no # lines gives an empty one.
TEST(AnalysisMerge, TheRecordsDigestTellsAChangeOfTheAnalysisRecordsOnly) {
  EXPECT_EQ(store::StoreRecordsDigest(file("S00001Mod.A\n#MdlM\n")), store::StoreRecordsDigest(file("#MdlM\n")));
  EXPECT_NE(store::StoreRecordsDigest(file("#MdlM\n")), store::StoreRecordsDigest(file("#MdlN\n")));
  EXPECT_TRUE(store::StoreRecordsDigest(file("S00001Mod.A\n")).isEmpty());
}

}  // namespace
