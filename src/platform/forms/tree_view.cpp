#include "platform/forms/tree_view.h"

#include "platform/forms/image_list.h"
#include "platform/forms/single_selection.h"
#include "platform/forms/sort_order.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace vb::forms {

class TreeViewModel : public QAbstractItemModel {
 public:
  explicit TreeViewModel(TreeView& t) : t_(t) {}
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    const std::vector<Node*>& list = parent.isValid() ? t_.nodeOf(parent)->children_ : t_.nodes_.roots_;
    if (row < 0 || row >= int(list.size()) || column != 0) return {};
    return createIndex(row, 0, list[size_t(row)]);
  }
  QModelIndex parent(const QModelIndex& child) const override {
    Node* n = t_.nodeOf(child);
    return n && n->parent_ ? t_.indexOf(n->parent_) : QModelIndex();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    if (!parent.isValid()) return int(t_.nodes_.roots_.size());
    return int(t_.nodeOf(parent)->children_.size());
  }
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    Node* n = t_.nodeOf(index);
    if (!n) return {};
    switch (role) {
      case Qt::DisplayRole: return n->text_;
      case Qt::ForegroundRole: return toQColor(n->foreColor_ >= 0 ? n->foreColor_ : t_.ForeColor());
      case Qt::FontRole:
        if (n->bold_) {
          QFont f = t_.widget()->font();
          f.setBold(true);
          return f;
        }
        return {};
      case Qt::DecorationRole:
        if ((t_.style_ & tvwPictureText) && !n->image_.isEmpty() && t_.images_)
          if (const ListImage* img = t_.images_->ListImages().find(n->image_)) return t_.images_->Drawn(*img);
        return {};
      default: return {};
    }
  }
  void changed(const QModelIndex& i) { emit dataChanged(i, i); }
  using QAbstractItemModel::beginInsertRows;
  using QAbstractItemModel::beginRemoveRows;
  using QAbstractItemModel::beginResetModel;
  using QAbstractItemModel::endInsertRows;
  using QAbstractItemModel::endRemoveRows;
  using QAbstractItemModel::endResetModel;

 private:
  TreeView& t_;
};

class TreeItemDelegate : public QStyledItemDelegate {
 public:
  explicit TreeItemDelegate(TreeView& t) : QStyledItemDelegate(t.view_), t_(t) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (t_.itemHeight_ > 0) s.setHeight(t_.itemHeight_);
    else if (t_.itemLines_ > 1) s.setHeight(std::max(s.height(), option.fontMetrics.height() * t_.itemLines_ + 4));
    return s;
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (t_.painter_) {
      if (Node* n = t_.nodeOf(index)) {
        bool done = false;
        p->save();
        guarded([&] { done = t_.painter_(*p, option, *n); });
        p->restore();
        if (done) return;
      }
    }
    QStyledItemDelegate::paint(p, option, index);
  }

 private:
  TreeView& t_;
};

// Draws the branch area of the tree as the tree's style asks: dotted lines joining a node to its parent and to its
// next sibling, and a boxed plus or minus on a node that has children, instead of the widget style's arrows.
class TreeBranchStyle : public QProxyStyle {
 public:
  explicit TreeBranchStyle(TreeView& t) : t_(t) { setParent(t.view_); }
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    if (pe != PE_IndicatorBranch || w != t_.view_) {
      QProxyStyle::drawPrimitive(pe, opt, p, w);
      return;
    }
    const QRect r = opt->rect;
    const QPoint c = r.center();
    const bool lines = t_.style_ >= tvwTreelinesText, boxes = t_.style_ & tvwPlusMinusText;
    const bool children = opt->state & State_Children;
    constexpr int kHalfBox = 4;  // the box is 9 pixels square
    p->save();
    if (lines && (opt->state & (State_Item | State_Sibling))) {
      const QColor grey(128, 128, 128);
      auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) p->fillRect(x, y, 1, 1, grey);
      };
      // Down to the node's middle, on past it to a later sibling; across to the node. A box covers the crossing.
      for (int y = r.top(); y <= ((opt->state & State_Sibling) ? r.bottom() : c.y()); ++y) dot(c.x(), y);
      if (opt->state & State_Item)
        for (int x = c.x(); x <= r.right(); ++x) dot(x, c.y());
    }
    if (boxes && children) {
      const QRect box(c.x() - kHalfBox, c.y() - kHalfBox, 2 * kHalfBox + 1, 2 * kHalfBox + 1);
      p->fillRect(box, opt->palette.color(QPalette::Base));
      p->setPen(QColor(128, 128, 128));
      p->drawRect(box.adjusted(0, 0, -1, -1));
      const QColor sign = opt->palette.color(QPalette::Text);
      p->fillRect(c.x() - 2, c.y(), 5, 1, sign);
      if (!(opt->state & State_Open)) p->fillRect(c.x(), c.y() - 2, 1, 5, sign);
    }
    p->restore();
  }
  // A tree without plus/minus boxes has nothing to click in the branch area: a press there opens or closes no node
  // (the view toggles a node on the press or the release this hint names, and on neither when it names no event).
  int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override {
    if (hint == SH_ListViewExpand_SelectMouseType && w == t_.view_ && !(t_.style_ & tvwPlusMinusText))
      return QEvent::None;
    return QProxyStyle::styleHint(hint, opt, w, ret);
  }

 private:
  TreeView& t_;
};

