// daily_report_ui_bench: the report viewer loading 5000 rows from the seeded
// database, the window thread's event-loop latency while a 50,000-row PDF is
// written in the background, and the time from a process start to the login
// dialog shown.

#include "../bench_support.hpp"

#include "app/core/config.hpp"
#include "app/startup/startup.hpp"
#include "documents/reports/report_generator.hpp"
#include "store/database.hpp"
#include "ui/support/application.hpp"
#include "ui/support/background_work.hpp"
#include "ui/accounts/login.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/support/style.hpp"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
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
    // The second field is the program name in parentheses and may itself hold spaces or
    // parentheses, so the split starts after the last ')'. Skipping that and the blank after it
    // puts the first word read at field 3, which is why the loop counts from 3.
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) {  // field 22 is starttime, in clock ticks
        fields >> field;
    }
    // The ticks count from boot, so dividing by ticks per second gives seconds on the same scale
    // as CLOCK_BOOTTIME. With 100 ticks per second, a start of 12345 is 123.45 s, and a clock at
    // 124.00 s gives 0.55 s.
    const double start = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - start;
}

// The program's start-up up to the login dialog shown, on the seeded
// folder, as in the program's main; prints the seconds since process start.
int login_child(int argc, char** argv) {
    // This runs in a process of its own and inherits no configuration from the parent, so the
    // folder is set again. It comes before create_folders, which creates the folders under the
    // paths in force.
    config::use_base_dir(bench::cache_folder());
    config::create_folders();
    startup::prepare_data(bench::session());
    ui::Application app(argc, argv);
    ui::style::install_fonts();
    ui::LoginDialog login;
    // The qualified call runs QDialog's own show, whatever LoginDialog may declare under that
    // name.
    login.QDialog::show();
    if (!QTest::qWaitForWindowExposed(&login)) {
        return 1;
    }
    // The parent reads the first number on standard output, so nothing else may be printed there
    // before it. A dialog that is not exposed returns 1 without a number, and the parent leaves
    // that run out.
    std::printf("%.6f\n", seconds_since_process_start());
    return 0;
}

// Times the whole life of a viewer: construction, showing, the wait until it is exposed, and
// deletion, since all of these stand inside the loop. The inputs call stays outside so that its
// cost is not counted.
void BM_report_viewer_load(benchmark::State& state) {
    bench::inputs();
    for (auto _ : state) {
        auto* viewer = new ui::ReportViewer(bench::session(), nullptr);
        viewer->show();
        if (!QTest::qWaitForWindowExposed(viewer)) {
            state.SkipWithError("viewer not shown");
        }
        state.counters["rows"] = static_cast<double>(viewer->shown_rows().size());
        delete viewer;
    }
    state.SetLabel("5000 of 1,000,000 reports, query and table");
}

// Times only the filling of the table: the rows are fetched and the viewer is shown before the
// loop, and the same viewer is refilled on each pass.
void BM_report_viewer_display(benchmark::State& state) {
    bench::inputs();
    const std::vector<database::ReportRow> rows = bench::session().reports().get_all_reports(5000);
    auto* viewer = new ui::ReportViewer(bench::session(), nullptr);
    viewer->show();
    if (!QTest::qWaitForWindowExposed(viewer)) {
        state.SkipWithError("viewer not shown");
    }
    for (auto _ : state) {
        viewer->display_reports(rows);
        // Handles the events the refill has posted, so their cost falls into the same timed pass.
        QCoreApplication::processEvents();
    }
    delete viewer;
    state.SetLabel("5000 rows into the table");
}

