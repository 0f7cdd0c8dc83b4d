// Launchers of the other windows, and the help document.

#include "ui/main_window/launchers.hpp"

#include "app/core/config.hpp"
#include "ui/widgets/bidi_text.hpp"

#include "ui/reports/analytical_report.hpp"
#include "ui/settings/catalogue_update.hpp"
#include "ui/accounts/change_password_dialog.hpp"
#include "ui/minutes/meeting_report.hpp"
#include "ui/statement/statement_window.hpp"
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
#include "ui/sign_off/sign_off_queue.hpp"
#include "ui/sign_off/signature_image.hpp"

#include <QDesktopServices>
#include <QMainWindow>
#include <QProcess>
#include <QUrl>

#include <exception>
#include <functional>

namespace ui {
namespace {

// Both `build` and show() run inside the try, so a std::exception thrown while the window is being
// constructed ends in a message box on `owner`, worded from `failure_prefix` and the exception.
// `build` is called before launch returns, so callers' lambdas may capture locals by value or
// `this`. An exception of another type passes through to the caller.
void launch(QWidget* owner, const QString& failure_prefix, const std::function<QWidget*()>& build) {
    try {
        build()->show();
    } catch (const std::exception& e) {
        MessageBox::error(owner, QStringLiteral("خطا"), error_text(failure_prefix, e));
    }
}

}  // namespace

// Being a child of `window`, the object is deleted with it. `user` may be empty; user_id() is then
// empty and level() is 1.
Launchers::Launchers(database::Session& session, QMainWindow* window, std::optional<UserData> user,
                     QLabel* status_label)
    : QObject(window),
      session_(session),
      window_(window),
      user_(std::move(user)),
      status_label_(status_label) {
    setObjectName(QStringLiteral("launchers"));
    // Only a starting value: show_about() reads the public field at each call, so a folder set
    // after construction takes effect.
    resource_dir = config::paths().RESOURCE_DIR;
}

// An empty result means no account. Callers that need a plain number turn it into 0 with
// value_or(0).
std::optional<std::int64_t> Launchers::user_id() const {
    return user_ ? std::optional<std::int64_t>(user_->id) : std::nullopt;
}

void Launchers::open_settings() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن تنظیمات: "), [this] {
        // The inner callback is kept by the dialog after launch has returned, so `this` must still
        // exist whenever the dialog calls it. It passes the dialog's change on as areas_changed().
        return new SettingsDialog(session_, window_, [this] { Q_EMIT areas_changed(); });
    });
}

void Launchers::open_project_info() {
    // Without a user the actor is {0, 1}: id 0 from value_or and level 1 from level(). It is built
    // here and copied into the lambda.
    const database::Actor actor{user_id().value_or(0), level()};
    launch(window_, QStringLiteral("❌ خطا در باز کردن مشخصات پروژه: "),
           [this, actor] { return new ProjectInfoWindow(session_, window_, actor); });
}

void Launchers::open_report_viewer() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن گزارشات: "), [this] {
        // This window gets the optional id itself, so "no user" stays distinct from id 0.
        auto* viewer = new ReportViewer(session_, window_, static_cast<int>(level()), user_id());
        // Signal to signal: the viewer's edits leave through this object, so a listener connects
        // once to Launchers and not to each viewer. It is connected before launch shows the
        // viewer.
        connect(viewer, &ReportViewer::reports_changed, this, &Launchers::reports_changed);
        return viewer;
    });
}

void Launchers::open_analytical_report() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن گزارش تحلیلی: "),
           [this] { return new AnalyticalReportDialog(session_, window_); });
}

void Launchers::open_progress_report() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن پیشرفت کار: "),
           [this] { return new ProgressDialog(session_, window_); });
}

void Launchers::open_site_diary() {
    // Every level opens it; level 0 reads only.
    const database::Actor actor{user_id().value_or(0), level()};
    launch(window_, QStringLiteral("❌ خطا در باز کردن دفتر روزانه کارگاه: "),
           [this, actor] { return new SiteDiaryWindow(session_, window_, actor); });
}

