/*
 * Turns a catalogue workbook into project items and lists of names, and writes a sample workbook
 * with the same seven leading columns. read_excel() checks the path, has the active sheet read as
 * texts and hands them to items_from_sheet(), which fills gaps, skips rows without column D and
 * lets contract_quantity() judge column H. A FormatError from the reader or from the row checks
 * reaches the caller as ReadError with a Persian prefix. create_sample_excel() goes the other way
 * and prints its failures instead of throwing them.
 */
#include "documents/reports/excel_importer.hpp"

#include "app/core/config.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/formats/xlsx_package.hpp"
#include "documents/formats/xlsx_sheet.hpp"

#include <xlsxwriter.h>

#include <QLocale>
#include <QString>

#include <array>
#include <cmath>
#include <iostream>
#include <utility>

namespace excel_importer {

namespace fs = std::filesystem;

namespace {

const char* const READ_FAILED = "❌ خطا در خواندن فایل اکسل: ";
const char* const NO_DATA = "❌ هیچ داده‌ای در فایل اکسل یافت نشد!";

// What an empty cell of columns A to G becomes; D empty skips the row.
const std::array<const char*, 7> COLUMN_DEFAULTS = {
    "بدون دسته", "بدون زیردسته", "بدون زیردسته 2", "", "", "عدد", "بدون قرارداد"};

// Paths as UTF-8, for messages and for libxlsxwriter, on every platform.
std::string utf8(const fs::path& path) {
    // u8string() yields char8_t, which does not convert to std::string by itself, so the bytes are
    // copied one for one.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Column H, "مقدار قرارداد": blank is unknown; a text that is no number, a
// negative number or zero (typed as a number or as a text) is reported and
// counts as unknown.
std::optional<double> contract_quantity(const std::string& cell, std::uint32_t row,
                                        bool numeric_zero) {
    // Tested before the blank check, so that a zero typed as a number is reported whatever text
    // the cell carries; hence the message prints a literal 0.
    if (numeric_zero) {
        std::cout << "⚠️ خطا در سطر " << row
                  << ": مقدار قرارداد 0 صفر است و نامعلوم گرفته شد\n";
        return std::nullopt;
    }
    if (cell.empty()) {
        return std::nullopt;
    }
    // A cell of spaces only is not empty, so it gets past the blank check, fails here and is
    // reported, while a truly blank cell stays silent.
    const std::optional<double> value = read_quantity(cell);
    if (!value) {
        std::cout << "⚠️ خطا در سطر " << row << ": مقدار قرارداد «" << cell
                  << "» عدد نیست و نامعلوم گرفته شد\n";
        return std::nullopt;
    }
    // Negative and zero are told apart only for the message. A typed "-0" is not below zero and
    // falls to the next test.
    if (*value < 0) {
        std::cout << "⚠️ خطا در سطر " << row << ": مقدار قرارداد " << cell
                  << " منفی است و نامعلوم گرفته شد\n";
        return std::nullopt;
    }
    if (*value == 0) {
        std::cout << "⚠️ خطا در سطر " << row << ": مقدار قرارداد " << cell
                  << " صفر است و نامعلوم گرفته شد\n";
        return std::nullopt;
    }
    return value;
}

// Each row's mask has one bit for a column, counted from A as bit 0, so H is bit 7 (value 128). A
// row without an entry has no such zero.
bool zero_in_column_h(const xlsx::SheetTexts& sheet, std::uint32_t row) {
    const auto it = sheet.numeric_zeros.find(row);
    return it != sheet.numeric_zeros.end() && (it->second & (1u << 7)) != 0;
}

// Takes the sheet as an rvalue because the cell texts are moved out of it into the items; the
// caller must not use the sheet afterwards.
std::vector<database::ProjectItem> items_from_sheet(xlsx::SheetTexts&& sheet) {
    std::vector<database::ProjectItem> items;
    items.reserve(sheet.rows.size());
    for (auto& [row, cells] : sheet.rows) {
        // The width is the whole sheet's, so a narrow sheet fails at its first row. Being inside
        // the loop, the test leaves a sheet without rows to the "no data" message below.
        if (sheet.width < xlsx::REQUIRED_COLUMNS) {
            throw xlsx::FormatError("row " + std::to_string(row) + " has " +
                                    std::to_string(sheet.width) +
                                    " columns; seven columns (A to G) are needed");
        }
        if (cells[3].empty()) {
            continue;
        }
        std::array<std::string, 7> f;
        for (std::size_t i = 0; i < f.size(); ++i) {
            // A blank column E has an empty default and so stays blank, while a blank A or F
            // receives its placeholder text.
            f[i] = cells[i].empty() ? std::string(COLUMN_DEFAULTS[i]) : std::move(cells[i]);
        }
        // The values follow the member order of ProjectItem. cells[7] is still intact here, since
        // the loop above moved only the cells 0 to 6.
        items.push_back({std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]),
                         std::move(f[4]), std::move(f[5]), std::move(f[6]),
                         contract_quantity(cells[7], row, zero_in_column_h(sheet, row))});
    }
    // Reached when the sheet has no rows or each one lacked column D; this keeps the promise that
    // a returned list is not empty.
    if (items.empty()) {
        throw xlsx::FormatError(NO_DATA);
    }
    return items;
}

}  // namespace

