// Editing, deleting and restoring daily reports, each with its history row.

#include "store/corrections.hpp"
#include "store/change_feed.hpp"
#include "store/corrections_internal.hpp"
#include "store/database.hpp"
#include "store/lookalike_names.hpp"
#include "store/record_versions.hpp"
#include "store/report_plausibility.hpp"
#include "store/report_rules.hpp"
#include "store/sign_off_internal.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace database {
using internal::bind_text;
using internal::optional_text_of;
using internal::text_of;

namespace {

// Portable SQL; the id column is the one type the PostgreSQL port spells
// differently (an identity column).
constexpr const char* REPORT_HISTORY_TABLE = R"(CREATE TABLE IF NOT EXISTS report_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    report_id INTEGER,
    action TEXT NOT NULL,
    user_id TEXT NOT NULL,
    changed_at TEXT NOT NULL,
    before_row TEXT,
    after_row TEXT,
    confirmed_closed INTEGER NOT NULL DEFAULT 0
))";

constexpr const char* PERIOD_LOCKS_TABLE = R"(CREATE TABLE IF NOT EXISTS period_locks (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    area TEXT,
    through_date TEXT NOT NULL,
    locked_by TEXT NOT NULL,
    locked_at TEXT NOT NULL
))";

// Callers append their own WHERE to this text, so it has to stay a complete SELECT with no
// condition or ordering of its own.
constexpr const char* REPORT_SELECT = internal::REPORT_COLUMNS;

ReportRow read_report(sql::Statement& st) {
    ReportRow r;
    internal::read_report(st, r);
    return r;
}

// FOR UPDATE is PostgreSQL syntax that SQLite does not parse, so lock_row may be true only on that
// backend; report_on sees to it.
std::optional<ReportRow> read_report_on(sql::Database& db, std::int64_t id, bool lock_row) {
    sql::Statement st(
        db, std::string(REPORT_SELECT) + " WHERE id = ?" + (lock_row ? " FOR UPDATE" : ""));
    st.bind(1, static_cast<std::int64_t>(id));
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return read_report(st);
}

// Inside a change's transaction the row is read under a row lock on
// PostgreSQL (SQLite's IMMEDIATE transaction already holds the write lock),
// so two desktops changing one row record each other's "after" as "before".
// The server locks only rows the account may change; the row as read
// without the lock is the one the rules then refuse.
std::optional<ReportRow> report_on(sql::Database& db, std::int64_t id, const Actor* actor) {
    std::optional<ReportRow> row = read_report_on(db, id, false);
    // A null actor means a plain look at the row, as in get_report and in the existence check of
    // restore_report. The row lock is tried only for an actor whose level may change some reports;
    // the others go on with the unlocked row, and decide_change then judges them.
    if (!row || db.backend() != sql::Backend::postgresql || actor == nullptr ||
        !report_rules::may_change_some(actor->level)) {
        return row;
    }
    // The locked reading is preferred over the first one, because another desktop may have
    // committed a change while this one waited for the lock.
    if (std::optional<ReportRow> locked = read_report_on(db, id, true)) {
        return locked;
    }
    return row;
}

// Keeps NULL and empty text apart: a missing value is bound as NULL, while an empty string is
// stored as an empty string.
void bind_optional(sql::Statement& st, int index, const std::optional<std::string>& text) {
    if (text) {
        bind_text(st, index, *text);
    } else {
        st.bind(index);
    }
}

// Reads by position, so the numbers here must follow the column order of HISTORY_SELECT; a column
// added there belongs at the end, or each later index has to move.
HistoryEntry read_history(sql::Statement& st) {
    HistoryEntry h;
    h.id = st.getColumn(0).getInt64();
    if (!st.getColumn(1).isNull()) {
        h.report_id = st.getColumn(1).getInt64();
    }
    h.action = text_of(st.getColumn(2));
    h.user_id = text_of(st.getColumn(3));
    h.changed_at = text_of(st.getColumn(4));
    h.before_row = text_of(st.getColumn(5));
    h.after_row = text_of(st.getColumn(6));
    h.confirmed_closed = st.getColumn(7).getInt64() != 0;
    return h;
}

