// The document layer the document generator drives in place of a word processor's automation: it reads a
// format-definition document (.docx), cuts formatted blocks out of it, fills their placeholders, and builds a real
// .docx target out of them, with sections, page setup, styles, numbering and pictures carried over.
//
// Texts follow the word processor's main story: each paragraph's runs joined and ended by "\r"; a tab is "\t", a
// manual line break "\v". Headers, footers, notes and text boxes are not part of it. Placeholders are matched with
// exact letter case unless the caller asks otherwise, also when the word processor split them over several runs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace vb::word {

struct Package;

// A copy of the elements between two marker paragraphs of a document, with what they need of their document
// (relationships, styles, numbering) and the page setup of the section they lie in.
class Block {
 public:
  Block();
  Block(const Block& other);
  Block& operator=(const Block& other);
  Block(Block&&) noexcept;
  Block& operator=(Block&&) noexcept;
  ~Block();

  // The block's text in the word processor's form.
  QString text() const;
  // Replaces every occurrence of key by value, literally: "\t" becomes a tab, "\r\n" or "\n" a line break, and
  // characters XML cannot carry are dropped. The first run of an occurrence keeps its format. Returns the count.
  // With Qt::CaseInsensitive the key matches in any letter case, as a find without match case does.
  int replaceAll(const QString& key, const QString& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);
  // Replaces the first occurrence of key by an inline picture of the given PNG bytes, sized in pixels (96 dpi).
  bool replaceFirstWithImage(const QString& key, const QByteArray& png, int widthPx, int heightPx,
                             Qt::CaseSensitivity cs = Qt::CaseSensitive);
  // Empties the block: no elements.
  bool isEmpty() const;

 private:
  friend class Document;
  struct Data;
  std::unique_ptr<Data> d;
};

// A .docx document: a format-definition document to read from, or a target to build.
class Document {
 public:
  enum class OpenStatus { Ok, Missing, LegacyBinary, Unreadable };
  enum class Anchor { Found, Missing, InTable };

  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  // Opens a .docx (or .docm: its macros are never run). A binary .doc is refused with LegacyBinary.
  static std::optional<Document> open(const QString& path, OpenStatus* status = nullptr, QString* error = nullptr);
  // A new, empty document with the styles, numbering, theme, fonts, settings and page setup of the given one.
  static Document createFrom(const Document& model);

  // The main story's text.
  QString text() const;
  // The top-level tables whose own text (nested tables left out) holds label: the texts of the first row's
  // second and fourth cells (as cells stand in the XML, paragraphs joined by "\r"), in document order. Content
  // controls and custom XML are looked through as the text is: a table inside one counts as top-level, and a row,
  // cell or paragraph inside one counts where the wrapper stands.
  QList<std::pair<QString, QString>> labelledTables(const QString& label) const;
  // A block cut by two marker paragraphs: the first paragraph of the main story holding startMarker and the first
  // one after it holding endMarker, wherever they lie (in the body, in tables, nested ones too, and in content
  // controls, which are looked through as the body). The block is what lies between the two paragraphs, taken in the
  // deepest body, cell or table holding both. In a body or a cell: the elements between the markers' own, whole; a
  // table holding a marker comes cut to the part after the start marker or before the end marker, rows wholly
  // outside going, the marker's row keeping its cells with the content on the far side of the marker (and the marker)
  // removed, nested tables cut the same way. Markers in rows of one table: a table of the rows reaching into the
  // range, cut the same way. A cell left without a paragraph keeps an empty one; a row left with nothing of the
  // range goes. nullopt when either marker is missing or nothing lies between them.
  std::optional<Block> range(const QString& startMarker, const QString& endMarker) const;

  // Target side. The cursor is a body paragraph: blocks go in front of it.
  bool isEmpty() const;       // no text and no table in the body
  void setCursorAtEnd();      // the last paragraph of the body (one is added after a trailing table)
  Anchor setCursorAtBookmark(const QString& name);  // the paragraph holding the bookmark
  // Inserts a copy of the block at the cursor, bringing in its styles, numbering, pictures and links. When the
  // block starts with a table and a table stands right before the cursor, the block's rows continue that table.
  void insertBlock(const Block& block);
  // Closes the cursor's section with a paragraph before the cursor and starts a new one on a new page.
  void insertSectionBreakNextPage();
  // Gives the cursor's section the page setup of the block's section (size, margins, paper trays, line numbers,
  // start type, first-page header, vertical alignment, endnotes, gutter side, character grid); the
  // document-wide flags (odd and even headers, mirror margins, two pages on one, gutter at top) follow too.
  void applyPageSetup(const Block& from);
  // Writes the document to path (atomically).
  bool save(const QString& path, QString* error = nullptr) const;

  // The current XML of a part ("word/document.xml", "word/styles.xml" ...), for checks; empty when absent.
  QByteArray partXml(const QString& name) const;
  QString path() const;

 private:
  Document();
  std::shared_ptr<Package> p;
};

}  // namespace vb::word
