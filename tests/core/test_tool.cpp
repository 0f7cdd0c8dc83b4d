// The companion tool, run as a process on temporary program folders.

#include "app/core/config.hpp"
#include "support/test_support.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <QString>
#include <xlsxwriter.h>

#include <sys/wait.h>

#include <cstdlib>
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
    for (const char* word : {"seed", "import-catalogue", "report", "analytical", "minutes",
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
        // Standard error is a file here, not a terminal: no progress bar.
        EXPECT_EQ(run.err.find("/s"), std::string::npos) << run.err;
        if (c.file.ends_with(".pdf")) {
            const std::string content = pdf_text(file);
            EXPECT_NE(content.find(c.expected), std::string::npos) << c.file << "\n" << content;
        } else {
            EXPECT_TRUE(test_support::find_zip_entry(file, c.expected)) << c.file;
        }
    }
}

TEST_F(ToolOnSeededFolder, DocumentsShowAProgressBarOnATerminal) {
    // script(1) gives the tool a terminal and copies what it shows.
    const fs::path file = out_ / "bar.xlsx";
    const std::string command = ::quoted((config::get_base_path() / "daily-report-tool").string()) +
                                " --folder " + ::quoted(folder_->path().string()) + " report xlsx --from " +
                                WHOLE_FROM + " --to " + WHOLE_TO + " --out " + ::quoted(file.string());
    const std::string shown =
        test_support::run_command("script -qec " + ::quoted(command) + " /dev/null </dev/null");
    EXPECT_NE(shown.find("100% 600 / 600 rows"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rows/s"), std::string::npos) << shown;
    EXPECT_TRUE(fs::exists(file));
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
