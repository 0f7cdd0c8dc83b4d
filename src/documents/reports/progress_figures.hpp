#pragma once
// The progress figures of work descriptions: contract quantity, executed
// quantities, percent complete, average daily rate and the forecast date of
// completion, plus the cumulative and weekly series the charts draw. Pure
// computations on the store's rows; the window, the documents and the tool
// share them.

#include "store/progress.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

struct ProgressLine {
    std::string description1;
    std::string unit;
    std::optional<double> contract_quantity;    // shown whenever it is stored
    std::optional<std::string> catalogue_unit;  // the unit the contract quantity is in
    double before_range = 0.0;
    double in_range = 0.0;
    double total = 0.0;
    // Left out when the contract quantity is unknown or the line's unit is
    // not the catalogue's.
    std::optional<double> percent;
    double daily_rate = 0.0;  // in_range over the days of the range
    // Jalali "YYYY/MM/DD" on which the contract quantity is reached at the
    // daily rate, counted from the range's end; left out with the percent,
    // when nothing was done in the range, or when it is reached already.
    std::optional<std::string> forecast_date;
    bool complete = false;  // percent of 100 or more
    std::vector<database::DailyQuantity> daily;
};

struct ProgressReport {
    std::string start_text;  // as entered, for titles
    std::string end_text;
    std::string start_date;  // stored form
    std::string end_date;
    std::string area;          // empty: every area
    std::string group;         // empty: every group
    std::string project_name;  // heads the documents and their printed pages; none when empty
    int range_days = 0;
    std::int64_t report_count = 0;  // reports in the range
    std::vector<ProgressLine> lines;
};

// Days from `start` to `end`, both included (stored dates); 0 when the end
// comes first or a date is not valid.
int days_in_range(std::string_view start, std::string_view end);

ProgressLine compute_line(const database::ProgressRow& row, std::string_view start_date,
                          std::string_view end_date);
ProgressReport compute_progress(const std::vector<database::ProgressRow>& rows,
                                const database::ProgressQuery& query);

// The executed total after each day of the range that has reports, starting
// from the quantity before the range on the range's first day.
struct Point {
    int day = 0;  // days after the range's start
    double value = 0.0;
};
std::vector<Point> cumulative_series(const ProgressLine& line, std::string_view start_date);

// Production per week, weeks beginning on Saturday as the Iranian week does;
// every week that meets the range is listed, also one without reports.
struct WeekTotal {
    std::string label;  // Jalali date of the week's first day within the range
    double quantity = 0.0;
};
std::vector<WeekTotal> weekly_production(const ProgressLine& line, std::string_view start_date,
                                         std::string_view end_date);

// The lines summed into one, when they all share one unit; the contract
// quantity is their sum when every line has a percent.
std::optional<ProgressLine> summed_line(const std::vector<ProgressLine>& lines,
                                        std::string_view start_date, std::string_view end_date);

// Texts of the figures as the table and the documents show them.
std::string percent_text(const ProgressLine& line);   // "45.2%", or empty
std::string forecast_text(const ProgressLine& line);  // date, "تکمیل‌شده" or empty
// Thousands, marked with the catalogue's unit in parentheses when the line's
// unit is another ("500.00 (متر مکعب)" on a line in "تن"), or empty.
std::string contract_text(const ProgressLine& line);
// A contract quantity in another unit than the line's: shown, never compared.
bool contract_in_other_unit(const ProgressLine& line);
// The column headings of the table, shared by the window and the documents.
const std::vector<std::string>& column_headings();
// The cells of one line under column_headings (without the running number).
std::vector<std::string> line_cells(const ProgressLine& line);

// The Jalali "YYYY/MM/DD" of the day `offset` days after the stored `date`.
std::string jalali_after(std::string_view date, int offset);

}  // namespace progress
