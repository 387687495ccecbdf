#include "platform/word/word_document.h"

#include "platform/word/zip_parts.h"

#include "platform/scripting/checked_file.h"
#include "platform/scripting/vb_error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

namespace vb::word {

namespace {

// Without the declaration node: a part is written with one declaration of our own.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata_single;
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kImageRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char* const kNumberingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
const char* const kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* const kSettingsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
const char* const kNumberingType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
// What a run of inline text needs declared on the document's root.
const std::pair<const char*, const char*> kNamespaces[] = {
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:r", kRelNs},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"}};
// The order of a section's properties in the schema.
const char* const kSectOrder[] = {"w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr",
                                  "w:type",            "w:pgSz",            "w:pgMar",      "w:paperSrc",
                                  "w:pgBorders",       "w:lnNumType",       "w:pgNumType",  "w:cols",
                                  "w:formProt",        "w:vAlign",          "w:noEndnote",  "w:titlePg",
                                  "w:textDirection",   "w:bidi",            "w:rtlGutter",  "w:docGrid",
                                  "w:printerSettings", "w:sectPrChange"};
const char* const kPageSetup[] = {"w:type",   "w:pgSz",      "w:pgMar",   "w:paperSrc", "w:lnNumType",
                                  "w:vAlign", "w:noEndnote", "w:titlePg", "w:rtlGutter", "w:docGrid"};
// The order of the settings part's children up to the last document-wide flag copied with a page setup.
const char* const kSettingsOrder[] = {
    "w:writeProtection", "w:view", "w:zoom", "w:removePersonalInformation", "w:removeDateAndTime",
    "w:doNotDisplayPageBoundaries", "w:displayBackgroundShape", "w:printPostScriptOverText",
    "w:printFractionalCharacterWidth", "w:printFormsData", "w:embedTrueTypeFonts", "w:embedSystemFonts",
    "w:saveSubsetFonts", "w:saveFormsData", "w:mirrorMargins", "w:alignBordersAndEdges",
    "w:bordersDoNotSurroundHeader", "w:bordersDoNotSurroundFooter", "w:gutterAtTop", "w:hideSpellingErrors",
    "w:hideGrammaticalErrors", "w:activeWritingStyle", "w:proofState", "w:formsDesign", "w:attachedTemplate",
    "w:linkStyles", "w:stylePaneFormatFilter", "w:stylePaneSortMethod", "w:documentType", "w:mailMerge",
    "w:revisionView", "w:trackRevisions", "w:doNotTrackMoves", "w:doNotTrackFormatting", "w:documentProtection",
    "w:autoFormatOverride", "w:styleLockTheme", "w:styleLockQFSet", "w:defaultTabStop", "w:autoHyphenation",
    "w:consecutiveHyphenLimit", "w:hyphenationZone", "w:doNotHyphenateCaps", "w:showEnvelope",
    "w:summaryLength", "w:clickAndTypeStyle", "w:defaultTableStyle", "w:evenAndOddHeaders",
    "w:bookFoldRevPrinting", "w:bookFoldPrinting", "w:bookFoldPrintingSheets",
    "w:drawingGridHorizontalSpacing", "w:drawingGridVerticalSpacing", "w:displayHorizontalDrawingGridEvery",
    "w:displayVerticalDrawingGridEvery", "w:doNotUseMarginsForDrawingGridOrigin",
    "w:drawingGridHorizontalOrigin", "w:drawingGridVerticalOrigin", "w:doNotShadeFormData", "w:noPunctuationKerning",
    "w:characterSpacingControl", "w:printTwoOnOne"};
// The text and block walkers recurse once per level of nesting; real documents stay far below this (a table nested
// in a table adds four levels), and a part nested deeper is refused before anything walks it.
constexpr int kMaxDepth = 512;
const char* const kDocumentFlags[] = {"w:mirrorMargins", "w:gutterAtTop", "w:evenAndOddHeaders", "w:printTwoOnOne"};

bool is(const pugi::xml_node& n, const char* name) { return std::strcmp(n.name(), name) == 0; }

// Whether the nodes below top nest deeper than kMaxDepth levels; found without recursion.
bool tooDeep(const pugi::xml_node& top) {
  int depth = 1;
  for (pugi::xml_node n = top.first_child(); n;) {
    if (depth > kMaxDepth) return true;
    if (n.first_child()) {
      n = n.first_child();
      ++depth;
      continue;
    }
    while (n != top && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == top) break;
    n = n.next_sibling();
  }
  return false;
}

QString qs(const char* s) { return QString::fromUtf8(s); }
std::string ss(const QString& s) { return s.toStdString(); }

QByteArray serialize(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  std::string body = out.str();
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n") +
         QByteArray::fromStdString(body);
}

// Drops the characters XML 1.0 cannot carry (controls other than tab, line feed and carriage return, unpaired
// surrogates, U+FFFE and U+FFFF).
QString xmlSafe(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      out += c;
      out += s.at(++i);
      continue;
    }
    if (c.isSurrogate()) continue;
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != 0x0B) continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
    out += c;
  }
  return out;
}

// One piece of a paragraph's text: a w:t node's text, or one character standing for a tab, break or the like.
struct Seg {
  pugi::xml_node node;
  qsizetype start = 0;
  qsizetype length = 0;
  bool text = false;
};

bool skipped(const pugi::xml_node& n) {
  return is(n, "w:del") || is(n, "w:instrText") || is(n, "w:delText") || is(n, "w:txbxContent") ||
         is(n, "w:pPr") || is(n, "w:rPr") || is(n, "w:fldData") || is(n, "mc:Fallback") || is(n, "w:drawing") ||
         is(n, "w:pict") || is(n, "w:object") || is(n, "w:footnoteReference") || is(n, "w:endnoteReference");
}

void collect(const pugi::xml_node& n, std::vector<Seg>& segs, QString& text) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || skipped(c)) continue;
    if (is(c, "w:t")) {
      const QString t = qs(c.text().get());
      segs.push_back({c, text.size(), t.size(), true});
      text += t;
    } else if (is(c, "w:tab") && is(n, "w:r")) {
      segs.push_back({c, text.size(), 1, false});
      text += u'\t';
    } else if (is(c, "w:br") || is(c, "w:cr")) {
      segs.push_back({c, text.size(), 1, false});
      text += (is(c, "w:br") && qs(c.attribute("w:type").value()) == u"page") ? QChar(0x0C) : QChar(0x0B);
    } else if (is(c, "w:noBreakHyphen")) {
      segs.push_back({c, text.size(), 1, false});
      text += QChar(0x1E);
    } else if (is(c, "w:softHyphen")) {
      segs.push_back({c, text.size(), 1, false});
      text += QChar(0x1F);
    } else if (is(c, "w:p") || is(c, "w:tbl")) {
      continue;  // nested content of its own
    } else {
      collect(c, segs, text);
    }
  }
}

