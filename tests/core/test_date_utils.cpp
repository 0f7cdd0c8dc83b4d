/*
 * Checks conversion between Jalali and Gregorian dates at two levels: Date triples go straight
 * through the calendar arithmetic, while text also goes through parsing and formatting. Stored
 * text is Gregorian with dashes (2024-03-20), and display text is Jalali with slashes
 * (1403/01/01). Unusable input is handled in two ways: to_gregorian hands the text back and prints
 * a warning, while checked_gregorian returns an empty optional and prints nothing. Stdout is
 * therefore part of the expected result, and a capture has to be ended before another can start.
 */
#include "calendar/date_utils.hpp"

#include <gtest/gtest.h>

#include <QDate>

#include <optional>
#include <string>
#include <vector>

using date_utils::Date;

namespace {

// A row with warns set must have expected equal to input, because the test also looks for expected
// inside the warning text.
struct ConversionCase {
    const char* input;
    const char* expected;
    bool warns;
};

class ToGregorian : public ::testing::TestWithParam<ConversionCase> {};

// The capture ends before the first expectation, so failure reports reach the real console. Rows
// that convert, or pass through as Gregorian, must print nothing at all.
TEST_P(ToGregorian, ConvertsOrHandsBack) {
    const ConversionCase& c = GetParam();
    testing::internal::CaptureStdout();
    const std::string result = date_utils::to_gregorian(c.input);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.expected) << c.input;
    if (c.warns) {
        EXPECT_NE(console.find(
                      std::string("⚠️ خطا در تبدیل تاریخ به میلادی: ") +
                      c.expected + " - "),
                  std::string::npos)
            << console;
    } else {
        EXPECT_EQ(console, "") << c.input;
    }
}

// The separator and the year together decide the reading. With dashes, 1403-01-01 is Jalali and
// converts, but 2024-13-45 counts as Gregorian already and comes back unchecked and without a
// warning. With slashes, 2024/03/20 is Jalali year 2024 and lands in 2645. An underscore between
// digits is accepted, so 1_0 is month 10.
INSTANTIATE_TEST_SUITE_P(Cases, ToGregorian,
                         ::testing::Values(ConversionCase{"1403/01/01", "2024-03-20", false},
                                           ConversionCase{"1403-01-01", "2024-03-20", false},
                                           ConversionCase{"1403/1/1", "2024-03-20", false},
                                           ConversionCase{"  1403/01/01 \t", "2024-03-20", false},
                                           ConversionCase{"1402/12/29", "2024-03-19", false},
                                           ConversionCase{"1403/12/30", "2025-03-20", false},
                                           ConversionCase{"1403/07/01", "2024-09-22", false},
                                           ConversionCase{"1403/10/12", "2025-01-01", false},
                                           ConversionCase{"۱۴۰۳/۰۱/۰۱", "2024-03-20", false},
                                           ConversionCase{"١٤٠٣-٠١-٠١", "2024-03-20", false},
                                           ConversionCase{"1403/ 01 /01", "2024-03-20", false},
                                           ConversionCase{"2024-03-20", "2024-03-20", false},
                                           ConversionCase{"2024-3-5", "2024-3-5", false},
                                           ConversionCase{"2024-13-45", "2024-13-45", false},
                                           ConversionCase{"2024/03/20", "2645-06-10", false},
                                           ConversionCase{"1402/12/30", "1402/12/30", true},
                                           ConversionCase{"1403.01.01", "1403.01.01", true},
                                           ConversionCase{"", "", true},
                                           ConversionCase{"1403-13-01", "1403-13-01", true},
                                           ConversionCase{"1403/01/32", "1403/01/32", true},
                                           ConversionCase{"1403/01", "1403/01", true},
                                           ConversionCase{"abcd-01-01", "abcd-01-01", true},
                                           ConversionCase{"1403/1_0/01", "2024-12-21", false}));

// Pins the complete line, including the reason after the dash and the newline; the table above
// checks only the part before the reason.
TEST(ToGregorian, NoFormatMatchedNamesTheText) {
    testing::internal::CaptureStdout();
    date_utils::to_gregorian("1403.01.01");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        console,
        "⚠️ خطا در تبدیل تاریخ به میلادی: 1403.01.01 - فرمت تاریخ نامعتبر: "
        "1403.01.01\n");
}

