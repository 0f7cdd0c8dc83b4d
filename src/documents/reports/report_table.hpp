#pragma once
// The table description a report's PDF and XLSX writers both read: the
// title, the range line, the columns, and (in each report's own header)
// the summary and the cells of one row. Where the two documents differ on
// purpose (a title, a header's text) the description holds both; where they
// agree, one text fills both.

#include "documents/reports/table_cell.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace report_generator {

struct Column {
    std::string pdf_header;
    std::string xlsx_header;
    double pdf_width = 0;    // points
    double xlsx_width = 0;   // characters
    bool pdf_whole = false;  // a number in the PDF: set on one line, never broken
    // The number format of the column's figures in the workbook; empty: the
    // body's.
    std::string xlsx_number_format;
};

// A column headed alike in both documents.
Column column(std::string header, double pdf_width, double xlsx_width, bool pdf_whole = false);

struct ReportTable {
    std::string pdf_title;
    std::string xlsx_title;
    std::string sheet_name;
    std::string range_line;
    // The project's name as the caller gives it (none when empty): it heads
    // the workbook's printed pages, and its line "پروژه: NAME" is printed
    // under the PDF's title and before the range in the workbook.
    std::string project_name;
    std::string project_line;
    std::vector<Column> columns;  // in the order of each row's cells
};

// The project line of `project_name` (see ReportTable::project_line);
// empty without a name.
std::string project_line(std::string_view project_name);
// The workbook's second row: the project line, then the range line.
std::string xlsx_range_row(const ReportTable& table);

// "بازه زمانی: START تا END", each date isolated so that it reads whole.
std::string range_line(std::string_view start, std::string_view end);

}  // namespace report_generator
