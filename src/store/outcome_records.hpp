#pragma once
// What the store answers, as plain records: how an operation ended
// (Outcome), why, as a code with its data (Notice), and the results that
// carry them. The store words nothing for a person: the wording library
// (src/app/wording) turns each Reason into its Persian sentence, the same
// for the windows and the tool.

#include "store/correction_records.hpp"
#include "store/records.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace database {

// Why the store answered as it did: a refusal, a question, a fault of typed
// values or what was done. Every reason has its sentence in the wording
// library; `none` is no reason at all (a check that passed).
enum class Reason {
    none,

    // who may do what
    administrator_only,      // the work is level 2's alone
    may_not_change_reports,  // level 0 changes no report
    only_own_reports,        // level 1 changes only reports it recorded
    may_not_change_diary,    // level 0 changes no day of the site diary
    may_not_record_minutes,  // level 0 records no minutes

    // closed periods (the closure is the notice's)
    closed_period_question,  // a change inside a closed period, to be confirmed
    closed_reports_stay,     // level 1 changes no report of a closed period
    closed_no_new_report,    // level 1 saves no new report in a closed period
    closed_diary_stays,      // level 1 changes no diary day of a closed period
    period_already_closed,
    period_closed,
    period_reopened,
    closure_not_found,

    // reports and their history (the id is the notice's)
    duplicate_question,  // a report of that date, area and work exists
    report_saved,
    report_not_found,
    report_edited,
    report_deleted,
    history_entry_not_found,
    only_deleted_restorable,
    already_restored,
    report_restored,
    report_changed_elsewhere,  // the report's version is not the one the change was based on
    report_unchanged,          // a change of no field

    // the typed fields of a report
    fields_missing,
    area_missing,  // a report's area, named apart from the other fields
    quantity_not_number,
    quantity_not_positive,
    date_invalid,                   // also a diary day's date
    quantity_separators_misplaced,  // thousands separators not every three digits
    quantity_above_bound,           // above MAX_QUANTITY (the quantity is the notice's)

    // a report's date and quantity against today and the item's usual one
    // (the date, the quantity, the usual one and the unit are the notice's)
    future_date_refused,        // level 1 saves no report dated after today
    future_date_question,       // level 2 confirms a date after today
    unusual_quantity_question,  // far above the item's usual quantity per report

    // a name that reads as a stored one (`name` as typed, `stored_name` stored)
    area_reads_as_stored,
    trade_reads_as_stored,
    company_reads_as_stored,
    equipment_reads_as_stored,
    material_reads_as_stored,

    // a day of the site diary (`row` is the faulty row of its list, from 1)
    weather_not_listed,
    temperature_out_of_range,
    temperature_min_above_max,
    hours_out_of_range,
    manpower_names_missing,
    headcount_negative,
    equipment_name_missing,
    units_negative,
    material_names_missing,
    material_quantity_negative,
    material_quantity_above_bound,
    event_kind_not_listed,
    event_text_missing,
    photo_without_image,
    photo_not_found,          // the id is the photo's
    diary_changed_elsewhere,  // the day's version is not the one the save was based on
    diary_unchanged,
    diary_saved,
    diary_not_recorded,
    diary_deleted,
    list_saved,

    // the project's particulars
    contract_date_invalid,
    particulars_saved,

    // the payment statement (the id is a statement's number, the detail a
    // stored date)
    terms_saved,
    statement_date_numbered,  // the statement of that date has another number
    statement_out_of_turn,    // a statement of a later date is recorded
    statement_number_taken,
    statement_not_recorded,  // no statement of that date to draw up again

    // the sign-off (the notice's `name` is the item's kind code, `detail`
    // its key, `date` a step's time)
    wrong_password,         // the password given for a step is not the account's
    no_party,               // the account belongs to no party
    step_not_yours,         // the step is another party's
    step_out_of_turn,       // the item's state does not allow the step
    remark_required,        // a return needs its remark, a reopen its reason
    signed_record_locked,   // submitted, checked or approved: nothing of it changes
    signed_item_not_found,  // no such day, minutes or statement is recorded
    step_recorded,
    party_set,
    signature_image_not_png,  // a signature picture must be a PNG file
    signature_image_saved,

