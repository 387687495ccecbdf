// Reading designer blocks: which blocks are controls, which are sections, and the chain of what holds each control.
#include <gtest/gtest.h>

#include "platform/vbe/designer.h"
#include "platform/vbe/exported_source.h"

namespace {

struct ReadCase {
  const char* what;
  const char* text;      // lines of a file's header, indented as the host writes them
  const char* sections;  // ", "-separated
  const char* controls;  // "; "-separated "<name> <type> <chain innermost first, ', '-separated>"
};

QString describe(const vbe::Designer& d) {
  QStringList out;
  for (const vbe::DesignerControl& c : d.controls) {
    out << QStringLiteral("%1 %2 %3").arg(c.name, c.type, c.containerChain.join(QStringLiteral(", ")));
  }
  return out.join(QStringLiteral("; "));
}

TEST(ParseDesigner, ControlsSectionsAndContainerChains) {
  const ReadCase cases[] = {
      {"access_sections_inside_the_defaults_block",
       "Version =20\n"
       "Begin Form\n"
       "    Width =6000\n"
       "    Begin\n"
       "        Begin Label\n"
       "            BackStyle =0\n"
       "        End\n"
       "        Begin TextBox\n"
       "            Begin\n"
       "                Begin Label\n"
       "                    FontSize =9\n"
       "                End\n"
       "            End\n"
       "        End\n"
       "        Begin FormHeader\n"
       "            Height =600\n"
       "            Name =\"ヘッダー\"\n"
       "            Begin\n"
       "                Begin Label\n"
       "                    Name =\"lblTitle\"\n"
       "                End\n"
       "            End\n"
       "        End\n"
       "        Begin Section\n"
       "            Name =\"詳細\"\n"
       "            Begin\n"
       "                Begin TextBox\n"
       "                    Name =\"txtCode\"\n"
       "                    Begin\n"
       "                        Begin Label\n"
       "                            Name =\"lblCode\"\n"
       "                        End\n"
       "                    End\n"
       "                End\n"
       "            End\n"
       "        End\n"
       "    End\n"
       "End\n"
       "CodeBehindForm",
       "ヘッダー, 詳細",
       "lblTitle Label ヘッダー, Form; txtCode TextBox 詳細, Form; lblCode Label txtCode, 詳細, Form"},
      {"access_sections_beside_the_defaults_block",
       "Begin Form\n"
       "    Begin\n"
       "        Begin CommandButton\n"
       "            Width =1701\n"
       "        End\n"
       "    End\n"
       "    Begin Section\n"
       "        Name =\"Detail\"\n"
       "        Begin\n"
       "            Begin CommandButton\n"
       "                Name =\"cmdOK\"\n"
       "            End\n"
       "        End\n"
       "    End\n"
       "End",
       "Detail", "cmdOK CommandButton Detail, Form"},
      {"tab_pages_and_option_groups_hold_controls",
       "Begin Form\n"
       "    Begin\n"
       "        Begin Section\n"
       "            Name =\"Detail\"\n"
       "            Begin\n"
       "                Begin Tab\n"
       "                    Name =\"tabMain\"\n"
       "                    Begin\n"
       "                        Begin Page\n"
       "                            Name =\"pgBasic\"\n"
       "                            Begin\n"
       "                                Begin OptionGroup\n"
       "                                    Name =\"grpKind\"\n"
       "                                    Begin\n"
       "                                        Begin OptionButton\n"
       "                                            Name =\"optA\"\n"
       "                                        End\n"
       "                                    End\n"
       "                                End\n"
       "                            End\n"
       "                        End\n"
       "                    End\n"
       "                End\n"
       "            End\n"
       "        End\n"
       "    End\n"
       "End",
       "Detail",
       "tabMain Tab Detail, Form; pgBasic Page tabMain, Detail, Form; grpKind OptionGroup pgBasic, tabMain, Detail, "
       "Form; optA OptionButton grpKind, pgBasic, tabMain, Detail, Form"},
      {"report_grouping_levels_and_unnamed_sections",
       "Begin Report\n"
       "    Begin\n"
       "        Begin BreakLevel\n"
       "            ControlSource =\"得意先\"\n"
       "        End\n"
       "        Begin PageHeader\n"
       "            Height =400\n"
       "            Begin\n"
       "                Begin Label\n"
       "                    Name =\"lh日付\"\n"
       "                End\n"
       "            End\n"
       "        End\n"
       "        Begin BreakFooter\n"
       "            Name =\"得意先フッター\"\n"
       "            Begin\n"
       "                Begin TextBox\n"
       "                    Name =\"txt計\"\n"
       "                End\n"
       "            End\n"
       "        End\n"
       "    End\n"
       "End",
       "PageHeader, 得意先フッター", "lh日付 Label PageHeader, Report; txt計 TextBox 得意先フッター, Report"},
      {"binary_values_inside_a_control",
       "Begin Form\n"
       "    PrtMip = Begin\n"
       "        0x6801000068010000 ,\n"
       "    End\n"
       "    Begin\n"
       "        Begin Section\n"
       "            Name =\"Detail\"\n"
       "            Begin\n"
       "                Begin Image\n"
       "                    PictureData = Begin\n"
       "                        0x28000000 ,\n"
       "                    End\n"
       "                    Name =\"imgLogo\"\n"
       "                End\n"
       "                Begin Label\n"
       "                    Name =\"lblNext\"\n"
       "                End\n"
       "            End\n"
       "        End\n"
       "    End\n"
       "End",
       "Detail", "imgLogo Image Detail, Form; lblNext Label Detail, Form"},
      {"vb6_controls_named_on_their_begin_line",
       "VERSION 5.00\n"
       "Begin VB.Form frmMain \n"
       "   Caption         =   \"Main\"\n"
       "   Begin VB.Frame fraKind \n"
       "      BeginProperty Font \n"
       "         Name            =   \"ＭＳ ゴシック\"\n"
       "      EndProperty\n"
       "      Begin VB.OptionButton optKind \n"
       "         Index           =   0\n"
       "      End\n"
       "   End\n"
       "   Begin VB.CommandButton cmdOK \n"
       "   End\n"
       "End\n"
       "Attribute VB_Name = \"frmMain\"",
       "", "fraKind VB.Frame frmMain; optKind VB.OptionButton fraKind, frmMain; cmdOK VB.CommandButton frmMain"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const vbe::DesignerParseResult r = vbe::parseDesigner(QString::fromUtf8(c.text).split(u'\n'));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString() << " at " << r.errorLine;
    ASSERT_TRUE(r.designer);
    EXPECT_EQ(r.designer->sections.join(QStringLiteral(", ")), QString::fromUtf8(c.sections));
    EXPECT_EQ(describe(*r.designer), QString::fromUtf8(c.controls));
  }
}

}  // namespace

namespace {

// A file's lines as the loader reads them: views on one decoded block.
QStringList readLines(const QByteArray& bytes) { return vbe::decodeText(bytes, 932).lines; }

}  // namespace

// The names and values a designer keeps are read from the file's lines; changing one (a continued Access text, a
// property set) never changes the lines, which the save writes back, nor another value.
TEST(ParseDesigner, ValuesReadFromAFilesLinesChangeOnTheirOwn) {
  const QByteArray text =
      "Begin Form\r\n"
      "    Begin\r\n"
      "        Begin Section\r\n"
      "            Begin Label\r\n"
      "                Name =\"lblTitle\"\r\n"
      "                Caption =\"First part \"\r\n"
      "                    \"second part\"\r\n"
      "                Left =120\r\n"
      "                Top =360\r\n"
      "            End\r\n"
      "        End\r\n"
      "    End\r\n"
      "End\r\n";
  QStringList lines = readLines(text);
  QStringList asRead;
  for (const QByteArray& l : text.split('\n')) asRead << QString::fromLatin1(l).chopped(l.endsWith('\r') ? 1 : 0);
  asRead.removeLast();  // after the last line end
  vbe::DesignerParseResult r = vbe::parseDesigner(lines);
  ASSERT_TRUE(r.designer);
  ASSERT_EQ(r.designer->controls.size(), 1u);
  vbe::DesignerControl& c = r.designer->controls[0];
  EXPECT_EQ(c.name, QStringLiteral("lblTitle"));
  EXPECT_EQ(c.caption, QStringLiteral("First part second part"));
  EXPECT_EQ(c.property(QStringLiteral("Caption")), QStringLiteral("\"First part \"\"second part\""));
  EXPECT_EQ(c.left, 120);
  EXPECT_EQ(lines, asRead);
  c.setProperty(QStringLiteral("Left"), QStringLiteral("2400000"));
  c.properties[0].second += QStringLiteral("appended");
  EXPECT_EQ(lines, asRead);
  EXPECT_EQ(c.property(QStringLiteral("Top")), QStringLiteral("360"));
  // With the lines gone, the values still hold their text, and a change to one leaves the others as they were.
  lines.clear();
  c.properties[0].second += QStringLiteral(" more");
  EXPECT_EQ(c.property(QStringLiteral("Name")), QStringLiteral("\"lblTitle\"appended more"));
  EXPECT_EQ(c.property(QStringLiteral("Left")), QStringLiteral("2400000"));
  EXPECT_EQ(c.property(QStringLiteral("Top")), QStringLiteral("360"));
}
