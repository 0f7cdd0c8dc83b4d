#pragma once
// A libxlsxwriter workbook with the shared styles of the report workbooks,
// its sheet laid out right to left.
// Every text goes in as a string cell; the file is written by save(). The
// book keeps only the current row in memory, so cells are written row after
// row, each row left to right.

#include <xlsxwriter.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace report_generator::detail {

class XlsxBook {
public:
    XlsxBook(const std::filesystem::path& file_path, const std::string& sheet_title);
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    lxw_worksheet* sheet() const { return sheet_; }
    // Adds a sheet after the others, also right to left; the cells written
    // next go to it.
    void add_sheet(const std::string& sheet_title);
    lxw_workbook* workbook() const { return book_; }
    // A format in Arial of `size` points, centred horizontally. Its reading
    // order is the context's: each cell takes the direction of its first
    // strong letter, as a line of data should.
    lxw_format* format(double size, bool bold = false);
    // The same for a Persian sentence: the cell reads right to left as a
    // whole, so that numbers and Latin words inside it keep their place.
    lxw_format* sentence(double size, bool bold = false);

    lxw_format* title = nullptr;   // 14 bold, right to left
    lxw_format* range = nullptr;   // 11, right to left
    lxw_format* header = nullptr;  // 10 bold white on 2c3e50, centred both ways, right to left
    lxw_format* body = nullptr;    // 9, centred both ways
    lxw_format* total = nullptr;   // 10 bold, right to left

    void text(int row, int col, std::string_view value, lxw_format* fmt);
    void number(int row, int col, double value, lxw_format* fmt);
    void merged(int row, int first_col, int last_col, const std::string& value, lxw_format* fmt);
    void widths(const std::vector<double>& widths);  // characters, from column A
    // Writes the workbook to its file; throws std::runtime_error on failure.
    void save();

private:
    void check(lxw_error err, const char* what) const;

    std::filesystem::path path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

// The fill of a solid pattern with foreground and background `rgb`.
void solid_fill(lxw_format* fmt, lxw_color_t rgb);

}  // namespace report_generator::detail
