#include "platform/forms/resources.h"

#include "platform/forms/forms_base.h"

#include "platform/scripting/vb_error.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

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
  // Lines of text starting at x0, each row given as its end and its row (x1, y).
  void text(int x0, const QList<QPoint>& rows, const QColor& c = kGrey) {
    for (const QPoint& r : rows) fill(x0, r.y(), r.x(), r.y(), c);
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

// The faces as drawing steps, one step per ';' (colours by name; "x,y" a point; see drawSteps):
//   dot x y colour                   fill x0 y0 x1 y1 colour           frame x0 y0 x1 y1 [colour]
//   box x0 y0 x1 y1 inside [edge]    disc x0 y0 x1 y1 inside [edge]    line x0 y0 x1 y1 [colour [width]]
//   shape x,y x,y ... inside [edge]  text x0 x1,y x1,y ... [colour]    headRight|headLeft|headUp|headDown x y colour [n]
//   page x0 y0 x1 y1   window x0 y0 x1 y1 title   clock x0 y0 x1 y1   plus|minus|label|badge colour
struct FaceArt {
  int id;  // 0: the face of a command without artwork of its own
  const char* steps;
};

const FaceArt kFaces[] = {
    // the add-in's own support menu: a blue tile with a white check-like "V"
    {100, "box 1 1 14 14 blue; line 4 4 7 11 paper 2; line 8 11 11 4 paper 2"},
    // project structure: an indented tree of module boxes
    {122,
     "box 1 1 6 4 blue; line 3 5 3 13; line 4 8 6 8; line 4 13 6 13; box 7 6 14 10 paper; "
     "box 7 11 14 15 paper; fill 9 8 12 8 grey; fill 9 13 12 13 grey"},
    // procedure references: one caller fanning out to two callees
    {123,
     "box 5 1 10 5 blue; line 7 6 7 7; line 3 8 12 8; line 3 8 3 9; line 12 8 12 9; box 1 10 5 14 sky; "
     "box 10 10 14 14 sky"},
    // search: a magnifier
    {124, "line 10 10 13 13 ink 3; disc 1 1 10 10 sky; line 4 4 5 3 paper"},
    // control structure: nested blocks of an If inside a loop
    {125,
     "fill 1 1 3 1 blue; fill 1 1 1 14 blue; fill 1 14 3 14 blue; fill 5 4 7 4 green; "
     "fill 5 4 5 11 green; fill 5 11 7 11 green; text 5 13,1 13,14 ink; text 9 14,4 13,7 14,11 ink; "
     "text 7 11,7 grey"},
    // boilerplate: a clipboard of ready-made text
    {126, "box 2 2 13 15 orange; fill 4 4 11 13 paper; box 5 1 10 3 silver; text 5 10,6 9,8 10,10 8,12"},
    // disabled code: text crossed by a "no entry" sign
    {127,
     "page 1 0 11 13; text 3 8,3 9,5 7,7; disc 6 6 15 15 red red; disc 8 8 13 13 paper paper; "
     "line 8 8 12 12 red; line 9 8 12 11 red; line 8 9 11 12 red"},
    // control information: a form holding a text box and a button
    {128, "window 1 1 14 14 blue; box 3 5 12 7 paper grey; box 6 9 12 12 silver"},
    // document generation: a printed page and a pen
    {129,
     "page 1 1 11 15; fill 3 3 7 4 blue; text 3 9,7 8,9 9,11; line 8 13 13 8 ink 3; "
     "line 9 12 13 8 orange; dot 7 14 ink"},
    // declarations: a list of variables, each with its marker
    {130,
     "box 1 1 14 14 paper; box 3 3 5 5 green; fill 7 4 12 4 grey; box 3 7 5 9 green; fill 7 8 12 8 grey; "
     "box 3 11 5 13 green; fill 7 12 12 12 grey"},
    // aligning comments: ragged code, comments lined up in one column
    {131,
     "text 1 5,2 8,6 3,10 7,14 ink; fill 10 1 10 15 silver; fill 11 2 14 2 green; fill 11 6 14 6 green; "
     "fill 11 10 14 10 green; fill 11 14 14 14 green"},
    // aligning As clauses: names of any length, types in one column
    {132,
     "text 1 4,2 7,6 2,10 6,14 ink; fill 9 1 9 15 silver; fill 10 1 14 2 blue; fill 10 5 14 6 blue; "
     "fill 10 9 14 10 blue; fill 10 13 14 14 blue"},
    // reversing assignments: the two sides trade places
    {133,
     "box 1 5 5 10 blue; box 10 5 14 10 green; fill 3 1 12 1 ink; fill 3 1 3 4 ink; fill 12 1 12 2 ink; "
     "headDown 12 4 ink; fill 3 14 12 14 ink; fill 12 11 12 14 ink; fill 3 13 3 14 ink; headUp 3 11 ink"},
    // setting error-handling labels: a label with a plus
    {134, "label orange; plus green"},
    // trace statements: a trail of steps beside the lines
    {135,
     "text 6 14,2 12,6 14,10 11,14 ink; fill 1 1 3 3 orange; dot 4 2 orange; fill 1 9 3 11 orange; "
     "dot 4 10 orange; dot 2 5 orange; dot 2 7 orange; dot 2 13 orange"},
    // reference lines: the lines that use the word, pointed at
    {136,
     "page 4 0 15 15; text 6 11,3 12,6 10,9 12,12; fill 6 6 12 6 blue; fill 6 12 12 12 blue; "
     "fill 1 2 1 6 blue; fill 1 6 3 6 blue; headRight 5 6 blue"},
    // removing error-handling labels: a label with a minus
    {137, "label orange; minus red"},
    // code difference: two texts side by side, one line removed and one added
    {138,
     "box 0 1 7 14 paper; box 8 1 15 14 paper; text 2 5,4 4,10; text 10 13,4 12,10; fill 1 6 6 8 red; "
     "fill 9 6 14 8 green"},
    // showing and hiding the IDE's windows: two stacked windows
    {142, "window 1 1 10 9 grey; window 5 6 14 14 blue"},
    // closing every code and designer window: a window with a red cross
    {144, "window 1 1 12 12 blue; box 8 8 15 15 red; line 10 10 13 13 paper; line 10 13 13 10 paper"},
    // options: a gear
    {146,
     "fill 6 0 9 15 ink; fill 0 6 15 9 ink; shape 2,4 4,2 13,11 11,13 ink; shape 11,2 13,4 4,13 2,11 ink; "
     "fill 7 1 8 14 grey; fill 1 7 14 8 grey; disc 2 2 13 13 grey; disc 5 5 10 10 paper"},
    // clearing the change records: a circular "start again" arrow
    {147,
     "disc 2 2 13 13 clear green; disc 3 3 12 12 clear green; fill 9 0 15 7 key; "
     "shape 9,1 14,6 9,6 green green"},
    // switching between code and object: a window and a two-way arrow
    {150, "window 1 1 14 14 blue; fill 5 9 10 9 ink; headLeft 3 9 ink; headRight 12 9 ink"},
    // change history: a clock
    {151, "clock 0 0 15 15"},
    // to the procedure's first line: an arrow up to the top line
    {153, "fill 1 1 14 2 blue; text 8 14,6 12,10 14,14; fill 3 6 5 14 ink; headUp 4 3 ink 4"},
    // to the last changed line: a pencil over a line
    {154, "text 1 14,2 10,14; fill 1 6 14 7 green; line 6 12 13 5 ink 3; line 7 11 12 6 orange; dot 5 13 ink"},
    // to the procedure's last line: an arrow down to the bottom line
    {155, "text 8 14,1 12,5 14,9; fill 1 13 14 14 blue; fill 3 1 5 9 ink; headDown 4 12 ink 4"},
    // checking control positions and sizes: a selection with sizing handles
    {156,
     "dot 2 2 grey; dot 2 13 grey; dot 4 2 grey; dot 4 13 grey; dot 6 2 grey; dot 6 13 grey; "
     "dot 8 2 grey; dot 8 13 grey; dot 10 2 grey; dot 10 13 grey; dot 12 2 grey; dot 12 13 grey; "
     "dot 2 4 grey; dot 13 4 grey; dot 2 6 grey; dot 13 6 grey; dot 2 8 grey; dot 13 8 grey; "
     "dot 2 10 grey; dot 13 10 grey; dot 2 12 grey; dot 13 12 grey; dot 13 2 grey; "
     "box 5 5 10 10 sky blue; box 1 1 3 3 ink; box 1 7 3 9 ink; box 1 12 3 14 ink; box 7 1 9 3 ink; "
     "box 7 12 9 14 ink; box 12 1 14 3 ink; box 12 7 14 9 ink; box 12 12 14 14 ink"},
    // splitting the code window: one window, two panes
    {177, "window 1 0 14 15 blue; fill 2 8 13 9 silver; text 3 11,5 9,6 11,12 8,13"},
    // recording a change: the clock with a plus
    {188, "clock 0 0 13 13; plus green"},
    // version information: an "i" in a blue disc
    {272, "badge blue; fill 7 3 8 4 paper; fill 7 6 8 11 paper; fill 6 6 6 6 paper; fill 6 11 9 11 paper"},
    // re-indenting: lines stepping in and out, with an indent arrow
    {278,
     "text 1 9,1 14,13 ink; text 4 12,4 13,10 ink; text 7 14,7 ink; fill 0 7 3 7 blue; "
     "headRight 5 7 blue; fill 1 15 8 15 grey"},
    // jumping to a line: an arrow leaping over lines
    {283,
     "text 8 14,2 14,5 14,8 14,11; fill 8 13 14 14 blue; fill 1 1 4 2 ink; fill 1 1 2 14 ink; "
     "fill 1 13 4 14 ink; headRight 7 13 ink 4; headRight 7 14 ink 4"},
    // reading the project's information: a folder taking in data
    {377,
     "shape 0,5 5,5 6,7 15,7 15,15 0,15 orange; fill 1 8 14 8 paper; fill 6 0 9 5 blue; "
     "shape 3,6 12,6 7,11 8,11 blue blue"},
    // help: a question mark in a blue disc
    {777,
     "badge blue; fill 5 3 10 4 paper; fill 9 5 10 7 paper; fill 7 7 8 9 paper; fill 5 5 6 5 paper; "
     "fill 7 11 8 12 paper"},
    // snippets: a torn-off scrap of code
    {801,
     "shape 1,1 14,1 14,12 12,14 10,12 8,14 6,12 4,14 1,12 paper; line 6 3 3 6 blue; line 3 6 6 9 blue; "
     "line 9 3 12 6 blue; line 12 6 9 9 blue; line 8 3 7 9 green"},
    // the SQL assistant: a database drum
    {802,
     "fill 2 3 13 12 sky; line 2 3 2 12; line 13 3 13 12; disc 2 9 13 14 sky; fill 3 9 12 11 sky; "
     "disc 2 1 13 6 blue"},
    // the failure report: a warning sign
    {888, "shape 7,0 8,0 15,14 0,14 orange; fill 7 4 8 9 ink; fill 7 11 8 12 ink"},
    // the hint bar's mark (procedures left out of view): an eye struck through
    {900,
     "shape 0,8 4,4 11,4 15,8 11,12 4,12 paper; disc 5 5 10 11 sky blue; fill 7 7 8 9 ink; "
     "line 2 14 13 2 red 2"},
    // a command without artwork of its own: a plain raised button
    {0, "box 2 2 13 13 silver; fill 3 3 12 3 paper; fill 3 3 3 12 paper; fill 5 7 10 8 grey"},
};

QColor namedColour(const QString& name) {
  static const std::pair<const char*, QColor> colours[] = {
      {"ink", kInk},     {"paper", kPaper}, {"blue", kBlue}, {"sky", kSky},        {"green", kGreen},
      {"red", kRed},     {"orange", kOrange}, {"grey", kGrey}, {"silver", kSilver}, {"key", kKey},
      {"clear", Qt::transparent}};
  for (const auto& [n, c] : colours)
    if (name == QLatin1String(n)) return c;
  Q_ASSERT_X(false, "namedColour", qPrintable(name));
  return kInk;
}

// Draws the steps of a face: each step is an operation of the sketch, its numbers, points and colours in order.
void drawSteps(Sketch& s, const char* steps) {
  for (const QString& step : QString::fromLatin1(steps).split(u';', Qt::SkipEmptyParts)) {
    const QStringList words = step.simplified().split(u' ');
    const QString& op = words.first();
    QList<int> n;
    QList<QColor> c;
    QList<QPoint> pts;
    for (qsizetype i = 1; i < words.size(); ++i) {
      const QString& w = words.at(i);
      if (w.contains(u','))
        pts << QPoint(w.section(u',', 0, 0).toInt(), w.section(u',', 1, 1).toInt());
      else if (w.at(0).isDigit())
        n << w.toInt();
      else
        c << namedColour(w);
    }
    const auto colour = [&](qsizetype i, const QColor& fallback) { return i < c.size() ? c.at(i) : fallback; };
    const auto number = [&](qsizetype i, int fallback) { return i < n.size() ? n.at(i) : fallback; };
    const int a = number(0, 0), b = number(1, 0), x1 = number(2, 0), y1 = number(3, 0);
    if (op == u"dot") s.dot(a, b, colour(0, kInk));
    else if (op == u"fill") s.fill(a, b, x1, y1, colour(0, kInk));
    else if (op == u"frame") s.frame(a, b, x1, y1, colour(0, kInk));
    else if (op == u"box") s.box(a, b, x1, y1, colour(0, kPaper), colour(1, kInk));
    else if (op == u"disc") s.disc(a, b, x1, y1, colour(0, kPaper), colour(1, kInk));
    else if (op == u"line") s.line(a, b, x1, y1, colour(0, kInk), number(4, 1));
    else if (op == u"shape") s.shape(pts, colour(0, kPaper), colour(1, kInk));
    else if (op == u"text") s.text(a, pts, colour(0, kGrey));
    else if (op == u"headRight") s.headRight(a, b, colour(0, kInk), number(2, 3));
    else if (op == u"headLeft") s.headLeft(a, b, colour(0, kInk), number(2, 3));
    else if (op == u"headUp") s.headUp(a, b, colour(0, kInk), number(2, 3));
    else if (op == u"headDown") s.headDown(a, b, colour(0, kInk), number(2, 3));
    else if (op == u"page") s.page(a, b, x1, y1);
    else if (op == u"window") s.window(a, b, x1, y1, colour(0, kBlue));
    else if (op == u"clock") s.clock(a, b, x1, y1);
    else if (op == u"plus") s.plus(colour(0, kGreen));
    else if (op == u"minus") s.minus(colour(0, kRed));
    else if (op == u"label") s.label(colour(0, kOrange));
    else if (op == u"badge") s.badge(colour(0, kBlue));
    else Q_ASSERT_X(false, "drawSteps", qPrintable(op));
  }
}

void drawFace(Sketch& s, int id) {
  const auto artOf = [](int wanted) {
    return std::find_if(std::begin(kFaces), std::end(kFaces), [wanted](const FaceArt& f) { return f.id == wanted; });
  };
  const FaceArt* art = artOf(id);
  drawSteps(s, (art == std::end(kFaces) ? artOf(0) : art)->steps);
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

// 701 hover, 702 pressed, 703 normal, 704 disabled: one button in four states, each row of one colour.
// Normal and disabled stand on a flat grey ground with a lighter line at the top and the bottom; hover is a cyan
// gradient that darkens towards the middle and lightens again towards both edges; pressed is a yellow gradient from
// a deeper yellow at the top to a pale one at the bottom. Every colour is light enough for a dark caption, and the
// yellow never reaches the transparency key.
QImage buttonFace(int id) {
  constexpr int kWidth = 118, kHeight = 26;
  QImage img = blank(kWidth, kHeight, Qt::white);
  auto mix = [](const QColor& a, const QColor& b, double t) {
    return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                  int(std::lround(a.green() + (b.green() - a.green()) * t)),
                  int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
  };
  for (int y = 0; y < kHeight; ++y) {
    QColor row;
    switch (id) {
      case 701: {
        // 0 at the middle, 1 at the top and bottom rows.
        const double t = std::abs(y - (kHeight - 1) / 2.0) / ((kHeight - 1) / 2.0);
        row = mix(QColor(120, 226, 226), QColor(200, 255, 255), t * t);
        break;
      }
      case 702:
        row = mix(QColor(232, 232, 96), QColor(255, 255, 204), double(y) / (kHeight - 1));
        break;
      case 704:
        row = y == 0 || y == kHeight - 1 ? QColor(184, 184, 184) : QColor(144, 144, 144);
        break;
      default:
        row = y == 0 || y == kHeight - 1 ? QColor(255, 255, 255) : QColor(244, 244, 244);
        break;
    }
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    std::fill(line, line + kWidth, row.rgb());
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
      {QStringLiteral("Hit"), QStringLiteral("H")},    {QStringLiteral("FrmEv"), QStringLiteral("E")},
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
  if (id == 900) return commandFace(id);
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
  keys << QStringLiteral("C_Def") << QStringLiteral("C_FrmEv") << QStringLiteral("V_ArgVl") << QStringLiteral("C_Prj");
  for (const char* scope : {"Local", "Modul", "Public"})
    for (const char* kind : {"", "C", "T", "N", "E", "U"}) keys << QStringLiteral("V_") + QLatin1String(scope) + QLatin1String(kind);
  for (const char* mark : {"Normal", "Hit", "Let", "Expt", "With", "Refer"}) keys << QStringLiteral("S_") + QLatin1String(mark);
  // The mark of a tree's message line, and the blank that keeps an icon's room where a row shows none.
  keys << QStringLiteral("C_Check") << QStringLiteral("C_NoDef");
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
  // The blank: the transparency key only, so the row's background shows where its icon would stand.
  if (body == QLatin1String("NoDef")) return img;
  QPainter p(&img);
  crisp(p, 9);
  p.setPen(kInk);
  if (group == QLatin1Char('C') && moduleBodies().contains(body)) {
    // A module: a page with a folded corner.
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(2, 14)}));
    p.setPen(tint(int(moduleBodies().indexOf(body))));
    p.drawText(QRect(2, 3, 12, 11), Qt::AlignCenter, iconLetter(body));
  } else if (body == QLatin1String("Prj")) {
    // A project: a stack of module pages.
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(4, 1, 10, 10);
    p.setBrush(Qt::white);
    p.drawRect(1, 4, 10, 10);
    p.setPen(QColor(0, 90, 180));
    p.drawLine(3, 7, 9, 7);
    p.drawLine(3, 9, 9, 9);
    p.drawLine(3, 11, 7, 11);
  } else if (body == QLatin1String("Check")) {
    // A message in place of a list: a green check mark.
    p.setBrush(QColor(0, 136, 64));
    p.drawPolygon(QPolygon({QPoint(1, 8), QPoint(4, 5), QPoint(6, 7), QPoint(12, 1), QPoint(15, 4), QPoint(6, 13)}));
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
  } else if (body == QLatin1String("Hit")) {
    // A whole-word search: an arrow onto the word.
    p.setBrush(QColor(200, 30, 30));
    p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(8, 5), QPoint(8, 2), QPoint(14, 8), QPoint(8, 14), QPoint(8, 11),
                            QPoint(2, 11)}));
  } else if (body == QLatin1String("Normal")) {
    // A text search: a magnifying glass.
    p.setBrush(QColor(210, 235, 255));
    p.drawEllipse(QRect(1, 1, 9, 9));
    p.setPen(QPen(kInk, 2));
    p.drawLine(9, 9, 14, 14);
  } else {
    // The other searches: a tile with their sign (an assignment, a pattern, a With block, a reference).
    const QString sign = body == QLatin1String("Let")    ? QStringLiteral("=")
                         : body == QLatin1String("Expt") ? QStringLiteral("*")
                         : body == QLatin1String("With") ? QStringLiteral("W")
                                                         : QStringLiteral("R");
    p.setBrush(body == QLatin1String("Refer") ? QColor(0, 120, 60) : QColor(200, 30, 30));
    p.drawRect(1, 1, 13, 13);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, sign);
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
