#pragma once
// The parts the two site PDFs share: a titled table set right to left (the
// first column at the page's right edge), and the section heading.

#include "documents/formats/pdf_document.hpp"
#include "documents/reports/site_tables.hpp"

namespace report_generator::detail {

TextStyle section_style();

// The table's title, then the table, or the table's empty text when it has
// no rows.
void print_site_table(PdfDocument& doc, const site::Table& table);

}  // namespace report_generator::detail
