// The tree view: keyed nodes placed by relationship (first, last, next, previous, child), with expand state, and
// items that a painter may draw itself on two lines. Ctrl with the arrows, Page Up/Down or Home/End scrolls the
// tree and leaves the selection where it is.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/item_list.h"

class QAbstractItemModel;
class QPainter;
class QStyleOptionViewItem;
class QTreeView;

namespace vb::forms {

class ImageList;
class TreeView;
class TreeViewModel;

enum TreeRelationship : int { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };
enum TreeStyle : int {
  tvwTextOnly = 0,
  tvwPictureText = 1,
  tvwPlusMinusText = 2,
  tvwPlusPictureText = 3,
  tvwTreelinesText = 4,
  tvwTreelinesPictureText = 5,
  tvwTreelinesPlusMinusText = 6,
  tvwTreelinesPlusMinusPictureText = 7
};
enum TreeLineStyle : int { tvwTreeLines = 0, tvwRootLines = 1 };

class Node {
 public:
  const QString& Key() const { return key_; }
  QString Text() const { return text_; }
  void setText(const QString& t);
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  int Index() const;  // 1-based, in the order of adding
  Node* Parent() const { return parent_; }
  Node* Child() const { return children_.empty() ? nullptr : children_.front(); }
  int Children() const { return int(children_.size()); }
  Node* Next() const;
  Node* Previous() const;
  Node* FirstSibling() const;
  Node* LastSibling() const;
  Node* Root() const;
  QString FullPath() const;  // texts from the root joined by "\"
  bool Expanded() const;
  void setExpanded(bool v);
  bool Selected() const;
  void setSelected(bool v);
  void EnsureVisible();
  const QString& Image() const { return image_; }
  void setImage(const QString& key);
  qint64 ForeColor() const { return foreColor_; }
  void setForeColor(qint64 c);
  bool Bold() const { return bold_; }
  void setBold(bool v);
  // Children kept in the order of their texts that sorted controls keep (sort_order.h), those added later too;
  // switching it on sorts them now.
  bool Sorted() const { return sorted_; }
  void setSorted(bool v);
  const std::vector<Node*>& childNodes() const { return children_; }

 private:
  friend class NodeCollection;
  friend class TreeView;
  friend class TreeViewModel;
  explicit Node(TreeView& t) : t_(t) {}
  const std::vector<Node*>& siblings() const;
  int row() const;
  void changed();
  TreeView& t_;
  QString key_, text_, tag_, image_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  qint64 foreColor_ = -1;
  bool bold_ = false;
  bool sorted_ = false;
};

class NodeCollection : public ControlItems<Node, LowerCaseKeys> {  // items in the order of adding
 public:
  // Adds a node relative to `relative` (none: a root at the end). A key in use raises 35602; a missing relative
  // node raises 35601.
  Node& Add(Node* relative = nullptr, int relationship = tvwLast, const QString& key = {}, const QString& text = {},
            const QString& image = {});
  Node& Add(const QString& relativeKey, int relationship, const QString& key = {}, const QString& text = {},
            const QString& image = {});
  // Removes the node and everything under it.
  void Remove(int index);
  void Remove(const QString& key);
  void Clear();

 private:
  friend class TreeView;
  friend class Node;
  friend class TreeViewModel;
  explicit NodeCollection(TreeView& t) : t_(t) {}
  void removeNode(Node* n);
  TreeView& t_;
  std::vector<Node*> roots_;
};

class TreeView : public Control {
  Q_OBJECT
 public:
  TreeView(Form& form, const QString& name, Control* container = nullptr);
  ~TreeView() override;
  QString TypeName() const override { return QStringLiteral("TreeView"); }
  NodeCollection& Nodes() { return nodes_; }
  Node* SelectedItem() const;
  void setSelectedItem(Node* n);
  Node* HitTest(double x, double y) const;  // twips in the control
  vb::forms::ImageList* ImageList() const;
  void setImageList(vb::forms::ImageList* l);
  int Indentation() const;  // twips
  void setIndentation(int twips);
  // What the tree draws besides the text: pictures in the odd styles, plus/minus boxes in 2, 3, 6 and 7, lines
  // joining the nodes from 4 on (7, everything, is the default). Without boxes a click in the branch area opens or
  // closes nothing.
  int Style() const { return style_; }
  void setStyle(int s);
  // Lines and boxes at the top level: tvwTreeLines (the default) joins the nodes below the top level only, so a
  // top-level node shows no box (it opens by a double click or the keys); tvwRootLines draws them for the top level
  // too.
  int LineStyle() const { return lineStyle_; }
  void setLineStyle(int s);
  // Rows of text per item (1 or 2); a two-line item is drawn by the item painter when one is set.
  int ItemLines() const { return itemLines_; }
  void setItemLines(int n);
  // TVM_SETITEMHEIGHT: wParam the height of every item in pixels (-1 back to the font's own), answers the previous
  // height; TVM_GETITEMHEIGHT answers the height.
  std::optional<qintptr> answerMessage(quint32 msg, qintptr wParam, qintptr lParam) override;
  using ItemPainter = std::function<bool(QPainter&, const QStyleOptionViewItem&, Node&)>;
  void setItemPainter(ItemPainter p);
  QTreeView* view() const { return view_; }
  QAbstractItemModel* model() const;

  // While a Fill lives, the nodes added, changed or removed are not announced to the view one by one: the view
  // reads the whole tree again when the (outermost) fill ends. For filling a hidden tree with many nodes; the
  // view's expansion and selection are not kept across a fill.
  class Fill {
   public:
    explicit Fill(TreeView& t);
    ~Fill() { end(); }
    Fill(const Fill&) = delete;
    Fill& operator=(const Fill&) = delete;
    // Ends the fill before the scope does (before the tree is shown, say).
    void end();

   private:
    TreeView* t_;
  };

  Event<Node&> NodeClick;
  Event<Node&> Expand;
  Event<Node&> Collapse;

 private:
  friend class Node;
  friend class NodeCollection;
  friend class TreeViewModel;
  friend class TreeItemDelegate;
  friend class TreeBranchStyle;
  Node* nodeOf(const QModelIndex& i) const;
  QModelIndex indexOf(const Node* n) const;
  QTreeView* view_;
  std::unique_ptr<TreeViewModel> model_;
  NodeCollection nodes_{*this};
  QPointer<vb::forms::ImageList> images_;
  ItemPainter painter_;
  int itemLines_ = 1;
  int style_ = tvwTreelinesPlusMinusPictureText;
  int lineStyle_ = tvwTreeLines;
  int itemHeight_ = 0;  // pixels; 0 = the height the items' text asks for
  int filling_ = 0;  // Fill objects alive
};

}  // namespace vb::forms
