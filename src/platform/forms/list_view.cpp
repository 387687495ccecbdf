#include "platform/forms/list_view.h"

#include "platform/forms/image_list.h"
#include "platform/forms/single_selection.h"
#include "platform/forms/sort_order.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>

namespace vb::forms {

namespace {
// The system's hover time (the default of the mouse settings) and half the side of the square the pointer may move
// within while it rests.
constexpr int kHoverTimeMs = 400;
constexpr int kHoverSlop = 2;
}  // namespace

// ---- the model the view shows ----

class ListViewModel : public QAbstractTableModel {
 public:
  explicit ListViewModel(ListView& v) : v_(v) {}
  // A transparent picture of an icon's size, made once per size.
  const QImage& blank(int width, int height) const {
    if (blank_.width() != width || blank_.height() != height) {
      blank_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
      blank_.fill(Qt::transparent);
    }
    return blank_;
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : v_.items_.Count();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : std::max(1, v_.columns_.Count());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ListItem& it = v_.items_.items_.at(index.row());
    const int col = index.column();
    switch (role) {
      case Qt::DisplayRole:
        return col == 0 ? it.text_ : (size_t(col - 1) < it.sub_.size() ? it.sub_[size_t(col - 1)] : QString());
      case Qt::CheckStateRole:
        if (col == 0 && v_.checkboxes_) return it.checked_ ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::ForegroundRole:
        if (col > 0 && size_t(col - 1) < it.subColour_.size() && it.subColour_[size_t(col - 1)] >= 0)
          return toQColor(it.subColour_[size_t(col - 1)]);
        // The row's own colour is the colour of its text (the first column) only: a sub-item without a colour of its
        // own takes the list's, as the common control draws it.
        if (col > 0) return toQColor(v_.ForeColor());
        return toQColor(it.foreColor_ >= 0 ? it.foreColor_ : v_.ForeColor());
      case Qt::ToolTipRole:
        // The row's tip is its text's; a sub-item shows its own tip or none.
        if (col > 0) {
          if (size_t(col - 1) < it.subTip_.size() && !it.subTip_[size_t(col - 1)].isEmpty())
            return it.subTip_[size_t(col - 1)];
          return {};
        }
        return it.toolTip_.isEmpty() ? QVariant() : QVariant(it.toolTip_);
      case Qt::FontRole:
        // Bold likewise: the row's flag for its text, each sub-item its own.
        if (col > 0) {
          if (size_t(col - 1) >= it.subExtra_.size() || !it.subExtra_[size_t(col - 1)].bold) return {};
          QFont f = v_.widget()->font();
          f.setBold(true);
          return f;
        }
        if (it.bold_) {
          QFont f = v_.widget()->font();
          f.setBold(true);
          return f;
        }
        return {};
      case Qt::DecorationRole:
        if (col == 0 && v_.smallIcons_) {
          if (!it.smallIcon_.isEmpty())
            if (const ListImage* img = v_.smallIcons_->ListImages().find(it.smallIcon_))
              return v_.smallIcons_->Drawn(*img);
          // As the common control draws a report: a row without an icon keeps the icon's room, so the first
          // column's texts stand in one line.
          return blank(v_.smallIcons_->ImageWidth(), v_.smallIcons_->ImageHeight());
        }
        if (col > 0 && size_t(col - 1) < it.subExtra_.size() && !it.subExtra_[size_t(col - 1)].icon.isEmpty() &&
            v_.smallIcons_) {
          if (const ListImage* img = v_.smallIcons_->ListImages().find(it.subExtra_[size_t(col - 1)].icon))
            return v_.smallIcons_->Drawn(*img);
        }
        return {};
      case Qt::TextAlignmentRole:
        if (col < v_.columns_.Count()) {
          const int a = v_.columns_.items_.at(col).alignment_;
          return int((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        return {};
      default:
        return {};
    }
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || !index.isValid()) return false;
    ListItem& it = v_.items_.items_.at(index.row());
    it.checked_ = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    guarded([&] { v_.ItemCheck(it); });
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && v_.checkboxes_) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= v_.columns_.Count()) return {};
    return v_.columns_.items_.at(section).text_;
  }
  void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
  void allChanged() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  using QAbstractTableModel::beginInsertColumns;
  using QAbstractTableModel::beginInsertRows;
  using QAbstractTableModel::beginRemoveColumns;
  using QAbstractTableModel::beginRemoveRows;
  using QAbstractTableModel::beginResetModel;
  using QAbstractTableModel::endInsertColumns;
  using QAbstractTableModel::endInsertRows;
  using QAbstractTableModel::endRemoveColumns;
  using QAbstractTableModel::endRemoveRows;
  using QAbstractTableModel::endResetModel;

