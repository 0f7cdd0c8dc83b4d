// The main window's menu items open the other windows through their
// launchers; a window that cannot be built shows the launcher's message.

#include "ui/main_window/gui.hpp"

#include "documents/reports/excel_importer.hpp"
#include "store/database.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/reports/analytical_report.hpp"
#include "ui/progress/progress_dialog.hpp"
#include "ui/diary/site_diary_window.hpp"
#include "ui/accounts/change_password_dialog.hpp"
#include "ui/minutes/meeting_report.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_dialog.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/settings/project_info_window.hpp"
#include "ui/settings/settings_dialog.hpp"
#include "ui/accounts/user_manager.hpp"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <memory>

using test_support::child;
using ui::MessageBox;

namespace {

// Level 2 gives access to the items of admin_menu used below. The id 1 is what the minutes window
// must show as its user.
const ui::UserData ADMIN{1, QStringLiteral("admin"), QStringLiteral("مدیر سیستم"), 2,
                         QStringLiteral("مدیر")};

// Compares the whole text, including the leading symbol, so a changed label has to be changed here
// too. Returns nullptr when nothing matches.
QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

// Finds a window by its class, since the launchers hand nothing back to the test. Hidden windows
// are skipped, so one that was built but never shown does not count as open.
template <typename Window>
Window* open_window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

// Each test gets its own folder and a main window signed in as the administrator. The main window
// is never shown, because its actions can be triggered without that. The first test follows the
// working launchers and the second removes a table to make them fail.
class TestLaunchers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The folder comes before the window, which is built on the session's data.
    void init() {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        app_ = std::make_unique<ui::ProjectReportApp>(test_support::session(), ADMIN);
    }
    // Windows opened by a test are still on screen when it ends, so they are closed here. The main
    // window goes next and the folder last, so that no window outlives its data.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != app_.get() && w->isVisible()) {
                w->close();
            }
        }
        app_.reset();
        folder_.reset();
    }

    // Each trigger must return with its window still open, so none of the launchers may block. The
    // windows stay open beside one another, which is harmless to the checks because each looks for
    // a different class.
    void each_item_opens_its_window() {
        action(child<QMenu>(*app_, "report_menu"), QStringLiteral("📊 گزارش روزانه"))->trigger();
        QVERIFY(open_window<ui::ReportDialog>());
        action(child<QMenu>(*app_, "report_menu"), QStringLiteral("📋 مشاهده گزارشات"))->trigger();
        QVERIFY(open_window<ui::ReportViewer>());
        action(child<QMenu>(*app_, "report_menu"),
               QStringLiteral("📊 گزارش ناحیه‌ای"))
            ->trigger();
        QVERIFY(open_window<ui::AnalyticalReportDialog>());
        action(child<QMenu>(*app_, "report_menu"), QStringLiteral("📈 پیشرفت کار"))->trigger();
        QVERIFY(open_window<ui::ProgressDialog>());
        action(child<QMenu>(*app_, "report_menu"),
               QStringLiteral("🗓️ دفتر روزانه کارگاه"))
            ->trigger();
        QVERIFY(open_window<ui::SiteDiaryWindow>());
        action(child<QMenu>(*app_, "report_menu"), QStringLiteral("📋 صورت جلسه"))->trigger();
        auto* minutes = open_window<ui::MeetingReportDialog>();
        QVERIFY(minutes);
        // The signed-in account's id, not typed by hand.
        QCOMPARE(minutes->findChild<QLineEdit*>("user_id_entry")->text(), QStringLiteral("1"));
        action(child<QMenu>(*app_, "admin_menu"), QStringLiteral("👥 مدیریت کاربران"))->trigger();
        QVERIFY(open_window<ui::UserManager>());
        action(child<QMenu>(*app_, "admin_menu"),
               QStringLiteral("⚙️ تنظیمات نواحی"))
            ->trigger();
        auto* settings = open_window<ui::SettingsDialog>();
        QVERIFY(settings);
        // The settings belong to the main window's root widget, not to the window object itself.
        QCOMPARE(settings->parentWidget(), app_->root());
        action(child<QMenu>(*app_, "admin_menu"), QStringLiteral("🏗️ مشخصات پروژه"))
            ->trigger();
        QVERIFY(open_window<ui::ProjectInfoWindow>());
        action(child<QMenu>(*app_, "user_menu"), QStringLiteral("🔑 تغییر رمز عبور"))->trigger();
        QVERIFY(open_window<ui::ChangePasswordDialog>());
        // Checked after the last window, so a message from any of the launchers above would be
        // caught here.
        QVERIFY(MessageBox::shown().empty());

        // The base-data update works through the status line and boxes only.
        excel_importer::create_sample_excel();
        // The "no" is set before the trigger, because the question is asked while the action runs.
        // The update then stops and says so in the status line.
        MessageBox::setNextAnswer(false);
        action(child<QMenu>(*app_, "admin_menu"), QStringLiteral("📤 آپدیت اطلاعات پایه"))
            ->trigger();
        QCOMPARE(child<QLabel>(*app_, "status_label")->text(), QStringLiteral("❌ عملیات لغو شد"));
    }

    // The main window was built in init() with the table in place, so dropping it now breaks only
    // what is opened afterwards.
    void a_window_that_cannot_be_built_shows_the_launchers_message() {
        {
            // The inner block closes this connection before the launcher uses the data.
            sql::Database db = test_support::session().connect();
            db.exec("DROP TABLE areas");
        }
        // Found by object name here, not through the menu text as in the first test.
        child<QAction>(*app_, "action_open_settings")->trigger();
        QVERIFY(!open_window<ui::SettingsDialog>());
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("خطا"));
        // The launcher puts its own sentence before the database's message. Only the beginning is
        // compared, so more text may follow.
        QVERIFY(MessageBox::shown()[0].text.startsWith(
            QStringLiteral("❌ خطا در باز کردن تنظیمات: no such table: areas")));

        // Emptied so that the next count of one belongs to the second launcher alone.
        MessageBox::clearShown();
        child<QAction>(*app_, "action_show_report_dialog")->trigger();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        // This launcher shows the database's message without a sentence of its own, and the name
        // of the table is left out of the comparison.
        QVERIFY(MessageBox::shown()[0].text.startsWith(QStringLiteral("❌ no such table")));
    }

private:
    // Declared before app_, so that even without cleanup() the window would be destroyed first and
    // the folder after it.
    std::unique_ptr<test_support::TempProgramFolder> folder_;
    std::unique_ptr<ui::ProjectReportApp> app_;
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestLaunchers)
#include "test_launchers.moc"
