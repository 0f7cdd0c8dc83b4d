/*
 * Decides whether an account may change, save, restore or date a report, and whether its quantity
 * and typed fields are acceptable. Nothing here reads or writes the database: callers pass in the
 * closure, today's date and the usual quantity, and get back a verdict with the notice that
 * explains it. A confirm verdict is a question, and it is up to the caller to collect the answer
 * and go on. The typed fields take a separate path through check_entry, which stops at the first
 * fault and otherwise hands back the date and quantity in stored form.
 */
#include "store/report_rules.hpp"

#include "app/core/typed_quantity.hpp"
#include "app/core/whole_number.hpp"
#include "calendar/date_utils.hpp"

#include <QStringList>

#include <cmath>

#include <limits>

namespace report_rules {

namespace {

constexpr std::int64_t USER = 1;
constexpr std::int64_t ADMINISTRATOR = 2;

using database::Notice;
using database::Reason;

Decision allowed() { return {Verdict::allowed, {}}; }
// The closure is passed only where it is the reason for the refusal, so that the notice can tell
// which one stands in the way.
Decision refused(Reason reason, const std::optional<PeriodLock>& closure = std::nullopt) {
    Notice notice;
    notice.reason = reason;
    notice.closure = closure;
    return {Verdict::refused, std::move(notice)};
}

Decision confirm_closure(const PeriodLock& closure) {
    Notice notice;
    notice.reason = Reason::closed_period_question;
    notice.closure = closure;
    return {Verdict::confirm, std::move(notice)};
}

}  // namespace

bool may_change_some(std::int64_t level) { return level == USER || level == ADMINISTRATOR; }

bool is_administrator(std::int64_t level) { return level == ADMINISTRATOR; }

// The order of the tests decides which reason is given. A level 1 account asking for someone
// else's row in a closed period gets only_own_reports, not the closure.
Decision may_change(const Actor& actor, const std::string& row_user_id,
                    const std::optional<PeriodLock>& closure) {
    if (actor.level == ADMINISTRATOR) {
        return closure ? confirm_closure(*closure) : allowed();
    }
    if (actor.level != USER) {
        return refused(Reason::may_not_change_reports);
    }
    // The row keeps its user as text, so the id is compared in text form: account 7 owns rows
    // holding exactly "7".
    if (row_user_id != std::to_string(actor.id)) {
        return refused(Reason::only_own_reports);
    }
    if (closure) {
        return refused(Reason::closed_reports_stay, closure);
    }
    return allowed();
}

// Outside a closure the level is not looked at. Inside one, every level but the administrator's is
// refused.
Decision may_save_new(const Actor& actor, const std::optional<PeriodLock>& closure) {
    if (!closure) {
        return allowed();
    }
    if (actor.level == ADMINISTRATOR) {
        return confirm_closure(*closure);
    }
    return refused(Reason::closed_no_new_report, closure);
}

Decision may_restore(const Actor& actor, const std::optional<PeriodLock>& closure) {
    if (actor.level != ADMINISTRATOR) {
        return refused(Reason::administrator_only);
    }
    return closure ? confirm_closure(*closure) : allowed();
}

Decision may_date(const Actor& actor, const std::string& report_date, const std::string& today) {
    // Text order is date order here because both are zero-padded YYYY-MM-DD: "2024-09-30" sorts
    // before "2024-10-01". Today itself is allowed.
    if (report_date <= today) {
        return allowed();
    }
    Notice notice;
    notice.date = report_date;
    if (actor.level != ADMINISTRATOR) {
        notice.reason = Reason::future_date_refused;
        return {Verdict::refused, std::move(notice)};
    }
    notice.reason = Reason::future_date_question;
    return {Verdict::confirm, std::move(notice)};
}

Decision may_quantity(double quantity, std::optional<double> usual, const std::string& unit) {
    // Infinity and NaN are turned away first, so the comparisons below work on an ordinary number.
    if (!std::isfinite(quantity) || !(quantity > 0.0)) {
        return refused(Reason::quantity_not_positive);
    }
    Notice notice;
    notice.quantity = quantity;
    notice.name = unit;
    // The bound itself is still allowed. Testing it before the usual quantity means a value above
    // it is refused, never offered for confirmation.
    if (quantity > typed_quantity::MAX_QUANTITY) {
        notice.reason = Reason::quantity_above_bound;
        return {Verdict::refused, std::move(notice)};
    }
    // With a usual quantity of 3, 300 is still allowed and 301 is asked about.
    if (!usual || !(quantity > UNUSUAL_FACTOR * *usual)) {
        return allowed();
    }
    notice.reason = Reason::unusual_quantity_question;
    notice.usual = *usual;
    return {Verdict::confirm, std::move(notice)};
}

// A real date in a plausible year (Jalali 1300-1499, Gregorian 1921-2120),
// as the entry form has always stored it: YYYY-MM-DD.
std::optional<std::string> stored_date(const QString& typed) {
    return date_utils::checked_gregorian(typed.toStdString(), date_utils::Years::plausible);
}

CheckedEntry check_entry(const EntryFields& fields) {
    CheckedEntry result;
    // Pointers are walked so that the address can tell the area from the other fields. The first
    // blank one in this order names the error: with both date and area blank it is fields_missing.
    for (const QString* field : {&fields.date, &fields.area, &fields.main, &fields.submain1,
                                 &fields.submain2, &fields.description, &fields.quantity}) {
        if (field->trimmed().isEmpty()) {
            // A missing area is named: the rest of a report is one chosen item.
            result.error = field == &fields.area ? Reason::area_missing : Reason::fields_missing;
            return result;
        }
    }
    // The entry form's grammar: Persian digits, "٫", thousands separators.
    const std::optional<double> quantity = typed_quantity::read(fields.quantity);
    if (!quantity) {
        // Asked only after reading has failed, to give misplaced separators their own reason.
        result.error = typed_quantity::misgrouped(fields.quantity)
                           ? Reason::quantity_separators_misplaced
                           : Reason::quantity_not_number;
        return result;
    }
    if (!(*quantity > 0.0)) {
        result.error = Reason::quantity_not_positive;
        return result;
    }
    if (*quantity > typed_quantity::MAX_QUANTITY) {
        result.error = Reason::quantity_above_bound;
        return result;
    }
    const std::optional<std::string> date = stored_date(fields.date.trimmed());
    if (!date) {
        result.error = Reason::date_invalid;
        return result;
    }
    // Filled in only when every check has passed; after an error both keep their defaults.
    result.report_date = *date;
    result.quantity = *quantity;
    return result;
}

}  // namespace report_rules
