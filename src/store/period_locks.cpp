// Closed periods: closing and reopening an area, or every area, through a
// date, each recorded in the history.

#include "store/corrections.hpp"
#include "store/corrections_internal.hpp"
#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

#include <QJsonDocument>
#include <QJsonObject>

namespace database {
using corrections_internal::answer;
using internal::bind_text;
using internal::optional_text_of;
using internal::text_of;

namespace {

// read_lock takes these five columns by position, 0 to 4, so their order is a contract between the
// two. Callers append their own WHERE or ORDER BY to this text.
constexpr const char* LOCK_SELECT =
    "SELECT id, area, through_date, locked_by, locked_at FROM period_locks";

PeriodLock read_lock(sql::Statement& st) {
    PeriodLock lock;
    lock.id = st.getColumn(0).getInt64();
    // An area that is absent is not the same as an empty name: without a value the closure covers
    // every area.
    lock.area = optional_text_of(st.getColumn(1));
    lock.through_date = text_of(st.getColumn(2));
    lock.locked_by = text_of(st.getColumn(3));
    lock.locked_at = text_of(st.getColumn(4));
    return lock;
}

// The closure of exactly this area (or every area) and date.
std::optional<PeriodLock> exact_lock(sql::Database& db, const std::optional<std::string>& area,
                                     std::string_view through_date) {
    // In SQL `area = NULL` is true for no row, so the closure of every area needs its own IS NULL
    // clause, and that clause takes no parameter for the area.
    sql::Statement st(
        db, std::string(LOCK_SELECT) + (area ? " WHERE area = ? AND through_date = ?"
                                             : " WHERE area IS NULL AND through_date = ?"));
    // The date is parameter 2 when an area comes before it and parameter 1 when none does.
    int index = 1;
    if (area) {
        bind_text(st, index++, *area);
    }
    bind_text(st, index, through_date);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return read_lock(st);
}

std::string actor_text(const Actor& actor) { return std::to_string(actor.id); }

}  // namespace

// The closure as the history keeps it: lock_period stores it as the state after, unlock_period as
// the state before. The keys are the same five that dr_closure_json writes on a PostgreSQL server,
// so a key changed in one place has to change in the other.
std::string closure_to_json(const PeriodLock& lock) {
    QJsonObject o;
    o.insert("id", static_cast<qint64>(lock.id));
    o.insert("area", lock.area ? QJsonValue(QString::fromStdString(*lock.area))
                               : QJsonValue(QJsonValue::Null));
    o.insert("through_date", QString::fromStdString(lock.through_date));
    o.insert("locked_by", QString::fromStdString(lock.locked_by));
    o.insert("locked_at", QString::fromStdString(lock.locked_at));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// A closure covers its own date and all earlier ones. With area A closed through the 10th and
// through the 20th, a report of A on the 15th meets the second; one on the 5th meets both, and the
// later date is returned, the lowest id on a tie. The dates are compared as text, which follows
// the calendar only while they are written year first with fixed widths.
std::optional<PeriodLock> corrections_internal::closure_on(sql::Database& db,
                                                           std::string_view report_date,
                                                           std::string_view area) {
    sql::Statement st(db, std::string(LOCK_SELECT) +
                              " WHERE through_date >= ? AND (area IS NULL OR area = ?)"
                              " ORDER BY through_date DESC, id LIMIT 1");
    bind_text(st, 1, report_date);
    bind_text(st, 2, area);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return read_lock(st);
}

// Opens a connection of its own, so the answer holds for the moment of asking. A change that must
// decide within its transaction passes its own connection to closure_on.
std::optional<PeriodLock> Closures::find_closure(std::string_view report_date,
                                                 std::string_view area) const {
    sql::Database db = connect();
    return corrections_internal::closure_on(db, report_date, area);
}

std::vector<PeriodLock> Closures::get_period_locks() const {
    sql::Database db = connect();
    // CASE puts the closures of every area first on each date, also where
    // NULLs sort last (PostgreSQL).
    sql::Statement st(db, std::string(LOCK_SELECT) +
                              " ORDER BY through_date, CASE WHEN area IS NULL THEN 0 ELSE 1 "
                              "END, area");
    std::vector<PeriodLock> locks;
    while (st.executeStep()) {
        locks.push_back(read_lock(st));
    }
    return locks;
}

// Refuses only a closure of the same area and the same date. Overlaps are accepted: area A can be
// closed through the 10th while every area is closed through the 20th.
ChangeResult Closures::lock_period(const Actor& actor, const std::optional<std::string>& area,
                                   std::string_view through_date) const {
    if (!report_rules::is_administrator(actor.level)) {
        return answer(Outcome::refused, Reason::administrator_only);
    }
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // One closing or reopening at a time decides (PostgreSQL; SQLite's
    // IMMEDIATE transaction already does), so a closure is recorded and
    // removed exactly once.
    tx.lock_table_for_writing("period_locks");
    corrections_internal::declare_actor(db, actor);
    if (const auto existing = exact_lock(db, area, through_date)) {
        return answer(Outcome::refused, Reason::period_already_closed, existing);
    }
    PeriodLock lock;
    lock.area = area;
    lock.through_date = std::string(through_date);
    lock.locked_by = actor_text(actor);
    // On a PostgreSQL project the dr_stamp trigger writes locked_by and locked_at itself as the
    // row goes in.
    lock.locked_at = config::now_timestamp();
    sql::Statement st(db,
                      "INSERT INTO period_locks (area, through_date, locked_by, locked_at) "
                      "VALUES (?, ?, ?, ?) RETURNING id");
    if (area) {
        bind_text(st, 1, *area);
    } else {
        // A bind without a value stores NULL, the mark of every area.
        st.bind(1);
    }
    bind_text(st, 2, lock.through_date);
    bind_text(st, 3, lock.locked_by);
    bind_text(st, 4, lock.locked_at);
    st.executeStep();
    lock.id = st.getColumn(0).getInt64();
    // The INSERT is stepped to its end before the next statement uses the connection.
    while (st.executeStep()) {
    }
    // Written before the commit, so the closure and its history row are stored together. No report
    // is concerned, and a new closure has no state before.
    const std::int64_t history_id = corrections_internal::insert_history(
        db, {std::nullopt, "lock", actor_text(actor), {}, closure_to_json(lock), false});
    tx.commit();
    return answer(Outcome::done, Reason::period_closed, lock, 0, history_id);
}

// Removes one closure, matched exactly by area and date. Days it covered can stay closed through
// another, such as one of every area.
ChangeResult Closures::unlock_period(const Actor& actor, const std::optional<std::string>& area,
                                     std::string_view through_date) const {
    if (!report_rules::is_administrator(actor.level)) {
        return answer(Outcome::refused, Reason::administrator_only);
    }
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // One closing or reopening at a time decides (PostgreSQL; SQLite's
    // IMMEDIATE transaction already does), so a closure is recorded and
    // removed exactly once.
    tx.lock_table_for_writing("period_locks");
    corrections_internal::declare_actor(db, actor);
    const std::optional<PeriodLock> lock = exact_lock(db, area, through_date);
    if (!lock) {
        return answer(Outcome::not_found, Reason::closure_not_found);
    }
    sql::Statement st(db, "DELETE FROM period_locks WHERE id = ?");
    st.bind(1, static_cast<std::int64_t>(lock->id));
    st.exec();
    // The row is gone by now, so the copy read earlier goes into the history as the state before.
    const std::int64_t history_id = corrections_internal::insert_history(
        db, {std::nullopt, "unlock", actor_text(actor), closure_to_json(*lock), {}, false});
    tx.commit();
    return answer(Outcome::done, Reason::period_reopened, lock, 0, history_id);
}

}  // namespace database
