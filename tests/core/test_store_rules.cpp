// Rules decided by the store inside the transaction that writes, on both
// backends: saving a new report, closing and reopening periods, minutes
// numbers and the project's particulars, each also with several connections
// at once.

#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/progress_queries.hpp"
#include "store/project_info.hpp"
#include "store/report_stream.hpp"
#include "support/test_support.hpp"
#include "app/wording/outcome_wording.hpp"

#include <QDate>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace database;
using test_support::Backend;

namespace {

// The second value is the level the store's rules go by: 1 is refused where 2 is asked. The report
// and period tests pass these actors without first adding accounts for them; the test of the
// particulars has to use real ones.
const Actor USER{2, 1};
const Actor ADMIN{1, 2};

using test_support::report_record;

using test_support::single_number;

// Counts the stored rows directly, so a test can show that a refusal or an open question wrote
// nothing, whatever the returned outcome says.
std::int64_t reports() { return single_number("SELECT COUNT(*) FROM daily_reports"); }

// Runs `work(i)` on `n` threads released at one moment; each thread has its
// own connections.
template <class Work>
void at_once(int n, Work work) {
    // Each thread counts itself in and then spins until all n have arrived. Without this gate the
    // first thread could finish before the last one starts, and the calls would not overlap.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before this function
        // returns.
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < n) {
                std::this_thread::yield();
            }
            work(i);
        });
    }
    // After the joins, everything the workers wrote can be read by the caller without further
    // locking.
    for (std::thread& t : threads) {
        t.join();
    }
}

// Holds a temporary program folder for the length of one test. The tests never name it; they reach
// the store through test_support::session().
class StoreRules : public ::testing::TestWithParam<Backend> {
protected:
    test_support::TempProgramFolder folder{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreRules,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

}  // namespace

// --- saving a new report ---------------------------------------------------

TEST_P(StoreRules, ANewReportPassesTheClosedPeriodAndDuplicateQuestionsInTheStore) {
    ASSERT_TRUE(
        test_support::session().accounts().add_user("ali", "secret", "Ali Rezaei", 1).success);
    // A report stores its author as the account's id in text form. The duplicate question later
    // turns that id into the readable "Ali Rezaei (ali)".
    const std::string ali = std::to_string(test_support::session().accounts().find_user("ali")->id);
    ASSERT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(USER, report_record("2024-03-10", "A", 2, ali))
                  .outcome,
              Outcome::done);

    // A second report of that date, area and work is asked about, naming the first.
    NewReportResult r = test_support::session().corrections().save_new_report(
        ADMIN, report_record("2024-03-10", "A", 3, "1"));
    ASSERT_EQ(r.outcome, Outcome::confirm);
    EXPECT_EQ(r.question, NewReportQuestion::duplicate);
    ASSERT_TRUE(r.duplicate);
    // The quantity is 2, that of the stored report, and not the 3 being offered now, so the person
    // asked can compare the two.
    EXPECT_DOUBLE_EQ(r.duplicate->quantity, 2);
    EXPECT_EQ(r.duplicate_saved_by, "Ali Rezaei (ali)");
    EXPECT_EQ(reports(), 1);
    // The answers are positional: the first accepts a closed period, the second a duplicate. Here
    // only the duplicate is accepted, and the second report is stored.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(ADMIN, report_record("2024-03-10", "A", 3, "1"), {false, true})
                  .outcome,
              Outcome::done);
    EXPECT_EQ(reports(), 2);

    // Inside a closed period: level 1 is refused, level 2 asked first.
    ASSERT_EQ(test_support::session()
                  .closures()
                  .lock_period(ADMIN, std::string("B"), "2024-03-31")
                  .outcome,
              Outcome::done);
    // Both answers are yes and the save is still refused. At level 1 a closed period is not a
    // question, so no answer can open it.
    r = test_support::session().corrections().save_new_report(
        USER, report_record("2024-03-11", "B", 1, "2"), {true, true});
    EXPECT_EQ(r.outcome, Outcome::refused);
    EXPECT_NE(wording::sentence(r.notice).find("بسته"), std::string::npos)
        << wording::sentence(r.notice);
    r = test_support::session().corrections().save_new_report(
        ADMIN, report_record("2024-03-11", "B", 1, "1"));
    EXPECT_EQ(r.outcome, Outcome::confirm);
    EXPECT_EQ(r.question, NewReportQuestion::closed_period);
    // A question leaves the store as it was. The caller has to send the whole report again
    // together with the answer.
    EXPECT_EQ(reports(), 2);
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(ADMIN, report_record("2024-03-11", "B", 1, "1"), {true, false})
                  .outcome,
              Outcome::done);
    EXPECT_EQ(reports(), 3);
}

