#pragma once
// Plain records of the interim payment statement: the price lists, the
// contract's terms, and a statement's lines and figures. Money is whole
// Rials in 64 bits throughout; factors and percents are exact decimals.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace database {

// One row of a price list: the item number kept exactly as typed.
struct PriceItem {
    std::string item_no;
    std::string description;
    std::string unit;
    std::int64_t rate = 0;  // Rials per unit
    std::string chapter;    // empty when the workbook gives none
    std::uint32_t row = 0;  // the workbook's row number, for messages
};

struct PriceList {
    std::string name;
    std::vector<PriceItem> items;  // in the workbook's order
};

// A factor or a percent as an exact decimal: `micros` millionths of it
// (1.3 is 1300000, 10% is 10000000).
struct Decimal {
    std::int64_t micros = 0;
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.micros == b.micros; }
};

struct NamedTerm {
    std::string name;
    Decimal value;
};

// The contract's terms. Coefficients are applied in their order.
struct ContractTerms {
    std::int64_t amount = 0;  // the contract amount, Rials; 0 when not given
    std::vector<NamedTerm> coefficients;
    std::vector<NamedTerm> additions;   // percents
    std::vector<NamedTerm> deductions;  // percents
    Decimal advance_recovery;           // percent
};

// The cumulative quantity of one item number in one unit, through a date.
struct ItemQuantity {
    std::string item_no;
    std::string unit;
    std::string description;  // the reports' work description, for unpriced items
    double quantity = 0.0;
    // The catalogue's contract quantity of this number and unit; nothing
    // when the catalogue gives none.
    std::optional<double> contract_quantity;
};

// One line of a statement. An unpriced line has no rate and no amounts.
struct StatementLine {
    std::string item_no;
    std::string list_name;  // empty for an unpriced line
    std::string chapter;
    std::string description;
    std::string unit;
    double quantity = 0.0;  // cumulative
    std::optional<std::int64_t> rate;
    std::int64_t amount = 0;  // cumulative
    double previous_quantity = 0.0;
    std::int64_t previous_amount = 0;
    std::optional<double> contract_quantity;
    // The cumulative quantity passes the contract quantity by more than 25%.
    bool over_contract = false;
    // Why an unpriced line has no rate: the number is in no list, or the
    // list gives it in another unit (`list_unit`).
    std::string list_unit;
};

struct Subtotal {
    std::string name;
    std::int64_t amount = 0;
    std::int64_t previous_amount = 0;
};

struct ChapterSection {
    Subtotal total;  // name: the chapter
    std::vector<StatementLine> lines;
};

struct ListSection {
    Subtotal total;  // name: the list
    std::vector<ChapterSection> chapters;
};

struct TermAmount {
    std::string name;
    Decimal value;
    std::int64_t amount = 0;
};

// The statement's figures from its lines and terms.
struct StatementTotals {
    std::int64_t work_total = 0;
    // The total after each coefficient in turn; the last is the gross
    // cumulative amount (the work total when there are none).
    std::vector<TermAmount> after_coefficients;
    std::int64_t gross_cumulative = 0;
    std::int64_t previous_gross = 0;
    std::int64_t gross = 0;  // this statement's
    std::vector<TermAmount> additions;
    std::vector<TermAmount> deductions;  // the advance recovery last, when given
    std::int64_t net = 0;
    // The gross cumulative against the contract amount, in hundredths of a
    // percent; nothing without a contract amount.
    std::optional<std::int64_t> contract_basis_points;
    bool over_contract = false;  // by more than 25%
    std::int64_t unpriced_count = 0;
    std::int64_t over_contract_lines = 0;
};

// A drawn-up statement.
struct Statement {
    std::int64_t number = 0;
    std::int64_t edit = 0;
    std::string through_date;           // stored form
    std::string previous_through_date;  // the statement it is based on; empty for the first
    std::int64_t previous_number = 0;   // 0 for the first
    std::string user_id;
    std::string created_at;
    ContractTerms terms;
    std::vector<ListSection> lists;
    std::vector<StatementLine> unpriced;
    StatementTotals totals;
};

}  // namespace database
