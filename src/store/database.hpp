#pragma once
// The data store: one SQLite file at config::paths().DB_PATH, five tables;
// or, when settings.ini gives DATABASE_URL, the same tables in a PostgreSQL
// database shared by several desktops. Every operation opens its own
// connection (on PostgreSQL, taken from the thread's idle ones), binds every
// value as a parameter, commits only when it changed data and lets the
// connection go before it returns. Database errors reach the caller as
// sql::Exception (a std::runtime_error carrying the backend's message),
// except where noted.

#include "store/correction_records.hpp"
#include "store/records.hpp"

#include "store/sql_backend.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace database {

// --- connection and schema -------------------------------------------------

// Opens DATABASE_URL when given; otherwise DB_PATH (created empty when
// missing), creating its folder first.
sql::Connection get_connection();
void create_tables();
// How long a connection waits for another connection's lock (default 5 s).
void set_busy_timeout(std::chrono::milliseconds timeout);
void create_users_table();
// The same on a given connection (a migration's target, a backup file).
void create_tables(sql::Connection& db);
// The CREATE TABLE statements of create_tables, in its order (SQLite's words).
const std::vector<const char*>& table_definitions();

// --- whole projects (backup, migration) --------------------------------------

// The tables of a database: SQLite's own and, on PostgreSQL, those of the
// connection's current schema; by name.
std::vector<std::string> table_names(sql::Connection& db);
// The tables holding at least one row, and any table this program does not
// know: what makes a database "not empty" for a migration.
std::vector<std::string> occupied_tables(sql::Connection& db);
struct TableCount {
    std::string table;
    std::int64_t rows = 0;
};
// Copies every table of `from` into `to`, whose tables are created first and
// must be empty, keeping the ids and setting the id counters past them, in
// one transaction on `to`. The row counts of both sides are compared
// afterwards; a difference throws std::runtime_error.
std::vector<TableCount> copy_project(sql::Connection& from, sql::Connection& to);

// --- users -------------------------------------------------------------------

enum class DefaultAdmin {
    users_exist,            // the table holds an account; nothing was done
    created,                // "admin" was created
    no_password_configured  // the table is empty and no password was given
};

// Creates "admin" with INITIAL_ADMIN_PASSWORD from settings.ini when the users
// table is empty. Creates nothing when no password is configured.
DefaultAdmin create_default_admin();
// The same with a password chosen at the machine (first start).
DefaultAdmin create_default_admin(std::string_view password);

AddResult add_user(std::string_view username, std::string_view password, std::string_view full_name,
                   std::int64_t user_level = 1);
std::optional<UserRow> get_user(std::string_view username, std::string_view password);
std::vector<UserRow> get_all_users();
bool delete_user(std::int64_t user_id);
bool update_user_level(std::int64_t user_id, std::int64_t user_level);
bool update_user_password(std::int64_t user_id, std::string_view new_password);

// The stored form of a password (salted Argon2id, self-contained text) and
// its check.
std::string hash_password(std::string_view password);
bool verify_password(std::string_view stored, std::string_view password);
// Makes, once, the stored form that an unknown user name is checked against,
// so that the first login takes as long for an unknown name as for a known
// one; start-up calls it before the login dialog.
void prepare_login();

// --- catalogue -------------------------------------------------------------

// `column` and `parent_column` must be one of main, submain1, submain2,
// description1; anything else throws std::invalid_argument.
std::vector<std::string> get_distinct_values(std::string_view column,
                                             std::string_view parent_column = {},
                                             std::string_view parent_value = {});
std::vector<std::string> get_descriptions(std::string_view main, std::string_view submain1,
                                          std::string_view submain2);
std::optional<ItemDetails> get_item_details(std::string_view main, std::string_view submain1,
                                            std::string_view submain2,
                                            std::string_view description1);
struct ReplaceResult {
    std::int64_t added = 0;
    std::int64_t deleted = 0;
};
// Replaces the whole catalogue in one transaction; writes its progress,
// warning and summary lines on standard output. An item whose description1
// is already stored is skipped; any other database error rolls everything
// back (the old catalogue stays complete) and is thrown.
ReplaceResult add_or_update_items(const std::vector<ProjectItem>& items);
// Progress and stop of a long replacement. `report` gets the items done and
// their total every REPORT_STEP items, on the replacing thread; `cancel`,
// set from any thread, stops the replacement before its next item with
// ReplaceCancelled, and the transaction rolls back.
struct ReplaceControl {
    std::function<void(std::int64_t done, std::int64_t total)> report;
    const std::atomic<bool>* cancel = nullptr;
    static constexpr std::int64_t REPORT_STEP = 50;
};
class ReplaceCancelled : public std::runtime_error {
public:
    ReplaceCancelled() : std::runtime_error("catalogue replacement cancelled") {}
};
ReplaceResult add_or_update_items(const std::vector<ProjectItem>& items,
                                  const ReplaceControl& control);