// Text that is not a real dashed Gregorian date comes back unchanged, as with 2024-02-30 or a date
// already in Jalali form. Missing zero padding is tolerated on input and filled in on output.
TEST(ToJalaliDisplay, ConvertsValidStoredDatesOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-03-20", "1403/01/01"}, {"2025-01-01", "1403/10/12"}, {"2023-08-06", "1402/05/15"},
        {"2024-3-20", "1403/01/01"},  {"2024-02-30", "2024-02-30"}, {"", ""},
        {"1403/01/01", "1403/01/01"}, {"not a date", "not a date"}, {"2024-03", "2024-03"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(date_utils::to_jalali_display(input), expected) << input;
    }
}

TEST(Calendar, KnownNewYearsAndLeapYears) {
    const std::pair<Date, Date> new_years[] = {
        {{1300, 1, 1}, {1921, 3, 21}}, {{1354, 1, 1}, {1975, 3, 21}}, {{1375, 1, 1}, {1996, 3, 20}},
        {{1399, 1, 1}, {2020, 3, 20}}, {{1400, 1, 1}, {2021, 3, 21}}, {{1403, 1, 1}, {2024, 3, 20}},
        {{1404, 1, 1}, {2025, 3, 21}},
    };
    for (const auto& [jalali, gregorian] : new_years) {
        // The conversion returns an optional, so an empty result compares unequal to the Date and
        // fails here too.
        EXPECT_EQ(date_utils::jalali_to_gregorian(jalali), gregorian) << jalali.year;
    }
    // These agree with the new years above: 1403 starts on 2024-03-20 and 1404 on 2025-03-21,
    // which is 366 days.
    EXPECT_TRUE(date_utils::is_jalali_leap(1399));
    EXPECT_TRUE(date_utils::is_jalali_leap(1403));
    EXPECT_FALSE(date_utils::is_jalali_leap(1402));
    EXPECT_FALSE(date_utils::is_jalali_leap(1404));
}

// Every day from 1300 to 1500 maps to the next Gregorian day and back.
TEST(Calendar, DaysRunWithoutGapsFrom1300To1500) {
    // A default QDate is invalid, so the first day, which has no predecessor, skips the gap check.
    QDate previous;
    for (int year = 1300; year <= 1500; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The loop trusts this length, so a month reported too short shows up as a jump of two
            // days at the start of the next month.
            const int days = date_utils::jalali_month_length(year, month);
            for (int day = 1; day <= days; ++day) {
                const auto g = date_utils::jalali_to_gregorian({year, month, day});
                // Must be an ASSERT, since the lines below dereference g.
                ASSERT_TRUE(g.has_value());
                const QDate date(g->year, g->month, g->day);
                if (previous.isValid()) {
                    ASSERT_EQ(previous.daysTo(date), 1) << year << "/" << month << "/" << day;
                }
                previous = date;
                // The parentheses around the Date keep the macro from splitting its braces at the
                // commas.
                ASSERT_EQ(date_utils::gregorian_to_jalali(*g), (Date{year, month, day}));
            }
        }
        EXPECT_EQ(date_utils::is_jalali_leap(year),
                  date_utils::jalali_month_length(year, 12) == 30);
    }
}

TEST(Calendar, TodayRoundTrips) {
    const std::string today = date_utils::get_today_jalali();
    // Stops the test before the indexing below if the text is too short.
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(today[4], '-');
    EXPECT_EQ(today[7], '-');
    EXPECT_EQ(date_utils::to_gregorian(today),
              QDate::currentDate().toString("yyyy-MM-dd").toStdString());
    // Goes through the slashed form: 2023-08-06 becomes 1402/05/15 and then converts back.
    EXPECT_EQ(date_utils::to_gregorian(date_utils::to_jalali_display("2023-08-06")), "2023-08-06");
}

}  // namespace

