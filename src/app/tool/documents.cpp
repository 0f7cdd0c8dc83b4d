// The document commands and the catalogue import: the same store queries,
// merge and writers as the program's windows, with the output path from the
// command line instead of a save dialog.

#include "app/tool/tool_commands.hpp"

#include "app/wording/outcome_wording.hpp"

#include "app/tool/progress_bar.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/excel_importer.hpp"
#include "store/site_diary.hpp"
#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/minutes.hpp"
#include "documents/reports/report_generator.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/project_info.hpp"
#include "store/report_stream.hpp"
#include "store/session.hpp"
#include "app/wording/catalogue_wording.hpp"

#include <QGuiApplication>

#include <iostream>

namespace tool {

namespace {

// The second word: one of two formats.
std::string format_of(const Args& args, const char* first, const char* second) {
    // range_request calls args.check with a word count of 2 to 2 before this runs, so the second
    // word is there to index.
    const std::string& format = args.words[1];
    // A refused format costs nothing: `report docx` stops here as wrong usage, before the program
    // folder is opened.
    if (format != first && format != second) {
        throw UsageError("'" + args.words[0] + "' writes " + first + " or " + second + ", not '" +
                         format + "'");
    }
    return format;
}

// The range, area and output of the report and analytical commands.
struct RangeRequest {
    std::string format;
    // The dates are kept in two calendars: Jalali text for the page, Gregorian for comparing in
    // the store. 1 Farvardin 1403, for example, is queried as 20 March 2024.
    std::string from_text;  // the normal form of the typed date, for the range line
    std::string to_text;
    std::string from;  // stored form, for the queries
    std::string to;
    std::string area;  // empty: every area
    std::filesystem::path out;
};

// The callers run this before open_program_folder, so wrong words, dates or output paths are
// refused before a data folder or table is created. The printed dates are worked out from the
// stored ones, not copied from the command line, so a date typed in Gregorian form is still
// printed as Jalali.
RangeRequest range_request(const Args& args, const char* pdf_or_docx, const char* xlsx) {
    args.check({"from", "to", "area", "out"}, 2, 2);
    RangeRequest r;
    r.format = format_of(args, pdf_or_docx, xlsx);
    r.from = args.stored_date("from", "تاریخ شروع");
    r.to = args.stored_date("to", "تاریخ پایان");
    r.from_text = date_utils::to_jalali_entry(r.from);
    r.to_text = date_utils::to_jalali_entry(r.to);
    check_range(args, r.from, r.to);
    r.area = args.get("area").value_or("");
    r.out = args.out_file(r.format);
    return r;
}

// Belongs after the writer has returned, since success_stream looks at the path on disk. When the
// output is a pipe or a device, the message goes to standard error and does not mix with the
// document.
void report_written(const std::string& what, const std::filesystem::path& out, std::size_t count,
                    const char* unit) {
    success_stream(out) << "✅ " << what << " written to " << out.string() << " (" << count << " "
                        << unit << ")" << std::endl;
}

// The largest edit number of a minutes.
constexpr std::int64_t MAX_EDIT_NUMBER = 999;

// --number as the minutes number text ("7" gives "007").
std::string meeting_number_option(const Args& args) {
    const std::string typed = args.require("number");
    // An empty result means the text was refused. What goes on from here is the formatted number,
    // not the typed text, so the padding is the same in the store and in the document.
    const std::optional<std::int64_t> number = database::read_meeting_number(typed);
    if (!number) {
        throw UsageError("--number needs a whole number from 1 to " +
                         std::to_string(database::MAX_MEETING_NUMBER) + ", not '" + typed + "'");
    }
    return database::format_meeting_number(*number);
}

}  // namespace

// The workbook is read completely before the store is changed, so one that cannot be read leaves
// the catalogue and the site lists as they were.
int run_import_catalogue(const Args& args) {
    args.check({}, 1, 2);
    std::optional<std::filesystem::path> file;
    if (args.words.size() == 2) {
        // Resolved against the working directory before the program folder is opened. With no FILE
        // the optional stays empty and the importer uses its default workbook.
        file = std::filesystem::absolute(args.words[1]);
    }
    const database::Session session = open_program_folder(args);
    std::vector<database::ProjectItem> items;
    excel_importer::SiteListSheets sheets;
    try {
        items = excel_importer::read_excel(file);
        sheets = excel_importer::read_site_lists(file);
    } catch (const excel_importer::ReadError& e) {
        // Rethrown as a Failure so that main prints the importer's own text instead of sending it
        // through error_text.
        throw Failure(e.what());
    }
    const database::ReplaceResult result =
        session.catalogue().add_or_update_items(items, wording::printing_to(std::cout));
    std::cout << wording::replace_summary(result);
    session.diary().replace_site_lists(sheets);
    std::cout << "✅ آپدیت با موفقیت انجام شد!\n🗑️ " << result.deleted
              << " رکورد حذف شد\n📌 " << result.added << " رکورد جدید اضافه شد" << std::endl;
    return 0;
}

int run_report(const Args& args) {
    const RangeRequest r = range_request(args, "pdf", "xlsx");
    const database::Session session = open_program_folder(args);
    // The rows go from the store to the writer one at a time.
    report_generator::ReportSource rows;
    // Counted over the same range and area as the rows. The count ends the command on an empty
    // range before a file is begun, and it travels with the rows as their total.
    rows.total = session.reports().count_reports_in_range(r.from, r.to, r.area);
    if (rows.total == 0) {
        throw Failure("❌ هیچ گزارشی در این بازه زمانی یافت نشد!");
    }
    // The query runs when the writer calls this, not here. The lambda holds r and session by
    // reference, so both must outlive the generate call; as locals declared before rows, they do.
    rows.each = [&r, &session](const report_generator::ReportSource::Sink& sink) {
        session.reports().for_each_report_in_range(r.from, r.to, r.area, sink);
    };
    const std::string project = session.particulars().for_documents().project_name;
    ProgressBar bar("rows");
    if (r.format == "pdf") {
        // Qt needs an application object for fonts and painting, and it has to live until the
        // writer returns. The workbook branch goes without one.
        const auto app = make_gui_application();
        report_generator::generate_pdf_report(rows, r.from_text, r.to_text, r.out, r.area,
                                              bar.progress(), project);
    } else {
        report_generator::generate_excel_report(rows, r.from_text, r.to_text, r.out, r.area,
                                                bar.progress(), project);
    }
    bar.finish();
    report_written("report", r.out, static_cast<std::size_t>(rows.total), "rows");
    return 0;
}

// Takes the same course as run_report, but counts groups of the analytical query: the total, the
// progress bar and the closing line all speak of groups, not of single reports.
int run_analytical(const Args& args) {
    const RangeRequest r = range_request(args, "pdf", "xlsx");
    const database::Session session = open_program_folder(args);
    report_generator::AnalyticalSource rows;
    rows.total = session.reports().count_analytical_groups(r.from, r.to, r.area);
    if (rows.total == 0) {
        throw Failure(
            "❌ هیچ داده‌ای در این بازه زمانی یافت نشد!");
    }
    rows.each = [&r, &session](const report_generator::AnalyticalSource::Sink& sink) {
        session.reports().for_each_analytical_row(r.from, r.to, r.area, sink);
    };
    // A separate query over the same range and area. The optional is handed on unopened, so the
    // writers deal with an absent summary.
    const std::optional<database::AnalyticalSummary> summary =
        session.reports().get_analytical_report_summary(r.from, r.to, r.area);
    const std::string project = session.particulars().for_documents().project_name;
    ProgressBar bar("groups");
    if (r.format == "pdf") {
        const auto app = make_gui_application();
        report_generator::generate_analytical_pdf(rows, summary, r.from_text, r.to_text, r.out,
                                                  r.area, bar.progress(), project);
    } else {
        report_generator::generate_analytical_excel(rows, summary, r.from_text, r.to_text, r.out,
                                                    r.area, bar.progress(), project);
    }
    bar.finish();
    report_written("analytical report", r.out, static_cast<std::size_t>(rows.total), "groups");
    return 0;
}

// Works in the order check, read, claim, write. A bad date, an unknown user or an area without
// values is refused before claim_meeting_number, so such a run uses up no number. data carries
// what is printed, with Jalali dates; coverage carries the Gregorian dates that the queries and
// the claim work with.
int run_minutes(const Args& args) {
    args.check({"area", "previous", "start", "end", "number", "date", "edit", "user", "out"}, 2, 2);
    const std::string& format = args.words[1];
    if (format != "pdf" && format != "docx" && format != "xlsx") {
        throw UsageError("'minutes' writes pdf, docx or xlsx, not '" + format + "'");
    }
    minutes::MeetingReportData data;
    data.area = args.require("area");
    data.previous_date = args.require("previous");
    data.start_date = args.require("start");
    data.end_date = args.require("end");
    database::MinutesCoverage coverage;
    coverage.area = data.area;
    coverage.previous_date = args.stored_date("previous", "تاریخ مقادیر قبلی");
    coverage.start_date = args.stored_date("start", "تاریخ شروع دوره");
    coverage.end_date = args.stored_date("end", "تاریخ پایان دوره");
    // The documents and the stored header read each date in one form.
    data.previous_date = date_utils::to_jalali_entry(coverage.previous_date);
    data.start_date = date_utils::to_jalali_entry(coverage.start_date);
    data.end_date = date_utils::to_jalali_entry(coverage.end_date);
    // The option names are passed because the range is given here as --start and --end, not as
    // --from and --to.
    check_range(args, coverage.start_date, coverage.end_date, "start", "end");
    // Either way both forms of the report date mean the same day. Without --date, today is read
    // once and converted, since reading the clock twice could fall on two sides of midnight.
    if (args.get("date")) {
        coverage.report_date = args.stored_date("date", "تاریخ گزارش");
        data.report_date = date_utils::to_jalali_entry(coverage.report_date);
    } else {
        data.report_date = date_utils::get_today_jalali();
        coverage.report_date = date_utils::to_gregorian(data.report_date);
    }
    data.edit_number = std::to_string(args.number("edit", 0, 0, MAX_EDIT_NUMBER));
    data.user_id = args.require("user");
    const std::filesystem::path out = args.out_file(format);
    // Without --number the text stays empty and claim_meeting_number settles the number.
    if (args.get("number")) {
        data.meeting_number = meeting_number_option(args);
    }
    const database::Session session = open_program_folder(args);
    const std::optional<database::UserRow> account = session.accounts().find_user(data.user_id);
    if (!account) {
        throw Failure("❌ کاربری با نام «" + data.user_id + "» یافت نشد!");
    }

    data.previous_values =
        session.minutes().get_meeting_previous_values(data.area, coverage.previous_date);
    data.period_values = session.minutes().get_meeting_period_values(data.area, coverage.start_date,
                                                                     coverage.end_date);
    data.project = session.particulars().for_documents();
    // One of the two may be empty: an area with earlier quantities but none in this period still
    // gets its minutes.
    if (data.previous_values.empty() && data.period_values.empty()) {
        throw Failure("❌ هیچ داده‌ای برای خروجی وجود ندارد!");
    }
    // The number is claimed before the file is written, so that two desktops
    // never write minutes under one number; the same minutes keep theirs.
    const database::MinutesClaim claim =
        session.minutes().claim_meeting_number({account->id, account->user_level},
                                               {data.meeting_number, data.area, data.report_date,
                                                data.previous_date, data.edit_number, data.user_id},
                                               coverage);
    if (claim.outcome == database::ClaimOutcome::read_only) {
        throw Failure(wording::sentence(database::Reason::may_not_record_minutes));
    }
    if (claim.outcome == database::ClaimOutcome::taken) {
        throw Failure("❌ شماره صورت‌جلسه " + claim.meeting_number +
                      " قبلاً ثبت شده است!");
    }
    // From here on the number that was claimed counts, not the one typed; the document and the
    // sign-off lookup below both use it.
    data.meeting_number = claim.meeting_number;
    try {
        if (format == "pdf") {
            // The minutes' sign-off: its three blocks, the draft mark until
            // the employer approves, and the payload `verify` reads back.
            const auto app = make_gui_application();
            meeting_generator::generate_meeting_pdf(
                data, out,
                session.sign_off().printed({database::SignedKind::minutes, data.meeting_number}));
        } else if (format == "docx") {
            meeting_generator::generate_meeting_word(data, out);
        } else {
            meeting_generator::generate_meeting_excel(data, out);
        }
    } catch (...) {
        // Nothing was written: a number claimed now goes back.
        if (claim.outcome == database::ClaimOutcome::claimed) {
            // Minutes that were already recorded under their number have another outcome and skip
            // this, so a failed reprint does not free a number in use.
            session.minutes().give_back_meeting_number(claim.meeting_number);
        }
        throw;
    }
    // Merged here for the count alone; the writers were given data with the two lists still apart.
    const std::size_t lines =
        minutes::merge_meeting_values(data.previous_values, data.period_values).lines.size();
    success_stream(out) << "✅ minutes " << data.meeting_number << " written to " << out.string()
                        << " (" << lines << " lines)" << std::endl;
    return 0;
}

}  // namespace tool
