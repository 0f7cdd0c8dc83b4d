// The progress figures: the store's executed quantities per description and
// unit, the contract quantities replaced with the catalogue, and the pure
// computations (percent, rate, forecast, cumulative and weekly series).

#include "calendar/date_utils.hpp"
#include "documents/reports/progress_figures.hpp"

#include "store/database.hpp"
#include "store/progress_queries.hpp"
#include "support/test_support.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <QDate>

#include <iostream>
#include <string>
#include <vector>

namespace {

// One daily report as a test states it. insert() binds these six fields and fixes the other
// columns, so two reports in a test can differ only in what is listed here.
struct Report {
    std::string date;  // stored form
    std::string area;
    std::string main;
    std::string description;
    std::string unit;
    double quantity;
};

// Writes the reports over a connection of its own, in one transaction. Each row gets 'S1' and 'S2'
// as its lower groups, which the filter tests count on, and an exec that throws leaves none of the
// rows behind.
void insert(const std::vector<Report>& reports) {
    sql::Database db = test_support::session().connect();
    sql::Transaction tx(db);
    sql::Statement st(db,
                      "INSERT INTO daily_reports (report_date, area, main, submain1, submain2, "
                      "description1, description2, unit, quantity, contract_no, user_id, "
                      "register_time) VALUES (?, ?, ?, 'S1', 'S2', ?, '', ?, ?, 'C', '1', "
                      "'2024-01-01 08:00:00')");
    for (const Report& r : reports) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset. The
        // old values survive a reset, so all six must be bound again for each report.
        st.reset();
        st.bind(1, r.date);
        st.bind(2, r.area);
        st.bind(3, r.main);
        st.bind(4, r.description);
        st.bind(5, r.unit);
        st.bind(6, r.quantity);
        st.exec();
    }
    // Without the commit the transaction's destructor rolls every insert back and the queries
    // would find no reports.
    tx.commit();
}

// Builds a catalogue item in the fixed group M / S1 / S2 under contract C. An empty contract means
// the item has no contract quantity, which is not the same as zero.
database::ProjectItem item(const std::string& description, const std::string& unit,
                           std::optional<double> contract) {
    database::ProjectItem i{"M", "S1", "S2", description, "", unit, "C", contract};
    return i;
}

// Replaces the catalogue without its console report.
void replace_catalogue(const std::vector<database::ProjectItem>& items) {
    // GoogleTest allows one capture of stdout at a time, so the text must be fetched even though
    // it is dropped: that ends the capture and lets a test replace the catalogue twice.
    testing::internal::CaptureStdout();
    test_support::session().catalogue().add_or_update_items(items);
    testing::internal::GetCapturedStdout();
}

// GoogleTest builds a new fixture for each test, so folder_ is made before a test's body and
// destroyed after it. The counts below hold only if no other test's reports are in the store.
class ProgressStore : public ::testing::Test {
protected:
    test_support::TempProgramFolder folder_;
};

