#include "platform/forms/resources.h"

#include "platform/forms/forms_base.h"

#include "platform/scripting/vb_error.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace vb::forms {

namespace {

const QColor kKey(255, 255, 0);
const QColor kInk(32, 32, 32);

// Pixel-exact drawing: no smoothing, so no pixel blends with the yellow key.
void crisp(QPainter& p, int pixelSize) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixelSize);
  f.setBold(true);
  f.setStyleStrategy(QFont::NoAntialias);
  p.setFont(f);
}

QColor tint(int n) {
  static const QColor palette[] = {QColor(0, 90, 180),  QColor(0, 128, 64),  QColor(176, 48, 32),
                                   QColor(128, 64, 160), QColor(0, 128, 128), QColor(192, 96, 0),
                                   QColor(64, 64, 160),  QColor(128, 0, 64)};
  return palette[size_t(n) % (sizeof(palette) / sizeof(palette[0]))];
}

QImage blank(int w, int h, const QColor& c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// --- 16 x 16 command faces ------------------------------------------------------------------------------------------
// One family look: a dark outline, white paper, and one or two accent colours per face. Every shape is placed on
// whole pixels with smoothing off, so the yellow key around a face stays pure and the host can swap it cleanly.

const QColor kPaper(255, 255, 255);
const QColor kBlue(0, 90, 180);
const QColor kSky(160, 200, 240);
const QColor kGreen(0, 136, 64);
const QColor kRed(200, 32, 32);
const QColor kOrange(224, 120, 0);
const QColor kGrey(128, 128, 128);
const QColor kSilver(208, 208, 208);

// Pixel-addressed drawing; every rectangle is given by its first and last pixel.
class Sketch {
 public:
  explicit Sketch(QImage& img) : p_(&img) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  }
  void dot(int x, int y, const QColor& c) { p_.fillRect(x, y, 1, 1, c); }
  void fill(int x0, int y0, int x1, int y1, const QColor& c) { p_.fillRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1, c); }
  void frame(int x0, int y0, int x1, int y1, const QColor& c = kInk) {
    fill(x0, y0, x1, y0, c);
    fill(x0, y1, x1, y1, c);
    fill(x0, y0, x0, y1, c);
    fill(x1, y0, x1, y1, c);
  }
  void box(int x0, int y0, int x1, int y1, const QColor& inside, const QColor& edge = kInk) {
    fill(x0, y0, x1, y1, inside);
    frame(x0, y0, x1, y1, edge);
  }
  void line(int x0, int y0, int x1, int y1, const QColor& c = kInk, int width = 1) {
    p_.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p_.setBrush(Qt::NoBrush);
    p_.drawLine(x0, y0, x1, y1);
  }
  void shape(const QList<QPoint>& points, const QColor& inside, const QColor& edge = kInk) {
    p_.setPen(QPen(edge, 1));
    p_.setBrush(inside);
    p_.drawPolygon(QPolygon(points));
  }
  void disc(int x0, int y0, int x1, int y1, const QColor& inside, const QColor& edge = kInk) {
    p_.setPen(QPen(edge, 1));
    p_.setBrush(inside);
    p_.drawEllipse(x0, y0, x1 - x0, y1 - y0);
  }
  // A sheet of paper with its top right corner folded.
  void page(int x0, int y0, int x1, int y1) {
    shape({{x0, y0}, {x1 - 3, y0}, {x1, y0 + 3}, {x1, y1}, {x0, y1}}, kPaper);
    line(x1 - 3, y0, x1 - 3, y0 + 3);
    line(x1 - 3, y0 + 3, x1, y0 + 3);
  }
  // A window with a coloured title bar.
  void window(int x0, int y0, int x1, int y1, const QColor& title) {
    box(x0, y0, x1, y1, kPaper);
    fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, title);
  }
  // Lines of text starting at x0, each row's end and row given in pairs.
  void text(int x0, std::initializer_list<std::pair<int, int>> rows, const QColor& c = kGrey) {
    for (const auto& [x1, y] : rows) fill(x0, y, x1, y, c);
  }
  // Solid arrow heads with the tip at (x, y), built row by row so that both halves are mirror images.
  void headRight(int x, int y, const QColor& c, int n = 3) {
    for (int i = 0; i < n; ++i) fill(x - i, y - i, x - i, y + i, c);
  }
  void headLeft(int x, int y, const QColor& c, int n = 3) {
    for (int i = 0; i < n; ++i) fill(x + i, y - i, x + i, y + i, c);
  }
  void headUp(int x, int y, const QColor& c, int n = 3) {
    for (int i = 0; i < n; ++i) fill(x - i, y + i, x + i, y + i, c);
  }
  void headDown(int x, int y, const QColor& c, int n = 3) {
    for (int i = 0; i < n; ++i) fill(x - i, y - i, x + i, y - i, c);
  }
  void clock(int x0, int y0, int x1, int y1) {
    disc(x0, y0, x1, y1, kPaper);
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    line(cx, cy, cx, y0 + 3, kInk);
    line(cx, cy, x1 - 3, cy, kBlue);
    dot(cx, y0 + 1, kGrey);
    dot(cx, y1 - 1, kGrey);
    dot(x0 + 1, cy, kGrey);
    dot(x1 - 1, cy, kGrey);
  }
  // A small square badge in the bottom right corner with a white plus or minus.
  void plus(const QColor& c) {
    box(9, 9, 15, 15, c);
    fill(10, 12, 14, 12, kPaper);
    fill(12, 10, 12, 14, kPaper);
  }
  void minus(const QColor& c) {
    box(9, 9, 15, 15, c);
    fill(10, 12, 14, 12, kPaper);
  }
  // A tag-shaped label pointing left, with its string hole.
  void label(const QColor& c) {
    shape({{1, 6}, {5, 2}, {13, 2}, {13, 10}, {5, 10}}, c);
    dot(5, 6, kPaper);
  }
  // A question mark or an "i" in white on a coloured disc.
  void badge(const QColor& c) { disc(1, 1, 14, 14, c); }

 private:
  QPainter p_;
};

