// Rules decided by the store inside the transaction that writes, on both
// backends: saving a new report, closing and reopening periods, and minutes
// numbers, each also with several connections at once.

#include "store/corrections.hpp"
#include "store/database.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace database;
using test_support::Backend;

namespace {

const Actor USER{2, 1};
const Actor ADMIN{1, 2};

ReportRecord record(const std::string& date, const std::string& area, double quantity,
                    const std::string& user_id, const std::string& description = "Excavation") {
    ReportRecord r;
    r.report_date = date;
    r.area = area;
    r.main = "M";
    r.submain1 = "S1";
    r.submain2 = "S2";
    r.description1 = description;
    r.unit = "m3";
    r.quantity = quantity;
    r.contract_no = "C";
    r.user_id = user_id;
    return r;
}

std::int64_t count(const std::string& statement) {
    sql::Database db = get_connection();
    sql::Statement st(db, statement);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

std::int64_t reports() { return count("SELECT COUNT(*) FROM daily_reports"); }

// Runs `work(i)` on `n` threads released at one moment; each thread has its
// own connections.
template <class Work>
void at_once(int n, Work work) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < n) {
                std::this_thread::yield();
            }
            work(i);
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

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
    ASSERT_TRUE(add_user("ali", "secret", "Ali Rezaei", 1).success);
    const std::string ali = std::to_string(find_user("ali")->id);
    ASSERT_EQ(save_new_report(USER, record("2024-03-10", "A", 2, ali)).outcome, Outcome::done);

    // A second report of that date, area and work is asked about, naming the first.
    NewReportResult r = save_new_report(ADMIN, record("2024-03-10", "A", 3, "1"));
    ASSERT_EQ(r.outcome, Outcome::confirm);
    EXPECT_EQ(r.question, NewReportQuestion::duplicate);
    ASSERT_TRUE(r.duplicate);
    EXPECT_DOUBLE_EQ(r.duplicate->quantity, 2);
    EXPECT_EQ(r.duplicate_saved_by, "Ali Rezaei (ali)");
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(save_new_report(ADMIN, record("2024-03-10", "A", 3, "1"), {false, true}).outcome,
              Outcome::done);
    EXPECT_EQ(reports(), 2);

    // Inside a closed period: level 1 is refused, level 2 asked first.
    ASSERT_EQ(lock_period(ADMIN, std::string("B"), "2024-03-31").outcome, Outcome::done);
    r = save_new_report(USER, record("2024-03-11", "B", 1, "2"), {true, true});
    EXPECT_EQ(r.outcome, Outcome::refused);
    EXPECT_NE(r.message.find("بسته"), std::string::npos) << r.message;
    r = save_new_report(ADMIN, record("2024-03-11", "B", 1, "1"));
    EXPECT_EQ(r.outcome, Outcome::confirm);
    EXPECT_EQ(r.question, NewReportQuestion::closed_period);
    EXPECT_EQ(reports(), 2);
    EXPECT_EQ(save_new_report(ADMIN, record("2024-03-11", "B", 1, "1"), {true, false}).outcome,
              Outcome::done);
    EXPECT_EQ(reports(), 3);
}

// The duplicate question is open on one desktop while another closes the
// period: the answer yes is decided again and the period counts.
TEST_P(StoreRules, AnAnswerGivenAfterThePeriodWasClosedMeanwhileIsDecidedAgain) {
    ASSERT_EQ(save_new_report(USER, record("2024-03-10", "A", 2, "2")).outcome, Outcome::done);
    ASSERT_EQ(save_new_report(USER, record("2024-03-10", "A", 2, "2")).question,
              NewReportQuestion::duplicate);
    ASSERT_EQ(lock_period(ADMIN, std::nullopt, "2024-03-31").outcome, Outcome::done);
    EXPECT_EQ(save_new_report(USER, record("2024-03-10", "A", 2, "2"), {false, true}).outcome,
              Outcome::refused);
    const NewReportResult r = save_new_report(ADMIN, record("2024-03-10", "A", 2, "1"),
                                              {false, true});
    EXPECT_EQ(r.outcome, Outcome::confirm);
    EXPECT_EQ(r.question, NewReportQuestion::closed_period);
    EXPECT_EQ(reports(), 1);
}

