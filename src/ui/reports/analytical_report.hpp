#pragma once
// The analytical report: quantities totalled per work description and area
// over a Jalali date range, shown in preview windows and written as PDF or
// XLSX.

#include "store/session.hpp"
#include "store/records.hpp"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {

class AnalyticalReportDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    // Loads the report writers (and their font) first; a failure to read the
    // areas throws out of the constructor.
    explicit AnalyticalReportDialog(database::Session& session, QWidget* owner);

    struct ReportData {
        std::vector<database::AnalyticalRow> rows;
        std::optional<database::AnalyticalSummary> summary;
        std::string start_date;  // Jalali, in the normal form "1403-01-01"
        std::string end_date;
        std::optional<std::string> area;  // none for "همه نواحی"
    };
    // Runs the query on a worker thread under a progress dialog. Throws
    // report_texts::InputRefused for a date that is not a real one and
    // WorkCancelled when the user stops it.
    ReportData get_report_data();

    void preview_report();
    void export_pdf();
    void export_excel();

private:
    enum class Format { Pdf, Excel };

    void create_widgets();
    void load_areas();
    void open_preview(const ReportData& data);
    void export_file(Format format);

    QLineEdit* start_entry_ = nullptr;
    QLineEdit* end_entry_ = nullptr;
    QComboBox* area_combo_ = nullptr;
    QLabel* status_label_ = nullptr;
};

}  // namespace ui
