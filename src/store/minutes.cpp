// Minutes headers and the two minutes totals queries.

#include "store/database.hpp"
#include "store/sign_off_internal.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"
#include "app/core/whole_number.hpp"

#include <QString>

#include <cstdio>
#include <optional>

namespace database {
using internal::bind_text;
using internal::text_of;

namespace {

// The connection is passed in so that claim_meeting_number can ask inside its own transaction and
// act on the answer before another claim changes it.
bool is_recorded(sql::Database& db, const std::string& meeting_number) {
    sql::Statement st(db, "SELECT 1 FROM meeting_reports WHERE meeting_number = ?");
    bind_text(st, 1, meeting_number);
    return st.executeStep();
}

// The columns are taken by position from QUANTITY_SELECT, with the total as the fourth; a change
// to that list has to be made here as well.
std::vector<QuantityRow> collect_quantities(sql::Statement& st) {
    std::vector<QuantityRow> rows;
    while (st.executeStep()) {
        rows.push_back({text_of(st.getColumn(0)), text_of(st.getColumn(1)),
                        text_of(st.getColumn(2)), internal::sum_of(st.getColumn(3))});
    }
    return rows;
}

// This is a beginning to which each caller adds its condition on report_date and then
// QUANTITY_GROUP. The area is placeholder 1, so the dates follow from 2.
constexpr const char* QUANTITY_SELECT =
    "SELECT description1, unit, contract_no, SUM(quantity) AS total_quantity "
    "FROM daily_reports WHERE area = ? AND ";
// Grouping by unit and contract as well as description keeps quantities of different units or
// contracts in separate rows.
constexpr const char* QUANTITY_GROUP =
    " GROUP BY description1, unit, contract_no ORDER BY description1, unit, contract_no";

// Kept beside meeting_reports, whose columns hold neither the period nor
// the dates in their stored form.
constexpr const char* MINUTES_COVERAGE_TABLE = R"(CREATE TABLE IF NOT EXISTS minutes_coverage (
    meeting_number TEXT PRIMARY KEY,
    area TEXT NOT NULL,
    previous_date TEXT NOT NULL,
    start_date TEXT NOT NULL,
    end_date TEXT NOT NULL,
    report_date TEXT NOT NULL
))";

// Works on the caller's connection, so that a claim picks the number and inserts the header under
// the same lock. Called on its own, as get_next_meeting_number does, the result is a proposal that
// another claim may take first.
std::string next_number_on(sql::Database& db) {
    // The last recorded header that carries a number counts; a stored text
    // that is none (written by hand, or by an older tool) is passed over.
    sql::Statement st(db, "SELECT meeting_number FROM meeting_reports ORDER BY id DESC");
    // Stays 1 when no header carries a readable number, which makes 001 the first proposal.
    std::int64_t next = 1;
    while (st.executeStep()) {
        if (const auto last = read_meeting_number(text_of(st.getColumn(0)))) {
            // The header recorded last decides, not the highest number: after 020 and then 005,
            // the search starts at 006 and steps over numbers already recorded.
            next = *last + 1;
            break;
        }
    }
    // A number taken out of turn (by the tool) is never proposed again.
    while (is_recorded(db, format_meeting_number(next))) {
        ++next;
    }
    return format_meeting_number(next);
}

// The number recorded for minutes of exactly this coverage, if any.
std::optional<std::string> number_of(sql::Database& db, const MinutesCoverage& c) {
    // The join leaves out a coverage row that has no header in meeting_reports. All five values
    // must match, and if several numbers share the coverage, the header recorded last is returned.
    sql::Statement st(db,
                      "SELECT c.meeting_number FROM minutes_coverage c JOIN meeting_reports m "
                      "ON m.meeting_number = c.meeting_number WHERE c.area = ? AND "
                      "c.previous_date = ? AND c.start_date = ? AND c.end_date = ? AND "
                      "c.report_date = ? ORDER BY m.id DESC LIMIT 1");
    bind_text(st, 1, c.area);
    bind_text(st, 2, c.previous_date);
    bind_text(st, 3, c.start_date);
    bind_text(st, 4, c.end_date);
    bind_text(st, 5, c.report_date);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return text_of(st.getColumn(0));
}

