/*
 * Runs minutes::merge_meeting_values over a table of cases and checks quantity_text on single
 * values. Each MergeCase holds two input lists, the lines expected from them and the two expected
 * column totals; the one parameterised body compares a merge result with its case. Line numbers,
 * line totals and the grand total are not in the table: the body derives them, so a new case can't
 * contradict itself there. Together the cases fix the merge key as description, unit and contract
 * number, and the order of the lines as sorted by that key.
 */
#include "documents/reports/minutes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using database::QuantityRow;
using minutes::MeetingLine;

// The quantities come before the unit here, while the QuantityRow initialisers below put the
// quantity last, so take care when copying a row from input to expectation.
struct ExpectedLine {
    std::string description;
    double previous;
    double period;
    std::string unit;
    std::string contract_no;
};

// The name becomes the suffix of the generated test's name, so it must be unique in the table and
// hold only letters, digits and underscores, as GoogleTest demands.
struct MergeCase {
    std::string name;
    std::vector<QuantityRow> previous;
    std::vector<QuantityRow> period;
    std::vector<ExpectedLine> lines;
    double previous_total;
    double period_total;
};

class MergeMeetingValues : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeMeetingValues, LinesAndTotals) {
    const MergeCase& c = GetParam();
    const auto merged = minutes::merge_meeting_values(c.previous, c.period);
    // Has to be an ASSERT: the loop indexes merged.lines by the expected count and would read past
    // the end of a shorter result.
    ASSERT_EQ(merged.lines.size(), c.lines.size());
    double line_sum = 0;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const MeetingLine& got = merged.lines[i];
        const ExpectedLine& want = c.lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1));
        // Lines are numbered from 1 in sorted order, not in the order of the input.
        EXPECT_EQ(got.number, static_cast<int>(i + 1));
        EXPECT_EQ(got.description, want.description);
        EXPECT_DOUBLE_EQ(got.previous_quantity, want.previous);
        EXPECT_DOUBLE_EQ(got.period_quantity, want.period);
        // In the overlap case the shared line has 10 before and 2.5 in the period, so 12.5 in
        // total.
        EXPECT_DOUBLE_EQ(got.total_quantity, want.previous + want.period);
        EXPECT_EQ(got.unit, want.unit);
        EXPECT_EQ(got.contract_no, want.contract_no);
        line_sum += got.total_quantity;
    }
    EXPECT_DOUBLE_EQ(merged.previous_total, c.previous_total);
    EXPECT_DOUBLE_EQ(merged.period_total, c.period_total);
    EXPECT_DOUBLE_EQ(merged.grand_total, c.previous_total + c.period_total);
    // The lines always add up to the totals row.
    EXPECT_DOUBLE_EQ(line_sum, merged.grand_total);
}

// In the case of two units and two contracts, tonnes stand before kilograms because "ت" (U+062A)
// is below "ک" (U+06A9), and C-1 stands before C-9 within one unit. Its totals add quantities
// whatever their unit: 100 + 2 = 102 and 1 + 50 = 51.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeMeetingValues,
    testing::Values(
        MergeCase{"Empty", {}, {}, {}, 0, 0},
        MergeCase{"OnlyPrevious",
                  {{"بتن ریزی", "متر مکعب", "C-1", 12.5}},
                  {},
                  {{"بتن ریزی", 12.5, 0, "متر مکعب", "C-1"}},
                  12.5,
                  0},
        MergeCase{"OnlyPeriod",
                  {},
                  {{"خاکبرداری", "متر مکعب", "C-2", 7}},
                  {{"خاکبرداری", 0, 7, "متر مکعب", "C-2"}},
                  0,
                  7},
        MergeCase{"OverlapMeetsOnOneLine",
                  {{"بتن ریزی", "m3", "C-1", 10}, {"خاکبرداری", "m3", "C-2", 4}},
                  {{"بتن ریزی", "m3", "C-1", 2.5}},
                  {{"بتن ریزی", 10, 2.5, "m3", "C-1"}, {"خاکبرداری", 4, 0, "m3", "C-2"}},
                  14,
                  2.5},
        // "آ" (U+0622) < "ا" (U+0627) < "ب" (U+0628) < "پ" (U+067E) < "ی" (U+06CC):
        // code points, not the Persian alphabet (where "پ" follows "ب" but
        // comes before "ت" U+062A). Latin sorts before Arabic script.
        MergeCase{
            "CodePointOrderWhateverTheInputOrder",
            {{"پی کنی", "m", "1", 1}, {"ی", "m", "1", 1}, {"تیر", "m", "1", 1}},
            {{"بام", "m", "1", 1}, {"Zinc", "m", "1", 1}, {"آب", "m", "1", 1}, {"ا", "m", "1", 1}},
            {{"Zinc", 0, 1, "m", "1"},
             {"آب", 0, 1, "m", "1"},
             {"ا", 0, 1, "m", "1"},
             {"بام", 0, 1, "m", "1"},
             {"تیر", 1, 0, "m", "1"},
             {"پی کنی", 1, 0, "m", "1"},
             {"ی", 1, 0, "m", "1"}},
            3,
            4},
        MergeCase{"TwoUnitsAndTwoContractsForOneDescriptionStaySeparate",
                  {{"میلگرد", "کیلوگرم", "C-1", 100}, {"میلگرد", "تن", "C-1", 2}},
                  {{"میلگرد", "تن", "C-1", 1}, {"میلگرد", "کیلوگرم", "C-9", 50}},
                  {{"میلگرد", 2, 1, "تن", "C-1"},
                   {"میلگرد", 100, 0, "کیلوگرم", "C-1"},
                   {"میلگرد", 0, 50, "کیلوگرم", "C-9"}},
                  102,
                  51},
        MergeCase{"RepeatedKeyWithinOneListAddsUp",
                  {{"گچ کاری", "m2", "C-3", 3}, {"گچ کاری", "m2", "C-3", 4}},
                  {{"گچ کاری", "m2", "C-3", 1}},
                  {{"گچ کاری", 7, 1, "m2", "C-3"}},
                  7,
                  1}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// Zero has no decimals, and a negative quantity is shown as zero rather than with a sign.
TEST(QuantityText, ZeroOrLessIsASingleZero) {
    EXPECT_EQ(minutes::quantity_text(0.0), "0");
    EXPECT_EQ(minutes::quantity_text(-0.0), "0");
    EXPECT_EQ(minutes::quantity_text(-5.0), "0");
}

// Any value above zero takes the two-decimal form, so 0.004 gives "0.00" and not "0". Rounding
// comes before grouping: 999.999 becomes 1000.00 and then needs a separator. The double nearest
// 0.005 lies slightly above it, hence "0.01".
TEST(QuantityText, PositiveHasThousandsSeparatorsAndTwoDecimals) {
    const std::vector<std::pair<double, std::string>> cases = {{0.004, "0.00"},
                                                               {0.005, "0.01"},
                                                               {1, "1.00"},
                                                               {2.5, "2.50"},
                                                               {999.999, "1,000.00"},
                                                               {1234.5, "1,234.50"},
                                                               {123456.789, "123,456.79"},
                                                               {1234567, "1,234,567.00"},
                                                               {100000, "100,000.00"},
                                                               {1e16, "10,000,000,000,000,000.00"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(minutes::quantity_text(value), text) << value;
}

}  // namespace
