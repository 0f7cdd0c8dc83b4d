// Two desktops changing one record, on both backends: the second save based
// on a version no longer current is refused and nothing of the first is lost
// (a diary day with its photos, a report under the edit dialog's change), a
// diary save or deletion racing a closure commits nothing after it, and
// versions that outlive a deletion and reach older project files.

#include "app/core/config.hpp"
#include "app/wording/outcome_wording.hpp"
#include "store/change_feed.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/site_diary.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace database;
using test_support::Backend;

namespace {

const Actor ADMIN{12, 2};

std::string image_bytes(int seed) {
    std::string bytes(500 + seed, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 256);
    }
    return bytes;
}

SitePhoto new_photo(const std::string& date, const std::string& caption, int seed) {
    return {0, date, std::nullopt, caption, image_bytes(seed), "", ""};
}

SiteDiaryDay first_day(const std::string& date) {
    SiteDiaryDay d;
    d.day.work_date = date;
    d.day.weather_morning = "صاف";
    d.manpower = {{0, date, std::nullopt, "بنا", "پیمانکار اصلی", 4, 8}};
    d.photos = {new_photo(date, "آغاز", 0)};
    return d;
}

class ConcurrentChanges : public ::testing::TestWithParam<Backend> {
protected:
    test_support::TempProgramFolder folder{GetParam()};
    // The second desktop: a session of its own on the same project.
    Session other{folder.project()};
    Session& mine = folder.session();
};

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentChanges,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

// Both desktops read the day, each adds a photo and a row, and both save at
// once: one is saved, the other refused; that one reads the day again and
// saves. After 20 rounds every photo and row of either desktop is there.
TEST_P(ConcurrentChanges, TwoDesktopsSavingOneDayLoseNoPhotoAndNoRow) {
    const std::string date = "2024-05-01";
    const Actor a{21, 1};
    const Actor b{22, 1};
    ASSERT_EQ(mine.diary().save_site_day(a, first_day(date)).outcome, Outcome::done);
    constexpr int ROUNDS = 20;
    for (int round = 0; round < ROUNDS; ++round) {
        SiteDiaryDay seen_a = mine.diary().get_site_day(date, false);
        SiteDiaryDay seen_b = other.diary().get_site_day(date, false);
        ASSERT_EQ(seen_a.version, seen_b.version);
        const auto add = [&](SiteDiaryDay& d, const std::string& who) {
            d.photos.push_back(new_photo(date, who + std::to_string(round), round + 1));
            d.manpower.push_back({0, date, std::nullopt, "بنا", who + std::to_string(round), 1, 8});
        };
        add(seen_a, "a");
        add(seen_b, "b");
        std::promise<void> go;
        std::shared_future<void> start = go.get_future().share();
        auto save_a = std::async(std::launch::async, [&] {
            start.wait();
            return mine.diary().save_site_day(a, seen_a);
        });
        auto save_b = std::async(std::launch::async, [&] {
            start.wait();
            return other.diary().save_site_day(b, seen_b);
        });
        go.set_value();
        const ChangeResult ra = save_a.get();
        const ChangeResult rb = save_b.get();
        ASSERT_NE(ra.outcome == Outcome::done, rb.outcome == Outcome::done)
            << wording::sentence(ra.notice) << " / " << wording::sentence(rb.notice);
        const ChangeResult& refused = ra.outcome == Outcome::done ? rb : ra;
        EXPECT_EQ(refused.outcome, Outcome::stale);
        EXPECT_EQ(refused.notice.reason, Reason::diary_changed_elsewhere);
        EXPECT_NE(wording::sentence(refused.notice).find("این روز در رایانه دیگری تغییر کرده است"),
                  std::string::npos);

        // The refused desktop reads the day again, adds its own once more
        // and saves.
        const bool a_lost = ra.outcome != Outcome::done;
        Session& loser = a_lost ? mine : other;
        SiteDiaryDay again = loser.diary().get_site_day(date, false);
        add(again, a_lost ? "a" : "b");
        ASSERT_EQ(loser.diary().save_site_day(a_lost ? a : b, again).outcome, Outcome::done);
    }
    const SiteDiaryDay last = mine.diary().get_site_day(date);
    EXPECT_EQ(last.photos.size(), 1u + 2 * ROUNDS);
    EXPECT_EQ(last.manpower.size(), 1u + 2 * ROUNDS);
    for (int round = 0; round < ROUNDS; ++round) {
        for (const std::string who : {"a", "b"}) {
            const std::string caption = who + std::to_string(round);
            const auto photo =
                std::find_if(last.photos.begin(), last.photos.end(),
                             [&](const SitePhoto& p) { return p.caption == caption; });
            ASSERT_NE(photo, last.photos.end()) << caption;
            EXPECT_EQ(photo->image, image_bytes(round + 1));
        }
    }
    EXPECT_EQ(last.version, 1 + 2 * ROUNDS);
    // A refusal writes no history: one row per save that went through.
    EXPECT_EQ(mine.diary().get_site_history(date).size(), 1u + 2 * ROUNDS);
}

