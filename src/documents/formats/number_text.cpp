/*
 * Turns a double into text in two ways: the shortest digits that read back as the same value, laid
 * out by hand, or a fixed two-decimal form grouped by commas. NaN and the infinities return early
 * because the later steps cut up a string of digits. Both functions then set the minus sign aside
 * and put it back in front at the end.
 */
#include "documents/formats/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace number_text {

std::string plain(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";

    // Shortest round-trip digits and their decimal exponent, from the
    // scientific form "d.ddde±x" that to_chars produces.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    const auto e_pos = sci.find('e');
    const std::string_view mantissa = sci.substr(0, e_pos);
    // The part after 'e' carries its sign, as in "-03"; it is copied into a string because atoi
    // needs a terminating zero.
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char exp_buf[16];
        std::snprintf(exp_buf, sizeof exp_buf, "e%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        return out + exp_buf;
    }
    if (exponent < 0) {
        // 0.0025 arrives as digits "25" with exponent -3, so two zeros go between the point and
        // the digits.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    // 1234.5 has digits "12345" and exponent 3, so four digits precede the point; 1200 has only
    // "12" and is padded to "1200.0".
    const auto int_len = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
        out += digits + std::string(int_len - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, int_len) + "." + digits.substr(int_len);
    }
    return out;
}

std::string thousands(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double has 309 integer digits, so sign, point, decimals and terminator fit as
    // well.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    std::string text(buf);
    std::string sign;
    if (!text.empty() && text.front() == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    const auto point = text.find('.');
    std::string int_part = text.substr(0, point);
    const std::string frac = text.substr(point);
    std::string grouped;
    const std::size_t n = int_part.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: "1234567" gets
        // one before index 1 and one before index 4.
        if (i > 0 && (n - i) % 3 == 0)
            grouped += ',';
        grouped += int_part[i];
    }
    return sign + grouped + frac;
}

}  // namespace number_text
