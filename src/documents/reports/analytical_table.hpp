#pragma once
// The analytical report's table (the quantities summed per work
// description), read by its PDF and its XLSX writer. The summary line is
// the same text in both; the PDF sets a chart mark before it.

#include "documents/reports/report_table.hpp"
#include "store/records.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report_generator::analytical {

ReportTable table(std::string_view start_date, std::string_view end_date, std::string_view area,
                  std::string_view project_name = {});

// The cells of the group numbered `number` (from 1): the running number,
// the count of reports and the total quantity are figures.
std::vector<Cell> cells(const database::AnalyticalRow& group, std::int64_t number);

// The line of the whole range's figures, under the range line.
std::string summary_line(const database::AnalyticalSummary& summary);
extern const char* const PDF_SUMMARY_MARK;  // "📊 ", before the PDF's summary line

// The row under the table: the label under the unit, the sum of the
// quantities under theirs, every other cell empty.
std::vector<Cell> total_cells(double total_quantity);

}  // namespace report_generator::analytical
