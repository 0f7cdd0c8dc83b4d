// The locks of the sign-off in the store, on both backends: a submitted or
// approved day refuses every change of its diary and of its daily reports,
// a submitted minutes every change of its area's reports through its end
// and a new coverage under its number, a submitted statement a new edit;
// whoever asks and whatever a closure's answer. Draft, returned and
// reopened items are open. And the canonical content each kind signs.
// (The steps are written here directly: their rules are the flow's.)

#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/sign_off_internal.hpp"
#include "store/site_diary.hpp"
#include "store/statement_figures.hpp"
#include "store/statements.hpp"
#include "support/test_support.hpp"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace database;
using test_support::Backend;

namespace {

// The actors are bare ids with a level, and no accounts are created for them. The text "12" given
// as the writer in the tests below is ADMIN's id.
const Actor CLERK{11, 1};
const Actor ADMIN{12, 2};
// Answers yes to whatever the store may ask before it saves, so a refusal in these tests cannot
// come from a question left open.
const NewReportAnswers YES_TO_ALL{true, true, true, true};

constexpr const char* DAY = "2024-03-10";
constexpr const char* NEXT_DAY = "2024-03-11";
constexpr const char* OTHER_DAY = "2024-03-05";

// A zero byte sits between the filler and the last three characters, so a store or a hash that
// stopped at it would lose the end.
std::string image(char seed) { return std::string(2000, seed) + std::string(1, '\0') + "end"; }

// A day with an entry in every list. The fields left unset show up as empty fields in the signed
// content, and two people rows and two photos give reversed() something to turn round.
SiteDiaryDay a_day(const std::string& date) {
    SiteDiaryDay d;
    d.day.work_date = date;
    d.day.weather_morning = "صاف";
    d.day.temperature_min = 4.5;
    d.day.notes = "یادداشت";
    d.manpower = {{0, date, std::nullopt, "بنا", "پیمانکار اصلی", 5, 8},
                  {0, date, std::string("A"), "آرماتوربند", "شرکت الف", 3, 9.5}};
    d.equipment = {{0, date, std::nullopt, "لودر", 2, 6, 2, "خرابی"}};
    d.materials = {{0, date, "سیمان", "تن", 12.5, "کارخانه", ""}};
    d.events = {{0, date, "بازدید", "بازدید مشاور", 0}};
    d.photos = {{0, date, std::nullopt, "نمای شمالی", image('a'), "", ""},
                {0, date, std::nullopt, "نمای جنوبی", image('b'), "", ""}};
    return d;
}

// The same day with every list in the opposite order.
SiteDiaryDay reversed(SiteDiaryDay d) {
    // The other lists hold one entry each and read the same in both directions, so these two are
    // enough.
    std::reverse(d.manpower.begin(), d.manpower.end());
    std::reverse(d.photos.begin(), d.photos.end());
    return d;
}

// Gives each test the same recorded items on a fresh folder. Tests set an item's state with step()
// and submit(), then try writes through the store's ordinary calls and compare how they end.
class SignOffLocks : public ::testing::TestWithParam<Backend> {
protected:
    Session& session() { return folder.session(); }

    // Inserts a step as a bare row, with no password, signature or check of the flow, so the
    // caller must keep to a sensible order. All rows get the same time, so which step is the
    // latest cannot be told from `at`.
    void step(SignedKind kind, const std::string& key, const char* action, const char* party,
              std::int64_t edit = 1) {
        sql::Database db = session().connect();
        sql::Statement st(db,
                          "INSERT INTO sign_off_steps (kind, item_key, edit, action, username, "
                          "party, at) VALUES (?, ?, ?, ?, 'someone', ?, '2024-03-20 10:00:00')");
        st.bind(1, signed_kind_code(kind));
        st.bind(2, key);
        st.bind(3, edit);
        st.bind(4, action);
        st.bind(5, party);
        st.exec();
    }
    void submit(SignedKind kind, const std::string& key) {
        step(kind, key, "submit", "contractor");
    }

