// The line store of a module: lines decoded from a file stay views on the file's block, read back exactly, and an
// edit neither changes a copy taken before it nor the lines it did not touch.
#include <gtest/gtest.h>

#include "platform/vbe/code_lines.h"
#include "platform/vbe/exported_source.h"

namespace {

const QStringList kText = {QStringLiteral("Option Explicit"), QString(""), QStringLiteral("Sub 集計()"),
                           QStringLiteral("    x = 1 ' 注記"), QStringLiteral("End Sub")};

QByteArray crlfFile() { return QByteArray("Option Explicit\r\n\r\nSub \x8f\x57\x8c\x76()\r\n    x = 1 ' \x92\x8d\x8b\x4c\r\nEnd Sub\r\n"); }

TEST(CodeLines, DecodedLinesReadBackAsDecodedWhetherViewsOrStrings) {
  const vbe::DecodedText decoded = vbe::decodeText(crlfFile(), 932);
  const QString heap = QString::fromUtf8("Sub 集計()");
  ASSERT_EQ(decoded.lines, kText);
  const struct {
    const char* what;
    vbe::CodeLines lines;
  } cases[] = {{"views on the decoded block", vbe::CodeLines(decoded.lines)},
               {"strings of their own", vbe::CodeLines(kText)},
               {"one string shared by every line", vbe::CodeLines(QStringList(3, heap))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList want = c.lines.size() == 3 ? QStringList(3, heap) : kText;
    ASSERT_EQ(c.lines.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
      EXPECT_EQ(c.lines.at(i), want.at(i));
      EXPECT_EQ(c.lines.view(i), want.at(i));
      EXPECT_FALSE(c.lines.at(i).isNull());
    }
    EXPECT_EQ(c.lines.toList(), want);
    EXPECT_EQ(c.lines.join(u"\r\n"), want.join(QStringLiteral("\r\n")));
    QStringList iterated;
    for (const QString& l : c.lines) iterated << l;
    EXPECT_EQ(iterated, want);
  }
}

TEST(CodeLines, AnEditLeavesEarlierCopiesAndOtherLinesAsTheyWere) {
  vbe::CodeLines lines(vbe::decodeText(crlfFile(), 932).lines);
  const vbe::CodeLines before = lines;
  EXPECT_EQ(before, lines);
  QStringList& edited = lines.edit();
  edited[3] = QStringLiteral("    x = 2");
  edited.insert(1, QStringLiteral("' 追加"));
  EXPECT_EQ(before.toList(), kText);
  EXPECT_EQ(lines.toList(), (QStringList{kText[0], QStringLiteral("' 追加"), kText[1], kText[2],
                                         QStringLiteral("    x = 2"), kText[4]}));
  EXPECT_NE(before, lines);
  EXPECT_EQ(vbe::CodeLines(before.toList()), before);
}

TEST(CodeLines, EmptyLinesAndAnEmptyModule) {
  const vbe::CodeLines none;
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.join(u"\r\n"), QString());
  EXPECT_EQ(none.toList(), QStringList());
  const vbe::CodeLines blanks(vbe::decodeText(QByteArray("\r\n\r\n"), 932).lines);
  ASSERT_EQ(blanks.size(), 2);
  EXPECT_EQ(blanks.at(0), QString(""));
  EXPECT_EQ(blanks.join(u"|"), QStringLiteral("|"));
}

}  // namespace
