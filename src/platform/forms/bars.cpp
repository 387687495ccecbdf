/*
 * Lays out and paints a status bar and a toolbar from their own lists of panels and buttons. A
 * setter that can move things runs layoutPanels or layoutButtons, which stores pixel positions and
 * asks for a repaint; paint then reads what the last layout stored, as do Left and Width. Setters
 * that change looks alone just repaint. The toolbar draws on an inner widget, whose mouse events
 * eventFilter turns into hot_ and pressed_ and, on a matching release, into click and ButtonClick.
 * hot_ and pressed_ point into the button list, so they must be cleared before their button is
 * destroyed.
 */
#include "platform/forms/bars.h"

#include "platform/forms/form.h"
#include "platform/forms/image_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace vb::forms {

namespace {
class PaintedBar : public QWidget {
 public:
  explicit PaintedBar(std::function<void(QPainter&)> paint) : paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    guarded([&] { paint_(p); });
  }

 private:
  std::function<void(QPainter&)> paint_;
};

constexpr int kPanelPadding = 8;  // pixels around a panel's text
constexpr int kPanelGap = 2;      // pixels between a panel's edge and the next panel
constexpr int kSeparatorWidth = 8;

// Where a panel's text starts, in pixels from the panel's left edge: past the padding, and far enough in that its
// first visible character clears the room kept for a picture (the text's leading blanks count towards that room).
int textIndent(const QFontMetrics& fm, const QString& text, int roomPixels) {
  // With 40 pixels of room and two leading blanks of 4 pixels each, the indent is 32 and the first
  // visible character lands at 40. Without room the result is half the padding, 4.
  qsizetype blanks = 0;
  while (blanks < text.size() && text.at(blanks) == u' ') ++blanks;
  return std::max(kPanelPadding / 2, roomPixels - fm.horizontalAdvance(text.left(blanks)));
}
// A disabled button's face: each pixel in its own grey, and what the face leaves transparent stays transparent.
QImage greyed(const QImage& face) {
  // Format_ARGB32 holds one unpremultiplied QRgb per pixel, which the cast of the scan line below
  // relies on; the grey is then not darkened by the pixel's alpha.
  QImage grey = face.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int v = qGray(line[x]);
      line[x] = qRgba(v, v, v, qAlpha(line[x]));
    }
  }
  return grey;
}
}  // namespace

// ---- Panel ----

void Panel::setText(const QString& t) {
  text_ = t;
  b_.layoutPanels();
}
void Panel::setVisible(bool v) {
  visible_ = v;
  b_.layoutPanels();
}
void Panel::setAutoSize(int v) {
  autoSize_ = v;
  b_.layoutPanels();
}
void Panel::setMinWidth(int twips) {
  minWidth_ = std::max(0, twips);
  b_.layoutPanels();
}
int Panel::Width() const { return toTwips(actual_); }
void Panel::setWidth(int twips) {
  width_ = std::max(0, twips);
  // A width below the minimum lowers the minimum as well: with a minimum of 1440, setting 600
  // leaves both at 600. Spring and contents panels start from minWidth_, so they can shrink too.
  if (width_ < minWidth_) minWidth_ = width_;
  b_.layoutPanels();
}
int Panel::Left() const { return toTwips(left_); }
void Panel::setAlignment(int v) {
  alignment_ = v;
  b_.widget()->update();
}
void Panel::setBevel(int v) {
  bevel_ = v;
  b_.widget()->update();
}
void Panel::setPictureRoom(int twips) {
  if (twips == pictureRoom_) return;
  pictureRoom_ = std::max(0, twips);
  b_.layoutPanels();
}

