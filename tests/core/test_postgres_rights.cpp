// The rules of a shared project as the PostgreSQL server keeps them: a
// project of its own on the test server (a database, an owner that is no
// superuser, accounts of each level made through the program), and
// connections as a viewer, a level-1 user and an administrator that try
// what each may not do. Each must be refused by the server itself: the
// tests read the server's SQLSTATE, never a message of the program.

#include "app/core/config.hpp"
#include "app/wording/outcome_wording.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "support/server_project.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace database;

namespace {

const test_support::ServerProject project("dr_rights");
const std::string tag = std::to_string(getpid());
const std::string& project_db = project.database();
const std::string& owner = project.owner();
const std::string viewer = "viewer_" + tag;
const std::string clerk = "clerk_" + tag;
const std::string other_clerk = "other_" + tag;
const std::string admin = "admin_" + tag;
const std::string& password = project.password();

std::string project_url() { return project.url(); }
sql::Connection as(const std::string& role) { return project.as(role); }
std::string refusal(const std::string& role, const std::string& statement) {
    return project.refusal(role, statement);
}
std::int64_t number(const std::string& statement) { return project.number(statement); }
Session owner_session() { return project.owner_session(); }

class PostgresRights : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lock_ = std::make_unique<test_support::PostgresAccountsLock>();
        project.create();
        const Session session = owner_session();
        for (const auto& [name, level] : std::vector<std::pair<std::string, int>>{
                 {viewer, 0}, {clerk, 1}, {other_clerk, 1}, {admin, 2}}) {
            ASSERT_TRUE(session.accounts().add_user(name, password, "N", level).success) << name;
        }
        ids_[0] = session.accounts().find_user(clerk)->id;
        ids_[1] = session.accounts().find_user(other_clerk)->id;
        ids_[2] = session.accounts().find_user(admin)->id;
        ASSERT_TRUE(session.areas().add_area("A").success);
        // One report of each clerk outside the closure, one of the clerk inside.
        const Actor admin_actor{ids_[2], 2};
        for (const auto& [date, user] : std::vector<std::pair<const char*, std::int64_t>>{
                 {"2024-03-10", ids_[0]}, {"2024-03-11", ids_[1]}, {"2024-01-10", ids_[0]}}) {
            ASSERT_EQ(session.corrections()
                          .save_new_report(admin_actor, test_support::report_record(
                                                            date, "A", 2, std::to_string(user)))
                          .outcome,
                      Outcome::done);
        }
        ASSERT_EQ(session.closures().lock_period(admin_actor, std::nullopt, "2024-01-31").outcome,
                  Outcome::done);
    }
    static void TearDownTestSuite() {
        project.drop({viewer, clerk, other_clerk, admin});
        lock_.reset();
    }
    static std::int64_t report_of(std::int64_t user, const char* date) {
        return number("SELECT id FROM daily_reports WHERE user_id = '" + std::to_string(user) +
                      "' AND report_date = '" + date + "'");
    }
    static std::string insert_report(const char* date, std::int64_t user) {
        return "INSERT INTO daily_reports (report_date, area, main, submain1, submain2, "
               "description1, unit, quantity, contract_no, user_id, register_time) VALUES ('" +
               std::string(date) + "', 'A', 'M', 'S1', 'S2', 'D', 'm', 1, 'C', '" +
               std::to_string(user) + "', 't')";
    }
    static inline std::unique_ptr<test_support::PostgresAccountsLock> lock_;
    static inline std::int64_t ids_[3] = {0, 0, 0};  // clerk, other clerk, administrator
};