// 2024-03-20 is 1403/01/01 (a Wednesday).
TEST_F(ProgressStore, LinesPerDescriptionAndUnitWithFiguresAndBlanks) {
    // If the second Concrete item won, its contract of 5 would make the 50 done read as 1000%
    // instead of 50%.
    replace_catalogue({item("Concrete", "m3", 100.0), item("Rebar", "kg", 1000.0),
                       item("Paint", "m2", std::nullopt), item("Concrete", "m3", 5.0)});
    insert({
        {"2024-03-10", "A", "M", "Concrete", "m3", 20},  // before the range
        {"2024-03-20", "A", "M", "Concrete", "m3", 10},
        {"2024-03-20", "B", "M", "Concrete", "m3", 5},
        {"2024-03-25", "A", "M", "Concrete", "m3", 15},
        {"2024-03-22", "A", "M", "Concrete", "ton", 2},        // a second unit: its own line
        {"2024-03-21", "A", "M", "Rebar", "kg", 1200},         // past the contract
        {"2024-03-23", "A", "M", "Paint", "m2", 7},            // no contract quantity
        {"2024-03-24", "A", "M", "Bricks", "pcs", 3},          // not in the catalogue
        {"2024-03-30", "A", "M", "Concrete", "m3", 99},        // after the range
        {"2024-03-21", "A", "Other", "Concrete", "m3", 1000},  // another group
    });
    // Both ends belong to the range, so these dates span 10 days. The empty string leaves the area
    // open, and "main" with "M" keeps one top-level group. The same query goes to both calls: one
    // selects the rows, the other needs the dates for the rate and the forecast.
    const database::ProgressQuery query{"2024-03-20", "2024-03-29", "", "main", "M"};
    const progress::ProgressReport report = progress::compute_progress(
        test_support::session().progress().get_progress_rows(query), query);
    EXPECT_EQ(report.range_days, 10);
    // Ten reports go in; the one before the range, the one after it and the one of the other group
    // are not counted.
    EXPECT_EQ(report.report_count, 7);
    // Lines come ordered by description, then by unit, so the indexes below depend on the names
    // chosen above.
    ASSERT_EQ(report.lines.size(), 5u);
    const auto& bricks = report.lines[0];
    const auto& concrete = report.lines[1];
    const auto& concrete_ton = report.lines[2];
    const auto& paint = report.lines[3];
    const auto& rebar = report.lines[4];

    EXPECT_EQ(concrete.description1, "Concrete");
    EXPECT_EQ(concrete.unit, "m3");
    // The catalogue keeps a description's first item, and so do the quantities.
    EXPECT_EQ(concrete.contract_quantity, 100.0);
    EXPECT_DOUBLE_EQ(concrete.before_range, 20);
    // 10 + 5 + 15 from both areas; the 99 of 2024-03-30 must not get in.
    EXPECT_DOUBLE_EQ(concrete.in_range, 30);
    EXPECT_DOUBLE_EQ(concrete.total, 50);
    EXPECT_DOUBLE_EQ(*concrete.percent, 50);
    // 30 in the range over its 10 calendar days, not over the two days that have reports.
    EXPECT_DOUBLE_EQ(concrete.daily_rate, 3);
    // 50 left at 3 a day: 17 days after 1403/01/10.
    EXPECT_EQ(concrete.forecast_date, "1403/01/27");
    EXPECT_EQ(progress::line_cells(concrete),
              (std::vector<std::string>{"Concrete", "m3", "100.00", "20.00", "30.00", "50.00",
                                        "50.0%", "3.00", "1403/01/27"}));

    EXPECT_EQ(concrete_ton.unit, "ton");
    EXPECT_EQ(concrete_ton.contract_quantity, 100.0);                 // shown, but not comparable
    EXPECT_EQ(progress::contract_text(concrete_ton), "100.00 (m3)");  // marked with its own unit
    // Tons cannot be measured against a contract in m3, so there is neither a percent nor a
    // forecast, though the contract quantity is still there to show.
    EXPECT_FALSE(concrete_ton.percent);
    EXPECT_FALSE(concrete_ton.forecast_date);

    EXPECT_TRUE(rebar.complete);
    // 1200 of 1000: the percent is not capped at 100, and the forecast's text says finished
    // instead of giving a date.
    EXPECT_DOUBLE_EQ(*rebar.percent, 120);
    EXPECT_EQ(progress::forecast_text(rebar), "تکمیل‌شده");

    EXPECT_FALSE(paint.contract_quantity);
    EXPECT_FALSE(paint.percent);
    EXPECT_EQ(progress::percent_text(paint), "");
    EXPECT_FALSE(bricks.contract_quantity);
    EXPECT_FALSE(bricks.percent);

    // The day-by-day series in the range: two areas on one day are summed.
    ASSERT_EQ(concrete.daily.size(), 2u);
    EXPECT_EQ(concrete.daily[0].report_date, "2024-03-20");
    EXPECT_DOUBLE_EQ(concrete.daily[0].quantity, 15);
    // The series starts from the 20 done before the range: 20 + 15 = 35, then 35 + 15 = 50. A
    // point's day is its distance from the start date, and days without reports get no point.
    const auto points = progress::cumulative_series(concrete, query.start_date);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].day, 0);
    EXPECT_DOUBLE_EQ(points[0].value, 35);
    EXPECT_EQ(points[1].day, 5);
    EXPECT_DOUBLE_EQ(points[1].value, 50);

    // Weeks begin on Saturday: 1403/01/01 (Wed) opens a short first week,
    // 1403/01/04 (Sat) and 1403/01/11 (Sat, after the range) do not meet it.
    const auto weeks = progress::weekly_production(concrete, query.start_date, query.end_date);
    ASSERT_EQ(weeks.size(), 2u);
    // The short first week is labelled with the range's start, not with the Saturday before it. It
    // holds the 10 + 5 of 2024-03-20; the 15 of 2024-03-25 falls in the week from 1403/01/04.
    EXPECT_EQ(weeks[0].label, "1403/01/01");
    EXPECT_DOUBLE_EQ(weeks[0].quantity, 15);
    EXPECT_EQ(weeks[1].label, "1403/01/04");
    EXPECT_DOUBLE_EQ(weeks[1].quantity, 15);
}

