// The date-range report as an XLSX workbook.
#include "documents/report_generator.hpp"

#include "calendar/date_utils.hpp"
#include "documents/persian_text.hpp"
#include "documents/xlsx_book.hpp"

namespace report_generator {

void generate_excel_report(const std::vector<database::ReportRow>& reports, std::string_view start_date,
                           std::string_view end_date, const std::filesystem::path& file_path,
                           std::string_view area) {
    detail::XlsxBook book(file_path, "گزارش روزانه پروژه");
    book.widths({6, 18, 18, 18, 18, 18, 30, 12, 14, 18, 16, 20});

    std::string title = "گزارش روزانه  پروژه";
    if (!area.empty()) title += " - ناحیه: " + std::string(area);
    // Columns 0 to 11 are the twelve columns of the table, so the title spans its full width.
    book.merged(0, 0, 11, title, book.title);
    book.merged(1, 0, 11, "بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date),
                book.range);

    const char* headers[] = {"ردیف", "تاریخ", "ناحیه", "Main", "Submain1", "Submain2",
                             "شرح کار", "واحد", "مقدار", "شماره قرارداد", "شناسه کاربر", "Remark"};
    for (int c = 0; c < 12; ++c) book.text(2, c, headers[c], book.header);

    double total = 0;
    // Rows count from 0 here: title, range and headers take 0 to 2, and the first report lands in
    // row 3, which the spreadsheet calls 4.
    int row = 3;
    for (std::size_t i = 0; i < reports.size(); ++i, ++row) {
        const database::ReportRow& r = reports[i];
        total += r.quantity;
        book.number(row, 0, static_cast<double>(i + 1), book.body);
        book.text(row, 1, date_utils::to_jalali_display(r.report_date), book.body);
        book.text(row, 2, r.area.value_or(""), book.body);
        book.text(row, 3, r.main, book.body);
        book.text(row, 4, r.submain1, book.body);
        book.text(row, 5, r.submain2, book.body);
        book.text(row, 6, r.description1, book.body);
        book.text(row, 7, r.unit, book.body);
        // Written as a number, even when 0, so that the SUM below can add it.
        book.number(row, 8, r.quantity, book.body);
        book.text(row, 9, r.contract_no, book.body);
        book.text(row, 10, r.user_id, book.body);
        book.text(row, 11, r.remark.value_or(""), book.body);
    }

    // The SUM carries its computed value, so that a viewer that does not
    // recalculate on opening still shows the total.
    book.text(row, 6, "جمع کل:", book.total);
    // After the loop `row` is the 0-based totals row and also the 1-based number of the last
    // report. Five reports leave it at 8, giving I4:I8, with the total in spreadsheet row 9. With
    // no reports the range is I4:I3, which holds just the header text and an empty cell, so the
    // sum is 0.
    const std::string formula = "=SUM(I4:I" + std::to_string(row) + ")";
    // Goes into column H, next to its label in G and outside the summed column I.
    worksheet_write_formula_num(book.sheet(), static_cast<lxw_row_t>(row), 7, formula.c_str(), book.total,
                                total);
    ++row;
    book.text(row, 6, "تعداد کل گزارش‌ها:", book.total);
    book.number(row, 7, static_cast<double>(reports.size()), book.total);
    book.save();
}

}  // namespace report_generator