Panel& PanelCollection::Add(std::optional<int> index, const QString& key, const QString& text) {
  const int pos = items_.insertPosition(index);
  auto p = std::unique_ptr<Panel>(new Panel(b_));
  p->key_ = key;
  p->text_ = text;
  Panel& added = items_.insert(pos, std::move(p), key);
  // The new panel shifts those after it, so the 1-based Index is numbered again from its place on.
  items_.number(&Panel::index_, 1, pos);
  b_.layoutPanels();
  return added;
}
void PanelCollection::Remove(int index) {
  const int pos = items_.position(index);
  items_.removeAt(pos);
  items_.number(&Panel::index_, 1, pos);
  b_.layoutPanels();
}
void PanelCollection::Clear() {
  items_.clear();
  b_.layoutPanels();
}

// ---- StatusBar ----

StatusBar::StatusBar(Form& form, const QString& name, Control* container) : Control(form, name, container) {
  auto* w = new PaintedBar([this](QPainter& p) { paint(p); });
  attach(w);
  w->resize(200, 20);
  w->installEventFilter(this);
  // A new bar has one empty panel. It is added after attach, since layoutPanels does nothing
  // without a widget.
  panels_.Add();
}

void StatusBar::Refresh() {
  layoutPanels();
  Control::Refresh();
}

// The first pass sizes each visible panel and counts the springs, the second deals out the
// remaining room, and the third sets the left edges. A hidden panel has width 0 and so moves
// nothing.
void StatusBar::layoutPanels() {
  QWidget* w = widget();
  if (!w) return;
  const QFontMetrics fm(w->font());
  int used = 0, springs = 0;
  for (Panel& p : panels_.items_) {
    if (!p.visible_) {
      p.actual_ = 0;
      continue;
    }
    const int min = toPixels(p.minWidth_);
    switch (p.autoSize_) {
      case 1: p.actual_ = min; ++springs; break;
      case 2: {
        const int indent = textIndent(fm, p.text_, toPixels(p.pictureRoom_));
        // Matches what paint takes off again: a text 50 pixels wide without picture room gets 4 +
        // 50 + 4 + 2 = 60, and paint leaves it 60 - 2 - 4 - 4 = 50, so the text just fits without
        // an ellipsis.
        p.actual_ = std::max(min, indent + fm.horizontalAdvance(p.text_) + kPanelPadding / 2 + kPanelGap);
        break;
      }
      default: p.actual_ = toPixels(p.width_); break;
    }
    used += p.actual_;
  }
  // Spring panels share what the others leave, in equal parts (the last one takes the odd pixels).
  int rest = std::max(0, w->width() - used);
  for (Panel& p : panels_.items_) {
    if (!p.visible_ || p.autoSize_ != 1 || springs == 0) continue;
    // Dividing what is left by the springs still to serve loses no pixel: 100 among three gives
    // 33, 33 and 34. When the other panels fill the bar, rest is 0 and the springs keep their
    // minimum.
    const int share = springs == 1 ? rest : rest / springs;
    p.actual_ += share;
    rest -= share;
    --springs;
  }
  int x = 0;
  for (Panel& p : panels_.items_) {
    p.left_ = x;
    x += p.actual_;
  }
  w->update();
}

void StatusBar::paint(QPainter& p) {
  QWidget* w = widget();
  p.fillRect(w->rect(), toQColor(BackColor()));
  p.setPen(toQColor(ForeColor()));
  for (Panel& panel : panels_.items_) {
    if (!panel.visible_ || panel.actual_ <= 0) continue;
    const QRect r(panel.left_, 0, panel.actual_ - kPanelGap, w->height() - 1);
    if (panel.bevel_ != 0) {
      // Dark lines at the top and left with light ones at the bottom and right look sunken; other
      // bevels swap them. Restoring the painter brings back the text pen afterwards.
      p.save();
      p.setPen(panel.bevel_ == 1 ? QColor(160, 160, 160) : QColor(255, 255, 255));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(panel.bevel_ == 1 ? QColor(255, 255, 255) : QColor(160, 160, 160));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      p.restore();
    }
    const Qt::Alignment a = (panel.alignment_ == 1   ? Qt::AlignHCenter
                             : panel.alignment_ == 2 ? Qt::AlignRight
                                                     : Qt::AlignLeft) |
                            Qt::AlignVCenter;
    // A text longer than its panel ends in an ellipsis rather than in half a character.
    const QFontMetrics fm = p.fontMetrics();
    const QRect textArea = r.adjusted(textIndent(fm, panel.text_, toPixels(panel.pictureRoom_)), 0, -kPanelPadding / 2, 0);
    const bool fits = fm.horizontalAdvance(panel.text_) <= textArea.width();
    p.drawText(textArea, int(a), fits ? panel.text_ : fm.elidedText(panel.text_, Qt::ElideRight, textArea.width()));
  }
}

