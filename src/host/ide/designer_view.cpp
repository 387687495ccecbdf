#include "host/ide/designer_view.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <map>

#include "host/ide/code_editor.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"

namespace host {
namespace {

constexpr int kTwipsPerPixel = 15;

int px(int twips) { return twips / kTwipsPerPixel; }

bool isAccess(const vbe::Designer& d) { return !d.type.contains(u'.'); }

constexpr int kBandHeight = 18;

bool isContainer(const QString& type) {
  for (const char* t : {"Frame", "OptionGroup", "TabCtl", "SSTab", "Page", "PictureBox"}) {
    if (type.endsWith(QLatin1String(t))) return true;
  }
  return false;
}

}  // namespace

class DesignerCanvas : public QWidget {
 public:
  explicit DesignerCanvas(DesignerView* view) : QWidget(view), view_(view) {
    setObjectName(QStringLiteral("designerCanvas"));
    // A click into the designer takes the focus, and with it the designer becomes the IDE's active window.
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    p.setPen(QColor(0xD0, 0xD0, 0xD0));
    for (int x = 0; x < width(); x += 8) {
      for (int y = 0; y < height(); y += 8) p.drawPoint(x, y);
    }
    const vbe::Designer* d = view_->component_->Designer();
    if (!d) return;
    p.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    for (const auto& [name, band] : view_->bands_) {
      // An Access section: a bar with its name above its area.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xD8, 0xDE, 0xE8));
      p.drawRect(QRect(0, band.top(), width(), kBandHeight));
      p.setPen(QColor(0x30, 0x30, 0x30));
      p.drawText(QRect(6, band.top(), width() - 12, kBandHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    for (const auto& [i, r] : view_->rects_) {
      const vbe::DesignerControl& c = d->controls[i];
      const QString text = c.caption.isEmpty() ? c.name : c.caption;
      if (isContainer(c.type)) {
        // A frame's caption sits on its top edge; the controls inside are drawn over its face.
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 6, -1, -1));
        // "&" marks the access key (drawn underlined), "&&" is one "&", as the platform draws captions.
        const int flags = Qt::AlignLeft | Qt::TextSingleLine | Qt::TextShowMnemonic;
        const QRect label = p.fontMetrics().boundingRect(QRect(0, 0, 10000, 100), flags, text).translated(r.left() + 8, r.top());
        p.fillRect(label.adjusted(-2, 0, 2, 0), QColor(0xF0, 0xF0, 0xF0));
        p.setPen(Qt::black);
        p.drawText(label, flags, text);
      } else {
        p.setPen(Qt::black);
        p.setBrush(c.type.endsWith(QLatin1String("Label")) ? QColor(0xF0, 0xF0, 0xF0) : Qt::white);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r.adjusted(3, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                   text);
      }
      if (c.inSelection) {
        p.setPen(QPen(QColor(0x00, 0x55, 0xCC), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-2, -2, 1, 1));
        p.setBrush(QColor(0x00, 0x55, 0xCC));
        for (QPoint h : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
          p.drawRect(QRect(h - QPoint(2, 2), QSize(4, 4)));
        }
      }
    }
  }
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    // A click said so already as its button went down.
    if (e->reason() != Qt::MouseFocusReason) emit view_->activated(view_);
  }
  // A button going down makes the designer the IDE's active window, as a click activates the window it lands in:
  // the focus that would say so comes only once the window system has activated the IDE's window, which may be
  // after the button is up again. The forms designer selects on the button going down, so whatever watches the
  // button coming up (the add-in's message hook) finds the control selected in the active designer.
  void mousePressEvent(QMouseEvent* e) override {
    emit view_->activated(view_);
    if (e->button() == Qt::LeftButton) view_->clickAt(e->position().toPoint());
  }

