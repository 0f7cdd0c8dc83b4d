/*
 * Lays out the progress report as a table description and typed cells for both the PDF and the
 * Excel writer. table() gives the titles and the columns, and cells() gives one row in the same
 * column order, so the two must change together. The headings and texts come from the progress
 * functions; here the running number is put in front, and the raw value is set beside the text
 * where a cell holds a figure.
 */
#include "documents/reports/progress_table.hpp"

#include "documents/formats/persian_text.hpp"

namespace report_generator::progress_table {

namespace {

constexpr const char* FIGURE_FORMAT = "#,##0.00";

// Widths of the columns after the running number, in points and characters.
constexpr double PDF_WIDTHS[] = {190, 55, 70, 70, 70, 70, 55, 65, 75};
constexpr double XLSX_WIDTHS[] = {40, 12, 16, 18, 16, 16, 14, 16, 16};
// The columns from the contract quantity to the daily rate hold figures.
constexpr std::size_t FIRST_FIGURE = 2, LAST_FIGURE = 7;

}  // namespace

ReportTable table(const progress::ProgressReport& report) {
    ReportTable t;
    t.project_name = report.project_name;
    t.project_line = project_line(report.project_name);
    t.pdf_title = "گزارش پیشرفت کار";
    if (!report.area.empty())
        t.pdf_title += " (ناحیه: " + report.area + ")";
    if (!report.group.empty())
        t.pdf_title += " - گروه: " + report.group;
    // Copied after the area and group are added, so both documents carry the same title.
    t.xlsx_title = t.pdf_title;
    t.sheet_name = "پیشرفت کار";
    // The dates as entered may hold hyphens ("1403-01-01"): each is isolated,
    // so that it reads whole and in its place inside the Persian line.
    t.range_line = range_line(report.start_text, report.end_text) + " (" +
                   ltr_isolate(std::to_string(report.range_days)) + " روز)";
    // The running number takes column 0, which moves each heading one place on: percent is heading
    // 6 but table column 7, the column that the Excel chart reads.
    t.columns = {column("ردیف", 30, 6)};
    const std::vector<std::string>& headings = progress::column_headings();
    // Both width arrays are indexed by heading, so each needs an entry for every heading.
    for (std::size_t c = 0; c < headings.size(); ++c) {
        Column col = column(headings[c], PDF_WIDTHS[c], XLSX_WIDTHS[c]);
        if (c >= FIRST_FIGURE && c <= LAST_FIGURE)
            col.xlsx_number_format = FIGURE_FORMAT;
        t.columns.push_back(std::move(col));
    }
    return t;
}

// `index` counts from 0 and is shown from 1. Each text is moved out once, by its position in
// line_cells.
std::vector<Cell> cells(const progress::ProgressLine& line, std::size_t index) {
    std::vector<std::string> texts = progress::line_cells(line);
    // A contract quantity in another unit stays text, because its cell also carries that unit's
    // name. A missing quantity becomes an empty text cell, not a zero.
    const bool contract_figure = line.contract_quantity && !progress::contract_in_other_unit(line);
    return {figure_cell(std::to_string(index + 1), static_cast<double>(index + 1)),
            text_cell(std::move(texts[0])),
            text_cell(std::move(texts[1])),
            contract_figure ? figure_cell(std::move(texts[2]), *line.contract_quantity)
                            : text_cell(std::move(texts[2])),
            figure_cell(std::move(texts[3]), line.before_range),
            figure_cell(std::move(texts[4]), line.in_range),
            figure_cell(std::move(texts[5]), line.total),
            line.percent ? figure_cell(std::move(texts[6]), *line.percent)
                         : text_cell(std::move(texts[6])),
            figure_cell(std::move(texts[7]), line.daily_rate),
            text_cell(std::move(texts[8]))};
}

// Counts the lines of the report for the second figure; the numbers are isolated so that they keep
// their place in the right-to-left line.
std::string pdf_summary_line(const progress::ProgressReport& report) {
    return "📊 تعداد گزارش‌ها در بازه: " +
           ltr_isolate(std::to_string(report.report_count)) +
           " | تعداد ردیف‌ها: " + ltr_isolate(std::to_string(report.lines.size()));
}

}  // namespace report_generator::progress_table
