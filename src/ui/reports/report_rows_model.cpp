/*
 * Serves stored report rows to a table view, making each cell's text on demand. set_rows and
 * set_user_names replace the data inside a model reset, and data() passes display requests to
 * cell_text. The column order is fixed in three places that must change together: headings(),
 * widths() and the cases of cell_text().
 */
#include "ui/reports/report_rows_model.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "ui/reports/report_texts.hpp"

namespace ui {

ReportRowsModel::ReportRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& ReportRowsModel::headings() {
    static const QStringList list{QStringLiteral("ID"),       QStringLiteral("تاریخ"),
                                  QStringLiteral("ناحیه"),    QStringLiteral("Main"),
                                  QStringLiteral("Submain1"), QStringLiteral("Submain2"),
                                  QStringLiteral("شرح کار"),  QStringLiteral("واحد"),
                                  QStringLiteral("مقدار"),    QStringLiteral("شماره قرارداد"),
                                  QStringLiteral("کاربر"),    QStringLiteral("زمان ثبت"),
                                  QStringLiteral("Remark")};
    return list;
}

// One width for each heading, 13 in all; columnCount() follows headings(), so a column added there
// needs an entry here too.
const std::vector<int>& ReportRowsModel::widths() {
    static const std::vector<int> list{50, 100, 100, 100, 100, 100, 180, 60, 80, 100, 80, 130, 150};
    return list;
}

// The reset makes attached views drop their old indexes and selection, which could otherwise point
// past the end of a shorter list.
void ReportRowsModel::set_rows(std::vector<database::ReportRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ReportRowsModel::set_user_names(std::map<std::string, QString> names) {
    beginResetModel();
    user_names_ = std::move(names);
    endResetModel();
}

// A row out of range throws from at(), whereas an unknown column gives an empty text. data()
// checks the row before it calls this.
QString ReportRowsModel::cell_text(int row, int column) const {
    const database::ReportRow& r = rows_.at(static_cast<size_t>(row));
    switch (column) {
        case 0:
            return QString::number(r.id);
        case 1:
            return q(date_utils::to_jalali_display(r.report_date));
        case 2:
            return q(r.area.value_or(std::string()));
        case 3:
            return q(r.main);
        case 4:
            return q(r.submain1);
        case 5:
            return q(r.submain2);
        case 6:
            return q(r.description1);
        case 7:
            return q(r.unit);
        case 8:
            return q(number_text::plain(r.quantity));
        case 9:
            return q(r.contract_no);
        // Ids are compared as text: a row with user_id "7" shows the name stored under the key
        // "7", or "7" itself if there is none.
        case 10: {
            const auto name = user_names_.find(r.user_id);
            return name == user_names_.end() ? q(r.user_id) : name->second;
        }
        case 11:
            return q(r.register_time);
        case 12:
            return q(r.remark.value_or(std::string()));
        default:
            return {};
    }
}

// A valid parent is a cell, and cells of a flat table have no children, so the answer for it is 0.
int ReportRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings().size());
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        // Handed over as a plain int, the form in which views read this role.
        return int(Qt::AlignCenter);
    }
    if (role == Qt::DisplayRole) {
        return cell_text(index.row(), index.column());
    }
    return {};
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    if (role == Qt::DisplayRole && section >= 0 && section < headings().size()) {
        return headings()[section];
    }
    return {};
}

}  // namespace ui
