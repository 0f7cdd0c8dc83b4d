#include "store/report_rules.hpp"

#include "app/core/quantity_text.hpp"
#include "app/core/whole_number.hpp"
#include "calendar/date_utils.hpp"

#include <QStringList>

#include <limits>

namespace report_rules {

namespace {

constexpr std::int64_t USER = 1;
constexpr std::int64_t ADMINISTRATOR = 2;

using database::Notice;
using database::Reason;

Decision allowed() { return {Verdict::allowed, {}}; }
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

Decision may_change(const Actor& actor, const std::string& row_user_id,
                    const std::optional<PeriodLock>& closure) {
    if (actor.level == ADMINISTRATOR) {
        return closure ? confirm_closure(*closure) : allowed();
    }
    if (actor.level != USER) {
        return refused(Reason::may_not_change_reports);
    }
    if (row_user_id != std::to_string(actor.id)) {
        return refused(Reason::only_own_reports);
    }
    if (closure) {
        return refused(Reason::closed_reports_stay, closure);
    }
    return allowed();
}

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

// A real date in a plausible year (Jalali 1300-1499, Gregorian 1921-2120),
// as the entry form has always stored it: YYYY-MM-DD.
std::optional<std::string> stored_date(const QString& typed) {
    return date_utils::checked_gregorian(typed.toStdString(), date_utils::Years::plausible);
}

CheckedEntry check_entry(const EntryFields& fields) {
    CheckedEntry result;
    for (const QString* field : {&fields.date, &fields.area, &fields.main, &fields.submain1,
                                 &fields.submain2, &fields.description, &fields.quantity}) {
        if (field->trimmed().isEmpty()) {
            // A missing area is named: the rest of a report is one chosen item.
            result.error = field == &fields.area ? Reason::area_missing : Reason::fields_missing;
            return result;
        }
    }
    const std::optional<double> quantity = quantity_text::parse(fields.quantity.trimmed());
    if (!quantity) {
        result.error = Reason::quantity_not_number;
        return result;
    }
    if (!(*quantity > 0.0)) {
        result.error = Reason::quantity_not_positive;
        return result;
    }
    const std::optional<std::string> date = stored_date(fields.date.trimmed());
    if (!date) {
        result.error = Reason::date_invalid;
        return result;
    }
    result.report_date = *date;
    result.quantity = *quantity;
    return result;
}

}  // namespace report_rules
