#include "app/core/config.hpp"
#include "store/connection_string.hpp"
#include "store/database.hpp"
#include "store/store_internal.hpp"
#include "store/report_stream.hpp"
#include "support/test_support.hpp"
#include "app/wording/catalogue_wording.hpp"
#include "app/wording/outcome_wording.hpp"
#include "app/wording/error_wording.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace database;
using test_support::Backend;

namespace {

int count_lines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t pos = text.find(needle); pos != std::string::npos;
         pos = text.find(needle, pos + 1)) {
        ++n;
    }
    return n;
}

ProjectItem item(const std::string& description, const std::string& main = "M",
                 const std::string& sub1 = "S1", const std::string& sub2 = "S2") {
    return {main, sub1, sub2, description, "", "عدد", "CON-1", std::nullopt};
}

ReportRecord report(const std::string& date, const std::string& area,
                    const std::string& description, double quantity,
                    const std::string& unit = "متر", const std::string& submain2 = "S2",
                    const std::string& user_id = "1") {
    ReportRecord r;
    r.report_date = date;
    r.area = area;
    r.main = "M";
    r.submain1 = "S1";
    r.submain2 = submain2;
    r.description1 = description;
    r.unit = unit;
    r.quantity = quantity;
    r.contract_no = "C";
    r.user_id = user_id;
    return r;
}

std::vector<std::string> schema_objects() {
    sql::Database db = test_support::session().connect();
    sql::Statement st(db, db.backend() == sql::Backend::sqlite
                              ? "SELECT type || ':' || name FROM sqlite_master WHERE name NOT LIKE "
                                "'sqlite_%' ORDER BY name"
                              : "SELECT 'table:' || table_name FROM information_schema.tables "
                                "WHERE table_schema = current_schema() ORDER BY table_name");
    std::vector<std::string> names;
    while (st.executeStep()) {
        names.push_back(st.getColumn(0).getString());
    }
    return names;
}

// Every test of the store runs on both backends.
class Store : public ::testing::TestWithParam<Backend> {
protected:
    test_support::TempProgramFolder folder{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, Store, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

// What only the embedded file has: a path, a file format, file locks.
class SqliteStore : public ::testing::Test {
protected:
    test_support::TempProgramFolder folder;
};

// The five tables of the record, and those of later features.
TEST_P(Store, SchemaIsTheFiveTablesPlusLaterOnesAndCreatingAgainChangesNothing) {
    const std::vector<std::string> expected = {"table:account_keys",
                                               "table:account_parties",
                                               "table:account_sealed_keys",
                                               "table:areas",
                                               "table:catalogue_search",
                                               "table:contract_quantities",
                                               "table:contract_terms",
                                               "table:daily_reports",
                                               "table:entry_context",
                                               "table:login_failures",
                                               "table:meeting_reports",
                                               "table:minutes_coverage",
                                               "table:period_locks",
                                               "table:price_items",
                                               "table:price_lists",
                                               "table:project_info",
                                               "table:project_items",
                                               "table:report_history",
                                               "table:report_versions",
                                               "table:sign_off_steps",
                                               "table:signature_images",
                                               "table:site_day_versions",
                                               "table:site_days",
                                               "table:site_equipment",
                                               "table:site_events",
                                               "table:site_history",
                                               "table:site_lists",
                                               "table:site_manpower",
                                               "table:site_materials",
                                               "table:site_photos",
                                               "table:site_report_numbers",
                                               "table:statement_lines",
                                               "table:statement_terms",
                                               "table:statements",
                                               "table:users"};
    // SQLite lists the date indexes too; they are left out here.
    // A PostgreSQL project also records its schema's version.
    std::vector<std::string> expected_here = expected;
    if (GetParam() == Backend::postgresql) {
        expected_here.insert(
            std::find(expected_here.begin(), expected_here.end(), "table:sign_off_steps"),
            "table:schema_version");
    }
    const auto tables = [] {
        std::vector<std::string> names = schema_objects();
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) { return n.rfind("index:", 0) == 0; }),
                    names.end());
        return names;
    };
    EXPECT_EQ(tables(), expected_here);
    test_support::session().project().create_tables();
    test_support::session().project().create_users_table();
    EXPECT_EQ(tables(), expected_here);
}

TEST_F(SqliteStore, ConnectionRecreatesAMissingDataFolder) {
    fs::remove_all(config::paths().DATA_DIR);
    test_support::session().connect();
    EXPECT_TRUE(fs::exists(config::paths().DB_PATH));
}

// An in-memory project needs no program folder: its connections, on any
// thread, share one database that no other project sees, and it lives as
// long as a copy of the project does.
TEST(MemoryProject, ConnectionsShareOneDatabaseThatNoOtherProjectSees) {
    std::optional<Session> first(test_support::memory_project());
    const Session other(test_support::memory_project());
    ASSERT_TRUE(first->areas().add_area("A").success);
    std::vector<std::string> seen_on_worker;
    std::thread([&] { seen_on_worker = first->areas().get_all_areas(); }).join();
    EXPECT_EQ(seen_on_worker, std::vector<std::string>{"A"});
    EXPECT_TRUE(other.areas().get_all_areas().empty());
    EXPECT_EQ(other.project().backend(), sql::Backend::sqlite);

    const Project kept = first->project();
    first.reset();
    EXPECT_EQ(Session(kept).areas().get_all_areas(), std::vector<std::string>{"A"});
}

// The session's account: none before login, its level after, never its
// password.
TEST(MemoryProject, ASessionSignsInWithoutKeepingThePassword) {
    Session session(test_support::memory_project());
    EXPECT_FALSE(session.account().has_value());
    EXPECT_EQ(session.level(), 0);
    ASSERT_TRUE(session.accounts().add_user("ali", "secret", "Ali", 2).success);
    const auto user = session.accounts().get_user("ali", "secret");
    ASSERT_TRUE(user.has_value());
    session.sign_in(*user);
    ASSERT_TRUE(session.account().has_value());
    EXPECT_EQ(session.account()->username, "ali");
    EXPECT_EQ(session.level(), 2);
    EXPECT_TRUE(session.account()->password.empty());
}