void Launchers::open_meeting_report() {
    // Every level opens it; level 0 previews only.
    const database::Actor actor{user_id().value_or(0), level()};
    launch(window_, QStringLiteral("❌ خطا در باز کردن صورت جلسه: "),
           [this, actor] { return new MeetingReportDialog(session_, window_, actor); });
}

void Launchers::open_statement() {
    // Empty when there is no user; the statement window is opened all the same.
    const QString username = user_ ? user_->username : QString();
    launch(window_, QStringLiteral("❌ خطا در باز کردن صورت وضعیت: "),
           [this, username] { return new StatementWindow(session_, window_, username); });
}

void Launchers::open_user_manager() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن مدیریت کاربران: "),
           [this] { return new UserManager(session_, window_); });
}

void Launchers::show_report_dialog() {
    launch(window_, QStringLiteral("❌ "), [this] { return new ReportDialog(session_, window_); });
}

void Launchers::change_my_password() {
    // The dialog gets a copy of the account, or a default UserData when there is none.
    UserData user;
    if (user_) {
        user = *user_;
    }
    (new ChangePasswordDialog(session_, window_, user))->show();
}

void Launchers::update_from_excel() {
    // The callback turns a report from the update into catalogue_changed(), which lets the main
    // window's parts react without being known here.
    ui::choose_and_update_from_excel(session_, window_, status_label_,
                                     [this] { Q_EMIT catalogue_changed(); });
}

void Launchers::open_report_history() {
    // Handles a failed constructor as launch() does: the exception is caught and its text shown
    // after this window's own prefix.
    try {
        (new ReportHistoryWindow(session_, window_, user_id().value_or(0), level()))->show();
    } catch (const std::exception& e) {
        MessageBox::error(window_, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در باز کردن تاریخچه: "), e));
    }
}

void Launchers::open_period_locks() {
    try {
        (new PeriodLockWindow(session_, window_, user_id().value_or(0), level()))->show();
    } catch (const std::exception& e) {
        MessageBox::error(window_, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در باز کردن بستن دوره: "), e));
    }
}

void Launchers::open_sign_off_queue() {
    launch(window_, QStringLiteral("❌ خطا در باز کردن فهرست انتظار: "),
           [this] { return new SignOffQueue(session_, window_); });
}

// The ui:: is required: the member of the same name hides the free function, and an unqualified
// call would find only the member, which takes no arguments.
void Launchers::choose_signature_image() { ui::choose_signature_image(session_, window_); }

void Launchers::show_about() {
    const std::filesystem::path pdf = resource_dir / "about.pdf";
    const QString path = QString::fromStdString(pdf.string());
    std::error_code ec;
    // The error_code overload does not throw. A path that cannot be examined counts as absent and
    // gets the same message, with the expected path in it.
    if (!std::filesystem::exists(pdf, ec)) {
        MessageBox::error(window_, QStringLiteral("خطا"),
                          QStringLiteral("❌ فایل about.pdf در پوشه برنامه یافت نشد!\n\n"
                                         "مسیر مورد انتظار: %1")
                              .arg(ltr_isolate(path)));
        return;
    }
#ifdef Q_OS_WIN
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        MessageBox::error(window_, QStringLiteral("خطا"),
                          QStringLiteral("❌ خطا در باز کردن PDF: %1").arg(ltr_isolate(path)));
    }
#else
    // The non-static startDetached() takes its program and arguments from this object. The started
    // viewer runs independently, so `opener` may go out of scope at once.
    QProcess opener;
    opener.setProgram(about_opener);
    // The path is one list element and passes through no shell, so spaces in it need no quoting.
    opener.setArguments({path});
    if (!opener.startDetached()) {
        QString error = opener.errorString();
        // Qt may have no specific reason to give. The message then names the program instead, for
        // example "xdg-open: could not be started" with the default opener.
        if (error.isEmpty() || error == QStringLiteral("Unknown error")) {
            error = QStringLiteral("%1: could not be started").arg(about_opener);
        }
        MessageBox::error(window_, QStringLiteral("خطا"),
                          QStringLiteral("❌ خطا در باز کردن PDF: %1").arg(error));
    }
#endif
}

}  // namespace ui
