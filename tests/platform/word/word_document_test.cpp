// The .docx document layer on small packages built here from XML text: reading a format-definition document,
// cutting and filling blocks, and building a target with tables, sections, styles, numbering and pictures.
#include "platform/word/word_document.h"
#include "platform/word/zip_parts.h"
#include "support/forged_zip.h"
#include "support/hostile_folder.h"
#include "support/run_within.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using vb::word::Block;
using vb::word::Document;
using vb::word::ZipParts;

namespace {

// Every generated part except the relationship and content-type ones binds the w: prefix to this
// namespace, so the parts agree on it. It is spliced into the XML between quotes and must
// therefore hold no character that would need escaping there.
const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// No default for the png extension is declared, although the fixture stores a png part. That is
// what gives the icon test its meaning: when the written package lists that extension, the entry
// was added while the target was being built or saved.
QByteArray contentTypes() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
         "<Override PartName=\"/word/numbering.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
         "<Override PartName=\"/word/settings.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
         "</Types>";
}

// The ids are chosen so that tests can lean on them: rId9 is present in every package and serves
// as the picture a drawing embeds, rId2 appears only along with the numbering part, and rId7 is
// left free for addComments. Changing one means changing the bodies that name it.
QByteArray rels(bool withNumbering) {
  QByteArray r =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>"
      "<Relationship Id=\"rId3\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
      "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
      "Target=\"media/logo.png\"/>";
  // This goes with the same flag in write(), which stores the numbering part only when it is set,
  // so the relationship never points at a part that was not stored.
  if (withNumbering)
    r += "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" "
         "Target=\"numbering.xml\"/>";
  return r + "</Relationships>";
}

// The extra text is raw XML and lands after the Normal style, so it has to be whole w:style
// elements. Without it a document knows Normal alone, which is how the test of an existing target
// gets a document that lacks the format's styles.
QByteArray styles(const char* extra = "") {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles xmlns:w=\"") + kW + "\">" +
         "<w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>" + extra +
         "</w:styles>";
}

// One definition (abstract id 0, decimal at level 0) and one list, id 1, that uses it. A paragraph
// with numId 1 and ilvl 0 is thus a list item, and the whole chain from paragraph to list to
// definition has to reach a target for the numbering to work.
QByteArray numbering() {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering xmlns:w=\"") + kW + "\">" +
         "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/></w:lvl>"
         "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
}

// The flags go between zoom and defaultTabStop because the settings schema fixes the order of its
// elements. The section test looks for mirrorMargins directly after zoom, so moving this spot
// would break that check.
QByteArray settings(const char* flags = "") {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:settings xmlns:w=\"") + kW + "\">" +
         "<w:zoom w:percent=\"100\"/>" + flags + "<w:defaultTabStop w:val=\"840\"/></w:settings>";
}

// The body goes in as raw XML, so callers must pass well-formed markup. The r: prefix is declared
// here for r:id and r:embed; the drawing prefixes are not, which is why each test body holding a
// drawing declares them on its own elements.
QByteArray document(const QString& body) {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"") + kW +
         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
         body.toUtf8() + "</w:body></w:document>";
}

// The text is not escaped, so a literal ampersand or angle bracket would have to come already
// escaped. The preserve attribute keeps spaces at either end, which the replacement tests count
// on: a text such as " B " must read back with both of its spaces.
QString p(const QString& text) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>"; }
// A paragraph whose text is split over several runs, the second one bold.
QString split(const QStringList& pieces) {
  QString x = "<w:p>";
  // Only index 1 gets the bold property. The pieces "A %M", "N" and " B %MN" become a plain, a
  // bold and a plain run, so a key cut between the first two pieces shows afterwards which run's
  // format its replacement took.
  for (int i = 0; i < pieces.size(); ++i)
    x += QString("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>").arg(i == 1 ? "<w:rPr><w:b/></w:rPr>" : "", pieces[i]);
  return x + "</w:p>";
}
// Each entry becomes a cell with exactly one paragraph, so an empty string still gives a paragraph
// and reads back as a lone CR. The row tag is written without attributes because tests count rows
// by searching for that bare tag.
QString row(const QStringList& cells) {
  QString x = "<w:tr>";
  for (const QString& c : cells) x += "<w:tc>" + p(c) + "</w:tc>";
  return x + "</w:tr>";
}
// The entries are only joined, not checked, so an entry may also be several rows at once or rows
// wrapped in a content control. Several tests pass such strings in place of the result of row().
QString table(const QStringList& rows) { return "<w:tbl><w:tblPr/>" + rows.join("") + "</w:tbl>"; }
// Width comes before height, in twentieths of a point as the format stores page sizes. Placed last
// in a body the result is the body's own section setup; placed in a paragraph's properties it ends
// a section at that paragraph. The extra XML follows the margins, for instance a titlePg element.
QString sect(int w, int h, const char* extra = "") {
  return QString("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"/><w:pgMar w:top=\"1000\" w:right=\"1000\" "
                 "w:bottom=\"1000\" w:left=\"1000\" w:header=\"500\" w:footer=\"500\" w:gutter=\"0\"/>%3</w:sectPr>")
      .arg(w).arg(h).arg(extra);
}

// Most tests follow one path: write() stores a package, load() opens it, range() cuts a block out,
// createFrom() or a second load() gives a target, insertBlock() fills it and roundTrip() saves and
// reads it back. Google Test makes a new fixture for each test, so folder and save counter start
// afresh every time.
class WordDocumentTest : public ::testing::Test {
 protected:
  // Everything a test writes through write() or roundTrip() goes in here, and the folder is
  // deleted along with the fixture. File names therefore need to differ only within one test.
  QTemporaryDir dir;

  // Builds the smallest package the tests work with and returns its path. A failed write is
  // recorded without ending the test, since the non-fatal check lets the function still return a
  // value. Loops call it repeatedly under one name and rely on the newest content being the one
  // that is read.
  QString write(const QString& name, const QString& body, const char* styleExtra = "", bool withNumbering = true,
                const char* settingFlags = "", const std::function<void(ZipParts&)>& more = {}) {
    ZipParts parts;
    parts.put("[Content_Types].xml", contentTypes());
    parts.put("_rels/.rels",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
              "Target=\"word/document.xml\"/></Relationships>");
    parts.put("word/document.xml", document(body));
    parts.put("word/_rels/document.xml.rels", rels(withNumbering));
    parts.put("word/styles.xml", styles(styleExtra));
    if (withNumbering) parts.put("word/numbering.xml", numbering());
    parts.put("word/settings.xml", settings(settingFlags));
    // The explicit length is the one marker byte plus the eight characters of "PNG-logo". The
    // bytes are no real picture; tests only compare them, so nothing here may come to depend on
    // the image being decodable.
    parts.put("word/media/logo.png", QByteArray("\x89PNG-logo", 9));
    // The hook runs after all standard parts are in place, because it may edit them and not just
    // add new ones. addComments, for example, inserts entries before the closing tags of the
    // relationship and content-type parts and would find nothing to replace if it ran earlier.
    if (more) more(parts);
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(vb::word::writeZip(path, parts, &error)) << error.toStdString();
    return path;
  }

  // Meant only for packages that have to open. Tests that expect a refusal call Document::open
  // themselves, so that they can look at the empty result, the status and the error text.
  Document load(const QString& path) {
    auto d = Document::open(path);
    EXPECT_TRUE(d.has_value());
    return std::move(*d);
  }

  // The block between "#XS%" and "#XF%" of a document of that body, checked to hold text, put into a new document
  // made from it and read back (checked to hold the same and the document's own last paragraph): that document's
  // XML, empty when there is no block.
  QByteArray copiedRange(const QString& body, const QString& text) {
    Document doc = load(write("t.docx", body));
    auto b = doc.range("#XS%", "#XF%");
    EXPECT_TRUE(b);
    // The fatal assertion macros of Google Test work only in functions returning void, so this
    // helper records the failure above and leaves by hand before the missing block is used.
    if (!b) return {};
    EXPECT_EQ(b->text(), text);
    Document target = Document::createFrom(doc);
    target.insertBlock(*b);
    Document back = roundTrip(target);
    // A target made with createFrom keeps one empty paragraph after whatever is inserted, hence
    // the extra CR. A block reading "kept\r" gives a document reading "kept\r\r".
    EXPECT_EQ(back.text(), text + "\r");
    return back.partXml("word/document.xml");
  }

