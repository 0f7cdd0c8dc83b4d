#pragma once
// The data store: one SQLite file, five tables; or the same tables in a
// PostgreSQL database shared by several desktops (store/project.hpp). Its
// operations are the methods of features taken from a Session
// (store/session.hpp). Every operation opens its own connection through the
// session (on PostgreSQL, taken from the thread's idle ones), binds every
// value as a parameter, commits only when it changed data and lets the
// connection go before it returns. Database errors reach the caller as
// sql::Exception (a std::runtime_error carrying the backend's message),
// except where noted.

#include "store/correction_records.hpp"
#include "store/feature.hpp"
#include "store/item_search.hpp"
#include "store/login_throttle.hpp"
#include "store/outcome_records.hpp"
#include "store/records.hpp"
#include "store/sign_off_records.hpp"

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

// Creates the missing tables on a connection (a backup file, and the first
// step of upgrade); the users table alone.
void create_tables(sql::Connection& db);
void create_users_table(sql::Connection& db);

// The version of the schema this program reads and writes. A PostgreSQL
// database records its version in the table schema_version. 2: the
// project's particulars, the daily site reports' numbers and the
// catalogue's search index.
// 3: the price lists, the contract's terms and the payment statements.
// 4: the versions of reports and diary days (report_versions,
// site_day_versions).
// 5: the sign-off (account_parties, account_keys, account_sealed_keys,
// signature_images, sign_off_steps), the parties' group roles and the
// triggers that lock a signed item's record.
constexpr std::int64_t SCHEMA_VERSION = 5;
// Creates or upgrades the schema to SCHEMA_VERSION: on SQLite the missing
// tables; on PostgreSQL the tables, the version, the group roles of the
// project's levels, their grants, policies, triggers and functions
// (store/postgres_rules.cpp). Run by the project's owner; the only code that
// changes the schema of a PostgreSQL project. A database of a later version
// is refused with SchemaMismatch.
void upgrade(sql::Connection& db);
// SchemaMismatch (store/error_records.hpp): a PostgreSQL database whose
// tables are missing or of another version than SCHEMA_VERSION.
// Throws SchemaMismatch unless the PostgreSQL database is at SCHEMA_VERSION;
// nothing on SQLite. Changes nothing.
void check_schema(sql::Connection& db);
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

// On PostgreSQL accounts are the server's login roles (see users.cpp): the
// server checks the password, and changes to other accounts than one's own
// need an administrator's connection (or the owner's).
class Accounts : public Feature {
public:
    using Feature::Feature;
    // Creates "admin" with `password` (settings.ini's INITIAL_ADMIN_PASSWORD,
    // or one chosen at the machine on the first start) when the users table
    // is empty. Creates nothing without a password.
    DefaultAdmin create_default_admin(std::optional<std::string_view> password) const;

    // Records the account with its party, and makes its key pair (sealed
    // under `password`).
    AddResult add_user(std::string_view username, std::string_view password,
                       std::string_view full_name, std::int64_t user_level = 1,
                       Party party = Party::none) const;
    std::optional<UserRow> get_user(std::string_view username, std::string_view password) const;
    std::vector<UserRow> get_all_users() const;
    bool delete_user(std::int64_t user_id) const;
    bool update_user_level(std::int64_t user_id, std::int64_t user_level) const;
    // On PostgreSQL the session's own password is the connection's from then on.
    // Someone setting the password: the account's key is retired (what it
    // signed still checks) and a new one made under the new password.
    bool update_user_password(std::int64_t user_id, std::string_view new_password) const;
    // The signed-in account changes its own password: false (and nothing
    // changes) unless `old_password` is its password now. Its key stays,
    // sealed again under the new password, which the session remembers.
    bool change_own_password(std::string_view old_password, std::string_view new_password) const;
    // Switches an account off (it no longer logs in) or on again.
    bool set_user_active(std::int64_t user_id, bool active) const;
    // The account with this user name (any state), without its password.
    std::optional<UserRow> find_user(std::string_view username) const;
    // On PostgreSQL the name of the role the session connects as; nothing on
    // SQLite.
    std::optional<std::string> connected_role() const;
    // A login attempt from `desktop` at `now`, through the login's brake
    // (store/login_throttle.hpp). Too early for the name or the desktop:
    // refused unchecked and not counted. Otherwise the attempt is counted as a
    // failure for both before the password is checked (so that attempts at
    // once from several desktops cannot pass the count), and a match clears
    // both counts.
    LoginOutcome log_in(std::string_view username, std::string_view password,
                        std::string_view desktop, LoginClock::time_point now) const;
};