// An area typed on another keyboard, with other digits or spacing, is the
// stored area: adding it is refused with the stored name, and so is a new
// report or a changed report under it. Letter case still makes two names.
TEST_P(StoreRules, AnAreaThatReadsAsAStoredAreaIsRefusedWithTheStoredName) {
    ASSERT_TRUE(test_support::session().areas().add_area("ناحیه الف").success);
    ASSERT_TRUE(test_support::session().areas().add_area("ناحیه ۱۲").success);
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The six spellings differ from the stored name by an Arabic yeh, a zero-width non-joiner, a
    // doubled space, a missing space, ASCII digits and Arabic-Indic digits. Each must lead back to
    // the one stored spelling.
    for (const Case& c : {Case{"ناحيه الف", "ناحیه الف"}, Case{"ناحیه\u200cالف", "ناحیه الف"},
                          Case{"ناحیه  الف", "ناحیه الف"}, Case{"ناحیهالف", "ناحیه الف"},
                          Case{"ناحیه 12", "ناحیه ۱۲"}, Case{"ناحیه ١٢", "ناحیه ۱۲"}}) {
        const AddResult r = test_support::session().areas().add_area(c.typed);
        EXPECT_FALSE(r.success) << c.typed;
        EXPECT_EQ(r.notice.stored_name, c.stored) << c.typed;
        EXPECT_NE(wording::sentence(r.notice).find(c.stored), std::string::npos)
            << wording::sentence(r.notice);
    }
    // The identical name is refused too, but the stored name stays empty in the notice, since
    // there is no different spelling to point out.
    const AddResult same = test_support::session().areas().add_area("ناحیه الف");
    EXPECT_FALSE(same.success);
    EXPECT_TRUE(same.notice.stored_name.empty());
    EXPECT_TRUE(test_support::session().areas().add_area("North").success);
    EXPECT_TRUE(test_support::session().areas().add_area("north").success);
    // Two areas from the start plus North and north make four, so none of the refused spellings
    // was added.
    EXPECT_EQ(test_support::session().areas().get_all_areas().size(), 4u);

    const NewReportResult lookalike = test_support::session().corrections().save_new_report(
        USER, report_record("2024-03-10", "ناحيه الف", 2, "2"));
    EXPECT_EQ(lookalike.outcome, Outcome::refused);
    EXPECT_NE(wording::sentence(lookalike.notice).find("ناحیه الف"), std::string::npos)
        << wording::sentence(lookalike.notice);
    const NewReportResult saved = test_support::session().corrections().save_new_report(
        USER, report_record("2024-03-10", "ناحیه الف", 2, "2"));
    ASSERT_EQ(saved.outcome, Outcome::done);
    // Only the digits of the area differ from the stored name. A change is judged by the same
    // comparison as a new report, and it passes below once the area is written exactly as stored.
    ReportRecord moved = report_record("2024-03-10", "ناحیه 12", 2, "2");
    EXPECT_EQ(
        test_support::session().corrections().update_report(USER, saved.report_id, moved).outcome,
        Outcome::refused);
    moved.area = "ناحیه ۱۲";
    EXPECT_EQ(
        test_support::session().corrections().update_report(USER, saved.report_id, moved).outcome,
        Outcome::done);
    EXPECT_EQ(reports(), 1);
}

