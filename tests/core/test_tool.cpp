// The companion tool, run as a process on temporary program folders.

#include "app/core/config.hpp"
#include "calendar/date_utils.hpp"
#include "support/test_support.hpp"
#include "support/tool_run.hpp"

#include "store/database.hpp"
#include "store/sql_backend.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <xlsxwriter.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using test_support::Backend;
using test_support::read_file;
using test_support::TempDir;

namespace {

using test_support::run_tool;
using test_support::shell_quoted;
using test_support::ToolRun;

// An SQLite file, or a program folder's database on either backend.
sql::Connection open_db(const fs::path& place) {
    // A place that is not an existing folder goes to SQLite as a file path, which is how the tests
    // read a backup copy or data/project.db directly. A folder is treated as a program folder, and
    // its own settings decide the backend.
    if (!fs::is_directory(place)) {
        return sql::Connection::open_sqlite(place, 5000);
    }
    // An empty DATABASE_URL means the project lives in the SQLite file below the folder; a filled
    // one leads to the PostgreSQL server. The settings are read again on each call, so a test can
    // write settings.ini first and query through the same folder afterwards.
    const std::string url = config::read_settings(place).DATABASE_URL;
    return url.empty() ? sql::Connection::open_sqlite(place / "data/project.db", 5000)
                       : sql::Connection::open_postgresql(url);
}

// Runs one statement and flattens its result into text. Each column is followed by "|" and each
// row by a newline, so one row holding 6 and 48 reads "6|48|\n" and an empty result reads "".
// Callers compare against exactly this form, closing bar included. A fresh connection per call
// means the text shows what the tool's processes have committed.
std::string query_text(const fs::path& place, const std::string& statement) {
    sql::Connection db = open_db(place);
    sql::Statement st(db, statement);
    std::string text;
    // Stepping also executes statements that return no rows, so the tests send their INSERT,
    // UPDATE and DELETE statements through here and ignore the empty text.
    while (st.executeStep()) {
        for (int c = 0; c < st.getColumnCount(); ++c) {
            text += st.getColumn(c).getString() + "|";
        }
        text += "\n";
    }
    return text;
}

// The count arrives as text such as "400|\n"; stoll stops at the bar, so nothing needs cutting.
// The table name is pasted into the SQL and therefore has to be a plain identifier written by the
// test.
std::int64_t count_rows(const fs::path& place, const std::string& table) {
    return std::stoll(query_text(place, "SELECT COUNT(*) FROM " + table));
}

// The PDF's text with its shaped letters (presentation forms) mapped back
// to the plain letters.
std::string pdf_text(const fs::path& file) {
    // The trailing "-" makes pdftotext write to standard output, which run_command returns. The
    // file name is quoted for the shell.
    const std::string text =
        test_support::run_command("pdftotext " + shell_quoted(file.string()) + " -");
    // PDF text comes out in presentation forms, one code point per joined letter shape.
    // Compatibility normalisation turns these back into the base letters, so a search for an
    // ordinary Persian phrase can succeed. Persian digits have no such mapping and stay Persian
    // digits.
    return QString::fromStdString(text).normalized(QString::NormalizationForm_KC).toStdString();
}

// Accounts of level 1 with these user names (the minutes name their user).
// Accounts in the table alone (on PostgreSQL without login roles: the tool
// connects as the project's owner and names them with --user).
void add_accounts(const fs::path& place, const std::vector<std::string>& names,
                  const std::string& level = "1", const std::string& after = {}) {
    // The two backends need different inserts: the PostgreSQL one names no password column, while
    // the SQLite one fills it with a dummy text. The level goes in unquoted as a number, and the
    // text in after is appended to the statement, for example an ON CONFLICT clause.
    const bool postgres = !config::read_settings(place).DATABASE_URL.empty();
    for (const std::string& name : names) {
        query_text(place, (postgres ? "INSERT INTO users (username, full_name, user_level, "
                                      "created_at) VALUES ('" +
                                          name + "', 'N', " + level + ", 't')"
                                    : "INSERT INTO users (username, password, full_name, "
                                      "user_level, created_at) VALUES ('" +
                                          name + "', 'x', 'N', " + level + ", 't')") +
                              after);
    }
}

// These two dates span the five Jalali years 1399 to 1403, that is 2020-03-20 to 2025-03-20, the
// same bounds the seed test checks. One uses dashes and the other slashes, so each command given
// both also has to read both separators.
constexpr const char* WHOLE_FROM = "1399-01-01";
constexpr const char* WHOLE_TO = "1403/12/30";
// One of the area names that seeding creates. The document commands filter by it and the
// correction tests lock it, so they depend on the seed continuing to produce exactly this text.
constexpr const char* AREA = "ناحیه ۱ - بلوک الف";

}  // namespace

// Runs a list of faulty command lines in one empty folder and expects the same three signs of a
// usage error for each: status 2, a pointer to --help on standard error, and no data folder.
TEST(ToolUsage, WrongUsageExitsWithTwoAndTouchesNothing) {
    TempDir folder;
    const std::string f = folder.path().string();
    // Each line carries a usage fault: no command, an unknown command or option, a needed option
    // left out, an option given twice, a negative or non-numeric count, an unknown format, an
    // extra argument, an option with no value. 1402-12-31 is refused because the last Jalali month
    // has at most 30 days, and the range 1402-02-01 to 1402-01-01 because it runs backwards.
    const std::vector<std::vector<std::string>> cases = {
        {"--folder", f},
        {"--folder", f, "frobnicate"},
        {"--folder", f, "seed"},
        {"--folder", f, "seed", "--reports", "-1"},
        {"--folder", f, "seed", "--reports", "ten"},
        {"--folder", f, "seed", "--reports", "5", "--colour", "red"},
        {"--folder", f, "seed", "--reports", "5", "--reports", "6"},
        {"--folder", f, "report", "pdf", "--from", "1402-01-01", "--out", "x.pdf"},
        {"--folder", f, "report", "doc", "--from", "1402-01-01", "--to", "1402-01-02", "--out",
         "x"},
        {"--folder", f, "report", "pdf", "--from", "1402-13-01", "--to", "1402-01-02", "--out",
         "x"},
        {"--folder", f, "analytical", "xlsx", "--from", "yesterday", "--to", "1402-01-02", "--out",
         "x"},
        {"--folder", f, "minutes", "docx", "--area", "A", "--previous", "1402-01-01", "--start",
         "1402-01-02", "--end", "1402-02-01", "--out", "x.docx"},
        {"--folder", f, "site-report", "doc", "--date", "1402-01-01", "--out", "x"},
        {"--folder", f, "site-report", "pdf", "--out", "x.pdf"},
        {"--folder", f, "site-report", "pdf", "--date", "1402-12-31", "--out", "x.pdf"},
        {"--folder", f, "site-summary", "xlsx", "--from", "1402-02-01", "--to", "1402-01-01",
         "--out", "x"},
        {"--folder", f, "site-summary", "xlsx", "--from", "1402-02-01", "--out", "x"},
        {"--folder", f, "seed", "--reports", "5", "--diary", "--diary"},
        {"--folder", f, "backup"},
        {"--folder", f, "backup", "a.db", "b.db"},
        {"--folder", f, "migrate"},
        {"--folder", f, "migrate", "--to", "x", "extra"},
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
        // The SQLite project is created under data, so its absence shows that the arguments were
        // refused before a database was opened. The folder is shared by the whole list; once a
        // case creates data, the cases after it fail here too.
        EXPECT_FALSE(fs::exists(folder / "data")) << shown;
    }
}

// Checks that a date is judged by the calendar and not just by its shape, and that the message
// names the field at fault. The two builders below keep the rest of the command line valid, so the
// changed value is what gets refused.
TEST(ToolUsage, DatesThatAreNoRealDatesAndBadMinutesNumbersAreWrongUsage) {
    TempDir folder;
    const std::string f = folder.path().string();
    const auto report = [&](const char* from, const char* to) {
        return std::vector<std::string>{"--folder", f,      "report", "pdf",   "--from",
                                        from,       "--to", to,       "--out", "x.pdf"};
    };
    // Builds a valid minutes command and then applies pairs of option and value. The defaults sit
    // in a map so that a changed --start replaces the default one; appending it would give the
    // option twice, which is a usage error of its own and would hide the message under test.
    // Options without a default, such as --number, simply become new entries.
    const auto minutes = [&](std::vector<std::string> changed) {
        std::vector<std::string> args = {"--folder", f,        "minutes", "docx",  "--area",
                                         "A",        "--user", "u",       "--out", "x.docx"};
        std::map<std::string, std::string> dates = {
            {"--previous", "1402-01-01"}, {"--start", "1402-01-02"}, {"--end", "1402-02-01"}};
        // Steps over the list two at a time, option then value. The test i + 1 < size keeps the
        // access to the value in range even when the list is empty or has an odd length.
        for (std::size_t i = 0; i + 1 < changed.size(); i += 2) {
            dates[changed[i]] = changed[i + 1];
        }
        for (const auto& [option, value] : dates) {
            args.insert(args.end(), {option, value});
        }
        return args;
    };
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The rejected numbers surround the range: 0 and -5 below it, 1000000 just above it, and
    // twenty nines, which no 64-bit integer can hold. "12a" and "1e3" start with digits, so they
    // show that the whole text has to be a number.
    const std::string number_message = "--number needs a whole number from 1 to 999999";
    // Jalali months 1 to 6 have 31 days, 7 to 11 have 30, and month 12 has 29 or, in a leap year,
    // 30. So 1402-07-31 and 1402/12/30 do not exist, while 1402-02-31 does; that case is therefore
    // refused for its order and not for its date. 1299-12-29 and 1500-01-01 lie just outside the
    // accepted years: the history test further down uses 1300-01-01 to 1499-12-29.
    const std::vector<Case> cases = {
        {report("1402-07-31", "1402-08-05"), "❌ تاریخ شروع معتبر نیست!"},
        {report("1402-01-01", "1402-13-40"), "❌ تاریخ پایان معتبر نیست!"},
        {report("1402/12/30", "1403-01-01"), "❌ تاریخ شروع معتبر نیست!"},
        {report("1402-01-01", "2024-02-30"), "❌ تاریخ پایان معتبر نیست!"},
        {minutes({"--previous", "abc"}), "❌ تاریخ مقادیر قبلی معتبر نیست!"},
        {minutes({"--start", "1402-07-31"}), "❌ تاریخ شروع دوره معتبر نیست!"},
        {minutes({"--end", "1402/02"}), "❌ تاریخ پایان دوره معتبر نیست!"},
        {minutes({"--date", "1402-13-01"}), "❌ تاریخ گزارش معتبر نیست!"},
        {minutes({"--number", "abc"}), number_message},
        {minutes({"--number", "12a"}), number_message},
        {minutes({"--number", "1e3"}), number_message},
        {minutes({"--number", "-5"}), number_message},
        {minutes({"--number", "0"}), number_message},
        {minutes({"--number", "1000000"}), number_message},
        {minutes({"--number", "99999999999999999999"}), number_message},
        // Real dates outside the plausible years, in every command that reads dates.
        {report("99/1/1", "1402-01-01"), "❌ تاریخ شروع معتبر نیست!"},
        {report("1402-01-01", "1500-01-01"), "❌ تاریخ پایان معتبر نیست!"},
        {{"--folder", f, "analytical", "xlsx", "--from", "1299-12-29", "--to", "1402-01-01",
          "--out", "x"},
         "❌ تاریخ شروع معتبر نیست!"},
        {{"--folder", f, "progress", "xlsx", "--from", "1402-01-01", "--to", "2121-01-01", "--out",
          "x"},
         "❌ تاریخ پایان معتبر نیست!"},
        {minutes({"--date", "99-01-01"}), "❌ تاریخ گزارش معتبر نیست!"},
        {minutes({"--previous", "1920-12-31"}), "❌ تاریخ مقادیر قبلی معتبر نیست!"},
        {minutes({"--start", "1402-03-01", "--end", "1402-02-31"}),
         "--start 1402-03-01 is after --end"},
        // The correction commands: the same status and a message naming the field.
        {{"--folder", f, "edit-report", "2", "--date", "1403-02-32", "--user", "boss"},
         "❌ تاریخ گزارش معتبر نیست!"},
        {{"--folder", f, "edit-report", "2", "--date", "99/1/1", "--user", "boss"},
         "❌ تاریخ گزارش معتبر نیست!"},
        {{"--folder", f, "lock", "--through", "1403-13-01", "--user", "boss"},
         "❌ تاریخ بستن دوره معتبر نیست!"},
        {{"--folder", f, "unlock", "--through", "1200-01-01", "--user", "boss"},
         "❌ تاریخ بستن دوره معتبر نیست!"},
        {{"--folder", f, "history", "--from", "yesterday", "--out", "h.xlsx"},
         "❌ تاریخ شروع معتبر نیست!"},
        {{"--folder", f, "history", "--to", "1403-01-32", "--out", "h.xlsx"},
         "❌ تاریخ پایان معتبر نیست!"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const ToolRun run = run_tool(args);
        EXPECT_EQ(run.status, 2) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(folder / "data")) << c.message;
    }
}