  // Saves the target and reads it back, so every check goes through the zip.
  Document roundTrip(const Document& target) {
    // The counter goes up before its use, giving out1.docx, out2.docx and so on. Tests that save
    // more than once, in a loop or from two targets, thus never write over an earlier result.
    const QString path = dir.filePath(QString("out%1.docx").arg(++saved_));
    QString error;
    EXPECT_TRUE(target.save(path, &error)) << error.toStdString();
    // Every XML part as written holds one declaration, at its start (word processors refuse a second one).
    const auto parts = vb::word::readZip(path, nullptr);
    EXPECT_TRUE(parts.has_value());
    if (parts)
      for (const QString& name : parts->order)
        if (name.endsWith(".xml") || name.endsWith(".rels")) {
          const QByteArray& x = parts->data[name];
          // None is allowed as well as one: a part such as the bare "<x/>" stored by the
          // unknown-part test has no declaration and is still well-formed XML. The next check then
          // requires that a declaration which is present opens the part, with nothing in front of
          // it.
          EXPECT_LE(x.count("<?xml"), 1) << name.toStdString();
          EXPECT_TRUE(!x.contains("<?xml") || x.startsWith("<?xml")) << name.toStdString();
        }
    return load(path);
  }

 private:
  // Number of the last output name handed out by roundTrip(); 0 means nothing has been saved yet.
  int saved_ = 0;
};

TEST_F(WordDocumentTest, MarkersAndLabelsAreFoundAlsoWhenSplitOverRuns) {
  // Both markers are cut into pieces: "#R01", "H" and "S%" stand in three runs with different
  // formatting, as a word processor may leave them after editing. They can be found only by
  // joining the text of a paragraph's runs first.
  const QString path = write("t.docx", split({"#R01", "H", "S%"}) + p("body") + split({"#R01H", "F%"}) +
                                           table({row({"【書式", "R01", "名", "モジュール一覧"})}) + sect(11906, 16838));
  Document doc = load(path);
  EXPECT_TRUE(doc.text().contains("#R01HS%"));
  auto r = doc.range("#R01HS%", "#R01HF%");
  ASSERT_TRUE(r);
  // A range leaves out the paragraphs holding its markers, and each paragraph inside adds its text
  // and one CR. Of the three paragraphs here only the middle one is left.
  EXPECT_EQ(r->text(), QString("body\r"));
  // The label itself split over two runs of a cell.
  const QString path2 = write("t2.docx", table({"<w:tr><w:tc>" + split({"【書式", "No】"}) + "</w:tc><w:tc>" +
                                                p("R11") + "</w:tc><w:tc>" + p("x") + "</w:tc><w:tc>" + p("一覧") +
                                                "<w:p/></w:tc></w:tr>"}));
  // The label is matched in the first cell; the pair then takes the number from the second cell
  // and the name from the fourth. The "x" in the third cell shows that this cell is passed over.
  auto tables = load(path2).labelledTables("【書式No】");
  ASSERT_EQ(tables.size(), 1);
  EXPECT_EQ(tables[0].first, QString("R11"));
  EXPECT_EQ(tables[0].second, QString("一覧\r"));  // a cell's paragraphs joined by CR
}

TEST_F(WordDocumentTest, NestedTablesAndTablesWithoutTheLabelDeclareNothingAndContentControlsAreLookedThrough) {
  // The searched text, a cell end followed at once by the row end, occurs only after the last
  // cell. So the labelled table goes into the fourth cell, after "z", and an empty paragraph
  // follows it because a cell has to end with a paragraph.
  const QString nested = "<w:tbl>" + row({"outer", "x", "y", "z"}).replace("</w:tc></w:tr>",
                                                                            table({row({"【書式No】", "R02", "", "n"})}) +
                                                                                "<w:p/></w:tc></w:tr>") +
                         "</w:tbl>";
  // A table inside a content control stands as one of the body.
  const QString path = write("t.docx", nested + table({row({"other", "R03", "", "m"})}) +
                                           table({row({"【書式No】", "R04", "", "Types"})}) +
                                           "<w:sdt><w:sdtPr/><w:sdtContent>" +
                                           table({row({"【書式No】", "R05", "", "Kept"})}) + "</w:sdtContent></w:sdt>");
  auto tables = load(path).labelledTables("【書式No】");
  // Four tables could be mistaken for declarations. R02 sits in a cell of another table and R03
  // has a different first cell, which leaves R04 and R05, expected in document order.
  ASSERT_EQ(tables.size(), 2);
  EXPECT_EQ(tables[0].first, QString("R04"));
  EXPECT_EQ(tables[1], std::make_pair(QString("R05"), QString("Kept")));
}

// A format table's first row, its number cell and its name cell's paragraph are read also when the author wrapped
// them in a content control or custom XML, as the text is.
TEST_F(WordDocumentTest, AFormatTablesRowCellOrParagraphInAContentControlStillDeclaresIt) {
  auto sdt = [](const QString& inner) { return "<w:sdt><w:sdtPr/><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>"; };
  auto custom = [](const QString& inner) { return "<w:customXml w:element=\"f\">" + inner + "</w:customXml>"; };
  auto cell = [](const QString& inner) { return "<w:tc>" + inner + "</w:tc>"; };
  const QString label = cell(p("【書式No】")), number = cell(p("R01")), caption = cell(p("【書式名】")),
                name = cell(p("モジュール一覧"));
  // This row begins with a different label. Code that skipped a wrapped first row and took this
  // one as the first would find no matching label, and the count of one table below would fail.
  const QString second = row({"【説明】", "", "", "text"});
  struct Case {
    const char* what;
    QString table;
  } cases[] = {
      {"name paragraph", "<w:tr>" + label + number + caption + cell(sdt(p("モジュール一覧"))) + "</w:tr>" + second},
      {"number cell", "<w:tr>" + label + sdt(number) + caption + name + "</w:tr>" + second},
      {"first row", sdt("<w:tr>" + label + number + caption + name + "</w:tr>") + second},
      {"first two rows", sdt("<w:tr>" + label + number + caption + name + "</w:tr>" + second)},
      {"cells in custom XML", "<w:tr>" + custom(label + number) + custom(caption + name) + "</w:tr>" + second},
      {"nested wrappers", "<w:tr>" + label + sdt(custom(number)) + caption + cell(custom(sdt(p("モジュール一覧")))) +
                              "</w:tr>" + second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tables = load(write("t.docx", "<w:tbl><w:tblPr/>" + c.table + "</w:tbl>" + p(""))).labelledTables("【書式No】");
    ASSERT_EQ(tables.size(), 1);
    // Every case spells the same declaration in differently wrapped markup, so one expected pair
    // serves for all of them. A case that yields another pair has lost a cell or shifted the cell
    // positions.
    EXPECT_EQ(tables[0], std::make_pair(QString("R01"), QString("モジュール一覧")));
  }
}

TEST_F(WordDocumentTest, RangesAreAbsentWhenEmptyReversedOrUnmatched) {
  // All pairs stand in a single document and are told apart by their letter alone. This also shows
  // that an end marker of one pair does not close a range opened by another: C has no end of its
  // own although several other end markers follow it.
  const QString path = write("t.docx", p("#AS%") + p("#AF%") +                     // adjacent
                                           p("#BF%") + p("x") + p("#BS%") +        // end before start
                                           p("#CS%") + p("y") +                     // no end
                                           table({row({"#DS%", "#DF%"})}) +         // adjacent cells
                                           p("#GS%") + table({row({"#GF%"})}) +     // a cell right after
                                           p("#ES%") + p("one") + table({row({"a", "b"})}) + p("#EF%"));
  Document doc = load(path);
  for (const char* tag : {"A", "B", "C", "D", "G"})
    EXPECT_FALSE(doc.range(QString("#%1S%").arg(tag), QString("#%1F%").arg(tag))) << tag;
  auto e = doc.range("#ES%", "#EF%");
  ASSERT_TRUE(e);
  // Rows and cells add no characters of their own, only their paragraphs do. The paragraph "one"
  // and the two cells "a" and "b" give three texts with a CR each.
  EXPECT_EQ(e->text(), QString("one\ra\rb\r"));
  // Marks that hold no character (bookmarks, proofing marks, a content control with nothing in it) leave the stretch
  // empty, wherever the markers stand; one empty paragraph is a character of its own and makes the range present.
  const QString mark = "<w:bookmarkStart w:id=\"7\" w:name=\"here\"/><w:bookmarkEnd w:id=\"7\"/>";
  const QString empty = "<w:proofErr w:type=\"spellStart\"/><w:sdt><w:sdtPr/><w:sdtContent/></w:sdt>";
  Document marks = load(write("m.docx", p("#HS%") + mark + p("#HF%") +                                  // body
                                            p("#JS%") + empty + p("#JF%") +                               // body
                                            table({"<w:tr><w:tc>" + p("#KS%") + mark + p("#KF%") + "</w:tc></w:tr>"}) +
                                            p("#LS%") + "<w:p/>" + p("#LF%") +
                                            // an empty paragraph after the start marker in its cell, the end marker
                                            // in the body: present, though the cell's row brings nothing
                                            table({"<w:tr><w:tc>" + p("#MS%") + "<w:p/></w:tc></w:tr>"}) + p("#MF%")));
  for (const char* tag : {"H", "J", "K"})
    EXPECT_FALSE(marks.range(QString("#%1S%").arg(tag), QString("#%1F%").arg(tag))) << tag;
  // The stretch is a single paragraph without runs, so the text is one CR. This draws the line
  // between a range that is present but blank and an absent one, which gives no block at all.
  auto l = marks.range("#LS%", "#LF%");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->text(), QString("\r"));
  EXPECT_TRUE(marks.range("#MS%", "#MF%"));
}

