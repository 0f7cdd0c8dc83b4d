#include "documents/reports/table_xlsx.hpp"

#include <map>

namespace report_generator::detail {

namespace {
int last_col(const ReportTable& table) { return static_cast<int>(table.columns.size()) - 1; }
}  // namespace

void set_widths(XlsxBook& book, const ReportTable& table) {
    std::vector<double> widths;
    for (const Column& c : table.columns)
        widths.push_back(c.xlsx_width);
    book.widths(widths);
}

void write_title_and_range(XlsxBook& book, const ReportTable& table) {
    book.merged(0, 0, last_col(table), table.xlsx_title, book.title);
    book.merged(1, 0, last_col(table), xlsx_range_row(table), book.range);
}

void write_headers(XlsxBook& book, int row, const ReportTable& table) {
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        book.text(row, static_cast<int>(c), table.columns[c].xlsx_header, book.header);
}

std::vector<lxw_format*> figure_formats(XlsxBook& book, const ReportTable& table) {
    std::map<std::string, lxw_format*> made;
    std::vector<lxw_format*> formats;
    for (const Column& c : table.columns) {
        if (c.xlsx_number_format.empty()) {
            formats.push_back(book.body);
            continue;
        }
        lxw_format*& fmt = made[c.xlsx_number_format];
        if (!fmt) {
            fmt = book.format(9);
            format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER);
            format_set_num_format(fmt, c.xlsx_number_format.c_str());
        }
        formats.push_back(fmt);
    }
    return formats;
}

void write_cells(XlsxBook& book, int row, const std::vector<Cell>& cells,
                 const std::vector<lxw_format*>& figure_formats) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const int col = static_cast<int>(c);
        if (cells[c].number)
            book.number(row, col, *cells[c].number, figure_formats.at(c));
        else
            book.text(row, col, cells[c].text, book.body);
    }
}

}  // namespace report_generator::detail