// The same on the caller's connection, inside the caller's transaction, which
// commits (or rolls back) the replacement together with its own changes.
ReplaceResult replace_catalogue(sql::Database& db, const std::vector<ProjectItem>& items,
                                const ReplaceControl& control = {});

// --- areas -----------------------------------------------------------------

AddResult add_area(std::string_view area_name);
std::vector<std::string> get_all_areas();
bool delete_area(std::string_view area_name);

// --- daily reports ---------------------------------------------------------
// An empty text stands for "not given" in every optional filter.

void save_daily_report(const ReportRecord& data);
std::vector<ReportRow> get_reports_by_date_range(std::string_view start_date,
                                                 std::string_view end_date);
std::vector<ReportRow> get_reports_by_date_range_with_area(std::string_view start_date,
                                                           std::string_view end_date,
                                                           std::string_view area = {});
std::vector<ReportRow> get_all_reports(std::int64_t limit = 5000, std::int64_t offset = 0);
std::vector<ReportRow> get_reports_filtered(std::string_view start_date = {},
                                            std::string_view end_date = {},
                                            std::string_view area = {},
                                            std::string_view user_id = {},
                                            std::int64_t limit = 5000);
std::int64_t get_report_count();
// How many reports get_reports_filtered would return without its limit.
std::int64_t get_report_count_filtered(std::string_view start_date = {},
                                       std::string_view end_date = {}, std::string_view area = {});
double get_total_by_description(std::string_view description1, std::string_view area = {});
std::vector<DescriptionTotal> get_total_by_submain2(std::string_view submain2,
                                                    std::string_view area = {});
std::vector<AnalyticalRow> get_analytical_report(std::string_view start_date,
                                                 std::string_view end_date,
                                                 std::string_view area = {});
// The distinct stored dates of the reports, newest first.
std::vector<std::string> get_report_dates();
AnalyticalSummary get_analytical_report_summary(std::string_view start_date,
                                                std::string_view end_date,
                                                std::string_view area = {});

// --- meeting minutes -------------------------------------------------------

// The number after the most recently recorded header of any area ("001" when
// none), passing over stored texts that are no minutes number and numbers
// recorded already; minutes numbers are unique over the whole table. The
// area is kept in the signature for the callers.
std::string get_next_meeting_number(std::string_view area);
void save_meeting_report(const MeetingHeader& data);

// What one minutes covers: minutes of one area, cut-off date, period and
// date are the same minutes, in whichever format they are written. Dates in
// the stored form.
struct MinutesCoverage {
    std::string area;
    std::string previous_date;
    std::string start_date;
    std::string end_date;
    std::string report_date;
};
enum class ClaimOutcome {
    claimed,          // the header was recorded now under `meeting_number`
    recorded_before,  // these minutes were recorded before under `meeting_number`
    taken,            // the number given is recorded for other minutes; nothing changed
    read_only         // the account only reads (level 0); nothing changed
};
struct MinutesClaim {
    ClaimOutcome outcome = ClaimOutcome::taken;
    std::string meeting_number;
};
// Claims the number of a minutes before its document is written, in one
// transaction, so that two desktops never write minutes under one number.
// Without a number in `header` these minutes keep the number recorded for
// them before, or take the next free number; with one, that number is
// recorded unless other minutes hold it. The header and its coverage are
// stored together (the coverage in a table of its own). Level 0 only reads:
// its claim records nothing (read_only).
MinutesClaim claim_meeting_number(const Actor& actor, const MeetingHeader& header,
                                  const MinutesCoverage& coverage);
// What a level-0 account is told when it would record minutes.
inline constexpr const char* MINUTES_READ_ONLY =
    "❌ سطح دسترسی مشاهده‌کننده فقط خواندن است؛ صورت جلسه ثبت "
    "نمی‌شود";
// Gives a number claimed now back: its document could not be written.
void give_back_meeting_number(std::string_view meeting_number);
// The definition of the minutes coverage table; create_tables creates it.
const char* minutes_coverage_definition();
std::vector<QuantityRow> get_meeting_previous_values(std::string_view area,
                                                     std::string_view previous_date);
std::vector<QuantityRow> get_meeting_period_values(std::string_view area,
                                                   std::string_view start_date,
                                                   std::string_view end_date);

// Formats a minutes number: at least three digits with leading zeros.
std::string format_meeting_number(std::int64_t number);
// The largest minutes number the program gives or takes.
constexpr std::int64_t MAX_MEETING_NUMBER = 999999;
// A minutes number text read as a whole number from 1 to MAX_MEETING_NUMBER
// (blanks, leading zeros and any script's digits allowed); nothing otherwise.
std::optional<std::int64_t> read_meeting_number(std::string_view text);
// Whether a minutes header with exactly this number text is recorded.
bool is_meeting_number_recorded(std::string_view meeting_number);

}  // namespace database
