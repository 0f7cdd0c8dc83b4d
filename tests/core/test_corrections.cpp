// Correcting the record: the rights of each level, closed periods, the
// history of every change, restore, the history workbook, concurrent edits
// and an older project file gaining the new tables.

#include "app/core/config.hpp"
#include "documents/reports/history_book.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "support/test_support.hpp"
#include "app/wording/outcome_wording.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using database::Actor;
using database::ChangeResult;
using database::HistoryEntry;
using database::Outcome;
using database::PeriodLock;
using database::report_from_json;
using database::report_to_json;
using database::ReportRecord;
using database::ReportRow;
using report_rules::Verdict;

namespace {

using test_support::report_record;

using test_support::single_number;

// Gives the report just saved, since a new row gets the highest id. Call it directly after the
// save, before another row is added.
std::int64_t last_report_id() { return single_number("SELECT MAX(id) FROM daily_reports"); }

// The table name is joined into the statement because SQL cannot bind a name as a parameter. Pass
// only names written out in the tests.
std::int64_t count(const std::string& table) {
    return single_number("SELECT COUNT(*) FROM " + table);
}

// Each actor is a user id followed by a level. USER and OTHER_USER share level 1 and differ only
// in id, which separates a refusal based on ownership from one based on level.
const Actor VIEWER{3, 0};
const Actor USER{2, 1};
const Actor OTHER_USER{4, 1};
const Actor ADMIN{1, 2};

// Gives each test a new project of its own, so a test may count history rows and closures from
// zero. store_one saves without creating any table first, so it relies on the folder member having
// prepared the project.
class Corrections : public ::testing::Test {
protected:
    test_support::TempProgramFolder folder;

    // One report of user 2 in area A on 2024-03-10.
    std::int64_t store_one(double quantity = 2.0) {
        // The last argument is the recording user. It is USER's id, so USER may change the row and
        // OTHER_USER may not.
        test_support::session().reports().save_daily_report(
            report_record("2024-03-10", "A", quantity, "2"));
        return last_report_id();
    }
};

}  // namespace

TEST(ReportRules, EachLevelMayChangeWhatItsRuleSays) {
    // Closes area A up to and including 2024-03-31, which is 1403/01/12 in the Jalali calendar,
    // the date looked for in the notice below. These rules take the closure as an argument, so no
    // project is needed here.
    const PeriodLock closure{1, std::string("A"), "2024-03-31", "1", "t"};
    struct Case {
        Actor actor;
        std::string row_user;
        bool closed;
        Verdict expected;
    };
    const std::vector<Case> cases = {
        {VIEWER, "3", false, Verdict::refused},       // level 0: not even its own rows
        {USER, "2", false, Verdict::allowed},         // level 1: its own row
        {USER, "4", false, Verdict::refused},         // ... not another's
        {USER, "22", false, Verdict::refused},        // ids compare whole, not as a prefix
        {USER, "2", true, Verdict::refused},          // ... nor its own inside a closed period
        {ADMIN, "4", false, Verdict::allowed},        // level 2: any row
        {ADMIN, "4", true, Verdict::confirm},         // ... inside a closed period after a yes
        {Actor{5, 3}, "5", false, Verdict::refused},  // an unknown level changes nothing
    };
    for (const Case& c : cases) {
        const auto d = report_rules::may_change(c.actor, c.row_user,
                                                c.closed ? std::optional(closure) : std::nullopt);
        EXPECT_EQ(d.verdict, c.expected)
            << "level " << c.actor.level << " row " << c.row_user << " closed " << c.closed;
        // The notice is empty exactly when the change is allowed. A confirm verdict must carry a
        // sentence too, since it is the question put to the user.
        EXPECT_EQ(wording::sentence(d.notice).empty(), c.expected == Verdict::allowed);
    }
    EXPECT_EQ(report_rules::may_save_new(USER, closure).verdict, Verdict::refused);
    EXPECT_NE(wording::sentence(report_rules::may_save_new(USER, closure).notice)
                  .find("«A» تا 1403/01/12"),
              std::string::npos);
    EXPECT_EQ(report_rules::may_save_new(ADMIN, closure).verdict, Verdict::confirm);
    EXPECT_EQ(report_rules::may_save_new(USER, std::nullopt).verdict, Verdict::allowed);
    EXPECT_EQ(report_rules::may_restore(USER, std::nullopt).verdict, Verdict::refused);
    // Takes a level, not a user id: level 0 can change nothing at all, level 1 at least its own
    // rows.
    EXPECT_FALSE(report_rules::may_change_some(0));
    EXPECT_TRUE(report_rules::may_change_some(1));
    EXPECT_TRUE(report_rules::is_administrator(2));
    // Level 2 is matched exactly. A comparison by "at least 2" would turn the unknown level 3 into
    // an administrator.
    EXPECT_FALSE(report_rules::is_administrator(3));
}

