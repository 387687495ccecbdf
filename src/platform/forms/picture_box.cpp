#include "platform/forms/picture_box.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>

#include <utility>

namespace vb::forms {

namespace {
class Surface : public QFrame {
 public:
  explicit Surface(PictureBox& box) : box_(box) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), box_.Image());
  }

 private:
  PictureBox& box_;
};
}  // namespace

// A control in a bordered box shows only inside the box's client area: whatever reaches out over the border is cut
// off, as the system cuts a child window off at its parent's client area.
void clipToClientArea(QWidget* child) {
  auto* box = child ? dynamic_cast<Surface*>(child->parentWidget()) : nullptr;
  if (!box || child->isWindow()) return;
  const QRect inside = box->contentsRect();
  if (inside == box->rect()) {
    if (!child->mask().isEmpty()) child->clearMask();
    return;
  }
  child->setMask(QRegion(inside.translated(-child->pos())));
}

PictureBox::PictureBox(Form& form, const QString& name, Control* container) : Control(form, name, container) {
  auto* s = new Surface(*this);
  attach(s);
  setBorderStyle(1);
  lastSize_ = s->size();
  fitSurface();
}

QSize PictureBox::clientSize() const {
  auto* f = static_cast<QFrame*>(widget());
  return f ? f->contentsRect().size() : QSize();
}

void PictureBox::fitSurface() {
  // Until something is drawn the surface is only the back colour and the picture: it is made when first needed,
  // at the size the box then has, instead of at every size the box passes through while its form is built.
  if (!drawn_) {
    fitted_ = false;
    return;
  }
  const QSize size = clientSize().expandedTo(QSize(1, 1));
  if (surface_.size() == size) return;
  // A surface that grows keeps what was drawn; the new area takes the back colour.
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(toQColor(BackColor()));
  {
    // The painter ends before the hand-over: an image with a painter still on it is copied whole when assigned.
    QPainter p(&grown);
    p.drawImage(0, 0, surface_);
  }
  surface_ = std::move(grown);
}

void PictureBox::setPicture(const QImage& pic) {
  picture_ = pic;
  if (autoSize_ && !pic.isNull()) {
    auto* f = static_cast<QFrame*>(widget());
    const int frame = f->frameWidth() * 2;
    widget()->resize(pic.width() + frame, pic.height() + frame);
    sizeChanged();
  }
  Cls();
}

void PictureBox::setAutoSize(bool v) {
  autoSize_ = v;
  if (v && !picture_.isNull()) setPicture(picture_);
}

QPoint PictureBox::clientOrigin() const {
  auto* f = static_cast<QFrame*>(widget());
  return f ? f->contentsRect().topLeft() : QPoint();
}

void PictureBox::setBorderStyle(int v) {
  borderStyle_ = v;
  auto* f = static_cast<QFrame*>(widget());
  const QPoint before = clientOrigin();
  f->setFrameShape(v ? QFrame::Panel : QFrame::NoFrame);
  f->setFrameShadow(appearance_ ? QFrame::Sunken : QFrame::Plain);
  f->setLineWidth(v ? (appearance_ ? 2 : 1) : 0);
  // The controls inside keep their place in the client area, wherever the new border puts it.
  if (const QPoint shift = clientOrigin() - before; !shift.isNull())
    for (QWidget* child : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!child->isWindow()) child->move(child->pos() + shift);
  for (QWidget* child : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) clipToClientArea(child);
  fitSurface();
}

void PictureBox::setAppearance(int v) {
  appearance_ = v;
  setBorderStyle(borderStyle_);
}

void PictureBox::setMousePointer(int v) {
  mousePointer_ = v;
  switch (v) {
    case 7: widget()->setCursor(Qt::SizeVerCursor); break;
    case 9: widget()->setCursor(Qt::SizeHorCursor); break;
    case 11: widget()->setCursor(Qt::WaitCursor); break;
    default: widget()->unsetCursor(); break;
  }
}

void PictureBox::setBackColor(qint64 c) {
  Control::setBackColor(c);
  Cls();
}

void PictureBox::makeSurface() const {
  if (fitted_) return;
  surface_ = QImage(clientSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  surface_.fill(toQColor(BackColor()));
  if (!picture_.isNull()) {
    QPainter p(&surface_);
    p.drawImage(0, 0, picture_);
  }
  fitted_ = true;
}

QImage PictureBox::Image() const {
  makeSurface();
  return surface_;
}

QImage& PictureBox::surface() {
  makeSurface();
  drawn_ = true;
  return surface_;
}

qint64 PictureBox::GetPixel(int x, int y) const {
  makeSurface();
  if (!surface_.valid(x, y)) return -1;
  return fromQColor(surface_.pixelColor(x, y));
}

void PictureBox::SetPixel(int x, int y, qint64 colour) {
  makeSurface();
  if (!surface_.valid(x, y)) return;
  drawn_ = true;
  surface_.setPixelColor(x, y, toQColor(colour));
  widget()->update();
}

void PictureBox::PaintPicture(const QImage& pic, double x, double y, std::optional<double> w,
                              std::optional<double> h) {
  if (pic.isNull()) return;
  QPainter p(&surface());
  const QRect target(toPixels(x), toPixels(y), w ? toPixels(*w) : pic.width(), h ? toPixels(*h) : pic.height());
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(target, pic);
  widget()->update();
}

void PictureBox::Cls() {
  drawn_ = false;
  fitted_ = false;
  surface_ = QImage();
  widget()->update();
}

void PictureBox::Move(int left, int top, std::optional<int> width, std::optional<int> height) {
  Control::Move(left, top, width, height);
  // A hidden widget gets its resize event only when shown; the run time's box resizes at once.
  sizeChanged();
}

void PictureBox::sizeChanged() {
  if (!widget() || widget()->size() == lastSize_) return;
  lastSize_ = widget()->size();
  for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) clipToClientArea(child);
  fitSurface();
  guarded([this] { Resize(); });
}

void PictureBox::Refresh() {
  if (!autoRedraw_) Paint();
  Control::Refresh();
}

bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::Resize) sizeChanged();
  if (watched == widget() && event->type() == QEvent::Paint && !autoRedraw_) guarded([this] { Paint(); });
  return Control::eventFilter(watched, event);
}

void PictureBox::copyTo(Control& e) const {
  Control::copyTo(e);
  auto& p = static_cast<PictureBox&>(e);
  p.autoRedraw_ = autoRedraw_;
  p.autoSize_ = autoSize_;
  p.appearance_ = appearance_;
  p.setBorderStyle(borderStyle_);
  p.setPicture(picture_);
}

}  // namespace vb::forms
