// The date-range report as PDF.
#include "documents/report_generator.hpp"

#include "app/core/config.hpp"
#include "calendar/date_utils.hpp"
#include "documents/number_text.hpp"
#include "documents/pdf_document.hpp"
#include "documents/persian_text.hpp"

namespace report_generator {

void generate_pdf_report(const std::vector<database::ReportRow>& reports, std::string_view start_date,
                         std::string_view end_date, const std::filesystem::path& file_path,
                         std::string_view area) {
    using namespace detail;
    font_setup();

    TableLayout layout;
    // In points, adding up to 500, so the table is centred in the 515-point portrait frame with
    // 7.5 to spare on each side. Widths, headers and the cells of each row must keep the same
    // order and number.
    layout.widths = {20, 45, 35, 35, 35, 35, 90, 30, 35, 45, 35, 60};
    layout.header = {"ردیف", "تاریخ", "ناحیه", "Main", "Sub1", "Sub2", "شرح کار",
                   "واحد", "مقدار", "شماره قرارداد", "شناسه کاربر", "Remark"};
    layout.header_style = header_style();
    layout.cell_style = cell_style(7);
    layout.header_padding_v = 8;

    std::vector<TableRow> rows;
    rows.reserve(reports.size());
    double total = 0;
    bool any_quantity = false;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const database::ReportRow& r = reports[i];
        // The flag records that a quantity was present, which the sum cannot tell: 5 and -5 add up
        // to 0 but still go through number_text::plain below.
        if (r.quantity != 0) {
            total += r.quantity;
            any_quantity = true;
        }
        // Numbers run from 1 while `i` runs from 0, so row 1 gets the grey fill and row 2 the
        // white. A missing area or remark gives an empty cell.
        rows.push_back({{std::to_string(i + 1), date_utils::to_jalali_display(r.report_date),
                         r.area.value_or(""), r.main, r.submain1, r.submain2, r.description1, r.unit,
                         r.quantity != 0 ? number_text::plain(r.quantity) : "0", r.contract_no, r.user_id,
                         r.remark.value_or("")},
                        i % 2 == 0 ? QColor(0xEC, 0xF0, 0xF1) : QColor(Qt::white)});
    }

    std::string title = "گزارش پروژه";
    if (!area.empty()) title += " - ناحیه: " + std::string(area);

    // Opened only after the rows are built, because opening empties any file already at this path.
    PdfDocument doc(file_path, QPageLayout::Portrait);
    doc.paragraph(title, custom_title());
    doc.paragraph("بازه زمانی: " + ltr_isolate(start_date) + " تا " + ltr_isolate(end_date), custom_normal());
    doc.space(14.4);
    doc.table(layout, rows);
    doc.space(21.6);
    // A sum of no quantities shows as 0, not 0.0.
    doc.paragraph("جمع کل مقدار: " + ltr_isolate(any_quantity ? number_text::plain(total) : std::string("0")),
                  custom_normal());
    doc.paragraph("تعداد کل گزارش‌ها: " + ltr_isolate(std::to_string(reports.size())), custom_normal());
    doc.space(36);
    doc.paragraph("تولید شده در: " + ltr_isolate(config::now_timestamp()), custom_normal());
    // Needed for its errors: the destructor also ends the painter but would not report a failed
    // write.
    doc.finish();
}

}  // namespace report_generator
