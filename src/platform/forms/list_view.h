// The list view in report view: keyed items with tags, sub-items, check boxes and selection, over a Qt model so
// that a list of 100 000 rows stays fast; column headers whose painting the caller may take over.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/item_list.h"

#include <QPoint>

class QAbstractItemModel;
class QPainter;
class QTimer;
class QTreeView;

namespace vb::forms {

class ImageList;
class ListView;
class ListViewModel;

class ListItem {
 public:
  QString Text() const { return text_; }
  void setText(const QString& t);
  const QString& Key() const { return key_; }
  // A key another item holds raises 35602, a key that is a number 35603.
  void setKey(const QString& key);
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  int Index() const;  // 1-based
  // Sub-item i (1-based) is the text of column i + 1; an i beyond the columns raises error 380.
  QString SubItems(int i) const;
  void setSubItems(int i, const QString& t);
  bool Checked() const { return checked_; }
  void setChecked(bool v);
  bool Selected() const;
  void setSelected(bool v);
  void EnsureVisible();
  int Height() const;  // twips: the row's height in the list's font
  const QString& SmallIcon() const { return smallIcon_; }
  void setSmallIcon(const QString& key);
  qint64 ForeColor() const { return foreColor_; }
  void setForeColor(qint64 c);
  bool Bold() const { return bold_; }
  void setBold(bool v);
  const QString& ToolTipText() const { return toolTip_; }
  void setToolTipText(const QString& t) { toolTip_ = t; }
  // ListSubItems(i).ForeColor and .ToolTipText (1-based as SubItems); colour -1: the list's colour (the row's
  // ForeColor and Bold style its first column only).
  qint64 SubItemForeColor(int i) const;
  void setSubItemForeColor(int i, qint64 c);
  QString SubItemToolTipText(int i) const;
  void setSubItemToolTipText(int i, const QString& t);
  // The whole cell of a sub-item (1-based, as SubItems): colour and tooltip as above, and its bold state, report
  // icon and tag.
  struct SubItemStyle {
    qint64 foreColor = -1;
    bool bold = false;
    QString toolTip, icon, tag;
  };
  SubItemStyle SubItemStyleOf(int i) const;
  void setSubItemStyle(int i, const SubItemStyle& style);

 private:
  friend class ListItemCollection;
  friend class ListView;
  friend class ListViewModel;
  explicit ListItem(ListView& v) : v_(v) {}
  void changed(int sortColumn = -1);  // sortColumn: 0 the text, n sub-item n, -1 nothing sorted on
  ListView& v_;
  QString text_, key_, tag_, smallIcon_, toolTip_;
  std::vector<QString> sub_;
  std::vector<qint64> subColour_;
  std::vector<QString> subTip_;
  struct SubExtra {
    bool bold = false;
    QString icon, tag;
  };
  std::vector<SubExtra> subExtra_;
  qint64 foreColor_ = -1;  // -1: the list's colour
  int row_ = 0;
  bool checked_ = false;
  bool bold_ = false;
};

class ListItemCollection : public ControlItems<ListItem, LowerCaseKeys> {
 public:
  using ControlItems::Item;
  // Adds at `index` (1-based; at the end when absent, at the sorted place while the list is sorted). A key already
  // used raises 35602; a key that is a number raises 35603.
  ListItem& Add(std::optional<int> index = {}, const QString& key = {}, const QString& text = {},
                const QString& smallIcon = {});
  ListItem& Item(int index) const;         // 35600 outside 1..Count
  void Remove(int index);
  void Remove(const QString& key);
  void Clear();

 private:
  friend class ListView;
  friend class ListItem;
  friend class ListViewModel;
  explicit ListItemCollection(ListView& v) : v_(v) {}
  void renumber() const;
  void removeAt(int row);
  ListView& v_;
  mutable bool dirty_ = false;
};

class ColumnHeader {
 public:
  QString Text() const { return text_; }
  void setText(const QString& t);
  const QString& Key() const { return key_; }
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  int Index() const { return index_; }
  int SubItemIndex() const { return index_ - 1; }
  int Width() const;  // twips; 0 hides the column
  void setWidth(int twips);
  int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
  void setAlignment(int a);

 private:
  friend class ColumnHeaderCollection;
  friend class ListView;
  friend class ListViewModel;
  explicit ColumnHeader(ListView& v) : v_(v) {}
  ListView& v_;
  QString text_, key_, tag_;
  int index_ = 1;
  int alignment_ = 0;
  int width_ = 1440;
};

class ColumnHeaderCollection : public ControlItems<ColumnHeader, FoldedCaseKeys> {
 public:
  ColumnHeader& Add(std::optional<int> index = {}, const QString& key = {}, const QString& text = {},
                    std::optional<int> width = {}, int alignment = 0);
  void Remove(int index);
  void Clear();

 private:
  friend class ListView;
  friend class ColumnHeader;
  friend class ListViewModel;
  explicit ColumnHeaderCollection(ListView& v) : v_(v) {}
  ListView& v_;
};

class ListView : public Control {
  Q_OBJECT
 public:
  ListView(Form& form, const QString& name, Control* container = nullptr);
  ~ListView() override;
  QString TypeName() const override { return QStringLiteral("ListView"); }