// ---- ToolButton ----

void ToolButton::setCaption(const QString& c) {
  caption_ = c;
  t_.layoutButtons();
}
void ToolButton::setStyle(int s) {
  style_ = s;
  t_.layoutButtons();
}
void ToolButton::setVisible(bool v) {
  visible_ = v;
  t_.layoutButtons();
}
void ToolButton::setEnabled(bool v) {
  enabled_ = v;
  t_.inner_->update();
}
void ToolButton::setValue(int v) {
  // Any non-zero value counts as 1. Setting it raises no ButtonClick; that comes from
  // Toolbar::click.
  value_ = v ? 1 : 0;
  // A pressed group button releases the others of its group (the neighbouring group buttons).
  if (value_ && style_ == 2) {
    // The nearest button of another style ends a group on either side: with styles 2, 2, 3, 2,
    // pressing the first releases the second and leaves the fourth alone.
    auto& all = t_.buttons_.items_;
    const int me = index_ - 1;
    for (int i = me - 1; i >= 0 && all.at(i).style_ == 2; --i) all.at(i).value_ = 0;
    for (int i = me + 1; i < all.count() && all.at(i).style_ == 2; ++i) all.at(i).value_ = 0;
  }
  t_.inner_->update();
}
void ToolButton::setImage(const QString& key) {
  image_ = key;
  t_.inner_->update();
}
int ToolButton::Left() const { return toTwips(rect_.x()); }
int ToolButton::Width() const { return toTwips(rect_.width()); }
void ToolButton::setWidth(int twips) {
  if (style_ != 4) raise(383);  // only a placeholder's width can be set
  placeholderWidth_ = toPixels(twips);
  t_.layoutButtons();
}

ToolButton& ButtonCollection::Add(std::optional<int> index, const QString& key, const QString& caption, int style,
                                  const QString& image) {
  const int pos = items_.insertPosition(index);
  auto b = std::unique_ptr<ToolButton>(new ToolButton(t_));
  b->key_ = key;
  b->caption_ = caption;
  b->style_ = style;
  b->image_ = image;
  ToolButton& added = items_.insert(pos, std::move(b), key);
  items_.number(&ToolButton::index_, 1, pos);
  t_.layoutButtons();
  return added;
}
void ButtonCollection::Remove(int index) {
  const int pos = items_.position(index);
  ToolButton* gone = &items_.at(pos);
  // hot_ and pressed_ are plain pointers and would dangle once removeAt destroys the button.
  if (t_.hot_ == gone) t_.hot_ = nullptr;
  if (t_.pressed_ == gone) t_.pressed_ = nullptr;
  items_.removeAt(pos);
  items_.number(&ToolButton::index_, 1, pos);
  t_.layoutButtons();
}
void ButtonCollection::Clear() {
  t_.hot_ = t_.pressed_ = nullptr;
  items_.clear();
  t_.layoutButtons();
}

// ---- Toolbar ----