// The gaps between the ticks of a 5 ms timer on the window thread while the
// worker writes a 50,000-row PDF under the progress dialog: how long the
// window may go without answering. The target is 100 ms at most.
void BM_event_loop_latency_writing_pdf(benchmark::State& state) {
    const std::vector<database::ReportRow> rows =
        bench::session().reports().get_all_reports(50'000);
    // Done ahead of the loop so that this set-up is not measured as part of a gap.
    report_generator::font_setup();
    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / "daily_report_ui_bench_latency.pdf";
    QWidget window;
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("window not shown");
        return;
    }
    std::vector<double> gaps_ms;
    for (auto _ : state) {
        // The figures after the loop describe the last pass only.
        gaps_ms.clear();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        // The timer belongs to the window thread and fires only when that thread's event loop gets
        // a turn. A thread held for 80 ms therefore shows as one gap of about 80 ms instead of 5
        // ms.
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gaps_ms.push_back(static_cast<double>(now - last) / 1e6);
            last = now;
        });
        tick.start();
        // The worker's function captures the rows and the target by reference, so both must
        // outlive the call. They are declared outside the loop and do.
        ui::run_with_progress(&window, QStringLiteral("⏳ در حال ساختن گزارش \u2066PDF\u2069..."),
                              [&](ui::Work& work) {
                                  work.progress(0, static_cast<std::int64_t>(rows.size()));
                                  report_generator::generate_pdf_report(rows, "1399-01-01",
                                                                        "1403-12-29", target);
                              });
        tick.stop();
        // Adds the stretch from the last tick to the end of the work. Without it a block at the
        // very end would go unseen, and a run with no tick would leave the list empty.
        gaps_ms.push_back(static_cast<double>(clock.nsecsElapsed() - last) / 1e6);
    }
    std::filesystem::remove(target);
    std::vector<double> sorted = gaps_ms;
    std::sort(sorted.begin(), sorted.end());
    const double max_gap = sorted.empty() ? 0.0 : sorted.back();
    // The index stays below the size for any non-empty list. With 200 gaps it is 198, the second
    // largest; with 100 or fewer it is the last one, so p99 equals the maximum.
    const double p99 = sorted.empty() ? 0.0 : sorted[sorted.size() * 99 / 100];
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["ticks"] = static_cast<double>(gaps_ms.size());
    state.counters["max_gap_ms"] = max_gap;
    state.counters["p99_gap_ms"] = p99;
    state.SetLabel("PDF of 50,000 rows on the worker; gap target <= 100 ms");
    std::printf(
        "Event-loop latency while a %zu-row PDF is written: max gap %.1f ms, p99 %.1f ms "
        "over %zu ticks (target: max <= 100 ms)\n",
        rows.size(), max_gap, p99, gaps_ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is built, so this must come first. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The child branches off before the folder is seeded and the benchmarks are registered, so its
    // measured time holds neither.
    if (argc == 2 && std::strcmp(argv[1], "--login-child") == 0) {
        return login_child(argc, argv);
    }
    bench::use_seeded_folder();
    // The first start of a folder asks for the administrator's password
    // unless settings.ini gives it.
    std::ofstream(bench::cache_folder() / "settings.ini") << "INITIAL_ADMIN_PASSWORD=bench\n";
    // Comes after settings.ini is written, because this call also recomputes the settings. The
    // temporary stream above is closed at the end of its statement, so the line is already in the
    // file.
    config::use_base_dir(bench::cache_folder());
    ui::Application app(argc, argv);
    ui::style::install_fonts();
    // Five repetitions of a single pass each; only the aggregates over them, such as the mean and
    // median, are reported.
    benchmark::RegisterBenchmark("report_viewer/load", BM_report_viewer_load)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("report_viewer/display_reports", BM_report_viewer_display)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Without repetitions the latency line is printed once, for one PDF.
    benchmark::RegisterBenchmark("window/event_loop_latency_pdf_50000",
                                 BM_event_loop_latency_writing_pdf)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> seconds;
    for (int i = 0; i < 5; ++i) {
        // The program starts itself again through the shell; the quotes keep a path with spaces in
        // one piece.
        const std::string command = std::string("'") + argv[0] + "' --login-child";
        FILE* child = popen(command.c_str(), "r");
        double s = 0.0;
        if (child && std::fscanf(child, "%lf", &s) == 1) {
            seconds.push_back(s);
        }
        // pclose waits for the child to end, so the starts follow one another and do not compete
        // for the machine.
        if (child) {
            pclose(child);
        }
    }
    if (!seconds.empty()) {
        std::sort(seconds.begin(), seconds.end());
        // The middle of the sorted times: index 2 of five runs. With four it is also index 2, the
        // upper of the two middle ones.
        std::printf(
            "\nStart to login dialog shown (process start, start-up steps on the "
            "database of 1,000,000 reports, dialog exposed): median %.0f ms of %zu runs\n",
            1000.0 * seconds[seconds.size() / 2], seconds.size());
    }
    return 0;
}
