// The PostgreSQL backend, straight on libpq: text results, every value sent
// as a parameter, a statement run more than once prepared on the server.
// Connections go back to a small idle pool of the thread that opened them,
// so the store's one-connection-per-call habit costs one connect per thread.

#include "store/connection_string.hpp"
#include "store/sql_backend.hpp"
#include "store/sql_backend_impl.hpp"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <vector>

namespace sql {

namespace {

class PgConnection;

class PgStatement : public detail::StatementImpl {
public:
    PgStatement(PgConnection& db, const std::string& sql);
    ~PgStatement() override;

    void bind_int(int i, std::int64_t v) override { slot(i) = std::to_string(v); }
    void bind_double(int i, double v) override {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest exact form
        slot(i) = std::string(buf, r.ptr);
    }
    void bind_text(int i, const std::string& v, bool) override { slot(i) = v; }
    void bind_null(int i) override { slot(i).reset(); }
    bool step() override {
        if (!ran_) {
            run();
        }
        if (row_ + 1 < PQntuples(result_)) {
            ++row_;
            return true;
        }
        row_ = PQntuples(result_);
        return false;
    }
    int exec() override {
        run();
        const char* changed = PQcmdTuples(result_);
        return *changed ? std::atoi(changed) : 0;
    }
    void reset() override {
        clear_result();
        ran_ = false;
    }
    void clear_bindings() override {
        for (auto& p : params_) {
            p.reset();
        }
    }

    int column_count() const override { return result_ ? PQnfields(result_) : 0; }
    int column_index(const char* name) const override {
        const int index = result_ ? PQfnumber(result_, name) : -1;
        if (index < 0) {
            throw Exception(std::string("unknown column name: ") + name, false);
        }
        return index;
    }
    std::string column_name(int i) const override {
        if (!result_ || i < 0 || i >= PQnfields(result_)) {
            throw Exception("no column " + std::to_string(i), false);
        }
        return PQfname(result_, i);
    }
    bool is_null(int i) const override { return PQgetisnull(result_, row_, check(i)) != 0; }
    Type type_at(int i) const override {
        if (is_null(i)) {
            return Type::null;
        }
        switch (PQftype(result_, i)) {  // the built-in types' fixed oids
            case 20: case 21: case 23: return Type::integer;  // int8, int2, int4
            case 700: case 701: case 1700: return Type::real;  // float4, float8, numeric
            default: return Type::text;
        }
    }
    std::int64_t int64_at(int i) const override {
        const char* text = PQgetvalue(result_, row_, check(i));
        if (std::strcmp(text, "t") == 0) {
            return 1;
        }
        return std::strtoll(text, nullptr, 10);
    }
    double double_at(int i) const override {
        return std::strtod(PQgetvalue(result_, row_, check(i)), nullptr);
    }
    std::string_view text_at(int i) const override {
        return {PQgetvalue(result_, row_, check(i)),
                static_cast<size_t>(PQgetlength(result_, row_, i))};
    }
    const char* c_text_at(int i) const override { return PQgetvalue(result_, row_, check(i)); }

private:
    std::optional<std::string>& slot(int index) {
        if (index < 1 || index > static_cast<int>(params_.size())) {
            throw Exception("bind index out of range: " + std::to_string(index), false);
        }
        return params_[static_cast<size_t>(index - 1)];
    }
    int check(int i) const {
        if (!result_ || row_ < 0 || row_ >= PQntuples(result_) || i < 0 ||
            i >= PQnfields(result_)) {
            throw Exception("no column " + std::to_string(i) + " on the current row", false);
        }
        return i;
    }
    void clear_result() {
        if (result_) {
            PQclear(result_);
            result_ = nullptr;
        }
        row_ = -1;
    }
    void run();

    PgConnection& db_;
    std::string sql_;
    std::vector<std::optional<std::string>> params_;
    std::string prepared_;  // name on the server once prepared
    int runs_ = 0;
    bool ran_ = false;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

class PgConnection : public detail::ConnectionImpl {
public:
    explicit PgConnection(const std::string& url) : url_(url) {
        // The string's own parameters (sslmode and the others) pass through;
        // text travels as UTF-8 whatever the server's default.
        const char* keys[] = {"dbname", "client_encoding", nullptr};
        const char* values[] = {url.c_str(), "UTF8", nullptr};
        connection_string::check(url);
        conn_ = PQconnectdbParams(keys, values, 1);
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = error_text();
            PQfinish(conn_);
            conn_ = nullptr;
            throw Exception(connection_string::failure_sentence(message) +
                                "\nPostgreSQL connection to " + mask_password(url) + " failed: " +
                                message,
                            false, "08001");
        }
        // The server's notices ("already exists, skipping") are not for the user.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~PgConnection() override { PQfinish(conn_); }