// The stored form of a password (salted Argon2id, self-contained text) and
// its check.
std::string hash_password(std::string_view password);
bool verify_password(std::string_view stored, std::string_view password);
// Makes, once, the stored form that an unknown user name is checked against,
// so that the first login takes as long for an unknown name as for a known
// one; start-up calls it before the login dialog.
void prepare_login();

// --- catalogue -------------------------------------------------------------

// Catalogue::add_or_update_items on the caller's connection, inside the
// caller's transaction, which commits (or rolls back) the replacement
// together with its own changes.
ReplaceResult replace_catalogue(sql::Database& db, const std::vector<ProjectItem>& items,
                                const ReplaceControl& control = {});

class Catalogue : public Feature {
public:
    using Feature::Feature;
    // `column` and `parent_column` must be one of main, submain1, submain2,
    // description1; anything else throws std::invalid_argument.
    std::vector<std::string> get_distinct_values(std::string_view column,
                                                 std::string_view parent_column = {},
                                                 std::string_view parent_value = {}) const;
    std::vector<std::string> get_descriptions(std::string_view main, std::string_view submain1,
                                              std::string_view submain2) const;
    std::optional<ItemDetails> get_item_details(std::string_view main, std::string_view submain1,
                                                std::string_view submain2,
                                                std::string_view description1) const;
    // Replaces the whole catalogue in one transaction; writes its progress,
    // warning and summary lines on standard output. An item whose description1
    // is already stored is skipped; any other database error rolls everything
    // back (the old catalogue stays complete) and is thrown.
    ReplaceResult add_or_update_items(const std::vector<ProjectItem>& items) const;
    ReplaceResult add_or_update_items(const std::vector<ProjectItem>& items,
                                      const ReplaceControl& control) const;
    // The whole catalogue, ordered by main group, sub-groups and description
    // (the item search's list).
    std::vector<item_search::Item> get_catalogue_items() const;
    // The stored contract quantity of each catalogue description.
    std::vector<std::pair<std::string, double>> get_contract_quantities() const;
    // The items whose description, sub-groups or contract number hold every
    // typed word, read from the search index kept with the catalogue
    // (catalogue_search.hpp): first those among `recent` (descriptions, most
    // recent first) in that order, then the others in the catalogue's order;
    // at most `limit`. With nothing typed, the recent items alone. The same
    // items, in the same order, as item_search::Index::search.
    std::vector<item_search::Item> search_catalogue(const QString& typed,
                                                    const std::vector<std::string>& recent,
                                                    std::size_t limit) const;
};

// --- areas -----------------------------------------------------------------

class Areas : public Feature {
public:
    using Feature::Feature;
    AddResult add_area(std::string_view area_name) const;
    // Every area, in the order names are listed (app/core/natural_order.hpp).
    std::vector<std::string> get_all_areas() const;
    bool delete_area(std::string_view area_name) const;
};

// --- daily reports ---------------------------------------------------------
// An empty text stands for "not given" in every optional filter.

