#pragma once
// The filters of the windows compare texts as the clerk reads them: an area
// or group typed on an Arabic keyboard (ي, ك), with or without a ZWNJ, or with
// Persian digits, is the same area or group. The stored rows keep their
// spelling; a filter asks for every stored spelling that reads the same.

#include "store/sql_backend.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace database::internal {

// The distinct values of `column` (one of area, main, submain1, submain2) in
// daily_reports that fold to the same text as `value` (text_match::fold);
// `value` itself always among them, first.
std::vector<std::string> stored_spellings(sql::Database& db, std::string_view column,
                                          std::string_view value);

// "column IN (?, ?, ...)" with one parameter per spelling.
std::string in_clause(std::string_view column, std::size_t count);

}  // namespace database::internal
