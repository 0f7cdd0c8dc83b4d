#pragma once
// The report viewer: the stored daily reports, newest first, narrowed by a
// date range and an area, and exported to an XLSX workbook.

#include "store/records.hpp"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QTableView;

namespace ui {

class ReportRowsModel;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    // The level is kept but changes nothing. A failure to load the rows is
    // shown in the window, not thrown.
    explicit ReportViewer(QWidget* owner, int user_level = 1);

    void load_dates();
    void load_area_filter();
    void load_reports();
    void display_reports(std::vector<database::ReportRow> rows);
    void apply_filter();
    void reset_filter();
    void export_to_excel();

    int user_level() const { return user_level_; }
    // The rows in the table, in table order; the export writes these.
    const std::vector<database::ReportRow>& shown_rows() const;

    // At most this many rows are loaded or filtered.
    static constexpr int ROW_LIMIT = 5000;

private:
    void create_widgets();

    int user_level_;
    QComboBox* start_combo_ = nullptr;
    QComboBox* end_combo_ = nullptr;
    QComboBox* area_combo_ = nullptr;
    QTableView* table_ = nullptr;
    ReportRowsModel* model_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* count_label_ = nullptr;
};

}  // namespace ui
