/*
 * Turns RTF into a QTextDocument and a QTextDocument back into RTF, for a subset of control words.
 * Reading is one pass: a stack of group states follows the braces, \' bytes gather until they can
 * be decoded, text gathers in a run while its format stays the same, and runs, paragraphs and
 * pictures enter the document through one cursor. Each buffer must be emptied before what comes
 * after it is handled, or the text lands out of order or in the wrong format. Writing walks blocks
 * and fragments and puts the colour table, complete only then, in front of the body. Pictures are
 * written as metafiles that the picture decoder here can read back.
 */
#include "platform/forms/rtf.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cctype>
#include <limits>
#include <vector>

namespace vb::forms {

namespace {

// What a group's characters feed. Under Skip both text and control words are swallowed, but braces
// still push and pop, so the group ends at its own brace.
enum class Dest { Text, FontTable, ColourTable, Picture, Skip };

// Compared as a whole: text joins the current run only while every field is equal.
struct CharState {
  int colour = 0;  // index into the colour table; 0 = automatic
  bool bold = false, italic = false, underline = false, strike = false;
  int font = 0;
  // 0 means no size was given and the caller's default applies; 24 is 12 points.
  int halfPoints = 0;
  bool operator==(const CharState&) const = default;
};

// Copied at an opening brace and dropped at the closing one, so a nested group inherits format and
// destination and its changes end with it.
struct GroupState {
  CharState ch;
  Dest dest = Dest::Text;
  int uc = 1;
};

// Little-endian read that gives 0 outside the data. Callers lean on that: a header size of 0 is
// refused and a record length of 0 ends the metafile walk.
quint32 le32(const QByteArray& b, int at) {
  if (at < 0 || at + 4 > b.size()) return 0;
  return quint8(b[at]) | (quint8(b[at + 1]) << 8) | (quint8(b[at + 2]) << 16) | (quint32(quint8(b[at + 3])) << 24);
}
quint16 le16(const QByteArray& b, int at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

// A device-independent bitmap (info header and bits) of 24 or 32 bits per pixel.
QImage decodeDib(const QByteArray& b, int at) {
  const quint32 headerSize = le32(b, at);
  if (headerSize < 40) return {};
  const qint32 w = qint32(le32(b, at + 4));
  const qint32 hRaw = qint32(le32(b, at + 8));
  const int bits = le16(b, at + 14);
  const quint32 compression = le32(b, at + 16);
  // A negative height marks rows stored from the top down.
  const bool topDown = hRaw < 0;
  // The limits come before the negation and the stride, which keeps both small: at most 4096 * 32
  // bits a row.
  if (w <= 0 || hRaw == 0 || w > 4096 || hRaw < -4096 || hRaw > 4096 || compression != 0 ||
      (bits != 24 && bits != 32))
    return {};
  const qint32 h = topDown ? -hRaw : hRaw;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
  // 12 bytes for 9 bytes of colour.
  const int stride = ((w * bits + 31) / 32) * 4;
  // The header size comes from the data: the bits must lie inside it, whatever it says.
  const qint64 data = qint64(at) + headerSize;
  if (data + qint64(stride) * h > b.size()) return {};
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    // Bottom-up data holds the last row first: with h = 10, output row 0 comes from stored row 9.
    const char* row = b.constData() + data + qint64(stride) * (topDown ? y : h - 1 - y);
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Stored order is blue, green, red; the fourth byte of a 32-bit pixel is ignored.
      const char* px = row + x * (bits / 8);
      out[x] = qRgb(quint8(px[2]), quint8(px[1]), quint8(px[0]));
    }
  }
  return img;
}

// The leading zero matters, since \' takes exactly two digits: 5 becomes "05".
QString hex2(quint8 v) { return QString::asprintf("%02x", v); }

// Text passes through bytes_ (undecoded \' codes), then run_ (text of one format), then the
// document. A reader serves one run() only, as its tables and counters are not reset.
class Reader {
 public:
  Reader(const QString& s, QTextDocument& doc, const QString& family, double points)
      : s_(s), doc_(doc), cursor_(&doc), family_(family), points_(points) {}