// "۱٬۲۳۴٫۵" becomes "1234.5" and reads as 1234.5. Thousands separators are dropped wherever they
// stand, so "1,5" reads as 15 and not as one and a half.
std::optional<double> read_quantity(std::string_view text) {
    // Typed quantities come in Persian or Arabic-Indic digits as often as in
    // ASCII ones, with "٫" or "." for the decimal point and "," or "٬"
    // between thousands; QString knows every script's digit values.
    QString ascii;
    for (const QChar c :
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed()) {
        if (c.isDigit()) {
            ascii += QChar(u'0' + c.digitValue());
        } else if (c == u'٫') {
            ascii += u'.';
        } else if (c == u',' || c == u'٬') {
            continue;
        } else if (c == u'−') {
            ascii += u'-';
        } else {
            // Anything else is kept, so that a text such as "12 m" fails in the conversion instead
            // of passing as 12.
            ascii += c;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(ascii, &ok);
    // The finite test turns away texts such as "inf" or "nan", which the conversion may accept as
    // numbers.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<database::ProjectItem> read_excel(const std::optional<fs::path>& file_path) {
    const fs::path path = file_path ? *file_path : config::paths().EXCEL_PATH;
    // With an error code these checks do not throw; a path that cannot be examined counts as not
    // found.
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        throw ReadError("❌ فایل اکسل در مسیر " + utf8(path) + " پیدا نشد!");
    }
    if (fs::is_directory(path, ec)) {
        throw ReadError(READ_FAILED + utf8(path) + " is a folder, not a workbook file");
    }
    try {
        return items_from_sheet(xlsx::read_active_sheet(path));
    } catch (const xlsx::FormatError& e) {
        throw ReadError(READ_FAILED + std::string(e.what()));
    } catch (const std::bad_alloc&) {
        // Turned into ReadError as well, so that a workbook too large for memory reaches the user
        // as an ordinary failed read.
        throw ReadError(READ_FAILED + std::string("not enough memory to read the workbook"));
    }
}

// Each list is read on its own: a missing sheet gives nullopt, whereas a sheet that is there but
// has no names gives an empty list. Blank cells in column A are passed over, and duplicates are
// kept.
SiteListSheets read_site_lists(const std::optional<fs::path>& file_path) {
    const fs::path path = file_path ? *file_path : config::paths().EXCEL_PATH;
    const auto names = [&](const char* sheet_name) -> std::optional<std::vector<std::string>> {
        std::optional<xlsx::SheetTexts> sheet = xlsx::read_sheet(path, sheet_name);
        if (!sheet) {
            return std::nullopt;
        }
        std::vector<std::string> list;
        for (const auto& [row, cells] : sheet->rows) {
            if (!cells[0].empty()) {
                list.push_back(cells[0]);
            }
        }
        return list;
    };
    try {
        // The order of the three calls must match the members of SiteListNames, which are filled
        // by position.
        return {names("Trades"), names("Equipment"), names("Materials")};
    } catch (const xlsx::FormatError& e) {
        throw ReadError(READ_FAILED + std::string(e.what()));
    }
}

// The headings go into row 0 and the ten samples below them. No column H is written, so the
// contract quantities of the sample read as unknown.
void create_sample_excel() {
    static const std::array<const char*, 7> headers = {
        "Main", "Submain1", "Submain2", "Description1", "Description2", "Unit", "Contract_No"};
    static const std::array<std::array<const char*, 7>, 10> rows = {{
        {"فونداسیون", "آرماتور", "میلگرد اصلی", "میلگرد φ16", "آرماتور اصلی", "کیلوگرم", "CON-001"},
        {"فونداسیون", "آرماتور", "میلگرد اصلی", "میلگرد φ18", "آرماتور فرعی", "کیلوگرم", "CON-001"},
        {"فونداسیون", "آرماتور", "خاموت", "میلگرد φ10", "خاموت اصلی", "کیلوگرم", "CON-002"},
        {"فونداسیون", "بتن", "بتن مگر", "بتن C20", "بتن مگر", "متر مکعب", "CON-003"},
        {"فونداسیون", "بتن", "بتن اصلی", "بتن C30", "بتن سازه", "متر مکعب", "CON-004"},
        {"اسکلت", "ستون", "ستون طبقه 1", "ستون W14", "ستون فلزی", "عدد", "CON-005"},
        {"اسکلت", "ستون", "ستون طبقه 2", "ستون W12", "ستون فلزی", "عدد", "CON-005"},
        {"اسکلت", "تیر", "تیر اصلی", "تیر IPE18", "تیر فلزی", "متر", "CON-006"},
        {"اسکلت", "تیر", "تیر فرعی", "تیر IPE14", "تیر فلزی", "متر", "CON-006"},
        {"سقف", "دال", "دال بتنی", "دال به ضخامت 20 سانتی", "دال بتنی", "متر مربع", "CON-007"},
    }};
    try {
        const config::Paths& paths = config::paths();
        fs::create_directories(paths.EXCEL_DIR);
        // Through a temporary, as every document: a new file is the owner's alone.
        documents_io::write_replacing(paths.EXCEL_PATH, [&](const fs::path& temporary) {
            lxw_workbook* workbook = workbook_new(utf8(temporary).c_str());
            if (workbook == nullptr) {
                throw std::runtime_error("the workbook cannot be created");
            }
            lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Project Items");
            // A sheet that could not be added becomes an error code instead of an immediate throw,
            // so that control still reaches workbook_close(), which frees the workbook.
            lxw_error error = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
            for (lxw_col_t col = 0; col < headers.size() && error == LXW_NO_ERROR; ++col) {
                error = worksheet_write_string(sheet, 0, col, headers[col], nullptr);
            }
            for (lxw_row_t row = 0; row < rows.size() && error == LXW_NO_ERROR; ++row) {
                for (lxw_col_t col = 0; col < headers.size() && error == LXW_NO_ERROR; ++col) {
                    error = worksheet_write_string(sheet, row + 1, col, rows[row][col], nullptr);
                }
            }
            // Closing writes the file and frees the workbook, also after a failure.
            const lxw_error close_error = workbook_close(workbook);
            // The first error is the one reported; a failure on closing counts only when the
            // writing itself went well.
            if (error == LXW_NO_ERROR) {
                error = close_error;
            }
            if (error != LXW_NO_ERROR) {
                throw std::runtime_error(lxw_strerror(error));
            }
        });
    } catch (const std::exception& e) {
        std::cout << "❌ خطا در ایجاد فایل اکسل نمونه: " << e.what() << std::endl;
    }
}

}  // namespace excel_importer
