// The catalogue replacement and reader, and the document writers, with a
// bare libxlsxwriter loop writing the same cells as each XLSX writer.

#include "bench_support.hpp"

#include "app/core/config.hpp"
#include "calendar/date_utils.hpp"
#include "documents/reports/excel_importer.hpp"
#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/minutes.hpp"
#include "documents/formats/number_text.hpp"
#include "documents/reports/report_generator.hpp"
#include "store/database.hpp"
#include "store/report_stream.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>

namespace bench {
namespace fs = std::filesystem;

namespace {

// Times the catalogue update, the workbook reader and the PDF, Excel and Word writers, and stores
// the same work as steps that can run alone in a child process. Fixed-size steps keep their input
// in function-local statics, which a step's prepare fills before its run is timed, so the store's
// queries stay out of the figures. Sized steps do the opposite: write_streamed gives the writer a
// callback that walks the store, so reading is part of the measured work. A step's name is its key
// in peak_steps() and, where it is also timed in this process, its benchmark name.
constexpr std::size_t REPORT_ROWS = 5000;
constexpr std::size_t ANALYTICAL_GROUPS = 2000;
// Caps the previous values, and through them the descriptions kept from the period. The sizes
// shown in steps() are plain text, so a change to any of these three limits has to be repeated
// there.
constexpr std::size_t MINUTES_LINES = 500;

// Creates the folder on demand, which does nothing when it exists. A step asks for the same name
// on each run, so repetitions reuse one path instead of piling up documents.
fs::path out_file(const std::string& name) {
    const fs::path dir = cache_folder() / "out";
    fs::create_directories(dir);
    return dir / name;
}

// The static is filled by the first call and shared by the PDF step, the Excel step and
// report_sheet(), so all three write identical rows.
const std::vector<database::ReportRow>& report_rows() {
    static const auto rows = [] {
        // The result is dropped; the call is here so that the inputs are ready before the store is
        // read.
        inputs();
        return bench::session().reports().get_all_reports(REPORT_ROWS);
    }();
    return rows;
}

struct Analytical {
    std::vector<database::AnalyticalRow> rows;
    std::optional<database::AnalyticalSummary> summary;
};
// Loaded once. The returned reference stays valid for the whole run, so steps can pass its rows
// and summary straight to a writer.
const Analytical& analytical() {
    static const Analytical a = [] {
        const Inputs& in = inputs();
        Analytical a;
        a.rows = bench::session().reports().get_analytical_report(in.first_date, in.last_date);
        // The min makes this a cut only: 3,000 groups become 2,000, while 1,500 stay 1,500. A
        // plain resize to the limit would pad a short result with empty rows.
        a.rows.resize(std::min(a.rows.size(), ANALYTICAL_GROUPS));
        // The summary is asked for the whole date range, not for the groups kept above, so its
        // figures need not equal the sum of the rows.
        a.summary =
            bench::session().reports().get_analytical_report_summary(in.first_date, in.last_date);
        return a;
    }();
    return a;
}

// The largest area's quantities up to the cut-off, cut to 500 descriptions,
// and its period quantities for those descriptions.
const minutes::MeetingReportData& minutes_data() {
    static const minutes::MeetingReportData data = [] {
        const Inputs& in = inputs();
        minutes::MeetingReportData d;
        d.area = in.area;
        // These Jalali dates are fixed text for the document. The queries below take their limits
        // from inputs() instead, so changing a date here does not change which rows are read.
        d.report_date = "1402-07-01";
        d.previous_date = "1402-05-31";
        d.start_date = "1402-06-01";
        d.end_date = "1402-06-31";
        d.edit_number = "0";
        d.user_id = "bench";
        d.meeting_number = "001";
        d.previous_values =
            bench::session().minutes().get_meeting_previous_values(in.area, in.previous_date);
        d.previous_values.resize(std::min(d.previous_values.size(), MINUTES_LINES));
        // Descriptions that survived the cut. The set folds repeats, and a period row is kept only
        // if its description is in it, so work that first appears in the period cannot push the
        // document past the chosen descriptions.
        std::set<std::string> kept;
        for (const auto& r : d.previous_values) {
            kept.insert(r.description1);
        }
        for (const auto& r : bench::session().minutes().get_meeting_period_values(
                 in.area, in.month_start, in.month_end)) {
            if (kept.count(r.description1)) {
                d.period_values.push_back(r);
            }
        }
        return d;
    }();
    return data;
}

// --- the bare libxlsxwriter loop -------------------------------------------

struct Cell {
    // Decides which of the two values counts. Text is ignored when this is true, and an empty text
    // with this false stands for a blank cell.
    bool is_number = false;
    double number = 0.0;
    std::string text;
};
using Grid = std::vector<std::vector<Cell>>;
// num and txt keep the tables below readable: num(7) gives {true, 7, ""} and txt("kg") gives
// {false, 0, "kg"}.
Cell num(double v) { return {true, v, {}}; }
Cell txt(std::string s) { return {false, 0.0, std::move(s)}; }

// One whole worksheet held in memory, so that write_bare spends its time on library calls and not
// on building cells. The headers set the number of columns: there must be at least one, and widths
// needs an entry for each.
struct Sheet {
    std::string name;
    std::vector<double> widths;
    std::string title;
    std::string second_line;
    std::vector<std::string> headers;
    Grid body;
    // Kept apart from the body because these rows get the bold format. A row may be shorter than
    // the headers, as the report's eight cells under twelve headers are.
    Grid totals;
};

// Writes the same cells with one format per kind of row: the least any
// writer of that layout has to do.
void write_bare(const Sheet& s, const fs::path& file) {
    // The workbook owns the worksheet and every format made from it, so none of them is freed
    // separately.
    lxw_workbook* wb = workbook_new(file.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.c_str());
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* header = workbook_add_format(wb);
    format_set_bold(header);
    format_set_font_color(header, 0xFFFFFF);
    format_set_bg_color(header, 0x2C3E50);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* body = workbook_add_format(wb);
    format_set_font_size(body, 9);
    format_set_align(body, LXW_ALIGN_CENTER);
    format_set_align(body, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* total = workbook_add_format(wb);
    format_set_bold(total);
    format_set_align(total, LXW_ALIGN_CENTER);
    // Index of the last column, not a count: twelve headers give 11, and the loops and merges
    // below include it. With no headers the subtraction would wrap around.
    const auto last = static_cast<lxw_col_t>(s.headers.size() - 1);
    for (lxw_col_t c = 0; c <= last; ++c) {
        worksheet_set_column(ws, c, c, s.widths[c], nullptr);
    }
    worksheet_merge_range(ws, 0, 0, 0, last, s.title.c_str(), title);
    // The second line borrows the body format, which saves a fifth format.
    worksheet_merge_range(ws, 1, 0, 1, last, s.second_line.c_str(), body);
    for (lxw_col_t c = 0; c <= last; ++c) {
        worksheet_write_string(ws, 2, c, s.headers[c].c_str(), header);
    }
    // Rows 0 and 1 hold the merged lines and row 2 the headers. The lambda advances this one
    // counter by reference, so the totals follow the body directly: 5,000 body rows fill 3 to 5002
    // and the totals start at 5003.
    lxw_row_t row = 3;
    const auto write_rows = [&](const Grid& grid, lxw_format* format) {
        for (const auto& cells : grid) {
            // Runs over the row's own cells and not over the headers, which is what allows short
            // total rows.
            for (lxw_col_t c = 0; c < static_cast<lxw_col_t>(cells.size()); ++c) {
                const Cell& cell = cells[c];
                if (cell.is_number) {
                    worksheet_write_number(ws, row, c, cell.number, format);
                } else if (!cell.text.empty()) {
                    worksheet_write_string(ws, row, c, cell.text.c_str(), format);
                } else {
                    // A blank still carries its format, so an empty cell keeps the look of its
                    // row.
                    worksheet_write_blank(ws, row, c, format);
                }
            }
            ++row;
        }
    };
    write_rows(s.body, body);
    write_rows(s.totals, total);
    // Closing assembles and saves the file and frees the workbook with its formats, so nothing
    // made from wb may be used afterwards. A file that cannot be written is reported through this
    // return value.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        throw std::runtime_error("bare loop cannot write " + file.string());
    }
}

// Turns report_rows() into cells once, in the prepare of the bare step, so the conversion of dates
// and optional fields is not timed with the bare loop.
const Sheet& report_sheet() {
    static const Sheet s = [] {
        Sheet s{"گزارش روزانه پروژه",
                {6, 18, 18, 18, 18, 18, 30, 12, 14, 18, 16, 20},
                "گزارش روزانه  پروژه",
                "بازه زمانی: 1399-01-01 تا 1403-12-29",
                {"ردیف", "تاریخ", "ناحیه", "Main", "Submain1", "Submain2", "شرح کار", "واحد",
                 "مقدار", "شماره قرارداد", "شناسه کاربر", "Remark"},
                {},
                {}};
        // A double because cells hold doubles. It is raised before use, so rows are numbered from
        // 1, and after the loop it equals the number of rows, which the second total row prints.
        double n = 0;
        for (const auto& r : report_rows()) {
            // The twelve cells follow the order of the headers above. A missing area or remark
            // becomes an empty text, which write_bare turns into a formatted blank.
            s.body.push_back({num(++n), txt(date_utils::to_jalali_display(r.report_date)),
                              txt(r.area.value_or("")), txt(r.main), txt(r.submain1),
                              txt(r.submain2), txt(r.description1), txt(r.unit), num(r.quantity),
                              txt(r.contract_no), txt(r.user_id), txt(r.remark.value_or(""))});
        }
        s.totals = {{txt(""), txt(""), txt(""), txt(""), txt(""), txt(""), txt("جمع کل:"), num(0)},
                    {txt(""), txt(""), txt(""), txt(""), txt(""), txt(""),
                     txt("تعداد کل گزارش‌ها:"), num(n)}};
        return s;
    }();
    return s;
}

// Built from the groups already cut by analytical(), so the bare loop and the real writers get the
// same groups.
const Sheet& analytical_sheet() {
    static const Sheet s = [] {
        Sheet s{"گزارش تحلیلی",
                {6, 18, 35, 14, 12, 16},
                "گزارش تحلیلی پروژه - جمع‌بندی شرح کار",
                "بازه زمانی: 1399-01-01 تا 1403-12-29",
                {"ردیف", "ناحیه", "شرح کار", "واحد", "تعداد ثبت", "مقدار کل"},
                {},
                {}};
        // The sum covers just the groups kept in analytical(): quantities of 2.5 and 4 would print
        // 6.5 in the total row, whatever the summary says.
        double n = 0, sum = 0;
        for (const auto& r : analytical().rows) {
            sum += r.total_quantity;
            // A group without an area gets a visible label here, unlike the daily report, where
            // the cell stays blank.
            s.body.push_back({num(++n), txt(r.area.value_or("بدون ناحیه")), txt(r.description1),
                              txt(r.unit), num(static_cast<double>(r.report_count)),
                              num(r.total_quantity)});
        }
        s.totals = {{txt(""), txt(""), txt(""), txt("جمع کل:"), txt(""), num(sum)}};
        return s;
    }();
    return s;
}

// Merging and number formatting happen here, before timing, so the bare minutes step measures
// library calls alone.
const Sheet& minutes_sheet() {
    static const Sheet s = [] {
        const auto& d = minutes_data();
        Sheet s{"صورت جلسه",
                {5, 40, 15, 15, 15, 10, 18, 20},
                "صورت جلسه اجرای احجام",
                "ناحیه: " + d.area + "    شماره: 001    تاریخ: 1402-07-01    ویرایش: 0",
                {"ردیف", "شرح کار", "مقدار قبلی", "مقدار دوره", "مقدار کل", "واحد", "شماره قرارداد",
                 "توضیحات"},
                {},
                {}};
        // Joins the previous and the period quantities into lines and also yields the three totals
        // used below, so the sheet does no adding of its own.
        const auto merged = minutes::merge_meeting_values(d.previous_values, d.period_values);
        for (const auto& l : merged.lines) {
            // The quantities go in as formatted text, so write_bare stores them as strings; only
            // the line number is a numeric cell.
            s.body.push_back({num(l.number), txt(l.description),
                              txt(minutes::quantity_text(l.previous_quantity)),
                              txt(minutes::quantity_text(l.period_quantity)),
                              txt(minutes::quantity_text(l.total_quantity)), txt(l.unit),
                              txt(l.contract_no), txt("")});
        }
        s.totals = {{txt(""), txt("جمع کل"), txt(number_text::thousands(merged.previous_total)),
                     txt(number_text::thousands(merged.period_total)),
                     txt(number_text::thousands(merged.grand_total)), txt(""), txt(""), txt("")}};
        return s;
    }();
    return s;
}

// --- documents of growing size, streamed from the store --------------------

// A range from the oldest report holding about `reports` reports (all of
// them for the largest size), with the numbers of rows and groups in it.
struct SizedRange {
    std::string from, to;
    // Counted in the store for the final range, so it can differ from the size that was asked for.
    std::int64_t reports = 0;
    std::int64_t groups = 0;
};

// Remembers each size, so the queries run once per size and process. Map nodes do not move, so a
// returned reference stays valid when other sizes are added later.
const SizedRange& sized_range(long reports) {
    static std::map<long, SizedRange> ranges;
    auto it = ranges.find(reports);
    if (it != ranges.end()) {
        return it->second;
    }
    const Inputs& in = inputs();
    SizedRange r{in.first_date, in.last_date, 0, 0};
    // The largest size skips the search and keeps the full range from the inputs.
    if (reports < SEED_REPORTS) {
        sql::Database db = bench::session().connect();
        sql::Statement st(db,
                          "SELECT report_date FROM daily_reports ORDER BY report_date "
                          "LIMIT 1 OFFSET ?");
        // The offset counts from 0, so 10,000 reports means skipping 9,999 and taking the date of
        // the next one. The cut falls on a date and other reports may share it, which is why the
        // true count is queried below.
        st.bind(1, static_cast<std::int64_t>(reports - 1));
        // With fewer reports in the store than asked for there is no row, and the range keeps its
        // original last date.
        if (st.executeStep()) {
            r.to = st.getColumn(0).getString();
        }
    }
    r.reports = bench::session().reports().count_reports_in_range(r.from, r.to);
    r.groups = bench::session().reports().count_analytical_groups(r.from, r.to);
    return ranges.emplace(reports, r).first->second;
}

// The writers as the tool runs them: the store's walk straight into the writer.
void write_streamed(const std::string& writer, const SizedRange& r) {
    // A source pairs a walk with the number of rows it will deliver. The lambda holds r by
    // reference, so the source must not outlive this call.
    report_generator::ReportSource rows{[&r](const report_generator::ReportSource::Sink& sink) {
                                            bench::session().reports().for_each_report_in_range(
                                                r.from, r.to, {}, sink);
                                        },
                                        r.reports};
    report_generator::AnalyticalSource groups{
        [&r](const report_generator::AnalyticalSource::Sink& sink) {
            bench::session().reports().for_each_analytical_row(r.from, r.to, {}, sink);
        },
        r.groups};
    if (writer == "generate_pdf_report") {
        report_generator::generate_pdf_report(rows, "1399-01-01", "1403-12-29",
                                              out_file("sized.pdf"));
    } else if (writer == "generate_excel_report") {
        report_generator::generate_excel_report(rows, "1399-01-01", "1403-12-29",
                                                out_file("sized.xlsx"));
    } else {
        // The analytical writers take the summary as a separate argument, so this query runs only
        // for them and counts towards their time.
        const auto summary = bench::session().reports().get_analytical_report_summary(r.from, r.to);
        // Names are compared as text and the last branch takes whatever is left, so a new name in
        // sized_writers() needs its own branch or it would write the analytical workbook.
        if (writer == "generate_analytical_pdf") {
            report_generator::generate_analytical_pdf(groups, summary, "1399-01-01", "1403-12-29",
                                                      out_file("sized-analytical.pdf"));
        } else {
            report_generator::generate_analytical_excel(groups, summary, "1399-01-01", "1403-12-29",
                                                        out_file("sized-analytical.xlsx"));
        }
    }
}

// Rows a writer puts into its document for a range.
std::int64_t rows_written(const std::string& writer, const SizedRange& r) {
    // Analytical documents have one row per group and the others one per report:
    // generate_analytical_pdf gives r.groups, generate_pdf_report gives r.reports.
    return writer.find("analytical") != std::string::npos ? r.groups : r.reports;
}

// --- the steps -------------------------------------------------------------

struct Step {
    const char* name;
    // Shown as the benchmark's label only; it does not control how much is written.
    std::string size;
    std::function<void()> prepare;  // loads the input, untimed
    std::function<void()> run;
};

// Builds a fresh list on each call. Every prepare touches the same static its run reads; without
// that, the first timed iteration would include the loading.
std::vector<Step> steps() {
    return {
        {"add_or_update_items", "10,000 items", [] { inputs(); },
         [] {
             // The store prints nothing: no progress lines to silence.
             bench::session().catalogue().add_or_update_items(inputs().catalogue);
         }},
        {"read_excel", "10,000 rows", [] { inputs(); },
         [] {
             // The parsed rows are not used otherwise, so this keeps the compiler from treating
             // the result as dead.
             benchmark::DoNotOptimize(excel_importer::read_excel(inputs().workbook));
         }},
        {"generate_pdf_report", "5000 rows", [] { report_rows(); },
         [] {
             report_generator::generate_pdf_report(report_rows(), "1399-01-01", "1403-12-29",
                                                   out_file("report.pdf"));
         }},
        {"generate_excel_report", "5000 rows", [] { report_rows(); },
         [] {
             report_generator::generate_excel_report(report_rows(), "1399-01-01", "1403-12-29",
                                                     out_file("report.xlsx"));
         }},
        {"bare_xlsx/report", "5000 rows", [] { report_sheet(); },
         [] {
             write_bare(report_sheet(), out_file("bare-report.xlsx"));
         }},
        {"generate_analytical_pdf", "2000 groups", [] { analytical(); },
         [] {
             report_generator::generate_analytical_pdf(analytical().rows, analytical().summary,
                                                       "1399-01-01", "1403-12-29",
                                                       out_file("analytical.pdf"));
         }},
        {"generate_analytical_excel", "2000 groups", [] { analytical(); },
         [] {
             report_generator::generate_analytical_excel(analytical().rows, analytical().summary,
                                                         "1399-01-01", "1403-12-29",
                                                         out_file("analytical.xlsx"));
         }},
        {"bare_xlsx/analytical", "2000 groups", [] { analytical_sheet(); },
         [] {
             write_bare(analytical_sheet(), out_file("bare-analytical.xlsx"));
         }},
        {"generate_meeting_word", "500 lines", [] { minutes_data(); },
         [] {
             meeting_generator::generate_meeting_word(minutes_data(), out_file("minutes.docx"));
         }},
        {"generate_meeting_excel", "500 lines", [] { minutes_data(); },
         [] {
             meeting_generator::generate_meeting_excel(minutes_data(), out_file("minutes.xlsx"));
         }},
        {"bare_xlsx/minutes", "500 lines", [] { minutes_sheet(); },
         [] {
             write_bare(minutes_sheet(), out_file("bare-minutes.xlsx"));
         }},
    };
}

}  // namespace

// Names of the steps whose peak resident size is reported.
std::vector<std::string> peak_rss_names() {
    // These have to be spelled as in steps(), since the steps are stored in peak_steps() under
    // those names.
    return {"read_excel",
            "generate_pdf_report",
            "generate_excel_report",
            "generate_analytical_pdf",
            "generate_analytical_excel",
            "generate_meeting_word",
            "generate_meeting_excel"};
}

std::vector<std::string> postgres_document_steps() {
    // No folder means no PostgreSQL steps, and the registration loop over this list then does
    // nothing.
    if (postgres_folder().empty()) {
        return {};
    }
    return {"pg/generate_excel_report", "pg/generate_pdf_report"};
}

const std::vector<std::string>& sized_writers() {
    static const std::vector<std::string> names = {"generate_pdf_report", "generate_excel_report",
                                                   "generate_analytical_pdf",
                                                   "generate_analytical_excel"};
    return names;
}

const std::vector<long>& document_sizes() {
    static const std::vector<long> sizes = {10'000, 100'000, SEED_REPORTS};
    return sizes;
}

// Builds the shared key, for example rows/generate_pdf_report/10000, so the code that stores a
// step and the code that looks it up must both go through here.
std::string sized_name(const std::string& writer, long reports) {
    return "rows/" + writer + "/" + std::to_string(reports);
}

// Goes through the cached range, so the first call for a size queries the store and later ones do
// not.
std::int64_t sized_rows(const std::string& writer, long reports) {
    return rows_written(writer, sized_range(reports));
}

void register_document_benchmarks() {
    // Each size once per writer; the largest runs only in a child process,
    // where its time and peak resident size are taken together.
    for (const std::string& writer : sized_writers()) {
        for (const long reports : document_sizes()) {
            const std::string name = sized_name(writer, reports);
            // Captured by value, because the step runs long after these loop variables are gone.
            peak_steps()[name] = [writer, reports] {
                write_streamed(writer, sized_range(reports));
            };
            if (reports == SEED_REPORTS) {
                continue;
            }
            benchmark::RegisterBenchmark(name.c_str(),
                                         [writer, reports](benchmark::State& state) {
                                             // Looked up before the timed loop, so the counting
                                             // queries are not part of the writer's time.
                                             const SizedRange& r = sized_range(reports);
                                             for (auto _ : state) {
                                                 write_streamed(writer, r);
                                             }
                                             state.counters["rows"] =
                                                 static_cast<double>(rows_written(writer, r));
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(reports <= 10'000 ? 3 : 1)
                ->ReportAggregatesOnly(true);
        }
    }

    // The same walks from PostgreSQL, read row by row: each alone in a child
    // process, for its time and peak resident size.
    const std::filesystem::path pg = postgres_folder();
    for (const std::string& name : postgres_document_steps()) {
        // Drops the three characters of "pg/", leaving the writer name that write_streamed
        // compares.
        const std::string writer = name.substr(3);
        peak_steps()[name] = [writer, pg] {
            // The range is worked out before the base folder is switched, so its limits and counts
            // come from the project in use until then. Only the walk that follows is meant for
            // PostgreSQL.
            const SizedRange& r = sized_range(SEED_REPORTS);
            config::use_base_dir(pg);
            write_streamed(writer, r);
        };
    }

    for (const Step& step : steps()) {
        // The copy of step is needed because the list from steps() is destroyed after this loop.
        // Loading and writing run together here, so a peak measured over this step includes its
        // input.
        peak_steps()[step.name] = [step] {
            step.prepare();
            step.run();
        };
        benchmark::RegisterBenchmark(step.name,
                                     [step](benchmark::State& state) {
                                         // Runs again for each repetition, but the statics behind
                                         // it make every call after the first nearly free.
                                         step.prepare();
                                         for (auto _ : state) {
                                             step.run();
                                         }
                                         state.SetLabel(step.size);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
}

}  // namespace bench
