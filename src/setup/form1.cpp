#include "setup/form1.h"

#include "platform/win32/desktop_owner.h"
#include "setup/mod_main.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

struct Marker {
  const char16_t* marker;
  const char16_t* product;
  const char16_t* requirement;
};

constexpr Marker kMarkers[] = {
    {u"VB6", u"Visual Basic 6.0", u"Microsoft Visual Basic 6.0"},
    {u"Exl", u"Excel VBA", u"Microsoft Excel 2003､2007､2010､2013のいずれか"},
    {u"Acs", u"Access VBA", u"Microsoft Access 2003､2007､2010､2013のいずれか"},
    {u"Wrd", u"Word VBA", u"Microsoft Word 2003､2007､2010､2013のいずれか"},
};

// The window is laid out in twips, as its size is given; 15 twips make a pixel.
constexpr int px(int twips) { return twips / 15; }

// The window's outer size, border and caption included.
constexpr int kWidth = 7875;
constexpr int kHeight = 3870;
// The button row stands this far above the client's bottom edge; the title and the panel span the client.
constexpr int kButtonHeight = 600;
constexpr int kBottomMargin = 90;

QString colorStyle(const char* css) { return QString::fromLatin1(css); }

// The product's mark for the panel's left.
QPixmap productImage() {
  QPixmap pm(72, 72);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1F, 0x4E, 0x9A));
  p.drawRoundedRect(QRectF(4, 4, 64, 64), 12, 12);
  p.setPen(Qt::white);
  QFont f(QStringLiteral("IPAPGothic"));
  f.setPixelSize(40);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(4, 4, 64, 64), Qt::AlignCenter, QStringLiteral("V"));
  return pm;
}

}  // namespace

