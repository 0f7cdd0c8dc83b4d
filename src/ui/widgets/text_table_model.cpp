/*
 * Serves a list of text rows to Qt views as a flat table, with the headings fixing the number of
 * columns.
 */
#include "ui/widgets/text_table_model.hpp"

namespace ui {

TextTableModel::TextTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void TextTableModel::set_rows(std::vector<QStringList> rows) {
    // The reset pair must enclose the swap: views drop their indexes and read the counts again
    // once it ends.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table, hence 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    if (role == Qt::DisplayRole) {
        const QStringList& row = rows_[static_cast<size_t>(index.row())];
        // A row shorter than the headings is allowed: with three texts, column 3 shows as empty.
        return index.column() < row.size() ? row[index.column()] : QString();
    }
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    if (role == Qt::DisplayRole && section >= 0 && section < headers_.size()) {
        return headers_[section];
    }
    return {};
}

}  // namespace ui