    // Saves a report and returns its id. The outcome is checked with an expectation because the
    // function returns a value.
    std::int64_t report(const std::string& date, const std::string& area, double quantity,
                        const Actor& by = ADMIN) {
        const NewReportResult saved = session().corrections().save_new_report(
            by, test_support::report_record(date, area, quantity, std::to_string(by.id)),
            YES_TO_ALL);
        EXPECT_EQ(saved.outcome, Outcome::done) << static_cast<int>(saved.notice.reason);
        return saved.report_id;
    }
    // Reads the report's current version at the moment of the call. Inside the write tables this
    // happens when a write runs, so a change made by an earlier row does not leave a later one
    // with an old version.
    ReportChange quantity_change(std::int64_t id, double quantity) {
        ReportChange change;
        change.version = session().corrections().get_versioned_report(id)->version;
        change.quantity = quantity;
        return change;
    }
    // Sets both the date and the area. A test that moves a report in one of them passes the
    // present value for the other.
    ReportChange move_change(std::int64_t id, const std::string& date, const std::string& area) {
        ReportChange change;
        change.version = session().corrections().get_versioned_report(id)->version;
        change.report_date = date;
        change.area = std::optional<std::string>(area);
        return change;
    }
    // Only the area and the end date vary; the previous date, the start and the meeting date are
    // the same in all claims.
    static MinutesCoverage coverage(const std::string& area, const std::string& end) {
        return {area, "2024-02-29", "2024-03-01", end, "2024-03-20"};
    }
    // An empty number leaves the choice to the store: it returns the number already recorded for
    // the same coverage, or claims a new one.
    MinutesClaim claim(const std::string& number, const MinutesCoverage& c) {
        return session().minutes().claim_meeting_number(
            ADMIN, {number, c.area, "1403/01/01", "1402/12/10", "0", "12"}, c);
    }
    // Reads what would be signed, on a connection of its own. The item is named with edit 0 and
    // the content comes back with the edit in force; an item that is not recorded gives no value.
    std::optional<signing::SignedContent> content(SignedKind kind, const std::string& key) {
        sql::Database db = session().connect();
        return sign_off_internal::read_content(db, {kind, key, 0});
    }

    // A day with its diary and a report in area A, the next day's report
    // of area A, a report elsewhere of area B, one deleted report of the day,
    // minutes 001 of area A through the next day, and statement 1.
    void SetUp() override {
        ASSERT_EQ(session().diary().save_site_day(ADMIN, a_day(DAY)).outcome, Outcome::done);
        day_report = report(DAY, "A", 2.5);
        own_report = report(DAY, "A", 3, CLERK);
        next_report = report(NEXT_DAY, "A", 4);
        other_report = report(OTHER_DAY, "B", 5);
        const std::int64_t gone = report(DAY, "B", 6);
        // Restoring goes by the history id that the deletion returns and not by the report's id,
        // so it is kept for the restore write.
        deleted = session().corrections().delete_report(ADMIN, gone).history_id;
        ASSERT_NE(deleted, 0);
        ASSERT_EQ(claim("001", coverage("A", NEXT_DAY)).outcome, ClaimOutcome::claimed);
        // With false as the last value a statement already recorded for the date is returned as it
        // is; with true it is drawn up again as a new edit.
        ASSERT_EQ(session().statements().draw_up({NEXT_DAY, "admin", std::nullopt, false}).outcome,
                  StatementOutcome::drawn);
    }

