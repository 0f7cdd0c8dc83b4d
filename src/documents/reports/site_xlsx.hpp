#pragma once
// The parts the two site workbooks share: one right-to-left sheet on which
// titled tables follow each other down the rows, as in the PDFs.

#include "documents/reports/site_tables.hpp"
#include "documents/formats/xlsx_book.hpp"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace report_generator::detail {

class SiteSheet {
public:
    // Printed on A4 portrait, the whole width on one page, the project's
    // name (when there is one) at the top of every page.
    SiteSheet(const std::filesystem::path& file_path, const std::string& sheet_title,
              std::initializer_list<double> widths, const std::string& project_name);

    XlsxBook& book() { return book_; }
    lxw_worksheet* sheet() const { return book_.sheet(); }
    int last_col() const { return last_col_; }

    // Every format reads right to left.
    lxw_format* title = nullptr;     // 14 bold, centred
    lxw_format* subtitle = nullptr;  // 11, centred
    lxw_format* section = nullptr;   // 12 bold, dark blue, at the right
    lxw_format* line = nullptr;      // 10, at the right, wrapped
    lxw_format* header = nullptr;
    lxw_format* body = nullptr;
    lxw_format* total = nullptr;
    lxw_format* quantity = nullptr;  // the body's, "#,##0.00"

    // A text over the whole width of the sheet; returns the next row.
    int line_across(int row, const std::string& text, lxw_format* fmt);
    // The table's title, header and rows (or its empty text), then a blank
    // row; returns the row after it.
    int table(int row, const site::Table& table);
    void save() { book_.save(); }

private:
    // Gives the row the height of its longest wrapped text.
    void fit_height(int row, const std::vector<std::string>& texts, double line_points);

    XlsxBook book_;
    std::vector<double> widths_;
    int last_col_ = 0;
};

}  // namespace report_generator::detail
