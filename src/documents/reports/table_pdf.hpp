#pragma once
// A report's table description laid out as a PDF table.

#include "documents/formats/pdf_document.hpp"
#include "documents/reports/report_table.hpp"

namespace report_generator::detail {

// The columns' widths, whole-number flags and headers, in the header style;
// the caller sets the cell style.
TableLayout table_layout(const ReportTable& table);

// The PDF texts of a row's cells, moved into `texts` (kept from row to row).
void cell_texts(std::vector<Cell>&& cells, std::vector<std::string>& texts);

}  // namespace report_generator::detail
