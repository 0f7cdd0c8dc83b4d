#pragma once
// The date-range report's table, read by its PDF and its XLSX writer.
// The two documents differ on purpose: the PDF is titled "گزارش پروژه"
// with the short headers "Sub1"/"Sub2", the workbook "گزارش روزانه  پروژه"
// with "Submain1"/"Submain2"; the PDF prints its total and count as two
// lines under the table, the workbook as labelled cells, the total a SUM.

#include "documents/reports/report_table.hpp"
#include "store/records.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace report_generator::date_range {

// The title carries the area when the report is of one.
ReportTable table(std::string_view start_date, std::string_view end_date, std::string_view area,
                  std::string_view project_name = {});

// The cells of the report numbered `number` (from 1): the running number
// and the quantity are figures.
std::vector<Cell> cells(const database::ReportRow& report, std::int64_t number);

// The summary under the table, counted as the rows stream past.
struct Totals {
    double quantity = 0;
    bool any_quantity = false;  // a sum of no quantities prints as "0", not "0.0"
    std::int64_t count = 0;
    // Each unit's sum, in code-point order of the units.
    std::map<std::string, double> units;
    void add(const database::ReportRow& report);
    // Quantities of several units, whose total adds unlike things: each
    // unit's sum is shown after the summary.
    bool mixed_units() const { return units.size() > 1; }
};
extern const char* const COUNT_LABEL;       // "تعداد کل گزارش‌ها:"
extern const char* const XLSX_TOTAL_LABEL;  // "جمع کل:", beside the SUM
extern const char* const QUANTITY_FORMAT;   // the workbook's quantities and sums: "#,##0.00"
// "جمع واحد UNIT:", beside a unit's sum.
std::string unit_total_label(const std::string& unit);
// The PDF's lines: the total quantity, then the count, then, when the
// units are mixed, each unit's sum ("1,234.50").
std::vector<std::string> pdf_summary(const Totals& totals);

}  // namespace report_generator::date_range