// Markers are found wherever the main story has them: in table cells, nested tables and content controls. A
// table's row holding a marker comes into the block when it also holds something of the block, cut to the part
// after the start marker or before the end marker (a cell left without a paragraph keeps an empty one); a content
// control holding a marker is looked through, one between the markers stays whole.
TEST_F(WordDocumentTest, MarkersInTablesAndContentControlsCutTheBlocksTheyBound) {
  auto cell = [](const QString& inner) { return "<w:tc>" + inner + "</w:tc>"; };
  auto tbl = [](const QString& cells) { return "<w:tbl><w:tblPr/><w:tr>" + cells + "</w:tr></w:tbl>"; };
  // The control carries an id in its properties so that it resembles one that a word processor has
  // written, unlike the bare controls of the other tests.
  auto sdt = [](const QString& inner) {
    return "<w:sdt><w:sdtPr><w:id w:val=\"5\"/></w:sdtPr><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>";
  };
  // The expected text shows what happens to a cell that held nothing but a marker: it keeps an
  // empty paragraph and so adds one CR. In the first case "head", "a" and the emptied cell give
  // "head\ra\r\r". Words such as "before", "after", "x" and "y" stand outside the markers and must
  // be missing from the result.
  struct Case {
    const char* what;
    QString body;
    QString text;
  } cases[] = {
      {"end marker alone in a cell", p("#XS%") + p("head") + tbl(cell(p("a")) + cell(p("#XF%"))) + p("after"),
       "head\ra\r\r"},
      {"start marker alone in a cell", p("before") + tbl(cell(p("#XS%")) + cell(p("b"))) + p("body") + p("#XF%"),
       "\rb\rbody\r"},
      {"start marker beside text in its cell", tbl(cell(p("#XS%") + p("keep")) + cell(p("c"))) + p("#XF%"),
       "keep\rc\r"},
      {"both markers in one table", p("x") + tbl(cell(p("#XS%")) + cell(p("z")) + cell(p("#XF%"))) + p("y"),
       "\rz\r\r"},
      {"start marker in a nested table",
       tbl(cell(p("x") + tbl(cell(p("#XS%"))) + p(""))) + p("tail") + p("#XF%"), "tail\r"},
      {"markers in content controls", sdt(p("lead") + p("#XS%") + p("inside")) + p("out") + sdt(p("#XF%")),
       "inside\rout\r"},
      {"marker in a table in a content control", sdt(tbl(cell(p("#XS%")) + cell(p("d")))) + p("#XF%"),
       "\rd\r"},
      {"a content control between the markers", p("#XS%") + sdt(p("kept")) + p("#XF%"), "kept\r"},
      {"an earlier end marker in a table before the start",
       tbl(cell(p("#XF%"))) + p("#XS%") + p("mid") + p("#XF%"), "mid\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray xml = copiedRange(c.body, c.text);
    // The marker paragraphs are dropped as a whole. A marker left in the XML would show up as
    // visible text in the finished document.
    EXPECT_FALSE(xml.contains("#XS%") || xml.contains("#XF%")) << xml.constData();
    // Every cell still ends with a paragraph.
    EXPECT_FALSE(xml.contains("</w:tbl></w:tc>")) << xml.constData();
  }
  // A content control wholly between the markers keeps its wrapper; one holding a marker is opened up.
  Document doc = load(write("t.docx", p("#XS%") + sdt(p("kept")) + p("#XF%") + sdt(p("#YS%") + p("in")) + p("#YF%")));
  // Pair X has its markers outside the control, which therefore lies wholly in the range and keeps
  // its wrapper. The start marker of pair Y stands inside the control, so only the paragraph "in"
  // is taken out of it.
  for (const auto& [marker, wrapped] : {std::pair{"X", true}, std::pair{"Y", false}}) {
    Document target = Document::createFrom(doc);
    target.insertBlock(*doc.range(QString("#%1S%").arg(marker), QString("#%1F%").arg(marker)));
    EXPECT_EQ(roundTrip(target).partXml("word/document.xml").contains("<w:sdtContent>"), wrapped) << marker;
  }
}

TEST_F(WordDocumentTest, ReplacementIsLiteralEscapedAndKeepsTheFirstRunsFormat) {
  // The key occurs three times: once cut between the plain and the bold run as "%M" and "N", once
  // whole in the third run and once in the next paragraph. The "^p" and "^c" around the last one
  // are codes in Word's own Find and Replace and must stay plain text here.
  const QString path = write("t.docx", p("#XS%") + split({"A %M", "N", " B %MN"}) + p("^p %MN^c") + p("#XF%"));
  Document doc = load(path);
  auto b = doc.range("#XS%", "#XF%");
  ASSERT_TRUE(b);
  // The values cover escaping, characters XML 1.0 forbids, an empty value, tab and line end, and a
  // value holding the key. The control characters 1 and 31 are dropped, so "x", "y" and "z" close
  // up. A CR LF pair becomes one line break, read back as a vertical tab and not as a new
  // paragraph.
  struct Case {
    QString value;
    QString text;
  } cases[] = {
      {"<&> \"q\"", "A <&> \"q\" B <&> \"q\"\r^p <&> \"q\"^c\r"},
      {"x\x01y\x1Fz", "A xyz B xyz\r^p xyz^c\r"},
      {"", "A  B \r^p ^c\r"},
      {"a\tb\r\nc", "A a\tb\vc B a\tb\vc\r^p a\tb\vc^c\r"},
      {"%MN again", "A %MN again B %MN again\r^p %MN again^c\r"},  // a value holding the key is not re-scanned
  };
  for (const Case& c : cases) {
    // replaceAll changes the block it is called on, so each case works on a copy. The original has
    // to keep its keys, because it is copied again for every value and compared with further down.
    Block copy = *b;
    EXPECT_EQ(copy.replaceAll("%MN", c.value), 3) << c.value.toStdString();
    EXPECT_EQ(copy.text(), c.text) << c.value.toStdString();
    Document target = Document::createFrom(doc);
    target.insertBlock(copy);
    Document back = roundTrip(target);
    // The block's text was checked before the insertion; this check adds the way through escaping,
    // saving and parsing. A value such as "<&>" has to come back as the same three characters.
    EXPECT_EQ(back.text(), c.text + "\r") << c.value.toStdString();  // the target's last paragraph follows
  }
  // Exact letter case; no match leaves the block alone. Asked for, any letter case matches, split runs too.
  Block copy = *b;
  // Zero replacements is an ordinary result and not an error. The return value counts occurrences,
  // so a caller can tell a key that is missing from one that was replaced by an empty value.
  EXPECT_EQ(copy.replaceAll("%mn", "z"), 0);
  EXPECT_EQ(copy.text(), b->text());
  Block anyCase = *b;
  EXPECT_EQ(anyCase.replaceAll("%mN", "z", Qt::CaseInsensitive), 3);
  EXPECT_EQ(anyCase.text(), QString("A z B z\r^p z^c\r"));
  // The split occurrence's replacement sits in the first run, which is not bold.
  copy.replaceAll("%MN", "VALUE");
  Document target = Document::createFrom(doc);
  target.insertBlock(copy);
  const QByteArray xml = roundTrip(target).partXml("word/document.xml");
  // The first run held "A %M" and the bold one "N". The value takes the place of "%M" in the first
  // run, while the bold run gives up its "N", so the whole of "A VALUE" stands in one unformatted
  // run.
  EXPECT_TRUE(xml.contains("<w:r><w:t xml:space=\"preserve\">A VALUE</w:t></w:r>")) << xml.constData();
}

TEST_F(WordDocumentTest, CloseOccurrencesAreEachReplacedTheSearchResumingAfterTheValue) {
  // A value shorter or longer than its key: the search goes on right after what was put in, so an occurrence
  // that starts within the key's old length of the last one is still found.
  const QString path = write("t.docx", p("#XS%") + p("%NO-%NO %NO") + p("%NO%NO") + p("#XF%"));
  Document doc = load(path);
  auto b = doc.range("#XS%", "#XF%");
  ASSERT_TRUE(b);
  // The key is three characters long. With "7" for the first "%NO" in "%NO-%NO", the next
  // occurrence starts at index 2, inside the stretch the key used to cover; with an empty value in
  // "%NO%NO" it starts at index 0. Resuming at the old key length would step over both.
  struct Case {
    QString value;
    QString text;
  } cases[] = {{"7", "7-7 7\r77\r"}, {"12345", "12345-12345 12345\r1234512345\r"}, {"", "- \r\r"}};
  for (const Case& c : cases) {
    Block copy = *b;
    // Three occurrences in the first paragraph and two in the second. The number must not depend
    // on the length of the value.
    EXPECT_EQ(copy.replaceAll("%NO", c.value), 5) << c.value.toStdString();
    EXPECT_EQ(copy.text(), c.text) << c.value.toStdString();
  }
}

TEST_F(WordDocumentTest, AnIconReplacesTheFirstOccurrenceOnlyAndTravelsAsAPicture) {
  const QString path = write("t.docx", p("#XS%") + p("%MP and %MP") + p("#XF%"));
  Document doc = load(path);
  Block b = *doc.range("#XS%", "#XF%");
  const QByteArray png("\x89PNG-icon", 9);
  // The two 16s are the picture's size in pixels. At 96 pixels to the inch a pixel is 9525 drawing
  // units, so the extent looked for further down is 16 times 9525, which is 152400.
  EXPECT_TRUE(b.replaceFirstWithImage("%MP", png, 16, 16));
  // A picture adds no character to the text, so only the rest of the paragraph is left. The second
  // key stays and would need a call of its own.
  EXPECT_EQ(b.text(), QString(" and %MP\r"));
  // A key that does not occur is reported as false, which lets a caller go on without a picture.
  EXPECT_FALSE(b.replaceFirstWithImage("%ZZ", png, 16, 16));
  EXPECT_FALSE(b.replaceFirstWithImage("%mp", png, 16, 16));  // exact letter case unless asked otherwise
  Block anyCase = *doc.range("#XS%", "#XF%");
  EXPECT_TRUE(anyCase.replaceFirstWithImage("%mp", png, 16, 16, Qt::CaseInsensitive));
  EXPECT_EQ(anyCase.text(), QString(" and %MP\r"));
  Document target = Document::createFrom(doc);
  target.insertBlock(b);
  target.insertBlock(b);  // the same icon twice: one picture part
  Document back = roundTrip(target);
  const QByteArray xml = back.partXml("word/document.xml");
  EXPECT_EQ(xml.count("<wp:extent cx=\"152400\" cy=\"152400\"/>"), 2);
  EXPECT_TRUE(xml.contains("wp:docPr id=\"1\"") && xml.contains("wp:docPr id=\"2\""));  // unique ids
  EXPECT_TRUE(xml.contains("xmlns:wp="));
  const QByteArray rels = back.partXml("word/_rels/document.xml.rels");
  // Only pictures brought in by a block get the vyx name. The fixture's own logo keeps its
  // relationship under another name and does not disturb the count.
  EXPECT_EQ(rels.count("media/vyx"), 1);
  EXPECT_EQ(back.partXml("word/media/vyx1.png"), png);
  EXPECT_TRUE(back.partXml("[Content_Types].xml").contains("Extension=\"png\""));
}

// Markers standing in rows of a table cut the table too: only the rows that reach into the stretch between the
// start marker's paragraph and the end marker's paragraph come, so rows above the start marker's row and from the
// end marker's row on stay behind. Rows in content controls count as rows; a control left without rows goes.
TEST_F(WordDocumentTest, MarkersInRowsOfATableTakeOnlyTheRowsBetweenThem) {
  auto sdt = [](const QString& inner) { return "<w:sdt><w:sdtPr/><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>"; };
  // The heading and total rows use words of their own so that the later checks can tell which rows
  // came along. "No" in the heading differs from "%NO" in the detail row by letter case alone, and
  // the search for "No<" relies on that.
  const QString head = row({"No", "Name"}), detail = row({"%NO", "%MN"}), tail = row({"sum", "all"});
  struct Case {
    const char* what;
    QString body;
    QString text;
    // Number of rows expected in the written document. Zero means that no row reached into the
    // range, in which case the table itself has to vanish as well.
    int rows;
  } cases[] = {
      {"both markers in rows of the table", p("x") + table({row({"#XS%"}), detail, row({"#XF%"})}) + p("y"),
       "%NO\r%MN\r", 1},
      {"a header row above and a row below",
       table({head, row({"#XS%"}), detail, detail, row({"#XF%"}), tail}), "%NO\r%MN\r%NO\r%MN\r", 2},
      {"start marker's row with text after the marker",
       table({head, row({"#XS%", "first"}), detail, row({"#XF%"})}), "\rfirst\r%NO\r%MN\r", 2},
      {"end marker's row with text before the marker",
       table({row({"#XS%"}), detail, row({"last", "#XF%"}), tail}), "%NO\r%MN\rlast\r\r", 2},
      {"start marker in the last row, the body after", table({head, row({"#XS%"})}) + p("body") + p("#XF%"),
       "body\r", 0},
      {"end marker in the first row, the body before", p("#XS%") + p("body") + table({row({"#XF%"}), tail}),
       "body\r", 0},
      {"rows in content controls",
       table({sdt(head + row({"#XS%"})), sdt(detail + row({"#XF%"})), tail}), "%NO\r%MN\r", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray xml = copiedRange(c.body, c.text);
    EXPECT_EQ(xml.count("<w:tr>"), c.rows) << xml.constData();
    // An empty table is not valid in the format, so a table whose rows are all cut away must not
    // leave its shell behind.
    EXPECT_EQ(xml.count("<w:tbl>"), c.rows ? 1 : 0) << xml.constData();
    EXPECT_FALSE(xml.contains("#XS%") || xml.contains("#XF%") || xml.contains("No<") || xml.contains("sum<"))
        << xml.constData();
    // Equal counts mean that each control in the result begins directly with a row. A control
    // whose rows were all cut away would raise the first count but not the second.
    EXPECT_EQ(xml.count("<w:sdtContent>"), xml.count("<w:sdtContent><w:tr>")) << xml.constData();
  }
}

// The block is only what lies between the markers, however deep they sit: text before the start marker or after
// the end marker in their cell, the cells beside it, the rows and cells around a nested table holding them all stay
// behind, and nothing between the markers is lost.
TEST_F(WordDocumentTest, ARangeIsOnlyWhatLiesBetweenItsMarkersInCellsAndNestedTables) {
  auto cell = [](const QString& inner) { return "<w:tc>" + inner + "</w:tc>"; };
  auto tr = [](const QString& cells) { return "<w:tr>" + cells + "</w:tr>"; };
  auto sdt = [](const QString& inner) { return "<w:sdt><w:sdtPr/><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>"; };
  // The usual layout of one detail row between two marker rows, reused inside an outer cell. With
  // both markers inside this table, nothing of the table around it may come along.
  const QString markedRows = table({row({"#XS%"}), row({"%NO", "%MN"}), row({"#XF%"})});
  struct Case {
    const char* what;
    QString body;
    QString text;
    // Tables and rows expected in the result. When both markers are paragraphs of one cell, the
    // cell is merely the place where the range lies, so its paragraphs come without row or table
    // and both numbers are 0.
    int tables, rows;
  } cases[] = {
      {"markers as paragraphs of one cell",
       table({tr(cell(p("前文") + p("#XS%") + p("%NO %MN") + p("#XF%") + p("後文")))}), "%NO %MN\r", 0, 0},
      {"markers and detail in the middle cell of a row",
       table({tr(cell(p("左")) + cell(p("#XS%") + p("%NO %MN") + p("#XF%")) + cell(p("右")))}), "%NO %MN\r", 0, 0},
      {"markers in a content control in a cell",
       table({tr(cell(p("前文") + sdt(p("#XS%") + p("%NO %MN") + p("#XF%")) + p("後文")))}), "%NO %MN\r", 0, 0},
      {"markers in rows of a nested table", table({tr(cell(markedRows + p("")))}), "%NO\r%MN\r", 1, 1},
      {"a nested table in the middle row of an outer table",
       table({row({"上"}), tr(cell(p("前文") + markedRows + p("後文"))), row({"下"})}), "%NO\r%MN\r", 1, 1},
      {"text before a nested table holding the start marker",
       table({tr(cell(p("前文") + table({row({"#XS%"})}) + p("%NO %MN")) + cell(p("z")))}) + p("#XF%"),
       "%NO %MN\rz\r", 1, 1},
      {"text after a nested table holding the end marker",
       p("#XS%") + p("mid") +
           table({tr(cell(p("c")) + cell(p("a") + table({row({"b"}), row({"#XF%"}), row({"下"})}) + p("後文")))}) +
           p("after"),
       "mid\rc\ra\rb\r\r", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the last case "mid", "c", "a" and "b" add a CR each. The fifth belongs to an empty
    // paragraph after the nested table: the cell's own closing text lies behind the end marker and
    // is cut off, yet the cell must not end with a table.
    const QByteArray xml = copiedRange(c.body, c.text);
    EXPECT_EQ(xml.count("<w:tbl>"), c.tables) << xml.constData();
    EXPECT_EQ(xml.count("<w:tr>"), c.rows) << xml.constData();
    // The words around the markers are Japanese and occur nowhere in the expected texts, so a
    // plain search of the XML is enough to show that none of the surrounding cells leaked in.
    for (const char* outside : {"#XS%", "#XF%", "前文", "後文", "左", "右", "上", "下"})
      EXPECT_FALSE(xml.contains(outside)) << outside << " in " << xml.constData();
    EXPECT_FALSE(xml.contains("</w:tbl></w:tc>")) << xml.constData();
  }
}

// A marker's row whose other cells hold nothing but empty paragraphs brings nothing: the common layout of markers in
// rows of their own, the other cells left empty, gives exactly the rows between them. A row keeps its cells when
// anything a reader sees stands in them beside the marker: text, a tab, a drawing, a field.
TEST_F(WordDocumentTest, AMarkersRowOfEmptyCellsBringsNothing) {
  auto tr = [](const QString& cells) { return "<w:tr>" + cells + "</w:tr>"; };
  auto tc = [](const QString& inner) { return "<w:tc>" + inner + "</w:tc>"; };
  const QString detail = row({"%NO", "%MP %MT", "%MN", "%MX"});
  // A table with one row of two blank cells. Nested in a cell beside a marker it must still count
  // as nothing to see, so the check for emptiness has to look into nested tables as well.
  const QString nestedEmpty = table({row({"", ""})});
  struct Case {
    const char* what;
    QString body;
    QString text;
    // Rows expected for a single copy of the block. The test inserts the block twice, so the
    // written document has to hold double this number.
    int rows;
  } cases[] = {
      {"marker rows with empty cells after the markers",
       table({row({"No", "種別", "名", "説明"}), row({"#XS%", "", "", ""}), detail, row({"#XF%", "", "", ""})}),
       "%NO\r%MP %MT\r%MN\r%MX\r", 1},
      {"end marker in the last cell, empty cells before it",
       table({row({"#XS%", "", "", ""}), detail, row({"", "", "", "#XF%"})}), "%NO\r%MP %MT\r%MN\r%MX\r", 1},
      {"start marker's cell with empty paragraphs after the marker, a cell holding an empty nested table",
       table({tr(tc(p("#XS%") + "<w:p/><w:p><w:r><w:t></w:t></w:r></w:p>") + tc(nestedEmpty + "<w:p/>") +
                 tc("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"b\"/><w:bookmarkEnd w:id=\"1\"/></w:p>") + tc("<w:p/>")),
              detail, row({"#XF%", "", "", ""})}),
       "%NO\r%MP %MT\r%MN\r%MX\r", 1},
      {"a tab beside the start marker",
       table({tr(tc(p("#XS%")) + tc("<w:p><w:r><w:tab/></w:r></w:p>") + tc("<w:p/>") + tc("<w:p/>")), detail,
              row({"#XF%", "", "", ""})}),
       "\r\t\r\r\r%NO\r%MP %MT\r%MN\r%MX\r", 2},
      {"a field before the end marker",
       table({row({"#XS%", "", "", ""}), detail,
              tr(tc("<w:p><w:fldSimple w:instr=\"PAGE\"/></w:p>") + tc("<w:p/>") + tc("<w:p/>") + tc(p("#XF%")))}),
       "%NO\r%MP %MT\r%MN\r%MX\r\r\r\r\r", 2},
      {"a drawing beside the start marker",
       table({tr(tc(p("#XS%")) + tc("<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/"
                                    "drawingml/2006/wordprocessingDrawing\"><wp:docPr id=\"3\" name=\"pic\"/>"
                                    "</wp:inline></w:drawing></w:r></w:p>") + tc("<w:p/>") + tc("<w:p/>")),
              detail, row({"#XF%", "", "", ""})}),
       "\r\r\r\r%NO\r%MP %MT\r%MN\r%MX\r", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The heading pair stands in the same document as the table under test, as both blocks would
    // in a real format. It puts a plain paragraph in front of the items, so the first item starts
    // a table and does not continue an earlier one.
    Document doc = load(write("t.docx", p("#HS%") + p("head") + p("#HF%") + p("#ZS%") + c.body + p("#ZF%")));
    auto b = doc.range("#XS%", "#XF%");
    ASSERT_TRUE(b);
    // A marker row that stays gives one CR for each blank cell. In the tab case the emptied marker
    // cell, the tab cell and two blank cells read "\r\t\r\r\r" ahead of the detail row.
    EXPECT_EQ(b->text(), c.text);
    // Two items after a heading: the detail table holds the item rows only.
    Document target = Document::createFrom(doc);
    target.insertBlock(*doc.range("#HS%", "#HF%"));
    target.insertBlock(*b);
    target.insertBlock(*b);
    const QByteArray xml = roundTrip(target).partXml("word/document.xml");
    EXPECT_EQ(xml.count("<w:tr>"), 2 * c.rows) << xml.constData();
    // The second copy joins the table the first one opened, so two insertions give one table. This
    // would fail if a marker row left an empty paragraph or a second table between the copies.
    EXPECT_EQ(xml.count("<w:tbl>"), 1) << xml.constData();
    EXPECT_FALSE(xml.contains("#XS%") || xml.contains("#XF%") || xml.contains("説明")) << xml.constData();
    EXPECT_FALSE(xml.contains("</w:tbl></w:tc>")) << xml.constData();
  }
}

// A section break between the markers is part of the range: every copy of it closes a section there, with the
// format's page setup for that section, and the body's own section properties stay last. A section's header
// reference stays only where its part is the same one (a target made from the format's document); a break in a
// table cell, which the word processor does not have, goes.
TEST_F(WordDocumentTest, ASectionBreakInARangeComesWithEveryCopy) {
  // The break paragraph has text of its own, "end", so its place can be followed in the plain
  // text. The header reference borrows the fixture's rId9; the test cares only whether the
  // reference is kept or dropped.
  const QString brk = "<w:p><w:pPr>" +
                      sect(16838, 11906, "<w:headerReference w:type=\"default\" r:id=\"rId9\"/><w:type w:val=\"nextPage\"/>") +
                      "</w:pPr><w:r><w:t>end</w:t></w:r></w:p>";
  // The size of 100 by 200 is used nowhere else in the test, so searching for that width later
  // shows whether this section setup came through. The cell's text has to arrive even though its
  // break does not.
  const QString cellBreak = "<w:tbl><w:tblPr/><w:tr><w:tc><w:p><w:pPr>" + sect(100, 200) +
                            "</w:pPr><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  Document doc = load(write("t.docx", p("#DS%") + p("%NO") + brk + p("#DF%") + p("#CS%") + cellBreak + p("#CF%") +
                                          sect(11906, 16838)));
  auto d = doc.range("#DS%", "#DF%");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->text(), QString("%NO\rend\r"));
  Document other = load(write("other.docx", p("") + sect(11906, 16838)));
  // The two targets differ only in where they come from. Relationship ids mean something just
  // within their own package: an rId9 copied into another document would name whatever that
  // document keeps under the same id.
  for (bool sameOrigin : {true, false}) {
    SCOPED_TRACE(sameOrigin ? "a target made from the format" : "an existing target");
    Document target = sameOrigin ? Document::createFrom(doc) : Document::createFrom(other);
    for (int i = 1; i <= 2; ++i) {
      // A fresh copy for each item, since the replacement uses up the key. Both copies carry the
      // section break along.
      Block item = *d;
      item.replaceAll("%NO", QString("item%1").arg(i));
      target.insertBlock(item);
    }
    target.insertBlock(*doc.range("#CS%", "#CF%"));
    Document back = roundTrip(target);
    EXPECT_EQ(back.text(), QString("item1\rend\ritem2\rend\rcell\r\r"));
    const QByteArray xml = back.partXml("word/document.xml");
    // Two breaks from the two items and the body's own setup make three. A fourth would mean that
    // the break inside the table cell had been kept.
    EXPECT_EQ(xml.count("<w:sectPr>"), 3) << xml.constData();
    EXPECT_EQ(xml.count("<w:pPr><w:sectPr>"), 2) << xml.constData();
    // The second search starts one character after the first hit, otherwise it would find the same
    // break again. The order tested next puts each item before the break that closes its section.
    const qsizetype first = xml.indexOf("<w:pPr><w:sectPr>"), second = xml.indexOf("<w:pPr><w:sectPr>", first + 1);
    EXPECT_TRUE(xml.indexOf("item1") < first && first < xml.indexOf("item2") && xml.indexOf("item2") < second);
    EXPECT_TRUE(xml.mid(first, 200).contains("w:w=\"16838\" w:h=\"11906\""));
    EXPECT_FALSE(xml.contains("w:w=\"100\"")) << xml.constData();
    // The body's section properties close the body.
    EXPECT_GT(xml.lastIndexOf("<w:sectPr>"), xml.lastIndexOf("</w:p>")) << xml.right(300).constData();
    EXPECT_TRUE(xml.trimmed().endsWith("</w:sectPr></w:body></w:document>")) << xml.right(300).constData();
    EXPECT_EQ(xml.count("<w:headerReference"), sameOrigin ? 2 : 0) << xml.constData();
    // The picture behind rId9 must not be copied in on account of the header reference, whether
    // that reference stays or goes.
    EXPECT_EQ(back.partXml("word/_rels/document.xml.rels").count("media/vyx"), 0);
  }
}

TEST_F(WordDocumentTest, RowBlocksContinueTheTableBeforeTheCursor) {
  const QString path = write("t.docx", p("#HS%") + table({row({"No", "Name"})}) + p("#HF%") + p("#DS%") +
                                           table({row({"%NO", "%MN"})}) + p("#DF%"));
  Document doc = load(path);
  // Heading and detail are two separate tables in the format. They become one only through
  // insertion: a block that consists of rows goes on with the table standing right before the
  // cursor.
  Block head = *doc.range("#HS%", "#HF%"), detail = *doc.range("#DS%", "#DF%");
  Document target = Document::createFrom(doc);
  target.insertBlock(head);
  for (int i = 1; i <= 3; ++i) {
    Block r = detail;
    r.replaceAll("%NO", QString::number(i));
    r.replaceAll("%MN", QString("M%1").arg(i));
    target.insertBlock(r);
  }
  const QByteArray xml = roundTrip(target).partXml("word/document.xml");
  EXPECT_EQ(xml.count("<w:tbl>"), 1);
  // The heading row and three detail rows. Together with the single table above, this shows that
  // no insertion opened a table of its own.
  EXPECT_EQ(xml.count("<w:tr>"), 4);
  EXPECT_TRUE(xml.indexOf("M1") < xml.indexOf("M2") && xml.indexOf("M2") < xml.indexOf("M3"));
  // A detail row in a content control continues the table too, in its control.
  const QString wrapped = "<w:sdt><w:sdtPr/><w:sdtContent>" + row({"%NO", "%MN"}) + "</w:sdtContent></w:sdt>";
  Document boxed = load(write("t2.docx", p("#HS%") + table({row({"No", "Name"})}) + p("#HF%") + p("#DS%") +
                                             table({wrapped}) + p("#DF%")));
  Document second = Document::createFrom(boxed);
  second.insertBlock(*boxed.range("#HS%", "#HF%"));
  second.insertBlock(*boxed.range("#DS%", "#DF%"));
  second.insertBlock(*boxed.range("#DS%", "#DF%"));
  const QByteArray boxedXml = roundTrip(second).partXml("word/document.xml");
  EXPECT_EQ(boxedXml.count("<w:tbl>"), 1);
  EXPECT_EQ(boxedXml.count("<w:sdtContent><w:tr>"), 2) << boxedXml.constData();
  // roundTrip() takes the target as const, so the same document can be saved a second time and
  // must read the same. The heading's two cells and two detail rows are followed by the target's
  // closing paragraph.
  EXPECT_EQ(roundTrip(second).text(), QString("No\rName\r%NO\r%MN\r%NO\r%MN\r\r"));
}

TEST_F(WordDocumentTest, SectionBreaksStartNewPagesWithTheFormatsPageSetup) {
  // In this format a section's setup stands at its end. The landscape setup in the middle
  // paragraph therefore governs the stretch with the A pair before it, and the setup at the end of
  // the body governs the B pair.
  const QString path = write("t.docx",
                             p("#AS%") + p("portrait") + p("#AF%") +
                                 "<w:p><w:pPr>" + sect(16838, 11906, "<w:titlePg/>") + "</w:pPr></w:p>" +
                                 p("#BS%") + p("other") + p("#BF%") + sect(11906, 16838),
                             "", true, "<w:mirrorMargins/>");
  Document doc = load(path);
  Block a = *doc.range("#AS%", "#AF%"), b = *doc.range("#BS%", "#BF%");
  Document target = Document::createFrom(doc);
  // The format's content is not taken over, and the closing paragraph a new target already has
  // does not count as content. Only the insertion below makes the document non-empty.
  EXPECT_TRUE(target.isEmpty());
  // The page setup is applied to the section being written, so the order matters: set up the first
  // section, fill it, break, then set up the next. Applied after the break, the first format's
  // size would land on the wrong section.
  target.applyPageSetup(a);
  target.insertBlock(a);
  EXPECT_FALSE(target.isEmpty());
  target.insertSectionBreakNextPage();
  target.applyPageSetup(b);
  target.insertBlock(b);
  Document back = roundTrip(target);
  const QByteArray xml = back.partXml("word/document.xml");
  // The first section (closed by the break paragraph) is landscape with a title page; the last is portrait.
  const qsizetype brk = xml.indexOf("<w:pPr><w:sectPr>");
  // indexOf gives -1 when nothing is found, and the checks below measure from this position. Hence
  // the fatal form: without the break the comparisons would say nothing.
  ASSERT_GT(brk, 0);
  EXPECT_LT(xml.indexOf("portrait"), brk);
  EXPECT_GT(xml.indexOf("other"), brk);
  EXPECT_TRUE(xml.mid(brk, 200).contains("w:w=\"16838\" w:h=\"11906\""));
  EXPECT_TRUE(xml.mid(brk, 400).contains("<w:titlePg/>"));
  const QByteArray last = xml.mid(xml.lastIndexOf("<w:sectPr>"));
  // The new section starts on a new page (no start type is a new page) and takes the second format's size.
  EXPECT_TRUE(last.contains("<w:sectPr><w:pgSz w:w=\"11906\"")) << last.constData();
  // The title page flag belongs to the first format only. The setup of the new section must
  // replace the earlier one entirely and not just its page size.
  EXPECT_FALSE(last.contains("titlePg"));
  EXPECT_TRUE(back.partXml("word/settings.xml").contains("<w:zoom w:percent=\"100\"/><w:mirrorMargins/>"));
}

TEST_F(WordDocumentTest, AnExistingTargetGetsTheStylesNumberingAndPicturesItLacks) {
  // The paragraph names only Title2, which is based on Base, so Base can reach the target only
  // when the basedOn link is followed. The same paragraph uses list 1 and embeds the picture
  // behind rId9, which covers styles, numbering and pictures in one block.
  const QString tpl = write(
      "t.docx",
      p("#XS%") +
          "<w:p><w:pPr><w:pStyle w:val=\"Title2\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
          "</w:pPr><w:r><w:t>listed</w:t></w:r><w:r><w:drawing><wp:inline xmlns:wp=\"x\"><wp:docPr id=\"7\"/>"
          "<a:blip xmlns:a=\"y\" r:embed=\"rId9\"/></wp:inline></w:drawing></w:r></w:p>" +
          p("#XF%"),
      "<w:style w:type=\"paragraph\" w:styleId=\"Title2\"><w:basedOn w:val=\"Base\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:name w:val=\"Base\"/></w:style>");
  // Without the extra styles and the numbering part, this document has nothing that the block
  // refers to except the Normal style and a logo of its own.
  const QString existing = write("e.docx", p("earlier text") + sect(11906, 16838), "", false);
  Document doc = load(tpl);
  Document target = load(existing);
  EXPECT_FALSE(target.isEmpty());
  target.setCursorAtEnd();
  target.insertBlock(*doc.range("#XS%", "#XF%"));
  target.insertBlock(*doc.range("#XS%", "#XF%"));
  Document back = roundTrip(target);
  EXPECT_EQ(back.text(), QString("earlier text\rlisted\rlisted\r\r"));  // after the text, before the last mark
  const QByteArray st = back.partXml("word/styles.xml");
  EXPECT_TRUE(st.contains("w:styleId=\"Title2\"") && st.contains("w:styleId=\"Base\""));
  // The block goes in twice, so the style must be looked up before it is added. Two styles with
  // the same id would make the reference ambiguous.
  EXPECT_EQ(st.count("w:styleId=\"Title2\""), 1);
  const QByteArray num = back.partXml("word/numbering.xml");
  EXPECT_EQ(num.count("<w:num "), 1);  // one list, shared by both copies
  EXPECT_TRUE(back.partXml("[Content_Types].xml").contains("/word/numbering.xml"));
  const QByteArray rels = back.partXml("word/_rels/document.xml.rels");
  EXPECT_EQ(rels.count("media/vyx"), 1);
  // The logo arrives under a new name with its bytes unchanged. The target already has a logo.png
  // of its own, and a fresh name keeps the two from colliding.
  EXPECT_EQ(back.partXml("word/media/vyx1.png"), QByteArray("\x89PNG-logo", 9));
}

// A comments part of one comment (id 1), with its relationship and content type.
void addComments(ZipParts& parts) {
  parts.put("word/comments.xml", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:comments xmlns:w=\"") + kW +
                                     "\"><w:comment w:id=\"1\" w:author=\"a\"><w:p><w:r><w:t>note</w:t></w:r></w:p>"
                                     "</w:comment></w:comments>");
  parts.put("word/_rels/comments.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
  // The entry is edited in place through a reference, so the standard parts must already be in the
  // package. Putting the new element in front of the closing tag keeps whatever is listed there.
  QByteArray& rels = parts.data["word/_rels/document.xml.rels"];
  rels.replace("</Relationships>",
               "<Relationship Id=\"rId7\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
               "Target=\"comments.xml\"/></Relationships>");
  QByteArray& types = parts.data["[Content_Types].xml"];
  types.replace("</Types>",
                "<Override PartName=\"/word/comments.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/></Types>");
}

// The ids of the tracked changes in a document part, in document order.
QStringList changeIds(const QByteArray& xml) {
  QStringList ids;
  // The id has to be the first attribute after the tag name for this to match, both in the bodies
  // the tests write and in the saved output. Insertions and deletions are gathered together, as
  // their ids must not clash with each other either.
  static const QRegularExpression re("<w:(?:ins|del) w:id=\"(\\d+)\"");
  for (auto it = re.globalMatch(QString::fromUtf8(xml)); it.hasNext();) ids << it.next().captured(1);
  return ids;
}

// Bookmarks and comments of the format-definition document stay behind: a new target takes neither them nor the
// comments part, an existing one keeps its own; tracked changes of a block take fresh ids at each insertion, and
// paragraph ids are left to the word processor, so every id stays unique in the written document.
TEST_F(WordDocumentTest, TheFormatsBookmarksAndCommentsStayBehindAndEveryIdStaysUnique) {
  // One block with everything that carries an id: a bookmark (0), a comment (1), two tracked
  // changes (5 and 6), a content control (42) and paragraph ids. Inserting it twice unchanged
  // would repeat each of them.
  const QString block =
      "<w:p w14:paraId=\"1A2B3C4D\" w14:textId=\"77777777\"><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/>"
      "<w:commentRangeStart w:id=\"1\"/><w:r><w:t>kept</w:t></w:r><w:commentRangeEnd w:id=\"1\"/>"
      "<w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:commentReference w:id=\"1\"/></w:r>"
      "<w:bookmarkEnd w:id=\"0\"/></w:p>"
      "<w:p><w:ins w:id=\"5\" w:author=\"a\"><w:r><w:t>added</w:t></w:r></w:ins>"
      "<w:del w:id=\"6\" w:author=\"a\"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>"
      "<w:sdt><w:sdtPr><w:id w:val=\"42\"/></w:sdtPr><w:sdtContent><w:p><w:r><w:t>field</w:t></w:r></w:p>"
      "</w:sdtContent></w:sdt>";
  const QString tpl = write("t.docx", p("#XS%") + block + p("#XF%") + sect(11906, 16838), "", true, "", addComments);
  Document doc = load(tpl);
  auto b = doc.range("#XS%", "#XF%");
  ASSERT_TRUE(b);

  Document fresh = Document::createFrom(doc);
  fresh.insertBlock(*b);
  fresh.insertBlock(*b);
  Document back = roundTrip(fresh);
  const QByteArray xml = back.partXml("word/document.xml");
  // The last entry, with its trailing space, matches the id element of a content control and not
  // the attribute of the same name, which the tracked changes still need. Leaving that element out
  // keeps two copies of the control from sharing id 42.
  for (const char* gone : {"bookmarkStart", "bookmarkEnd", "commentRange", "commentReference", "CommentReference",
                           "w14:paraId", "w14:textId", "<w:id "})
    EXPECT_FALSE(xml.contains(gone)) << gone;
  EXPECT_EQ(back.text().count("kept"), 2);
  EXPECT_EQ(back.text().count("field"), 2);
  QStringList ids = changeIds(xml);
  // An insertion and a deletion in each of the two copies. Putting the ids into a set afterwards
  // drops repeats, so its size stays at 4 only when they all differ.
  ASSERT_EQ(ids.size(), 4);
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 4);
  // Taking out the comment marks alone would leave a part that nothing refers to. The part, its
  // own relationships, the relationship to it and its content type all have to go together.
  EXPECT_TRUE(back.partXml("word/comments.xml").isEmpty());
  EXPECT_TRUE(back.partXml("word/_rels/comments.xml.rels").isEmpty());
  EXPECT_FALSE(back.partXml("word/_rels/document.xml.rels").contains("comments"));
  EXPECT_FALSE(back.partXml("[Content_Types].xml").contains("comments"));

  // An existing document keeps its own bookmark and comment; what comes in takes ids beside theirs.
  const QString own = write("own.docx",
                            "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Mine\"/><w:commentRangeStart w:id=\"1\"/>"
                            "<w:r><w:t>mine</w:t></w:r><w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference "
                            "w:id=\"1\"/></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>" +
                                p("end"),
                            "", true, "", addComments);
  // Here the target is a loaded document with a bookmark 0 and a comment 1 of its own, the same
  // numbers the block uses. Cleaning must therefore touch only the incoming block and not the
  // document it goes into.
  Document target = load(own);
  target.setCursorAtEnd();
  target.insertBlock(*b);
  Document mine = roundTrip(target);
  const QByteArray x = mine.partXml("word/document.xml");
  EXPECT_EQ(x.count("<w:bookmarkStart w:id=\"0\" w:name=\"Mine\""), 1);
  EXPECT_EQ(x.count("<w:bookmarkStart"), 1);
  EXPECT_EQ(x.count("<w:commentReference w:id=\"1\""), 1);
  EXPECT_EQ(x.count("<w:commentReference"), 1);
  ids = changeIds(x);
  ASSERT_EQ(ids.size(), 2);
  EXPECT_NE(ids[0], ids[1]);
  // 0 and 1 are already taken by the document's bookmark and comment, so the new ids have to start
  // above them.
  for (const QString& id : ids) EXPECT_GT(id.toInt(), 1) << id.toStdString();
  EXPECT_TRUE(mine.partXml("word/comments.xml").contains("note"));
  EXPECT_TRUE(mine.partXml("word/_rels/document.xml.rels").contains("comments.xml"));
}