TEST_F(SqliteStore, NotADatabaseAndFolderInPlaceOfTheFileFailWithTheDatabaseMessage) {
    fs::remove(config::paths().DB_PATH);
    fs::create_directory(config::paths().DB_PATH);
    EXPECT_THROW(test_support::session().project().create_tables(), sql::Exception);
    fs::remove(config::paths().DB_PATH);
    test_support::run_command("printf 'this is not sqlite at all, just text..........' > '" +
                              config::paths().DB_PATH.string() + "'");
    try {
        test_support::session().project().create_tables();
        FAIL() << "expected an error";
    } catch (const sql::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
}

TEST_P(Store, DefaultAdminNeedsAConfiguredPasswordAndAnEmptyTable) {
    EXPECT_EQ(test_support::session().accounts().create_default_admin(
                  config::settings().INITIAL_ADMIN_PASSWORD),
              DefaultAdmin::no_password_configured);
    EXPECT_TRUE(test_support::session().accounts().get_all_users().empty());

    folder.write_settings("INITIAL_ADMIN_PASSWORD=first-pass\n");
    EXPECT_EQ(test_support::session().accounts().create_default_admin(
                  config::settings().INITIAL_ADMIN_PASSWORD),
              DefaultAdmin::created);
    EXPECT_EQ(test_support::session().accounts().create_default_admin(
                  config::settings().INITIAL_ADMIN_PASSWORD),
              DefaultAdmin::users_exist);
    const auto users = test_support::session().accounts().get_all_users();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].username, "admin");
    EXPECT_EQ(users[0].full_name, "مدیر سیستم");
    EXPECT_EQ(users[0].user_level, 2);
    EXPECT_EQ(users[0].is_active, 1);
    EXPECT_TRUE(users[0].password.empty());
    EXPECT_TRUE(test_support::session().accounts().get_user("admin", "first-pass").has_value());

    // Any account at all, even without an administrator, prevents a new one.
    ASSERT_TRUE(test_support::session().accounts().add_user("u", "pass1", "User", 1).success);
    test_support::session().accounts().delete_user(users[0].id);
    EXPECT_EQ(test_support::session().accounts().create_default_admin(
                  config::settings().INITIAL_ADMIN_PASSWORD),
              DefaultAdmin::users_exist);
    EXPECT_EQ(test_support::session().accounts().get_all_users().size(), 1u);
}

TEST_P(Store, AccountsAreCheckedExactlyAndStoredHashed) {
    EXPECT_EQ(wording::sentence(
                  test_support::session().accounts().add_user("ali", "secret", "علی", 1).notice),
              "کاربر با موفقیت اضافه شد");
    const AddResult dup = test_support::session().accounts().add_user("ali", "other", "x", 0);
    EXPECT_FALSE(dup.success);
    EXPECT_EQ(wording::sentence(dup.notice), "این نام کاربری قبلاً ثبت شده است");
    EXPECT_TRUE(test_support::session().accounts().add_user("Ali", "secret", "علی دوم", 3).success);

    const auto user = test_support::session().accounts().get_user("ali", "secret");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->full_name, "علی");
    if (GetParam() == Backend::sqlite) {
        EXPECT_NE(user->password, "secret");
        EXPECT_EQ(user->password.rfind("$argon2id$", 0), 0u);
        EXPECT_NE(user->password, test_support::session()
                                      .accounts()
                                      .get_user("Ali", "secret")
                                      ->password);  // a new salt each time
    } else {
        // The server keeps the accounts' passwords, as SCRAM verifiers of
        // their login roles; the table keeps none.
        EXPECT_TRUE(user->password.empty());
        sql::Database db = test_support::session().connect();
        sql::Statement st(db,
                          "SELECT rolpassword FROM pg_authid WHERE rolname IN ('ali', 'Ali') "
                          "ORDER BY rolname");
        std::vector<std::string> verifiers;
        while (st.executeStep()) {
            verifiers.push_back(st.getColumn(0).getString());
        }
        ASSERT_EQ(verifiers.size(), 2u);
        EXPECT_EQ(verifiers[0].rfind("SCRAM-SHA-256$", 0), 0u);
        EXPECT_NE(verifiers[0], verifiers[1]);  // a new salt each time
    }
    EXPECT_FALSE(test_support::session().accounts().get_user("ali", "wrong").has_value());
    EXPECT_FALSE(test_support::session().accounts().get_user("nobody", "secret").has_value());
    EXPECT_FALSE(test_support::session().accounts().get_user("ali ", "secret").has_value());

    {  // an inactive account cannot log in
        sql::Database db = test_support::session().connect();
        db.exec("UPDATE users SET is_active = 0 WHERE username = 'Ali'");
    }
    EXPECT_FALSE(test_support::session().accounts().get_user("Ali", "secret").has_value());

    EXPECT_TRUE(test_support::session().accounts().update_user_password(user->id, "new-secret"));
    EXPECT_FALSE(test_support::session().accounts().get_user("ali", "secret").has_value());
    EXPECT_TRUE(test_support::session().accounts().get_user("ali", "new-secret").has_value());
    EXPECT_TRUE(test_support::session().accounts().update_user_level(user->id, 0));
    EXPECT_EQ(test_support::session().accounts().get_user("ali", "new-secret")->user_level, 0);

    // Unknown ids change nothing and still report true.
    EXPECT_TRUE(test_support::session().accounts().delete_user(9999));
    EXPECT_TRUE(test_support::session().accounts().update_user_level(9999, 2));
    EXPECT_TRUE(test_support::session().accounts().update_user_password(9999, "x"));
    EXPECT_EQ(test_support::session().accounts().get_all_users().size(), 2u);
}

