// The sign-off as the PostgreSQL server keeps it: a project of its own on
// the test server, an account of each party, and connections as each that
// try to take a step that is not theirs, out of turn, in another's name, to
// change or remove one, and to change what a signed item covers. Each is
// refused by the server itself, with its SQLSTATE; the store is not asked.

#include "store/database.hpp"
#include "store/session.hpp"
#include "store/sign_off_internal.hpp"
#include "support/server_project.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace database;

namespace {

const test_support::ServerProject project("dr_sign");
const std::string tag = std::to_string(getpid());
const std::string& owner = project.owner();
const std::string contractor = "contractor_" + tag;
const std::string consultant = "consultant_" + tag;
const std::string employer = "employer_" + tag;
const std::string viewer = "sviewer_" + tag;  // level 0, a contractor's
const std::string admin = "sadmin_" + tag;    // level 2, a consultant's
const std::string& password = project.password();

sql::Connection as(const std::string& role) { return project.as(role); }
std::string refusal(const std::string& role, const std::string& statement) {
    return project.refusal(role, statement);
}
std::int64_t number(const std::string& statement) { return project.number(statement); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct Step {
    std::string kind = "site-day";
    std::string key = "2024-05-01";
    std::int64_t edit = 1;
    std::string action = "submit";
    std::string username;
    std::string party;
    std::string remark;
    std::string key_of;  // whose live key signs; the username's when empty
    std::string digest = "d1";
    std::string at = "dr_now()";  // the server's clock unless given
};

Step by(const std::string& username, const std::string& party, const std::string& action) {
    Step step;
    step.username = username;
    step.party = party;
    step.action = action;
    return step;
}

// The INSERT a client would send; the person's full name is the account's.
std::string insert(const Step& step) {
    const std::string signer = step.key_of.empty() ? step.username : step.key_of;
    const bool signs = step.action == "submit" || step.action == "approve";
    return "INSERT INTO sign_off_steps (kind, item_key, edit, action, username, full_name, "
           "party, at, remark, digest, signature, key_id) VALUES (" +
           quoted(step.kind) + ", " + quoted(step.key) + ", " + std::to_string(step.edit) + ", " +
           quoted(step.action) + ", " + quoted(step.username) + ", " +
           quoted("Name " + step.username) + ", " + quoted(step.party) + ", " + step.at + ", " +
           quoted(step.remark) + ", " + quoted(signs ? step.digest : "") + ", " +
           quoted(signs ? "5167" : "") + ", " +
           (signs ? "(SELECT MAX(id) FROM account_keys WHERE username = " + quoted(signer) + ")"
                  : "NULL") +
           ")";
}

std::string insert_report(const char* date, const char* area) {
    return "INSERT INTO daily_reports (report_date, area, main, submain1, submain2, "
           "description1, unit, quantity, contract_no, user_id, register_time) VALUES ('" +
           std::string(date) + "', '" + area + "', 'M', 'S1', 'S2', 'D', 'm', 1, 'C', '1', 't')";
}

struct Case {
    std::string role;
    std::string statement;
    const char* sqlstate;  // "" when the server takes it
};

void expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role + ": " + c.statement);
        EXPECT_EQ(refusal(c.role, c.statement), c.sqlstate);
    }
}

