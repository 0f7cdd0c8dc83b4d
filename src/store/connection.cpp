// Connection and schema.

#include "store/database.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

#include <filesystem>

namespace database {

namespace {

constexpr const char* AREAS_TABLE = R"(CREATE TABLE IF NOT EXISTS areas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    area_name TEXT NOT NULL UNIQUE,
    created_at TEXT NOT NULL
))";

constexpr const char* PROJECT_ITEMS_TABLE = R"(CREATE TABLE IF NOT EXISTS project_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    main TEXT NOT NULL,
    submain1 TEXT NOT NULL,
    submain2 TEXT NOT NULL,
    description1 TEXT NOT NULL UNIQUE,
    description2 TEXT,
    unit TEXT NOT NULL,
    contract_no TEXT NOT NULL
))";

constexpr const char* DAILY_REPORTS_TABLE = R"(CREATE TABLE IF NOT EXISTS daily_reports (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    report_date TEXT NOT NULL,
    area TEXT,
    main TEXT NOT NULL,
    submain1 TEXT NOT NULL,
    submain2 TEXT NOT NULL,
    description1 TEXT NOT NULL,
    description2 TEXT,
    unit TEXT NOT NULL,
    quantity REAL NOT NULL,
    contract_no TEXT NOT NULL,
    user_id TEXT NOT NULL,
    register_time TEXT NOT NULL,
    remark TEXT
))";

constexpr const char* MEETING_REPORTS_TABLE = R"(CREATE TABLE IF NOT EXISTS meeting_reports (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    meeting_number TEXT NOT NULL UNIQUE,
    area TEXT NOT NULL,
    report_date TEXT NOT NULL,
    previous_date TEXT NOT NULL,
    edit_number TEXT NOT NULL,
    created_at TEXT NOT NULL,
    user_id TEXT NOT NULL
))";

constexpr const char* USERS_TABLE = R"(CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    username TEXT NOT NULL UNIQUE,
    password TEXT NOT NULL,
    full_name TEXT NOT NULL,
    user_level INTEGER NOT NULL DEFAULT 1,
    is_active INTEGER DEFAULT 1,
    created_at TEXT NOT NULL
))";

// The contract quantity of a catalogue description, in the catalogue's unit;
// replaced together with the catalogue.
constexpr const char* CONTRACT_QUANTITIES_TABLE = R"(CREATE TABLE IF NOT EXISTS contract_quantities (
    description1 TEXT PRIMARY KEY,
    contract_quantity REAL NOT NULL
))";

}  // namespace

namespace {
int busy_timeout_ms = 5000;
}

void set_busy_timeout(std::chrono::milliseconds timeout) {
    busy_timeout_ms = static_cast<int>(timeout.count());
}

SQLite::Database get_connection() {
    const std::filesystem::path& db_path = config::paths().DB_PATH;
    std::filesystem::create_directories(db_path.parent_path());
    SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Another connection (the program and the tool at once) waits instead of
    // failing at once with "database is locked".
    db.setBusyTimeout(busy_timeout_ms);
    return db;
}

void create_tables() {
    SQLite::Database db = get_connection();
    for (const char* sql : {AREAS_TABLE, PROJECT_ITEMS_TABLE, DAILY_REPORTS_TABLE,
                            MEETING_REPORTS_TABLE, USERS_TABLE, CONTRACT_QUANTITIES_TABLE}) {
        db.exec(sql);
    }
}

void create_users_table() {
    SQLite::Database db = get_connection();
    db.exec(USERS_TABLE);
}

}  // namespace database
