// The statement interface's front classes and its SQLite backend, a thin
// layer over SQLiteCpp that turns SQLite::Exception into sql::Exception.

#include "store/sql_backend.hpp"
#include "store/sql_backend_impl.hpp"

#include "app/core/logging.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <utility>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sql {

namespace {

// A new database file is its owner's alone from its first byte, whatever
// the umask (SQLite would make it 0644 less the umask); SQLite gives its
// journals the file's permissions. An existing file is left as it is; a
// path that cannot be created is left for SQLite to report.
void create_private_file(const std::filesystem::path& file) {
#if !defined(_WIN32)
    // O_EXCL makes the open fail when the file is there already, so its mode is not touched and no
    // data is lost; of several processes starting at once, one at most creates it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The umask can only take bits away from the mode given to open: under 0277 the file would
        // start as 0400 and SQLite could not write to it. Setting the mode again restores 0600.
        [[maybe_unused]] const int ignored = ::fchmod(fd, 0600);
        ::close(fd);
    }
#else
    (void)file;
#endif
}

// SQLite keeps the primary code in the low byte of an extended one. A broken UNIQUE constraint
// arrives as 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT, so the flag is set for each kind of
// constraint while the text "2067" still tells which.
[[noreturn]] void rethrow(const SQLite::Exception& e) {
    const int code = e.getExtendedErrorCode();
    throw Exception(e.what(), (code & 0xff) == SQLITE_CONSTRAINT, std::to_string(code));
}

// Runs `f`, turning SQLiteCpp's exception into ours.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
    try {
        // This also serves an `f` that returns nothing. A returned SQLite::Statement or Database
        // is built directly in the caller's member, without a copy or move.
        return f();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

// A prepared statement on SQLite. Parameters count from 1 and columns from 0. Calls into `st_` go
// through guarded, except the column count, which SQLiteCpp keeps from the prepare.
class SqliteStatement : public detail::StatementImpl {
public:
    SqliteStatement(SQLite::Database& db, const std::string& sql)
        : st_(guarded([&] { return SQLite::Statement(db, sql); })) {}

    void bind_int(int i, std::int64_t v) override {
        guarded([&] { st_.bind(i, static_cast<int64_t>(v)); });
    }
    void bind_double(int i, double v) override {
        guarded([&] { st_.bind(i, v); });
    }
    void bind_text(int i, const std::string& v, bool copy) override {
        // Without the copy SQLite reads the caller's own buffer when the statement runs, so `v`
        // must stay alive and unchanged until the parameter is bound anew or cleared.
        guarded([&] { copy ? st_.bind(i, v) : st_.bindNoCopy(i, v); });
    }
    void bind_null(int i) override {
        guarded([&] { st_.bind(i); });
    }
    bool step() override {
        // True while a row is ready, false once at the end. After that the statement needs a reset
        // before it can step again.
        return guarded([&] { return st_.executeStep(); });
    }
    int exec() override {
        // For statements without a result: it returns the number of rows changed, and a statement
        // that yields a row throws.
        return guarded([&] { return st_.exec(); });
    }
    void reset() override {
        // The bound values survive a reset; only clear_bindings sets them back to NULL.
        guarded([&] { st_.reset(); });
    }
    void clear_bindings() override {
        guarded([&] { st_.clearBindings(); });
    }

    int column_count() const override { return st_.getColumnCount(); }
    int column_index(const char* name) const override {
        // An unknown column name throws rather than giving an index.
        return guarded([&] { return st_.getColumnIndex(name); });
    }
    std::string column_name(int i) const override {
        return guarded([&] { return std::string(st_.getColumnName(i)); });
    }
    bool is_null(int i) const override {
        return guarded([&] { return st_.isColumnNull(i); });
    }
    Type type_at(int i) const override {
        switch (guarded([&] { return st_.getColumn(i).getType(); })) {
            case SQLITE_INTEGER:
                return Type::integer;
            case SQLITE_FLOAT:
                return Type::real;
            case SQLITE_NULL:
                return Type::null;
            default:
                // Blobs are reported as text too.
                return Type::text;
        }
    }
    std::int64_t int64_at(int i) const override {
        return guarded([&] { return static_cast<std::int64_t>(st_.getColumn(i).getInt64()); });
    }
    double double_at(int i) const override {
        return guarded([&] { return st_.getColumn(i).getDouble(); });
    }
    std::string_view text_at(int i) const override {
        // The view points into SQLite's memory for the current row, so it must be copied before
        // the next step or reset. A NULL gives an empty view.
        return guarded([&] {
            const SQLite::Column c = st_.getColumn(i);
            const char* text = c.getText();  // converts numbers to text first
            return std::string_view(text, static_cast<size_t>(c.getBytes()));
        });
    }
    const char* c_text_at(int i) const override {
        return guarded([&] { return st_.getColumn(i).getText(); });
    }

    // Calls made through this reference are not guarded and can throw SQLite::Exception.
    SQLite::Statement& raw() { return st_; }

private:
    SQLite::Statement st_;
};

// Statements from prepare work on `db_` and have to be destroyed before the connection, since
// SQLite does not close a database that still has open statements.
class SqliteConnection : public detail::ConnectionImpl {
public:
    SqliteConnection(const std::filesystem::path& file, int busy_timeout_ms)
        : db_(guarded([&] {
              // A URI (an in-memory project) names no file to create.
              if (!file.string().starts_with("file:")) {
                  create_private_file(file);
              }
              return SQLite::Database(
                  file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_URI);
          })) {
        // A call that meets another connection's lock retries for this long before it fails as
        // busy.
        guarded([&] { db_.setBusyTimeout(busy_timeout_ms); });
    }
    Backend backend() const override { return Backend::sqlite; }
    int exec(const std::string& sql) override {
        return guarded([&] { return db_.exec(sql); });
    }
    std::unique_ptr<detail::StatementImpl> prepare(const std::string& sql) override {
        return std::make_unique<SqliteStatement>(db_, sql);
    }

private:
    SQLite::Database db_;
};

}  // namespace