 private:
  ListView& v_;
  mutable QImage blank_;
};

// The report view. Bringing a row into view moves the list up or down only, as the common control does: a click in a
// wide column must not slide the columns sideways and hide the first one.
class ReportView : public SingleSelectionView<QTreeView> {
 public:
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
    const int x = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(x);
  }
  // A right press on a row selects it and counts as a click on it, ahead of the button's release (which opens a
  // pop-up menu for the row); the view's own click signal serves the left button only.
  std::function<void(const QModelIndex&)> rightClicked;
  // The rows were filled anew or changed in number or order: a release after that selects no row by its place.
  void rowsRebuilt() { pressedRow_ = -1; }

  // The row's item is its first cell: a point on a sub-item's cell hits no item, as the common control's report view
  // answers without full-row selection.
  static bool onItem(const QModelIndex& i) { return i.isValid() && i.column() == 0; }
  static bool onSubItem(const QModelIndex& i) { return i.isValid() && i.column() > 0; }
  // A point on a row but off its cells (right of the last column) is passed over as a sub-item's cell is.
  bool passedOver(const QPoint& p) const { return onSubItem(indexAt(p)) || besideTheCells(p); }
  bool besideTheCells(const QPoint& p) const {
    if (indexAt(p).isValid()) return false;
    for (int v = 0; v < header()->count(); ++v) {
      const int section = header()->logicalIndex(v);
      if (header()->isSectionHidden(section) || header()->sectionSize(section) <= 0) continue;
      return indexAt(QPoint(header()->sectionViewportPosition(section), p.y())).isValid();
    }
    return false;
  }

 protected:
  // A press on a sub-item's cell selects nothing and clicks no item (the control still reports the press as its
  // MouseDown); its drag and release are passed over in the same way, so the list's selection stays as it was.
  void mousePressEvent(QMouseEvent* e) override {
    const QModelIndex at = indexAt(e->position().toPoint());
    if (passedOver(e->position().toPoint())) {
      passingOver_ = true;
      e->accept();
      return;
    }
    passingOver_ = false;
    pressedRow_ = at.row();
    QTreeView::mousePressEvent(e);
    if (e->button() != Qt::RightButton || !rightClicked) return;
    if (onItem(at)) rightClicked(at);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (passingOver_ && e->buttons() != Qt::NoButton) return;
    QTreeView::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (passingOver_) {
      if (e->buttons() == Qt::NoButton) passingOver_ = false;
      return;
    }
    QTreeView::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (passedOver(e->position().toPoint())) return;
    QTreeView::mouseDoubleClickEvent(e);
  }
  // The view selects at a release the row under the pointer when the press found it selected. A handler of the
  // release (the menu the right button opens, and the command chosen there) may have rebuilt the list meanwhile: the
  // row now at that place is another one, and the rebuild's own selection stands.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override {
    // The row is chosen at the press: a release off that row (below the rows, on another row, or reported where
    // the pointer went on to while the program was busy), or after the rows were rebuilt, leaves the selection as
    // it stands.
    if (event && event->type() == QEvent::MouseButtonRelease && (!index.isValid() || index.row() != pressedRow_))
      return QItemSelectionModel::NoUpdate;
    return SingleSelectionView<QTreeView>::selectionCommand(index, event);
  }

 private:
  bool passingOver_ = false;
  int pressedRow_ = -1;  // the row of the last press; none once the rows were rebuilt
};