// Every answer of get_user costs one password verification, so the time it
// takes does not tell whether the user name exists.
TEST_P(Store, EveryLoginAttemptVerifiesOnePassword) {
    ASSERT_TRUE(test_support::session().accounts().add_user("ali", "secret", "علی", 1).success);
    ASSERT_TRUE(test_support::session().accounts().add_user("off", "secret", "غیرفعال", 1).success);
    {
        sql::Database db = test_support::session().connect();
        db.exec("UPDATE users SET is_active = 0 WHERE username = 'off'");
    }
    const struct {
        const char* username;
        const char* password;
        bool admitted;
    } cases[] = {{"ali", "secret", true}, {"ali", "wrong", false},  {"nobody", "secret", false},
                 {"nobody", "", false},   {"off", "secret", false}, {"ali ", "secret", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.username) + " / " + c.password);
        const std::uint64_t before = internal::password_verifications();
        EXPECT_EQ(test_support::session().accounts().get_user(c.username, c.password).has_value(),
                  c.admitted);
        EXPECT_EQ(internal::password_verifications() - before, 1u);
    }
}

TEST_P(Store, IdsKeepGrowingAfterADeleteAndAreasAreListedNaturally) {
    test_support::session().areas().add_area("B");
    test_support::session().areas().add_area("C");
    test_support::session().areas().delete_area("C");
    test_support::session().areas().add_area("D");
    {
        sql::Database db = test_support::session().connect();
        sql::Statement st(db, "SELECT id FROM areas WHERE area_name = 'D'");
        st.executeStep();
        EXPECT_EQ(st.getColumn(0).getInt(), 3);
    }

    test_support::session().areas().add_area("کیلوگرم");
    test_support::session().areas().add_area("متر");
    test_support::session().areas().add_area("b");
    test_support::session().areas().add_area("ناحیه ۱۰");
    test_support::session().areas().add_area("ناحیه 2");
    test_support::session().areas().add_area("گود");
    // Persian order (گ after ک, not after every Arabic letter), digits by
    // value, Latin after Persian, and "B" before "b" where they read alike.
    const std::vector<std::string> expected = {"کیلوگرم",  "گود", "متر", "ناحیه 2",
                                               "ناحیه ۱۰", "B",   "b",   "D"};
    EXPECT_EQ(test_support::session().areas().get_all_areas(), expected);
}

TEST_P(Store, AreasAreTrimmedAndUnique) {
    EXPECT_EQ(wording::sentence(test_support::session().areas().add_area("  ناحیه ۱  ").notice),
              "ناحیه با موفقیت اضافه شد");
    const AddResult dup = test_support::session().areas().add_area("ناحیه ۱");
    EXPECT_FALSE(dup.success);
    EXPECT_EQ(wording::sentence(dup.notice), "این ناحیه قبلاً در دیتابیس وجود دارد");
    // Inner blanks read as one name: the stored one is given back.
    const AddResult blanks = test_support::session().areas().add_area("ناحیه  ۱");
    EXPECT_FALSE(blanks.success);
    EXPECT_EQ(blanks.notice.stored_name, "ناحیه ۱");
    EXPECT_TRUE(test_support::session().areas().add_area("ناحیه ۲").success);
    EXPECT_TRUE(test_support::session().areas().delete_area("missing"));
    EXPECT_EQ(test_support::session().areas().get_all_areas().size(), 2u);
}

TEST_P(Store, CatalogueReplacementWritesProgressAndSummary) {
    std::vector<ProjectItem> items;
    for (int i = 1; i <= 120; ++i) {
        items.push_back(item("d" + std::to_string(i)));
    }
    // The store prints nothing; the console lines are the wording library's.
    const auto replace_printing = [](const std::vector<ProjectItem>& given) {
        const ReplaceResult result = test_support::session().catalogue().add_or_update_items(
            given, wording::printing_to(std::cout));
        std::cout << wording::replace_summary(result);
        return result;
    };
    testing::internal::CaptureStdout();
    ReplaceResult r = replace_printing(items);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.added, 120);
    EXPECT_EQ(r.deleted, 0);
    EXPECT_EQ(out, "⏳ در حال پردازش سطر 50 از 120...\n⏳ در حال پردازش سطر 100 از 120...\n" +
                       std::string(60, '=') + "\n📊 گزارش جایگزینی:\n  ✅ رکوردهای اضافه شده: 120\n" +
                       std::string(60, '=') + "\n");

    testing::internal::CaptureStdout();
    r = test_support::session().catalogue().add_or_update_items(items);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.added, 120);
    EXPECT_EQ(r.deleted, 120);

    // Fifteen repeats: ten warnings, every error counted, the first kept.
    std::vector<ProjectItem> repeated = {item("x", "first")};
    for (int i = 0; i < 15; ++i) {
        repeated.push_back(item("x", "again"));
    }
    repeated.push_back(item("y"));
    testing::internal::CaptureStdout();
    r = replace_printing(repeated);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.deleted, 120);
    EXPECT_EQ(count_lines(out, "description1 تکراری - x"), 10);
    EXPECT_NE(out.find("⚠️ خطا در سطر 2: description1 تکراری - x\n"),
              std::string::npos);
    EXPECT_NE(out.find("  ❌ خطاها: 15\n"), std::string::npos);
    EXPECT_EQ(test_support::session().catalogue().get_distinct_values("main"),
              (std::vector<std::string>{"M", "first"}));

    testing::internal::CaptureStdout();
    r = test_support::session().catalogue().add_or_update_items({});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.deleted, 2);
}