// A date after today: refused for level 1, asked of level 2. A quantity far
// above the item's median: asked. Above the stored bound: refused, so no
// document ever holds an infinite sum. Saving and changing judge alike.
TEST_P(StoreRules, FutureDatesUnusualQuantitiesAndTheBoundAreDecidedInTheStore) {
    // The rule is relative to the current day, so the dates come from the clock and not from
    // literals. They are ISO text, the form in which reports are dated here.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::string tomorrow =
        QDate::currentDate().addDays(1).toString(Qt::ISODate).toStdString();
    NewReportResult r = test_support::session().corrections().save_new_report(
        USER, report_record(tomorrow, "A", 2, "2"));
    EXPECT_EQ(r.outcome, Outcome::refused);
    EXPECT_NE(wording::sentence(r.notice).find("بعد از امروز"), std::string::npos)
        << wording::sentence(r.notice);
    r = test_support::session().corrections().save_new_report(ADMIN,
                                                              report_record(tomorrow, "A", 2, "1"));
    EXPECT_EQ(r.outcome, Outcome::confirm);
    EXPECT_EQ(r.question, NewReportQuestion::future_date);
    EXPECT_EQ(reports(), 0);
    // The answer is set by name and the others stay as they were, which shows that accepting the
    // future date alone is enough for this save.
    NewReportAnswers future;
    future.future_date = true;
    ASSERT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(ADMIN, report_record(tomorrow, "A", 2, "1"), future)
                  .outcome,
              Outcome::done);
    // A report dated today passes at level 1 without a question: the limit is after today, not
    // from today on.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(USER, report_record(today, "B", 2, "2"))
                  .outcome,
              Outcome::done);

    // Five reports make a usual quantity (their median, 2); 100 times it passes.
    for (const double q : {1.0, 2.0, 3.0}) {
        // Each quantity also picks the day, 1 to 3 March. The dates differ, so the duplicate
        // question does not get in the way.
        ASSERT_EQ(test_support::session()
                      .corrections()
                      .save_new_report(
                          USER, report_record("2024-03-0" + std::to_string(int(q)), "A", q, "2"))
                      .outcome,
                  Outcome::done);
    }
    // The five quantities so far are 1, 2, 2, 2 and 3, counting the ones dated tomorrow and today.
    // Their median is 2, and 200 is exactly 100 times that, which is still allowed.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(USER, report_record("2024-03-09", "A", 200, "2"))
                  .outcome,
              Outcome::done);
    // With 200 stored, the median of the six reports is still 2, so the limit stays at 200 and 201
    // is the first whole quantity to be asked about. A mean would have been pulled far upwards by
    // the 200.
    r = test_support::session().corrections().save_new_report(
        USER, report_record("2024-03-10", "A", 201, "2"));
    EXPECT_EQ(r.outcome, Outcome::confirm);
    EXPECT_EQ(r.question, NewReportQuestion::unusual_quantity);
    EXPECT_NE(wording::sentence(r.notice).find("201"), std::string::npos)
        << wording::sentence(r.notice);
    NewReportAnswers unusual;
    unusual.unusual_quantity = true;
    const NewReportResult big = test_support::session().corrections().save_new_report(
        USER, report_record("2024-03-10", "A", 201, "2"), unusual);
    ASSERT_EQ(big.outcome, Outcome::done);

    // Every question is answered yes in advance, so a refusal here cannot be an open question. 1e9
    // + 1 is just above the bound; the other two are a huge finite value and infinity.
    for (const double q : {1e9 + 1, 1e308, std::numeric_limits<double>::infinity()}) {
        r = test_support::session().corrections().save_new_report(
            ADMIN, report_record("2024-03-11", "A", q, "1"), {true, true, true, true});
        EXPECT_EQ(r.outcome, Outcome::refused) << q;
    }
    // Taken before the changes below and compared at the end, because changing a report must not
    // add or remove a row.
    const std::int64_t stored = reports();

    // Changing a report: the same rules, with the question named.
    ReportRecord moved = report_record(tomorrow, "A", 201, "2");
    ChangeResult c =
        test_support::session().corrections().update_report(USER, big.report_id, moved);
    EXPECT_EQ(c.outcome, Outcome::refused);
    c = test_support::session().corrections().update_report(ADMIN, big.report_id, moved);
    EXPECT_EQ(c.outcome, Outcome::confirm);
    EXPECT_EQ(c.question, NewReportQuestion::future_date);
    // Accepting the date is enough here. The test expects no new question about the quantity of
    // 201, which the change leaves as it was, nor about the other report already stored for
    // tomorrow in area A.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .update_report(ADMIN, big.report_id, moved, future)
                  .outcome,
              Outcome::done);
    moved.quantity = 1e308;
    EXPECT_EQ(
        test_support::session()
            .corrections()
            .update_report(ADMIN, big.report_id, moved, NewReportAnswers{true, true, true, true})
            .outcome,
        Outcome::refused);
    moved.quantity = 5000;
    // The new quantity of 5,000 is far above the limit of 200, so the unusual quantity is asked
    // about. The future date is already answered and does not come up again.
    c = test_support::session().corrections().update_report(ADMIN, big.report_id, moved, future);
    EXPECT_EQ(c.question, NewReportQuestion::unusual_quantity);
    EXPECT_EQ(c.outcome, Outcome::confirm);
    // The stored quantity is still 201: neither the refused 1e308 nor the unanswered 5,000 was
    // written.
    EXPECT_EQ(test_support::session().corrections().get_report(big.report_id)->quantity, 201);
    EXPECT_EQ(reports(), stored);
}

// A closure covers its last day: a report dated on it is inside the closed
// period, one dated the day after is not.
TEST_P(StoreRules, AClosedPeriodIncludesItsThroughDate) {
    ASSERT_EQ(test_support::session()
                  .closures()
                  .lock_period(ADMIN, std::string("B"), "2024-03-31")
                  .outcome,
              Outcome::done);
    // The two dates around 31 March test the edge of the period, and area C on the last day itself
    // shows that closing B leaves other areas open.
    const struct {
        const char* date;
        const char* area;
        bool closed;
    } cases[] = {{"2024-03-30", "B", true},
                 {"2024-03-31", "B", true},
                 {"2024-04-01", "B", false},
                 {"2024-03-31", "C", false}};
    for (const auto& c : cases) {
        const NewReportResult r = test_support::session().corrections().save_new_report(
            USER, report_record(c.date, c.area, 1, "2"));
        EXPECT_EQ(r.outcome, c.closed ? Outcome::refused : Outcome::done) << c.date << c.area;
        const NewReportResult asked = test_support::session().corrections().save_new_report(
            ADMIN, report_record(c.date, c.area, 1, "1"));
        // In the open cases the user's report was stored a moment ago, so the administrator is
        // asked about the duplicate instead. The check is therefore on which question is put, not
        // on whether one is.
        EXPECT_EQ(asked.question == NewReportQuestion::closed_period, c.closed) << c.date << c.area;
    }
}

