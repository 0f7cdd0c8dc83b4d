// The minutes as a one-sheet XLSX workbook.
#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/minutes_layout.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/formats/xlsx_print.hpp"
#include "documents/formats/xml_text.hpp"

#include <xlsxwriter.h>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace meeting_generator {

namespace {

namespace fs = std::filesystem;

// Indexed by sheet column in fill_sheet, in libxlsxwriter's character-based width units. The order
// and the count of eight must stay in step with layout::COLUMN_HEADERS, the cell writes in
// fill_sheet and its merges over columns 0 to 7.
constexpr std::array<double, 8> COLUMN_WIDTHS = {5, 40, 15, 15, 15, 10, 18, 20};

// Excel accepts at most 31 characters here and none of the characters []:*?/\. For a name it
// refuses, workbook_add_worksheet returns null, which write_workbook turns into an exception.
constexpr const char* SHEET_NAME = "صورت جلسه";

enum class Align { none, horizontal, both };
// Whether a cell holds a Persian sentence, read right to left as a whole, or
// a value, read in the direction of its first strong letter.
enum class Reading { context, right_to_left };

// The cell's reading order in the format record.
constexpr uint8_t RIGHT_TO_LEFT = 2;

// Builds one format owned by the workbook: it stays valid until workbook_close and is not freed
// separately. `fill` is six hexadecimal digits without a '#', and an empty one leaves the cell
// unfilled. Cells share the returned pointer, so a later change to it affects every cell that uses
// it.
lxw_format* make_format(lxw_workbook* workbook, double size, bool bold, Align align,
                        std::string_view fill = {}, Reading reading = Reading::context) {
    lxw_format* format = workbook_add_format(workbook);
    if (reading == Reading::right_to_left)
        format_set_reading_order(format, RIGHT_TO_LEFT);
    format_set_font_name(format, std::string(layout::FONT).c_str());
    format_set_font_size(format, size);
    if (bold)
        format_set_bold(format);
    if (align != Align::none)
        format_set_align(format, LXW_ALIGN_CENTER);
    // Horizontal and vertical alignment are stored separately in the format, so this second call
    // adds to the centring above instead of replacing it.
    if (align == Align::both)
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (!fill.empty()) {
        // The text is read in base 16 as 0xRRGGBB: "D9D9D9" becomes 0xD9D9D9. std::stoul throws
        // when the text does not start with a hexadecimal digit.
        const auto colour = static_cast<lxw_color_t>(std::stoul(std::string(fill), nullptr, 16));
        format_set_pattern(format, LXW_PATTERN_SOLID);
        // Both colours get the same value, so the solid fill looks the same whichever of the two a
        // spreadsheet program paints.
        format_set_fg_color(format, colour);
        format_set_bg_color(format, colour);
    }
    return format;
}

// libxlsxwriter reports failures, such as a text over Excel's cell limit, only through return
// codes. Throwing here unwinds to write_workbook, which closes the workbook before passing the
// exception on.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}

// libxlsxwriter turns an empty string that comes with a format into a blank formatted cell. The
// empty cells of the table rely on this to get their alignment or fill.
void write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& text,
                lxw_format* format) {
    check(worksheet_write_string(sheet, row, col, documents_io::xlsx_text(text).c_str(), format));
}

// The columns of each signature block, the first at the right of the
// right-to-left sheet.
constexpr std::array<std::pair<lxw_col_t, lxw_col_t>, 3> SIGNATURE_COLUMNS = {
    {{0, 1}, {2, 4}, {5, 7}}};

// The signature blocks side by side from `first_row` down, one merged range
// per line of each block.
void write_signatures(lxw_workbook* workbook, lxw_worksheet* sheet, lxw_row_t first_row,
                      const std::vector<minutes::SignatureBlock>& blocks) {
    const auto rtl = Reading::right_to_left;
    lxw_format* role = make_format(workbook, 11, true, Align::horizontal, {}, rtl);
    lxw_format* line = make_format(workbook, 11, false, Align::horizontal, {}, rtl);
    // Bounded by both sizes, so SIGNATURE_COLUMNS is not read past its end if the number of blocks
    // changes.
    for (std::size_t b = 0; b < blocks.size() && b < SIGNATURE_COLUMNS.size(); ++b) {
        const auto [first, last] = SIGNATURE_COLUMNS[b];
        const std::vector<std::string> lines = minutes::signature_lines(blocks[b]);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto row = static_cast<lxw_row_t>(first_row + i);
            check(worksheet_merge_range(sheet, row, first, row, last,
                                        documents_io::xlsx_text(lines[i]).c_str(),
                                        i == 0 ? role : line));
        }
    }
}

