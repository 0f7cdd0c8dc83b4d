// progress: the progress report of the window "📈 پیشرفت کار" as PDF, XLSX
// or the PNG of one cumulative chart, drawn offscreen.

#include "app/tool/tool_commands.hpp"

#include "store/project_info.hpp"

#include "documents/reports/progress_documents.hpp"
#include "documents/reports/progress_figures.hpp"
#include "documents/formats/replace_file.hpp"
#include "store/progress_queries.hpp"
#include "charts/progress_charts.hpp"

#include <QApplication>
#include <QBuffer>
#include <QChart>

#include <iostream>

namespace tool {

// Turns a date range, with an optional area and group, into one report file in the format the
// second word gives. The arguments are read and checked before the program folder is opened. The
// rows are then queried and computed into one report that the three formats share. XLSX is written
// straight from that report, while PDF and PNG first need a widget application to build their
// charts.
int run_progress(const Args& args) {
    args.check({"from", "to", "area", "group", "out"}, 2, 2);
    const std::string format = args.words[1];
    if (format != "pdf" && format != "xlsx" && format != "png") {
        throw UsageError("'progress' writes pdf, xlsx or png, not '" + format + "'");
    }
    database::ProgressQuery query;
    const std::string from_text = args.require("from");
    const std::string to_text = args.require("to");
    query.start_date = args.stored_date("from", "تاریخ شروع");
    query.end_date = args.stored_date("to", "تاریخ پایان");
    check_range(args, query.start_date, query.end_date);
    query.area = args.get("area").value_or("");
    query.group = args.get("group").value_or("");
    const std::filesystem::path out = args.out_file(format);
    const database::Session session = open_program_folder(args);

    progress::ProgressReport report =
        progress::compute_progress(session.progress().get_progress_rows(query), query);
    // The report carries the dates as they were typed, while the query above ran on their stored
    // form.
    report.start_text = from_text;
    report.project_name = session.particulars().for_documents().project_name;
    report.end_text = to_text;
    // Both chart formats below read lines.front(), which needs a line to exist, so a range without
    // reports has to end here.
    if (report.report_count == 0) {
        throw Failure(
            "❌ هیچ داده‌ای در این بازه زمانی یافت نشد!");
    }
    if (format == "xlsx") {
        report_generator::generate_progress_excel(report, out);
    } else {
        // QChart needs a living QApplication, so app is declared before the charts and images of
        // this block and is destroyed after them. The spreadsheet draws nothing and does without
        // one.
        const auto app = make_widget_application();
        if (format == "pdf") {
            report_generator::generate_progress_pdf(
                report, ui::progress_charts::document_charts(report, report.lines.front()), out);
        } else {
            // One chart: all lines summed when they share a unit, else the first.
            const progress::ProgressLine line =
                progress::summed_line(report.lines, report.start_date, report.end_date)
                    .value_or(report.lines.front());
            const QImage image = ui::progress_charts::render(
                ui::progress_charts::cumulative_chart(line, report), QSize(1000, 480));
            // Encoded in memory and written with every write checked: a
            // full disk fails the command instead of leaving half a picture.
            QByteArray png;
            // The buffer holds only a pointer to png, so png must be declared first and left alone
            // while the buffer is open.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG")) {
                throw std::runtime_error("the image cannot be encoded");
            }
            // The view borrows the bytes of png and takes their length explicitly, because PNG
            // data contains zero bytes that would end a C string early.
            documents_io::write_replacing(out, [&](const std::filesystem::path& temporary) {
                documents_io::write_bytes(
                    temporary,
                    std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
            });
        }
    }
    success_stream(out) << "✅ progress " << format << " written to " << out.string() << " ("
                        << report.lines.size() << " lines, " << report.report_count << " reports)"
                        << std::endl;
    return 0;
}

}  // namespace tool