// The duplicate question is open on one desktop while another closes the
// period: the answer yes is decided again and the period counts.
TEST_P(StoreRules, AnAnswerGivenAfterThePeriodWasClosedMeanwhileIsDecidedAgain) {
    ASSERT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(USER, report_record("2024-03-10", "A", 2, "2"))
                  .outcome,
              Outcome::done);
    ASSERT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(USER, report_record("2024-03-10", "A", 2, "2"))
                  .question,
              NewReportQuestion::duplicate);
    // A closure without an area covers the whole project, so it applies to area A as well.
    ASSERT_EQ(
        test_support::session().closures().lock_period(ADMIN, std::nullopt, "2024-03-31").outcome,
        Outcome::done);
    // The yes belongs to the duplicate question only. The closure is found when the save is
    // decided again, and at level 1 it refuses.
    EXPECT_EQ(test_support::session()
                  .corrections()
                  .save_new_report(USER, report_record("2024-03-10", "A", 2, "2"), {false, true})
                  .outcome,
              Outcome::refused);
    const NewReportResult r = test_support::session().corrections().save_new_report(
        ADMIN, report_record("2024-03-10", "A", 2, "1"), {false, true});
    EXPECT_EQ(r.outcome, Outcome::confirm);
    // At level 2 the same situation becomes a new question. An answer to one question never stands
    // in for another, so the closed period has to be accepted by itself.
    EXPECT_EQ(r.question, NewReportQuestion::closed_period);
    EXPECT_EQ(reports(), 1);
}

// A save that starts while another connection is closing the period waits
// for the closing and then counts it: the check runs in the writing
// transaction, never on rows read before.
TEST_P(StoreRules, ASaveRacingAClosureSeesTheClosure) {
    sql::Database closer = test_support::session().connect();
    // The closing side takes its write lock before the other thread starts. IMMEDIATE does this at
    // the beginning of a SQLite transaction, and the table lock on period_locks holds back a save
    // that locks the same table on PostgreSQL.
    auto tx = std::make_unique<sql::Transaction>(closer, sql::TransactionBehavior::IMMEDIATE);
    tx->lock_table_for_writing("period_locks");
    // The row is written but not committed, so other connections cannot see it yet. A save that
    // looked at the closures without waiting would find none and go through.
    closer.exec(
        "INSERT INTO period_locks (area, through_date, locked_by, locked_at) "
        "VALUES ('A', '2024-03-31', '1', 't')");
    // The flag is atomic because it is read while the thread runs. The result is a plain value and
    // is read only after the join.
    std::atomic<bool> finished{false};
    NewReportResult result;
    std::thread saver([&] {
        result = test_support::session().corrections().save_new_report(
            USER, report_record("2024-03-10", "A", 2, "2"));
        finished = true;
    });
    // The pause gives the save time to reach the lock. If it did not wait for the closing, it
    // would normally be finished by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(finished.load()) << "the save did not wait for the closing transaction";
    // The commit has to come before the join: the saver waits for this transaction, and joining
    // first would leave the two waiting for each other.
    tx->commit();
    saver.join();
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_EQ(reports(), 0);
}

// Many desktops save the same report at once: one is saved, the others are
// asked about the duplicate.
TEST_P(StoreRules, ConcurrentSavesOfOneReportAskAllButOne) {
    std::atomic<int> saved{0};
    std::atomic<int> asked{0};
    // Four identical saves start together. If the duplicate check ran before the writing
    // transaction, several of them could find no earlier report and all be stored.
    at_once(4, [&](int) {
        const NewReportResult r = test_support::session().corrections().save_new_report(
            USER, report_record("2024-03-10", "A", 2, "2"));
        (r.outcome == Outcome::done ? saved : asked)++;
    });
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(asked.load(), 3);
    EXPECT_EQ(reports(), 1);
}

// --- closing and reopening periods ---------------------------------------

TEST_P(StoreRules, ParallelClosingsRecordOneClosureAndParallelReopeningsRemoveItOnce) {
    // The first round closes area A and the second the whole project through the same date. These
    // are two separate closures, so the second round still has exactly one winner.
    for (const std::optional<std::string>& area :
         {std::optional<std::string>("A"), std::optional<std::string>()}) {
        std::atomic<int> done{0};
        std::vector<std::string> messages(4);
        at_once(4, [&](int i) {
            const ChangeResult r =
                test_support::session().closures().lock_period(ADMIN, area, "2024-03-31");
            messages[static_cast<size_t>(i)] = wording::sentence(r.notice);
            if (r.outcome == Outcome::done) {
                ++done;
            } else {
                EXPECT_NE(wording::sentence(r.notice).find("قبلاً بسته شده است"), std::string::npos)
                    << wording::sentence(r.notice);
            }
        });
        EXPECT_EQ(done.load(), 1);
    }
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM period_locks"), 2);
    // The history gets an entry only from the call that closed the period. Eight calls leave two
    // entries, one for each round.
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM report_history WHERE action = 'lock'"), 2);

    std::atomic<int> reopened{0};
    // Only one call can remove the closure. The others find it gone and report not_found with a
    // sentence for the user, without adding an unlock entry to the history.
    at_once(4, [&](int) {
        const ChangeResult r =
            test_support::session().closures().unlock_period(ADMIN, std::string("A"), "2024-03-31");
        if (r.outcome == Outcome::done) {
            ++reopened;
        } else {
            EXPECT_EQ(r.outcome, Outcome::not_found);
            EXPECT_FALSE(wording::sentence(r.notice).empty());
        }
    });
    EXPECT_EQ(reopened.load(), 1);
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM period_locks"), 1);
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM report_history WHERE action = 'unlock'"), 1);
    ASSERT_EQ(test_support::session().closures().get_period_locks().size(), 1u);
    // The closure left over is the one without an area: reopening A does not touch the closure of
    // the whole project, even with the same date.
    EXPECT_FALSE(test_support::session().closures().get_period_locks()[0].area);
}

