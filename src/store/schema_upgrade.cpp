// The schema's version, its check at an ordinary start and its upgrade.

#include "store/database.hpp"
#include "store/postgres_rules.hpp"

#include <optional>

namespace database {

namespace {

constexpr const char* VERSION_TABLE =
    "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";

// The version a PostgreSQL database records: nothing without the version
// table, 0 for the tables of a program from before it.
std::optional<std::int64_t> stored_version(sql::Connection& db) {
    // to_regclass answers NULL instead of failing (which would end a
    // transaction) for a table that is missing or out of the role's sight.
    sql::Statement probe(db,
                         "SELECT to_regclass('schema_version') IS NOT NULL, "
                         "to_regclass('daily_reports') IS NOT NULL");
    probe.executeStep();
    const bool versioned = probe.getColumn(0).getInt64() != 0;
    const bool tables = probe.getColumn(1).getInt64() != 0;
    if (!versioned) {
        return tables ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    sql::Statement st(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    st.executeStep();
    return st.getColumn(0).getInt64();
}

}  // namespace

void check_schema(sql::Connection& db) {
    if (db.backend() != sql::Backend::postgresql) {
        return;
    }
    const std::optional<std::int64_t> version = stored_version(db);
    if (!version) {
        throw SchemaMismatch(SchemaMismatch::Kind::tables_missing, 0, SCHEMA_VERSION);
    }
    if (*version > SCHEMA_VERSION) {
        throw SchemaMismatch(SchemaMismatch::Kind::newer_version, *version, SCHEMA_VERSION);
    }
    if (*version != SCHEMA_VERSION) {
        throw SchemaMismatch(SchemaMismatch::Kind::other_version, *version, SCHEMA_VERSION);
    }
}

void upgrade(sql::Connection& db) {
    if (db.backend() != sql::Backend::postgresql) {
        create_tables(db);
        create_users_table(db);
        return;
    }
    // One transaction: an upgrade is there whole or not at all, and two
    // started at once run one after the other (create_tables's lock).
    sql::Transaction tx(db);
    create_tables(db);
    const std::optional<std::int64_t> version = stored_version(db);
    if (version && *version > SCHEMA_VERSION) {
        throw SchemaMismatch(SchemaMismatch::Kind::newer_version, *version, SCHEMA_VERSION);
    }
    db.exec(VERSION_TABLE);
    postgres_rules::install(db);
    db.exec("DELETE FROM schema_version");
    db.exec("INSERT INTO schema_version (version) VALUES (" + std::to_string(SCHEMA_VERSION) + ")");
    tx.commit();
}

}  // namespace database
