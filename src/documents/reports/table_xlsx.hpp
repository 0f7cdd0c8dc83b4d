#pragma once
// A report's table description written into a workbook: the columns'
// widths, the title and range line across the table, the header row, and
// each row's cells (figures as numbers, the rest as texts).

#include "documents/formats/xlsx_book.hpp"
#include "documents/reports/report_table.hpp"

#include <vector>

namespace report_generator::detail {

void set_widths(XlsxBook& book, const ReportTable& table);
// The title on row 0 and the range line on row 1, each merged across the table.
void write_title_and_range(XlsxBook& book, const ReportTable& table);
void write_headers(XlsxBook& book, int row, const ReportTable& table);

// The format of each column's figures: the body's, or the body's with the
// column's number format. Made before the first row is written, as the
// workbook needs every format before its rows.
std::vector<lxw_format*> figure_formats(XlsxBook& book, const ReportTable& table);
void write_cells(XlsxBook& book, int row, const std::vector<Cell>& cells,
                 const std::vector<lxw_format*>& figure_formats);

}  // namespace report_generator::detail