// --- minutes numbers -------------------------------------------------------

namespace {

// Two calls with the same area and end describe the same minutes. Changing either of them makes
// different minutes, which need a number of their own.
MinutesCoverage coverage(const std::string& area, const std::string& end = "2024-03-31") {
    return {area, "2024-02-29", "2024-03-01", end, "2024-04-01"};
}

// A user (level 1): one who may record minutes.
constexpr Actor WRITER{7, 1};

// Leaving the number out lets the store give the next free one; passing one asks for exactly that
// number.
MinutesHeader header(const std::string& area, const std::string& number = {}) {
    return {number, area, "1403-01-13", "1402-12-10", "0", "ali"};
}

}  // namespace

TEST_P(StoreRules, TheSameMinutesKeepTheirNumberAndAGivenBackNumberLeavesNoGap) {
    // The first number given in a new project is 001, filled with zeros to three digits.
    const MinutesClaim first =
        test_support::session().minutes().claim_meeting_number(WRITER, header("A"), coverage("A"));
    EXPECT_EQ(first.outcome, ClaimOutcome::claimed);
    EXPECT_EQ(first.meeting_number, "001");
    // The other format of the same minutes: the number recorded for them.
    const MinutesClaim again =
        test_support::session().minutes().claim_meeting_number(WRITER, header("A"), coverage("A"));
    EXPECT_EQ(again.outcome, ClaimOutcome::recorded_before);
    EXPECT_EQ(again.meeting_number, "001");
    // Asking by name for the number these minutes already hold is no conflict; it is answered like
    // a repeated claim.
    EXPECT_EQ(test_support::session()
                  .minutes()
                  .claim_meeting_number(WRITER, header("A", "001"), coverage("A"))
                  .outcome,
              ClaimOutcome::recorded_before);
    // Other minutes: another period, or a number held by other minutes.
    EXPECT_EQ(test_support::session()
                  .minutes()
                  .claim_meeting_number(WRITER, header("A", "001"), coverage("A", "2024-03-30"))
                  .outcome,
              ClaimOutcome::taken);
    // The refused claim just above used up nothing, so these other minutes get 002.
    const MinutesClaim other = test_support::session().minutes().claim_meeting_number(
        WRITER, header("A"), coverage("A", "2024-03-30"));
    EXPECT_EQ(other.outcome, ClaimOutcome::claimed);
    EXPECT_EQ(other.meeting_number, "002");
    // A document that could not be written gives its number back.
    test_support::session().minutes().give_back_meeting_number(other.meeting_number);
    // Giving the number back removes its record, so the claim for area B below gets 002 again and
    // not 003.
    EXPECT_FALSE(test_support::session().minutes().is_meeting_number_recorded("002"));
    EXPECT_EQ(test_support::session()
                  .minutes()
                  .claim_meeting_number(WRITER, header("B"), coverage("B"))
                  .meeting_number,
              "002");
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM meeting_reports"), 2);
    // The coverage goes together with the number. Had the returned minutes left theirs behind,
    // there would be three rows here for two numbers.
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM minutes_coverage"), 2);
}

// Level 0 only reads: its claim records nothing, with or without a number.
TEST_P(StoreRules, AViewerRecordsNoMinutes) {
    const database::Minutes minutes = test_support::session().minutes();
    // The claim without a number and the one that asks for 005 are both turned away, so the level
    // is decided whichever way the number is chosen.
    for (const std::string number : {"", "005"}) {
        const MinutesClaim claim =
            minutes.claim_meeting_number({9, 0}, header("A", number), coverage("A"));
        EXPECT_EQ(claim.outcome, ClaimOutcome::read_only) << number;
    }
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM meeting_reports"), 0);
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM minutes_coverage"), 0);
    // The first claim by a writer still gets 001, which shows that the viewer's attempts did not
    // move the numbering on.
    EXPECT_EQ(minutes.claim_meeting_number(WRITER, header("A"), coverage("A")).meeting_number,
              "001");
}

