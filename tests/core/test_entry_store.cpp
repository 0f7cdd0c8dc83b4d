// The store behind the fast entry, on both backends: the catalogue list and
// recent items, a day's reports, the day's context table, and filters that
// read Arabic-keyboard and Persian-digit spellings as the same text; the
// catalogue's search index kept in the database.

#include "store/catalogue_search.hpp"
#include "store/database.hpp"
#include "store/entry_context.hpp"
#include "store/progress_queries.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace database;
using test_support::Backend;

// A named object, because the search test loops over pointers to its lists of recent items and
// needs an address to take for the empty case.
const std::vector<std::string> EMPTY_RECENT;

class EntryStore : public ::testing::TestWithParam<Backend> {
protected:
    // GoogleTest makes a new fixture object for every test, so the folder is built with the
    // backend under test before the body runs and is torn down after it. Rows added by one test
    // are not counted on by another.
    test_support::TempProgramFolder folder{GetParam()};
};

// Runs every TEST_P of this suite once per backend. The last argument puts the backend's name into
// the test name, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, EntryStore,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

// A report saved at `register_time` (the store stamps "now"; tests set it).
void add(const std::string& area, const std::string& description, const std::string& user,
         const std::string& register_time, const std::string& main = "اسکلت") {
    ReportRecord r;
    // One fixed report date, different from the saving days the tests use, so a query that
    // filtered on report_date instead of register_time would fail them.
    r.report_date = "2024-03-20";
    r.area = area;
    r.main = main;
    r.submain1 = "تیرها";
    r.submain2 = "IPE";
    r.description1 = description;
    r.unit = "kg";
    r.quantity = 2;
    r.contract_no = "C";
    r.user_id = user;
    test_support::session().reports().save_daily_report(r);
    sql::Database db = test_support::session().connect();
    // The row just saved is taken to be the one with the highest id. That holds while ids grow and
    // nothing else writes between the save and this update.
    sql::Statement st(db,
                      "UPDATE daily_reports SET register_time = ? WHERE id = "
                      "(SELECT MAX(id) FROM daily_reports)");
    st.bind(1, register_time);
    st.exec();
}

