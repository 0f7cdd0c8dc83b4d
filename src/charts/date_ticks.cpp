/*
 * Thins a list of dated positions until the names fit side by side under a chart. fit measures a
 * name in the axis font and passes the plot's width to chosen, which builds candidate lists by
 * entry step and by month, and takes the longest one that fits. show then puts that list on the
 * axis. The full list outlives the call inside the handler for plot changes, so each choice starts
 * from all entries.
 */
#include "charts/date_ticks.hpp"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace ui::date_ticks {

namespace {

// Room left between two names, in pixels.
constexpr double GAP = 14.0;

int month_of(const QString& date) { return date.mid(5, 2).toInt(); }
int year_of(const QString& date) { return date.left(4).toInt(); }

// Every `step`-th entry from the first.
std::vector<Entry> every(const std::vector<Entry>& entries, int step) {
    std::vector<Entry> out;
    for (std::size_t i = 0; i < entries.size(); i += static_cast<std::size_t>(step)) {
        out.push_back(entries[i]);
    }
    return out;
}

// The first entry of each month whose number, counted from Farvardin of the
// first year, is a multiple of `months`.
std::vector<Entry> month_starts(const std::vector<Entry>& entries, int months) {
    std::vector<Entry> out;
    // An entry opens a month when its month differs from its predecessor's. The first entry has no
    // predecessor and is never taken here.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const QString& date = entries[i].date;
        if (month_of(date) == month_of(entries[i - 1].date)) {
            continue;
        }
        // Counting whole months ties the choice to the calendar, not to the range's start: for
        // 1403/07 the index is 1403 * 12 + 6 = 16842, a multiple of 6 but not of 12.
        const int index = year_of(date) * 12 + month_of(date) - 1;
        if (index % months == 0) {
            out.push_back(entries[i]);
        }
    }
    return out;
}

bool fits(const std::vector<Entry>& ticks, double per_unit, double name_width) {
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        // With 900 pixels over 30 days, a day has 30. Names 60 wide need 74, so every second day
        // (60) fails and every seventh (210) fits.
        if ((ticks[i].at - ticks[i - 1].at) * per_unit < name_width + GAP) {
            return false;
        }
    }
    return true;
}

void show(QCategoryAxis* axis, const std::vector<Entry>& ticks) {
    QStringList wanted;
    for (const Entry& t : ticks) {
        wanted << t.date;
    }
    // New labels can change the plot area and so call the refit again; stopping at equal names
    // ends that round.
    if (axis->categoriesLabels() == wanted) {
        return;
    }
    for (const QString& label : axis->categoriesLabels()) {
        axis->remove(label);
    }
    for (const Entry& t : ticks) {
        axis->append(t.date, t.at);
    }
}

}  // namespace

std::vector<Entry> chosen(const std::vector<Entry>& entries, const std::vector<int>& steps,
                          double axis_span, double width, double name_width) {
    if (entries.empty()) {
        return {};
    }
    const double per_unit = axis_span > 0 ? width / axis_span : width;
    std::vector<std::vector<Entry>> levels;
    for (const int step : steps) {
        levels.push_back(every(entries, step));
    }
    for (const int months : {1, 2, 3, 6, 12, 24, 60, 120}) {
        levels.push_back(month_starts(entries, months));
    }
    // Densest first; a level with a single name always fits.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::vector<Entry>& level : levels) {
        if (!level.empty() && fits(level, per_unit, name_width)) {
            return level;
        }
    }
    // Reached when, say, ten days within one month are too narrow even for two names a week apart.
    return {entries.front()};
}

void fit(QChart* chart, QCategoryAxis* axis, std::vector<Entry> entries,
         const std::vector<int>& steps) {
    auto shared = std::make_shared<const std::vector<Entry>>(std::move(entries));
    // The handler does not own the axis; the guarded pointer turns null once the axis is deleted.
    const QPointer<QCategoryAxis> guarded(axis);
    const auto refit = [guarded, shared, steps](double width) {
        if (!guarded || shared->empty()) {
            return;
        }
        const QFontMetricsF metrics(guarded->labelsFont());
        double name_width = 0;
        for (const Entry& e : {shared->front(), shared->back()}) {
            name_width = std::max(name_width, metrics.horizontalAdvance(e.date));
        }
        // Names stood on end take a line's height along the axis.
        if (std::abs(guarded->labelsAngle()) == 90) {
            name_width = metrics.height();
        }
        show(guarded, chosen(*shared, steps, guarded->max() - guarded->min(), width, name_width));
    };
    // Until it is laid out, the plot is taken as wide as a document's chart.
    refit(chart->plotArea().width() > 0 ? chart->plotArea().width() : 900.0);
    QObject::connect(chart, &QChart::plotAreaChanged, axis,
                     [refit](const QRectF& plot) { refit(plot.width()); });
}

}  // namespace ui::date_ticks