TEST_P(StoreRules, ConcurrentClaimsGiveOneNumberPerMinutes) {
    // The results are sized beforehand and each thread writes only its own slot, so the vector
    // needs no lock.
    std::vector<MinutesClaim> same(4);
    at_once(4, [&](int i) {
        same[static_cast<size_t>(i)] = test_support::session().minutes().claim_meeting_number(
            WRITER, header("A"), coverage("A"));
    });
    int claimed = 0;
    for (const MinutesClaim& c : same) {
        EXPECT_EQ(c.meeting_number, "001");
        claimed += c.outcome == ClaimOutcome::claimed ? 1 : 0;
    }
    // All four calls return 001, but only one of them recorded it; the others are told the number
    // recorded for the same minutes.
    EXPECT_EQ(claimed, 1);

    std::vector<MinutesClaim> different(4);
    at_once(4, [&](int i) {
        const std::string area = "area " + std::to_string(i);
        different[static_cast<size_t>(i)] = test_support::session().minutes().claim_meeting_number(
            WRITER, header(area), coverage(area));
    });
    std::set<std::string> numbers;
    for (const MinutesClaim& c : different) {
        EXPECT_EQ(c.outcome, ClaimOutcome::claimed);
        numbers.insert(c.meeting_number);
    }
    // Which area gets which number depends on the race, so only the set is compared. Four distinct
    // numbers following 001 mean that nothing was given twice and nothing skipped.
    EXPECT_EQ(numbers, (std::set<std::string>{"002", "003", "004", "005"}));
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM meeting_reports"), 5);
}

// --- queries the windows and the tool take from the store -------------------

TEST_P(StoreRules, ReportDatesAreDistinctAndNewestFirst) {
    // The dates are saved out of order and one of them twice. save_daily_report asks no questions,
    // so both reports of 10 March are stored and the single date in the result comes from the
    // query.
    for (const char* date : {"2024-03-10", "2024-03-12", "2024-03-10", "2024-01-31"}) {
        test_support::session().reports().save_daily_report(report_record(date, "A", 1, "2"));
    }
    EXPECT_EQ(test_support::session().reports().get_report_dates(),
              (std::vector<std::string>{"2024-03-12", "2024-03-10", "2024-01-31"}));
}

// 0.1 + 0.2 is 0.30000000000000004 in binary; every sum the store returns
// is rounded to six decimals, the same on both backends.
TEST_P(StoreRules, SumsAreRoundedToSixDecimals) {
    for (double q : {0.1, 0.2, 796.06}) {
        test_support::session().reports().save_daily_report(
            report_record("2024-03-10", "A", q, "2"));
    }
    // The comparisons below are exact on purpose. A sum rounded to six decimals is the same double
    // as the literal 796.36, while an unrounded one differs in its last digits.
    const double expected = 796.36;
    ASSERT_NE(0.1 + 0.2 + 796.06, expected);  // the noise the rounding removes
    // The same three reports are summed by every query below. Each one has to round for itself, so
    // a query that skipped the rounding would fail its own line.
    EXPECT_EQ(test_support::session().reports().get_total_by_description("Excavation"), expected);
    EXPECT_EQ(test_support::session().reports().get_total_by_submain2("S2").at(0).total_quantity,
              expected);
    EXPECT_EQ(test_support::session()
                  .reports()
                  .get_analytical_report("2024-03-01", "2024-03-31")
                  .at(0)
                  .total_quantity,
              expected);
    EXPECT_EQ(test_support::session()
                  .reports()
                  .get_analytical_report_summary("2024-03-01", "2024-03-31")
                  .total_quantity,
              expected);
    EXPECT_EQ(test_support::session()
                  .minutes()
                  .get_meeting_previous_values("A", "2024-03-31")
                  .at(0)
                  .total_quantity,
              expected);
    EXPECT_EQ(test_support::session()
                  .minutes()
                  .get_meeting_period_values("A", "2024-03-01", "2024-03-31")
                  .at(0)
                  .total_quantity,
              expected);
    const ProgressRow progress = test_support::session()
                                     .progress()
                                     .get_progress_rows({"2024-03-01", "2024-03-31", "", "", ""})
                                     .at(0);
    EXPECT_EQ(progress.in_range, expected);
    EXPECT_EQ(progress.daily.at(0).quantity, expected);
}

// --- the project's particulars ---------------------------------------------

ProjectInfo particulars() {
    // The project name has spaces around it and the contract number has Persian digits. The saved
    // form loses the spaces but keeps the digits as typed.
    return {" مجتمع آفتاب ",       "۱۲۳/ق",        "2023-05-01",
            "شرکت ساختمانی البرز", "رضا کریمی",    "مهندسین مشاور پارس",
            "مریم احمدی",          "سازمان عمران", "علی رضایی"};
}

