// The date-range report as PDF.
#include "documents/reports/report_generator.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/date_range_table.hpp"
#include "documents/reports/table_pdf.hpp"

namespace report_generator {

namespace {

// Prints the date-range report as a PDF: title, optional project line, range line, the table of
// rows, the summary and the time of printing. generate_pdf_report runs write_report on a temporary
// path through write_replacing. Rows are pulled one at a time from the source, while a running
// Totals supplies their numbers and shading and, once the source is exhausted, the summary. The
// summary therefore cannot be printed above the table without reading the rows twice.
void write_report(const ReportSource& reports, std::string_view start_date,
                  std::string_view end_date, const std::filesystem::path& file_path,
                  std::string_view area, const WriteProgress& progress,
                  std::string_view project_name) {
    using namespace detail;
    const ReportTable table = date_range::table(start_date, end_date, area, project_name);
    TableLayout layout = table_layout(table);
    layout.cell_style = cell_style(7);
    layout.header_padding_v = 8;

    PdfDocument doc(file_path, QPageLayout::Portrait);
    doc.paragraph(table.pdf_title, custom_title());
    if (!table.project_line.empty())
        doc.paragraph(table.project_line, custom_normal());
    doc.paragraph(table.range_line, custom_normal());
    doc.space(14.4);
    doc.begin_table(layout);

    const QColor light(0xEC, 0xF0, 0xF1), white(Qt::white);
    std::vector<std::string> texts;
    date_range::Totals totals;
    reports.each([&](const database::ReportRow& r) {
        // The count is read before totals.add and reported after it, so the order matters. For the
        // first row it is 0: the row is numbered 1 and shaded light, then row_done reports 1.
        cell_texts(date_range::cells(r, totals.count + 1), texts);
        doc.table_row(texts, totals.count % 2 == 0 ? light : white);
        totals.add(r);
        progress.row_done(totals.count, reports.total);
    });

    doc.space(21.6);
    for (const std::string& line : date_range::pdf_summary(totals))
        doc.paragraph(line, custom_normal());
    doc.space(36);
    doc.paragraph("تولید شده در: " + ltr_isolate(date_utils::jalali_now()), custom_normal());
    doc.finish();
    progress.finished(totals.count, reports.total);
}

}  // namespace

void generate_pdf_report(const ReportSource& reports, std::string_view start_date,
                         std::string_view end_date, const std::filesystem::path& file_path,
                         std::string_view area, const WriteProgress& progress,
                         std::string_view project_name) {
    font_setup();
    // The document is a local of write_report, so it is already destroyed when the callback
    // returns and the temporary file takes the target's place.
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_report(reports, start_date, end_date, temporary, area, progress, project_name);
    });
}

void generate_pdf_report(const std::vector<database::ReportRow>& reports,
                         std::string_view start_date, std::string_view end_date,
                         const std::filesystem::path& file_path, std::string_view area) {
    // The list form reports no progress and prints no project line, as both arguments keep their
    // empty defaults.
    generate_pdf_report(ReportSource::of(reports), start_date, end_date, file_path, area);
}

}  // namespace report_generator