TEST_F(SqliteStore, AFailedCommitLeavesTheOldCatalogueComplete) {
    testing::internal::CaptureStdout();
    test_support::session().catalogue().add_or_update_items({item("old1"), item("old2")});
    testing::internal::GetCapturedStdout();

    // A project whose connections wait for no lock.
    const Session impatient(Project::sqlite(config::paths().DB_PATH, std::chrono::milliseconds(0)));
    {
        // Another connection reading keeps its shared lock, so the commit fails.
        sql::Database reader = sql::Connection::open_sqlite(config::paths().DB_PATH, 0);
        sql::Transaction tx(reader);
        sql::Statement st(reader, "SELECT description1 FROM project_items");
        ASSERT_TRUE(st.executeStep());
        testing::internal::CaptureStdout();
        EXPECT_THROW(impatient.catalogue().add_or_update_items({item("new")}), sql::Exception);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(test_support::session().catalogue().get_distinct_values("description1"),
              (std::vector<std::string>{"old1", "old2"}));
}

// Only a repeated description skips an item. Any other failure of an insert
// (here a trigger raising on one description, as a full disk would fail it)
// rolls the whole replacement back, whatever the failure did to the
// transaction, and reaches the caller.
TEST_F(SqliteStore, AFailedInsertAbortsTheReplacementAndKeepsTheOldCatalogue) {
    std::vector<ProjectItem> old_items;
    for (int i = 1; i <= 30; ++i) {
        old_items.push_back(item("old" + std::to_string(i)));
    }
    testing::internal::CaptureStdout();
    test_support::session().catalogue().add_or_update_items(old_items);
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> old_descriptions =
        test_support::session().catalogue().get_distinct_values("description1");

    for (const char* raise : {"ABORT", "ROLLBACK", "FAIL"}) {
        SCOPED_TRACE(raise);
        {
            sql::Database db = test_support::session().connect();
            db.exec("DROP TRIGGER IF EXISTS refuse_bad");
            db.exec(std::string("CREATE TRIGGER refuse_bad BEFORE INSERT ON project_items "
                                "WHEN NEW.description1 = 'bad' BEGIN SELECT RAISE(") +
                    raise + ", 'injected failure'); END");
        }
        std::vector<ProjectItem> new_items = {item("new1"), item("new1"), item("new2"),
                                              item("bad")};
        for (int i = 3; i <= 60; ++i) {
            new_items.push_back(item("new" + std::to_string(i)));
        }
        testing::internal::CaptureStdout();
        try {
            test_support::session().catalogue().add_or_update_items(new_items);
            ADD_FAILURE() << "the replacement did not fail";
        } catch (const std::exception& e) {
            const std::string told = wording::error_text(e);
            EXPECT_NE(told.find("injected failure"), std::string::npos) << told;
            EXPECT_NE(told.find("سطر 4"), std::string::npos) << told;
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("📊 گزارش جایگزینی"), std::string::npos) << out;
        EXPECT_EQ(test_support::session().catalogue().get_distinct_values("description1"),
                  old_descriptions);
    }
}

TEST_P(Store, CatalogueLevelsFilterByParentAndRejectOtherColumns) {
    testing::internal::CaptureStdout();
    test_support::session().catalogue().add_or_update_items(
        {item("d1", "A", "s", "t1"), item("d2", "A", "s", "t2"), item("d3", "B", "s", "t3"),
         item("d4", "B", "r", "t1")});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(test_support::session().catalogue().get_distinct_values("submain1", "main", "A"),
              std::vector<std::string>{"s"});
    EXPECT_EQ(test_support::session().catalogue().get_distinct_values("submain1", "main", ""),
              (std::vector<std::string>{"r", "s"}));
    EXPECT_EQ(test_support::session().catalogue().get_distinct_values("submain2", "submain1", "s"),
              (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_THROW(test_support::session().catalogue().get_distinct_values("unit"),
                 std::invalid_argument);
    EXPECT_THROW(test_support::session().catalogue().get_distinct_values(
                     "main", "main; DROP TABLE users", "x"),
                 std::invalid_argument);
    EXPECT_EQ(test_support::session().catalogue().get_descriptions("A", "s", "t2"),
              std::vector<std::string>{"d2"});
    EXPECT_TRUE(test_support::session().catalogue().get_descriptions("A", "s", "none").empty());
    const auto details = test_support::session().catalogue().get_item_details("A", "s", "t1", "d1");
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->unit, "عدد");
    EXPECT_FALSE(
        test_support::session().catalogue().get_item_details("B", "s", "t1", "d1").has_value());
}

TEST_P(Store, DateRangesAreInclusiveAndKeepSavingOrder) {
    test_support::session().reports().save_daily_report(report("2024-03-19", "A", "x", 1));
    test_support::session().reports().save_daily_report(report("2024-03-20", "A", "first", 1));
    test_support::session().reports().save_daily_report(report("2024-03-20", "B", "second", 1));
    test_support::session().reports().save_daily_report(report("2024-03-21", "", "x", 1));
    auto rows =
        test_support::session().reports().get_reports_by_date_range("2024-03-20", "2024-03-20");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].description1, "first");
    EXPECT_EQ(rows[1].description1, "second");
    EXPECT_TRUE(test_support::session()
                    .reports()
                    .get_reports_by_date_range("2024-03-21", "2024-03-19")
                    .empty());
    EXPECT_EQ(test_support::session()
                  .reports()
                  .get_reports_by_date_range_with_area("2024-01-01", "2024-12-31", "A")
                  .size(),
              2u);
    EXPECT_EQ(test_support::session()
                  .reports()
                  .get_reports_by_date_range_with_area("2024-01-01", "2024-12-31")
                  .size(),
              4u);

    rows = test_support::session().reports().get_all_reports();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].description1, "second");
    EXPECT_EQ(rows[2].description1, "first");
    EXPECT_EQ(rows[0].area.value_or("?"), "");
    EXPECT_EQ(test_support::session().reports().get_all_reports(2, 1).size(), 2u);
}

TEST_P(Store, ListsAreCappedWhileTheCountCoversEverything) {
    {
        sql::Database db = test_support::session().connect();
        sql::Transaction tx(db);
        sql::Statement insert(db,
                              "INSERT INTO daily_reports (report_date, area, main, submain1, "
                              "submain2, description1, unit, quantity, contract_no, user_id, "
                              "register_time) VALUES (?, 'A', 'M', 'S1', 'S2', 'd', 'u', 1, "
                              "'C', ?, '2024-01-01 00:00:00')");
        for (int i = 0; i < 6000; ++i) {
            insert.bind(1, "2024-" + std::string(i < 1000 ? "01" : "02") + "-" +
                               (i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1));
            insert.bind(2, std::to_string(i % 30));
            insert.exec();
            insert.reset();
        }
        tx.commit();
    }
    const auto rows = test_support::session().reports().get_all_reports(5000);
    EXPECT_EQ(rows.size(), 5000u);
    EXPECT_EQ(test_support::session().reports().get_report_count(), 6000);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(),
                            [](const ReportRow& r) { return r.report_date >= "2024-02"; }));
    EXPECT_EQ(test_support::session().reports().get_reports_filtered().size(), 5000u);
    EXPECT_EQ(test_support::session()
                  .reports()
                  .get_reports_filtered("2024-01-01", "2024-01-31", "A", "", 10000)
                  .size(),
              1000u);
    EXPECT_TRUE(test_support::session().reports().get_reports_filtered("", "", "B").empty());

    // The user id matches anywhere in the stored text: 1, 10..19, 21.
    const auto by_user =
        test_support::session().reports().get_reports_filtered("", "", "", "1", 10000);
    EXPECT_EQ(by_user.size(), 6000u / 30 * 12);
}

