#pragma once
// The analytical report's table (the quantities summed per work
// description), read by its PDF and its XLSX writer. The summary line is
// the same text in both; the PDF sets a chart mark before it.

#include "documents/reports/report_table.hpp"
#include "store/records.hpp"

#include <cstdint>
#include <map>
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

// The quantities summed per unit, in code-point order of the units, as the
// groups stream past.
struct UnitTotals {
    std::map<std::string, double> units;
    void add(const database::AnalyticalRow& group) { units[group.unit] += group.total_quantity; }
    // Several units, whose total adds unlike things: each unit's row
    // follows the totals row.
    bool mixed() const { return units.size() > 1; }
};
// A unit's row under the totals row: the label under the description, the
// unit under the units, its sum under the quantities.
std::vector<Cell> unit_total_cells(const std::string& unit, double total_quantity);

// The workbook's format of the quantities and their sums: "#,##0.00", as
// the PDF prints them.
extern const char* const QUANTITY_FORMAT;

}  // namespace report_generator::analytical