TEST_F(WordDocumentTest, TheCursorBookmarkAndLegacyFilesAreRecognised) {
  const QString path = write("c.docx", p("before") +
                                           "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"VyxInsert\"/><w:r><w:t>here</w:t>"
                                           "</w:r></w:p>" +
                                           table({"<w:tr><w:tc><w:p><w:bookmarkStart w:id=\"1\" w:name=\"InCell\"/>"
                                                  "</w:p></w:tc></w:tr>"}));
  Document target = load(path);
  // The three outcomes are kept apart because a bookmark inside a table cell does exist yet is not
  // reported as a place to insert at. The one that can be used is asked for last, so the cursor
  // stands there when the block goes in.
  EXPECT_EQ(target.setCursorAtBookmark("InCell"), Document::Anchor::InTable);
  EXPECT_EQ(target.setCursorAtBookmark("Nothing"), Document::Anchor::Missing);
  EXPECT_EQ(target.setCursorAtBookmark("VyxInsert"), Document::Anchor::Found);
  const QString tpl = write("t.docx", p("#XS%") + p("new") + p("#XF%"));
  Document doc = load(tpl);
  target.insertBlock(*doc.range("#XS%", "#XF%"));
  // The block goes in front of the paragraph holding the bookmark, and that paragraph keeps its
  // text.
  EXPECT_TRUE(roundTrip(target).text().startsWith("before\rnew\rhere\r"));

  QFile legacy(dir.filePath("old.doc"));
  ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
  // These eight bytes are the whole file. They have to be enough for the special status, so
  // nothing further of the old format needs to be present or readable.
  legacy.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  legacy.close();
  Document::OpenStatus status = Document::OpenStatus::Ok;
  EXPECT_FALSE(Document::open(legacy.fileName(), &status));
  EXPECT_EQ(status, Document::OpenStatus::LegacyBinary);
  // The status variable is reused on purpose without a reset. Each call expects a value other than
  // the one before, so an outcome that was not written would show up as a failure.
  EXPECT_FALSE(Document::open(dir.filePath("none.docx"), &status));
  EXPECT_EQ(status, Document::OpenStatus::Missing);
  QFile junk(dir.filePath("junk.docx"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a zip");
  junk.close();
  EXPECT_FALSE(Document::open(junk.fileName(), &status));
  EXPECT_EQ(status, Document::OpenStatus::Unreadable);
}

TEST_F(WordDocumentTest, UnknownPartsSurviveAndASaveNeverLeavesAPartialFile) {
  ZipParts parts;
  const QString path = write("t.docx", p("#XS%") + p("x") + p("#XF%"));
  auto read = vb::word::readZip(path, nullptr);
  ASSERT_TRUE(read);
  // The part belongs to nothing the document layer works with: it has no relationship and no
  // override. It must still survive the loading, the copying into a new target and the saving.
  read->put("customXml/item1.xml", "<x/>");
  ASSERT_TRUE(vb::word::writeZip(path, *read, nullptr));
  Document doc = load(path);
  Document target = Document::createFrom(doc);
  Document back = roundTrip(target);
  EXPECT_EQ(back.partXml("customXml/item1.xml"), QByteArray("<x/>"));
  // The target folder does not exist, so the save must report failure. The check that follows uses
  // the temporary name, the final one with ".partial" added, to see that nothing was left there
  // either.
  EXPECT_FALSE(target.save(dir.filePath("missing/folder/out.docx")));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/out.docx.partial")));
}

TEST_F(WordDocumentTest, NestingTooDeepToWalkIsRefusedWithItsReasonAndRealNestingOpens) {
  const auto nested = [](const QString& open, const QString& inner, const QString& close, int levels) {
    return open.repeated(levels) + inner + close.repeated(levels);
  };
  // The first two cases nest far beyond real documents, one inside a paragraph and one at body
  // level. The third stacks 50 controls of two elements and 21 tables of three, 100 + 63 = 163
  // levels around the paragraph, and has to open, so the limit must lie above that.
  const struct {
    const char* name;
    QString body;
    bool opens;
  } cases[] = {
      {"80 000 levels inside a paragraph",
       "<w:p>" + nested("<w:hyperlink>", "<w:r><w:t>#R01HS%</w:t></w:r>", "</w:hyperlink>", 80000) + "</w:p>", false},
      {"40 000 content controls", nested("<w:sdt>", p("#R01HS%"), "</w:sdt>", 40000), false},
      {"content controls and tables as deep as real documents nest them",
       nested("<w:sdt><w:sdtContent>", nested("<w:tbl><w:tr><w:tc>", p("#R01HS%"), "</w:tc></w:tr></w:tbl>", 21),
              "</w:sdtContent></w:sdt>", 50),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = write("deep.docx", c.body);
    // Endless repetition compresses extremely well, so these packages stay small on disk. That
    // rules out file size as the ground for refusing them; only the depth can be.
    EXPECT_LT(QFileInfo(path).size(), 64 * 1024);
    Document::OpenStatus status = Document::OpenStatus::Ok;
    QString error;
    const auto doc = Document::open(path, &status, &error);
    if (c.opens) {
      ASSERT_TRUE(doc) << error.toStdString();
      EXPECT_TRUE(doc->text().contains("#R01HS%"));
    } else {
      EXPECT_FALSE(doc);
      EXPECT_EQ(status, Document::OpenStatus::Unreadable);
      // Unreadable covers many causes, so the message has to name this one. The wording is part of
      // what is tested.
      EXPECT_TRUE(error.contains("levels deep")) << error.toStdString();
    }
  }
}

TEST_F(WordDocumentTest, PartsClaimingOrHoldingMoreThanTheLimitAreRefusedBeforeTheyAreInflated) {
  using vyxtest::ZipEntry;
  const quint64 mib = quint64(1) << 20;
  // An entry is given as its name, its content, a number of zero bytes to hold and, when it should
  // lie, the size it claims. The claim of 200 MB fails for holding too little and the 257 MB of
  // zeros for being too large, which places the limit between the two.
  const struct {
    const char* name;
    ZipEntry entry;
    const char* reason;  // empty: read whole
  } cases[] = {
      {"an honest small part", {"word/document.xml", "<x/>", 0, {}}, ""},
      {"a part claiming 2^62 bytes", {"word/document.xml", "<x/>", 0, quint64(1) << 62}, "too large"},
      {"a part claiming 200 MB but holding four bytes", {"word/document.xml", "<x/>", 0, 200 * mib}, "less than"},
      {"a part truly holding 257 MB of zeros", {"word/media/bomb.bin", "", 257 * mib, {}}, "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath("forged.docx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(vyxtest::forgedZip({c.entry}));
    f.close();
    // Even the part with 257 MB of zeros packs into less than 2 MB. The refusal therefore has to
    // come from the size of the content and cannot rest on the size of the file.
    EXPECT_LT(QFileInfo(path).size(), qint64(2 * mib));
    QString error;
    const auto parts = vb::word::readZip(path, &error);
    // The honest entry shows that the forged packages are readable as such. It stops here because
    // one lone part makes no document, so opening it as one would prove nothing.
    if (!*c.reason) {
      ASSERT_TRUE(parts) << error.toStdString();
      EXPECT_EQ(parts->data.value(QString::fromUtf8(c.entry.name)), c.entry.data);
      continue;
    }
    EXPECT_FALSE(parts);
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    // The same package must be turned away through the document layer as well, with a status and
    // not merely an empty result.
    Document::OpenStatus status = Document::OpenStatus::Ok;
    EXPECT_FALSE(Document::open(path, &status));
    EXPECT_EQ(status, Document::OpenStatus::Unreadable);
  }
}

TEST_F(WordDocumentTest, ADamagedPartOrSomethingThatIsNoDocumentIsRefusedAndNeverWrittenThrough) {
  const auto parts = vb::word::readZip(write("t.docx", p("#XS%") + p("本文") + p("#XF%")), nullptr);
  ASSERT_TRUE(parts);
  QList<vyxtest::ZipEntry> entries;
  // The entries are rebuilt from a package that was written properly, in its original order, so
  // that a single flipped byte is the only difference from a file that opens.
  for (const QString& name : parts->order) entries.append({name.toUtf8(), parts->data[name], 0, {}});
  // The first round names no part and has to open. It is the control for the others: without it a
  // fault in the rebuilt package could pass for a detected damage.
  for (const char* damaged : {"", "word/document.xml", "word/styles.xml"}) {
    SCOPED_TRACE(damaged);
    const QString path = dir.filePath("damaged.docx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(vyxtest::zipWithFlippedByte(entries, damaged));
    f.close();
    QString error;
    Document::OpenStatus status = Document::OpenStatus::Ok;
    const auto doc = Document::open(path, &status, &error);
    if (!*damaged) {
      EXPECT_TRUE(doc) << error.toStdString();
      continue;
    }
    EXPECT_FALSE(doc);
    EXPECT_EQ(status, Document::OpenStatus::Unreadable);
    // The message has to name the part that is damaged, so that the reader learns more than that
    // the file as a whole is unreadable.
    EXPECT_TRUE(error.contains(QString::fromLatin1(damaged))) << error.toStdString();
  }

  vyxtest::HostileFolder h;
  const Document doc = load(dir.filePath("t.docx"));
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    const char* what = vyxtest::hostileName(kind);
    const QString path = h.put(kind, QStringLiteral("報告書.docx"));
    // Opening some of these kinds can wait forever; a FIFO without a writer blocks its reader. The
    // call therefore runs under a limit, with 0 standing for a refusal and 1 for a document that
    // opened. The assertion after it is fatal, so the save is not tried on a kind that got past
    // the opening.
    const auto opened = vyxtest::exitCodeWithin([&] { return Document::open(path) ? 1 : 0; }, 20);
    ASSERT_EQ(opened, std::optional<int>(0)) << what;
    QString error;
    EXPECT_FALSE(doc.save(path, &error)) << what;
    // The bytes kept outside the folder must be unchanged: a save that followed a link would have
    // written over them even if it reported failure afterwards.
    EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes()) << what;
    // Every kind apart from the FIFO and the directory is a symbolic link. It has to be one still,
    // since replacing the link with a regular file would also have been a write.
    EXPECT_EQ(QFileInfo(path).isSymLink(), kind != vyxtest::Hostile::Fifo && kind != vyxtest::Hostile::Directory)
        << what << ": left in its place";
  }
}

}  // namespace
