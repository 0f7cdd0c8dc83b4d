#pragma once
// Correcting the record: editing, deleting and restoring daily reports with a
// history of every change, and closing periods. Each change checks the
// account's rights (report_rules) on the row as it is inside the change's own
// transaction, then writes the change and its history row in that one
// transaction, so concurrent changes of one row never lose a history entry.
// Kept in two tables of their own, created with the others at start-up.

#include "store/correction_records.hpp"
#include "store/feature.hpp"
#include "store/outcome_records.hpp"
#include "store/records.hpp"

#include "store/sql_backend.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {

// The definitions of `report_history` and `period_locks`; create_tables
// creates them where missing.
const std::vector<const char*>& correction_table_definitions();

class Corrections : public Feature {
public:
    using Feature::Feature;
    std::optional<ReportRow> get_report(std::int64_t id) const;
    // The newest report with exactly this date, area and work description.
    std::optional<ReportRow> find_duplicate_report(std::string_view report_date,
                                                   std::string_view area,
                                                   std::string_view description1) const;
    // History rows, newest first. Dates are Gregorian "YYYY-MM-DD" bounds on
    // the time of the change (both inclusive); empty texts give no filter.
    std::vector<HistoryEntry> get_report_history(std::string_view from_date = {},
                                                 std::string_view to_date = {},
                                                 std::string_view user_id = {}) const;
    std::optional<HistoryEntry> get_history_entry(std::int64_t id) const;

    // --- changes ---
    // `confirmed` answers the question of a closed period (Outcome::confirm)
    // with yes; the history row then records that it was confirmed.

    // Saves a new report of `actor`: the closed-period rule, the date and
    // quantity rules (report_plausibility.hpp) and the duplicate question are
    // decided in the transaction that writes it, so a period closed
    // or a duplicate saved meanwhile by another desktop still counts. The caller
    // asks the question of a confirm result and calls again with its answer.
    NewReportResult save_new_report(const Actor& actor, const ReportRecord& record,
                                    const NewReportAnswers& answers = {}) const;

    // Replaces the report's date, area, item texts, quantity and remark with
    // those of `fields`; its user and registration time stay.
    // A changed date after today or a changed quantity far above the usual
    // one asks as for a new report (report_plausibility.hpp); `answers` holds
    // the answers given so far (its duplicate answer is not asked for here).
    ChangeResult update_report(const Actor& actor, std::int64_t id, const ReportRecord& fields,
                               const NewReportAnswers& answers) const;
    // The same with only the closed period answered.
    ChangeResult update_report(const Actor& actor, std::int64_t id, const ReportRecord& fields,
                               bool confirmed = false) const;
    ChangeResult delete_report(const Actor& actor, std::int64_t id, bool confirmed = false) const;
    // Puts a deleted report back, with its id, from a delete entry of the history.
    ChangeResult restore_report(const Actor& actor, std::int64_t history_id,
                                bool confirmed = false) const;
};

class Closures : public Feature {
public:
    using Feature::Feature;
    // The closure covering a report of `area` dated `report_date`: the one with
    // the latest date among those of that area and those of every area.
    std::optional<PeriodLock> find_closure(std::string_view report_date,
                                           std::string_view area) const;
    // Current closures, by date and then area (every area first).
    std::vector<PeriodLock> get_period_locks() const;
    // Closes (or reopens) `area`, or every area when it has no value, through
    // `through_date` (Gregorian). Closures are matched exactly. Level 2 only.
    ChangeResult lock_period(const Actor& actor, const std::optional<std::string>& area,
                             std::string_view through_date) const;
    ChangeResult unlock_period(const Actor& actor, const std::optional<std::string>& area,
                               std::string_view through_date) const;
};

// The JSON texts of the history rows.
std::string report_to_json(const ReportRow& row);
std::optional<ReportRow> report_from_json(const std::string& json);
std::string closure_to_json(const PeriodLock& lock);

}  // namespace database