// The keyboard's place in the list (its current row) is drawn as the common control draws it: a dotted outline
// around the row, not the widget style's filled frame, which shows as a selected row where no row is selected.
class ReportStyle : public QProxyStyle {
 public:
  explicit ReportStyle(QWidget* view) : view_(view) { setParent(view); }
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    // The view draws its current row's frame without naming itself.
    if (pe != PE_FrameFocusRect || (w && w != view_)) {
      QProxyStyle::drawPrimitive(pe, opt, p, w);
      return;
    }
    const QRect r = opt->rect.adjusted(0, 0, -1, -1);
    const QColor ink = opt->palette.color(QPalette::Text);
    p->save();
    for (int x = r.left(); x <= r.right(); x += 2) {
      p->fillRect(x, r.top(), 1, 1, ink);
      p->fillRect(x, r.bottom(), 1, 1, ink);
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
      p->fillRect(r.left(), y, 1, 1, ink);
      p->fillRect(r.right(), y, 1, 1, ink);
    }
    p->restore();
  }

 private:
  const QWidget* view_;
};

// The header, whose sections the list's owner may paint. A section is pressed while the left button holds it down
// (not while a press at its edge resizes it), as the header control reports its item selected; while the held
// pointer is off that section (beside it, above or below the header) it stands up again, as a release there clicks
// nothing, and it goes down again when the pointer comes back. In a list whose columns may be reordered, a held
// pointer that has moved the drag distance drags the column: from then on the release clicks no column, so the
// section stays up for the rest of that press, wherever the pointer goes.
class ListHeader : public QHeaderView {
 public:
  explicit ListHeader(ListView& v) : QHeaderView(Qt::Horizontal), v_(v) {}
  // A section resized while the mouse works the header (a divider dragged, or double-clicked to fit) is sized by the
  // user: its column takes that width.
  bool sizedByUser() const { return byMouse_; }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int section) const override {
    if (v_.headerPainter_) {
      bool done = false;
      p->save();
      guarded([&] { done = v_.headerPainter_(*p, rect, section, v_.headerText(section), section == pressed_); });
      p->restore();
      if (done) return;
    }
    QHeaderView::paintSection(p, rect, section);
  }
  void mousePressEvent(QMouseEvent* e) override {
    QHeaderView::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const int x = e->position().toPoint().x();
    const int section = logicalIndexAt(x);
    if (section < 0) return;
    const int left = sectionViewportPosition(section);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    // A press that resizes: within the grip of a divider, as the header itself finds it (the first column has
    // none at its left edge).
    if ((x - left < grip && visualIndex(section) > 0) || left + sectionSize(section) - x < grip) return;
    held_ = section;
    dragging_ = false;
    setPressed(section);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const ByMouse mouse(*this);
    QHeaderView::mouseDoubleClickEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    {
      const ByMouse mouse(*this);
      QHeaderView::mouseMoveEvent(e);
    }
    if (held_ >= 0 && (e->buttons() & Qt::LeftButton)) {
      if (columnDragShown()) dragging_ = true;
      const QPoint at = e->position().toPoint();
      setPressed(!dragging_ && viewport()->rect().contains(at) && logicalIndexAt(at.x()) == held_ ? held_ : -1);
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QHeaderView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    held_ = -1;
    dragging_ = false;
    setPressed(-1);
  }

 private:
  struct ByMouse {
    explicit ByMouse(ListHeader& h) : h_(h), was_(h.byMouse_) { h.byMouse_ = true; }
    ~ByMouse() { h_.byMouse_ = was_; }
    ListHeader& h_;
    bool was_;
  };
  // A column drag shows the dragged section as an image that follows the pointer (a label on the viewport); the
  // header takes the release as the drop exactly while that image is shown.
  bool columnDragShown() const {
    if (!sectionsMovable()) return false;
    for (const QLabel* image : viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (!image->isHidden()) return true;
    return false;
  }
  void setPressed(int section) {
    if (section == pressed_) return;
    pressed_ = section;
    viewport()->update();
  }
  ListView& v_;
  int pressed_ = -1;  // the section drawn pressed
  int held_ = -1;     // the section the left button went down on
  bool dragging_ = false;  // the held section is being dragged to another place: no click comes of this press
  bool byMouse_ = false;
};

// ---- ListItem ----

namespace {

// Grows a row's per-cell list to hold cell i: the room for every column is taken at once, so a row filled cell by
// cell is not copied at each step; the size (what the cells hold so far) grows to i only.
template <class V, class... Fill>
void growTo(V& v, int i, int columns, const Fill&... fill) {
  if (v.size() >= size_t(i)) return;
  if (v.capacity() < size_t(i)) v.reserve(size_t(std::max(i, columns - 1)));
  v.resize(size_t(i), fill...);
}

}  // namespace

void ListItem::changed(int sortColumn) {
  // A hidden list (as one is hidden while it is filled) draws nothing: showing it reads every row afresh.
  if (!v_.filling_ && v_.view_->isVisible()) {
    v_.items_.renumber();
    v_.model_->rowChanged(row_);
  }
  // Only a new text of the sort column can move the row.
  if (v_.sorted_ && sortColumn == v_.sortKey_) v_.markUnsorted();
}
void ListItem::setText(const QString& t) {
  text_ = t;
  changed(0);
}
int ListItem::Index() const {
  v_.ensureSorted();
  v_.items_.renumber();
  return row_ + 1;
}
QString ListItem::SubItems(int i) const {
  if (i < 1 || i >= std::max(1, v_.columns_.Count())) raise(380);
  return size_t(i - 1) < sub_.size() ? sub_[size_t(i - 1)] : QString();
}
void ListItem::setSubItems(int i, const QString& t) {
  if (i < 1 || i >= std::max(1, v_.columns_.Count())) raise(380);
  growTo(sub_, i, v_.columns_.Count());
  sub_[size_t(i - 1)] = t;
  changed(i);
}
ListItem::SubItemStyle ListItem::SubItemStyleOf(int i) const {
  SubItemStyle s;
  s.foreColor = SubItemForeColor(i);
  s.toolTip = SubItemToolTipText(i);
  if (size_t(i - 1) < subExtra_.size()) {
    s.bold = subExtra_[size_t(i - 1)].bold;
    s.icon = subExtra_[size_t(i - 1)].icon;
    s.tag = subExtra_[size_t(i - 1)].tag;
  }
  return s;
}
void ListItem::setSubItemStyle(int i, const SubItemStyle& style) {
  if (i < 1 || i >= std::max(1, v_.columns_.Count())) raise(380);
  growTo(subExtra_, i, v_.columns_.Count());
  subExtra_[size_t(i - 1)] = SubExtra{style.bold, style.icon, style.tag};
  growTo(subTip_, i, v_.columns_.Count());
  subTip_[size_t(i - 1)] = style.toolTip;
  growTo(subColour_, i, v_.columns_.Count(), qint64(-1));
  subColour_[size_t(i - 1)] = style.foreColor;
  changed();
}
void ListItem::setChecked(bool v) {
  checked_ = v;
  changed();
}
int ListItem::Height() const {
  v_.ensureSorted();
  v_.items_.renumber();
  int pixels = v_.view_->sizeHintForRow(row_);
  if (pixels <= 0) pixels = v_.view_->fontMetrics().height() + 2;
  return toTwips(pixels);
}
bool ListItem::Selected() const {
  v_.items_.renumber();
  return v_.view_->selectionModel()->isRowSelected(row_, {});
}
void ListItem::setSelected(bool v) {
  v_.items_.renumber();
  auto* sm = v_.view_->selectionModel();
  const QModelIndex i = v_.model_->index(row_, 0);
  v_.silent_ = true;
  if (v) {
    sm->setCurrentIndex(i, (v_.multiSelect_ ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                               QItemSelectionModel::Rows);
  } else {
    sm->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  }
  v_.silent_ = false;
}
void ListItem::EnsureVisible() {
  v_.items_.renumber();
  v_.view_->scrollTo(v_.model_->index(row_, 0));
}
void ListItem::setSmallIcon(const QString& key) {
  smallIcon_ = key;
  changed();
}
void ListItem::setForeColor(qint64 c) {
  foreColor_ = c;
  changed();
}
void ListItem::setBold(bool v) {
  bold_ = v;
  changed();
}
qint64 ListItem::SubItemForeColor(int i) const {
  if (i < 1 || i >= std::max(1, v_.columns_.Count())) raise(380);
  return size_t(i - 1) < subColour_.size() ? subColour_[size_t(i - 1)] : -1;
}
void ListItem::setSubItemForeColor(int i, qint64 c) {
  if (i < 1 || i >= std::max(1, v_.columns_.Count())) raise(380);
  growTo(subColour_, i, v_.columns_.Count(), qint64(-1));
  subColour_[size_t(i - 1)] = c;
  changed();
}
QString ListItem::SubItemToolTipText(int i) const {
  if (i < 1 || i >= std::max(1, v_.columns_.Count())) raise(380);
  return size_t(i - 1) < subTip_.size() ? subTip_[size_t(i - 1)] : QString();
}
void ListItem::setSubItemToolTipText(int i, const QString& t) {
  if (i < 1 || i >= std::max(1, v_.columns_.Count())) raise(380);
  growTo(subTip_, i, v_.columns_.Count());
  subTip_[size_t(i - 1)] = t;
}

void ListItem::setKey(const QString& key) {
  ListItemCollection& items = v_.ListItems();
  if (!key.isEmpty() && items.find(key) != this) {  // a key new to the item
    bool numeric = false;
    key.toDouble(&numeric);
    if (numeric) raise(ErrInvalidKey);
  }
  items.renumber();
  items.items_.rekey(row_, key);
  key_ = key;
}

// ---- ListItemCollection ----

namespace {

// Whether a key may read as a number (a key that does is refused): only one whose first character after blanks
// can start a number ("+", "-", ".", a digit, or the "inf" and "nan" words) needs the full reading.
bool mayReadAsNumber(const QString& key) {
  for (const QChar c : key) {
    if (c.isSpace()) continue;
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u'i' || u == u'I' || u == u'n' ||
           u == u'N';
  }
  return false;
}

}  // namespace

void ListItemCollection::renumber() const {
  if (!dirty_) return;
  items_.number(&ListItem::row_, 0);
  dirty_ = false;
}

ListItem& ListItemCollection::Add(std::optional<int> index, const QString& key, const QString& text,
                                  const QString& smallIcon) {
  const int row = items_.insertPosition(index);
  QString folded;
  if (!key.isEmpty()) {
    if (mayReadAsNumber(key)) {
      bool numeric = false;
      key.toDouble(&numeric);
      if (numeric) raise(ErrInvalidKey);
    }
    folded = items_.checkKey(key);  // before the view hears of the row
  }
  auto item = std::unique_ptr<ListItem>(new ListItem(v_));
  item->text_ = text;
  item->key_ = key;
  item->smallIcon_ = smallIcon;
  item->row_ = row;
  const bool tell = !v_.filling_;
  if (tell) v_.model_->beginInsertRows({}, row, row);
  ListItem& added = items_.insertFolded(row, std::move(item), key, folded);
  if (row != Count() - 1) dirty_ = true;
  if (tell) v_.model_->endInsertRows();
  if (v_.sorted_) v_.markUnsorted();
  return added;
}

ListItem& ListItemCollection::Item(int index) const {
  v_.ensureSorted();
  return items_.item(index);
}

void ListItemCollection::removeAt(int row) {
  const bool tell = !v_.filling_;
  if (tell) v_.model_->beginRemoveRows({}, row, row);
  items_.removeAt(row);
  if (row != Count()) dirty_ = true;
  if (tell) v_.model_->endRemoveRows();
}
void ListItemCollection::Remove(int index) { removeAt(items_.position(index)); }
void ListItemCollection::Remove(const QString& key) {
  ListItem& it = Item(key);
  removeAt(it.Index() - 1);
}
void ListItemCollection::Clear() {
  const bool tell = !v_.filling_;
  if (tell) v_.model_->beginResetModel();
  items_.clear();
  dirty_ = false;
  if (tell) v_.model_->endResetModel();
}

// ---- ColumnHeader ----

void ColumnHeader::setText(const QString& t) {
  text_ = t;
  emit v_.model_->headerDataChanged(Qt::Horizontal, index_ - 1, index_ - 1);
}
int ColumnHeader::Width() const { return width_; }
void ColumnHeader::setWidth(int twips) {
  width_ = std::max(0, twips);
  v_.view_->header()->resizeSection(index_ - 1, toPixels(width_));
}
void ColumnHeader::setAlignment(int a) {
  alignment_ = a;
  v_.model_->allChanged();
}

ColumnHeader& ColumnHeaderCollection::Add(std::optional<int> index, const QString& key, const QString& text,
                                          std::optional<int> width, int alignment) {
  const int at = items_.insertPosition(index);
  const QString folded = items_.checkKey(key);
  auto c = std::unique_ptr<ColumnHeader>(new ColumnHeader(v_));
  c->text_ = text;
  c->key_ = key;
  c->alignment_ = alignment;
  if (width) c->width_ = std::max(0, *width);
  // The model always shows one column; the first header takes it over.
  const bool first = items_.isEmpty();
  if (!first) v_.model_->beginInsertColumns({}, at, at);
  ColumnHeader& added = items_.insertFolded(at, std::move(c), key, folded);
  items_.number(&ColumnHeader::index_, 1, at);
  if (!first) v_.model_->endInsertColumns();
  else emit v_.model_->headerDataChanged(Qt::Horizontal, 0, 0);
  v_.syncColumns();
  return added;
}
void ColumnHeaderCollection::Remove(int index) {
  const int pos = items_.position(index);
  const bool last = Count() == 1;
  if (!last) v_.model_->beginRemoveColumns({}, pos, pos);
  items_.removeAt(pos);
  items_.number(&ColumnHeader::index_, 1, pos);
  if (!last) v_.model_->endRemoveColumns();
  v_.syncColumns();
}
void ColumnHeaderCollection::Clear() {
  v_.model_->beginResetModel();
  items_.clear();
  v_.model_->endResetModel();
}

// ---- ListView ----

ListView::ListView(Form& form, const QString& name, Control* container)
    : Control(form, name, container), view_(new ReportView), model_(std::make_unique<ListViewModel>(*this)) {
  genericClick_ = true;
  auto* header = new ListHeader(*this);
  // The column header is a control of its own, drawn in the button face whatever back colour the list is given.
  QPalette face = header->palette();
  face.setColor(QPalette::Button, toQColor(kSystemColour | 15));
  face.setColor(QPalette::Window, toQColor(kSystemColour | 15));
  header->setPalette(face);
  view_->setHeader(header);
  // The width the user gives a column is its width from then on: what Width reads, and what a refill keeps.
  connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int, int size) {
    if (header->sizedByUser() && column >= 0 && column < columns_.Count()) columns_.items_.at(column).width_ = toTwips(size);
  });
  view_->setModel(model_.get());
  const auto rebuilt = [v = static_cast<ReportView*>(view_)] { v->rowsRebuilt(); };
  connect(model_.get(), &QAbstractItemModel::modelReset, view_, rebuilt);
  connect(model_.get(), &QAbstractItemModel::layoutChanged, view_, rebuilt);
  connect(model_.get(), &QAbstractItemModel::rowsInserted, view_, rebuilt);
  connect(model_.get(), &QAbstractItemModel::rowsRemoved, view_, rebuilt);
  view_->setStyle(new ReportStyle(view_));
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setItemsExpandable(false);
  view_->setAllColumnsShowFocus(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->header()->setStretchLastSection(false);
  view_->header()->setSectionsMovable(false);
  view_->header()->setSectionsClickable(true);
  view_->header()->setMinimumSectionSize(1);  // a column is as narrow as it is set, however narrow
  attach(view_, {view_->viewport(), view_->header()});
  useWindowColours();
  hideInactiveSelection(view_, hideSelection_);
  connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& i) {
    if (ReportView::onItem(i)) guarded([&] { ItemClick(items_.items_.at(i.row())); });
  });
  static_cast<ReportView*>(view_)->rightClicked = [this](const QModelIndex& i) {
    if (i.row() < items_.Count()) guarded([&] { ItemClick(items_.items_.at(i.row())); });
  };
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            if (!keyNav_ || silent_ || !cur.isValid()) return;
            keyNav_ = false;
            guarded([&] { ItemClick(items_.items_.at(cur.row())); });
          });
  hoverTimer_ = new QTimer(this);
  hoverTimer_->setSingleShot(true);
  hoverTimer_->setInterval(kHoverTimeMs);
  connect(hoverTimer_, &QTimer::timeout, this, [this] { hoverSelect(); });
  connect(view_->header(), &QHeaderView::sectionClicked, this, [this](int s) {
    if (s < columns_.Count()) guarded([&] { ColumnClick(columns_.items_.at(s)); });
  });
}