void drawFace(Sketch& s, int id) {
  switch (id) {
    case 100:  // the add-in's own support menu: a blue tile with a white check-like "V"
      s.box(1, 1, 14, 14, kBlue);
      s.line(4, 4, 7, 11, kPaper, 2);
      s.line(8, 11, 11, 4, kPaper, 2);
      break;
    case 122:  // project structure: an indented tree of module boxes
      s.box(1, 1, 6, 4, kBlue);
      s.line(3, 5, 3, 13);
      s.line(4, 8, 6, 8);
      s.line(4, 13, 6, 13);
      s.box(7, 6, 14, 10, kPaper);
      s.box(7, 11, 14, 15, kPaper);
      s.fill(9, 8, 12, 8, kGrey);
      s.fill(9, 13, 12, 13, kGrey);
      break;
    case 123:  // procedure references: one caller fanning out to two callees
      s.box(5, 1, 10, 5, kBlue);
      s.line(7, 6, 7, 7);
      s.line(3, 8, 12, 8);
      s.line(3, 8, 3, 9);
      s.line(12, 8, 12, 9);
      s.box(1, 10, 5, 14, kSky);
      s.box(10, 10, 14, 14, kSky);
      break;
    case 124:  // search: a magnifier
      s.line(10, 10, 13, 13, kInk, 3);
      s.disc(1, 1, 10, 10, kSky);
      s.line(4, 4, 5, 3, kPaper);
      break;
    case 125:  // control structure: nested blocks of an If inside a loop
      s.fill(1, 1, 3, 1, kBlue);
      s.fill(1, 1, 1, 14, kBlue);
      s.fill(1, 14, 3, 14, kBlue);
      s.fill(5, 4, 7, 4, kGreen);
      s.fill(5, 4, 5, 11, kGreen);
      s.fill(5, 11, 7, 11, kGreen);
      s.text(5, {{13, 1}, {13, 14}}, kInk);
      s.text(9, {{14, 4}, {13, 7}, {14, 11}}, kInk);
      s.text(7, {{11, 7}}, kGrey);
      break;
    case 126:  // boilerplate: a clipboard of ready-made text
      s.box(2, 2, 13, 15, kOrange);
      s.fill(4, 4, 11, 13, kPaper);
      s.box(5, 1, 10, 3, kSilver);
      s.text(5, {{10, 6}, {9, 8}, {10, 10}, {8, 12}});
      break;
    case 127:  // disabled code: text crossed by a "no entry" sign
      s.page(1, 0, 11, 13);
      s.text(3, {{8, 3}, {9, 5}, {7, 7}});
      s.disc(6, 6, 15, 15, kRed, kRed);
      s.disc(8, 8, 13, 13, kPaper, kPaper);
      s.line(8, 8, 12, 12, kRed);
      s.line(9, 8, 12, 11, kRed);
      s.line(8, 9, 11, 12, kRed);
      break;
    case 128:  // control information: a form holding a text box and a button
      s.window(1, 1, 14, 14, kBlue);
      s.box(3, 5, 12, 7, kPaper, kGrey);
      s.box(6, 9, 12, 12, kSilver);
      break;
    case 129:  // document generation: a printed page and a pen
      s.page(1, 1, 11, 15);
      s.fill(3, 3, 7, 4, kBlue);
      s.text(3, {{9, 7}, {8, 9}, {9, 11}});
      s.line(8, 13, 13, 8, kInk, 3);
      s.line(9, 12, 13, 8, kOrange);
      s.dot(7, 14, kInk);
      break;
    case 130:  // declarations: a list of variables, each with its marker
      s.box(1, 1, 14, 14, kPaper);
      for (int y : {3, 7, 11}) {
        s.box(3, y, 5, y + 2, kGreen);
        s.fill(7, y + 1, 12, y + 1, kGrey);
      }
      break;
    case 131:  // aligning comments: ragged code, comments lined up in one column
      s.text(1, {{5, 2}, {8, 6}, {3, 10}, {7, 14}}, kInk);
      s.fill(10, 1, 10, 15, kSilver);
      for (int y : {2, 6, 10, 14}) s.fill(11, y, 14, y, kGreen);
      break;
    case 132:  // aligning As clauses: names of any length, types in one column
      s.text(1, {{4, 2}, {7, 6}, {2, 10}, {6, 14}}, kInk);
      s.fill(9, 1, 9, 15, kSilver);
      for (int y : {2, 6, 10, 14}) s.fill(10, y - 1, 14, y, kBlue);
      break;
    case 133:  // reversing assignments: the two sides trade places
      s.box(1, 5, 5, 10, kBlue);
      s.box(10, 5, 14, 10, kGreen);
      s.fill(3, 1, 12, 1, kInk);
      s.fill(3, 1, 3, 4, kInk);
      s.fill(12, 1, 12, 2, kInk);
      s.headDown(12, 4, kInk);
      s.fill(3, 14, 12, 14, kInk);
      s.fill(12, 11, 12, 14, kInk);
      s.fill(3, 13, 3, 14, kInk);
      s.headUp(3, 11, kInk);
      break;
    case 134:  // setting error-handling labels: a label with a plus
      s.label(kOrange);
      s.plus(kGreen);
      break;
    case 135:  // trace statements: a trail of steps beside the lines
      s.text(6, {{14, 2}, {12, 6}, {14, 10}, {11, 14}}, kInk);
      for (int y : {2, 10}) {
        s.fill(1, y - 1, 3, y + 1, kOrange);
        s.dot(4, y, kOrange);
      }
      for (int y : {5, 7, 13}) s.dot(2, y, kOrange);
      break;
    case 136:  // reference lines: the lines that use the word, pointed at
      s.page(4, 0, 15, 15);
      s.text(6, {{11, 3}, {12, 6}, {10, 9}, {12, 12}});
      s.fill(6, 6, 12, 6, kBlue);
      s.fill(6, 12, 12, 12, kBlue);
      s.fill(1, 2, 1, 6, kBlue);
      s.fill(1, 6, 3, 6, kBlue);
      s.headRight(5, 6, kBlue);
      break;
    case 137:  // removing error-handling labels: a label with a minus
      s.label(kOrange);
      s.minus(kRed);
      break;
    case 138:  // code difference: two texts side by side, one line removed and one added
      s.box(0, 1, 7, 14, kPaper);
      s.box(8, 1, 15, 14, kPaper);
      s.text(2, {{5, 4}, {4, 10}});
      s.text(10, {{13, 4}, {12, 10}});
      s.fill(1, 6, 6, 8, kRed);
      s.fill(9, 6, 14, 8, kGreen);
      break;
    case 142:  // showing and hiding the IDE's windows: two stacked windows
      s.window(1, 1, 10, 9, kGrey);
      s.window(5, 6, 14, 14, kBlue);
      break;
    case 144:  // closing every code and designer window: a window with a red cross
      s.window(1, 1, 12, 12, kBlue);
      s.box(8, 8, 15, 15, kRed);
      s.line(10, 10, 13, 13, kPaper);
      s.line(10, 13, 13, 10, kPaper);
      break;
    case 146: {  // options: a gear
      s.fill(6, 0, 9, 15, kInk);
      s.fill(0, 6, 15, 9, kInk);
      s.shape({{2, 4}, {4, 2}, {13, 11}, {11, 13}}, kInk);
      s.shape({{11, 2}, {13, 4}, {4, 13}, {2, 11}}, kInk);
      s.fill(7, 1, 8, 14, kGrey);
      s.fill(1, 7, 14, 8, kGrey);
      s.disc(2, 2, 13, 13, kGrey);
      s.disc(5, 5, 10, 10, kPaper);
      break;
    }
    case 147:  // clearing the change records: a circular "start again" arrow
      s.disc(2, 2, 13, 13, Qt::transparent, kGreen);
      s.disc(3, 3, 12, 12, Qt::transparent, kGreen);
      s.fill(9, 0, 15, 7, kKey);
      s.shape({{9, 1}, {14, 6}, {9, 6}}, kGreen, kGreen);
      break;
    case 150:  // switching between code and object: a window and a two-way arrow
      s.window(1, 1, 14, 14, kBlue);
      s.fill(5, 9, 10, 9, kInk);
      s.headLeft(3, 9, kInk);
      s.headRight(12, 9, kInk);
      break;
    case 151:  // change history: a clock
      s.clock(0, 0, 15, 15);
      break;
    case 153:  // to the procedure's first line: an arrow up to the top line
      s.fill(1, 1, 14, 2, kBlue);
      s.text(8, {{14, 6}, {12, 10}, {14, 14}});
      s.fill(3, 6, 5, 14, kInk);
      s.headUp(4, 3, kInk, 4);
      break;
    case 154:  // to the last changed line: a pencil over a line
      s.text(1, {{14, 2}, {10, 14}});
      s.fill(1, 6, 14, 7, kGreen);
      s.line(6, 12, 13, 5, kInk, 3);
      s.line(7, 11, 12, 6, kOrange);
      s.dot(5, 13, kInk);
      break;
    case 155:  // to the procedure's last line: an arrow down to the bottom line
      s.text(8, {{14, 1}, {12, 5}, {14, 9}});
      s.fill(1, 13, 14, 14, kBlue);
      s.fill(3, 1, 5, 9, kInk);
      s.headDown(4, 12, kInk, 4);
      break;
    case 156:  // checking control positions and sizes: a selection with sizing handles
      for (int x = 2; x <= 13; x += 2) {
        s.dot(x, 2, kGrey);
        s.dot(x, 13, kGrey);
      }
      for (int y = 2; y <= 13; y += 2) {
        s.dot(2, y, kGrey);
        s.dot(13, y, kGrey);
      }
      s.box(5, 5, 10, 10, kSky, kBlue);
      for (int x : {1, 7, 12})
        for (int y : {1, 7, 12})
          if (x != 7 || y != 7) s.box(x, y, x + 2, y + 2, kInk);
      break;
    case 177:  // splitting the code window: one window, two panes
      s.window(1, 0, 14, 15, kBlue);
      s.fill(2, 8, 13, 9, kSilver);
      s.text(3, {{11, 5}, {9, 6}, {11, 12}, {8, 13}});
      break;
    case 188:  // recording a change: the clock with a plus
      s.clock(0, 0, 13, 13);
      s.plus(kGreen);
      break;
    case 272:  // version information: an "i" in a blue disc
      s.badge(kBlue);
      s.fill(7, 3, 8, 4, kPaper);
      s.fill(7, 6, 8, 11, kPaper);
      s.fill(6, 6, 6, 6, kPaper);
      s.fill(6, 11, 9, 11, kPaper);
      break;
    case 278:  // re-indenting: lines stepping in and out, with an indent arrow
      s.text(1, {{9, 1}, {14, 13}}, kInk);
      s.text(4, {{12, 4}, {13, 10}}, kInk);
      s.text(7, {{14, 7}}, kInk);
      s.fill(0, 7, 3, 7, kBlue);
      s.headRight(5, 7, kBlue);
      s.fill(1, 15, 8, 15, kGrey);
      break;
    case 283:  // jumping to a line: an arrow leaping over lines
      s.text(8, {{14, 2}, {14, 5}, {14, 8}, {14, 11}});
      s.fill(8, 13, 14, 14, kBlue);
      s.fill(1, 1, 4, 2, kInk);
      s.fill(1, 1, 2, 14, kInk);
      s.fill(1, 13, 4, 14, kInk);
      s.headRight(7, 13, kInk, 4);
      s.headRight(7, 14, kInk, 4);
      break;
    case 377:  // reading the project's information: a folder taking in data
      s.shape({{0, 5}, {5, 5}, {6, 7}, {15, 7}, {15, 15}, {0, 15}}, kOrange);
      s.fill(1, 8, 14, 8, kPaper);
      s.fill(6, 0, 9, 5, kBlue);
      s.shape({{3, 6}, {12, 6}, {7, 11}, {8, 11}}, kBlue, kBlue);
      break;
    case 777:  // help: a question mark in a blue disc
      s.badge(kBlue);
      s.fill(5, 3, 10, 4, kPaper);
      s.fill(9, 5, 10, 7, kPaper);
      s.fill(7, 7, 8, 9, kPaper);
      s.fill(5, 5, 6, 5, kPaper);
      s.fill(7, 11, 8, 12, kPaper);
      break;
    case 801:  // snippets: a torn-off scrap of code
      s.shape({{1, 1}, {14, 1}, {14, 12}, {12, 14}, {10, 12}, {8, 14}, {6, 12}, {4, 14}, {1, 12}}, kPaper);
      s.line(6, 3, 3, 6, kBlue);
      s.line(3, 6, 6, 9, kBlue);
      s.line(9, 3, 12, 6, kBlue);
      s.line(12, 6, 9, 9, kBlue);
      s.line(8, 3, 7, 9, kGreen);
      break;
    case 802:  // the SQL assistant: a database drum
      s.fill(2, 3, 13, 12, kSky);
      s.line(2, 3, 2, 12);
      s.line(13, 3, 13, 12);
      s.disc(2, 9, 13, 14, kSky);
      s.fill(3, 9, 12, 11, kSky);
      s.disc(2, 1, 13, 6, kBlue);
      break;
    case 888:  // the failure report: a warning sign
      s.shape({{7, 0}, {8, 0}, {15, 14}, {0, 14}}, kOrange);
      s.fill(7, 4, 8, 9, kInk);
      s.fill(7, 11, 8, 12, kInk);
      break;
    default:  // a command without artwork of its own: a plain raised button
      s.box(2, 2, 13, 13, kSilver);
      s.fill(3, 3, 12, 3, kPaper);
      s.fill(3, 3, 3, 12, kPaper);
      s.fill(5, 7, 10, 8, kGrey);
      break;
  }
}