// The order shows in inputs with more than one fault. A blank area gets its own message before the
// general one about empty fields, and "nonsense" with "abc" is reported for its quantity, so the
// date is looked at last.
TEST(ReportRules, EntryChecksRefuseInTheFormsOrderWithItsMessages) {
    const auto check = [](const QString& date, const QString& quantity, const QString& area = "A") {
        return report_rules::check_entry({date, area, "M", "S1", "S2", "D", quantity});
    };
    EXPECT_EQ(wording::sentence(check("1403/01/01", "2", " ").error),
              "❌ لطفاً ناحیه را انتخاب کنید!");
    EXPECT_EQ(wording::sentence(check(" ", "2").error), "❌ لطفاً تمام فیلدها را پر کنید!");
    EXPECT_EQ(wording::sentence(check("nonsense", "abc").error), "❌ مقدار باید یک عدد معتبر باشد!");
    EXPECT_EQ(wording::sentence(check("1403/01/01", "-1").error),
              "❌ مقدار باید بزرگ‌تر از صفر باشد!");
    EXPECT_EQ(wording::sentence(check("1403/13/01", "2").error), "❌ تاریخ وارد شده معتبر نیست!");
    // Blanks around the values and Persian digits are accepted. The Jalali date 1403/01/01 comes
    // back as 2024-03-20, the Gregorian form in which reports are stored.
    const auto ok = check(" ۱۴۰۳/۰۱/۰۱ ", " ۱۲.۵ ");
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.report_date, "2024-03-20");
    EXPECT_DOUBLE_EQ(ok.quantity, 12.5);
}

TEST_F(Corrections, AnEditAndItsHistoryRowCommitTogether) {
    const std::int64_t id = store_one();
    // Date, area, quantity and remark all differ from the stored row, and so does the user. The
    // first four must show up as changed labels at the end; the user must not, because an edit
    // leaves the recording user alone.
    ReportRecord changed = report_record("2024-03-11", "B", 3.5, "ignored");
    changed.remark = "fixed";
    const ChangeResult r = test_support::session().corrections().update_report(USER, id, changed);
    ASSERT_EQ(r.outcome, Outcome::done) << wording::sentence(r.notice);

    const auto row = test_support::session().corrections().get_report(id);
    EXPECT_EQ(row->report_date, "2024-03-11");
    EXPECT_EQ(row->area, "B");
    EXPECT_DOUBLE_EQ(row->quantity, 3.5);
    EXPECT_EQ(row->user_id, "2");  // the recording user stays
    const auto history = test_support::session().corrections().get_report_history();
    ASSERT_EQ(history.size(), 1u);
    // The result of a change carries the id of the history row it wrote, which is what a later
    // restore needs.
    EXPECT_EQ(history[0].id, r.history_id);
    EXPECT_EQ(history[0].action, "update");
    EXPECT_EQ(history[0].report_id, id);
    EXPECT_EQ(history[0].user_id, "2");
    EXPECT_FALSE(history[0].confirmed_closed);
    EXPECT_DOUBLE_EQ(report_from_json(history[0].before_row)->quantity, 2.0);
    EXPECT_EQ(history_book::changed_labels(history[0]), "تاریخ، ناحیه، مقدار، Remark");
}