// The view of the tree's rows. Ctrl with the keys that move the selection (the arrows, Page Up and Page Down, Home
// and End) scrolls the tree instead and leaves the selection where it is: Up and Down by a row, Left and Right by a
// step across, Page Up and Page Down by a page, Home and End to the top and the bottom.
// The rows' one column is as wide as the list, and wider only while a shown row (its indentation, picture and text)
// is wider than the list: the tree scrolls sideways only then, so Right on a node without children, or Ctrl+Right,
// moves nothing while every row fits.
class TreeRowsView : public SingleSelectionView<QTreeView> {
 public:
  TreeRowsView() {
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
  }

 protected:
  // Called after every layout of the rows (nodes added or removed, opened or closed, the style changed) and after
  // every change of the list's size. Fitted again afterwards: a scroll bar shown or hidden there changes the width
  // the rows have. The rows are measured again once the events of the moment are handled, so a tree filled node by
  // node is measured once.
  void updateGeometries() override {
    fitColumn();
    SingleSelectionView<QTreeView>::updateGeometries();
    fitColumn();
    measureLater();
  }
  // A node's new text or picture may widen or narrow its row; the rows are not laid out again for it.
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override {
    SingleSelectionView<QTreeView>::dataChanged(topLeft, bottomRight, roles);
    measureLater();
  }

  void keyPressEvent(QKeyEvent* e) override {
    if ((e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::AltModifier)) {
      QScrollBar* vertical = verticalScrollBar();
      QScrollBar* across = horizontalScrollBar();
      QScrollBar* bar = nullptr;
      QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
      switch (e->key()) {
        case Qt::Key_Up: bar = vertical, action = QAbstractSlider::SliderSingleStepSub; break;
        case Qt::Key_Down: bar = vertical, action = QAbstractSlider::SliderSingleStepAdd; break;
        case Qt::Key_Left: bar = across, action = QAbstractSlider::SliderSingleStepSub; break;
        case Qt::Key_Right: bar = across, action = QAbstractSlider::SliderSingleStepAdd; break;
        case Qt::Key_PageUp: bar = vertical, action = QAbstractSlider::SliderPageStepSub; break;
        case Qt::Key_PageDown: bar = vertical, action = QAbstractSlider::SliderPageStepAdd; break;
        case Qt::Key_Home: bar = vertical, action = QAbstractSlider::SliderToMinimum; break;
        case Qt::Key_End: bar = vertical, action = QAbstractSlider::SliderToMaximum; break;
        default: break;
      }
      if (bar) {
        bar->triggerAction(action);
        e->accept();
        return;
      }
    }
    SingleSelectionView<QTreeView>::keyPressEvent(e);
  }

 private:
  void fitColumn() {
    const int width = std::max(viewport()->width(), rowsWidth_);
    if (header()->sectionSize(0) != width) header()->resizeSection(0, width);
  }
  void measureLater() {
    if (measureQueued_) return;
    measureQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          measureQueued_ = false;
          const int rows = model() && model()->rowCount() > 0 ? std::max(sizeHintForColumn(0), 0) : 0;
          if (rows == rowsWidth_) return;
          rowsWidth_ = rows;
          updateGeometries();
        },
        Qt::QueuedConnection);
  }
  int rowsWidth_ = 0;  // pixels: the widest shown row, as last measured
  bool measureQueued_ = false;
};

// ---- Node ----