  void run() {
    doc_.clear();
    cursor_ = QTextCursor(&doc_);
    // One edit block for the whole document: the cursor then skips measuring its position after every insert.
    cursor_.beginEditBlock();
    // A base state below the document's own group, so top() is valid from the start.
    stack_.push_back({});
    const int n = int(s_.size());
    int i = 0;
    while (i < n && !stack_.empty()) {
      const QChar c = s_[i];
      // The fast path is closed while substitutes are being skipped, because those must be counted
      // one by one.
      if (!special(c) && skip_ == 0) {
        flushBytes();
        i = plainText(i);
      } else if (c == QLatin1Char('{')) {
        flushBytes();
        stack_.push_back(stack_.back());
        ++i;
      } else if (c == QLatin1Char('}')) {
        flushBytes();
        endGroup();
        ++i;
      } else if (c == QLatin1Char('\\')) {
        i = control(i + 1);
      } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        // Line ends are layout, not text. bytes_ is left alone, so a two-byte character whose
        // codes stand on both sides of a line end still decodes as one.
        ++i;
      } else {
        flushBytes();
        if (skip_ > 0) --skip_;
        else literal(c);
        ++i;
      }
    }
    // A stray closing brace ends the document early; what was read so far stays.
    if (stack_.empty()) stack_.push_back({});
    // The last paragraph has no \par to finish it: its bytes, its run and then its format are
    // settled here.
    flushBytes();
    flushRun();
    setBlockFormat();
    cursor_.endEditBlock();
  }

 private:
  // The reference points into a vector and holds only until the next push or pop.
  GroupState& top() { return stack_.back(); }

  // A control word's parameter: an optional minus and up to nine digits (ten characters at most); what is no
  // number or lies outside an int gives none.
  static int number(QStringView digits, bool& ok) {
    ok = false;
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative) digits = digits.mid(1);
    if (digits.isEmpty()) return 0;
    // Ten digits fit easily in 64 bits, so the int range can be tested after the loop instead of
    // at every step.
    qint64 v = 0;
    for (const QChar c : digits) {
      // control() gathers with isDigit, which also accepts digits of other scripts; they are
      // refused here.
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
      v = v * 10 + (c.unicode() - u'0');
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
    ok = true;
    return int(v);
  }

  static bool special(QChar c) {
    return c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('\\') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
  }

