/*
 * Checks helpers that turn a plain message into formatted runs, screen typed filter characters,
 * measure filter words and recolour pixels. The message tests give Edt_RTx_Msg a box holding the
 * text and a builder that notes each run, then compare what lands in the box with an expected
 * string of runs. Colours and styles come through Srv_Links::sysInf, so that link is set before
 * the call.
 */
#include "services_fixture.h"

#include "core/services/sub_text.h"
#include "platform/scripting/vb_string.h"

#include <QImage>

#include <algorithm>
#include <iterator>

namespace {

struct RecordingBox : Srv_RichBox {
  QString text, rtf;
  bool visible = true;
  int refreshes = 0;
  int selStart = -1, selLength = -1;
  QString Text() const override { return text; }
  void setText(const QString& t) override { text = t; }
  void setTextRTF(const QString& r) override { rtf = r; }
  void setSelStart(int s) override { selStart = s; }
  void setSelLength(int l) override { selLength = l; }
  void setVisible(bool v) override { visible = v; }
  void Refresh() override { ++refreshes; }
};

// Writes each run as "[text|spacing|colour|u b i]" so the formatting can be read back.
struct RecordingBuilder : Srv_RtfBuilder {
  QStringList runs;
  QList<quint32> colours;
  bool released = false;
  void Int_RTx_Inf() override {
    runs.clear();
    colours.clear();
  }
  // The last flag is not recorded. Each arg() fills the lowest-numbered marker still left, so a
  // run text with a %1 of its own would scramble the record.
  void Set_RTx_Txt(const QString& t, int spacing, int colourIndex, bool u, bool b, bool i, bool) override {
    runs << QStringLiteral("[%1|%2|%3|%4%5%6]").arg(t).arg(spacing).arg(colourIndex).arg(u).arg(b).arg(i);
  }
  // Indices start at 1 and a repeated colour keeps its index: 0x111111, 0x0080FF, 0x222222 become
  // 1, 2, 3, and 0x0080FF again gives 2. Equal colours could not be told apart.
  int Set_RTx_CIx(quint32 colour) override {
    if (!colours.contains(colour)) colours << colour;
    return int(colours.indexOf(colour)) + 1;
  }
  void Cut_RTx_Hed() override {}
  QString text() const override { return runs.join(QString()); }
  void Rls_RTx_Inf() override { released = true; }
};

}  // namespace

using SmallHelperTest = ServicesTest;

