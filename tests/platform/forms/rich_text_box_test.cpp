#include "forms_fixture.h"

#include "platform/forms/rich_text_box.h"
#include "platform/forms/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace vb::forms;

namespace {

// A document as the system's rich-text builder writes it: header, font table with a Japanese name, colour table,
// a first run with exact line spacing, runs that switch colour and attributes, double-byte text as byte escapes.
const QString kBuilt = QStringLiteral(
    "{\\rtf1\\ansi\\deff0\r\n"
    "{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"
    "\\viewkind4\\uc1\\pard\\cf1\\lang1041\\f0\\fs20 "
    "\\pard\\sl-270\\slmult0 \\cf2\\i If\\cf1\\i0  x = \\{\\\\\\}\\cf0 \\par \r\n"
    "\\cf3\\b\\ul \\'82\\'a0\\b0\\ulnone\\strike z\\strike0 \\par \r\n}");

// The 16 x 16 picture group of the builder, with its fixed metafile text and the pixel lines of 78 digits.
QString builtPicture(const QImage& img) {
  QString pixels;
  for (int y = 15; y >= 0; --y)
    for (int x = 0; x < 16; ++x) {
      const QColor c = img.pixelColor(x, y);
      pixels += QString::asprintf("%02x%02x%02x", c.blue(), c.green(), c.red());
    }
  QString broken = pixels.left(22);
  for (int at = 22; at < pixels.size(); at += 78) broken += QLatin1String("\r\n") + pixels.mid(at, 78);
  return QStringLiteral("{\\pict\\wmetafile8\\picw423\\pich423\\picwgoal240\\pichgoal240\r\n"
                        "010009000003b80100000000a20100000000050000000b0200000000050000000c02a701a701a2\r\n"
                        "010000430f2000cc0000001000100000000000a701a70100000000280000001000000010000000\r\n"
                        "010018000000000000030000c40e0000c40e00000000000000000000") +
         broken + QStringLiteral("030000000000}\r\n");
}

QImage pattern() {
  QImage img(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) img.setPixelColor(x, y, QColor(x * 16, y * 16, (x + y) % 2 ? 255 : 0));
  return img;
}

class RichTextTest : public vyxtest::PlainFormTest {
 protected:
  void SetUp() override {
    PlainFormTest::SetUp();
    rt = &f->add<RichTextBox>(QStringLiteral("FRt_Result"));
    rt->Move(0, 0, 6000, 3000);
  }
  void select(int start, int length) {
    rt->setSelStart(start);
    rt->setSelLength(length);
  }
  RichTextBox* rt = nullptr;
};

}  // namespace