TEST_F(Corrections, RefusalsChangeNothing) {
    const std::int64_t id = store_one();
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .update_report(VIEWER, id, report_record("2024-03-10", "A", 9, ""))
                  .outcome,
              Outcome::refused);
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .update_report(OTHER_USER, id, report_record("2024-03-10", "A", 9, ""))
                  .outcome,
              Outcome::refused);
    EXPECT_EQ(test_support::session().corrections().delete_report(OTHER_USER, id).outcome,
              Outcome::refused);
    // Made as ADMIN so that rights cannot be the reason: the only thing wrong is that no report
    // has this id.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .update_report(ADMIN, 999, report_record("2024-03-10", "A", 9, ""))
                  .outcome,
              Outcome::not_found);
    EXPECT_EQ(
        test_support::session().closures().lock_period(USER, std::nullopt, "2024-12-31").outcome,
        Outcome::refused);
    // One look at the end covers all the calls above. An update that slipped through would leave 9
    // here, and a refused attempt must not leave a history row or a closure either.
    EXPECT_DOUBLE_EQ(test_support::session().corrections().get_report(id)->quantity, 2.0);
    EXPECT_EQ(count("report_history"), 0);
    EXPECT_EQ(count("period_locks"), 0);
}

TEST_F(Corrections, AClosedPeriodStopsLevelOneAndAsksLevelTwo) {
    const std::int64_t id = store_one();
    // The second report lies after the closure set below, so it can be edited until an edit would
    // carry it into the closed period.
    test_support::session().reports().save_daily_report(report_record("2024-04-05", "A", 1, "2"));
    const std::int64_t later = last_report_id();
    ASSERT_EQ(test_support::session()
                  .closures()
                  .lock_period(ADMIN, std::string("A"), "2024-03-31")
                  .outcome,
              Outcome::done);
    // The same area and end date a second time is refused, so a closure exists once. This attempt
    // adds no "lock" entry to the list of actions at the end.
    EXPECT_EQ(test_support::session()
                  .closures()
                  .lock_period(ADMIN, std::string("A"), "2024-03-31")
                  .outcome,
              Outcome::refused);

    // Level 1: its own row inside the closure is refused, naming it.
    const ChangeResult refused = test_support::session().corrections().delete_report(USER, id);
    EXPECT_EQ(refused.outcome, Outcome::refused);
    EXPECT_NE(wording::sentence(refused.notice).find("«A» تا 1403/01/12"), std::string::npos)
        << wording::sentence(refused.notice);
    // ... and a row outside may not be moved into it.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .update_report(USER, later, report_record("2024-03-01", "A", 1, ""))
                  .outcome,
              Outcome::refused);
    // ... but a row of another area on the same date is open.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .update_report(USER, later, report_record("2024-03-01", "B", 1, ""))
                  .outcome,
              Outcome::done);

    // Level 2: asked first; unconfirmed changes nothing, confirmed is recorded as such.
    EXPECT_EQ(test_support::session().corrections().delete_report(ADMIN, id).outcome,
              Outcome::confirm);
    EXPECT_TRUE(test_support::session().corrections().get_report(id));
    // The third argument is the user's yes. Without it the same call only reports that
    // confirmation is needed, so a caller asks first and then calls again with true.
    ASSERT_EQ(test_support::session().corrections().delete_report(ADMIN, id, true).outcome,
              Outcome::done);
    EXPECT_FALSE(test_support::session().corrections().get_report(id));
    EXPECT_TRUE(test_support::session().corrections().get_report_history()[0].confirmed_closed);

    // A closure of every area covers every area; reopening is exact.
    ASSERT_EQ(
        test_support::session().closures().lock_period(ADMIN, std::nullopt, "2024-03-05").outcome,
        Outcome::done);
    // No area in the found closure means it applies to all of them. Area B has no closure of its
    // own, so only the general one through 2024-03-05 can match 2024-03-01.
    EXPECT_EQ(test_support::session().closures().find_closure("2024-03-01", "B")->area,
              std::nullopt);
    // 2024-03-20 is past the general closure but still within the one for area A. The day
    // 2024-04-01, checked next, is past both.
    EXPECT_EQ(test_support::session().closures().find_closure("2024-03-20", "A")->through_date,
              "2024-03-31");
    EXPECT_FALSE(test_support::session().closures().find_closure("2024-04-01", "A"));
    // Unlocking needs the same area and the same end date as the lock. One day off finds nothing,
    // and neither does A's date given without an area; neither attempt changes the closures.
    EXPECT_EQ(test_support::session()
                  .closures()
                  .unlock_period(ADMIN, std::string("A"), "2024-03-30")
                  .outcome,
              Outcome::not_found);
    EXPECT_EQ(
        test_support::session().closures().unlock_period(ADMIN, std::nullopt, "2024-03-31").outcome,
        Outcome::not_found);
    ASSERT_EQ(test_support::session()
                  .closures()
                  .unlock_period(ADMIN, std::string("A"), "2024-03-31")
                  .outcome,
              Outcome::done);
    EXPECT_EQ(test_support::session().closures().get_period_locks().size(), 1u);

    std::vector<std::string> actions;
    for (const HistoryEntry& h : test_support::session().corrections().get_report_history()) {
        actions.push_back(h.action);
    }
    // Newest first, one entry for each change that went through. The refused calls, the delete
    // that was not confirmed and the unlocks that found nothing are absent.
    EXPECT_EQ(actions, (std::vector<std::string>{"unlock", "lock", "delete", "update", "lock"}));
}

