// Row-at-a-time walks over the daily reports of a range and over the
// analytical grouping.

#include "store/report_stream.hpp"

#include "store/database.hpp"
#include "store/store_internal.hpp"

#include "store/sql_backend.hpp"

#include <string>

namespace database {
using internal::bind_text;
using internal::optional_text_of;
using internal::text_of;

namespace {

// The range filter of both walks: dates always bound, the area when given.
std::string range_filter(std::string_view area) {
    // Both ends belong to the range, so the same start and end date select a single day.
    std::string sql = " WHERE report_date >= ? AND report_date <= ?";
    if (!area.empty()) {
        sql += " AND area = ?";
    }
    return sql;
}

// Has to mirror range_filter: the same test on the area decides there whether a third placeholder
// exists and here whether it is bound. The indexes start at 1, so a statement using this pair may
// not have placeholders ahead of the filter.
void bind_range(sql::Statement& st, std::string_view start_date, std::string_view end_date,
                std::string_view area) {
    bind_text(st, 1, start_date);
    bind_text(st, 2, end_date);
    if (!area.empty()) {
        bind_text(st, 3, area);
    }
}

// Shared by the count and the walk, so both form the same groups. The walk also selects these
// columns in this order and reads them by position, so a change here must be carried into its
// column indexes.
constexpr const char* GROUP_COLUMNS =
    "area, main, submain1, submain2, description1, unit, contract_no";

}  // namespace

std::int64_t Reports::count_reports_in_range(std::string_view start_date, std::string_view end_date,
                                             std::string_view area) const {
    sql::Database db = connect();
    sql::Statement st(db, "SELECT COUNT(*) FROM daily_reports" + range_filter(area));
    bind_range(st, start_date, end_date, area);
    // COUNT gives one row even when no report matches, so the result is read without testing the
    // step.
    st.executeStep();
    return st.getColumn(0).getInt64();
}

// The visitor gets a reference to a record that the next row overwrites, so it must copy whatever
// it wants to keep. The id settles ties between reports with the same date and time, which keeps
// the order fixed.
void Reports::for_each_report_in_range(std::string_view start_date, std::string_view end_date,
                                       std::string_view area,
                                       const std::function<void(const ReportRow&)>& visit) const {
    sql::Database db = connect();
    sql::Statement st(db, std::string(internal::REPORT_COLUMNS) + range_filter(area) +
                              " ORDER BY report_date, register_time, id");
    bind_range(st, start_date, end_date, area);
    st.stream_rows();
    // One record, refilled for every row.
    ReportRow r;
    while (st.executeStep()) {
        internal::read_report(st, r);
        visit(r);
    }
}

// Counts the groups, not the reports in them, so on unchanged data it equals the number of visits
// for_each_analytical_row makes with the same arguments.
std::int64_t Reports::count_analytical_groups(std::string_view start_date,
                                              std::string_view end_date,
                                              std::string_view area) const {
    sql::Database db = connect();
    sql::Statement st(db, "SELECT COUNT(*) FROM (SELECT 1 FROM daily_reports" + range_filter(area) +
                              " GROUP BY " + GROUP_COLUMNS + ") AS grouped");
    bind_range(st, start_date, end_date, area);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

// Reports are added up only when all seven grouping columns agree. Two reports of 3 and 4 that
// agree give one row with total 7 and count 2; if their contract_no differs, they give two rows.
// As the unit is among the columns, amounts in different units are never summed together.
void Reports::for_each_analytical_row(
    std::string_view start_date, std::string_view end_date, std::string_view area,
    const std::function<void(const AnalyticalRow&)>& visit) const {
    sql::Database db = connect();
    // NULLS FIRST is spelled out because SQLite puts NULL first in ascending order by default and
    // PostgreSQL puts it last.
    sql::Statement st(db, std::string("SELECT ") + GROUP_COLUMNS +
                              ", SUM(quantity) AS total_quantity, COUNT(*) AS report_count "
                              "FROM daily_reports" +
                              range_filter(area) + " GROUP BY " + GROUP_COLUMNS +
                              " ORDER BY area NULLS FIRST, main, submain1, submain2, description1, "
                              "unit, contract_no");
    bind_range(st, start_date, end_date, area);
    st.stream_rows();
    // Refilled for every group, as in the walk over reports; each pass sets all the fields read
    // here, so nothing is left from the group before.
    AnalyticalRow r;
    while (st.executeStep()) {
        r.area = optional_text_of(st.getColumn(0));
        r.main = text_of(st.getColumn(1));
        r.submain1 = text_of(st.getColumn(2));
        r.submain2 = text_of(st.getColumn(3));
        r.description1 = text_of(st.getColumn(4));
        r.unit = text_of(st.getColumn(5));
        r.contract_no = text_of(st.getColumn(6));
        r.total_quantity = internal::sum_of(st.getColumn(7));
        r.report_count = st.getColumn(8).getInt64();
        visit(r);
    }
}

}  // namespace database