    test_support::TempProgramFolder folder{GetParam()};
    std::int64_t day_report = 0, own_report = 0, next_report = 0, other_report = 0, deleted = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, SignOffLocks,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

// A write and how it ended: the outcome and its reason.
struct Write {
    // A write is held as a function, not run when the table is built, so one table can be tried
    // against several states of the same item.
    const char* name;
    std::function<std::pair<Outcome, Reason>()> run;
};

// Fits the different result types of the store, as long as they have an outcome and a notice with
// a reason.
template <class Result>
std::pair<Outcome, Reason> ended(const Result& result) {
    return {result.outcome, result.notice.reason};
}

// Runs the writes in the order of the table. A refusal must carry the lock's own reason, since a
// refusal for something else would prove nothing about the lock. Writes that pass end with
// different reasons, so for them the outcome is enough.
void expect_all(const std::vector<Write>& writes, bool refused) {
    for (const Write& write : writes) {
        const auto [outcome, reason] = write.run();
        if (refused) {
            EXPECT_EQ(outcome, Outcome::refused) << write.name;
            EXPECT_EQ(reason, Reason::signed_record_locked) << write.name;
        } else {
            EXPECT_EQ(outcome, Outcome::done) << write.name << " " << static_cast<int>(reason);
        }
    }
}

}  // namespace

TEST_P(SignOffLocks, ASubmittedOrApprovedDayRefusesEveryChangeOfItsDiaryAndReports) {
    Corrections corrections = session().corrections();
    Diary diary = session().diary();
    // Run three times: while the day is submitted, when it is approved and after the reopen. The
    // last run carries the writes out one after another, so their order counts. The deletion of
    // day_report must follow the writes that change it, and the diary is deleted at the very end.
    const std::vector<Write> refused = {
        {"new report of the day, another area",
         [&] {
             return ended(corrections.save_new_report(
                 ADMIN, test_support::report_record(DAY, "C", 1, "12"), YES_TO_ALL));
         }},
        {"plain save",
         [&] {
             return ended(session().reports().save_daily_report(
                 test_support::report_record(DAY, "", 1, "12")));
         }},
        {"edit",
         [&] {
             ReportRecord fields = test_support::report_record(DAY, "A", 9, "12");
             return ended(corrections.update_report(ADMIN, day_report, fields, YES_TO_ALL));
         }},
        {"change",
         [&] {
             return ended(corrections.change_report(ADMIN, day_report,
                                                    quantity_change(day_report, 7), YES_TO_ALL));
         }},
        {"change of one's own",
         [&] {
             // This row is a level 1 person changing a report of their own. Unlike the
             // administrator's rows, it needs the period to be open in the final run.
             return ended(corrections.change_report(CLERK, own_report,
                                                    quantity_change(own_report, 7), YES_TO_ALL));
         }},
        {"moved onto the day",
         [&] {
             // The report lies on an open day, so only the lock on the day it is moved to can
             // refuse this.
             return ended(corrections.change_report(
                 ADMIN, other_report, move_change(other_report, DAY, "B"), YES_TO_ALL));
         }},
        {"moved off the day",
         [&] {
             // The opposite case: the new day is open and the lock on the day it leaves must
             // refuse. A check of only the new date would miss it.
             return ended(corrections.change_report(
                 ADMIN, day_report, move_change(day_report, OTHER_DAY, "A"), YES_TO_ALL));
         }},
        {"delete",
         [&] {
             return ended(corrections.delete_report(ADMIN, day_report, true));
         }},
        {"restore",
         [&] {
             // The deleted report belongs to the locked day, so bringing it back would add a line
             // to what was signed.
             return ended(corrections.restore_report(ADMIN, deleted, true));
         }},
        {"diary save",
         [&] {
             SiteDiaryDay day = a_day(DAY);
             day.day.notes = "دیگر";
             return ended(diary.save_site_day(ADMIN, day, true));
         }},
        {"diary save by level 1",
         [&] {
             // Needs a stored photo to drop. In the final run the row before has just saved the
             // day with two.
             SiteDiaryDay day = diary.get_site_day(DAY);
             day.photos.pop_back();
             return ended(diary.save_site_day(CLERK, day, true));
         }},
        {"diary delete",
         [&] {
             return ended(diary.delete_site_day(ADMIN, DAY, true));
         }},
    };
    // Run while the day is submitted, to show that the lock stops at that day's own records.
    const std::vector<Write> passing = {
        {"new report of another day",
         [&] {
             return ended(corrections.save_new_report(
                 ADMIN, test_support::report_record("2024-03-09", "C", 1, "12"), YES_TO_ALL));
         }},
        {"change of another day",
         [&] {
             return ended(corrections.change_report(ADMIN, other_report,
                                                    quantity_change(other_report, 8), YES_TO_ALL));
         }},
        {"diary of another day",
         [&] {
             return ended(diary.save_site_day(ADMIN, a_day("2024-03-09"), true));
         }},
    };

    // A closure of the day counts for nothing against the lock.
    ASSERT_EQ(session().closures().lock_period(ADMIN, std::nullopt, DAY).outcome, Outcome::done);
    submit(SignedKind::site_day, DAY);
    // Taken after the submit and compared again once both tables have run: the refused writes must
    // have left nothing behind, and the passing ones must not reach into this day.
    const std::optional<signing::SignedContent> before = content(SignedKind::site_day, DAY);
    expect_all(refused, true);
    expect_all(passing, false);
    EXPECT_EQ(content(SignedKind::site_day, DAY)->lines, before->lines);
    EXPECT_TRUE(diary.get_site_day(DAY).recorded);

    // Returned: open; approved: locked again; reopened: open (to level 1
    // too once the period is open again).
    step(SignedKind::site_day, DAY, "return", "consultant");
    // Checked with a single write and not the whole table, which would delete day_report and the
    // diary that the later steps still need.
    EXPECT_EQ(ended(corrections.change_report(ADMIN, day_report, quantity_change(day_report, 6),
                                              YES_TO_ALL)),
              std::make_pair(Outcome::done, Reason::report_edited));
    submit(SignedKind::site_day, DAY);
    step(SignedKind::site_day, DAY, "approve", "consultant");
    expect_all(refused, true);
    step(SignedKind::site_day, DAY, "reopen", "consultant");
    // The closure is lifted for the two rows of the level 1 person. The administrator's rows would
    // pass it with their answers.
    ASSERT_EQ(session().closures().unlock_period(ADMIN, std::nullopt, DAY).outcome, Outcome::done);
    expect_all(refused, false);
}

TEST_P(SignOffLocks, ASubmittedMinutesLocksItsAreasReportsThroughItsEndAndItsCoverage) {
    Corrections corrections = session().corrections();
    Minutes minutes = session().minutes();
    submit(SignedKind::minutes, "001");
    // Returns a write to be run later. It keeps the two text pointers by value; they point at
    // literals and constants, which outlive the function.
    const auto new_report = [&](const char* date, const char* area) {
        return [&corrections, date, area] {
            return ended(corrections.save_new_report(
                ADMIN, test_support::report_record(date, area, 1, "12"), YES_TO_ALL));
        };
    };
    // The lock has an upper end but no lower one. A report of 2023-01-01 lies before the previous
    // date, 2024-02-29, and is still refused, because a minutes also states the quantities from
    // before its period.
    expect_all(
        {
            {"its area, in the period", new_report("2024-03-02", "A")},
            {"its area, before the previous date", new_report("2023-01-01", "A")},
            {"its area, on the end date", new_report(NEXT_DAY, "A")},
            {"edit in the period",
             [&] {
                 return ended(corrections.change_report(
                     ADMIN, next_report, quantity_change(next_report, 9), YES_TO_ALL));
             }},
            {"another area's report moved into it",
             [&] {
                 // The date stays the same and only the area changes from B to A, so it is the new
                 // area that brings the report under the lock.
                 return ended(corrections.change_report(
                     ADMIN, other_report, move_change(other_report, OTHER_DAY, "A"), YES_TO_ALL));
             }},
            {"delete",
             [&] {
                 return ended(corrections.delete_report(ADMIN, next_report, true));
             }},
        },
        true);
    // The limits of the lock: another area on a covered day, the day right after the end, and the
    // diary, which a minutes does not hold.
    expect_all(
        {
            {"another area", new_report(NEXT_DAY, "B")},
            {"after the end", new_report("2024-03-12", "A")},
            {"the diary of a day it covers",
             [&] {
                 return ended(session().diary().save_site_day(ADMIN, a_day(NEXT_DAY), true));
             }},
        },
        false);

    // Its number takes no other coverage and no header; the same coverage
    // is what is recorded.
    const MinutesClaim other = claim("001", coverage("A", "2024-03-15"));
    EXPECT_EQ(other.outcome, ClaimOutcome::taken);
    EXPECT_EQ(other.notice.reason, Reason::signed_record_locked);
    // Asking again for what is already recorded changes nothing, so it is answered and not
    // refused. With the number left empty, the store finds 001 by its coverage.
    EXPECT_EQ(claim("001", coverage("A", NEXT_DAY)).outcome, ClaimOutcome::recorded_before);
    EXPECT_EQ(claim("", coverage("A", NEXT_DAY)).meeting_number, "001");
    // Tries to put a header of area B under the locked number. Neither this nor giving the number
    // back may succeed, and the next two checks show that the record is still there.
    EXPECT_FALSE(minutes.save_meeting_report({"001", "B", "1403/01/01", "1402/12/10", "0", "12"}));
    EXPECT_FALSE(minutes.give_back_meeting_number("001"));
    EXPECT_TRUE(minutes.is_meeting_number_recorded("001"));
    EXPECT_TRUE(content(SignedKind::minutes, "001").has_value());
    // Other minutes are recorded as ever.
    const MinutesClaim next = claim("", coverage("B", NEXT_DAY));
    // The lock is tied to the signed number and its area, so area B gets minutes of its own for
    // the same end date without a notice.
    EXPECT_EQ(next.outcome, ClaimOutcome::claimed);
    EXPECT_TRUE(next.notice.empty());

    // The consultant's approval is not the last step of a minutes, since the employer's is still
    // to come, and the lock holds in between.
    step(SignedKind::minutes, "001", "approve", "consultant");
    EXPECT_EQ(new_report("2024-03-02", "A")().second, Reason::signed_record_locked);
    step(SignedKind::minutes, "001", "reopen", "consultant");
    EXPECT_EQ(new_report("2024-03-02", "A")().first, Outcome::done);
    // Comes last because it gives up the number that the checks above rely on.
    EXPECT_TRUE(minutes.give_back_meeting_number("001"));
}

TEST_P(SignOffLocks, ASubmittedStatementIsDrawnUpAgainByNoOne) {
    Statements statements = session().statements();
    submit(SignedKind::statement, "1");
    // The last value asks for a new edit, which is what the lock forbids. The history must still
    // hold a single entry afterwards.
    const StatementResult again = statements.draw_up({NEXT_DAY, "admin", std::nullopt, true});
    EXPECT_EQ(again.outcome, StatementOutcome::refused);
    EXPECT_EQ(again.notice.reason, Reason::signed_record_locked);
    EXPECT_EQ(statements.get_history().size(), 1u);
    // The same date without asking for a new edit returns the recorded statement, and a signed one
    // may still be returned.
    EXPECT_EQ(statements.draw_up({NEXT_DAY, "admin", std::nullopt, false}).outcome,
              StatementOutcome::recorded_before);
    // A later date makes another statement, which the lock on statement 1 does not touch.
    EXPECT_EQ(statements.draw_up({"2024-03-20", "admin", std::nullopt, false}).outcome,
              StatementOutcome::drawn);

    step(SignedKind::statement, "1", "approve", "consultant");
    step(SignedKind::statement, "1", "approve", "employer");
    EXPECT_EQ(statements.draw_up({NEXT_DAY, "admin", std::nullopt, true}).notice.reason,
              Reason::signed_record_locked);
    step(SignedKind::statement, "1", "reopen", "consultant");
    EXPECT_EQ(statements.draw_up({NEXT_DAY, "admin", std::nullopt, true}).outcome,
              StatementOutcome::drawn);
}

TEST_P(SignOffLocks, ADaysContentIsItsSortedFactsWhateverTheOrderTheyWereWrittenIn) {
    const std::optional<signing::SignedContent> day = content(SignedKind::site_day, DAY);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->item, (SignedItem{SignedKind::site_day, DAY, 1}));
    // The first line names the kind and the key and stays in front, outside the sorted part. That
    // is why the checks here start at the second line.
    EXPECT_EQ(day->lines.front(), "site-day|2024-03-10");
    EXPECT_TRUE(std::is_sorted(day->lines.begin() + 1, day->lines.end()));
    const auto has = [&](const std::string& line) {
        return std::find(day->lines.begin(), day->lines.end(), line) != day->lines.end();
    };
    // A photo enters the content as the SHA-256 of its bytes, in hex. The hash is worked out here
    // on its own, over the whole string with its zero byte.
    const std::string photo_hash =
        QCryptographicHash::hash(QByteArray::fromStdString(image('a')), QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    // Values that were not set keep their place as empty fields, so a later field cannot be taken
    // for an earlier one. The last field is the day's report number, 1 for the first day recorded.
    EXPECT_TRUE(has("day|صاف||4.5||0|یادداشت|1"));
    EXPECT_TRUE(has("manpower|A|آرماتوربند|شرکت الف|3|9.5"));
    EXPECT_TRUE(has("equipment||لودر|2|6|2|خرابی"));
    EXPECT_TRUE(has("material|سیمان|تن|12.5|کارخانه|"));
    EXPECT_TRUE(has("event|بازدید|بازدید مشاور|0"));
    EXPECT_TRUE(has("photo|" + photo_hash + "|نمای شمالی"));
    // The two reports of the day differ only in quantity, and each keeps a line of its own; they
    // are not added up.
    EXPECT_TRUE(has("report|A|M|S1|S2|Excavation|2.5|m3"));
    EXPECT_TRUE(has("report|A|M|S1|S2|Excavation|3|m3"));
    EXPECT_FALSE(has("report|B|M|S1|S2|Excavation|6|m3"));  // deleted
    EXPECT_EQ(content(SignedKind::site_day, DAY)->lines, day->lines);

    // The same facts written in the other order on another day.
    const std::string other = "2024-03-20";
    ASSERT_EQ(session().diary().save_site_day(ADMIN, reversed(a_day(other))).outcome,
              Outcome::done);
    // Saved with 3 before 2.5, the opposite of SetUp, so the reports are reversed like the lists.
    report(other, "A", 3);
    report(other, "A", 2.5);
    std::vector<std::string> lines = content(SignedKind::site_day, other)->lines;
    ASSERT_EQ(lines.size(), day->lines.size());
    // Its report number is the second.
    std::replace(lines.begin(), lines.end(), std::string("day|صاف||4.5||0|یادداشت|2"),
                 std::string("day|صاف||4.5||0|یادداشت|1"));
    // The first line is left out because it holds the date, in which the two days are bound to
    // differ.
    EXPECT_TRUE(std::equal(lines.begin() + 1, lines.end(), day->lines.begin() + 1));

    // A changed quantity, a changed photo: another content.
    ASSERT_EQ(session()
                  .corrections()
                  .change_report(ADMIN, day_report, quantity_change(day_report, 2.75), YES_TO_ALL)
                  .outcome,
              Outcome::done);
    const std::optional<signing::SignedContent> changed_day = content(SignedKind::site_day, DAY);
    const std::vector<std::string> changed = changed_day->lines;
    EXPECT_NE(changed, day->lines);
    EXPECT_NE(signing::content_digest(*changed_day), signing::content_digest(*day));
    // The same content read twice gives the same digest, so the difference found above comes from
    // the changed quantity.
    EXPECT_EQ(signing::content_digest(*changed_day),
              signing::content_digest(*content(SignedKind::site_day, DAY)));
    EXPECT_NE(std::find(changed.begin(), changed.end(), "report|A|M|S1|S2|Excavation|2.75|m3"),
              changed.end());
    SiteDiaryDay stored = session().diary().get_site_day(DAY);
    // The caption stays as it was. Only the hash can make the photo's line, and with it the
    // content, different.
    stored.photos[0].image = image('c');
    ASSERT_EQ(session().diary().save_site_day(ADMIN, stored, true).outcome, Outcome::done);
    EXPECT_NE(content(SignedKind::site_day, DAY)->lines, changed);

    EXPECT_FALSE(content(SignedKind::site_day, "2024-03-09"));
}

TEST_P(SignOffLocks, TheMinutesAndTheStatementSignTheirRecordedFigures) {
    // A previous quantity, and a second row of one line in the period.
    report("2024-02-20", "A", 1.25);
    report(NEXT_DAY, "A", 0.5);
    // SetUp claimed the minutes before these two reports were saved, and they still count: the
    // content is worked out from the reports when it is read. Before the period there is 1.25,
    // within it 2.5 + 3 + 4 + 0.5 = 10, and together 11.25.
    const std::optional<signing::SignedContent> minutes = content(SignedKind::minutes, "001");
    ASSERT_TRUE(minutes);
    EXPECT_EQ(minutes->lines,
              (std::vector<std::string>{"minutes|001", "line|Excavation|m3|C|1.25|10|11.25",
                                        "minutes|001|A|2024-02-29|2024-03-01|2024-03-11"}));
    EXPECT_FALSE(content(SignedKind::minutes, "002"));

    const std::optional<signing::SignedContent> statement = content(SignedKind::statement, "1");
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->lines.front(), "statement|1");
    // The fields are the number, the edit counted from 0 and the date. After the statement is
    // drawn up again below, the same line reads 1 in the second place.
    EXPECT_NE(
        std::find(statement->lines.begin(), statement->lines.end(), "statement|1|0|2024-03-11"),
        statement->lines.end());
    EXPECT_EQ(std::count_if(statement->lines.begin(), statement->lines.end(),
                            [](const std::string& l) { return l.rfind("totals|", 0) == 0; }),
              1);
    // Its latest edit is what it is.
    ASSERT_EQ(session().statements().draw_up({NEXT_DAY, "admin", std::nullopt, true}).outcome,
              StatementOutcome::drawn);
    const std::vector<std::string> edited = content(SignedKind::statement, "1")->lines;
    EXPECT_NE(std::find(edited.begin(), edited.end(), "statement|1|1|2024-03-11"), edited.end());
    EXPECT_FALSE(content(SignedKind::statement, "2"));
    // A key that is not a number gives no content, just like the number of a statement that does
    // not exist.
    EXPECT_FALSE(content(SignedKind::statement, "one"));

