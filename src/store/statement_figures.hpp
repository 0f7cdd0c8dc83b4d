#pragma once
// The figures of an interim payment statement, from plain records: pure
// functions, no database. Money is 64-bit whole Rials; every product is
// taken exactly in 128 bits and rounded once to whole Rials, half up (half
// away from zero for a negative amount):
// - a line: the cumulative quantity, read to its millionth, times the rate;
// - the work total times each coefficient in turn, rounded after each;
// - each addition and deduction: a percent of this statement's gross.
// A result beyond 64 bits throws std::overflow_error.

#include "store/statement_records.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace statement {

using database::Decimal;

// An exact decimal typed as "1.3", "10", "0.25" (digits of any script, "."
// or "٫" for the point), at most six decimals, not negative; nothing
// otherwise.
std::optional<Decimal> read_decimal(std::string_view text);
// The shortest text of a decimal: 1300000 micros -> "1.3".
std::string decimal_text(Decimal value);

// quantity × rate in whole Rials; the quantity is taken to its millionth.
std::int64_t line_amount(double quantity, std::int64_t rate);
// amount × factor, in whole Rials.
std::int64_t apply_factor(std::int64_t amount, Decimal factor);
// percent % of amount, in whole Rials.
std::int64_t percent_of(std::int64_t amount, Decimal percent);

// What a statement is drawn up from.
struct StatementInput {
    std::vector<database::ItemQuantity> quantities;  // through the statement's date
    std::vector<database::PriceList> lists;          // in their order
    database::ContractTerms terms;
    // The lines of the statement it is based on (priced and unpriced), and
    // its gross cumulative amount; none for the first statement.
    std::vector<database::StatementLine> previous_lines;
    std::int64_t previous_gross = 0;
};

// Prices the quantities: lines per list and chapter, in the lists' order,
// and the unpriced lines apart, with each line's previous quantity and
// amount. An item of the previous statement that has no quantity now gets
// a line of quantity 0.
void price_lines(const StatementInput& input, std::vector<database::ListSection>& lists,
                 std::vector<database::StatementLine>& unpriced);

// The subtotals (set on `lists`) and the figures of the statement.
database::StatementTotals statement_totals(std::vector<database::ListSection>& lists,
                                           const std::vector<database::StatementLine>& unpriced,
                                           const database::ContractTerms& terms,
                                           std::int64_t previous_gross);

// Both: the statement's lines and figures (number, dates and person left
// for the caller).
database::Statement draw_up(const StatementInput& input);

// The name the advance recovery carries among the deductions.
extern const char* const ADVANCE_RECOVERY;

}  // namespace statement