// What each level may not do, refused by the server.
TEST_F(PostgresRights, EachLevelIsRefusedWhatItMayNotDo) {
    const std::string own = std::to_string(report_of(ids_[0], "2024-03-10"));
    const std::string others = std::to_string(report_of(ids_[1], "2024-03-11"));
    const std::string closed = std::to_string(report_of(ids_[0], "2024-01-10"));
    const std::string group_admin = "\"" + project_db + "_admin\"";
    const struct {
        std::string role;
        std::string statement;
        const char* sqlstate;
    } cases[] = {
        // Viewers only read.
        {viewer, insert_report("2024-03-12", 0), "42501"},
        {viewer, "UPDATE daily_reports SET quantity = 9", "42501"},
        {viewer, "DELETE FROM site_days", "42501"},
        {viewer,
         "INSERT INTO site_days (work_date, weather_morning, weather_afternoon, "
         "weather_hours_lost, notes, written_by, written_at) "
         "VALUES ('2024-03-12', '', '', 0, '', 'x', 't')",
         "42501"},
        {viewer,
         "INSERT INTO meeting_reports (meeting_number, area, report_date, previous_date, "
         "edit_number, created_at, user_id) VALUES ('900', 'a', '2024-03-12', '2024-03-01', "
         "'0', 't', '1')",
         "42501"},
        // Nobody reads password hashes (the server's, the only ones kept).
        {viewer, "SELECT rolpassword FROM pg_authid", "42501"},
        {clerk, "SELECT rolpassword FROM pg_authid", "42501"},
        {admin, "SELECT rolpassword FROM pg_authid", "42501"},
        // Nobody raises a level, their own least of all.
        {clerk, "UPDATE users SET user_level = 2 WHERE username = current_user", "42501"},
        {clerk, "SELECT dr_set_level(" + std::to_string(ids_[0]) + ", 2)", "42501"},
        {clerk, "GRANT " + group_admin + " TO " + clerk, "42501"},
        {clerk, "ALTER ROLE " + clerk + " CREATEROLE", "42501"},
        {admin, "SELECT dr_set_level(" + std::to_string(ids_[2]) + ", 1)", "42501"},
        {clerk, "SELECT dr_add_account('intruder', 'x', 'x', 2)", "42501"},
        // Level 1: nothing into a closed period, nothing of another's.
        {clerk, insert_report("2024-01-15", ids_[0]), "42501"},
        {clerk, insert_report("2024-03-12", ids_[1]), "42501"},
        {clerk,
         "INSERT INTO site_days (work_date, weather_morning, weather_afternoon, "
         "weather_hours_lost, notes, written_by, written_at) "
         "VALUES ('2024-01-12', '', '', 0, '', 'x', 't')",
         "42501"},
        {clerk, "UPDATE daily_reports SET quantity = 99 WHERE id = " + others, "42501"},
        {clerk, "DELETE FROM daily_reports WHERE id = " + others, "42501"},
        {clerk, "UPDATE daily_reports SET quantity = 99 WHERE id = " + closed, "42501"},
        {clerk, "UPDATE daily_reports SET report_date = '2024-01-20' WHERE id = " + own, "42501"},
        {clerk,
         "UPDATE daily_reports SET user_id = '" + std::to_string(ids_[1]) + "' WHERE id = " + own,
         "42501"},
        // Nobody changes a report without its history.
        {clerk, "ALTER TABLE daily_reports DISABLE TRIGGER USER", "42501"},
        {admin, "ALTER TABLE daily_reports DISABLE TRIGGER dr_history", "42501"},
        {admin, "SET session_replication_role = replica", "42501"},
        // Nobody deletes or alters history.
        {admin, "DELETE FROM report_history", "42501"},
        {admin, "UPDATE report_history SET user_id = 'x'", "42501"},
        {admin, "TRUNCATE report_history", "42501"},
        {admin, "DELETE FROM site_history", "42501"},
        // Nobody drops or alters a table or makes one.
        {admin, "DROP TABLE daily_reports", "42501"},
        {admin, "ALTER TABLE daily_reports ADD COLUMN extra INTEGER", "42501"},
        {admin, "CREATE TABLE extra (x INTEGER)", "42501"},
        // Only administrators close and reopen periods and change the catalogue.
        {clerk,
         "INSERT INTO period_locks (through_date, locked_by, locked_at) "
         "VALUES ('2024-12-31', 'x', 't')",
         "42501"},
        {clerk, "DELETE FROM period_locks", "42501"},
        {viewer, "DELETE FROM period_locks", "42501"},
        {clerk, "INSERT INTO areas (area_name, created_at) VALUES ('B', 't')", "42501"},
        {clerk, "DELETE FROM project_items", "42501"},
        {clerk, "DELETE FROM site_lists", "42501"},
        // Only administrators change the project's particulars and the
        // catalogue's search index; a report's number is never changed.
        {clerk, "INSERT INTO project_info (field, value) VALUES ('project_name', 'x')", "42501"},
        {viewer, "DELETE FROM project_info", "42501"},
        {clerk, "DELETE FROM catalogue_search", "42501"},
        {admin, "UPDATE site_report_numbers SET report_number = 9", "42501"},
        {admin, "DELETE FROM site_report_numbers", "42501"},
        {viewer,
         "INSERT INTO site_report_numbers (work_date, report_number) VALUES ('2024-03-12', 9)",
         "42501"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role + ": " + c.statement);
        EXPECT_EQ(refusal(c.role, c.statement), c.sqlstate);
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM period_locks"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM daily_reports"), 3);
    EXPECT_EQ(number("SELECT user_level FROM users WHERE username = '" + clerk + "'"), 1);
}

