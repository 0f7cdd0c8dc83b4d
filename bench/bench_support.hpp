#pragma once
// What the benchmarks share: the seeded program folder, the sqlite3 shell
// as a yardstick, and measuring the peak resident size of one step.

#include "store/records.hpp"
#include "store/session.hpp"

#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The data size every benchmark works on: 1,000,000 reports, or as many as
// DAILY_REPORT_BENCH_REPORTS says (a quicker run on a busy machine).
long seed_reports();
inline const long SEED_REPORTS = seed_reports();
inline constexpr long SEED_ITEMS = 10'000;
inline constexpr long SEED_AREAS = 200;

// Points the configuration at the cached program folder, seeding it first
// with daily-report-tool when it is not there yet (a few seconds, once).
// The cache lies under $XDG_CACHE_HOME, or /tmp when that is unset.
void use_seeded_folder();
std::filesystem::path cache_folder();
// A session on the project of the program folder the configuration points at
// (opened again when the configuration moves to another folder).
database::Session& session();

// Inputs taken from the seeded data, loaded once per process.
struct Inputs {
    std::string area;        // the largest area
    std::string first_date;  // stored dates of the whole range
    std::string last_date;
    std::string month_start;  // one Jalali month, stored form
    std::string month_end;
    std::string previous_date;  // cut-off of the minutes' previous quantities
    std::string description1;   // an item with reports
    std::string submain2;
    std::vector<database::ProjectItem> catalogue;
    std::filesystem::path workbook;  // the catalogue as a 10,000-row workbook
};
const Inputs& inputs();

// Runs a program (found on PATH) with its standard output into
// `stdout_file` (inherited when null) and waits for it; its exit status, and
// its resource use in `usage` when given.
int run_process(const std::vector<std::string>& argv, const char* stdout_file,
                rusage* usage = nullptr);

// SQL text literal.
std::string literal(const std::string& text);

// The sqlite3 shell running `sql` on the database file, rows to /dev/null
// (the whole process: start, open, run, print): wall time and CPU time
// (user + system) in seconds.
struct ShellTime {
    double wall = 0.0;
    double cpu = 0.0;
};
ShellTime shell_time(const std::string& sql);

// The same store on PostgreSQL, when DAILY_REPORT_BENCH_DATABASE_URL names
// a database: a program folder whose settings.ini points there, the seeded
// project migrated into it on first use (an empty path without the variable).
std::filesystem::path postgres_folder();
// psql running `sql` on that database, rows to /dev/null (the whole process).
ShellTime psql_time(const std::string& sql);

// Runs a step in a fresh child process and returns the child's peak
// resident size (VmHWM) in MiB. The child is this program run with
// "--peak-rss NAME"; `peak_rss_child` runs the step there and prints it.
double peak_rss_mib(const std::string& name, const char* self);
// The document writers streaming every report from PostgreSQL (steps run by
// run_in_child; empty without DAILY_REPORT_BENCH_DATABASE_URL).
std::vector<std::string> postgres_document_steps();
// The same child run, with the step's own wall and CPU time in seconds.
struct ChildRun {
    double peak_mib = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
};
ChildRun run_in_child(const std::string& name, const char* self);
using PeakStep = std::function<void()>;
std::map<std::string, PeakStep>& peak_steps();
int peak_rss_child(const std::string& name);

}  // namespace bench