TEST_P(Store, TotalsSumAcrossUnitsWhereTheyShould) {
    test_support::session().reports().save_daily_report(
        report("2024-03-20", "A", "d1", 2.5, "متر"));
    test_support::session().reports().save_daily_report(
        report("2024-03-20", "B", "d1", 10, "کیلوگرم"));
    test_support::session().reports().save_daily_report(report("2024-03-21", "A", "d2", 1, "متر"));
    test_support::session().reports().save_daily_report(
        report("2024-03-21", "A", "d3", 4, "متر", "other-s2"));
    EXPECT_DOUBLE_EQ(test_support::session().reports().get_total_by_description("d1"), 12.5);
    EXPECT_DOUBLE_EQ(test_support::session().reports().get_total_by_description("d1", "A"), 2.5);
    EXPECT_DOUBLE_EQ(test_support::session().reports().get_total_by_description("none"), 0.0);

    const auto by_s2 = test_support::session().reports().get_total_by_submain2("S2");
    ASSERT_EQ(by_s2.size(), 3u);
    EXPECT_EQ(by_s2[0].description1, "d1");
    EXPECT_TRUE(test_support::session().reports().get_total_by_submain2("none").empty());
    EXPECT_EQ(test_support::session().reports().get_total_by_submain2("S2", "B").size(), 1u);
}

TEST_P(Store, AnalyticalRowsPutMissingAreasFirst) {
    test_support::session().reports().save_daily_report(report("2024-03-20", "B", "d1", 1));
    test_support::session().reports().save_daily_report(report("2024-03-20", "A", "d1", 2));
    test_support::session().reports().save_daily_report(report("2024-03-21", "A", "d1", 3));
    test_support::session().reports().save_daily_report(report("2024-03-21", "", "d2", 4));
    {
        sql::Database db = test_support::session().connect();
        db.exec("UPDATE daily_reports SET area = NULL WHERE description1 = 'd2'");
    }
    test_support::session().reports().save_daily_report(report("2024-03-22", "", "d2", 5));
    const auto rows =
        test_support::session().reports().get_analytical_report("2024-03-20", "2024-03-22");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].area.has_value());
    EXPECT_EQ(rows[1].area.value_or("?"), "");
    EXPECT_EQ(rows[2].area.value_or("?"), "A");
    EXPECT_EQ(rows[2].report_count, 2);
    EXPECT_DOUBLE_EQ(rows[2].total_quantity, 5.0);

    const auto summary =
        test_support::session().reports().get_analytical_report_summary("2024-03-20", "2024-03-22");
    EXPECT_EQ(summary.total_items, 2);
    EXPECT_EQ(summary.total_records, 5);
    EXPECT_EQ(summary.total_areas, 3);  // "", A, B; NULL not counted
    EXPECT_DOUBLE_EQ(summary.total_quantity.value_or(0), 15.0);
    EXPECT_EQ(test_support::session()
                  .reports()
                  .get_analytical_report_summary("2024-03-20", "2024-03-22", "A")
                  .total_areas,
              1);

    const auto empty =
        test_support::session().reports().get_analytical_report_summary("2025-01-01", "2024-01-01");
    EXPECT_EQ(empty.total_items, 0);
    EXPECT_EQ(empty.total_records, 0);
    EXPECT_EQ(empty.total_areas, 0);
    EXPECT_FALSE(empty.total_quantity.has_value());
    EXPECT_TRUE(test_support::session()
                    .reports()
                    .get_analytical_report("2025-01-01", "2024-01-01")
                    .empty());
}