TEST_P(EntryStore, CatalogueInCascadeOrderAndRecentDescriptionsOfOneUser) {
    test_support::session().catalogue().add_or_update_items(
        {{"ب", "x", "y", "D2", "", "kg", "C-2", {}}, {"الف", "x", "y", "D1", "", "m", "C-1", {}}});
    const auto items = test_support::session().catalogue().get_catalogue_items();
    ASSERT_EQ(items.size(), 2u);
    // D2 was handed in first but its main group ب sorts after الف, so D1 leads: the order comes
    // from the groups, not from insertion.
    EXPECT_EQ(items[0].description1, "D1");
    EXPECT_EQ(items[0].unit, "m");
    EXPECT_EQ(items[0].contract_no, "C-1");

    add("A", "D1", "7", "2024-03-01 08:00:00");
    add("A", "D2", "7", "2024-03-02 08:00:00");
    add("A", "D1", "7", "2024-03-03 08:00:00");
    add("A", "D9", "8", "2024-03-04 08:00:00");
    // User 7 used D1 on the 1st and the 3rd and D2 on the 2nd. D1 is listed once, at its latest
    // use, so it precedes D2; D9 belongs to user 8 and stays out.
    EXPECT_EQ(test_support::session().entry().get_recent_descriptions("7", 10),
              (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(test_support::session().entry().get_recent_descriptions("7", 1),
              (std::vector<std::string>{"D1"}));
    EXPECT_TRUE(test_support::session().entry().get_recent_descriptions("", 10).empty());
}

// The stored search index lists what the entry form's index lists, in its
// order, for every kind of typed text, and follows the catalogue.
TEST_P(EntryStore, TheStoredSearchIndexFindsWhatTheFormsIndexFinds) {
    std::vector<ProjectItem> catalogue;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        catalogue.push_back({i % 3 ? "ابنیه" : "تأسیسات",
                             "اسکلت " + std::to_string(i % 4),
                             i % 2 ? "بتن‌ریزی" : "قالب بندی",
                             "شرح کار " + n + (i % 5 ? " بتن" : " میلگرد"),
                             "",
                             i % 2 ? "m3" : "kg",
                             "ق-" + std::to_string(100 + i % 7),
                             {}});
    }
    // Holds % and _, which are wildcards in SQL LIKE. The typed texts "%", "_" and "100% _" below
    // must match them as plain characters, as the in-memory index does.
    catalogue.push_back({"ابنیه", "x", "y", "100% _دیوار_", "", "m2", "C-%", {}});
    test_support::session().catalogue().add_or_update_items(catalogue);
    // Built from the catalogue as the store returns it, not from the local vector, so both
    // searches start from the same item order.
    const item_search::Index index(test_support::session().catalogue().get_catalogue_items());
    // Three of these exist in the catalogue; "نیست" does not, which covers a recent description
    // whose item is gone.
    const std::vector<std::string> recent = {"شرح کار 7 بتن", "شرح کار 40 میلگرد", "نیست",
                                             "شرح کار 3 بتن"};
    for (const char* typed : {"بتن", "بتن شرح", "كار ٧", "ق-۱۰۳", "بتنریزی", "اسکلت 2 قالب", "هیچ",
                              "", "%", "_", "100% _"}) {
        // With 61 items, limits of 3 and 1 cut the result short, so a difference in ranking shows
        // up as a different list and not just a different order.
        for (const std::size_t limit : {std::size_t(50), std::size_t(3), std::size_t(1)}) {
            for (const auto* given :
                 {&recent, static_cast<const std::vector<std::string>*>(&EMPTY_RECENT)}) {
                std::vector<std::string> expected;
                for (const std::size_t i : index.search(QString::fromUtf8(typed), *given, limit))
                    expected.push_back(index.item(i).description1);
                std::vector<std::string> found;
                for (const item_search::Item& item :
                     test_support::session().catalogue().search_catalogue(QString::fromUtf8(typed),
                                                                          *given, limit))
                    found.push_back(item.description1);
                EXPECT_EQ(found, expected) << typed << " / " << limit << " / " << given->size();
            }
        }
    }

    // A new catalogue replaces the index in the same transaction.
    test_support::session().catalogue().add_or_update_items(
        {{"الف", "x", "y", "تنها قلم", "", "m", "C-1", {}}});
    // The call above replaced all 61 earlier items, so the new one is found and, below, بتن finds
    // nothing.
    ASSERT_EQ(
        test_support::session().catalogue().search_catalogue(QStringLiteral("قلم"), {}, 10).size(),
        1u);
    EXPECT_TRUE(test_support::session()
                    .catalogue()
                    .search_catalogue(QStringLiteral("بتن"), {}, 10)
                    .empty());
    // An index out of step with the catalogue is rebuilt at start-up.
    {
        // Empties the index but leaves its table in place, so the rebuild has to notice missing
        // rows, not a missing table. The block closes this connection before create_tables runs.
        sql::Database db = test_support::session().connect();
        db.exec("DELETE FROM catalogue_search");
    }
    test_support::session().project().create_tables();
    EXPECT_EQ(test_support::session()
                  .catalogue()
                  .search_catalogue(QStringLiteral("تنها"), {}, 10)
                  .at(0)
                  .unit,
              "m");
}

TEST_P(EntryStore, ReportsOfOneSavingDayAndTheLastDayWorkedBefore) {
    // The times sit on the edges of the day: 23:59:59 on the 5th belongs to it, 00:00:00 on the
    // 6th does not. D2 is saved before D3 but has the later time, so the expected D3, D2 proves
    // ordering by register_time.
    add("A", "D1", "7", "2024-03-01 17:00:00");
    add("B", "D2", "7", "2024-03-05 23:59:59");
    add("A", "D3", "7", "2024-03-05 08:00:00");
    add("A", "D4", "8", "2024-03-05 09:00:00");
    add("A", "D5", "7", "2024-03-06 00:00:00");
    const auto rows = test_support::session().entry().get_reports_saved_on("7", "2024-03-05");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].description1, "D3");
    EXPECT_EQ(rows[1].description1, "D2");
    // "Before" is strict: D5, saved on the 6th itself, does not count, and the days between the
    // 1st and the 5th are skipped in the next check.
    EXPECT_EQ(test_support::session().entry().get_last_work_day_before("7", "2024-03-06"),
              "2024-03-05");
    EXPECT_EQ(test_support::session().entry().get_last_work_day_before("7", "2024-03-05"),
              "2024-03-01");
    EXPECT_EQ(test_support::session().entry().get_last_work_day_before("7", "2024-03-01"),
              std::nullopt);
    EXPECT_EQ(test_support::session().entry().get_last_work_day_before("9", "2024-03-06"),
              std::nullopt);
}

