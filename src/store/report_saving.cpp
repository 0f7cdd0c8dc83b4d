// Saving a new daily report with its questions (the closed period, a date
// after today, an unusual quantity, the duplicate), decided in the
// transaction that writes the report.

#include "store/corrections.hpp"
#include "store/change_feed.hpp"
#include "store/corrections_internal.hpp"
#include "store/database.hpp"
#include "store/lookalike_names.hpp"
#include "store/report_plausibility.hpp"
#include "store/report_rules.hpp"
#include "store/sign_off_internal.hpp"
#include "store/store_internal.hpp"

namespace database {
using internal::bind_text;
using internal::text_of;

namespace {

std::optional<ReportRow> duplicate_on(sql::Database& db, std::string_view report_date,
                                      std::string_view area, std::string_view description1) {
    sql::Statement st(db, std::string(internal::REPORT_COLUMNS) +
                              " WHERE report_date = ? AND area = ? AND description1 = ?"
                              " ORDER BY id DESC LIMIT 1");
    bind_text(st, 1, report_date);
    bind_text(st, 2, area);
    bind_text(st, 3, description1);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    ReportRow row;
    internal::read_report(st, row);
    return row;
}

// "full name (user name)" of the account with this id text, or the text itself.
std::string recorder_name(sql::Database& db, const std::string& user_id) {
    sql::Statement st(db, "SELECT full_name, username FROM users WHERE CAST(id AS TEXT) = ?");
    bind_text(st, 1, user_id);
    if (!st.executeStep()) {
        return user_id;
    }
    return text_of(st.getColumn(0)) + " (" + text_of(st.getColumn(1)) + ")";
}

NewReportResult ask(NewReportQuestion question, Notice notice) {
    NewReportResult result;
    result.outcome = Outcome::confirm;
    result.question = question;
    result.notice = std::move(notice);
    return result;
}

}  // namespace

std::optional<ReportRow> Corrections::find_duplicate_report(std::string_view report_date,
                                                            std::string_view area,
                                                            std::string_view description1) const {
    sql::Database db = connect();
    return duplicate_on(db, report_date, area, description1);
}

NewReportResult Corrections::save_new_report(const Actor& actor, const ReportRecord& record,
                                             const NewReportAnswers& answers) const {
    sql::Database db = connect();
    // SQLite: the write lock from the first read on. PostgreSQL: closures
    // stay as read until the commit, and one saving desktop at a time decides
    // on duplicates (readers go on).
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    corrections_internal::hold_closures(db, tx);
    tx.lock_table_for_writing("daily_reports");

    if (auto existing = internal::area_lookalike(db, record.area)) {
        NewReportResult refused;
        refused.notice =
            internal::lookalike_notice(Reason::area_reads_as_stored, record.area, *existing);
        return refused;
    }
    // A submitted or approved day, or minutes covering the date, takes no
    // new report, whoever saves it and whatever a closure's answer.
    if (auto lock = sign_off_internal::report_lock(db, record.report_date, record.area)) {
        NewReportResult refused;
        refused.notice = sign_off_internal::locked_notice(*lock);
        return refused;
    }
    const report_rules::Decision decision = report_rules::may_save_new(
        actor, corrections_internal::closure_on(db, record.report_date, record.area));
    if (decision.verdict == report_rules::Verdict::refused) {
        NewReportResult refused;
        refused.notice = decision.notice;
        refused.question = NewReportQuestion::closed_period;
        return refused;
    }
    if (decision.verdict == report_rules::Verdict::confirm && !answers.closed_period) {
        return ask(NewReportQuestion::closed_period, decision.notice);
    }
    if (auto stopped = internal::plausibility_stop(db, actor, record, answers, true, true)) {
        NewReportResult result;
        result.outcome = stopped->outcome;
        result.question = stopped->question;
        result.notice = std::move(stopped->notice);
        return result;
    }
    if (!answers.duplicate) {
        if (auto duplicate =
                duplicate_on(db, record.report_date, record.area, record.description1)) {
            NewReportResult result =
                ask(NewReportQuestion::duplicate,
                    Notice{Reason::duplicate_question, std::nullopt, 0, 0, {}});
            result.duplicate_saved_by = recorder_name(db, duplicate->user_id);
            result.duplicate = std::move(duplicate);
            return result;
        }
    }
    NewReportResult saved;
    saved.report_id = internal::insert_report(db, record);
    notify_change(db, ChangeKind::reports, record.report_date);
    tx.commit();
    saved.outcome = Outcome::done;
    saved.notice.reason = Reason::report_saved;
    return saved;
}

}  // namespace database