ListView::~ListView() {
  if (view_) view_->setModel(nullptr);
}

QAbstractItemModel* ListView::model() const { return model_.get(); }

void ListView::setHoverSelection(bool v) {
  hoverSelection_ = v;
  if (!v) hoverTimer_->stop();
  view_->setMouseTracking(hoverSelection_ || hotTracking_);
}

void ListView::setHotTracking(bool v) {
  hotTracking_ = v;
  if (v) view_->viewport()->setAttribute(Qt::WA_Hover, true);
  view_->setMouseTracking(hoverSelection_ || hotTracking_);
}

bool ListView::AllowColumnReorder() const { return view_->header()->sectionsMovable(); }
void ListView::setAllowColumnReorder(bool v) {
  // Every column moves, the first one too, and any column may move into first place.
  view_->header()->setSectionsMovable(v);
  view_->header()->setFirstSectionMovable(v);
}

bool ListView::HideColumnHeaders() const { return view_->isHeaderHidden(); }
void ListView::setHideColumnHeaders(bool v) { view_->setHeaderHidden(v); }
void ListView::setCheckboxes(bool v) {
  checkboxes_ = v;
  model_->allChanged();
}
void ListView::setGridLines(bool v) {
  gridLines_ = v;
  applyGridStyle();
}
void ListView::setBackColor(qint64 c) {
  Control::setBackColor(c);
  applyGridStyle();
}
void ListView::applyGridStyle() {
  // A style sheet on the view takes the place of its palette: the grid's rule names the list's back colour, and the
  // selected row its colours, or the list is drawn in the style's grey and the selected text unreadable.
  view_->setStyleSheet(gridLines_ ? QStringLiteral("QTreeView{background-color:%1;}"
                                                   "QTreeView::item{border-bottom:1px solid #d0d0d0;"
                                                   "border-right:1px solid #d0d0d0;}"
                                                   "QTreeView::item:selected{background:palette(highlight);"
                                                   "color:palette(highlighted-text);}")
                                        .arg(toQColor(BackColor()).name())
                                  : QString());
}
void ListView::setMultiSelect(bool v) {
  multiSelect_ = v;
  view_->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}
