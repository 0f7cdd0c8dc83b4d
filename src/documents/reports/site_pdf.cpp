/*
 * Prints a site table right to left by mirroring its columns: column c of the table goes to
 * position columns - 1 - c. Widths, headers, whole flags and row cells are each mirrored
 * separately, so a change to one must be made to the others as well.
 */
#include "documents/reports/site_pdf.hpp"

#include <algorithm>

namespace report_generator::detail {

TextStyle section_style() { return {12, 18, Qt::AlignRight, QColor(0x2C, 0x3E, 0x50), 4}; }

void print_site_table(PdfDocument& doc, const site::Table& table) {
    // The heading with the table's header and first row, or with its empty text.
    doc.keep(70);
    doc.paragraph(table.title, section_style());
    if (table.rows.empty()) {
        doc.paragraph(table.empty_text, custom_normal());
        doc.space(8);
        return;
    }
    TableLayout layout;
    layout.widths.assign(table.pdf_widths.rbegin(), table.pdf_widths.rend());
    layout.header.assign(table.headers.rbegin(), table.headers.rend());
    // Columns that hold figures only are set whole on one line.
    const std::size_t columns = table.headers.size();
    // Each column starts as whole, and one non-empty text cell clears it; empty cells are ignored,
    // so gaps among figures do no harm. With three columns, a text in column 0 clears whole[2].
    // The scan has to end before begin_table() takes the layout.
    layout.whole.assign(columns, true);
    for (const site::Row& row : table.rows)
        for (std::size_t c = 0; c < columns && c < row.cells.size(); ++c)
            if (!row.cells[c].number && !row.cells[c].text.empty())
                layout.whole[columns - 1 - c] = false;
    layout.header_style = header_style();
    layout.cell_style = cell_style(8);

    const QColor light(0xEC, 0xF0, 0xF1), white(Qt::white), total(0xD6, 0xEA, 0xF8);
    doc.begin_table(layout);
    std::vector<std::string> cells(columns);
    std::size_t plain = 0;
    for (const site::Row& row : table.rows) {
        // Every slot is overwritten for each row, with an empty text where the row is short, so
        // nothing of the previous row stays behind.
        for (std::size_t c = 0; c < columns; ++c)
            cells[columns - 1 - c] = c < row.cells.size() ? row.cells[c].text : "";
        // Only ordinary rows advance the stripe: ordinary, total, ordinary gives light, total
        // colour, white.
        doc.table_row(cells, row.total ? total : plain++ % 2 == 0 ? light : white);
    }
    doc.space(12);
}

}  // namespace report_generator::detail