TEST_F(Corrections, RestorePutsTheRowBackWithItsIdAndIsRecorded) {
    const std::int64_t id = store_one(7.25);
    // Copied before the delete, as the reference the restored row is compared with.
    const ReportRow original = *test_support::session().corrections().get_report(id);
    const ChangeResult deleted = test_support::session().corrections().delete_report(USER, id);
    ASSERT_EQ(deleted.outcome, Outcome::done);
    test_support::session().reports().save_daily_report(
        report_record("2024-05-01", "A", 1, "2"));  // ids move on meanwhile

    // USER recorded and deleted this row and still may not bring it back: restoring is for level 2
    // only. The refusal must not use up the entry, because ADMIN restores from the same one next.
    EXPECT_EQ(
        test_support::session().corrections().restore_report(USER, deleted.history_id).outcome,
        Outcome::refused);
    const ChangeResult restored =
        test_support::session().corrections().restore_report(ADMIN, deleted.history_id);
    ASSERT_EQ(restored.outcome, Outcome::done) << wording::sentence(restored.notice);
    const auto row = test_support::session().corrections().get_report(id);
    ASSERT_TRUE(row);
    // Comparing the JSON forms covers all the fields they hold at once, so a value lost on the way
    // through the history would show.
    EXPECT_EQ(report_to_json(*row), report_to_json(original));
    EXPECT_EQ(test_support::session().corrections().get_history_entry(restored.history_id)->action,
              "restore");
    // The delete entry stays in the history after a restore, so it can be named again. It has to
    // be refused, as the row already exists under its id.
    EXPECT_EQ(
        test_support::session().corrections().restore_report(ADMIN, deleted.history_id).outcome,
        Outcome::refused);  // once only
    EXPECT_EQ(
        test_support::session().corrections().restore_report(ADMIN, restored.history_id).outcome,
        Outcome::refused);  // not a delete
    EXPECT_EQ(test_support::session().corrections().restore_report(ADMIN, 999).outcome,
              Outcome::not_found);
}