TEST(CheckedGregorian, GivesTheStoredFormOfRealDatesOnly) {
    using date_utils::Years;
    struct Case {
        const char* entry;
        std::optional<std::string> any;        // with Years::any
        // The limits apply to the year as entered, not to the converted date. 1499/12/29 passes
        // although it falls on 2121-03-20, while 2121-01-01 entered as Gregorian is refused.
        // Jalali years 1300 and 1499 are the outermost accepted.
        std::optional<std::string> plausible;  // with Years::plausible
    };
    const std::optional<std::string> none;
    // Unlike to_gregorian, dashed Gregorian entries are validated and padded here, so 2024-3-5
    // becomes 2024-03-05. Years are padded to four digits as well (0720), and a number too large
    // for a 32-bit int gives no date.
    const std::vector<Case> cases = {
        {"1403/01/01", "2024-03-20", "2024-03-20"},
        {" 1403-1-1 ", "2024-03-20", "2024-03-20"},
        {"۱۴۰۳/۰۱/۰۱", "2024-03-20", "2024-03-20"},
        {"1403/12/30", "2025-03-20", "2025-03-20"},
        {"2024-3-5", "2024-03-05", "2024-03-05"},  // Gregorian, rewritten in full
        {"۲۰۲۴-۰۳-۲۰", "2024-03-20", "2024-03-20"},
        {"1300/01/01", "1921-03-21", "1921-03-21"},
        {"1499/12/29", "2121-03-20", "2121-03-20"},
        {"2120-12-31", "2120-12-31", "2120-12-31"},
        {"1402-07-31", none, none},  // month 7 has 30 days
        {"1402-13-40", none, none},
        {"1402/12/30", none, none},  // 1402 is no leap year
        {"2024-13-45", none, none},
        {"2023-02-29", none, none},
        {"abc", none, none},
        {"", none, none},
        {"1403.01.01", none, none},
        {"1403/01/01/02", none, none},
        {"99999999999/1/1", none, none},
        {"2024/03/20", "2645-06-10", none},  // Jalali year 2024
        {"99/1/1", "0720-03-21", none},
        {"1299/12/29", "1921-03-20", none},
        {"1500/01/01", "2121-03-21", none},
        {"1920-12-31", "1920-12-31", none},
        {"2121-01-01", "2121-01-01", none},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // Leaving out the second argument has to behave as Years::any.
        EXPECT_EQ(date_utils::checked_gregorian(c.entry), c.any) << c.entry;
        EXPECT_EQ(date_utils::checked_gregorian(c.entry, Years::plausible), c.plausible) << c.entry;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.entry;
    }
    EXPECT_EQ(date_utils::invalid_date_message("تاریخ شروع"), "❌ تاریخ شروع معتبر نیست!");
}

TEST(DateUtils, TimestampsShowTheirJalaliDate) {
    EXPECT_EQ(date_utils::to_jalali_timestamp("2024-03-20 09:05:00"), "1403/01/01 09:05:00");
    EXPECT_EQ(date_utils::to_jalali_timestamp("2024-03-20"), "1403/01/01");
    EXPECT_EQ(date_utils::to_jalali_timestamp("not a time"), "not a time");
    // get_today_jalali uses dashes and jalali_now starts with slashes, so today's date goes
    // through Gregorian to reach the same form, as 1403-01-01 to 2024-03-20 to 1403/01/01.
    EXPECT_EQ(
        date_utils::jalali_now().substr(0, 10),
        date_utils::to_jalali_display(date_utils::to_gregorian(date_utils::get_today_jalali())));
}

// A signature block's time: Jalali date, hours and minutes, Persian digits.
TEST(DateUtils, SignatureTimesShowJalaliInPersianDigits) {
    // Seconds are cut off, not rounded: 14:30:59 shows as 14:30. A value without a time gives the
    // date alone, and unreadable text is returned as it came.
    EXPECT_EQ(date_utils::timestamp_to_jalali_display("2027-01-02 14:30:59"), "۱۴۰۵/۱۰/۱۲ ۱۴:۳۰");
    EXPECT_EQ(date_utils::timestamp_to_jalali_display("2024-03-20"), "۱۴۰۳/۰۱/۰۱");
    EXPECT_EQ(date_utils::timestamp_to_jalali_display("not a time"), "not a time");
}