// The edit dialog's change (a remark) based on the version before an
// administrator's correction (the quantity) is refused, 20 times, and the
// correction stays; read again, the remark goes through and the correction
// still stands. A change of no field writes nothing.
TEST_P(ConcurrentChanges, AFieldChangeAfterAMeanwhileCorrectionIsRefusedAndKeepsIt) {
    const Actor owner{31, 1};
    const NewReportResult saved = mine.corrections().save_new_report(
        owner, test_support::report_record("2024-05-02", "A", 10, "31"));
    ASSERT_EQ(saved.outcome, Outcome::done);
    const std::int64_t id = saved.report_id;
    for (int round = 0; round < 20; ++round) {
        const std::optional<VersionedReport> seen = mine.corrections().get_versioned_report(id);
        ASSERT_TRUE(seen);
        ReportChange correction;
        correction.version = other.corrections().get_versioned_report(id)->version;
        correction.quantity = 100.0 + round;
        ASSERT_EQ(other.corrections().change_report(ADMIN, id, correction).outcome, Outcome::done);

        ReportChange remark;
        remark.version = seen->version;
        remark.remark = std::optional<std::string>("یادداشت " + std::to_string(round));
        const ChangeResult refused = mine.corrections().change_report(owner, id, remark);
        EXPECT_EQ(refused.outcome, Outcome::stale);
        EXPECT_EQ(mine.corrections().get_report(id)->quantity, 100.0 + round);

        remark.version = mine.corrections().get_versioned_report(id)->version;
        ASSERT_EQ(mine.corrections().change_report(owner, id, remark).outcome, Outcome::done);
        const ReportRow now = *mine.corrections().get_report(id);
        EXPECT_EQ(now.quantity, 100.0 + round);
        EXPECT_EQ(now.remark, "یادداشت " + std::to_string(round));
        EXPECT_EQ(now.description1, "Excavation");
    }
    const std::int64_t version = mine.corrections().get_versioned_report(id)->version;
    EXPECT_EQ(version, 40);
    const std::size_t history = mine.corrections().get_report_history().size();
    ReportChange nothing;
    nothing.version = version;
    EXPECT_EQ(mine.corrections().change_report(owner, id, nothing).history_id, 0);
    EXPECT_EQ(mine.corrections().get_report_history().size(), history);

    // Update, delete and restore move the version too.
    ASSERT_EQ(mine.corrections()
                  .update_report(ADMIN, id, test_support::report_record("2024-05-02", "A", 1, ""))
                  .outcome,
              Outcome::done);
    const ChangeResult deleted = mine.corrections().delete_report(ADMIN, id);
    ASSERT_EQ(deleted.outcome, Outcome::done);
    ASSERT_EQ(mine.corrections().restore_report(ADMIN, deleted.history_id).outcome, Outcome::done);
    EXPECT_EQ(mine.corrections().get_versioned_report(id)->version, version + 3);
    ReportChange stale;
    stale.version = version;
    stale.quantity = 2.0;
    EXPECT_EQ(mine.corrections().change_report(owner, id, stale).outcome, Outcome::stale);
}

// A closure being committed holds the closures' lock (as Closures::lock_period
// does) while a level-1 save or deletion of a day it covers starts: 20 times,
// with the closure committed some milliseconds later, the diary change
// waits for it, sees it and is refused; nothing is written after the closure.
TEST_P(ConcurrentChanges, ADiaryChangeRacingAClosureCommitsNothingAfterIt) {
    const Actor clerk{41, 1};
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const std::string date =
            "2024-06-" + std::string(round < 9 ? "0" : "") + std::to_string(round + 1);
        const bool deleting = round % 2 == 1;
        if (deleting) {
            ASSERT_EQ(mine.diary().save_site_day(clerk, first_day(date)).outcome, Outcome::done);
        }
        const SiteDiaryDay before = mine.diary().get_site_day(date, false);
        const std::size_t history = mine.diary().get_site_history(date).size();

        sql::Connection closer = other.connect();
        sql::Transaction closing(closer, sql::TransactionBehavior::IMMEDIATE);
        closing.lock_table_for_writing("period_locks");
        {
            sql::Statement st(closer,
                              "INSERT INTO period_locks (area, through_date, locked_by, locked_at) "
                              "VALUES (NULL, ?, '12', '2024-07-01 10:00:00')");
            st.bind(1, date);
            st.exec();
        }
        auto change = std::async(std::launch::async, [&] {
            SiteDiaryDay d = first_day(date);
            d.version = before.version;
            return deleting ? mine.diary().delete_site_day(clerk, date, false, before.version)
                            : mine.diary().save_site_day(clerk, d);
        });
        // Long enough for the change to have read the closures (without
        // the lock it would have committed by now), a different time each round.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + random() % 50));
        closing.commit();
        const ChangeResult result = change.get();
        EXPECT_EQ(result.outcome, Outcome::refused)
            << round << ": " << wording::sentence(result.notice);
        EXPECT_EQ(mine.diary().get_site_history(date).size(), history);
        EXPECT_EQ(mine.diary().get_site_day(date, false).recorded, deleting);
        sql::Connection reopen = other.connect();
        reopen.exec("DELETE FROM period_locks");
    }
}