void ListView::setHideSelection(bool v) {
  hideSelection_ = v;
  hideInactiveSelection(view_, v);
}
void ListView::setForeColor(qint64 c) {
  Control::setForeColor(c);
  model_->allChanged();
}
void ListView::setSmallIcons(ImageList* list) {
  smallIcons_ = list;
  model_->allChanged();
}

QString ListView::sortText(const ListItem& i) const {
  if (sortKey_ == 0) return i.text_;
  return size_t(sortKey_ - 1) < i.sub_.size() ? i.sub_[size_t(sortKey_ - 1)] : QString();
}
void ListView::markUnsorted() {
  sortDirty_ = true;
  if (sortQueued_) return;
  sortQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        sortQueued_ = false;
        ensureSorted();
      },
      Qt::QueuedConnection);
}

void ListView::ensureSorted() const {
  if (!sortDirty_) return;
  sortDirty_ = false;
  const_cast<ListView*>(this)->sortNow();
}

void ListView::sortNow() {
  sortDirty_ = false;
  if (!sorted_) return;
  auto& v = items_.items_;
  const bool tell = !filling_;
  std::vector<ListItem*> selected;
  ListItem* current = nullptr;
  if (tell) {
    for (ListItem& it : v)
      if (it.Selected()) selected.push_back(&it);
    current = SelectedItem();
  }
  std::vector<int> order(size_t(v.count()));
  for (int i = 0; i < v.count(); ++i) order[size_t(i)] = i;
  sortByText(order, [&](int i) { return sortText(v.at(i)); }, sortOrder_ != 0);
  if (tell) model_->beginResetModel();
  v.reorder(order);
  items_.dirty_ = true;
  if (!tell) return;
  model_->endResetModel();
  syncColumns();
  items_.renumber();
  for (ListItem* it : selected) it->setSelected(true);
  if (current) current->setSelected(true);
}
void ListView::setSorted(bool v) {
  sorted_ = v;
  sortNow();
}
void ListView::setSortKey(int v) {
  if (v < 0) raise(380);
  sortKey_ = v;
  sortNow();
}
void ListView::setSortOrder(int v) {
  sortOrder_ = v ? 1 : 0;
  sortNow();
}

