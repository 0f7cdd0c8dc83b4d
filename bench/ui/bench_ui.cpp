// daily_report_ui_bench: the report viewer loading 5000 rows from the seeded
// database, and the time from a process start to the login dialog shown.

#include "../bench_support.hpp"

#include "app/core/config.hpp"
#include "app/core/startup.hpp"
#include "store/database.hpp"
#include "ui/application.hpp"
#include "ui/login.hpp"
#include "ui/report_viewer.hpp"
#include "ui/style.hpp"

#include <QTest>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Seconds since this process started (its start time in /proc, on the
// boot-time clock that /proc uses).
double seconds_since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) {  // field 22 is starttime, in clock ticks
        fields >> field;
    }
    const double start = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - start;
}

// The program's start-up up to the login dialog shown, on the seeded
// folder, as in the program's main; prints the seconds since process start.
int login_child(int argc, char** argv) {
    config::use_base_dir(bench::cache_folder());
    config::create_folders();
    startup::prepare_data();
    ui::Application app(argc, argv);
    ui::style::install_fonts();
    ui::LoginDialog login;
    login.QDialog::show();
    if (!QTest::qWaitForWindowExposed(&login)) {
        return 1;
    }
    std::printf("%.6f\n", seconds_since_process_start());
    return 0;
}

void BM_report_viewer_load(benchmark::State& state) {
    bench::inputs();
    for (auto _ : state) {
        auto* viewer = new ui::ReportViewer(nullptr);
        viewer->show();
        if (!QTest::qWaitForWindowExposed(viewer)) {
            state.SkipWithError("viewer not shown");
        }
        state.counters["rows"] = static_cast<double>(viewer->shown_rows().size());
        delete viewer;
    }
    state.SetLabel("5000 of 1,000,000 reports, query and table");
}

void BM_report_viewer_display(benchmark::State& state) {
    bench::inputs();
    const std::vector<database::ReportRow> rows = database::get_all_reports(5000);
    auto* viewer = new ui::ReportViewer(nullptr);
    viewer->show();
    if (!QTest::qWaitForWindowExposed(viewer)) {
        state.SkipWithError("viewer not shown");
    }
    for (auto _ : state) {
        viewer->display_reports(rows);
        QCoreApplication::processEvents();
    }
    delete viewer;
    state.SetLabel("5000 rows into the table");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 2 && std::strcmp(argv[1], "--login-child") == 0) {
        return login_child(argc, argv);
    }
    bench::use_seeded_folder();
    // The first start of a folder asks for the administrator's password
    // unless settings.ini gives it.
    std::ofstream(bench::cache_folder() / "settings.ini") << "INITIAL_ADMIN_PASSWORD=bench\n";
    config::use_base_dir(bench::cache_folder());
    ui::Application app(argc, argv);
    ui::style::install_fonts();
    benchmark::RegisterBenchmark("report_viewer/load", BM_report_viewer_load)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("report_viewer/display_reports", BM_report_viewer_display)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> seconds;
    for (int i = 0; i < 5; ++i) {
        const std::string command = std::string("'") + argv[0] + "' --login-child";
        FILE* child = popen(command.c_str(), "r");
        double s = 0.0;
        if (child && std::fscanf(child, "%lf", &s) == 1) {
            seconds.push_back(s);
        }
        if (child) {
            pclose(child);
        }
    }
    if (!seconds.empty()) {
        std::sort(seconds.begin(), seconds.end());
        std::printf("\nStart to login dialog shown (process start, start-up steps on the "
                    "database of 1,000,000 reports, dialog exposed): median %.0f ms of %zu runs\n",
                    1000.0 * seconds[seconds.size() / 2], seconds.size());
    }
    return 0;
}