  ListItemCollection& ListItems() { return items_; }
  const ListItemCollection& ListItems() const { return items_; }
  ColumnHeaderCollection& ColumnHeaders() { return columns_; }

  int View() const { return 3; }  // report view only
  bool HideColumnHeaders() const;
  void setHideColumnHeaders(bool v);
  bool Checkboxes() const { return checkboxes_; }
  void setCheckboxes(bool v);
  bool GridLines() const { return gridLines_; }
  void setGridLines(bool v);
  // A row is hit on its first cell only: a press on a sub-item's cell neither selects the row nor clicks it.
  bool FullRowSelect() const { return false; }
  bool MultiSelect() const { return multiSelect_; }
  void setMultiSelect(bool v);
  bool HideSelection() const { return hideSelection_; }
  void setHideSelection(bool v);
  // A row is selected (and ItemClick raised) by pointing at it: once the pointer has rested on it for the system's
  // hover time. A row the pointer only crosses is not selected.
  bool HoverSelection() const { return hoverSelection_; }
  void setHoverSelection(bool v);
  // The row under the pointer is highlighted as the pointer moves.
  bool HotTracking() const { return hotTracking_; }
  void setHotTracking(bool v);
  // The user may drag the column headers into another order (the columns keep their indexes).
  bool AllowColumnReorder() const;
  void setAllowColumnReorder(bool v);
  // Sorting: SortKey 0 is the item text, n the sub-item n (also of a column of width 0); SortOrder 0 ascending.
  bool Sorted() const { return sorted_; }
  void setSorted(bool v);
  int SortKey() const { return sortKey_; }
  void setSortKey(int v);
  int SortOrder() const { return sortOrder_; }
  void setSortOrder(int v);
  ImageList* SmallIcons() const;
  void setSmallIcons(ImageList* list);

  ListItem* SelectedItem() const;
  void setSelectedItem(ListItem* item);
  // The row that holds the list's current position, highlighted or not: taking the highlight off a row leaves it
  // current. nullptr when the list has no rows or no row is current.
  ListItem* CurrentItem() const;
  // The item under (x, y), twips in the control; nullptr over empty space, the header or a sub-item's cell.
  ListItem* HitTest(double x, double y) const;
  int GetTopIndex() const;      // 0-based row at the top of the visible area
  int GetCountPerPage() const;  // rows that fit wholly in the visible area
  // The text of a header section, 0-based (what the header window reports).
  QString headerText(int column) const;
  // A painter for the header sections: return true when it painted the section itself. `pressed` is true while the
  // section is held down by the mouse (the header item's selected state).
  using HeaderPainter =
      std::function<bool(QPainter&, const QRect&, int column, const QString& text, bool pressed)>;
  void setHeaderPainter(HeaderPainter p);
  void setForeColor(qint64 c) override;
  void setBackColor(qint64 c) override;

  QTreeView* view() const { return view_; }
  QAbstractItemModel* model() const;

  // While a Fill lives, the rows added, changed, removed or sorted are not announced to the view one by one: the
  // view reads the whole list again when the (outermost) fill ends. For filling a hidden list with many rows; the
  // view's selection is not kept across a fill.
  class Fill {
   public:
    explicit Fill(ListView& l);
    ~Fill() { end(); }
    Fill(const Fill&) = delete;
    Fill& operator=(const Fill&) = delete;
    void end();

   private:
    ListView* l_;
  };

  Event<ListItem&> ItemClick;
  Event<ListItem&> ItemCheck;
  Event<ColumnHeader&> ColumnClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // LVM_GETTOPINDEX and LVM_GETCOUNTPERPAGE.
  std::optional<qintptr> answerMessage(quint32 msg, qintptr wParam, qintptr lParam) override;

 private:
  friend class ListItem;
  friend class ListItemCollection;
  friend class ColumnHeader;
  friend class ColumnHeaderCollection;
  friend class ListViewModel;
  friend class ListHeader;
  QString sortText(const ListItem& i) const;
  void sortNow();
  void applyGridStyle();
  // A sorted list puts items in order before anyone reads positions, and once control returns to the event loop.
  void markUnsorted();
  void ensureSorted() const;
  void syncColumns();
  void hoverSelect();
  QTreeView* view_;
  std::unique_ptr<ListViewModel> model_;
  ListItemCollection items_{*this};
  ColumnHeaderCollection columns_{*this};
  HeaderPainter headerPainter_;
  QPointer<ImageList> smallIcons_;
  bool checkboxes_ = false;
  bool gridLines_ = false;
  bool multiSelect_ = false;
  bool hideSelection_ = true;
  bool hoverSelection_ = false;
  bool hotTracking_ = false;
  QTimer* hoverTimer_ = nullptr;  // runs while the pointer rests on the list
  QPoint hoverAt_;                // where it rests, in the view's viewport
  bool sorted_ = false;
  int sortKey_ = 0;
  int sortOrder_ = 0;
  bool keyNav_ = false;
  mutable bool sortDirty_ = false;
  bool sortQueued_ = false;
  bool silent_ = false;
  int filling_ = 0;  // Fill objects alive
};

}  // namespace vb::forms
