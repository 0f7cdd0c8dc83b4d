#pragma once
// The date-range report dialog: a Jalali date range and an optional area,
// saved as a PDF or an XLSX document of the daily reports in that range.

#include "store/session.hpp"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {

class ReportDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    // Loads the report writers (and their font) first; a failure to read the
    // areas throws out of the constructor.
    explicit ReportDialog(database::Session& session, QWidget* owner);

    void generate_pdf();
    void generate_excel();

private:
    enum class Format { Pdf, Excel };

    void create_widgets();
    void load_areas();
    void generate(Format format);
    void set_status(const QString& text, const QString& color);

    QLineEdit* start_entry_ = nullptr;
    QLineEdit* end_entry_ = nullptr;
    QComboBox* area_combo_ = nullptr;
    QLabel* status_label_ = nullptr;
};

}  // namespace ui