// A save that starts while another connection is closing the period waits
// for the closing and then counts it: the check runs in the writing
// transaction, never on rows read before.
TEST_P(StoreRules, ASaveRacingAClosureSeesTheClosure) {
    sql::Database closer = get_connection();
    auto tx = std::make_unique<sql::Transaction>(closer, sql::TransactionBehavior::IMMEDIATE);
    tx->lock_table_for_writing("period_locks");
    closer.exec("INSERT INTO period_locks (area, through_date, locked_by, locked_at) "
                "VALUES ('A', '2024-03-31', '1', 't')");
    std::atomic<bool> finished{false};
    NewReportResult result;
    std::thread saver([&] {
        result = save_new_report(USER, record("2024-03-10", "A", 2, "2"));
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(finished.load()) << "the save did not wait for the closing transaction";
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
    at_once(4, [&](int) {
        const NewReportResult r = save_new_report(USER, record("2024-03-10", "A", 2, "2"));
        (r.outcome == Outcome::done ? saved : asked)++;
    });
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(asked.load(), 3);
    EXPECT_EQ(reports(), 1);
}

// --- closing and reopening periods ---------------------------------------

TEST_P(StoreRules, ParallelClosingsRecordOneClosureAndParallelReopeningsRemoveItOnce) {
    for (const std::optional<std::string>& area :
         {std::optional<std::string>("A"), std::optional<std::string>()}) {
        std::atomic<int> done{0};
        std::vector<std::string> messages(4);
        at_once(4, [&](int i) {
            const ChangeResult r = lock_period(ADMIN, area, "2024-03-31");
            messages[static_cast<size_t>(i)] = r.message;
            if (r.outcome == Outcome::done) {
                ++done;
            } else {
                EXPECT_NE(r.message.find("قبلاً بسته شده است"), std::string::npos) << r.message;
            }
        });
        EXPECT_EQ(done.load(), 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM period_locks"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM report_history WHERE action = 'lock'"), 2);

    std::atomic<int> reopened{0};
    at_once(4, [&](int) {
        const ChangeResult r = unlock_period(ADMIN, std::string("A"), "2024-03-31");
        if (r.outcome == Outcome::done) {
            ++reopened;
        } else {
            EXPECT_EQ(r.outcome, Outcome::not_found);
            EXPECT_FALSE(r.message.empty());
        }
    });
    EXPECT_EQ(reopened.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM period_locks"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM report_history WHERE action = 'unlock'"), 1);
    ASSERT_EQ(get_period_locks().size(), 1u);
    EXPECT_FALSE(get_period_locks()[0].area);
}

// --- minutes numbers -------------------------------------------------------

namespace {

MinutesCoverage coverage(const std::string& area, const std::string& end = "2024-03-31") {
    return {area, "2024-02-29", "2024-03-01", end, "2024-04-01"};
}

MeetingHeader header(const std::string& area, const std::string& number = {}) {
    return {number, area, "1403-01-13", "1402-12-10", "0", "ali"};
}

}  // namespace

TEST_P(StoreRules, TheSameMinutesKeepTheirNumberAndAGivenBackNumberLeavesNoGap) {
    const MinutesClaim first = claim_meeting_number(header("A"), coverage("A"));
    EXPECT_EQ(first.outcome, ClaimOutcome::claimed);
    EXPECT_EQ(first.meeting_number, "001");
    // The other format of the same minutes: the number recorded for them.
    const MinutesClaim again = claim_meeting_number(header("A"), coverage("A"));
    EXPECT_EQ(again.outcome, ClaimOutcome::recorded_before);
    EXPECT_EQ(again.meeting_number, "001");
    EXPECT_EQ(claim_meeting_number(header("A", "001"), coverage("A")).outcome,
              ClaimOutcome::recorded_before);
    // Other minutes: another period, or a number held by other minutes.
    EXPECT_EQ(claim_meeting_number(header("A", "001"), coverage("A", "2024-03-30")).outcome,
              ClaimOutcome::taken);
    const MinutesClaim other = claim_meeting_number(header("A"), coverage("A", "2024-03-30"));
    EXPECT_EQ(other.outcome, ClaimOutcome::claimed);
    EXPECT_EQ(other.meeting_number, "002");
    // A document that could not be written gives its number back.
    give_back_meeting_number(other.meeting_number);
    EXPECT_FALSE(is_meeting_number_recorded("002"));
    EXPECT_EQ(claim_meeting_number(header("B"), coverage("B")).meeting_number, "002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM meeting_reports"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM minutes_coverage"), 2);
}

TEST_P(StoreRules, ConcurrentClaimsGiveOneNumberPerMinutes) {
    std::vector<MinutesClaim> same(4);
    at_once(4, [&](int i) {
        same[static_cast<size_t>(i)] = claim_meeting_number(header("A"), coverage("A"));
    });
    int claimed = 0;
    for (const MinutesClaim& c : same) {
        EXPECT_EQ(c.meeting_number, "001");
        claimed += c.outcome == ClaimOutcome::claimed ? 1 : 0;
    }
    EXPECT_EQ(claimed, 1);

    std::vector<MinutesClaim> different(4);
    at_once(4, [&](int i) {
        const std::string area = "area " + std::to_string(i);
        different[static_cast<size_t>(i)] = claim_meeting_number(header(area), coverage(area));
    });
    std::set<std::string> numbers;
    for (const MinutesClaim& c : different) {
        EXPECT_EQ(c.outcome, ClaimOutcome::claimed);
        numbers.insert(c.meeting_number);
    }
    EXPECT_EQ(numbers, (std::set<std::string>{"002", "003", "004", "005"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM meeting_reports"), 5);
}
