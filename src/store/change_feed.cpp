// Notifications of changes: NOTIFY in the writing transaction, LISTEN on a
// connection of the listener's own, read without blocking.

#include "store/change_feed.hpp"

#include "store/connection_string.hpp"
#include "store/store_internal.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace database {

namespace {

// One channel for every project of a server; the payload starts with the
// schema, so that projects in schemas of one database keep to their own.
constexpr const char* CHANNEL = "daily_report_changes";

// These words travel in the payload: notify_change writes them and parse compares against them, so
// both ends must agree on the spelling. ChangeKind::everything has no case of its own and leaves
// through the last return.
const char* kind_name(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::reports:
            return "reports";
        case ChangeKind::diary:
            return "diary";
        case ChangeKind::closures:
            return "closures";
        case ChangeKind::sign_off:
            return "sign-off";
        case ChangeKind::everything:
            break;
    }
    return "everything";
}

// "schema|kind|key|version"; nothing when it is not one of ours.
std::optional<StoreChange> parse(const std::string& payload, const std::string& schema) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Cuts at each bar; the piece after the last one is added below the loop.
    // "public|diary|2026-03-01|3" gives four parts, and "public|closures||0" also gives four, the
    // third being an empty key.
    for (std::size_t bar; (bar = payload.find('|', start)) != std::string::npos; start = bar + 1) {
        parts.push_back(payload.substr(start, bar - start));
    }
    parts.push_back(payload.substr(start));
    // Exactly four parts are accepted, so a key must not contain a bar: it would make five parts
    // and the notification would be dropped.
    if (parts.size() != 4 || parts[0] != schema) {
        return std::nullopt;
    }
    StoreChange change;
    // A kind that matches none of these words keeps StoreChange's default, everything, so the
    // notification still counts as a change of unknown extent.
    for (ChangeKind kind :
         {ChangeKind::reports, ChangeKind::diary, ChangeKind::closures, ChangeKind::sign_off}) {
        if (parts[1] == kind_name(kind)) {
            change.kind = kind;
        }
    }
    change.key = parts[2];
    change.version = std::strtoll(parts[3].c_str(), nullptr, 10);
    return change;
}

}  // namespace

void notify_change(sql::Database& db, ChangeKind kind, std::string_view key, std::int64_t version) {
    if (db.backend() != sql::Backend::postgresql) {
        return;
    }
    // The server puts the schema in front, as the writing connection resolves it; the bound text
    // therefore starts with a bar. A diary day at version 3 binds "|diary|2026-03-01|3".
    sql::Statement st(db, "SELECT pg_notify(?, current_schema() || ?)");
    internal::bind_text(st, 1, CHANNEL);
    internal::bind_text(st, 2,
                        std::string("|") + kind_name(kind) + "|" + std::string(key) + "|" +
                            std::to_string(version));
    st.executeStep();
}

// Keeps the address and login beside the connection, because take connects again with them long
// after open has returned. The connection is owned here and is null whenever there is none.
struct ChangeListener::State {
    std::string url;
    std::optional<std::string> user;
    std::string password;
    PGconn* conn = nullptr;
    std::string schema;
    bool lost = false;
    // The clock's zero at first, so the first attempt after a loss is not held back.
    std::chrono::steady_clock::time_point next_try{};