// Whether the recorded header of this number is of these same minutes. A
// header recorded without its coverage (by an older version) is matched on
// what it keeps: the area and the cut-off date as typed.
bool covers(sql::Database& db, const MinutesHeader& header, const MinutesCoverage& c) {
    sql::Statement st(db,
                      "SELECT area, previous_date, start_date, end_date, report_date "
                      "FROM minutes_coverage WHERE meeting_number = ?");
    bind_text(st, 1, header.meeting_number);
    // A coverage row settles the question alone: if one of its values differs, the minutes are
    // different ones and the older comparison below is not tried.
    if (st.executeStep()) {
        return text_of(st.getColumn(0)) == c.area && text_of(st.getColumn(1)) == c.previous_date &&
               text_of(st.getColumn(2)) == c.start_date && text_of(st.getColumn(3)) == c.end_date &&
               text_of(st.getColumn(4)) == c.report_date;
    }
    sql::Statement old(db,
                       "SELECT 1 FROM meeting_reports WHERE meeting_number = ? AND "
                       "area = ? AND previous_date = ?");
    // The values come from the header here, not from the coverage, because meeting_reports holds
    // the date as typed and the coverage holds it in its stored form.
    bind_text(old, 1, header.meeting_number);
    bind_text(old, 2, header.area);
    bind_text(old, 3, header.previous_date);
    return old.executeStep();
}

// Opens no transaction of its own: claim_meeting_number and save_meeting_report call it inside
// theirs and commit afterwards, so they can still leave without a header.
void insert_header(sql::Database& db, const MinutesHeader& data) {
    sql::Statement insert(db,
                          "INSERT INTO meeting_reports (meeting_number, area, report_date, "
                          "previous_date, edit_number, created_at, user_id) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?)");
    bind_text(insert, 1, data.meeting_number);
    bind_text(insert, 2, data.area);
    bind_text(insert, 3, data.report_date);
    bind_text(insert, 4, data.previous_date);
    bind_text(insert, 5, data.edit_number);
    // The time of recording is set here; the header passed in does not supply it.
    bind_text(insert, 6, config::now_timestamp());
    bind_text(insert, 7, data.user_id);
    insert.exec();
}

}  // namespace

std::string format_meeting_number(std::int64_t number) {
    char buf[32];
    // Pads to at least three digits: 12 becomes 012, while 1000 keeps its four.
    std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(number));
    return buf;
}

