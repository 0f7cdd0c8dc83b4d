// The analytical report as an XLSX workbook.
#include "documents/reports/report_generator.hpp"

#include "documents/formats/number_text.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/formats/xlsx_book.hpp"

namespace report_generator {

namespace {

void write_analytical(const AnalyticalSource& reports,
                      const std::optional<database::AnalyticalSummary>& summary,
                      std::string_view start_date, std::string_view end_date,
                      const std::filesystem::path& file_path, std::string_view area,
                      const WriteProgress& progress) {
    detail::XlsxBook book(file_path, "گزارش تحلیلی");
    book.widths({6, 18, 35, 14, 12, 16});

    std::string title = "گزارش تحلیلی پروژه - جمع‌بندی شرح کار";
    if (!area.empty())
        title += " (ناحیه: " + std::string(area) + ")";
    book.merged(0, 0, 5, title, book.title);
    book.merged(1, 0, 5, "بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date),
                book.range);
    int row = 2;
    if (summary) {
        book.merged(row, 0, 5,
                    "تعداد آیتم‌ها: " +
                        ltr_isolate(std::to_string(summary->total_items)) + " | جمع کل مقدار: " +
                        ltr_isolate(number_text::thousands(summary->total_quantity.value_or(0))) +
                        " | تعداد نواحی: " + ltr_isolate(std::to_string(summary->total_areas)),
                    book.sentence(10));
        ++row;
    }

    const char* headers[] = {"ردیف", "ناحیه", "شرح کار", "واحد", "تعداد ثبت", "مقدار کل"};
    for (int c = 0; c < 6; ++c)
        book.text(row, c, headers[c], book.header);
    ++row;

    // The totals row's formats are made before the first data row: the
    // workbook's formats are all known before any row is written.
    lxw_format* fill = book.format(10);
    detail::solid_fill(fill, 0xECF0F1);
    lxw_format* total_fill = book.sentence(10, true);
    detail::solid_fill(total_fill, 0xECF0F1);

    double total = 0;
    std::int64_t count = 0;
    reports.each([&](const database::AnalyticalRow& r) {
        total += r.total_quantity;
        ++count;
        book.number(row, 0, static_cast<double>(count), book.body);
        book.text(row, 1, r.area && !r.area->empty() ? *r.area : "بدون ناحیه", book.body);
        book.text(row, 2, r.description1, book.body);
        book.text(row, 3, r.unit, book.body);
        book.number(row, 4, static_cast<double>(r.report_count), book.body);
        book.number(row, 5, r.total_quantity, book.body);
        ++row;
        progress.row_done(count, reports.total);
    });

    for (int c : {0, 1, 2, 4})
        book.text(row, c, "", fill);
    book.text(row, 3, "جمع کل:", total_fill);
    book.number(row, 5, total, total_fill);
    book.save();
    progress.finished(count, reports.total);
}

}  // namespace

void generate_analytical_excel(const AnalyticalSource& reports,
                               const std::optional<database::AnalyticalSummary>& summary,
                               std::string_view start_date, std::string_view end_date,
                               const std::filesystem::path& file_path, std::string_view area,
                               const WriteProgress& progress) {
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_analytical(reports, summary, start_date, end_date, temporary, area, progress);
    });
}

void generate_analytical_excel(const std::vector<database::AnalyticalRow>& reports,
                               const std::optional<database::AnalyticalSummary>& summary,
                               std::string_view start_date, std::string_view end_date,
                               const std::filesystem::path& file_path, std::string_view area) {
    generate_analytical_excel(AnalyticalSource::of(reports), summary, start_date, end_date,
                              file_path, area);
}

}  // namespace report_generator
