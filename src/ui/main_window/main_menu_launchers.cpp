// Launchers of the other windows: each builds its window, shows it and
// returns at once. A window that cannot be built leaves the main window as
// it was and shows why.

#include "ui/main_window/main_menu.hpp"

#include "ui/reports/analytical_report.hpp"
#include "ui/settings/catalogue_update.hpp"
#include "ui/accounts/change_password_dialog.hpp"
#include "ui/minutes/meeting_report.hpp"
#include "ui/progress/progress_dialog.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_dialog.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/settings/project_info_window.hpp"
#include "ui/settings/settings_dialog.hpp"
#include "ui/diary/site_diary_window.hpp"
#include "ui/accounts/user_manager.hpp"
#include "ui/corrections/period_lock_window.hpp"
#include "ui/corrections/report_history_window.hpp"
#include "ui/support/worded.hpp"

#include <QMainWindow>

#include <exception>
#include <functional>

namespace ui {
namespace {

// Takes a factory and not a finished window, because construction itself may throw and has to
// happen inside the try. If it does, nothing is shown except the error box, and control returns to
// the menu normally.
void launch(QWidget* owner, const QString& failure_prefix, const std::function<QWidget*()>& build) {
    try {
        build()->show();
    } catch (const std::exception& e) {
        MessageBox::error(owner, QStringLiteral("خطا"), error_text(failure_prefix, e));
    }
}

}  // namespace

void MainMenu::open_settings() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن تنظیمات: "), [this] {
        // Two lambdas with different lifetimes: the outer one is used up before launch returns,
        // the inner one goes to the dialog and may run much later, when it emits areas_changed().
        return new SettingsDialog(session_, window_, [this] { Q_EMIT areas_changed(); });
    });
}

void MainMenu::open_project_info() {
    // The identity is fixed at the moment of opening and copied into the window's factory. With no
    // user the id falls back to 0.
    const database::Actor actor{user_id().value_or(0), level()};
    launch(window_, QStringLiteral("❌ خطا در باز کردن مشخصات پروژه: "),
           [this, actor] { return new ProjectInfoWindow(session_, window_, actor); });
}

void MainMenu::open_report_viewer() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن گزارشات: "), [this] {
        auto* viewer = new ReportViewer(session_, window_, static_cast<int>(level()), user_id());
        // `this` as receiver ends the connection when either object is destroyed. The viewer's
        // signal is passed on unchanged, so listeners need not know which viewer sent it.
        connect(viewer, &ReportViewer::reports_changed, this, &MainMenu::reports_changed);
        return viewer;
    });
}

void MainMenu::open_analytical_report() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن گزارش تحلیلی: "),
           [this] { return new AnalyticalReportDialog(session_, window_); });
}

void MainMenu::open_progress_report() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن پیشرفت کار: "),
           [this] { return new ProgressDialog(session_, window_); });
}

void MainMenu::open_site_diary() {
    // Every level opens it; level 0 reads only.
    const database::Actor actor{user_id().value_or(0), level()};
    launch(window_, QStringLiteral("❌ خطا در باز کردن دفتر روزانه کارگاه: "),
           [this, actor] { return new SiteDiaryWindow(session_, window_, actor); });
}

void MainMenu::open_meeting_report() {
    // Every level opens it; level 0 previews only.
    const database::Actor actor{user_id().value_or(0), level()};
    launch(window_, QStringLiteral("❌ خطا در باز کردن صورت جلسه: "),
           [this, actor] { return new MeetingReportDialog(session_, window_, actor); });
}

void MainMenu::open_user_manager() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن مدیریت کاربران: "),
           [this] { return new UserManager(session_, window_); });
}

void MainMenu::show_report_dialog() {
    // The prefix is only the mark, so the text after it comes from the exception alone.
    launch(window_, QStringLiteral("❌ "), [this] { return new ReportDialog(session_, window_); });
}

void MainMenu::change_my_password() {
    // Starts as a default UserData and is overwritten only when an account is present. The dialog
    // is given this local copy, not the stored optional.
    UserData user;
    if (user_) {
        user = *user_;
    }
    (new ChangePasswordDialog(session_, window_, user))->show();
}

void MainMenu::update_from_excel() {
    // The file choice and the update happen in the called function, which is handed the status
    // label. Only the callback comes back here, and it emits catalogue_changed().
    ui::choose_and_update_from_excel(session_, window_, status_label_,
                                     [this] { Q_EMIT catalogue_changed(); });
}

void MainMenu::open_report_history() {
    // The window is created and shown within one try, so an error in either step leads to the
    // message below and not out of the menu handler.
    try {
        (new ReportHistoryWindow(session_, window_, user_id().value_or(0), level()))->show();
    } catch (const std::exception& e) {
        MessageBox::error(window_, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در باز کردن تاریخچه: "), e));
    }
}

void MainMenu::open_period_locks() {
    // The same pattern as the history window, with a prefix of its own so the user can tell which
    // window failed to open.
    try {
        (new PeriodLockWindow(session_, window_, user_id().value_or(0), level()))->show();
    } catch (const std::exception& e) {
        MessageBox::error(window_, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در باز کردن بستن دوره: "), e));
    }
}

}  // namespace ui
