#pragma once
// The Persian name of a date's weekday, as the documents print it beside a
// Jalali date.

#include <string>
#include <string_view>

namespace date_utils {

// "شنبه" ... "جمعه" for a stored date "YYYY-MM-DD"; empty when the text is
// not a valid Gregorian date.
std::string weekday_name(std::string_view stored_date);

// The Jalali display form with the weekday in front: "سه‌شنبه 1402/05/17";
// the input unchanged when it is not a valid stored date.
std::string jalali_with_weekday(std::string_view stored_date);

}  // namespace date_utils
