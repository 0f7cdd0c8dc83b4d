/*
 * Computes the progress figures from stored rows and query dates, without touching the store.
 * compute_progress passes each row through compute_line, which derives the total, the rate, the
 * percent and the forecast. summed_line builds one artificial row out of finished lines and sends
 * it through compute_line again, so a sum follows the same rules as a single line. The series
 * functions work on a line's daily quantities, and the text functions at the end give the cells
 * that the table shows.
 */
#include "documents/reports/progress_figures.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace progress {

namespace {

// The view need not end in a null character, so its size is passed along. Text that is not an ISO
// date gives an invalid QDate, which callers test with isValid.
QDate stored(std::string_view date) {
    return QDate::fromString(QString::fromUtf8(date.data(), static_cast<qsizetype>(date.size())),
                             Qt::ISODate);
}

std::string jalali_of(const QDate& date) {
    return date_utils::to_jalali_display(date.toString(Qt::ISODate).toStdString());
}

// Days from the start of the week (Saturday) to `date`.
int days_into_week(const QDate& date) { return (date.dayOfWeek() - Qt::Saturday + 7) % 7; }

}  // namespace

// Both ends count: a range that starts and ends on the same day has 1 day. The 0 for a bad range
// is what compute_line tests before it divides.
int days_in_range(std::string_view start, std::string_view end) {
    const QDate from = stored(start), to = stored(end);
    if (!from.isValid() || !to.isValid() || to < from) {
        return 0;
    }
    return static_cast<int>(from.daysTo(to)) + 1;
}

// A date that cannot be parsed comes back unchanged instead of as an empty text.
std::string jalali_after(std::string_view date, int offset) {
    const QDate from = stored(date);
    return from.isValid() ? jalali_of(from.addDays(offset)) : std::string(date);
}

namespace {

// Whole days until `remaining` is executed at `in_range` per `days` days,
// counting a part of a day as a day. The division is made last and a
// quotient within floating noise of a whole number is that number:
// 916.23 at 130.89 in 366 days is 2562 days, not 2563.
double days_to_reach(double remaining, double in_range, int days) {
    // `in_range` must be above 0; compute_line sees to that by asking for a positive daily rate
    // first.
    const double exact = remaining * days / in_range;
    const double whole = std::round(exact);
    // The tolerance grows with the quotient, as floating error does: about 0.0000026 days at 2562.
    // Without it, noise just above a whole number would make ceil add a day.
    if (std::fabs(exact - whole) <= 1e-9 * std::max(1.0, whole)) {
        return whole;
    }
    return std::ceil(exact);
}

}  // namespace

// Example: contract 200, 50 before the range and 40 within its 10 days give a total of 90, 45
// percent and a rate of 4 a day. The remaining 110 need 110 * 10 / 40 = 27.5 days, so the forecast
// is 28 days after the end date.
ProgressLine compute_line(const database::ProgressRow& row, std::string_view start_date,
                          std::string_view end_date) {
    ProgressLine line;
    line.description1 = row.description1;
    line.unit = row.unit;
    line.contract_quantity = row.contract_quantity;
    line.catalogue_unit = row.catalogue_unit;
    line.before_range = row.before_range;
    line.in_range = row.in_range;
    line.total = row.before_range + row.in_range;
    line.daily = row.daily;
    const int days = days_in_range(start_date, end_date);
    line.daily_rate = days > 0 ? row.in_range / days : 0.0;

    // A percent needs a contract quantity above 0, which also guards the division, and a catalogue
    // unit equal to the line's. Otherwise the line is returned with its executed quantities and
    // rate but without percent, completion or forecast.
    const bool comparable = row.contract_quantity && *row.contract_quantity > 0 &&
                            row.catalogue_unit && *row.catalogue_unit == row.unit;
    if (!comparable) {
        return line;
    }
    const double contract = *row.contract_quantity;
    line.percent = line.total / contract * 100.0;
    // Decided on the quantities, not on the rounded text: a line at 99.96 percent shows "100.0%"
    // and is still not complete.
    line.complete = line.total >= contract;
    if (!line.complete && line.daily_rate > 0) {
        const double days_left = days_to_reach(contract - line.total, row.in_range, days);
        // A rate so slow that the date leaves the calendar has no forecast.
        if (days_left < 365.0 * 1000) {
            line.forecast_date = jalali_after(end_date, static_cast<int>(days_left));
        }
    }
    return line;
}

// The report count is the sum of the rows' own counts. The dates as entered and the project name
// are not set here, though the table's titles read them from the report.
ProgressReport compute_progress(const std::vector<database::ProgressRow>& rows,
                                const database::ProgressQuery& query) {
    ProgressReport report;
    report.start_date = query.start_date;
    report.end_date = query.end_date;
    report.area = query.area;
    report.group = query.group;
    report.range_days = days_in_range(query.start_date, query.end_date);
    for (const database::ProgressRow& row : rows) {
        report.report_count += row.report_count;
        report.lines.push_back(compute_line(row, query.start_date, query.end_date));
    }
    return report;
}

