/*
 * Words the sign-off of a project item: its parties, steps, states, kinds and title, and what a
 * check of a signed PDF found. The enum functions are plain switches whose last return covers
 * values without a case. `item_title` builds on `kind_text`, while `finding_text` works from text
 * codes, so its strings must stay equal to the codes the checker hands out.
 */
#include "app/wording/sign_off_wording.hpp"

#include "calendar/date_utils.hpp"

#include <array>

namespace wording {

using database::Party;
using database::SignedKind;
using database::SignOffState;
using database::StepAction;

namespace {

// ASCII digits as Persian ones, the rest as it is.
std::string persian_digits(std::string_view text) {
    // Each Persian digit takes two bytes in UTF-8, hence strings here and not single chars.
    static constexpr std::array<const char*, 10> digits = {"۰", "۱", "۲", "۳", "۴",
                                                           "۵", "۶", "۷", "۸", "۹"};
    std::string out;
    // Going byte by byte is sound for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // higher, so none is mistaken for an ASCII digit.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += digits[static_cast<size_t>(c - '0')];
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

}  // namespace

std::string party_name(Party party) {
    switch (party) {
        case Party::contractor:
            return "پیمانکار";
        case Party::consultant:
            return "مشاور";
        case Party::employer:
            return "کارفرما";
        case Party::none:
            break;
    }
    return "—";
}

// Differs from `party_name` only for the consultant, who appears here as the resident supervisor
// (ناظر مقیم), the same words that the `checked` state uses.
std::string block_title(Party party) {
    switch (party) {
        case Party::contractor:
            return "پیمانکار";
        case Party::consultant:
            return "ناظر مقیم";
        case Party::employer:
            return "کارفرما";
        case Party::none:
            break;
    }
    return "—";
}

std::string state_text(SignOffState state) {
    switch (state) {
        case SignOffState::draft:
            return "پیش‌نویس";
        case SignOffState::submitted:
            return "ارسال‌شده برای بررسی";
        case SignOffState::returned:
            return "برگشت‌خورده";
        // A step short of `approved`: the text names whose approval has been given, so the two are
        // not confused.
        case SignOffState::checked:
            return "تأییدشده توسط ناظر مقیم";
        case SignOffState::approved:
            return "تأییدشده";
    }
    return "";
}

std::string action_text(StepAction action) {
    switch (action) {
        case StepAction::submit:
            return "ارسال";
        case StepAction::approve:
            return "تأیید";
        case StepAction::send_back:
            return "برگشت";
        case StepAction::reopen:
            return "بازگشایی";
    }
    return "";
}

std::string kind_text(SignedKind kind) {
    switch (kind) {
        case SignedKind::site_day:
            return "گزارش روزانه کارگاه";
        case SignedKind::minutes:
            return "صورتجلسه";
        case SignedKind::statement:
            return "صورت وضعیت";
    }
    return "";
}

// A site day is known by its date, so its key is converted to a Jalali date with Persian digits;
// the other kinds show their key unchanged as a number.
std::string item_title(const database::SignedItem& item) {
    std::string title = kind_text(item.kind) + " ";
    if (item.kind == SignedKind::site_day) {
        title += persian_digits(date_utils::to_jalali_display(item.key));
    } else {
        title += "شماره " + item.key;
    }
    // The first edit is not mentioned. Minutes with key "7" and edit 3 read «صورتجلسه شماره 7
    // (ویرایش 3)», the digits left as ASCII.
    if (item.edit > 1) {
        title += " (ویرایش " + std::to_string(item.edit) + ")";
    }
    return title;
}

// `username` matters only to the findings about one signature and `line` only to the two about a
// removed or added line; for the rest both may be empty, as `run_verify` passes them for changed
// pages and an unsigned file.
std::string finding_text(std::string_view finding_code, std::string_view username,
                         std::string_view line) {
    const std::string who = quoted(username);
    if (finding_code == "signature_valid") {
        return "✅ امضای " + who + " معتبر است و در پروژه ثبت شده است.";
    }
    if (finding_code == "signature_invalid") {
        return "❌ امضای " + who +
               " با کلید و محتوای امضاشده نمی‌خواند: امضا یا محتوای فایل دست‌کاری شده است.";
    }
    if (finding_code == "key_unknown") {
        return "❌ کلید امضای " + who + " از کلیدهای این کاربر در پروژه نیست.";
    }
    if (finding_code == "signature_not_recorded") {
        return "❌ امضای " + who + " در این پروژه ثبت نشده است.";
    }
    // The signature itself may be sound; it no longer counts because the item was reopened after
    // it.
    if (finding_code == "signature_void") {
        return "❌ امضای " + who + " با بازگشایی بعدی باطل شده است.";
    }
    if (finding_code == "record_missing") {
        return "❌ این مورد در پروژه ثبت نشده است.";
    }
    if (finding_code == "record_changed") {
        return "❌ محتوای ثبت‌شده در پروژه با محتوای امضاشده یکی نیست.";
    }
    if (finding_code == "line_removed") {
        return "➖ سطری که دیگر در پروژه نیست: " + quoted(line);
    }
    if (finding_code == "line_added") {
        return "➕ سطری که پس از امضا افزوده شده است: " + quoted(line);
    }
    if (finding_code == "pages_changed") {
        return "❌ صفحه‌های فایل PDF پس از نوشتن تغییر کرده‌اند.";
    }
    if (finding_code == "not_signed") {
        return "❌ این فایل امضای تأییدی ندارد.";
    }
    // A code without a sentence is shown as it is, so a new finding stays visible to the user
    // until it is worded here.
    return "❓ " + std::string(finding_code);
}

}  // namespace wording