ListView::Fill::Fill(ListView& l) : l_(&l) {
  if (l.filling_++ == 0) l.model_->beginResetModel();
}
void ListView::Fill::end() {
  if (!l_) return;
  if (--l_->filling_ == 0) {
    l_->model_->endResetModel();
    l_->syncColumns();
  }
  l_ = nullptr;
}

void ListView::syncColumns() {
  for (const ColumnHeader& c : columns_.items_) view_->header()->resizeSection(c.index_ - 1, toPixels(c.width_));
}

ListItem* ListView::SelectedItem() const {
  ensureSorted();
  items_.renumber();
  const QModelIndex cur = view_->selectionModel()->currentIndex();
  if (cur.isValid() && view_->selectionModel()->isRowSelected(cur.row(), {})) return &items_.items_.at(cur.row());
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : &items_.items_.at(rows.first().row());
}
ListItem* ListView::CurrentItem() const {
  ensureSorted();
  items_.renumber();
  const QModelIndex cur = view_->selectionModel()->currentIndex();
  if (cur.isValid() && cur.row() < items_.Count()) return &items_.items_.at(cur.row());
  return SelectedItem();
}
void ListView::setSelectedItem(ListItem* item) {
  if (item) item->setSelected(true);
  else view_->selectionModel()->clearSelection();
}

