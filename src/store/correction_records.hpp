#pragma once
// Plain records of report corrections: who acts, the closed periods, the
// history of changes (the outcome of a change: store/outcome_records.hpp).

#include "store/records.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace database {

// The account that asks for a change: its id and level.
struct Actor {
    std::int64_t id = 0;
    std::int64_t level = 0;
};

// One row of `period_locks`: reports of `area` (every area when it has no
// value) dated up to and including `through_date` are closed.
struct PeriodLock {
    std::int64_t id = 0;
    std::optional<std::string> area;
    std::string through_date;  // Gregorian "YYYY-MM-DD"
    std::string locked_by;     // user id as decimal text
    std::string locked_at;     // timestamp of the closing
};

// One row of `report_history`. `before_row` and `after_row` hold the changed
// row (or closure) as JSON text; empty when there is none (no row before a
// restore, none after a delete). Closures have no report id.
struct HistoryEntry {
    std::int64_t id = 0;
    std::optional<std::int64_t> report_id;
    std::string action;  // update, delete, restore, lock, unlock
    std::string user_id;
    std::string changed_at;
    std::string before_row;
    std::string after_row;
    bool confirmed_closed = false;  // an administrator confirmed a change inside a closed period
};

}  // namespace database