    Backend backend() const override { return Backend::postgresql; }
    int exec(const std::string& sql) override {
        PGresult* r = PQexec(conn_, sql.c_str());
        check(r, sql);
        const char* changed = PQcmdTuples(r);
        const int n = *changed ? std::atoi(changed) : 0;
        const bool commit_rolled_back =
            sql == "COMMIT" && std::strcmp(PQcmdStatus(r), "ROLLBACK") == 0;
        PQclear(r);
        if (commit_rolled_back) {
            throw Exception("the transaction was rolled back after an error", false, "25P02");
        }
        return n;
    }
    std::unique_ptr<detail::StatementImpl> prepare(const std::string& sql) override {
        return std::make_unique<PgStatement>(*this, sql);
    }

    // Throws for a failed result (clearing it).
    void check(PGresult* r, const std::string& /*sql*/) {
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return;
        }
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const std::string code = state ? state : "";
        const std::string message =
            r ? connection_string::without_secret(PQresultErrorMessage(r), url_) : error_text();
        PQclear(r);
        throw Exception(message, code.rfind("23", 0) == 0, code);
    }
    std::string error_text() const {
        return connection_string::without_secret(PQerrorMessage(conn_), url_);
    }
    bool healthy() const { return PQstatus(conn_) == CONNECTION_OK &&
                                  PQtransactionStatus(conn_) == PQTRANS_IDLE; }
    PGconn* raw() const { return conn_; }
    std::string next_statement_name() { return "s" + std::to_string(++statements_); }
    const std::string& url() const { return url_; }

private:
    std::string url_;
    PGconn* conn_ = nullptr;
    long statements_ = 0;
};

PgStatement::PgStatement(PgConnection& db, const std::string& sql) : db_(db) {
    int count = 0;
    sql_ = detail::number_placeholders(sql, count);
    params_.resize(static_cast<size_t>(count));
}

PgStatement::~PgStatement() {
    clear_result();
    if (!prepared_.empty() && PQstatus(db_.raw()) == CONNECTION_OK) {
        PQclear(PQexec(db_.raw(), ("DEALLOCATE " + prepared_).c_str()));
    }
}

void PgStatement::run() {
    clear_result();
    std::vector<const char*> values(params_.size());
    for (size_t i = 0; i < params_.size(); ++i) {
        values[i] = params_[i] ? params_[i]->c_str() : nullptr;
    }
    const int n = static_cast<int>(values.size());
    // A statement run again is worth a server-side plan; once is one round trip.
    if (runs_ == 1 && prepared_.empty()) {
        const std::string name = db_.next_statement_name();
        PGresult* r = PQprepare(db_.raw(), name.c_str(), sql_.c_str(), n, nullptr);
        db_.check(r, sql_);
        PQclear(r);
        prepared_ = name;
    }
    PGresult* r = prepared_.empty()
                      ? PQexecParams(db_.raw(), sql_.c_str(), n, nullptr, values.data(), nullptr,
                                     nullptr, 0)
                      : PQexecPrepared(db_.raw(), prepared_.c_str(), n, values.data(), nullptr,
                                       nullptr, 0);
    ++runs_;
    ran_ = true;
    db_.check(r, sql_);
    result_ = r;
    row_ = -1;
}

// Idle connections of this thread, by connection string.
struct IdlePool {
    std::vector<std::unique_ptr<PgConnection>> idle;
};
thread_local IdlePool pool;
constexpr size_t MAX_IDLE = 2;

}  // namespace

Connection Connection::open_postgresql(const std::string& url) {
    std::unique_ptr<PgConnection> conn;
    for (auto it = pool.idle.begin(); it != pool.idle.end(); ++it) {
        if ((*it)->url() == url) {
            conn = std::move(*it);
            pool.idle.erase(it);
            break;
        }
    }
    if (conn && PQstatus(conn->raw()) != CONNECTION_OK) {
        conn.reset();
    }
    if (!conn) {
        conn = std::make_unique<PgConnection>(url);
    }
    // The last copy of the Connection hands the connection back when it is
    // sound and outside a transaction; anything else is closed.
    IdlePool* home = &pool;
    return Connection(std::shared_ptr<detail::ConnectionImpl>(
        conn.release(), [home](detail::ConnectionImpl* impl) {
            auto* pg = static_cast<PgConnection*>(impl);
            if (home == &pool && pg->healthy() && home->idle.size() < MAX_IDLE) {
                home->idle.emplace_back(pg);
            } else {
                delete pg;
            }
        }));
}

}  // namespace sql
