#pragma once
// Plain records of report corrections: who acts, the closed periods, the
// history of changes and the outcome of one change.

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

// How a change ended.
enum class Outcome {
    done,      // committed with its history row
    refused,   // not allowed; nothing changed
    confirm,   // allowed only after the question in `message` is answered yes
    not_found  // no such report, history entry or closure
};

// The questions a report (new, or changed) may have to pass before it is
// stored, and the answers given to them so far.
enum class NewReportQuestion {
    none,
    closed_period,     // dated inside a closed period (level 2)
    duplicate,         // a report of that date, area and work is stored already
    future_date,       // dated after today (level 2; refused for level 1)
    unusual_quantity,  // far above the item's usual quantity per report
};
struct NewReportAnswers {
    bool closed_period = false;     // yes to saving inside a closed period
    bool duplicate = false;         // yes to saving a second report of that date, area and work
    bool future_date = false;       // yes to a date after today
    bool unusual_quantity = false;  // yes to a quantity far above the usual one
};

struct ChangeResult {
    Outcome outcome = Outcome::refused;
    std::string message;  // the refusal, the question, or the success text
    std::int64_t history_id = 0;
    // The question of a confirm result; a closed period unless said.
    NewReportQuestion question = NewReportQuestion::closed_period;
};

// How saving a new report ended: done (saved), refused, or confirm with the
// question in `message` (for a duplicate, `duplicate` is the newest such
// report and `duplicate_saved_by` names its recorder).
struct NewReportResult {
    Outcome outcome = Outcome::refused;
    NewReportQuestion question = NewReportQuestion::none;
    std::string message;
    std::int64_t report_id = 0;
    std::optional<ReportRow> duplicate;
    std::string duplicate_saved_by;  // "full name (user name)", or the stored user id
};

}  // namespace database
