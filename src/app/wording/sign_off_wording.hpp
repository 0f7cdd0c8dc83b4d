#pragma once
// The Persian words of the sign-off, for the windows and the tool alike: the
// parties, where an item stands, the steps, the signed items and what a
// check of a signed PDF found.

#include "store/sign_off_records.hpp"

#include <string>
#include <string_view>

namespace wording {

// "پیمانکار", "مشاور", "کارفرما"; "—" for none.
std::string party_name(database::Party party);
// A signature block's title: "پیمانکار", "ناظر مقیم", "کارفرما".
std::string block_title(database::Party party);
// "پیش‌نویس", "ارسال‌شده برای بررسی", "برگشت‌خورده", ...
std::string state_text(database::SignOffState state);
// "ارسال", "تأیید", "برگشت", "بازگشایی".
std::string action_text(database::StepAction action);
// "گزارش روزانه کارگاه", "صورتجلسه", "صورت وضعیت".
std::string kind_text(database::SignedKind kind);
// "گزارش روزانه کارگاه ۱۴۰۵/۱۰/۱۲", "صورتجلسه شماره 001", "صورت وضعیت شماره 3",
// followed by "(ویرایش N)" from the second edit on.
std::string item_title(const database::SignedItem& item);
// One sentence per finding of a check, naming the signer or the line: the
// finding by its code (signing::finding_code), since this library reads only
// the store's record headers.
std::string finding_text(std::string_view finding_code, std::string_view username,
                         std::string_view line);

}  // namespace wording
