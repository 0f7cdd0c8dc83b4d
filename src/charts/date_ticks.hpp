#pragma once
// Jalali dates under a chart's time axis, as many as its plot's width holds
// side by side: every day, every other day, every week or fortnight, or
// the first dates of every month, season, half year or year, whichever is
// the densest that leaves each name its room. The choice is made again
// whenever the plot's size changes.

#include <QString>

#include <vector>

QT_BEGIN_NAMESPACE
class QCategoryAxis;
class QChart;
QT_END_NAMESPACE

namespace ui::date_ticks {

// A place on the axis and the Jalali date shown there ("1403/01/15").
struct Entry {
    double at = 0.0;
    QString date;
};

// Names `entries` (in the order of time) on `axis`, which is on `chart`
// already and spans them, and keeps refitting them to the plot's width.
// `steps` are the counts of entries a name may skip (1, 2, 7, 14 for days).
void fit(QChart* chart, QCategoryAxis* axis, std::vector<Entry> entries,
         const std::vector<int>& steps = {1, 2, 7, 14});

// The dates `fit` shows at `width` pixels of plot, positions and names.
std::vector<Entry> chosen(const std::vector<Entry>& entries, const std::vector<int>& steps,
                          double axis_span, double width, double name_width);

}  // namespace ui::date_ticks