std::optional<std::int64_t> read_meeting_number(std::string_view text) {
    const std::optional<long long> value =
        whole_number::read(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // The accepted range is 1 to MAX_MEETING_NUMBER. next_number_on passes over a stored text that
    // fails this, so it does not affect the numbering.
    if (!value || *value < 1 || *value > MAX_MEETING_NUMBER) {
        return std::nullopt;
    }
    return *value;
}

// Reserves nothing. A caller that needs the number for certain leaves it empty in the header and
// lets claim_meeting_number choose it.
std::string Minutes::get_next_meeting_number(std::string_view /*area*/) const {
    sql::Database db = connect();
    return next_number_on(db);
}

bool Minutes::is_meeting_number_recorded(std::string_view meeting_number) const {
    sql::Database db = connect();
    return is_recorded(db, std::string(meeting_number));
}

const char* minutes_coverage_definition() { return MINUTES_COVERAGE_TABLE; }

// Decides and records in one transaction. An empty number asks for one to be chosen, a filled one
// asks for exactly that number. The outcome is read_only, recorded_before, taken or claimed, and
// rows are written for claimed alone; the other returns leave before any insert.
MinutesClaim Minutes::claim_meeting_number(const Actor& actor, const MinutesHeader& header,
                                           const MinutesCoverage& coverage) const {
    sql::Database db = connect();
    // One claim at a time decides (SQLite's write lock; a table lock that
    // readers pass on PostgreSQL).
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    tx.lock_table_for_writing("meeting_reports");
    // An actor below level 1 is turned away before anything is looked up, and gets back the number
    // as it was passed, which may be empty.
    if (actor.level < 1) {
        return {ClaimOutcome::read_only, header.meeting_number};
    }
    // A copy, because an empty number is filled in below and the header insert needs the final
    // one.
    MinutesHeader claimed = header;
    if (claimed.meeting_number.empty()) {
        if (auto before = number_of(db, coverage)) {
            // Asking again for the same minutes returns their number instead of using up a new
            // one: if 012 was recorded for this area and these dates, the answer is 012 and not
            // 013.
            return {ClaimOutcome::recorded_before, *before};
        }
        claimed.meeting_number = next_number_on(db);
    } else if (is_recorded(db, claimed.meeting_number)) {
        // Repeating a claim with the same number and the same coverage is not a conflict, so the
        // caller gets recorded_before and no second header is written.
        if (covers(db, claimed, coverage)) {
            return {ClaimOutcome::recorded_before, claimed.meeting_number};
        }
        // The number belongs to other minutes. The notice is added only when those are locked, so
        // the caller can tell a locked number from one that is merely in use.
        MinutesClaim taken{ClaimOutcome::taken, claimed.meeting_number};
        if (sign_off_internal::minutes_locked(db, claimed.meeting_number)) {
            taken.notice =
                sign_off_internal::locked_notice({SignedKind::minutes, claimed.meeting_number, 0});
        }
        return taken;
    }
    // A number whose minutes are submitted or approved takes no new header.
    if (sign_off_internal::minutes_locked(db, claimed.meeting_number)) {
        // Reached when the number has no header but its minutes are locked all the same. This
        // holds for a number chosen by next_number_on too, since that looks at recorded headers
        // and not at locks.
        return {ClaimOutcome::taken, claimed.meeting_number,
                sign_off_internal::locked_notice({SignedKind::minutes, claimed.meeting_number, 0})};
    }
    // The header and its coverage are committed together. With the header alone, number_of would
    // not find these minutes again and covers would have to fall back on the area and the typed
    // date.
    insert_header(db, claimed);
    sql::Statement st(db,
                      "INSERT INTO minutes_coverage (meeting_number, area, previous_date, "
                      "start_date, end_date, report_date) VALUES (?, ?, ?, ?, ?, ?)");
    // The final number is bound, not the one in the header passed in, which may be empty.
    // number_of and covers find the coverage through it.
    bind_text(st, 1, claimed.meeting_number);
    bind_text(st, 2, coverage.area);
    bind_text(st, 3, coverage.previous_date);
    bind_text(st, 4, coverage.start_date);
    bind_text(st, 5, coverage.end_date);
    bind_text(st, 6, coverage.report_date);
    st.exec();
    tx.commit();
    return {ClaimOutcome::claimed, claimed.meeting_number};
}

// Returns false for locked minutes, with nothing deleted. A number that was not recorded still
// gives true. After the newest number is given back it can be proposed again: with 011 and 012
// recorded, giving back 012 makes 012 the next one.
bool Minutes::give_back_meeting_number(std::string_view meeting_number) const {
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    if (sign_off_internal::minutes_locked(db, meeting_number)) {
        return false;
    }
    // Both rows have to go: meeting_number is the primary key of minutes_coverage, so a coverage
    // row left behind would make a later claim of the same number fail. A table name cannot be
    // bound as a parameter, so it comes from this fixed list and the number alone is bound.
    for (const char* table : {"minutes_coverage", "meeting_reports"}) {
        sql::Statement remove(db,
                              std::string("DELETE FROM ") + table + " WHERE meeting_number = ?");
        bind_text(remove, 1, meeting_number);
        remove.exec();
    }
    tx.commit();
    return true;
}

// Records a header without coverage and without asking whether the number is already recorded. A
// later claim of this number is then compared by covers on the area and previous date alone. False
// means that the minutes are locked and nothing was stored.
bool Minutes::save_meeting_report(const MinutesHeader& data) const {
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    if (sign_off_internal::minutes_locked(db, data.meeting_number)) {
        return false;
    }
    insert_header(db, data);
    tx.commit();
    return true;
}

std::vector<QuantityRow> Minutes::get_meeting_previous_values(
    std::string_view area, std::string_view previous_date) const {
    sql::Database db = connect();
    // The cut-off day belongs to these totals, so a period that continues them starts on the day
    // after.
    sql::Statement st(db, std::string(QUANTITY_SELECT) + "report_date <= ?" + QUANTITY_GROUP);
    bind_text(st, 1, area);
    bind_text(st, 2, previous_date);
    return collect_quantities(st);
}

std::vector<QuantityRow> Minutes::get_meeting_period_values(std::string_view area,
                                                            std::string_view start_date,
                                                            std::string_view end_date) const {
    sql::Database db = connect();
    // Both end dates count, so a period with the same start and end date covers that one day. An
    // area without reports in the period gives an empty list, not rows of zero.
    sql::Statement st(
        db, std::string(QUANTITY_SELECT) + "report_date BETWEEN ? AND ?" + QUANTITY_GROUP);
    bind_text(st, 1, area);
    bind_text(st, 2, start_date);
    bind_text(st, 3, end_date);
    return collect_quantities(st);
}

}  // namespace database
