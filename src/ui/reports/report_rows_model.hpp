#pragma once
// The report viewer's table: the stored report rows themselves, turned into
// cell texts only when the view asks for a cell, so that thousands of rows
// load at the cost of a vector move.

#include "store/records.hpp"

#include <QAbstractTableModel>

#include <map>
#include <string>
#include <vector>

namespace ui {

class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportRowsModel(QObject* parent = nullptr);

    void set_rows(std::vector<database::ReportRow> rows);
    // The names the "کاربر" column shows for the stored account ids; an id
    // without a name is shown as it is.
    void set_user_names(std::map<std::string, QString> names);
    const std::vector<database::ReportRow>& rows() const { return rows_; }

    // The text of one cell, as the table shows it.
    QString cell_text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Column headings and widths in pixels, left to right.
    static const QStringList& headings();
    static const std::vector<int>& widths();

private:
    std::vector<database::ReportRow> rows_;
    std::map<std::string, QString> user_names_;
};

}  // namespace ui
