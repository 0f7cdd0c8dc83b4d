// The site diary's stored form is fixed: the tables' definitions that
// existing project files and servers hold, and the history's text of a day,
// which existing history rows keep. Both are compared with copies taken
// when they were written by hand.

#include "store/site_diary.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace database;

namespace {

// Each entry is compared as one whole string, so spaces, line breaks and column order count as
// much as the names. CREATE TABLE IF NOT EXISTS leaves a table that is already there untouched: an
// edited definition would shape new databases only, and old ones would keep these columns.
const std::vector<std::string> STORED_TABLES = {
    R"(CREATE TABLE IF NOT EXISTS site_days (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL UNIQUE,
    weather_morning TEXT NOT NULL,
    weather_afternoon TEXT NOT NULL,
    temperature_min REAL,
    temperature_max REAL,
    weather_hours_lost REAL NOT NULL,
    notes TEXT NOT NULL,
    written_by TEXT NOT NULL,
    written_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS site_manpower (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    area TEXT,
    trade TEXT NOT NULL,
    company TEXT NOT NULL,
    headcount INTEGER NOT NULL,
    hours REAL NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS site_equipment (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    area TEXT,
    equipment TEXT NOT NULL,
    units INTEGER NOT NULL,
    working_hours REAL NOT NULL,
    idle_hours REAL NOT NULL,
    idle_reason TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS site_materials (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    material TEXT NOT NULL,
    unit TEXT NOT NULL,
    quantity REAL NOT NULL,
    supplier TEXT NOT NULL,
    note TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS site_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    kind TEXT NOT NULL,
    text TEXT NOT NULL,
    hours_lost REAL NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS site_photos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    area TEXT,
    caption TEXT NOT NULL,
    image TEXT NOT NULL,
    added_by TEXT NOT NULL,
    added_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS site_lists (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    list TEXT NOT NULL,
    name TEXT NOT NULL,
    UNIQUE (list, name)
))",
    R"(CREATE TABLE IF NOT EXISTS site_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    action TEXT NOT NULL,
    user_id TEXT NOT NULL,
    changed_at TEXT NOT NULL,
    before_day TEXT,
    after_day TEXT,
    confirmed_closed INTEGER NOT NULL DEFAULT 0
))"};

// These tables repeat a work_date over many rows, so they need an index by name. site_days is not
// in the list because its UNIQUE work_date already gives it one, and site_lists holds no date.
const std::vector<std::string> STORED_INDEXES = {
    "CREATE INDEX IF NOT EXISTS site_manpower_date ON site_manpower (work_date)",
    "CREATE INDEX IF NOT EXISTS site_equipment_date ON site_equipment (work_date)",
    "CREATE INDEX IF NOT EXISTS site_materials_date ON site_materials (work_date)",
    "CREATE INDEX IF NOT EXISTS site_events_date ON site_events (work_date)",
    "CREATE INDEX IF NOT EXISTS site_photos_date ON site_photos (work_date)",
    "CREATE INDEX IF NOT EXISTS site_history_date ON site_history (work_date)"};

// Copies the C strings into std::string so that EXPECT_EQ compares characters. Two const char*
// vectors would be compared by address. No entry may be null.
std::vector<std::string> texts(const std::vector<const char*>& list) {
    return {list.begin(), list.end()};
}

// A day with every kind of value: absent and present optionals, a quote and
// a backslash, fractions, a large count, a negative temperature, the
// writer's fields the history leaves out, and photos with and without bytes.
SiteDiaryDay sample_day() {
    SiteDiaryDay d;
    d.recorded = true;
    // The values are positional and must follow the member order. The lowest temperature is
    // present and the highest absent, so one day covers both forms of an optional.
    d.day = {"2024-02-29",
             "نیمه‌ابری",
             "",
             -3.25,
             std::nullopt,
             1.5,
             "بتن \"C25\" \\ ریخته شد",
             "writer",
             "2024-02-29 17:00:00"};
    // 3000000000 is above 2147483647, so a headcount squeezed into 32 signed bits would change the
    // text. 0.1 has no exact binary form, which makes the text depend on how fractions are
    // printed.
    d.manpower = {{7, "2024-02-29", std::nullopt, "بنا", "پیمانکار اصلی", 12, 8},
                  {8, "2024-02-29", std::string("ناحیه ۱"), "جوشکار", "شرکت الف", 3000000000, 0.1}};
    // The second machine has zeros and an empty reason, which pins how such values are written
    // beside the absent area.
    d.equipment = {{9, "2024-02-29", std::string("ناحیه ۲"), "لودر", 2, 6.5, 1.25, "خرابی"},
                   {10, "2024-02-29", std::nullopt, "غلتک", 0, 0, 0, ""}};
    d.materials = {{11, "2024-02-29", "سیمان", "تن", 12.125, "کارخانه", "بار دوم"}};
    d.events = {{12, "2024-02-29", "توقف کار", "قطع برق", 2.5},
                {13, "2024-02-29", "بازدید", "بازدید مشاور", 0}};
    d.photos = {
        {14, "2024-02-29", std::nullopt, "نمای شمالی", "bytes", "writer", "2024-02-29 17:00:00"},
        {15, "2024-02-29", std::string("ناحیه ۱"), "", "", "", ""}};
    return d;
}

}  // namespace

TEST(SiteDiaryTables, DefinitionsAreTheStoredOnes) {
    // Vector equality checks the length and then each position, so an added, dropped or reordered
    // definition fails as an edited one does.
    EXPECT_EQ(texts(site_diary_table_definitions()), STORED_TABLES);
    EXPECT_EQ(texts(site_diary_index_definitions()), STORED_INDEXES);
}

TEST(SiteDiaryTables, HistoryTextOfADayIsTheStoredOne) {
    // One day a line: the sample day, then a day with nothing recorded.
    std::ifstream stored(DAILY_REPORT_TEST_DATA "/site_history/days_as_stored.txt",
                         std::ios::binary);
    // Stops here when the file cannot be opened. Otherwise both lines would stay empty and the
    // failures below would hide the cause.
    ASSERT_TRUE(stored);
    std::string sample;
    std::string empty;
    // The two reads depend on the order of the lines in the file. getline removes the line feed,
    // so a text that contained one could never match.
    std::getline(stored, sample);
    std::getline(stored, empty);
    EXPECT_EQ(site_day_to_json(sample_day()), sample);
    EXPECT_EQ(site_day_to_json(SiteDiaryDay{}), empty);
}
