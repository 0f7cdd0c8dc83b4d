#pragma once
// The progress report's table, read by its PDF and its XLSX writer. The
// cells' texts are the window's (progress::line_cells); the workbook keeps
// the figures' full values and shows them with two decimals.

#include "documents/reports/progress_figures.hpp"
#include "documents/reports/report_table.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace report_generator::progress_table {

// The title names the area and the group when the report filters by them;
// the range line counts the days of the range.
ReportTable table(const progress::ProgressReport& report);

// The cells of the line at `index` (from 0), with its running number. A
// contract in another unit than the line's is no figure of the line: it
// stays a text marked with its own unit.
std::vector<Cell> cells(const progress::ProgressLine& line, std::size_t index);

// The PDF's line of counts under the range line.
std::string pdf_summary_line(const progress::ProgressReport& report);

}  // namespace report_generator::progress_table
