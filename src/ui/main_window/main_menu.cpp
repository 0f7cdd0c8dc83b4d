// The menu bar and the help document.

#include "ui/main_window/main_menu.hpp"

#include "app/core/config.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/bidi_text.hpp"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QUrl>

namespace ui {

MainMenu::MainMenu(database::Session& session, QMainWindow* window, std::optional<UserData> user,
                   QLabel* status_label)
    : QObject(window),
      session_(session),
      window_(window),
      user_(std::move(user)),
      status_label_(status_label) {
    resource_dir = config::paths().RESOURCE_DIR;
}

std::optional<std::int64_t> MainMenu::user_id() const {
    return user_ ? std::optional<std::int64_t>(user_->id) : std::nullopt;
}

void MainMenu::create_menu() {
    QMenuBar* bar = window_->menuBar();
    bar->setObjectName(QStringLiteral("menu_bar"));
    bar->clear();

    const auto add_menu = [&](const QString& title, const char* name) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(QString::fromUtf8(name));
        menu->setTearOffEnabled(false);
        menu->setFont(style::nazanin(10));
        return menu;
    };
    const auto add_item = [this](QMenu* menu, const QString& text, void (MainMenu::*slot)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
    };

    user_menu_ = add_menu(QStringLiteral("👤 کاربر"), "user_menu");
    add_item(user_menu_, QStringLiteral("🔑 تغییر رمز عبور"), &MainMenu::change_my_password);
    user_menu_->addSeparator();
    add_item(user_menu_, QStringLiteral("ℹ️ درباره برنامه"), &MainMenu::show_about);
    user_menu_->addSeparator();
    add_item(user_menu_, QStringLiteral("🔄 خروج از حساب"), &MainMenu::log_out_requested);
    add_item(user_menu_, QStringLiteral("🚪 خروج"), &MainMenu::exit_requested);

    report_menu_ = add_menu(QStringLiteral("📊 گزارش"), "report_menu");
    add_item(report_menu_, QStringLiteral("📊 گزارش روزانه"), &MainMenu::show_report_dialog);
    report_menu_->addSeparator();
    add_item(report_menu_, QStringLiteral("📋 مشاهده گزارشات"), &MainMenu::open_report_viewer);
    report_menu_->addSeparator();
    add_item(report_menu_, QStringLiteral("📊 گزارش ناحیه‌ای"),
             &MainMenu::open_analytical_report);
    report_menu_->addSeparator();
    add_item(report_menu_, QStringLiteral("📈 پیشرفت کار"), &MainMenu::open_progress_report);
    report_menu_->addSeparator();
    add_item(report_menu_, QStringLiteral("🗓️ دفتر روزانه کارگاه"),
             &MainMenu::open_site_diary);
    report_menu_->addSeparator();
    add_item(report_menu_, QStringLiteral("📋 صورت جلسه"), &MainMenu::open_meeting_report);

    admin_menu_ = nullptr;
    if (level() == 2) {
        admin_menu_ = add_menu(QStringLiteral("⚙️ مدیریت"), "admin_menu");
        add_item(admin_menu_, QStringLiteral("👥 مدیریت کاربران"), &MainMenu::open_user_manager);
        admin_menu_->addSeparator();
        add_item(admin_menu_, QStringLiteral("⚙️ تنظیمات نواحی"),
                 &MainMenu::open_settings);
        admin_menu_->addSeparator();
        add_item(admin_menu_, QStringLiteral("🏗️ مشخصات پروژه"),
                 &MainMenu::open_project_info);
        admin_menu_->addSeparator();
        add_item(admin_menu_, QStringLiteral("📤 آپدیت اطلاعات پایه"), &MainMenu::update_from_excel);
        admin_menu_->addSeparator();
        add_item(admin_menu_, QStringLiteral("📜 تاریخچه تغییرات"), &MainMenu::open_report_history);
        admin_menu_->addSeparator();
        add_item(admin_menu_, QStringLiteral("🔒 بستن دوره"), &MainMenu::open_period_locks);
    }
}

void MainMenu::show_about() {
    const std::filesystem::path pdf = resource_dir / "about.pdf";
    const QString path = QString::fromStdString(pdf.string());
    std::error_code ec;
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
    QProcess opener;
    opener.setProgram(about_opener);
    opener.setArguments({path});
    if (!opener.startDetached()) {
        QString error = opener.errorString();
        if (error.isEmpty() || error == QStringLiteral("Unknown error")) {
            error = QStringLiteral("%1: could not be started").arg(about_opener);
        }
        MessageBox::error(window_, QStringLiteral("خطا"),
                          QStringLiteral("❌ خطا در باز کردن PDF: %1").arg(error));
    }
#endif
}

}  // namespace ui
