// The sign-off on a shared PostgreSQL project: each person connects as their
// own login. A step taken on another desktop reaches the consultant's menu
// count, queue and diary window through the live changes within 2 seconds.

#include "store/database.hpp"
#include "store/session.hpp"
#include "store/sign_off.hpp"
#include "store/site_diary.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/diary/site_diary_window.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/sign_off/sign_off_queue.hpp"
#include "ui/support/message_box.hpp"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include <unistd.h>

#include <memory>
#include <string>

using database::Party;
using database::Session;
using database::SignedKind;
using database::StepAction;
using test_support::child;

namespace {

// Each wait below gets this limit for itself, counted from the moment that wait begins.
constexpr int WITHIN_MS = 2000;
// The process id goes into each name, because roles belong to the whole server and two runs at
// once would otherwise collide. It must stay above the names built from it: constants in one
// source are initialised in their order.
const std::string tag = std::to_string(getpid());
const std::string project_db = "dr_so_ui_" + tag;
const std::string owner = "dr_so_ui_owner_" + tag;
const std::string owner_password = "owner-" + tag;
const std::string contractor = "so_ui_contractor_" + tag;
const std::string consultant = "so_ui_consultant_" + tag;
const std::string admin = "so_ui_admin_" + tag;
const std::string password = "pass-" + tag;
const std::string DAY = "2024-05-01";

std::string project_url() {
    // Keeps what follows "host=" in the server's address (5 is the length of that word) and puts
    // the test's own database in front. The address must therefore contain "host=".
    const std::string url = test_support::postgres_server_url();
    return "postgresql:///" + project_db + "?host=" + url.substr(url.find("host=") + 5);
}

// A session connected as `username`'s own login.
std::unique_ptr<Session> signed_in(const std::string& username, const std::string& secret) {
    auto session = std::make_unique<Session>(database::Project::postgresql(project_url()));
    database::UserRow row;
    row.username = username;
    // The owner is a login of the server and not an account added through add_user(), so its row
    // carries just the name. For the others get_user() checks the password, and its result is
    // dereferenced, so both must be right.
    if (username != owner) {
        row = *session->accounts().get_user(username, secret);
    }
    session->sign_in(row, secret);
    return session;
}

}  // namespace