    // areas and accounts
    area_added,
    area_exists,
    user_added,
    username_taken,
    add_failed,  // an unexpected error; its text is the notice's detail
};

// The last reason, for tables over every reason.
inline constexpr Reason LAST_REASON = Reason::add_failed;

// A reason with the data its sentence names.
struct Notice {
    Reason reason = Reason::none;
    std::optional<PeriodLock> closure;  // the closed period spoken of
    std::int64_t id = 0;                // the report, history row or photo named
    std::int64_t row = 0;               // the faulty row of a list, from 1; 0 for none
    std::string detail;                 // an unexpected error's own text
    std::string name = {};              // a name as typed, or the unit of a quantity
    std::string stored_name = {};       // the stored name a typed one reads as
    std::string date = {};              // a stored date spoken of
    double quantity = 0.0;              // a quantity spoken of
    double usual = 0.0;                 // the item's usual quantity per report
    bool empty() const { return reason == Reason::none; }
};

// How a change ended.
enum class Outcome {
    done,       // committed with its history row
    refused,    // not allowed; nothing changed
    confirm,    // allowed only after the question of `notice` is answered yes
    not_found,  // no such report, history entry or closure
    stale       // the record changed since the version the change was based on; nothing changed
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
    Notice notice;  // the refusal, the question, or what was done
    std::int64_t history_id = 0;
    // The question of a confirm result; a closed period unless said.
    NewReportQuestion question = NewReportQuestion::closed_period;
};

// How saving a new report ended: done (saved), refused, or confirm with the
// question of `notice` (for a duplicate, `duplicate` is the newest such
// report and `duplicate_saved_by` names its recorder).
struct NewReportResult {
    Outcome outcome = Outcome::refused;
    NewReportQuestion question = NewReportQuestion::none;
    Notice notice;
    std::int64_t report_id = 0;
    std::optional<ReportRow> duplicate;
    std::string duplicate_saved_by;  // "full name (user name)", or the stored user id
};

// Result of the two operations that report success as a pair.
struct AddResult {
    bool success = false;
    Notice notice;
};

// --- the catalogue's replacement ---------------------------------------------

struct ReplaceResult {
    std::int64_t added = 0;
    std::int64_t deleted = 0;
    std::int64_t repeated = 0;  // items skipped for a description1 met before
};
// Progress and stop of a long replacement. `report` gets the items done and
// their total every REPORT_STEP items, on the replacing thread; `repeated`
// gets each item skipped for a repeated description1 with its row (from 1);
// `cancel`, set from any thread, stops the replacement before its next item
// with ReplaceCancelled, and the transaction rolls back.
struct ReplaceControl {
    std::function<void(std::int64_t done, std::int64_t total)> report;
    std::function<void(std::int64_t row, const ProjectItem& item)> repeated;
    const std::atomic<bool>* cancel = nullptr;
    static constexpr std::int64_t REPORT_STEP = 50;
};
class ReplaceCancelled : public std::runtime_error {
public:
    ReplaceCancelled() : std::runtime_error("catalogue replacement cancelled") {}
};
// An item that failed otherwise than by a repeat: the replacement stopped,
// its transaction rolls back, the old catalogue stays.
class ReplaceFailed : public std::runtime_error {
public:
    ReplaceFailed(std::int64_t row, const std::string& detail)
        : std::runtime_error("catalogue row " + std::to_string(row) + ": " + detail),
          row_(row),
          detail_(detail) {}
    std::int64_t row() const { return row_; }  // from 1
    const std::string& detail() const { return detail_; }

private:
    std::int64_t row_;
    std::string detail_;
};

}  // namespace database
