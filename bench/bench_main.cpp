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
void register_store_benchmarks();
void register_document_benchmarks();
std::vector<std::string> peak_rss_names();
}  // namespace bench

namespace {

// Keeps the medians (ms) of every benchmark besides printing it: wall time,
// and CPU time (this process's, or the shell's for the shell runs).
class Collector : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    std::map<std::string, double> median_ms;
    std::map<std::string, double> median_cpu_ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                const std::string& name = r.run_name.function_name;
                median_ms[name] = r.GetAdjustedRealTime();
                const auto shell = r.counters.find("shell_cpu_ms");
                median_cpu_ms[name] =
                    shell != r.counters.end() ? shell->second.value : r.GetAdjustedCPUTime();
            }
        }
    }
};

// Reads the database file once so that every query starts from the page
// cache, as the shell runs do.
void warm_page_cache() {
    std::ifstream in(config::paths().DB_PATH, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
}

void print_ratios(const Collector& c, const char* prefix, const char* yardstick_prefix,
                  const char* title, double target) {
    std::printf("\n%s (target <= %.1f; judged on CPU time, which a busy machine disturbs "
                "less than wall time)\n",
                title, target);
    for (const auto& [name, ms] : c.median_ms) {
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string key = name.substr(std::strlen(prefix));
        const auto it = c.median_ms.find(yardstick_prefix + key);
        if (it == c.median_ms.end()) {
            continue;
        }
        const double ratio = ms / it->second;
        const double cpu = c.median_cpu_ms.at(name), shell_cpu = c.median_cpu_ms.at(it->first);
        const double cpu_ratio = cpu / shell_cpu;
        std::printf("  %-38s wall %7.1f / %7.1f ms = %5.2f   cpu %7.1f / %7.1f ms = %5.2f %s\n",
                    key.c_str(), ms, it->second, ratio, cpu, shell_cpu, cpu_ratio,
                    cpu_ratio <= target ? "ok" : "MISSED");
    }
}

void print_xlsx_ratios(const Collector& c) {
    std::printf("\nXLSX writers against a bare libxlsxwriter loop writing the same cells "
                "(target <= 1.3; judged on CPU time)\n");
    const std::pair<const char*, const char*> pairs[] = {
        {"generate_excel_report", "bare_xlsx/report"},
        {"generate_analytical_excel", "bare_xlsx/analytical"},
        {"generate_meeting_excel", "bare_xlsx/minutes"}};
    for (const auto& [writer, bare] : pairs) {
        const auto w = c.median_ms.find(writer), b = c.median_ms.find(bare);
        if (w == c.median_ms.end() || b == c.median_ms.end()) {
            continue;
        }
        const double cpu = c.median_cpu_ms.at(writer), bare_cpu = c.median_cpu_ms.at(bare);
        const double cpu_ratio = cpu / bare_cpu;
        std::printf("  %-38s wall %7.1f / %7.1f ms = %5.2f   cpu %7.1f / %7.1f ms = %5.2f %s\n",
                    writer, w->second, b->second, w->second / b->second, cpu, bare_cpu, cpu_ratio,
                    cpu_ratio <= 1.3 ? "ok" : "MISSED");
    }
}

void print_peak_rss(const Collector& c, const char* self) {
    std::printf("\nPeak resident size, each step alone in a fresh process (target well under "
                "300 MB)\n");
    for (const std::string& name : bench::peak_rss_names()) {
        if (!c.median_ms.count(name)) {
            continue;  // filtered out of this run
        }
        try {
            std::printf("  %-40s %7.1f MiB\n", name.c_str(), bench::peak_rss_mib(name, self));
        } catch (const std::exception& e) {
            std::printf("  %-40s failed: %s\n", name.c_str(), e.what());
        }
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The PDF writers need a QGuiApplication; without a display, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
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
    benchmark::Initialize(&argc, argv);
    Collector collector(isatty(1) ? benchmark::ConsoleReporter::OO_Defaults
                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    print_ratios(collector, "store/", "sqlite3/",
                 "Store queries against the sqlite3 shell running the same statement", 1.2);
    print_xlsx_ratios(collector);
    print_peak_rss(collector, argv[0]);
    return 0;
}