  // A stretch of characters up to the next brace, control word or line end, read as the characters one by one
  // would be: the text of a run and the data of a picture are most of a document.
  int plainText(int i) {
    const int n = int(s_.size());
    int j = i;
    while (j < n && !special(s_[j])) ++j;
    const QStringView span = QStringView(s_).mid(i, j - i);
    GroupState& g = top();
    if (g.dest == Dest::Text) {
      if (g.ch != runState_) flushRun();
      run_ += span;
    } else if (g.dest == Dest::Picture) {
      // Room for the whole span is made first, filled in place, then cut to what was kept. Letters
      // beyond F may pass; fromHex skips them.
      const qsizetype at = pictHex_.size();
      pictHex_.resize(at + span.size());
      char* out = pictHex_.data() + at;
      for (const QChar c : span) {
        const char16_t u = c.unicode();
        const bool alnum = u < 0x80 ? (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
                                    : c.isLetterOrNumber();
        if (alnum) *out++ = c.toLatin1();
      }
      pictHex_.truncate(out - pictHex_.constData());
    } else {
      // Table entries need their semicolons seen, so these go through literal() one at a time.
      for (const QChar c : span) literal(c);
    }
    return j;
  }

  void endGroup() {
    const GroupState ended = stack_.back();
    // Groups nested in a picture inherit its destination. Only the outermost one inserts, or a
    // picture would be placed before its data is complete.
    if (ended.dest == Dest::Picture && (stack_.size() < 2 || stack_[stack_.size() - 2].dest != Dest::Picture))
      insertPicture();
    // Stores a name that no semicolon closed; after a semicolon fontEntry_ is already -1.
    if (ended.dest == Dest::FontTable && fontEntry_ >= 0) {
      finishFontName();
    }
    // run_ is not flushed: text after the brace joins the same run if its format turns out equal.
    stack_.pop_back();
  }

  // Takes the index just after the backslash and returns that of the next unread character, which
  // may lie past the end; the loop in run() stops there.
  int control(int i) {
    const int n = int(s_.size());
    if (i >= n) return i;
    const QChar c = s_[i];
    if (!c.isLetter() || c.unicode() > 0x7F) {
      // Control symbols.
      if (c == QLatin1Char('\'')) {
        // Exactly two hexadecimal digits make a byte; anything shorter is dropped.
        const QString digits = s_.mid(i + 1, 2);
        // The digits are tested themselves because toInt alone would also accept a sign, as in
        // "+5".
        bool ok = digits.size() == 2 && isxdigit(digits[0].toLatin1()) && isxdigit(digits[1].toLatin1());
        const int v = ok ? digits.toInt(&ok, 16) : 0;
        // The byte is kept, not decoded, since a character may need two: \'93\'fa is one character
        // in code page 932. While substitutes are skipped, a whole \' code counts as one.
        if (ok) {
          if (skip_ > 0) --skip_;
          else bytes_.append(char(v));
        }
        return i + 3;
      }
      flushBytes();
      if (c == QLatin1Char('*')) {
        // Remembered for the next control word, which decides whether the group is skipped.
        starred_ = true;
        return i + 1;
      }
      if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
        if (skip_ > 0) --skip_;
        else literal(c);
      } else if (c == QLatin1Char('~')) {
        literal(QChar(0xA0));
      } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        // A backslash before a line end means the same as \par.
        paragraph();
      }
      return i + 1;
    }
    int j = i;
    while (j < n && s_[j].unicode() < 0x80 && s_[j].isLetter()) ++j;
    const QStringView word = QStringView(s_).mid(i, j - i);
    bool hasParam = false;
    int param = 0;
    int k = j;
    if (k < n && (s_[k] == QLatin1Char('-') || s_[k].isDigit())) {
      const int start = k;
      ++k;
      while (k < n && s_[k].isDigit() && k - start < 10) ++k;
      param = number(QStringView(s_).mid(start, k - start), hasParam);
    }
    // One space ends the word and belongs to it; a second is text, so "\b  x" shows " x".
    if (k < n && s_[k] == QLatin1Char(' ')) ++k;
    // Pending bytes belong to the format, destination and code page in force before this word.
    flushBytes();
    apply(word, hasParam, param);
    return k;
  }

  void apply(QStringView w, bool hasParam, int p) {
    // Only the word right after \* is affected; the mark is cleared even when that word is
    // ignored.
    const bool wasStarred = starred_;
    starred_ = false;
    GroupState& g = top();
    if (g.dest == Dest::Skip) return;
    // Only kind and goal size matter here. \bin turns the group to Skip, so endGroup() then
    // inserts no picture.
    if (g.dest == Dest::Picture) {
      if (w == QLatin1String("wmetafile") || w == QLatin1String("pngblip") || w == QLatin1String("jpegblip") ||
          w == QLatin1String("dibitmap"))
        pictKind_ = w.toString();
      else if (w == QLatin1String("picwgoal")) pictGoalW_ = p;
      else if (w == QLatin1String("pichgoal")) pictGoalH_ = p;
      else if (w == QLatin1String("bin")) g.dest = Dest::Skip;  // binary picture data is not read
      return;
    }
    if (g.dest == Dest::FontTable) {
      if (w == QLatin1String("f")) {
        // A new number also closes an entry still open, which covers tables that list fonts
        // without inner groups.
        if (fontEntry_ >= 0) finishFontName();
        // Cached formats hold family names and would go stale.
        formats_.clear();
        fontEntry_ = p;
        fontName_.clear();
      }
      return;
    }
    if (g.dest == Dest::ColourTable) {
      if (w == QLatin1String("red")) colour_.setRed(std::clamp(p, 0, 255));
      else if (w == QLatin1String("green")) colour_.setGreen(std::clamp(p, 0, 255));
      else if (w == QLatin1String("blue")) colour_.setBlue(std::clamp(p, 0, 255));
      else return;
      // Tells black, given as three zero components, from a bare semicolon, which is the automatic
      // colour.
      colourSet_ = true;
      return;
    }
    // Text destination.
    if (w == QLatin1String("fonttbl")) g.dest = Dest::FontTable;
    else if (w == QLatin1String("colortbl")) {
      g.dest = Dest::ColourTable;
      // \cf numbers index this list, so a new table starts again at 0, and formats built from the
      // old colours go too.
      colours_.clear();
      formats_.clear();
      colour_ = QColor(0, 0, 0);
      colourSet_ = false;
    } else if (w == QLatin1String("pict")) {
      // Text before the picture goes in first. Kind and goal size are reset so that nothing
      // carries over from an earlier picture.
      flushRun();
      g.dest = Dest::Picture;
      pictHex_.truncate(0);
      pictKind_.clear();
      pictGoalW_ = pictGoalH_ = 0;
    } else if (w == QLatin1String("par")) paragraph();
    else if (w == QLatin1String("line")) literal(QChar(QChar::LineSeparator));
    else if (w == QLatin1String("tab")) literal(QLatin1Char('\t'));
    else if (w == QLatin1String("pard")) {
      lineSpacing_ = 0;
      lineMultiple_ = true;
    } else if (w == QLatin1String("sl")) lineSpacing_ = hasParam ? p : 0;
    else if (w == QLatin1String("slmult")) lineMultiple_ = p != 0;
    else if (w == QLatin1String("cf")) g.ch.colour = hasParam ? std::clamp(p, 0, 0xFFFF) : 0;
    else if (w == QLatin1String("b")) g.ch.bold = !hasParam || p != 0;
    else if (w == QLatin1String("i")) g.ch.italic = !hasParam || p != 0;
    else if (w == QLatin1String("ul")) g.ch.underline = !hasParam || p != 0;
    else if (w == QLatin1String("ulnone")) g.ch.underline = false;
    else if (w == QLatin1String("strike")) g.ch.strike = !hasParam || p != 0;
    else if (w == QLatin1String("plain")) g.ch = CharState{};
    else if (w == QLatin1String("f")) g.ch.font = std::clamp(p, 0, 0xFFFF);
    else if (w == QLatin1String("fs")) g.ch.halfPoints = std::clamp(p, 0, 3276);
    else if (w == QLatin1String("uc")) g.uc = std::clamp(p, 0, 10);
    else if (w == QLatin1String("u")) {
      // The parameter is a signed 16-bit number: -143 stands for 65393.
      literal(QChar(char16_t(p < 0 ? p + 65536 : p)));
      skip_ = g.uc;
    } else if (w == QLatin1String("ansicpg")) {
      // flushBytes() sets apart 1252 only; bytes under any other number are decoded as code page
      // 932.
      codePage_ = p;
    } else if (wasStarred || w == QLatin1String("stylesheet") || w == QLatin1String("info") ||
               w == QLatin1String("header") || w == QLatin1String("footer") || w == QLatin1String("listtable") ||
               w == QLatin1String("listoverridetable") || w == QLatin1String("generator") ||
               w == QLatin1String("object") || w == QLatin1String("field") || w == QLatin1String("fldinst")) {
      // Groups whose text is not body text, and starred words not handled above. Inner groups
      // inherit Skip, so the whole of it is dropped.
      g.dest = Dest::Skip;
    }
    // Anything else is outside the subset and passed over; its text still shows.
  }

  void literal(QChar c) {
    GroupState& g = top();
    switch (g.dest) {
      case Dest::Text:
        if (g.ch != runState_) flushRun();
        run_ += c;
        break;
      case Dest::FontTable:
        if (c == QLatin1Char(';')) finishFontName();
        else fontName_ += c;
        break;
      case Dest::ColourTable:
        if (c == QLatin1Char(';')) {
          // An entry without components is the automatic colour.
          colours_.push_back(colourSet_ ? colour_ : QColor());
          // Each entry starts from black, so a component left out counts as 0.
          colour_ = QColor(0, 0, 0);
          colourSet_ = false;
        }
        break;
      case Dest::Picture:
        if (c.isLetterOrNumber()) pictHex_ += c.toLatin1();
        break;
      case Dest::Skip:
        break;
    }
  }

  // Called at a semicolon, at the next \f and at the group's end; whichever comes first stores the
  // name, and the rest find -1 and do nothing.
  void finishFontName() {
    if (fontEntry_ < 0) return;
    fonts_[fontEntry_] = fontName_.trimmed();
    fontEntry_ = -1;
    fontName_.clear();
  }

  void flushBytes() {
    if (bytes_.isEmpty()) return;
    const QByteArray b = bytes_;
    bytes_.clear();
    // Opening a decoder looks the code page up; one per document is enough.
    QStringDecoder& dec = codePage_ == 1252 ? latin_ : cp932_;
    // Half a character left by an earlier batch must not join the first byte of this one.
    dec.resetState();
    const QString text = dec.decode(b);
    // Goes by destination, so font names written as \' codes are decoded too.
    for (const QChar c : text) literal(c);
  }

  // Formats repeat run after run; each distinct one is built once.
  const QTextCharFormat& charFormat(const CharState& s) {
    // Colour, font and size take 16 bits each and the flags the lowest four. apply() clamps all
    // three, so different states never share a key: colour 1, font 0, size 24 and bold give
    // 0x0001000000180001.
    const quint64 key = (quint64(quint16(s.colour)) << 48) | (quint64(quint16(s.font)) << 32) |
                        (quint64(quint16(s.halfPoints)) << 16) | (s.bold ? 1 : 0) | (s.italic ? 2 : 0) |
                        (s.underline ? 4 : 0) | (s.strike ? 8 : 0);
    auto it = formats_.find(key);
    if (it == formats_.end()) it = formats_.insert(key, makeFormat(s));
    // The reference holds until formats_ changes; callers pass it straight to the cursor.
    return *it;
  }

  QTextCharFormat makeFormat(const CharState& s) const {
    QTextCharFormat f;
    // A font number missing from the table falls back to the caller's family.
    const QString family = fonts_.value(s.font, family_);
    if (!family.isEmpty()) f.setFontFamilies({family});
    if (s.halfPoints > 0) f.setFontPointSize(s.halfPoints / 2.0);
    else if (points_ > 0) f.setFontPointSize(points_);
    // Index 0, an index beyond the table or an automatic entry leaves the foreground unset, and
    // the text then follows the control's own colour.
    if (s.colour > 0 && s.colour < int(colours_.size()) && colours_[size_t(s.colour)].isValid())
      f.setForeground(colours_[size_t(s.colour)]);
    if (s.bold) f.setFontWeight(QFont::Bold);
    if (s.italic) f.setFontItalic(true);
    if (s.underline) f.setFontUnderline(true);
    if (s.strike) f.setFontStrikeOut(true);
    return f;
  }

  // The paragraph format of the spacing read last; made again only when the spacing changes.
  const QTextBlockFormat& blockFormat() {
    // Spacing is in twips, 15 to a pixel at 96 dpi. \sl-300 gives exactly 20 pixels, \sl300 with
    // \slmult0 at least 20; a positive multiple leaves the default height.
    if (lineSpacing_ != formatSpacing_ || lineMultiple_ != formatMultiple_) {
      QTextBlockFormat f;
      if (lineSpacing_ < 0) f.setLineHeight(-lineSpacing_ / 15.0, QTextBlockFormat::FixedHeight);
      else if (lineSpacing_ > 0 && !lineMultiple_) f.setLineHeight(lineSpacing_ / 15.0, QTextBlockFormat::MinimumHeight);
      blockFormat_ = f;
      formatSpacing_ = lineSpacing_;
      formatMultiple_ = lineMultiple_;
    }
    return blockFormat_;
  }

  // Gives the current paragraph the format of the spacing read last, unless it has it already.
  void setBlockFormat() {
    if (blockSet_ && lineSpacing_ == blockSpacing_ && lineMultiple_ == blockMultiple_) return;
    cursor_.setBlockFormat(blockFormat());
    blockHasFormat();
  }

  // The current paragraph has the format of the spacing read last.
  void blockHasFormat() {
    blockSet_ = true;
    blockSpacing_ = lineSpacing_;
    blockMultiple_ = lineMultiple_;
  }

  // Inserts the run in the format it was gathered in, which may differ from the group's by now,
  // and then takes over the group's. Must run before text of another format is added.
  void flushRun() {
    if (!run_.isEmpty()) cursor_.insertText(run_, charFormat(runState_));
    run_.clear();
    runState_ = top().ch;
  }

  void paragraph() {
    flushRun();
    // Paragraph properties belong to the paragraph they end.
    setBlockFormat();
    // The new paragraph starts with the same spacing; a \pard or \sl read later replaces it when
    // that paragraph ends.
    cursor_.insertBlock(blockFormat(), charFormat(top().ch));
    blockHasFormat();
  }

  // A picture is decoded and kept in the document once for each distinct data: headings repeat the same few.
  void insertPicture() {
    // The goal size is left out of the key, so the same data shown at two sizes is still stored
    // once.
    const QByteArray key = pictKind_.toLatin1() + ' ' + pictHex_;
    pictHex_.truncate(0);
    auto seen = pictures_.constFind(key);
    if (seen == pictures_.constEnd()) {
      const QImage decoded = decodePicture(QByteArray::fromHex(key.mid(pictKind_.size() + 1)), pictKind_);
      Picture p;
      if (!decoded.isNull()) {
        p.name = QStringLiteral("vyx-pict:%1").arg(pictures_.size() + 1);
        p.size = decoded.size();
        doc_.addResource(QTextDocument::ImageResource, QUrl(p.name), decoded);
      }
      // Data that is no picture is recorded as well, with an empty name, so its repeats are not
      // decoded again.
      seen = pictures_.insert(key, p);
    }
    if (seen->name.isEmpty()) return;
    const QString& name = seen->name;
    const QSize img = seen->size;
    QTextImageFormat f;
    f.setName(name);
    // Goal sizes are twips: 1500 is 100 pixels. Without one the picture keeps its own pixel size.
    f.setWidth(pictGoalW_ > 0 ? pictGoalW_ / 15.0 : img.width());
    f.setHeight(pictGoalH_ > 0 ? pictGoalH_ / 15.0 : img.height());
    flushRun();
    cursor_.insertImage(f);
  }

  // Held by reference: the text must outlive the reader, as it does in readRtf().
  const QString& s_;
  QTextDocument& doc_;
  QTextCursor cursor_;
  QString family_;
  double points_;
  std::vector<GroupState> stack_;
  QHash<int, QString> fonts_;
  // -1 while no font entry is open.
  int fontEntry_ = -1;
  QString fontName_;
  // An invalid colour stands for the automatic one.
  std::vector<QColor> colours_;
  QHash<quint64, QTextCharFormat> formats_;
  QColor colour_;
  bool colourSet_ = false;
  QByteArray bytes_;
  QStringDecoder cp932_{"windows-31j"};
  QStringDecoder latin_{"windows-1252"};
  QByteArray pictHex_;
  QString pictKind_;
  int pictGoalW_ = 0, pictGoalH_ = 0;
  struct Picture {
    QString name;  // empty for data that is no picture
    QSize size;
  };
  QHash<QByteArray, Picture> pictures_;
  QString run_;
  // The format of the text in run_, not necessarily that of the current group.
  CharState runState_;
  int lineSpacing_ = 0;
  bool lineMultiple_ = true;
  QTextBlockFormat blockFormat_;
  // The spacing blockFormat_ was built from. The starting values match a default format, so
  // unspaced text never builds one.
  int formatSpacing_ = 0;
  bool formatMultiple_ = true;
  bool blockSet_ = false;  // the current paragraph was given a format of the spacing below
  int blockSpacing_ = 0;
  bool blockMultiple_ = true;
  int skip_ = 0;
  int codePage_ = 932;
  bool starred_ = false;
};

