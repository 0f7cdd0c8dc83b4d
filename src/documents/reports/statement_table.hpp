#pragma once
// What the statement's two documents both print: the summary's lines, the
// columns of a list's table and the texts of its cells.

#include "store/project_records.hpp"
#include "store/statement_records.hpp"

#include <optional>
#include <string>
#include <vector>

namespace report_generator::statement_table {

extern const char* const TITLE;           // "صورت وضعیت موقت"
extern const char* const SUMMARY_TITLE;   // "خلاصه صورت وضعیت"
extern const char* const UNPRICED_TITLE;  // "اقلام بدون بها"

// What a summary line holds, so that the workbook can write its formula.
enum class SummaryKind {
    text,
    work_total,
    coefficient,
    gross_cumulative,
    previous_gross,
    gross,
    addition,
    deduction,
    net,
    contract_amount,
    contract_percent,  // the gross cumulative against the contract amount
};

struct SummaryLine {
    std::string label;
    std::string text;                    // the value as printed
    std::optional<std::int64_t> amount;  // a figure
    SummaryKind kind = SummaryKind::text;
    database::Decimal factor;  // of a coefficient, an addition or a deduction
};

std::vector<SummaryLine> summary_lines(const database::Statement& s,
                                       const database::ProjectInfo& project);
// The warnings the statement carries (unpriced items, the contract passed).
std::vector<std::string> warnings(const database::Statement& s);

struct Column {
    const char* header;
    double pdf_width;
    double xlsx_width;
};
// The columns of a list's table, in cell order.
const std::vector<Column>& line_columns();
// Column indexes of the figures summed in subtotals.
inline constexpr int AMOUNT_COLUMN = 6;
inline constexpr int PREVIOUS_AMOUNT_COLUMN = 8;
inline constexpr int DIFFERENCE_COLUMN = 10;
const std::vector<Column>& unpriced_columns();

// The printed texts of a line's cells (line_columns order) and of an
// unpriced line's (unpriced_columns order).
std::vector<std::string> line_texts(const database::StatementLine& line);
std::vector<std::string> unpriced_texts(const database::StatementLine& line);

// 1234567 -> "1,234,567"; a quantity with up to three decimals.
std::string rials(std::int64_t amount);
std::string quantity(double value);
std::string percent(std::int64_t basis_points);
// A factor or percent as plain digits, "1.3" (no direction marks).
std::string decimal_text(database::Decimal value);
// "از ابتدا تا …" or "پس از … (صورت وضعیت شماره N) تا …".
std::string period_text(const database::Statement& s);

// The three signature blocks: the title and the lines of each.
struct Signature {
    std::string title;
    std::vector<std::string> lines;
};
std::vector<Signature> signatures(const database::ProjectInfo& project);

}  // namespace report_generator::statement_table
