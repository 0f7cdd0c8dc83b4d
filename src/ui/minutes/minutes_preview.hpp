#pragma once
// The on-screen preview of the minutes: a non-modal child window of the
// minutes dialog: the header, the cut-off date and the period, the merged
// lines without a totals row, and the three signature blocks.

#include "documents/reports/minutes.hpp"

#include <QWidget>

#include <vector>

class QTableView;

namespace ui {

class TextTableModel;

class MinutesPreview : public QWidget {
    Q_OBJECT
public:
    MinutesPreview(QWidget* dialog, const minutes::MeetingReportData& data,
                   const std::vector<minutes::MeetingLine>& lines);

    TextTableModel* model() const { return model_; }

private:
    TextTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
};

}  // namespace ui
