/*
 * Pins the exact text of two number formats: plain, which writes doubles as Python's repr does,
 * and thousands, which groups digits and keeps two decimals.
 */
#include "documents/formats/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
    double value;
    const char* text;
};

// The switch points are the edge cases: 0.0001 and 1e15 are still written out, while 0.00001 and
// 1e16 take an exponent of at least two digits.
TEST(NumberText, PlainIsShortestRoundTripWithPointZeroAndPythonExponents) {
    const Case cases[] = {
        {12, "12.0"},
        {2.5, "2.5"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {13.0, "13.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-3.75, "-3.75"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000015, "1.5e-05"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {123456789.125, "123456789.125"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {1234.5, "1234.5"},
        {100, "100.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_text::plain(c.value), c.text) << c.text;
}

// 0.125 is exact in binary, so it is a true tie and goes to the even digit, "0.12". Unlike
// minutes::quantity_text, zero keeps its decimals and negatives their sign.
TEST(NumberText, ThousandsGroupsDigitsWithTwoDecimals) {
    const Case cases[] = {
        {1234.5, "1,234.50"},   {1244.5, "1,244.50"}, {0, "0.00"},
        {999.999, "1,000.00"},  {12, "12.00"},        {-1234567.891, "-1,234,567.89"},
        {100000, "100,000.00"}, {0.125, "0.12"},      {1e15, "1,000,000,000,000,000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_text::thousands(c.value), c.text) << c.text;
}

// Infinity and NaN have no digits to group or pad, so neither ".0" nor ".00" may be added.
TEST(NumberText, NonFiniteValuesReadLikePython) {
    EXPECT_EQ(number_text::plain(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(number_text::plain(std::nan("")), "nan");
    EXPECT_EQ(number_text::thousands(-std::numeric_limits<double>::infinity()), "-inf");
}

}  // namespace
