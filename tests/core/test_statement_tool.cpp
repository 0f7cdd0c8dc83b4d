// The statement's commands, run as the tool on a temporary program folder:
// a price list imported, the terms set, the statement written in both
// formats with the figures worked out by hand, and the usage checked.

#include "app/core/config.hpp"
#include "store/session.hpp"
#include "support/test_support.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QRegularExpression>
#include <QString>

namespace fs = std::filesystem;

namespace {

using test_support::ToolRun;

// The tool on `folder`'s project, with nothing on its standard input.
ToolRun run_tool(const test_support::TempProgramFolder& folder, std::vector<std::string> args) {
    // The folder option goes in front of the command. The vector is taken by value, so the
    // caller's arguments stay as they were and can be used again.
    args.insert(args.begin(), {"--folder", folder.path().string()});
    return test_support::run_tool(args);
}

// Writes a header row and two priced items. Every cell is text, the price included, which keeps
// the leading zero of 010101 and makes the import read its prices from strings.
void price_workbook(const fs::path& file) {
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const char* rows[][5] = {{"شماره ردیف", "شرح", "واحد", "بهای واحد", "فصل"},
                             {"010101", "خاکبرداری", "m3", "1234567", "عملیات خاکی"},
                             {"020101", "میلگرد", "kg", "45000", "بتن"}};
    for (lxw_row_t r = 0; r < 3; ++r)
        for (lxw_col_t c = 0; c < 5; ++c)
            worksheet_write_string(sheet, r, c, rows[r][c], nullptr);
    // Closing is what writes the file to disk and frees the workbook with its sheet, so neither
    // pointer may be used afterwards.
    workbook_close(book);
}

// Extracts the text with pdftotext and brings it to a form that can be searched. Compatibility
// normalisation turns Arabic presentation forms back into their base letters, and the direction
// marks are removed because one inside a figure would break a plain search.
QString pdf_text(const fs::path& file) {
    QString text =
        QString::fromStdString(test_support::run_command("pdftotext '" + file.string() + "' -"))
            .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]")));
    return text;
}

}  // namespace

