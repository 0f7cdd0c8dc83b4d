// Saving and deleting a day of the site diary under the rules of
// corrections, each change with its history row; the lists of names.

#include "app/core/typed_quantity.hpp"
#include "store/site_diary.hpp"
#include "store/site_diary_internal.hpp"

#include "store/change_feed.hpp"
#include "store/corrections_internal.hpp"
#include "store/database.hpp"
#include "store/record_versions.hpp"
#include "store/report_rules.hpp"
#include "store/sign_off_internal.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace database {
using corrections_internal::answer;
using internal::bind_text;
using internal::text_of;

namespace {

// The two levels that may change the diary; refusal turns down every other value, 0 included.
constexpr std::int64_t USER = 1;
constexpr std::int64_t ADMINISTRATOR = 2;

// Compares exactly, including case. Where a value may be left empty, the caller has to test that
// first.
template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool blank(const std::string& text) { return internal::trim_blanks(text).empty(); }

// Both ends pass, 0 and 24; NaN and the infinities do not.
bool hours_ok(double hours) { return std::isfinite(hours) && hours >= 0.0 && hours <= 24.0; }

// The length is tested as well as the calendar, so only the ten-character form passes and 30
// February does not. The date queries rely on this form, since they compare dates as text.
bool real_date(const std::string& date) {
    return date.size() == 10 &&
           QDate::fromString(QString::fromStdString(date), "yyyy-MM-dd").isValid();
}

// The name the day and its photos are written by: the account's user name,
// or its id where the account is gone.
std::string writer_name(sql::Database& db, const Actor& actor) {
    sql::Statement st(db, "SELECT username FROM users WHERE id = ?");
    st.bind(1, actor.id);
    if (st.executeStep()) {
        return text_of(st.getColumn(0));
    }
    return std::to_string(actor.id);
}

// The closure covering the day: one of every area through its date, or one
// of an area named by any of its rows before or after the change.
std::optional<PeriodLock> closure_of(sql::Database& db, const std::string& work_date,
                                     const SiteDiaryDay& before, const SiteDiaryDay* after) {
    // The empty name stands for closures of every area and is looked up even for a day without
    // rows. It sorts first in the set, so such a closure is reported ahead of one for a named
    // area.
    std::set<std::string> areas = {""};
    // The stored rows count as well as the new ones, so moving a row out of a closed area is still
    // a change inside the closure. `after` is null when the day is being deleted.
    for (const SiteDiaryDay* d : {&before, after}) {
        if (d == nullptr) {
            continue;
        }
        for (const SiteManpower& m : d->manpower)
            areas.insert(m.area.value_or(""));
        for (const SiteEquipment& e : d->equipment)
            areas.insert(e.area.value_or(""));
        for (const SitePhoto& p : d->photos)
            areas.insert(p.area.value_or(""));
    }
    for (const std::string& area : areas) {
        if (auto closure = corrections_internal::closure_on(db, work_date, area)) {
            return closure;
        }
    }
    return std::nullopt;
}

// Level 0 reads; level 1 writes outside closed periods; level 2 confirms a
// change inside one. Nothing when the change may go ahead.
std::optional<ChangeResult> refusal(const Actor& actor, const std::optional<PeriodLock>& closure,
                                    bool confirmed) {
    // The level is judged before the closure, so a reader gets the same refusal whether or not the
    // period is closed.
    if (actor.level != USER && actor.level != ADMINISTRATOR) {
        return answer(Outcome::refused, Reason::may_not_change_diary);
    }
    if (!closure) {
        return std::nullopt;
    }
    if (actor.level == USER) {
        return answer(Outcome::refused, Reason::closed_diary_stays, closure);
    }
    // The question goes back to the caller, who repeats the call with `confirmed` set to go ahead.
    if (!confirmed) {
        return answer(Outcome::confirm, Reason::closed_period_question, closure);
    }
    return std::nullopt;
}

ChangeResult stale_day() { return answer(Outcome::stale, Reason::diary_changed_elsewhere); }

// A submitted or approved day changes for no one, whatever a closure's
// answer.
std::optional<ChangeResult> signed_lock(sql::Database& db, const std::string& work_date) {
    // Saving and deleting ask this before refusal, so an administrator's confirmation cannot get
    // past it.
    if (!sign_off_internal::day_locked(db, work_date)) {
        return std::nullopt;
    }
    return ChangeResult{Outcome::refused,
                        sign_off_internal::locked_notice({SignedKind::site_day, work_date, 0}), 0};
}

// Runs inside the caller's transaction, so the change and its history entry are committed
// together. The id returned is passed on in the ChangeResult.
std::int64_t insert_history(sql::Database& db, const std::string& work_date, const char* action,
                            const Actor& actor, const std::string& before, const std::string& after,
                            bool confirmed) {
    if (db.backend() == sql::Backend::postgresql) {
        // The server's triggers have written the entry of the change (see
        // postgres_rules.cpp); its id is returned.
        sql::Statement st(db,
                          "SELECT COALESCE(NULLIF(current_setting("
                          "'daily_report.site_history_id', true), ''), '0')::bigint");
        // The query gives one row in each case: a setting that is missing reads as NULL, an empty
        // one is turned into NULL, and both come back as 0.
        st.executeStep();
        return st.getColumn(0).getInt64();
    }
    return site_internal::insert_history(db, {0, work_date, action, std::to_string(actor.id),
                                              config::now_timestamp(), before, after, confirmed});
}

// Returns the decoded bytes, so they can be compared directly with the image a save brings; empty
// when the photo has no row.
std::string stored_image(sql::Database& db, std::int64_t id) {
    sql::Statement st(db, "SELECT image FROM site_photos WHERE id = ?");
    st.bind(1, id);
    return st.executeStep() ? site_internal::decode_image(st.getColumn(0).text()) : std::string();
}

// These words are the values of the `list` column. Renaming one would cut its stored names off
// from the list.
const char* list_name(SiteList list) {
    switch (list) {
        case SiteList::trades:
            return "trades";
        case SiteList::equipment:
            return "equipment";
        case SiteList::materials:
            return "materials";
    }
    // The switch covers each enumerator, so this is reached only by a value cast from outside the
    // enum.
    return "trades";
}

}  // namespace

