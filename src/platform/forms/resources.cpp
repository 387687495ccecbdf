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

// A 16 x 16 command face: a framed tile of the command's colour with a short mark.
QImage commandFace(int id) {
  QImage img = blank(16, 16, kKey);
  QPainter p(&img);
  crisp(p, 9);
  const QColor c = tint(id / 100 + id);
  p.setPen(kInk);
  p.setBrush(c);
  p.drawRect(1, 1, 13, 13);
  p.setPen(Qt::white);
  const QString mark = QString::number(id % 100).rightJustified(2, QLatin1Char('0'));
  p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, mark);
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