QString escapeText(const QString& t) {
  QString out;
  QStringEncoder enc("windows-31j");
  for (const QChar c : t) {
    const ushort u = c.unicode();
    if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
      out += QLatin1Char('\\');
      out += c;
    } else if (c == QLatin1Char('\t')) {
      out += QLatin1String("\\tab ");
    } else if (u == QChar::LineSeparator) {
      out += QLatin1String("\\line ");
    } else if (u < 0x80) {
      out += c;
    } else {
      const QByteArray b = enc.encode(QString(c));
      if (!enc.hasError() && b.size() == 2) {
        out += QLatin1String("\\'") + hex2(quint8(b[0])) + QLatin1String("\\'") + hex2(quint8(b[1]));
      } else {
        // The encoder keeps its error flag, which would condemn every later character.
        enc.resetState();
        out += QStringLiteral("\\u%1?").arg(qint16(u));
      }
    }
  }
  return out;
}

}  // namespace

// Gives a null image for an unknown kind or unreadable data; insertPicture() then places nothing.
QImage decodePicture(const QByteArray& b, const QString& kind) {
  if (kind == QLatin1String("pngblip") || kind == QLatin1String("jpegblip")) return QImage::fromData(b);
  if (kind == QLatin1String("dibitmap")) return decodeDib(b, 0);
  if (kind != QLatin1String("wmetafile")) return {};
  // A Windows metafile: find the first record that carries a bitmap (StretchDIB or DIBStretchBlt).
  const int headerWords = le16(b, 2);
  // The header length is counted in 16-bit words, as record lengths are.
  qint64 at = headerWords * 2;
  while (at + 6 <= b.size()) {
    const quint32 words = le32(b, int(at));
    const quint16 function = le16(b, int(at + 4));
    // Length and function alone take three words. A smaller value is damaged data, and 0 would
    // keep the loop in place forever.
    if (words < 3) break;
    if (function == 0x0F43) return decodeDib(b, int(at) + 6 + 4 + 2 + 16);  // rop, usage, 8 coordinates
    if (function == 0x0B41) return decodeDib(b, int(at) + 6 + 4 + 16);      // rop, 8 coordinates
    at += qint64(words) * 2;
  }
  return {};
}