TEST_P(StoreRules, ProjectParticularsAreSavedByAnAdministratorAndCopiedWithTheProject) {
    // Before anything is saved, reading the particulars gives empty fields and not an error.
    EXPECT_EQ(test_support::session().particulars().get_project_info().project_name, "");
    test_support::session().accounts().add_user("chief", "pass-word-1", "مدیر", 2);
    test_support::session().accounts().add_user("clerk", "pass-word-1", "کاربر", 1);
    // These actors carry the ids of real accounts, because saving the particulars looks the
    // account up and does not rely on the level passed in.
    const Actor chief{test_support::session().accounts().find_user("chief")->id, 2};
    const Actor clerk{test_support::session().accounts().find_user("clerk")->id, 1};

    // Refusals change nothing: a user, an account that claims level 2 but
    // is not one now, an unknown account, a date that does not exist.
    ProjectInfo bad_date = particulars();
    bad_date.contract_date = "2023-02-30";
    // Each pair has one thing wrong with it. The second uses the clerk's real id with level 2, so
    // it is refused only if the stored level is consulted.
    for (const auto& [actor, info] :
         std::vector<std::pair<Actor, ProjectInfo>>{{clerk, particulars()},
                                                    {Actor{clerk.id, 2}, particulars()},
                                                    {Actor{9999, 2}, particulars()},
                                                    {chief, bad_date}}) {
        EXPECT_EQ(test_support::session().particulars().save_project_info(actor, info).outcome,
                  Outcome::refused);
    }
    // The count is taken after all four attempts, so even a partly written set of fields would
    // show.
    EXPECT_EQ(single_number("SELECT COUNT(*) FROM project_info"), 0);

    ASSERT_EQ(test_support::session().particulars().save_project_info(chief, particulars()).outcome,
              Outcome::done);
    ProjectInfo expected = particulars();
    expected.project_name = "مجتمع آفتاب";
    // Lists the fields in a fixed order so that two records can be compared whole and a failure
    // prints the values. A field added to ProjectInfo has to be added here too, or its loss would
    // go unnoticed.
    const auto fields = [](const ProjectInfo& i) {
        return std::vector<std::string>{i.project_name,
                                        i.contract_number,
                                        i.contract_date,
                                        i.contractor,
                                        i.contractor_representative,
                                        i.consultant,
                                        i.consultant_representative,
                                        i.employer,
                                        i.employer_representative};
    };
    EXPECT_EQ(fields(test_support::session().particulars().get_project_info()), fields(expected));

    // A field emptied is empty again; the others are replaced.
    ProjectInfo changed = expected;
    // Saving replaces the whole set: an empty field clears what was stored and does not mean that
    // the old value is to be kept.
    changed.contract_date.clear();
    changed.employer = "شهرداری";
    ASSERT_EQ(test_support::session().particulars().save_project_info(chief, changed).outcome,
              Outcome::done);
    EXPECT_EQ(fields(test_support::session().particulars().get_project_info()), fields(changed));

    // A backup (or migration) carries them.
    test_support::TempDir dir;
    sql::Connection from = test_support::session().connect();
    sql::Connection to = sql::Connection::open_sqlite(dir / "copy.db", 5000);
    copy_project(from, to);
    // The copy is read with plain SQL, and the value expected is the changed employer, not the one
    // saved first.
    sql::Statement st(to, "SELECT value FROM project_info WHERE field = 'employer'");
    ASSERT_TRUE(st.executeStep());
    EXPECT_EQ(st.getColumn(0).getString(), "شهرداری");
}

// --- indexes; PostgreSQL only: a server restart ---------------------------

TEST_P(StoreRules, BothBackendsGainTheIndexesOfTheViewerAndTheDocuments) {
    // The two backends list their indexes in different catalogues, so the query differs while the
    // expected names are the same.
    const bool postgres = GetParam() == Backend::postgresql;
    const std::string names = "('daily_reports_by_time', 'daily_reports_by_area_time')";
    const std::int64_t indexes =
        postgres ? single_number(
                       "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = "
                       "current_schema() AND indexname IN " +
                       names)
                 : single_number(
                       "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                       "tbl_name = 'daily_reports' AND name IN " +
                       names);
    EXPECT_EQ(indexes, 2);
    // The other original tables keep their schema as it was.
    if (!postgres) {
        // Names beginning with sqlite_ are left out because SQLite creates those indexes itself
        // for primary keys and unique columns. What remains would be an index added on purpose,
        // and there is to be none.
        EXPECT_EQ(single_number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                "name NOT LIKE 'sqlite_%' AND tbl_name IN ('users', 'areas', "
                                "'project_items', 'meeting_reports')"),
                  0);
    }
}

namespace {

// Both paths are put in single quotes so that a space does not split them into several arguments.
// The script's normal output is dropped.
std::string pg_script(const std::string& command, const std::filesystem::path& info) {
    return "'" + std::string(DAILY_REPORT_PG_SCRIPT) + "' " + command + " '" + info.string() +
           "' >/dev/null";
}

// A PostgreSQL server of the test's own, which it may restart.
class OwnServer {
public:
    // The start command writes the info file, whose first line is the directory used as the host
    // in the URL. libpq takes a host that is a directory path as the place of a Unix socket.
    OwnServer() {
        test_support::run_command(pg_script("start", info_));
        const std::string dir = test_support::read_file(info_);
        url_ = "postgresql://postgres@/postgres?host=" + dir.substr(0, dir.find('\n'));
    }
    // Runs before the members are destroyed, so the info file that the stop command needs still
    // exists.
    ~OwnServer() { std::system(pg_script("stop", info_).c_str()); }
    void restart() { test_support::run_command(pg_script("restart", info_)); }
    const std::string& url() const { return url_; }

private:
    // Must be declared before info_, whose initial value is built from it. Members are initialised
    // in the order of their declaration.
    test_support::TempDir dir_;
    std::filesystem::path info_ = dir_ / "server";
    std::string url_;
};

}  // namespace

