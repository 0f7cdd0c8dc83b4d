// The statement's figures against amounts worked out by hand: rounding
// half up at every step, coefficients in turn, the previous statement
// subtracted, unpriced items apart and the 25% warnings.

#include "store/statement_figures.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace database;
using statement::StatementInput;

namespace {

// The result is dereferenced unchecked, so the text must be one that read_decimal accepts: no
// sign, and at most six decimals.
Decimal d(const char* text) { return *statement::read_decimal(text); }

// Two lists of a project; figures below are worked out from these rates.
std::vector<PriceList> lists() {
    return {{"ابنیه",
             {{"010101", "خاکبرداری", "m3", 1234567, "عملیات خاکی", 2},
              {"010102", "حمل خاک", "m3", 333, "عملیات خاکی", 3},
              {"020101", "میلگرد", "kg", 45000, "بتن", 4}}},
            {"تأسیسات برقی", {{"300101", "تابلو", "عدد", 2500000, "تابلو", 2}}}};
}

ContractTerms terms() {
    ContractTerms t;
    t.amount = 27000000;
    // The order matters: each coefficient multiplies the rounded amount left by the one before,
    // and after_coefficients keeps one entry for each in this order.
    t.coefficients = {{"بالاسری", d("1.3")}, {"ضریب پیمان", d("0.95")}};
    t.additions = {{"مالیات بر ارزش افزوده", d("10")}};
    t.deductions = {{"حسن انجام کار", d("10")}, {"بیمه", d("5")}, {"بدون کسر", d("0")}};
    t.advance_recovery = d("12.5");
    return t;
}

StatementInput first_input() {
    StatementInput in;
    in.lists = lists();
    in.terms = terms();
    // 020101 is reported twice. The kg quantity matches the list's unit and is priced; the one in
    // ton does not and must stay apart instead of being multiplied by the rate for a kilogram.
    in.quantities = {{"010101", "m3", "خاکبرداری", 12.5, 10.0},
                     {"010102", "m3", "حمل", 1.5, std::nullopt},
                     {"020101", "kg", "میلگرد", 100.25, 80.0},
                     {"300101", "عدد", "تابلو", 3, std::nullopt},
                     {"999999", "m2", "کار بی‌بها", 4, std::nullopt},
                     {"020101", "ton", "میلگرد به تن", 2, std::nullopt}};
    return in;
}

// Searches the priced lines only, so 020101 gives the kg line and never the unpriced one in ton.
// The reference points into the statement, which must outlive it. An item that is not found
// throws, which fails the test.
const StatementLine& line(const Statement& s, const std::string& item_no) {
    for (const ListSection& l : s.lists)
        for (const ChapterSection& c : l.chapters)
            for (const StatementLine& x : c.lines)
                if (x.item_no == item_no)
                    return x;
    throw std::out_of_range(item_no);
}

}  // namespace

TEST(StatementFigures, ExactDecimalsAreReadAndWritten) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> micros;
    };
    // micros counts millionths, so 1.3 is 1,300,000 and 0.000001 is 1. A seventh decimal is
    // refused, not rounded away. Blanks around the number and Persian digits with their decimal
    // mark are accepted.
    const Case cases[] = {{"1.3", 1300000},
                          {"10", 10000000},
                          {" 0.000001 ", 1},
                          {"۱٫۲۵", 1250000},
                          {"1.0000001", std::nullopt},
                          {"-1", std::nullopt},
                          {"", std::nullopt},
                          {"1.2.3", std::nullopt},
                          {"abc", std::nullopt}};
    for (const Case& c : cases) {
        const auto value = statement::read_decimal(c.text);
        // Stops the test on a mismatch, so that the expected value is dereferenced below only when
        // it is there.
        ASSERT_EQ(value.has_value(), c.micros.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(value->micros, *c.micros) << c.text;
        }
    }
    EXPECT_EQ(statement::decimal_text(d("1.30")), "1.3");
    EXPECT_EQ(statement::decimal_text(d("12")), "12");
}

