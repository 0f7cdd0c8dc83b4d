#include "app/core/quantity_text.hpp"

#include <QChar>
#include <QList>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quantity_text {
namespace {

// The grammar is checked by hand because no library parser takes Unicode
// digits with underscores while refusing group separators, inf and nan.
class Scanner {
public:
    explicit Scanner(const QString& text) : cps_(text.toUcs4()) {}

    bool at_end() const { return pos_ == cps_.size(); }

    bool take(char32_t c) {
        if (!at_end() && cps_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Appends the ASCII sign to `out` when one is there.
    void sign(std::string& out) {
        if (take(U'+')) {
            out += '+';
        } else if (take(U'-')) {
            out += '-';
        }
    }

    // digit (["_"] digit)*; appends ASCII digits to `out`, returns false when
    // no digit starts here or an underscore is not followed by a digit.
    bool digit_part(std::string& out) {
        if (!digit(out)) {
            return false;
        }
        while (!at_end()) {
            if (cps_[pos_] == U'_') {
                ++pos_;
                if (!digit(out)) {
                    return false;
                }
            } else if (!digit(out)) {
                break;
            }
        }
        return true;
    }

    bool peek_digit() const { return !at_end() && value_of(cps_[pos_]) >= 0; }

private:
    static int value_of(char32_t c) {
        if (QChar::category(c) != QChar::Number_DecimalDigit) {
            return -1;
        }
        return QChar::digitValue(c);
    }

    bool digit(std::string& out) {
        if (at_end()) {
            return false;
        }
        const int v = value_of(cps_[pos_]);
        if (v < 0) {
            return false;
        }
        out += static_cast<char>('0' + v);
        ++pos_;
        return true;
    }

    QList<uint> cps_;
    qsizetype pos_ = 0;
};

// Decimal exponent of the leading non-zero digit (ignoring the written
// exponent), used to tell overflow from underflow; nothing when all digits
// are zero.
std::optional<long long> leading_magnitude(const std::string& int_digits,
                                           const std::string& frac_digits) {
    const auto first = int_digits.find_first_not_of('0');
    if (first != std::string::npos) {
        return static_cast<long long>(int_digits.size() - first) - 1;
    }
    const auto first_frac = frac_digits.find_first_not_of('0');
    if (first_frac != std::string::npos) {
        return -static_cast<long long>(first_frac) - 1;
    }
    return std::nullopt;
}

long long saturating_exponent(const std::string& exp_text) {
    long long value = 0;
    std::size_t i = 0;
    const bool negative = !exp_text.empty() && exp_text[0] == '-';
    if (!exp_text.empty() && (exp_text[0] == '-' || exp_text[0] == '+')) {
        i = 1;
    }
    constexpr long long cap = 1'000'000'000LL;
    for (; i < exp_text.size(); ++i) {
        value = std::min(cap, value * 10 + (exp_text[i] - '0'));
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<double> parse(const QString& text) {
    Scanner s(text);
    std::string sign;
    s.sign(sign);

    std::string int_digits;
    std::string frac_digits;
    const bool has_int = s.peek_digit();
    if (has_int && !s.digit_part(int_digits)) {
        return std::nullopt;
    }
    if (s.take(U'.')) {
        if (s.peek_digit() && !s.digit_part(frac_digits)) {
            return std::nullopt;
        }
        if (!has_int && frac_digits.empty()) {
            return std::nullopt;
        }
    } else if (!has_int) {
        return std::nullopt;
    }

    std::string exp_text;
    if (s.take(U'e') || s.take(U'E')) {
        s.sign(exp_text);
        if (!s.digit_part(exp_text)) {
            return std::nullopt;
        }
    }
    if (!s.at_end()) {
        return std::nullopt;
    }

    std::string ascii = (int_digits.empty() ? std::string("0") : int_digits);
    if (!frac_digits.empty()) {
        ascii += '.' + frac_digits;
    }
    if (!exp_text.empty()) {
        ascii += 'e' + exp_text;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        const auto magnitude = leading_magnitude(int_digits, frac_digits);
        if (magnitude && *magnitude + saturating_exponent(exp_text) > 0) {
            return std::nullopt;  // too large: not a finite number
        }
        value = 0.0;  // too small: rounds to zero
    } else if (ec != std::errc() || end != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return sign == "-" ? -value : value;
}

}  // namespace quantity_text