QString paragraphText(const pugi::xml_node& p, std::vector<Seg>* segs = nullptr) {
  std::vector<Seg> local;
  QString text;
  collect(p, segs ? *segs : local, text);
  return text;
}

// Wrappers whose content counts where the wrapper stands, as if unwrapped: content controls and custom XML, around
// paragraphs and tables, rows, cells or runs.
bool isWrapper(const pugi::xml_node& n) { return is(n, "w:sdt") || is(n, "w:sdtContent") || is(n, "w:customXml"); }

// The children of parent with the given name, wrappers looked through: a table's rows, a row's cells, a cell's
// paragraphs.
std::vector<pugi::xml_node> childrenNamed(const pugi::xml_node& parent, const char* name) {
  std::vector<pugi::xml_node> out;
  std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (is(c, name)) out.push_back(c);
      else if (isWrapper(c)) walk(c);
    }
  };
  walk(parent);
  return out;
}

// The text of block-level content in the word processor's form: paragraphs end in "\r"; with nested false, tables
// inside tables are left out.
void storyText(const pugi::xml_node& parent, QString& out, bool nested = true) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (is(c, "w:p")) {
      out += paragraphText(c);
      out += u'\r';
    } else if (is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || isWrapper(c) || is(c, "w:ins")) {
      if (is(c, "w:tbl") && !nested && !is(parent, "w:body") && !is(parent, "blk")) continue;
      storyText(c, out, nested);
    }
  }
}

QString cellText(const pugi::xml_node& tc) {
  QStringList paras;
  for (const pugi::xml_node& p : childrenNamed(tc, "w:p")) paras << paragraphText(p);
  return paras.join(u'\r');
}

void setText(pugi::xml_node t, const QString& text) {
  t.text().set(ss(text).c_str());
  if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

// Sets a w:t node's text, turning tabs and line ends into their own elements of the same run.
void setTextExpanded(pugi::xml_node t, const QString& value) {
  QString v = value;
  v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  v.replace(u'\r', u'\n');
  v.replace(QChar(0x0B), u'\n');
  if (!v.contains(u'\t') && !v.contains(u'\n')) {
    setText(t, v);
    return;
  }
  pugi::xml_node run = t.parent();
  pugi::xml_node after = t;
  QString piece;
  bool first = true;
  auto flush = [&] {
    if (first) {
      setText(t, piece);
      first = false;
    } else if (!piece.isEmpty()) {
      after = run.insert_child_after("w:t", after);
      setText(after, piece);
    }
    piece.clear();
  };
  for (QChar c : v) {
    if (c == u'\t' || c == u'\n') {
      flush();
      after = run.insert_child_after(c == u'\t' ? "w:tab" : "w:br", after);
    } else {
      piece += c;
    }
  }
  flush();
}

QString fileExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString contentTypeOf(const QString& ext) {
  static const QHash<QString, QString> types = {
      {"png", "image/png"},   {"jpeg", "image/jpeg"},       {"jpg", "image/jpeg"}, {"gif", "image/gif"},
      {"bmp", "image/bmp"},   {"emf", "image/x-emf"},       {"wmf", "image/x-wmf"}, {"tif", "image/tiff"},
      {"tiff", "image/tiff"}, {"svg", "image/svg+xml"}};
  return types.value(ext, QStringLiteral("application/octet-stream"));
}

// Resolves a relationship target against the folder of the part that owns it ("word/").
QString resolve(const QString& base, const QString& target) {
  if (target.startsWith(u'/')) return target.mid(1);
  QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
  for (const QString& s : target.split(u'/')) {
    if (s == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (s != u".") {
      parts << s;
    }
  }
  return parts.join(u'/');
}

// Elements whose w:id is an annotation id: bookmarks, comments and tracked changes, each id unique in a document
// and the start and end of a range sharing theirs.
bool isAnnotation(const pugi::xml_node& n) {
  static const QSet<QByteArray> names = [] {
    QSet<QByteArray> s;
    for (const char* n : {"bookmarkStart", "bookmarkEnd", "commentRangeStart", "commentRangeEnd", "commentReference",
                          "ins", "del", "moveFrom", "moveTo", "moveFromRangeStart", "moveFromRangeEnd",
                          "moveToRangeStart", "moveToRangeEnd", "rPrChange", "pPrChange", "sectPrChange",
                          "tblPrChange", "tblPrExChange", "trPrChange", "tcPrChange", "tblGridChange",
                          "numberingChange", "cellIns", "cellDel", "cellMerge", "customXmlInsRangeStart",
                          "customXmlInsRangeEnd", "customXmlDelRangeStart", "customXmlDelRangeEnd",
                          "customXmlMoveFromRangeStart", "customXmlMoveFromRangeEnd", "customXmlMoveToRangeStart",
                          "customXmlMoveToRangeEnd"})
      s.insert(QByteArray("w:") + n);
    return s;
  }();
  return names.contains(QByteArray::fromRawData(n.name(), qsizetype(std::strlen(n.name())))) && n.attribute("w:id");
}

}  // namespace

// --- the package ----------------------------------------------------------------------------------------------------

struct Package {
  QString path;
  ZipParts parts;
  QString mainPart = QStringLiteral("word/document.xml");
  QString mainRels = QStringLiteral("word/_rels/document.xml.rels");
  pugi::xml_document contentTypes, document, rels, styles, numbering, settings;
  QString stylesPart, numberingPart, settingsPart;
  // Target side.
  pugi::xml_node cursor;
  int nextRel = 1, nextMedia = 1;
  unsigned nextDocPr = 1;
  QHash<QString, QString> mediaRels;  // "source key" -> relationship id in this package
  QHash<QString, QHash<QString, QString>> numMaps;  // source identity -> source numId -> numId here
  const Package* origin = nullptr;  // the package this one was created from

  pugi::xml_node body() const { return document.child("w:document").child("w:body"); }
  QString folder() const { return mainPart.left(mainPart.lastIndexOf(u'/') + 1); }

  bool load(QString* error);
  // Parses a part when the package holds it. False with *error set when it nests too deep to be walked, or when a
  // required part is not well-formed.
  bool loadPart(pugi::xml_document& doc, const QString& name, QString* error, bool required = false) {
    if (!parts.has(name)) return true;
    if (!doc.load_buffer(parts.data[name].constData(), size_t(parts.data[name].size()), kParse) && required) {
      if (error) *error = QStringLiteral("the main document part cannot be read");
      return false;
    }
    if (!tooDeep(doc)) return true;
    doc.reset();
    if (error) *error = QStringLiteral("%1 nests elements more than %2 levels deep").arg(name).arg(kMaxDepth);
    return false;
  }
  QString partOfRel(const char* type) const {
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
      if (qs(r.attribute("Type").value()) == qs(type)) return resolve(folder(), qs(r.attribute("Target").value()));
    return {};
  }
  pugi::xml_node relById(const QString& id) const {
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
      if (qs(r.attribute("Id").value()) == id) return r;
    return {};
  }
  QString addRel(const QString& type, const QString& target, bool external) {
    pugi::xml_node root = rels.child("Relationships");
    if (!root) {
      root = rels.append_child("Relationships");
      root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    }
    QString id;
    do id = QStringLiteral("rIdVyx%1").arg(nextRel++);
    while (relById(id));
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id") = ss(id).c_str();
    r.append_attribute("Type") = ss(type).c_str();
    r.append_attribute("Target") = ss(target).c_str();
    if (external) r.append_attribute("TargetMode") = "External";
    return id;
  }
  void ensureDefaultType(const QString& ext) {
    pugi::xml_node types = contentTypes.child("Types");
    for (pugi::xml_node d : types.children("Default"))
      if (qs(d.attribute("Extension").value()).toLower() == ext) return;
    pugi::xml_node d = types.prepend_child("Default");
    d.append_attribute("Extension") = ss(ext).c_str();
    d.append_attribute("ContentType") = ss(contentTypeOf(ext)).c_str();
  }
  void ensureOverride(const QString& part, const char* type) {
    pugi::xml_node types = contentTypes.child("Types");
    const QString name = u'/' + part;
    for (pugi::xml_node o : types.children("Override"))
      if (qs(o.attribute("PartName").value()) == name) return;
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = ss(name).c_str();
    o.append_attribute("ContentType") = type;
  }
  QString newMediaName(const QString& ext) {
    QString name;
    do name = QStringLiteral("%1media/vyx%2.%3").arg(folder()).arg(nextMedia++).arg(ext);
    while (parts.has(name));
    return name;
  }
  pugi::xml_node ensureNumbering() {
    if (numbering.child("w:numbering")) return numbering.child("w:numbering");
    numberingPart = folder() + QStringLiteral("numbering.xml");
    pugi::xml_node root = numbering.append_child("w:numbering");
    root.append_attribute("xmlns:w") = kNamespaces[0].second;
    addRel(qs(kNumberingRel), QStringLiteral("numbering.xml"), false);
    ensureOverride(numberingPart, kNumberingType);
    return root;
  }
  void ensureNamespaces() {
    pugi::xml_node root = document.child("w:document");
    for (const auto& [attr, uri] : kNamespaces)
      if (!root.attribute(attr)) root.append_attribute(attr) = uri;
  }
  void startTargetCounters() {
    unsigned maxId = 0;
    for (pugi::xpath_node n : document.select_nodes("//wp:docPr"))
      maxId = std::max(maxId, n.node().attribute("id").as_uint());
    nextDocPr = maxId + 1;
    // Bookmarks, comments and tracked changes share one space of ids, each id used once in the document.
    unsigned maxAnnotation = 0;
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
      for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (isAnnotation(c)) maxAnnotation = std::max(maxAnnotation, c.attribute("w:id").as_uint());
        walk(c);
      }
    };
    walk(body());
    nextAnnotation = std::max(nextAnnotation, maxAnnotation + 1);
  }
  // Removes the parts that the main part reaches through relationships of the given kinds, with their
  // relationships, their own relationship parts and their content types.
  void dropRelatedParts(const QStringList& typeEndings) {
    pugi::xml_node root = rels.child("Relationships");
    for (pugi::xml_node r = root.first_child(); r;) {
      pugi::xml_node next = r.next_sibling();
      const QString type = qs(r.attribute("Type").value());
      const bool drop = std::any_of(typeEndings.begin(), typeEndings.end(),
                                    [&](const QString& e) { return type.endsWith(u'/' + e); });
      if (drop && qs(r.attribute("TargetMode").value()) != u"External") {
        const QString part = resolve(folder(), qs(r.attribute("Target").value()));
        const qsizetype slash = part.lastIndexOf(u'/');
        const QString ownRels = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
                                QStringLiteral(".rels");
        for (const QString& name : {part, ownRels}) {
          parts.data.remove(name);
          parts.order.removeAll(name);
        }
        pugi::xml_node types = contentTypes.child("Types");
        for (pugi::xml_node o = types.child("Override"); o;) {
          pugi::xml_node nextType = o.next_sibling("Override");
          if (qs(o.attribute("PartName").value()) == u'/' + part) types.remove_child(o);
          o = nextType;
        }
        root.remove_child(r);
      }
      r = next;
    }
  }
  unsigned nextAnnotation = 0;
};

