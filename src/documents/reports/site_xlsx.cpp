/*
 * Lays out one right-to-left worksheet for the site reports. The constructor sets up the page and
 * makes the shared formats once; the writers then fill the sheet downwards. line_across and table
 * take the row to start at and return the next free one, so the caller has to carry that row from
 * call to call.
 */
#include "documents/reports/site_xlsx.hpp"

#include "documents/formats/xlsx_print.hpp"

#include <QString>

#include <algorithm>
#include <cmath>

namespace report_generator::detail {

namespace {

lxw_format* right_to_left(lxw_format* fmt) {
    format_set_reading_order(fmt, 2);
    return fmt;
}

// Changes the format it is given and returns the same pointer, so each call needs a format of its
// own.
lxw_format* framed(lxw_format* fmt) {
    right_to_left(fmt);
    format_set_border(fmt, LXW_BORDER_THIN);
    format_set_border_color(fmt, 0xBDC3C7);
    format_set_text_wrap(fmt);
    format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER);
    return fmt;
}

}  // namespace

SiteSheet::SiteSheet(const std::filesystem::path& file_path, const std::string& sheet_title,
                     std::initializer_list<double> widths, const std::string& project_name)
    : book_(file_path, sheet_title),
      widths_(widths),
      last_col_(static_cast<int>(widths.size()) - 1) {
    worksheet_right_to_left(book_.sheet());
    SheetPrint print;
    print.project_name = project_name;
    set_print(book_.sheet(), print);
    // Set after set_print, so that these margins in inches have the last word.
    worksheet_set_margins(book_.sheet(), 0.4, 0.4, 0.5, 0.5);
    book_.widths(widths);
    title = right_to_left(book_.format(14, true));
    subtitle = right_to_left(book_.format(11));
    section = right_to_left(book_.format(12, true));
    format_set_font_color(section, 0x2C3E50);
    format_set_align(section, LXW_ALIGN_RIGHT);
    line = right_to_left(book_.format(10));
    format_set_align(line, LXW_ALIGN_RIGHT);
    format_set_text_wrap(line);
    header = framed(book_.format(10, true));
    format_set_font_color(header, 0xFFFFFF);
    solid_fill(header, 0x2C3E50);
    body = framed(book_.format(9));
    // Looks like body but shows two decimals, 1234.5 as 1,234.50.
    quantity = framed(book_.format(9));
    format_set_num_format(quantity, "#,##0.00");
    total = framed(book_.format(9, true));
    solid_fill(total, 0xD6EAF8);
}

int SiteSheet::line_across(int row, const std::string& text, lxw_format* fmt) {
    book_.merged(row, 0, last_col_, text, fmt);
    return row + 1;
}

void SiteSheet::fit_height(int row, const std::vector<std::string>& texts, double line_points) {
    // Rows written row by row keep the default height in some viewers, so a
    // text that wraps gets its lines' height here, from its length against
    // its column's width (about 1.3 characters of 9 points per unit of width).
    std::size_t lines = 1;
    for (std::size_t c = 0; c < texts.size() && c < widths_.size(); ++c) {
        // Counted as a QString, since Persian letters take two bytes each in UTF-8 and would
        // double the length. A 40-character text in a column of width 16 has 18.8 characters to a
        // line, so 3 lines; at 12 points each the row becomes 39 points high.
        const auto chars = static_cast<double>(QString::fromStdString(texts[c]).size());
        lines = std::max(lines, static_cast<std::size_t>(
                                    std::ceil(chars / std::max(1.0, widths_[c] * 1.3 - 2))));
    }
    if (lines > 1)
        worksheet_set_row(sheet(), static_cast<lxw_row_t>(row),
                          line_points * static_cast<double>(lines) + 3, nullptr);
}

// Leaves one blank row after the table, also when only the empty text is written.
int SiteSheet::table(int row, const site::Table& t) {
    row = line_across(row, t.title, section);
    if (t.rows.empty()) {
        row = line_across(row, t.empty_text, line);
        return row + 1;
    }
    fit_height(row, t.headers, 14);
    for (std::size_t c = 0; c < t.headers.size(); ++c)
        book_.text(row, static_cast<int>(c), t.headers[c], header);
    ++row;
    std::vector<std::string> texts;
    for (const site::Row& r : t.rows) {
        texts.clear();
        for (const Cell& cell : r.cells)
            texts.push_back(cell.text);
        fit_height(row, texts, 12);
        lxw_format* fmt = r.total ? total : body;
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            const Cell& cell = r.cells[c];
            // Numbers are written as numbers, so the sheet can calculate with them. A quantity in
            // a totals row keeps the total format, or it would lose its shading.
            if (cell.number)
                book_.number(row, static_cast<int>(c), *cell.number,
                             cell.quantity && !r.total ? quantity : fmt);
            else
                book_.text(row, static_cast<int>(c), cell.text, fmt);
        }
        ++row;
    }
    return row + 1;
}

}  // namespace report_generator::detail
