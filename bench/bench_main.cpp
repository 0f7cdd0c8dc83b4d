// daily_report_bench: the program's store queries, catalogue reader and
// document writers on a seeded database of 1,000,000 daily reports, 10,000
// catalogue items and 200 areas. After the Google Benchmark table it prints
// the ratios to the yardsticks (sqlite3 shell, bare libxlsxwriter loop) and
// the peak resident size of each writer and the reader, each measured in a
// fresh child process.

#include "bench_support.hpp"

#include "app/core/config.hpp"

#include <QGuiApplication>
#include <QtGlobal>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bench {
// Runs in two roles, chosen by the arguments. Normally it sets up the data, registers and runs the
// benchmarks, and then prints its own tables from the medians that Collector gathered during the
// run. When started with --peak-rss and a step name, it only runs that one step, so that its
// memory is not mixed with that of others. The printers find results by benchmark name and leave
// out what a filter excluded, so they must come after the run and use the registered names
// exactly.
void register_store_benchmarks();
void register_document_benchmarks();
std::vector<std::string> peak_rss_names();
const std::vector<std::string>& sized_writers();
const std::vector<long>& document_sizes();
std::string sized_name(const std::string& writer, long reports);
std::int64_t sized_rows(const std::string& writer, long reports);
}  // namespace bench

namespace {

// Keeps the medians (ms) of every benchmark besides printing it: wall and
// CPU time, and the sqlite3 shell's, measured beside the store's queries.
class Collector : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    struct Medians {
        // Zero in the shell fields means that no such counter was reported; the ratio printers
        // test for that before they divide.
        double wall = 0.0, cpu = 0.0, shell_wall = 0.0, shell_cpu = 0.0;
    };
    // Sorted by name, which is also the order in which the store ratios are printed.
    std::map<std::string, Medians> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints the usual table; without this call the results would only be
        // stored.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // The median of repeated runs, or the one run of a single repetition.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Repeated benchmarks also deliver a mean, a deviation and possibly their single runs,
            // all under the same name. Skipping those keeps them from overwriting the median.
            if (!median && !(r.run_type == Run::RT_Iteration && r.repetitions <= 1)) {
                continue;
            }
            // The function name leaves out suffixes such as "/iterations:1" that the full name
            // carries, so a lookup of "rows/generate_pdf_report/10000" succeeds.
            Medians& m = medians[r.run_name.function_name];
            // Adjusted times are in the benchmark's own unit, so they are milliseconds only for
            // benchmarks registered with kMillisecond.
            m.wall = r.GetAdjustedRealTime();
            m.cpu = r.GetAdjustedCPUTime();
            if (const auto it = r.counters.find("shell_wall_ms"); it != r.counters.end()) {
                m.shell_wall = it->second.value;
            }
            if (const auto it = r.counters.find("shell_cpu_ms"); it != r.counters.end()) {
                m.shell_cpu = it->second.value;
            }
        }
    }
};

// Reads the database file once so that every query starts from the page
// cache, as the shell runs do.
void warm_page_cache() {
    std::ifstream in(config::paths().DB_PATH, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    // The last, shorter read sets the fail state and ends the loop, but its bytes have been read
    // by then. A 2.5 MiB file takes two full reads of 1 MiB and a third that stops halfway.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
}

void print_line(const std::string& name, double wall, double other_wall, double cpu,
                double other_cpu, double target) {
    // CPU time alone decides the verdict; the wall ratio is printed for information. With 110 ms
    // against 100 ms the ratio is 1.10, which meets a target of 1.2.
    const double cpu_ratio = cpu / other_cpu;
    std::printf("  %-38s wall %7.1f / %7.1f ms = %5.2f   cpu %7.1f / %7.1f ms = %5.2f %s\n",
                name.c_str(), wall, other_wall, wall / other_wall, cpu, other_cpu, cpu_ratio,
                cpu_ratio <= target ? "ok" : "MISSED");
}

void print_store_ratios(const Collector& c) {
    std::printf(
        "\nStore queries against the sqlite3 shell running the same statement, run by "
        "turns (target <= 1.2; judged on CPU time, which a busy machine disturbs less "
        "than wall time)\n");
    for (const auto& [name, m] : c.medians) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. Names starting with "store_pg/" do not pass it and are left to the second loop.
        if (name.rfind("store/", 0) == 0 && m.shell_cpu > 0.0) {
            print_line(name.substr(6), m.wall, m.shell_wall, m.cpu, m.shell_cpu, 1.2);
        }
    }
    // Delays the heading until the first PostgreSQL result, so nothing is printed when there is
    // none.
    bool heading = false;
    for (const auto& [name, m] : c.medians) {
        if (name.rfind("store_pg/", 0) != 0 || m.shell_wall <= 0.0) {
            continue;
        }
        if (!heading) {
            std::printf(
                "\nStore queries on PostgreSQL against psql running the same statement "
                "(target <= 1.2; judged on wall time: the server does the work for "
                "both, and each side's CPU time is only its client's)\n");
            heading = true;
        }
        const double ratio = m.wall / m.shell_wall;
        std::printf("  %-38s wall %7.1f / %7.1f ms = %5.2f   client cpu %7.1f / %7.1f ms %s\n",
                    name.substr(9).c_str(), m.wall, m.shell_wall, ratio, m.cpu, m.shell_cpu,
                    ratio <= 1.2 ? "ok" : "MISSED");
    }
}