bool Package::load(QString* error) {
  pugi::xml_document root;
  if (!loadPart(contentTypes, QStringLiteral("[Content_Types].xml"), error) ||
      !loadPart(root, QStringLiteral("_rels/.rels"), error))
    return false;
  for (pugi::xml_node r : root.child("Relationships").children("Relationship"))
    if (qs(r.attribute("Type").value()).endsWith(QStringLiteral("/officeDocument")))
      mainPart = resolve(QString(), qs(r.attribute("Target").value()));
  mainRels = folder() + QStringLiteral("_rels/") + mainPart.mid(mainPart.lastIndexOf(u'/') + 1) +
             QStringLiteral(".rels");
  if (!parts.has(mainPart) || !contentTypes.child("Types")) {
    if (error) *error = QStringLiteral("no main document part");
    return false;
  }
  if (!loadPart(document, mainPart, error, true)) return false;
  if (!body()) {
    if (error) *error = QStringLiteral("the main document part cannot be read");
    return false;
  }
  if (!loadPart(rels, mainRels, error)) return false;
  stylesPart = partOfRel(kStylesRel);
  numberingPart = partOfRel(kNumberingRel);
  settingsPart = partOfRel(kSettingsRel);
  return loadPart(styles, stylesPart, error) && loadPart(numbering, numberingPart, error) &&
         loadPart(settings, settingsPart, error);
}

// --- blocks ---------------------------------------------------------------------------------------------------------

struct Block::Data {
  pugi::xml_document xml;  // <blk> with the elements, then <sect> with the section's properties
  std::shared_ptr<const Package> source;
  QHash<QString, QByteArray> images;  // relationship ids of pictures added to the block -> PNG bytes

  pugi::xml_node root() const { return xml.child("blk"); }
  pugi::xml_node sectPr() const { return xml.child("sect").child("w:sectPr"); }
};

Block::Block() : d(std::make_unique<Data>()) {}
Block::Block(const Block& other) : d(std::make_unique<Data>()) { *this = other; }
Block& Block::operator=(const Block& other) {
  if (this == &other) return *this;
  d->xml.reset(other.d->xml);
  d->source = other.d->source;
  d->images = other.d->images;
  return *this;
}
Block::Block(Block&&) noexcept = default;
Block& Block::operator=(Block&&) noexcept = default;
Block::~Block() = default;

QString Block::text() const {
  QString out;
  storyText(d->root(), out);
  return out;
}

bool Block::isEmpty() const { return !d->root().first_child(); }

