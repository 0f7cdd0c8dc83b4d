/*
 * Turns a report's column descriptions into the parallel per-column lists that a PDF table is laid
 * out from, and strips rows of cells down to their texts.
 */
#include "documents/reports/table_pdf.hpp"

namespace report_generator::detail {

TableLayout table_layout(const ReportTable& table) {
    TableLayout layout;
    for (const Column& c : table.columns) {
        layout.widths.push_back(c.pdf_width);
        layout.whole.push_back(c.pdf_whole);
        layout.header.push_back(c.pdf_header);
    }
    layout.header_style = header_style();
    return layout;
}

void cell_texts(std::vector<Cell>&& cells, std::vector<std::string>& texts) {
    // Also shrinks the reused list, so a shorter row keeps no texts of the row before.
    texts.resize(cells.size());
    for (std::size_t c = 0; c < cells.size(); ++c)
        texts[c] = std::move(cells[c].text);
}

}  // namespace report_generator::detail
