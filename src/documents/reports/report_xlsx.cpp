// The date-range report as an XLSX workbook.
#include "documents/reports/report_generator.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/formats/xlsx_book.hpp"

namespace report_generator {

namespace {

void write_report(const ReportSource& reports, std::string_view start_date,
                  std::string_view end_date, const std::filesystem::path& file_path,
                  std::string_view area, const WriteProgress& progress) {
    detail::XlsxBook book(file_path, "گزارش روزانه پروژه");
    book.widths({6, 18, 18, 18, 18, 18, 30, 12, 14, 18, 16, 20});

    std::string title = "گزارش روزانه  پروژه";
    if (!area.empty())
        title += " - ناحیه: " + std::string(area);
    book.merged(0, 0, 11, title, book.title);
    book.merged(1, 0, 11, "بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date),
                book.range);

    const char* headers[] = {"ردیف",     "تاریخ",         "ناحیه",       "Main",
                             "Submain1", "Submain2",      "شرح کار",     "واحد",
                             "مقدار",    "شماره قرارداد", "شناسه کاربر", "Remark"};
    for (int c = 0; c < 12; ++c)
        book.text(2, c, headers[c], book.header);

    double total = 0;
    std::int64_t count = 0;
    int row = 3;
    reports.each([&](const database::ReportRow& r) {
        total += r.quantity;
        ++count;
        book.number(row, 0, static_cast<double>(count), book.body);
        book.text(row, 1, date_utils::to_jalali_display(r.report_date), book.body);
        book.text(row, 2, r.area.value_or(""), book.body);
        book.text(row, 3, r.main, book.body);
        book.text(row, 4, r.submain1, book.body);
        book.text(row, 5, r.submain2, book.body);
        book.text(row, 6, r.description1, book.body);
        book.text(row, 7, r.unit, book.body);
        book.number(row, 8, r.quantity, book.body);
        book.text(row, 9, r.contract_no, book.body);
        book.text(row, 10, r.user_id, book.body);
        book.text(row, 11, r.remark.value_or(""), book.body);
        ++row;
        progress.row_done(count, reports.total);
    });

    // The SUM carries its computed value, so that a viewer that does not
    // recalculate on opening still shows the total.
    book.text(row, 6, "جمع کل:", book.total);
    const std::string formula = "=SUM(I4:I" + std::to_string(row) + ")";
    worksheet_write_formula_num(book.sheet(), static_cast<lxw_row_t>(row), 7, formula.c_str(),
                                book.total, total);
    ++row;
    book.text(row, 6, "تعداد کل گزارش‌ها:", book.total);
    book.number(row, 7, static_cast<double>(count), book.total);
    book.save();
    progress.finished(count, reports.total);
}

}  // namespace

void generate_excel_report(const ReportSource& reports, std::string_view start_date,
                           std::string_view end_date, const std::filesystem::path& file_path,
                           std::string_view area, const WriteProgress& progress) {
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_report(reports, start_date, end_date, temporary, area, progress);
    });
}

void generate_excel_report(const std::vector<database::ReportRow>& reports,
                           std::string_view start_date, std::string_view end_date,
                           const std::filesystem::path& file_path, std::string_view area) {
    generate_excel_report(ReportSource::of(reports), start_date, end_date, file_path, area);
}

}  // namespace report_generator
