// The date-range report as PDF.
#include "documents/reports/report_generator.hpp"

#include "app/core/config.hpp"
#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "documents/formats/pdf_document.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"

namespace report_generator {

namespace {

void write_report(const ReportSource& reports, std::string_view start_date,
                  std::string_view end_date, const std::filesystem::path& file_path,
                  std::string_view area, const WriteProgress& progress) {
    using namespace detail;
    TableLayout layout;
    layout.widths = {20, 45, 35, 35, 35, 35, 90, 30, 35, 45, 35, 60};
    layout.whole = {true, false, false, false, false, false, false, false, true};
    layout.header = {"ردیف",    "تاریخ", "ناحیه", "Main",          "Sub1",        "Sub2",
                     "شرح کار", "واحد",  "مقدار", "شماره قرارداد", "شناسه کاربر", "Remark"};
    layout.header_style = header_style();
    layout.cell_style = cell_style(7);
    layout.header_padding_v = 8;

    std::string title = "گزارش پروژه";
    if (!area.empty())
        title += " - ناحیه: " + std::string(area);

    PdfDocument doc(file_path, QPageLayout::Portrait);
    doc.paragraph(title, custom_title());
    doc.paragraph("بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date),
                  custom_normal());
    doc.space(14.4);
    doc.begin_table(layout);

    const QColor light(0xEC, 0xF0, 0xF1), white(Qt::white);
    std::vector<std::string> cells(12);
    double total = 0;
    bool any_quantity = false;
    std::int64_t count = 0;
    reports.each([&](const database::ReportRow& r) {
        if (r.quantity != 0) {
            total += r.quantity;
            any_quantity = true;
        }
        cells[0] = std::to_string(count + 1);
        cells[1] = date_utils::to_jalali_display(r.report_date);
        cells[2] = r.area.value_or("");
        cells[3] = r.main;
        cells[4] = r.submain1;
        cells[5] = r.submain2;
        cells[6] = r.description1;
        cells[7] = r.unit;
        cells[8] = r.quantity != 0 ? number_text::plain(r.quantity) : "0";
        cells[9] = r.contract_no;
        cells[10] = r.user_id;
        cells[11] = r.remark.value_or("");
        doc.table_row(cells, count % 2 == 0 ? light : white);
        ++count;
        progress.row_done(count, reports.total);
    });

    doc.space(21.6);
    // A sum of no quantities shows as 0, not 0.0.
    doc.paragraph(
        "جمع کل مقدار: " + ltr_isolate(any_quantity ? number_text::plain(total) : std::string("0")),
        custom_normal());
    doc.paragraph("تعداد کل گزارش‌ها: " + ltr_isolate(std::to_string(count)),
                  custom_normal());
    doc.space(36);
    doc.paragraph("تولید شده در: " + ltr_isolate(config::now_timestamp()), custom_normal());
    doc.finish();
    progress.finished(count, reports.total);
}

}  // namespace

void generate_pdf_report(const ReportSource& reports, std::string_view start_date,
                         std::string_view end_date, const std::filesystem::path& file_path,
                         std::string_view area, const WriteProgress& progress) {
    font_setup();
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_report(reports, start_date, end_date, temporary, area, progress);
    });
}

void generate_pdf_report(const std::vector<database::ReportRow>& reports,
                         std::string_view start_date, std::string_view end_date,
                         const std::filesystem::path& file_path, std::string_view area) {
    generate_pdf_report(ReportSource::of(reports), start_date, end_date, file_path, area);
}

}  // namespace report_generator