// Only the first 64 characters are tested, leading white space aside. On false the document is
// untouched, so the caller can show the text as it stands.
bool readRtf(const QString& rtf, QTextDocument& doc, const QString& family, double points) {
  const QString start = rtf.left(64).trimmed();
  if (!start.startsWith(QLatin1String("{\\rtf"))) return false;
  Reader(rtf, doc, family, points).run();
  return true;
}

// Builds a 24-bit bitmap, wraps it in a metafile of four records and writes that as hexadecimal.
QString pictureGroup(const QImage& image) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const int stride = ((w * 24 + 31) / 32) * 4;
  QByteArray dib;
  auto put32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  // The 40-byte info header. The positive height means bottom-up rows, which is why the loop below
  // starts at the last line; 3780 pixels per metre is about 96 dpi.
  put32(dib, 40);
  put32(dib, quint32(w));
  put32(dib, quint32(h));
  put16(dib, 1);
  put16(dib, 24);
  put32(dib, 0);
  put32(dib, quint32(stride * h));
  put32(dib, 3780);
  put32(dib, 3780);
  put32(dib, 0);
  put32(dib, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) dib.append(char(qBlue(line[x]))).append(char(qGreen(line[x]))).append(char(qRed(line[x])));
    for (int pad = w * 3; pad < stride; ++pad) dib.append('\0');
  }
  // Hundredths of a millimetre at 96 dpi, about 26.4 a pixel: 100 pixels give 2643. The 16 bits
  // hold up to 2478 pixels.
  const quint16 ext = quint16(w * 423 / 16);
  const quint16 eyt = quint16(h * 423 / 16);
  // 28 bytes stand before the bitmap: length, function, raster operation, usage and eight
  // coordinates. decodePicture() steps over the same 28.
  const quint32 recordWords = quint32((28 + dib.size()) / 2);
  QByteArray wmf;
  put16(wmf, 1);
  put16(wmf, 9);
  put16(wmf, 0x0300);
  // The total in words: header 9, window origin 5, window extent 5, the bitmap record and the end
  // record 3. It must follow any change to the records below.
  put32(wmf, 9 + 5 + 5 + recordWords + 3);
  put16(wmf, 0);
  put32(wmf, recordWords);
  put16(wmf, 0);
  put32(wmf, 5), put16(wmf, 0x020B), put16(wmf, 0), put16(wmf, 0);
  // Metafile parameters are stored last to first, hence height before width here and in the bitmap
  // record.
  put32(wmf, 5), put16(wmf, 0x020C), put16(wmf, eyt), put16(wmf, ext);
  put32(wmf, recordWords), put16(wmf, 0x0F43), put32(wmf, 0x00CC0020), put16(wmf, 0);
  put16(wmf, quint16(h)), put16(wmf, quint16(w)), put16(wmf, 0), put16(wmf, 0);
  put16(wmf, eyt), put16(wmf, ext), put16(wmf, 0), put16(wmf, 0);
  wmf.append(dib);
  put32(wmf, 3), put16(wmf, 0);
  QString hex = QString::fromLatin1(wmf.toHex());
  QString out = QStringLiteral("{\\pict\\wmetafile8\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\r\n")
                    .arg(ext).arg(eyt).arg(w * 15).arg(h * 15);
  // 78 digits are 39 whole bytes; the reader passes over the line ends.
  for (qsizetype i = 0; i < hex.size(); i += 78) out += hex.mid(i, 78) + QLatin1String("\r\n");
  out += QLatin1String("}");
  return out;
}

