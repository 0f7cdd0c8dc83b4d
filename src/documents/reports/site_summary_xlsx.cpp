// The site summary of a date range as an XLSX workbook: the tables of the
// PDF, then a native column chart of each recorded day's headcount over
// the table of it.
#include "documents/reports/site_report.hpp"

#include "calendar/date_utils.hpp"
#include "calendar/weekday.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/site_xlsx.hpp"
#include "documents/formats/xml_text.hpp"

#include <stdexcept>

namespace report_generator {

namespace {

using detail::SiteSheet;

// Names the worksheet and also the ranges of the chart's series, which would point nowhere if the
// two differed.
const char* const SHEET = "خلاصه کارگاه";

// That is about 403 px, or 20.2 rows, rounded up. It has to follow y_scale in add_chart, or the
// chart runs into the table below.
constexpr int CHART_ROWS = 21;  // the chart's 288 px times 1.4, in rows of 20 px

// The chart stands over the table it is drawn from, across the sheet's width.
void add_chart(SiteSheet& sheet, int at_row, int first, int last) {
    lxw_chart* chart = workbook_add_chart(sheet.book().workbook(), LXW_CHART_COLUMN);
    if (!chart)
        throw std::runtime_error("cannot add the chart");
    const std::string name = documents_io::xlsx_text(SHEET);
    // The ranges are not given as formula strings here but set below from zero-based rows and
    // columns, column 1 holding the dates and column 3 the headcounts.
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, name.c_str(), static_cast<lxw_row_t>(first), 1,
                                static_cast<lxw_row_t>(last), 1);
    chart_series_set_values(series, name.c_str(), static_cast<lxw_row_t>(first), 3,
                            static_cast<lxw_row_t>(last), 3);
    chart_series_set_name(series, site::HEADCOUNT_TITLE);
    lxw_chart_fill fill = {};
    fill.color = 0x2980B9;
    chart_series_set_fill(series, &fill);
    chart_set_series_gap(chart, 40);
    chart_title_set_name(chart, site::HEADCOUNT_TITLE);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    chart_axis_set_name(chart->x_axis, site::DATE_AXIS);
    chart_axis_set_name(chart->y_axis, site::HEADCOUNT_AXIS);
    // Columns are compared by their length, so the axis has to start at zero.
    chart_axis_set_min(chart->y_axis, 0);
    lxw_chart_options options = {};
    options.x_scale = 1.45;
    options.y_scale = 1.4;
    options.x_offset = 4;
    const lxw_error err = worksheet_insert_chart_opt(sheet.sheet(), static_cast<lxw_row_t>(at_row),
                                                     0, chart, &options);
    if (err != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(err));
}

// Returns the next free row. With row 40 and 30 days the heading is at 40, the chart at 41, the
// table's headings at 63 and its days at 64 to 93, and 95 is returned.
int write_headcount(SiteSheet& sheet, int row, const std::vector<database::SiteHeadcount>& days) {
    if (!days.empty()) {
        // The chart and its table start a printed page, so the chart is never cut in two.
        lxw_row_t breaks[] = {static_cast<lxw_row_t>(row), 0};
        // The library reads the list up to its 0, so a break at row 0 would be no break; the title
        // and range lines above keep the row past that.
        if (worksheet_set_h_pagebreaks(sheet.sheet(), breaks) != LXW_NO_ERROR)
            throw std::runtime_error("cannot set the page break");
    }
    row = sheet.line_across(row, site::HEADCOUNT_TITLE, sheet.section);
    // Without days there are no rows for the series to point at, so neither chart nor table is
    // made.
    if (days.empty())
        return sheet.line_across(row, site::NOTHING_RECORDED, sheet.line) + 1;
    const int chart_row = row;
    row += CHART_ROWS + 1;
    const char* headers[] = {"ردیف", "تاریخ", "روز هفته", "تعداد نفرات"};
    for (int c = 0; c < 4; ++c)
        sheet.book().text(row, c, headers[c], sheet.header);
    ++row;
    const int first = row;
    for (std::size_t i = 0; i < days.size(); ++i, ++row) {
        sheet.book().number(row, 0, static_cast<double>(i + 1), sheet.body);
        // Dates go in as Jalali text, which the chart shows as its categories; the headcount has
        // to stay a number to be plotted.
        sheet.book().text(row, 1, date_utils::to_jalali_display(days[i].work_date), sheet.body);
        sheet.book().text(row, 2, date_utils::weekday_name(days[i].work_date), sheet.body);
        sheet.book().number(row, 3, static_cast<double>(days[i].headcount), sheet.body);
    }
    // Only now is the last row known; the chart goes back up into the rows left free for it.
    add_chart(sheet, chart_row, first, row - 1);
    return row + 1;
}

void write_site_summary(const database::SiteSummary& summary,
                        const std::filesystem::path& file_path) {
    // Five widths, for the widest of the summary's tables, the events with their dates; lines
    // across the sheet are merged over the same five.
    SiteSheet sheet(file_path, SHEET, {8, 30, 16, 30, 16}, summary.project_name);
    int row = sheet.line_across(0, site::SUMMARY_TITLE, sheet.title);
    const std::string project = site::project_line(summary.project_name);
    if (!project.empty())
        row = sheet.line_across(row, project, sheet.subtitle);
    row = sheet.line_across(row, site::range_line(summary), sheet.subtitle) + 1;
    for (const site::Table& table : site::summary_tables(summary))
        row = sheet.table(row, table);
    write_headcount(sheet, row, summary.daily_headcount);
    sheet.save();
}

}  // namespace

void generate_site_summary_excel(const database::SiteSummary& summary,
                                 const std::filesystem::path& file_path) {
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_site_summary(summary, temporary);
    });
}

}  // namespace report_generator
