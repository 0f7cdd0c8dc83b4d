/*
 * Supplies the content of the analytical report, its titles, columns and rows, apart from how it
 * is drawn, so that the PDF and the workbook show the same figures. The row builders return six
 * cells in the order of the columns that table sets up, so a column added or moved there must be
 * changed in each of them too. A figure cell carries both a formatted text and the number itself,
 * which lets a writer use whichever it needs.
 */
#include "documents/reports/analytical_table.hpp"

#include "documents/formats/number_text.hpp"
#include "documents/formats/persian_text.hpp"

namespace report_generator::analytical {

const char* const PDF_SUMMARY_MARK = "📊 ";
const char* const QUANTITY_FORMAT = "#,##0.00";

ReportTable table(std::string_view start_date, std::string_view end_date, std::string_view area,
                  std::string_view project_name) {
    ReportTable t;
    t.project_name = std::string(project_name);
    t.project_line = project_line(project_name);
    t.pdf_title = "گزارش تحلیلی پروژه - جمع‌بندی شرح کار";
    if (!area.empty())
        t.pdf_title += " (ناحیه: " + std::string(area) + ")";
    // Copied after the area has been appended, so both titles name it.
    t.xlsx_title = t.pdf_title;
    t.sheet_name = "گزارش تحلیلی";
    t.range_line = range_line(start_date, end_date);
    t.columns = {column("ردیف", 40, 6, true),       column("ناحیه", 100, 18),
                 column("شرح کار", 250, 35),        column("واحد", 80, 14),
                 column("تعداد ثبت", 80, 12, true), column("مقدار کل", 100, 16, true)};
    // Relies on the quantity being the last column; another column placed after it would take this
    // format instead.
    t.columns.back().xlsx_number_format = QUANTITY_FORMAT;
    return t;
}

std::vector<Cell> cells(const database::AnalyticalRow& r, std::int64_t number) {
    return {figure_cell(std::to_string(number), static_cast<double>(number)),
            text_cell(r.area && !r.area->empty() ? *r.area : "بدون ناحیه"),
            text_cell(r.description1),
            text_cell(r.unit),
            figure_cell(std::to_string(r.report_count), static_cast<double>(r.report_count)),
            figure_cell(number_text::thousands(r.total_quantity), r.total_quantity)};
}

std::string summary_line(const database::AnalyticalSummary& summary) {
    return "تعداد آیتم‌ها: " + ltr_isolate(std::to_string(summary.total_items)) +
           " | جمع کل مقدار: " +
           ltr_isolate(number_text::thousands(summary.total_quantity.value_or(0))) +
           " | تعداد نواحی: " + ltr_isolate(std::to_string(summary.total_areas));
}

std::vector<Cell> total_cells(double total_quantity) {
    return {text_cell(""), text_cell(""),
            text_cell(""), text_cell("جمع کل:"),
            text_cell(""), figure_cell(number_text::thousands(total_quantity), total_quantity)};
}

std::vector<Cell> unit_total_cells(const std::string& unit, double total_quantity) {
    // The label sits one column before the total row's label, because the fourth column is needed
    // for the unit itself.
    return {
        text_cell(""),         text_cell(""),
        text_cell("جمع واحد"), text_cell(unit),
        text_cell(""),         figure_cell(number_text::thousands(total_quantity), total_quantity)};
}

}  // namespace report_generator::analytical