TEST_F(ProgressStore, FiltersByAreaAndGroupAtAnyLevel) {
    replace_catalogue({item("Concrete", "m3", 100.0)});
    insert({{"2024-03-20", "A", "M", "Concrete", "m3", 10},
            {"2024-03-20", "B", "M", "Concrete", "m3", 5},
            {"2024-03-20", "A", "Other", "Concrete", "m3", 1}});
    // Takes the query by value so that it can fill in the dates. All reports here share one
    // description and unit, so the first line carries the whole sum; -1 stands for no line at all,
    // which 0 could not tell apart.
    const auto in_range = [](database::ProgressQuery q) {
        q.start_date = "2024-03-20";
        q.end_date = "2024-03-20";
        const auto rows = test_support::session().progress().get_progress_rows(q);
        return rows.empty() ? -1.0 : rows.front().in_range;
    };
    EXPECT_DOUBLE_EQ(in_range({}), 16);
    // Area A alone, over both groups: 10 + 1.
    EXPECT_DOUBLE_EQ(in_range({"", "", "A", "", ""}), 11);
    EXPECT_DOUBLE_EQ(in_range({"", "", "", "main", "Other"}), 1);
    EXPECT_DOUBLE_EQ(in_range({"", "", "", "", "S2"}), 16);  // any level
    EXPECT_DOUBLE_EQ(in_range({"", "", "", "", "Other"}), 1);
    // M is a main group, so asking for it at the submain1 level must find nothing.
    EXPECT_DOUBLE_EQ(in_range({"", "", "", "submain1", "M"}), -1);
    // A column's name cannot be bound as a statement parameter, so an unknown level has to throw
    // rather than pass as an empty result.
    EXPECT_THROW(test_support::session().progress().get_progress_rows(
                     {"", "", "", "area; DROP TABLE x", "A"}),
                 std::invalid_argument);
}

// The forecast counts a part of a day as a day, and a whole number of days
// as itself however the floating division falls.
TEST(ProgressForecast, AnExactNumberOfDaysAddsNoDay) {
    // With 366 days in the range the rate is in_range / 366. 130.89 * 7 is 916.23, so that
    // remainder takes exactly 7 * 366 = 2562 days, and 0.01 more takes one day more.
    struct Case {
        double remaining;
        double in_range;
        int days_after_end;
    };
    // 2024-01-01 to 2024-12-31: 366 days.
    for (const Case c : {Case{916.23, 130.89, 2562}, Case{916.24, 130.89, 2563},
                         Case{366, 366, 366}, Case{0.1, 36.6, 1}, Case{10, 0.3 * 366 / 3, 100}}) {
        database::ProgressRow row;
        row.description1 = "Concrete";
        row.unit = "m3";
        row.before_range = 50;
        row.in_range = c.in_range;
        // The remainder is not passed on directly: the computation has to get it back by
        // subtraction, which brings in the floating error the cases are about.
        row.contract_quantity = 50 + c.in_range + c.remaining;
        row.catalogue_unit = "m3";
        const progress::ProgressLine line = progress::compute_line(row, "2024-01-01", "2024-12-31");
        // The days are counted from the end of the range, not from its start.
        const QDate expected = QDate(2024, 12, 31).addDays(c.days_after_end);
        EXPECT_EQ(line.forecast_date,
                  date_utils::to_jalali_display(expected.toString("yyyy-MM-dd").toStdString()))
            << c.remaining << " at " << c.in_range;
    }
}