// What the levels may do, they do, and the server writes its history with
// the acting account; the accounts own nothing.
TEST_F(PostgresRights, AllowedChangesWriteTheirHistoryWithTheActingAccount) {
    const std::int64_t own = report_of(ids_[0], "2024-03-10");
    const std::int64_t history = number("SELECT COUNT(*) FROM report_history");
    EXPECT_EQ(
        refusal(clerk, "UPDATE daily_reports SET quantity = 5 WHERE id = " + std::to_string(own)),
        "");
    EXPECT_EQ(number("SELECT COUNT(*) FROM report_history"), history + 1);
    EXPECT_EQ(number("SELECT CAST(user_id AS BIGINT) FROM report_history ORDER BY id DESC LIMIT 1"),
              ids_[0]);
    // An administrator changes a closed period's report and closes periods.
    const std::int64_t closed = report_of(ids_[0], "2024-01-10");
    EXPECT_EQ(refusal(admin,
                      "UPDATE daily_reports SET quantity = 3 WHERE id = " + std::to_string(closed)),
              "");
    EXPECT_EQ(number("SELECT confirmed_closed FROM report_history ORDER BY id DESC LIMIT 1"), 1);
    EXPECT_EQ(refusal(admin,
                      "INSERT INTO period_locks (area, through_date, locked_by, locked_at) "
                      "VALUES ('A', '2023-12-31', 'forged', 'forged')"),
              "");
    EXPECT_EQ(number("SELECT CAST(locked_by AS BIGINT) FROM period_locks WHERE area = 'A'"),
              ids_[2]);
    EXPECT_EQ(refusal(admin, "DELETE FROM period_locks WHERE area = 'A'"), "");
    // A diary day saved directly has its history too.
    const std::int64_t days = number("SELECT COUNT(*) FROM site_history");
    EXPECT_EQ(refusal(clerk,
                      "INSERT INTO site_days (work_date, weather_morning, weather_afternoon, "
                      "weather_hours_lost, notes, written_by, written_at) "
                      "VALUES ('2024-03-20', '', '', 0, 'n', 'x', 't')"),
              "");
    EXPECT_EQ(number("SELECT COUNT(*) FROM site_history"), days + 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM site_history WHERE work_date = '2024-03-20' AND "
                     "after_day IS NOT NULL AND user_id = '" +
                     std::to_string(ids_[0]) + "'"),
              1);
    // A day's first save gives its report number; an administrator keeps
    // the project's particulars.
    EXPECT_EQ(refusal(clerk,
                      "INSERT INTO site_report_numbers (work_date, report_number) "
                      "VALUES ('2024-03-20', 1)"),
              "");
    EXPECT_EQ(
        refusal(admin, "INSERT INTO project_info (field, value) VALUES ('project_name', 'الف')"),
        "");
    EXPECT_EQ(refusal(admin, "DELETE FROM project_info"), "");
    for (const std::string& role : {viewer, clerk, admin}) {
        EXPECT_EQ(number("SELECT (SELECT COUNT(*) FROM pg_class c JOIN pg_roles r ON "
                         "r.oid = c.relowner WHERE r.rolname = '" +
                         role +
                         "') + (SELECT COUNT(*) FROM pg_proc p JOIN pg_roles r ON "
                         "r.oid = p.proowner WHERE r.rolname = '" +
                         role + "')"),
                  0)
            << role;
    }
}

