#pragma once
// The catalogue workbook: reading its active sheet into items, and writing
// the sample workbook.

#include "store/records.hpp"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

namespace excel_importer {

// Carries the user-facing message of a failed read.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the workbook at `file_path` (EXCEL_PATH when absent). Returns a
// non-empty list in row order or throws ReadError with the message to show.
std::vector<database::ProjectItem> read_excel(
    const std::optional<std::filesystem::path>& file_path = std::nullopt);

// Writes the sample workbook at EXCEL_PATH; never fails outward (a failure
// is reported on standard output).
void create_sample_excel();

}  // namespace excel_importer
