/*
 * Tests the builder that writes RTF run by run into the global buffer Mod_Ref::MRf_TxtBf, with
 * MRf_TxtPs as its write position. A build starts with Int_RTx_Inf, takes colours, runs and
 * pictures in writing order, is closed by Add_RTx_Hed or Cut_RTx_Hed and is released by
 * Rls_RTx_Inf. Some tests compare the raw control words; others read the finished document back
 * through readRtf and check its text and formats.
 */
#include "core/hooks/mod_forms.h"

#include "core/services/ref_registers.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/form.h"
#include "platform/forms/image_list.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/rtf.h"
#include "platform/scripting/vb_error.h"
#include "support/qt_print.h"
#include "support/rich_message.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// The buffer, the settings and lineHeight are globals, so a test starts from reset modules and
// releases its build at the end. The values set here return in the expected strings: ClrOth is
// colour entry 1, the 9 point font becomes \fs18 because RTF counts half points, and the line
// height 270 becomes \sl-270.
class RichText : public ::testing::Test {
 protected:
  void SetUp() override {
    Mod_FormS::reset();
    Mod_SysInf::reset();
    Mod_SysInf::SysInf.set(store::SI::ClrOth, qint32(0x80000012));
    Mod_SysInf::SysInf.set(store::SI::CodFnt, store::FontVal{QStringLiteral("ＭＳ ゴシック"), 9});
    Mod_FormS::lineHeight = [] { return 270; };
  }
  void TearDown() override {
    Rls_RTx_Inf();
    Mod_FormS::reset();
  }
  // MRf_TxtPs is the 1-based position of the next character, so MRf_TxtPs - 1 characters are
  // written; behind them the buffer holds spare blanks.
  static QString body() { return Mod_Ref::MRf_TxtBf.left(Mod_Ref::MRf_TxtPs - 1); }
  // Cuts the buffer to the written text first, because Add_RTx_Hed would otherwise close the
  // document behind the spare blanks. This overwrites the global buffer, so a test that also needs
  // body() takes it before.
  static QString document() {
    Mod_Ref::MRf_TxtBf = body();
    Add_RTx_Hed();
    return Mod_Ref::MRf_TxtBf;
  }
};

// The runs write only the control words that change, in their fixed order.
TEST_F(RichText, RunsWriteChangedControlWordsOnly) {
  Int_RTx_Inf();
  EXPECT_EQ(body(), QStringLiteral("\\pard\\sl-270\\slmult0 "));
  const qint32 blue = Set_RTx_CIx(0xFF0000);
  EXPECT_EQ(blue, 2);
  // After the text come line height, colour index, underline, bold, italic and strikeout. A height
  // of 0 writes no spacing words, while the 300 further down brings a new \pard\sl-300.
  Set_RTx_Txt(QStringLiteral("If"), 0, blue, 0, 0, 1, 0);
  Set_RTx_Txt(QStringLiteral(" x"), 0, 1, 0, 0, 0, 0);
  Set_RTx_Txt(QStringLiteral(" y"), 0, 1, 0, 0, 0, 0);
  Set_RTx_Txt(QStringLiteral("\r\n"), 0, 0, 0, 0, 0, 0);
  Set_RTx_Txt(QString(), 0, 0, 0, 0, 0, 0);  // nothing changes: nothing written
  Set_RTx_Txt(QString(), 0, 0, 1, 1, 0, 1);  // a change alone writes its words and a blank
  Set_RTx_Txt(QStringLiteral("z"), 300, 0, 1, 1, 0, 1);
  EXPECT_EQ(body(), QStringLiteral("\\pard\\sl-270\\slmult0 \\cf2\\i If\\cf1\\i0  x y\\cf0 \\par \r\n"
                                   "\\ul\\b\\strike \\pard\\sl-300\\slmult0 z"));
  // Text characters alone count: "If", " x", " y" and the line break give 2 each and "z" gives 1,
  // together 9. Control words and empty runs add nothing.
  EXPECT_EQ(Mod_FormS::MMn_RChCt, 2 + 2 + 2 + 2 + 1);
}

