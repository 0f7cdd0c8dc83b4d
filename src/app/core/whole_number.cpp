/*
 * Reads a whole number in one pass over code points, so that a digit outside the 16-bit range
 * still counts as one character.
 */
#include "app/core/whole_number.hpp"

#include <QChar>
#include <QList>

#include <limits>

namespace whole_number {

std::optional<long long> read(const QString& raw) {
    const QList<uint> cps = raw.trimmed().toUcs4();
    qsizetype i = 0;
    bool negative = false;
    if (!cps.isEmpty() && (cps[0] == '+' || cps[0] == '-')) {
        negative = cps[0] == '-';
        i = 1;
    }
    long long value = 0;
    bool last_was_digit = false;
    for (; i < cps.size(); ++i) {
        const char32_t cp = cps[i];
        // An underscore needs a digit before it and a character after it, which the next turn
        // requires to be a digit: "1_000" gives 1000, while "1__0" and "1_" are refused.
        if (cp == '_' && last_was_digit && i + 1 < cps.size()) {
            last_was_digit = false;
            continue;
        }
        if (QChar::category(cp) != QChar::Number_DecimalDigit) {
            return std::nullopt;
        }
        last_was_digit = true;
        const int digit = QChar::digitValue(cp);
        // Tested before multiplying, so value * 10 + digit cannot overflow. Once set to half the
        // maximum, value is still above this limit and stays there for the remaining digits.
        if (value > (std::numeric_limits<long long>::max() - 9) / 10) {
            value = std::numeric_limits<long long>::max() / 2;
        } else {
            value = value * 10 + digit;
        }
    }
    // Reached without a digit by empty text or a lone sign.
    if (!last_was_digit) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace whole_number
