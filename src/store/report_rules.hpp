#pragma once
// The rules for correcting the record, in one place: which account may change
// which report, and the checks a report's typed fields must pass. The entry
// form, the edit dialog, the correction windows and the companion tool all
// ask these functions, so they refuse the same things with the same reasons
// (worded by the wording library).

#include "store/correction_records.hpp"
#include "store/outcome_records.hpp"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report_rules {

using database::Actor;
using database::PeriodLock;

enum class Verdict { allowed, confirm, refused };

struct Decision {
    Verdict verdict = Verdict::refused;
    database::Notice notice;  // the refusal, or the question to confirm; empty when allowed
};

// Levels 1 and 2 may change some reports (the edit and delete buttons show).
bool may_change_some(std::int64_t level);
// Only level 2: history, restore and closing periods.
bool is_administrator(std::int64_t level);

// Changing (editing or deleting) a stored report whose recording user is
// `row_user_id`, where `closure` is the closure that covers the row (before
// or after the change), if any:
//   level 0 changes nothing;
//   level 1 only its own rows, and only outside closed periods;
//   level 2 any row; inside a closed period only after confirming.
// Any other level is treated as level 0.
Decision may_change(const Actor& actor, const std::string& row_user_id,
                    const std::optional<PeriodLock>& closure);
// Saving a new report dated inside `closure`: refused for level 1, confirmed
// by level 2.
Decision may_save_new(const Actor& actor, const std::optional<PeriodLock>& closure);
// Restoring a deleted report (level 2; confirmation inside a closed period).
Decision may_restore(const Actor& actor, const std::optional<PeriodLock>& closure);

// A report dated `report_date`, today being `today` (both stored dates):
// a date after today is refused for level 1 and confirmed by level 2.
Decision may_date(const Actor& actor, const std::string& report_date, const std::string& today);

// A quantity is unusual above UNUSUAL_FACTOR times the item's usual quantity
// per report, the median of its stored reports, once it has at least
// USUAL_AFTER_REPORTS of them.
inline constexpr double UNUSUAL_FACTOR = 100.0;
inline constexpr std::int64_t USUAL_AFTER_REPORTS = 5;
// Confirmed when `quantity` is unusual against `usual` (nothing: no usual
// quantity yet), refused above the stored bound (typed_quantity::MAX_QUANTITY)
// or when not a number above zero, else allowed.
Decision may_quantity(double quantity, std::optional<double> usual, const std::string& unit);

// --- the typed fields of a report ---------------------------------------

struct EntryFields {
    QString date;  // typed Jalali date
    QString area;
    QString main;
    QString submain1;
    QString submain2;
    QString description;
    QString quantity;
};

struct CheckedEntry {
    database::Reason error = database::Reason::none;  // the first fault; none when they pass
    std::string report_date;                          // the stored Gregorian date
    double quantity = 0.0;
    bool ok() const { return error == database::Reason::none; }
};

// The checks of the entry form, in its order: every field filled (after
// trimming; a blank area is Reason::area_missing), the quantity a number
// above zero, the date a real date.
CheckedEntry check_entry(const EntryFields& fields);

// The stored form of a typed date, or nothing when it is not a real date.
// The one place where a typed report date is judged.
std::optional<std::string> stored_date(const QString& typed);

}  // namespace report_rules
