// Minutes headers and the two minutes totals queries.

#include "store/database.hpp"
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

// The text is looked up as given, without reading it as a number, so a caller that has a number
// passes it through format_meeting_number first.
bool is_recorded(sql::Database& db, const std::string& meeting_number) {
    sql::Statement st(db, "SELECT 1 FROM meeting_reports WHERE meeting_number = ?");
    bind_text(st, 1, meeting_number);
    return st.executeStep();
}

// Columns are read by position, so the order in QUANTITY_SELECT and the order of QuantityRow's
// members have to change together. No matching reports give an empty list.
std::vector<QuantityRow> collect_quantities(sql::Statement& st) {
    std::vector<QuantityRow> rows;
    while (st.executeStep()) {
        rows.push_back({text_of(st.getColumn(0)), text_of(st.getColumn(1)),
                        text_of(st.getColumn(2)), st.getColumn(3).getDouble()});
    }
    return rows;
}

// The text ends in AND: each caller adds its condition on report_date and then QUANTITY_GROUP. The
// area is the first placeholder, so the dates are bound from 2 on.
constexpr const char* QUANTITY_SELECT =
    "SELECT description1, unit, contract_no, SUM(quantity) AS total_quantity "
    "FROM daily_reports WHERE area = ? AND ";
// The same description under two contracts or in two units gives separate rows, so quantities of
// different units are not added together. The ordering makes the list repeatable.
constexpr const char* QUANTITY_GROUP =
    " GROUP BY description1, unit, contract_no ORDER BY description1, unit, contract_no";

}  // namespace

std::string format_meeting_number(std::int64_t number) {
    // Three digits are a minimum, not a limit: 7 becomes 007 and 1234 stays 1234. The buffer has
    // room for any 64-bit value with its sign.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(number));
    return buf;
}

std::optional<std::int64_t> read_meeting_number(std::string_view text) {
    const std::optional<long long> value =
        whole_number::read(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Zero, negative numbers and numbers above MAX_MEETING_NUMBER count as no number, just like
    // text that whole_number::read does not accept.
    if (!value || *value < 1 || *value > MAX_MEETING_NUMBER) {
        return std::nullopt;
    }
    return *value;
}

std::string get_next_meeting_number(std::string_view /*area*/) {
    sql::Database db = get_connection();
    // The last recorded header that carries a number counts; a stored text
    // that is none (written by hand, or by an older tool) is passed over.
    sql::Statement st(db, "SELECT meeting_number FROM meeting_reports ORDER BY id DESC");
    // With no headers, or none that carries a number, the proposal starts at 001.
    std::int64_t next = 1;
    while (st.executeStep()) {
        if (const auto last = read_meeting_number(text_of(st.getColumn(0)))) {
            // The newest readable header decides, not the highest number. If the newest is 012 the
            // search starts at 013, and if 013 is already recorded it moves on to 014. The
            // proposal is not reserved, so another caller can be given the same one until a header
            // is saved.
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

bool is_meeting_number_recorded(std::string_view meeting_number) {
    sql::Database db = get_connection();
    return is_recorded(db, std::string(meeting_number));
}

// A number that is not recorded matches no row, and the call then changes nothing.
void forget_meeting_report(std::string_view meeting_number) {
    sql::Database db = get_connection();
    sql::Statement remove(db, "DELETE FROM meeting_reports WHERE meeting_number = ?");
    bind_text(remove, 1, meeting_number);
    remove.exec();
}

// The header is inserted as given, without first looking whether its number is recorded; callers
// can ask is_meeting_number_recorded before.
void save_meeting_report(const MeetingHeader& data) {
    sql::Database db = get_connection();
    sql::Transaction tx(db);
    sql::Statement insert(db,
                             "INSERT INTO meeting_reports (meeting_number, area, report_date, "
                             "previous_date, edit_number, created_at, user_id) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?)");
    bind_text(insert, 1, data.meeting_number);
    bind_text(insert, 2, data.area);
    bind_text(insert, 3, data.report_date);
    bind_text(insert, 4, data.previous_date);
    bind_text(insert, 5, data.edit_number);
    // The creation time is taken here, at the moment of saving, and not from the caller's header.
    bind_text(insert, 6, config::now_timestamp());
    bind_text(insert, 7, data.user_id);
    insert.exec();
    tx.commit();
}

std::vector<QuantityRow> get_meeting_previous_values(std::string_view area,
                                                     std::string_view previous_date) {
    sql::Database db = get_connection();
    // The previous date itself is included in these totals.
    sql::Statement st(
        db, std::string(QUANTITY_SELECT) + "report_date <= ?" + QUANTITY_GROUP);
    bind_text(st, 1, area);
    bind_text(st, 2, previous_date);
    return collect_quantities(st);
}

std::vector<QuantityRow> get_meeting_period_values(std::string_view area,
                                                   std::string_view start_date,
                                                   std::string_view end_date) {
    sql::Database db = get_connection();
    // BETWEEN includes both ends. A start date equal to the previous date would count that day
    // here and in get_meeting_previous_values too, so the period has to start after it for the two
    // totals to add up.
    sql::Statement st(
        db, std::string(QUANTITY_SELECT) + "report_date BETWEEN ? AND ?" + QUANTITY_GROUP);
    bind_text(st, 1, area);
    bind_text(st, 2, start_date);
    bind_text(st, 3, end_date);
    return collect_quantities(st);
}

}  // namespace database
