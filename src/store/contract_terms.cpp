// The contract's terms, and the copy of them each statement keeps.

#include "store/statement_figures.hpp"
#include "store/statement_internal.hpp"
#include "store/statements.hpp"
#include "store/store_internal.hpp"

#include <string>

namespace database {
using internal::bind_text;
using internal::text_of;

namespace {

// Stores the contract's terms as rows of kind, position, name and text value, and gives each
// statement its own rows of the same shape. rows_of turns terms into rows for both tables, and
// read_terms turns either table's rows back into terms. An edit reads the current terms, applies
// the change in memory and rewrites the whole table in one transaction, after checking the actor's
// stored level. Rows kept for a statement are not touched by such an edit.
constexpr std::int64_t ADMINISTRATOR = 2;

// These words are stored in both tables and matched again by read_terms, so changing one would
// make the rows already written be skipped on reading.
const char* const AMOUNT = "amount";
const char* const ADVANCE = "advance";
const char* const COEFFICIENT = "coefficient";
const char* const ADDITION = "addition";
const char* const DEDUCTION = "deduction";

struct TermRow {
    std::string kind;
    std::int64_t position = 0;
    std::string name;
    std::string value;
};

std::vector<TermRow> rows_of(const ContractTerms& terms) {
    std::vector<TermRow> rows;
    // A zero amount or recovery gets no row; reading then leaves the field at its default.
    if (terms.amount != 0) {
        rows.push_back({AMOUNT, 0, "", std::to_string(terms.amount)});
    }
    if (terms.advance_recovery.micros != 0) {
        rows.push_back({ADVANCE, 0, "", statement::decimal_text(terms.advance_recovery)});
    }
    const auto named = [&rows](const char* kind, const std::vector<NamedTerm>& list) {
        std::int64_t position = 0;
        for (const NamedTerm& t : list) {
            // Positions start at 1 within each kind: two coefficients and one addition get 1, 2
            // and 1. They are numbered afresh at every save, so a removed term leaves no gap.
            rows.push_back({kind, ++position, t.name, statement::decimal_text(t.value)});
        }
    };
    named(COEFFICIENT, terms.coefficients);
    named(ADDITION, terms.additions);
    named(DEDUCTION, terms.deductions);
    return rows;
}

Decimal decimal_of(const std::string& text) {
    // Text that cannot be read as a decimal becomes a default Decimal instead of an error.
    return statement::read_decimal(text).value_or(Decimal{});
}

// Changes act in order, each on the result of the one before, and names must match exactly. A
// changed term keeps its place and a new one goes last: from A=1, B=2, removing A and then setting
// A=3 gives B=2, A=3. Removing an unknown name does nothing.
void apply(std::vector<NamedTerm>& list, const std::vector<TermsChange::Named>& changes) {
    for (const TermsChange::Named& change : changes) {
        auto it = list.begin();
        while (it != list.end() && it->name != change.name) {
            ++it;
        }
        if (!change.value) {
            if (it != list.end()) {
                list.erase(it);
            }
        } else if (it != list.end()) {
            it->value = *change.value;
        } else {
            list.push_back({change.name, *change.value});
        }
    }
}

}  // namespace

namespace statement_internal {

// Id 0 stands for the contract's current terms, any other id for that statement's copy. Only the
// second query has a placeholder, hence the conditional bind. Ordering by position restores each
// list's order; the order of the kinds does not matter, as each fills its own field.
ContractTerms read_terms(sql::Database& db, std::int64_t statement_id) {
    sql::Statement st(db, statement_id == 0 ? "SELECT kind, name, value FROM contract_terms "
                                              "ORDER BY kind, position"
                                            : "SELECT kind, name, value FROM statement_terms "
                                              "WHERE statement_id = ? ORDER BY kind, position");
    if (statement_id != 0) {
        st.bind(1, statement_id);
    }
    ContractTerms terms;
    while (st.executeStep()) {
        const std::string kind = text_of(st.getColumn(0));
        std::string name = text_of(st.getColumn(1));
        const std::string value = text_of(st.getColumn(2));
        if (kind == AMOUNT) {
            terms.amount = std::stoll(value);
        } else if (kind == ADVANCE) {
            terms.advance_recovery = decimal_of(value);
        } else if (kind == COEFFICIENT) {
            terms.coefficients.push_back({std::move(name), decimal_of(value)});
        } else if (kind == ADDITION) {
            terms.additions.push_back({std::move(name), decimal_of(value)});
        } else if (kind == DEDUCTION) {
            terms.deductions.push_back({std::move(name), decimal_of(value)});
        }
    }
    return terms;
}

// Only inserts, so rows the statement already has remain. It runs on the caller's connection and
// opens no transaction.
void write_statement_terms(sql::Database& db, std::int64_t statement_id,
                           const ContractTerms& terms) {
    sql::Statement insert(db,
                          "INSERT INTO statement_terms (statement_id, kind, position, name, "
                          "value) VALUES (?, ?, ?, ?, ?)");
    for (const TermRow& row : rows_of(terms)) {
        // One prepared statement serves all rows; it must be reset before it is bound and run
        // again.
        insert.reset();
        insert.bind(1, statement_id);
        bind_text(insert, 2, row.kind);
        insert.bind(3, row.position);
        bind_text(insert, 4, row.name);
        bind_text(insert, 5, row.value);
        insert.exec();
    }
}

}  // namespace statement_internal

ContractTerms Contract::get_terms() const {
    sql::Database db = connect();
    return statement_internal::read_terms(db, 0);
}

TermsResult Contract::set_terms(const Actor& actor, const TermsChange& change) const {
    sql::Database db = connect();
    // Both locks come before the read below. Otherwise two administrators saving at once could
    // start from the same terms, and the later rewrite would undo the earlier one.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    tx.lock_table_for_writing("contract_terms");
    // The level as stored now, not as it was at login.
    sql::Statement level(db, "SELECT user_level, is_active FROM users WHERE id = ?");
    level.bind(1, actor.id);
    // An unknown user, another level and an inactive account get the same refusal, returned before
    // anything is written.
    if (!level.executeStep() || level.getColumn(0).getInt64() != ADMINISTRATOR ||
        level.getColumn(1).getInt64() == 0) {
        return {false, {Reason::administrator_only, std::nullopt, 0, 0, {}}};
    }
    ContractTerms terms = statement_internal::read_terms(db, 0);
    // Absent fields keep their stored value. A given 0 is different: it sets the amount to zero,
    // and rows_of then writes no row for it.
    if (change.amount) {
        terms.amount = *change.amount;
    }
    if (change.advance_recovery) {
        terms.advance_recovery = *change.advance_recovery;
    }
    apply(terms.coefficients, change.coefficients);
    apply(terms.additions, change.additions);
    apply(terms.deductions, change.deductions);
    // Emptying and refilling the table covers removals and renumbering alike; the transaction
    // keeps the empty table from being seen by others.
    db.exec("DELETE FROM contract_terms");
    sql::Statement insert(db,
                          "INSERT INTO contract_terms (kind, position, name, value) "
                          "VALUES (?, ?, ?, ?)");
    for (const TermRow& row : rows_of(terms)) {
        insert.reset();
        bind_text(insert, 1, row.kind);
        insert.bind(2, row.position);
        bind_text(insert, 3, row.name);
        bind_text(insert, 4, row.value);
        insert.exec();
    }
    tx.commit();
    return {true, {Reason::terms_saved, std::nullopt, 0, 0, {}}};
}

}  // namespace database
