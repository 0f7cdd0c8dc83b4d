// The schema.

#include "store/catalogue_search.hpp"
#include "store/database.hpp"
#include "store/corrections.hpp"
#include "store/sign_off.hpp"
#include "store/site_diary.hpp"
#include "store/entry_context.hpp"
#include "store/login_throttle.hpp"
#include "store/project_info.hpp"
#include "store/record_versions.hpp"
#include "store/statements.hpp"
#include "store/store_internal.hpp"

#include <iterator>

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

constexpr const char* TABLES[] = {AREAS_TABLE, PROJECT_ITEMS_TABLE, DAILY_REPORTS_TABLE,
                                  MEETING_REPORTS_TABLE, USERS_TABLE};
// Any fixed number; it names the schema lock among the server's advisory locks.
constexpr long long SCHEMA_LOCK = 0x44524550;
// The contract quantity of a catalogue description, in the catalogue's unit;
// replaced together with the catalogue.
constexpr const char* CONTRACT_QUANTITIES_TABLE =
    R"(CREATE TABLE IF NOT EXISTS contract_quantities (
    description1 TEXT PRIMARY KEY,
    contract_quantity REAL NOT NULL
))";

// Without them both backends read the whole table for the viewer's newest
// rows and for every date range of a document. Each serves its ORDER BY as
// written, in either direction. (The original tables keep their columns;
// only these indexes are added to them.)
constexpr const char* REPORT_INDEXES[] = {
    "CREATE INDEX IF NOT EXISTS daily_reports_by_time ON daily_reports "
    "(report_date, register_time, id)",
    "CREATE INDEX IF NOT EXISTS daily_reports_by_area_time ON daily_reports "
    "(area, report_date, register_time, id)",
};

}  // namespace

void create_tables(sql::Connection& db) {
    // On PostgreSQL only upgrade calls this, inside its transaction; the
    // lock orders two upgrades started at once (DDL there is transactional).
    const bool postgres = db.backend() == sql::Backend::postgresql;
    if (postgres) {
        db.exec("SELECT pg_advisory_xact_lock(" + std::to_string(SCHEMA_LOCK) + ")");
    }
    for (const char* ddl : table_definitions()) {
        db.exec_schema(ddl);
    }
    for (const char* ddl : site_diary_index_definitions()) {
        db.exec_schema(ddl);
    }
    for (const char* index : REPORT_INDEXES) {
        db.exec_schema(index);
    }
    // What a database from before these tables lacks: the days' report
    // numbers and the catalogue's search index. Written only when missing, so
    // an ordinary start takes no write lock on the SQLite file; on
    // PostgreSQL inside the upgrade's transaction.
    if (site_days_unnumbered(db) || catalogue_search_stale(db)) {
        std::optional<sql::Transaction> fill;
        if (!postgres) {
            fill.emplace(db, sql::TransactionBehavior::IMMEDIATE);
        }
        number_site_days(db);
        if (catalogue_search_stale(db)) {
            refresh_catalogue_search(db);
        }
        if (fill) {
            fill->commit();
        }
    }
}

void create_users_table(sql::Connection& db) { db.exec_schema(USERS_TABLE); }

const std::vector<const char*>& table_definitions() {
    // The five tables of the record, then those of later features.
    static const std::vector<const char*> tables = [] {
        std::vector<const char*> all(std::begin(TABLES), std::end(TABLES));
        for (const char* ddl : correction_table_definitions()) {
            all.push_back(ddl);
        }
        all.push_back(CONTRACT_QUANTITIES_TABLE);
        for (const char* ddl : site_diary_table_definitions()) {
            all.push_back(ddl);
        }
        all.push_back(entry_context_table_definition());
        all.push_back(minutes_coverage_definition());
        all.push_back(login_failures_table_definition());
        all.push_back(site_report_numbers_definition());
        all.push_back(project_info_table_definition());
        all.push_back(catalogue_search_definition());
        for (const char* ddl : record_versions::table_definitions()) {
            all.push_back(ddl);
        }
        for (const char* ddl : statement_table_definitions()) {
            all.push_back(ddl);
        }
        for (const char* ddl : sign_off_table_definitions()) {
            all.push_back(ddl);
        }
        return all;
    }();
    return tables;
}

}  // namespace database
