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

Decision allowed() { return {Verdict::allowed, {}}; }
Decision refused(std::string message) { return {Verdict::refused, std::move(message)}; }

Decision confirm_closure(const PeriodLock& closure) {
    return {Verdict::confirm,
            "⚠️ دوره " + closure_name(closure) + " بسته شده است. باز هم ادامه داده شود؟"};
}

}  // namespace

bool may_change_some(std::int64_t level) { return level == USER || level == ADMINISTRATOR; }

bool is_administrator(std::int64_t level) { return level == ADMINISTRATOR; }

std::string administrator_only_message() { return "❌ این کار فقط برای مدیر سیستم مجاز است!"; }

std::string closure_name(const PeriodLock& closure) {
    const std::string area = closure.area ? *closure.area : std::string("همه نواحی");
    return "«" + area + "» تا " + date_utils::to_jalali_display(closure.through_date);
}

Decision may_change(const Actor& actor, const std::string& row_user_id,
                    const std::optional<PeriodLock>& closure) {
    if (actor.level == ADMINISTRATOR) {
        return closure ? confirm_closure(*closure) : allowed();
    }
    if (actor.level != USER) {
        return refused("❌ شما اجازه تغییر گزارش‌ها را ندارید!");
    }
    if (row_user_id != std::to_string(actor.id)) {
        return refused(
            "❌ فقط گزارش‌هایی را که خودتان ثبت کرده‌اید می‌توانید "
            "تغییر "
            "دهید!");
    }
    if (closure) {
        return refused(
            "❌ دوره " + closure_name(*closure) +
            " بسته شده است و گزارش‌های آن تغییر نمی‌کند!");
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
    return refused("❌ دوره " + closure_name(*closure) +
                   " بسته شده است و گزارشی در آن ثبت نمی‌شود!");
}

Decision may_restore(const Actor& actor, const std::optional<PeriodLock>& closure) {
    if (actor.level != ADMINISTRATOR) {
        return refused(administrator_only_message());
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
            result.error = "❌ لطفاً تمام فیلدها را پر کنید!";
            return result;
        }
    }
    const std::optional<double> quantity = quantity_text::parse(fields.quantity.trimmed());
    if (!quantity) {
        result.error = "❌ مقدار باید یک عدد معتبر باشد!";
        return result;
    }
    if (!(*quantity > 0.0)) {
        result.error = "❌ مقدار باید بزرگ‌تر از صفر باشد!";
        return result;
    }
    const std::optional<std::string> date = stored_date(fields.date.trimmed());
    if (!date) {
        result.error = "❌ تاریخ وارد شده معتبر نیست!";
        return result;
    }
    result.report_date = *date;
    result.quantity = *quantity;
    return result;
}

}  // namespace report_rules