void print_xlsx_ratios(const Collector& c) {
    std::printf(
        "\nXLSX writers against a bare libxlsxwriter loop writing the same cells "
        "(target <= 1.3; judged on CPU time)\n");
    // Each writer is paired with the bare loop that writes its layout. The names must equal those
    // registered in bench_documents.cpp, or the pair is silently left out.
    const std::pair<const char*, const char*> pairs[] = {
        {"generate_excel_report", "bare_xlsx/report"},
        {"generate_analytical_excel", "bare_xlsx/analytical"},
        {"generate_meeting_excel", "bare_xlsx/minutes"}};
    for (const auto& [writer, bare] : pairs) {
        const auto w = c.medians.find(writer), b = c.medians.find(bare);
        // A filter may have run only one of the two, and a ratio needs both.
        if (w != c.medians.end() && b != c.medians.end()) {
            print_line(writer, w->second.wall, b->second.wall, w->second.cpu, b->second.cpu, 1.3);
        }
    }
}

// Time per row at each size, the largest measured alone in a child process
// with its peak resident size. Judged on CPU time, as the ratios above.
void print_sizes(const Collector& c, const char* self) {
    std::printf(
        "\nDocuments streamed from the store, by number of reports in the range (targets, "
        "on CPU time: time per row does not grow with size, i.e. 1,000,000 within 1.3 x of "
        "10,000; the PDF of 1,000,000 reports under 60 s; peak resident under 300 MB)\n");
    std::printf("  %-26s %9s %9s %12s %12s %9s %9s %12s\n", "writer", "reports", "rows", "wall s",
                "cpu s", "cpu us", "wall us", "peak MiB");
    std::printf("  (rows: rows written; us: per report in the range)\n");
    for (const std::string& writer : bench::sized_writers()) {
        const long smallest = bench::document_sizes().front();
        // The smallest size stands for the whole writer: if it was not run, none of the larger
        // ones is started either.
        if (!c.medians.count(bench::sized_name(writer, smallest))) {
            continue;  // filtered out of this run
        }
        double first_per_row = 0.0;
        for (const long reports : bench::document_sizes()) {
            const std::string name = bench::sized_name(writer, reports);
            const auto rows = static_cast<double>(bench::sized_rows(writer, reports));
            double wall = 0.0, cpu = 0.0;
            std::string peak;
            // A size with a collected median uses it, converted from milliseconds to seconds. Any
            // other is run now in a child process, which is always the case for the largest, as it
            // is never registered here.
            if (const auto it = c.medians.find(name); it != c.medians.end()) {
                wall = it->second.wall / 1000.0;
                cpu = it->second.cpu / 1000.0;
            } else {
                try {
                    const bench::ChildRun run = bench::run_in_child(name, self);
                    wall = run.wall;
                    cpu = run.cpu;
                    char text[32];
                    // Only child runs have a peak size, so the column stays empty for sizes
                    // measured in this process.
                    std::snprintf(text, sizeof text, "%.1f %s", run.peak_mib,
                                  run.peak_mib < 300 ? "ok" : "MISSED");
                    peak = text;
                } catch (const std::exception& e) {
                    std::printf("  %-26s %9ld failed: %s\n", writer.c_str(), reports, e.what());
                    // A failed size prints its own line and the table goes on with the next.
                    continue;
                }
            }
            // Per report in the range: the analytical writers' work grows
            // with the reports their query groups, not with the groups.
            const auto in_range =
                static_cast<double>(bench::sized_rows("generate_pdf_report", reports));
            // Microseconds per report: 0.5 s of CPU time for 10,000 reports gives 50. An empty
            // range gives 0 instead of a division by zero.
            const double per_row = in_range > 0 ? cpu * 1e6 / in_range : 0.0;
            // The first size with a time above zero becomes the baseline.
            if (first_per_row == 0.0) {
                first_per_row = per_row;
            }
            std::string verdict;
            if (reports == bench::document_sizes().back()) {
                // With a baseline of 50 us, the largest size may take up to 65 us per report.
                verdict = per_row <= 1.3 * first_per_row ? "  linear ok" : "  linear MISSED";
                if (writer == "generate_pdf_report") {
                    verdict += cpu < 60.0 ? ", under 60 s ok" : ", under 60 s MISSED";
                }
            }
            std::printf("  %-26s %9ld %9.0f %12.2f %12.2f %9.1f %9.1f %12s%s\n", writer.c_str(),
                        reports, rows, wall, cpu, per_row,
                        in_range > 0 ? wall * 1e6 / in_range : 0.0, peak.c_str(), verdict.c_str());
            // Child runs can take long, so each row is pushed out as soon as it is known, even
            // when output goes to a pipe or file.
            std::fflush(stdout);
        }
    }
    if (const auto it = c.medians.find("generate_pdf_report"); it != c.medians.end()) {
        std::printf(
            "  generate_pdf_report of 5000 rows: cpu %.1f ms, wall %.1f ms (target: under 720 ms) "
            "%s\n",
            it->second.cpu, it->second.wall, it->second.cpu < 720 ? "ok" : "MISSED");
    }
}