TEST_F(RichTextTest, ReadsTheBuildersDocument) {
  rt->setTextRTF(kBuilt);
  EXPECT_EQ(rt->Text(), QStringLiteral("If x = {\\}\r\nあz\r\n"));
  struct Case {
    int start, length;
    QString text;
    std::optional<qint64> colour;
    std::optional<bool> bold, italic, underline, strike;
  } cases[] = {
      {0, 2, "If", vbRGB(0, 0, 255), false, true, false, false},
      {3, 1, "x", vbRGB(0, 0, 0), false, false, false, false},
      {7, 3, "{\\}", vbRGB(0, 0, 0), false, false, false, false},
      {12, 1, "あ", vbRGB(255, 0, 0), true, false, true, false},
      {13, 1, "z", vbRGB(255, 0, 0), false, false, false, true},
      {0, 4, "If x", std::nullopt, false, std::nullopt, false, false},  // mixed colour and italic
  };
  for (const Case& c : cases) {
    select(c.start, c.length);
    EXPECT_EQ(rt->SelText(), c.text) << c.start;
    EXPECT_EQ(rt->SelColor(), c.colour) << c.start;
    EXPECT_EQ(rt->SelBold(), c.bold) << c.start;
    EXPECT_EQ(rt->SelItalic(), c.italic) << c.start;
    EXPECT_EQ(rt->SelUnderline(), c.underline) << c.start;
    EXPECT_EQ(rt->SelStrikeThru(), c.strike) << c.start;
  }
  const QTextDocument& doc = *rt->editor()->document();
  EXPECT_EQ(doc.firstBlock().blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
  EXPECT_DOUBLE_EQ(doc.firstBlock().blockFormat().lineHeight(), 18.0);  // 270 twips
  const QTextCharFormat first = doc.firstBlock().begin().fragment().charFormat();
  EXPECT_EQ(first.fontFamilies().toStringList().value(0), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_DOUBLE_EQ(first.fontPointSize(), 10.0);
  EXPECT_EQ(rt->GetLineFromChar(12), 1);
}

TEST_F(RichTextTest, ReadsTheEmbeddedPictureAsOneCharacter) {
  const QImage img = pattern();
  rt->setTextRTF(QStringLiteral("{\\rtf1\\ansi{\\colortbl ;\\red1\\green2\\blue3;}\\pard\\cf1 A") + builtPicture(img) +
                 QStringLiteral("\\cf1 B\\par \r\nC}"));
  EXPECT_EQ(rt->Text(), QStringLiteral("A") + QChar(0xFFFC) + QStringLiteral("B\r\nC"));
  select(5, 1);
  EXPECT_EQ(rt->SelText(), QStringLiteral("C"));
  const QTextDocument& doc = *rt->editor()->document();
  QTextImageFormat imf;
  for (auto it = doc.firstBlock().begin(); !it.atEnd(); ++it)
    if (it.fragment().charFormat().isImageFormat()) imf = it.fragment().charFormat().toImageFormat();
  ASSERT_TRUE(imf.isValid());
  EXPECT_DOUBLE_EQ(imf.width(), 16.0);  // 240 twips
  const QImage read = doc.resource(QTextDocument::ImageResource, QUrl(imf.name())).value<QImage>();
  ASSERT_EQ(read.size(), QSize(16, 16));
  for (const QPoint p : {QPoint(0, 0), QPoint(15, 0), QPoint(3, 12), QPoint(15, 15)})
    EXPECT_EQ(read.pixelColor(p), img.pixelColor(p)) << p.x() << "," << p.y();
  // Our own picture group reads back the same.
  EXPECT_EQ(decodePicture(QByteArray::fromHex(builtPicture(img).section(QLatin1String("240\r\n"), 1).toLatin1()),
                          QStringLiteral("wmetafile")),
            img);
}

// A result repeats the same few pictures thousands of times: each one still shows its own data at its own size,
// whatever the line breaks inside its digits, and data that is no picture shows nothing each time it comes.
TEST_F(RichTextTest, RepeatedPicturesEachShowTheirOwnDataAndSize) {
  const QImage one = pattern();
  const QImage two = pattern().mirrored(true, false);
  QString wide = builtPicture(one);
  wide.replace(QLatin1String("\\picwgoal240"), QLatin1String("\\picwgoal480"));
  QString unbroken = builtPicture(one);
  const qsizetype digits = unbroken.indexOf(QLatin1String("\r\n")) + 2;
  unbroken = unbroken.left(digits) + unbroken.mid(digits).remove(QLatin1String("\r\n"));
  const QString notAPicture = QStringLiteral("{\\pict\\wmetafile8 0100zz}");
  rt->setTextRTF(QStringLiteral("{\\rtf1\\ansi A") + builtPicture(one) + QStringLiteral("B") + builtPicture(two) +
                 QStringLiteral("C") + wide + notAPicture + QStringLiteral("D") + unbroken + notAPicture +
                 builtPicture(one) + QStringLiteral("}"));
  const QChar pic(0xFFFC);
  EXPECT_EQ(rt->Text(), QStringLiteral("A") + pic + u'B' + pic + u'C' + pic + u'D' + pic + pic);
  const QTextDocument& doc = *rt->editor()->document();
  struct Shown {
    QImage image;
    double width, height;
  };
  std::vector<Shown> shown;
  for (auto it = doc.firstBlock().begin(); !it.atEnd(); ++it) {
    if (!it.fragment().charFormat().isImageFormat()) continue;
    const QTextImageFormat imf = it.fragment().charFormat().toImageFormat();
    for (int n = 0; n < it.fragment().length(); ++n)
      shown.push_back({doc.resource(QTextDocument::ImageResource, QUrl(imf.name())).value<QImage>(), imf.width(),
                       imf.height()});
  }
  const Shown expected[] = {{one, 16, 16}, {two, 16, 16}, {one, 32, 16}, {one, 16, 16}, {one, 16, 16}};
  ASSERT_EQ(shown.size(), std::size(expected));
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].image.convertToFormat(QImage::Format_RGB32), expected[i].image.convertToFormat(QImage::Format_RGB32));
    EXPECT_DOUBLE_EQ(shown[i].width, expected[i].width);
    EXPECT_DOUBLE_EQ(shown[i].height, expected[i].height);
  }
}