TEST_P(Store, WalksGiveTheListsRowsInOrderAndStopWhenTheVisitorThrows) {
    test_support::session().reports().save_daily_report(report("2024-03-21", "B", "d2", 4));
    test_support::session().reports().save_daily_report(report("2024-03-20", "A", "d1", 1));
    test_support::session().reports().save_daily_report(report("2024-03-20", "A", "d1", 2.5));
    test_support::session().reports().save_daily_report(report("2024-03-22", "", "d3", 3));
    test_support::session().reports().save_daily_report(report("2024-03-19", "A", "d1", 9));
    {
        sql::Database db = test_support::session().connect();
        db.exec("UPDATE daily_reports SET area = NULL WHERE description1 = 'd3'");
    }
    struct Range {
        const char* from;
        const char* to;
        const char* area;
    };
    for (const Range& r :
         {Range{"2024-03-20", "2024-03-22", ""}, Range{"2024-03-20", "2024-03-22", "A"},
          Range{"2024-01-01", "2024-12-31", ""}, Range{"2024-03-23", "2024-03-20", ""}}) {
        SCOPED_TRACE(std::string(r.from) + " " + r.to + " " + r.area);
        std::vector<std::int64_t> walked;
        test_support::session().reports().for_each_report_in_range(
            r.from, r.to, r.area, [&](const ReportRow& row) { walked.push_back(row.id); });
        std::vector<std::int64_t> listed;
        for (const ReportRow& row :
             test_support::session().reports().get_reports_by_date_range_with_area(r.from, r.to,
                                                                                   r.area))
            listed.push_back(row.id);
        EXPECT_EQ(walked, listed);
        EXPECT_EQ(test_support::session().reports().count_reports_in_range(r.from, r.to, r.area),
                  static_cast<std::int64_t>(listed.size()));

        std::vector<AnalyticalRow> groups;
        test_support::session().reports().for_each_analytical_row(
            r.from, r.to, r.area, [&](const AnalyticalRow& row) { groups.push_back(row); });
        const auto expected =
            test_support::session().reports().get_analytical_report(r.from, r.to, r.area);
        ASSERT_EQ(groups.size(), expected.size());
        EXPECT_EQ(test_support::session().reports().count_analytical_groups(r.from, r.to, r.area),
                  static_cast<std::int64_t>(expected.size()));
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].area, expected[i].area);
            EXPECT_EQ(groups[i].description1, expected[i].description1);
            EXPECT_EQ(groups[i].report_count, expected[i].report_count);
            EXPECT_DOUBLE_EQ(groups[i].total_quantity, expected[i].total_quantity);
        }
    }

    // A visitor that throws ends the walk, and the database is free again.
    int seen = 0;
    EXPECT_THROW(test_support::session().reports().for_each_report_in_range(
                     "2024-01-01", "2024-12-31", "",
                     [&](const ReportRow&) {
                         if (++seen == 2)
                             throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
    EXPECT_EQ(seen, 2);
    test_support::session().reports().save_daily_report(report("2024-03-23", "A", "d1", 1));
    EXPECT_EQ(test_support::session().reports().count_reports_in_range("2024-01-01", "2024-12-31"),
              6);
}

TEST_P(Store, MinutesNumbersRunOverAllAreasFromTheLastRecordedHeader) {
    EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("A"), "001");
    const auto header = [](const std::string& number, const std::string& area) {
        return MinutesHeader{number, area, "1403-01-01", "1402-12-01", "0", "7"};
    };
    test_support::session().minutes().save_meeting_report(header("001", "A"));
    test_support::session().minutes().save_meeting_report(header("002", "A"));
    EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("A"), "003");
    EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("B"), "003");
    test_support::session().minutes().save_meeting_report(header("007", "B"));
    test_support::session().minutes().save_meeting_report(header("005", "B"));
    EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("A"), "006");
    EXPECT_THROW(test_support::session().minutes().save_meeting_report(header("005", "A")),
                 sql::Exception);
    test_support::session().minutes().save_meeting_report(header("099", "A"));
    EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("A"), "100");
    test_support::session().minutes().save_meeting_report(header("999", "A"));
    EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("A"), "1000");
    // Stored texts that are no minutes number are passed over.
    for (const char* bad : {"x12", "abc", "12a", "1e3", "-5", "0", "99999999999999999999", ""}) {
        test_support::session().minutes().save_meeting_report(header(bad, "A"));
        EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("A"), "1000") << bad;
    }
    EXPECT_TRUE(test_support::session().minutes().is_meeting_number_recorded("999"));
    EXPECT_FALSE(test_support::session().minutes().is_meeting_number_recorded("1000"));
}

TEST_P(Store, NextMinutesNumberPassesOverNumbersTakenOutOfTurn) {
    const auto header = [](const std::string& number) {
        return MinutesHeader{number, "A", "1403-01-01", "1402-12-01", "0", "7"};
    };
    test_support::session().minutes().save_meeting_report(header("006"));
    test_support::session().minutes().save_meeting_report(header("007"));
    test_support::session().minutes().save_meeting_report(header("009"));
    test_support::session().minutes().save_meeting_report(header("005"));
    EXPECT_EQ(test_support::session().minutes().get_next_meeting_number("A"), "008");
}

TEST(MeetingNumberText, ReadsWholeNumbersFromOneToTheLimit) {
    const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
        {"7", 7},           {"007", 7},
        {" 12 ", 12},       {"۱۲", 12},
        {"999999", 999999}, {"1000000", {}},
        {"0", {}},          {"-5", {}},
        {"abc", {}},        {"12a", {}},
        {"1e3", {}},        {"1.5", {}},
        {"", {}},           {"99999999999999999999", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(read_meeting_number(text), expected) << text;
    }
    EXPECT_EQ(format_meeting_number(7), "007");
}

TEST_P(Store, MinutesQuantitiesIncludeTheirBoundDays) {
    test_support::session().reports().save_daily_report(report("2024-02-29", "A", "d1", 1));
    test_support::session().reports().save_daily_report(report("2024-03-01", "A", "d1", 2));
    test_support::session().reports().save_daily_report(
        report("2024-03-31", "A", "d1", 4, "کیلوگرم"));
    test_support::session().reports().save_daily_report(report("2024-04-01", "A", "d1", 8));
    test_support::session().reports().save_daily_report(report("2024-03-15", "B", "d1", 16));
    test_support::session().reports().save_daily_report(report("2024-03-15", "", "d9", 32));

    const auto previous =
        test_support::session().minutes().get_meeting_previous_values("A", "2024-03-01");
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_DOUBLE_EQ(previous[0].total_quantity, 3.0);
    const auto period = test_support::session().minutes().get_meeting_period_values(
        "A", "2024-03-01", "2024-03-31");
    ASSERT_EQ(period.size(), 2u);  // two units
    EXPECT_EQ(period[0].unit, "متر");
    EXPECT_DOUBLE_EQ(period[0].total_quantity, 2.0);
    EXPECT_DOUBLE_EQ(period[1].total_quantity, 4.0);
    EXPECT_EQ(test_support::session()
                  .minutes()
                  .get_meeting_period_values("", "2024-01-01", "2024-12-31")
                  .size(),
              1u);
    EXPECT_TRUE(test_support::session()
                    .minutes()
                    .get_meeting_previous_values("none", "2030-01-01")
                    .empty());
}