TEST_F(RichText, TextIsEscapedAndDoubleByteCharactersBecomeByteEscapes) {
  // Double-byte characters become their two Shift-JIS bytes, even where the second is plain ASCII:
  // 計 is 8C 76 and is written \'8c\'76. Half-width katakana take a single byte there and stay as
  // they are. The emoji is two UTF-16 units, each written as a signed 16-bit number: D83D is 55357
  // - 65536 = -10179 and DE00 is 56832 - 65536 = -8704.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("a\\b{c}"), QStringLiteral("a\\\\b\\{c\\}")},
      {QStringLiteral("あ"), QStringLiteral("\\'82\\'a0")},
      {QStringLiteral("ｱｲｳ x"), QStringLiteral("ｱｲｳ x")},
      {QStringLiteral("a合計b"), QStringLiteral("a\\'8d\\'87\\'8c\\'76b")},
      {QStringLiteral("ｱあ"), QStringLiteral("ｱ\\'82\\'a0")},
      // A character the code page lacks keeps itself as a Unicode escape rather than turning into "?".
      {QString::fromUtf8("x\xF0\x9F\x98\x80"), QStringLiteral("x\\u-10179?\\u-8704?")},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Cnv_RTx_Txt(in), out);
}

TEST_F(RichText, HeaderCarriesFontSizeAndColourTable) {
  Int_RTx_Inf();
  EXPECT_EQ(Set_RTx_CIx(quint32(0x80000012)), 1);  // the first colour equal to ClrOth is entry 1
  EXPECT_EQ(Set_RTx_CIx(0x0000FF), 2);
  EXPECT_EQ(Set_RTx_CIx(0x0000FF), 2);
  Set_RTx_Txt(QStringLiteral("a"), 0, 2, 0, 0, 0, 0);
  // The empty slot before the first semicolon is colour 0. Entry 1 shows the low bytes of
  // 0x80000012, so its red is 0x12 = 18; 0x0000FF keeps red in the lowest byte and gives entry 2.
  EXPECT_EQ(document(), QStringLiteral("{\\rtf1\\ansi\\deff0\r\n{\\fonttbl{\\f0\\fnil\\fcharset128 "
                                       "\\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}"
                                       "{\\colortbl ;\\red18\\green0\\blue0;\\red255\\green0\\blue0;}"
                                       "\\viewkind4\\uc1\\pard\\cf1\\lang1041\\f0\\fs18 "
                                       "\\pard\\sl-270\\slmult0 \\cf2 a}"));
}

// Colours past the sixteenth are added like any other and render in their own colour.
TEST_F(RichText, ManyColoursAllRender) {
  Int_RTx_Inf();
  std::vector<quint32> colours;
  // Blue runs from 1 to 20 beside a fixed red of 7, so no two colours are equal and none equals
  // ClrOth. With entry 1 taken, colour i lands on entry i + 2.
  for (int i = 0; i < 20; ++i) colours.push_back(quint32(0x010000 * (i + 1) + 7));
  for (int i = 0; i < 20; ++i) {
    const qint32 ix = Set_RTx_CIx(colours[size_t(i)]);
    EXPECT_EQ(ix, i + 2);
    Set_RTx_Txt(QStringLiteral("c%1 ").arg(i), 0, ix, 0, 0, 0, 0);
  }
  QTextDocument doc;
  ASSERT_TRUE(vb::forms::readRtf(document(), doc));
  EXPECT_EQ(doc.toPlainText().trimmed(), QStringLiteral("c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c15 c16 c17 c18 c19"));
  int checked = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QString t = f.text().trimmed();
      if (!t.startsWith(QLatin1Char('c'))) continue;
      const int i = t.mid(1).toInt();
      const quint32 c = colours[size_t(i)];
      EXPECT_EQ(f.charFormat().foreground().color(), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)))
          << t.toStdString();
      ++checked;
    }
  }
  // Without this count the loop would also pass if the reader had dropped or merged runs.
  EXPECT_EQ(checked, 20);
}