TEST_P(EntryStore, DayContextIsKeptPerUserAndReplaced) {
    // A user without a saved context gives nullopt, which callers can tell from a context with
    // empty fields.
    EXPECT_EQ(test_support::session().entry().get_entry_context("7"), std::nullopt);
    test_support::session().entry().save_entry_context("7",
                                                       {"ناحیه الف", "1403-01-05", "2024-03-24"});
    test_support::session().entry().save_entry_context("8",
                                                       {"ناحیه ب", "1403-01-01", "2024-03-20"});
    test_support::session().entry().save_entry_context("7",
                                                       {"ناحیه ج", "1403-01-06", "2024-03-25"});
    const auto seven = test_support::session().entry().get_entry_context("7");
    // Must be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->area, "ناحیه ج");
    EXPECT_EQ(seven->entry_date, "1403-01-06");
    EXPECT_EQ(seven->date_set_on, "2024-03-25");
    EXPECT_EQ(test_support::session().entry().get_entry_context("8")->area, "ناحیه ب");
}

TEST_P(EntryStore, FiltersReadOtherSpellingsAsTheSameTextAndKeepThemStored) {
    // D1 and D2 name the same area and group but differ in digit, in yeh and kaf, and in the
    // zero-width mark. D3 differs from D1 in the area number alone.
    add("ناحیه ۱", "D1", "7", "2024-03-01 08:00:00", "کف‌سازی");
    add("ناحيه 1", "D2", "7", "2024-03-01 09:00:00", "كفسازي");  // Arabic keyboard
    add("ناحیه ۲", "D3", "7", "2024-03-01 10:00:00", "کف‌سازی");
    EXPECT_EQ(test_support::session().reports().get_reports_filtered({}, {}, "ناحیه 1").size(), 2u);
    EXPECT_EQ(test_support::session().reports().get_report_count_filtered({}, {}, "ناحیه ۱"), 2);
    EXPECT_EQ(test_support::session().reports().get_reports_filtered({}, {}, "ناحیه ۲").size(), 1u);
    // The stored rows keep the spelling they were saved with.
    const auto all = test_support::session().reports().get_all_reports();
    ASSERT_EQ(all.size(), 3u);
    // Matching must normalise at comparison time; were the text rewritten on saving, the Arabic
    // yeh would be lost here.
    EXPECT_EQ(all[1].area, "ناحيه 1");

    ProgressQuery q{"2024-01-01", "2024-12-31", "ناحیه ۱", "main", "کفسازی"};
    auto rows = test_support::session().progress().get_progress_rows(q);
    EXPECT_EQ(rows.size(), 2u);
    // Clearing the area brings in D3, and the group still filters without a group level: all three
    // rows spell the same group, while the unknown group below gives none.
    q.group_level.clear();
    q.area.clear();
    EXPECT_EQ(test_support::session().progress().get_progress_rows(q).size(), 3u);
    q.group = "ناموجود";
    EXPECT_TRUE(test_support::session().progress().get_progress_rows(q).empty());
}

}  // namespace