// initTestCase() builds a whole project on the server: an owner role, a database, three accounts
// and a recorded day. The one test then opens the consultant's windows and takes a step through
// the contractor's session. Both sessions stay open from the setup to cleanupTestCase(), which
// removes the database and the owner again.
class TestSignOffLive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ui::MessageBox::setTestMode(true);
        // Taken before anything is created on the server and released as the last act of
        // cleanupTestCase().
        lock_ = std::make_unique<test_support::PostgresAccountsLock>();
        sql::Connection super =
            sql::Connection::open_postgresql(test_support::postgres_server_url());
        // Creating a role and a database needs a privileged connection. The names are joined in
        // without quotes, which works because they consist of lower-case letters, digits and
        // underscores.
        super.exec("CREATE ROLE " + owner + " LOGIN CREATEROLE PASSWORD '" + owner_password + "'");
        super.exec("CREATE DATABASE " + project_db + " OWNER " + owner);
        {
            // The tables are created under the owner's login, so they belong to it. The braces
            // close this connection before the sessions open.
            sql::Connection db =
                sql::Connection::open_postgresql(project_url(), owner, owner_password);
            database::upgrade(db);
        }
        const std::unique_ptr<Session> owning = signed_in(owner, owner_password);
        QVERIFY(owning->accounts().add_user(admin, password, "مدیر", 2).success);
        QVERIFY(owning->accounts().add_user(contractor, password, "پیمانکار", 1).success);
        QVERIFY(owning->accounts().add_user(consultant, password, "ناظر", 0).success);
        const std::unique_ptr<Session> boss = signed_in(admin, password);
        // The parties are set by the administrator account and not by the owner; 2 is the level it
        // was added with.
        const database::Actor by{boss->account()->id, 2};
        for (const auto& [name, party] :
             {std::pair{contractor, Party::contractor}, std::pair{consultant, Party::consultant}}) {
            const std::int64_t id = boss->accounts().find_user(name)->id;
            // Outcomes are compared as int so that a failure prints both values.
            QCOMPARE(int(boss->sign_off().set_party(by, id, party).outcome),
                     int(database::Outcome::done));
        }
        contractor_ = signed_in(contractor, password);
        consultant_ = signed_in(consultant, password);
        // The day is recorded here but not submitted, so the test begins with nothing waiting for
        // the consultant.
        database::SiteDiaryDay d;
        d.day.work_date = DAY;
        d.day.weather_morning = "صاف";
        d.manpower = {{0, DAY, std::nullopt, "بنا", "پیمانکار اصلی", 4, 8}};
        QCOMPARE(
            int(contractor_->diary().save_site_day({contractor_->account()->id, 1}, d).outcome),
            int(database::Outcome::done));
    }
    void cleanupTestCase() {
        // Windows are closed while the sessions they hold by reference still exist; the sessions
        // go next, and the database last.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
        }
        QCoreApplication::processEvents();
        contractor_.reset();
        consultant_.reset();
        sql::Connection super =
            sql::Connection::open_postgresql(test_support::postgres_server_url());
        // PostgreSQL refuses to drop a database that is in use; FORCE ends the connections still
        // open on it.
        super.exec("DROP DATABASE IF EXISTS " + project_db + " WITH (FORCE)");
        // A role that owns a database cannot be dropped, so this follows the line above.
        super.exec("DROP ROLE IF EXISTS " + owner);
        lock_.reset();
    }

    void anotherDesktopsStepReachesTheQueueAndTheDiary() {
        const database::UserRow& me = *consultant_->account();
        ui::ProjectReportApp app(*consultant_, ui::UserData{me.id,
                                                            QString::fromStdString(me.username),
                                                            QString::fromStdString(me.full_name),
                                                            0,
                                                            {}});
        auto* count = child<QAction>(app, "action_open_sign_off_queue");
        QCOMPARE(count->text(), QStringLiteral("📥 در انتظار تأیید شما (۰)"));
        // The queue and the diary are children of `app`, which deletes them. They are open before
        // the step, so they can learn of it only through a change that reaches them.
        auto* queue = new ui::SignOffQueue(*consultant_, &app);
        auto* table = child<QTableWidget>(*queue, "sign_off_queue_table");
        auto* diary = new ui::SiteDiaryWindow(*consultant_, &app, {me.id, 0});
        // 1403/02/12 is DAY, 2024-05-01, in the Jalali form that the field takes.
        child<QLineEdit>(*diary, "site_date_entry")->setText(QStringLiteral("1403/02/12"));
        diary->load_day();
        auto* state = child<QLabel>(*diary, "sign_off_state_label");
        // isHidden() asks about the label itself; isVisible() would also depend on whether its
        // window is on screen.
        QVERIFY(state->isHidden());

        // Taken on the contractor's desktop, not through these windows.
        const database::StepResult step = contractor_->sign_off().act(
            {{SignedKind::site_day, DAY, 0}, StepAction::submit, password, {}});
        QCOMPARE(int(step.outcome), int(database::Outcome::done));
        // The change comes in through the event loop, which these macros keep running while they
        // check again and again; a plain QCOMPARE would look too early.
        QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("📥 در انتظار تأیید شما (۱)"),
                                  WITHIN_MS);
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, WITHIN_MS);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isHidden(), WITHIN_MS);
    }

private:
    std::unique_ptr<test_support::PostgresAccountsLock> lock_;
    std::unique_ptr<Session> contractor_;
    std::unique_ptr<Session> consultant_;
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestSignOffLive)
#include "test_sign_off_live.moc"
