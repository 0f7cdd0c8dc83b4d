#pragma once
// The two number texts shared by every document and window.

#include <string>

namespace number_text {

// The shortest decimal text that reads back as the same value, with ".0" on
// whole values and the exponent form below 1e-4 and from 1e16 on:
// 12 -> "12.0", 2.5 -> "2.5", 0.00001 -> "1e-05", 1e16 -> "1e+16".
std::string plain(double value);

// Thousands separators and exactly two decimals: 1234.5 -> "1,234.50".
std::string thousands(double value);

}  // namespace number_text
