#pragma once
// The sign-off as the windows say it: the parties, the states, the steps
// and an item's title in the words of the wording library (as the tool says
// them), the step buttons, a step's time and Persian digits.

#include "store/sign_off_records.hpp"

#include <QString>

#include <cstdint>
#include <string>

namespace ui::sign_off_words {

// "پیمانکار", "مشاور", "کارفرما"; "—" for none.
QString party(database::Party party);
// The state of an item: "پیش‌نویس", "ارسال‌شده برای بررسی", ...
QString state(database::SignOffState state);
// A step's button: "ارسال", "تأیید", "برگشت", "بازگشایی".
QString step_button(database::StepAction action);
// A recorded step in the history: "ارسال شد", "تأیید شد", ...
QString step_done(database::StepAction action);
// "گزارش روزانه کارگاه ۱۴۰۵/۱۰/۱۲", "صورتجلسه شماره 001", "صورت وضعیت شماره 3".
QString item_title(const database::SignedItem& item);
// A stored timestamp "YYYY-MM-DD HH:MM:SS" as "۱۴۰۵/۱۰/۱۲ ۱۴:۳۰".
QString step_time(const std::string& at);
// Western digits as Persian ones.
QString persian_digits(const QString& text);
QString persian_number(std::int64_t n);

}  // namespace ui::sign_off_words
