#pragma once
// Helpers shared by the two files of report corrections; not part of the
// store's interface. Each works on the caller's connection, inside the
// caller's transaction.

#include "store/correction_records.hpp"
#include "store/outcome_records.hpp"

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
// Inserts one history row; returns its id.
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

}  // namespace database::corrections_internal