TEST_P(Store, UserFilterIgnoresTheCaseOfAsciiLettersOnly) {
    for (const char* user :
         {"Ali", "ALI", "ali", "Élan", "élan", "a_b", "axb", "c%d", "back\\slash"}) {
        test_support::session().reports().save_daily_report(
            report("2024-03-20", "A", "d", 1, "متر", "S2", user));
    }
    const auto users = [](const std::string& filter) {
        std::vector<std::string> found;
        for (const ReportRow& r :
             test_support::session().reports().get_reports_filtered("", "", "", filter)) {
            found.push_back(r.user_id);
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(users("aLi"), (V{"ALI", "Ali", "ali"}));
    EXPECT_EQ(users("élan"), V{"élan"});         // É is not an ASCII letter
    EXPECT_EQ(users("a_b"), (V{"a_b", "axb"}));  // _ and % stay wildcards
    EXPECT_EQ(users("c%d"), V{"c%d"});
    EXPECT_EQ(users("\\"), V{"back\\slash"});  // no escape character
}

TEST_P(Store, AReaderDuringCatalogueReplacementsSeesOneWholeCatalogue) {
    std::vector<ProjectItem> first, second;
    for (int i = 0; i < 200; ++i) {
        first.push_back(item("first " + std::to_string(i)));
        second.push_back(item("second " + std::to_string(i)));
    }
    std::ostringstream sink;
    std::streambuf* const saved = std::cout.rdbuf(sink.rdbuf());
    test_support::session().catalogue().add_or_update_items(first);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 10; ++round) {
            test_support::session().catalogue().add_or_update_items(round % 2 ? first : second);
        }
        done = true;
    });
    int reads = 0, mixtures = 0;
    while (!done || reads == 0) {
        const std::vector<std::string> seen =
            test_support::session().catalogue().get_distinct_values("description1");
        const auto from_first = std::count_if(seen.begin(), seen.end(), [](const std::string& d) {
            return d.rfind("first", 0) == 0;
        });
        if (seen.size() != 200 || (from_first != 0 && from_first != 200)) {
            ++mixtures;
        }
        ++reads;
    }
    writer.join();
    std::cout.rdbuf(saved);
    EXPECT_EQ(mixtures, 0) << "of " << reads << " reads";
}

// The site diary's tables (site_*) are left to the diary's own tests.
TEST(PostgresSchema, TablesKeepTheirColumnsTypesAndConstraints) {
    test_support::TempProgramFolder folder(Backend::postgresql);
    sql::Database db = test_support::session().connect();
    sql::Statement st(db,
                      "SELECT table_name || '.' || column_name || ' ' || data_type || "
                      "CASE WHEN is_nullable = 'NO' THEN ' not null' ELSE '' END || "
                      "CASE WHEN is_identity = 'YES' THEN ' identity' ELSE '' END || "
                      "COALESCE(' collate ' || collation_name, '') || "
                      "COALESCE(' default ' || column_default, '') "
                      "FROM information_schema.columns WHERE table_schema = current_schema() "
                      "AND column_name IN ('id', 'area', 'quantity', 'report_date', "
                      "'is_active', 'user_level') AND table_name NOT LIKE 'site\\_%' "
                      "ORDER BY table_name, column_name");
    std::string columns;
    while (st.executeStep()) {
        columns += st.getColumn(0).getString() + "\n";
    }
    EXPECT_EQ(columns,
              "account_keys.id bigint not null identity\n"
              "areas.id bigint not null identity\n"
              "daily_reports.area text collate C\n"
              "daily_reports.id bigint not null identity\n"
              "daily_reports.quantity double precision not null\n"
              "daily_reports.report_date text not null collate C\n"
              "entry_context.area text not null collate C\n"
              "meeting_reports.area text not null collate C\n"
              "meeting_reports.id bigint not null identity\n"
              "meeting_reports.report_date text not null collate C\n"
              "minutes_coverage.area text not null collate C\n"
              "minutes_coverage.report_date text not null collate C\n"
              "period_locks.area text collate C\n"
              "period_locks.id bigint not null identity\n"
              "price_items.id bigint not null identity\n"
              "price_lists.id bigint not null identity\n"
              "project_items.id bigint not null identity\n"
              "report_history.id bigint not null identity\n"
              "sign_off_steps.id bigint not null identity\n"
              "statement_lines.id bigint not null identity\n"
              "statement_lines.quantity double precision not null\n"
              "statements.id bigint not null identity\n"
              "users.id bigint not null identity\n"
              "users.is_active bigint default 1\n"
              "users.user_level bigint not null default 1\n");
    sql::Statement unique(
        db,
        "SELECT string_agg(tc.table_name || '.' || kcu.column_name, ' ' ORDER "
        "BY tc.table_name, kcu.ordinal_position) FROM information_schema.table_constraints tc JOIN "
        "information_schema.key_column_usage kcu USING (constraint_schema, "
        "constraint_name) WHERE tc.constraint_type = 'UNIQUE' AND "
        "tc.table_schema = current_schema() AND tc.table_name NOT LIKE "
        "'site\\_%'");
    ASSERT_TRUE(unique.executeStep());
    EXPECT_EQ(
        unique.getColumn(0).getString(),
        "account_keys.public_key areas.area_name meeting_reports.meeting_number price_items.item_no "
        "price_lists.name project_items.description1 statements.number statements.edit "
        "users.username");
}

TEST(ConnectionString, ThePasswordIsNeverShown) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"postgresql://report:Sup@Secret@db.example/project",
         "postgresql://report:****@db.example/project"},
        {"postgresql://report:rd%; #x y@db.example/project",
         "postgresql://report:****@db.example/project"},
        {"postgresql://report:Sup3rS3cret@[bad", "postgresql://report:****@[bad"},
        {"postgresql://report:a/b?c@db/project", "postgresql://report:****@db/project"},
        {"postgresql://ali:s3cret@db.example:5432/project?sslmode=require",
         "postgresql://ali:****@db.example:5432/project?sslmode=require"},
        {"postgres://ali@db/project", "postgres://ali@db/project"},
        {"host=db user=ali password=s3cret dbname=project",
         "host=db user=ali password=**** dbname=project"},
        {"host=db password = 's3 cret' dbname=p", "host=db password = **** dbname=p"},
        {"postgresql:///project?host=/run/pg&password=s3cret&sslmode=disable",
         "postgresql:///project?host=/run/pg&password=****&sslmode=disable"},
    };
    for (const auto& [url, masked] : cases) {
        EXPECT_EQ(sql::mask_password(url), masked);
    }
    // A server that is not there: the error names the place, not the secret.
    for (const std::string url :
         {"postgresql://ali:s3cret@/project?host=/nonexistent-folder&connect_timeout=2",
          "host=/nonexistent-folder user=ali password=s3cret dbname=project"}) {
        try {
            sql::Connection::open_postgresql(url);
            ADD_FAILURE() << "connected to " << url;
        } catch (const sql::Exception& e) {
            const std::string message = wording::error_detail(e);
            EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
            EXPECT_NE(message.find("****"), std::string::npos) << message;
        }
    }
}