// The login: the dialog's name and password are the connection's; a wrong
// name and a wrong password are the same refusal; the session then works as
// that person, with the store's Persian checks in front of the server's.
TEST_F(PostgresRights, ALoginConnectsAsThePersonAndTheStoreStillSpeaksFirst) {
    Session session(Project::postgresql(project_url()));
    EXPECT_FALSE(session.accounts().get_user(clerk, "wrong").has_value());
    EXPECT_FALSE(session.accounts().get_user("nobody_" + tag, password).has_value());
    EXPECT_FALSE(session.accounts().get_user(clerk, "").has_value());
    const auto user = session.accounts().get_user(clerk, password);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->user_level, 1);
    session.sign_in(*user, password);
    {
        sql::Connection db = session.connect();
        sql::Statement st(db, "SELECT session_user");
        st.executeStep();
        EXPECT_EQ(st.getColumn(0).getString(), clerk);
    }
    const Actor actor{user->id, user->user_level};
    const NewReportResult saved = session.corrections().save_new_report(
        actor, test_support::report_record("2024-03-15", "A", 4, std::to_string(user->id)));
    EXPECT_EQ(saved.outcome, Outcome::done) << wording::sentence(saved.notice);
    const ChangeResult refused =
        session.corrections().delete_report(actor, report_of(ids_[1], "2024-03-11"));
    EXPECT_EQ(refused.outcome, Outcome::refused);
    EXPECT_NE(wording::sentence(refused.notice).find("❌"), std::string::npos);
    EXPECT_EQ(session.closures().lock_period(actor, std::nullopt, "2024-12-31").outcome,
              Outcome::refused);

    // One's own password, with the old one checked first by the dialog.
    ASSERT_TRUE(session.accounts().update_user_password(user->id, "new-" + password));
    EXPECT_EQ(session.areas().get_all_areas(), std::vector<std::string>{"A"});  // new credentials
    EXPECT_FALSE(session.accounts().get_user(clerk, password).has_value());
    EXPECT_TRUE(session.accounts().get_user(clerk, "new-" + password).has_value());
    ASSERT_TRUE(session.accounts().update_user_password(user->id, password));
}

// A fresh project set up from the tool alone, which then runs as an
// administrator's own login: accounts made, levels changed, switched off.
TEST_F(PostgresRights, TheToolSetsUpAccountsAsTheConnectingAdministrator) {
    test_support::TempDir folder;
    std::FILE* settings = std::fopen((folder / "settings.ini").c_str(), "w");
    std::fputs(("DATABASE_URL=" + project_url() + "\n").c_str(), settings);
    std::fclose(settings);
    const std::string tool = (config::get_base_path() / "daily-report-tool").string();
    const auto run = [&](const std::string& role, const std::string& secret,
                         const std::string& words, const std::string& input) {
        const std::string command = "printf '%s\\n' '" + input + "' | PGUSER=" + role +
                                    " PGPASSWORD='" + secret + "' '" + tool + "' --folder '" +
                                    folder.path().string() + "' " + words + " >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string newcomer = "newcomer_" + tag;
    EXPECT_EQ(run(admin, password, "user add " + newcomer + " --level 1 --full-name Newcomer",
                  "first-pass"),
              0);
    EXPECT_TRUE(owner_session().accounts().get_user(newcomer, "first-pass").has_value());
    EXPECT_EQ(run(admin, password, "user level " + newcomer + " 0", ""), 0);
    EXPECT_EQ(number("SELECT user_level FROM users WHERE username = '" + newcomer + "'"), 0);
    EXPECT_EQ(run(admin, password, "user password " + newcomer, "second-pass"), 0);
    EXPECT_TRUE(owner_session().accounts().get_user(newcomer, "second-pass").has_value());
    // A level-1 login may not; an administrator may not raise itself.
    EXPECT_EQ(run(clerk, password, "user level " + newcomer + " 2", ""), 1);
    EXPECT_EQ(run(admin, password, "user level " + admin + " 1", ""), 1);
    EXPECT_EQ(run(admin, password, "user disable " + newcomer, ""), 0);
    EXPECT_FALSE(owner_session().accounts().get_user(newcomer, "second-pass").has_value());
    EXPECT_EQ(run(admin, password, "lock --through 1403-01-31 --user " + admin, ""), 0);
    sql::Connection super = sql::Connection::open_postgresql(test_support::postgres_server_url());
    super.exec("DROP ROLE IF EXISTS \"" + newcomer + "\"");
}

// A database without the tables, or at another version, is named as such.
TEST_F(PostgresRights, AProjectAtAnotherVersionNamesTheUpgrade) {
    Session session(Project::postgresql(project_url()));
    {
        sql::Connection db = as(owner);
        db.exec("UPDATE schema_version SET version = 0");
    }
    try {
        session.accounts().get_user(clerk, password);
        ADD_FAILURE() << "expected the version's refusal";
    } catch (const SchemaMismatch& e) {
        EXPECT_NE(std::string(e.what()).find("daily-report-tool upgrade"), std::string::npos);
    }
    {
        sql::Connection db = as(owner);
        database::upgrade(db);
    }
    EXPECT_TRUE(session.accounts().get_user(clerk, password).has_value());
}

}  // namespace

