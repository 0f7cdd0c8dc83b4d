#pragma once
// The sign-off as the windows say it: the parties, the states, the steps,
// an item's title and a step's time, in Persian.

#include "store/sign_off_records.hpp"

#include <QString>

#include <cstdint>
#include <string>

namespace ui::sign_off_words {

// "پیمانکار", "ناظر مقیم", "کارفرما"; "—" for none.
QString party(database::Party party);
// The state of an item: "پیش‌نویس", "ارسال‌شده برای بررسی", ...
QString state(database::SignOffState state);
// A step's button: "ارسال", "تأیید", "برگشت", "بازگشایی".
QString step_button(database::StepAction action);
// A recorded step in the history: "ارسال شد", "تأیید شد", ...
QString step_done(database::StepAction action);
// "دفتر روزانه ۱۴۰۵/۱۰/۱۲", "صورت جلسه شماره ۰۰۱", "صورت وضعیت شماره ۳".
QString item_title(const database::SignedItem& item);
// A stored timestamp "YYYY-MM-DD HH:MM:SS" as "۱۴۰۵/۱۰/۱۲ ۱۴:۳۰".
QString step_time(const std::string& at);
// Western digits as Persian ones.
QString persian_digits(const QString& text);
QString persian_number(std::int64_t n);

}  // namespace ui::sign_off_words