// Strings libpq cannot read, or would read with part of the password taken for
// the host or port: refused before any connection, the string never quoted.
TEST(ConnectionString, AStringThatCannotBeReadIsNeverEchoed) {
    for (const std::string url : {
             "postgresql://report:Sup3rS3cret@[bad",
             "postgresql://report:Sup3rS3cret@/project?host=/nonexistent-folder&nonsense=1",
             "postgresql://report:Sup@3rS3cret@/project?host=/nonexistent-folder",
             "postgresql://report:Sup3r%S3cret@/project?host=/nonexistent-folder",
             "postgresql://report:rd%; #xS3cret@/project?host=/nonexistent-folder",
             "postgresql://report:Sup3r/S3cret@/project?host=/nonexistent-folder",
             "host=/nonexistent-folder password=Sup3r S3cret dbname=project",
             "host=/nonexistent-folder password='Sup3rS3cret dbname=project",
         }) {
        SCOPED_TRACE(sql::mask_password(url));
        try {
            sql::Connection::open_postgresql(url);
            ADD_FAILURE() << "connected";
        } catch (const sql::Exception& e) {
            const std::string message = wording::error_detail(e);
            EXPECT_EQ(message.find("S3cret"), std::string::npos) << message;
            EXPECT_EQ(message.find("Sup3r"), std::string::npos) << message;
            EXPECT_EQ(message.rfind("نشانی پایگاه داده (DATABASE_URL) خواندنی نیست\n", 0), 0u)
                << message;
            EXPECT_NE(message.find("percent-encoded"), std::string::npos) << message;
        }
    }
    // Percent-encoded, the same characters are read and the connection is tried.
    try {
        sql::Connection::open_postgresql(
            "postgresql://report:Sup%403r%25S3cret@/project?host=/nonexistent-folder");
        ADD_FAILURE() << "connected";
    } catch (const sql::Exception& e) {
        const std::string message = wording::error_detail(e);
        EXPECT_EQ(message.find("S3cret"), std::string::npos) << message;
        EXPECT_EQ(message.rfind("سرور پایگاه داده در دسترس نیست\nPostgreSQL connection to ", 0), 0u)
            << message;
    }
}

// A connection the server ends in the middle of the work: one Persian
// sentence with libpq's detail, never the password; the session's next
// operation connects anew.
TEST(ConnectionLoss, AConnectionLostMidWorkIsOnePersianSentenceAndTheNextActionReconnects) {
    std::string schema;
    const std::string url = test_support::new_postgres_schema_url(&schema) + "&password=hunter2";
    const Session session(Project::postgresql(url));
    session.project().upgrade();
    sql::Connection admin = sql::Connection::open_postgresql(test_support::postgres_server_url());
    const auto end_session_of = [&](sql::Connection& db) {
        sql::Statement pid(db, "SELECT pg_backend_pid()");
        pid.executeStep();
        sql::Statement end(admin, "SELECT pg_terminate_backend(CAST(? AS INTEGER))");
        end.bind(1, pid.getColumn(0).getInt64());
        end.executeStep();
    };
    {
        sql::Connection db = session.connect();
        sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
        end_session_of(db);
        try {
            session.reports().get_report_count();  // another connection: unaffected
            sql::Statement st(db, "SELECT COUNT(*) FROM daily_reports");
            st.executeStep();
            ADD_FAILURE() << "the ended session answered";
        } catch (const sql::Exception& e) {
            EXPECT_EQ(e.connection_failure(), sql::ConnectionFailure::lost);
            const std::string message = wording::error_text(e);
            EXPECT_EQ(message.rfind("❌ ارتباط با سرور پایگاه داده قطع شد", 0), 0u) << message;
            EXPECT_NE(message.find("\nPostgreSQL: "), std::string::npos) << message;
            EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), message.rfind('\n')) << message;
        }
    }
    // The broken connection is not kept: the next operation works.
    EXPECT_EQ(session.reports().get_report_count(), 0);
    // Lost inside a change of the store: refused the same way, nothing kept.
    {
        sql::Connection db = session.connect();
        end_session_of(db);
    }  // back to the idle pool, broken
    EXPECT_EQ(session.reports().get_report_count(), 0);
    test_support::drop_postgres_schema(schema);
}

// A failed connection is told as a sentence, libpq's text below it.
TEST(ConnectionString, FailuresReadAsAPersianSentence) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  password "
         "authentication failed for user \"report\"",
         "رمز عبور پایگاه داده نادرست است"},
        {"connection to server at \"db\", port 5432 failed: fe_sendauth: no password supplied",
         "رمز عبور پایگاه داده نادرست است"},
        {"connection to server at \"db\" (10.0.0.5), port 5432 failed: Connection refused\n\tIs "
         "the server running on that host and accepting TCP/IP connections?",
         "سرور پایگاه داده در دسترس نیست"},
        {"could not translate host name \"db.example\" to address: Name or service not known",
         "سرور پایگاه داده در دسترس نیست"},
        {"connection to server at \"db\", port 5432 failed: timeout expired",
         "سرور پایگاه داده در دسترس نیست"},
        {"connection to server on socket \"/x/.s.PGSQL.5432\" failed: FATAL:  database "
         "\"project\" does not exist",
         "پایگاه داده پروژه روی سرور پیدا نشد"},
        {"SSL error: certificate verify failed", "اتصال به پایگاه داده برقرار نشد"},
        {"connection to server on socket \"/x/.s.PGSQL.5432\" failed: FATAL:  Peer authentication "
         "failed for user \"report\"",
         "اتصال به پایگاه داده برقرار نشد"},
    };
    for (const auto& [message, sentence] : cases) {
        EXPECT_EQ(wording::connection_sentence(sql::connection_string::failure_kind(message)),
                  sentence)
            << message;
    }
}

}  // namespace