TEST(StatementTool, PricesTermsAndTwoStatementsFromTheCommandLine) {
    test_support::TempProgramFolder folder;
    database::Session& session = folder.session();
    session.accounts().add_user("boss", "boss-password", "Boss", 2);
    session.accounts().add_user("clerk", "clerk-password", "Clerk", 1);
    // The planned quantity of 10 is what the 12.5 reported in January is measured against: 12.5 /
    // 10 is 125% exactly, which sits on the limit and not over it.
    session.catalogue().add_or_update_items(
        {{"M", "S1", "S2", "Excavation", "", "m3", "010101", 10.0}});
    const auto report = [&](const char* date, const char* contract_no, const char* unit,
                            double quantity) {
        database::ReportRecord r = test_support::report_record(date, "A", quantity, "clerk");
        r.contract_no = contract_no;
        r.unit = unit;
        session.reports().save_daily_report(r);
    };
    report("2023-01-10", "010101", "m3", 12.5);
    report("2023-01-11", "020101", "ton", 2);  // the list gives it in kg
    report("2023-02-10", "010101", "m3", 7.5);
    price_workbook(folder.path() / "ابنیه.xlsx");

    ToolRun run = run_tool(
        folder, {"prices", "import", (folder.path() / "ابنیه.xlsx").string(), "--list", "ابنیه"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // One set of arguments serves both users, so the different exit statuses can only come from
    // who asks. The coefficients are given in the order in which they are to be applied and
    // listed.
    const std::vector<std::string> terms = {"contract",         "set",           "--amount",
                                            "15000000",         "--coefficient", "بالاسری=1.3",
                                            "--coefficient",    "پیمان=0.95",    "--deduction",
                                            "حسن انجام کار=10", "--advance",     "12.5"};
    std::vector<std::string> as_clerk = terms;
    as_clerk.insert(as_clerk.end(), {"--user", "clerk"});
    // A refusal by the store exits with 1, unlike wrong usage, which exits with 2.
    EXPECT_EQ(run_tool(folder, as_clerk).status, 1);
    std::vector<std::string> as_boss = terms;
    as_boss.insert(as_boss.end(), {"--user", "boss"});
    run = run_tool(folder, as_boss);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    run = run_tool(folder, {"contract", "show"});
    // Compares positions in the output: the coefficient given first must also be printed first.
    EXPECT_LT(run.out.find("بالاسری = 1.3"), run.out.find("پیمان = 0.95")) << run.out;

    // Through 1401/11/11 (2023-01-31): 12.5 * 1,234,567 = 15,432,087.5 -> 15,432,088;
    // * 1.3 = 20,061,714.4 -> 20,061,714; * 0.95 = 19,058,628.3 -> 19,058,628;
    // retention 1,905,862.8 -> 1,905,863; advance 2,382,328.5 -> 2,382,329;
    // net 14,770,436. 19,058,628 is more than 125% of 15,000,000; 12.5 of 10
    // is exactly 125%.
    const fs::path first = folder.path() / "first.pdf";
    run = run_tool(folder, {"statement", "pdf", "--through", "1401-11-11", "--user", "clerk",
                            "--out", first.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The report in ton has a price only per kg, so it is announced as one item without a price
    // and stays out of the total.
    EXPECT_NE(run.out.find("1 قلم بدون بها"), std::string::npos) << run.out;
    // The warning about the contract amount appears because 125% of 15,000,000 is 18,750,000 and
    // the cumulative gross of 19,058,628 is above it.
    EXPECT_NE(run.out.find("مبلغ پیمان"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("net 14770436"), std::string::npos) << run.out;
    const QString text = pdf_text(first);
    for (const char* figure :
         {"15,432,088", "20,061,714", "19,058,628", "1,905,863", "2,382,329", "14,770,436"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;

    // Through 1401/12/09 (2023-02-28): 20 * 1,234,567 = 24,691,340; * 1.3 =
    // 32,098,742; * 0.95 = 30,493,804.9 -> 30,493,805; less 19,058,628 =
    // 11,435,177; retention 1,143,517.7 -> 1,143,518; advance 1,429,397.125
    // -> 1,429,397; net 8,862,262.
    const fs::path second = folder.path() / "second.xlsx";
    // Statement 1 was recorded when its PDF was written, so this command draws number 2 and
    // subtracts the first one's gross.
    run = run_tool(folder, {"statement", "xlsx", "--through", "1401-12-09", "--user", "clerk",
                            "--out", second.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("statement 2 edit 0 written"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("net 8862262"), std::string::npos) << run.out;
    // Reads the raw XML of the first sheet. A figure found inside a v element without separators
    // was stored as a number; text would appear there as an index or not at all.
    const std::string summary = test_support::zip_entry(second, "xl/worksheets/sheet1.xml");
    for (const char* figure :
         {"<v>30493805</v>", "<v>19058628</v>", "<v>11435177</v>", "<v>8862262</v>"})
        EXPECT_NE(summary.find(figure), std::string::npos) << figure;

    // The first again, in the other format: the same number and figures.
    run = run_tool(folder, {"statement", "xlsx", "--through", "1401-11-11", "--user", "clerk",
                            "--out", (folder.path() / "again.xlsx").string()});
    EXPECT_NE(run.out.find("statement 1 edit 0 (recorded before)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("net 14770436"), std::string::npos) << run.out;
}

TEST(StatementTool, WrongUsageExitsWithTwo) {
    test_support::TempProgramFolder folder;
    // Each case breaks one rule: a missing list name, an unknown verb, no verb, a pair without an
    // equals sign, a malformed or negative percentage or factor, a fractional amount, an option
    // that show does not take, an unknown format, a thirteenth month, and a statement number below
    // 1.
    const std::vector<std::vector<std::string>> cases = {
        {"prices", "import", "x.xlsx"},
        {"prices", "export", "x.xlsx", "--list", "a"},
        {"contract"},
        {"contract", "set", "--coefficient", "noequals", "--user", "u"},
        {"contract", "set", "--coefficient", "a=1.2.3", "--user", "u"},
        {"contract", "set", "--addition", "a=-1", "--user", "u"},
        {"contract", "set", "--amount", "12.5", "--user", "u"},
        {"contract", "show", "--amount", "5"},
        {"statement", "docx", "--through", "1402-01-01", "--user", "u", "--out", "x"},
        {"statement", "pdf", "--through", "1402-13-01", "--user", "u", "--out", "x"},
        {"statement", "pdf", "--through", "1402-01-01", "--user", "u", "--number", "0", "--out",
         "x"},
    };
    for (const auto& args : cases) {
        const ToolRun run = run_tool(folder, args);
        // Status 2 sets a command that was written wrongly apart from one the store refused, which
        // exits with 1. The tool's error output is printed when a case fails.
        EXPECT_EQ(run.status, 2) << args[0] << " " << args[1] << "\n" << run.err;
    }
}
