#include "app/core/config.hpp"
#include "store/database.hpp"
#include "support/test_support.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace database;

namespace {

int count_lines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) {
        ++n;
    }
    return n;
}

ProjectItem item(const std::string& description, const std::string& main = "M",
                 const std::string& sub1 = "S1", const std::string& sub2 = "S2") {
    return {main, sub1, sub2, description, "", "عدد", "CON-1", std::nullopt};
}

ReportRecord report(const std::string& date, const std::string& area, const std::string& description,
                    double quantity, const std::string& unit = "متر",
                    const std::string& submain2 = "S2", const std::string& user_id = "1") {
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
    SQLite::Database db = get_connection();
    SQLite::Statement st(db,
                         "SELECT type || ':' || name FROM sqlite_master WHERE name NOT LIKE "
                         "'sqlite_%' ORDER BY name");
    std::vector<std::string> names;
    while (st.executeStep()) {
        names.push_back(st.getColumn(0).getString());
    }
    return names;
}

class Store : public ::testing::Test {
protected:
    test_support::TempProgramFolder folder;
};

TEST_F(Store, SchemaIsTheFiveTablesPlusContractQuantitiesAndCreatingAgainChangesNothing) {
    const std::vector<std::string> expected = {"table:areas", "table:contract_quantities",
                                               "table:daily_reports", "table:meeting_reports",
                                               "table:project_items", "table:users"};
    EXPECT_EQ(schema_objects(), expected);
    create_tables();
    create_users_table();
    EXPECT_EQ(schema_objects(), expected);
}

TEST_F(Store, ConnectionRecreatesAMissingDataFolder) {
    fs::remove_all(config::paths().DATA_DIR);
    get_connection();
    EXPECT_TRUE(fs::exists(config::paths().DB_PATH));
}

TEST_F(Store, NotADatabaseAndFolderInPlaceOfTheFileFailWithTheDatabaseMessage) {
    fs::remove(config::paths().DB_PATH);
    fs::create_directory(config::paths().DB_PATH);
    EXPECT_THROW(create_tables(), SQLite::Exception);
    fs::remove(config::paths().DB_PATH);
    test_support::run_command("printf 'this is not sqlite at all, just text..........' > '" +
                              config::paths().DB_PATH.string() + "'");
    try {
        create_tables();
        FAIL() << "expected an error";
    } catch (const SQLite::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
}

TEST_F(Store, DefaultAdminNeedsAConfiguredPasswordAndAnEmptyTable) {
    EXPECT_EQ(create_default_admin(), DefaultAdmin::no_password_configured);
    EXPECT_TRUE(get_all_users().empty());

    folder.write_settings("INITIAL_ADMIN_PASSWORD=first-pass\n");
    EXPECT_EQ(create_default_admin(), DefaultAdmin::created);
    EXPECT_EQ(create_default_admin(), DefaultAdmin::users_exist);
    const auto users = get_all_users();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].username, "admin");
    EXPECT_EQ(users[0].full_name, "مدیر سیستم");
    EXPECT_EQ(users[0].user_level, 2);
    EXPECT_EQ(users[0].is_active, 1);
    EXPECT_TRUE(users[0].password.empty());
    EXPECT_TRUE(get_user("admin", "first-pass").has_value());

    // Any account at all, even without an administrator, prevents a new one.
    ASSERT_TRUE(add_user("u", "pass1", "User", 1).success);
    delete_user(users[0].id);
    EXPECT_EQ(create_default_admin(), DefaultAdmin::users_exist);
    EXPECT_EQ(get_all_users().size(), 1u);
}

