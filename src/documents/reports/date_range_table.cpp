/*
 * Builds the column layout, the cells and the closing sums of a date-range report, apart from the
 * drawing of either document. table() sets titles and columns, cells() turns one stored row into
 * texts and figures, and nothing but position ties the two together. Totals is filled row by row
 * through add(), and pdf_summary() reads it afterwards, so a summary taken early covers only the
 * rows added so far.
 */
#include "documents/reports/date_range_table.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "documents/formats/persian_text.hpp"

namespace report_generator::date_range {

const char* const COUNT_LABEL = "تعداد کل گزارش‌ها:";
const char* const XLSX_TOTAL_LABEL = "جمع کل:";
const char* const QUANTITY_FORMAT = "#,##0.00";

namespace {

Column differing(std::string pdf_header, std::string xlsx_header, double pdf_width,
                 double xlsx_width) {
    // column() takes a single heading, so the PDF's goes in here and the workbook's is set over
    // xlsx_header on the next line.
    Column c = column(std::move(pdf_header), pdf_width, xlsx_width);
    c.xlsx_header = std::move(xlsx_header);
    return c;
}

// Shown in the workbook with thousands separators and two decimals.
Column quantity_column() {
    Column c = column("مقدار", 35, 14, true);
    c.xlsx_number_format = QUANTITY_FORMAT;
    return c;
}

}  // namespace

ReportTable table(std::string_view start_date, std::string_view end_date, std::string_view area,
                  std::string_view project_name) {
    ReportTable t;
    t.project_name = std::string(project_name);
    t.project_line = project_line(project_name);
    t.pdf_title = "گزارش پروژه";
    t.xlsx_title = "گزارش روزانه  پروژه";
    if (!area.empty()) {
        const std::string of_area = " - ناحیه: " + std::string(area);
        t.pdf_title += of_area;
        t.xlsx_title += of_area;
    }
    t.sheet_name = "گزارش روزانه پروژه";
    t.range_line = range_line(start_date, end_date);
    // Twelve columns in the order in which cells() returns its values; a column added, removed or
    // moved here needs the same change there.
    t.columns = {column("ردیف", 20, 6, true),
                 column("تاریخ", 45, 18),
                 column("ناحیه", 35, 18),
                 column("Main", 35, 18),
                 differing("Sub1", "Submain1", 35, 18),
                 differing("Sub2", "Submain2", 35, 18),
                 column("شرح کار", 90, 30),
                 column("واحد", 30, 12),
                 quantity_column(),
                 column("شماره قرارداد", 45, 18),
                 column("شناسه کاربر", 35, 16),
                 column("Remark", 60, 20)};
    return t;
}

// A figure carries its printed text and its raw number together: number 3 gives "3" and 3.0. A
// missing area or remark becomes an empty text, which keeps the later cells under their own
// headings.
std::vector<Cell> cells(const database::ReportRow& r, std::int64_t number) {
    return {figure_cell(std::to_string(number), static_cast<double>(number)),
            text_cell(date_utils::to_jalali_display(r.report_date)),
            text_cell(r.area.value_or("")),
            text_cell(r.main),
            text_cell(r.submain1),
            text_cell(r.submain2),
            text_cell(r.description1),
            text_cell(r.unit),
            figure_cell(number_text::thousands(r.quantity), r.quantity),
            text_cell(r.contract_no),
            text_cell(r.user_id),
            text_cell(r.remark.value_or(""))};
}

void Totals::add(const database::ReportRow& report) {
    quantity += report.quantity;
    // Kept apart from the sum, since quantities 5 and -5 add up to 0 although there were
    // quantities.
    any_quantity = any_quantity || report.quantity != 0;
    ++count;
    // The first row of a unit starts its sum at 0. A row with quantity 0 still enters its unit, so
    // it can make the units count as mixed.
    units[report.unit] += report.quantity;
}

std::string unit_total_label(const std::string& unit) { return "جمع واحد " + unit + ":"; }

// With 1,000.50 of one unit and 234 of another, the result has four lines: the total 1,234.50, the
// count 2 and one sum for each unit. With a single unit only the first two lines remain.
std::vector<std::string> pdf_summary(const Totals& totals) {
    std::vector<std::string> lines = {
        "جمع کل مقدار: " + ltr_isolate(number_text::thousands(totals.quantity)),
        std::string(COUNT_LABEL) + " " + ltr_isolate(std::to_string(totals.count))};
    if (totals.mixed_units()) {
        for (const auto& [unit, sum] : totals.units)
            lines.push_back(unit_total_label(unit) + " " +
                            ltr_isolate(number_text::thousands(sum)));
    }
    return lines;
}

}  // namespace report_generator::date_range
