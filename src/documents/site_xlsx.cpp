/*
 * Builds a right-to-left sheet from blocks stacked downwards. The constructor makes the shared
 * formats once, before any row is written, and the writing methods only pick among them. Each
 * writing method takes the row to start on and returns the next row to use, so the caller passes
 * the row from call to call.
 */
#include "documents/site_xlsx.hpp"

namespace report_generator::detail {

namespace {

// Changes the format it is given and returns the same pointer, so it can wrap the call that makes
// the format.
lxw_format* framed(lxw_format* fmt) {
    format_set_border(fmt, LXW_BORDER_THIN);
    format_set_border_color(fmt, 0xBDC3C7);
    format_set_text_wrap(fmt);
    format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER);
    return fmt;
}

}  // namespace

SiteSheet::SiteSheet(const std::filesystem::path& file_path, const std::string& sheet_title,
                     std::initializer_list<double> widths)
    : book_(file_path, sheet_title), last_col_(static_cast<int>(widths.size()) - 1) {
    worksheet_right_to_left(book_.sheet());
    book_.widths(widths);
    section = book_.format(12, true);
    format_set_font_color(section, 0x2C3E50);
    format_set_align(section, LXW_ALIGN_RIGHT);
    line = book_.format(10);
    format_set_align(line, LXW_ALIGN_RIGHT);
    format_set_text_wrap(line);
    header = framed(book_.format(10, true));
    format_set_font_color(header, 0xFFFFFF);
    solid_fill(header, 0x2C3E50);
    body = framed(book_.format(9));
    total = framed(book_.format(9, true));
    solid_fill(total, 0xD6EAF8);
}

int SiteSheet::line_across(int row, const std::string& text, lxw_format* fmt) {
    book_.merged(row, 0, last_col_, text, fmt);
    return row + 1;
}

// One blank row is left after the table. A title on row 5 with three rows puts the headers on 6
// and the rows on 7 to 9, and returns 11; without rows the empty text stands on 6 and 8 is
// returned.
int SiteSheet::table(int row, const site::Table& t) {
    row = line_across(row, t.title, section);
    if (t.rows.empty()) {
        row = line_across(row, t.empty_text, line);
        return row + 1;
    }
    for (std::size_t c = 0; c < t.headers.size(); ++c) book_.text(row, static_cast<int>(c), t.headers[c], header);
    ++row;
    for (const site::Row& r : t.rows) {
        lxw_format* fmt = r.total ? total : body;
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            const site::Cell& cell = r.cells[c];
            if (cell.number)
                book_.number(row, static_cast<int>(c), *cell.number, fmt);
            else
                book_.text(row, static_cast<int>(c), cell.text, fmt);
        }
        ++row;
    }
    return row + 1;
}

}  // namespace report_generator::detail