// The arguments as the usage text states them: each case is wrong usage
// (status 2, the reason on standard error) and touches nothing.
TEST(ToolUsage, ArgumentsAreCheckedAsTheUsageStatesThem) {
    TempDir folder;
    const std::string f = folder.path().string();
    // Leaves --out to the caller, because several cases are about the file name's ending. The
    // other options are valid, so an --edit case fails on its number and an --out case on its
    // extension.
    const auto minutes = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {
            "--folder",   f,         "minutes",    "docx",  "--area",     "A",      "--previous",
            "1402-01-01", "--start", "1402-01-02", "--end", "1402-02-01", "--user", "u"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    // Takes the format and the output name separately so that a case can make them disagree, as
    // "pdf" with "r.xlsx" does. The same builder serves the reversed ranges.
    const auto range = [&](const char* command, const char* format, const char* from,
                           const char* to, const char* out) {
        return std::vector<std::string>{"--folder", f,      command, format,  "--from",
                                        from,       "--to", to,      "--out", out};
    };
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The limits are tested from both sides: -1 is just below and 1000 just above. "1.5" is no
    // whole number, and the thirty-digit text would overflow any built-in integer, so it has to be
    // refused and not wrapped round.
    const std::string edit_message = "--edit needs a whole number from 0 to 999";
    // The ending is checked against the format chosen, and history, which writes a workbook, even
    // refuses /dev/stdout. A history range needs both ends or neither. A file name of blanks
    // counts as empty. The reversed ranges come with dashes and with slashes, since the order has
    // to be judged on the dates and not on the typed text.
    const std::vector<Case> cases = {
        {minutes({"--edit", "abc", "--out", "m.docx"}), edit_message},
        {minutes({"--edit", "-1", "--out", "m.docx"}), edit_message},
        {minutes({"--edit", "1.5", "--out", "m.docx"}), edit_message},
        {minutes({"--edit", "123456789012345678901234567890", "--out", "m.docx"}), edit_message},
        {minutes({"--edit", "1000", "--out", "m.docx"}), edit_message},
        {{"--folder", f, "edit-report", "2", "--user", "boss"}, "needs --date, --area"},
        {{"--folder", f, "history", "--from", "1403-01-01", "--out", "h.xlsx"},
         "--from needs --to"},
        {{"--folder", f, "history", "--to", "1403-01-01", "--out", "h.xlsx"}, "--to needs --from"},
        {{"--folder", f, "history", "--out", "h.pdf"}, "--out must end in .xlsx"},
        {{"--folder", f, "history", "--out", "/dev/stdout"}, "--out must end in .xlsx"},
        {range("report", "pdf", "1403-01-01", "1403-01-31", "r.xlsx"), "--out must end in .pdf"},
        {range("analytical", "xlsx", "1403-01-01", "1403-01-31", "a.pdf"),
         "--out must end in .xlsx"},
        {range("progress", "png", "1403-01-01", "1403-01-31", "p.pdf"), "--out must end in .png"},
        {minutes({"--out", "m.xlsx"}), "--out must end in .docx"},
        {{"--folder", f, "site-report", "pdf", "--date", "1403-01-01", "--out", "d.xlsx"},
         "--out must end in .pdf"},
        {{"--folder", f, "backup", ""}, "the file name is empty"},
        {{"--folder", f, "backup", "  "}, "the file name is empty"},
        // A start after the end, in every command that takes a range.
        {range("report", "pdf", "1403-01-02", "1403-01-01", "r.pdf"),
         "--from 1403-01-02 is after --to 1403-01-01"},
        {range("analytical", "xlsx", "1403-02-01", "1403-01-31", "a.xlsx"), "is after --to"},
        {range("progress", "xlsx", "1403/02/01", "1403/01/31", "p.xlsx"), "is after --to"},
        {range("site-summary", "pdf", "1403-02-01", "1403-01-31", "s.pdf"), "is after --to"},
        {{"--folder", f, "history", "--from", "1403-02-01", "--to", "1403-01-31", "--out",
          "h.xlsx"},
         "is after --to"},
        {minutes({"--start", "1402-03-01", "--end", "1402-02-01"}), "--start"},
    };
    for (const Case& c : cases) {
        const ToolRun run = run_tool(c.args);
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
        EXPECT_FALSE(fs::exists(folder / "data")) << shown;
    }
}

// Help that was asked for is a success: status 0 and the text on standard output, whereas a usage
// error reports on standard error. The words are searched for one by one, so the layout of the
// help may change freely but no listed command may drop out of it.
TEST(ToolUsage, HelpNamesEveryCommandAndExitCode) {
    const ToolRun run = run_tool({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"seed", "import-catalogue", "report", "analytical", "minutes",
                             "progress", "backup", "migrate", "site-report", "site-summary",
                             "project show", "project set", "--diary", "--folder", "Exit status"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST(ToolFolder, MissingOrUnusableFolderFails) {
    TempDir parent;
    // The tool does not create the program folder itself. A mistyped path must end in status 1
    // with the path in the message, and must not leave a new, empty project behind.
    ToolRun run = run_tool({"--folder", (parent / "absent").string(), "seed", "--reports", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("absent"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(parent / "absent"));

    // A file where the data folder belongs: the folders cannot be created.
    {
        // A regular file called data takes the name the tool needs for its folder, so creating
        // that folder fails. It is closed at once; its existence is all that matters.
        std::FILE* blocker = std::fopen((parent / "data").c_str(), "w");
        ASSERT_NE(blocker, nullptr);
        std::fclose(blocker);
    }
    run = run_tool({"--folder", parent.path().string(), "seed", "--reports", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌"), std::string::npos) << run.err;
}

// Seeds two separate folders with the same arguments and the same --seed, checks the amounts in
// the first, and then compares the reports of both.
TEST(ToolSeed, FillsEveryTableDeterministically) {
    TempDir a, b;
    for (const TempDir* folder : {&a, &b}) {
        const ToolRun run = run_tool({"--folder", folder->path().string(), "seed", "--reports",
                                      "400", "--items", "450", "--areas", "6", "--seed", "42"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const fs::path db = a / "data/project.db";
    EXPECT_EQ(count_rows(db, "daily_reports"), 400);
    EXPECT_EQ(count_rows(db, "project_items"), 450);
    EXPECT_EQ(count_rows(db, "areas"), 6);
    // Each comparison yields 1 when it holds, so the expected row is seven ones. Dates are stored
    // as YYYY-MM-DD, which sorts as text in calendar order, so MIN and MAX can be compared with
    // plain strings. The DISTINCT checks make sure the seed spreads its reports over several areas
    // and groups.
    EXPECT_EQ(query_text(db,
                         "SELECT COUNT(DISTINCT area) > 1, COUNT(DISTINCT main) > 1, "
                         "COUNT(DISTINCT submain1) > 1, COUNT(DISTINCT submain2) > 1, "
                         "MIN(report_date) >= '2020-03-20', MAX(report_date) <= '2025-03-20', "
                         "MAX(report_date) >= '2024-01-01' FROM daily_reports"),
              "1|1|1|1|1|1|1|\n");
    // Reports copy the catalogue's texts of an existing item.
    EXPECT_EQ(query_text(db,
                         "SELECT COUNT(*) FROM daily_reports r JOIN project_items p USING "
                         "(main, submain1, submain2, description1, unit, contract_no)"),
              "400|\n");
    // The time of registration is part of the comparison, so the seed has to derive that from its
    // random seed as well and may not take it from the clock.
    const std::string rows =
        "SELECT report_date, area, description1, quantity, user_id, register_time, remark FROM "
        "daily_reports ORDER BY id";
    EXPECT_EQ(query_text(db, rows), query_text(b / "data/project.db", rows));
}

// A seed that fails part way (here a trigger refuses the 50th report) changes
// nothing: the catalogue, areas and reports are those of before.
TEST(ToolSeed, AFailedSeedLeavesTheDatabaseAsItWas) {
    TempDir folder;
    const std::string f = folder.path().string();
    // The first seed gives the state that has to survive. Its sizes differ from those of the
    // failing seed, 30 items against 80 and 2 areas against 5, so a partly applied run would show.
    ASSERT_EQ(run_tool({"--folder", f, "seed", "--reports", "20", "--items", "30", "--areas", "2"})
                  .status,
              0);
    const fs::path db = folder / "data/project.db";
    {
        // The trigger looks at the number of rows before each insert. Starting from 20 reports,
        // the new ones see 20 to 69 and pass, and the one that sees 70 is refused, by which time
        // fifty have gone in. The block ends the connection before the tool opens the file.
        SQLite::Database write(db.string(), SQLite::OPEN_READWRITE);
        write.exec(
            "CREATE TRIGGER refuse_reports BEFORE INSERT ON daily_reports "
            "WHEN (SELECT COUNT(*) FROM daily_reports) >= 70 "
            "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    }
    // The texts of items and areas are joined into one string each, so replacing the catalogue by
    // another one is noticed even if the number of rows stayed the same.
    const std::string everything =
        "SELECT (SELECT group_concat(description1, ',') FROM project_items), "
        "(SELECT group_concat(area_name, ',') FROM areas), (SELECT COUNT(*) FROM daily_reports)";
    const std::string before = query_text(db, everything);

    const ToolRun run = run_tool({"--folder", f, "seed", "--reports", "100", "--items", "80",
                                  "--areas", "5", "--seed", "7"});
    EXPECT_EQ(run.status, 1);
    // The text raised by the trigger has to reach standard error. This also proves that the run
    // failed because of the trigger and not for some earlier reason.
    EXPECT_NE(run.err.find("injected failure"), std::string::npos) << run.err;
    EXPECT_EQ(query_text(db, everything), before);
}

// A program folder on either backend: on PostgreSQL its settings.ini points
// at a new schema of the test server, which the owner's `upgrade` prepares.
std::unique_ptr<TempDir> program_folder(Backend backend) {
    // Returns a folder the tool can be pointed at. For SQLite it is simply empty, as the tool
    // creates the database when it first needs one; for PostgreSQL it holds the connection setting
    // and the schema has been prepared. The caller owns the folder and keeps it alive for as long
    // as the tool uses it.
    auto folder = std::make_unique<TempDir>();
    if (backend == Backend::postgresql) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the upgrade below reads it.
        std::ofstream(*folder / "settings.ini")
            << "DATABASE_URL=" << test_support::new_postgres_schema_url() << "\n";
        const ToolRun run = run_tool({"--folder", folder->path().string(), "upgrade"});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(run.status, 0) << run.err;
    }
    return folder;
}

// The document commands on a seeded folder, on both backends.
class ToolOnSeededFolder : public ::testing::TestWithParam<Backend> {
protected:
    // Seeding is slow compared with one command, so it happens once per backend and the tests
    // share the result. The reference points into the static map: the first test fills the entry
    // and later ones find it there. As the rows of one test are seen by the next, tests that
    // record something have to compare with a count taken at their start.
    void SetUp() override {
        std::unique_ptr<TempDir>& folder = folders_[GetParam()];
        if (!folder) {
            folder = program_folder(GetParam());
            const ToolRun run = run_tool({"--folder", folder->path().string(), "seed", "--reports",
                                          "600", "--items", "60", "--areas", "3"});
            ASSERT_EQ(run.status, 0) << run.err;
            // Minutes name an account with --user and an unknown one is refused, so the names the
            // tests use have to be in the table beforehand.
            add_accounts(folder->path(), {"u7", "u"});
        }
        folder_ = folder.get();
    }
    // Destroys the shared folders once the suite has finished with both backends, instead of
    // leaving them to the destruction of static objects at exit.
    static void TearDownTestSuite() { folders_.clear(); }
    // Puts --folder in front of the command, so the tests write the command and its options alone.
    ToolRun tool(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--folder", folder_->path().string()});
        return run_tool(args);
    }
    // Returns the program folder and not a database file, which lets open_db pick the backend from
    // the folder's settings. Code that needs the SQLite file itself appends data/project.db.
    fs::path db() const { return folder_->path(); }
    // A new folder for each test, since the fixture object is made anew. Tests may therefore reuse
    // output names without meeting each other's files.
    TempDir out_;
    // Points at the folder owned by folders_ and must not be deleted here. It is set in SetUp and
    // stays valid until the suite is torn down.
    TempDir* folder_ = nullptr;
    static std::map<Backend, std::unique_ptr<TempDir>> folders_;
};
std::map<Backend, std::unique_ptr<TempDir>> ToolOnSeededFolder::folders_;

INSTANTIATE_TEST_SUITE_P(Backends, ToolOnSeededFolder,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

// Runs each document command over the whole seeded period and looks inside the file it wrote. For
// a workbook or Word document it is enough that the main part exists in the zip container; for a
// PDF the title has to be readable in its text.
TEST_P(ToolOnSeededFolder, EachDocumentCommandWritesAReadableFile) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
        std::string expected;  // a zip part, or a text of the PDF
    };
    const std::vector<Case> cases = {
        {{"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO},
         "r.xlsx",
         "xl/worksheets/sheet1.xml"},
        {{"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO, "--area", AREA},
         "ra.xlsx",
         "xl/worksheets/sheet1.xml"},
        {{"analytical", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO},
         "a.xlsx",
         "xl/worksheets/sheet1.xml"},
        {{"minutes", "xlsx", "--area", AREA, "--previous", "1401-01-01", "--start", "1401-01-02",
          "--end", "1402-12-29", "--user", "u7"},
         "m.xlsx",
         "xl/worksheets/sheet1.xml"},
        {{"minutes", "docx", "--area", AREA, "--previous", "1401-01-01", "--start", "1401-01-02",
          "--end", "1402-12-29", "--user", "u7"},
         "m.docx",
         "word/document.xml"},
        {{"report", "pdf", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "r.pdf", "گزارش پروژه"},
        {{"analytical", "pdf", "--from", WHOLE_FROM, "--to", WHOLE_TO},
         "a.pdf",
         "گزارش تحلیلی پروژه"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const fs::path file = out_ / c.file;
        // The output path is added here and not in the table, because it lies in the test's own
        // temporary folder.
        args.insert(args.end(), {"--out", file.string()});
        const ToolRun run = tool(args);
        ASSERT_EQ(run.status, 0) << c.file << "\n" << run.err;
        EXPECT_NE(run.out.find(file.string()), std::string::npos) << run.out;
        // Standard error is a file here, not a terminal: no progress bar.
        EXPECT_EQ(run.err.find("/s"), std::string::npos) << run.err;
        // The file's ending decides how expected is understood: text of the page for a PDF, name
        // of a zip part for the others.
        if (c.file.ends_with(".pdf")) {
            const std::string content = pdf_text(file);
            EXPECT_NE(content.find(c.expected), std::string::npos) << c.file << "\n" << content;
        } else {
            EXPECT_TRUE(test_support::find_zip_entry(file, c.expected)) << c.file;
        }
    }
}

// permissions() includes the set-ID and sticky bits beside the nine access bits. Comparing the
// whole value with 0600 therefore also shows that no extra bit was set.
unsigned mode_of(const fs::path& file) {
    return static_cast<unsigned>(fs::status(file).permissions());
}

// Whatever the umask, what the program creates is its owner's alone; in a
// folder shared with a group (set-group-ID) the group reads it too. A new
// project's database is the owner's alone as well.
TEST_P(ToolOnSeededFolder, NewFilesAreTheOwnersAloneWhateverTheUmask) {
    const fs::path shared = out_ / "shared";
    fs::create_directory(shared);
    // The leading 2 is the set-group-ID bit, which marks the folder as shared with its group. It
    // is set by chmod because the mode of a newly created directory is cut by the umask, whereas
    // chmod sets exactly what it is given.
    ASSERT_EQ(::chmod(shared.c_str(), 02770), 0);
    // The same commands run in both folders: 0600 in the private one, 0640 in the shared one,
    // where the group may read but not write.
    for (const auto& [folder, mode] : {std::pair{out_.path(), 0600u}, std::pair{shared, 0640u}}) {
        const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
            {{"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "r.xlsx"},
            {{"report", "pdf", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "r.pdf"},
            {{"minutes", "docx", "--area", AREA, "--previous", "1401-01-01", "--start",
              "1401-01-02", "--end", "1402-12-29", "--user", "u7"},
             "m.docx"},
            {{"progress", "png", "--from", WHOLE_FROM, "--to", WHOLE_TO}, "p.png"},
            {{"backup"}, "copy.db"}};
        for (const auto& [command, name] : cases) {
            std::vector<std::string> args = {"--folder", folder_->path().string()};
            args.insert(args.end(), command.begin(), command.end());
            // backup takes its target as a plain argument; the document commands take it after
            // --out.
            if (command.front() == "backup") {
                args.push_back((folder / name).string());
            } else {
                args.insert(args.end(), {"--out", (folder / name).string()});
            }
            // With umask 000 nothing is masked away. A file created with the usual default mode
            // would come out as 0666, so the modes expected here can only come from the tool
            // itself.
            const ToolRun run = run_tool(args, "umask 000");
            ASSERT_EQ(run.status, 0) << name << "\n" << run.err;
            EXPECT_EQ(mode_of(folder / name), mode) << folder / name;
        }
    }
    if (GetParam() == Backend::sqlite) {
        TempDir fresh;
        // locks merely lists closures, yet like other commands it opens the project and so creates
        // its database. This part is for SQLite, since a PostgreSQL project has no database file
        // in the folder.
        ASSERT_EQ(run_tool({"--folder", fresh.path().string(), "locks"}, "umask 000").status, 0);
        EXPECT_EQ(mode_of(fresh / "data/project.db"), 0600u);
    }
}

// Dates typed in any digits and either separator reach the document's
// range line in one form.
TEST_P(ToolOnSeededFolder, TypedDatesReachTheDocumentInOneForm) {
    // The start is typed in Persian digits with slashes and has to appear as 1399-01-01. The
    // second search makes sure the typed form did not slip through somewhere else in the document;
    // pdf_text keeps Persian digits as they are, so it would be found.
    const fs::path file = out_ / "typed.pdf";
    const ToolRun run = tool(
        {"report", "pdf", "--from", "۱۳۹۹/۰۱/۰۱", "--to", "1403-12-29", "--out", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string content = pdf_text(file);
    EXPECT_NE(content.find("1399-01-01"), std::string::npos) << content;
    EXPECT_EQ(content.find("۱۳۹۹"), std::string::npos) << content;
}

TEST_P(ToolOnSeededFolder, DocumentsShowAProgressBarOnATerminal) {
    // script(1) gives the tool a terminal and copies what it shows.
    const fs::path file = out_ / "bar.xlsx";
    // The command is quoted twice: its arguments here for the shell that script starts, and the
    // finished line below for the shell that starts script. Leaving out either layer would split
    // paths or Persian text in the wrong place.
    const std::string command =
        ::shell_quoted((config::get_base_path() / "daily-report-tool").string()) + " --folder " +
        ::shell_quoted(folder_->path().string()) + " report xlsx --from " + WHOLE_FROM + " --to " +
        WHOLE_TO + " --out " + ::shell_quoted(file.string());
    const std::string shown = test_support::run_command("script -qec " + ::shell_quoted(command) +
                                                        " /dev/null </dev/null");
    // 600 is the number of reports seeded in SetUp, all within the range asked for, so the bar has
    // to end at the full count.
    EXPECT_NE(shown.find("100% 600 / 600 rows"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rows/s"), std::string::npos) << shown;
    EXPECT_TRUE(fs::exists(file));
}

// The cells of the first sheet of a workbook written by libxlsxwriter:
// shared, inline or number text.
std::map<std::string, std::string> sheet_cells(const fs::path& file) {
    // Reads the sheet into a map from cell reference to text, such as "B5" to a description. A
    // cell that the sheet does not contain has no entry, while a formatted but empty one has an
    // entry with empty text.
    pugi::xml_document sst, sheet;
    // A workbook whose texts are written inline may have no shared string table, so this part is
    // looked up as optional. The sheet itself is required.
    if (const auto shared = test_support::find_zip_entry(file, "xl/sharedStrings.xml")) {
        sst.load_string(shared->c_str());
    }
    sheet.load_string(test_support::zip_entry(file, "xl/worksheets/sheet1.xml").c_str());
    std::vector<std::string> shared;
    for (pugi::xml_node si : sst.child("sst").children("si"))
        shared.push_back(si.child("t").text().get());
    std::map<std::string, std::string> cells;
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
        for (pugi::xml_node c : row.children("c")) {
            const std::string v = c.child("v").text().get();
            const std::string type = c.attribute("t").value();
            // The t attribute says what v means. With "s" it is an index into the shared table, so
            // v = 3 gives the fourth text; with "inlineStr" the text sits under is/t; otherwise v
            // is taken as it stands, which covers numbers.
            cells[c.attribute("r").value()] = type == "s" ? shared.at(std::stoul(v))
                                              : type == "inlineStr"
                                                  ? c.child("is").child("t").text().get()
                                                  : v;
        }
    }
    return cells;
}

// Recomputes the progress sheet from the raw reports and compares it cell by cell. The filter
// exists twice, as options for the tool and as SQL for the count, and both have to select the same
// reports.
TEST_P(ToolOnSeededFolder, ProgressFiguresMatchAnIndependentCount) {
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
    sql::Connection store = open_db(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        struct Expected {
            double before = 0, in = 0;
        };
        // Keyed by description and unit, since the same work in another unit is a line of its own.
        // The map's sorted order is also the order in which the sheet's rows are expected.
        std::map<std::pair<std::string, std::string>, Expected> expected;
        sql::Statement rows(
            store,
            "SELECT report_date, description1, unit, quantity FROM daily_reports WHERE " + c.where);
        // The area filter has one placeholder and the group filter three, as a group may stand at
        // any of the three levels. Counting them lets one loop bind the same value to each.
        const auto parameters = std::count(c.where.begin(), c.where.end(), '?');
        for (int i = 1; i <= parameters; ++i)
            rows.bind(i, c.value);
        while (rows.executeStep()) {
            const std::string date = rows.getColumn(0).getString();
            // Reports after the period are skipped before the map is touched. Otherwise an item
            // with nothing but later reports would gain a line of zeros that the sheet is not
            // expected to have.
            if (date > end)
                continue;
            Expected& e = expected[{rows.getColumn(1).getString(), rows.getColumn(2).getString()}];
            (date < start ? e.before : e.in) += rows.getColumn(3).getDouble();
        }
        ASSERT_FALSE(expected.empty());

        std::vector<std::string> args = {"progress",   "xlsx", "--from",
                                         "1401-01-01", "--to", "1401/12/29"};
        args.insert(args.end(), c.filter.begin(), c.filter.end());
        const fs::path file = out_ / "progress.xlsx";
        args.insert(args.end(), {"--out", file.string()});
        const ToolRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto cells = sheet_cells(file);
        // at() throws on an absent cell and would end the test there. This lookup gives an empty
        // text instead, for the places where emptiness is the expected result.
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
            // The rate is spread over all 365 days of the period and not just the days with a
            // report. 730 units in the year give 2 per day.
            const double rate = e.in / 365;
            EXPECT_NEAR(std::stod(cells.at("I" + r)), rate, 1e-9);

            sql::Statement contract(
                store,
                "SELECT c.contract_quantity, p.unit FROM contract_quantities c JOIN "
                "project_items p ON p.description1 = c.description1 WHERE c.description1 = ?");
            contract.bind(1, key.first);
            // A contract quantity counts only if the item's catalogue unit equals the unit of the
            // report, as a percentage across units would mean nothing. Without a quantity, or with
            // another unit, the percent stays blank and the forecast is not looked at.
            if (!contract.executeStep() || contract.getColumn(1).getString() != key.second) {
                EXPECT_EQ(text_at("H" + r), "") << key.first;  // a blank, formatted cell
                continue;
            }
            const double quantity = contract.getColumn(0).getDouble();
            const double done = e.before + e.in;
            ++with_percent;
            EXPECT_NEAR(std::stod(cells.at("D" + r)), quantity, 1e-9);
            // The full percent; the cell's format shows two decimals.
            EXPECT_NEAR(std::stod(cells.at("H" + r)), done / quantity * 100,
                        1e-9 * std::max(1.0, done / quantity * 100));
            if (done >= quantity) {
                EXPECT_EQ(cells.at("J" + r), "تکمیل‌شده");
            } else if (rate > 0) {
                ++with_forecast;
                using namespace std::chrono;
                // What is left is divided by the daily rate and rounded up to whole days, counted
                // from the last day of the period. With 10 units left at 4 per day that is 2.5, so
                // 3 days: 2023-03-23, shown as 1402/01/03.
                const sys_days day = sys_days(year{2023} / March / 20) +
                                     days(static_cast<int>(std::ceil((quantity - done) / rate)));
                const year_month_day g(day);
                const auto j = date_utils::gregorian_to_jalali(
                    {static_cast<int>(g.year()), static_cast<int>(static_cast<unsigned>(g.month())),
                     static_cast<int>(static_cast<unsigned>(g.day()))});
                char text[16];
                std::snprintf(text, sizeof text, "%04d/%02d/%02d", j->year, j->month, j->day);
                EXPECT_EQ(cells.at("J" + r), text);
            }
        }
        // The row after the last expected one has to be empty. Without this check, surplus lines
        // in the sheet would go unnoticed.
        EXPECT_EQ(text_at("B" + std::to_string(row)), "");
        // These counters guard against a seed that gives no item a contract quantity, or none that
        // is still unfinished; the comparisons in the loop would then be skipped and prove
        // nothing.
        EXPECT_GT(with_percent, 0);
        EXPECT_GT(with_forecast, 0);
        EXPECT_TRUE(test_support::find_zip_entry(file, "xl/charts/chart1.xml"));
    }
}

TEST_P(ToolOnSeededFolder, ProgressPdfAndPngAndNothingInTheRange) {
    const fs::path pdf = out_ / "progress.pdf", png = out_ / "progress.png";
    ToolRun run = tool({"progress", "pdf", "--from", "1401-01-01", "--to", "1401-12-29", "--area",
                        AREA, "--out", pdf.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(pdf_text(pdf).find("گزارش پیشرفت کار"), std::string::npos);
    run = tool({"progress", "png", "--from", "1401-01-01", "--to", "1401-12-29", "--group",
                "قالب بندی", "--out", png.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // A PNG file starts with a non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(read_file(png).substr(1, 3), "PNG");

    // The year 1390 lies before the seeded reports. An empty result is a failure of the run,
    // status 1, with no file made; a format the command does not know is a usage error, status 2.
    const fs::path none = out_ / "none.xlsx";
    run = tool(
        {"progress", "xlsx", "--from", "1390-01-01", "--to", "1390-12-29", "--out", none.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("❌ هیچ داده‌ای در این بازه زمانی یافت نشد!"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(none));
    run = tool(
        {"progress", "svg", "--from", "1401-01-01", "--to", "1401-12-29", "--out", none.string()});
    EXPECT_EQ(run.status, 2);
}

// Minutes may be printed in several formats, but their header is recorded once. The test writes
// the same minutes three times, then others dated a day later, and follows the row count after
// each step.
TEST_P(ToolOnSeededFolder, MinutesRecordTheirHeaderOncePerNumber) {
    const std::vector<std::string> base = {"--area",  AREA,         "--previous", "1401-01-01",
                                           "--start", "1401-01-02", "--end",      "1402-12-29",
                                           "--user",  "u7",         "--edit",     "2"};
    const auto minutes = [&](const std::string& format, std::vector<std::string> extra) {
        std::vector<std::string> args = {"minutes", format};
        args.insert(args.end(), base.begin(), base.end());
        args.insert(args.end(), extra.begin(), extra.end());
        return tool(args);
    };
    // Other tests on this folder record minutes too, and in an order this test cannot rely on. The
    // checks are therefore relative to this count.
    const std::int64_t before = count_rows(db(), "meeting_reports");
    ASSERT_EQ(minutes("docx", {"--date", "1403-01-15", "--out", (out_ / "1.docx").string()}).status,
              0);
    ASSERT_EQ(count_rows(db(), "meeting_reports"), before + 1);
    const std::string number = query_text(db(),
                                          "SELECT meeting_number FROM meeting_reports "
                                          "ORDER BY id DESC LIMIT 1");
    const std::string header =
        query_text(db(),
                   "SELECT area, report_date, previous_date, edit_number, user_id FROM "
                   "meeting_reports ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(header, std::string(AREA) + "|1403-01-15|1401-01-01|2|u7|\n");

    // The other format of the same minutes records nothing more, with their
    // number given or not.
    const std::string same = number.substr(0, number.find('|'));
    ASSERT_EQ(minutes("xlsx", {"--number", same, "--date", "1403-01-15", "--out",
                               (out_ / "1.xlsx").string()})
                  .status,
              0);
    EXPECT_EQ(count_rows(db(), "meeting_reports"), before + 1);
    // Here no number is given and the date is typed without leading zeros. The tool has to
    // recognise the minutes by their content, report the number they already have and leave the
    // table alone.
    ToolRun again = minutes("xlsx", {"--date", "1403/1/15", "--out", (out_ / "1b.xlsx").string()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("✅ minutes " + same + " "), std::string::npos) << again.out;
    EXPECT_EQ(count_rows(db(), "meeting_reports"), before + 1);

    // The next minutes take the proposed number after it. They are dated, so
    // that no minutes another test of this seeded folder recorded today
    // count as these.
    const ToolRun run =
        minutes("xlsx", {"--date", "1403-01-16", "--out", (out_ / "2.xlsx").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_rows(db(), "meeting_reports"), before + 2);
    // Numbers are stored as text with leading zeros, so they are compared as integers. If the
    // first minutes got 007, these have to get 008.
    EXPECT_EQ(query_text(db(),
                         "SELECT CAST(meeting_number AS INTEGER) FROM meeting_reports "
                         "ORDER BY id DESC LIMIT 1"),
              std::to_string(std::stoll(same) + 1) + "|\n");
}

// A number given by hand is brought to three digits before it is stored, 42 becoming 042. That
// stored form is what makes differently typed numbers count as the same one.
TEST_P(ToolOnSeededFolder, AGivenMinutesNumberIsStoredFormattedAndNeverTakenTwice) {
    const auto minutes = [&](const char* number, const char* previous, const fs::path& out) {
        // The number and the previous date vary between calls. Changing the previous date turns
        // the command into different minutes, while repeating it asks for the same ones again.
        return tool({"minutes", "xlsx", "--area", AREA, "--previous", previous, "--start",
                     "1401-01-02", "--end", "1402-12-29", "--user", "u7", "--number", number,
                     "--out", out.string()});
    };
    const std::int64_t before = count_rows(db(), "meeting_reports");
    ToolRun run = minutes("42", "1401-01-01", out_ / "42.xlsx");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(query_text(db(),
                         "SELECT meeting_number FROM meeting_reports ORDER BY id DESC "
                         "LIMIT 1"),
              "042|\n");

    // Other minutes under a recorded number: refused, nothing written.
    for (const char* taken : {"42", "042", "۴۲"}) {
        const fs::path out = out_ / "other.xlsx";
        run = minutes(taken, "1401-06-01", out);
        EXPECT_EQ(run.status, 1) << taken;
        EXPECT_NE(
            run.err.find("❌ شماره صورت‌جلسه 042 قبلاً ثبت شده است!"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(out)) << taken;
    }
    // The same minutes again (their other format) are written, not recorded again.
    run = minutes("042", "1401-01-01", out_ / "42-again.xlsx");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_rows(db(), "meeting_reports"), before + 1);
}

TEST_P(ToolOnSeededFolder, MinutesOfAnUnknownUserAViewerOrAnUnwritableFileKeepNoNumber) {
    const auto minutes = [&](const std::string& user, const fs::path& out) {
        return tool({"minutes", "docx", "--area", AREA, "--previous", "1401-01-01", "--start",
                     "1401-01-02", "--end", "1402-12-28", "--user", user, "--out", out.string()});
    };
    // Both the count and the highest id are taken, so that a row left in the table shows up in
    // either figure. The text is compared once more after the three failing runs.
    const std::string before = query_text(db(), "SELECT COUNT(*), MAX(id) FROM meeting_reports");
    ToolRun run = minutes("nobody", out_ / "n.docx");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌ کاربری با نام «nobody» یافت نشد!"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out_ / "n.docx"));
    // Level 0 only reads.
    add_accounts(db(), {"viewer"}, "0", " ON CONFLICT (username) DO NOTHING");
    run = minutes("viewer", out_ / "v.docx");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find(
            "❌ سطح دسترسی مشاهده‌کننده فقط خواندن است؛ صورت جلسه ثبت نمی‌شود"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out_ / "v.docx"));
    // No such output folder: the number claimed for the file is given back.
    run = minutes("u7", out_ / "missing" / "m.docx");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(query_text(db(), "SELECT COUNT(*), MAX(id) FROM meeting_reports"), before);
    // Looks for coverage rows whose minutes do not exist. A claim that was only half undone would
    // leave some behind even with the header table back to its old state.
    EXPECT_EQ(query_text(db(),
                         "SELECT COUNT(*) FROM minutes_coverage WHERE meeting_number NOT IN "
                         "(SELECT meeting_number FROM meeting_reports)"),
              "0|\n");
}

TEST_P(ToolOnSeededFolder, NothingToWriteOrAnUnwritableFileFails) {
    // One path serves the two empty workbooks, so a single check at the end covers both commands.
    // The messages differ between the commands, which is why each is compared with its own text.
    const fs::path file = out_ / "none.xlsx";
    ToolRun run = tool(
        {"report", "xlsx", "--from", "1390-01-01", "--to", "1390-12-29", "--out", file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌ هیچ گزارشی در این بازه زمانی یافت نشد!"), std::string::npos);
    run = tool({"analytical", "xlsx", "--from", "1390-01-02", "--to", "1390-02-01", "--out",
                file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("❌ هیچ داده‌ای در این بازه زمانی یافت نشد!"),
        std::string::npos);
    const fs::path docx = out_ / "none.docx";
    // An area that does not exist simply has no data here and is reported that way; the lock
    // command in the correction tests refuses such a name explicitly.
    run = tool({"minutes", "docx", "--area", "ناحیه ناموجود", "--previous", "1401-01-01", "--start",
                "1401-01-02", "--end", "1402-12-29", "--user", "u", "--out", docx.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("❌ هیچ داده‌ای برای خروجی وجود ندارد!"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(docx));

    // A writer's failure (here: no such output folder) is a failure too.
    run = tool({"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO, "--out",
                (out_ / "missing" / "r.xlsx").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
}

TEST_P(ToolOnSeededFolder, BackupIsACheckedCopyWithTheSameRows) {
    const fs::path copy = out_ / "copy.db";
    ToolRun run = tool({"backup", copy.string()});
    // A failure message is cut to 2000 characters to keep the test's output readable.
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    EXPECT_NE(run.out.find("integrity ok"), std::string::npos);
    for (const char* table :
         {"areas", "project_items", "daily_reports", "meeting_reports", "users"}) {
        // The copy is a file path and db() a folder, so query_text reads the first as SQLite and
        // the second from whichever backend the folder uses. One loop thus also covers a backup
        // taken from PostgreSQL.
        EXPECT_EQ(count_rows(copy, table), count_rows(db(), table)) << table;
    }
    EXPECT_EQ(query_text(copy, "PRAGMA integrity_check"), "ok|\n");

    // An existing file is never overwritten.
    const std::string before = read_file(copy);
    // The same target a second time. The refusal has to name the file, and comparing all of its
    // bytes shows that it was not even partly rewritten.
    run = tool({"backup", copy.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(copy.string()), std::string::npos);
    EXPECT_EQ(read_file(copy), before);
}

// A backup that cannot be finished leaves no file under the target's name:
// killed part way (the file size limit's signal) or failing (the same limit
// with its signal ignored, as on a full disk). A later run still succeeds.
TEST_P(ToolOnSeededFolder, AnUnfinishedBackupLeavesNoFile) {
    // The copy outgrows the 16 KB limit on either backend.
    if (GetParam() == Backend::sqlite) {
        // Makes sure the database is far larger than the limit set below. A small one would fit,
        // the backup would succeed and the test would prove nothing.
        ASSERT_GT(fs::file_size(db() / "data/project.db"), 64u * 1024u);
    }
    // The setup text is shell code run before the tool. By default the signal for exceeding the
    // size limit ends the process; with an empty trap it is ignored, and the write returns an
    // error that the tool can handle. A status of -1 stands for any value but 0.
    const struct {
        const char* what;
        const char* setup;
        int status;
    } cases[] = {{"killed", "ulimit -f 16", -1}, {"failing", "trap '' XFSZ; ulimit -f 16", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path copy = out_ / (std::string(c.what) + ".db");
        ToolRun run =
            run_tool({"--folder", folder_->path().string(), "backup", copy.string()}, c.setup);
        // A killed process has no chance to tidy up, so its temporary may remain for now. A
        // process that saw the write fail must have removed it itself.
        if (c.status == -1) {
            EXPECT_NE(run.status, 0) << run.err;
        } else {
            EXPECT_EQ(run.status, c.status) << run.err;
            EXPECT_FALSE(fs::exists(copy.string() + ".part"));
        }
        EXPECT_FALSE(fs::exists(copy));

        // The next run under the same name has to cope with whatever the killed one left.
        // Afterwards neither the temporary nor the rollback journal, which SQLite names after the
        // database with -journal added, may exist.
        run = tool({"backup", copy.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(query_text(copy, "PRAGMA integrity_check"), "ok|\n");
        EXPECT_FALSE(fs::exists(copy.string() + ".part"));
        EXPECT_FALSE(fs::exists(copy.string() + ".part-journal"));
    }
}

// seed --diary fills the diary of its dates once; the diary's commands
// refuse dates and ranges without a recorded day.
class ToolSiteDiary : public ::testing::TestWithParam<Backend> {};
INSTANTIATE_TEST_SUITE_P(Backends, ToolSiteDiary,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

TEST_P(ToolSiteDiary, SeedFillsTheDiaryOnceAndTheCommandsNeedRecordedDays) {
    // This test owns its folder, as it counts diary rows absolutely and seeds twice. The shared
    // folder of the document tests would not do.
    const std::unique_ptr<TempDir> folder = program_folder(GetParam());
    const std::string f = folder->path().string();
    ToolRun run = run_tool(
        {"--folder", f, "seed", "--reports", "30", "--items", "20", "--areas", "2", "--diary"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The diary covers 1399 to 1403: two leap years of 366 days and three of 365, together 1827.
    EXPECT_NE(run.out.find("1827 days of site diary"), std::string::npos) << run.out;
    const std::int64_t photos = count_rows(folder->path(), "site_photos");
    // A photo day every 30 days falls on days 0, 30, up to 1800, which makes 61 days with two
    // photos each.
    EXPECT_EQ(photos, 122);  // two every 30 days of the five years
    EXPECT_GT(count_rows(folder->path(), "site_manpower"), 4 * 1827);
    // Each photo a JPEG of at most 1600 px, stored whole.
    EXPECT_EQ(
        query_text(folder->path(), "SELECT COUNT(*) FROM site_photos WHERE image NOT LIKE '/9j/%'"),
        "0|\n");
    // A second run with no new reports must find the days already filled. The leading blank in the
    // text searched for below keeps a number ending in 0, such as 1820, from passing as 0.
    run = run_tool({"--folder", f, "seed", "--reports", "0", "--items", "20", "--diary"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" 0 days of site diary"), std::string::npos) << run.out;
    EXPECT_EQ(count_rows(folder->path(), "site_days"), 1827);
    EXPECT_EQ(count_rows(folder->path(), "site_photos"), photos);

    TempDir out;
    // 1404-02-01 lies after the last seeded day. The report needs that one day to be recorded; the
    // summary is refused because its whole range is without one.
    run = run_tool({"--folder", f, "site-report", "pdf", "--date", "1404-02-01", "--out",
                    (out / "r.pdf").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("دفتر روزانه‌ای ثبت نشده است"),
              std::string::npos)
        << run.err;
    run = run_tool({"--folder", f, "site-summary", "xlsx", "--from", "1404-01-01", "--to",
                    "1404-02-01", "--out", (out / "s.xlsx").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("دفتر روزانه‌ای ثبت نشده است"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out / "r.pdf") || fs::exists(out / "s.xlsx"));
}

// The site documents written by the tool from a seeded diary: their totals
// against sums of the stored rows made here, and the Jalali dates in the PDFs.
TEST_P(ToolSiteDiary, SiteDocumentTotalsMatchTheStoredRows) {
    const std::unique_ptr<TempDir> folder = program_folder(GetParam());
    const std::string f = folder->path().string();
    ASSERT_EQ(run_tool({"--folder", f, "seed", "--reports", "5", "--items", "5", "--diary"}).status,
              0);
    // Each column's sum over the table's rows dated from `from` to `to`.
    const auto sums = [&](const std::string& columns, const std::string& table,
                          const std::string& from, const std::string& to) {
        const std::string text = query_text(folder->path(), "SELECT " + columns + " FROM " + table +
                                                                " WHERE work_date BETWEEN '" +
                                                                from + "' AND '" + to + "'");
        std::vector<double> total(3, 0.0);
        std::size_t rows = 0;
        // Walks the text of query_text line by line and, within a line, from bar to bar. The line
        // "6|48|\n" adds 6 to the first total and 48 to the second. After a line's last bar the
        // next one found lies beyond end, or is npos, which is larger still, so the inner loop
        // stops.
        for (std::size_t line = 0, end; (end = text.find('\n', line)) != std::string::npos;
             line = end + 1, ++rows) {
            std::size_t field = line;
            for (std::size_t c = 0, bar; (bar = text.find('|', field)) < end;
                 field = bar + 1, ++c) {
                total.at(c) += std::stod(text.substr(field, bar - field));
            }
        }
        // A range without rows would give totals of zero and could agree with an empty document by
        // accident.
        EXPECT_GT(rows, 0u) << table << " " << from;
        return total;
    };
    // The row after `after` whose column B reads `label`; the number in `col` of a row.
    using Cells = std::map<std::string, std::string>;
    // Total rows share the same label, so they are told apart by position: each search starts
    // below the row found before. A label that is not found is reported and gives row 0, after
    // which the cell lookups yield -1 and fail as well.
    const auto row_of = [](const Cells& cells, const std::string& label, int after = 0) {
        for (int r = after + 1; r < 5000; ++r) {
            const auto it = cells.find("B" + std::to_string(r));
            if (it != cells.end() && it->second == label)
                return r;
        }
        ADD_FAILURE() << "no row " << label << " after " << after;
        return 0;
    };
    // Returns -1 for an absent cell. No sum of heads, units or hours can be negative, so the
    // comparison fails with a readable message instead of an exception.
    const auto number = [](const Cells& cells, const char* col, int row) {
        const auto it = cells.find(col + std::to_string(row));
        return it == cells.end() ? -1.0 : std::stod(it->second);
    };
    struct Case {
        const char* day;  // the daily report's date, and the summary's range
        const char* from;
        const char* to;
    };
    // The first case takes a single day as its range, where summary and daily report cover the
    // same rows. The second crosses the turn of the Jalali year, from 1401/12/20 to 1402/01/10.
    for (const Case c : {Case{"1401/06/15", "1401/06/15", "1401/06/15"},
                         Case{"1399/01/01", "1401/12/20", "1402/01/10"}}) {
        SCOPED_TRACE(c.day);
        TempDir out;
        // The tool is given Jalali dates, but the tables hold Gregorian ones, so the sums need the
        // converted form.
        const std::string day = date_utils::to_gregorian(c.day),
                          from = date_utils::to_gregorian(c.from),
                          to = date_utils::to_gregorian(c.to);
        for (const char* format : {"xlsx", "pdf"}) {
            const std::string ext = format;
            ToolRun run = run_tool({"--folder", f, "site-report", format, "--date", c.day, "--out",
                                    (out / ("day." + ext)).string()});
            ASSERT_EQ(run.status, 0) << run.err;
            run = run_tool({"--folder", f, "site-summary", format, "--from", c.from, "--to", c.to,
                            "--out", (out / ("range." + ext)).string()});
            ASSERT_EQ(run.status, 0) << run.err;
            // The offscreen platform's notes about windows stay off the output.
            EXPECT_EQ(run.err.find("propagateSizeHints"), std::string::npos) << run.err;
        }
        EXPECT_NE(pdf_text(out / "day.pdf").find(c.day), std::string::npos);
        const std::string range = pdf_text(out / "range.pdf");
        EXPECT_NE(range.find(c.from), std::string::npos);
        EXPECT_NE(range.find(c.to), std::string::npos);

        const Cells daily = sheet_cells(out / "day.xlsx");
        const std::vector<double> people =
            sums("headcount, headcount * hours", "site_manpower", day, day);
        const int people_row = row_of(daily, "جمع کل");
        EXPECT_NEAR(number(daily, "E", people_row), people[0], 1e-6);
        EXPECT_NEAR(number(daily, "G", people_row), people[1], 1e-6);
        const std::vector<double> machines =
            sums("units, units * working_hours, units * idle_hours", "site_equipment", day, day);
        // The search for the machines' total starts below the people's total, since both tables
        // stand on the same sheet. Column D holds units, E worked unit-hours and F idle ones.
        const int fleet_row = row_of(daily, "جمع کل (دستگاه-ساعت)", people_row);
        EXPECT_NEAR(number(daily, "D", fleet_row), machines[0], 1e-6);
        EXPECT_NEAR(number(daily, "E", fleet_row), machines[1], 1e-6);
        EXPECT_NEAR(number(daily, "F", fleet_row), machines[2], 1e-6);

        // Man-days by trade, then by company, then machine hours: three totals.
        const Cells summary = sheet_cells(out / "range.xlsx");
        const std::vector<double> range_people =
            sums("headcount, headcount * hours", "site_manpower", from, to);
        const int by_trade = row_of(summary, "جمع کل"),
                  by_company = row_of(summary, "جمع کل", by_trade);
        // Grouping by trade and grouping by company split the same rows differently, so both
        // tables have to end in the same totals.
        for (const int row : {by_trade, by_company}) {
            EXPECT_NEAR(number(summary, "C", row), range_people[0], 1e-6);
            EXPECT_NEAR(number(summary, "D", row), range_people[1], 1e-6);
        }
        const std::vector<double> range_machines =
            sums("units * working_hours, units * idle_hours", "site_equipment", from, to);
        const int machine_row = row_of(summary, "جمع کل", by_company);
        EXPECT_NEAR(number(summary, "C", machine_row), range_machines[0], 1e-6);
        EXPECT_NEAR(number(summary, "D", machine_row), range_machines[1], 1e-6);
    }
}

// One day as JSON: read with its version, saved from a file with photos by
// path and by id, a stale version refused with nothing written, the file's
// faults named; on PostgreSQL the connecting role's account saves.
TEST_P(ToolSiteDiary, ADayIsReadAndSavedAsJsonWithItsVersion) {
    const std::unique_ptr<TempDir> folder = program_folder(GetParam());
    const std::string f = folder->path().string();
    const bool postgres = GetParam() == Backend::postgresql;
    // Reading a day that nobody has recorded is no error. It comes back with version 0 and
    // recorded false, and that version is what the first save has to carry.
    ToolRun run = run_tool({"--folder", f, "site-day", "get", "--date", "1403-01-08"});
    ASSERT_EQ(run.status, 0) << run.err;
    QJsonObject day = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(day.value("work_date").toString(), QStringLiteral("2024-03-27"));
    EXPECT_EQ(day.value("version").toInteger(), 0);
    EXPECT_FALSE(day.value("recorded").toBool());
    // The account that saves: the connecting role on PostgreSQL.
    std::string clerk = "clerk";
    // On PostgreSQL the login itself is the account, so the row in users has to bear the name of
    // the role the test connects with. On SQLite any name will do and is passed by --user.
    if (postgres) {
        clerk = query_text(folder->path(), "SELECT current_user");
        clerk = clerk.substr(0, clerk.find('|'));
    }
    // Both accounts are added with level 1, and the guest is then lowered to level 0 to have
    // someone who may read but not save.
    add_accounts(folder->path(), {clerk, "guest"});
    query_text(folder->path(), "UPDATE users SET user_level = 0 WHERE username = 'guest'");

    TempDir files;
    // The picture is saved as PNG on purpose: the image read back from the table has to be a JPEG,
    // so the tool must have converted it.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString((files / "north.png").string())));
    // Writes an object to the temporary folder and returns its path for the command line. The
    // temporary stream is closed at the end of the statement, before the tool reads the file.
    const auto write = [&](const std::string& name, const QJsonObject& o) {
        std::ofstream(files / name) << QJsonDocument(o).toJson().toStdString();
        return (files / name).string();
    };
    // The date is given in Jalali with slashes although get returned a Gregorian one, so both have
    // to be accepted. The photo is named by its bare file name and lies beside the JSON file; the
    // second save names the same picture by its full path.
    QJsonObject first{
        {"work_date", "1403/01/08"},
        {"version", 0},
        {"weather_morning", "ابری"},
        {"temperature_min", -2.5},
        {"notes", "بتن‌ریزی"},
        {"manpower",
         QJsonArray{QJsonObject{
             {"trade", "بنا"}, {"company", "پیمانکار اصلی"}, {"headcount", 6}, {"hours", 8}}}},
        {"photos", QJsonArray{QJsonObject{{"file", "north.png"}, {"caption", "نمای شمالی"}}}}};
    const std::string first_file = write("first.json", first);
    // --user is passed on SQLite alone. On PostgreSQL the connecting role is the account, and
    // naming another one is refused, as the end of this test shows.
    const std::vector<std::string> user =
        postgres ? std::vector<std::string>{} : std::vector<std::string>{"--user", "clerk"};
    const auto put = [&](const std::string& file, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--folder", f, "site-day", "put", file};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_tool(args);
    };
    run = put(first_file, user);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("version 1)"), std::string::npos) << run.out;

    run = run_tool({"--folder", f, "site-day", "get", "--date", "1403-01-08"});
    ASSERT_EQ(run.status, 0) << run.err;
    day = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(day.value("version").toInteger(), 1);
    EXPECT_EQ(day.value("written_by").toString().toStdString(), clerk);
    EXPECT_EQ(day.value("temperature_min").toDouble(), -2.5);
    QJsonArray photos = day.value("photos").toArray();
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].toObject().value("caption").toString(), QStringLiteral("نمای شمالی"));
    const std::string stored_image = query_text(folder->path(), "SELECT image FROM site_photos");
    // rfind with position 0 can only match at the very start, so this asks whether the text begins
    // with the prefix without searching the whole image.
    EXPECT_EQ(stored_image.rfind("/9j/", 0), 0u);  // a JPEG, as the window stores it

    // What was read, changed and saved back: the photo kept by its id.
    QJsonArray manpower = day.value("manpower").toArray();
    manpower.append(QJsonObject{{"area", QJsonValue::Null},
                                {"trade", "جوشکار"},
                                {"company", "شرکت الف"},
                                {"headcount", 2},
                                {"hours", 9}});
    day.insert("manpower", manpower);
    photos.append(
        QJsonObject{{"file", (files / "north.png").string().c_str()}, {"caption", "دوم"}});
    day.insert("photos", photos);
    run = put(write("second.json", day), user);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_rows(folder->path(), "site_photos"), 2);
    // The first photo was sent back with its id and without a file. Its stored text has to be
    // unchanged, so it was neither lost nor compressed a second time.
    EXPECT_EQ(query_text(folder->path(), "SELECT image FROM site_photos ORDER BY id LIMIT 1"),
              stored_image);

    // The first file again: its version is no longer the day's.
    const std::string before = query_text(folder->path(), "SELECT * FROM site_manpower");
    // This file still says version 0, but two saves have brought the day to 2. Accepting it would
    // silently undo the second save, so it is refused, and the history stays at two entries, one
    // for each accepted save.
    run = put(first_file, user);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("این روز در رایانه دیگری تغییر کرده است"), std::string::npos) << run.err;
    EXPECT_EQ(query_text(folder->path(), "SELECT * FROM site_manpower"), before);
    EXPECT_EQ(count_rows(folder->path(), "site_photos"), 2);
    EXPECT_EQ(count_rows(folder->path(), "site_history"), 2);

    // The file's faults, each named; nothing written.
    QJsonObject wrong = day;
    // The current version is set so that the fault in the row is what gets reported, and not an
    // outdated version.
    wrong.insert("version", 2);
    QJsonArray rows = wrong.value("manpower").toArray();
    QJsonObject row = rows[1].toObject();
    // Half a person is no headcount. The row has index 1 in the array, yet the message says
    // manpower[2], because it counts rows from 1 as a person would.
    row.insert("headcount", 2.5);
    rows[1] = row;
    wrong.insert("manpower", rows);
    run = put(write("wrong.json", wrong), user);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("manpower[2].headcount"), std::string::npos) << run.err;
    // The text breaks off after the colon, so it is not valid JSON at all and has to fail before
    // any field is looked at.
    std::ofstream(files / "broken.json") << "{\"work_date\": ";
    EXPECT_EQ(put((files / "broken.json").string(), user).status, 1);
    if (postgres) {
        run = put(first_file, {"--user", "guest"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("PostgreSQL"), std::string::npos) << run.err;
    } else {
        // On SQLite, leaving out the account is a usage error, status 2, while an account without
        // the right to save is a refusal, status 1. On PostgreSQL the attempt to name an account
        // is itself refused.
        EXPECT_EQ(put(first_file, {}).status, 2);
        run = put(first_file, {"--user", "guest"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("اجازه"), std::string::npos) << run.err;
    }
    EXPECT_EQ(query_text(folder->path(), "SELECT * FROM site_manpower"), before);
}

TEST(ToolImport, ReplacesTheCatalogueFromAWorkbook) {
    TempDir folder, files;
    const fs::path workbook = files / "items.xlsx";
    {
        lxw_workbook* wb = workbook_new(workbook.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // The third data row repeats the description1 of the second with another description2. Two
        // items have to result, and the output has to mention the repeated description.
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
        // Closing is what writes the workbook to disk and frees it, so the tool can be started
        // only after this call.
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

// Correcting the record from the tool: accounts of each level act on a
// seeded folder; every refusal exits 1 and changes nothing.
class ToolCorrections : public ::testing::Test {
protected:
    // Builds an SQLite project with three accounts whose ids follow the order of insertion: boss 1
    // with level 2, clerk 2 with level 1, guest 3 with level 0. The tests refer to the reports and
    // accounts by these ids.
    void SetUp() override {
        ASSERT_EQ(run_tool({"--folder", folder_.path().string(), "seed", "--reports", "5",
                            "--items", "5", "--areas", "2"})
                      .status,
                  0);
        SQLite::Database db(db_file().string(), SQLite::OPEN_READWRITE);
        // Accounts 1 to 3 by level; report 1 belongs to the level 1 account.
        db.exec(
            "INSERT INTO users (username, password, full_name, user_level, created_at) VALUES "
            "('boss', 'x', 'B', 2, 't'), ('clerk', 'x', 'C', 1, 't'), ('guest', 'x', 'G', 0, 't')");
        // Report 1 goes to the clerk and is dated 2024-03-10, which is 1402/12/20. It thus falls
        // inside the closures the tests create, which run through 1403/01/12 or 1403/01/20.
        SQLite::Statement first(db,
                                "UPDATE daily_reports SET user_id = '2', report_date = "
                                "'2024-03-10', area = ? WHERE id = 1");
        first.bind(1, std::string(AREA));
        first.exec();
        // Report 2 belongs to the boss, so the clerk's attempt to edit it is an attempt on someone
        // else's report.
        db.exec("UPDATE daily_reports SET user_id = '1' WHERE id = 2");
    }
    // The second argument becomes the tool's standard input and answers its y/n question. Left
    // empty, the question gets no answer.
    ToolRun tool(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), {"--folder", folder_.path().string()});
        return run_tool(args, {}, input);
    }
    fs::path db_file() const { return folder_.path() / "data/project.db"; }
    // Gathers what a correction could change: all columns of the reports, the number of history
    // entries and the closures. Two equal texts mean that a refused command left no trace in any
    // of them.
    std::string snapshot() const {
        return query_text(db_file(), "SELECT * FROM daily_reports ORDER BY id") +
               query_text(db_file(), "SELECT COUNT(*) FROM report_history") +
               query_text(db_file(), "SELECT * FROM period_locks");
    }
    TempDir folder_;
};

TEST_F(ToolCorrections, RefusalsExitOneAndChangeNothing) {
    // The closure is set before the snapshot, so it belongs to the state that has to stay. The
    // refusals at the end of the table depend on it.
    ASSERT_EQ(tool({"lock", "--through", "1403-01-12", "--area", AREA, "--user", "boss"}).status, 0)
        << tool({"locks"}).err;
    const std::string before = snapshot();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The table goes through the reasons for a refusal: rights, ownership, unknown ids and names,
    // unreadable quantities, unknown areas and closures. Unlocking needs the exact date:
    // 1403-01-13 finds nothing although a closure through 1403-01-12 exists. The messages are
    // matched by a fragment, which is the part that names the reason.
    const std::vector<Case> cases = {
        {{"edit-report", "2", "--quantity", "3", "--user", "guest"}, "اجازه تغییر"},
        {{"edit-report", "2", "--quantity", "3", "--user", "clerk"}, "خودتان"},
        {{"delete-report", "99", "--user", "boss"}, "99"},
        {{"delete-report", "2", "--user", "nobody"}, "nobody"},
        {{"edit-report", "2", "--quantity", "0", "--user", "boss"},
         "❌ مقدار باید بزرگ‌تر از صفر باشد!"},
        {{"edit-report", "2", "--quantity", "1,00", "--user", "boss"},
         "❌ جداکننده هزارگان باید هر سه رقم بیاید"},
        {{"edit-report", "2", "--quantity", "۱۲٫۵٫۱", "--user", "boss"},
         "❌ مقدار باید یک عدد معتبر باشد!"},
        {{"edit-report", "2", "--area", "ناحیه ناموجود", "--user", "boss"}, "در فهرست نواحی نیست"},
        {{"lock", "--through", "1403-01-20", "--area", "ناحیه ناموجود", "--user", "boss"},
         "❌ ناحیه «ناحیه ناموجود» در فهرست نواحی نیست!"},
        {{"edit-report", "2", "--area", " ", "--user", "boss"}, "❌ لطفاً ناحیه را انتخاب کنید!"},
        {{"restore-report", "1", "--user", "clerk"}, "مدیر"},
        {{"restore-report", "77", "--user", "boss"}, "77"},
        {{"lock", "--through", "1403-01-12", "--user", "clerk"}, "مدیر"},
        {{"lock", "--through", "1403-01-12", "--area", AREA, "--user", "boss"}, "قبلاً"},
        {{"unlock", "--through", "1403-01-13", "--area", AREA, "--user", "boss"}, "یافت نشد"},
        {{"history", "--user", "nobody", "--out", (folder_ / "h.xlsx").string()}, "nobody"},
        // Inside the closure: refused for level 1; level 2 answering no (or nothing).
        {{"delete-report", "1", "--user", "clerk"}, "«" + std::string(AREA) + "» تا 1403/01/12"},
        {{"edit-report", "1", "--remark", "r", "--user", "boss"}, "تأیید نشد"},
    };
    for (const Case& c : cases) {
        // The answer "n" is supplied to every case but matters only to the one that asks, the boss
        // editing inside the closure. Declining counts as a refusal with status 1.
        const ToolRun run = tool(c.args, "n\n");
        EXPECT_EQ(run.status, 1) << c.args.front() << " " << c.args[1] << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[1] << ": " << run.err;
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(fs::exists(folder_ / "h.xlsx"));
}

// The quantity reads as the entry form reads it: Persian digits, "٫" and
// thousands separators.
TEST_F(ToolCorrections, EditReportReadsTheEntryFormsNumbers) {
    // "۱٬۲۵۰٫۵" loses its thousands separator, its decimal sign becomes a point, and 1250.5 is
    // stored. The column holds a REAL, which is why 2,500 reads back as 2500.0.
    for (const auto& [typed, stored] :
         {std::pair{"۷٫۵", "7.5"}, std::pair{"۱٬۲۵۰٫۵", "1250.5"}, std::pair{"2,500", "2500.0"}}) {
        const ToolRun run = tool({"edit-report", "1", "--quantity", typed, "--user", "clerk"});
        ASSERT_EQ(run.status, 0) << typed << ": " << run.err;
        EXPECT_EQ(query_text(db_file(), "SELECT quantity FROM daily_reports WHERE id = 1"),
                  std::string(stored) + "|\n")
            << typed;
    }
}

// edit-report keeps the store's rules: a date after today is refused for
// level 1 and asked of level 2 on the terminal; a quantity above the bound
// is refused.
TEST_F(ToolCorrections, EditReportRefusesOrAsksAboutFutureDatesAndHugeQuantities) {
    const std::string before = snapshot();
    // The same future date is tried by both levels: the clerk is refused outright on standard
    // error, while the boss gets a question on standard output and decides.
    ToolRun run = tool({"edit-report", "1", "--date", "1450-01-01", "--user", "clerk"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("بعد از امروز"), std::string::npos) << run.err;
    // 1e308 is still a finite double, so it passes as a number and has to be stopped by the upper
    // bound. The message gives that bound, one thousand million, in Persian digits.
    run = tool({"edit-report", "1", "--quantity", "1e308", "--user", "clerk"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("۱٬۰۰۰٬۰۰۰٬۰۰۰"), std::string::npos) << run.err;
    run = tool({"edit-report", "2", "--date", "1450-01-01", "--user", "boss"}, "n\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("بعد از امروز"), std::string::npos) << run.out;
    EXPECT_EQ(snapshot(), before);
    // With "y" the edit goes through, and the Jalali 1450-01-01 is stored as its Gregorian date
    // 2071-03-21.
    run = tool({"edit-report", "2", "--date", "1450-01-01", "--user", "boss"}, "y\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(query_text(db_file(), "SELECT report_date FROM daily_reports WHERE id = 2"),
              "2071-03-21|\n");
}

// An edit that would change nothing is wrong usage and writes no history row.
TEST_F(ToolCorrections, AnEditThatChangesNothingIsWrongUsage) {
    const std::string before = snapshot();
    // The stored date is read back and turned into the Jalali form a person would type. The first
    // ten characters are the date; the bar and newline added by query_text are cut off.
    const std::string date = date_utils::to_jalali_display(query_text(db_file(),
                                                                      "SELECT report_date FROM "
                                                                      "daily_reports WHERE id = 1")
                                                               .substr(0, 10));
    const ToolRun run =
        tool({"edit-report", "1", "--date", date, "--area", AREA, "--user", "boss"});
    // Both fields are given, but with the values the report already has. That is wrong usage,
    // status 2, and not a refusal, and no entry may appear in the history.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("nothing to change"), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(), before);
}

// The project's particulars: set by an administrator, field by field, and
// shown; the usage rules as for every command.
TEST_F(ToolCorrections, ProjectParticularsAreSetByAnAdministratorAndShown) {
    // Three usage errors that do not depend on rights: nothing to set, a date that does not exist
    // as month 7 has 30 days, and an unknown subcommand.
    EXPECT_EQ(tool({"project", "set", "--user", "boss"}).status, 2);
    EXPECT_EQ(tool({"project", "set", "--contract-date", "1402-07-31", "--user", "boss"}).status,
              2);
    EXPECT_EQ(tool({"project", "list"}).status, 2);
    ToolRun run = tool({"project", "set", "--name", "مجتمع آفتاب", "--user", "clerk"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("مدیر"), std::string::npos) << run.err;

    // The name is given with blanks around it, which have to be gone when it is shown. The next
    // command sets the contractor alone, and the fields set here have to survive it.
    run = tool({"project", "set", "--name", " مجتمع آفتاب ", "--contract-date", "1402/02/11",
                "--employer-representative", "علی رضایی", "--user", "boss"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = tool({"project", "set", "--contractor", "شرکت البرز", "--user", "boss"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = tool({"project", "show"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each field is one line of name, tab and value, in a fixed order. Fields that were never set
    // are listed with an empty value, so a script can rely on all nine lines being there.
    EXPECT_EQ(run.out,
              "name\tمجتمع آفتاب\ncontract-number\t\ncontract-date\t1402/02/11\n"
              "contractor\tشرکت البرز\ncontractor-representative\t\nconsultant\t\n"
              "consultant-representative\t\nemployer\t\nemployer-representative\tعلی رضایی\n");

    // The documents' headers name it.
    const fs::path report = folder_ / "r.xlsx", history = folder_ / "h.xlsx";
    ASSERT_EQ(
        tool({"report", "xlsx", "--from", WHOLE_FROM, "--to", WHOLE_TO, "--out", report.string()})
            .status,
        0);
    ASSERT_EQ(tool({"history", "--out", history.string()}).status, 0);
    for (const fs::path& file : {report, history}) {
        // One workbook keeps its texts inline and another may keep them in the shared table, so
        // both parts are searched together. The shared part counts as empty if the workbook has
        // none.
        const std::string sheet =
            test_support::zip_entry(file, "xl/worksheets/sheet1.xml") +
            test_support::find_zip_entry(file, "xl/sharedStrings.xml").value_or("");
        EXPECT_NE(sheet.find("پروژه: مجتمع آفتاب"), std::string::npos) << file;
    }
    const fs::path pdf = folder_ / "a.pdf";
    ASSERT_EQ(
        tool({"analytical", "pdf", "--from", WHOLE_FROM, "--to", WHOLE_TO, "--out", pdf.string()})
            .status,
        0);
    EXPECT_NE(pdf_text(pdf).find("مجتمع آفتاب"), std::string::npos) << pdf_text(pdf);
}

TEST_F(ToolCorrections, EditDeleteRestoreLockAndHistoryRoundTrip) {
    // The quantity mixes Persian digits with a Latin point, and the remark has blanks to be
    // trimmed. The owner of the report, account 2, has to stay the owner after the edit.
    ToolRun run =
        tool({"edit-report", "1", "--quantity", "۱۲.۵", "--remark", " ok ", "--user", "clerk"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        query_text(db_file(), "SELECT quantity, remark, user_id FROM daily_reports WHERE id = 1"),
        "12.5|ok|2|\n");
    // Without --area the closure applies to all areas, which the list shows as its own label in
    // the place of an area name.
    ASSERT_EQ(tool({"lock", "--through", "1403/01/20", "--user", "boss"}).status, 0);
    run = tool({"locks"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("همه نواحی\t1403/01/20\tboss\t"), std::string::npos) << run.out;
    // Level 2 inside the closure: asked, and "y" goes ahead and is recorded.
    run = tool({"delete-report", "1", "--user", "boss"}, "y\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("(y/n)"), std::string::npos);
    // The history rows are numbered from 1: the edit, the lock and the deletion. The flag is 1 for
    // the deletion alone, as that was the step confirmed inside a closed period.
    EXPECT_EQ(
        query_text(db_file(), "SELECT action, confirmed_closed FROM report_history ORDER BY id"),
        "update|0|\nlock|0|\ndelete|1|\n");
    // The argument is the id of the history entry that holds the deleted report, here 3, and not
    // the report's own id. The report goes back into a closed period, so this is confirmed as
    // well.
    run = tool({"restore-report", "3", "--user", "boss"}, "y\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_rows(db_file(), "daily_reports"), 5);
    ASSERT_EQ(tool({"unlock", "--through", "1403-01-20", "--user", "boss"}).status, 0);
    EXPECT_EQ(tool({"locks"}).out, "");

    const fs::path out = folder_ / "history.xlsx";
    // The widest range the tool accepts, which makes sure that the entries written just now fall
    // inside it. The filter by user then leaves the boss's four actions and drops the clerk's
    // edit.
    run = tool({"history", "--from", "1300-01-01", "--to", "1499-12-29", "--user", "boss", "--out",
                out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Texts are written inline in the sheet, row by row.
    const std::string strings = test_support::zip_entry(out, "xl/worksheets/sheet1.xml");
    for (const char* word :
         {"🔒 بستن دوره", "🗑️ حذف", "♻️ بازیابی", "🔓 بازگشایی دوره",
          "تاریخ: از 1300/01/01 تا 1499/12/29 | کاربر: boss"}) {
        EXPECT_NE(strings.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(strings.find("✏️ ویرایش"),
              std::string::npos);  // the clerk's edit is filtered out
}

TEST(ToolUsage, HelpNamesTheCorrectionCommands) {
    const ToolRun run = run_tool({"--help"});
    for (const char* word :
         {"edit-report ID", "delete-report ID", "restore-report HISTORY_ID",
          "history [--from J --to J]", "lock --through J", "unlock --through J", "locks"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
    TempDir folder;
    // Each of these lacks something the help states: a numeric id, the account, the output file,
    // the date of the closure. They are usage errors and so need no project in the folder.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"edit-report", "x", "--user", "a"},
                                               {"delete-report", "1"},
                                               {"history"},
                                               {"lock", "--user", "a"}}) {
        std::vector<std::string> full = {"--folder", folder.path().string()};
        full.insert(full.end(), args.begin(), args.end());
        EXPECT_EQ(run_tool(full).status, 2) << args.front();
    }
}

// Every row of the tables, read alike on both backends (a REAL's text differs).
std::vector<std::string> same_rows() {
    // The quantity is compared in hundredths as an integer, 12.5 becoming 1250, because the two
    // databases write the same REAL as different text. The other columns are compared as they are.
    const std::string reports =
        "SELECT id, report_date, area, main, submain1, submain2, description1, description2, "
        "unit, CAST(ROUND(quantity * 100) AS INTEGER), contract_no, user_id, register_time, "
        "remark FROM daily_reports ORDER BY id";
    // Each query has its own ORDER BY, since neither database promises an order without one and
    // the results are compared as whole texts.
    return {"SELECT * FROM areas ORDER BY id",
            "SELECT * FROM project_items ORDER BY id",
            "SELECT * FROM meeting_reports ORDER BY id",
            "SELECT * FROM login_failures ORDER BY kind, name",
            "SELECT * FROM account_parties ORDER BY username",
            "SELECT * FROM sign_off_steps ORDER BY id",
            reports};
}

TEST(ToolMigrate, CopiesAnSQLiteProjectOntoAnEmptyPostgresDatabaseOnly) {
    // The move makes the accounts' logins, which are the server's: no other
    // test may make or drop logins meanwhile.
    const test_support::PostgresAccountsLock accounts;
    TempDir folder, out;
    const std::string f = folder.path().string();
    // Prepares a project with something in each table the move has to carry: reports, minutes, an
    // account, failed logins, a party and a signed step. The last ones are inserted directly, as
    // no tool command used here creates them.
    ASSERT_EQ(run_tool({"--folder", f, "seed", "--reports", "300", "--items", "40", "--areas", "3"})
                  .status,
              0);
    add_accounts(folder.path(), {"u7"});
    ASSERT_EQ(run_tool({"--folder", f, "minutes", "xlsx", "--area", AREA, "--previous",
                        "1401-01-01", "--start", "1401-01-02", "--end", "1402-12-29", "--user",
                        "u7", "--out", (out / "m.xlsx").string()})
                  .status,
              0);
    // The last report deleted: its id is never handed out again, after the move too.
    query_text(folder.path(), "DELETE FROM daily_reports WHERE id = 300");
    // The login's brake goes with the project.
    query_text(folder.path(),
               "INSERT INTO login_failures (kind, name, failures, last_failure_ms) VALUES "
               "('name', 'u7', 4, 1800000000000)");
    // The parties and the sign-off's steps too, as they were signed.
    query_text(folder.path(),
               "INSERT INTO account_parties (username, party) VALUES ('u7', "
               "'consultant')");
    query_text(folder.path(),
               "INSERT INTO sign_off_steps (kind, item_key, edit, action, username, party, at, "
               "digest, signature, key_id) VALUES ('site-day', '2020-02-02', 1, 'submit', 'u7', "
               "'contractor', '2020-02-02 08:00:00', 'd', 's', 1)");

    std::string schema;
    // Also returns the schema's name, which is needed at the end to drop it. Unlike
    // program_folder, no upgrade is run here, because migrate has to fill an empty place by
    // itself.
    const std::string url = test_support::new_postgres_schema_url(&schema);
    ToolRun run = run_tool({"--folder", f, "migrate", "--to", url});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("daily_reports: 299 rows"), std::string::npos) << run.out;

    TempDir moved;
    // A second program folder that points at the migrated schema, so the same query helper can
    // read both sides.
    std::ofstream(moved / "settings.ini") << "DATABASE_URL=" << url << "\n";
    for (const std::string& rows : same_rows()) {
        // The comparison is made inside EXPECT_TRUE, so a difference prints the query at fault and
        // not the full contents of both tables.
        EXPECT_TRUE(query_text(moved.path(), rows) == query_text(folder.path(), rows)) << rows;
    }
    // The next report gets the next id on the server.
    query_text(moved.path(),
               "INSERT INTO daily_reports (report_date, main, submain1, submain2, description1, "
               "unit, quantity, contract_no, user_id, register_time) VALUES ('2024-01-01', 'M', "
               "'S1', 'S2', 'd', 'u', 1, 'C', '1', '2024-01-01 08:00:00')");
    EXPECT_EQ(query_text(moved.path(), "SELECT MAX(id) FROM daily_reports"), "301|\n");
    // The account's login is in its party's group.
    EXPECT_EQ(query_text(moved.path(), "SELECT dr_login_party('u7')"), "consultant|\n");

    // A database that is not empty is refused and left as it was.
    run = run_tool({"--folder", f, "migrate", "--to", url});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not empty"), std::string::npos) << run.err;
    // 299 moved reports and the one inserted above make 300. A second migration that had written
    // anything would show here.
    EXPECT_EQ(count_rows(moved.path(), "daily_reports"), 300);

    // The tool's messages never show the password of the connection string.
    run = run_tool(
        {"--folder", f, "migrate", "--to", "postgresql://u:hunter2@/x?host=/nonexistent-folder"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
    // The user name stays readable and the password is replaced by asterisks, so the message still
    // tells which connection failed. The host is a folder that does not exist, which makes the
    // attempt fail without a server.
    EXPECT_NE(run.err.find("u:****@"), std::string::npos) << run.err;

    // And back: the backup of the server's project is an SQLite file with every row.
    const fs::path copy = out / "copy.db";
    run = run_tool({"--folder", moved.path().string(), "backup", copy.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& rows : same_rows()) {
        EXPECT_TRUE(query_text(copy, rows) == query_text(moved.path(), rows)) << rows;
    }
    // SQLite keeps the last id given for a table in sqlite_sequence. The backup has to carry the
    // value over from the server, or the copy would hand out ids anew.
    EXPECT_EQ(query_text(copy, "SELECT seq FROM sqlite_sequence WHERE name = 'daily_reports'"),
              "301|\n");
    // The schema lives on the server and does not vanish with the temporary folders, so it is
    // dropped by name.
    test_support::drop_postgres_schema(schema);
}

// Several desktops at once, as processes: each saves reports (and replaces
// the catalogue) or records minutes under the proposed number.
class ToolConcurrently : public ::testing::TestWithParam<Backend> {};

INSTANTIATE_TEST_SUITE_P(Backends, ToolConcurrently,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

// Starts ten processes on one project at the same time and then checks three things: each one
// succeeded, no report was lost, and the six minutes got six different numbers.
TEST_P(ToolConcurrently, SavesAndMinutesLoseNothingAndNumbersNeverRepeat) {
    const std::unique_ptr<TempDir> folder = program_folder(GetParam());
    TempDir out;
    const std::string f = folder->path().string();
    // The random seed is fixed, so each saver writes the same 40 items and 3 areas. The catalogue
    // and areas therefore keep their size however the runs overlap, while the reports add up.
    const std::vector<std::string> seed = {
        "--folder", f, "seed", "--reports", "100", "--items", "40", "--areas", "3", "--seed", "5"};
    ASSERT_EQ(run_tool(seed).status, 0);
    add_accounts(folder->path(), {"0", "1", "2", "3", "4", "5"});

    constexpr int SAVERS = 4, MINUTES = 6;
    const std::string tool = shell_quoted((config::get_base_path() / "daily-report-tool").string());
    std::string script;
    // Appends one background job to the script. The job's output goes to a log and its exit status
    // to a file of its own, because a plain wait does not tell which job failed.
    const auto background = [&](const std::vector<std::string>& args, const std::string& name) {
        script += "( " + tool;
        for (const std::string& a : args) {
            script += " " + shell_quoted(a);
        }
        const fs::path log = out / (name + ".log");
        script += " >" + shell_quoted(log.string()) + " 2>&1; echo $? >" +
                  shell_quoted((out / (name + ".status")).string()) + " ) &\n";
    };
    for (int i = 0; i < SAVERS; ++i) {
        background(seed, "seed" + std::to_string(i));
    }
    for (int i = 0; i < MINUTES; ++i) {
        // Each job has its own user and its own date, 1403-01-01 to 1403-01-06. Were they alike,
        // the tool would treat them as the same minutes and record them once.
        background({"--folder", f, "minutes", "xlsx", "--area", AREA, "--previous", "1401-01-01",
                    "--start", "1401-01-02", "--end", "1402-12-29", "--user", std::to_string(i),
                    "--date", "1403-01-0" + std::to_string(i + 1), "--out",
                    (out / ("m" + std::to_string(i) + ".xlsx")).string()},
                   "minutes" + std::to_string(i));
    }
    // Holds the shell until all jobs have ended; the checks below read their files and must not
    // start earlier.
    script += "wait\n";
    test_support::run_command(script);

    std::set<std::string> numbers_written;
    for (int i = 0; i < SAVERS + MINUTES; ++i) {
        const std::string name =
            i < SAVERS ? "seed" + std::to_string(i) : "minutes" + std::to_string(i - SAVERS);
        EXPECT_EQ(read_file(out / (name + ".status")), "0\n")
            << name << ": " << read_file(out / (name + ".log"));
        const std::string log = read_file(out / (name + ".log"));
        const size_t at = log.find("✅ minutes ");
        if (at != std::string::npos) {
            // The number has three digits and follows the success text directly, so three
            // characters are enough. The set drops repeats, so a number announced twice would
            // leave it with fewer than six entries.
            numbers_written.insert(log.substr(at + std::strlen("✅ minutes "), 3));
        }
    }
    // The first seed and the four savers wrote 100 reports each, so 500 have to be there. Fewer
    // would mean that a save was lost.
    EXPECT_EQ(count_rows(folder->path(), "daily_reports"), 100 * (1 + SAVERS));
    EXPECT_EQ(count_rows(folder->path(), "project_items"), 40);
    EXPECT_EQ(count_rows(folder->path(), "areas"), 3);
    EXPECT_EQ(query_text(folder->path(),
                         "SELECT COUNT(*), COUNT(DISTINCT meeting_number), "
                         "MIN(meeting_number), MAX(meeting_number) FROM "
                         "meeting_reports"),
              "6|6|001|006|\n");
    EXPECT_EQ(numbers_written, (std::set<std::string>{"001", "002", "003", "004", "005", "006"}));
    for (int i = 0; i < MINUTES; ++i) {
        EXPECT_TRUE(fs::exists(out / ("m" + std::to_string(i) + ".xlsx"))) << i;
    }
}

// The entry form's search on the command line, in the window's order.
TEST(ToolSearchItems, PrintsMatchingPathsRecentFirstAndChecksItsArguments) {
    // Here the test prepares the project through the program's own classes and the tool then reads
    // the same folder as a separate process.
    test_support::TempProgramFolder folder;
    test_support::session().catalogue().add_or_update_items({
        {"اسکلت فلزی", "تیرها", "IPE", "تیرآهن IPE18", "", "kg", "CON-001", {}},
        {"اسکلت فلزی", "تیرها", "IPE", "تیرآهن IPE20", "", "kg", "CON-002", {}},
        {"بتن‌ریزی", "فونداسیون", "C25", "بتن فونداسیون", "", "", "CON-003", {}},
    });
    ASSERT_TRUE(
        test_support::session().accounts().add_user("ali", "secret-pass-1", "علی", 1).success);
    const auto ali = test_support::session().accounts().get_all_users().front().id;
    database::ReportRecord r;
    r.report_date = "2024-03-20";
    r.main = "اسکلت فلزی";
    r.submain1 = "تیرها";
    r.submain2 = "IPE";
    r.description1 = "تیرآهن IPE20";
    r.unit = "kg";
    r.quantity = 1;
    r.contract_no = "CON-002";
    r.user_id = std::to_string(ali);
    // Makes IPE20 the item this user worked with last. The catalogue lists IPE18 first, so a
    // change of order in the search can only come from this report.
    test_support::session().reports().save_daily_report(r);

    const std::string f = folder.path().string();
    // The words are typed in the opposite order and with the Arabic letter for yeh, yet both have
    // to be found inside the stored "تیرآهن". Without --user nobody's recent work is considered
    // and the catalogue's order holds.
    ToolRun run = run_tool({"--folder", f, "search-items", "آهن تير"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "اسکلت فلزی › تیرها › IPE › تیرآهن IPE18 (kg)\n"
              "اسکلت فلزی › تیرها › IPE › تیرآهن IPE20 (kg)\n");
    // With the user named, the item of the saved report moves to the front, and the limit of 1 is
    // applied after that ordering.
    run = run_tool({"--folder", f, "search-items", "آهن تير", "--user", "ali", "--limit", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "اسکلت فلزی › تیرها › IPE › تیرآهن IPE20 (kg)\n");
    // The search also covers the contract number, in any case and digits. The item has no unit, so
    // its line ends without the brackets.
    run = run_tool({"--folder", f, "search-items", "con-۰۰۳"});
    EXPECT_EQ(run.out,
              "بتن‌ریزی › فونداسیون › C25 › بتن فونداسیون\n");
    EXPECT_EQ(run_tool({"--folder", f, "search-items", "ناموجود"}).out, "");

    // A blank query would match every item, as the matcher treats it, so the command refuses it as
    // wrong usage. A limit of 0 is refused too, while an unknown user is a failure with status 1.
    EXPECT_EQ(run_tool({"--folder", f, "search-items", "  "}).status, 2);
    EXPECT_EQ(run_tool({"--folder", f, "search-items"}).status, 2);
    EXPECT_EQ(run_tool({"--folder", f, "search-items", "x", "--limit", "0"}).status, 2);
    run = run_tool({"--folder", f, "search-items", "x", "--user", "nobody"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("nobody"), std::string::npos);
}

namespace {

// A nearly full disk, as a limit on the size of any file the tool writes:
// every PDF writer and the progress picture fail (status 1) and leave the
// document written before as it was; a run killed by the limit leaves a
// temporary that the next run removes. The success line of a document sent
// to standard output goes to standard error.
TEST(ToolDiskFull, EveryPdfWriterAndThePictureFailInsteadOfTruncating) {
    TempDir folder, out;
    const std::string f = folder.path().string();
    // Enough reports and diary days that each document comes out well above the size limit used
    // below.
    ASSERT_EQ(run_tool({"--folder", f, "seed", "--reports", "2000", "--items", "60", "--areas", "4",
                        "--diary"})
                  .status,
              0);
    const std::vector<std::vector<std::string>> commands = {
        {"report", "pdf", "--from", "1399-01-01", "--to", "1403-12-29"},
        {"analytical", "pdf", "--from", "1399-01-01", "--to", "1403-12-29"},
        {"progress", "pdf", "--from", "1399-01-01", "--to", "1403-12-29"},
        {"progress", "png", "--from", "1399-01-01", "--to", "1403-12-29"},
        {"site-report", "pdf", "--date", "1399-01-15"},
        {"site-summary", "pdf", "--from", "1399-01-01", "--to", "1403-12-29"},
    };
    for (const auto& command : commands) {
        const std::string name = command[0] + "." + command[1];
        SCOPED_TRACE(name);
        const fs::path target = out / name;
        std::vector<std::string> args = {"--folder", f};
        args.insert(args.end(), command.begin(), command.end());
        args.insert(args.end(), {"--out", target.string()});
        ToolRun run = run_tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Keeps the bytes of a complete document. The failing runs that follow write to the same
        // name and have to leave exactly these bytes there.
        const std::string good = test_support::read_file(target);
        ASSERT_GT(good.size(), 2048u);
        // 2 KiB: far below every one of these documents.
        run = run_tool(args, "trap '' XFSZ; ulimit -f 4");
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_EQ(run.out.find("✅"), std::string::npos) << run.out;
        // The old document can only survive if the new one is written under another name and takes
        // its place once it is complete.
        EXPECT_EQ(test_support::read_file(target), good);
        // Without the trap the signal ends the process in the middle of writing. It cannot remove
        // its temporary, so that is left to the next successful run.
        run = run_tool(args, "ulimit -f 4");
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(test_support::read_file(target), good);
        // A run without a limit must succeed and also clear away what the killed one left. The
        // loop below lists any file with .part in its name.
        ASSERT_EQ(run_tool(args).status, 0);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out.path()))
            if (entry.path().filename().string().find(".part") != std::string::npos)
                left.push_back(entry.path().filename().string());
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(left.empty()) << left.front();
    }
    // Through a pipe, as `daily-report-tool ... --out /dev/stdout | next`.
    const fs::path err = out / "err.txt";
    // The document itself takes standard output here, so standard error is sent to a file and read
    // at the end.
    std::string command = shell_quoted((config::get_base_path() / "daily-report-tool").string()) +
                          " --folder " + shell_quoted(f) +
                          " report pdf --from 1399-01-01 --to 1399-01-31 --out /dev/stdout 2>" +
                          shell_quoted(err.string());
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string piped;
    char buffer[4096];
    // Appends by the count that fread returns, as a PDF is binary and may contain zero bytes, at
    // which a plain string copy would stop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        piped.append(buffer, n);
    // Closing the pipe waits for the tool and returns its exit status. The output has to start
    // with the PDF signature and hold no success line, since that line would corrupt the document
    // for the next program in the pipe.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(piped.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(piped.find("✅"), std::string::npos);
    EXPECT_NE(test_support::read_file(err).find("✅ report written to /dev/stdout"),
              std::string::npos);
}

}  // namespace