// Each paragraph keeps the spacing in force at its mark: spacing set in the middle of a paragraph is its own,
// the next paragraph goes on with it, and a paragraph reset takes it away again.
TEST_F(RichTextTest, EachParagraphKeepsTheSpacingInForceAtItsMark) {
  struct Case {
    const char* rtf;
    std::vector<double> heights;  // exact line heights in pixels, 0 for none
  } cases[] = {
      {"{\\rtf1\\pard\\sl-300\\slmult0 a\\par b\\pard\\sl-450\\slmult0 c\\par d\\par\\pard e}", {20, 30, 30, 0}},
      {"{\\rtf1 a\\par\\pard\\sl-300\\slmult0 b\\par c\\pard\\par d}", {0, 20, 0, 0}},
      {"{\\rtf1\\pard\\sl-300\\slmult0 a\\par\\pard\\sl-300\\slmult0 b\\par\\pard\\sl-600\\slmult0 c}", {20, 20, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    rt->setTextRTF(QString::fromLatin1(c.rtf));
    std::vector<double> heights;
    const QTextDocument& doc = *rt->editor()->document();
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next())
      heights.push_back(b.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight ? b.blockFormat().lineHeight() : 0);
    EXPECT_EQ(heights, c.heights);
  }
}

// Picture data whose sizes point outside it: no picture, and nothing read outside the data (the sanitizer build
// reports any such read).
TEST_F(RichTextTest, PictureSizesThatPointOutsideTheDataGiveNoPicture) {
  auto le = [](std::initializer_list<std::pair<quint32, int>> fields) {
    QByteArray b;
    for (const auto& [v, size] : fields)
      for (int i = 0; i < size; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    return b;
  };
  const QByteArray pixels(32, '\x40');
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* kind;
  };
  const Case cases[] = {
      {"header size before the data", le({{0xFFFFF000u, 4}, {1, 4}, {1, 4}, {1, 2}, {24, 2}, {0, 4}}) + pixels,
       "dibitmap"},
      {"header size past the data", le({{0x7FFFFFF0u, 4}, {1, 4}, {1, 4}, {1, 2}, {24, 2}, {0, 4}}) + pixels,
       "dibitmap"},
      {"top-down height of the lowest number", le({{40, 4}, {1, 4}, {0x80000000u, 4}, {1, 2}, {24, 2}, {0, 4}}) + pixels,
       "dibitmap"},
      {"metafile record size past the end", le({{1, 2}, {9, 2}, {0x300, 2}, {0, 4}, {0, 4}, {0, 4}}) +
                                                 le({{0x3FFFFFFFu, 4}, {1, 2}}) + pixels,
       "wmetafile"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(decodePicture(c.bytes, QString::fromLatin1(c.kind)).isNull()) << c.what;
    QTextDocument doc;
    ASSERT_TRUE(readRtf(QStringLiteral("{\\rtf1 a{\\pict\\%1 %2}b}").arg(QLatin1String(c.kind),
                                                                       QLatin1String(c.bytes.toHex())),
                        doc))
        << c.what;
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab")) << c.what;
  }
}

TEST_F(RichTextTest, EscapesAndTextOutsideTheSubset) {
  struct Case {
    QString input;
    QString text;
  } cases[] = {
      {"{\\rtf1 a\\u12354?b}", "aあb"},
      {"{\\rtf1\\uc0 a\\u-3116 b}", QStringLiteral("a") + QChar(0xF3D4) + QStringLiteral("b")},
      {"{\\rtf1 {\\*\\unknown {nested}}shown \\foo123 text}", "shown text"},
      {"{\\rtf1 {\\stylesheet{\\s0 Normal;}}one\\line two\\tab three}", QStringLiteral("one") + QChar(QChar::LineSeparator) + "two\tthree"},
      {"plain {text} with \\ backslash", "plain {text} with \\ backslash"},
      {"line1\r\nline2", "line1\r\nline2"},
      {"", ""},
      // Broken documents never crash: what was read so far stays.
      {"{\\rtf1", ""},
      {"{\\rtf1 ok}}} tail", "ok"},
      {"{\\rtf1 \\'zz\\'8", ""},
      {"{\\rtf1 {\\pict\\wmetafile8 0100zz}x}", "x"},
      {"{\\rtf1 \\u-99999999999 y}", "y"},
      {"{\\rtf1 \\par\\par\\pard\\sl-999999999\\slmult0 z}", "\r\n\r\nz"},
  };
  for (const Case& c : cases) {
    rt->setTextRTF(c.input);
    const QString t = rt->Text();
    if (c.input.startsWith(QLatin1String("{\\rtf1 \\u-9"))) EXPECT_TRUE(t.endsWith(QLatin1String("y")));
    else EXPECT_EQ(t, c.text) << qPrintable(c.input);
  }
}

// Rich text that replaces the whole text ends at its last paragraph mark: no empty paragraph is drawn below it,
// and the paragraph it ends keeps its spacing; the text still reads with the mark at its end. Only that one mark
// ends the text; an empty paragraph written before it is drawn. The text is drawn a pixel inside the box.
TEST_F(RichTextTest, TheWholeTextEndsAtItsLastParagraphMark) {
  struct Case {
    const char* rtf;
    QString text;
    int paragraphs;  // drawn
  } cases[] = {
      {"{\\rtf1\\pard\\sl-300\\slmult0 a\\par }", "a\r\n", 1},
      {"{\\rtf1\\pard\\sl-300\\slmult0 a\\par\\par }", "a\r\n\r\n", 2},
      {"{\\rtf1\\pard\\sl-300\\slmult0 a\\par b}", "a\r\nb", 2},
      {"{\\rtf1\\pard\\sl-300\\slmult0 \\par }", "\r\n", 1},
      {"{\\rtf1\\pard\\sl-300\\slmult0 a\\par b\\par }", "a\r\nb\r\n", 2},
  };
  f->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    rt->setTextRTF(QString::fromLatin1(c.rtf));
    EXPECT_EQ(rt->Text(), c.text);
    const QTextDocument& doc = *rt->editor()->document();
    int drawn = 0;
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next()) {
      if (!b.isVisible()) continue;
      ++drawn;
      EXPECT_EQ(b.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
      EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), 20.0);  // 300 twips
    }
    EXPECT_EQ(drawn, c.paragraphs);
    const QRectF first = doc.documentLayout()->blockBoundingRect(doc.firstBlock());
    EXPECT_DOUBLE_EQ(first.top(), 1.0);
    EXPECT_DOUBLE_EQ(first.left(), 1.0);
    EXPECT_DOUBLE_EQ(doc.documentLayout()->documentSize().height(), 1 + 20.0 * c.paragraphs + 1);
  }
}

