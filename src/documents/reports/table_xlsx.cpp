/*
 * Turns a table description into worksheet content: column widths, merged title lines, headers,
 * cells, print settings and a SUMIF formula. Columns are matched by position throughout, so entry
 * c of a row belongs to column c of the table and takes format c. The formats come from
 * figure_formats() and are handed back to write_cells() for each row, which keeps the number of
 * workbook formats independent of the number of rows.
 */
#include "documents/reports/table_xlsx.hpp"

#include "documents/formats/xml_text.hpp"

#include <map>
#include <numeric>

namespace report_generator::detail {

namespace {
int last_col(const ReportTable& table) { return static_cast<int>(table.columns.size()) - 1; }

// The widest table, in characters, that prints on a portrait A4 page at
// 85% or more: about 93 characters fit at full size within its margins.
constexpr double PORTRAIT_CHARACTERS = 110;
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
    // Columns that share a number format share one workbook format, so three columns with the same
    // format string add a single entry.
    std::map<std::string, lxw_format*> made;
    std::vector<lxw_format*> formats;
    for (const Column& c : table.columns) {
        if (c.xlsx_number_format.empty()) {
            formats.push_back(book.body);
            continue;
        }
        // A reference into the map: a new key starts as null, and the assignment below fills the
        // slot for later columns.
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
        // The optional decides, not the text: a figure of 0 is still written as a number. at()
        // throws if a figure stands beyond the last column that has a format.
        if (cells[c].number)
            book.number(row, col, *cells[c].number, figure_formats.at(c));
        else
            book.text(row, col, cells[c].text, book.body);
    }
}

SheetPrint print_setup(const ReportTable& table, int header_row) {
    const double width =
        std::accumulate(table.columns.begin(), table.columns.end(), 0.0,
                        [](double sum, const Column& c) { return sum + c.xlsx_width; });
    SheetPrint print;
    // Strictly greater, so a table of exactly 110 characters stays portrait.
    print.landscape = width > PORTRAIT_CHARACTERS;
    print.first_repeated = print.last_repeated = header_row;
    print.project_name = table.project_name;
    return print;
}

// Each column is a single letter, which limits the formula to columns A to Z.
std::string sumif_formula(char criteria_col, char sum_col, int first_row, int last_row,
                          std::string_view value) {
    // "=" first makes the criterion an equality whatever the value starts
    // with; "~" escapes the wildcards "*", "?" and itself.
    std::string criterion = "=";
    for (char c : documents_io::xml_text(value)) {
        if (c == '*' || c == '?' || c == '~')
            criterion += '~';
        // A quote is doubled because the criterion sits inside a quoted formula string. For
        // example a*"b becomes =a~*""b here.
        criterion += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    const auto range = [&](char col) {
        return std::string(1, col) + std::to_string(first_row) + ":" + col +
               std::to_string(last_row);
    };
    return "=SUMIF(" + range(criteria_col) + ",\"" + criterion + "\"," + range(sum_col) + ")";
}

}  // namespace report_generator::detail