class PostgresSignOff : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lock_ = std::make_unique<test_support::PostgresAccountsLock>();
        project.create();
        Session session = project.owner_session();
        sql::Connection db = as(owner);
        for (const auto& [name, level, party] :
             std::vector<std::tuple<std::string, int, const char*>>{{contractor, 1, "contractor"},
                                                                    {consultant, 0, "consultant"},
                                                                    {employer, 0, "employer"},
                                                                    {viewer, 0, "contractor"},
                                                                    {admin, 2, "consultant"}}) {
            const AddResult added =
                session.accounts().add_user(name, password, "Name " + name, level);
            ASSERT_TRUE(added.success) << name;
            db.exec("SELECT dr_set_party(" +
                    std::to_string(session.accounts().find_user(name)->id) + ", '" + party + "')");
        }
        // Each login adds a key of its own besides the one made with the
        // account, as at a sign-in.
        for (const std::string& name : {contractor, consultant, employer, viewer, admin}) {
            as(name).exec(
                "INSERT INTO account_keys (username, public_key, created_at) VALUES "
                "(session_user, 'public-" +
                name + "', 't')");
            as(name).exec(
                "INSERT INTO account_sealed_keys (key_id, username, sealed) VALUES "
                "((SELECT MAX(id) FROM account_keys WHERE username = session_user), "
                "session_user, 'sealed')");
        }
        // A diary day with a report; minutes of area A through April; a statement.
        db.exec(
            "INSERT INTO site_days (work_date, weather_morning, weather_afternoon, "
            "weather_hours_lost, notes, written_by, written_at) "
            "VALUES ('2024-05-01', '', '', 0, 'n', 'x', 't')");
        db.exec(insert_report("2024-05-01", "B"));
        db.exec(insert_report("2024-04-10", "A"));
        db.exec(
            "INSERT INTO meeting_reports (meeting_number, area, report_date, previous_date, "
            "edit_number, created_at, user_id) VALUES ('001', 'A', '2024-04-30', "
            "'2024-03-31', '0', 't', '1')");
        db.exec(
            "INSERT INTO minutes_coverage (meeting_number, area, previous_date, start_date, "
            "end_date, report_date) VALUES ('001', 'A', '2024-03-31', '2024-04-01', "
            "'2024-04-30', '2024-04-30')");
        db.exec(statement_row(1));
    }
    static void TearDownTestSuite() {
        project.drop({contractor, consultant, employer, viewer, admin});
        lock_.reset();
    }
    static std::string statement_row(int edit) {
        return "INSERT INTO statements (number, edit, through_date, previous_gross, "
               "gross_cumulative, net, user_id, created_at) VALUES (1, " +
               std::to_string(edit) + ", '2024-04-30', 0, 0, 0, '1', 't')";
    }
    static std::string party_of(const std::string& name) {
        sql::Connection db = as(owner);
        sql::Statement st(db,
                          "SELECT COALESCE((SELECT party FROM account_parties WHERE "
                          "username = ?), '') || '/' || COALESCE(dr_login_party(?), '')");
        st.bind(1, name);
        st.bind(2, name);
        st.executeStep();
        return st.getColumn(0).getString();
    }
    static inline std::unique_ptr<test_support::PostgresAccountsLock> lock_;
};