TEST_F(Store, AccountsAreCheckedExactlyAndStoredHashed) {
    EXPECT_EQ(add_user("ali", "secret", "علی", 1).message, "کاربر با موفقیت اضافه شد");
    const AddResult dup = add_user("ali", "other", "x", 0);
    EXPECT_FALSE(dup.success);
    EXPECT_EQ(dup.message, "این نام کاربری قبلاً ثبت شده است");
    EXPECT_TRUE(add_user("Ali", "secret", "علی دوم", 3).success);

    const auto user = get_user("ali", "secret");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->full_name, "علی");
    EXPECT_NE(user->password, "secret");
    EXPECT_EQ(user->password.rfind("$argon2id$", 0), 0u);
    EXPECT_NE(user->password, get_user("Ali", "secret")->password);  // a new salt each time
    EXPECT_FALSE(get_user("ali", "wrong").has_value());
    EXPECT_FALSE(get_user("nobody", "secret").has_value());
    EXPECT_FALSE(get_user("ali ", "secret").has_value());

    {  // an inactive account cannot log in
        SQLite::Database db = get_connection();
        db.exec("UPDATE users SET is_active = 0 WHERE username = 'Ali'");
    }
    EXPECT_FALSE(get_user("Ali", "secret").has_value());

    EXPECT_TRUE(update_user_password(user->id, "new-secret"));
    EXPECT_FALSE(get_user("ali", "secret").has_value());
    EXPECT_TRUE(get_user("ali", "new-secret").has_value());
    EXPECT_TRUE(update_user_level(user->id, 0));
    EXPECT_EQ(get_user("ali", "new-secret")->user_level, 0);

    // Unknown ids change nothing and still report true.
    EXPECT_TRUE(delete_user(9999));
    EXPECT_TRUE(update_user_level(9999, 2));
    EXPECT_TRUE(update_user_password(9999, "x"));
    EXPECT_EQ(get_all_users().size(), 2u);
}

TEST_F(Store, IdsKeepGrowingAfterADeleteAndTextOrderIsByCodePoint) {
    add_area("B");
    add_area("C");
    delete_area("C");
    add_area("D");
    {
        SQLite::Database db = get_connection();
        SQLite::Statement st(db, "SELECT id FROM areas WHERE area_name = 'D'");
        st.executeStep();
        EXPECT_EQ(st.getColumn(0).getInt(), 3);
    }

    add_area("کیلوگرم");
    add_area("متر");
    add_area("b");
    const std::vector<std::string> expected = {"B", "D", "b", "متر", "کیلوگرم"};
    EXPECT_EQ(get_all_areas(), expected);
}

TEST_F(Store, AreasAreTrimmedAndUnique) {
    EXPECT_EQ(add_area("  ناحیه ۱  ").message, "ناحیه با موفقیت اضافه شد");
    const AddResult dup = add_area("ناحیه ۱");
    EXPECT_FALSE(dup.success);
    EXPECT_EQ(dup.message, "این ناحیه قبلاً در دیتابیس وجود دارد");
    EXPECT_TRUE(add_area("ناحیه  ۱").success);  // inner blanks count
    EXPECT_TRUE(delete_area("missing"));
    EXPECT_EQ(get_all_areas().size(), 2u);
}

TEST_F(Store, CatalogueReplacementWritesProgressAndSummary) {
    std::vector<ProjectItem> items;
    for (int i = 1; i <= 120; ++i) {
        items.push_back(item("d" + std::to_string(i)));
    }
    testing::internal::CaptureStdout();
    ReplaceResult r = add_or_update_items(items);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.added, 120);
    EXPECT_EQ(r.deleted, 0);
    EXPECT_EQ(out, "⏳ در حال پردازش سطر 50 از 120...\n⏳ در حال پردازش سطر 100 از 120...\n" +
                       std::string(60, '=') + "\n📊 گزارش جایگزینی:\n  ✅ رکوردهای اضافه شده: 120\n" +
                       std::string(60, '=') + "\n");

    testing::internal::CaptureStdout();
    r = add_or_update_items(items);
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
    r = add_or_update_items(repeated);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.deleted, 120);
    EXPECT_EQ(count_lines(out, "description1 تکراری - x"), 10);
    EXPECT_NE(out.find("⚠️ خطا در سطر 2: description1 تکراری - x\n"), std::string::npos);
    EXPECT_NE(out.find("  ❌ خطاها: 15\n"), std::string::npos);
    EXPECT_EQ(get_distinct_values("main"), (std::vector<std::string>{"M", "first"}));

    testing::internal::CaptureStdout();
    r = add_or_update_items({});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.deleted, 2);
}

TEST_F(Store, AFailedCommitLeavesTheOldCatalogueComplete) {
    testing::internal::CaptureStdout();
    add_or_update_items({item("old1"), item("old2")});
    testing::internal::GetCapturedStdout();

    set_busy_timeout(std::chrono::milliseconds(0));
    {
        // Another connection reading keeps its shared lock, so the commit fails.
        SQLite::Database reader(config::paths().DB_PATH.string(), SQLite::OPEN_READONLY);
        SQLite::Transaction tx(reader);
        SQLite::Statement st(reader, "SELECT description1 FROM project_items");
        ASSERT_TRUE(st.executeStep());
        testing::internal::CaptureStdout();
        EXPECT_THROW(add_or_update_items({item("new")}), SQLite::Exception);
        testing::internal::GetCapturedStdout();
    }
    set_busy_timeout(std::chrono::milliseconds(5000));
    EXPECT_EQ(get_distinct_values("description1"), (std::vector<std::string>{"old1", "old2"}));
}