TEST(StatementFigures, EveryProductRoundsHalfUpToWholeRials) {
    EXPECT_EQ(statement::line_amount(2.5, 3), 8);        // 7.5
    EXPECT_EQ(statement::line_amount(0.1, 5), 1);        // 0.5, though 0.1 is not exact
    EXPECT_EQ(statement::line_amount(1.005, 200), 201);  // 1.005 is 1.00499... as a double
    EXPECT_EQ(statement::line_amount(2.49, 3), 7);       // 7.47
    EXPECT_EQ(statement::line_amount(-2.5, 3), -8);      // away from zero
    EXPECT_EQ(statement::apply_factor(5, d("1.3")), 7);  // 6.5; 5 * 1.3 in doubles is 6.4999...
    EXPECT_EQ(statement::percent_of(25, d("10")), 3);    // 2.5
    EXPECT_EQ(statement::percent_of(1, d("50")), 1);     // 0.5
    EXPECT_EQ(statement::percent_of(-25, d("10")), -3);
    // 9 * 10^18 still fits a signed 64-bit integer, whose largest value is about 9.22 * 10^18;
    // 10^19 does not, and must throw instead of wrapping round.
    EXPECT_EQ(statement::line_amount(1e9, 9'000'000'000), 9'000'000'000'000'000'000);
    EXPECT_THROW(statement::line_amount(1e9, 10'000'000'000), std::overflow_error);
}

TEST(StatementFigures, TheFirstStatementPricesChaptersListsCoefficientsAndTerms) {
    const Statement s = statement::draw_up(first_input());
    ASSERT_EQ(s.lists.size(), 2u);
    EXPECT_EQ(line(s, "010101").amount, 15432088);  // 12.5 * 1,234,567 = 15,432,087.5
    EXPECT_EQ(line(s, "010102").amount, 500);       // 499.5
    EXPECT_EQ(line(s, "020101").amount, 4511250);
    EXPECT_EQ(line(s, "020101").description, "میلگرد");
    const ListSection& building = s.lists[0];
    EXPECT_EQ(building.total.name, "ابنیه");
    ASSERT_EQ(building.chapters.size(), 2u);
    EXPECT_EQ(building.chapters[0].total.name, "عملیات خاکی");
    EXPECT_EQ(building.chapters[0].total.amount, 15432588);
    EXPECT_EQ(building.chapters[1].total.amount, 4511250);
    EXPECT_EQ(building.total.amount, 19943838);
    EXPECT_EQ(s.lists[1].total.amount, 7500000);

    const StatementTotals& t = s.totals;
    EXPECT_EQ(t.work_total, 27443838);
    ASSERT_EQ(t.after_coefficients.size(), 2u);
    EXPECT_EQ(t.after_coefficients[0].amount, 35676989);  // 35,676,989.4
    EXPECT_EQ(t.after_coefficients[1].amount, 33893140);  // 33,893,139.55
    EXPECT_EQ(t.gross_cumulative, 33893140);
    // With no previous gross in the input, the gross of this statement equals the cumulative one.
    EXPECT_EQ(t.gross, 33893140);
    ASSERT_EQ(t.additions.size(), 1u);
    EXPECT_EQ(t.additions[0].amount, 3389314);
    // Three deductions come from the terms, the 0% one included, and the advance recovery is
    // appended last. All are taken from the gross before additions: 10% of 33,893,140 is
    // 3,389,314.
    ASSERT_EQ(t.deductions.size(), 4u);
    EXPECT_EQ(t.deductions[0].amount, 3389314);
    EXPECT_EQ(t.deductions[1].amount, 1694657);
    EXPECT_EQ(t.deductions[2].amount, 0);  // 0%
    EXPECT_EQ(t.deductions[3].name, statement::ADVANCE_RECOVERY);
    EXPECT_EQ(t.deductions[3].amount, 4236643);  // 4,236,642.5
    // 33,893,140 + 3,389,314 - 3,389,314 - 1,694,657 - 0 - 4,236,643.
    EXPECT_EQ(t.net, 27961840);
}

TEST(StatementFigures, ItemsWithoutARateOrInAnotherUnitStandApart) {
    const Statement s = statement::draw_up(first_input());
    ASSERT_EQ(s.unpriced.size(), 2u);
    EXPECT_EQ(s.totals.unpriced_count, 2);
    for (const StatementLine& u : s.unpriced) {
        // The rate is absent, not zero, which keeps an unpriced item distinct from one whose rate
        // is 0.
        EXPECT_FALSE(u.rate);
        EXPECT_EQ(u.amount, 0);
    }
    // The input names 999999 before the ton line, so the order here is not that of the input.
    EXPECT_EQ(s.unpriced[0].item_no, "020101");
    EXPECT_EQ(s.unpriced[0].unit, "ton");
    // The list's own unit shows why the item was not priced: kg against the reported ton. It is
    // empty below because no list holds 999999.
    EXPECT_EQ(s.unpriced[0].list_unit, "kg");
    EXPECT_EQ(s.unpriced[0].quantity, 2);
    EXPECT_EQ(s.unpriced[1].item_no, "999999");
    EXPECT_EQ(s.unpriced[1].list_unit, "");
    EXPECT_EQ(s.unpriced[1].description, "کار بی‌بها");
}

TEST(StatementFigures, TheSecondStatementSubtractsTheFirst) {
    const Statement first = statement::draw_up(first_input());
    StatementInput in = first_input();
    // The previous lines must include the unpriced ones added below as well as the priced lines of
    // every chapter; together they are all the items of the first statement.
    for (const ListSection& l : first.lists)
        for (const ChapterSection& c : l.chapters)
            in.previous_lines.insert(in.previous_lines.end(), c.lines.begin(), c.lines.end());
    in.previous_lines.insert(in.previous_lines.end(), first.unpriced.begin(), first.unpriced.end());
    // The cumulative gross is carried over, because it is what the next cumulative gross is
    // reduced by.
    in.previous_gross = first.totals.gross_cumulative;
    // 010101 grows to 20; 300101's reports are gone.
    in.quantities = {{"010101", "m3", "خاکبرداری", 20, 10.0},
                     {"010102", "m3", "حمل", 1.5, std::nullopt},
                     {"020101", "kg", "میلگرد", 100.25, 80.0},
                     {"999999", "m2", "کار بی‌بها", 4, std::nullopt},
                     {"020101", "ton", "میلگرد به تن", 2, std::nullopt}};
    const Statement s = statement::draw_up(in);
    const StatementLine& grown = line(s, "010101");
    EXPECT_EQ(grown.amount, 24691340);
    EXPECT_EQ(grown.previous_quantity, 12.5);
    EXPECT_EQ(grown.previous_amount, 15432088);
    // An item that is no longer reported keeps its line with quantity 0, so the 7,500,000 already
    // counted stays visible as the previous amount.
    const StatementLine& gone = line(s, "300101");
    EXPECT_EQ(gone.quantity, 0);
    EXPECT_EQ(gone.amount, 0);
    EXPECT_EQ(gone.previous_amount, 7500000);
    EXPECT_EQ(s.lists[1].total.previous_amount, 7500000);
    const StatementTotals& t = s.totals;
    // 24,691,340 + 500 + 4,511,250; the second list now adds nothing.
    EXPECT_EQ(t.work_total, 29203090);
    EXPECT_EQ(t.after_coefficients[0].amount, 37964017);
    EXPECT_EQ(t.gross_cumulative, 36065816);  // 36,065,816.15
    EXPECT_EQ(t.previous_gross, 33893140);
    // 36,065,816 - 33,893,140. Additions and deductions below are percentages of this difference,
    // not of the cumulative gross, so what the first statement settled is not charged again.
    EXPECT_EQ(t.gross, 2172676);
    EXPECT_EQ(t.additions[0].amount, 217268);   // 217,267.6
    EXPECT_EQ(t.deductions[1].amount, 108634);  // 108,633.8
    EXPECT_EQ(t.deductions[3].amount, 271585);  // 271,584.5
    EXPECT_EQ(t.net, 1792457);
    // The same two items are unpriced in both statements and are matched, not listed twice.
    EXPECT_EQ(s.unpriced.size(), 2u);
}

TEST(StatementFigures, AHundredPercentDeductionLeavesNothingAndNoTermsLeaveTheWork) {
    StatementInput in;
    in.lists = {{"ابنیه", {{"1", "کار", "m", 1001, "", 2}}}};
    in.quantities = {{"1", "m", "کار", 1, std::nullopt}};
    // The two ends of the range: 100% takes the whole 1001 and 0% takes nothing, leaving a net of
    // 1001 - 1001 - 0 = 0.
    in.terms.deductions = {{"همه", d("100")}, {"هیچ", d("0")}};
    Statement s = statement::draw_up(in);
    EXPECT_EQ(s.totals.gross_cumulative, 1001);
    EXPECT_EQ(s.totals.deductions[0].amount, 1001);
    EXPECT_EQ(s.totals.deductions[1].amount, 0);
    EXPECT_EQ(s.totals.net, 0);
    // No contract amount is set, so there is no ratio to give and nothing to exceed.
    EXPECT_FALSE(s.totals.contract_basis_points);
    EXPECT_FALSE(s.totals.over_contract);
    // Clearing the terms removes coefficients and deductions alike, so the net is the bare work
    // total, 1 * 1001.
    in.terms = {};
    s = statement::draw_up(in);
    EXPECT_EQ(s.totals.net, 1001);
    EXPECT_TRUE(s.totals.after_coefficients.empty());
}

TEST(StatementFigures, MoreThanAQuarterOverTheContractIsWarned) {
    // The gross cumulative is 33,893,140: exactly 125% of 27,114,512.
    StatementInput in = first_input();
    in.terms.amount = 27114512;
    Statement s = statement::draw_up(in);
    EXPECT_FALSE(s.totals.over_contract);
    // 10,000 basis points are 100%, so 12,500 is the limit itself, and reaching it is not yet a
    // warning.
    EXPECT_EQ(s.totals.contract_basis_points, 12500);
    // One rial less puts the limit at 33,893,138.75, just under the gross. The ratio is then about
    // 12,500.0005 basis points, an excess that a whole number of basis points is too coarse to
    // show reliably.
    in.terms.amount = 27114511;
    s = statement::draw_up(in);
    EXPECT_TRUE(s.totals.over_contract);
    // 12.5 of a contract quantity of 10 is exactly 125%; 100.25 of 80 is more.
    EXPECT_FALSE(line(s, "010101").over_contract);
    EXPECT_TRUE(line(s, "020101").over_contract);
    // Only 020101 counts, at 100.25 / 80 = 125.3%. 010102 and 300101 have no contract quantity and
    // cannot exceed one.
    EXPECT_EQ(s.totals.over_contract_lines, 1);
}