namespace {

// Replaces the occurrence at [at, at + length) of a paragraph's text; returns the w:t node that now holds the text
// in front of the replacement and the value.
pugi::xml_node replaceIn(const std::vector<Seg>& segs, qsizetype at, qsizetype length, const QString& value) {
  pugi::xml_node first;
  const qsizetype end = at + length;
  for (const Seg& s : segs) {
    if (!s.text || s.start + s.length <= at || s.start >= end || s.length == 0) continue;
    const QString t = qs(s.node.text().get());
    const qsizetype from = std::max(at, s.start) - s.start;
    const qsizetype to = std::min(end, s.start + s.length) - s.start;
    if (!first) {
      first = s.node;
      setTextExpanded(s.node, t.left(from) + value + t.mid(to));
    } else {
      const QString rest = t.left(from) + t.mid(to);
      if (rest.isEmpty()) s.node.parent().remove_child(s.node);
      else setText(s.node, rest);
    }
  }
  return first;
}

// The paragraphs of a block in document order, those inside tables and text boxes included.
void paragraphsOf(pugi::xml_node n, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (is(c, "w:p")) out.push_back(c);
    paragraphsOf(c, out);
  }
}

// Finds key from paragraph `index`, position `from` on; fills that paragraph's segments and the match position.
bool findIn(const std::vector<pugi::xml_node>& paras, const QString& key, Qt::CaseSensitivity cs, size_t& index,
            qsizetype& from, std::vector<Seg>& segs, qsizetype& at) {
  for (; index < paras.size(); ++index, from = 0) {
    segs.clear();
    const QString text = paragraphText(paras[index], &segs);
    for (qsizetype i = text.indexOf(key, from, cs); i >= 0; i = text.indexOf(key, i + 1, cs)) {
      // A match lies in text pieces only.
      bool inText = true;
      for (const Seg& s : segs)
        if (!s.text && s.start >= i && s.start < i + key.size()) inText = false;
      if (inText) {
        at = i;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int Block::replaceAll(const QString& key, const QString& value, Qt::CaseSensitivity cs) {
  if (key.isEmpty()) return 0;
  const QString v = xmlSafe(value);
  QString flat = v;
  flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  int count = 0;
  std::vector<pugi::xml_node> paras;
  paragraphsOf(d->root(), paras);
  size_t index = 0;
  qsizetype from = 0, at = 0;
  std::vector<Seg> segs;
  while (findIn(paras, key, cs, index, from, segs, at)) {
    replaceIn(segs, at, key.size(), v);
    from = at + flat.size();
    ++count;
  }
  return count;
}

bool Block::replaceFirstWithImage(const QString& key, const QByteArray& png, int widthPx, int heightPx,
                                  Qt::CaseSensitivity cs) {
  std::vector<pugi::xml_node> paras;
  paragraphsOf(d->root(), paras);
  size_t index = 0;
  qsizetype from = 0, at = 0;
  std::vector<Seg> segs;
  if (key.isEmpty() || !findIn(paras, key, cs, index, from, segs, at)) return false;
  qsizetype offset = 0;  // of the occurrence inside the first w:t it touches
  for (const Seg& s : segs)
    if (s.text && s.start + s.length > at) {
      offset = at - s.start;
      break;
    }
  pugi::xml_node t = replaceIn(segs, at, key.size(), QString());
  if (!t) return false;
  const QString whole = qs(t.text().get());
  setText(t, whole.left(offset));
  pugi::xml_node run = t.parent();
  const QString id = QStringLiteral("rIdImg%1").arg(d->images.size() + 1);
  d->images.insert(id, png);
  const long long cx = 9525LL * widthPx, cy = 9525LL * heightPx;
  const std::string xml =
      "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + std::to_string(cx) +
      "\" cy=\"" + std::to_string(cy) +
      "\"/><wp:docPr id=\"1\" name=\"icon\"/><a:graphic><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" "
      "name=\"icon.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + ss(id) +
      "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
      "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
      "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
      "</a:graphic></wp:inline></w:drawing>";
  pugi::xml_document frag;
  frag.load_string(xml.c_str());
  pugi::xml_node drawing = run.insert_copy_after(frag.first_child(), t);
  const QString rest = whole.mid(offset);
  if (!rest.isEmpty()) setText(run.insert_child_after("w:t", drawing), rest);
  if (whole.left(offset).isEmpty()) run.remove_child(t);
  return true;
}

// --- documents ------------------------------------------------------------------------------------------------------

Document::Document() : p(std::make_shared<Package>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

QString Document::path() const { return p->path; }

std::optional<Document> Document::open(const QString& path, OpenStatus* status, QString* error) {
  auto fail = [&](OpenStatus s, const QString& why) -> std::optional<Document> {
    if (status) *status = s;
    if (error) *error = why;
    return std::nullopt;
  };
  QFile f(path);
  if (!f.exists()) return fail(OpenStatus::Missing, QStringLiteral("no such file"));
  // No larger than the parts a document may hold together; a pipe, a device or a folder is never opened.
  try {
    vb::CheckReadTarget(path, qint64(512) << 20);
  } catch (const vb::Error& e) {
    return fail(OpenStatus::Unreadable, e.description());
  }
  if (!f.open(QIODevice::ReadOnly)) return fail(OpenStatus::Unreadable, f.errorString());
  if (f.read(4) == QByteArray("\xD0\xCF\x11\xE0", 4))
    return fail(OpenStatus::LegacyBinary, QStringLiteral("a binary word-processor document"));
  f.close();
  QString why;
  std::optional<ZipParts> parts = readZip(path, &why);
  if (!parts) return fail(OpenStatus::Unreadable, why);
  Document doc;
  doc.p->path = path;
  doc.p->parts = std::move(*parts);
  if (!doc.p->load(&why)) return fail(OpenStatus::Unreadable, why);
  if (status) *status = OpenStatus::Ok;
  return doc;
}

Document Document::createFrom(const Document& model) {
  Document doc;
  Package& t = *doc.p;
  const Package& m = *model.p;
  t.parts = m.parts;
  t.mainPart = m.mainPart;
  t.mainRels = m.mainRels;
  t.stylesPart = m.stylesPart;
  t.numberingPart = m.numberingPart;
  t.settingsPart = m.settingsPart;
  t.contentTypes.reset(m.contentTypes);
  t.document.reset(m.document);
  t.rels.reset(m.rels);
  t.styles.reset(m.styles);
  t.numbering.reset(m.numbering);
  t.settings.reset(m.settings);
  t.origin = model.p.get();
  // The model's comments belong to its body, which is not taken over.
  t.dropRelatedParts({QStringLiteral("comments"), QStringLiteral("commentsExtended"), QStringLiteral("commentsIds"),
                      QStringLiteral("commentsExtensible")});
  pugi::xml_node body = t.body();
  pugi::xml_node last = body.last_child();
  pugi::xml_node sect;
  if (last && is(last, "w:sectPr")) sect = last;
  for (pugi::xml_node c = body.first_child(); c;) {
    pugi::xml_node next = c.next_sibling();
    if (c != sect) body.remove_child(c);
    c = next;
  }
  // Page setup of the body's last section; the first block's section overrides it.
  pugi::xml_node para = sect ? body.insert_child_before("w:p", sect) : body.append_child("w:p");
  t.cursor = para;
  t.startTargetCounters();
  return doc;
}

QString Document::text() const {
  QString out;
  storyText(p->body(), out);
  return out;
}

namespace {

// The body's elements, each wrapper replaced by its content when expand says so (always when expand is empty).
void bodyElements(pugi::xml_node parent, std::vector<pugi::xml_node>& out,
                  const std::function<bool(const pugi::xml_node&)>& expand = {}) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (is(c, "w:sdtPr") || is(c, "w:sdtEndPr") || is(c, "w:customXmlPr")) continue;
    if (isWrapper(c) && (!expand || expand(c))) bodyElements(c, out, expand);
    else out.push_back(c);
  }
}

// The paragraphs of the main story in document order: those of the body, of its tables (nested ones too) and of
// its content controls; text boxes are not part of it.
void storyParagraphs(pugi::xml_node parent, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (is(c, "w:p")) out.push_back(c);
    else if (is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || isWrapper(c) || is(c, "w:ins"))
      storyParagraphs(c, out);
  }
}

bool holds(const pugi::xml_node& outer, pugi::xml_node inner) {
  for (; inner; inner = inner.parent())
    if (inner == outer) return true;
  return false;
}

// The element of the body (wrappers looked through) that holds a story paragraph: the paragraph itself, or the
// top-level table it lies in.
pugi::xml_node topHolder(const pugi::xml_node& body, pugi::xml_node para) {
  pugi::xml_node top = para;
  for (pugi::xml_node n = para.parent(); n && n != body; n = n.parent())
    if (!isWrapper(n)) top = n;
  return top;
}

// Removes n, and every content control or custom XML it leaves without content.
void removeWithEmptyWrappers(pugi::xml_node n) {
  pugi::xml_node parent = n.parent();
  parent.remove_child(n);
  while (parent && isWrapper(parent)) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && !is(c, "w:sdtPr") && !is(c, "w:sdtEndPr") && !is(c, "w:customXmlPr"))
        return;
    pugi::xml_node up = parent.parent();
    up.remove_child(parent);
    parent = up;
  }
}

// The content of a body or a cell as a list, the wrappers holding `inner` or `other` opened up; properties left out.
std::vector<pugi::xml_node> contentAround(const pugi::xml_node& parent, const pugi::xml_node& inner,
                                          const pugi::xml_node& other = {}) {
  std::vector<pugi::xml_node> all, out;
  bodyElements(parent, all, [&](const pugi::xml_node& w) { return holds(w, inner) || holds(w, other); });
  for (const pugi::xml_node& c : all)
    if (c.type() == pugi::node_element && !is(c, "w:tcPr") && !is(c, "w:sectPr")) out.push_back(c);
  return out;
}

// The node of a copy standing where node stands in its original.
pugi::xml_node counterpart(const pugi::xml_node& original, const pugi::xml_node& copy, const pugi::xml_node& node) {
  if (node == original) return copy;
  std::vector<pugi::xml_node> from, to;
  paragraphsOf(original, from);
  paragraphsOf(copy, to);
  const auto at = std::find(from.begin(), from.end(), node);
  return at == from.end() ? pugi::xml_node() : to[size_t(at - from.begin())];
}

// Cuts a copied table holding a marker paragraph down to the part after the start marker or before the end marker.
// Rows on the far side of the marker's row go; the marker's row keeps its cells (the grid stays valid), those on the
// far side emptied, and the marker's cell loses the content on the far side and the marker itself, a nested table
// holding it cut the same way. A cell left without a paragraph gets an empty one, which holds nothing of the range:
// a row left with nothing else goes.
struct Trimmer {
  enum Side { After, Before };
  QSet<const void*> fillers;

  static size_t indexHolding(const std::vector<pugi::xml_node>& list, const pugi::xml_node& inner) {
    return size_t(std::find_if(list.begin(), list.end(), [&](const pugi::xml_node& n) { return holds(n, inner); }) -
                  list.begin());
  }

  void fill(pugi::xml_node tc, const pugi::xml_node& pPr) {
    pugi::xml_node para = tc.append_child("w:p");
    if (pPr) para.append_copy(pPr);
    fillers.insert(para.internal_object());
  }

  // A cell ends with a paragraph.
  void closeCell(pugi::xml_node tc, const pugi::xml_node& pPr) {
    std::vector<pugi::xml_node> all;
    bodyElements(tc, all);
    pugi::xml_node last;
    for (const pugi::xml_node& c : all)
      if (is(c, "w:p") || is(c, "w:tbl")) last = c;
    if (!last || is(last, "w:tbl")) fill(tc, pPr);
  }

  void emptyCell(pugi::xml_node tc) {
    pugi::xml_node pPr = tc.select_node(".//w:p/w:pPr").node();
    pugi::xml_document keep;
    if (pPr) pPr = keep.append_copy(pPr);
    for (pugi::xml_node c = tc.first_child(); c;) {
      pugi::xml_node next = c.next_sibling();
      if (!is(c, "w:tcPr")) tc.remove_child(c);
      c = next;
    }
    fill(tc, pPr);
  }

  bool holdsRange(const pugi::xml_node& n) const {
    std::vector<pugi::xml_node> own;
    storyParagraphs(n, own);
    return std::any_of(own.begin(), own.end(),
                       [&](const pugi::xml_node& q) { return !fillers.contains(q.internal_object()); });
  }

  void cell(pugi::xml_node tc, const pugi::xml_node& marker, Side side) {
    const std::vector<pugi::xml_node> content = contentAround(tc, marker);
    const size_t k = indexHolding(content, marker);
    if (k >= content.size()) return;
    pugi::xml_document keep;
    const pugi::xml_node pPr = keep.append_copy(marker.child("w:pPr"));
    for (size_t i = 0; i < content.size(); ++i)
      if (side == After ? i < k : i > k) removeWithEmptyWrappers(content[i]);
    const pugi::xml_node branch = content[k];
    if (is(branch, "w:tbl")) {
      table(branch, marker, side);
      if (childrenNamed(branch, "w:tr").empty()) removeWithEmptyWrappers(branch);
    } else {
      removeWithEmptyWrappers(branch);
    }
    closeCell(tc, pPr);
  }

  void row(pugi::xml_node tr, const pugi::xml_node& marker, Side side) {
    const std::vector<pugi::xml_node> cells = childrenNamed(tr, "w:tc");
    const size_t k = indexHolding(cells, marker);
    if (k >= cells.size()) return;
    for (size_t i = 0; i < cells.size(); ++i)
      if (side == After ? i < k : i > k) emptyCell(cells[i]);
    cell(cells[k], marker, side);
  }

  void table(pugi::xml_node tbl, const pugi::xml_node& marker, Side side) {
    const std::vector<pugi::xml_node> rows = childrenNamed(tbl, "w:tr");
    const size_t k = indexHolding(rows, marker);
    if (k >= rows.size()) return;
    for (size_t i = 0; i < rows.size(); ++i)
      if (side == After ? i < k : i > k) removeWithEmptyWrappers(rows[i]);
    row(rows[k], marker, side);
    if (!holdsRange(rows[k])) removeWithEmptyWrappers(rows[k]);
  }
};

}  // namespace

