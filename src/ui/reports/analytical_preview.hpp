#pragma once
// The preview window of the analytical report: a top-level child of the
// dialog without modality of its own, so several may be open beside it.

#include "ui/reports/analytical_report.hpp"

#include <QWidget>

namespace ui {

class TextTableModel;

class AnalyticalPreview : public QWidget {
    Q_OBJECT
public:
    AnalyticalPreview(QWidget* dialog, const AnalyticalReportDialog::ReportData& data);

    const TextTableModel* model() const { return model_; }

private:
    TextTableModel* model_ = nullptr;
};

}  // namespace ui
