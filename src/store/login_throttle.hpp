#pragma once
// Logins with a brake: after a few failed logins under one user name, or
// from one desktop, each further attempt waits a growing time. The failures
// are kept in the project (table login_failures), so a restart does not
// lift the wait; on PostgreSQL, where nothing reaches the server before a
// login succeeds, in a file of the desktop's (Project::login_brake). A refused attempt never tells
// whether the name, the password or the wait was the reason beyond "wait N seconds".

#include "store/records.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace database {

using LoginClock = std::chrono::system_clock;

// Failures without a wait: per user name, and per desktop (a shared desktop
// serves several clerks, each of whom mistypes now and then).
inline constexpr int FREE_NAME_FAILURES = 3;
inline constexpr int FREE_DESKTOP_FAILURES = 10;
// The wait doubles from one second with each failure past the free ones, up
// to this.
inline constexpr std::chrono::seconds LONGEST_LOGIN_WAIT{30};
// A run of failures whose last one is older than this is forgotten.
inline constexpr std::chrono::minutes LOGIN_FAILURES_FORGOTTEN_AFTER{15};

// The wait before the next attempt after `failures` failures in a row, when
// the first `free` attempts come without one: 0 while fewer than `free`
// failed, then 1 s, 2 s, 4 s ... up to LONGEST_LOGIN_WAIT.
std::chrono::seconds login_wait(int failures, int free);

struct LoginOutcome {
    // The account, when the name and the password matched an active account.
    std::optional<UserRow> user;
    // Without an account: how long to wait before the next attempt (0 when
    // the next attempt may come at once). When `checked` is false the
    // attempt came too early and the password was not looked at.
    std::chrono::seconds wait{0};
    bool checked = false;
};

// The login itself is Accounts::log_in (store/database.hpp).

// This machine's name: the desktop the program's logins come from.
std::string this_desktop();

// The CREATE TABLE statement of login_failures (SQLite's words).
const char* login_failures_table_definition();

}  // namespace database
