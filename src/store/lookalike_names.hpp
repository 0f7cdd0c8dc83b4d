#pragma once
// Names that read as one: an area, trade, company, machine or material typed
// on another keyboard (ي/ی, ك/ک), with other digits, or with a ZWNJ or a
// space more or less, is the name already stored (text_match::name_key).
// Such a lookalike is refused in the transaction that would store it, with
// the stored name given back so the window can offer it.

#include "store/outcome_records.hpp"
#include "store/sql_backend.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database::internal {

// The first of `names` that reads as `name` without being written alike;
// nothing when there is none (also when `name` itself is among them).
std::optional<std::string> lookalike_of(const std::vector<std::string>& names,
                                        std::string_view name);

// The same against the stored areas; read inside the caller's transaction.
std::optional<std::string> area_lookalike(sql::Database& db, std::string_view area);

// The refusal of a name that reads as a stored one: `reason` (one of the
// *_reads_as_stored) with both names.
Notice lookalike_notice(Reason reason, std::string_view typed, std::string_view stored);

}  // namespace database::internal