 private:
  DesignerView* view_;
};

DesignerView::DesignerView(vbe::VBComponent* component, QWidget* parent) : QWidget(parent), component_(component) {
  setProperty("win32Class", QStringLiteral("DesignerWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layoutControls();
  if (rects_.empty() && component->Designer() && !component->Designer()->controls.empty()) {
    // Nothing to draw by position: show the controls as a list instead.
    list_ = new QListWidget(this);
    for (const vbe::DesignerControl& c : component->Designer()->controls) {
      list_->addItem(c.index >= 0 ? QStringLiteral("%1(%2)  %3").arg(c.name).arg(c.index).arg(c.type)
                                  : QStringLiteral("%1  %2").arg(c.name, c.type));
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
      const vbe::Designer* d = component_->Designer();
      if (d && row >= 0 && row < int(d->controls.size())) selectControl(d->controls[row].name, d->controls[row].index);
    });
    layout->addWidget(list_);
  } else {
    auto* scroll = new QScrollArea(this);
    canvas_ = new DesignerCanvas(this);
    scroll->setWidget(canvas_);
    scroll->setWidgetResizable(false);
    layout->addWidget(scroll);
    refresh();
  }
  setWindowTitle(component->Name());
}

void DesignerView::layoutControls() {
  rects_.clear();
  const vbe::Designer* d = component_->Designer();
  if (!d) return;
  const bool access = isAccess(*d);
  // Containers place their controls relative to themselves (a VB6 frame or picture box); Access places controls
  // within their section, and the sections stand one below the other.
  std::map<QString, QPoint> origin;
  std::map<QString, int> sectionTop;
  bands_.clear();
  if (access) {
    int y = kBandHeight * kTwipsPerPixel;
    for (const QString& s : d->sections) {
      sectionTop[s] = y;
      int bottom = 0;
      for (const vbe::DesignerControl& c : d->controls) {
        if (c.containerChain.contains(s) && c.top && c.height) bottom = std::max(bottom, *c.top + *c.height);
      }
      bands_.push_back({s, QRect(0, px(y) + 8 - kBandHeight - 4, 0, kBandHeight)});
      y += bottom + 360 + kBandHeight * kTwipsPerPixel;
    }
  }
  for (int i = 0; i < int(d->controls.size()); ++i) {
    const vbe::DesignerControl& c = d->controls[i];
    if (!c.left || !c.top) continue;
    const int w = c.width.value_or(240);
    const int h = c.height.value_or(240);
    QPoint base;
    if (access) {
      for (const QString& s : c.containerChain) {
        if (sectionTop.count(s)) {
          base = QPoint(0, sectionTop[s]);
          break;
        }
      }
    } else if (origin.count(c.container.toLower())) {
      base = origin[c.container.toLower()];
    }
    const QPoint at = base + QPoint(*c.left, *c.top);
    if (*c.left < -20000) continue;  // on a hidden tab of a tab control
    origin[c.name.toLower()] = at;
    rects_.push_back({i, QRect(px(at.x()) + 8, px(at.y()) + 8, std::max(4, px(w)), std::max(4, px(h)))});
  }
}

void DesignerView::refresh() {
  layoutControls();
  if (!canvas_) return;
  QRect all(0, 0, 320, 240);
  for (const auto& [i, r] : rects_) all = all.united(r);
  canvas_->resize(all.width() + 24, all.height() + 24);
  canvas_->update();
}

QString DesignerView::selectedName() const {
  if (const vbe::Designer* d = component_->Designer()) {
    for (const vbe::DesignerControl& c : d->controls) {
      if (c.inSelection) return c.name;
    }
  }
  return QString();
}

int DesignerView::selectedIndex() const {
  if (const vbe::Designer* d = component_->Designer()) {
    for (const vbe::DesignerControl& c : d->controls) {
      if (c.inSelection) return c.index;
    }
  }
  return -1;
}

bool DesignerView::selectControl(const QString& name, int index) {
  vbe::Designer* d = component_->Designer();
  if (!d) return false;
  bool found = name.isEmpty();
  for (const vbe::DesignerControl& c : d->controls) {
    found = found || (c.name.compare(name, Qt::CaseInsensitive) == 0 && c.index == index);
  }
  if (!found) return false;
  for (vbe::DesignerControl& c : d->controls) {
    c.inSelection = !name.isEmpty() && c.name.compare(name, Qt::CaseInsensitive) == 0 && c.index == index;
  }
  if (canvas_) canvas_->update();
  emit selectionChanged(this);
  return true;
}

QRect DesignerView::controlRect(const QString& name, int index) const {
  const vbe::Designer* d = component_->Designer();
  if (!d) return {};
  for (const auto& [i, r] : rects_) {
    const vbe::DesignerControl& c = d->controls[i];
    if (c.name.compare(name, Qt::CaseInsensitive) == 0 && c.index == index) return r;
  }
  return {};
}

void DesignerView::clickAt(QPoint p) {
  const vbe::Designer* d = component_->Designer();
  if (!d) return;
  // The last drawn (topmost, innermost) control under the point wins.
  for (auto it = rects_.rbegin(); it != rects_.rend(); ++it) {
    if (it->second.contains(p)) {
      const vbe::DesignerControl& c = d->controls[it->first];
      selectControl(c.name, c.index);
      return;
    }
  }
  selectControl(QString());
}

}  // namespace host