// Runs in the caller's transaction and commits nothing itself. All inserted days share one writer
// and one timestamp.
std::size_t insert_site_days(sql::Database& db, const std::vector<SiteDiaryDay>& days,
                             const std::string& writer) {
    const std::string now = config::now_timestamp();
    sql::Statement recorded(db, "SELECT 1 FROM site_days WHERE work_date = ?");
    std::size_t inserted = 0;
    for (const SiteDiaryDay& day : days) {
        // The statement is reused for each day and has to be reset before it can be bound again.
        recorded.reset();
        recorded.bind(1, day.day.work_date);
        // The lookup runs anew for each day, not once before the loop, so it also sees the days
        // this loop has inserted.
        if (recorded.executeStep() || sign_off_internal::day_locked(db, day.day.work_date)) {
            continue;
        }
        site_internal::insert_day_rows(db, site_internal::normalized(day), writer, now);
        site_internal::give_report_number(db, day.day.work_date);
        ++inserted;
    }
    return inserted;
}

// Stops at the first fault, in a fixed order: the day's own values, then manpower, equipment,
// materials, events and photos. It needs no database, so save_site_day can call it before
// connecting.
Notice check_site_day(const SiteDiaryDay& d) {
    // Rows are counted from 1 for the reader, hence the "i + 1" below; 0 means the fault lies in
    // the day's own values.
    const auto fault = [](Reason reason, std::size_t row = 0) {
        Notice notice;
        notice.reason = reason;
        notice.row = static_cast<std::int64_t>(row);
        return notice;
    };
    if (!real_date(d.day.work_date)) {
        return fault(Reason::date_invalid);
    }
    // Weather may be left empty, but a value that is given must match the list exactly.
    for (const std::string* w : {&d.day.weather_morning, &d.day.weather_afternoon}) {
        if (!w->empty() && !one_of(SITE_WEATHER_KINDS, *w)) {
            return fault(Reason::weather_not_listed);
        }
    }
    // A temperature that is not set passes. One that is set must be a finite number from -60 to
    // 60, ends included, so the comparison of the two below never meets NaN.
    for (const std::optional<double>* t : {&d.day.temperature_min, &d.day.temperature_max}) {
        if (*t && !(std::isfinite(**t) && **t >= -60.0 && **t <= 60.0)) {
            return fault(Reason::temperature_out_of_range);
        }
    }
    // Compared only when both are set; equal temperatures pass.
    if (d.day.temperature_min && d.day.temperature_max &&
        *d.day.temperature_min > *d.day.temperature_max) {
        return fault(Reason::temperature_min_above_max);
    }
    if (!hours_ok(d.day.weather_hours_lost)) {
        return fault(Reason::hours_out_of_range);
    }
    for (std::size_t i = 0; i < d.manpower.size(); ++i) {
        const SiteManpower& m = d.manpower[i];
        if (blank(m.trade) || blank(m.company)) {
            return fault(Reason::manpower_names_missing, i + 1);
        }
        if (m.headcount < 0) {
            return fault(Reason::headcount_negative, i + 1);
        }
        if (!hours_ok(m.hours)) {
            return fault(Reason::hours_out_of_range, i + 1);
        }
    }
    for (std::size_t i = 0; i < d.equipment.size(); ++i) {
        const SiteEquipment& e = d.equipment[i];
        if (blank(e.equipment)) {
            return fault(Reason::equipment_name_missing, i + 1);
        }
        if (e.units < 0) {
            return fault(Reason::units_negative, i + 1);
        }
        // Working and idle hours share one day: 14 and 12 each pass alone, but their sum of 26 is
        // refused.
        if (!hours_ok(e.working_hours) || !hours_ok(e.idle_hours) ||
            e.working_hours + e.idle_hours > 24.0) {
            return fault(Reason::hours_out_of_range, i + 1);
        }
    }
    for (std::size_t i = 0; i < d.materials.size(); ++i) {
        const SiteMaterial& m = d.materials[i];
        if (blank(m.material) || blank(m.unit)) {
            return fault(Reason::material_names_missing, i + 1);
        }
        // The upper bound is tested first, so positive infinity is reported as above the bound.
        // NaN and negative infinity fail this comparison and fall through to the next test, which
        // reports them as negative.
        if (m.quantity > typed_quantity::MAX_QUANTITY) {
            return fault(Reason::material_quantity_above_bound, i + 1);
        }
        if (!std::isfinite(m.quantity) || m.quantity < 0.0) {
            return fault(Reason::material_quantity_negative, i + 1);
        }
    }
    for (std::size_t i = 0; i < d.events.size(); ++i) {
        const SiteEvent& e = d.events[i];
        // Unlike the weather, the kind has no exception for an empty value.
        if (!one_of(SITE_EVENT_KINDS, e.kind)) {
            return fault(Reason::event_kind_not_listed, i + 1);
        }
        if (blank(e.text)) {
            return fault(Reason::event_text_missing, i + 1);
        }
        if (!hours_ok(e.hours_lost)) {
            return fault(Reason::hours_out_of_range, i + 1);
        }
    }
    for (std::size_t i = 0; i < d.photos.size(); ++i) {
        // An id of 0 marks a new photo, which must bring its bytes. A photo with an id may come
        // without them and then keeps its stored image.
        if (d.photos[i].id == 0 && d.photos[i].image.empty()) {
            return fault(Reason::photo_without_image, i + 1);
        }
    }
    return {};
}