// --- Column ------------------------------------------------------------------

bool Column::isNull() const { return st_->is_null(index_); }
// A Column holds no value, only the statement and an index: each getter reads the row the
// statement is on at that moment.
Type Column::getType() const { return st_->type_at(index_); }
std::int64_t Column::getInt64() const { return st_->int64_at(index_); }
double Column::getDouble() const { return st_->double_at(index_); }
std::string_view Column::text() const { return st_->text_at(index_); }
const char* Column::getText() const { return st_->c_text_at(index_); }

// --- Connection --------------------------------------------------------------

Connection Connection::open_sqlite(const std::filesystem::path& file, int busy_timeout_ms) {
    return Connection(std::make_shared<SqliteConnection>(file, busy_timeout_ms));
}

Backend Connection::backend() const { return impl_->backend(); }
int Connection::exec(const std::string& sql) { return impl_->exec(sql); }
std::string Connection::password_verifier(const std::string& password) const {
    return impl_->password_verifier(password);
}

void Connection::exec_schema(const std::string& sqlite_ddl) {
    // The schema is written once, in SQLite's dialect, and translated only for PostgreSQL.
    impl_->exec(backend() == Backend::postgresql ? detail::postgres_schema(sqlite_ddl)
                                                 : sqlite_ddl);
}

std::string Connection::contains_ignoring_ascii_case(std::string_view column) const {
    const std::string col(column);
    if (backend() == Backend::sqlite) {
        return col + " LIKE '%' || ? || '%'";
    }
    // PostgreSQL's LIKE is case-sensitive and ILIKE folds every letter the
    // locale knows, so ASCII letters are folded by hand; ESCAPE '' keeps a
    // backslash an ordinary character, as in SQLite.
    static constexpr const char* FOLD =
        "'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')";
    // FOLD carries the closing parenthesis of both translate calls. A bound "Pump" becomes "pump"
    // and is sought in the column folded the same way. Like the SQLite form, this has exactly one
    // parameter.
    return "translate(" + col + ", " + FOLD + " LIKE '%' || translate(?, " + FOLD +
           " || '%' ESCAPE ''";
}

std::string Connection::contains_exactly(std::string_view column) const {
    // Both functions give the position counted from 1, and 0 when absent: "bc" in "abcd" gives 2.
    // Case matters, and % and _ are ordinary characters here.
    return (backend() == Backend::sqlite ? "instr(" : "strpos(") + std::string(column) + ", ?) > 0";
}