// The viewer's newest 5,000 reports on both backends, and the documents
// streamed from PostgreSQL with their peak resident size.
void print_postgres(const Collector& c, const char* self) {
    const auto pg = c.medians.find("store_pg/get_all_reports(5000)");
    const auto lite = c.medians.find("store/get_all_reports(5000)");
    // Compares the two backends on wall time and needs both results, so it is skipped if either is
    // absent.
    if (pg != c.medians.end() && lite != c.medians.end()) {
        std::printf(
            "\nThe viewer's newest 5,000 of %ld reports (target: PostgreSQL at most "
            "SQLite's time)\n  PostgreSQL %.1f ms, SQLite %.1f ms (wall) %s\n",
            bench::SEED_REPORTS, pg->second.wall, lite->second.wall,
            pg->second.wall <= lite->second.wall ? "ok" : "MISSED");
    }
    const std::vector<std::string> steps = bench::postgres_document_steps();
    // An empty list means that no PostgreSQL folder is set up.
    if (steps.empty()) {
        return;
    }
    std::printf(
        "\nDocuments of all %ld reports streamed from PostgreSQL, each alone in a fresh "
        "process (target: peak resident under 300 MB)\n",
        bench::SEED_REPORTS);
    for (const std::string& name : steps) {
        try {
            const bench::ChildRun run = bench::run_in_child(name, self);
            std::printf("  %-30s wall %8.2f s  cpu %8.2f s  peak %7.1f MiB %s\n", name.c_str(),
                        run.wall, run.cpu, run.peak_mib, run.peak_mib < 300 ? "ok" : "MISSED");
        } catch (const std::exception& e) {
            std::printf("  %-30s failed: %s\n", name.c_str(), e.what());
        }
        std::fflush(stdout);
    }
}

void print_peak_rss(const Collector& c, const char* self) {
    std::printf(
        "\nPeak resident size, each step alone in a fresh process (target well under "
        "300 MB)\n");
    for (const std::string& name : bench::peak_rss_names()) {
        if (!c.medians.count(name)) {
            continue;  // filtered out of this run
        }
        // A step that fails in its child process is reported on its own line and does not stop the
        // remaining ones.
        try {
            std::printf("  %-40s %7.1f MiB\n", name.c_str(), bench::peak_rss_mib(name, self));
        } catch (const std::exception& e) {
            std::printf("  %-40s failed: %s\n", name.c_str(), e.what());
        }
        std::fflush(stdout);
    }
}

}  // namespace

// Order matters here: the data must exist before the page cache is warmed, all benchmarks must be
// registered before they are run, and the tables need the finished medians.
int main(int argc, char** argv) {
    // The PDF writers need a QGuiApplication; without a display, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Child mode returns before the seeding check, the cache warming and the benchmark run, so
    // none of these adds to the measured peak. The application object already exists, as the PDF
    // steps need it here too.
    if (argc == 3 && std::strcmp(argv[1], "--peak-rss") == 0) {
        bench::register_document_benchmarks();
        bench::use_seeded_folder();
        return bench::peak_rss_child(argv[2]);
    }
    bench::inputs();  // seeds the cached folder on the first run
    warm_page_cache();
    std::printf("data: %ld daily reports, %ld catalogue items, %ld areas in %s\n",
                bench::SEED_REPORTS, bench::SEED_ITEMS, bench::SEED_AREAS,
                config::paths().DB_PATH.string().c_str());

    bench::register_store_benchmarks();
    bench::register_document_benchmarks();
    // Removes the benchmark flags it recognises from argv but leaves argv[0], which the printers
    // below need to start this program again.
    benchmark::Initialize(&argc, argv);
    // Colour codes are used only when standard output is a terminal, so a redirected table stays
    // plain text.
    Collector collector(isatty(1) ? benchmark::ConsoleReporter::OO_Defaults
                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    print_store_ratios(collector);
    print_xlsx_ratios(collector);
    // From here on child processes are started, one after another and only once the timed run is
    // over, so they cannot disturb the medians.
    print_peak_rss(collector, argv[0]);
    print_sizes(collector, argv[0]);
    print_postgres(collector, argv[0]);
    return 0;
}