// Values and level are checked before the database is opened; everything that depends on stored
// data is checked inside the transaction. The rows are then written, read back and compared with
// the former state. Returning before tx.commit() gives up whatever was written so far.
ChangeResult Diary::save_site_day(const Actor& actor, const SiteDiaryDay& given,
                                  bool confirmed) const {
    if (Notice fault = check_site_day(given); !fault.empty()) {
        return {Outcome::refused, std::move(fault), 0};
    }
    if (actor.level != USER && actor.level != ADMINISTRATOR) {
        // This condition is the one refusal tests first, so the optional is filled and can be
        // dereferenced.
        return *refusal(actor, std::nullopt, confirmed);  // before any lock the level lacks
    }
    // From here on only the normalized copy is used; `given` served the checks.
    const SiteDiaryDay day = site_internal::normalized(given);
    const std::string& date = day.day.work_date;
    sql::Database db = connect();
    // The write lock is taken at the start, before the day is read, so no other writer can change
    // it between the checks and the commit.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // As report saves: the closures stay as read until the commit, so a
    // closure committed meanwhile either waits for this save or is seen by it.
    corrections_internal::hold_closures(db, tx);
    tx.lock_table_for_writing("site_days");
    corrections_internal::declare_actor(db, actor);
    // Read without image bytes, so neither `before` nor its JSON can reveal a changed image;
    // new_image covers that below.
    const SiteDiaryDay before = site_internal::read_day(db, date, false);
    // Tested before the sign-off and the closure, so someone working from an outdated day is told
    // that first. A save without a version skips the test.
    if (day.version && *day.version != before.version) {
        return stale_day();
    }
    if (auto locked = signed_lock(db, date)) {
        return *locked;
    }
    // Both states are passed, since a row's area may differ between them.
    if (auto stop = refusal(actor, closure_of(db, date, before, &day), confirmed)) {
        return *stop;
    }
    if (Notice lookalike = site_internal::lookalike_name(db, day); !lookalike.empty()) {
        return {Outcome::refused, std::move(lookalike), 0};
    }
    // The pointers refer to the photos in `before`, which is const and lives to the end of the
    // function.
    std::map<std::int64_t, const SitePhoto*> stored_photos;
    for (const SitePhoto& p : before.photos) {
        stored_photos.emplace(p.id, &p);
    }
    for (const SitePhoto& p : day.photos) {
        // An id must belong to a photo stored for this date. Without this test, a save could alter
        // a photo of another day.
        if (p.id != 0 && !stored_photos.count(p.id)) {
            return answer(Outcome::not_found, Reason::photo_not_found, std::nullopt, p.id);
        }
    }

    const std::string name = writer_name(db, actor);
    const std::string now = config::now_timestamp();
    // The rows are replaced as a whole, not compared one by one. The stored photos are left in
    // place for the loop below, which still updates and reads them by id.
    site_internal::delete_day_rows(db, date, true);
    site_internal::insert_day_rows(db, day, name, now);
    // A stored photo given new bytes changes the day although its JSON stays.
    bool new_image = false;
    {
        std::set<std::int64_t> kept;
        sql::Statement replace(db, "UPDATE site_photos SET image = ? WHERE id = ?");
        for (const SitePhoto& p : day.photos) {
            if (p.id != 0) {
                kept.insert(p.id);
                site_internal::update_kept_photo(db, p);
                // A photo without bytes keeps its image, and one with the same bytes is not
                // written again. Only different bytes are encoded, stored and counted as a change.
                if (!p.image.empty() && p.image != stored_image(db, p.id)) {
                    new_image = true;
                    replace.reset();
                    bind_text(replace, 1, site_internal::encode_image(p.image));
                    replace.bind(2, p.id);
                    replace.exec();
                }
            }
        }
        // Only a save that showed every stored photo (it read this version)
        // removes those it leaves out.
        sql::Statement remove(db, "DELETE FROM site_photos WHERE id = ?");
        for (const auto& [id, photo] : stored_photos) {
            // With photos 4, 5 and 6 stored and a save listing 4 and 6, photo 5 is removed if the
            // save carries a version and stays if it does not.
            if (day.version && !kept.count(id)) {
                remove.reset();
                remove.bind(1, id);
                remove.exec();
            }
        }
    }
    // Read back the same way as `before`, so the two JSON texts differ only where the stored day
    // does.
    const SiteDiaryDay after = site_internal::read_day(db, date, false);
    const std::string before_json = before.recorded ? site_day_to_json(before) : std::string();
    const std::string after_json = site_day_to_json(after);
    // Leaves without a commit, so the rows deleted and inserted again above are undone, and
    // neither history nor version moves on. A day not recorded before never counts as unchanged,
    // even when saved empty.
    if (before.recorded && !new_image && before_json == after_json) {
        return answer(Outcome::done, Reason::diary_unchanged);
    }
    // Comes after the exit for an unchanged day; a date that already has a number keeps it.
    site_internal::give_report_number(db, date);
    const std::int64_t history_id =
        insert_history(db, date, "save", actor, before_json, after_json, confirmed);
    // Advancing the version makes a later save or deletion based on the old one come back as
    // stale.
    notify_change(db, ChangeKind::diary, date, record_versions::advance_site_day(db, date));
    tx.commit();
    return answer(Outcome::done, Reason::diary_saved, std::nullopt, 0, history_id);
}