TEST_F(RichTextTest, TextRtfReadsBackWhatItWrites) {
  rt->setTextRTF(kBuilt);
  const QString written = rt->TextRTF();
  EXPECT_TRUE(written.startsWith(QLatin1String("{\\rtf1")));
  auto& other = f->add<RichTextBox>(QStringLiteral("FRt_Copy"));
  other.setTextRTF(written);
  EXPECT_EQ(other.Text(), rt->Text());
  other.setSelStart(12);
  other.setSelLength(1);
  EXPECT_EQ(other.SelColor(), vbRGB(255, 0, 0));
  EXPECT_EQ(other.SelBold(), true);
  EXPECT_EQ(other.editor()->document()->firstBlock().blockFormat().lineHeight(), 18.0);
}

TEST_F(RichTextTest, SelectionFormattingScrollAndContextKey) {
  QString body;
  for (int i = 0; i < 200; ++i) body += QStringLiteral("line %1\\par\r\n").arg(i);
  rt->setTextRTF(QStringLiteral("{\\rtf1 ") + body + QLatin1Char('}'));
  select(0, 4);
  rt->setSelColor(vbRGB(0, 128, 0));
  rt->setSelBold(true);
  EXPECT_EQ(rt->SelColor(), vbRGB(0, 128, 0));
  EXPECT_EQ(rt->SelBold(), true);
  select(5, 1);
  EXPECT_EQ(rt->SelBold(), false);
  f->Show();
  rt->setScrollPos(QPoint(0, 120));
  EXPECT_EQ(rt->ScrollPos(), QPoint(0, 120));
  int code = 0;
  rt->KeyDown.connect([&](int& k, int) { code = k; });
  QTest::keyClick(rt->editor(), Qt::Key_Menu);
  EXPECT_EQ(code, 93);
  int changes = 0;
  rt->Change.connect([&] { ++changes; });
  rt->setTextRTF(QStringLiteral("{\\rtf1 x}"));
  EXPECT_EQ(changes, 1);
}

