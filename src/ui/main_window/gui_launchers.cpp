// Launchers of the other windows: each builds its window, shows it and
// returns at once. A window that cannot be built leaves the main window as
// it was and shows why.

#include "ui/main_window/gui.hpp"

#include "ui/reports/analytical_report.hpp"
#include "ui/settings/catalogue_update.hpp"
#include "ui/accounts/change_password_dialog.hpp"
#include "ui/minutes/meeting_report.hpp"
#include "ui/progress/progress_dialog.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_dialog.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/settings/settings_dialog.hpp"
#include "ui/diary/site_diary_window.hpp"
#include "ui/accounts/user_manager.hpp"

#include <exception>
#include <functional>

namespace ui {
namespace {

// build runs to its end inside this call, so the callers' lambdas can capture this and local
// values. Construction and show() share one try: a std::exception from either ends in an error box
// whose text is failure_prefix followed by the exception's text, read as UTF-8. Exceptions of
// other types pass through to the caller.
void launch(QWidget* owner, const QString& failure_prefix, const std::function<QWidget*()>& build) {
    try {
        build()->show();
    } catch (const std::exception& e) {
        MessageBox::error(owner, QStringLiteral("خطا"),
                          failure_prefix + QString::fromUtf8(e.what()));
    }
}

}  // namespace

void ProjectReportApp::open_settings() {
    // The inner lambda gives the dialog a way to have this window load its areas again. It holds
    // this, so it must not be called once the main window is gone.
    launch(root(), QStringLiteral("❌ خطا در باز کردن تنظیمات: "),
           [this] { return new SettingsDialog(root(), [this] { load_areas(); }); });
}

void ProjectReportApp::open_report_viewer() {
    // user_id goes on without value_or(0), so a missing id is not turned into 0 here as it is for
    // the site diary.
    launch(root(), QStringLiteral("❌ خطا در باز کردن گزارشات: "),
           [this] { return new ReportViewer(root(), static_cast<int>(user_level), user_id); });
}

void ProjectReportApp::open_analytical_report() {
    launch(root(), QStringLiteral("❌ خطا در باز کردن گزارش تحلیلی: "),
           [this] { return new AnalyticalReportDialog(root()); });
}

void ProjectReportApp::open_progress_report() {
    launch(root(), QStringLiteral("❌ خطا در باز کردن پیشرفت کار: "),
           [this] { return new ProgressDialog(root()); });
}

void ProjectReportApp::open_site_diary() {
    // Every level opens it; level 0 reads only.
    const database::Actor actor{user_id.value_or(0), user_level};
    // actor is captured by value; its id is 0 when no user_id is set.
    launch(root(), QStringLiteral("❌ خطا در باز کردن دفتر روزانه کارگاه: "),
           [this, actor] { return new SiteDiaryWindow(root(), actor); });
}

void ProjectReportApp::open_meeting_report() {
    launch(root(), QStringLiteral("❌ خطا در باز کردن صورت جلسه: "),
           [this] { return new MeetingReportDialog(root()); });
}

void ProjectReportApp::open_user_manager() {
    launch(root(), QStringLiteral("❌ خطا در باز کردن مدیریت کاربران: "),
           [this] { return new UserManager(root()); });
}

void ProjectReportApp::show_report_dialog() {
    // The prefix is only the mark, so the exception's own text has to explain the failure.
    launch(root(), QStringLiteral("❌ "), [this] { return new ReportDialog(root()); });
}

void ProjectReportApp::change_my_password() {
    // Stays a default UserData when user_data is empty; otherwise the dialog is given a copy.
    UserData user;
    if (user_data) {
        user = *user_data;
    }
    (new ChangePasswordDialog(root(), user))->show();
}

void ProjectReportApp::update_from_excel() {
    // The ui:: is needed: inside this method the plain name finds the method itself, which takes
    // no arguments. The callback refills the Main list.
    ui::update_from_excel(root(), status_label, [this] { load_main_values(); });
}

}  // namespace ui
