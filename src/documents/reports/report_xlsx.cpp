// The date-range report as an XLSX workbook.
#include "documents/reports/report_generator.hpp"

#include "documents/formats/replace_file.hpp"
#include "documents/formats/xlsx_print.hpp"
#include "documents/reports/date_range_table.hpp"
#include "documents/reports/table_xlsx.hpp"

namespace report_generator {

namespace {

// Writes the date-range report as a workbook: title, range and headers in the first three rows,
// one row per report, then the totals. generate_excel_report hands write_report a temporary path
// through write_replacing. Each row goes out as the source yields it, and a running Totals gathers
// the count and the sums that are stored beside the formulas under the table. The row index is
// shared by the streaming loop and the totals, so every row added must advance it.
void write_report(const ReportSource& reports, std::string_view start_date,
                  std::string_view end_date, const std::filesystem::path& file_path,
                  std::string_view area, const WriteProgress& progress,
                  std::string_view project_name) {
    using namespace detail;
    const ReportTable table = date_range::table(start_date, end_date, area, project_name);
    XlsxBook book(file_path, table.sheet_name);
    set_widths(book, table);
    write_title_and_range(book, table);
    write_headers(book, 2, table);
    const std::vector<lxw_format*> figures = figure_formats(book, table);
    lxw_format* total_figure = book.sentence(10, true);
    format_set_num_format(total_figure, date_range::QUANTITY_FORMAT);

    date_range::Totals totals;
    // Counted from 0, as the writer does: rows 0 to 2 hold the title, the range and the headers,
    // so the first report is row 4 in a formula.
    int row = 3;
    reports.each([&](const database::ReportRow& r) {
        // Numbered from the count before totals.add, so the first report gets 1.
        write_cells(book, row, date_range::cells(r, totals.count + 1), figures);
        totals.add(r);
        ++row;
        progress.row_done(totals.count, reports.total);
    });

    // The SUM of the quantity column (I) carries its computed value, so that
    // a viewer that does not recalculate on opening still shows the total.
    const int last_row = row;  // of the reports, counted from 1
    book.text(row, 6, date_range::XLSX_TOTAL_LABEL, book.total);
    // With 5 reports, row has gone from 3 to 8. That is the index of the total's row and also,
    // counted from 1, the last report's row, so the sum covers I4:I8.
    const std::string formula = "=SUM(I4:I" + std::to_string(last_row) + ")";
    worksheet_write_formula_num(book.sheet(), static_cast<lxw_row_t>(row), 7, formula.c_str(),
                                total_figure, totals.quantity);
    ++row;
    book.text(row, 6, date_range::COUNT_LABEL, book.total);
    book.number(row, 7, static_cast<double>(totals.count), book.total);
    ++row;
    // Each unit's sum, a SUMIF over the unit column (H), when the units are mixed.
    if (totals.mixed_units()) {
        for (const auto& [unit, sum] : totals.units) {
            book.text(row, 6, date_range::unit_total_label(unit), book.total);
            // The range must end at last_row: the totals are themselves written in column H, below
            // the reports.
            const std::string unit_formula = sumif_formula('H', 'I', 4, last_row, unit);
            worksheet_write_formula_num(book.sheet(), static_cast<lxw_row_t>(row), 7,
                                        unit_formula.c_str(), total_figure, sum);
            ++row;
        }
    }
    // The 2 is the header row's index, the same as given to write_headers; the two must change
    // together.
    set_print(book.sheet(), print_setup(table, 2));
    book.save();
    // Reported after the save, so a failure while saving does not count as finished.
    progress.finished(totals.count, reports.total);
}

}  // namespace

void generate_excel_report(const ReportSource& reports, std::string_view start_date,
                           std::string_view end_date, const std::filesystem::path& file_path,
                           std::string_view area, const WriteProgress& progress,
                           std::string_view project_name) {
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_report(reports, start_date, end_date, temporary, area, progress, project_name);
    });
}

void generate_excel_report(const std::vector<database::ReportRow>& reports,
                           std::string_view start_date, std::string_view end_date,
                           const std::filesystem::path& file_path, std::string_view area) {
    generate_excel_report(ReportSource::of(reports), start_date, end_date, file_path, area);
}

}  // namespace report_generator
