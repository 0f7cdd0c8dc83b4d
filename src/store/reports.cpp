// Daily reports and their totals.

#include "store/change_feed.hpp"
#include "store/database.hpp"
#include "store/report_stream.hpp"
#include "store/sign_off_internal.hpp"
#include "store/spellings.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

namespace database {
using internal::bind_text;
using internal::optional_text_of;
using internal::REPORT_COLUMNS;
using internal::text_of;

namespace {

// Within one date, rows come in the order they were saved (ids only grow).
constexpr const char* OLDEST_FIRST = " ORDER BY report_date, register_time, id";
// The exact reverse of OLDEST_FIRST. Ending on the id leaves no ties, so pages cut with LIMIT and
// OFFSET neither repeat nor skip a row while the data stays the same.
constexpr const char* NEWEST_FIRST = " ORDER BY report_date DESC, register_time DESC, id DESC";

// Returns a fresh record per row for the lists that are kept, where the streaming walk refills a
// single one.
ReportRow read_report(sql::Statement& st) {
    ReportRow r;
    internal::read_report(st, r);
    return r;
}

// A statement whose WHERE clause is built from fixed clauses, each with one
// bound value; clauses of filters that are not given are left out.
class FilteredQuery {
public:
    // `select` must reach as far as the FROM part and have neither a WHERE nor placeholders of its
    // own, since the first clause added writes WHERE and bind starts at index 1.
    explicit FilteredQuery(std::string select) : sql_(std::move(select)) {}