TEST_F(ProgressStore, NoReportsInTheRangeCountsNone) {
    replace_catalogue({item("Concrete", "m3", 100.0)});
    insert({{"2024-03-10", "A", "M", "Concrete", "m3", 20}});
    const database::ProgressQuery query{"2024-03-20", "2024-03-29", "", "", ""};
    const auto report = progress::compute_progress(
        test_support::session().progress().get_progress_rows(query), query);
    EXPECT_EQ(report.report_count, 0);
    ASSERT_EQ(report.lines.size(), 1u);  // done before the range, nothing in it
    EXPECT_DOUBLE_EQ(report.lines[0].daily_rate, 0);
    // With a rate of zero the 80 left would never be finished, so no date is given.
    EXPECT_FALSE(report.lines[0].forecast_date);
    // A start after the end: no days, no reports.
    const database::ProgressQuery backwards{"2024-03-29", "2024-03-20", "", "", ""};
    // Counting both ends of the reversed range would give -8 days; it has to be 0.
    EXPECT_EQ(progress::compute_progress(
                  test_support::session().progress().get_progress_rows(backwards), backwards)
                  .range_days,
              0);
}

TEST_F(ProgressStore, ContractQuantitiesAreReplacedWithTheCatalogue) {
    replace_catalogue({item("Concrete", "m3", 100.0), item("Rebar", "kg", 7.0)});
    replace_catalogue({item("Rebar", "kg", std::nullopt), item("Paint", "m2", 3.5)});
    // Concrete is gone with the old catalogue, and Rebar, now without a quantity, must not keep
    // its earlier 7.
    EXPECT_EQ(test_support::session().catalogue().get_contract_quantities(),
              (std::vector<std::pair<std::string, double>>{{"Paint", 3.5}}));
}

// A line is finished (the green bar, "تکمیل‌شده") from its contract quantity
// on: exactly at 100%, not only past it.
TEST(ProgressFigures, ALineIsCompleteFromExactlyItsContractQuantity) {
    // Totals of 99.5, 100 and 120 against a contract of 100. The last case had reached the
    // contract before the range began.
    const struct {
        double before_range, in_range;
        bool complete;
    } cases[] = {{40, 59.5, false}, {40, 60, true}, {100, 20, true}};
    for (const auto& c : cases) {
        database::ProgressRow row;
        row.description1 = "Concrete";
        row.unit = "m3";
        row.before_range = c.before_range;
        row.in_range = c.in_range;
        row.contract_quantity = 100.0;
        row.catalogue_unit = "m3";
        const auto report =
            progress::compute_progress({row}, {"2024-03-20", "2024-03-29", "", "", ""});
        ASSERT_EQ(report.lines.size(), 1u);
        const double total = c.before_range + c.in_range;
        EXPECT_EQ(report.lines[0].complete, c.complete) << total;
        // The flag and the text must agree in both directions: an unfinished line may not show the
        // finished text either.
        EXPECT_EQ(progress::forecast_text(report.lines[0]) == "تکمیل‌شده", c.complete)
            << total;
    }
}

// Summing merges the daily series by date: 5 and 1 on the first day give 6, and the 2 of the
// second day stays an entry of its own.
TEST(ProgressFigures, SummedLineOnlyForOneUnit) {
    progress::ProgressLine a, b;
    a.unit = b.unit = "m3";
    a.before_range = 10;
    a.in_range = 5;
    a.daily = {{"2024-03-20", 5}};
    b.in_range = 3;
    b.daily = {{"2024-03-20", 1}, {"2024-03-21", 2}};
    a.contract_quantity = 100;
    a.percent = 15;
    const auto sum = progress::summed_line({a, b}, "2024-03-20", "2024-03-21");
    ASSERT_TRUE(sum);
    EXPECT_DOUBLE_EQ(sum->total, 18);  // before 10, in the range 5 + 1 + 2
    ASSERT_EQ(sum->daily.size(), 2u);
    EXPECT_DOUBLE_EQ(sum->daily[0].quantity, 6);
    // Keeping the 100 of a would measure the work of b against a contract that does not cover it.
    EXPECT_FALSE(sum->contract_quantity);  // b has no contract quantity
    b.unit = "kg";
    // Quantities in m3 and kg have no common sum, so the result is empty rather than a line.
    EXPECT_FALSE(progress::summed_line({a, b}, "2024-03-20", "2024-03-21"));
}

}  // namespace