// Follows the order of save_site_day: level, locks, version, sign-off, closure. The date is not
// validated here; one without a diary ends as not found, unless an earlier check answers first.
ChangeResult Diary::delete_site_day(const Actor& actor, std::string_view work_date, bool confirmed,
                                    std::optional<std::int64_t> version) const {
    if (actor.level != USER && actor.level != ADMINISTRATOR) {
        return *refusal(actor, std::nullopt, confirmed);  // before any lock the level lacks
    }
    const std::string date(work_date);
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    corrections_internal::hold_closures(db, tx);
    tx.lock_table_for_writing("site_days");
    corrections_internal::declare_actor(db, actor);
    const SiteDiaryDay before = site_internal::read_day(db, date, false);
    // Without a version the day is deleted in whatever state it is found.
    if (version && *version != before.version) {
        return stale_day();
    }
    if (auto locked = signed_lock(db, date)) {
        return *locked;
    }
    // There is no state after a deletion, so only the areas of the stored rows decide which
    // closures apply.
    if (auto stop = refusal(actor, closure_of(db, date, before, nullptr), confirmed)) {
        return *stop;
    }
    // Rows may exist for a date whose own record is missing, so the flag alone does not decide;
    // such leftovers can still be deleted.
    if (!before.recorded && before.manpower.empty() && before.equipment.empty() &&
        before.materials.empty() && before.events.empty() && before.photos.empty()) {
        return answer(Outcome::not_found, Reason::diary_not_recorded);
    }
    site_internal::delete_day_rows(db, date, false);
    // The entry keeps the deleted day as JSON, without the photos' bytes because `before` was read
    // without them, and an empty text for the state after.
    const std::int64_t history_id =
        insert_history(db, date, "delete", actor, site_day_to_json(before), {}, confirmed);
    // A deletion advances the version just as a save does. The date's report number is not touched
    // here, so the date has it again when saved anew.
    notify_change(db, ChangeKind::diary, date, record_versions::advance_site_day(db, date));
    tx.commit();
    return answer(Outcome::done, Reason::diary_deleted, std::nullopt, 0, history_id);
}