    // A priced statement: its priced lines, its terms and its totals.
    ASSERT_TRUE(session()
                    .prices()
                    .import_list({"ابنیه", {{"C", "خاکبرداری", "m3", 1000, "عملیات خاکی", 2}}})
                    .imported);
    TermsChange terms;
    // The factor is read from text by the statement's own decimal reader. Together with the price
    // of 1000 above it is in place before the next statement is drawn up, so that statement is
    // priced.
    terms.coefficients = {{"بالاسری", statement::read_decimal("1.5")}};
    session().accounts().add_user("boss", "boss-password", "Boss", 2);
    const Actor boss{session().accounts().find_user("boss")->id, 2};
    ASSERT_TRUE(session().contract().set_terms(boss, terms).done);
    // The later date makes this statement number 2, the key used to read it below.
    ASSERT_EQ(session().statements().draw_up({"2024-03-20", "admin", std::nullopt, false}).outcome,
              StatementOutcome::drawn);
    const std::vector<std::string> priced = content(SignedKind::statement, "2")->lines;
    // Compares only the beginning of a line, so the checks fix the leading fields and leave the
    // rest of the line open.
    const auto starting = [&](const std::string& head) {
        return std::count_if(priced.begin(), priced.end(),
                             [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    };
    EXPECT_EQ(starting("term|"), 1);
    EXPECT_EQ(starting("line|1|C|ابنیه|عملیات خاکی|"), 1);
    // The quantity is the sum over both areas: 2.5 + 3 + 4 + 5 from SetUp and 1.25 + 0.5 from this
    // test, without the deleted 6.
    EXPECT_EQ(starting("totals|0|24375|24375"), 1);  // 16.25 * 1000 * 1.5
}

// A step being written holds every write its item's lock covers until it
// is recorded: the write waits instead of passing a check the step will
// make false.
TEST(SignOffLocksOnPostgres, AWriteWaitsForAStepBeingRecorded) {
    test_support::TempProgramFolder folder{Backend::postgresql};
    // Two connections play two desktops within one thread: this one has a step in progress, the
    // other tries to write.
    sql::Database step_writer = folder.session().connect();
    sql::Transaction step(step_writer);
    // Taken inside the open transaction, so it is held until the commit further down.
    sign_off_internal::lock_steps_for_writing(step_writer);

    sql::Database writer = folder.session().connect();
    {
        sql::Transaction write(writer);
        // Without a time limit the check would wait for a commit that comes later in this same
        // thread, and the test would hang. SET LOCAL ends with the transaction, so the second
        // check runs without the limit.
        writer.exec("SET LOCAL lock_timeout = '200ms'");
        try {
            // Expected to throw. Returning at all, with either answer, would mean that the check
            // did not wait for the step.
            sign_off_internal::report_lock(writer, DAY, "A");
            ADD_FAILURE() << "the check passed a step being written";
        } catch (const sql::Exception& e) {
            // PostgreSQL accepts no further queries in a transaction after an error. The block
            // ends here, and the second check gets a new transaction.
            EXPECT_EQ(e.code(), "55P03") << e.what();  // lock_not_available
        }
    }
    step.commit();
    sql::Transaction write(writer);
    // The first transaction took the lock but wrote no step, so once it has committed the check
    // gets through and finds nothing that locks the day.
    EXPECT_FALSE(sign_off_internal::report_lock(writer, DAY, "A"));
    write.commit();
}
