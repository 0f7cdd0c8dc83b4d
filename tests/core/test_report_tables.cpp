// The table descriptions the PDF and XLSX writers of a report both read:
// every row gives one cell per described column, whichever of its optional
// values it lacks, and a column the PDF sets whole holds figures only.
#include "documents/reports/analytical_table.hpp"
#include "documents/reports/date_range_table.hpp"
#include "documents/reports/progress_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using report_generator::Cell;
using report_generator::ReportTable;

// Ties a table description to sample rows made for it. The columns come from a table() call and
// the rows from separate cells() calls, so the two can drift apart; the test below holds them to
// the same length.
struct Case {
    std::string name;
    ReportTable table;
    std::vector<std::vector<Cell>> rows;
};

std::vector<Case> cases() {
    namespace rg = report_generator;
    database::ReportRow full;
    full.report_date = "2023-07-23";
    full.area = "ناحیه ۱";
    full.quantity = 12.5;
    full.remark = "ملاحظه";
    database::ReportRow bare;  // no area, no remark, no quantity

    database::AnalyticalRow group;
    group.area = "ناحیه ۲";
    group.total_quantity = 1234.5;
    group.report_count = 3;
    database::AnalyticalRow no_area;

    progress::ProgressLine line;
    line.unit = "تن";
    line.catalogue_unit = "تن";
    line.contract_quantity = 500;
    line.percent = 20;
    line.forecast_date = "1404/01/01";
    // The copy keeps the contract quantity and the forecast date. With another catalogue unit and
    // the percentage cleared, it gives a row that has a contract quantity but no percentage.
    progress::ProgressLine other_unit = line;  // contract in cubic metres
    other_unit.catalogue_unit = "متر مکعب";
    other_unit.percent.reset();
    // Sets the unit and nothing else, for the row with the fewest values.
    progress::ProgressLine no_contract;
    no_contract.unit = "تن";
    progress::ProgressReport report;
    report.start_text = "1403-01-01";
    report.end_text = "1403-12-29";

    return {
        {"date range",
         rg::date_range::table("a", "b", "ناحیه"),
         {rg::date_range::cells(full, 1), rg::date_range::cells(bare, 2)}},
        {"analytical",
         rg::analytical::table("a", "b", ""),
         {rg::analytical::cells(group, 1), rg::analytical::cells(no_area, 2),
          rg::analytical::total_cells(1234.5), rg::analytical::unit_total_cells("m3", 1234.5)}},
        {"progress",
         rg::progress_table::table(report),
         {rg::progress_table::cells(line, 0), rg::progress_table::cells(other_unit, 1),
          rg::progress_table::cells(no_contract, 2)}},
    };
}

TEST(ReportTables, EveryRowHasOneCellPerColumnAndWholeColumnsHoldFigures) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.table.columns.empty());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            // An assertion, not an expectation: the loop below indexes the row by the column
            // count, so a shorter row would be read past its end.
            ASSERT_EQ(c.rows[r].size(), c.table.columns.size());
            for (std::size_t col = 0; col < c.table.columns.size(); ++col) {
                const Cell& cell = c.rows[r][col];
                // An empty cell is let through even in a whole column, since that is how a missing
                // value shows; a filled one there must be marked as a number.
                if (c.table.columns[col].pdf_whole && !cell.text.empty()) {
                    EXPECT_TRUE(cell.number) << "column " << col << ": " << cell.text;
                }
            }
        }
        for (const report_generator::Column& col : c.table.columns) {
            EXPECT_GT(col.pdf_width, 0) << col.pdf_header;
            EXPECT_GT(col.xlsx_width, 0) << col.xlsx_header;
            EXPECT_FALSE(col.pdf_header.empty());
            EXPECT_FALSE(col.xlsx_header.empty());
        }
    }
}

// The date-range summary: the total and the count as before, then one line
// a unit in the units' order when they are mixed.
TEST(ReportTables, DateRangeSummaryAddsEachUnitsSumOnlyWhenUnitsAreMixed) {
    namespace dr = report_generator::date_range;
    const auto row = [](const char* unit, double quantity) {
        database::ReportRow r;
        r.unit = unit;
        r.quantity = quantity;
        return r;
    };
    dr::Totals one;
    one.add(row("m3", 2.5));
    one.add(row("m3", 10));
    EXPECT_FALSE(one.mixed_units());
    EXPECT_EQ(dr::pdf_summary(one).size(), 2u);

    // A copy, so the two m3 rows already added count here too. With the two rows below the total
    // is 2.5 + 10 + 1234.5 + 0 = 1247.
    dr::Totals mixed = one;
    mixed.add(row("kg", 1234.5));
    // A row without a unit still counts as a report, and its empty unit gets a line of its own
    // although its quantity is 0.
    mixed.add(row("", 0));
    ASSERT_TRUE(mixed.mixed_units());
    const std::vector<std::string> lines = dr::pdf_summary(mixed);
    // The total, the count and three units make five lines. They are indexed from here on, so a
    // wrong size must stop the test.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "جمع کل مقدار: 1,247.00");
    EXPECT_EQ(lines[1], "تعداد کل گزارش‌ها: 4");
    // The m3 rows were added first, yet the units come out in text order: empty, kg, m3.
    EXPECT_EQ(lines[2], "جمع واحد : 0.00");
    EXPECT_EQ(lines[3], "جمع واحد kg: 1,234.50");
    EXPECT_EQ(lines[4], "جمع واحد m3: 12.50");
}

}  // namespace