// A diary day through its turns: every step that is not the login's own, or
// not its turn, is refused; a submission locks the day and its reports
// against everyone, an administrator and the owner included; a reopen opens
// it again and begins the next edit.
TEST_F(PostgresSignOff, TheServerKeepsTheTurnsAndTheLocksOfADiaryDay) {
    const Step submit = by(contractor, "contractor", "submit");
    Step approve = by(consultant, "consultant", "approve");
    Step reopen = by(consultant, "consultant", "reopen");
    reopen.remark = "the quantities change";
    Step forged_party = approve;
    forged_party.party = "employer";
    Step in_another_name = submit;
    in_another_name.username = consultant;
    Step for_someone_else = submit;
    Step out_of_turn = approve;
    out_of_turn.username = contractor;
    out_of_turn.party = "contractor";
    Step another_key = submit;
    another_key.key_of = consultant;
    Step an_old_time = submit;
    an_old_time.at = "'2020-01-01 10:00:00'";
    Step a_later_edit = submit;
    a_later_edit.edit = 2;
    Step no_such_day = submit;
    no_such_day.key = "2024-05-09";
    Step by_owner = submit;
    by_owner.username = owner;
    const Step by_viewer = by(viewer, "contractor", "submit");
    expect({
        {consultant, insert(forged_party), "42501"},
        {contractor, insert(in_another_name), "42501"},
        {admin, insert(for_someone_else), "42501"},
        {owner, insert(by_owner), "42501"},
        {viewer, insert(by_viewer), "42501"},
        {contractor, insert(another_key), "42501"},
        {contractor, insert(out_of_turn), "55000"},
        {contractor, insert(a_later_edit), "55000"},
        {contractor, insert(an_old_time), "23514"},
        {contractor, insert(no_such_day), "23503"},
        {contractor, insert(submit), ""},
    });
    // Submitted: the consultant's turn, and the day is locked.
    Step return_without_remark = approve;
    return_without_remark.action = "return";
    Step another_digest = approve;
    another_digest.digest = "d2";
    out_of_turn.action = "approve";
    expect({
        {contractor, insert(out_of_turn), "42501"},
        {consultant, insert(return_without_remark), "23514"},
        {consultant, insert(another_digest), "23514"},
        {contractor, insert(submit), "55000"},
        {admin, insert_report("2024-05-01", "C"), "DR001"},
        {admin, "UPDATE daily_reports SET quantity = 7 WHERE report_date = '2024-05-01'", "DR001"},
        {owner, "DELETE FROM daily_reports WHERE report_date = '2024-05-01'", "DR001"},
        {admin, "UPDATE site_days SET notes = 'x' WHERE work_date = '2024-05-01'", "DR001"},
        {owner,
         "INSERT INTO site_events (work_date, kind, text, hours_lost) VALUES ('2024-05-01', 'k', "
         "'t', 0)",
         "DR001"},
        {admin, "UPDATE daily_reports SET report_date = '2024-05-01' WHERE area = 'A'", "DR001"},
        {consultant, insert(approve), ""},
    });
    // Approved: the employer has no turn on a diary day; only the consultant
    // reopens; no step is changed or removed, by anyone.
    const Step employer_approval = by(employer, "employer", "approve");
    Step contractor_reopen = reopen;
    contractor_reopen.username = contractor;
    contractor_reopen.party = "contractor";
    expect({
        {employer, insert(employer_approval), "55000"},
        {contractor, insert(contractor_reopen), "42501"},
        {admin, "UPDATE sign_off_steps SET party = 'employer'", "42501"},
        {owner, "UPDATE sign_off_steps SET remark = 'x'", "42501"},
        {owner, "DELETE FROM sign_off_steps", "42501"},
        {owner, "TRUNCATE sign_off_steps", "42501"},
        {admin, "UPDATE site_days SET notes = 'x' WHERE work_date = '2024-05-01'", "DR001"},
        {consultant, insert(reopen), ""},
    });
    // Open again, at edit 2.
    expect({
        {admin, insert_report("2024-05-01", "C"), ""},
        {admin, "UPDATE site_days SET notes = 'x' WHERE work_date = '2024-05-01'", ""},
        {contractor, insert(submit), "55000"},
        {contractor, insert(a_later_edit), ""},
    });
    EXPECT_EQ(number("SELECT COUNT(*) FROM sign_off_steps"), 4);
    EXPECT_EQ(number("SELECT COUNT(*) FROM daily_reports WHERE report_date = '2024-05-01'"), 2);
}

// A minutes locks its area's reports through its coverage's end, and its own
// header; a statement locks its number against a new edit; the employer
// approves what the consultant checked.
TEST_F(PostgresSignOff, MinutesAndStatementsLockWhatTheyCover) {
    Step submit = by(contractor, "contractor", "submit");
    submit.kind = "minutes";
    submit.key = "001";
    Step check = submit;
    check.action = "approve";
    check.username = consultant;
    check.party = "consultant";
    Step approve = check;
    approve.username = employer;
    approve.party = "employer";
    expect({
        {employer, insert(approve), "55000"},
        {contractor, insert(submit), ""},
        {employer, insert(approve), "42501"},
        {consultant, insert(check), ""},
        {employer, insert(approve), ""},
        {admin, insert_report("2024-04-20", "A"), "DR001"},
        {admin, "DELETE FROM daily_reports WHERE report_date = '2024-04-10'", "DR001"},
        {admin, insert_report("2024-05-20", "A"), ""},
        {admin, insert_report("2024-04-20", "Z"), ""},
        {owner, "UPDATE minutes_coverage SET end_date = '2024-04-29'", "DR001"},
        {admin, "DELETE FROM meeting_reports WHERE meeting_number = '001'", "DR001"},
    });
    Step statement = submit;
    statement.kind = "statement";
    statement.key = "1";
    Step no_statement = statement;
    no_statement.key = "2";
    expect({
        {contractor, insert(no_statement), "23503"},
        {contractor, insert(statement), ""},
        {owner, statement_row(2), "DR001"},
        {admin, "UPDATE statements SET net = 5", "DR001"},
    });
}

