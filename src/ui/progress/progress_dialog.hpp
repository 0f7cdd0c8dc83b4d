#pragma once
// "📈 پیشرفت کار": executed quantities against contract quantities over a
// Jalali date range, for all areas or one and for every group or one, as a
// sortable table and three charts, exported as PDF, XLSX and PNG.

#include "store/session.hpp"
#include "documents/reports/progress_figures.hpp"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace ui {

class ProgressDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    // Reads the areas; a store failure throws out of the constructor.
    explicit ProgressDialog(database::Session& session, QWidget* owner);

    // The figures of the current filters, read afresh from the store.
    progress::ProgressReport get_progress() const;
    // The figures on show (empty before the first load).
    const progress::ProgressReport& shown() const { return report_; }
    // The line the cumulative and weekly charts draw, if any.
    std::optional<progress::ProgressLine> chosen_line() const;

    // Chooses the line shown in the table's row `row`.
    void select_line(int row);

    void load_progress();
    void on_group_level_changed();
    void on_line_chosen();
    void export_pdf();
    void export_excel();
    void export_png();

private:
    void create_widgets();
    void fill_table();
    void clear_charts();
    QString base_name() const;
    // Asks where to save the figures of the current filters (refused when
    // there are none), writes them with `write` and says how it went.
    using DocumentWriter =
        std::function<void(const progress::ProgressReport&, const std::filesystem::path&)>;
    void export_document(const QString& format, const QString& extension, const QString& filter,
                         const DocumentWriter& write);

    QLineEdit* start_entry_ = nullptr;
    QLineEdit* end_entry_ = nullptr;
    QComboBox* area_combo_ = nullptr;
    QComboBox* group_level_combo_ = nullptr;
    QComboBox* group_combo_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QTableView* table_ = nullptr;
    QChartView* percent_view_ = nullptr;
    QChartView* cumulative_view_ = nullptr;
    QChartView* weekly_view_ = nullptr;
    QLabel* status_label_ = nullptr;
    progress::ProgressReport report_;
};

}  // namespace ui