ListItem* ListView::HitTest(double x, double y) const {
  ensureSorted();
  const QPoint inView = view_->viewport()->mapFrom(view_, QPoint(toPixels(x), toPixels(y)));
  if (!view_->viewport()->rect().contains(inView)) return nullptr;
  const QModelIndex i = view_->indexAt(inView);
  return ReportView::onItem(i) ? &items_.items_.at(i.row()) : nullptr;
}

int ListView::GetTopIndex() const {
  ensureSorted();
  const QModelIndex i = view_->indexAt(QPoint(1, 1));
  return i.isValid() ? i.row() : 0;
}

int ListView::GetCountPerPage() const {
  int rowHeight = model_->rowCount() > 0 ? view_->sizeHintForRow(0) : 0;
  if (rowHeight <= 0) rowHeight = view_->fontMetrics().height() + 2;
  return std::max(0, view_->viewport()->height() / rowHeight);
}

QString ListView::headerText(int column) const {
  return column >= 0 && column < columns_.Count() ? columns_.items_.at(column).text_ : QString();
}

void ListView::setHeaderPainter(HeaderPainter p) {
  headerPainter_ = std::move(p);
  view_->header()->viewport()->update();
}

void ListView::hoverSelect() {
  if (!hoverSelection_ || !view_->isVisible() || QApplication::mouseButtons() != Qt::NoButton) return;
  const QModelIndex i = view_->indexAt(hoverAt_);
  if (!i.isValid() || i.row() >= items_.Count()) return;
  ListItem& item = items_.items_.at(i.row());
  if (item.Selected()) return;
  item.setSelected(true);
  guarded([&] { ItemClick(item); });
}

