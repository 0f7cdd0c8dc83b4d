#include "documents/reports/progress_documents.hpp"

#include "app/core/config.hpp"
#include "documents/formats/number_text.hpp"
#include "documents/formats/pdf_document.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/report_generator.hpp"
#include "documents/formats/xlsx_book.hpp"
#include "documents/formats/persian_text.hpp"

#include <cmath>
#include <stdexcept>

namespace report_generator {

namespace {

// The dates as entered may hold hyphens ("1403-01-01"): each is isolated,
// so that it reads whole and in its place inside the Persian line.
std::string range_line(const progress::ProgressReport& report) {
    return "بازه زمانی: " + ltr_isolate(report.start_text) + " تا " + ltr_isolate(report.end_text) +
           " (" + ltr_isolate(std::to_string(report.range_days)) + " روز)";
}

}  // namespace

std::string progress_title(const progress::ProgressReport& report) {
    std::string title = "گزارش پیشرفت کار";
    if (!report.area.empty())
        title += " (ناحیه: " + report.area + ")";
    if (!report.group.empty())
        title += " - گروه: " + report.group;
    return title;
}

void generate_progress_pdf(const progress::ProgressReport& report,
                           const std::vector<QImage>& charts,
                           const std::filesystem::path& file_path) {
    using namespace detail;
    font_setup();

    TableLayout layout;
    layout.widths = {30, 190, 55, 70, 70, 70, 70, 55, 65, 75};
    layout.header = {"ردیف"};
    for (const std::string& h : progress::column_headings())
        layout.header.push_back(h);
    layout.header_style = header_style();
    layout.cell_style = cell_style(8);

    const QColor light(0xEC, 0xF0, 0xF1);
    const QColor done(0xD5, 0xF5, 0xE3);
    std::vector<TableRow> rows;
    for (std::size_t i = 0; i < report.lines.size(); ++i) {
        const progress::ProgressLine& line = report.lines[i];
        std::vector<std::string> cells = {std::to_string(i + 1)};
        for (std::string& c : progress::line_cells(line))
            cells.push_back(std::move(c));
        rows.push_back({std::move(cells), line.complete ? done
                                          : i % 2 == 0  ? light
                                                        : QColor(Qt::white)});
    }

    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        PdfDocument doc(temporary, QPageLayout::Landscape);
        doc.paragraph(progress_title(report), custom_title());
        doc.paragraph(range_line(report), custom_normal());
        doc.paragraph("📊 تعداد گزارش‌ها در بازه: " +
                          ltr_isolate(std::to_string(report.report_count)) +
                          " | تعداد ردیف‌ها: " +
                          ltr_isolate(std::to_string(report.lines.size())),
                      custom_normal());
        doc.space(14.4);
        doc.table(layout, rows);
        for (const QImage& chart : charts) {
            doc.space(12);
            doc.image(chart, 680);
        }
        doc.space(24);
        doc.paragraph("تولید شده در: " + ltr_isolate(config::now_timestamp()), custom_normal());
        doc.finish();
    });
}

void generate_progress_excel(const progress::ProgressReport& report,
                             const std::filesystem::path& file_path) {
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        detail::XlsxBook book(temporary, "پیشرفت کار");
        lxw_worksheet* sheet = book.sheet();
        book.widths({6, 40, 12, 16, 18, 16, 16, 14, 16, 16});

        // Figures keep their full value and show two decimals.
        lxw_format* figure = book.format(9);
        format_set_align(figure, LXW_ALIGN_VERTICAL_CENTER);
        format_set_num_format(figure, "#,##0.00");

        const int last_col = 9;
        book.merged(0, 0, last_col, progress_title(report), book.title);
        book.merged(1, 0, last_col, range_line(report), book.range);
        const int header_row = 3;
        book.text(header_row, 0, "ردیف", book.header);
        const std::vector<std::string>& headings = progress::column_headings();
        for (std::size_t c = 0; c < headings.size(); ++c)
            book.text(header_row, static_cast<int>(c) + 1, headings[c], book.header);

        int row = header_row + 1;
        for (std::size_t i = 0; i < report.lines.size(); ++i, ++row) {
            const progress::ProgressLine& line = report.lines[i];
            book.number(row, 0, static_cast<double>(i + 1), book.body);
            book.text(row, 1, line.description1, book.body);
            book.text(row, 2, line.unit, book.body);
            // A contract in another unit than the line's is no figure of
            // this line: it stands as a text marked with its own unit.
            if (progress::contract_in_other_unit(line))
                book.text(row, 3, progress::contract_text(line), book.body);
            else if (line.contract_quantity)
                book.number(row, 3, *line.contract_quantity, figure);
            else
                book.text(row, 3, "", book.body);
            book.number(row, 4, line.before_range, figure);
            book.number(row, 5, line.in_range, figure);
            book.number(row, 6, line.total, figure);
            if (line.percent)
                book.number(row, 7, *line.percent, figure);
            else
                book.text(row, 7, "", book.body);
            book.number(row, 8, line.daily_rate, figure);
            book.text(row, 9, progress::forecast_text(line), book.body);
        }
        if (report.lines.empty()) {
            book.save();
            return;
        }

        // Percent complete as Excel's own horizontal bar chart, below the table.
        lxw_chart* chart = workbook_add_chart(book.workbook(), LXW_CHART_BAR);
        if (!chart)
            throw std::runtime_error("cannot add the chart");
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        const auto first = static_cast<lxw_row_t>(header_row + 1);
        const auto last = static_cast<lxw_row_t>(row - 1);
        chart_series_set_categories(series, "پیشرفت کار", first, 1, last, 1);
        chart_series_set_values(series, "پیشرفت کار", first, 7, last, 7);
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
        options.x_scale = 2.2;
        options.y_scale = std::max(1.0, 0.25 * static_cast<double>(report.lines.size()) / 3);
        const lxw_error err =
            worksheet_insert_chart_opt(sheet, static_cast<lxw_row_t>(row + 1), 1, chart, &options);
        if (err != LXW_NO_ERROR)
            throw std::runtime_error(lxw_strerror(err));
        book.save();
    });
}

}  // namespace report_generator