// The middle of the character at a position of the document (the first paragraph), in the text area's pixels.
QPoint middleOf(QTextEdit* edit, int position) {
  QTextCursor c(edit->document());
  c.setPosition(position);
  const QRect before = edit->cursorRect(c);
  c.setPosition(position + 1);
  return QPoint((before.left() + edit->cursorRect(c).left()) / 2, before.center().y());
}

// A click's MouseUp and Click come once the box has finished with the button's release, so what their handlers
// select stays selected, also when the click falls on the text that is already selected (where the box would
// otherwise drop its selection on the release).
TEST_F(RichTextTest, WhatTheClickHandlersSelectStaysSelected) {
  rt->setText(QStringLiteral("ab \u2192 cd \u2193 ef"));
  rt->setLocked(true);
  rt->setHideSelection(false);
  f->Show();
  struct Case {
    const char* what;
    int selected;   // the character selected before the click
    int clicked;    // the character clicked
    int handled;    // the character the handler selects
    bool byMouseUp; // the selection is made by the MouseUp handler, else by Click
  };
  const Case cases[] = {
      {"on the selected arrow", 3, 3, 3, false},
      {"on the other arrow", 3, 8, 8, false},
      {"on plain text", 8, 0, 3, false},
      {"on the selected arrow, selected at MouseUp", 8, 8, 8, true},
  };
  std::vector<QString> events;
  int target = -1;
  bool byMouseUp = false;
  rt->MouseUp.connect([&](int, int, double, double) {
    events.push_back(QStringLiteral("MouseUp"));
    if (byMouseUp) select(target, 1);
  });
  rt->Click.connect([&] {
    events.push_back(QStringLiteral("Click"));
    if (!byMouseUp) select(target, 1);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(c.selected, 1);
    target = c.handled;
    byMouseUp = c.byMouseUp;
    events.clear();
    QTest::mouseClick(rt->editor()->viewport(), Qt::LeftButton, {}, middleOf(rt->editor(), c.clicked));
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("MouseUp"), QStringLiteral("Click")}));
    EXPECT_EQ(rt->SelStart(), target);
    EXPECT_EQ(rt->SelLength(), 1);
  }
}

TEST_F(RichTextTest, ScrambledDocumentsNeverCrashTheReader) {
  // Pieces of the subset and of broken input, put together in a fixed pseudo-random order.
  const QStringList pieces = {"{", "}", "\\rtf1", "\\par ", "\\cf3 ", "\\cf99 ", "\\b", "\\b0 ", "\\'82", "\\'a0",
                              "\\'8", "\\u12354?", "\\u-5 ", "\\pict", "\\wmetafile8 ", "0100090000", "ff",
                              "\\fonttbl", "\\colortbl ;", "\\red255", ";", "\\*", "\\sl-270", "\\slmult0 ", "text",
                              "\r\n", "\\", "\\\\", "\\{", "\\uc0 ", "\\f7 ", "\\fs-4 ", "あ"};
  quint32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  QTextDocument doc;
  for (int n = 0; n < 400; ++n) {
    QString s = QStringLiteral("{\\rtf1 ");
    const int len = int(next() % 40);
    for (int i = 0; i < len; ++i) s += pieces[int(next() % pieces.size())];
    EXPECT_TRUE(readRtf(s, doc));
    EXPECT_GE(doc.characterCount(), 1);
  }
}