Toolbar::Toolbar(Form& form, const QString& name, Control* container) : Control(form, name, container) {
  auto* outer = new QWidget;
  inner_ = new PaintedBar([this](QPainter& p) { paint(p); });
  inner_->setParent(outer);
  inner_->setObjectName(QStringLiteral("msvb_lib_toolbar"));
  inner_->setProperty("win32Class", QStringLiteral("msvb_lib_toolbar"));
  // Without tracking, Qt sends moves only while a button is held, and hot_ would not follow the
  // pointer.
  inner_->setMouseTracking(true);
  attach(outer, {inner_});
  outer->resize(200, buttonHeight_ + 4);
  outer->installEventFilter(this);
}

void Toolbar::setImageList(vb::forms::ImageList* l) {
  images_ = l;
  if (l) {
    // Images of 16 by 16 give buttons of 23 by 22, the same as the defaults. Taking the list away
    // keeps the last size.
    buttonWidth_ = l->ImageWidth() + 7;
    buttonHeight_ = l->ImageHeight() + 6;
  }
  layoutButtons();
}
void Toolbar::setButtonWidth(int twips) {
  buttonWidth_ = std::max(1, toPixels(twips));
  layoutButtons();
}
void Toolbar::setButtonHeight(int twips) {
  buttonHeight_ = std::max(1, toPixels(twips));
  layoutButtons();
}
void Toolbar::Refresh() {
  layoutButtons();
  Control::Refresh();
}

void Toolbar::layoutButtons() {
  if (!widget()) return;
  inner_->setGeometry(widget()->rect());
  const QFontMetrics fm(widget()->font());
  int x = 0;
  for (ToolButton& b : buttons_.items_) {
    int w = 0;
    if (b.visible_) {
      switch (b.style_) {
        case 3: w = kSeparatorWidth; break;
        case 4: w = b.placeholderWidth_; break;
        default:
          // A caption widens its button when needed: with buttonWidth_ at 23, 30 pixels of text
          // give 38, and a drop-down button gets 12 more, 50.
          w = std::max(buttonWidth_, b.caption_.isEmpty() ? 0 : fm.horizontalAdvance(b.caption_) + 8);
          if (b.style_ == 5) w += 12;
          break;
      }
    }
    b.rect_ = QRect(x, 2, w, buttonHeight_);
    x += w;
  }
  inner_->update();
}

// Disabled buttons are found too, so they keep their tool tip; click turns them away. The pointer
// is good only until that button is removed.
ToolButton* Toolbar::buttonAt(const QPoint& pixel) const {
  for (ToolButton& b : buttons_.items_)
    if (b.visible_ && b.style_ != 3 && b.style_ != 4 && b.rect_.contains(pixel)) return &b;
  return nullptr;
}

void Toolbar::setButtonPainter(ButtonPainter p) {
  painter_ = std::move(p);
  inner_->update();
}

void Toolbar::click(ToolButton& b) {
  if (!b.visible_ || !b.enabled_ || b.style_ == 3 || b.style_ == 4) return;
  // A check button flips, while a group button only goes down, so a second click leaves it
  // pressed. The value changes before ButtonClick, so the handler reads the new state.
  if (b.style_ == 1) b.setValue(b.value_ ? 0 : 1);
  else if (b.style_ == 2) b.setValue(1);
  ButtonClick(b);
}

