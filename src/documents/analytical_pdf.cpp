// The analytical report as PDF (landscape).
#include "documents/report_generator.hpp"

#include "app/core/config.hpp"
#include "documents/number_text.hpp"
#include "documents/pdf_document.hpp"
#include "documents/persian_text.hpp"

namespace report_generator {

// Collects all table rows first, then writes the page from top to bottom: title, period, optional
// summary, table, time of creation. The grand total in the table is summed here from the rows,
// while the summary line prints the figures of `summary`, so the two come from separate sources.
void generate_analytical_pdf(const std::vector<database::AnalyticalRow>& reports,
                             const std::optional<database::AnalyticalSummary>& summary,
                             std::string_view start_date, std::string_view end_date,
                             const std::filesystem::path& file_path, std::string_view area) {
    using namespace detail;
    font_setup();

    TableLayout layout;
    // Widths, header names and the cells of each row below are matched by position; a new column
    // has to be added to all of them.
    layout.widths = {40, 100, 250, 80, 80, 100};
    layout.header = {"ردیف", "ناحیه", "شرح کار", "واحد", "تعداد ثبت", "مقدار کل"};
    layout.header_style = header_style();
    layout.cell_style = cell_style(8);

    const QColor light(0xEC, 0xF0, 0xF1);
    std::vector<TableRow> rows;
    // One more than the reports, for the total row.
    rows.reserve(reports.size() + 1);
    double total = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const database::AnalyticalRow& r = reports[i];
        total += r.total_quantity;
        // A missing area and an empty one get the same label; the optional is tested before it is
        // read.
        const std::string area_text = r.area && !r.area->empty() ? *r.area : "بدون ناحیه";
        rows.push_back({{std::to_string(i + 1), area_text, r.description1, r.unit,
                         std::to_string(r.report_count), number_text::thousands(r.total_quantity)},
                        i % 2 == 0 ? light : QColor(Qt::white)});
    }
    // Six cells like the others, with the label under the unit column and the sum under the last.
    // With no reports this is the only row and shows a total of zero.
    rows.push_back({{"", "", "", "جمع کل:", "", number_text::thousands(total)}, light});

    std::string title = "گزارش تحلیلی پروژه - جمع‌بندی شرح کار";
    if (!area.empty()) title += " (ناحیه: " + std::string(area) + ")";

    PdfDocument doc(file_path, QPageLayout::Landscape);
    doc.paragraph(title, custom_title());
    doc.paragraph("بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date), custom_normal());
    if (summary) {
        // total_quantity is optional within the summary too, and counts as 0 when absent.
        doc.paragraph("📊 تعداد آیتم‌ها: " + ltr_isolate(std::to_string(summary->total_items)) +
                          " | جمع کل مقدار: " + ltr_isolate(number_text::thousands(summary->total_quantity.value_or(0))) +
                          " | تعداد نواحی: " + ltr_isolate(std::to_string(summary->total_areas)),
                      custom_normal());
    }
    doc.space(14.4);
    doc.table(layout, rows);
    doc.space(36);
    doc.paragraph("تولید شده در: " + ltr_isolate(config::now_timestamp()), custom_normal());
    doc.finish();
}

}  // namespace report_generator