constexpr const char* HISTORY_SELECT =
    "SELECT id, report_id, action, user_id, changed_at, before_row, after_row, confirmed_closed "
    "FROM report_history";

// A missing value is written as JSON null and not as "", so that text_from_json can give back
// exactly what the column held. Otherwise a restored report would come back with empty text where
// it had NULL.
QJsonValue json_text(const std::optional<std::string>& text) {
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue(QJsonValue::Null);
}

// A key that is absent counts as null too, so a snapshot lacking the key still reads. A value of
// another type than string yields empty text, as QJsonValue::toString does.
std::optional<std::string> text_from_json(const QJsonValue& value) {
    if (value.isNull() || value.isUndefined()) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

// History rows and the server setting both hold the account as the decimal text of its id, so
// account 7 is "7"; get_report_history filters by that same text.
std::string actor_text(const Actor& actor) { return std::to_string(actor.id); }

ChangeResult not_found_report(std::int64_t id) {
    return corrections_internal::answer(Outcome::not_found, Reason::report_not_found, std::nullopt,
                                        id);
}

// The decision on a change that covers the positions of `before` and, for an
// edit, `after`: a closure over either counts.
report_rules::Decision decide_change(sql::Database& db, const Actor& actor, const ReportRow& before,
                                     const ReportRow* after) {
    using corrections_internal::closure_on;
    // The present position is asked first and the new one only when the first is open, so moving a
    // report from an open day into a closed period is caught as well. The first closure found is
    // the one the decision is based on. Ownership is judged by before.user_id, which an edit does
    // not alter.
    std::optional<PeriodLock> closure =
        closure_on(db, before.report_date, before.area.value_or(""));
    if (!closure && after) {
        closure = closure_on(db, after->report_date, after->area.value_or(""));
    }
    return report_rules::may_change(actor, before.user_id, closure);
}

// The refusal of a change of a report at the position of `row` (and of
// `after`, for an edit) that a signed item's lock covers; nothing when none
// does.
std::optional<ChangeResult> signed_lock(sql::Database& db, const ReportRow& row,
                                        const ReportRow* after = nullptr) {
    // Both positions are checked, the old and the new; `after` is null for a delete or a restore
    // and is skipped. The result is a plain refusal, so unlike a closed period, no confirmation by
    // the user gets past a signed item.
    for (const ReportRow* r : {&row, after}) {
        if (r == nullptr) {
            continue;
        }
        if (auto lock = sign_off_internal::report_lock(db, r->report_date, r->area.value_or(""))) {
            return ChangeResult{Outcome::refused, sign_off_internal::locked_notice(*lock), 0};
        }
    }
    return std::nullopt;
}

// Turns a decision into the result of a change that may not go ahead; nothing
// when it may.
std::optional<ChangeResult> stop(const report_rules::Decision& decision, bool confirmed) {
    switch (decision.verdict) {
        case report_rules::Verdict::refused:
            return ChangeResult{Outcome::refused, decision.notice, 0};
        case report_rules::Verdict::confirm:
            // The first call without a confirmation returns the question; the caller repeats the
            // whole change with the answer set, and the same verdict then lets it through. The
            // verdict itself stays `confirm`, which is how the history row learns that a closure
            // was knowingly overridden.
            if (!confirmed) {
                return ChangeResult{Outcome::confirm, decision.notice, 0};
            }
            return std::nullopt;
        case report_rules::Verdict::allowed:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

const std::vector<const char*>& correction_table_definitions() {
    static const std::vector<const char*> tables = {REPORT_HISTORY_TABLE, PERIOD_LOCKS_TABLE};
    return tables;
}

// Serves two purposes: the snapshot in the history, from which restore_report rebuilds a deleted
// row, and the comparison in change_report that detects an edit without effect. A column left out
// here would be lost on restore, and an edit of it alone would pass as unchanged. The keys are
// stored in the database, so renaming one makes existing snapshots read back with that field
// empty.
std::string report_to_json(const ReportRow& row) {
    QJsonObject o;
    // The cast picks one QJsonValue constructor: where std::int64_t is `long`, it is a different
    // type from qint64 and the call would be ambiguous.
    o.insert("id", static_cast<qint64>(row.id));
    o.insert("report_date", QString::fromStdString(row.report_date));
    o.insert("area", json_text(row.area));
    o.insert("main", QString::fromStdString(row.main));
    o.insert("submain1", QString::fromStdString(row.submain1));
    o.insert("submain2", QString::fromStdString(row.submain2));
    o.insert("description1", QString::fromStdString(row.description1));
    o.insert("description2", json_text(row.description2));
    o.insert("unit", QString::fromStdString(row.unit));
    o.insert("quantity", row.quantity);
    o.insert("contract_no", QString::fromStdString(row.contract_no));
    o.insert("user_id", QString::fromStdString(row.user_id));
    o.insert("register_time", QString::fromStdString(row.register_time));
    o.insert("remark", json_text(row.remark));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The reverse of report_to_json. Only text that is no JSON object, the empty string included,
// gives nothing; a missing key does not fail but leaves empty text, 0 or, for the three optional
// columns, no value.
std::optional<ReportRow> report_from_json(const std::string& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!doc.isObject()) {
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    const auto text = [&](const char* key) {
        return o.value(key).toString().toStdString();
    };
    ReportRow r;
    r.id = static_cast<std::int64_t>(o.value("id").toInteger());
    r.report_date = text("report_date");
    r.area = text_from_json(o.value("area"));
    r.main = text("main");
    r.submain1 = text("submain1");
    r.submain2 = text("submain2");
    r.description1 = text("description1");
    r.description2 = text_from_json(o.value("description2"));
    r.unit = text("unit");
    r.quantity = o.value("quantity").toDouble();
    r.contract_no = text("contract_no");
    r.user_id = text("user_id");
    r.register_time = text("register_time");
    r.remark = text_from_json(o.value("remark"));
    return r;
}

// The third argument of set_config ties the setting to the current transaction, so this has to be
// called after the transaction has begun and before the change is written; at its end the setting
// lapses and the connection carries no actor into the next one. Other backends need nothing.
void corrections_internal::declare_actor(sql::Database& db, const Actor& actor) {
    if (db.backend() == sql::Backend::postgresql) {
        sql::Statement st(db, "SELECT set_config('daily_report.actor', ?, true)");
        bind_text(st, 1, actor_text(actor));
        // The SELECT takes effect only when it is stepped; its result is not needed.
        st.executeStep();
    }
}

// Has to run inside the change's transaction and before the closures are looked up; otherwise a
// period could be closed between the check in decide_change and the commit, and the change would
// land in it unasked.
void corrections_internal::hold_closures(sql::Database& db, sql::Transaction& tx) {
    if (db.backend() == sql::Backend::postgresql) {
        db.exec("SELECT dr_hold_closures()");
    } else {
        tx.hold_table_unchanged("period_locks");
    }
}

// Returns the id of the history row belonging to the change just made. On PostgreSQL nothing is
// inserted from here and `entry` is not read: the id comes from a setting on the connection. The
// callers therefore run their UPDATE, DELETE or INSERT first and ask afterwards. On SQLite the row
// is written here, in the caller's transaction.
std::int64_t corrections_internal::insert_history(sql::Database& db, const NewHistory& entry) {
    if (db.backend() == sql::Backend::postgresql) {
        // The inner `true` makes an undefined setting NULL instead of an error, NULLIF turns an
        // empty one into NULL as well, and COALESCE makes both '0'. A setting of '42' thus returns
        // 42, and an unset one returns 0.
        sql::Statement st(db,
                          "SELECT COALESCE(NULLIF(current_setting("
                          "'daily_report.report_history_id', true), ''), '0')::bigint");
        st.executeStep();
        return st.getColumn(0).getInt64();
    }
    sql::Statement st(db,
                      "INSERT INTO report_history (report_id, action, user_id, changed_at, "
                      "before_row, after_row, confirmed_closed) VALUES (?, ?, ?, ?, ?, ?, ?) "
                      "RETURNING id");
    if (entry.report_id) {
        st.bind(1, static_cast<std::int64_t>(*entry.report_id));
    } else {
        st.bind(1);
    }
    bind_text(st, 2, entry.action);
    bind_text(st, 3, entry.user_id);
    bind_text(st, 4, config::now_timestamp());
    // An empty snapshot is stored as NULL: a delete has no row after it and a restore none before
    // it, while an update fills both columns.
    bind_optional(
        st, 5,
        entry.before_row.empty() ? std::nullopt : std::optional<std::string>(entry.before_row));
    bind_optional(
        st, 6,
        entry.after_row.empty() ? std::nullopt : std::optional<std::string>(entry.after_row));
    st.bind(7, entry.confirmed_closed ? 1 : 0);
    st.executeStep();
    // The id is read while the statement stands on its row; the loop below then runs the statement
    // to its end, so that the insert completes.
    const std::int64_t id = st.getColumn(0).getInt64();
    while (st.executeStep()) {
    }
    return id;
}

std::optional<ReportRow> Corrections::get_report(std::int64_t id) const {
    sql::Database db = connect();
    return report_on(db, id, nullptr);
}

// The password column is not selected, so `password` stays empty in the returned row.
std::optional<UserRow> Accounts::find_user(std::string_view username) const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT id, username, full_name, user_level, is_active, created_at "
                      "FROM users WHERE username = ?");
    bind_text(st, 1, username);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    UserRow u;
    u.id = st.getColumn(0).getInt64();
    u.username = text_of(st.getColumn(1));
    u.full_name = text_of(st.getColumn(2));
    u.user_level = st.getColumn(3).getInt64();
    // An account whose is_active is NULL counts as active, in line with the default of UserRow.
    u.is_active = st.getColumn(4).isNull() ? 1 : st.getColumn(4).getInt64();
    u.created_at = text_of(st.getColumn(5));
    return u;
}

// An empty argument means no limit on that side, so three empty ones return the whole history. The
// dates are compared as text with changed_at, which works because the year-month-day order of the
// stored times sorts the same way as time does.
std::vector<HistoryEntry> Corrections::get_report_history(std::string_view from_date,
                                                          std::string_view to_date,
                                                          std::string_view user_id) const {
    std::string sql = HISTORY_SELECT;
    std::vector<std::string> values;
    // The clause and its value are added together, so the n-th question mark belongs to the n-th
    // value. The keyword depends on `values` and must be chosen before the push: a start date and
    // a user give "WHERE changed_at >= ? AND user_id = ?".
    const auto where = [&](const char* clause, std::string value) {
        sql += values.empty() ? " WHERE " : " AND ";
        sql += clause;
        values.push_back(std::move(value));
    };
    if (!from_date.empty()) {
        where("changed_at >= ?", std::string(from_date));
    }
    // The last day is included whole by excluding the day after it: 2024-12-31 becomes changed_at
    // < 2025-01-01, which keeps an entry made at 23:59 on the 31st. Text that is no valid date is
    // not rejected; it is compared as given with " 99" added.
    if (!to_date.empty()) {
        // Every time of the last day sorts below the start of the next day.
        const QDate last = QDate::fromString(
            QString::fromUtf8(to_date.data(), static_cast<qsizetype>(to_date.size())),
            QStringLiteral("yyyy-MM-dd"));
        where("changed_at < ?",
              last.isValid() ? last.addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString()
                             : std::string(to_date) + " 99");
    }
    if (!user_id.empty()) {
        where("user_id = ?", std::string(user_id));
    }
    sql += " ORDER BY id DESC";
    sql::Database db = connect();
    sql::Statement st(db, sql);
    // Parameters are counted from 1 and the vector from 0.
    for (size_t i = 0; i < values.size(); ++i) {
        bind_text(st, static_cast<int>(i + 1), values[i]);
    }
    std::vector<HistoryEntry> rows;
    while (st.executeStep()) {
        rows.push_back(read_history(st));
    }
    return rows;
}

std::optional<HistoryEntry> Corrections::get_history_entry(std::int64_t id) const {
    sql::Database db = connect();
    sql::Statement st(db, std::string(HISTORY_SELECT) + " WHERE id = ?");
    st.bind(1, static_cast<std::int64_t>(id));
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return read_history(st);
}

namespace {

// Writes `after` over the report `before` (read in this transaction) under
// the rules of a change (a lookalike area, the closed period, the date's and
// quantity's plausibility), with its history row and the next version.
ChangeResult write_update(sql::Database& db, sql::Transaction& tx, const Actor& actor,
                          const ReportRow& before, const ReportRow& after,
                          const NewReportAnswers& answers) {
    // A report keeps the area it was saved with; a new area must not read as
    // another one.
    if (after.area && after.area != before.area) {
        if (auto existing = internal::area_lookalike(db, *after.area)) {
            return {
                Outcome::refused,
                internal::lookalike_notice(Reason::area_reads_as_stored, *after.area, *existing),
                0};
        }
    }
    // The signed lock comes before the closed period because it cannot be confirmed away; in the
    // other order, the user would be asked about the closure only to be refused afterwards.
    if (auto locked = signed_lock(db, before, &after)) {
        return *locked;
    }
    // The decision is kept beyond the check, since its verdict is needed again for the history
    // row. Nothing has been written up to the UPDATE, so each refusal or question above it can
    // simply return without a commit.
    const report_rules::Decision decision = decide_change(db, actor, before, &after);
    if (auto stopped = stop(decision, answers.closed_period)) {
        return *stopped;
    }
    // The plausibility check takes a ReportRecord, which has no NULL, so missing values become
    // empty text here. The UPDATE binds from `after` instead, and a NULL column stays NULL.
    ReportRecord fields;
    fields.report_date = after.report_date;
    fields.area = after.area.value_or("");
    fields.main = after.main;
    fields.submain1 = after.submain1;
    fields.submain2 = after.submain2;
    fields.description1 = after.description1;
    fields.description2 = after.description2.value_or("");
    fields.unit = after.unit;
    fields.quantity = after.quantity;
    fields.contract_no = after.contract_no;
    fields.user_id = after.user_id;
    fields.remark = after.remark.value_or("");
    // The last two arguments say whether the date has changed and whether the quantity or the
    // first description has. An edit of the remark alone passes false for both.
    if (auto stopped = internal::plausibility_stop(
            db, actor, fields, answers, after.report_date != before.report_date,
            after.quantity != before.quantity || after.description1 != before.description1)) {
        // The question travels back with the notice, so the caller can tell which answer is being
        // asked for.
        return {stopped->outcome, std::move(stopped->notice), 0, stopped->question};
    }
    // user_id and register_time are not in the list: a corrected report keeps its author and its
    // time of entry, and who corrected it is told by the history row.
    sql::Statement st(db,
                      "UPDATE daily_reports SET report_date = ?, area = ?, main = ?, "
                      "submain1 = ?, submain2 = ?, description1 = ?, description2 = ?, unit = ?, "
                      "quantity = ?, contract_no = ?, remark = ? WHERE id = ?");
    bind_text(st, 1, after.report_date);
    bind_optional(st, 2, after.area);
    bind_text(st, 3, after.main);
    bind_text(st, 4, after.submain1);
    bind_text(st, 5, after.submain2);
    bind_text(st, 6, after.description1);
    bind_optional(st, 7, after.description2);
    bind_text(st, 8, after.unit);
    st.bind(9, after.quantity);
    bind_text(st, 10, after.contract_no);
    bind_optional(st, 11, after.remark);
    st.bind(12, static_cast<std::int64_t>(before.id));
    st.exec();
    // Must follow the UPDATE, because on PostgreSQL only the id of an existing history row is
    // fetched. At this point a verdict of `confirm` means that the user has agreed, since stop
    // would have returned otherwise.
    const std::int64_t history_id = corrections_internal::insert_history(
        db, {before.id, "update", actor_text(actor), report_to_json(before), report_to_json(after),
             decision.verdict == report_rules::Verdict::confirm});
    // Advanced in the same transaction as the row, so a window still holding the earlier number is
    // turned away by change_report.
    record_versions::advance_report(db, before.id);
    // A report moved from 3 May to 5 May is announced for both days, since the first loses it and
    // the second gains it.
    notify_change(db, ChangeKind::reports, before.report_date);
    if (after.report_date != before.report_date) {
        notify_change(db, ChangeKind::reports, after.report_date);
    }
    // The row, its history and its version become visible together or not at all; an error before
    // this line leaves none of them committed.
    tx.commit();
    return corrections_internal::answer(Outcome::done, Reason::report_edited, std::nullopt, 0,
                                        history_id);
}

}  // namespace

std::optional<VersionedReport> Corrections::get_versioned_report(std::int64_t id) const {
    sql::Database db = connect();
    sql::Transaction tx(db);  // the row and its version agree
    std::optional<ReportRow> row;
    {
        // The statement lives only in this block, so the query is closed before the version is
        // read and the transaction ends.
        sql::Statement st(db, std::string(REPORT_SELECT) + " WHERE id = ?");
        st.bind(1, id);
        if (st.executeStep()) {
            row = read_report(st);
        }
    }
    if (!row) {
        return std::nullopt;
    }
    VersionedReport versioned{std::move(*row), record_versions::of_report(db, id)};
    tx.commit();
    return versioned;
}

// `confirmed` answers the closed-period question alone; the other answers keep their defaults.
ChangeResult Corrections::update_report(const Actor& actor, std::int64_t id,
                                        const ReportRecord& fields, bool confirmed) const {
    NewReportAnswers answers;
    answers.closed_period = confirmed;
    return update_report(actor, id, fields, answers);
}

// Replaces all the editable fields with those given, so the caller must pass the complete report.
// No version is compared, unlike in change_report, and a history row is written even when nothing
// differs.
ChangeResult Corrections::update_report(const Actor& actor, std::int64_t id,
                                        const ReportRecord& fields,
                                        const NewReportAnswers& answers) const {
    sql::Database db = connect();
    // IMMEDIATE: the row is read under the write lock, so the "before" of
    // this history row is the "after" of the previous one.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // A period closed meanwhile waits for this change, or counts in it.
    corrections_internal::hold_closures(db, tx);
    corrections_internal::declare_actor(db, actor);
    const std::optional<ReportRow> before = report_on(db, id, &actor);
    if (!before) {
        return not_found_report(id);
    }
    // Starting from the stored row keeps id, user_id and register_time; fields.user_id is ignored.
    // The incoming fields cannot express NULL, so a NULL area, second description or remark
    // becomes empty text when the caller leaves it empty.
    ReportRow after = *before;
    after.report_date = fields.report_date;
    after.area = fields.area;
    after.main = fields.main;
    after.submain1 = fields.submain1;
    after.submain2 = fields.submain2;
    after.description1 = fields.description1;
    after.description2 = fields.description2;
    after.unit = fields.unit;
    after.quantity = fields.quantity;
    after.contract_no = fields.contract_no;
    after.remark = fields.remark;
    return write_update(db, tx, actor, *before, after, answers);
}

ChangeResult Corrections::change_report(const Actor& actor, std::int64_t id,
                                        const ReportChange& change, bool confirmed) const {
    NewReportAnswers answers;
    answers.closed_period = confirmed;
    return change_report(actor, id, change, answers);
}

// Changes only the fields that are set, and only if the report is still at the version the caller
// read. That makes it the one to use for a window that has been open for a while.
ChangeResult Corrections::change_report(const Actor& actor, std::int64_t id,
                                        const ReportChange& change,
                                        const NewReportAnswers& answers) const {
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    corrections_internal::hold_closures(db, tx);
    corrections_internal::declare_actor(db, actor);
    const std::optional<ReportRow> before = report_on(db, id, &actor);
    if (!before) {
        return not_found_report(id);
    }
    // Compared after the transaction has begun, so no other change can slip in between on SQLite,
    // where the write lock is already held. A window that read version 3 is refused once another
    // edit has made it 4. A report without a counter row matches 0.
    if (record_versions::of_report(db, id) != change.version) {
        return corrections_internal::answer(Outcome::stale, Reason::report_changed_elsewhere,
                                            std::nullopt, id);
    }
    ReportRow after = *before;
    if (change.report_date) {
        after.report_date = *change.report_date;
    }
    if (change.area) {
        after.area = *change.area;
    }
    // The item's seven columns are replaced together, so that a report does not end up with one
    // item's description and another's unit or contract number.
    if (change.item) {
        after.main = change.item->main;
        after.submain1 = change.item->submain1;
        after.submain2 = change.item->submain2;
        after.description1 = change.item->description1;
        after.description2 = change.item->description2;
        after.unit = change.item->unit;
        after.contract_no = change.item->contract_no;
    }
    if (change.quantity) {
        after.quantity = *change.quantity;
    }
    if (change.remark) {
        after.remark = *change.remark;
    }
    // Nothing is written here: no history row, no new version, no notice to other desktops, and
    // the rules of write_update are not consulted. NULL and empty text differ in the JSON, so
    // setting an empty remark where there was none still counts as a change.
    if (report_to_json(after) == report_to_json(*before)) {
        return corrections_internal::answer(Outcome::done, Reason::report_unchanged, std::nullopt,
                                            id);
    }
    return write_update(db, tx, actor, *before, after, answers);
}

ChangeResult Corrections::delete_report(const Actor& actor, std::int64_t id, bool confirmed) const {
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // A period closed meanwhile waits for this change, or counts in it.
    corrections_internal::hold_closures(db, tx);
    corrections_internal::declare_actor(db, actor);
    const std::optional<ReportRow> before = report_on(db, id, &actor);
    if (!before) {
        return not_found_report(id);
    }
    if (auto locked = signed_lock(db, *before)) {
        return *locked;
    }
    // A delete has no second position, so only the closure over the report's present date and area
    // counts.
    const report_rules::Decision decision = decide_change(db, actor, *before, nullptr);
    if (auto stopped = stop(decision, confirmed)) {
        return *stopped;
    }
    sql::Statement st(db, "DELETE FROM daily_reports WHERE id = ?");
    st.bind(1, static_cast<std::int64_t>(id));
    st.exec();
    // This snapshot is what restore_report rebuilds the row from, hence the full row as read in
    // this transaction and not just its id.
    const std::int64_t history_id = corrections_internal::insert_history(
        db, {id,
             "delete",
             actor_text(actor),
             report_to_json(*before),
             {},
             decision.verdict == report_rules::Verdict::confirm});
    // The counter moves on although the row is gone: a report at version 2 is deleted as 3 and
    // comes back as 4, so a window that still holds 2 cannot change the restored one.
    record_versions::advance_report(db, id);
    notify_change(db, ChangeKind::reports, before->report_date);
    tx.commit();
    return corrections_internal::answer(Outcome::done, Reason::report_deleted, std::nullopt, 0,
                                        history_id);
}

ChangeResult Corrections::restore_report(const Actor& actor, std::int64_t history_id,
                                         bool confirmed) const {
    // Checked before connecting, since it needs nothing but the actor's level.
    if (!report_rules::is_administrator(actor.level)) {
        return corrections_internal::answer(Outcome::refused, Reason::administrator_only);
    }
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // A period closed meanwhile waits for this change, or counts in it.
    corrections_internal::hold_closures(db, tx);
    corrections_internal::declare_actor(db, actor);
    std::optional<HistoryEntry> entry;
    {
        sql::Statement st(db, std::string(HISTORY_SELECT) + " WHERE id = ?");
        st.bind(1, static_cast<std::int64_t>(history_id));
        if (st.executeStep()) {
            entry = read_history(st);
        }
    }
    if (!entry) {
        return corrections_internal::answer(Outcome::not_found, Reason::history_entry_not_found,
                                            std::nullopt, history_id);
    }
    // Only a delete entry holds a row to bring back. An entry of another action and a snapshot
    // that cannot be read both end in the same refusal.
    const std::optional<ReportRow> row =
        entry->action == "delete" ? report_from_json(entry->before_row) : std::nullopt;
    if (!row) {
        return corrections_internal::answer(Outcome::refused, Reason::only_deleted_restorable);
    }
    // Guards against restoring twice, be it from the same entry or from an older delete entry of a
    // report that exists again; the INSERT would otherwise collide on the id. The null actor asks
    // for a plain look without a row lock.
    if (report_on(db, row->id, nullptr)) {
        return corrections_internal::answer(Outcome::refused, Reason::already_restored);
    }
    if (auto locked = signed_lock(db, *row)) {
        return *locked;
    }
    // The closure is looked up for the date and area in the snapshot, so bringing a report back
    // into a period closed since its deletion is judged like any other change there.
    const report_rules::Decision decision = report_rules::may_restore(
        actor, corrections_internal::closure_on(db, row->report_date, row->area.value_or("")));
    if (auto stopped = stop(decision, confirmed)) {
        return *stopped;
    }
    // The row comes back with its own id, so its history stays one thread.
    sql::Statement st(db,
                      "INSERT INTO daily_reports (id, report_date, area, main, submain1, "
                      "submain2, description1, description2, unit, quantity, contract_no, "
                      "user_id, register_time, remark) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The values come from the snapshot, author and time of entry included; the administrator who
    // restores the report appears only in the history row.
    st.bind(1, static_cast<std::int64_t>(row->id));
    bind_text(st, 2, row->report_date);
    bind_optional(st, 3, row->area);
    bind_text(st, 4, row->main);
    bind_text(st, 5, row->submain1);
    bind_text(st, 6, row->submain2);
    bind_text(st, 7, row->description1);
    bind_optional(st, 8, row->description2);
    bind_text(st, 9, row->unit);
    st.bind(10, row->quantity);
    bind_text(st, 11, row->contract_no);
    bind_text(st, 12, row->user_id);
    bind_text(st, 13, row->register_time);
    bind_optional(st, 14, row->remark);
    st.exec();
    // The restore gets an entry of its own and the delete entry stays as it was. The result
    // carries the new entry's id, not the history_id passed in.
    const std::int64_t new_history = corrections_internal::insert_history(
        db, {row->id,
             "restore",
             actor_text(actor),
             {},
             report_to_json(*row),
             decision.verdict == report_rules::Verdict::confirm});
    record_versions::advance_report(db, row->id);
    notify_change(db, ChangeKind::reports, row->report_date);
    tx.commit();
    return corrections_internal::answer(Outcome::done, Reason::report_restored, std::nullopt, 0,
                                        new_history);
}

}  // namespace database
