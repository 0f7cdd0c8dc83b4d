// daily_report_statement_bench: the interim payment statement through the
// last date of 1,000,000 daily reports (DAILY_REPORT_BENCH_REPORTS) over
// 2,000 priced item numbers in four price lists, beside the minutes of the
// same reports. Each step's wall time is Google Benchmark's; its peak
// resident size is the process's high-water mark, reset before the step
// (counter peak_MiB). The project is seeded once into a temporary folder.

#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/minutes.hpp"
#include "documents/reports/statement_documents.hpp"
#include "store/session.hpp"
#include "store/statement_figures.hpp"
#include "store/statements.hpp"

#include <QGuiApplication>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Seeds one SQLite project, then measures drawing up the payment statement as a workbook and as a
// PDF, and writing the minutes from the same reports. main calls session() before any benchmark
// runs, so the seeding is neither timed nor counted in a step's peak. Each iteration resets the
// memory mark, does its reading and writing, and then reads the mark, an order the peak figures
// depend on.
constexpr int ITEMS = 2000;
constexpr const char* AREA = "ناحیه ۱";
constexpr const char* LAST_DATE = "2024-03-19";

// An unset or empty variable gives the default. Text that atol cannot read gives 0, and then no
// reports are inserted.
long report_count() {
    const char* given = std::getenv("DAILY_REPORT_BENCH_REPORTS");
    return given && *given ? std::atol(given) : 1'000'000;
}

// The first call wipes what an earlier run left, so seeding starts from an empty project. Later
// calls only return the path; wiping again would delete the open database.
fs::path folder() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "daily-report-statement-bench";
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The list number comes first, then the item: 5 gives 5 % 4 + 1 = 2 and so "020005". Four digits
// keep the numbers equally long for the 2,000 items.
std::string item_no(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%04d", i % 4 + 1, i);
    return text;
}

// The project: 2,000 priced items in four lists, the terms, and the reports
// spread over four years, one area (the minutes' whole data).
database::Session& session() {
    static database::Session s = [] {
        database::Project project = database::Project::sqlite(folder() / "project.db");
        project.create_tables();
        database::Session session(project);
        for (int l = 0; l < 4; ++l) {
            database::PriceList list{"فهرست " + std::to_string(l + 1), {}};
            // Steps by four from l, so list l + 1 gets exactly the items whose item_no starts with
            // its number: the second takes 1, 5, 9 and so on, 500 in all.
            for (int i = l; i < ITEMS; i += 4)
                list.items.push_back({item_no(i), "ردیف " + std::to_string(i), "m3",
                                      10'000 + 37LL * i, "فصل " + std::to_string(i % 20 + 1),
                                      static_cast<std::uint32_t>(i + 2)});
            session.prices().import_list(list);
        }
        sql::Connection db = session.connect();
        db.exec(
            "INSERT INTO contract_terms (kind, position, name, value) VALUES "
            "('amount', 0, '', '900000000000000'), ('coefficient', 1, 'بالاسری', '1.3'), "
            "('coefficient', 2, 'پیمان', '0.95'), ('addition', 1, 'ارزش افزوده', '10'), "
            "('deduction', 1, 'حسن انجام کار', '10'), ('deduction', 2, 'بیمه', '5')");
        // One transaction for all reports. Without it SQLite would commit each insert by itself,
        // which is far slower.
        sql::Transaction tx(db);
        sql::Statement insert(db,
                              "INSERT INTO daily_reports (report_date, area, main, submain1, "
                              "submain2, description1, description2, unit, quantity, "
                              "contract_no, user_id, register_time, remark) VALUES (?, ?, 'M', "
                              "'S1', 'S2', ?, '', 'm3', ?, ?, 'bench', '2024-01-01 00:00:00', '')");
        const long n = report_count();
        for (long r = 0; r < n; ++r) {
            // Cycles through the items, so 1,000,000 reports give each one 500.
            const int i = static_cast<int>(r % ITEMS);
            char date[16];
            // Report 13 becomes 2021-02-14. Days stop at 28, so the date exists in every month,
            // and the years 2020 to 2023 all lie before LAST_DATE.
            std::snprintf(date, sizeof date, "%04ld-%02ld-%02ld", 2020 + r % 4, r % 12 + 1,
                          r % 28 + 1);
            // A statement that has been run must be reset before new values can be bound.
            insert.reset();
            insert.bind(1, std::string(date));
            insert.bind(2, std::string(AREA));
            insert.bind(3, "ردیف " + std::to_string(i));
            // Quarters from 0 to 24, which a double holds exactly.
            insert.bind(4, static_cast<double>(r % 97) / 4.0);
            // The same number as in the price list, which ties a report to its priced item.
            insert.bind(5, item_no(i));
            insert.exec();
        }
        tx.commit();
        return session;
    }();
    return s;
}

// On Linux, writing 5 here sets the peak back to the current resident size; otherwise a heavier
// earlier step would hide this one's peak.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peak_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The value follows the six characters of "VmHWM:" in kB, and atof stops at the unit: 204800
    // kB gives 200.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// Draws the statement through the last date (again, as a new edit, after
// the first run) and writes it.
void draw_statement(benchmark::State& state, bool pdf) {
    database::Session& s = session();
    // False is passed for the first iteration and true for the later ones, which redraw the same
    // date.
    bool first = true;
    for (auto _ : state) {
        reset_peak();
        const database::StatementResult result =
            s.statements().draw_up({LAST_DATE, "bench", std::nullopt, !first});
        first = false;
        const fs::path out = folder() / (pdf ? "statement.pdf" : "statement.xlsx");
        if (pdf)
            report_generator::generate_statement_pdf(result.statement, {}, out);
        else
            report_generator::generate_statement_excel(result.statement, {}, out);
        // Overwritten in each iteration, so the last one's value is reported.
        state.counters["peak_MiB"] = peak_mib();
        state.counters["net"] = static_cast<double>(result.statement.totals.net);
    }
}

void draw_minutes(benchmark::State& state) {
    database::Session& s = session();
    for (auto _ : state) {
        reset_peak();
        minutes::MeetingReportData data;
        data.area = AREA;
        data.previous_date = "2023-12-31";
        data.start_date = "2024-01-01";
        data.end_date = LAST_DATE;
        data.report_date = LAST_DATE;
        data.edit_number = "0";
        data.user_id = "bench";
        data.meeting_number = "001";
        // Both queries sit inside the loop, so time and peak cover reading as well as writing.
        data.previous_values = s.minutes().get_meeting_previous_values(AREA, data.previous_date);
        data.period_values =
            s.minutes().get_meeting_period_values(AREA, data.start_date, data.end_date);
        meeting_generator::generate_meeting_excel(data, folder() / "minutes.xlsx");
        state.counters["peak_MiB"] = peak_mib();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A platform given by the user is kept. This must come before QGuiApplication, which picks its
    // platform when constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    session();  // seeded before any step is measured
    benchmark::RegisterBenchmark("statement_xlsx", draw_statement, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("statement_pdf", draw_statement, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("minutes_xlsx", draw_minutes)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