bool ListView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) keyNav_ = true;
  // The wait for a hover starts again whenever the pointer leaves the small square it rests in, and ends with a
  // button, or with the pointer off the rows.
  if (watched == view_->viewport()) {
    if (event->type() == QEvent::MouseMove && hoverSelection_) {
      const auto* me = static_cast<QMouseEvent*>(event);
      const QPoint at = me->position().toPoint();
      if (me->buttons() != Qt::NoButton) {
        hoverTimer_->stop();
      } else if (!hoverTimer_->isActive() || std::abs(at.x() - hoverAt_.x()) > kHoverSlop ||
                 std::abs(at.y() - hoverAt_.y()) > kHoverSlop) {
        hoverAt_ = at;
        hoverTimer_->start();
      }
    } else if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::Hide) {
      hoverTimer_->stop();
    }
  }
  // The common control selects the row under a right press before the control reports the press, so a handler of
  // the mouse-down finds the right-clicked row as the selected one.
  if (event->type() == QEvent::MouseButtonPress && watched == view_->viewport()) {
    const auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex at = view_->indexAt(me->position().toPoint());
    if (me->button() == Qt::RightButton && ReportView::onItem(at) && at.row() < items_.Count())
      items_.items_.at(at.row()).setSelected(true);
  }
  const bool eat = Control::eventFilter(watched, event);
  if (eat || event->type() == QEvent::KeyRelease) keyNav_ = false;
  return eat;
}

ImageList* ListView::SmallIcons() const { return smallIcons_; }

std::optional<qintptr> ListView::answerMessage(quint32 msg, qintptr, qintptr) {
  switch (msg) {
    case 0x1027: return GetTopIndex();
    case 0x1028: return GetCountPerPage();
    default: return std::nullopt;
  }
}

}  // namespace vb::forms
