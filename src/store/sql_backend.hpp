#pragma once
// The store's statement interface over its two backends: the embedded SQLite
// file (through SQLiteCpp) and a shared PostgreSQL database (through libpq).
// The names follow SQLiteCpp's, so store code reads the same on both:
//
//     sql::Connection db = session.connect();
//     sql::Transaction tx(db);
//     sql::Statement st(db, "SELECT name FROM t WHERE id = ?");
//     st.bind(1, id);
//     while (st.executeStep()) { use(st.getColumn(0).getString()); }
//     tx.commit();
//
// Statement text is written once with `?` placeholders; the PostgreSQL side
// numbers them ($1, $2, ...) and sends every value as a parameter. Errors
// from either backend arrive as sql::Exception.

#include "store/error_records.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sql {

enum class Backend { sqlite, postgresql };

class Connection;
class Statement;

// A value's type, as SQLite's fundamental types.
enum class Type { integer, real, text, null };

namespace detail {
class ConnectionImpl;
class StatementImpl;
}  // namespace detail

// One value of the current row. Valid until the statement steps again.
class Column {
public:
    Column(const detail::StatementImpl& st, int index) : st_(&st), index_(index) {}
    bool isNull() const;
    Type getType() const;
    std::int64_t getInt64() const;
    int getInt() const { return static_cast<int>(getInt64()); }
    double getDouble() const;
    // The value as text (empty for NULL); text() does not copy.
    std::string_view text() const;
    std::string getString() const { return std::string(text()); }
    const char* getText() const;  // NUL-terminated; "" for NULL
    int getBytes() const { return static_cast<int>(text().size()); }

private:
    const detail::StatementImpl* st_;
    int index_;
};

// A connection to one backend. Copies share the connection; it closes (or,
// on PostgreSQL, goes back to this thread's idle pool) with the last copy.
class Connection {
public:
    // The SQLite file (created when missing), or a "file:" URI (an
    // in-memory database of a shared cache).
    static Connection open_sqlite(const std::filesystem::path& file, int busy_timeout_ms);
    // A PostgreSQL database given by a libpq connection string (URI or
    // key=value). Errors never show the string's password.
    static Connection open_postgresql(const std::string& url);
    // The same database as `user` with `password`, whatever user and
    // password the string names (a person's own login).
    static Connection open_postgresql(const std::string& url, const std::string& user,
                                      const std::string& password);

    Backend backend() const;
    // Runs statements without parameters; returns the rows changed by the last.
    int exec(const std::string& sql);
    // Runs a CREATE TABLE / CREATE INDEX written in SQLite's words; on
    // PostgreSQL its column types are translated first (see sql_dialect.cpp).
    void exec_schema(const std::string& sqlite_ddl);
    // A condition true when `column` contains the next bound text, ignoring
    // the case of ASCII letters only, with % and _ as wildcards: SQLite's
    // LIKE '%' || ? || '%' on both backends.
    std::string contains_ignoring_ascii_case(std::string_view column) const;
    // A condition true when `column` contains the next bound text exactly
    // (no wildcards, every letter as it is): instr() on SQLite, strpos() on
    // PostgreSQL.
    std::string contains_exactly(std::string_view column) const;
    // PostgreSQL: the SCRAM-SHA-256 verifier of a password, made here, so
    // that a password never travels to the server as text.
    std::string password_verifier(const std::string& password) const;

    detail::ConnectionImpl& impl() const { return *impl_; }
    explicit Connection(std::shared_ptr<detail::ConnectionImpl> impl) : impl_(std::move(impl)) {}

private:
    std::shared_ptr<detail::ConnectionImpl> impl_;
};
// SQLiteCpp's name for the same thing.
using Database = Connection;

class Statement {
public:
    Statement(Connection& db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, double value);
    void bind(int index, const std::string& value);
    void bind(int index, std::string_view value) { bind(index, std::string(value)); }
    void bind(int index, const char* value) { bind(index, std::string(value)); }
    void bind(int index);  // NULL
    // The caller keeps the text alive until the statement has run.
    void bindNoCopy(int index, const std::string& value);
    void bindNoCopy(int index, std::string&& value) = delete;  // would dangle
    void bindNoCopy(int index, const char* value) { bind(index, value); }

    // Rows arrive one at a time instead of all at once, for walks over
    // results of any size; call before the first executeStep. On PostgreSQL
    // no other statement may run on the connection until this one has
    // stepped past its last row or is destroyed (SQLite steps row by row
    // anyway).
    void stream_rows();
    // Runs the statement on the first call; true while a row is available.
    bool executeStep();
    // Runs a statement that returns no rows; returns the rows it changed.
    int exec();
    // Ready to run again, keeping the bound values.
    void reset();
    // reset() that never throws a previous run's failure.
    void tryReset() noexcept;
    void clearBindings();

    Column getColumn(int index) const;
    Column getColumn(const char* name) const;
    int getColumnCount() const;
    std::string getColumnName(int index) const;

private:
    std::unique_ptr<detail::StatementImpl> impl_;
};

enum class TransactionBehavior { DEFERRED, IMMEDIATE };

// BEGIN at construction, ROLLBACK at destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& db,
                         TransactionBehavior behavior = TransactionBehavior::DEFERRED);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    // Keeps other writers of the table out until the end of the transaction
    // (readers go on seeing the committed rows). SQLite has one writer at a
    // time anyway, so there this does nothing.
    void lock_table_for_writing(const std::string& table);
    // Keeps the table's rows as this transaction read them until its end:
    // other writers of the table wait (readers and other holders go on).
    // Nothing on SQLite, whose IMMEDIATE transaction holds the write lock.
    void hold_table_unchanged(const std::string& table);

private:
    Connection db_;
    bool done_ = false;
};

// The connection string with its password (URI or key=value form) replaced
// by "****"; used for every text that shows a connection string.
std::string mask_password(const std::string& url);

}  // namespace sql