    ~State() { close(); }
    void close() {
        if (conn) {
            PQfinish(conn);
            conn = nullptr;
        }
    }
    // Connects and listens; false (with the reason in `error`) when it cannot.
    bool connect(std::string& error) {
        close();
        // Two parallel lists, each ended by a null. The last argument of PQconnectdbParams lets
        // dbname hold a whole connection string, and entries after it take precedence over what
        // that string says, which is why user and password are appended.
        std::vector<const char*> keys = {"dbname", "client_encoding", "connect_timeout"};
        std::vector<const char*> values = {url.c_str(), "UTF8", "3"};
        if (user) {
            keys.insert(keys.end(), {"user", "password"});
            values.insert(values.end(), {user->c_str(), password.c_str()});
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn = PQconnectdbParams(keys.data(), values.data(), 1);
        // A failed attempt still leaves an object to release, and its error text belongs to that
        // object: copy the text first, then close.
        if (PQstatus(conn) != CONNECTION_OK) {
            error = sql::connection_string::without_secret(PQerrorMessage(conn), url);
            close();
            return false;
        }
        // Without a processor of its own, libpq prints the server's notices to stderr.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        // PQexec returns the result of the last command only and stops at the first error, so a
        // row from the SELECT proves that LISTEN succeeded too. The schema read here is what take
        // filters by.
        PGresult* r =
            PQexec(conn, (std::string("LISTEN ") + CHANNEL + "; SELECT current_schema()").c_str());
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        if (ok) {
            schema = PQgetvalue(r, 0, 0);
        } else {
            error = sql::connection_string::without_secret(PQerrorMessage(conn), url);
        }
        PQclear(r);
        if (!ok) {
            close();
            return false;
        }
        // Named for the server's administrator (pg_stat_activity).
        const std::string application = "daily-report changes " + schema;
        // SET takes no bound parameters, so the name is escaped into the text. The outcome is
        // ignored: listening does not depend on the name.
        if (char* name = PQescapeLiteral(conn, application.c_str(), application.size())) {
            PQclear(PQexec(conn, (std::string("SET application_name TO ") + name).c_str()));
            PQfreemem(name);
        }
        return true;
    }
};

ChangeListener::ChangeListener(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where State is complete; unique_ptr cannot delete an incomplete type.
ChangeListener::~ChangeListener() = default;

std::unique_ptr<ChangeListener> ChangeListener::open(const std::string& url,
                                                     const std::string* user,
                                                     const std::string* password) {
    sql::connection_string::check(url);
    auto state = std::make_unique<State>();
    state->url = url;
    if (user) {
        state->user = *user;
        state->password = password ? *password : std::string();
    }
    std::string error;
    // A failure here reaches the caller as an exception; a failure to reconnect in take only
    // postpones the next attempt.
    if (!state->connect(error)) {
        throw sql::Exception(
            "PostgreSQL connection to " + sql::mask_password(url) + " failed: " + error, false,
            "08001", sql::connection_string::failure_kind(error));
    }
    return std::unique_ptr<ChangeListener>(new ChangeListener(std::move(state)));
}

void ChangeListener::wait(int timeout_ms) const {
    // Nothing is read here. Input stays pending until take consumes it, so a wait repeated without
    // take returns at once. With no socket, poll on no descriptors serves as a plain sleep.
    const int socket = state_->conn && !state_->lost ? PQsocket(state_->conn) : -1;
    if (socket < 0) {
        poll(nullptr, 0, timeout_ms);
        return;
    }
    pollfd readable{socket, POLLIN, 0};
    poll(&readable, 1, timeout_ms);
}

std::vector<StoreChange> ChangeListener::take() {
    State& s = *state_;
    std::vector<StoreChange> changes;
    if (s.lost || !s.conn) {
        const auto now = std::chrono::steady_clock::now();
        if (now < s.next_try) {
            return changes;
        }
        std::string error;
        if (!s.connect(error)) {
            // Counted from before the attempt: one that fails after 3 seconds is followed by a
            // pause of about 2.
            s.next_try = now + std::chrono::seconds(5);
            return changes;
        }
        s.lost = false;
        // The server does not resend what was notified while nobody listened, so the gap is
        // reported as one change of everything, ahead of newer ones.
        changes.push_back({ChangeKind::everything, {}, 0});
    }
    // The state is dropped but next_try is already past, so the next call reconnects immediately.
    // An everything added just above is still returned.
    if (!PQconsumeInput(s.conn) || PQstatus(s.conn) != CONNECTION_OK) {
        s.lost = true;
        s.close();
        return changes;
    }
    // Each notification is libpq's allocation and is freed here; parse has copied its text by
    // then. Those of other schemas are freed without being reported.
    while (PGnotify* n = PQnotifies(s.conn)) {
        if (auto change = parse(n->extra ? n->extra : "", s.schema)) {
            changes.push_back(std::move(*change));
        }
        PQfreemem(n);
    }
    return changes;
}

}  // namespace database