Form1::Form1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Trevik セットアップ"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  win32::offerBoxes(this, false, false);  // a fixed single border: its close box only
  // Until the window system frames the window its client takes the whole outer size; see fitIntoFrame.
  setFixedSize(px(kWidth), px(kHeight));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xF7, 0xF7, 0xF7));
  setPalette(pal);

  auto font = [this](double points, bool bold) {
    QFont f;
    // The Japanese UI fonts the window is designed for map to IPAPGothic here, where they are missing.
    f.setFamilies({fontName_, QStringLiteral("IPAPGothic")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
  };

  FLb_FntNm = new QLabel(this);
  FLb_FntNm->setObjectName(QStringLiteral("FLb_FntNm"));
  FLb_FntNm->hide();
  {
    QFont probe(QStringLiteral("Meiryo UI"));
    FLb_FntNm->setFont(probe);
    fontName_ = QFontInfo(FLb_FntNm->font()).family() == QLatin1String("Meiryo UI") ? QStringLiteral("Meiryo UI")
                                                                                    : QStringLiteral("MS UI Gothic");
  }

  FLb_Title = new QLabel(this);
  FLb_Title->setObjectName(QStringLiteral("FLb_Title"));
  FLb_Title->setAlignment(Qt::AlignCenter);
  FLb_Title->setFont(font(11.25, false));
  FLb_Title->setText(QStringLiteral("このコンピュータに「Trevik for **** Ver.7」を\nセットアップします。"));

  picture4 = new QFrame(this);
  picture4->setObjectName(QStringLiteral("Picture4"));
  picture4->setStyleSheet(colorStyle("QFrame#Picture4 { background: white; }"));

  auto* picture1 = new QLabel(picture4);
  picture1->setObjectName(QStringLiteral("Picture1"));
  picture1->setPixmap(productImage());
  picture1->setGeometry(px(300), px(300), 72, 72);

  Label1 = new QLabel(picture4);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(font(9.75, false));
  Label1->setStyleSheet(colorStyle("color: #FF0000;"));
  Label1->setText(QStringLiteral("- ご注意ください -"));
  Label1->setGeometry(px(1800), px(90), px(5800), px(300));

  FLb_Guide = new QLabel(picture4);
  FLb_Guide->setObjectName(QStringLiteral("FLb_Guide"));
  FLb_Guide->setFont(font(9.75, false));
  FLb_Guide->setStyleSheet(colorStyle("color: #0000C0;"));
  FLb_Guide->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FLb_Guide->setText(QStringList{QStringLiteral("セットアップを続けるにはこのコンピュータに"),
                                 QStringLiteral("「****」が"),
                                 QStringLiteral("インストールされている必要があります。"),
                                 QString(),
                                 QStringLiteral("インストールされていない場合は「キャンセル」をクリックし"),
                                 QStringLiteral("セットアップを中止してください。")}
                         .join(QLatin1Char('\n')));
  FLb_Guide->setGeometry(px(1800), px(390), px(5900), px(1530));

  picture2 = new QFrame(this);
  picture2->setObjectName(QStringLiteral("Picture2"));
  picture2->setFrameShape(QFrame::Box);
  picture3 = new QFrame(this);
  picture3->setObjectName(QStringLiteral("Picture3"));
  picture3->setFrameShape(QFrame::Box);
  layOut();

  FBt_Setup[0] = new QPushButton(QStringLiteral("セットアップ"), picture2);
  FBt_Setup[0]->setObjectName(QStringLiteral("FBt_Setup_0"));
  FBt_Setup[0]->setFont(font(11.25, true));
  FBt_Setup[0]->setStyleSheet(colorStyle("QPushButton { background: white; }"));
  FBt_Setup[0]->setGeometry(px(30), px(30), px(2640 - 60), px(600 - 60));
  FBt_Setup[1] = new QPushButton(QStringLiteral("キャンセル"), picture3);
  FBt_Setup[1]->setObjectName(QStringLiteral("FBt_Setup_1"));
  FBt_Setup[1]->setFont(font(9.75, true));
  FBt_Setup[1]->setGeometry(px(30), px(30), px(1860 - 60), px(600 - 60));
  for (int i = 0; i < 2; ++i) {
    FBt_Setup[i]->setAutoDefault(true);  // Enter presses the button that has the focus
    connect(FBt_Setup[i], &QPushButton::clicked, this, [this, i] { FBt_Setup_Click(i); });
  }

  Form_Load();
  centre();
}

void Form1::layOut() {
  if (!picture3) return;  // not made yet
  FLb_Title->setGeometry(px(120), px(90), width() - 2 * px(120), px(720));
  picture4->setGeometry(0, px(840), width(), px(1950));
  const int top = height() - px(kButtonHeight + kBottomMargin);
  picture2->setGeometry(px(1560), top, px(2640), px(kButtonHeight));
  picture3->setGeometry(px(4440), top, px(1860), px(kButtonHeight));
}

void Form1::centre() {
  if (const QScreen* s = screen()) {
    // A window's place is that of its frame.
    const QSize outer = frameGeometry().size();
    move(s->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
  }
}

void Form1::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layOut();
}

bool Form1::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      fitPending_ = true;
      fitIntoFrame();
      break;
    case QEvent::Move:
      if (fitPending_) fitIntoFrame();
      break;
    case QEvent::Paint:
      // Resized after the paint, not from inside it.
      if (fitPending_) QTimer::singleShot(0, this, [this] { if (fitPending_) fitIntoFrame(); });
      break;
    default:
      break;
  }
  return QDialog::event(event);
}

void Form1::fitIntoFrame() {
  const QSize frame = frameGeometry().size() - size();
  if (frame == QSize(0, 0)) return;  // not framed yet
  fitPending_ = false;
  const QSize client(std::max(1, px(kWidth) - frame.width()), std::max(1, px(kHeight) - frame.height()));
  if (client == size()) return;
  setFixedSize(client);
  centre();
}

std::optional<Form1::EditionTexts> Form1::Edition_Texts(const QString& packageName) {
  for (const Marker& m : kMarkers)
    if (packageName.contains(QString::fromUtf16(m.marker), Qt::CaseSensitive))
      return EditionTexts{QString::fromUtf16(m.product), QString::fromUtf16(m.requirement)};
  return std::nullopt;
}

void Form1::Form_Load() {
  if (const auto texts = Edition_Texts(ModMain::MMn_PkgNm)) {
    FLb_Title->setText(FLb_Title->text().replace(QStringLiteral("****"), texts->product));
    FLb_Guide->setText(FLb_Guide->text().replace(QStringLiteral("****"), texts->requirement));
  }
}

void Form1::FBt_Setup_Click(int index) {
  ModMain::MMn_BtnIx = index;
  done(index == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void Form1::reject() { FBt_Setup_Click(1); }