std::vector<std::string> Diary::get_site_list(SiteList list) const {
    sql::Database db = connect();
    // Ordering by id gives the names in the order replace_site_list inserted them.
    sql::Statement st(db, "SELECT name FROM site_lists WHERE list = ? ORDER BY id");
    bind_text(st, 1, list_name(list));
    std::vector<std::string> names;
    while (st.executeStep()) {
        names.push_back(text_of(st.getColumn(0)));
    }
    return names;
}

// Clears the list and fills it again, so the caller's transaction is what keeps others from seeing
// it empty or half filled.
void replace_site_list(sql::Database& db, SiteList list, const std::vector<std::string>& names) {
    sql::Statement clear(db, "DELETE FROM site_lists WHERE list = ?");
    bind_text(clear, 1, list_name(list));
    clear.exec();
    sql::Statement insert(db, "INSERT INTO site_lists (list, name) VALUES (?, ?)");
    std::set<std::string> seen;
    for (const std::string& raw : names) {
        const std::string name = internal::trim_blanks(raw);
        // Repeats are found after trimming and by exact spelling, and the first one keeps its
        // place: "Crane", " Crane", "" and "crane" leave "Crane" and "crane".
        if (name.empty() || !seen.insert(name).second) {
            continue;
        }
        insert.reset();
        bind_text(insert, 1, list_name(list));
        bind_text(insert, 2, name);
        insert.exec();
    }
}

// A list that is not given stays as it is, while one given as empty is cleared. A failure before
// the commit leaves all of them unchanged.
void Diary::replace_site_lists(const SiteListNames& lists) const {
    // With nothing to replace, no connection is opened and no write lock is taken.
    if (!lists.trades && !lists.equipment && !lists.materials) {
        return;
    }
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    if (lists.trades) {
        replace_site_list(db, SiteList::trades, *lists.trades);
    }
    if (lists.equipment) {
        replace_site_list(db, SiteList::equipment, *lists.equipment);
    }
    if (lists.materials) {
        replace_site_list(db, SiteList::materials, *lists.materials);
    }
    tx.commit();
}

// The level is checked before connecting. Closed periods play no part here and no history entry is
// written, since the lists belong to no day.
ChangeResult Diary::set_site_list(const Actor& actor, SiteList list,
                                  const std::vector<std::string>& names) const {
    if (!report_rules::is_administrator(actor.level)) {
        return answer(Outcome::refused, Reason::administrator_only);
    }
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    replace_site_list(db, list, names);
    tx.commit();
    return answer(Outcome::done, Reason::list_saved);
}

}  // namespace database
