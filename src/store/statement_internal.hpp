#pragma once
// The statement's reads on the caller's connection, inside its transaction;
// not part of the store's interface.

#include "store/sql_backend.hpp"
#include "store/statement_records.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace database::statement_internal {

std::vector<PriceList> read_lists(sql::Database& db);
// The contract's terms (statement_id 0) or those a statement was drawn with.
ContractTerms read_terms(sql::Database& db, std::int64_t statement_id);
// Writes the terms as those of the statement (replacing none).
void write_statement_terms(sql::Database& db, std::int64_t statement_id,
                           const ContractTerms& terms);

}  // namespace database::statement_internal