// Parties are set by administrators alone, through dr_set_party; keys,
// sealed keys and signature pictures are each their own login's.
TEST_F(PostgresSignOff, PartiesKeysAndPicturesAreWrittenOnlyByWhomTheyBelongTo) {
    const std::string employer_id =
        std::to_string(number("SELECT id FROM users WHERE username = '" + employer + "'"));
    expect({
        {contractor, "SELECT dr_set_party(" + employer_id + ", 'contractor')", "42501"},
        {employer, "SELECT dr_set_party(" + employer_id + ", 'consultant')", "42501"},
        {admin, "INSERT INTO account_parties (username, party) VALUES ('x', 'employer')", "42501"},
        {admin, "UPDATE account_parties SET party = 'employer'", "42501"},
        {admin, "SELECT dr_set_party(" + employer_id + ", 'nobody')", "22023"},
        {contractor,
         "INSERT INTO account_keys (username, public_key, created_at) VALUES ('" + consultant +
             "', 'forged', 't')",
         "42501"},
        {contractor, "UPDATE account_keys SET public_key = 'forged'", "42501"},
        {contractor, "DELETE FROM account_keys", "42501"},
        {contractor,
         "INSERT INTO account_sealed_keys (key_id, username, sealed) VALUES (999, '" + consultant +
             "', 'x')",
         "42501"},
        {admin,
         "INSERT INTO account_sealed_keys (key_id, username, sealed) VALUES (998, '" + consultant +
             "', 'x')",
         ""},
        {contractor,
         "INSERT INTO signature_images (username, image) VALUES ('" + consultant + "', 'x')",
         "42501"},
        {contractor, "INSERT INTO signature_images (username, image) VALUES (session_user, 'x')",
         ""},
        // Rows of others are out of reach: nothing changes, nothing is read.
        {contractor, "UPDATE account_keys SET retired_at = 't' WHERE username <> session_user", ""},
        {contractor, "DELETE FROM account_sealed_keys WHERE username <> session_user", ""},
        {contractor, "DELETE FROM signature_images WHERE username <> session_user", ""},
    });
    EXPECT_EQ(number("SELECT COUNT(*) FROM account_keys WHERE retired_at IS NOT NULL"), 0);
    EXPECT_EQ(
        number("SELECT COUNT(*) FROM account_sealed_keys WHERE username <> '" + contractor + "'"),
        9);  // two of each of the four others (their account's and their own), the administrator's
    {
        sql::Connection db = as(consultant);
        sql::Statement st(db, "SELECT COUNT(*), MIN(username) FROM account_sealed_keys");
        st.executeStep();
        EXPECT_EQ(st.getColumn(0).getInt64(), 3);  // its own two, and the administrator's
        EXPECT_EQ(st.getColumn(1).getString(), consultant);
    }

    // One party at a time; none takes it away.
    EXPECT_EQ(party_of(employer), "employer/employer");
    EXPECT_EQ(refusal(admin, "SELECT dr_set_party(" + employer_id + ", 'consultant')"), "");
    EXPECT_EQ(party_of(employer), "consultant/consultant");
    EXPECT_EQ(refusal(admin, "SELECT dr_set_party(" + employer_id + ", '')"), "");
    EXPECT_EQ(party_of(employer), "/");
    EXPECT_EQ(refusal(admin, "SELECT dr_set_party(" + employer_id + ", 'employer')"), "");
    EXPECT_EQ(party_of(employer), "employer/employer");
}

// The server's lock triggers hold the store's transaction lock of the steps:
// while the store's step writer holds it, a report written through libpq,
// past the store's checks, waits for the step to be recorded.
TEST_F(PostgresSignOff, AWriteByAnyClientWaitsForAStepBeingRecorded) {
    sql::Connection step = as(contractor);
    sql::Transaction tx(step);
    sign_off_internal::lock_steps_for_writing(step);
    EXPECT_EQ(refusal(admin, "SET lock_timeout = '100ms'; " + insert_report("2024-05-03", "A")),
              "55P03");
    EXPECT_EQ(refusal(owner, "SET lock_timeout = '100ms'; UPDATE site_days SET notes = 'y'"),
              "55P03");
    tx.commit();
    EXPECT_EQ(refusal(admin, "SET lock_timeout = '100ms'; " + insert_report("2024-05-03", "A")),
              "");
}

}  // namespace
