#pragma once
// The price-list workbook (فهرست بها): its first sheet, headers in row 1,
// then one item a row: A the item number (kept exactly as typed), B the
// description, C the unit, D the unit rate in whole Rials, E the chapter
// (optional).

#include "store/statement_records.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace price_list_reader {

struct ReadList {
    database::PriceList list;
    // One message a bad row, with its row number: a missing item number, a
    // rate that is not a whole number of at least 0, an item number given
    // twice. A list with any of them is not to be imported.
    std::vector<std::string> problems;
};

// Reads the workbook at `file` as the list `name`. Throws
// excel_importer::ReadError when the workbook cannot be read or holds no row.
ReadList read_price_list(const std::filesystem::path& file, const std::string& name);

}  // namespace price_list_reader
