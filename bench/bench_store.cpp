// The store's queries, each beside the sqlite3 shell running the same
// statement (values written as literals) on the same file.

#include "bench_support.hpp"

#include "app/core/config.hpp"
#include "store/database.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

namespace {

// Opens both statements that list whole reports. It ends without a space, so the text put after it
// must begin with one, as NEWEST_FIRST and the WHERE clause below do.
constexpr const char* REPORT_COLUMNS =
    "SELECT id, report_date, area, main, submain1, submain2, description1, description2, unit, "
    "quantity, contract_no, user_id, register_time, remark FROM daily_reports";
// The id is the last key, so reports that share a date and a register time still come out in a
// fixed order, and LIMIT cuts the list at a fixed place.
constexpr const char* NEWEST_FIRST = " ORDER BY report_date DESC, register_time DESC, id DESC";
// Ends just after "area = ", so a quoted literal has to follow directly. Both statements for the
// minutes start with it.
constexpr const char* QUANTITY_SELECT =
    "SELECT description1, unit, contract_no, SUM(quantity) AS total_quantity "
    "FROM daily_reports WHERE area = ";
// Closes the statements begun with QUANTITY_SELECT. The grouping columns are the ones selected
// beside the sum, giving one row for each combination of item, unit and contract.
constexpr const char* QUANTITY_GROUP =
    " GROUP BY description1, unit, contract_no ORDER BY description1, unit, contract_no";

// Pairs a store call with its SQL text. Both are callables, so nothing is queried or built until
// the benchmark runs. If a store query changes, its text here must change too, or the two timings
// no longer measure the same work.
struct Query {
    const char* name;
    // Calls that give a single total or summary return a constant 1.
    std::function<std::size_t()> run;  // returns the number of result rows
    std::function<std::string()> sql;  // the same statement with literals
};

// Calling inputs() first seeds the data if needed. The lambdas may hold `in` by reference because
// inputs() returns a static object that outlives every benchmark. Each `run` asks for
// bench::session() anew instead of keeping one, so the same list works on whichever folder the
// configuration points at when it runs.
std::vector<Query> queries() {
    const Inputs& in = inputs();
    return {
        {"get_all_reports(5000)",
         [] { return bench::session().reports().get_all_reports(5000).size(); },
         [] {
             return std::string(REPORT_COLUMNS) + NEWEST_FIRST + " LIMIT 5000 OFFSET 0";
         }},
        {"get_reports_filtered(month,area)",
         [&in] {
             return bench::session()
                 .reports()
                 .get_reports_filtered(in.month_start, in.month_end, in.area)
                 .size();
         },
         [&in] {
             // Both ends of the month are included. The dates are quoted and compared in their
             // stored form, which is why the inputs are converted from Jalali beforehand.
             return std::string(REPORT_COLUMNS) +
                    " WHERE report_date >= " + literal(in.month_start) +
                    " AND report_date <= " + literal(in.month_end) +
                    " AND area = " + literal(in.area) + NEWEST_FIRST + " LIMIT 5000";
         }},
        {"get_total_by_description",
         [&in] {
             // The total is one value, so the result is dropped and counted as one row.
             bench::session().reports().get_total_by_description(in.description1);
             return std::size_t{1};
         },
         [&in] {
             return "SELECT SUM(quantity) AS total_quantity FROM daily_reports WHERE description1 "
                    "= " +
                    literal(in.description1);
         }},
        {"get_total_by_submain2",
         [&in] { return bench::session().reports().get_total_by_submain2(in.submain2).size(); },
         [&in] {
             return "SELECT description1, SUM(quantity) AS total_quantity, unit FROM "
                    "daily_reports WHERE submain2 = " +
                    literal(in.submain2) +
                    " GROUP BY description1, unit ORDER BY description1, unit";
         }},
        {"get_analytical_report(all)",
         [&in] {
             return bench::session()
                 .reports()
                 .get_analytical_report(in.first_date, in.last_date)
                 .size();
         },
         [&in] {
             // The range runs from the oldest to the newest report date, so the WHERE clause still
             // has to be checked but the grouping covers the whole table.
             return "SELECT area, main, submain1, submain2, description1, unit, contract_no, "
                    "SUM(quantity) AS total_quantity, COUNT(*) AS report_count FROM "
                    "daily_reports WHERE report_date >= " +
                    literal(in.first_date) + " AND report_date <= " + literal(in.last_date) +
                    " GROUP BY area, main, submain1, submain2, description1, unit, contract_no"
                    " ORDER BY area, main, submain1, submain2, description1, unit, contract_no";
         }},
        {"get_analytical_report_summary(all)",
         [&in] {
             bench::session().reports().get_analytical_report_summary(in.first_date, in.last_date);
             return std::size_t{1};
         },
         [&in] {
             // Without a GROUP BY the aggregates collapse to a single row, which matches the 1
             // returned above.
             return "SELECT COUNT(DISTINCT description1) AS total_items, SUM(quantity) AS "
                    "total_quantity, COUNT(*) AS total_records, COUNT(DISTINCT area) AS "
                    "total_areas FROM daily_reports WHERE report_date >= " +
                    literal(in.first_date) + " AND report_date <= " + literal(in.last_date);
         }},
        {"get_meeting_previous_values",
         [&in] {
             return bench::session()
                 .minutes()
                 .get_meeting_previous_values(in.area, in.previous_date)
                 .size();
         },
         [&in] {
             // literal() returns a std::string, and that makes the + signs valid: two plain
             // character pointers could not be added. There is no lower date bound, so everything
             // up to the cut-off is summed.
             return QUANTITY_SELECT + literal(in.area) +
                    " AND report_date <= " + literal(in.previous_date) + QUANTITY_GROUP;
         }},
        {"get_meeting_period_values(month)",
         [&in] {
             return bench::session()
                 .minutes()
                 .get_meeting_period_values(in.area, in.month_start, in.month_end)
                 .size();
         },
         [&in] {
             // BETWEEN includes both ends, so the first and the last day of the month count.
             return QUANTITY_SELECT + literal(in.area) + " AND report_date BETWEEN " +
                    literal(in.month_start) + " AND " + literal(in.month_end) + QUANTITY_GROUP;
         }},
    };
}

// One query of the store timed beside the database's own shell running the
// same statement. A `folder` points the store at that program folder for the
// run (the PostgreSQL project) and back at the cached one afterwards.
void register_query(const std::string& prefix, const Query& q,
                    ShellTime (*shell)(const std::string&), const char* label,
                    const std::filesystem::path& folder) {
    // The lambda copies q, shell, label and folder because it runs long after registration, when
    // the vector from queries() is gone.
    benchmark::RegisterBenchmark((prefix + q.name).c_str(),
                                 [q, shell, label, folder](benchmark::State& state) {
                                     // Built before the loop, so that putting the text together is
                                     // not timed.
                                     const std::string sql = q.sql();
                                     if (!folder.empty()) {
                                         // session() compares the configured folder on each call,
                                         // so changing it here is enough to move q.run() to the
                                         // other database.
                                         config::use_base_dir(folder);
                                     }
                                     std::size_t rows = 0;
                                     double shell_wall = 0.0, shell_cpu = 0.0;
                                     for (auto _ : state) {
                                         rows = q.run();
                                         state.PauseTiming();
                                         // Runs while the timer is paused; its times are summed
                                         // separately from the store's.
                                         const ShellTime t = shell(sql);
                                         shell_wall += t.wall;
                                         shell_cpu += t.cpu;
                                         state.ResumeTiming();
                                     }
                                     if (!folder.empty()) {
                                         // Later benchmarks and shell_time() read the database
                                         // path from the configuration, so it must point at the
                                         // cached folder again.
                                         config::use_base_dir(cache_folder());
                                     }
                                     // Turns the summed seconds into a mean in milliseconds: 0.25
                                     // s over 1 iteration gives 250.
                                     const double n = static_cast<double>(state.iterations());
                                     state.counters["result_rows"] = static_cast<double>(rows);
                                     state.counters["shell_wall_ms"] = 1000.0 * shell_wall / n;
                                     state.counters["shell_cpu_ms"] = 1000.0 * shell_cpu / n;
                                     state.SetLabel(label);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

// Each iteration runs the store's call (timed) and then, with the timer
// paused, the sqlite3 shell on the same statement, so that both meet the
// same load on a shared machine. The shell's figures are counters. With a
// PostgreSQL database given, the same again on it beside psql.
void register_store_benchmarks() {
    // Any migration happens here, during registration, and so stays out of the timings.
    const std::filesystem::path pg_folder = postgres_folder();
    if (!pg_folder.empty()) {
        for (const Query& q : queries()) {
            register_query("store_pg/", q, psql_time, "1,000,000 reports on PostgreSQL", pg_folder);
        }
    }
    for (const Query& q : queries()) {
        // The empty folder leaves the configuration where inputs() put it, on the seeded project.
        register_query("store/", q, shell_time, "1,000,000 reports", {});
    }
}

}  // namespace bench
