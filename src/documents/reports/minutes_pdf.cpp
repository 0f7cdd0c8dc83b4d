// The minutes as an A4 PDF: the header lines, the merged lines with their
// totals (and each unit's, when there are several) and the signature blocks,
// as in the DOCX.

#include "documents/formats/pdf_document.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/minutes_layout.hpp"
#include "documents/reports/sign_off_blocks.hpp"

#include <numeric>

namespace meeting_generator {

namespace {

namespace rg = report_generator::detail;

// The DOCX's proportions over the 515-point frame: "ردیف" first, at the right.
const std::vector<double> PROPORTIONS = {0.5, 3.0, 1.2, 1.2, 1.2, 0.8, 1.2, 1.5};
// The same grey as layout::TOTALS_FILL, which the workbook uses. Change both together to keep the
// documents alike.
const QColor TOTALS(0xE8, 0xE8, 0xE8);
const QColor STRIPE(0xF4, 0xF6, 0xF7);

using Cells = std::array<std::string, 8>;

// Table columns are given from left to right, so reversing the cells puts the row number at the
// right edge. Widths, headers and the `whole` flags are reversed in table_layout for the same
// reason, and all four must keep the same order.
std::vector<std::string> right_to_left(const Cells& cells) {
    return {cells.rbegin(), cells.rend()};
}

rg::TableLayout table_layout(double frame) {
    rg::TableLayout layout;
    // The initial value must be 0.0: std::accumulate sums in its type, and an int 0 would cut off
    // the fractions.
    const double sum = std::accumulate(PROPORTIONS.begin(), PROPORTIONS.end(), 0.0);
    // Scales the proportions so that the widths add up to the frame. They sum to 10.6, so in a
    // 515-point frame the description gets 515 * 3.0 / 10.6, about 145.8 points.
    for (auto p = PROPORTIONS.rbegin(); p != PROPORTIONS.rend(); ++p)
        layout.widths.push_back(frame * *p / sum);
    for (auto h = layout::COLUMN_HEADERS.rbegin(); h != layout::COLUMN_HEADERS.rend(); ++h)
        layout.header.emplace_back(*h);
    // The row number and the three quantities stay on one line.
    const std::vector<bool> whole = {true, false, true, true, true, false, false, false};
    layout.whole.assign(whole.rbegin(), whole.rend());
    layout.header_style = rg::header_style();
    layout.cell_style = rg::cell_style(8.5);
    layout.padding_v = 4;
    return layout;
}

void print_lines(rg::PdfDocument& doc, const minutes::MergedMinutes& merged) {
    doc.begin_table(table_layout(doc.frame_width()));
    // Counts only the merged lines: the first is white, the second striped, and so on. The totals
    // rows have their own colour and leave it alone.
    std::size_t plain = 0;
    for (const minutes::MeetingLine& line : merged.lines)
        doc.table_row(right_to_left({std::to_string(line.number), line.description,
                                     minutes::quantity_text(line.previous_quantity),
                                     minutes::quantity_text(line.period_quantity),
                                     minutes::quantity_text(line.total_quantity), line.unit,
                                     line.contract_no, ""}),
                      plain++ % 2 == 0 ? QColor(Qt::white) : STRIPE);
    // total_text prints a zero as "0.00", whereas quantity_text in the lines above prints "0".
    doc.table_row(right_to_left({"", std::string(layout::TOTAL_LABEL),
                                 layout::total_text(merged.previous_total),
                                 layout::total_text(merged.period_total),
                                 layout::total_text(merged.grand_total), "", "", ""}),
                  TOTALS);
    // Quantities of different units add up to no meaningful figure: each
    // unit's own totals follow.
    if (merged.unit_totals.size() > 1)
        for (const minutes::UnitTotal& unit : merged.unit_totals)
            doc.table_row(
                right_to_left({"", std::string(layout::UNIT_TOTAL_LABEL),
                               layout::total_text(unit.previous_quantity),
                               layout::total_text(unit.period_quantity),
                               layout::total_text(unit.total_quantity), unit.unit, "", ""}),
                TOTALS);
}

// The blocks to sign by hand, side by side, the contractor's at the right.
void print_signatures(rg::PdfDocument& doc, const minutes::MeetingReportData& data) {
    const std::vector<minutes::SignatureBlock> blocks = minutes::signature_blocks(data);
    rg::TableLayout layout;
    std::vector<std::vector<std::string>> lines;
    // Walks the blocks backwards because columns run from left to right: the contractor, first in
    // the list, lands in the last column at the right.
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        lines.push_back(minutes::signature_lines(*b));
        // The first line of each block, who signs, becomes the column's header, so the row loop
        // below starts at 1.
        layout.header.push_back(lines.back().front());
        // Equal shares of the frame: three blocks in 515 points get about 171.7 points each.
        layout.widths.push_back(doc.frame_width() / static_cast<double>(blocks.size()));
        layout.whole.push_back(false);
    }
    layout.header_style = rg::header_style();
    layout.cell_style = rg::cell_style(9);
    layout.cell_style.alignment = Qt::AlignRight;
    layout.padding_v = 8;
    layout.padding_h = 6;
    doc.keep(150);
    doc.space(10);
    doc.begin_table(layout);
    // Turns the blocks, held as columns, into table rows. The count comes from the first block and
    // `block[i]` is unchecked, so there must be at least one block and each must have as many
    // lines as the first. signature_lines keeps an empty line for a missing organisation, so the
    // rows stay aligned.
    for (std::size_t i = 1; i < lines.front().size(); ++i) {
        std::vector<std::string> row;
        for (const auto& block : lines)
            row.push_back(block[i]);
        doc.table_row(row, Qt::white);
    }
}

// Lays the document out in reading order, since each call adds below the previous one. `sign_off`
// matters twice: it marks the document before any content is added, and it decides which blocks
// close it.
void write_minutes(const minutes::MeetingReportData& data, const std::filesystem::path& path,
                   const std::optional<database::PrintedSignOff>& sign_off) {
    rg::PdfDocument doc(path, QPageLayout::Portrait);
    if (sign_off)
        rg::mark_signed(doc, *sign_off);
    rg::TextStyle title = rg::custom_title();
    title.space_after = 8;
    doc.paragraph(std::string(layout::TITLE), title);
    rg::TextStyle centred = rg::custom_normal();
    centred.alignment = Qt::AlignHCenter;
    centred.space_after = 2;
    std::string pieces;
    for (const std::string& piece : layout::header_pieces(data))
        pieces += (pieces.empty() ? "" : std::string(layout::PIECE_GAP)) + piece;
    doc.paragraph(pieces, centred);
    for (const std::string& line : minutes::header_lines(data))
        doc.paragraph(line, centred);
    doc.space(10);
    print_lines(doc, minutes::merge_meeting_values(data.previous_values, data.period_values));
    // A recorded sign-off takes the place of the blocks to be signed by hand; the two are not
    // printed together.
    if (sign_off)
        rg::print_sign_off_blocks(doc, *sign_off);
    else
        print_signatures(doc, data);
    doc.finish();
}

}  // namespace

void generate_meeting_pdf(const minutes::MeetingReportData& data,
                          const std::filesystem::path& file_path,
                          const std::optional<database::PrintedSignOff>& sign_off) {
    // Runs before write_minutes creates the document, so the fonts are set up by the time text is
    // laid out.
    report_generator::font_setup();
    // The lambda captures by reference, so `data` and `sign_off` have to outlive the call. The
    // document is drawn into the path handed over, not into `file_path`.
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_minutes(data, temporary, sign_off);
    });
}

}  // namespace meeting_generator