TEST_F(SmallHelperTest, RichMessageColoursMarkerAndWord) {
  Srv_Links::sysInf = [] {
    Srv_SysInf s;
    s.ClrOth = 0x111111;
    s.ClrSrc = 0x222222;
    // Only the third style flag is cleared, so the 110 expected on the found word rests on the
    // first two being on in a default Srv_SysInf.
    s.SrcBd[2] = 0;
    return s;
  };
  struct Case {
    const char* name;
    QString message;
    QString word;
    QString runs;
  };
  // Each result begins with an empty run of spacing 300 and colour index 0. In the last case the
  // text holds a backslash and the letter n, twice; each pair must become CR LF.
  const Case cases[] = {
      {"marker in orange, word as a search target", "●検索処理を中止しました。", "中止",
       "[|300|0|000][●|0|2|000][検索処理を|0|1|000][中止|0|3|110][しました。|0|1|000]"},
      {"no marker, no word", "見つかりません", "", "[|300|0|000][見つかりません|0|1|000]"},
      {"a word at the first character is not emphasised", "●中止しました", "中止",
       "[|300|0|000][●|0|2|000][中止しました|0|1|000]"},
      {"two escapes give an empty line", "一\\n\\n二", "", "[|300|0|000][一\r\n\r\n二|0|1|000]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingBox box;
    RecordingBuilder builder;
    box.text = c.message;
    Edt_RTx_Msg(box, builder, c.word);
    EXPECT_EQ(box.rtf, c.runs);
    EXPECT_TRUE(box.text.isEmpty());
    EXPECT_TRUE(box.visible);
    EXPECT_EQ(box.refreshes, 1);
    EXPECT_EQ(box.selStart, 0);  // the box opens at the top of the message
    EXPECT_EQ(box.selLength, 0);
    EXPECT_TRUE(builder.released);
    // The colour table behind the indices: 1 the ordinary text, 2 the marker's orange RGB(255, 128, 0), 3 the
    // search target (colours as the settings keep them: red in the low byte).
    const QList<quint32> table = {0x111111, 0x0080FF, 0x222222};
    // Checks an index only where the expected runs use it. Spacings are 0 or 300, so |1| to |3|
    // match just the colour field and table is not read past its three entries.
    for (int i = 0; i < builder.colours.size(); ++i) {
      const QString used = QStringLiteral("|%1|").arg(i + 1);
      if (c.runs.contains(used)) {
        EXPECT_EQ(builder.colours[i], table[i]) << i + 1;
      }
    }
  }
}

TEST_F(SmallHelperTest, TheWordTakesEachStyleOfTheSearchTargetAndOnlyItsFirstOccurrence) {
  struct Case {
    const char* name;
    int srcBd[3];  // underline, bold, italic
    QString message;
    QString word;
    QString runs;
  } const cases[] = {
      {"underline only", {1, 0, 0}, "▲a-key-b", "key", "[|300|0|000][▲|0|2|000][a-|0|1|000][key|0|3|100][-b|0|1|000]"},
      {"bold only", {0, 1, 0}, "★a-key-b", "key", "[|300|0|000][★|0|2|000][a-|0|1|000][key|0|3|010][-b|0|1|000]"},
      {"italic only", {0, 0, 1}, "▼a-key-b", "key", "[|300|0|000][▼|0|2|000][a-|0|1|000][key|0|3|001][-b|0|1|000]"},
      {"the first of two occurrences", {1, 1, 1}, "●x key key", "key",
       "[|300|0|000][●|0|2|000][x |0|1|000][key|0|3|111][ key|0|1|000]"},
      {"a word that is not there", {1, 1, 1}, "●abc", "zz", "[|300|0|000][●|0|2|000][abc|0|1|000]"},
      {"a marker past the first character is text", {1, 1, 1}, "a●b", "", "[|300|0|000][a●b|0|1|000]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Srv_Links::sysInf = [&] {
      Srv_SysInf s;
      s.ClrOth = 0x111111;
      s.ClrSrc = 0x222222;
      std::copy(std::begin(c.srcBd), std::end(c.srcBd), std::begin(s.SrcBd));
      return s;
    };
    RecordingBox box;
    RecordingBuilder builder;
    box.text = c.message;
    Edt_RTx_Msg(box, builder, c.word);
    EXPECT_EQ(box.rtf, c.runs);
  }
}

TEST_F(SmallHelperTest, FilterKeysFollowTheFilterSyntax) {
  // Joins the CP932 bytes into one code: a blank gives 0x20, あ with bytes 82 A0 gives 0x82A0. The
  // text must not be empty, which is why an empty result is turned into 0 without this call.
  const auto code = [](const QString& ch) {
    const QByteArray b = vb::ToCp932(ch);
    return b.size() == 1 ? qint32(quint8(b[0])) : (qint32(quint8(b[0])) << 8) | quint8(b[1]);
  };
  struct Case {
    const char* name;
    QString typed;
    QString before;
    QString result;  // "" = refused
  };
  // What stands before the typed key decides. A slash or dot passes at the start or after a blank
  // but not after a letter; a slash also passes after a colon or another slash. Full-width forms
  // obey the rules of the sign they map to.
  const Case cases[] = {
      {"blank at the start is dropped", " ", "", ""},
      {"blank after a blank is dropped", " ", "ab ", ""},
      {"blank after a word", " ", "ab", " "},
      {"ideographic space maps to a blank", "　", "ab", " "},
      {"full-width slash after a blank", "／", "ab ", "/"},
      {"slash after a letter is dropped", "/", "ab", ""},
      {"slash after a colon", "/", "x:", "/"},
      {"dot after a letter is dropped", ".", "ab", ""},
      {"full-width stop at the start", "。", "", "."},
      {"star after a star is dropped", "*", "a*", ""},
      {"full-width star after a letter", "＊", "a", "*"},
      {"colon anywhere", "：", "ab", ":"},
      {"a double-byte letter passes", "あ", "x", "あ"},
      {"slash at the start", "/", "", "/"},
      {"slash after a slash", "/", "a /", "/"},
      {"middle dot maps to a slash", "・", "a ", "/"},
      {"dot after a blank", ".", "a ", "."},
      {"full-width point maps to a dot", "．", "", "."},
      {"ideographic comma maps to a comma", "、", "a", ","},
      {"full-width comma maps to a comma", "，", "a", ","},
      {"star after a letter", "*", "a", "*"},
      {"ideographic space at the start is dropped", "　", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Chk_Src_Chr(code(c.typed), c.before), c.result.isEmpty() ? 0 : code(c.result));
  }
}

// A double-byte character counts 2: "ab 全角" has words of 2 and 4 bytes and gives 4, "／ab" gives 2
// + 1 + 1 = 4. Half-width separators alone leave no word, hence 0.
TEST_F(SmallHelperTest, FilterLengthIsTheLongestWordInBytes) {
  const std::pair<const char*, int> cases[] = {
      {"ab 全角", 4}, {"", 0}, {"   ", 0}, {"/abc: x.y", 3}, {"**", 0}, {"abcdef", 6},
      // Only the separators themselves are removed: their full-width forms are characters of the word (2 bytes).
      {"／ab", 4}, {"ａｂ＊", 6}, {"：．，", 6}, {"／ ／", 2}};
  for (const auto& [text, len] : cases) EXPECT_EQ(Chk_Src_Len(QString::fromUtf8(text)), len) << text;
}

TEST_F(SmallHelperTest, PictureRecolouringTouchesOnlyPureWhiteAndYellow) {
  QImage img(3, 1, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(255, 255, 255));
  img.setPixel(1, 0, qRgb(255, 255, 0));
  img.setPixel(2, 0, qRgb(255, 255, 1));
  Rev_Picture(img, QColor(10, 20, 30));
  EXPECT_EQ(img.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(img.pixel(1, 0), qRgb(10, 20, 30));
  EXPECT_EQ(img.pixel(2, 0), qRgb(255, 255, 1));
  // 240.4 / 15 is about 16.03 and comes out as 16; a zero divisor gives 0.
  EXPECT_EQ(Srv_Twp_Pix(240.4, 15), 16);
  EXPECT_EQ(Srv_Twp_Pix(240, 0), 0);
}