TEST_F(Store, CatalogueLevelsFilterByParentAndRejectOtherColumns) {
    testing::internal::CaptureStdout();
    add_or_update_items({item("d1", "A", "s", "t1"), item("d2", "A", "s", "t2"),
                         item("d3", "B", "s", "t3"), item("d4", "B", "r", "t1")});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(get_distinct_values("submain1", "main", "A"), std::vector<std::string>{"s"});
    EXPECT_EQ(get_distinct_values("submain1", "main", ""), (std::vector<std::string>{"r", "s"}));
    EXPECT_EQ(get_distinct_values("submain2", "submain1", "s"),
              (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_THROW(get_distinct_values("unit"), std::invalid_argument);
    EXPECT_THROW(get_distinct_values("main", "main; DROP TABLE users", "x"), std::invalid_argument);
    EXPECT_EQ(get_descriptions("A", "s", "t2"), std::vector<std::string>{"d2"});
    EXPECT_TRUE(get_descriptions("A", "s", "none").empty());
    const auto details = get_item_details("A", "s", "t1", "d1");
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->unit, "عدد");
    EXPECT_FALSE(get_item_details("B", "s", "t1", "d1").has_value());
}

TEST_F(Store, DateRangesAreInclusiveAndKeepSavingOrder) {
    save_daily_report(report("2024-03-19", "A", "x", 1));
    save_daily_report(report("2024-03-20", "A", "first", 1));
    save_daily_report(report("2024-03-20", "B", "second", 1));
    save_daily_report(report("2024-03-21", "", "x", 1));
    auto rows = get_reports_by_date_range("2024-03-20", "2024-03-20");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].description1, "first");
    EXPECT_EQ(rows[1].description1, "second");
    EXPECT_TRUE(get_reports_by_date_range("2024-03-21", "2024-03-19").empty());
    EXPECT_EQ(get_reports_by_date_range_with_area("2024-01-01", "2024-12-31", "A").size(), 2u);
    EXPECT_EQ(get_reports_by_date_range_with_area("2024-01-01", "2024-12-31").size(), 4u);

    rows = get_all_reports();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].description1, "second");
    EXPECT_EQ(rows[2].description1, "first");
    EXPECT_EQ(rows[0].area.value_or("?"), "");
    EXPECT_EQ(get_all_reports(2, 1).size(), 2u);
}

TEST_F(Store, ListsAreCappedWhileTheCountCoversEverything) {
    {
        SQLite::Database db = get_connection();
        SQLite::Transaction tx(db);
        SQLite::Statement insert(db,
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
    const auto rows = get_all_reports(5000);
    EXPECT_EQ(rows.size(), 5000u);
    EXPECT_EQ(get_report_count(), 6000);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(),
                            [](const ReportRow& r) { return r.report_date >= "2024-02"; }));
    EXPECT_EQ(get_reports_filtered().size(), 5000u);
    EXPECT_EQ(get_reports_filtered("2024-01-01", "2024-01-31", "A", "", 10000).size(), 1000u);
    EXPECT_TRUE(get_reports_filtered("", "", "B").empty());

    // The user id matches anywhere in the stored text: 1, 10..19, 21.
    const auto by_user = get_reports_filtered("", "", "", "1", 10000);
    EXPECT_EQ(by_user.size(), 6000u / 30 * 12);
}

TEST_F(Store, TotalsSumAcrossUnitsWhereTheyShould) {
    save_daily_report(report("2024-03-20", "A", "d1", 2.5, "متر"));
    save_daily_report(report("2024-03-20", "B", "d1", 10, "کیلوگرم"));
    save_daily_report(report("2024-03-21", "A", "d2", 1, "متر"));
    save_daily_report(report("2024-03-21", "A", "d3", 4, "متر", "other-s2"));
    EXPECT_DOUBLE_EQ(get_total_by_description("d1"), 12.5);
    EXPECT_DOUBLE_EQ(get_total_by_description("d1", "A"), 2.5);
    EXPECT_DOUBLE_EQ(get_total_by_description("none"), 0.0);

    const auto by_s2 = get_total_by_submain2("S2");
    ASSERT_EQ(by_s2.size(), 3u);
    EXPECT_EQ(by_s2[0].description1, "d1");
    EXPECT_TRUE(get_total_by_submain2("none").empty());
    EXPECT_EQ(get_total_by_submain2("S2", "B").size(), 1u);
}

