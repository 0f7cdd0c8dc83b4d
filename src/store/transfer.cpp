// Whole projects copied between databases of either backend: the backup of a
// PostgreSQL project into an SQLite file, and the migration of an SQLite
// project onto a PostgreSQL server.

#include "store/database.hpp"
#include "store/store_internal.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <regex>
#include <stdexcept>

namespace database {

namespace {

// A table or column name as an SQL identifier. Names come from the
// databases' own catalogues, never from the user, but are quoted anyway.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        // An embedded quote is doubled so that it can't end the identifier early: a"b becomes
        // "a""b".
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// Takes the table names out of the program's own CREATE TABLE statements, so there is no second
// list to keep in step. A definition the pattern doesn't match adds no name.
std::vector<std::string> known_tables() {
    static const std::regex NAME(R"(CREATE TABLE IF NOT EXISTS (\w+))");
    std::vector<std::string> names;
    for (const char* ddl : table_definitions()) {
        std::cmatch m;
        if (std::regex_search(ddl, m, NAME)) {
            names.push_back(m[1]);
        }
    }
    return names;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Tables that belong to one database and are never copied: SQLite's own and
// the schema version of a PostgreSQL project (each side has its own).
bool own_table(const std::string& table) {
    return table.rfind("sqlite_", 0) == 0 || table == "schema_version";
}

std::vector<std::string> columns_of(sql::Connection& db, const std::string& table) {
    sql::Statement probe(db, "SELECT * FROM " + quoted(table) + " LIMIT 0");
    // The step is needed even though LIMIT 0 yields no row: on PostgreSQL the column count stays 0
    // until the statement has run.
    probe.executeStep();
    std::vector<std::string> columns;
    for (int i = 0; i < probe.getColumnCount(); ++i) {
        columns.push_back(probe.getColumnName(i));
    }
    return columns;
}

std::int64_t count_rows(sql::Connection& db, const std::string& table) {
    sql::Statement st(db, "SELECT COUNT(*) FROM " + quoted(table));
    st.executeStep();
    return st.getColumn(0).getInt64();
}

// Steps the statement once. No row and an SQL NULL both give nullopt, so MAX(id) over an empty
// table reads as "no value" and not as 0.
std::optional<std::int64_t> single_int(sql::Statement& st) {
    if (!st.executeStep() || st.getColumn(0).isNull()) {
        return std::nullopt;
    }
    return st.getColumn(0).getInt64();
}

// The highest id the table has ever handed out, as far as its counter knows.
std::int64_t id_counter(sql::Connection& db, const std::string& table) {
    if (db.backend() == sql::Backend::sqlite) {
        // SQLite creates sqlite_sequence only once a table with AUTOINCREMENT exists; without this
        // test the SELECT below would fail on a missing table.
        if (!contains(table_names(db), "sqlite_sequence")) {
            return 0;
        }
        sql::Statement st(db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
        st.bind(1, table);
        return single_int(st).value_or(0);
    }
    sql::Statement st(db,
                      "SELECT pg_sequence_last_value(pg_get_serial_sequence(?, 'id')::regclass)");
    // pg_get_serial_sequence parses its first argument as an identifier, so the name goes in
    // quoted even though it is a bound value. A sequence not used yet, or an id column without
    // one, gives NULL and so 0.
    st.bind(1, quoted(table));
    return single_int(st).value_or(0);
}

// Moves the table's id counter up to `high` (never down).
void raise_id_counter(sql::Connection& db, const std::string& table, std::int64_t high) {
    // A sequence starts at 1 by default and setval refuses a value below its minimum, so an empty
    // table that never handed out an id keeps its fresh counter.
    if (high <= 0) {
        return;
    }
    if (db.backend() == sql::Backend::postgresql) {
        // With two arguments setval marks the value as used: after 41 the next id is 42.
        sql::Statement st(db, "SELECT setval(pg_get_serial_sequence(?, 'id'), ?)");
        st.bind(1, quoted(table));
        st.bind(2, high);
        st.executeStep();
        return;
    }
    if (id_counter(db, table) >= high || !contains(table_names(db), "sqlite_sequence")) {
        return;
    }
    sql::Statement update(db, "UPDATE sqlite_sequence SET seq = ? WHERE name = ?");
    update.bind(1, high);
    update.bind(2, table);
    // SQLite adds a table's counter row at its first insert. A table copied without rows has none,
    // so the update changes nothing and the row is inserted here.
    if (update.exec() == 0) {
        sql::Statement insert(db, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
        insert.bind(1, table);
        insert.bind(2, high);
        insert.exec();
    }
}

// Multi-row INSERTs of a fixed batch size; the last, shorter batch gets its
// own statement.
class BatchInsert {
public:
    BatchInsert(sql::Connection& db, const std::string& table,
                const std::vector<std::string>& columns)
        : db_(db), columns_(static_cast<int>(columns.size())) {
        // Keeps a statement at 2000 parameters or fewer: 14 columns give 142 rows, 1988
        // parameters. A table wider than 2000 columns still goes one row at a time. The column
        // list must not be empty, since its size is the divisor.
        rows_per_batch_ = std::max(1, 2000 / columns_);
        head_ = "INSERT INTO " + quoted(table) + " (";
        for (size_t i = 0; i < columns.size(); ++i) {
            head_ += (i ? ", " : "") + quoted(columns[i]);
        }
        head_ += ") VALUES ";
    }

    // Queues a copy of the source's current row and writes the batch once it is full. The values
    // are copied because the source's next step replaces the row they are read from.
    void add(const sql::Statement& source) {
        // Built at the first row, so an empty table prepares nothing, then reused for every full
        // batch.
        if (!full_) {
            full_.emplace(db_, text(rows_per_batch_));
        }
        pending_.emplace_back();
        for (int c = 0; c < columns_; ++c) {
            const sql::Column v = source.getColumn(c);
            Value value{v.getType(), 0, 0.0, {}};
            switch (value.type) {
                case sql::Type::integer:
                    value.integer = v.getInt64();
                    break;
                case sql::Type::real:
                    value.real = v.getDouble();
                    break;
                case sql::Type::text:
                    value.text = v.getString();
                    break;
                case sql::Type::null:
                    break;
            }
            pending_.back().push_back(std::move(value));
        }
        if (static_cast<int>(pending_.size()) == rows_per_batch_) {
            flush(*full_);
        }
    }
    // Must be called after the last add(): rows short of a full batch are written only here.
    void finish() {
        if (!pending_.empty()) {
            sql::Statement last(db_, text(static_cast<int>(pending_.size())));
            flush(last);
        }
    }

private:
    // One cell in transit; type tells which of the other members holds the value, and none does
    // for null.
    struct Value {
        sql::Type type;
        std::int64_t integer;
        double real;
        std::string text;
    };
    // The INSERT for the given number of rows; 3 columns and 2 rows end in "(?, ?, ?), (?, ?, ?)".
    std::string text(int rows) const {
        std::string row = "(";
        for (int c = 0; c < columns_; ++c) {
            row += c ? ", ?" : "?";
        }
        row += ")";
        std::string sql = head_;
        for (int r = 0; r < rows; ++r) {
            sql += (r ? ", " : "") + row;
        }
        return sql;
    }
    // The statement must have been built for exactly as many rows as are pending. Parameters are
    // numbered from 1 straight through the rows, so with 3 columns the second row starts at 4.
    void flush(sql::Statement& st) {
        st.reset();
        int index = 1;
        for (const auto& row : pending_) {
            for (const Value& v : row) {
                switch (v.type) {
                    case sql::Type::integer:
                        st.bind(index, v.integer);
                        break;
                    case sql::Type::real:
                        st.bind(index, v.real);
                        break;
                    case sql::Type::null:
                        // NULL has to be bound explicitly, or a reused statement could keep the
                        // value of the previous batch.
                        st.bind(index);
                        break;
                    case sql::Type::text:
                        st.bind(index, v.text);
                        break;
                }
                ++index;
            }
        }
        st.exec();
        pending_.clear();
    }

    sql::Connection& db_;
    int columns_;
    int rows_per_batch_;
    std::string head_;
    std::optional<sql::Statement> full_;
    std::vector<std::vector<Value>> pending_;
};

// The accounts of a PostgreSQL project into an SQLite file, with an empty
// password hash (nothing verifies against it).
void copy_rows_with_blank_password(sql::Connection& from, sql::Connection& to,
                                   const std::vector<std::string>& columns) {
    std::vector<std::string> all = columns;
    all.push_back("password");
    std::string select = "SELECT ";
    for (const std::string& c : columns) {
        select += quoted(c) + ", ";
    }
    select += "'' FROM users";
    BatchInsert insert(to, "users", all);
    sql::Statement st(from, select);
    while (st.executeStep()) {
        insert.add(st);
    }
    insert.finish();
}

void copy_rows(sql::Connection& from, sql::Connection& to, const std::string& table) {
    // The columns both sides have: a PostgreSQL project keeps no password
    // hashes (its accounts are the server's roles), and an SQLite copy of it
    // gets accounts with none, which log in once given one.
    const std::vector<std::string> target_columns = columns_of(to, table);
    std::vector<std::string> columns;
    for (const std::string& c : columns_of(from, table)) {
        if (contains(target_columns, c)) {
            columns.push_back(c);
        }
    }
    const bool blank_passwords =
        table == "users" && contains(target_columns, "password") && !contains(columns, "password");
    if (blank_passwords) {
        copy_rows_with_blank_password(from, to, columns);
        return;
    }
    BatchInsert insert(to, table, columns);
    std::string select;
    for (const std::string& c : columns) {
        select += (select.empty() ? "SELECT " : ", ") + quoted(c);
    }
    select += " FROM " + quoted(table);
    if (from.backend() == sql::Backend::sqlite || !contains(columns, "id")) {
        sql::Statement st(from, select);  // SQLite hands rows out one by one
        while (st.executeStep()) {
            insert.add(st);
        }
    } else {
        // libpq holds a whole result in memory, so a large table comes in pages.
        sql::Statement page(from, select + " WHERE id > ? ORDER BY id LIMIT 10000");
        const int id_column =
            static_cast<int>(std::find(columns.begin(), columns.end(), "id") - columns.begin());
        std::int64_t last = std::numeric_limits<std::int64_t>::min();
        for (bool more = true; more;) {
            page.reset();
            page.bind(1, last);
            more = false;
            while (page.executeStep()) {
                insert.add(page);
                last = page.getColumn(id_column).getInt64();
                more = true;
            }
        }
    }
    insert.finish();
}

}  // namespace

// On SQLite the list includes internal tables such as sqlite_sequence, which id_counter looks for;
// callers that want only project tables skip the "sqlite_" prefix.
std::vector<std::string> table_names(sql::Connection& db) {
    sql::Statement st(db,
                      db.backend() == sql::Backend::sqlite
                          ? "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"
                          : "SELECT table_name FROM information_schema.tables WHERE table_schema = "
                            "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name");
    std::vector<std::string> names;
    while (st.executeStep()) {
        names.push_back(st.getColumn(0).getString());
    }
    return names;
}

std::vector<std::string> occupied_tables(sql::Connection& db) {
    const std::vector<std::string> known = known_tables();
    std::vector<std::string> occupied;
    for (const std::string& table : table_names(db)) {
        if (own_table(table)) {
            continue;
        }
        if (!contains(known, table) || count_rows(db, table) > 0) {
            occupied.push_back(table);
        }
    }
    return occupied;
}

std::vector<TableCount> copy_project(sql::Connection& from, sql::Connection& to) {
    // One consistent snapshot of the source, whatever its writers do meanwhile.
    sql::Transaction source(from);
    if (from.backend() == sql::Backend::postgresql) {
        from.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    }
    const bool to_postgres = to.backend() == sql::Backend::postgresql;
    if (to_postgres) {
        upgrade(to);  // the tables, the groups and the rules, committed first
    }
    sql::Transaction target(to);
    for (const char* ddl : table_definitions()) {
        to.exec_schema(ddl);
    }
    std::vector<std::string> tables;
    const std::vector<std::string> target_tables = table_names(to);
    for (const std::string& table : table_names(from)) {
        if (own_table(table)) {
            continue;
        }
        tables.push_back(table);
        if (contains(target_tables, table)) {
            continue;
        }
        // A table of another version of the program, copied with its own
        // definition.
        if (from.backend() != sql::Backend::sqlite) {
            throw std::runtime_error("no SQLite definition known for table " + table);
        }
        sql::Statement ddl(from, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        ddl.bind(1, table);
        ddl.executeStep();
        to.exec_schema(ddl.getColumn(0).getString());
    }

    // The rows arrive as they were, histories included: the server's
    // history triggers stay out of the copy (the owner's right, in this
    // transaction only).
    if (to_postgres) {
        for (const std::string& table : tables) {
            to.exec("ALTER TABLE " + quoted(table) + " DISABLE TRIGGER USER");
        }
    }
    std::vector<TableCount> counts;
    for (const std::string& table : tables) {
        if (count_rows(to, table) != 0) {
            throw std::runtime_error("table " + table + " of the target is not empty");
        }
        copy_rows(from, to, table);
        if (contains(columns_of(from, table), "id")) {
            sql::Statement max_id(to, "SELECT MAX(id) FROM " + quoted(table));
            const std::int64_t high =
                std::max(single_int(max_id).value_or(0), id_counter(from, table));
            raise_id_counter(to, table, high);
        }
        const std::int64_t rows = count_rows(from, table);
        const std::int64_t copied = count_rows(to, table);
        if (rows != copied) {
            throw std::runtime_error("table " + table + ": " + std::to_string(rows) +
                                     " rows read but " + std::to_string(copied) + " written");
        }
        counts.push_back({table, rows});
    }
    if (to_postgres) {
        for (const std::string& table : tables) {
            to.exec("ALTER TABLE " + quoted(table) + " ENABLE TRIGGER USER");
        }
        to.exec("SELECT dr_adopt_accounts()");  // a login role and level for each account
    }
    target.commit();
    source.commit();
    return counts;
}

}  // namespace database