namespace {

Session signed_in(const std::string& name) {
    Session session(Project::postgresql(project_url()));
    const auto user = session.accounts().get_user(name, password);
    EXPECT_TRUE(user.has_value()) << name;
    session.sign_in(*user, password);
    return session;
}

}  // namespace

// Two clerks, each connected as themselves: a day saved by one is refused to
// the other as changed elsewhere, the edit dialog's change of a field is
// checked against the report's version, and the listener of a clerk's
// session hears what the administrator closed.
TEST_F(PostgresRights, VersionsAndNotificationsWorkForEveryLevelsOwnLogin) {
    const Session first = signed_in(clerk);
    const Session second = signed_in(other_clerk);
    const Session boss = signed_in(admin);
    const Actor clerk_actor{ids_[0], 1};
    const Actor other_actor{ids_[1], 1};
    std::unique_ptr<ChangeListener> listener = first.listen_for_changes();
    ASSERT_TRUE(listener);

    SiteDiaryDay day;
    day.day.work_date = "2024-06-02";  // after every closure of the suite
    day.manpower = {{0, day.day.work_date, std::nullopt, "بنا", "پیمانکار اصلی", 3, 8}};
    SiteDiaryDay seen_first = first.diary().get_site_day(day.day.work_date, false);
    SiteDiaryDay seen_second = second.diary().get_site_day(day.day.work_date, false);
    day.version = seen_first.version;
    const ChangeResult saved = first.diary().save_site_day(clerk_actor, day);
    ASSERT_EQ(saved.outcome, Outcome::done) << wording::sentence(saved.notice);
    day.version = seen_second.version;
    EXPECT_EQ(second.diary().save_site_day(other_actor, day).outcome, Outcome::stale);
    EXPECT_EQ(second.diary().get_site_day(day.day.work_date, false).version, 1);

    const NewReportResult stored = first.corrections().save_new_report(
        clerk_actor, test_support::report_record("2024-06-10", "A", 2, std::to_string(ids_[0])));
    ASSERT_EQ(stored.outcome, Outcome::done) << wording::sentence(stored.notice);
    const std::int64_t own = stored.report_id;
    const std::optional<VersionedReport> read = first.corrections().get_versioned_report(own);
    ASSERT_TRUE(read);
    ReportChange correction;
    correction.version = read->version;
    correction.quantity = 9.5;
    ASSERT_EQ(boss.corrections().change_report({ids_[2], 2}, own, correction).outcome,
              Outcome::done);
    ReportChange remark;
    remark.version = read->version;
    remark.remark = std::optional<std::string>("یادداشت");
    EXPECT_EQ(first.corrections().change_report(clerk_actor, own, remark).outcome, Outcome::stale);
    remark.version = first.corrections().get_versioned_report(own)->version;
    const ChangeResult changed = first.corrections().change_report(clerk_actor, own, remark);
    EXPECT_EQ(changed.outcome, Outcome::done) << wording::sentence(changed.notice);
    EXPECT_EQ(first.corrections().get_report(own)->quantity, 9.5);

    ASSERT_EQ(boss.closures().lock_period({ids_[2], 2}, std::nullopt, "2024-05-31").outcome,
              Outcome::done);
    bool closure_heard = false;
    for (int i = 0; i < 30 && !closure_heard; ++i) {
        listener->wait(100);
        for (const StoreChange& change : listener->take()) {
            closure_heard = closure_heard || change.kind == ChangeKind::closures;
        }
    }
    EXPECT_TRUE(closure_heard);
    ASSERT_EQ(boss.closures().unlock_period({ids_[2], 2}, std::nullopt, "2024-05-31").outcome,
              Outcome::done);
}
