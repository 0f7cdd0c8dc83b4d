// daily_report_site_bench: the site diary at a year's size (365 days, 30
// manpower rows, 15 machines and 5 photos of 1600 x 1200 a day): building
// the daily site report's record of one date and the year's summary, with
// the peak resident size of the process that only reads. On SQLite, and on
// PostgreSQL when DAILY_REPORT_BENCH_DATABASE_URL names an empty database
// (or one this benchmark filled before).
//
// The year is written once into a program folder under the cache folder
// (sqlite) or into the given database, by a child run of this program
// ("--seed FOLDER"), so that the measured process never held it.

#include "app/core/config.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "store/site_diary.hpp"
#include "documents/formats/site_photo.hpp"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A session on the project of the program folder the configuration points at.
database::Session session() {
    return database::Session(database::Project::sqlite(config::paths().DB_PATH));
}

// Changing this count changes the seeded range, the chunking, the check for a finished seed and
// the day read by the report benchmark, so a database filled with another count no longer fits.
constexpr int DAYS = 365;
constexpr int MANPOWER_ROWS = 30;
constexpr int MACHINES = 15;
constexpr int PHOTOS = 5;
// Must stay the same day as date_of(0), since the summary is asked from this date while the rows
// are written from that function.
constexpr const char* FIRST_DATE = "2024-03-20";  // 1403/01/01

// Turns a day number into a date by letting mktime carry an overlong day of the month: day 12
// makes 32 March, which becomes 2024-04-01. Month 2 is March and year 124 is 2024. Starting at
// noon keeps an hour's summer-time shift from moving the date.
std::string date_of(int day) {
    const std::tm start{0, 0, 12, 20, 2, 124, 0, 0, 0, 0, nullptr};
    std::tm t = start;
    t.tm_mday += day;
    std::mktime(&t);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &t);
    return text;
}

// With 365 days the last number is 364, which gives 2025-03-19.
std::string last_date() { return date_of(DAYS - 1); }

fs::path cache_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    return fs::path(cache ? cache : "/tmp") / "daily-report-site-bench";
}

// An unset variable becomes an empty string, which main takes as "no PostgreSQL run".
std::string database_url() {
    const char* url = std::getenv("DAILY_REPORT_BENCH_DATABASE_URL");
    return url ? url : "";
}

// The year of diary, written in chunks of a month so that the seeding
// child stays small too.
void seed(const fs::path& folder) {
    config::use_base_dir(folder);
    config::create_folders();
    session().project().create_tables();
    {
        sql::Connection db = session().connect();
        sql::Statement st(db, "SELECT COUNT(*) FROM site_days");
        st.executeStep();
        if (st.getColumn(0).getInt64() >= DAYS) {
            return;
        }
    }
    std::array<std::string, PHOTOS> images;
    for (int p = 0; p < PHOTOS; ++p) {
        images[static_cast<std::size_t>(p)] = site_photo::stored_jpeg(site_photo::generated_photo(
            QSize(1600, 1200), 3 + p, QStringLiteral("عکس %1").arg(p + 1)));
    }
    for (int first = 0; first < DAYS; first += 30) {
        std::vector<database::SiteDiaryDay> days;
        for (int d = first; d < std::min(DAYS, first + 30); ++d) {
            database::SiteDiaryDay day;
            const std::string date = date_of(d);
            day.day.work_date = date;
            day.day.weather_morning = "صاف";
            day.day.weather_afternoon = d % 9 == 0 ? "بارانی" : "صاف";
            day.day.temperature_min = 5;
            day.day.temperature_max = 18;
            day.day.weather_hours_lost = d % 9 == 0 ? 3 : 0;
            for (int m = 0; m < MANPOWER_ROWS; ++m) {
                day.manpower.push_back({0, date, std::nullopt, "تخصص " + std::to_string(m % 12),
                                        "شرکت " + std::to_string(m % 5), 1 + (d + m) % 9, 8});
            }
            for (int e = 0; e < MACHINES; ++e) {
                day.equipment.push_back({0, date, std::nullopt, "ماشین " + std::to_string(e),
                                         1 + e % 2, 6, 2, "تعمیر"});
            }
            day.materials.push_back({0, date, "سیمان", "تن", 12.5, "کارخانه", ""});
            day.events.push_back({0, date, "بازدید", "بازدید مشاور", 0});
            for (int p = 0; p < PHOTOS; ++p) {
                day.photos.push_back({0, date, std::nullopt, "عکس " + std::to_string(p + 1),
                                      images[static_cast<std::size_t>(p)], "", ""});
            }
            days.push_back(std::move(day));
        }
        sql::Connection db = session().connect();
        sql::Transaction tx(db);
        database::insert_site_days(db, days, "bench");
        tx.commit();
    }
}

// Called by main before seeding and again on registration; both calls give the same path, so the
// child writes where the benchmarks later read.
fs::path folder_for(const std::string& backend) {
    const fs::path folder = cache_folder() / backend;
    fs::create_directories(folder);
    if (backend == "pg") {
        // Opening the stream empties the old file, so the folder carries the URL of the present
        // run.
        std::ofstream(folder / "settings.ini") << "DATABASE_URL=" << database_url() << "\n";
    }
    return folder;
}

// On Linux ru_maxrss is in KiB, so 204800 gives 200 MiB. It is the highest value since the process
// began and never falls, so a later benchmark's figure includes what earlier ones reached.
double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void register_backend(const std::string& backend) {
    const fs::path folder = folder_for(backend);
    benchmark::RegisterBenchmark(
        ("site_" + backend + "/day_report").c_str(),
        [folder](benchmark::State& state) {
            config::use_base_dir(folder);
            std::size_t photos = 0;
            for (auto _ : state) {
                const database::SiteDayReport r =
                    session().diary().get_site_day_report(date_of(DAYS / 2));
                photos = r.diary.photos.size();
            }
            state.counters["photos"] = static_cast<double>(photos);
            state.counters["peak_rss_mib"] = peak_rss_mib();
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(
        ("site_" + backend + "/year_summary").c_str(),
        [folder](benchmark::State& state) {
            config::use_base_dir(folder);
            std::int64_t days = 0;
            for (auto _ : state) {
                days = session().diary().get_site_summary(FIRST_DATE, last_date()).recorded_days;
            }
            state.counters["days"] = static_cast<double>(days);
            state.counters["peak_rss_mib"] = peak_rss_mib();
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--seed") {
        // Set before the application object, because Qt chooses its platform while constructing
        // it; the child then needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);  // the photos are drawn and encoded by Qt
        seed(argv[2]);
        return 0;
    }
    std::vector<std::string> backends = {"sqlite"};
    if (!database_url().empty()) {
        backends.push_back("pg");
    }
    for (const std::string& backend : backends) {
        const fs::path folder = folder_for(backend);
        std::cerr << "seeding the year of diary in " << folder << " (once) ..." << std::endl;
        const std::string command =
            "'" + fs::absolute(argv[0]).string() + "' --seed '" + folder.string() + "'";
        // std::system waits for the child, so the year is written before the benchmarks on it are
        // registered. The child's memory does not enter RUSAGE_SELF of this process.
        if (std::system(command.c_str()) != 0) {
            std::cerr << "seeding failed" << std::endl;
            return 1;
        }
        register_backend(backend);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout << "peak resident size of this (reading) process: " << peak_rss_mib() << " MiB"
              << std::endl;
    return 0;
}