// Desktops keep connections open while the server restarts: an idle one is
// replaced without a word and the call goes through; a transaction that was
// open fails (its work is gone) and is not run again.
TEST(PostgresRestart, IdleConnectionsAreReplacedAndOpenTransactionsFail) {
    // The server is declared before the folder, so it is destroyed after it and is still running
    // while the folder is cleaned up.
    OwnServer server;
    test_support::TempProgramFolder folder(false);
    // The settings have to name the new server before the session is first used, since the tables
    // created next are to go there.
    folder.write_settings("DATABASE_URL=" + server.url());
    test_support::session().project().create_tables();
    test_support::session().project().create_users_table();
    ASSERT_TRUE(test_support::session().areas().add_area("A").success);
    test_support::session().reports().save_daily_report(report_record("2024-03-10", "A", 2, "2"));

    sql::Database held = test_support::session().connect();  // an open connection of a window
    std::thread other([] {
        EXPECT_EQ(test_support::session().areas().get_all_areas().size(), 1u);
    });  // another thread's idle one
    // The join ends the thread before the restart, so whatever connection it used is idle by then.
    other.join();
    sql::Database in_transaction = test_support::session().connect();
    auto tx = std::make_unique<sql::Transaction>(in_transaction);
    // The query runs inside the transaction, so by the time of the restart it has really been in
    // use on the server and there is work to lose.
    sql::Statement(in_transaction, "SELECT COUNT(*) FROM areas").executeStep();

    server.restart();

    EXPECT_EQ(test_support::session().areas().get_all_areas(),
              std::vector<std::string>{"A"});  // the pool's idle connection
    {
        // This connection was open but had no transaction, so nothing is lost by replacing it, and
        // the count goes through on the handle obtained before the restart.
        sql::Statement st(held, "SELECT COUNT(*) FROM daily_reports");
        ASSERT_TRUE(st.executeStep());
        EXPECT_EQ(st.getColumn(0).getInt64(), 1);
    }
    // Replacing the connection quietly here would run the insert outside the transaction it
    // belongs to, without the steps before it. The failure has to reach the caller instead.
    EXPECT_THROW(sql::Statement(in_transaction,
                                "INSERT INTO areas (area_name, created_at) "
                                "VALUES ('B', 't')")
                     .exec(),
                 sql::Exception);
    // Ends the transaction without a commit on a connection that is already gone; this must not
    // throw or disturb the later calls.
    tx.reset();
    // B is missing, so the failed insert was not repeated behind the caller's back.
    EXPECT_EQ(test_support::session().areas().get_all_areas(), std::vector<std::string>{"A"});

    // A streamed walk on a connection the restart broke.
    server.restart();
    // The count also guards against a walk that is started again after some rows were already
    // handed over: the one stored report must arrive exactly once.
    std::int64_t walked = 0;
    test_support::session().reports().for_each_report_in_range("2024-01-01", "2024-12-31", "",
                                                               [&](const ReportRow&) { ++walked; });
    EXPECT_EQ(walked, 1);
    // A thread that has made no call before the second restart saves a report, which together with
    // the first makes the two counted below.
    std::thread after([] {
        EXPECT_EQ(test_support::session()
                      .corrections()
                      .save_new_report(USER, report_record("2024-03-11", "A", 1, "2"))
                      .outcome,
                  Outcome::done);
    });
    after.join();
    EXPECT_EQ(reports(), 2);
}

// A walk stopped part way leaves its connection fit for the next call.
TEST_P(StoreRules, AStreamedWalkStoppedEarlyLeavesTheConnectionUsable) {
    for (int i = 0; i < 50; ++i) {
        test_support::session().reports().save_daily_report(
            report_record("2024-03-10", "A", i, "2"));
    }
    // A type of its own shows that the callback's exception itself comes out of the walk, and not
    // an error raised by the store on the way.
    struct Stop {};
    int seen = 0;
    EXPECT_THROW(
        test_support::session().reports().for_each_report_in_range("2024-01-01", "2024-12-31", "",
                                                                   [&](const ReportRow&) {
                                                                       // Stops at the third of 50 rows, so most of the
                                                                       // result is still unread on the connection when the
                                                                       // exception leaves the walk.
                                                                       if (++seen == 3) {
                                                                           throw Stop{};
                                                                       }
                                                                   }),
        Stop);
    // This query follows straight after the broken-off walk. Unread rows or an open statement left
    // behind could make it fail or return something else.
    EXPECT_EQ(reports(), 50);
    std::int64_t walked = 0;
    test_support::session().reports().for_each_report_in_range("2024-01-01", "2024-12-31", "A",
                                                               [&](const ReportRow&) { ++walked; });
    // A second walk, this time limited to area A, starts from the beginning and sees all 50 rows,
    // not the 47 that the first one left.
    EXPECT_EQ(walked, 50);
}
