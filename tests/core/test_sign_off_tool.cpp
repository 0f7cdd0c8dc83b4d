// The sign-off from the command line, run as the tool on a temporary program
// folder on either backend: accounts with their parties, a diary day, a
// minutes and a statement through their steps by the right people (and
// refused for the wrong ones), and `verify` of the exported PDFs before and
// after a reopen and a change, and of a PDF whose page was edited.

#include "app/core/config.hpp"
#include "app/wording/outcome_wording.hpp"
#include "app/wording/sign_off_wording.hpp"
#include "calendar/date_utils.hpp"
#include "store/session.hpp"
#include "support/test_support.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <fstream>

namespace fs = std::filesystem;
using database::SignOffState;
using test_support::Backend;

namespace {

using test_support::shell_quoted;
using test_support::ToolRun;

// The tool on `folder`, with `input` as its standard input.
ToolRun run_tool(const fs::path& folder, std::vector<std::string> args,
                 const std::string& input = {}) {
    args.insert(args.begin(), {"--folder", folder.string()});
    return test_support::run_tool(args, {}, input);
}

std::string password_of(const std::string& user) { return user + "-secret"; }

std::string state_word(SignOffState state) { return wording::state_text(state); }

// The day signed in these tests, its reports and the minutes' and
// statement's dates around it.
constexpr const char* DAY = "1403-05-10";
constexpr const char* MINUTES_ARGS[] = {"--area",  "A",          "--previous", "1403-04-31",
                                        "--start", "1403-05-01", "--end",      "1403-05-31",
                                        "--date",  "1403-06-01", "--number",   "1"};

class SignOffTool : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The contractor records (level 1); the consultant and the employer
        // read (level 0): the party decides the step, not the level.
        for (const auto& [name, level, party] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"boss", "2", ""},
                 {"pim", "1", "contractor"},
                 {"naz", "0", "consultant"},
                 {"kar", "0", "employer"}}) {
            std::vector<std::string> args = {"user", "add",         name,          "--level",
                                             level,  "--full-name", "Full " + name};
            if (!party.empty())
                args.insert(args.end(), {"--party", party});
            const ToolRun run = tool(args, password_of(name) + "\n");
            ASSERT_EQ(run.status, 0) << name << run.out << run.err;
        }
        database::Session& session = folder.session();
        const std::string day = date_utils::to_gregorian(DAY);
        database::SiteDiaryDay d;
        d.day.work_date = day;
        d.day.weather_morning = "صاف";
        d.day.notes = "بتن‌ریزی فونداسیون";
        d.manpower = {{0, day, std::nullopt, "بنا", "پیمانکار اصلی", 5, 8}};
        const auto pim = session.accounts().find_user("pim");
        ASSERT_TRUE(pim);
        ASSERT_EQ(session.diary().save_site_day({pim->id, pim->user_level}, d).outcome,
                  database::Outcome::done);
        // The reports are pim's (a report names its recorder by account id).
        const std::string recorder = std::to_string(pim->id);
        session.reports().save_daily_report(test_support::report_record(day, "A", 12.5, recorder));
        session.reports().save_daily_report(
            test_support::report_record(day, "A", 3, recorder, "Concrete"));
    }

    ToolRun tool(const std::vector<std::string>& args, const std::string& input = {}) {
        return run_tool(folder.path(), args, input);
    }
    // One step by `user` with `password` (their own unless given).
    ToolRun step(const std::string& action, std::vector<std::string> item, const std::string& user,
                 std::vector<std::string> extra = {}, std::optional<std::string> password = {}) {
        std::vector<std::string> args = {action};
        args.insert(args.end(), item.begin(), item.end());
        args.insert(args.end(), {"--user", user});
        args.insert(args.end(), extra.begin(), extra.end());
        return tool(args, password.value_or(password_of(user)) + "\n");
    }
    // Runs the step, expecting `status`, and for a done step the new state.
    void expect_step(const std::string& action, const std::vector<std::string>& item,
                     const std::string& user, int status, std::optional<SignOffState> state = {},
                     const std::vector<std::string>& extra = {},
                     std::optional<std::string> password = {}) {
        SCOPED_TRACE(action + " by " + user);
        const ToolRun run = step(action, item, user, extra, password);
        EXPECT_EQ(run.status, status) << run.out << run.err;
        if (state) {
            EXPECT_NE(run.out.find(state_word(*state)), std::string::npos) << run.out;
        }
        EXPECT_EQ(run.out.find(password.value_or(password_of(user))), std::string::npos);
        EXPECT_EQ(run.err.find(password.value_or(password_of(user))), std::string::npos);
    }
    ToolRun verify(const fs::path& pdf) { return tool({"verify", pdf.string()}); }

    test_support::TempProgramFolder folder{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, SignOffTool,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

// A copy of `pdf` with one byte of its first page's text changed, written
// again by qpdf so that it is a sound PDF.
fs::path edited_copy(const fs::path& pdf) {
    const fs::path qdf = pdf.parent_path() / "edited.qdf.pdf";
    const fs::path edited = pdf.parent_path() / "edited.pdf";
    test_support::run_command("qpdf --qdf --object-streams=disable " + shell_quoted(pdf.string()) +
                              " " + shell_quoted(qdf.string()));
    std::string bytes = test_support::read_file(qdf);
    const std::size_t page = bytes.find("%% Contents for page 1");
    const std::size_t stream = bytes.find("stream\n", page);
    const std::size_t text = bytes.find("Tj", stream);
    EXPECT_NE(page, std::string::npos);
    EXPECT_NE(text, std::string::npos);
    if (text == std::string::npos)
        return pdf;
    // The last glyph code before the operator: "<...0041>Tj" or "(...)Tj".
    std::size_t at = bytes.find_last_of("0123456789abcdefABCDEF", text);
    bytes[at] = bytes[at] == '1' ? '2' : '1';
    std::ofstream(qdf, std::ios::binary) << bytes;
    // fix-qdf puts the stream lengths and the cross-reference right again.
    test_support::run_command("fix-qdf " + shell_quoted(qdf.string()) + " > " +
                              shell_quoted(edited.string()));
    return edited;
}

TEST_P(SignOffTool, ADayIsSubmittedReturnedSubmittedAndApprovedByTheRightPeopleAndVerified) {
    const std::vector<std::string> day = {"site-day", "--date", DAY};
    // Before the contractor submits, nobody else can act; no party, no step.
    expect_step("approve", day, "naz", 1);
    expect_step("submit", day, "naz", 1);
    expect_step("submit", day, "kar", 1);
    expect_step("submit", day, "boss", 1);
    expect_step("submit", day, "pim", 1, {}, {}, "not-pims-password");
    expect_step("submit", day, "pim", 0, SignOffState::submitted);

    // A submitted day: the consultant's, alone.
    expect_step("approve", day, "pim", 1);
    expect_step("approve", day, "kar", 1);
    const std::string remark = "نفرات ناقص است";
    expect_step("return", day, "naz", 0, SignOffState::returned, {"--remark", remark});

    // The returned day is the contractor's again, with the remark.
    ToolRun run = tool({"pending", "--user", "pim"}, password_of("pim") + "\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(remark), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(state_word(SignOffState::returned)), std::string::npos) << run.out;
    EXPECT_EQ(tool({"pending", "--user", "pim"}, "wrong\n").status, 1);

    expect_step("submit", day, "pim", 0, SignOffState::submitted);
    // Printed now, the day is a draft whose one signature holds: it verifies,
    // and is said to be a draft.
    {
        test_support::TempDir drafts;
        const fs::path draft = drafts / "draft.pdf";
        ASSERT_EQ(tool({"site-report", "pdf", "--date", DAY, "--out", draft.string()}).status, 0);
        const ToolRun checked = verify(draft);
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        EXPECT_NE(checked.out.find("پیش‌نویس است"), std::string::npos) << checked.out;
    }
    run = tool({"pending", "--user", "naz"}, password_of("naz") + "\n");
    EXPECT_NE(run.out.find(state_word(SignOffState::submitted)), std::string::npos) << run.out;
    expect_step("approve", day, "naz", 1, {}, {}, password_of("pim"));
    expect_step("approve", day, "naz", 0, SignOffState::approved);
    expect_step("approve", day, "naz", 1);

    // The approved day's report passes verify, naming both signers.
    test_support::TempDir out;
    const fs::path pdf = out / "day.pdf";
    run = tool({"site-report", "pdf", "--date", DAY, "--out", pdf.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    run = verify(pdf);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Full pim"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Full naz"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(wording::party_name(database::Party::consultant)), std::string::npos);
    EXPECT_NE(run.out.find("به تأیید همه طرف‌ها رسیده است"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(QString::fromStdString(run.out).contains(
        QRegularExpression(QStringLiteral("[0-9A-F]{4}-[0-9A-F]{4}"))))
        << run.out;

    // One byte of a page's text changed: the pages are not the signed ones.
    run = verify(edited_copy(pdf));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(wording::finding_text(
                  signing::finding_code(signing::Finding::pages_changed), {}, {})),
              std::string::npos)
        << run.out;

    // Only the consultant reopens, with a reason; then the day changes.
    expect_step("reopen", day, "pim", 1, {}, {"--reason", "x"});
    expect_step("reopen", day, "naz", 0, SignOffState::draft, {"--reason", "اصلاح مقدار"});
    const std::int64_t id = test_support::single_number(
        "SELECT id FROM daily_reports WHERE description1 = 'Excavation'");
    run = tool({"edit-report", std::to_string(id), "--quantity", "99", "--user", "pim"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The old PDF no longer matches: the line it signed is gone, the new one
    // is named, and the signatures are void.
    run = verify(pdf);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("report|A|M|S1|S2|Excavation|12.5|m3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("report|A|M|S1|S2|Excavation|99|m3"), std::string::npos) << run.out;

    // A PDF without a sign-off is no signed one; a file that is no PDF
    // cannot be read.
    const fs::path plain = out / "plain.pdf";
    ASSERT_EQ(tool({"report", "pdf", "--from", DAY, "--to", DAY, "--out", plain.string()}).status,
              0);
    EXPECT_EQ(verify(plain).status, 1);
    std::ofstream(out / "not.pdf") << "not a pdf";
    EXPECT_EQ(verify(out / "not.pdf").status, 2);
    EXPECT_EQ(verify(out / "missing.pdf").status, 2);
}

TEST_P(SignOffTool, OnlyAnAdministratorGivesAnAccountItsParty) {
    const std::vector<std::string> day = {"site-day", "--date", DAY};
    ASSERT_EQ(tool({"user", "add", "ali", "--level", "1"}, password_of("ali") + "\n").status, 0);
    expect_step("submit", day, "ali", 1);
    EXPECT_EQ(tool({"user", "party", "ali", "contractor", "--user", "pim"}).status, 1);
    expect_step("submit", day, "ali", 1);
    const ToolRun run = tool({"user", "party", "ali", "contractor", "--user", "boss"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(tool({"user", "party", "nobody", "contractor", "--user", "boss"}).status, 1);
    expect_step("submit", day, "ali", 0, SignOffState::submitted);
}

TEST_P(SignOffTool, MinutesAndAStatementPassTheThreePartiesAndVerify) {
    test_support::TempDir out;
    std::vector<std::string> minutes = {"minutes", "pdf"};
    minutes.insert(minutes.end(), std::begin(MINUTES_ARGS), std::end(MINUTES_ARGS));
    minutes.insert(minutes.end(), {"--user", "pim", "--out", (out / "minutes.pdf").string()});
    ToolRun run = tool(minutes);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    run = tool({"contract", "set", "--amount", "1000000", "--user", "boss"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> draw_up = {
        "statement", "pdf", "--through", "1403-05-31",
        "--user",    "pim", "--out",     (out / "statement.pdf").string()};
    run = tool(draw_up);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    for (const std::vector<std::string>& item :
         {std::vector<std::string>{"minutes", "--number", "1"},
          std::vector<std::string>{"statement", "--number", "1"}}) {
        SCOPED_TRACE(item[0]);
        expect_step("submit", item, "pim", 0, SignOffState::submitted);
        expect_step("approve", item, "kar", 1);
        expect_step(
            "return", item, "naz", 0, SignOffState::returned,
            {"--remark", "مقادیر با صورتجلسه قبلی نمی‌خواند"});
        expect_step("submit", item, "pim", 0, SignOffState::submitted);
        expect_step("approve", item, "naz", 0, SignOffState::checked);
        expect_step("approve", item, "naz", 1);
        expect_step("approve", item, "pim", 1);
        expect_step("approve", item, "kar", 1, {}, {}, password_of("naz"));
        expect_step("approve", item, "kar", 0, SignOffState::approved);
    }

    // Written again, the same minutes and statement carry the three
    // signatures, and verify finds them valid.
    run = tool(minutes);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    run = tool(draw_up);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* name : {"minutes.pdf", "statement.pdf"}) {
        run = verify(out / name);
        EXPECT_EQ(run.status, 0) << name << "\n" << run.out << run.err;
        for (const char* signer : {"Full pim", "Full naz", "Full kar"})
            EXPECT_NE(run.out.find(signer), std::string::npos) << name << " " << signer;
    }
}

TEST(SignOffToolUsage, PartiesAndStepsAreCheckedBeforeAnythingIsRead) {
    test_support::TempProgramFolder folder;
    const std::vector<std::vector<std::string>> cases = {
        {"user", "add", "x", "--level", "1", "--party", "owner"},
        {"user", "party", "x", "supervisor"},
        {"user", "party", "x"},
        {"submit", "--user", "u"},
        {"submit", "diary", "--date", "1403-05-10", "--user", "u"},
        {"submit", "site-day", "--user", "u"},
        {"submit", "site-day", "--date", "1403-13-10", "--user", "u"},
        {"submit", "site-day", "--date", "1403-05-10", "--number", "1", "--user", "u"},
        {"submit", "site-day", "--date", "1403-05-10"},
        {"approve", "minutes", "--number", "0", "--user", "u"},
        {"approve", "minutes", "--number", "1", "--edit", "0", "--user", "u"},
        {"approve", "statement", "--number", "1", "--edit", "2", "--user", "u"},
        {"return", "site-day", "--date", "1403-05-10", "--user", "u"},
        {"return", "site-day", "--date", "1403-05-10", "--remark", " ", "--user", "u"},
        {"reopen", "site-day", "--date", "1403-05-10", "--user", "u"},
        {"reopen", "site-day", "--date", "1403-05-10", "--reason", "", "--user", "u"},
        {"reopen", "site-day", "--date", "1403-05-10", "--remark", "r", "--user", "u"},
        {"pending"},
        {"verify"},
        {"verify", "a.pdf", "b.pdf"},
    };
    for (const auto& args : cases) {
        const ToolRun run = run_tool(folder.path(), args, "password\n");
        std::string line;
        for (const std::string& a : args)
            line += a + " ";
        EXPECT_EQ(run.status, 2) << line << "\n" << run.out << run.err;
    }
    const ToolRun help = run_tool(folder.path(), {"--help"});
    for (const char* word :
         {"submit|approve ITEM", "return ITEM --remark", "reopen ITEM --reason", "pending --user",
          "verify FILE.pdf", "user party", "--party", "minutes pdf|docx|xlsx"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

}  // namespace
