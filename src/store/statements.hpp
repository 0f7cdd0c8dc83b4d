#pragma once
// The interim payment statement's data: the price lists, the contract's
// terms and the recorded statements, each in tables of its own created with
// the others at start-up (and so carried by backup and migration).

#include "store/correction_records.hpp"
#include "store/feature.hpp"
#include "store/outcome_records.hpp"
#include "store/statement_records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {

// The definitions of price_lists, price_items, contract_terms, statements,
// statement_terms and statement_lines.
const std::vector<const char*>& statement_table_definitions();

// An item number of the imported list that another list holds.
struct PriceConflict {
    std::uint32_t row = 0;  // the imported workbook's row
    std::string item_no;
    std::string other_list;
};

struct PriceImport {
    bool imported = false;
    std::vector<PriceConflict> conflicts;  // why it was refused
    std::int64_t items = 0;
    bool replaced = false;  // a list of that name was replaced
};

class PriceLists : public Feature {
public:
    using Feature::Feature;
    // Replaces the list of that name (or adds it after the others) in one
    // transaction; refused, changing nothing, when an item number of it is
    // in another list.
    PriceImport import_list(const PriceList& list) const;
    // Every list with its items, in the order they were first imported.
    std::vector<PriceList> get_lists() const;
};

// A change of the contract's terms. A named term given without a value is
// removed; a new name goes after the others of its kind.
struct TermsChange {
    std::optional<std::int64_t> amount;
    std::optional<Decimal> advance_recovery;
    struct Named {
        std::string name;
        std::optional<Decimal> value;
    };
    std::vector<Named> coefficients;
    std::vector<Named> additions;
    std::vector<Named> deductions;
};

struct TermsResult {
    bool done = false;
    Notice notice;  // administrator_only, or terms_saved
};

class Contract : public Feature {
public:
    using Feature::Feature;
    ContractTerms get_terms() const;
    // Administrators (level 2) only, checked in the writing transaction.
    TermsResult set_terms(const Actor& actor, const TermsChange& change) const;
};

struct StatementRequest {
    std::string through_date;  // stored form
    std::string user_id;       // the person drawing it up (user name)
    // A number for a new statement; nothing for the next one.
    std::optional<std::int64_t> number;
    // Draw the figures of the statement of this date up again, as its next edit.
    bool new_edit = false;
};

enum class StatementOutcome {
    drawn,            // recorded now
    recorded_before,  // the statement of this date, as recorded
    refused           // nothing recorded; see `message`
};

struct StatementResult {
    StatementOutcome outcome = StatementOutcome::refused;
    Notice notice;  // why it was refused
    Statement statement;
};

// One recorded edit of a statement.
struct StatementEdit {
    std::int64_t number = 0;
    std::int64_t edit = 0;
    std::string through_date;
    std::string user_id;
    std::string created_at;
    std::int64_t gross_cumulative = 0;
    std::int64_t net = 0;
};

class Statements : public Feature {
public:
    using Feature::Feature;
    // Draws up (and records) the statement through the request's date in one
    // transaction: from the reports through that date, the price lists, the
    // terms as they are now and the last statement recorded before it. The
    // same date again gives the recorded statement (its latest edit) unless
    // a new edit is asked for.
    StatementResult draw_up(const StatementRequest& request) const;
    // Every recorded edit, by number and edit.
    std::vector<StatementEdit> get_history() const;
};

}  // namespace database
