#pragma once
// The report viewer: the stored daily reports, newest first, narrowed by a
// date range and an area, and exported to an XLSX workbook.

#include "store/session.hpp"
#include "store/correction_records.hpp"
#include "store/records.hpp"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QLabel;
class QTableView;

namespace ui {

class ReportRowsModel;

class ReportViewer : public QWidget {
    Q_OBJECT
    database::Session& session_;

public:
    // Levels that may change reports (and the account id, for level 1's own
    // rows) get the edit and delete buttons. A failure to load the rows is
    // shown in the window, not thrown.
    explicit ReportViewer(database::Session& session, QWidget* owner, int user_level = 1,
                          std::optional<std::int64_t> user_id = std::nullopt);

    void load_dates();
    void load_area_filter();
    void load_reports();
    void display_reports(std::vector<database::ReportRow> rows);
    void apply_filter();
    void reset_filter();
    void export_to_excel();

    // --- correcting the selected row ---
    void edit_selected();
    void delete_selected();
    // Enables the two buttons when the selected row may be changed; a
    // disabled button's tooltip says why.
    void update_edit_buttons();

Q_SIGNALS:
    // A report was edited or deleted here.
    void reports_changed();

public:
    int user_level() const { return user_level_; }
    // The rows in the table, in table order; the export writes these.
    const std::vector<database::ReportRow>& shown_rows() const;

    // At most this many rows are loaded or filtered.
    static constexpr int ROW_LIMIT = 5000;

private:
    void create_widgets();
    void create_edit_buttons(QBoxLayout* row);
    const database::ReportRow* selected_row() const;
    database::Actor actor() const;
    // Puts the stored form of a changed row in its place, or takes it out.
    void replace_shown_row(std::int64_t id, const std::optional<database::ReportRow>& row);
    // The distinct report dates, newest first, as shown (any thread).
    static QStringList read_dates(const database::Reports& reports);
    void fill_dates(const QStringList& dates);
    // The count line for the rows shown now, out of `count_total_` when the
    // list was cut at ROW_LIMIT or is the whole store.
    void show_count();

    int user_level_;
    std::optional<std::int64_t> user_id_;
    QPushButton* edit_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    QComboBox* start_combo_ = nullptr;
    QComboBox* end_combo_ = nullptr;
    QComboBox* area_combo_ = nullptr;
    QTableView* table_ = nullptr;
    ReportRowsModel* model_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* count_label_ = nullptr;
    std::optional<std::int64_t> count_total_;
};

}  // namespace ui
