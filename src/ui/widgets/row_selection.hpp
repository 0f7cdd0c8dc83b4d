#pragma once
// Choosing a whole row of a table from code. QTableView::selectRow finds the
// row's cell at the viewport's left edge, which in a right-to-left table
// (Qt 6.4) lies past the last column, so nothing is chosen; this chooses the
// row through its first column, in either direction.

class QAbstractItemView;

namespace ui {

// Makes `row` the current and only selected row of `view`; a row outside
// the model clears the selection.
void select_row(QAbstractItemView* view, int row);

}  // namespace ui
