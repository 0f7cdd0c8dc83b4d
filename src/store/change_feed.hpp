#pragma once
// Telling open windows that another desktop saved. On PostgreSQL every
// change of a report, a diary day or a closure sends a notification in the
// transaction that writes it (delivered when it commits); a ChangeListener
// holds a connection of its own that listens for them. Each names what
// changed, so a window reloads only what it shows. An SQLite project is one
// desktop's: it has no listener.

#include "store/sql_backend.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace database {

enum class ChangeKind {
    reports,    // key: the report's date (Gregorian)
    diary,      // key: the day's date; version: the day's new version
    closures,   // key: empty
    sign_off,   // a step of a signed item; key: its kind code, "/", its key ("site-day/2026-03-01")
    everything  // the listener was reconnected: anything may have changed meanwhile
};

struct StoreChange {
    ChangeKind kind = ChangeKind::everything;
    std::string key;
    std::int64_t version = 0;
};

class ChangeListener {
public:
    // A listener on the PostgreSQL database of `url` (its own connection),
    // as the login `user` with `password` when given (they replace the
    // string's own). A failed connection throws sql::Exception.
    static std::unique_ptr<ChangeListener> open(const std::string& url,
                                                const std::string* user = nullptr,
                                                const std::string* password = nullptr);
    ~ChangeListener();
    ChangeListener(const ChangeListener&) = delete;
    ChangeListener& operator=(const ChangeListener&) = delete;

    // The changes that arrived since the last call, without waiting; never
    // throws. A lost connection is tried again now and then, and the first
    // call after it is back answers ChangeKind::everything.
    std::vector<StoreChange> take();
    // Waits up to `timeout` for the server to send something (at once when
    // it has); while the connection is lost, just waits.
    void wait(int timeout_ms) const;

private:
    struct State;
    explicit ChangeListener(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Inside a writing transaction on `db`: tells the listeners of this
// database, when it commits, that `kind` changed (nothing on SQLite).
void notify_change(sql::Database& db, ChangeKind kind, std::string_view key = {},
                   std::int64_t version = 0);

}  // namespace database
