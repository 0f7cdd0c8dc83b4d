/*
 * Writes areas and daily reports row by row through reused prepared statements. It opens no
 * transaction, so the caller decides when the rows are committed. The appender consults the
 * sign-off state before each insert and remembers the answers, which keeps repeated dates and
 * areas from costing a query each.
 */
#include "store/bulk_fill.hpp"

#include "store/sign_off_internal.hpp"
#include "store/store_internal.hpp"

namespace database {

void add_missing_areas(sql::Database& db, const std::vector<std::string>& names,
                       std::string_view created_at) {
    sql::Statement insert(db,
                          "INSERT INTO areas (area_name, created_at) VALUES (?, ?) "
                          "ON CONFLICT (area_name) DO NOTHING");
    const std::string created(created_at);
    for (const std::string& name : names) {
        insert.reset();
        insert.bindNoCopy(1, name);
        insert.bindNoCopy(2, created);
        insert.exec();
    }
}

ReportAppender::ReportAppender(sql::Database& db) : db_(db), insert_(db, internal::INSERT_REPORT) {
    sql::Statement any(db, "SELECT 1 FROM sign_off_steps LIMIT 1");
    // Read once: while this is false, locked() answers without a query, so steps stored after
    // construction go unnoticed.
    any_signed_ = any.executeStep();
}

bool ReportAppender::locked(const ReportRecord& record) {
    if (!any_signed_) {
        return false;
    }
    // The false is a placeholder, replaced at once for a new pair. A remembered answer is not
    // checked again during the appender's life.
    const auto [at, added] = locked_.try_emplace({record.report_date, record.area}, false);
    if (added) {
        at->second = sign_off_internal::report_locked(db_, record.report_date, record.area);
    }
    return at->second;
}

bool ReportAppender::append(const ReportRecord& record, const std::string& register_time) {
    if (locked(record)) {
        return false;
    }
    insert_.reset();
    insert_.bindNoCopy(1, record.report_date);
    insert_.bindNoCopy(2, record.area);
    insert_.bindNoCopy(3, record.main);
    insert_.bindNoCopy(4, record.submain1);
    insert_.bindNoCopy(5, record.submain2);
    insert_.bindNoCopy(6, record.description1);
    insert_.bindNoCopy(7, record.description2);
    insert_.bindNoCopy(8, record.unit);
    insert_.bind(9, record.quantity);
    insert_.bindNoCopy(10, record.contract_no);
    insert_.bindNoCopy(11, record.user_id);
    insert_.bindNoCopy(12, register_time);
    insert_.bindNoCopy(13, record.remark);
    insert_.exec();
    return true;
}

}  // namespace database
