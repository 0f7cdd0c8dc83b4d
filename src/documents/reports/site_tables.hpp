#pragma once
// The tables of the daily site report and of the site summary, worked out
// once from the store's records so that the PDF and the XLSX writers show
// the same rows, headings and totals (cells as in table_cell.hpp).

#include "documents/reports/table_cell.hpp"
#include "store/site_diary_records.hpp"

#include <optional>
#include <string>
#include <vector>

namespace report_generator::site {

struct Row {
    std::vector<Cell> cells;
    bool total = false;  // a subtotal or the totals row, set apart
};

struct Table {
    std::string title;
    std::vector<std::string> headers;
    std::vector<double> pdf_widths;  // points, in column order (right to left on the page)
    std::vector<Row> rows;
    std::string empty_text;  // said instead of the table when it has no rows
};

// "موردی ثبت نشده است."
extern const char* const NOTHING_RECORDED;

// The report's title, and its header line parts.
extern const char* const DAY_REPORT_TITLE;
extern const char* const SUMMARY_TITLE;
std::string date_line(const database::SiteDayReport& report);
// "شماره گزارش: N"; NO_DIARY_LINE for a day with work but no diary; empty
// for a day with neither.
std::string number_line(const database::SiteDayReport& report);
extern const char* const NO_DIARY_LINE;
std::string project_line(const std::string& project_name);  // empty when there is no name
std::string range_line(const database::SiteSummary& summary);

// The daily report's tables, in the order they are printed: weather,
// manpower (by company, each with its subtotal, then the totals), equipment,
// materials received, the work done, events.
std::vector<Table> day_tables(const database::SiteDayReport& report);

// The three signature blocks of the daily report, and the lines of each.
const std::vector<std::string>& signature_titles();
const std::vector<std::string>& signature_lines();

// The photos' section; a photo's caption with its area, and the note put
// after the caption of a photo whose bytes are no picture.
extern const char* const PHOTOS_TITLE;
std::string photo_caption(const database::SitePhoto& photo);
extern const char* const UNREADABLE_PHOTO;

// The summary's tables: man-days per trade, per company, machine hours,
// materials, weather and time lost, the events of the range.
std::vector<Table> summary_tables(const database::SiteSummary& summary);

// The chart of daily headcount: its title and the axis names.
extern const char* const HEADCOUNT_TITLE;
extern const char* const HEADCOUNT_AXIS;
extern const char* const DATE_AXIS;

}  // namespace report_generator::site
