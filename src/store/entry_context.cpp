// Queries of the fast entry: catalogue list, recent items, a day's reports,
// and the per-user day's context.

#include "store/entry_context.hpp"

#include "store/database.hpp"
#include "store/store_internal.hpp"

#include <QDate>

namespace database {
using internal::bind_text;
using internal::text_of;

namespace {

// Feeds the entry form: the catalogue as one sorted list, a user's own reports by recency or by
// the day they were registered, and one remembered row of context per user. Each query method
// opens its own connection, binds its arguments and copies the rows out before that connection
// goes, so the methods share no state in memory and can be called in any order. The day queries
// compare register_time with a bare date as text. The primary key on user_id is what
// save_entry_context relies on to replace a row instead of adding a second.
constexpr const char* ENTRY_CONTEXT_TABLE = R"(CREATE TABLE IF NOT EXISTS entry_context (
    user_id TEXT PRIMARY KEY,
    area TEXT NOT NULL,
    entry_date TEXT NOT NULL,
    date_set_on TEXT NOT NULL
))";

// register_time is "YYYY-MM-DD HH:MM:SS", so a day's rows lie between the
// day and the next one in text order.
std::string next_day(std::string_view day) {
    const QDate d = QDate::fromString(
        QString::fromUtf8(day.data(), static_cast<qsizetype>(day.size())), Qt::ISODate);
    // "2023-12-31" gives "2024-01-01". Text that is no date comes back unchanged, which makes both
    // bounds in get_reports_saved_on equal, so it finds no rows.
    return d.isValid() ? d.addDays(1).toString(Qt::ISODate).toStdString() : std::string(day);
}

}  // namespace

const char* entry_context_table_definition() { return ENTRY_CONTEXT_TABLE; }

std::vector<item_search::Item> Catalogue::get_catalogue_items() const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT main, submain1, submain2, description1, unit, contract_no "
                      "FROM project_items ORDER BY main, submain1, submain2, description1");
    std::vector<item_search::Item> items;
    while (st.executeStep()) {
        // Values are matched by position, so the SELECT list and this list must change together.
        items.push_back({text_of(st.getColumn(0)), text_of(st.getColumn(1)),
                         text_of(st.getColumn(2)), text_of(st.getColumn(3)),
                         text_of(st.getColumn(4)), text_of(st.getColumn(5))});
    }
    return items;
}

std::vector<std::string> Entry::get_recent_descriptions(std::string_view user_id,
                                                        std::size_t limit) const {
    sql::Database db = connect();
    // Recency goes by the highest id of each description: ids 5 (A), 7 (B) and 9 (A) give A, then
    // B.
    sql::Statement st(db,
                      "SELECT description1, MAX(id) AS last_id FROM daily_reports "
                      "WHERE user_id = ? GROUP BY description1 ORDER BY last_id DESC LIMIT ?");
    bind_text(st, 1, user_id);
    st.bind(2, static_cast<std::int64_t>(limit));
    std::vector<std::string> descriptions;
    while (st.executeStep()) {
        descriptions.push_back(text_of(st.getColumn(0)));
    }
    return descriptions;
}

std::vector<ReportRow> Entry::get_reports_saved_on(std::string_view user_id,
                                                   std::string_view day) const {
    sql::Database db = connect();
    // The bare day sorts before "day 00:00:00", so midnight belongs to the day it starts. The id
    // settles the order of reports registered in the same second.
    sql::Statement st(db, std::string(internal::REPORT_COLUMNS) +
                              " WHERE user_id = ? AND register_time >= ? AND register_time < ?"
                              " ORDER BY register_time, id");
    bind_text(st, 1, user_id);
    bind_text(st, 2, day);
    bind_text(st, 3, next_day(day));
    std::vector<ReportRow> rows;
    while (st.executeStep()) {
        ReportRow row;
        internal::read_report(st, row);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::string> Entry::get_last_work_day_before(std::string_view user_id,
                                                           std::string_view day) const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT MAX(register_time) FROM daily_reports "
                      "WHERE user_id = ? AND register_time < ?");
    bind_text(st, 1, user_id);
    bind_text(st, 2, day);
    // MAX over no rows still yields one row holding NULL, so the null test is what detects a user
    // without earlier reports.
    if (!st.executeStep() || st.getColumn(0).isNull()) {
        return std::nullopt;
    }
    // Keeps the date part: "2024-03-05 16:40:00" becomes "2024-03-05".
    return text_of(st.getColumn(0)).substr(0, 10);
}

std::optional<EntryContext> Entry::get_entry_context(std::string_view user_id) const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT area, entry_date, date_set_on FROM entry_context "
                      "WHERE user_id = ?");
    bind_text(st, 1, user_id);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return EntryContext{text_of(st.getColumn(0)), text_of(st.getColumn(1)),
                        text_of(st.getColumn(2))};
}

void Entry::save_entry_context(std::string_view user_id, const EntryContext& context) const {
    sql::Database db = connect();
    // Inserting and replacing are one statement, so no prior lookup is needed. All three values
    // are overwritten, so the caller must pass a complete context.
    sql::Statement st(db,
                      "INSERT INTO entry_context (user_id, area, entry_date, date_set_on) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET "
                      "area = excluded.area, entry_date = excluded.entry_date, "
                      "date_set_on = excluded.date_set_on");
    bind_text(st, 1, user_id);
    bind_text(st, 2, context.area);
    bind_text(st, 3, context.entry_date);
    bind_text(st, 4, context.date_set_on);
    st.exec();
}

}  // namespace database
