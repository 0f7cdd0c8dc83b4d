// Jalali <-> Gregorian arithmetic on Julian day numbers, with the break
// table of leap-year cycles that reproduces the official calendar of Iran
// (Borkowski's method). Written by hand: no Debian package offers it.

#include "calendar/date_utils.hpp"

#include <array>

namespace date_utils {
namespace {

// Each entry is the first year of a stretch with its own leap pattern. The first and last also
// bound the supported years, -61 to 3177.
constexpr std::array<int, 20> BREAKS = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                        1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

struct JalaliYear {
    int leap;   // 0 for a leap year
    int gy;     // Gregorian year in which the Jalali year begins
    int march;  // day of March on which it begins
};

// Integer division and remainder truncating toward zero, as the method expects.
constexpr long div(long a, long b) { return a / b; }
// The remainder keeps the sign of the dividend: mod(-1, 4) is -1, not 3. The leap calculation in
// jal_cal relies on that.
constexpr long mod(long a, long b) { return a - (a / b) * b; }

bool in_range(int jy) { return jy >= BREAKS.front() && jy < BREAKS.back(); }

// Finds the stretch holding the year, counts Jalali leap years up to it and compares them with the
// Gregorian ones to place the new year in March. For 1403 both counts come to 341, so the year
// begins on 20 March 2024. The year must be in range.
JalaliYear jal_cal(int jy) {
    const int gy = jy + 621;
    long leap_j = -14;
    long jp = BREAKS[0];
    long jump = 0;
    for (size_t i = 1; i < BREAKS.size(); ++i) {
        const long jm = BREAKS[i];
        jump = jm - jp;
        if (jy < jm) {
            break;
        }
        // A completed stretch adds 8 leap years for each 33 years and one for every four years
        // left over. After the break, jump is the length of the stretch holding jy and jp its
        // first year.
        leap_j += div(jump, 33) * 8 + div(mod(jump, 33), 4);
        jp = jm;
    }
    long n = jy - jp;
    leap_j += div(n, 33) * 8 + div(mod(n, 33) + 3, 4);
    if (mod(jump, 33) == 4 && jump - n == 4) {
        leap_j += 1;
    }
    const long leap_g = div(gy, 4) - div((div(gy, 100) + 1) * 3, 4) - 150;
    const long march = 20 + leap_j - leap_g;
    // In the last five years of a stretch the leap position is counted anew with a shifted n. This
    // has to follow the March calculation, which needs the original n.
    if (jump - n < 6) {
        n = n - jump + div(jump + 4, 33) * 33;
    }
    long leap = mod(mod(n + 1, 33) - 1, 4);
    // Happens when n + 1 is a multiple of 33, as with n = 32: the inner remainder is 0, and taking
    // 1 away gives -1.
    if (leap == -1) {
        leap = 4;
    }
    return {static_cast<int>(leap), gy, static_cast<int>(march)};
}

long g2d(long gy, long gm, long gd) {
    // div(gm - 8, 6) is -1 for January and February only, which counts them with the previous
    // year. Years thus run from March and the leap day comes last.
    long d = div((gy + div(gm - 8, 6) + 100100) * 1461, 4) + div(153 * mod(gm + 9, 12) + 2, 5) +
             gd - 34840408;
    d = d - div(div(gy + 100100 + div(gm - 8, 6), 100) * 3, 4) + 752;
    return d;
}

Date d2g(long jdn) {
    long j = 4 * jdn + 139361631;
    j = j + div(div(4 * jdn + 183187720, 146097) * 3, 4) * 4 - 3908;
    const long i = div(mod(j, 1461), 4) * 5 + 308;
    const long gd = div(mod(i, 153), 5) + 1;
    const long gm = mod(div(i, 153), 12) + 1;
    // Undoes the March-based year: div(8 - gm, 6) adds 1 for January and February and 0 for the
    // other months.
    const long gy = div(j, 1461) - 100100 + div(8 - gm, 6);
    return {static_cast<int>(gy), static_cast<int>(gm), static_cast<int>(gd)};
}

long j2d(int jy, int jm, int jd) {
    const JalaliYear r = jal_cal(jy);
    // Months are first counted as 31 days, then one day is taken off for each 30-day month already
    // passed. Month 8 starts 7 * 31 - 1 = 216 days into the year.
    return g2d(r.gy, 3, r.march) + (jm - 1) * 31 - div(jm, 7) * (jm - 7) + jd - 1;
}

Date d2j(long jdn) {
    const Date g = d2g(jdn);
    int jy = g.year - 621;
    const JalaliYear r = jal_cal(jy);
    const long jdn1f = g2d(g.year, 3, r.march);
    // Days since the Jalali new year that falls in this Gregorian year; negative for dates before
    // it. The first six months cover 0 to 185.
    long k = jdn - jdn1f;
    if (k >= 0) {
        if (k <= 185) {
            return {jy, static_cast<int>(1 + div(k, 31)), static_cast<int>(mod(k, 31) + 1)};
        }
        k -= 186;
    } else {
        jy -= 1;
        // The date belongs to the end of the previous year. The day before new year has k = -1,
        // which becomes 178 and gives 29 in month 12. If the previous year was leap, the extra 1
        // makes it 30.
        k += 179;
        if (r.leap == 1) {
            k += 1;
        }
    }
    return {jy, static_cast<int>(7 + div(k, 30)), static_cast<int>(mod(k, 30) + 1)};
}

bool gregorian_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool is_jalali_leap(int year) { return in_range(year) && jal_cal(year).leap == 0; }

int jalali_month_length(int year, int month) {
    if (month >= 1 && month <= 6) {
        return 31;
    }
    if (month >= 7 && month <= 11) {
        return 30;
    }
    if (month == 12) {
        return is_jalali_leap(year) ? 30 : 29;
    }
    // With length 0 for an impossible month, any day from 1 up is too large, which is how
    // jalali_to_gregorian refuses such months.
    return 0;
}

bool is_valid_gregorian(Date date) {
    static constexpr std::array<int, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it is used as an index into DAYS.
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) {
        return false;
    }
    int days = DAYS[static_cast<size_t>(date.month - 1)];
    if (date.month == 2 && gregorian_leap(date.year)) {
        days = 29;
    }
    return date.day <= days;
}

std::optional<Date> jalali_to_gregorian(Date jalali) {
    if (!in_range(jalali.year) || jalali.day < 1 ||
        jalali.day > jalali_month_length(jalali.year, jalali.month)) {
        return std::nullopt;
    }
    return d2g(j2d(jalali.year, jalali.month, jalali.day));
}

std::optional<Date> gregorian_to_jalali(Date gregorian) {
    // Both Jalali years that overlap the Gregorian one must be supported, because d2j may step
    // back to the earlier one.
    if (!is_valid_gregorian(gregorian) || !in_range(gregorian.year - 621) ||
        !in_range(gregorian.year - 622)) {
        return std::nullopt;
    }
    return d2j(g2d(gregorian.year, gregorian.month, gregorian.day));
}

}  // namespace date_utils
