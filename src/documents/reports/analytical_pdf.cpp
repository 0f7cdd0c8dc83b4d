// The analytical report as PDF (landscape).
#include "documents/reports/report_generator.hpp"

#include "app/core/config.hpp"
#include "documents/formats/number_text.hpp"
#include "documents/formats/pdf_document.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"

namespace report_generator {

namespace {

void write_analytical(const AnalyticalSource& reports,
                      const std::optional<database::AnalyticalSummary>& summary,
                      std::string_view start_date, std::string_view end_date,
                      const std::filesystem::path& file_path, std::string_view area,
                      const WriteProgress& progress) {
    using namespace detail;
    TableLayout layout;
    layout.widths = {40, 100, 250, 80, 80, 100};
    layout.whole = {true, false, false, false, true, true};
    layout.header = {"ردیف", "ناحیه", "شرح کار", "واحد", "تعداد ثبت", "مقدار کل"};
    layout.header_style = header_style();
    layout.cell_style = cell_style(8);

    std::string title = "گزارش تحلیلی پروژه - جمع‌بندی شرح کار";
    if (!area.empty())
        title += " (ناحیه: " + std::string(area) + ")";

    PdfDocument doc(file_path, QPageLayout::Landscape);
    doc.paragraph(title, custom_title());
    doc.paragraph("بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date),
                  custom_normal());
    if (summary) {
        doc.paragraph("📊 تعداد آیتم‌ها: " +
                          ltr_isolate(std::to_string(summary->total_items)) + " | جمع کل مقدار: " +
                          ltr_isolate(number_text::thousands(summary->total_quantity.value_or(0))) +
                          " | تعداد نواحی: " + ltr_isolate(std::to_string(summary->total_areas)),
                      custom_normal());
    }
    doc.space(14.4);
    doc.begin_table(layout);

    const QColor light(0xEC, 0xF0, 0xF1), white(Qt::white);
    std::vector<std::string> cells(6);
    double total = 0;
    std::int64_t count = 0;
    reports.each([&](const database::AnalyticalRow& r) {
        total += r.total_quantity;
        cells[0] = std::to_string(count + 1);
        cells[1] = r.area && !r.area->empty() ? *r.area : "بدون ناحیه";
        cells[2] = r.description1;
        cells[3] = r.unit;
        cells[4] = std::to_string(r.report_count);
        cells[5] = number_text::thousands(r.total_quantity);
        doc.table_row(cells, count % 2 == 0 ? light : white);
        ++count;
        progress.row_done(count, reports.total);
    });
    doc.table_row({"", "", "", "جمع کل:", "", number_text::thousands(total)}, light);

    doc.space(36);
    doc.paragraph("تولید شده در: " + ltr_isolate(config::now_timestamp()), custom_normal());
    doc.finish();
    progress.finished(count, reports.total);
}

}  // namespace

void generate_analytical_pdf(const AnalyticalSource& reports,
                             const std::optional<database::AnalyticalSummary>& summary,
                             std::string_view start_date, std::string_view end_date,
                             const std::filesystem::path& file_path, std::string_view area,
                             const WriteProgress& progress) {
    font_setup();
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_analytical(reports, summary, start_date, end_date, temporary, area, progress);
    });
}

void generate_analytical_pdf(const std::vector<database::AnalyticalRow>& reports,
                             const std::optional<database::AnalyticalSummary>& summary,
                             std::string_view start_date, std::string_view end_date,
                             const std::filesystem::path& file_path, std::string_view area) {
    generate_analytical_pdf(AnalyticalSource::of(reports), summary, start_date, end_date, file_path,
                            area);
}

}  // namespace report_generator
