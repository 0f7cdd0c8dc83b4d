// The companion tool, run as a process on temporary program folders.

#include "app/core/config.hpp"
#include "calendar/date_utils.hpp"
#include "support/test_support.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <QString>
#include <xlsxwriter.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Runs the tool (it lies beside the test executable) and collects its exit
// status and both streams.
ToolRun run_tool(const std::vector<std::string>& args) {
    static TempDir streams;
    std::string command = quoted((config::get_base_path() / "daily-report-tool").string());
    for (const std::string& a : args) {
        command += " " + quoted(a);
    }
    const fs::path out = streams / "out.txt", err = streams / "err.txt";
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = read_file(out);
    run.err = read_file(err);
    return run;
}

std::int64_t count_rows(const fs::path& db_file, const std::string& table) {
    SQLite::Database db(db_file.string(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM " + table).getInt64();
}

std::string query_text(const fs::path& db_file, const std::string& sql) {
    SQLite::Database db(db_file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, sql);
    std::string text;
    while (st.executeStep()) {
        for (int c = 0; c < st.getColumnCount(); ++c) {
            text += st.getColumn(c).getString() + "|";
        }
        text += "\n";
    }
    return text;
}

// The PDF's text with its shaped letters (presentation forms) mapped back
// to the plain letters.
std::string pdf_text(const fs::path& file) {
    const std::string text = test_support::run_command("pdftotext " + quoted(file.string()) + " -");
    return QString::fromStdString(text).normalized(QString::NormalizationForm_KC).toStdString();
}

constexpr const char* WHOLE_FROM = "1399-01-01";
constexpr const char* WHOLE_TO = "1403/12/30";
constexpr const char* AREA = "ناحیه ۱ - بلوک الف";

}  // namespace

TEST(ToolUsage, WrongUsageExitsWithTwoAndTouchesNothing) {
    TempDir folder;
    const std::string f = folder.path().string();
    const std::vector<std::vector<std::string>> cases = {
        {"--folder", f},
        {"--folder", f, "frobnicate"},
        {"--folder", f, "seed"},
        {"--folder", f, "seed", "--reports", "-1"},
        {"--folder", f, "seed", "--reports", "ten"},
        {"--folder", f, "seed", "--reports", "5", "--colour", "red"},
        {"--folder", f, "seed", "--reports", "5", "--reports", "6"},
        {"--folder", f, "report", "pdf", "--from", "1402-01-01", "--out", "x.pdf"},
        {"--folder", f, "report", "doc", "--from", "1402-01-01", "--to", "1402-01-02", "--out", "x"},
        {"--folder", f, "report", "pdf", "--from", "1402-13-01", "--to", "1402-01-02", "--out", "x"},
        {"--folder", f, "analytical", "xlsx", "--from", "yesterday", "--to", "1402-01-02", "--out",
         "x"},
        {"--folder", f, "minutes", "docx", "--area", "A", "--previous", "1402-01-01", "--start",
         "1402-01-02", "--end", "1402-02-01", "--out", "x.docx"},
        {"--folder", f, "backup"},
        {"--folder", f, "backup", "a.db", "b.db"},
        {"--folder"},
        {"seed", "--reports"},
    };
    for (const auto& args : cases) {
        const ToolRun run = run_tool(args);
        std::string shown;
        for (const auto& a : args) {
            shown += a + " ";
        }
        EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << shown;
        EXPECT_FALSE(fs::exists(folder / "data")) << shown;
    }
}

TEST(ToolUsage, HelpNamesEveryCommandAndExitCode) {
    const ToolRun run = run_tool({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"seed", "import-catalogue", "report", "analytical", "minutes", "progress",
                             "backup", "--folder", "Exit status"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST(ToolFolder, MissingOrUnusableFolderFails) {
    TempDir parent;
    ToolRun run = run_tool({"--folder", (parent / "absent").string(), "seed", "--reports", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("absent"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(parent / "absent"));

    // A file where the data folder belongs: the folders cannot be created.
    {
        std::FILE* blocker = std::fopen((parent / "data").c_str(), "w");
        ASSERT_NE(blocker, nullptr);
        std::fclose(blocker);
    }
    run = run_tool({"--folder", parent.path().string(), "seed", "--reports", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌"), std::string::npos) << run.err;
}

TEST(ToolSeed, FillsEveryTableDeterministically) {
    TempDir a, b;
    for (const TempDir* folder : {&a, &b}) {
        const ToolRun run = run_tool({"--folder", folder->path().string(), "seed", "--reports", "400",
                                  "--items", "450", "--areas", "6", "--seed", "42"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const fs::path db = a / "data/project.db";
    EXPECT_EQ(count_rows(db, "daily_reports"), 400);
    EXPECT_EQ(count_rows(db, "project_items"), 450);
    EXPECT_EQ(count_rows(db, "areas"), 6);
    EXPECT_EQ(query_text(db, "SELECT COUNT(DISTINCT area) > 1, COUNT(DISTINCT main) > 1, "
                             "COUNT(DISTINCT submain1) > 1, COUNT(DISTINCT submain2) > 1, "
                             "MIN(report_date) >= '2020-03-20', MAX(report_date) <= '2025-03-20', "
                             "MAX(report_date) >= '2024-01-01' FROM daily_reports"),
              "1|1|1|1|1|1|1|\n");
    // Reports copy the catalogue's texts of an existing item.
    EXPECT_EQ(query_text(db, "SELECT COUNT(*) FROM daily_reports r JOIN project_items p USING "
                             "(main, submain1, submain2, description1, unit, contract_no)"),
              "400|\n");
    const std::string rows =
        "SELECT report_date, area, description1, quantity, user_id, register_time, remark FROM "
        "daily_reports ORDER BY id";
    EXPECT_EQ(query_text(db, rows), query_text(b / "data/project.db", rows));
}

class ToolOnSeededFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir;
        const ToolRun run = run_tool({"--folder", folder_->path().string(), "seed", "--reports",
                                  "600", "--items", "60", "--areas", "3"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static ToolRun tool(std::vector<std::string> args) {
        args.insert(args.begin(), {"--folder", folder_->path().string()});
        return run_tool(args);
    }
    static fs::path db() { return folder_->path() / "data/project.db"; }
    TempDir out_;
    static TempDir* folder_;
};
TempDir* ToolOnSeededFolder::folder_ = nullptr;

TEST_F(ToolOnSeededFolder, EachDocumentCommandWritesAReadableFile) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
        std::string expected;  // a zip part, or a text of the PDF
    };
    const std::vector<Case> cases = {
        {{"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "r.xlsx",
         "xl/worksheets/sheet1.xml"},
        {{"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO, "--area", AREA}, "ra.xlsx",
         "xl/worksheets/sheet1.xml"},
        {{"analytical", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "a.xlsx",
         "xl/worksheets/sheet1.xml"},
        {{"minutes", "xlsx", "--area", AREA, "--previous", "1401-01-01", "--start", "1401-01-02",
          "--end", "1402-12-29", "--user", "u7"},
         "m.xlsx", "xl/worksheets/sheet1.xml"},
        {{"minutes", "docx", "--area", AREA, "--previous", "1401-01-01", "--start", "1401-01-02",
          "--end", "1402-12-29", "--user", "u7"},
         "m.docx", "word/document.xml"},
        {{"report", "pdf", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "r.pdf", "گزارش پروژه"},
        {{"analytical", "pdf", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "a.pdf",
         "گزارش تحلیلی پروژه"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const fs::path file = out_ / c.file;
        args.insert(args.end(), {"--out", file.string()});
        const ToolRun run = tool(args);
        ASSERT_EQ(run.status, 0) << c.file << "\n" << run.err;
        EXPECT_NE(run.out.find(file.string()), std::string::npos) << run.out;
        if (c.file.ends_with(".pdf")) {
            const std::string content = pdf_text(file);
            EXPECT_NE(content.find(c.expected), std::string::npos) << c.file << "\n" << content;
        } else {
            EXPECT_TRUE(test_support::find_zip_entry(file, c.expected)) << c.file;
        }
    }
}

// The cells of the first sheet of a workbook written by libxlsxwriter:
// reference to shared string or number text.
std::map<std::string, std::string> sheet_cells(const fs::path& file) {
    pugi::xml_document sst, sheet;
    sst.load_string(test_support::zip_entry(file, "xl/sharedStrings.xml").c_str());
    sheet.load_string(test_support::zip_entry(file, "xl/worksheets/sheet1.xml").c_str());
    std::vector<std::string> shared;
    for (pugi::xml_node si : sst.child("sst").children("si")) shared.push_back(si.child("t").text().get());
    std::map<std::string, std::string> cells;
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
        for (pugi::xml_node c : row.children("c")) {
            const std::string v = c.child("v").text().get();
            cells[c.attribute("r").value()] =
                std::string(c.attribute("t").value()) == "s" ? shared.at(std::stoul(v)) : v;
        }
    }
    return cells;
}

TEST_F(ToolOnSeededFolder, ProgressFiguresMatchAnIndependentCount) {
    // 1401/01/01 to 1401/12/29 is 2022-03-21 to 2023-03-20, 365 days.
    const std::string start = "2022-03-21", end = "2023-03-20";
    struct Case {
        std::vector<std::string> filter;
        std::string where;  // the same filter, for the independent count
        std::string value;  // bound to each "?" of `where`
    };
    const std::vector<Case> cases = {
        {{"--area", AREA}, "area = ?", AREA},
        {{"--group", "قالب بندی"}, "(main = ? OR submain1 = ? OR submain2 = ?)", "قالب بندی"},
    };
    SQLite::Database store(db().string(), SQLite::OPEN_READONLY);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        struct Expected {
            double before = 0, in = 0;
        };
        std::map<std::pair<std::string, std::string>, Expected> expected;
        SQLite::Statement rows(store, "SELECT report_date, description1, unit, quantity FROM daily_reports WHERE " +
                                       c.where);
        for (int i = 1; i <= rows.getBindParameterCount(); ++i) rows.bind(i, c.value);
        while (rows.executeStep()) {
            const std::string date = rows.getColumn(0).getString();
            if (date > end) continue;
            Expected& e = expected[{rows.getColumn(1).getString(), rows.getColumn(2).getString()}];
            (date < start ? e.before : e.in) += rows.getColumn(3).getDouble();
        }
        ASSERT_FALSE(expected.empty());

        std::vector<std::string> args = {"progress", "xlsx", "--from", "1401-01-01", "--to", "1401/12/29"};
        args.insert(args.end(), c.filter.begin(), c.filter.end());
        const fs::path file = out_ / "progress.xlsx";
        args.insert(args.end(), {"--out", file.string()});
        const ToolRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto cells = sheet_cells(file);
        const auto text_at = [&cells](const std::string& ref) {
            const auto it = cells.find(ref);
            return it == cells.end() ? std::string() : it->second;
        };

        int row = 5, with_percent = 0, with_forecast = 0;
        for (const auto& [key, e] : expected) {
            const std::string r = std::to_string(row++);
            EXPECT_EQ(cells.at("B" + r), key.first);
            EXPECT_EQ(cells.at("C" + r), key.second);
            EXPECT_NEAR(std::stod(cells.at("E" + r)), e.before, 1e-6);
            EXPECT_NEAR(std::stod(cells.at("F" + r)), e.in, 1e-6);
            EXPECT_NEAR(std::stod(cells.at("G" + r)), e.before + e.in, 1e-6);
            const double rate = e.in / 365;
            EXPECT_NEAR(std::stod(cells.at("I" + r)), rate, 1e-9);

            SQLite::Statement contract(store,
                                       "SELECT c.contract_quantity, p.unit FROM contract_quantities c JOIN "
                                       "project_items p ON p.description1 = c.description1 WHERE c.description1 = ?");
            contract.bind(1, key.first);
            if (!contract.executeStep() || contract.getColumn(1).getString() != key.second) {
                EXPECT_EQ(text_at("H" + r), "") << key.first;  // a blank, formatted cell
                continue;
            }
            const double quantity = contract.getColumn(0).getDouble();
            const double done = e.before + e.in;
            ++with_percent;
            EXPECT_NEAR(std::stod(cells.at("D" + r)), quantity, 1e-9);
            EXPECT_NEAR(std::stod(cells.at("H" + r)), std::round(done / quantity * 1000) / 10, 1e-9);
            if (done >= quantity) {
                EXPECT_EQ(cells.at("J" + r), "تکمیل‌شده");
            } else if (rate > 0) {
                ++with_forecast;
                using namespace std::chrono;
                const sys_days day = sys_days(year{2023} / March / 20) + days(static_cast<int>(std::ceil((quantity - done) / rate)));
                const year_month_day g(day);
                const auto j = date_utils::gregorian_to_jalali(
                    {static_cast<int>(g.year()), static_cast<int>(static_cast<unsigned>(g.month())),
                     static_cast<int>(static_cast<unsigned>(g.day()))});
                char text[16];
                std::snprintf(text, sizeof text, "%04d/%02d/%02d", j->year, j->month, j->day);
                EXPECT_EQ(cells.at("J" + r), text);
            }
        }
        EXPECT_EQ(text_at("B" + std::to_string(row)), "");
        EXPECT_GT(with_percent, 0);
        EXPECT_GT(with_forecast, 0);
        EXPECT_TRUE(test_support::find_zip_entry(file, "xl/charts/chart1.xml"));
    }
}

TEST_F(ToolOnSeededFolder, ProgressPdfAndPngAndNothingInTheRange) {
    const fs::path pdf = out_ / "progress.pdf", png = out_ / "progress.png";
    ToolRun run = tool({"progress", "pdf", "--from", "1401-01-01", "--to", "1401-12-29", "--area", AREA, "--out",
                        pdf.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(pdf_text(pdf).find("گزارش پیشرفت کار"), std::string::npos);
    run = tool({"progress", "png", "--from", "1401-01-01", "--to", "1401-12-29", "--group", "قالب بندی", "--out",
                png.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(png).substr(1, 3), "PNG");

    const fs::path none = out_ / "none.xlsx";
    run = tool({"progress", "xlsx", "--from", "1390-01-01", "--to", "1390-12-29", "--out", none.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌ هیچ داده‌ای در این بازه زمانی یافت نشد!"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(none));
    run = tool({"progress", "svg", "--from", "1401-01-01", "--to", "1401-12-29", "--out", none.string()});
    EXPECT_EQ(run.status, 2);
}

TEST_F(ToolOnSeededFolder, MinutesRecordTheirHeaderOncePerNumber) {
    const std::vector<std::string> base = {"--area",  AREA,         "--previous", "1401-01-01",
                                           "--start", "1401-01-02", "--end",      "1402-12-29",
                                           "--user",  "u7",         "--edit",     "2"};
    const auto minutes = [&](const std::string& format, std::vector<std::string> extra) {
        std::vector<std::string> args = {"minutes", format};
        args.insert(args.end(), base.begin(), base.end());
        args.insert(args.end(), extra.begin(), extra.end());
        return tool(args);
    };
    const std::int64_t before = count_rows(db(), "meeting_reports");
    ASSERT_EQ(minutes("docx", {"--date", "1403-01-15", "--out", (out_ / "1.docx").string()}).status,
              0);
    ASSERT_EQ(count_rows(db(), "meeting_reports"), before + 1);
    const std::string number = query_text(db(), "SELECT meeting_number FROM meeting_reports "
                                                "ORDER BY id DESC LIMIT 1");
    const std::string header =
        query_text(db(), "SELECT area, report_date, previous_date, edit_number, user_id FROM "
                         "meeting_reports ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(header, std::string(AREA) + "|1403-01-15|1401-01-01|2|u7|\n");

    // The other format of the same minutes records nothing more.
    const std::string same = number.substr(0, number.find('|'));
    ASSERT_EQ(minutes("xlsx", {"--number", same, "--out", (out_ / "1.xlsx").string()}).status, 0);
    EXPECT_EQ(count_rows(db(), "meeting_reports"), before + 1);

    // The next minutes take the proposed number after it.
    const ToolRun run = minutes("xlsx", {"--out", (out_ / "2.xlsx").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_rows(db(), "meeting_reports"), before + 2);
    EXPECT_EQ(query_text(db(), "SELECT CAST(meeting_number AS INTEGER) FROM meeting_reports "
                               "ORDER BY id DESC LIMIT 1"),
              std::to_string(std::stoll(same) + 1) + "|\n");
}

TEST_F(ToolOnSeededFolder, NothingToWriteOrAnUnwritableFileFails) {
    const fs::path file = out_ / "none.xlsx";
    ToolRun run = tool({"report", "xlsx", "--from", "1390-01-01", "--to", "1390-12-29", "--out",
                    file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌ هیچ گزارشی در این بازه زمانی یافت نشد!"), std::string::npos);
    run = tool({"analytical", "xlsx", "--from", "1403-01-02", "--to", "1403-01-01", "--out",
                file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌ هیچ دادهای در این بازه زمانی یافت نشد!"), std::string::npos);
    run = tool({"minutes", "docx", "--area", "ناحیه ناموجود", "--previous", "1401-01-01",
                "--start", "1401-01-02", "--end", "1402-12-29", "--user", "u", "--out",
                file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌ هیچ دادهای برای خروجی وجود ندارد!"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));

    // A writer's failure (here: no such output folder) is a failure too.
    run = tool({"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO, "--out",
                (out_ / "missing" / "r.xlsx").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
}

TEST_F(ToolOnSeededFolder, BackupIsACheckedCopyWithTheSameRows) {
    const fs::path copy = out_ / "copy.db";
    ToolRun run = tool({"backup", copy.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("integrity ok"), std::string::npos);
    for (const char* table :
         {"areas", "project_items", "daily_reports", "meeting_reports", "users"}) {
        EXPECT_EQ(count_rows(copy, table), count_rows(db(), table)) << table;
    }
    EXPECT_EQ(query_text(copy, "PRAGMA integrity_check"), "ok|\n");

    // An existing file is never overwritten.
    const std::string before = read_file(copy);
    run = tool({"backup", copy.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(copy.string()), std::string::npos);
    EXPECT_EQ(read_file(copy), before);
}

TEST(ToolImport, ReplacesTheCatalogueFromAWorkbook) {
    TempDir folder, files;
    const fs::path workbook = files / "items.xlsx";
    {
        lxw_workbook* wb = workbook_new(workbook.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        const char* rows[][7] = {
            {"Main", "Submain1", "Submain2", "Description1", "Description2", "Unit", "Contract_No"},
            {"فونداسیون", "بتن", "بتن مگر", "بتن C20", "", "متر مکعب", "CON-003"},
            {"اسکلت", "تیر", "تیر اصلی", "تیر IPE18", "تیر فلزی", "متر", "CON-006"},
            {"اسکلت", "تیر", "تیر اصلی", "تیر IPE18", "تکراری", "متر", "CON-006"},
        };
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 7; ++c) {
                worksheet_write_string(ws, r, c, rows[r][c], nullptr);
            }
        }
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    const std::string f = folder.path().string();
    ToolRun run = run_tool({"--folder", f, "import-catalogue", workbook.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_rows(folder / "data/project.db", "project_items"), 2);
    EXPECT_NE(run.out.find("description1 تکراری"), std::string::npos) << run.out;

    // Without a file the program's own workbook is read; there is none here.
    run = run_tool({"--folder", f, "import-catalogue"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Project_Items.xlsx"), std::string::npos) << run.err;
    EXPECT_EQ(count_rows(folder / "data/project.db", "project_items"), 2);
}