TEST_F(Store, AnalyticalRowsPutMissingAreasFirst) {
    save_daily_report(report("2024-03-20", "B", "d1", 1));
    save_daily_report(report("2024-03-20", "A", "d1", 2));
    save_daily_report(report("2024-03-21", "A", "d1", 3));
    save_daily_report(report("2024-03-21", "", "d2", 4));
    {
        SQLite::Database db = get_connection();
        db.exec("UPDATE daily_reports SET area = NULL WHERE description1 = 'd2'");
    }
    save_daily_report(report("2024-03-22", "", "d2", 5));
    const auto rows = get_analytical_report("2024-03-20", "2024-03-22");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].area.has_value());
    EXPECT_EQ(rows[1].area.value_or("?"), "");
    EXPECT_EQ(rows[2].area.value_or("?"), "A");
    EXPECT_EQ(rows[2].report_count, 2);
    EXPECT_DOUBLE_EQ(rows[2].total_quantity, 5.0);

    const auto summary = get_analytical_report_summary("2024-03-20", "2024-03-22");
    EXPECT_EQ(summary.total_items, 2);
    EXPECT_EQ(summary.total_records, 5);
    EXPECT_EQ(summary.total_areas, 3);  // "", A, B; NULL not counted
    EXPECT_DOUBLE_EQ(summary.total_quantity.value_or(0), 15.0);
    EXPECT_EQ(get_analytical_report_summary("2024-03-20", "2024-03-22", "A").total_areas, 1);

    const auto empty = get_analytical_report_summary("2025-01-01", "2024-01-01");
    EXPECT_EQ(empty.total_items, 0);
    EXPECT_EQ(empty.total_records, 0);
    EXPECT_EQ(empty.total_areas, 0);
    EXPECT_FALSE(empty.total_quantity.has_value());
    EXPECT_TRUE(get_analytical_report("2025-01-01", "2024-01-01").empty());
}

TEST_F(Store, MinutesNumbersRunOverAllAreasFromTheLastRecordedHeader) {
    EXPECT_EQ(get_next_meeting_number("A"), "001");
    const auto header = [](const std::string& number, const std::string& area) {
        return MeetingHeader{number, area, "1403-01-01", "1402-12-01", "0", "7"};
    };
    save_meeting_report(header("001", "A"));
    save_meeting_report(header("002", "A"));
    EXPECT_EQ(get_next_meeting_number("A"), "003");
    EXPECT_EQ(get_next_meeting_number("B"), "003");
    save_meeting_report(header("007", "B"));
    save_meeting_report(header("005", "B"));
    EXPECT_EQ(get_next_meeting_number("A"), "006");
    EXPECT_THROW(save_meeting_report(header("005", "A")), SQLite::Exception);
    save_meeting_report(header("099", "A"));
    EXPECT_EQ(get_next_meeting_number("A"), "100");
    save_meeting_report(header("999", "A"));
    EXPECT_EQ(get_next_meeting_number("A"), "1000");
    save_meeting_report(header("x12", "A"));
    EXPECT_THROW(get_next_meeting_number("A"), std::invalid_argument);
}

TEST_F(Store, MinutesQuantitiesIncludeTheirBoundDays) {
    save_daily_report(report("2024-02-29", "A", "d1", 1));
    save_daily_report(report("2024-03-01", "A", "d1", 2));
    save_daily_report(report("2024-03-31", "A", "d1", 4, "کیلوگرم"));
    save_daily_report(report("2024-04-01", "A", "d1", 8));
    save_daily_report(report("2024-03-15", "B", "d1", 16));
    save_daily_report(report("2024-03-15", "", "d9", 32));

    const auto previous = get_meeting_previous_values("A", "2024-03-01");
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_DOUBLE_EQ(previous[0].total_quantity, 3.0);
    const auto period = get_meeting_period_values("A", "2024-03-01", "2024-03-31");
    ASSERT_EQ(period.size(), 2u);  // two units
    EXPECT_EQ(period[0].unit, "متر");
    EXPECT_DOUBLE_EQ(period[0].total_quantity, 2.0);
    EXPECT_DOUBLE_EQ(period[1].total_quantity, 4.0);
    EXPECT_EQ(get_meeting_period_values("", "2024-01-01", "2024-12-31").size(), 1u);
    EXPECT_TRUE(get_meeting_previous_values("none", "2030-01-01").empty());
}

}  // namespace