TEST_F(Corrections, HistoryFiltersAndItsWorkbookReadsBack) {
    const std::int64_t id = store_one();
    ASSERT_EQ(test_support::session()
                  .corrections()
                  .update_report(USER, id, report_record("2024-03-10", "A", 4, ""))
                  .outcome,
              Outcome::done);
    ASSERT_EQ(test_support::session().corrections().delete_report(ADMIN, id).outcome,
              Outcome::done);
    {
        // Entries are stamped with the time of the change, so one is moved to a known day by hand.
        // The last second of that day tests the upper limit: compared as plain text, "2024-01-05
        // 23:59:59" sorts after "2024-01-05" and would fall out of a range ending on that day. The
        // block closes this connection before the history is read.
        sql::Database db = test_support::session().connect();
        db.exec(
            "UPDATE report_history SET changed_at = '2024-01-05 23:59:59' WHERE action = 'update'");
    }
    EXPECT_EQ(
        test_support::session().corrections().get_report_history("2024-01-05", "2024-01-05").size(),
        1u);
    EXPECT_EQ(test_support::session().corrections().get_report_history("2024-01-06").size(), 1u);
    // The third filter is the id of the user who made the change, not of the one who recorded the
    // report: ADMIN deleted a row of user 2.
    EXPECT_EQ(test_support::session().corrections().get_report_history({}, {}, "1").front().action,
              "delete");
    EXPECT_TRUE(test_support::session().corrections().get_report_history("2030-01-01").empty());

    test_support::TempDir out;
    // The map turns user ids into the names shown. The last argument holds the filters as display
    // text, used only for the line in row 2; the entries passed in are not filtered again.
    history_book::write_xlsx(test_support::session().corrections().get_report_history(),
                             {{"2", "user-two"}}, out / "h.xlsx", {"1402/10/15", "", "user-two"});
    // Texts are written inline in the sheet, row by row; times in Jalali,
    // the filters in row 2.
    const std::string strings = test_support::zip_entry(out / "h.xlsx", "xl/worksheets/sheet1.xml");
    // The bullet marks a value that the edit changed, here 2.0 before and 4.0 after. The filter
    // line has a start but an empty end, which is worded as "until now".
    for (const char* expected :
         {"📜 تاریخچه تغییرات", "✏️ ویرایش", "🗑️ حذف", "user-two", "● مقدار: 2.0",
          "● مقدار: 4.0", "مقدار: 4.0", "1402/10/15 23:59:59", "<c r=\"A2\"",
          "تاریخ: از 1402/10/15 تا اکنون | کاربر: user-two"}) {
        EXPECT_NE(strings.find(expected), std::string::npos) << expected;
    }
    // The stored Gregorian time must not remain beside its Jalali form.
    EXPECT_EQ(strings.find("2024-01-05 23:59:59"), std::string::npos);
    EXPECT_EQ(history_book::jalali_time("2024-03-20 08:01:02"), "1403/01/01 08:01:02");
    // A text that cannot be read as a time is passed through unchanged, so odd data still appears
    // in the workbook.
    EXPECT_EQ(history_book::jalali_time("not a time"), "not a time");
    EXPECT_EQ(history_book::filters_line({}), "تاریخ: همه | کاربر: همه");
}