    // The clause goes into the statement text as it is, so it must be fixed text with exactly one
    // placeholder; the value is only ever bound. Two calls with "report_date >= ?" and
    // "report_date <= ?" give " WHERE report_date >= ? AND report_date <= ?".
    FilteredQuery& where(const char* clause, std::string_view value) {
        sql_ += values_.empty() ? " WHERE " : " AND ";
        sql_ += clause;
        values_.emplace_back(value);
        return *this;
    }
    // An empty value means no filter, so this can't be used to look for rows whose column is
    // empty.
    FilteredQuery& where_given(const char* clause, std::string_view value) {
        return value.empty() ? *this : where(clause, value);
    }
    // The column holds any stored spelling of `value` (none given: no clause).
    FilteredQuery& where_reads_as(sql::Database& db, const char* column, std::string_view value) {
        if (value.empty()) {
            return *this;
        }
        // Looked up in the database while the query is being built, so callers need an open
        // connection before they add this filter. One value may become several placeholders, and
        // the spellings are appended in the same run to keep texts and placeholders in step.
        const std::vector<std::string> spellings = internal::stored_spellings(db, column, value);
        sql_ += values_.empty() ? " WHERE " : " AND ";
        sql_ += internal::in_clause(column, spellings.size());
        values_.insert(values_.end(), spellings.begin(), spellings.end());
        return *this;
    }
    // Binds the filter values; returns the index of the next parameter.
    int bind(sql::Statement& st) const {
        // With three values this binds 1 to 3 and returns 4, the place of a LIMIT placeholder that
        // follows the filters.
        int index = 1;
        for (const std::string& v : values_) {
            bind_text(st, index++, v);
        }
        return index;
    }
    // The statement text with `tail` (grouping, order, limit) appended.
    std::string sql(std::string_view tail) const { return sql_ + std::string(tail); }

private:
    std::string sql_;
    // Kept in the order of the placeholders in sql_. Being empty also tells that no WHERE has been
    // written yet.
    std::vector<std::string> values_;
};

// The statement must select REPORT_COLUMNS, because the rows are read by column position.
std::vector<ReportRow> collect_reports(sql::Statement& st) {
    std::vector<ReportRow> rows;
    while (st.executeStep()) {
        rows.push_back(read_report(st));
    }
    return rows;
}

}  // namespace

// Checks only the sign-off lock. The questions about closed periods, dates, quantities and
// duplicates are asked by Corrections::save_new_report, not here.
ChangeResult Reports::save_daily_report(const ReportRecord& data) const {
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // Tested inside the writing transaction, so that the lock is judged together with the insert
    // it guards. A refusal returns before anything is written.
    if (auto lock = sign_off_internal::report_lock(db, data.report_date, data.area)) {
        return {Outcome::refused, sign_off_internal::locked_notice(*lock), 0};
    }
    internal::insert_report(db, data);
    notify_change(db, ChangeKind::reports, data.report_date);
    tx.commit();
    ChangeResult saved;
    saved.outcome = Outcome::done;
    saved.notice.reason = Reason::report_saved;
    return saved;
}

// Opens no transaction and announces nothing: both callers do that around it, and the report lasts
// only if they commit. The bind positions have to follow the column order of INSERT_REPORT.
std::int64_t internal::insert_report(sql::Database& db, const ReportRecord& data) {
    sql::Statement insert(db, std::string(internal::INSERT_REPORT) + " RETURNING id");
    bind_text(insert, 1, data.report_date);
    bind_text(insert, 2, data.area);
    bind_text(insert, 3, data.main);
    bind_text(insert, 4, data.submain1);
    bind_text(insert, 5, data.submain2);
    bind_text(insert, 6, data.description1);
    bind_text(insert, 7, data.description2);
    bind_text(insert, 8, data.unit);
    insert.bind(9, data.quantity);
    bind_text(insert, 10, data.contract_no);
    bind_text(insert, 11, data.user_id);
    // The time of registration is taken here and not from the record. The report lists sort by it
    // within one date.
    bind_text(insert, 12, config::now_timestamp());
    bind_text(insert, 13, data.remark);
    insert.executeStep();
    const std::int64_t id = insert.getColumn(0).getInt64();
    // Runs the statement to its end after the id has been read, so that it is not left
    // half-stepped when the caller commits.
    while (insert.executeStep()) {
    }
    return id;
}

// An empty area stands for every area, including reports that have none.
std::vector<ReportRow> Reports::get_reports_by_date_range(std::string_view start_date,
                                                          std::string_view end_date) const {
    return get_reports_by_date_range_with_area(start_date, end_date, {});
}

std::vector<ReportRow> Reports::get_reports_by_date_range_with_area(std::string_view start_date,
                                                                    std::string_view end_date,
                                                                    std::string_view area) const {
    FilteredQuery q(REPORT_COLUMNS);
    // Both dates are always part of the filter: an empty one is bound as it is, while
    // get_reports_filtered would drop its clause. The area must match exactly here, without
    // looking for other spellings.
    q.where("report_date >= ?", start_date).where("report_date <= ?", end_date);
    q.where_given("area = ?", area);
    sql::Database db = connect();
    sql::Statement st(db, q.sql(OLDEST_FIRST));
    q.bind(st);
    return collect_reports(st);
}

// A limit of 50 with an offset of 100 gives the 101st to the 150th newest report.
std::vector<ReportRow> Reports::get_all_reports(std::int64_t limit, std::int64_t offset) const {
    sql::Database db = connect();
    sql::Statement st(db, std::string(REPORT_COLUMNS) + NEWEST_FIRST + " LIMIT ? OFFSET ?");
    st.bind(1, static_cast<int64_t>(limit));
    st.bind(2, static_cast<int64_t>(offset));
    return collect_reports(st);
}

// Every filter is optional, and those left empty drop out of the statement. With none given, the
// result is simply the newest `limit` reports.
std::vector<ReportRow> Reports::get_reports_filtered(std::string_view start_date,
                                                     std::string_view end_date,
                                                     std::string_view area,
                                                     std::string_view user_id,
                                                     std::int64_t limit) const {
    sql::Database db = connect();
    // The connection supplies the text of this clause, which is why it is opened before the query
    // is built. The string is kept in a variable and where_given receives a pointer into it.
    const std::string user_clause = db.contains_ignoring_ascii_case("user_id");
    FilteredQuery q(REPORT_COLUMNS);
    q.where_given("report_date >= ?", start_date).where_given("report_date <= ?", end_date);
    q.where_reads_as(db, "area", area).where_given(user_clause.c_str(), user_id);
    sql::Statement st(db, q.sql(std::string(NEWEST_FIRST) + " LIMIT ?"));
    // The inner call binds the filters first and returns the index for the limit. With two dates
    // and neither area nor user, the limit is parameter 3.
    st.bind(q.bind(st), static_cast<int64_t>(limit));
    return collect_reports(st);
}

std::int64_t Reports::get_report_count() const {
    sql::Database db = connect();
    sql::Statement st(db, "SELECT COUNT(*) FROM daily_reports");
    st.executeStep();
    return st.getColumn(0).getInt64();
}

// Uses the same date and area filters as get_reports_filtered but knows no user filter or limit,
// so it gives the full size of that list only when no user is asked for.
std::int64_t Reports::get_report_count_filtered(std::string_view start_date,
                                                std::string_view end_date,
                                                std::string_view area) const {
    sql::Database db = connect();
    FilteredQuery q("SELECT COUNT(*) FROM daily_reports");
    q.where_given("report_date >= ?", start_date).where_given("report_date <= ?", end_date);
    q.where_reads_as(db, "area", area);
    sql::Statement st(db, q.sql(""));
    q.bind(st);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

double Reports::get_total_by_description(std::string_view description1,
                                         std::string_view area) const {
    FilteredQuery q("SELECT SUM(quantity) AS total_quantity FROM daily_reports");
    q.where("description1 = ?", description1).where_given("area = ?", area);
    sql::Database db = connect();
    sql::Statement st(db, q.sql(""));
    q.bind(st);
    // SUM without grouping gives one row even when nothing matches; its value is then NULL, and
    // the column is handed to sum_of as it is.
    st.executeStep();
    return internal::sum_of(st.getColumn(0));
}

// One entry per description and unit, so an item recorded in two units appears twice, with a
// separate total for each.
std::vector<DescriptionTotal> Reports::get_total_by_submain2(std::string_view submain2,
                                                             std::string_view area) const {
    FilteredQuery q(
        "SELECT description1, SUM(quantity) AS total_quantity, unit FROM daily_reports");
    q.where("submain2 = ?", submain2).where_given("area = ?", area);
    sql::Database db = connect();
    sql::Statement st(db, q.sql(" GROUP BY description1, unit ORDER BY description1, unit"));
    q.bind(st);
    std::vector<DescriptionTotal> rows;
    while (st.executeStep()) {
        rows.push_back({text_of(st.getColumn(0)), internal::sum_of(st.getColumn(1)),
                        text_of(st.getColumn(2))});
    }
    return rows;
}

std::vector<AnalyticalRow> Reports::get_analytical_report(std::string_view start_date,
                                                          std::string_view end_date,
                                                          std::string_view area) const {
    // The one grouped query, the streaming walk's, collected.
    std::vector<AnalyticalRow> rows;
    // Each row has to be copied into the list, because the walk reuses the record it passes.
    for_each_analytical_row(start_date, end_date, area,
                            [&rows](const AnalyticalRow& row) { rows.push_back(row); });
    return rows;
}

// Each date comes once, however many reports it has, with the latest first.
std::vector<std::string> Reports::get_report_dates() const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT DISTINCT report_date FROM daily_reports ORDER BY report_date DESC");
    std::vector<std::string> dates;
    while (st.executeStep()) {
        dates.push_back(text_of(st.getColumn(0)));
    }
    return dates;
}

AnalyticalSummary Reports::get_analytical_report_summary(std::string_view start_date,
                                                         std::string_view end_date,
                                                         std::string_view area) const {
    // COUNT(DISTINCT) passes over NULL, so reports without an area count in total_records but add
    // nothing to total_areas.
    FilteredQuery q(
        "SELECT COUNT(DISTINCT description1) AS total_items, SUM(quantity) AS total_quantity, "
        "COUNT(*) AS total_records, COUNT(DISTINCT area) AS total_areas FROM daily_reports");
    q.where("report_date >= ?", start_date).where("report_date <= ?", end_date);
    q.where_given("area = ?", area);
    sql::Database db = connect();
    sql::Statement st(db, q.sql(""));
    q.bind(st);
    st.executeStep();
    AnalyticalSummary s;
    s.total_items = st.getColumn(0).getInt64();
    // With no reports in the range the counts are 0 but the sum is NULL, and total_quantity then
    // keeps its initial value.
    if (!st.getColumn(1).isNull()) {
        s.total_quantity = internal::sum_of(st.getColumn(1));
    }
    s.total_records = st.getColumn(2).getInt64();
    s.total_areas = st.getColumn(3).getInt64();
    return s;
}

// The single place where a report row is decoded, used for collected lists, the streaming walk and
// the duplicate lookup. The positions must follow REPORT_COLUMNS. Each of the fourteen columns is
// assigned on every call, which is what lets the streaming walk refill one record without values
// from the previous row showing through. Area, description2 and remark are read as optional, which
// keeps a missing value apart from an empty text.
void internal::read_report(sql::Statement& st, ReportRow& r) {
    r.id = st.getColumn(0).getInt64();
    r.report_date = text_of(st.getColumn(1));
    r.area = optional_text_of(st.getColumn(2));
    r.main = text_of(st.getColumn(3));
    r.submain1 = text_of(st.getColumn(4));
    r.submain2 = text_of(st.getColumn(5));
    r.description1 = text_of(st.getColumn(6));
    r.description2 = optional_text_of(st.getColumn(7));
    r.unit = text_of(st.getColumn(8));
    r.quantity = st.getColumn(9).getDouble();
    r.contract_no = text_of(st.getColumn(10));
    r.user_id = text_of(st.getColumn(11));
    r.register_time = text_of(st.getColumn(12));
    r.remark = optional_text_of(st.getColumn(13));
}

}  // namespace database
