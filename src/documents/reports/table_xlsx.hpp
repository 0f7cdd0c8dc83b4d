#pragma once
// A report's table description written into a workbook: the columns'
// widths, the title and range line across the table, the header row, and
// each row's cells (figures as numbers, the rest as texts).

#include "documents/formats/xlsx_book.hpp"
#include "documents/formats/xlsx_print.hpp"
#include "documents/reports/report_table.hpp"

#include <string>
#include <string_view>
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

// How the table prints: landscape when its columns are too wide for a
// portrait page at a readable scale, the header row at `header_row`
// repeated on every page.
SheetPrint print_setup(const ReportTable& table, int header_row);

// "=SUMIF(H4:H9,"=m3",I4:I9)": the sum of column `sum_col` over the rows
// `first_row` to `last_row` (counted from 1) whose `criteria_col` holds
// exactly `value`: its wildcards and any leading operator are taken
// literally.
std::string sumif_formula(char criteria_col, char sum_col, int first_row, int last_row,
                          std::string_view value);

}  // namespace report_generator::detail
