/*
 * Parses a stored date text once, strictly, and derives the weekday name from it; an empty name is
 * the signal that the text was rejected, on which jalali_with_weekday relies.
 */
#include "calendar/weekday.hpp"

#include "calendar/date_utils.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>

namespace date_utils {

namespace {

std::optional<std::chrono::year_month_day> read_stored(std::string_view text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    const std::string copy(text);
    // The %c only matches when something follows the day, so "2023-08-08x" gives 4 conversions and
    // "2023-08" gives 2; both are rejected.
    if (std::sscanf(copy.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    // Checked while the numbers are still signed, before the casts to unsigned below.
    if (!is_valid_gregorian({y, m, d}))
        return std::nullopt;
    return std::chrono::year_month_day{std::chrono::year(y),
                                       std::chrono::month(static_cast<unsigned>(m)),
                                       std::chrono::day(static_cast<unsigned>(d))};
}

}  // namespace

std::string weekday_name(std::string_view stored_date) {
    // Indexed by C++ weekday: 0 is Sunday.
    static const std::array<const char*, 7> NAMES = {"یک‌شنبه",
                                                     "دوشنبه",
                                                     "سه‌شنبه",
                                                     "چهارشنبه",
                                                     "پنج‌شنبه",
                                                     "جمعه",
                                                     "شنبه"};
    const auto date = read_stored(stored_date);
    if (!date)
        return {};
    return NAMES[std::chrono::weekday(std::chrono::sys_days(*date)).c_encoding()];
}

std::string jalali_with_weekday(std::string_view stored_date) {
    const std::string name = weekday_name(stored_date);
    if (name.empty())
        return std::string(stored_date);
    return name + " " + to_jalali_display(stored_date);
}

}  // namespace date_utils
