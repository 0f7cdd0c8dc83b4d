#pragma once
// Helpers shared by the two files of report corrections; not part of the
// store's interface. Each works on the caller's connection, inside the
// caller's transaction.

#include "store/correction_records.hpp"
#include "store/outcome_records.hpp"
#include "store/records.hpp"

#include "store/sql_backend.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace database::corrections_internal {

std::optional<PeriodLock> closure_on(sql::Database& db, std::string_view report_date,
                                     std::string_view area);

struct NewHistory {
    std::optional<std::int64_t> report_id;
    std::string action;
    std::string user_id;
    std::string before_row;  // empty stores NULL
    std::string after_row;   // empty stores NULL
    bool confirmed_closed = false;
};
// Inserts one history row; returns its id. On PostgreSQL the server's
// trigger has written the row of the change already (with the acting
// account, see declare_actor): its id is returned and `entry` is not used.
std::int64_t insert_history(sql::Database& db, const NewHistory& entry);

// The result of a change that ended for `reason`, with the data it names.
inline ChangeResult answer(Outcome outcome, Reason reason,
                           const std::optional<PeriodLock>& closure = std::nullopt,
                           std::int64_t id = 0, std::int64_t history_id = 0) {
    ChangeResult result;
    result.outcome = outcome;
    result.notice.reason = reason;
    result.notice.closure = closure;
    result.notice.id = id;
    result.history_id = history_id;
    return result;
}

// Tells the server which account acts in this transaction, for the history
// its triggers write where the connecting role has no account of its own
// (the owner's automation); nothing on SQLite.
void declare_actor(sql::Database& db, const Actor& actor);

// Keeps the closures as this transaction read them until its end (the
// locking function on PostgreSQL, which every level may run).
void hold_closures(sql::Database& db, sql::Transaction& tx);

}  // namespace database::corrections_internal