// --- Statement ---------------------------------------------------------------

Statement::Statement(Connection& db, const std::string& sql) : impl_(db.impl().prepare(sql)) {}
Statement::~Statement() = default;

void Statement::bind(int index, std::int64_t value) { impl_->bind_int(index, value); }
void Statement::bind(int index, double value) { impl_->bind_double(index, value); }
void Statement::bind(int index, const std::string& value) { impl_->bind_text(index, value, true); }
void Statement::bind(int index) { impl_->bind_null(index); }
void Statement::bindNoCopy(int index, const std::string& value) {
    impl_->bind_text(index, value, false);
}
// SqliteStatement keeps the base class's version, as its step fetches one row at a time anyway.
void Statement::stream_rows() { impl_->stream_rows(); }
bool Statement::executeStep() { return impl_->step(); }
int Statement::exec() { return impl_->exec(); }
void Statement::reset() { impl_->reset(); }
void Statement::tryReset() noexcept {
    try {
        // SQLite's reset returns the error of the last failed step again. The function is
        // noexcept, so an exception that got out would end the program.
        impl_->reset();
    } catch (const std::exception& e) {
        // The previous run's failure was thrown when it happened.
        qCDebug(store_log).noquote() << "a statement reset repeated its failure:" << e.what();
    } catch (...) {
        qCWarning(store_log) << "a statement reset failed with an unknown error";
    }
}
void Statement::clearBindings() { impl_->clear_bindings(); }

Column Statement::getColumn(int index) const { return Column(*impl_, index); }
Column Statement::getColumn(const char* name) const {
    // The name is looked up on each call; a loop over many rows can take the index once instead.
    return Column(*impl_, impl_->column_index(name));
}
int Statement::getColumnCount() const { return impl_->column_count(); }
std::string Statement::getColumnName(int index) const { return impl_->column_name(index); }

// --- Transaction -------------------------------------------------------------

Transaction::Transaction(Connection& db, TransactionBehavior behavior) : db_(db) {
    const bool immediate = behavior == TransactionBehavior::IMMEDIATE;
    if (db_.backend() == Backend::sqlite) {
        // IMMEDIATE takes SQLite's write lock now, so waiting or failing as busy happens here and
        // not at the first write halfway through. If BEGIN throws, the destructor does not run and
        // nothing is rolled back.
        db_.exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
    } else {
        db_.exec("BEGIN");
    }
}

Transaction::~Transaction() {
    // Leaving the scope without commit or rollback, as an exception does, undoes the work.
    // Failures are only logged because a destructor must not throw.
    if (!done_) {
        try {
            db_.exec("ROLLBACK");
        } catch (const std::exception& e) {
            // The connection is gone; its transaction went with it.
            qCWarning(store_log).noquote() << "a rollback failed:" << e.what();
        } catch (...) {
            qCWarning(store_log) << "a rollback failed with an unknown error";
        }
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set only after COMMIT succeeded: if it throws, the destructor still rolls back.
    done_ = true;
}

void Transaction::rollback() {
    // Set before the statement, so that a failing ROLLBACK reaches the caller and is not tried
    // again by the destructor.
    done_ = true;
    db_.exec("ROLLBACK");
}

void Transaction::lock_table_for_writing(const std::string& table) {
    // The lock keeps out other writers and other holders of this same lock until the transaction
    // ends, while plain reads go on. SQLite has no table lock to ask for: its write lock covers
    // the whole database.
    if (db_.backend() == Backend::postgresql) {
        // Only called with the store's own table names, never outside text.
        db_.exec("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
    }
}

void Transaction::hold_table_unchanged(const std::string& table) {
    // SHARE mode also blocks writers, but several transactions can hold it together. Two holders
    // that then both write to the table would wait for each other, so a transaction that means to
    // write takes lock_table_for_writing instead.
    if (db_.backend() == Backend::postgresql) {
        // Only called with the store's own table names, never outside text.
        db_.exec("LOCK TABLE " + table + " IN SHARE MODE");
    }
}

}  // namespace sql