// A day deleted and written again never gets back a version that a window
// still holds; a save without a version keeps the photos it does not list;
// a project file from before versions opens with every record at version 0.
TEST_P(ConcurrentChanges, VersionsOutliveDeletionAndReachOlderFiles) {
    const std::string date = "2024-07-01";
    const Actor clerk{51, 1};
    ASSERT_EQ(mine.diary().save_site_day(clerk, first_day(date)).outcome, Outcome::done);
    const SiteDiaryDay seen = mine.diary().get_site_day(date, false);
    EXPECT_EQ(seen.version, 1);
    EXPECT_EQ(mine.diary().get_site_day("2024-07-02", false).version, 0);
    ASSERT_EQ(other.diary().delete_site_day(clerk, date).outcome, Outcome::done);
    SiteDiaryDay recreated = first_day(date);
    recreated.version = 0;
    EXPECT_EQ(other.diary().save_site_day(clerk, recreated).outcome, Outcome::stale);
    recreated.version = other.diary().get_site_day(date, false).version;
    ASSERT_EQ(other.diary().save_site_day(clerk, recreated).outcome, Outcome::done);
    EXPECT_EQ(mine.diary().save_site_day(clerk, seen).outcome, Outcome::stale);
    EXPECT_EQ(mine.diary().delete_site_day(clerk, date, false, seen.version).outcome,
              Outcome::stale);
    EXPECT_TRUE(mine.diary().get_site_day(date, false).recorded);

    SiteDiaryDay blind = first_day(date);
    blind.photos = {new_photo(date, "دیگر", 9)};
    ASSERT_EQ(mine.diary().save_site_day(clerk, blind).outcome, Outcome::done);
    EXPECT_EQ(mine.diary().get_site_day(date, false).photos.size(), 2u);

    // An older file: no version tables yet; start-up adds them.
    if (GetParam() == Backend::sqlite) {
        {
            sql::Connection db = mine.connect();
            db.exec("DROP TABLE site_day_versions");
            db.exec("DROP TABLE report_versions");
        }
        mine.project().open_tables();
        SiteDiaryDay old = mine.diary().get_site_day(date, false);
        EXPECT_EQ(old.version, 0);
        old.day.notes = "پس از ارتقا";
        ASSERT_EQ(mine.diary().save_site_day(clerk, old).outcome, Outcome::done);
        EXPECT_EQ(mine.diary().get_site_day(date, false).version, 1);
    }
}

// The listener of a PostgreSQL project hears what is committed there, each
// change with what it is about, and nothing of another project on the same
// server nor of a transaction rolled back; when its own connection is ended
// it connects again and says that anything may have changed.
TEST(ChangeListener, HearsTheCommittedChangesOfItsProjectAndComesBackAfterALoss) {
    test_support::TempProgramFolder folder(Backend::postgresql);
    test_support::TempProgramFolder elsewhere(Backend::postgresql);
    std::unique_ptr<ChangeListener> listener = folder.session().listen_for_changes();
    ASSERT_TRUE(listener);
    EXPECT_FALSE(test_support::memory_project().listen_for_changes());
    const Session& here = folder.session();
    const auto heard = [&] {
        std::vector<StoreChange> all;
        for (int i = 0; i < 20 && all.empty(); ++i) {
            listener->wait(100);
            all = listener->take();
        }
        return all;
    };
    ASSERT_EQ(here.diary().save_site_day(ADMIN, first_day("2024-08-01")).outcome, Outcome::done);
    std::vector<StoreChange> changes = heard();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ChangeKind::diary);
    EXPECT_EQ(changes[0].key, "2024-08-01");
    EXPECT_EQ(changes[0].version, 1);

    ASSERT_EQ(elsewhere.session().diary().save_site_day(ADMIN, first_day("2024-08-01")).outcome,
              Outcome::done);
    {
        sql::Connection db = here.connect();
        sql::Transaction tx(db);
        notify_change(db, ChangeKind::reports, "2024-08-02");
        tx.rollback();
    }
    ASSERT_EQ(here.closures().lock_period(ADMIN, std::nullopt, "2024-01-31").outcome,
              Outcome::done);
    changes = heard();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ChangeKind::closures);

    sql::Connection admin = sql::Connection::open_postgresql(test_support::postgres_server_url());
    sql::Statement end(admin,
                       "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE application_name = 'daily-report changes ' || ?");
    {
        sql::Connection db = here.connect();
        sql::Statement schema(db, "SELECT current_schema()");
        schema.executeStep();
        end.bind(1, schema.getColumn(0).getString());
    }
    ASSERT_TRUE(end.executeStep());
    listener->take();  // notices the loss
    changes = heard();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].kind, ChangeKind::everything);
    ASSERT_EQ(here.corrections()
                  .save_new_report(ADMIN, test_support::report_record("2024-08-03", "A", 1, "12"))
                  .outcome,
              Outcome::done);
    changes = heard();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ChangeKind::reports);
    EXPECT_EQ(changes[0].key, "2024-08-03");
}

}  // namespace
