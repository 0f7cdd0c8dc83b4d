// The analytical report as an XLSX workbook.
#include "documents/reports/report_generator.hpp"

#include "documents/formats/replace_file.hpp"
#include "documents/reports/analytical_table.hpp"
#include "documents/reports/table_xlsx.hpp"

namespace report_generator {

namespace {

// Fills the sheet downwards with one running `row`, counted from 0: title and range, optional
// summary, headers, data, totals. Like the PDF, it sums the totals from the streamed rows and not
// from `summary`.
void write_analytical(const AnalyticalSource& reports,
                      const std::optional<database::AnalyticalSummary>& summary,
                      std::string_view start_date, std::string_view end_date,
                      const std::filesystem::path& file_path, std::string_view area,
                      const WriteProgress& progress, std::string_view project_name) {
    using namespace detail;
    const ReportTable table = analytical::table(start_date, end_date, area, project_name);
    const int last_col = static_cast<int>(table.columns.size()) - 1;
    XlsxBook book(file_path, table.sheet_name);
    set_widths(book, table);
    write_title_and_range(book, table);
    // Rows 0 and 1 belong to the title and the range line. With a summary, that line takes row 2,
    // the headers row 3 and the data starts at row 4; without one, the headers move up to row 2.
    int row = 2;
    if (summary) {
        book.merged(row, 0, last_col, analytical::summary_line(*summary), book.sentence(10));
        ++row;
    }
    // Kept apart because `row` moves on, while the print set-up at the end still needs the place
    // of the headers.
    const int header_row = row;
    write_headers(book, row, table);
    ++row;

    // The totals row's formats are made before the first data row: the
    // workbook's formats are all known before any row is written.
    const std::vector<lxw_format*> figures = figure_formats(book, table);
    lxw_format* fill = book.format(10);
    solid_fill(fill, 0xECF0F1);
    lxw_format* total_fill = book.sentence(10, true);
    solid_fill(total_fill, 0xECF0F1);
    // A format of its own, since the number format set below would otherwise apply to the labels
    // as well.
    lxw_format* total_figure = book.sentence(10, true);
    solid_fill(total_figure, 0xECF0F1);
    format_set_num_format(total_figure, analytical::QUANTITY_FORMAT);

    double total = 0;
    std::int64_t count = 0;
    analytical::UnitTotals units;
    reports.each([&](const database::AnalyticalRow& r) {
        total += r.total_quantity;
        units.add(r);
        // Raised before the cells are built, so the first group is numbered 1.
        ++count;
        write_cells(book, row, analytical::cells(r, count), figures);
        ++row;
        progress.row_done(count, reports.total);
    });

    // The empty cells of the totals rows are filled plain, their labels and
    // sums bold.
    const auto write_totals = [&](const std::vector<Cell>& totals) {
        for (std::size_t c = 0; c < totals.size(); ++c) {
            const int col = static_cast<int>(c);
            // A cell with a number is stored as a number, so the workbook can calculate with it;
            // the format gives it the look of the PDF's text. The others are told apart by whether
            // their text is empty.
            if (totals[c].number)
                book.number(row, col, *totals[c].number, total_figure);
            else
                book.text(row, col, totals[c].text, totals[c].text.empty() ? fill : total_fill);
        }
        ++row;
    };
    write_totals(analytical::total_cells(total));
    // Unit rows follow only when there are at least two units; for one unit the row would repeat
    // the total just written.
    if (units.mixed()) {
        for (const auto& [unit, sum] : units.units)
            write_totals(analytical::unit_total_cells(unit, sum));
    }
    // Repeats the header row on each printed page, and has to be set before the workbook is saved.
    set_print(book.sheet(), print_setup(table, header_row));
    // Comes before the completion report, so a save that throws is not announced as finished.
    book.save();
    progress.finished(count, reports.total);
}

}  // namespace

void generate_analytical_excel(const AnalyticalSource& reports,
                               const std::optional<database::AnalyticalSummary>& summary,
                               std::string_view start_date, std::string_view end_date,
                               const std::filesystem::path& file_path, std::string_view area,
                               const WriteProgress& progress, std::string_view project_name) {
    // The workbook is built under a temporary path, and `file_path` is replaced only after
    // write_analytical has returned without an exception.
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_analytical(reports, summary, start_date, end_date, temporary, area, progress,
                         project_name);
    });
}

// Takes rows held in memory, wraps them as a source and uses the default progress and project
// name.
void generate_analytical_excel(const std::vector<database::AnalyticalRow>& reports,
                               const std::optional<database::AnalyticalSummary>& summary,
                               std::string_view start_date, std::string_view end_date,
                               const std::filesystem::path& file_path, std::string_view area) {
    generate_analytical_excel(AnalyticalSource::of(reports), summary, start_date, end_date,
                              file_path, area);
}

}  // namespace report_generator