TEST_F(RichText, AttributesAndDoubleByteTextRoundTripThroughTheRichTextBoxReader) {
  Int_RTx_Inf();
  Set_RTx_Txt(QStringLiteral("合計"), 0, Set_RTx_CIx(0x008000), 1, 0, 0, 0);
  Set_RTx_Txt(QStringLiteral(" = "), 0, 1, 0, 0, 0, 0);
  Set_RTx_Txt(QStringLiteral("If"), 0, Set_RTx_CIx(0xFF0000), 0, 1, 1, 1);
  Set_RTx_Txt(QStringLiteral("\r\n{x}"), 0, 1, 0, 0, 0, 0);
  QTextDocument doc;
  ASSERT_TRUE(vb::forms::readRtf(document(), doc));
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("合計 = If\n{x}"));
  const QTextBlock first = doc.begin();
  QList<QTextCharFormat> formats;
  for (auto it = first.begin(); !it.atEnd(); ++it) formats << it.fragment().charFormat();
  // The format changes split the first line into three fragments, and the indexes below rely on
  // that.
  ASSERT_EQ(formats.size(), 3);
  EXPECT_TRUE(formats[0].fontUnderline());
  EXPECT_EQ(formats[0].foreground().color(), QColor(0, 128, 0));
  EXPECT_TRUE(formats[2].font().bold());
  EXPECT_TRUE(formats[2].fontItalic());
  EXPECT_TRUE(formats[2].fontStrikeOut());
  EXPECT_EQ(formats[2].foreground().color(), QColor(0, 0, 255));
}

TEST_F(RichText, PicturesHaveFixedLinesAndKeyColouredYellow) {
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(Qt::white);
  icon.setPixel(0, 15, qRgb(255, 255, 0));  // first pixel written: bottom row, left
  icon.setPixel(1, 15, qRgb(1, 2, 3));
  const QString pixels = Rtx_Pixel_Text(icon, 0x00C0B0A0);
  // 16 x 16 pixels of three bytes make 1536 hex digits, and 20 line breaks add 40 characters. Rows
  // run from the bottom up and bytes go blue, green, red, so the pixel 1, 2, 3 reads 030201 and
  // the yellow one takes the key colour as c0b0a0.
  EXPECT_EQ(pixels.size(), 1576);
  EXPECT_EQ(pixels.count(QStringLiteral("\r\n")), 20);
  EXPECT_TRUE(pixels.startsWith(QStringLiteral("c0b0a0030201ffffff")));
  const QStringList lines = pixels.split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.first().size(), 22);
  for (int i = 1; i < lines.size() - 1; ++i) EXPECT_EQ(lines[i].size(), 78);
  EXPECT_EQ(lines.last().size(), 32);

  Int_RTx_Inf();
  Set_RTx_Img(QStringLiteral("C_Sub"), icon, 0x00C0B0A0);
  Set_RTx_Img(QStringLiteral("C_Sub"), icon, 0x000000FF);  // the cache keeps the first key colour
  const QString b = body();
  EXPECT_EQ(b.count(QStringLiteral("c0b0a0030201")), 2);
  QTextDocument doc;
  ASSERT_TRUE(vb::forms::readRtf(document(), doc));
  EXPECT_EQ(doc.toPlainText().size(), 2);  // two picture characters
  // A null image fails under a name that has not been drawn yet. After the release even a good
  // image fails, since a picture needs a build started by Int_RTx_Inf.
  EXPECT_THROW(Set_RTx_Img(QStringLiteral("C_Func"), QImage(), 0), vb::Error);
  Rls_RTx_Inf();
  EXPECT_THROW(Set_RTx_Img(QStringLiteral("C_Sub"), icon, 0), vb::Error);
}

TEST_F(RichText, UncutBufferEndsWithItsSpareBlanks) {
  Int_RTx_Inf();
  Set_RTx_Txt(QStringLiteral("a"), 0, 1, 0, 0, 0, 0);
  // Add_RTx_Hed sets the closing brace behind the whole buffer; Cut_RTx_Hed, in the next test,
  // sets it directly behind the written text.
  Add_RTx_Hed();
  const QString doc = Mod_Ref::MRf_TxtBf;
  EXPECT_TRUE(doc.endsWith(QStringLiteral("    }")));
  EXPECT_TRUE(doc.chopped(1).trimmed().endsWith(QLatin1Char('a')));
}