const std::vector<Node*>& Node::siblings() const { return parent_ ? parent_->children_ : t_.nodes_.roots_; }
int Node::row() const {
  const auto& s = siblings();
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}
int Node::Index() const {
  const auto& all = t_.nodes_.items_;
  if (!key_.isEmpty()) return all.positionOf(key_) + 1;
  for (int i = 0; i < all.count(); ++i)
    if (&all.at(i) == this) return i + 1;
  return 0;
}
Node* Node::Next() const {
  const auto& s = siblings();
  const int r = row();
  return r + 1 < int(s.size()) ? s[size_t(r + 1)] : nullptr;
}
Node* Node::Previous() const {
  const int r = row();
  return r > 0 ? siblings()[size_t(r - 1)] : nullptr;
}
Node* Node::FirstSibling() const { return siblings().front(); }
Node* Node::LastSibling() const { return siblings().back(); }
Node* Node::Root() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<Node*>(n);
}
QString Node::FullPath() const { return parent_ ? parent_->FullPath() + QLatin1Char('\\') + text_ : text_; }
bool Node::Expanded() const { return t_.view_->isExpanded(t_.indexOf(this)); }
void Node::setExpanded(bool v) { t_.view_->setExpanded(t_.indexOf(this), v); }
bool Node::Selected() const { return t_.SelectedItem() == this; }
void Node::setSelected(bool v) {
  if (v) t_.setSelectedItem(this);
  else if (Selected()) t_.view_->selectionModel()->clearSelection();
}
void Node::EnsureVisible() {
  std::vector<Node*> chain;
  for (Node* p = parent_; p; p = p->parent_) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->setExpanded(true);
  t_.view_->scrollTo(t_.indexOf(this));
}
void Node::changed() {
  if (!t_.filling_) t_.model_->changed(t_.indexOf(this));
}
// A value set to what it is already changes nothing on the screen: the view is not told.
void Node::setText(const QString& t) {
  if (text_ == t) return;
  text_ = t;
  changed();
}
void Node::setImage(const QString& key) {
  if (image_ == key) return;
  image_ = key;
  changed();
}
void Node::setForeColor(qint64 c) {
  if (foreColor_ == c) return;
  foreColor_ = c;
  changed();
}
void Node::setBold(bool v) {
  if (bold_ == v) return;
  bold_ = v;
  changed();
}
void Node::setSorted(bool v) {
  sorted_ = v;
  if (!v || children_.size() < 2) return;
  const auto textOf = [](const Node* n) { return n->text_; };
  if (t_.filling_) {  // the view reads the rows when the fill ends
    sortByText(children_, textOf);
    return;
  }
  // The rows move, so the view is told the layout changed; expansion and selection follow their nodes.
  QTreeView* view = t_.view_;
  std::vector<std::pair<Node*, bool>> open;
  for (Node& n : t_.nodes_.items_) open.emplace_back(&n, n.Expanded());
  Node* selected = t_.SelectedItem();
  t_.model_->beginResetModel();
  sortByText(children_, textOf);
  t_.model_->endResetModel();
  for (const auto& [n, expanded] : open)
    if (expanded) view->setExpanded(t_.indexOf(n), true);
  if (selected) t_.setSelectedItem(selected);
}

// ---- NodeCollection ----

Node& NodeCollection::Add(const QString& relativeKey, int relationship, const QString& key, const QString& text,
                          const QString& image) {
  return Add(relativeKey.isEmpty() ? nullptr : &Item(relativeKey), relationship, key, text, image);
}

Node& NodeCollection::Add(Node* relative, int relationship, const QString& key, const QString& text,
                          const QString& image) {
  const QString folded = items_.checkKey(key);
  if (relationship < tvwFirst || relationship > tvwChild) raise(5);
  Node* parent = nullptr;
  int row = 0;
  if (!relative) {
    row = relationship == tvwFirst ? 0 : int(roots_.size());
  } else if (relationship == tvwChild) {
    parent = relative;
    row = int(relative->children_.size());
    if (relative->sorted_) {
      const auto& kids = relative->children_;
      row = int(std::upper_bound(kids.begin(), kids.end(), text,
                                 [](const QString& t, const Node* n) { return compareSortText(t, n->text_) < 0; }) -
                kids.begin());
    }
  } else {
    parent = relative->parent_;
    const int r = relative->row();
    switch (relationship) {
      case tvwFirst: row = 0; break;
      case tvwLast: row = int(relative->siblings().size()); break;
      case tvwNext: row = r + 1; break;
      default: row = r; break;  // previous
    }
  }
  auto node = std::unique_ptr<Node>(new Node(t_));
  node->key_ = key;
  node->text_ = text;
  node->image_ = image;
  node->parent_ = parent;
  std::vector<Node*>& list = parent ? parent->children_ : roots_;
  const bool tell = !t_.filling_;
  if (tell) t_.model_->beginInsertRows(parent ? t_.indexOf(parent) : QModelIndex(), row, row);
  Node& added = items_.insertFolded(items_.count(), std::move(node), key, folded);
  list.insert(list.begin() + row, &added);
  if (tell) t_.model_->endInsertRows();
  return added;
}

