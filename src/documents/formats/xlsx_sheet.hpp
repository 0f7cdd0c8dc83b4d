#pragma once
// The stored values of the active sheet of an XLSX workbook, as cell texts.

#include "documents/formats/xlsx_package.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace xlsx {

inline constexpr std::uint32_t MAX_ROWS = 1048576;
inline constexpr std::uint32_t MAX_COLUMNS = 16384;
// Columns A to H are the only ones whose values are kept; A to G must be
// present, H (the contract quantity) is optional.
inline constexpr std::size_t KEPT_COLUMNS = 8;
inline constexpr std::size_t REQUIRED_COLUMNS = 7;

using RowTexts = std::array<std::string, KEPT_COLUMNS>;

struct SheetTexts {
    // Rows from 2 on that hold a non-empty text in A to H, by row number.
    // An empty string is an empty cell.
    std::map<std::uint32_t, RowTexts> rows;
    // Columns of the used range: the highest column of any cell element.
    std::uint32_t width = 0;
    // Kept cells that held the number zero, which reads as empty: by row
    // number, bit i for column i + 1. A reader may warn about them.
    std::map<std::uint32_t, std::uint8_t> numeric_zeros;
};

// Reads the active sheet of the workbook at `file`, within `limits`. Throws
// FormatError with the reason when the workbook cannot be read.
SheetTexts read_active_sheet(const std::filesystem::path& file, const Limits& limits = {});
// The same for the sheet called `name` (the active one when empty); nothing
// when the workbook has no sheet of that name.
std::optional<SheetTexts> read_sheet(const std::filesystem::path& file, std::string_view name,
                                     const Limits& limits = {});

// A cell value as text: trimmed of Unicode white space at both ends; empty for
// "no value". Exposed for tests.
std::string trim_white_space(std::string_view text);
// Whole numbers without a decimal point, others as the shortest text that
// reads back as the same value; zero gives the empty text.
std::string number_text(double value);

}  // namespace xlsx
