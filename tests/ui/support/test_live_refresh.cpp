// Live refresh on a shared PostgreSQL project: two sessions on one test
// server, as two desktops. What the second saves shows within 2 seconds in
// the first's windows (today's list, the report viewer, the site diary, the
// closures), and a diary window with unsaved edits shows a notice instead of
// reloading them away.

#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/site_diary.hpp"
#include "support/test_support.hpp"
#include "ui/accounts/user_data.hpp"
#include "ui/corrections/period_lock_window.hpp"
#include "ui/diary/site_diary_window.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/main_window/today_reports_panel.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"

#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using ui::MessageBox;

namespace {

// Plays two desktops on one PostgreSQL test project: the windows work on test_support::session(),
// while other_ writes through a session of its own. Each test opens its windows, checks their
// starting state, saves through other_ and then waits in Qt's event loop until the change shows or
// WITHIN_MS runs out. The tests never ask a window to reload after such a save, so what appears
// has come through the live refresh. Project and second session are made anew for each test.
constexpr int WITHIN_MS = 2000;
// CLERK carries the same 7 and 1 as the user the main window is opened for below.
const database::Actor CLERK{7, 1};
const database::Actor ADMIN{1, 2};

template <typename T>
T* child(QWidget* w, const char* name) {
    // The result is null when no descendant of type T has this object name, so the names passed in
    // must match those the windows set.
    return w->findChild<T*>(QString::fromUtf8(name));
}

database::SiteDiaryDay a_day(const std::string& date, std::int64_t headcount) {
    database::SiteDiaryDay d;
    d.day.work_date = date;
    d.day.weather_morning = "صاف";
    d.manpower = {{0, date, {}, "بنا", "پیمانکار اصلی", headcount, 8}};
    return d;
}

// Writes the window's picture when DAILY_REPORT_SHOTS names a folder.
void shoot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    // Showing the window and running the pending events lets its layout settle before the picture
    // is taken.
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

class TestLiveRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::style::install_fonts(); }
    void init() {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        folder_ =
            std::make_unique<test_support::TempProgramFolder>(test_support::Backend::postgresql);
        // The second session opens the project of folder_, so the folder has to be made first.
        other_ = std::make_unique<database::Session>(folder_->project());
    }
    void cleanup() {
        // The windows are closed and pending events run while the project still exists. After that
        // other_ goes before folder_, whose project it has open.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
        }
        QCoreApplication::processEvents();
        other_.reset();
        folder_.reset();
    }

    void the_diary_window_reloads_or_marks_unsaved_edits() {
        const std::string date = "2024-03-27";  // 1403/01/08
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/01/08"));
        w->load_day();
        auto* manpower = child<QTableWidget>(w, "manpower_table");
        QCOMPARE(manpower->rowCount(), 0);

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(other_->diary().save_site_day(ADMIN, a_day(date, 6)).outcome,
                 database::Outcome::done);
        // The retrying compare keeps the event loop running between looks, which lets the window
        // take in the change; a plain compare would look once, too early.
        QTRY_COMPARE_WITH_TIMEOUT(manpower->rowCount(), 1, WITHIN_MS);
        // The clock started before the save, so the time the save itself took counts towards the
        // limit as well.
        QVERIFY(clock.elapsed() < WITHIN_MS);
        QCOMPARE(manpower->item(0, 3)->text(), QStringLiteral("6"));

        // Unsaved typing stays; a notice says the day changed elsewhere.
        manpower->setItem(0, 3, new QTableWidgetItem(QStringLiteral("9")));
        auto* notice = child<QLabel>(w, "changed_elsewhere_notice");
        // isHidden() reads the label's own state. isVisible() would be false here in any case,
        // since the window has not been shown.
        QVERIFY(notice->isHidden());
        database::SiteDiaryDay again = other_->diary().get_site_day(date, false);
        again.manpower[0].headcount = 7;
        QCOMPARE(other_->diary().save_site_day(ADMIN, again).outcome, database::Outcome::done);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), WITHIN_MS);
        // Three different numbers tell the cases apart: 6 was loaded, 9 typed and 7 saved
        // elsewhere. A 7 here would mean the reload had overwritten the typing.
        QCOMPARE(manpower->item(0, 3)->text(), QStringLiteral("9"));
        QVERIFY(MessageBox::shown().empty());
        shoot(w, "site_diary_changed_elsewhere");
    }

    void the_viewer_todays_list_and_the_closures_follow_another_desktop() {
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr, 2, 1);
        auto* closures = new ui::PeriodLockWindow(test_support::session(), nullptr, 1, 2);
        // app is destroyed at the end of this function, while the two windows above stay until
        // cleanup() closes them.
        auto app = std::make_unique<ui::ProjectReportApp>(
            test_support::session(), ui::UserData{7, "clerk", "کارمند", 1, "کاربر"});
        QTreeWidget* today =
            app->findChild<ui::TodayReportsPanel*>(QStringLiteral("today_panel"))->list();
        QCOMPARE(today->topLevelItemCount(), 0);
        QVERIFY(viewer->shown_rows().empty());

        // The report has to carry the current date to appear in today's list as well as in the
        // viewer.
        const std::string date = QDate::currentDate().toString(Qt::ISODate).toStdString();
        QCOMPARE(other_->corrections()
                     .save_new_report(CLERK, test_support::report_record(date, "A", 3, "7"))
                     .outcome,
                 database::Outcome::done);
        QTRY_COMPARE_WITH_TIMEOUT(viewer->shown_rows().size(), size_t(1), WITHIN_MS);
        QTRY_COMPARE_WITH_TIMEOUT(today->topLevelItemCount(), 1, WITHIN_MS);

        QCOMPARE(other_->closures().lock_period(ADMIN, std::nullopt, "2024-01-31").outcome,
                 database::Outcome::done);
        QTRY_COMPARE_WITH_TIMEOUT(closures->locks().size(), size_t(1), WITHIN_MS);
    }

private:
    std::unique_ptr<test_support::TempProgramFolder> folder_;
    // Declared after folder_, so it is also destroyed before it if cleanup() has not run.
    std::unique_ptr<database::Session> other_;
};

QTEST_MAIN(TestLiveRefresh)
#include "test_live_refresh.moc"