// Fills the sheet from top to bottom: title in row 0, header pieces in row 1, header lines from
// row 2, then the column headers, merged lines, totals and signatures. Everything below row 2 is
// placed relative to `header_row` and `row`, because the number of header lines varies.
void fill_sheet(lxw_workbook* workbook, lxw_worksheet* sheet,
                const minutes::MeetingReportData& data) {
    const auto merged = minutes::merge_meeting_values(data.previous_values, data.period_values);

    const auto rtl = Reading::right_to_left;
    lxw_format* title = make_format(workbook, 16, true, Align::horizontal, {}, rtl);
    lxw_format* header_line = make_format(workbook, 11, false, Align::horizontal, {}, rtl);
    lxw_format* header = make_format(workbook, 11, true, Align::both, layout::HEADER_FILL, rtl);
    lxw_format* cell = make_format(workbook, 10, false, Align::both);
    // Separate from `cell` although it starts out identical: a number format set on `cell` would
    // also reach the row numbers and show 1 as "1.00".
    lxw_format* quantity = make_format(workbook, 10, false, Align::both);
    // The sections apply to positive, negative and zero values in turn: 1234.5 shows as "1,234.50"
    // and 0 as "0".
    format_set_num_format(quantity, layout::LINE_NUMBER_FORMAT);
    lxw_format* total_label =
        make_format(workbook, 11, true, Align::horizontal, layout::TOTALS_FILL, rtl);
    lxw_format* total_value =
        make_format(workbook, 10, false, Align::horizontal, layout::TOTALS_FILL);
    format_set_num_format(total_value, layout::TOTAL_NUMBER_FORMAT);
    lxw_format* total_text =
        make_format(workbook, 10, false, Align::horizontal, layout::TOTALS_FILL);
    lxw_format* total_empty = make_format(workbook, 10, false, Align::none, layout::TOTALS_FILL);

    for (lxw_col_t col = 0; col < static_cast<lxw_col_t>(COLUMN_WIDTHS.size()); ++col) {
        check(worksheet_set_column(sheet, col, col, COLUMN_WIDTHS[col], nullptr));
    }

    check(worksheet_merge_range(sheet, 0, 0, 0, 7, documents_io::xlsx_text(layout::TITLE).c_str(),
                                title));
    std::string pieces_line;
    for (const auto& piece : layout::header_pieces(data)) {
        // The gap goes in only once something has been written, so four pieces get three gaps and
        // none leads or trails.
        if (!pieces_line.empty())
            pieces_line += layout::PIECE_GAP;
        pieces_line += piece;
    }
    check(worksheet_merge_range(sheet, 1, 0, 1, 7, documents_io::xlsx_text(pieces_line).c_str(),
                                header_line));
    // The project, the cut-off date and the period, each on a line of its own.
    lxw_row_t header_row = 2;
    // Leaves `header_row` on the first free row: three lines fill rows 2 to 4 and put the column
    // headers in row 5.
    for (const std::string& line : minutes::header_lines(data)) {
        check(worksheet_merge_range(sheet, header_row, 0, header_row, 7,
                                    documents_io::xlsx_text(line).c_str(), header_line));
        ++header_row;
    }

    for (lxw_col_t col = 0; col < static_cast<lxw_col_t>(layout::COLUMN_HEADERS.size()); ++col) {
        write_text(sheet, header_row, col, std::string(layout::COLUMN_HEADERS[col]), header);
    }

    // Quantities are numbers, so that a spreadsheet adds them; their format
    // shows them as the document's texts read.
    lxw_row_t row = header_row + 1;
    for (const auto& line : merged.lines) {
        check(worksheet_write_number(sheet, row, 0, line.number, cell));
        write_text(sheet, row, 1, line.description, cell);
        // quantity_value stores 0 for a quantity that is not above zero, so -2.5 is written as 0
        // and shows "0".
        check(worksheet_write_number(sheet, row, 2, minutes::quantity_value(line.previous_quantity),
                                     quantity));
        check(worksheet_write_number(sheet, row, 3, minutes::quantity_value(line.period_quantity),
                                     quantity));
        check(worksheet_write_number(sheet, row, 4, minutes::quantity_value(line.total_quantity),
                                     quantity));
        write_text(sheet, row, 5, line.unit, cell);
        write_text(sheet, row, 6, line.contract_no, cell);
        write_text(sheet, row, 7, "", cell);
        ++row;
    }

    // Writes at the shared `row` and advances it, so the order of the calls is the order of the
    // rows. The totals are stored as they are, without quantity_value, and a zero shows as "0.00".
    const auto totals_row = [&](std::string_view label, double previous, double period,
                                double total, const std::string& unit) {
        write_text(sheet, row, 1, std::string(label), total_label);
        check(worksheet_write_number(sheet, row, 2, previous, total_value));
        check(worksheet_write_number(sheet, row, 3, period, total_value));
        check(worksheet_write_number(sheet, row, 4, total, total_value));
        write_text(sheet, row, 5, unit, unit.empty() ? total_empty : total_text);
        // These columns hold no total but are still written, so that the fill runs across the
        // whole row.
        for (lxw_col_t col : {0, 6, 7})
            write_text(sheet, row, col, "", total_empty);
        ++row;
    };
    totals_row(layout::TOTAL_LABEL, merged.previous_total, merged.period_total, merged.grand_total,
               {});
    // Quantities of different units add up to no meaningful figure: each
    // unit's own totals follow.
    if (merged.unit_totals.size() > 1) {
        // With two units the table ends in three totals rows: the overall one, then one for each
        // unit. With a single unit its row would only repeat the figures above.
        for (const minutes::UnitTotal& unit : merged.unit_totals)
            totals_row(layout::UNIT_TOTAL_LABEL, unit.previous_quantity, unit.period_quantity,
                       unit.total_quantity, unit.unit);
    }

    // One empty row, then who signs.
    write_signatures(workbook, sheet, row + 1, minutes::signature_blocks(data));

    report_generator::detail::SheetPrint print;
    print.landscape = true;
    // `header_row` still points at the column headers, since the lines and totals advanced `row`
    // instead. First and last are equal because the range is that one row.
    print.first_repeated = print.last_repeated = static_cast<int>(header_row);
    print.project_name = data.project.project_name;
    report_generator::detail::set_print(sheet, print);
}