void Toolbar::paint(QPainter& p) {
  // The bar is flat, and a flat bar is transparent: what it stands on shows around and between its buttons.
  for (ToolButton& b : buttons_.items_) {
    if (!b.visible_ || b.rect_.width() <= 0) continue;
    // A disabled button reacts to the pointer in no way; a pressed one is down only while the pointer is on it.
    const bool hot = b.enabled_ && hot_ == &b;
    const bool down = (hot && pressed_ == &b) || b.value_;
    if (painter_) {
      bool done = false;
      p.save();
      // The painter is offered separators and placeholders as well. When it declines, the default
      // drawing below goes on, without the back colour fill.
      done = painter_(p, b.rect_, b, hot, down);
      p.restore();
      if (done) continue;
    } else if (b.style_ != 3 && b.style_ != 4) {
      p.fillRect(b.rect_, toQColor(BackColor()));  // a button's own face, unless a painter gives it another
    }
    if (b.style_ == 3) {
      p.setPen(QColor(160, 160, 160));
      const int cx = b.rect_.center().x();
      p.drawLine(cx, b.rect_.top() + 2, cx, b.rect_.bottom() - 2);
      continue;
    }
    if (b.style_ == 4) continue;
    if (hot || down) {
      p.setPen(down ? QColor(160, 160, 160) : QColor(255, 255, 255));
      p.drawRect(b.rect_.adjusted(0, 0, -1, -1));
    }
    QImage face;
    if (images_ && !b.image_.isEmpty()) {
      bool numeric = false;
      // Text that reads as a number is a 1-based position, never a key. An unknown key or a number
      // out of range leaves face null, and the caption, if there is one, is drawn instead.
      const int n = b.image_.toInt(&numeric);
      if (const ListImage* li = numeric ? nullptr : images_->ListImages().find(b.image_)) face = images_->Drawn(*li);
      else if (numeric && n >= 1 && n <= images_->ListImages().Count())
        face = images_->Drawn(images_->ListImages().Item(n));
    }
    if (!face.isNull()) {
      if (!b.enabled_) face = greyed(face);
      // QRect::center rounds towards the top left, which the added pixel makes up for: a 16-pixel
      // image in a button 23 wide at x = 0 starts at 11 - 8 + 1 = 4 and leaves 3 pixels on the
      // right.
      p.drawImage(b.rect_.center() - QPoint(face.width() / 2, face.height() / 2) + QPoint(1, 1), face);
    } else if (!b.caption_.isEmpty()) {
      p.setPen(b.enabled_ ? toQColor(ForeColor()) : QColor(109, 109, 109));
      p.drawText(b.rect_, Qt::AlignCenter, b.caption_);
    }
  }
}

bool Toolbar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::Resize) layoutButtons();
  if (watched == inner_) {
    guarded([&] {
      switch (event->type()) {
        case QEvent::MouseMove: {
          ToolButton* b = buttonAt(static_cast<QMouseEvent*>(event)->position().toPoint());
          if (b != hot_) {
            hot_ = b;
            inner_->setToolTip(b ? b->toolTip_ : QString());
            inner_->update();
          }
          break;
        }
        case QEvent::Leave:
          hot_ = nullptr;
          inner_->update();
          break;
        case QEvent::MouseButtonPress: {
          auto* me = static_cast<QMouseEvent*>(event);
          if (me->button() == Qt::LeftButton) pressed_ = buttonAt(me->position().toPoint());
          inner_->update();
          break;
        }
        case QEvent::MouseButtonRelease: {
          auto* me = static_cast<QMouseEvent*>(event);
          ToolButton* b = buttonAt(me->position().toPoint());
          ToolButton* was = pressed_;
          // pressed_ is cleared before click, whose handler may remove buttons. A release off the
          // pressed button clicks nothing.
          pressed_ = nullptr;
          inner_->update();
          if (me->button() == Qt::LeftButton && b && b == was) click(*b);
          break;
        }
        default:
          break;
      }
    });
  }
  return Control::eventFilter(watched, event);
}

vb::forms::ImageList* Toolbar::ImageList() const { return images_; }

std::optional<qintptr> StatusBar::answerMessage(quint32 msg, qintptr, qintptr lParam) {
  if (msg != 0x2001) return std::nullopt;
  // Read before setBackColor replaces it, as the message has to answer the old colour.
  const qint64 previous = BackColor();
  setBackColor(lParam & 0xFFFFFF);
  widget()->update();
  return qintptr(fromQColor(toQColor(previous)));
}

void Toolbar::registerInnerWindows() const { windowHandleOf(inner_); }

}  // namespace vb::forms
