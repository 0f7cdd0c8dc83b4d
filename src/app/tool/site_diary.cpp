// site-report and site-summary: the daily site report of one date and the
// summary of a date range, as PDF or XLSX.

#include "app/tool/tool_commands.hpp"

#include "documents/reports/site_report.hpp"
#include "store/session.hpp"
#include "store/site_diary.hpp"

#include <QApplication>

#include <iostream>

namespace tool {

namespace {

// Reads words[1] without testing that it is there, so a command must first call Args::check with a
// minimum of two words, as both commands below do. The comparison is exact: "pdf" passes, "PDF" is
// wrong usage.
std::string format_of(const Args& args, const char* command) {
    const std::string format = args.words[1];
    if (format != "pdf" && format != "xlsx") {
        throw UsageError(std::string("'") + command + "' writes pdf or xlsx, not '" + format + "'");
    }
    return format;
}

}  // namespace

int run_site_report(const Args& args) {
    args.check({"date", "out"}, 2, 2);
    const std::string format = format_of(args, "site-report");
    const std::string date = args.stored_date("date", "تاریخ");
    const std::filesystem::path out = args.out_file(format);
    // The folder is opened only after every option has been read, so wrong usage ends the command
    // before the project's data is touched.
    const database::Session session = open_program_folder(args);

    const database::SiteDayReport report = session.diary().get_site_day_report(date);
    // A day is refused only when it has neither a diary nor work. Work without a diary still gives
    // a report, and the closing message then says "no diary" in place of the report number.
    if (!report.diary.recorded && report.work.empty()) {
        throw Failure(
            "❌ برای این روز دفتر روزانه‌ای ثبت نشده است!");
    }
    if (format == "pdf") {
        // Held in a named variable so that the application outlives the PDF call; the XLSX branch
        // runs without one.
        const auto app = make_widget_application();
        // The day's sign-off: its blocks, the draft mark until the
        // consultant approves it, and the payload `verify` reads back.
        report_generator::generate_site_report_pdf(
            report, out, session.sign_off().printed({database::SignedKind::site_day, date}));
    } else {
        report_generator::generate_site_report_excel(report, out);
    }
    success_stream(out) << "✅ site report " << format << " written to " << out.string() << " ("
                        << (report.diary.recorded ? "number " + std::to_string(report.report_number)
                                                  : std::string("no diary"))
                        << ", " << report.diary.photos.size() << " photos)" << std::endl;
    return 0;
}

int run_site_summary(const Args& args) {
    args.check({"from", "to", "out"}, 2, 2);
    const std::string format = format_of(args, "site-summary");
    const std::string from = args.stored_date("from", "تاریخ شروع");
    const std::string to = args.stored_date("to", "تاریخ پایان");
    // Needs both dates in their stored form, so it follows the two stored_date calls. The same day
    // twice passes and gives a one-day summary.
    check_range(args, from, to);
    const std::filesystem::path out = args.out_file(format);
    const database::Session session = open_program_folder(args);

    const database::SiteSummary summary = session.diary().get_site_summary(from, to);
    // Tested before either generator runs, so a range without a recorded day leaves no output
    // file.
    if (summary.recorded_days == 0) {
        throw Failure(
            "❌ در این بازه زمانی دفتر روزانه‌ای ثبت نشده "
            "است!");
    }
    if (format == "pdf") {
        const auto app = make_widget_application();
        report_generator::generate_site_summary_pdf(summary, out);
    } else {
        report_generator::generate_site_summary_excel(summary, out);
    }
    success_stream(out) << "✅ site summary " << format << " written to " << out.string() << " ("
                        << summary.recorded_days << " days)" << std::endl;
    return 0;
}

}  // namespace tool