QList<std::pair<QString, QString>> Document::labelledTables(const QString& label) const {
  QList<std::pair<QString, QString>> out;
  std::vector<pugi::xml_node> elements;
  bodyElements(p->body(), elements);
  for (const pugi::xml_node& tbl : elements) {
    if (!is(tbl, "w:tbl")) continue;
    QString own;
    storyText(tbl, own, false);
    if (!own.contains(label)) continue;
    const std::vector<pugi::xml_node> rows = childrenNamed(tbl, "w:tr");
    const std::vector<pugi::xml_node> cells = rows.empty() ? rows : childrenNamed(rows.front(), "w:tc");
    out.append({cells.size() > 1 ? cellText(cells[1]) : QString(), cells.size() > 3 ? cellText(cells[3]) : QString()});
  }
  return out;
}

std::optional<Block> Document::range(const QString& startMarker, const QString& endMarker) const {
  pugi::xml_node body = p->body();
  std::vector<pugi::xml_node> paras;
  storyParagraphs(body, paras);
  size_t si = 0;
  while (si < paras.size() && !paragraphText(paras[si]).contains(startMarker)) ++si;
  size_t ei = si + 1;
  while (ei < paras.size() && !paragraphText(paras[ei]).contains(endMarker)) ++ei;
  if (ei >= paras.size()) return std::nullopt;
  const pugi::xml_node start = paras[si], end = paras[ei];
  const pugi::xml_node startTop = topHolder(body, start), endTop = topHolder(body, end);
  // The body's elements, the wrappers around a marker opened up.
  std::vector<pugi::xml_node> elements;
  bodyElements(body, elements, [&](const pugi::xml_node& w) { return holds(w, startTop) || holds(w, endTop); });
  const size_t from = size_t(std::find(elements.begin(), elements.end(), startTop) - elements.begin());
  const size_t to = size_t(std::find(elements.begin(), elements.end(), endTop) - elements.begin());
  if (from >= elements.size() || to >= elements.size()) return std::nullopt;
  // Nothing between the markers: adjacent marker paragraphs, in the body or in a table.
  if (startTop == start && endTop == end ? to == from + 1 : ei == si + 1) return std::nullopt;
  Block b;
  b.d->source = p;
  pugi::xml_node root = b.d->xml.append_child("blk");
  // The block is the range's own content, taken in the deepest body, cell or table holding both markers (content
  // controls and custom XML looked through).
  pugi::xml_node common = start.parent();
  while (!holds(common, end)) common = common.parent();
  while (!is(common, "w:body") && !is(common, "w:tc") && !is(common, "w:tbl") && !is(common, "w:tr"))
    common = common.parent();
  if (is(common, "w:tr")) common = common.parent();
  while (!is(common, "w:body") && !is(common, "w:tc") && !is(common, "w:tbl")) common = common.parent();
  if (is(common, "w:tbl")) {
    Trimmer trim;
    // Markers in rows of one table: a table of the rows reaching into the range.
    pugi::xml_node copy = root.append_copy(common);
    const pugi::xml_node startCopy = counterpart(common, copy, start), endCopy = counterpart(common, copy, end);
    trim.table(copy, startCopy, Trimmer::After);
    if (!childrenNamed(copy, "w:tr").empty()) trim.table(copy, endCopy, Trimmer::Before);
    if (childrenNamed(copy, "w:tr").empty()) root.remove_child(copy);
  } else {
    // In a body or a cell: the elements between the markers' branches, whole; a branch that is a table holding a
    // marker comes cut to the part after the start marker or before the end marker.
    const std::vector<pugi::xml_node> content = contentAround(common, start, end);
    const size_t first = Trimmer::indexHolding(content, start), last = Trimmer::indexHolding(content, end);
    for (size_t i = first; i <= last && last < content.size(); ++i) {
      const pugi::xml_node c = content[i];
      if (c == start || c == end) continue;
      pugi::xml_node copy = root.append_copy(c);
      if ((i != first && i != last) || !is(copy, "w:tbl")) continue;
      Trimmer().table(copy, counterpart(c, copy, i == first ? start : end),
                      i == first ? Trimmer::After : Trimmer::Before);
      if (childrenNamed(copy, "w:tr").empty()) root.remove_child(copy);
    }
  }
  // The section the range lies in: closed by the first section break at or after its first element.
  pugi::xml_node sect;
  for (size_t i = startTop == start ? from + 1 : from; i < elements.size() && !sect; ++i)
    if (is(elements[i], "w:p")) sect = elements[i].child("w:pPr").child("w:sectPr");
  if (!sect) sect = body.child("w:sectPr");
  pugi::xml_node holder = b.d->xml.append_child("sect");
  if (sect) holder.append_copy(sect);
  for (pugi::xpath_node n : root.select_nodes(".//w:pPr/w:sectPr")) n.node().parent().remove_child(n.node());
  if (b.isEmpty()) return std::nullopt;
  return b;
}

