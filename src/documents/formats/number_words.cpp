/*
 * Spells a number by cutting it into groups of three digits from the lowest up, wording each with
 * its scale and joining them highest first.
 */
#include "documents/formats/number_words.hpp"

#include <array>
#include <vector>

namespace number_text {

namespace {

const std::array<const char*, 20> ONES = {
    "",   "یک",    "دو",     "سه",    "چهار",   "پنج",    "شش",     "هفت",  "هشت",  "نه",
    "ده", "یازده", "دوازده", "سیزده", "چهارده", "پانزده", "شانزده", "هفده", "هجده", "نوزده"};
const std::array<const char*, 10> TENS = {"",      "",    "بیست",  "سی",    "چهل",
                                          "پنجاه", "شصت", "هفتاد", "هشتاد", "نود"};
const std::array<const char*, 10> HUNDREDS = {"",      "صد",   "دویست", "سیصد",  "چهارصد",
                                              "پانصد", "ششصد", "هفتصد", "هشتصد", "نهصد"};
// Indexed by group. The last entry stands for 10^18, enough because a 64-bit magnitude stays below
// 10^19.
const std::array<const char*, 7> SCALES = {"",        "هزار",       "میلیون",    "میلیارد",
                                           "تریلیون", "کوادریلیون", "کوینتیلیون"};
const char* const AND = " و ";

// Gives an empty text for 0. For 215 it takes HUNDREDS[2], then ONES[15], since numbers below
// twenty have words of their own.
std::string below_thousand(unsigned n) {
    std::vector<std::string> parts;
    if (n >= 100) {
        parts.emplace_back(HUNDREDS[n / 100]);
    }
    n %= 100;
    if (n >= 20) {
        parts.emplace_back(TENS[n / 10]);
        n %= 10;
    }
    if (n > 0) {
        parts.emplace_back(ONES[n]);
    }
    std::string text;
    for (const std::string& p : parts) {
        text += (text.empty() ? "" : AND) + p;
    }
    return text;
}

}  // namespace

std::string persian_words(std::int64_t value) {
    if (value == 0) {
        return "صفر";
    }
    // Negated as unsigned, because the smallest int64 has no positive counterpart in its own type.
    std::uint64_t n =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::vector<std::string> groups;  // from the highest
    for (std::size_t scale = 0; n > 0; ++scale, n /= 1000) {
        const auto group = static_cast<unsigned>(n % 1000);
        // A zero group gets no scale word: 1000005 yields just the groups 1 and 5.
        if (group == 0) {
            continue;
        }
        std::string text = below_thousand(group);
        if (scale > 0) {
            text += std::string(" ") + SCALES[scale];
        }
        groups.insert(groups.begin(), text);
    }
    std::string text = value < 0 ? "منفی " : "";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        text += (i ? AND : "") + groups[i];
    }
    return text;
}

}  // namespace number_text
