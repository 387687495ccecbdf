// The item views of the lists (list view, tree view, list box): in single selection a Ctrl+click on the selected
// row keeps it selected, as the platform's lists do, where Qt would take it out of the selection.
#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace vb::forms {

template <class View>
class SingleSelectionView : public View {
 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override {
    const QItemSelectionModel::SelectionFlags f = View::selectionCommand(index, event);
    if (this->selectionMode() != QAbstractItemView::SingleSelection ||
        !(f & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
      return f;
    return QItemSelectionModel::ClearAndSelect | (f & (QItemSelectionModel::Rows | QItemSelectionModel::Columns));
  }
};

}  // namespace vb::forms
