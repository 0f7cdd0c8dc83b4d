// The analytical report as an XLSX workbook.
#include "documents/report_generator.hpp"

#include "documents/number_text.hpp"
#include "documents/persian_text.hpp"
#include "documents/xlsx_book.hpp"

namespace report_generator {

// Fills the sheet downwards with zero-based row and column numbers: title in row 0, period in row
// 1, then whatever `row` has reached. The grand total is summed from the rows written, not taken
// from `summary`.
void generate_analytical_excel(const std::vector<database::AnalyticalRow>& reports,
                               const std::optional<database::AnalyticalSummary>& summary,
                               std::string_view start_date, std::string_view end_date,
                               const std::filesystem::path& file_path, std::string_view area) {
    detail::XlsxBook book(file_path, "گزارش تحلیلی");
    book.widths({6, 18, 35, 14, 12, 16});

    std::string title = "گزارش تحلیلی پروژه - جمع‌بندی شرح کار";
    if (!area.empty()) title += " (ناحیه: " + std::string(area) + ")";
    book.merged(0, 0, 5, title, book.title);
    book.merged(1, 0, 5, "بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date),
                book.range);
    // Without a summary the headers land in row 2; with one they move to row 3 and the data starts
    // in row 4.
    int row = 2;
    if (summary) {
        book.merged(row, 0, 5,
                    "تعداد آیتم‌ها: " + ltr_isolate(std::to_string(summary->total_items)) + " | جمع کل مقدار: " +
                        ltr_isolate(number_text::thousands(summary->total_quantity.value_or(0))) +
                        " | تعداد نواحی: " + ltr_isolate(std::to_string(summary->total_areas)),
                    book.format(10));
        ++row;
    }

    const char* headers[] = {"ردیف", "ناحیه", "شرح کار", "واحد", "تعداد ثبت", "مقدار کل"};
    for (int c = 0; c < 6; ++c) book.text(row, c, headers[c], book.header);
    ++row;

    double total = 0;
    // `row` advances along with `i`, so after the loop it stands on the first free row: with a
    // summary and three reports the data fills rows 4 to 6 and the total goes to row 7.
    for (std::size_t i = 0; i < reports.size(); ++i, ++row) {
        const database::AnalyticalRow& r = reports[i];
        total += r.total_quantity;
        // Written as numbers rather than formatted text, so the cells can still be sorted and
        // summed in the spreadsheet.
        book.number(row, 0, static_cast<double>(i + 1), book.body);
        book.text(row, 1, r.area && !r.area->empty() ? *r.area : "بدون ناحیه", book.body);
        book.text(row, 2, r.description1, book.body);
        book.text(row, 3, r.unit, book.body);
        book.number(row, 4, static_cast<double>(r.report_count), book.body);
        book.number(row, 5, r.total_quantity, book.body);
    }

    lxw_format* fill = book.format(10);
    detail::solid_fill(fill, 0xECF0F1);
    lxw_format* total_fill = book.format(10, true);
    detail::solid_fill(total_fill, 0xECF0F1);
    // The cells without a value are written too, so that the fill runs across all six columns.
    for (int c : {0, 1, 2, 4}) book.text(row, c, "", fill);
    book.text(row, 3, "جمع کل:", total_fill);
    book.number(row, 5, total, total_fill);
    book.save();
}

}  // namespace report_generator
