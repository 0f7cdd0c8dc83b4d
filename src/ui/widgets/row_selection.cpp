/*
 * Selects a row through its first column's index, which the Rows flag widens to the whole row.
 */
#include "ui/widgets/row_selection.hpp"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace ui {

void select_row(QAbstractItemView* view, int row) {
    QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    if (!index.isValid()) {
        // Empties the selection only; the current index stays.
        selection->clearSelection();
        return;
    }
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace ui