bool Document::isEmpty() const {
  for (pugi::xml_node c = p->body().first_child(); c; c = c.next_sibling()) {
    if (is(c, "w:tbl")) return false;
    if (is(c, "w:p")) {
      QString t = paragraphText(c);
      if (!t.isEmpty() || c.select_node(".//w:drawing")) return false;
    }
  }
  return true;
}

void Document::setCursorAtEnd() {
  pugi::xml_node body = p->body();
  pugi::xml_node last = body.last_child();
  while (last && (is(last, "w:sectPr") || last.type() != pugi::node_element)) last = last.previous_sibling();
  if (!last || !is(last, "w:p") || last.child("w:pPr").child("w:sectPr") || !paragraphText(last).isEmpty() ||
      last.select_node(".//w:drawing")) {
    pugi::xml_node sect = body.child("w:sectPr");
    last = sect ? body.insert_child_before("w:p", sect) : body.append_child("w:p");
  }
  p->cursor = last;
  p->startTargetCounters();
}

Document::Anchor Document::setCursorAtBookmark(const QString& name) {
  const std::string n = ss(name);
  for (pugi::xpath_node xn : p->document.select_nodes("//w:bookmarkStart")) {
    if (n != xn.node().attribute("w:name").value()) continue;
    pugi::xml_node q = xn.node();
    while (q && !is(q, "w:p")) q = q.parent();
    if (!q) q = xn.node().next_sibling("w:p");
    if (!q) return Anchor::Missing;
    for (pugi::xml_node a = q.parent(); a; a = a.parent())
      if (is(a, "w:tc")) return Anchor::InTable;
    p->cursor = q;
    p->startTargetCounters();
    return Anchor::Found;
  }
  return Anchor::Missing;
}

