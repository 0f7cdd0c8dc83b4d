#include "documents/reports/progress_documents.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/progress_table.hpp"
#include "documents/reports/report_generator.hpp"
#include "documents/reports/table_pdf.hpp"
#include "documents/reports/table_xlsx.hpp"

#include <algorithm>
#include <stdexcept>

namespace report_generator {

namespace {

// The bar chart: 480 × 288 pixels at scale 1, 24 pixels of height a line.
// Printed landscape at the scale that fits the table's width on a page
// (about 0.8), a page holds some 800 pixels of the sheet: the chart stays
// within 760.
constexpr double CHART_PIXELS = 288;
constexpr double CHART_LINE_PIXELS = 24;
constexpr double CHART_X_SCALE = 2.2;
constexpr double CHART_MAX_Y_SCALE = 760 / CHART_PIXELS;

}  // namespace

void generate_progress_pdf(const progress::ProgressReport& report,
                           const std::vector<QImage>& charts,
                           const std::filesystem::path& file_path) {
    using namespace detail;
    font_setup();
    const ReportTable table = progress_table::table(report);
    TableLayout layout = table_layout(table);
    layout.cell_style = cell_style(8);

    const QColor light(0xEC, 0xF0, 0xF1), white(Qt::white);
    const QColor done(0xD5, 0xF5, 0xE3);
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        PdfDocument doc(temporary, QPageLayout::Landscape);
        doc.paragraph(table.pdf_title, custom_title());
        if (!table.project_line.empty())
            doc.paragraph(table.project_line, custom_normal());
        doc.paragraph(table.range_line, custom_normal());
        doc.paragraph(progress_table::pdf_summary_line(report), custom_normal());
        doc.space(14.4);
        doc.begin_table(layout);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < report.lines.size(); ++i) {
            const progress::ProgressLine& line = report.lines[i];
            cell_texts(progress_table::cells(line, i), texts);
            doc.table_row(texts, line.complete ? done : i % 2 == 0 ? light : white);
        }
        for (const QImage& chart : charts) {
            doc.space(12);
            doc.image(chart, 680);
        }
        doc.space(24);
        doc.paragraph("تولید شده در: " + ltr_isolate(date_utils::jalali_now()), custom_normal());
        doc.finish();
    });
}

void generate_progress_excel(const progress::ProgressReport& report,
                             const std::filesystem::path& file_path) {
    using namespace detail;
    const ReportTable table = progress_table::table(report);
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        XlsxBook book(temporary, table.sheet_name);
        lxw_worksheet* sheet = book.sheet();
        set_widths(book, table);
        // Figures keep their full value and show two decimals.
        const std::vector<lxw_format*> figures = figure_formats(book, table);
        write_title_and_range(book, table);
        const int header_row = 3;
        write_headers(book, header_row, table);
        SheetPrint print = print_setup(table, header_row);
        print.project_name = report.project_name;
        set_print(sheet, print);

        int row = header_row + 1;
        for (std::size_t i = 0; i < report.lines.size(); ++i, ++row)
            write_cells(book, row, progress_table::cells(report.lines[i], i), figures);
        if (report.lines.empty()) {
            book.save();
            return;
        }

        // Percent complete as Excel's own horizontal bar chart, below the
        // table, on a page of its own.
        const auto chart_row = static_cast<lxw_row_t>(row + 1);
        lxw_row_t breaks[] = {chart_row, 0};
        if (worksheet_set_h_pagebreaks(sheet, breaks) != LXW_NO_ERROR)
            throw std::runtime_error("cannot set the page break");
        lxw_chart* chart = workbook_add_chart(book.workbook(), LXW_CHART_BAR);
        if (!chart)
            throw std::runtime_error("cannot add the chart");
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        const auto first = static_cast<lxw_row_t>(header_row + 1);
        const auto last = static_cast<lxw_row_t>(row - 1);
        chart_series_set_categories(series, table.sheet_name.c_str(), first, 1, last, 1);
        chart_series_set_values(series, table.sheet_name.c_str(), first, 7, last, 7);
        chart_series_set_name(series, "درصد پیشرفت");
        lxw_chart_fill fill = {};
        fill.color = 0x27AE60;
        chart_series_set_fill(series, &fill);
        chart_title_set_name(chart, "درصد پیشرفت هر شرح کار");
        chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
        // In a bar chart x is the value axis and y the category axis.
        chart_axis_set_name(chart->x_axis, "درصد");
        chart_axis_set_min(chart->x_axis, 0);
        // Bars in the order of the table, the first at the top.
        chart_axis_set_reverse(chart->y_axis);
        lxw_chart_options options = {};
        options.x_scale = CHART_X_SCALE;
        options.y_offset = 4;  // clear of the page above, or a viewer draws part of it there
        // Taller with more lines, but never taller than a printed page.
        options.y_scale =
            std::clamp(CHART_LINE_PIXELS * static_cast<double>(report.lines.size()) / CHART_PIXELS,
                       1.0, CHART_MAX_Y_SCALE);
        const lxw_error err = worksheet_insert_chart_opt(sheet, chart_row, 1, chart, &options);
        if (err != LXW_NO_ERROR)
            throw std::runtime_error(lxw_strerror(err));
        book.save();
    });
}

}  // namespace report_generator