QImage commandFace(int id) {
  QImage img = blank(16, 16, kKey);
  {
    Sketch s(img);
    drawFace(s, id);
  }
  return img;
}

QImage messageIcon(int code) {
  QImage img = blank(48, 48, Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(30);
  f.setBold(true);
  p.setFont(f);
  const QRect r(4, 4, 40, 40);
  switch (code) {
    case 1:
      p.setBrush(QColor(200, 30, 30));
      p.setPen(Qt::NoPen);
      p.drawEllipse(r);
      p.setPen(QPen(Qt::white, 5));
      p.drawLine(16, 16, 32, 32);
      p.drawLine(32, 16, 16, 32);
      break;
    case 2:
      p.setBrush(QColor(30, 90, 200));
      p.setPen(Qt::NoPen);
      p.drawEllipse(r);
      p.setPen(Qt::white);
      p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
      break;
    case 3: {
      QPainterPath tri;
      tri.moveTo(24, 4);
      tri.lineTo(45, 43);
      tri.lineTo(3, 43);
      tri.closeSubpath();
      p.setPen(QPen(QColor(120, 90, 0), 1));
      p.setBrush(QColor(250, 200, 0));
      p.drawPath(tri);
      p.setPen(Qt::black);
      p.drawText(QRect(4, 12, 40, 32), Qt::AlignCenter, QStringLiteral("!"));
      break;
    }
    default:
      p.setBrush(QColor(30, 90, 200));
      p.setPen(Qt::NoPen);
      p.drawEllipse(r);
      p.setPen(Qt::white);
      p.drawText(r, Qt::AlignCenter, QStringLiteral("i"));
      break;
  }
  return img;
}

// 701 hover, 702 pressed, 703 normal, 704 disabled: one flat button in four states.
QImage buttonFace(int id) {
  const QColor face = id == 701 ? QColor(229, 241, 251) : id == 702 ? QColor(204, 228, 247)
                    : id == 704 ? QColor(244, 244, 244) : QColor(225, 225, 225);
  const QColor edge = id == 701 || id == 702 ? QColor(0, 120, 215) : id == 704 ? QColor(191, 191, 191)
                                             : QColor(173, 173, 173);
  QImage img = blank(118, 26, face);
  QPainter p(&img);
  p.setPen(edge);
  p.drawRect(0, 0, 117, 25);
  if (id == 702) {
    p.setPen(QColor(160, 160, 160));
    p.drawLine(1, 1, 116, 1);
    p.drawLine(1, 1, 1, 24);
  }
  return img;
}

QImage banner() {
  QImage img = blank(216, 21, Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(12);
  f.setItalic(true);
  f.setStyleStrategy(QFont::NoAntialias);
  p.setFont(f);
  p.setPen(QColor(192, 192, 192));
  p.drawText(QRect(0, 0, 212, 21), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Vyx  code analysis"));
  return img;
}

QString iconLetter(const QString& body) {
  static const QHash<QString, QString> letters = {
      {QStringLiteral("Module"), QStringLiteral("M")}, {QStringLiteral("Class"), QStringLiteral("C")},
      {QStringLiteral("Form"), QStringLiteral("F")},   {QStringLiteral("UserCtl"), QStringLiteral("U")},
      {QStringLiteral("UserDoc"), QStringLiteral("D")}, {QStringLiteral("Dsr"), QStringLiteral("R")},
      {QStringLiteral("Book"), QStringLiteral("B")},   {QStringLiteral("Sheet"), QStringLiteral("S")},
      {QStringLiteral("Report"), QStringLiteral("R")}, {QStringLiteral("Word"), QStringLiteral("W")},
      {QStringLiteral("Document"), QStringLiteral("D")}, {QStringLiteral("Event"), QStringLiteral("E")},
      {QStringLiteral("Sub"), QStringLiteral("S")},    {QStringLiteral("Func"), QStringLiteral("F")},
      {QStringLiteral("PGet"), QStringLiteral("G")},   {QStringLiteral("PLet"), QStringLiteral("L")},
      {QStringLiteral("PSet"), QStringLiteral("T")},   {QStringLiteral("ApiS"), QStringLiteral("A")},
      {QStringLiteral("ApiF"), QStringLiteral("A")},   {QStringLiteral("Def"), QStringLiteral("D")},
      {QStringLiteral("Hit"), QStringLiteral("H")},
  };
  return letters.value(body, body.left(1).toUpper());
}

const QStringList& moduleBodies() {
  static const QStringList b = {"Module", "Class", "Form", "UserCtl", "UserDoc", "Dsr", "Book",
                                "Sheet", "Report", "Word", "Document"};
  return b;
}

}  // namespace

const QList<int>& commandFaceIds() {
  static const QList<int> ids = [] {
    QList<int> v = {100};
    for (int i = 122; i <= 138; ++i) v << i;
    v << 142 << 144 << 146 << 147 << 150 << 151 << 153 << 154 << 155 << 156 << 177 << 188 << 272 << 278 << 283
      << 377 << 777 << 801 << 802 << 888;
    return v;
  }();
  return ids;
}

std::optional<QImage> resourceBitmap(int id) {
  if (id == 7) return banner();
  if (id >= 11 && id <= 14) return messageIcon(id - 10);
  if (id >= 701 && id <= 704) return buttonFace(id);
  if (commandFaceIds().contains(id)) return commandFace(id);
  return std::nullopt;
}

QImage LoadResPicture(int id) {
  if (auto img = resourceBitmap(id)) return *img;
  throw vb::Error(326, QStringLiteral("識別子 '%1' のリソースが見つかりません。").arg(id));
}

QStringList iconKeys() {
  QStringList keys;
  for (const QString& m : moduleBodies()) keys << QStringLiteral("C_") + m;
  for (const char* m : {"Event", "Sub", "Func", "PGet", "PLet", "PSet", "ApiS", "ApiF"}) {
    keys << QStringLiteral("C_") + QLatin1String(m) << QStringLiteral("C_") + QLatin1String(m) + QLatin1Char('P');
  }
  keys << QStringLiteral("C_Def") << QStringLiteral("V_ArgVl");
  for (const char* scope : {"Local", "Modul", "Public"})
    for (const char* kind : {"", "C", "T", "N", "E", "U"}) keys << QStringLiteral("V_") + QLatin1String(scope) + QLatin1String(kind);
  keys << QStringLiteral("S_Hit");
  return keys;
}

std::optional<QImage> iconByKey(const QString& key) {
  static const QRegularExpression shape(QStringLiteral("^([CVS])_([A-Za-z]+)$"));
  const auto m = shape.match(key);
  if (!m.hasMatch() || !iconKeys().contains(key)) return std::nullopt;
  const QChar group = m.captured(1).at(0);
  QString body = m.captured(2);
  bool isPublic = false;
  if (group == QLatin1Char('C') && body.endsWith(QLatin1Char('P')) && body != QLatin1String("Def")) {
    body.chop(1);
    isPublic = true;
  }
  QImage img = blank(16, 16, kKey);
  QPainter p(&img);
  crisp(p, 9);
  p.setPen(kInk);
  if (group == QLatin1Char('C') && moduleBodies().contains(body)) {
    // A module: a page with a folded corner.
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(2, 14)}));
    p.setPen(tint(int(moduleBodies().indexOf(body))));
    p.drawText(QRect(2, 3, 12, 11), Qt::AlignCenter, iconLetter(body));
  } else if (group == QLatin1Char('C')) {
    // A member: a coloured diamond-cornered tile.
    p.setBrush(tint(int(qHash(body) % 8)));
    p.drawRect(2, 2, 11, 11);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, iconLetter(body));
  } else if (group == QLatin1Char('V')) {
    // A variable: a bar in the colour of its scope, with the kind letter.
    const bool pub = body.startsWith(QLatin1String("Public")), mod = body.startsWith(QLatin1String("Modul"));
    isPublic = pub;
    p.setBrush(pub ? QColor(0, 128, 64) : mod ? QColor(0, 90, 180) : QColor(128, 128, 128));
    p.drawRect(1, 4, 13, 8);
    const QString kind = body.mid(pub ? 6 : mod ? 5 : 5);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 4, 14, 9), Qt::AlignCenter, kind.isEmpty() || kind == QLatin1String("Vl") ? QStringLiteral("v") : kind);
  } else {
    // A search mark: an arrow.
    p.setBrush(QColor(200, 30, 30));
    p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(8, 5), QPoint(8, 2), QPoint(14, 8), QPoint(8, 14), QPoint(8, 11),
                            QPoint(2, 11)}));
  }
  if (isPublic) {
    // The public variant carries a small green corner.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 0));
    p.drawRect(11, 11, 4, 4);
  }
  return img;
}

}  // namespace vb::forms
