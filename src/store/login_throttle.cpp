// The login's brake: failures counted per user name and per desktop.

#include "store/login_throttle.hpp"

#include "store/database.hpp"
#include "store/session.hpp"
#include "store/store_internal.hpp"

#include <QSysInfo>

#include <algorithm>

namespace database {
using internal::bind_text;

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// `kind` is "name" or "desktop"; the time is milliseconds since 1970 (UTC).
constexpr const char* LOGIN_FAILURES_TABLE = R"(CREATE TABLE IF NOT EXISTS login_failures (
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    failures INTEGER NOT NULL,
    last_failure_ms INTEGER NOT NULL,
    PRIMARY KEY (kind, name)
))";

// The default value stands for no failures, and read_streak returns it both for a missing row and
// for a run that is too old.
struct Streak {
    int failures = 0;
    std::int64_t last_ms = 0;
};

std::int64_t ms_of(LoginClock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// The failures in a row under one key, as far as they still count at `now_ms`.
Streak read_streak(sql::Database& db, const char* kind, std::string_view name,
                   std::int64_t now_ms) {
    sql::Statement st(db,
                      "SELECT failures, last_failure_ms FROM login_failures "
                      "WHERE kind = ? AND name = ?");
    bind_text(st, 1, kind);
    bind_text(st, 2, name);
    if (!st.executeStep()) {
        return {};
    }
    const Streak streak{static_cast<int>(st.getColumn(0).getInt64()), st.getColumn(1).getInt64()};
    const std::int64_t forgotten = milliseconds(LOGIN_FAILURES_FORGOTTEN_AFTER).count();
    // The comparison is strict: a run whose last failure is exactly 15 minutes (900000 ms) old
    // still counts, and one millisecond later it reads as empty. The old row stays in the table
    // until write_streak overwrites it or clear_streaks deletes it.
    return now_ms - streak.last_ms > forgotten ? Streak{} : streak;
}

// What is left of the streak's wait at `now_ms`, in milliseconds.
std::int64_t remaining_ms(const Streak& streak, int free, std::int64_t now_ms) {
    // With 3 free failures, a streak of 4 waits 2 s, so 500 ms after the last failure 1500 ms are
    // left. Once the wait has passed, the maximum holds the result at 0.
    const std::int64_t wait = milliseconds(login_wait(streak.failures, free)).count();
    return std::max<std::int64_t>(0, wait - (now_ms - streak.last_ms));
}

void write_streak(sql::Database& db, const char* kind, std::string_view name,
                  const Streak& streak) {
    // The primary key (kind, name) allows one row per key, so a first failure inserts it and a
    // later one replaces both values. The new count is worked out by the caller, not by this
    // statement.
    sql::Statement st(db,
                      "INSERT INTO login_failures (kind, name, failures, last_failure_ms) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (kind, name) DO UPDATE SET "
                      "failures = excluded.failures, last_failure_ms = excluded.last_failure_ms");
    bind_text(st, 1, kind);
    bind_text(st, 2, name);
    st.bind(3, static_cast<std::int64_t>(streak.failures));
    st.bind(4, streak.last_ms);
    st.exec();
}

void clear_streaks(sql::Database& db, std::string_view username, std::string_view desktop) {
    // Both rows go in one statement. The kind is part of each condition, so a user whose name
    // equals a desktop's name does not clear that desktop's row.
    sql::Transaction tx(db);
    sql::Statement st(db,
                      "DELETE FROM login_failures WHERE (kind = 'name' AND name = ?) OR "
                      "(kind = 'desktop' AND name = ?)");
    bind_text(st, 1, username);
    bind_text(st, 2, desktop);
    st.exec();
    tx.commit();
}

}  // namespace

const char* login_failures_table_definition() { return LOGIN_FAILURES_TABLE; }

seconds login_wait(int failures, int free) {
    // With 3 free failures, 2 failures give no wait, 3 give 1 s, 5 give 4 s, 7 give 16 s, and 8 or
    // more give the 30 s cap.
    const int past = failures - free;
    if (past < 0) {
        return seconds(0);
    }
    // 2^past s, computed without overflowing for long runs (2^5 s is past the cap).
    return past >= 5 ? LONGEST_LOGIN_WAIT
                     : std::min(seconds(std::int64_t{1} << past), LONGEST_LOGIN_WAIT);
}

// The attempt is written down as a failure before the password is checked, and a success deletes
// it again. Attempts running side by side therefore see each other's count instead of all starting
// from the same old one.
LoginOutcome Accounts::log_in(std::string_view username, std::string_view password,
                              std::string_view desktop, LoginClock::time_point now) const {
    const std::int64_t now_ms = ms_of(now);
    std::optional<sql::Connection> brake = session().project().login_brake();
    // Without a brake there is no place to keep failures: the password is checked at once and the
    // outcome carries no wait, even after a failure.
    if (!brake) {
        std::optional<UserRow> user = get_user(username, password);
        return {std::move(user), seconds(0), true};
    }
    Streak name;
    Streak place;
    {
        sql::Database& db = *brake;
        // One attempt at a time reads and counts, from every desktop.
        sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
        tx.lock_table_for_writing("login_failures");
        name = read_streak(db, "name", username, now_ms);
        place = read_streak(db, "desktop", desktop, now_ms);
        // The name and the desktop each have their own wait, and the longer one decides.
        const std::int64_t early = std::max(remaining_ms(name, FREE_NAME_FAILURES, now_ms),
                                            remaining_ms(place, FREE_DESKTOP_FAILURES, now_ms));
        if (early > 0) {
            // Nothing has been written at this point, so an attempt that comes too early does not
            // lengthen the wait. The rest is rounded up to whole seconds: 1 ms becomes 1 s and
            // 1500 ms become 2 s, so waiting the stated time is enough.
            return {std::nullopt, seconds((early + 999) / 1000), false};
        }
        name = {name.failures + 1, now_ms};
        place = {place.failures + 1, now_ms};
        write_streak(db, "name", username, name);
        write_streak(db, "desktop", desktop, place);
        tx.commit();
    }
    // The count is committed before this check, so the write transaction is not held open while
    // the password is verified.
    std::optional<UserRow> user = get_user(username, password);
    if (user) {
        clear_streaks(*brake, username, desktop);
        return {std::move(user), seconds(0), true};
    }
    // Both counts already include this failure. A third failure under a name gives 1 s, while the
    // desktop's third is still free, so the answer is 1 s.
    return {std::nullopt,
            std::max(login_wait(name.failures, FREE_NAME_FAILURES),
                     login_wait(place.failures, FREE_DESKTOP_FAILURES)),
            true};
}

std::string this_desktop() {
    const std::string host = QSysInfo::machineHostName().toStdString();
    // An empty host name is replaced so that the desktop's failures are still counted under a
    // readable key.
    return host.empty() ? std::string("desktop") : host;
}

}  // namespace database
