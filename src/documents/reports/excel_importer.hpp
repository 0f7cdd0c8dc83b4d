#pragma once
// The catalogue workbook: reading its active sheet into items, and writing
// the sample workbook.

#include "store/records.hpp"
#include "store/site_diary_records.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace excel_importer {

// Carries the user-facing message of a failed read.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the workbook at `file_path` (EXCEL_PATH when absent). Returns a
// non-empty list in row order or throws ReadError with the message to show.
// An unusable contract quantity (column H) is reported on standard output
// with its row number and read as unknown.
std::vector<database::ProjectItem> read_excel(
    const std::optional<std::filesystem::path>& file_path = std::nullopt);

// The optional sheets "Trades", "Equipment" and "Materials" of the
// catalogue workbook: the names of column A from row 2 on, in order. A
// missing sheet gives nothing; a workbook without them reads as before.
using SiteListSheets = database::SiteListNames;
SiteListSheets read_site_lists(
    const std::optional<std::filesystem::path>& file_path = std::nullopt);

// A quantity typed in a cell: digits of any script, "." or "٫" as the
// decimal point, "," or "٬" between thousands. Nothing when it is no number.
std::optional<double> read_quantity(std::string_view text);

// Writes the sample workbook at EXCEL_PATH; never fails outward (a failure
// is reported on standard output).
void create_sample_excel();

}  // namespace excel_importer
