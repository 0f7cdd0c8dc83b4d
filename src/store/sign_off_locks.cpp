// The locks a submitted, checked or approved item puts on the records it
// covers, asked by every write of the store inside its transaction.

#include "store/sign_off_internal.hpp"

#include <array>
#include <charconv>

namespace database::sign_off_internal {

namespace {

// The key of the transaction lock that a step's writer holds exclusively and
// every checked write holds shared.
constexpr const char* STEPS_LOCK_KEY = "7521964187423711301";

// The lock belongs to the transaction and is released by its commit or rollback, so there is no
// unlock call. Shared holders do not block one another; they only wait for, or hold up, a writer
// in lock_steps_for_writing.
void hold_steps(sql::Connection& db) {
    if (db.backend() == sql::Backend::postgresql) {
        db.exec(std::string("SELECT pg_advisory_xact_lock_shared(") + STEPS_LOCK_KEY + ")");
    }
}

bool locked(sql::Connection& db, SignedKind kind, std::string_view key) {
    // Taken before the steps are read. In the other order a step could be recorded between the
    // read and the lock, and the answer would be out of date.
    hold_steps(db);
    std::vector<SignOffStep> steps = read_steps(db, kind, key);
    // An item without steps was never submitted, so nothing can lock it. With steps the record is
    // taken to exist, hence `true` for derive_status.
    if (steps.empty()) {
        return false;
    }
    return derive_status(kind, key, std::move(steps), true).locked();
}

}  // namespace

void lock_steps_for_writing(sql::Connection& db) {
    if (db.backend() == sql::Backend::postgresql) {
        db.exec(std::string("SELECT pg_advisory_xact_lock(") + STEPS_LOCK_KEY + ")");
    }
}

bool day_locked(sql::Connection& db, std::string_view date) {
    return locked(db, SignedKind::site_day, date);
}

bool minutes_locked(sql::Connection& db, std::string_view number) {
    return locked(db, SignedKind::minutes, number);
}

bool statement_locked(sql::Connection& db, std::int64_t number) {
    // 32 characters are ample: a 64-bit number needs at most 20 with its sign. Number 12 gives the
    // key "12", with no edit in it.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    return locked(db, SignedKind::statement, std::string_view(buffer.data(), end - buffer.data()));
}

std::optional<SignedItem> report_lock(sql::Connection& db, std::string_view date,
                                      std::string_view area) {
    if (day_locked(db, date)) {
        return SignedItem{SignedKind::site_day, std::string(date), 0};
    }
    if (area.empty()) {
        return std::nullopt;
    }
    // Only minutes with steps can be locked.
    std::vector<std::string> numbers;
    {
        // A coverage ending on the 10th takes in reports of the 8th and the 10th, but not of the
        // 11th. The numbers are collected first, so this statement is closed before minutes_locked
        // runs queries of its own.
        sql::Statement st(db,
                          "SELECT c.meeting_number FROM minutes_coverage c WHERE c.area = ? AND "
                          "c.end_date >= ? AND EXISTS (SELECT 1 FROM sign_off_steps s WHERE "
                          "s.kind = 'minutes' AND s.item_key = c.meeting_number) "
                          "ORDER BY c.meeting_number");
        st.bind(1, area);
        st.bind(2, date);
        while (st.executeStep()) {
            numbers.push_back(st.getColumn(0).getString());
        }
    }
    // Having steps is not enough, since the minutes may have been reopened; each candidate's state
    // is derived, and the first locked one in number order is named.
    for (const std::string& number : numbers) {
        if (minutes_locked(db, number)) {
            return SignedItem{SignedKind::minutes, number, 0};
        }
    }
    return std::nullopt;
}

bool report_locked(sql::Connection& db, std::string_view date, std::string_view area) {
    return report_lock(db, date, area).has_value();
}

Notice locked_notice(const SignedItem& item) {
    Notice notice;
    notice.reason = Reason::signed_record_locked;
    notice.name = std::string(signed_kind_code(item.kind));
    notice.detail = item.key;
    return notice;
}

}  // namespace database::sign_off_internal