// The history workbook is written apart and moved in whole: the old file
// (seen through a second link to it) is never written over in place, and no
// temporary is left beside it.
TEST(HistoryWorkbook, ReplacesTheOldFileOnlyWhenComplete) {
    test_support::TempDir out;
    { std::ofstream(out / "h.xlsx") << "good old workbook"; }
    // Both names now lead to the same file content. Writing into h.xlsx in place would change what
    // old.xlsx shows, while moving a new file over the name h.xlsx leaves old.xlsx with the former
    // content.
    std::filesystem::create_hard_link(out / "h.xlsx", out / "old.xlsx");
    // An empty history still has to give a complete workbook with its title.
    history_book::write_xlsx({}, {}, out / "h.xlsx");
    EXPECT_EQ(test_support::read_file(out / "old.xlsx"), "good old workbook");
    EXPECT_NE(test_support::zip_entry(out / "h.xlsx", "xl/worksheets/sheet1.xml").find("📜"),
              std::string::npos);
    // The two are h.xlsx and old.xlsx; a leftover temporary would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// Two connections edit one row at once: every edit leaves its history row,
// and each row's "before" is the previous row's "after".
TEST_F(Corrections, ConcurrentEditsNeverLoseAHistoryEntry) {
    // Starts at quantity 0 so that the first history row's "before" matches the start value of the
    // chain checked below.
    const std::int64_t id = store_one(0);
    constexpr int EDITS = 40;
    // The two bases keep the values apart, 1001 to 1040 and 2001 to 2040, so no quantity is
    // written twice and a broken link in the chain cannot pass by chance. A failed ASSERT ends
    // only this lambda, leaving the other thread to finish.
    const auto editor = [id](double base) {
        for (int i = 1; i <= EDITS; ++i) {
            const ChangeResult r = test_support::session().corrections().update_report(
                ADMIN, id, report_record("2024-03-10", "A", base + i, ""));
            ASSERT_EQ(r.outcome, Outcome::done);
        }
    };
    std::thread one(editor, 1000.0);
    std::thread two(editor, 2000.0);
    // Both threads must be done before the history is read, or the count could be taken halfway.
    one.join();
    two.join();
    std::vector<HistoryEntry> history = test_support::session().corrections().get_report_history();
    ASSERT_EQ(history.size(), 2u * EDITS);
    // The history comes newest first; the chain has to be followed from the oldest entry on.
    std::reverse(history.begin(), history.end());
    double previous = 0;
    for (const HistoryEntry& h : history) {
        // If the first edit takes 0 to 1001 and the other thread then writes 2001, that second
        // entry must say 1001 before. Had it read the row ahead of the first edit's commit, it
        // would say 0 and the chain would break here.
        EXPECT_DOUBLE_EQ(report_from_json(h.before_row)->quantity, previous) << h.id;
        previous = report_from_json(h.after_row)->quantity;
    }
    // The last "after" must also be what the report holds now, so the history and the table agree
    // at the end.
    EXPECT_DOUBLE_EQ(test_support::session().corrections().get_report(id)->quantity, previous);
}

// A project file made before corrections existed: five tables and data.
TEST(CorrectionTables, AnOlderProjectFileGainsThemAndKeepsItsData) {
    // With false the folder comes without the project's tables; otherwise the plain CREATE TABLE
    // below would fail because the table already exists.
    test_support::TempProgramFolder folder(false);
    {
        sql::Database db = test_support::session().connect();
        db.exec(
            "CREATE TABLE daily_reports (id INTEGER PRIMARY KEY AUTOINCREMENT, report_date "
            "TEXT NOT NULL, area TEXT, main TEXT NOT NULL, submain1 TEXT NOT NULL, submain2 "
            "TEXT NOT NULL, description1 TEXT NOT NULL, description2 TEXT, unit TEXT NOT NULL, "
            "quantity REAL NOT NULL, contract_no TEXT NOT NULL, user_id TEXT NOT NULL, "
            "register_time TEXT NOT NULL, remark TEXT)");
        // The first row of a new table gets id 1, and its user is "2". The delete further down
        // relies on both, since USER may only delete a row of its own.
        db.exec(
            "INSERT INTO daily_reports (report_date, area, main, submain1, submain2, "
            "description1, unit, quantity, contract_no, user_id, register_time) VALUES "
            "('2020-01-01', 'A', 'M', 'S1', 'S2', 'D', 'm', 5, 'C', '2', 't')");
    }
    // Runs on a file that already has daily_reports, so it must add what is lacking and leave the
    // existing table and its row alone.
    test_support::session().project().create_tables();
    test_support::session().project().create_users_table();
    EXPECT_EQ(count("daily_reports"), 1);
    EXPECT_EQ(count("report_history"), 0);
    EXPECT_EQ(count("period_locks"), 0);
    // Shows that the added history table works with a row older than itself.
    ASSERT_EQ(test_support::session().corrections().delete_report(USER, 1).outcome, Outcome::done);
    // Creating the tables again must not empty them: the entry written by the delete is still
    // counted afterwards.
    test_support::session().project().create_tables();
    EXPECT_EQ(count("report_history"), 1);
}