class Reports : public Feature {
public:
    using Feature::Feature;
    // Saves a report without the questions of a new one (generated and test
    // data): done (Reason::report_saved), or refused, writing nothing, when a
    // submitted or approved day or minutes covers its date
    // (Reason::signed_record_locked).
    ChangeResult save_daily_report(const ReportRecord& data) const;
    std::vector<ReportRow> get_reports_by_date_range(std::string_view start_date,
                                                     std::string_view end_date) const;
    std::vector<ReportRow> get_reports_by_date_range_with_area(std::string_view start_date,
                                                               std::string_view end_date,
                                                               std::string_view area = {}) const;
    std::vector<ReportRow> get_all_reports(std::int64_t limit = 5000,
                                           std::int64_t offset = 0) const;
    std::vector<ReportRow> get_reports_filtered(std::string_view start_date = {},
                                                std::string_view end_date = {},
                                                std::string_view area = {},
                                                std::string_view user_id = {},
                                                std::int64_t limit = 5000) const;
    std::int64_t get_report_count() const;
    // How many reports get_reports_filtered would return without its limit.
    std::int64_t get_report_count_filtered(std::string_view start_date = {},
                                           std::string_view end_date = {},
                                           std::string_view area = {}) const;
    double get_total_by_description(std::string_view description1,
                                    std::string_view area = {}) const;
    std::vector<DescriptionTotal> get_total_by_submain2(std::string_view submain2,
                                                        std::string_view area = {}) const;
    std::vector<AnalyticalRow> get_analytical_report(std::string_view start_date,
                                                     std::string_view end_date,
                                                     std::string_view area = {}) const;
    // The distinct stored dates of the reports, newest first.
    std::vector<std::string> get_report_dates() const;
    AnalyticalSummary get_analytical_report_summary(std::string_view start_date,
                                                    std::string_view end_date,
                                                    std::string_view area = {}) const;
    // Walking the daily reports of a date range, and the analytical grouping of
    // a range, one row at a time without collecting them (store/report_stream.hpp).
    // An empty area stands for every area.
    std::int64_t count_reports_in_range(std::string_view start_date, std::string_view end_date,
                                        std::string_view area = {}) const;
    void for_each_report_in_range(std::string_view start_date, std::string_view end_date,
                                  std::string_view area,
                                  const std::function<void(const ReportRow&)>& visit) const;
    // The number of groups of the analytical report of the range.
    std::int64_t count_analytical_groups(std::string_view start_date, std::string_view end_date,
                                         std::string_view area = {}) const;
    void for_each_analytical_row(std::string_view start_date, std::string_view end_date,
                                 std::string_view area,
                                 const std::function<void(const AnalyticalRow&)>& visit) const;
};

// --- minutes -------------------------------------------------------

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
    read_only         // the account only reads (level 0): Reason::may_not_record_minutes
};
struct MinutesClaim {
    ClaimOutcome outcome = ClaimOutcome::taken;
    std::string meeting_number;
    // Why a number was `taken`: Reason::signed_record_locked when the minutes
    // recorded under it are submitted or approved; none otherwise.
    Notice notice = {};
};
class Minutes : public Feature {
public:
    using Feature::Feature;
    // The number after the most recently recorded header of any area ("001" when
    // none), passing over stored texts that are no minutes number and numbers
    // recorded already; minutes numbers are unique over the whole table. The
    // area is kept in the signature for the callers.
    std::string get_next_meeting_number(std::string_view area) const;
    // Records a header as given; false, recording nothing, when the minutes
    // of its number are submitted or approved.
    bool save_meeting_report(const MinutesHeader& data) const;
    // Claims the number of a minutes before its document is written, in one
    // transaction, so that two desktops never write minutes under one number.
    // Without a number in `header` these minutes keep the number recorded for
    // them before, or take the next free number; with one, that number is
    // recorded unless other minutes hold it. The header and its coverage are
    // stored together (the coverage in a table of its own). `actor` records
    // the minutes; level 0 only reads, and its claim records nothing
    // (read_only).
    MinutesClaim claim_meeting_number(const Actor& actor, const MinutesHeader& header,
                                      const MinutesCoverage& coverage) const;
    // Gives a number claimed now back: its document could not be written.
    // False, removing nothing, when the minutes of that number are submitted
    // or approved.
    bool give_back_meeting_number(std::string_view meeting_number) const;
    std::vector<QuantityRow> get_meeting_previous_values(std::string_view area,
                                                         std::string_view previous_date) const;
    std::vector<QuantityRow> get_meeting_period_values(std::string_view area,
                                                       std::string_view start_date,
                                                       std::string_view end_date) const;
    // Whether a minutes header with exactly this number text is recorded.
    bool is_meeting_number_recorded(std::string_view meeting_number) const;
};

// Formats a minutes number: at least three digits with leading zeros.
std::string format_meeting_number(std::int64_t number);
// The largest minutes number the program gives or takes.
constexpr std::int64_t MAX_MEETING_NUMBER = 999999;
// A minutes number text read as a whole number from 1 to MAX_MEETING_NUMBER
// (blanks, leading zeros and any script's digits allowed); nothing otherwise.
std::optional<std::int64_t> read_meeting_number(std::string_view text);
// The definition of the minutes coverage table; create_tables creates it.
const char* minutes_coverage_definition();

}  // namespace database
