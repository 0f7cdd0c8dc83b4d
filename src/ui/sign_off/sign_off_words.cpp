#include "ui/sign_off/sign_off_words.hpp"

#include "calendar/date_utils.hpp"

namespace ui::sign_off_words {

using database::Party;
using database::SignedKind;
using database::SignOffState;
using database::StepAction;

QString party(Party party) {
    switch (party) {
        case Party::contractor:
            return QStringLiteral("پیمانکار");
        case Party::consultant:
            return QStringLiteral("ناظر مقیم");
        case Party::employer:
            return QStringLiteral("کارفرما");
        case Party::none:
            break;
    }
    return QStringLiteral("—");
}

QString state(SignOffState state) {
    switch (state) {
        case SignOffState::draft:
            return QStringLiteral("پیش‌نویس");
        case SignOffState::submitted:
            return QStringLiteral("ارسال‌شده، در انتظار بررسی ناظر");
        case SignOffState::returned:
            return QStringLiteral("برگشت‌خورده به پیمانکار");
        case SignOffState::checked:
            return QStringLiteral("تأییدشده ناظر، در انتظار کارفرما");
        case SignOffState::approved:
            return QStringLiteral("تأییدشده");
    }
    return {};
}

QString step_button(StepAction action) {
    switch (action) {
        case StepAction::submit:
            return QStringLiteral("📤 ارسال");
        case StepAction::approve:
            return QStringLiteral("✅ تأیید");
        case StepAction::send_back:
            return QStringLiteral("↩️ برگشت");
        case StepAction::reopen:
            return QStringLiteral("🔓 بازگشایی");
    }
    return {};
}

QString step_done(StepAction action) {
    switch (action) {
        case StepAction::submit:
            return QStringLiteral("ارسال");
        case StepAction::approve:
            return QStringLiteral("تأیید");
        case StepAction::send_back:
            return QStringLiteral("برگشت");
        case StepAction::reopen:
            return QStringLiteral("بازگشایی");
    }
    return {};
}

QString persian_digits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            c = QChar(0x06F0 + (c.unicode() - '0'));
        }
    }
    return out;
}

QString persian_number(std::int64_t n) { return persian_digits(QString::number(n)); }

QString item_title(const database::SignedItem& item) {
    const QString key = QString::fromStdString(item.key);
    switch (item.kind) {
        case SignedKind::site_day:
            return QStringLiteral("دفتر روزانه کارگاه ") +
                   persian_digits(QString::fromStdString(date_utils::to_jalali_display(item.key)));
        case SignedKind::minutes:
            return QStringLiteral("صورت جلسه شماره ") + persian_digits(key);
        case SignedKind::statement:
            return QStringLiteral("صورت وضعیت موقت شماره ") + persian_digits(key);
    }
    return key;
}

QString step_time(const std::string& at) {
    // "1405/10/12 14:30:05": the minutes are enough.
    const QString shown = QString::fromStdString(date_utils::to_jalali_time_display(at));
    return persian_digits(shown.left(16));
}

}  // namespace ui::sign_off_words
