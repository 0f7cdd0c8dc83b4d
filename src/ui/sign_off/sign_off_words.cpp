/*
 * Puts the sign-off's enums, items and times into words for the windows. The text itself comes
 * from the wording library and the date helpers as std::string and is only converted to QString
 * here, and nothing is kept between calls.
 */
#include "ui/sign_off/sign_off_words.hpp"

#include "app/wording/sign_off_wording.hpp"
#include "calendar/date_utils.hpp"

namespace ui::sign_off_words {

using database::Party;
using database::SignOffState;
using database::StepAction;

QString party(Party party) { return QString::fromStdString(wording::party_name(party)); }

QString state(SignOffState state) { return QString::fromStdString(wording::state_text(state)); }

QString step_button(StepAction action) {
    // A value outside the four cases keeps this empty mark, so its button shows the bare wording
    // from step_done().
    const char* mark = "";
    switch (action) {
        case StepAction::submit:
            mark = "📤 ";
            break;
        case StepAction::approve:
            mark = "✅ ";
            break;
        case StepAction::send_back:
            mark = "↩️ ";
            break;
        case StepAction::reopen:
            mark = "🔓 ";
            break;
    }
    return QString::fromUtf8(mark) + step_done(action);
}

QString step_done(StepAction action) {
    return QString::fromStdString(wording::action_text(action));
}

QString persian_digits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        // Other characters pass unchanged, so the minus sign and separators survive: '7' lies 7
        // after '0' and becomes U+06F7, and persian_number(-12) gives "-۱۲".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            c = QChar(0x06F0 + (c.unicode() - '0'));
        }
    }
    return out;
}

QString persian_number(std::int64_t n) { return persian_digits(QString::number(n)); }

QString item_title(const database::SignedItem& item) {
    return QString::fromStdString(wording::item_title(item));
}

QString step_time(const std::string& at) {
    return QString::fromStdString(date_utils::timestamp_to_jalali_display(at));
}

}  // namespace ui::sign_off_words
