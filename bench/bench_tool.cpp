// daily_report_tool_bench: the tool's own commands, each a whole process as
// an administrator's script runs them, beside the tool's start-up (a command
// that opens the program folder and does nothing more: `locks`):
//   - search-items on a catalogue of 60,000 items (target: within 3 times
//     the start-up), with the search index the store keeps;
//   - the date-range report of one day out of 1,000,000 reports (target:
//     within 3 times the start-up), on the reports' date index.
// Each figure is the median of several runs, wall time.

#include "bench_support.hpp"

#include "app/core/config.hpp"
#include "store/database.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 9;
constexpr long SEARCH_ITEMS = 60'000;

fs::path tool() { return config::get_base_path() / "daily-report-tool"; }

// The median wall time of a tool command over RUNS runs, in milliseconds,
// after one run that warms the file cache.
double median_ms(const fs::path& folder, const std::vector<std::string>& command) {
    std::vector<std::string> argv = {tool().string(), "--folder", folder.string()};
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<double> times;
    for (int i = 0; i <= RUNS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (bench::run_process(argv, "/dev/null") != 0) {
            throw std::runtime_error("the tool failed: " + command.front());
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (i > 0) {
            times.push_back(took.count());
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A program folder with a 60,000-item catalogue and no reports, seeded once.
fs::path search_folder() {
    const fs::path folder =
        bench::cache_folder().parent_path() / ("catalogue-items" + std::to_string(SEARCH_ITEMS));
    const fs::path done = folder / "seed-complete";
    if (!fs::exists(done)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::cerr << "seeding " << folder.string() << " (once) ..." << std::endl;
        if (bench::run_process({tool().string(), "--folder", folder.string(), "seed", "--reports",
                                "0", "--items", std::to_string(SEARCH_ITEMS)},
                               "/dev/null") != 0) {
            throw std::runtime_error("seeding the catalogue failed");
        }
        std::ofstream(done) << "ok\n";
    }
    return folder;
}

struct Figure {
    std::string name;
    double ms;
    double startup_ms;
};

void print(const std::vector<Figure>& figures) {
    std::printf("\n%-52s %10s %10s %8s\n", "tool command (median wall time)", "ms", "start-up",
                "ratio");
    for (const Figure& f : figures) {
        std::printf("%-52s %10.1f %10.1f %7.2fx%s\n", f.name.c_str(), f.ms, f.startup_ms,
                    f.ms / f.startup_ms, f.ms / f.startup_ms <= 3.0 ? "" : "  (target: 3x)");
    }
}

}  // namespace

int main() {
    try {
        std::vector<Figure> figures;

        const fs::path catalogue = search_folder();
        const double catalogue_startup = median_ms(catalogue, {"locks"});
        figures.push_back({"start-up (locks), 60,000 items", catalogue_startup, catalogue_startup});
        for (const auto& [label, words] : std::vector<std::pair<std::string, std::string>>{
                 {"search-items: a common word", "بتن"},
                 {"search-items: two words out of order", "طبقه بتن"},
                 {"search-items: Arabic-keyboard letters", "كار"},
                 {"search-items: a word found nowhere", "واژه‌ای‌ناموجود"}}) {
            figures.push_back(
                {label, median_ms(catalogue, {"search-items", words}), catalogue_startup});
        }

        bench::use_seeded_folder();
        const fs::path reports = bench::cache_folder();
        const bench::Inputs& in = bench::inputs();
        const double reports_startup = median_ms(reports, {"locks"});
        figures.push_back({"start-up (locks), " + std::to_string(bench::SEED_REPORTS) + " reports",
                           reports_startup, reports_startup});
        const fs::path out = fs::temp_directory_path() / "daily-report-tool-bench-day.xlsx";
        // A Gregorian date is taken as it is.
        const std::string day = bench::session().reports().get_report_dates().at(100);
        figures.push_back({"report xlsx of one day",
                           median_ms(reports, {"report", "xlsx", "--from", day, "--to", day,
                                               "--out", out.string()}),
                           reports_startup});
        figures.push_back({"report xlsx of one day, one area",
                           median_ms(reports, {"report", "xlsx", "--from", day, "--to", day,
                                               "--area", in.area, "--out", out.string()}),
                           reports_startup});
        fs::remove(out);
        print(figures);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "daily_report_tool_bench: " << e.what() << std::endl;
        return 1;
    }
}
