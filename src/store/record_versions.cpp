// The versions of diary days and daily reports.

#include "store/record_versions.hpp"

#include "store/store_internal.hpp"

#include <string>

namespace database::record_versions {

namespace {

// The key is a plain number with no reference to the report's own table, so deleting a report
// leaves its counter row in place.
constexpr const char* REPORT_VERSIONS_TABLE = R"(CREATE TABLE IF NOT EXISTS report_versions (
    report_id INTEGER PRIMARY KEY,
    version INTEGER NOT NULL
))";

constexpr const char* SITE_DAY_VERSIONS_TABLE = R"(CREATE TABLE IF NOT EXISTS site_day_versions (
    work_date TEXT PRIMARY KEY,
    version INTEGER NOT NULL
))";

// Runs a query whose answer is one number, for the plain reads and for the upserts below alike.
// The value is taken before the loop because stepping on leaves the row behind.
std::int64_t single(sql::Statement& st) {
    if (!st.executeStep()) {
        // No row means the record has no counter yet, which the readers report as version 0.
        return 0;
    }
    const std::int64_t value = st.getColumn(0).getInt64();
    while (st.executeStep()) {  // to the end, so that RETURNING's write completes
    }
    return value;
}

}  // namespace

const std::vector<const char*>& table_definitions() {
    static const std::vector<const char*> tables = {REPORT_VERSIONS_TABLE, SITE_DAY_VERSIONS_TABLE};
    return tables;
}

std::int64_t of_report(sql::Database& db, std::int64_t report_id) {
    sql::Statement st(db, "SELECT version FROM report_versions WHERE report_id = ?");
    st.bind(1, report_id);
    return single(st);
}

// The date is matched as text, so a day has to be spelled the same way in each call; another
// spelling would read as 0 and start a counter of its own.
std::int64_t of_site_day(sql::Database& db, std::string_view work_date) {
    sql::Statement st(db, "SELECT version FROM site_day_versions WHERE work_date = ?");
    internal::bind_text(st, 1, work_date);
    return single(st);
}

// Inserts 1 for a record without a row, otherwise adds one to the stored number, so successive
// calls give 1, 2, 3. Doing it in one statement leaves no gap between reading and writing. The
// table name before `version` is needed: PostgreSQL finds the bare name ambiguous between the
// stored row and the proposed one.
std::int64_t advance_report(sql::Database& db, std::int64_t report_id) {
    sql::Statement st(db,
                      "INSERT INTO report_versions (report_id, version) VALUES (?, 1) "
                      "ON CONFLICT (report_id) DO UPDATE SET version = report_versions.version + 1 "
                      "RETURNING version");
    st.bind(1, report_id);
    return single(st);
}

std::int64_t advance_site_day(sql::Database& db, std::string_view work_date) {
    sql::Statement st(
        db,
        "INSERT INTO site_day_versions (work_date, version) VALUES (?, 1) "
        "ON CONFLICT (work_date) DO UPDATE SET version = site_day_versions.version + 1 "
        "RETURNING version");
    internal::bind_text(st, 1, work_date);
    return single(st);
}

}  // namespace database::record_versions
