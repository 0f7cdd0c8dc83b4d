// The login's brake, on both backends: a growing wait per user name and per
// desktop after the free failures, kept in the project, the same for known
// and unknown names, forgotten after a quiet while and cleared by a login.

#include "store/database.hpp"
#include "store/login_throttle.hpp"
#include "store/session.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace database;
using namespace std::chrono_literals;
using test_support::Backend;

class LoginThrottle : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.session().accounts().add_user("admin", "secret1", "مدیر", 2).success);
    }

    // An attempt `at` after the test's start.
    LoginOutcome attempt(const std::string& name, const std::string& password,
                         LoginClock::duration at, const std::string& desktop = "D1") {
        return folder.session().accounts().log_in(name, password, desktop, start + at);
    }

    // The one number a statement answers where the brake keeps its counts.
    std::int64_t brake_number(const std::string& statement) {
        sql::Connection db = *folder.project().login_brake();
        sql::Statement st(db, statement);
        st.executeStep();
        return st.getColumn(0).getInt64();
    }

    test_support::TempProgramFolder folder{GetParam()};
    const LoginClock::time_point start = LoginClock::time_point(1'800'000'000s);
};

INSTANTIATE_TEST_SUITE_P(Backends, LoginThrottle,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

TEST(LoginWait, ThreeFreeThenDoublingFromOneSecondToTheCap) {
    const std::pair<int, std::chrono::seconds> cases[] = {{0, 0s},  {2, 0s},    {3, 1s},  {4, 2s},
                                                          {5, 4s},  {6, 8s},    {7, 16s}, {8, 30s},
                                                          {9, 30s}, {1000, 30s}};
    for (const auto& [failures, wait] : cases) {
        EXPECT_EQ(login_wait(failures, FREE_NAME_FAILURES), wait) << failures;
    }
    EXPECT_EQ(login_wait(9, FREE_DESKTOP_FAILURES), 0s);
    EXPECT_EQ(login_wait(10, FREE_DESKTOP_FAILURES), 1s);
}

// A known and an unknown name get the same answers at the same times, and
// an attempt that comes too early is neither checked nor counted.
TEST_P(LoginThrottle, NameWaitsGrowAndAreTheSameForUnknownNames) {
    for (const std::string name : {"admin", "nobody"}) {
        SCOPED_TRACE(name);
        const auto base = 0s;
        const auto desktop = "D-" + name;
        for (int i = 0; i < 2; ++i) {
            const LoginOutcome o = attempt(name, "wrong", base, desktop);
            EXPECT_TRUE(o.checked);
            EXPECT_EQ(o.wait, 0s);
        }
        LoginOutcome o = attempt(name, "wrong", base, desktop);
        EXPECT_TRUE(o.checked);
        EXPECT_EQ(o.wait, 1s);
        // Too early: even the right password is not looked at.
        o = attempt(name, "secret1", base + 400ms, desktop);
        EXPECT_FALSE(o.checked);
        EXPECT_FALSE(o.user);
        EXPECT_EQ(o.wait, 1s);  // 600 ms left, told as whole seconds
        o = attempt(name, "wrong", base + 1s, desktop);
        EXPECT_TRUE(o.checked);
        EXPECT_EQ(o.wait, 2s);  // the refused attempt did not count
        o = attempt(name, "wrong", base + 2999ms, desktop);
        EXPECT_FALSE(o.checked);
        EXPECT_EQ(o.wait, 1s);
    }
    // The wait is kept (in the project; on PostgreSQL in the desktop's
    // file), under the name as typed.
    EXPECT_EQ(
        brake_number("SELECT failures FROM login_failures WHERE kind = 'name' AND name = 'admin'"),
        4);

    // Its time come, the right password logs in and clears the count.
    LoginOutcome o = attempt("admin", "secret1", 3s, "D-admin");
    ASSERT_TRUE(o.user);
    EXPECT_EQ(o.user->username, "admin");
    EXPECT_EQ(brake_number("SELECT COUNT(*) FROM login_failures WHERE name IN "
                           "('admin', 'D-admin')"),
              0);
    o = attempt("admin", "wrong", 3s, "D-admin");
    EXPECT_EQ(o.wait, 0s);
}

TEST_P(LoginThrottle, OneDesktopTryingManyNamesWaitsOnlyThere) {
    for (int i = 0; i < FREE_DESKTOP_FAILURES; ++i) {
        const LoginOutcome o = attempt("name" + std::to_string(i), "wrong", 0s);
        EXPECT_TRUE(o.checked) << i;
        EXPECT_EQ(o.wait, i + 1 == FREE_DESKTOP_FAILURES ? 1s : 0s) << i;
    }
    // A fresh name from that desktop waits; the account from another does not.
    EXPECT_FALSE(attempt("admin", "secret1", 0s).checked);
    EXPECT_TRUE(attempt("admin", "secret1", 0s, "D2").user);
    EXPECT_TRUE(attempt("admin", "secret1", 1s).user);
}

TEST_P(LoginThrottle, FailuresAreForgottenAfterAQuietWhile) {
    for (int i = 0; i < 6; ++i) {
        attempt("admin", "wrong", std::chrono::seconds(i * 30));
    }
    EXPECT_FALSE(attempt("admin", "wrong", 150s + 5s).checked);  // 8 s after the sixth
    const auto later = 150s + LOGIN_FAILURES_FORGOTTEN_AFTER + 1s;
    const LoginOutcome o = attempt("admin", "wrong", later);
    EXPECT_TRUE(o.checked);
    EXPECT_EQ(o.wait, 0s);
}

}  // namespace