// `line.daily` must be in date order, because a quantity is compared with the last point alone.
// With 50 before the range, 5 on its first day and 3 two days later, the points are (0, 55) and
// (2, 58): work on the first day replaces the opening point.
std::vector<Point> cumulative_series(const ProgressLine& line, std::string_view start_date) {
    const QDate start = stored(start_date);
    std::vector<Point> points{{0, line.before_range}};
    double value = line.before_range;
    for (const database::DailyQuantity& d : line.daily) {
        value += d.quantity;
        const int day = static_cast<int>(start.daysTo(stored(d.report_date)));
        if (day == points.back().day) {
            points.back().value = value;
        } else {
            points.push_back({day, value});
        }
    }
    return points;
}

std::vector<WeekTotal> weekly_production(const ProgressLine& line, std::string_view start_date,
                                         std::string_view end_date) {
    const QDate start = stored(start_date), end = stored(end_date);
    std::vector<WeekTotal> weeks;
    if (!start.isValid() || !end.isValid() || end < start) {
        return weeks;
    }
    // Steps back to the Saturday on or before the start, so that the weeks are whole. A range
    // starting on a Wednesday goes back (3 - 6 + 7) % 7 = 4 days.
    const QDate first_saturday = start.addDays(-days_into_week(start));
    for (QDate week = first_saturday; week <= end; week = week.addDays(7)) {
        // The first week may begin before the range; its label is then the range's start.
        weeks.push_back({jalali_of(std::max(week, start)), 0.0});
    }
    for (const database::DailyQuantity& d : line.daily) {
        // Days 0 to 6 from the first Saturday fall in week 0, days 7 to 13 in week 1. The index is
        // computed per entry, so the order of `daily` does not matter here.
        const qint64 index = first_saturday.daysTo(stored(d.report_date)) / 7;
        if (index >= 0 && index < static_cast<qint64>(weeks.size())) {
            weeks[static_cast<std::size_t>(index)].quantity += d.quantity;
        }
    }
    return weeks;
}

std::optional<ProgressLine> summed_line(const std::vector<ProgressLine>& lines,
                                        std::string_view start_date, std::string_view end_date) {
    if (lines.empty()) {
        return std::nullopt;
    }
    database::ProgressRow sum;
    sum.description1 = "همه شرح‌های کار";
    sum.unit = lines.front().unit;
    // Set to the shared unit so that compute_line accepts the summed contract as comparable.
    sum.catalogue_unit = sum.unit;
    bool every_contract = true;
    double contract = 0.0;
    // Merges the lines' quantities per day. The keys are ISO dates, whose text order is date
    // order, so the summed line suits cumulative_series.
    std::map<std::string, double> daily;
    for (const ProgressLine& line : lines) {
        if (line.unit != sum.unit) {
            return std::nullopt;
        }
        sum.before_range += line.before_range;
        sum.in_range += line.in_range;
        // A line has a percent just when its contract is positive and in its own unit. One line
        // without it leaves the sum without a contract, since the executed total would cover work
        // that the contract sum does not. Contracts of 100 and 50 with 60 and 40 executed give 100
        // of 150, or 66.7 percent.
        every_contract = every_contract && line.percent.has_value();
        contract += line.contract_quantity.value_or(0.0);
        for (const database::DailyQuantity& d : line.daily) {
            daily[d.report_date] += d.quantity;
        }
    }
    if (every_contract) {
        sum.contract_quantity = contract;
    }
    for (const auto& [date, quantity] : daily) {
        sum.daily.push_back({date, quantity});
    }
    return compute_line(sum, start_date, end_date);
}

std::string percent_text(const ProgressLine& line) {
    if (!line.percent) {
        return {};
    }
    return QString::number(*line.percent, 'f', 1).toStdString() + "%";
}

// Empty both when no percent could be worked out and when nothing was done in the range.
std::string forecast_text(const ProgressLine& line) {
    if (line.complete) {
        return "تکمیل‌شده";
    }
    return line.forecast_date.value_or(std::string());
}

// False when the catalogue unit is unknown: the quantity is then shown without a mark, although
// compute_line gives it no percent.
bool contract_in_other_unit(const ProgressLine& line) {
    return line.contract_quantity && line.catalogue_unit && *line.catalogue_unit != line.unit;
}

std::string contract_text(const ProgressLine& line) {
    if (!line.contract_quantity) {
        return {};
    }
    std::string text = number_text::thousands(*line.contract_quantity);
    if (contract_in_other_unit(line)) {
        text += " (" + *line.catalogue_unit + ")";
    }
    return text;
}

// The order is a contract with line_cells and with the code that picks columns by index; a new
// heading needs a matching change in each.
const std::vector<std::string>& column_headings() {
    static const std::vector<std::string> headings = {"شرح کار",
                                                      "واحد",
                                                      "مقدار قرارداد",
                                                      "اجرا شده پیش از بازه",
                                                      "اجرا شده در بازه",
                                                      "جمع اجرا شده",
                                                      "درصد پیشرفت",
                                                      "میانگین روزانه",
                                                      "پیش‌بینی تکمیل"};
    return headings;
}

std::vector<std::string> line_cells(const ProgressLine& line) {
    return {line.description1,
            line.unit,
            contract_text(line),
            number_text::thousands(line.before_range),
            number_text::thousands(line.in_range),
            number_text::thousands(line.total),
            percent_text(line),
            number_text::thousands(line.daily_rate),
            forecast_text(line)};
}

}  // namespace progress
