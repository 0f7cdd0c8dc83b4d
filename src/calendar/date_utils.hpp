#pragma once
// The Jalali (Solar Hijri) calendar: the one crossing between typed Jalali
// dates and stored Gregorian dates. No function here fails outward.

#include <optional>
#include <string>
#include <string_view>

namespace date_utils {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// Entry date (Jalali, "/" or "-", any Unicode decimal digits) to the stored
// form "YYYY-MM-DD". A dash text whose four-character first part is a year
// above 1900 passes through unchanged. On failure writes a warning line on
// standard output and returns the trimmed input.
std::string to_gregorian(std::string_view jalali_str);

// Stored date to the display form "YYYY/MM/DD"; the input unchanged when it
// is not a valid Gregorian "Y-M-D" text.
std::string to_jalali_display(std::string_view date_str);

// Stored date to the one form a typed date takes in documents and file
// names, whatever was typed: "1403-01-01" (ASCII digits, dashes); the input
// unchanged when it is not a valid Gregorian "Y-M-D" text.
std::string to_jalali_entry(std::string_view date_str);

// Stored time "YYYY-MM-DD HH:MM:SS" to "YYYY/MM/DD HH:MM:SS" with the Jalali
// date; the input unchanged when its date part is not a Gregorian date.
std::string to_jalali_time_display(std::string_view timestamp);

// Stored time "YYYY-MM-DD HH:MM:SS" as a signature block prints it: the
// Jalali date and the hours and minutes in Persian digits,
// "۱۴۰۵/۱۰/۱۲ ۱۴:۳۰"; the input unchanged when its date part is not a
// Gregorian date.
std::string timestamp_to_jalali_display(std::string_view timestamp);

// Which years a strictly read entry date may carry.
enum class Years {
    any,        // every year the calendar can convert
    plausible,  // Jalali 1300-1499, or a passed-through Gregorian 1921-2120
};

// An entry date read as to_gregorian reads it, but strictly: the stored form
// "YYYY-MM-DD" (ASCII digits, two-digit month and day) when the text is a
// Jalali date that exists, or a Gregorian date that to_gregorian passes
// through and that exists; nothing otherwise. Writes nothing.
std::optional<std::string> checked_gregorian(std::string_view entry, Years years = Years::any);

// The refusal of a date field whose text is not a real date, naming the
// field: "❌ {field} معتبر نیست!".
std::string invalid_date_message(std::string_view field);

// Today's local date in the Jalali calendar as "YYYY-MM-DD".
std::string get_today_jalali();

// A stored timestamp "YYYY-MM-DD HH:MM:SS" with its date in the display form
// "YYYY/MM/DD HH:MM:SS"; the input unchanged when its date is not valid.
std::string to_jalali_timestamp(std::string_view timestamp);
// The local time now in that form: the "تولید شده در" of the documents.
std::string jalali_now();

// Calendar arithmetic. Each returns nothing for a date that does not exist.
bool is_jalali_leap(int year);
int jalali_month_length(int year, int month);
std::optional<Date> jalali_to_gregorian(Date jalali);
std::optional<Date> gregorian_to_jalali(Date gregorian);
bool is_valid_gregorian(Date date);

}  // namespace date_utils