namespace {

// The section properties that govern a body paragraph: the first section break at or after it.
pugi::xml_node governingSection(pugi::xml_node body, pugi::xml_node para) {
  for (pugi::xml_node c = para; c; c = c.next_sibling())
    if (is(c, "w:p") && c.child("w:pPr").child("w:sectPr")) return c.child("w:pPr").child("w:sectPr");
  pugi::xml_node s = body.child("w:sectPr");
  if (!s) s = body.append_child("w:sectPr");
  return s;
}

void putOrdered(pugi::xml_node parent, const pugi::xml_node& child, const char* const* order, size_t count) {
  size_t rank = count;
  for (size_t i = 0; i < count; ++i)
    if (is(child, order[i])) rank = i;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    for (size_t i = rank + 1; i < count; ++i)
      if (is(c, order[i])) {
        parent.insert_copy_before(child, c);
        return;
      }
  }
  parent.append_copy(child);
}

pugi::xml_node ensurePPr(pugi::xml_node p) {
  pugi::xml_node ppr = p.child("w:pPr");
  return ppr ? ppr : p.prepend_child("w:pPr");
}

pugi::xml_node styleById(const pugi::xml_document& styles, const QString& id) {
  for (pugi::xml_node s : styles.child("w:styles").children("w:style"))
    if (qs(s.attribute("w:styleId").value()) == id) return s;
  return {};
}

}  // namespace

void Document::insertBlock(const Block& block) {
  Package& t = *p;
  if (!t.cursor) setCursorAtEnd();
  const Package* src = block.d->source.get();
  const bool sameOrigin = src == t.origin || src == &t;
  pugi::xml_document copy;
  pugi::xml_node root = copy.append_copy(block.d->root());
  // One walk: bookmarks and comments (they belong to the format-definition document) go, with a run left empty by
  // a comment mark; tracked changes take ids of their own in the target (a block may go in many times), and the
  // paragraph, drawing and content-control ids that must be unique are left for the word processor to give; what
  // needs renumbering is collected.
  struct Found {
    std::vector<pugi::xml_attribute> rels;
    std::vector<pugi::xml_node> docPrs, numIds;
    QSet<QString> styles;
  } found;
  QHash<QByteArray, unsigned> annotationIds;
  int stripped = 0;
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
    for (pugi::xml_node c = n.first_child(); c;) {
      pugi::xml_node next = c.next_sibling();
      if (c.type() == pugi::node_element) {
        if (is(c, "w:bookmarkStart") || is(c, "w:bookmarkEnd") || is(c, "w:commentRangeStart") ||
            is(c, "w:commentRangeEnd") || is(c, "w:commentReference")) {
          n.remove_child(c);
          ++stripped;
          c = next;
          continue;
        }
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
          if (!std::strcmp(a.name(), "r:embed") || !std::strcmp(a.name(), "r:id") || !std::strcmp(a.name(), "r:link"))
            found.rels.push_back(a);
        if (isAnnotation(c)) {
          pugi::xml_attribute id = c.attribute("w:id");
          auto it = annotationIds.find(QByteArray(id.value()));
          if (it == annotationIds.end()) it = annotationIds.insert(QByteArray(id.value()), t.nextAnnotation++);
          id.set_value(*it);
        }
        if (is(c, "w:p") || is(c, "w:tr")) {
          c.remove_attribute("w14:paraId");
          c.remove_attribute("w14:textId");
        } else if (is(c, "wp:inline") || is(c, "wp:anchor")) {
          c.remove_attribute("wp14:anchorId");
          c.remove_attribute("wp14:editId");
        } else if (is(c, "w:id") && is(n, "w:sdtPr")) {
          n.remove_child(c);  // a content control's id, also unique in a document
          c = next;
          continue;
        }
        if (is(c, "wp:docPr")) found.docPrs.push_back(c);
        else if (is(c, "w:numId") && is(n, "w:numPr")) found.numIds.push_back(c);
        else if (is(c, "w:pStyle") || is(c, "w:rStyle") || is(c, "w:tblStyle"))
          found.styles.insert(qs(c.attribute("w:val").value()));
        const int before = stripped;
        walk(c);
        if (stripped != before && is(c, "w:r")) {
          bool content = false;
          for (pugi::xml_node k = c.first_child(); k && !content; k = k.next_sibling())
            content = k.type() == pugi::node_element && !is(k, "w:rPr");
          if (!content) n.remove_child(c);
        }
      }
      c = next;
    }
  };
  walk(root);
  for (pugi::xml_attribute a : found.rels) {
    const QString id = qs(a.value());
    QString newId;
    if (block.d->images.contains(id)) {
      const QByteArray& png = block.d->images[id];
      const QString key = QStringLiteral("png:") +
                          QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex());
      newId = t.mediaRels.value(key);
      if (newId.isEmpty()) {
        const QString name = t.newMediaName(QStringLiteral("png"));
        t.parts.put(name, png);
        t.ensureDefaultType(QStringLiteral("png"));
        newId = t.addRel(qs(kImageRel), name.mid(t.folder().size()), false);
        t.mediaRels.insert(key, newId);
      }
    } else if (src) {
      pugi::xml_node rel = src->relById(id);
      if (!rel) continue;
      const QString type = qs(rel.attribute("Type").value());
      const QString target = qs(rel.attribute("Target").value());
      const bool external = qs(rel.attribute("TargetMode").value()) == u"External";
      if (sameOrigin && !external && t.relById(id)) continue;  // the same part is already here under that id
      const QString key = type + u'|' + target + (external ? QStringLiteral("|x") : QString());
      newId = t.mediaRels.value(key);
      if (newId.isEmpty()) {
        if (external) {
          newId = t.addRel(type, target, true);
        } else {
          const QString part = resolve(src->folder(), target);
          if (!src->parts.has(part)) continue;
          const QString ext = fileExtension(part);
          const QString name = t.newMediaName(ext.isEmpty() ? QStringLiteral("bin") : ext);
          t.parts.put(name, src->parts.data[part]);
          if (!ext.isEmpty()) t.ensureDefaultType(ext);
          newId = t.addRel(type, name.mid(t.folder().size()), false);
        }
        t.mediaRels.insert(key, newId);
      }
    }
    if (!newId.isEmpty()) a.set_value(ss(newId).c_str());
  }
  for (pugi::xml_node n : found.docPrs) n.attribute("id").set_value(t.nextDocPr++);
  if (src && !sameOrigin) {
    // Styles missing here, with the styles they are based on, linked to or followed by.
    QSet<QString> done;
    QStringList queue(found.styles.begin(), found.styles.end());
    if (!t.styles.child("w:styles") && !queue.isEmpty()) t.styles.append_child("w:styles");
    while (!queue.isEmpty()) {
      const QString id = queue.takeFirst();
      if (id.isEmpty() || done.contains(id)) continue;
      done.insert(id);
      if (styleById(t.styles, id)) continue;
      pugi::xml_node s = styleById(src->styles, id);
      if (!s) continue;
      t.styles.child("w:styles").append_copy(s);
      for (const char* ref : {"w:basedOn", "w:link", "w:next"})
        if (s.child(ref)) queue << qs(s.child(ref).attribute("w:val").value());
    }
    // Numbering: the source's lists under new numbers.
    QHash<QString, QString>& map = t.numMaps[QString::number(quintptr(src))];
    for (pugi::xml_node n : found.numIds) {
      pugi::xml_attribute a = n.attribute("w:val");
      const QString old = qs(a.value());
      if (old == u"0") continue;
      if (!map.contains(old)) {
        pugi::xml_node num, abs;
        for (pugi::xml_node x : src->numbering.child("w:numbering").children("w:num"))
          if (qs(x.attribute("w:numId").value()) == old) num = x;
        if (num)
          for (pugi::xml_node x : src->numbering.child("w:numbering").children("w:abstractNum"))
            if (qs(x.attribute("w:abstractNumId").value()) == qs(num.child("w:abstractNumId").attribute("w:val").value()))
              abs = x;
        if (!num || !abs) {
          map.insert(old, old);
        } else {
          pugi::xml_node dst = t.ensureNumbering();
          int maxAbs = -1, maxNum = 0;
          for (pugi::xml_node x : dst.children("w:abstractNum"))
            maxAbs = std::max(maxAbs, x.attribute("w:abstractNumId").as_int());
          for (pugi::xml_node x : dst.children("w:num")) maxNum = std::max(maxNum, x.attribute("w:numId").as_int());
          pugi::xml_node firstNum = dst.child("w:num");
          pugi::xml_node a2 = firstNum ? dst.insert_copy_before(abs, firstNum) : dst.append_copy(abs);
          a2.attribute("w:abstractNumId").set_value(maxAbs + 1);
          a2.remove_child("w:nsid");
          pugi::xml_node n2 = dst.append_copy(num);
          n2.attribute("w:numId").set_value(maxNum + 1);
          n2.child("w:abstractNumId").attribute("w:val").set_value(maxAbs + 1);
          map.insert(old, QString::number(maxNum + 1));
        }
      }
      a.set_value(ss(map.value(old)).c_str());
    }
  }
  t.ensureNamespaces();
  pugi::xml_node body = t.body();
  pugi::xml_node first = root.first_child();
  pugi::xml_node before = t.cursor.previous_sibling();
  while (before && before.type() != pugi::node_element) before = before.previous_sibling();
  if (first && is(first, "w:tbl") && before && is(before, "w:tbl")) {
    // Rows that follow a table continue it, with the content controls around them.
    for (pugi::xml_node tr = first.first_child(); tr; tr = tr.next_sibling())
      if (is(tr, "w:tr") || isWrapper(tr)) before.append_copy(tr);
    first = first.next_sibling();
  }
  for (pugi::xml_node c = first; c; c = c.next_sibling()) body.insert_copy_before(c, t.cursor);
}