void NodeCollection::removeNode(Node* n) {
  std::vector<Node*>& list = n->parent_ ? n->parent_->children_ : roots_;
  const int row = n->row();
  const bool tell = !t_.filling_;
  if (tell) t_.model_->beginRemoveRows(n->parent_ ? t_.indexOf(n->parent_) : QModelIndex(), row, row);
  list.erase(list.begin() + row);
  // Collect the subtree, then drop it from the collection.
  std::vector<Node*> gone{n};
  for (size_t i = 0; i < gone.size(); ++i)
    for (Node* c : gone[i]->children_) gone.push_back(c);
  items_.removeIf([&](const Node& x) { return std::find(gone.begin(), gone.end(), &x) != gone.end(); });
  if (tell) t_.model_->endRemoveRows();
}
void NodeCollection::Remove(int index) { removeNode(&Item(index)); }
void NodeCollection::Remove(const QString& key) { removeNode(&Item(key)); }
void NodeCollection::Clear() {
  const bool tell = !t_.filling_;
  if (tell) t_.model_->beginResetModel();
  roots_.clear();
  items_.clear();
  if (tell) t_.model_->endResetModel();
}

// ---- TreeView ----

TreeView::TreeView(Form& form, const QString& name, Control* container)
    : Control(form, name, container), view_(new TreeRowsView), model_(std::make_unique<TreeViewModel>(*this)) {
  view_->setModel(model_.get());
  view_->setHeaderHidden(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setItemDelegate(new TreeItemDelegate(*this));
  view_->setStyle(new TreeBranchStyle(*this));
  view_->setRootIsDecorated(lineStyle_ == tvwRootLines);
  attach(view_, {view_->viewport()});
  useWindowColours();
  connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& i) {
    if (Node* n = nodeOf(i)) guarded([&] { NodeClick(*n); });
  });
  connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& i) {
    if (Node* n = nodeOf(i)) guarded([&] { Expand(*n); });
  });
  connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
    if (Node* n = nodeOf(i)) guarded([&] { Collapse(*n); });
  });
}

TreeView::~TreeView() {
  if (view_) view_->setModel(nullptr);
}

QAbstractItemModel* TreeView::model() const { return model_.get(); }

TreeView::Fill::Fill(TreeView& t) : t_(&t) {
  if (t.filling_++ == 0) t.model_->beginResetModel();
}
void TreeView::Fill::end() {
  if (!t_) return;
  if (--t_->filling_ == 0) t_->model_->endResetModel();
  t_ = nullptr;
}
Node* TreeView::nodeOf(const QModelIndex& i) const { return i.isValid() ? static_cast<Node*>(i.internalPointer()) : nullptr; }
QModelIndex TreeView::indexOf(const Node* n) const {
  return n ? model_->index(n->row(), 0, n->parent_ ? indexOf(n->parent_) : QModelIndex()) : QModelIndex();
}
Node* TreeView::SelectedItem() const { return nodeOf(view_->selectionModel()->currentIndex()); }
void TreeView::setSelectedItem(Node* n) {
  if (!n) {
    view_->selectionModel()->clearSelection();
    return;
  }
  view_->selectionModel()->setCurrentIndex(indexOf(n), QItemSelectionModel::ClearAndSelect);
}
Node* TreeView::HitTest(double x, double y) const {
  const QPoint p = view_->viewport()->mapFrom(view_, QPoint(toPixels(x), toPixels(y)));
  return nodeOf(view_->indexAt(p));
}
void TreeView::setImageList(vb::forms::ImageList* l) {
  images_ = l;
  view_->viewport()->update();
}
void TreeView::setStyle(int s) {
  if (s < tvwTextOnly || s > tvwTreelinesPlusMinusPictureText) raise(ErrInvalidValue);
  style_ = s;
  view_->doItemsLayout();
  view_->viewport()->update();
}
void TreeView::setLineStyle(int s) {
  if (s != tvwTreeLines && s != tvwRootLines) raise(ErrInvalidValue);
  lineStyle_ = s;
  view_->setRootIsDecorated(s == tvwRootLines);
}
int TreeView::Indentation() const { return toTwips(view_->indentation()); }
void TreeView::setIndentation(int twips) { view_->setIndentation(toPixels(twips)); }
void TreeView::setItemLines(int n) {
  itemLines_ = std::clamp(n, 1, 2);
  view_->setUniformRowHeights(false);
  view_->doItemsLayout();
}
std::optional<qintptr> TreeView::answerMessage(quint32 msg, qintptr wParam, qintptr) {
  constexpr quint32 kSetItemHeight = 0x111B, kGetItemHeight = 0x111C;
  const auto current = [this] {
    if (itemHeight_ > 0) return itemHeight_;
    return view_->model()->rowCount() > 0 ? view_->sizeHintForRow(0) : view_->fontMetrics().height();
  };
  if (msg == kGetItemHeight) return current();
  if (msg != kSetItemHeight) return std::nullopt;
  const int before = current();
  itemHeight_ = wParam > 0 ? int(wParam) : 0;
  view_->setUniformRowHeights(false);
  view_->doItemsLayout();
  return before;
}
void TreeView::setItemPainter(ItemPainter p) {
  painter_ = std::move(p);
  view_->viewport()->update();
}

vb::forms::ImageList* TreeView::ImageList() const { return images_; }

}  // namespace vb::forms