TEST_F(RichText, FinishedDocumentHoldsOnlyWhatWasWritten) {
  Int_RTx_Inf();
  Set_RTx_Txt(QStringLiteral("a"), 0, 1, 0, 0, 0, 0);
  const QString written = body();
  Cut_RTx_Hed();
  EXPECT_TRUE(Mod_Ref::MRf_TxtBf.endsWith(written + QLatin1Char('}'))) << Mod_Ref::MRf_TxtBf.right(40).toStdString();
}

// Room made ahead for a long build changes nothing of the document, and the finished document keeps none of it.
TEST_F(RichText, RoomMadeAheadLeavesTheDocumentAsItIs) {
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(Qt::white);
  auto build = [&](qsizetype room) {
    Int_RTx_Inf();
    if (room > 0) Ext_RTx_Inf(room);
    for (int i = 0; i < 40; ++i) {
      Set_RTx_Img(QStringLiteral("C_Sub"), icon, 0);
      Set_RTx_Txt(QStringLiteral(" 合計 {%1}\r\n").arg(i), 0, Set_RTx_CIx(0x0000FF), i % 2, 0, 0, 0);
    }
    Cut_RTx_Hed();
    // Taken before the release, which empties the buffer.
    const QString doc = Mod_Ref::MRf_TxtBf;
    Rls_RTx_Inf();
    return doc;
  };
  const QString plain = build(0);
  ASSERT_GT(plain.size(), 40 * 1576);
  const QString roomy = build(1 << 22);
  EXPECT_EQ(roomy, plain);
  // The 4194304 characters of room asked for must not stay allocated behind the finished text.
  EXPECT_LT(roomy.capacity(), roomy.size() + 16384);
  EXPECT_EQ(build(100), plain);  // room too small for the build: it grows as it goes
}

// A message holds what was written and wraps in its box: no spare blanks of the growing buffer behind it.
TEST_F(RichText, MessageInABoxHoldsOnlyItsText) {
  vb::forms::Form form(QStringLiteral("Frm_Msg"));
  auto& box = form.add<vb::forms::RichTextBox>(QStringLiteral("FRt_Result"));
  // The text holds a backslash and an n as two characters, which the message turns into a line
  // break.
  box.setText(QStringLiteral("●中止しました。\\n次へ"));
  Edt_RTx_Msg(box, QString());
  vyxtest::expectMessage(box, QStringLiteral("●中止しました。\r\n次へ"));
  EXPECT_FALSE(box.TextRTF().contains(QStringLiteral("    ")));
  EXPECT_TRUE(Mod_Ref::MRf_TxtBf.isEmpty());  // the build is released
}

}  // namespace

namespace {

// Set_RTx_Img finds its picture here by key, and Rev_Fil_Clr paints into FPc_BitMap. The icon is
// yellow but for one pixel, so a replaced colour and a kept one can be told apart.
class IconForm : public vb::forms::Form {
 public:
  IconForm() : Form(QStringLiteral("Frm_Chart")) {
    auto& list = add<vb::forms::ImageList>(QStringLiteral("FIm_Menu1"));
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(255, 255, 0));
    icon.setPixel(3, 3, qRgb(10, 20, 30));
    list.ListImages().Add(std::nullopt, QStringLiteral("C_Sub"), icon);
    add<vb::forms::PictureBox>(QStringLiteral("FPc_BitMap"));
  }
};

TEST_F(RichText, PicturesComeFromTheFormsImageList) {
  IconForm form;
  Int_RTx_Inf();
  Set_RTx_Img(form, QStringLiteral("C_Sub"), 0x00FFFFFF);
  // Two untouched yellow pixels would read 00ffff00ffff; twelve f in a row show that the white key
  // colour replaced them.
  EXPECT_TRUE(body().contains(QStringLiteral("ffffffffffff")));
  EXPECT_THROW(Set_RTx_Img(form, QStringLiteral("C_None"), 0), vb::Error);
  Rev_Fil_Clr(form, QStringLiteral("C_Sub"), 0x000000FF);  // red over yellow
  const QImage painted = form.find<vb::forms::PictureBox>(QStringLiteral("FPc_BitMap"))->Picture();
  EXPECT_EQ(painted.pixel(0, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(painted.pixel(3, 3) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
}

}  // namespace
