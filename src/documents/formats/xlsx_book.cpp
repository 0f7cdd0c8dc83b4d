/*
 * Builds a report workbook through libxlsxwriter and turns the library's error codes into
 * exceptions. The constructor opens the book, its first sheet and the shared formats; cell calls
 * then go to the current sheet, which adding another sheet replaces. The workbook owns its sheets
 * and formats, so their pointers are valid only until the book is saved or destroyed. Saving comes
 * last and gives up the book, leaving the destructor nothing to free.
 */
#include "documents/formats/xlsx_book.hpp"

#include "documents/formats/xml_text.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace report_generator::detail {

namespace {
// The cell's reading order in the format record: 1 left to right, 2 right to left.
constexpr uint8_t RIGHT_TO_LEFT = 2;
}  // namespace

// Both colours are set to the same value, so the fill looks the same whichever of the two is used
// to paint it.
void solid_fill(lxw_format* fmt, lxw_color_t rgb) {
    format_set_pattern(fmt, LXW_PATTERN_SOLID);
    format_set_fg_color(fmt, rgb);
    format_set_bg_color(fmt, rgb);
}

XlsxBook::XlsxBook(const std::filesystem::path& file_path, const std::string& sheet_title)
    : path_(file_path) {
    // Constant memory: each row goes to a temporary file as soon as the next
    // one starts, so rows must be written in order (the writers do).
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(file_path.string().c_str(), &options);
    if (!book_)
        throw std::runtime_error("cannot create the workbook: " + file_path.string());
    sheet_ = workbook_add_worksheet(book_, sheet_title.c_str());
    if (!sheet_)
        throw std::runtime_error("cannot add the worksheet " + sheet_title);
    // A Persian workbook opens right to left: column A at the right.
    worksheet_right_to_left(sheet_);

    title = sentence(14, true);
    range = sentence(11);
    header = sentence(10, true);
    format_set_font_color(header, 0xFFFFFF);
    // Vertical and horizontal alignment are stored separately, so this adds to the horizontal
    // centring from format() and does not replace it.
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
    solid_fill(header, 0x2C3E50);
    body = format(9);
    format_set_align(body, LXW_ALIGN_VERTICAL_CENTER);
    total = sentence(10, true);
}

// The formats belong to the workbook, not to a sheet, so the same ones serve here. Row numbers
// start again from 0, and text(), number(), merged() and widths() no longer reach the previous
// sheet.
void XlsxBook::add_sheet(const std::string& sheet_title) {
    sheet_ = workbook_add_worksheet(book_, sheet_title.c_str());
    if (!sheet_)
        throw std::runtime_error("cannot add the worksheet " + sheet_title);
    worksheet_right_to_left(sheet_);
}

XlsxBook::~XlsxBook() {
    // A book that was not saved is freed without writing a file.
    if (book_)
        lxw_workbook_free(book_);
}

// Each call adds another format to the workbook, so create one per style and reuse it, not one per
// cell. The pointer is owned by the book and must not be freed by the caller.
lxw_format* XlsxBook::format(double size, bool bold) {
    lxw_format* fmt = workbook_add_format(book_);
    format_set_font_name(fmt, "Arial");
    format_set_font_size(fmt, size);
    if (bold)
        format_set_bold(fmt);
    format_set_align(fmt, LXW_ALIGN_CENTER);
    return fmt;
}

lxw_format* XlsxBook::sentence(double size, bool bold) {
    lxw_format* fmt = format(size, bold);
    format_set_reading_order(fmt, RIGHT_TO_LEFT);
    return fmt;
}

// Every cell, merge and width call passes its result through here, so a rejected write stops the
// report instead of leaving a gap in it.
void XlsxBook::check(lxw_error err, const char* what) const {
    if (err != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(err));
}

void XlsxBook::text(int row, int col, std::string_view value, lxw_format* fmt) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(col);
    // An empty value becomes a blank cell that still carries fmt, so fills and alignment continue
    // across cells without text.
    if (value.empty())
        check(worksheet_write_blank(sheet_, r, c, fmt), "cannot write a cell");
    else
        check(worksheet_write_string(sheet_, r, c, documents_io::xlsx_text(value).c_str(), fmt),
              "cannot write a cell");
}

void XlsxBook::number(int row, int col, double value, lxw_format* fmt) {
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 value, fmt),
          "cannot write a cell");
}

void XlsxBook::merged(int row, int first_col, int last_col, const std::string& value,
                      lxw_format* fmt) {
    const auto r = static_cast<lxw_row_t>(row);
    // The range stays within one row, which fits the row-by-row writing. The library refuses to
    // merge a single cell, so last_col must be greater than first_col or this throws.
    check(worksheet_merge_range(sheet_, r, static_cast<lxw_col_t>(first_col), r,
                                static_cast<lxw_col_t>(last_col),
                                documents_io::xlsx_text(value).c_str(), fmt),
          "cannot merge cells");
}

void XlsxBook::widths(const std::vector<double>& widths) {
    lxw_col_t col = 0;
    for (double w : widths) {
        // Each width applies to one column and sets no default format: {12, 30} makes A 12 and B
        // 30 wide.
        check(worksheet_set_column(sheet_, col, col, w, nullptr), "cannot set a column width");
        ++col;
    }
}

void XlsxBook::save() {
    // Cleared first so that a value left by an earlier call is not reported below as the reason
    // for this failure.
    errno = 0;
    lxw_workbook* book = book_;
    // Cleared before the close, so that the destructor does not free the book a second time when
    // the throw below unwinds.
    book_ = nullptr;  // workbook_close frees the book whatever happens
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        std::string message = lxw_strerror(err);
        if (errno != 0)
            message += std::string(" (") + std::strerror(errno) + ")";
        throw std::runtime_error(message + ": " + path_.string());
    }
}

}  // namespace report_generator::detail