void Document::insertSectionBreakNextPage() {
  Package& t = *p;
  if (!t.cursor) setCursorAtEnd();
  pugi::xml_node body = t.body();
  pugi::xml_node current = governingSection(body, t.cursor);
  pugi::xml_node brk = body.insert_child_before("w:p", t.cursor);
  ensurePPr(brk).append_copy(current);
  pugi::xml_node type = current.child("w:type");
  if (!type) {
    pugi::xml_document tmp;
    pugi::xml_node n = tmp.append_child("w:type");
    n.append_attribute("w:val") = "nextPage";
    putOrdered(current, n, kSectOrder, std::size(kSectOrder));
  } else {
    type.attribute("w:val") ? type.attribute("w:val").set_value("nextPage")
                            : (type.append_attribute("w:val") = "nextPage", true);
  }
}

void Document::applyPageSetup(const Block& from) {
  Package& t = *p;
  if (!t.cursor) setCursorAtEnd();
  pugi::xml_node src = from.d->sectPr();
  if (!src) return;
  pugi::xml_node dst = governingSection(t.body(), t.cursor);
  for (const char* name : kPageSetup) {
    while (pugi::xml_node old = dst.child(name)) dst.remove_child(old);
    if (pugi::xml_node s = src.child(name)) putOrdered(dst, s, kSectOrder, std::size(kSectOrder));
  }
  const Package* sp = from.d->source.get();
  pugi::xml_node ss = sp ? sp->settings.child("w:settings") : pugi::xml_node();
  pugi::xml_node ts = t.settings.child("w:settings");
  if (!ss || !ts) return;
  for (const char* flag : kDocumentFlags) {
    while (pugi::xml_node old = ts.child(flag)) ts.remove_child(old);
    if (pugi::xml_node s = ss.child(flag)) putOrdered(ts, s, kSettingsOrder, std::size(kSettingsOrder));
  }
}

bool Document::save(const QString& path, QString* error) const {
  ZipParts out = p->parts;
  // [Content_Types].xml first, as packages conventionally have it.
  out.order.removeAll(QStringLiteral("[Content_Types].xml"));
  out.order.prepend(QStringLiteral("[Content_Types].xml"));
  out.data.insert(QStringLiteral("[Content_Types].xml"), serialize(p->contentTypes));
  out.put(p->mainPart, serialize(p->document));
  if (p->rels.first_child()) out.put(p->mainRels, serialize(p->rels));
  if (!p->stylesPart.isEmpty() && p->styles.first_child()) out.put(p->stylesPart, serialize(p->styles));
  if (!p->numberingPart.isEmpty() && p->numbering.first_child()) out.put(p->numberingPart, serialize(p->numbering));
  if (!p->settingsPart.isEmpty() && p->settings.first_child()) out.put(p->settingsPart, serialize(p->settings));
  if (!writeZip(path, out, error)) return false;
  p->path = path;
  return true;
}

QByteArray Document::partXml(const QString& name) const {
  if (name == p->mainPart) return serialize(p->document);
  if (name == p->mainRels) return serialize(p->rels);
  if (name == p->stylesPart) return serialize(p->styles);
  if (name == p->numberingPart) return serialize(p->numbering);
  if (name == p->settingsPart) return serialize(p->settings);
  if (name == u"[Content_Types].xml") return serialize(p->contentTypes);
  return p->parts.data.value(name);
}

}  // namespace vb::word
