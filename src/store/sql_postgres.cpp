// The PostgreSQL backend, straight on libpq: text results, every value sent
// as a parameter, a statement run more than once prepared on the server.
// Connections go back to a small idle pool of the thread that opened them,
// so the store's one-connection-per-call habit costs one connect per thread.

#include "store/connection_string.hpp"
#include "store/sql_backend.hpp"
#include "store/sql_backend_impl.hpp"

#include <libpq-fe.h>
#include <poll.h>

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
    void stream_rows() override { streaming_ = true; }
    bool step() override {
        if (streaming_) {
            return step_streaming();
        }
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
        abandon_stream();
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
            case 20:
            case 21:
            case 23:
                return Type::integer;  // int8, int2, int4
            case 700:
            case 701:
            case 1700:
                return Type::real;  // float4, float8, numeric
            default:
                return Type::text;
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
    PGresult* execute(const std::vector<const char*>& values);
    std::vector<const char*> values() const;
    bool step_streaming();
    void send_streaming();
    void end_stream(PGresult* last);
    void abandon_stream() noexcept;

    PgConnection& db_;
    std::string sql_;
    std::vector<std::optional<std::string>> params_;
    std::string prepared_;  // name on the server once prepared
    long prepared_on_ = 0;  // the connection's generation it was prepared on
    bool streaming_ = false;
    bool in_stream_ = false;  // rows of a streamed run are still coming
    int runs_ = 0;
    bool ran_ = false;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

class PgConnection : public detail::ConnectionImpl {
public:
    PgConnection(const std::string& url, const std::string* user, const std::string* password)
        : url_(url), key_(pool_key(url, user, password)) {
        // The string's own parameters (sslmode and the others) pass through;
        // text travels as UTF-8 whatever the server's default. A login's
        // user and password come after the string and so replace its own.
        std::vector<const char*> keys = {"dbname", "client_encoding"};
        std::vector<const char*> values = {url.c_str(), "UTF8"};
        if (user) {
            keys.push_back("user");
            values.push_back(user->c_str());
            keys.push_back("password");
            values.push_back(password->c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        connection_string::check(url);
        conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = error_text();
            PQfinish(conn_);
            conn_ = nullptr;
            throw Exception(
                "PostgreSQL connection to " + mask_password(url) + " failed: " + message, false,
                "08001", connection_string::failure_kind(message));
        }
        // The server's notices ("already exists, skipping") are not for the user.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    ~PgConnection() override { PQfinish(conn_); }

    Backend backend() const override { return Backend::postgresql; }
    int exec(const std::string& sql) override {
        PGresult* r = run_reconnecting([&] { return PQexec(conn_, sql.c_str()); });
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
    std::string password_verifier(const std::string& password) const override {
        char* made = PQencryptPasswordConn(conn_, password.c_str(), "", "scram-sha-256");
        if (!made) {
            throw Exception("the password's verifier could not be made: " + error_text(), false);
        }
        std::string verifier(made);
        PQfreemem(made);
        return verifier;
    }
    // What the idle pool tells connections apart by: the string and the login.
    static std::string pool_key(const std::string& url, const std::string* user,
                                const std::string* password) {
        return user ? url + '\0' + *user + '\0' + *password : url;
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
    bool healthy() const {
        return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
    }
    // Whether the connection still looks sound without a round trip: a
    // server that shut down or restarted has closed it, which reading what
    // is waiting on the socket notices.
    bool still_open() const {
        if (PQstatus(conn_) != CONNECTION_OK) {
            return false;
        }
        // An idle session gets no message unasked (nothing here listens for
        // notifications): anything waiting is the server's goodbye.
        pollfd socket{PQsocket(conn_), POLLIN, 0};
        return poll(&socket, 1, 0) == 0;
    }
    // Runs `run` (one round trip returning a result). When the connection
    // turns out to be broken and no transaction was open on it (a session the
    // server closed while it lay idle, so the statement never ran), it
    // connects again and runs the statement once more. Inside a transaction
    // the failure stands: the transaction's work went with the connection.
    template <class Run>
    PGresult* run_reconnecting(Run run) {
        const bool outside_transaction = PQtransactionStatus(conn_) == PQTRANS_IDLE;
        PGresult* r = run();
        if (outside_transaction && lost(r)) {
            PQclear(r);
            reconnect();
            r = run();
        }
        return r;
    }
    // Whether the session is gone: libpq says so, or the server ended it
    // (administrator shutdown or restart, crash, or still starting up) or
    // the connection failed.
    bool lost(const PGresult* r) const {
        if (PQstatus(conn_) == CONNECTION_BAD || !r) {
            return true;
        }
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const std::string code = state ? state : "";
        return code.rfind("57P0", 0) == 0 || code.rfind("08", 0) == 0;
    }
    bool outside_transaction() const { return PQtransactionStatus(conn_) == PQTRANS_IDLE; }
    // A new session in place of a broken one (the server's prepared
    // statements went with the old one).
    void reconnect() {
        PQreset(conn_);
        ++generation_;
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = error_text();
            throw Exception(
                "PostgreSQL connection to " + mask_password(url_) + " failed: " + message, false,
                "08001", connection_string::failure_kind(message));
        }
    }
    long generation() const { return generation_; }
    PGconn* raw() const { return conn_; }
    std::string next_statement_name() { return "s" + std::to_string(++statements_); }
    const std::string& url() const { return url_; }
    const std::string& key() const { return key_; }

private:
    std::string url_;
    std::string key_;
    PGconn* conn_ = nullptr;
    long statements_ = 0;
    long generation_ = 0;
};

PgStatement::PgStatement(PgConnection& db, const std::string& sql) : db_(db) {
    int count = 0;
    sql_ = detail::number_placeholders(sql, count);
    params_.resize(static_cast<size_t>(count));
}

PgStatement::~PgStatement() {
    abandon_stream();
    clear_result();
    if (!prepared_.empty() && prepared_on_ == db_.generation() &&
        PQstatus(db_.raw()) == CONNECTION_OK) {
        PQclear(PQexec(db_.raw(), ("DEALLOCATE " + prepared_).c_str()));
    }
}

std::vector<const char*> PgStatement::values() const {
    std::vector<const char*> values(params_.size());
    for (size_t i = 0; i < params_.size(); ++i) {
        values[i] = params_[i] ? params_[i]->c_str() : nullptr;
    }
    return values;
}

// One run on the server; a failed result is returned for the caller to judge.
PGresult* PgStatement::execute(const std::vector<const char*>& values) {
    const int n = static_cast<int>(values.size());
    if (prepared_on_ != db_.generation()) {
        prepared_.clear();  // prepared on a session that is gone
    }
    // A statement run again is worth a server-side plan; once is one round trip.
    if (runs_ >= 1 && prepared_.empty()) {
        const std::string name = db_.next_statement_name();
        PGresult* r = PQprepare(db_.raw(), name.c_str(), sql_.c_str(), n, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            return r;
        }
        PQclear(r);
        prepared_ = name;
        prepared_on_ = db_.generation();
    }
    return prepared_.empty() ? PQexecParams(db_.raw(), sql_.c_str(), n, nullptr, values.data(),
                                            nullptr, nullptr, 0)
                             : PQexecPrepared(db_.raw(), prepared_.c_str(), n, values.data(),
                                              nullptr, nullptr, 0);
}

void PgStatement::run() {
    clear_result();
    const std::vector<const char*> v = values();
    PGresult* r = db_.run_reconnecting([&] { return execute(v); });
    ++runs_;
    ran_ = true;
    db_.check(r, sql_);
    result_ = r;
    row_ = -1;
}

// --- streamed runs: libpq's single-row mode, one result per row ---

void PgStatement::send_streaming() {
    clear_result();
    const std::vector<const char*> v = values();
    const int n = static_cast<int>(v.size());
    if (!PQsendQueryParams(db_.raw(), sql_.c_str(), n, nullptr, v.data(), nullptr, nullptr, 0)) {
        throw Exception(db_.error_text(), false, "08006");
    }
    PQsetSingleRowMode(db_.raw());
    ran_ = true;
    in_stream_ = true;
}

bool PgStatement::step_streaming() {
    if (!ran_) {
        const bool outside_transaction = db_.outside_transaction();
        send_streaming();
        // The first answer tells whether the connection was sound; a broken
        // one outside a transaction is replaced and the statement sent again.
        clear_result();
        PGresult* first = PQgetResult(db_.raw());
        if (outside_transaction && db_.lost(first)) {
            PQclear(first);
            while (PGresult* rest = PQgetResult(db_.raw())) {
                PQclear(rest);
            }
            in_stream_ = false;
            db_.reconnect();
            send_streaming();
            first = PQgetResult(db_.raw());
        }
        if (first && PQresultStatus(first) == PGRES_SINGLE_TUPLE) {
            result_ = first;
            row_ = 0;
            return true;
        }
        end_stream(first);
        return false;
    }
    if (!in_stream_) {
        return false;
    }
    clear_result();
    PGresult* r = PQgetResult(db_.raw());
    if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        result_ = r;
        row_ = 0;
        return true;
    }
    end_stream(r);
    return false;
}

// The last result of a stream (empty, or the failure); the connection is
// free again afterwards.
void PgStatement::end_stream(PGresult* last) {
    while (PGresult* rest = PQgetResult(db_.raw())) {
        PQclear(rest);
    }
    in_stream_ = false;
    if (!last) {
        throw Exception(db_.error_text(), false, "08006");
    }
    db_.check(last, sql_);  // throws (and clears) a failure
    PQclear(last);
}

// A stream left before its end (the walk stopped early): the server is asked
// to stop sending, and what has come is read away.
void PgStatement::abandon_stream() noexcept {
    if (!in_stream_) {
        return;
    }
    clear_result();
    if (PGcancel* cancel = PQgetCancel(db_.raw())) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }
    while (PGresult* rest = PQgetResult(db_.raw())) {
        PQclear(rest);
    }
    in_stream_ = false;
}

// Idle connections of this thread, by connection string.
struct IdlePool {
    std::vector<std::unique_ptr<PgConnection>> idle;
};
thread_local IdlePool pool;
constexpr size_t MAX_IDLE = 2;

Connection open_pooled(const std::string& url, const std::string* user,
                       const std::string* password) {
    const std::string key = PgConnection::pool_key(url, user, password);
    std::unique_ptr<PgConnection> conn;
    for (auto it = pool.idle.begin(); it != pool.idle.end(); ++it) {
        if ((*it)->key() == key) {
            conn = std::move(*it);
            pool.idle.erase(it);
            break;
        }
    }
    if (conn && !conn->still_open()) {
        conn.reset();  // closed by a server that shut down or restarted
    }
    if (!conn) {
        conn = std::make_unique<PgConnection>(url, user, password);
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

}  // namespace

Connection Connection::open_postgresql(const std::string& url) {
    return open_pooled(url, nullptr, nullptr);
}

Connection Connection::open_postgresql(const std::string& url, const std::string& user,
                                       const std::string& password) {
    return open_pooled(url, &user, &password);
}

}  // namespace sql
