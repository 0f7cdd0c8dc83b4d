/*
 * Builds the small texts and column records that the report tables share, so that the PDF and the
 * workbook word them alike.
 */
#include "documents/reports/report_table.hpp"

#include "documents/formats/persian_text.hpp"

namespace report_generator {

Column column(std::string header, double pdf_width, double xlsx_width, bool pdf_whole) {
    Column c;
    // Copied before the move below; in the other order the workbook's header would be taken from a
    // moved-from string.
    c.xlsx_header = header;
    c.pdf_header = std::move(header);
    c.pdf_width = pdf_width;
    c.xlsx_width = xlsx_width;
    c.pdf_whole = pdf_whole;
    return c;
}

std::string project_line(std::string_view project_name) {
    return project_name.empty() ? std::string() : "پروژه: " + std::string(project_name);
}

std::string xlsx_range_row(const ReportTable& table) {
    return table.project_line.empty() ? table.range_line
                                      : table.project_line + "    " + table.range_line;
}

std::string range_line(std::string_view start, std::string_view end) {
    return "بازه زمانی: " + ltr_isolate(start) + " تا " + ltr_isolate(end);
}

}  // namespace report_generator
