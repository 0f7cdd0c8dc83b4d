// The analytical report as PDF (landscape).
#include "documents/reports/report_generator.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/analytical_table.hpp"
#include "documents/reports/table_pdf.hpp"

namespace report_generator {

namespace {

// Draws the report from top to bottom in one pass over the source. The totals are summed from the
// rows as they stream past, not taken from `summary`, which only feeds the optional line above the
// table.
void write_analytical(const AnalyticalSource& reports,
                      const std::optional<database::AnalyticalSummary>& summary,
                      std::string_view start_date, std::string_view end_date,
                      const std::filesystem::path& file_path, std::string_view area,
                      const WriteProgress& progress, std::string_view project_name) {
    using namespace detail;
    const ReportTable table = analytical::table(start_date, end_date, area, project_name);
    TableLayout layout = table_layout(table);
    // Replaces the cell style that table_layout chose, so it has to come before begin_table
    // receives the layout.
    layout.cell_style = cell_style(8);

    PdfDocument doc(file_path, QPageLayout::Landscape);
    doc.paragraph(table.pdf_title, custom_title());
    if (!table.project_line.empty())
        doc.paragraph(table.project_line, custom_normal());
    doc.paragraph(table.range_line, custom_normal());
    if (summary)
        doc.paragraph(analytical::PDF_SUMMARY_MARK + analytical::summary_line(*summary),
                      custom_normal());
    doc.space(14.4);
    doc.begin_table(layout);

    const QColor light(0xEC, 0xF0, 0xF1), white(Qt::white);
    std::vector<std::string> texts;
    double total = 0;
    std::int64_t count = 0;
    analytical::UnitTotals units;
    reports.each([&](const database::AnalyticalRow& r) {
        total += r.total_quantity;
        units.add(r);
        // `count` still holds the rows drawn before this one, so the first row is numbered 0 + 1 =
        // 1. `texts` is one buffer filled anew for each row.
        cell_texts(analytical::cells(r, count + 1), texts);
        // Uses the count before its increment: rows 1, 3, 5 are light and rows 2, 4 white.
        doc.table_row(texts, count % 2 == 0 ? light : white);
        ++count;
        progress.row_done(count, reports.total);
    });
    // Drawn even when the source gave no rows, with a total of 0.
    cell_texts(analytical::total_cells(total), texts);
    doc.table_row(texts, light);
    // With a single unit its row would only repeat the total. With 5 in one unit and 3 in another,
    // the total row shows 8 and two rows below it show 5 and 3.
    if (units.mixed()) {
        for (const auto& [unit, sum] : units.units) {
            cell_texts(analytical::unit_total_cells(unit, sum), texts);
            doc.table_row(texts, light);
        }
    }

    doc.space(36);
    doc.paragraph("تولید شده در: " + ltr_isolate(date_utils::jalali_now()), custom_normal());
    // Throws when writing failed, so completion is reported only after the file has been closed.
    doc.finish();
    progress.finished(count, reports.total);
}

}  // namespace

void generate_analytical_pdf(const AnalyticalSource& reports,
                             const std::optional<database::AnalyticalSummary>& summary,
                             std::string_view start_date, std::string_view end_date,
                             const std::filesystem::path& file_path, std::string_view area,
                             const WriteProgress& progress, std::string_view project_name) {
    font_setup();
    // The document is written under a temporary path and moved onto `file_path` only once
    // write_analytical returns; an exception on the way leaves an existing report as it was.
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_analytical(reports, summary, start_date, end_date, temporary, area, progress,
                         project_name);
    });
}

// For rows already in memory: wraps them as a source and leaves the progress and the project name
// at their defaults.
void generate_analytical_pdf(const std::vector<database::AnalyticalRow>& reports,
                             const std::optional<database::AnalyticalSummary>& summary,
                             std::string_view start_date, std::string_view end_date,
                             const std::filesystem::path& file_path, std::string_view area) {
    generate_analytical_pdf(AnalyticalSource::of(reports), summary, start_date, end_date, file_path,
                            area);
}

}  // namespace report_generator