QString writeRtf(const QTextDocument& doc) {
  std::vector<QColor> colours;
  // Numbers start at 1 because 0 is the automatic colour, the empty entry that opens the table.
  auto colourIndex = [&](const QColor& c) {
    for (size_t i = 0; i < colours.size(); ++i)
      if (colours[i] == c) return int(i) + 1;
    colours.push_back(c);
    return int(colours.size());
  };
  const QString family = doc.defaultFont().family();
  QString body;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    // \par stands between paragraphs only, so three blocks give two marks and read back as three.
    if (b != doc.begin()) body += QLatin1String("\\par\r\n");
    body += QLatin1String("\\pard");
    const QTextBlockFormat bf = b.blockFormat();
    // Only a fixed height is written: 20 pixels become \sl-300, which reads back as 20.
    if (bf.lineHeightType() == QTextBlockFormat::FixedHeight)
      body += QStringLiteral("\\sl-%1\\slmult0").arg(qRound(bf.lineHeight() * 15));
    body += QLatin1Char(' ');
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      if (cf.isImageFormat()) {
        const QTextImageFormat imf = cf.toImageFormat();
        const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(imf.name())).value<QImage>();
        // Equal pictures side by side can share one fragment, one character each, so the group is
        // written once per character.
        for (int n = 0; n < f.length(); ++n) body += img.isNull() ? QStringLiteral(" ") : pictureGroup(img);
        continue;
      }
      const int cfIndex = cf.hasProperty(QTextFormat::ForegroundBrush) ? colourIndex(cf.foreground().color()) : 0;
      // Each fragment gets its own group, so its formatting ends at the brace and need not be
      // switched off.
      body += QStringLiteral("{\\cf%1").arg(cfIndex);
      if (cf.fontWeight() >= QFont::Bold) body += QLatin1String("\\b");
      if (cf.fontItalic()) body += QLatin1String("\\i");
      if (cf.fontUnderline()) body += QLatin1String("\\ul");
      if (cf.fontStrikeOut()) body += QLatin1String("\\strike");
      // The space ends the last control word; without it "\b" before "x" would read as "\bx".
      body += QLatin1Char(' ') + escapeText(f.text()) + QLatin1Char('}');
    }
  }
  QString table;
  for (const QColor& c : colours) table += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
  // The declared code page must match the encoder in escapeText(), or the \' codes read back as
  // other characters.
  return QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0\r\n{\\fonttbl{\\f0\\fnil\\fcharset128 %1;}}{\\colortbl ;%2}\r\n")
             .arg(escapeText(family), table) +
         body + QLatin1String("\r\n}");
}

}  // namespace vb::forms
