/*
 * Prepares the data the benchmarks work on and measures the outside programs and child processes
 * they are compared with. Seeding comes first: inputs() points the configuration at the cached
 * folder, and session() and shell_time() then follow whatever folder is configured. The seeding
 * tool, the sqlite3 shell, psql and the peak-memory children are all started through
 * run_process(), which also hands back their resource use. A memory measurement crosses two
 * processes: run_in_child() starts this program again, peak_rss_child() runs the step there and
 * prints three numbers, and the parent reads them back from a file.
 */
#include "bench_support.hpp"

#include "app/core/config.hpp"
#include "app/startup/startup.hpp"
#include "calendar/date_utils.hpp"
#include "store/database.hpp"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <stdexcept>

// POSIX leaves this declaration to the program. It is passed on so that children get the same
// environment, PATH included.
extern char** environ;

namespace bench {
namespace fs = std::filesystem;

// Throws only when the program cannot be started; a failing exit status is returned for the caller
// to check. `argv` must hold at least the program name.
int run_process(const std::vector<std::string>& argv, const char* stdout_file, rusage* usage) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        // posix_spawnp wants non-const pointers. They borrow the text of `argv`, which outlives
        // the call.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    // The argument array has to end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdout_file) {
        // The file is opened in the child as descriptor 1, emptied if it exists, so this process
        // keeps its own output.
        posix_spawn_file_actions_addopen(&actions, 1, stdout_file, O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    int status = 0;
    rusage ru{};
    // Unlike getrusage(RUSAGE_CHILDREN), which adds up all children waited for so far, wait4
    // reports the use of this one child.
    wait4(pid, &status, 0, &ru);
    if (usage) {
        *usage = ru;
    }
    // A child ended by a signal has no exit status and gives -1, so a test against 0 catches it
    // too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

std::string stored(const char* jalali) { return date_utils::to_gregorian(jalali); }

// Writes the headings in row 0 and one item per row from row 1. The order of `cells` must match
// `headers`, since only the position ties a value to its column.
void write_workbook(const fs::path& file, const std::vector<database::ProjectItem>& items) {
    lxw_workbook* wb = workbook_new(file.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Project Items");
    const char* headers[] = {"Main",         "Submain1", "Submain2",   "Description1",
                             "Description2", "Unit",     "Contract_No"};
    for (lxw_col_t c = 0; c < 7; ++c) {
        worksheet_write_string(ws, 0, c, headers[c], nullptr);
    }
    lxw_row_t row = 1;
    for (const database::ProjectItem& it : items) {
        const std::string* cells[] = {&it.main,         &it.submain1,     &it.submain2,
                                      &it.description1, &it.description2, &it.unit,
                                      &it.contract_no};
        for (lxw_col_t c = 0; c < 7; ++c) {
            worksheet_write_string(ws, row, c, cells[c]->c_str(), nullptr);
        }
        ++row;
    }
    // Closing is what writes the file and frees the workbook, so write errors show up here.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

// Runs during static initialisation, to set SEED_REPORTS. An unset or empty variable gives the
// default, and text that is not a number gives 0.
long seed_reports() {
    const char* given = std::getenv("DAILY_REPORT_BENCH_REPORTS");
    return given && *given ? std::atol(given) : 1'000'000;
}

fs::path cache_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const fs::path root = cache && *cache ? fs::path(cache) : fs::path("/tmp");
    // The sizes are part of the name, so a run with another report count gets its own folder
    // instead of reusing the wrong data. The "seed1" must stay in step with the --seed argument
    // below.
    return root / "daily-report-bench" /
           ("reports" + std::to_string(SEED_REPORTS) + "-items" + std::to_string(SEED_ITEMS) +
            "-areas" + std::to_string(SEED_AREAS) + "-seed1");
}

void use_seeded_folder() {
    const fs::path folder = cache_folder();
    const fs::path done = folder / "seed-complete";
    // The marker is written last. A seeding that was interrupted leaves none, and the next run
    // clears the folder and starts over.
    if (!fs::exists(done)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::cerr << "seeding " << folder.string() << " (once) ..." << std::endl;
        const fs::path tool = config::get_base_path() / "daily-report-tool";
        const int rc =
            run_process({tool.string(), "--folder", folder.string(), "seed", "--reports",
                         std::to_string(SEED_REPORTS), "--items", std::to_string(SEED_ITEMS),
                         "--areas", std::to_string(SEED_AREAS), "--seed", "1"},
                        "/dev/null");
        if (rc != 0) {
            throw std::runtime_error("seeding failed");
        }
        std::ofstream(done) << "ok\n";
    }
    config::use_base_dir(folder);
}

// Keeps one session and replaces it when the base folder differs from the one it was opened for.
// Replacing destroys the old session, so call this again after a folder change instead of holding
// on to the reference.
database::Session& session() {
    static std::filesystem::path folder;
    static std::optional<database::Session> current;
    if (!current || folder != config::paths().BASE_DIR) {
        folder = config::paths().BASE_DIR;
        current.emplace(startup::open_project());
    }
    return *current;
}

const Inputs& inputs() {
    // The initialiser runs on the first call only. Later calls do not move the configuration back
    // to the seeded folder.
    static const Inputs in = [] {
        use_seeded_folder();
        Inputs in;
        in.area = bench::session().areas().get_all_areas().front();
        sql::Database db = bench::session().connect();
        sql::Statement range(db, "SELECT MIN(report_date), MAX(report_date) FROM daily_reports");
        range.executeStep();
        in.first_date = range.getColumn(0).getString();
        in.last_date = range.getColumn(1).getString();
        // The month is 23 August to 22 September 2023, and the cut-off is the day before it, so no
        // report falls in both the previous and the period quantities.
        in.month_start = stored("1402-06-01");
        in.month_end = stored("1402-06-31");
        in.previous_date = stored("1402-05-31");
        // Taken from a real report, so the queries by description and by submain2 have something
        // to find.
        sql::Statement one(db, "SELECT description1, submain2 FROM daily_reports WHERE id = 1");
        one.executeStep();
        in.description1 = one.getColumn(0).getString();
        in.submain2 = one.getColumn(1).getString();
        sql::Statement items(db,
                             "SELECT main, submain1, submain2, description1, description2, "
                             "unit, contract_no FROM project_items ORDER BY id");
        while (items.executeStep()) {
            database::ProjectItem it;
            // The pointers follow the column order of the SELECT, so column c fills fields[c].
            std::string* fields[] = {&it.main,         &it.submain1,     &it.submain2,
                                     &it.description1, &it.description2, &it.unit,
                                     &it.contract_no};
            for (int c = 0; c < 7; ++c) {
                *fields[c] = items.getColumn(c).getString();
            }
            in.catalogue.push_back(std::move(it));
        }
        in.workbook = cache_folder() / "catalogue-10000.xlsx";
        // Written once and then reused. It lies inside the cache folder, so it goes away when that
        // folder is seeded again.
        if (!fs::exists(in.workbook)) {
            write_workbook(in.workbook, in.catalogue);
        }
        return in;
    }();
    return in;
}

// Doubles each single quote, as SQL requires: it's becomes 'it''s'.
std::string literal(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        q += c;
        if (c == '\'') {
            q += '\'';
        }
    }
    return q + "'";
}

// The clock spans the whole life of the process. The path comes from the configuration at the time
// of the call, so a folder with an SQLite database must be configured.
ShellTime shell_time(const std::string& sql) {
    const auto start = std::chrono::steady_clock::now();
    rusage usage{};
    const int rc = run_process({"sqlite3", "-readonly", config::paths().DB_PATH.string(), sql},
                               "/dev/null", &usage);
    ShellTime t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& tv) {
        // 2 s and 500,000 microseconds give 2.5.
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (rc != 0) {
        throw std::runtime_error("sqlite3 failed on: " + sql);
    }
    return t;
}

namespace {
std::string bench_database_url() {
    const char* url = std::getenv("DAILY_REPORT_BENCH_DATABASE_URL");
    return url ? url : "";
}

ShellTime timed_process(const std::vector<std::string>& argv) {
    const auto start = std::chrono::steady_clock::now();
    rusage usage{};
    const int rc = run_process(argv, "/dev/null", &usage);
    ShellTime t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (rc != 0) {
        // Names the last argument as the statement, so callers must put the SQL last.
        throw std::runtime_error(argv[0] + " failed on: " + argv.back());
    }
    return t;
}
}  // namespace

// Seeds the SQLite project first because the migration copies from it. The configuration still
// points at that project on return; the caller switches to the returned folder.
fs::path postgres_folder() {
    const std::string url = bench_database_url();
    if (url.empty()) {
        return {};
    }
    use_seeded_folder();
    const fs::path folder = cache_folder() / "postgres";
    fs::create_directories(folder);
    {
        sql::Connection db = sql::Connection::open_postgresql(url);
        // Migrates only when no table is reported as occupied, so later runs reuse the data
        // already there.
        if (database::occupied_tables(db).empty()) {
            std::cerr << "migrating the seeded project to PostgreSQL (once) ..." << std::endl;
            const fs::path tool = config::get_base_path() / "daily-report-tool";
            if (run_process(
                    {tool.string(), "--folder", cache_folder().string(), "migrate", "--to", url},
                    "/dev/null") != 0) {
                throw std::runtime_error("migrating the seeded project failed");
            }
        }
        // The owner's upgrade of that database: its PostgreSQL indexes.
        database::upgrade(db);
        // Refreshes the planner's statistics, which a freshly filled table may not have yet.
        db.exec("ANALYZE");
    }
    // Rewritten on each call, so the folder follows the current value of the variable.
    std::ofstream(folder / "settings.ini") << "DATABASE_URL=" << url << "\n";
    return folder;
}

ShellTime psql_time(const std::string& sql) {
    // -X ignores the user's psqlrc. -A and -t drop alignment and headings, so the output is plain
    // rows like those of the sqlite3 shell.
    return timed_process({"psql", "-X", "-q", "-A", "-t", "-d", bench_database_url(), "-c", sql});
}

// Built on first use, whichever caller comes first. The child is a new process, so a step must be
// registered there too before it is looked up.
std::map<std::string, PeakStep>& peak_steps() {
    static std::map<std::string, PeakStep> steps;
    return steps;
}

// Each run overwrites the same report file, so children must run one after another.
ChildRun run_in_child(const std::string& name, const char* self) {
    const fs::path report = cache_folder() / "out" / "peak-rss.txt";
    fs::create_directories(report.parent_path());
    const int rc = run_process({self, "--peak-rss", name}, report.c_str());
    if (rc != 0) {
        throw std::runtime_error("peak-rss child failed: " + name);
    }
    double kib = 0.0;
    ChildRun run;
    // The order must match what peak_rss_child() prints: KiB, wall, CPU. A peak of 204800 KiB
    // becomes 200 MiB.
    std::ifstream(report) >> kib >> run.wall >> run.cpu;
    run.peak_mib = kib / 1024.0;
    return run;
}

double peak_rss_mib(const std::string& name, const char* self) {
    return run_in_child(name, self).peak_mib;
}

// The result serves as the exit status: 0 when the figures were printed, 1 when no peak was found,
// 2 for an unknown step.
int peak_rss_child(const std::string& name) {
    const auto it = peak_steps().find(name);
    if (it == peak_steps().end()) {
        return 2;
    }
    // Started after the lookup, so process start-up is left out, unlike in the shell timings.
    const auto wall_start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    it->second();
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    // The high-water mark of this process image. getrusage's ru_maxrss would
    // not do: Linux carries the spawning parent's peak across exec into it.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches only at the start of the line. The label is six characters long, and stol skips
        // the blanks after it and stops at the unit: "VmHWM:  204800 kB" gives 204800.
        if (line.rfind("VmHWM:", 0) == 0) {
            std::cout << std::stol(line.substr(6)) << " " << wall << " " << cpu
                      << std::endl;  // KiB, s, s
            return 0;
        }
    }
    return 1;
}

}  // namespace bench