// libxlsxwriter writes the finished file in workbook_close, so a path that cannot be written may
// only show up there. Every path after a successful workbook_new closes the workbook exactly once.
void write_workbook(const fs::path& file, const minutes::MeetingReportData& data) {
    lxw_workbook* workbook = workbook_new(documents_io::utf8(file).c_str());
    if (workbook == nullptr)
        throw std::runtime_error("cannot create the workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, SHEET_NAME);
    try {
        // Tested inside the try block so that a failure here also closes the workbook.
        if (sheet == nullptr)
            throw std::runtime_error("cannot add the worksheet");
        // A Persian form opens right to left: "ردیف" in column A at the right.
        worksheet_right_to_left(sheet);
        fill_sheet(workbook, sheet, data);
    } catch (...) {
        // Closing is the only way to free the workbook; its file is the
        // temporary one and is removed by the caller.
        workbook_close(workbook);
        throw;
    }
    // Stays outside the try block: if it were inside, the throw below would reach the handler and
    // close an already freed workbook a second time.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        throw std::runtime_error(lxw_strerror(error));
    }
}

}  // namespace

void generate_meeting_excel(const minutes::MeetingReportData& data, const fs::path& file_path) {
    // The workbook goes to the path that write_replacing hands over, not to `file_path` itself.
    // Exceptions from write_workbook leave through this call.
    documents_io::write_replacing(
        file_path, [&](const fs::path& temporary) { write_workbook(temporary, data); });
}

}  // namespace meeting_generator
