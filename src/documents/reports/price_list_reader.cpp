/*
 * Turns the active sheet of a workbook into a price list, checking the rows one by one. A file
 * that cannot be read ends the call with a ReadError, while a bad row adds a message to `problems`
 * and the loop goes on, so one pass gathers the faults of the whole sheet. Rows that pass are
 * moved out of the sheet into the list, in the order the sheet gives them.
 */
#include "documents/reports/price_list_reader.hpp"

#include "documents/formats/xlsx_sheet.hpp"
#include "documents/reports/excel_importer.hpp"

#include <QString>

#include <limits>
#include <map>
#include <optional>

namespace price_list_reader {

namespace fs = std::filesystem;

namespace {

std::string row_text(std::uint32_t row) { return "❌ خطا در سطر " + std::to_string(row) + ": "; }

// A whole number of at least 0 in any script's digits, thousands separators
// allowed; nothing otherwise.
std::optional<std::int64_t> whole_rate(const std::string& text) {
    std::int64_t value = 0;
    bool digits = false;
    for (const QChar c : QString::fromStdString(text).trimmed()) {
        // Separators are skipped wherever they stand, so "1,250" gives 1250; a text of separators
        // alone ends with `digits` false and gives nothing.
        if (c == u',' || c == u'٬') {
            continue;
        }
        if (!c.isDigit()) {
            return std::nullopt;
        }
        // Checked before the multiplication, because signed overflow is undefined: up to this
        // bound, value * 10 + 9 still fits.
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) {
            return std::nullopt;
        }
        value = value * 10 + c.digitValue();
        digits = true;
    }
    if (!digits) {
        return std::nullopt;
    }
    return value;
}

// Each row has a bit mask, bit n for column n, so `column` must stay below the width of unsigned.
bool numeric_zero(const xlsx::SheetTexts& sheet, std::uint32_t row, unsigned column) {
    const auto it = sheet.numeric_zeros.find(row);
    return it != sheet.numeric_zeros.end() && (it->second & (1u << column)) != 0;
}

}  // namespace

ReadList read_price_list(const fs::path& file, const std::string& name) {
    xlsx::SheetTexts sheet;
    try {
        // With an error_code the check returns false instead of throwing a filesystem_error, which
        // the catch below would not turn into a ReadError.
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            throw xlsx::FormatError(file.string() + " is not a workbook file");
        }
        sheet = xlsx::read_active_sheet(file);
    } catch (const xlsx::FormatError& e) {
        throw excel_importer::ReadError("❌ خطا در خواندن فهرست بها: " + std::string(e.what()));
    }
    ReadList read;
    read.list.name = name;
    std::map<std::string, std::uint32_t> first_row;
    for (auto& [row, cells] : sheet.rows) {
        std::string& number = cells[0];
        if (number.empty()) {
            read.problems.push_back(row_text(row) + "شماره ردیف ندارد");
            continue;
        }
        // Column D can have empty text and still hold a numeric zero, which counts as rate 0; a
        // truly blank cell goes to whole_rate and is reported.
        std::optional<std::int64_t> rate = cells[3].empty() && numeric_zero(sheet, row, 3)
                                               ? std::optional<std::int64_t>(0)
                                               : whole_rate(cells[3]);
        if (!rate) {
            read.problems.push_back(row_text(row) + "بهای واحد «" + cells[3] +
                                    "» عدد صحیح صفر یا بزرگ‌تر نیست");
            continue;
        }
        // Numbers are compared as exact text, so "1" and "01" differ. A row refused above has not
        // claimed its number.
        const auto [seen, added] = first_row.emplace(number, row);
        if (!added) {
            read.problems.push_back(row_text(row) + "شماره ردیف " + number + " تکراری است (سطر " +
                                    std::to_string(seen->second) + ")");
            continue;
        }
        // `number` can be moved from here because the map made its own copy as the key.
        read.list.items.push_back({std::move(number), std::move(cells[1]), std::move(cells[2]),
                                   *rate, std::move(cells[4]), row});
    }
    // With problems present the list is returned even without items, so that the caller can show
    // them.
    if (read.list.items.empty() && read.problems.empty()) {
        throw excel_importer::ReadError("❌ هیچ ردیفی در فهرست بها یافت نشد!");
    }
    return read;
}

}  // namespace price_list_reader
